// The program's operator new and delete: zero-filled memory from the game's
// heap, so every object starts with all its fields at zero.
#include <new>

#include "app/allocator.h"

void* operator new(size_t size)
{
    void* p = GameCalloc(1, size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* pointer) noexcept { GameFree(pointer); }

void operator delete(void* pointer, size_t) noexcept { GameFree(pointer); }

// The non-throwing form must come from the same heap as the others, since
// its memory goes back through the operator delete above (libraries such as
// the GL driver use it).
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return GameCalloc(1, size ? size : 1);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept { GameFree(pointer); }
