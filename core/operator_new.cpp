// The program's operator new and delete: zero-filled memory from the game's
// heap, so every object starts with all its fields at zero. Every plain and
// nothrow form is replaced, so no allocation pairs a runtime new with this
// delete. They are weak, so that a test program may put its own set in place
// (the tests that make allocations fail on purpose).
#include <new>

#include "core/allocator.h"

[[gnu::weak]] void* operator new(size_t size)
{
    void* p = GameCalloc(1, size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

[[gnu::weak]] void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return GameCalloc(1, size ? size : 1);
}

[[gnu::weak]] void* operator new[](size_t size)
{
    return ::operator new(size);
}

[[gnu::weak]] void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

[[gnu::weak]] void operator delete(void* pointer) noexcept
{
    GameFree(pointer);
}

[[gnu::weak]] void operator delete(void* pointer, size_t) noexcept
{
    GameFree(pointer);
}

[[gnu::weak]] void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    GameFree(pointer);
}

[[gnu::weak]] void operator delete[](void* pointer) noexcept
{
    GameFree(pointer);
}

[[gnu::weak]] void operator delete[](void* pointer, size_t) noexcept
{
    GameFree(pointer);
}

[[gnu::weak]] void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    GameFree(pointer);
}
