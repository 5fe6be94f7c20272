/*
 * Routes heap calls through one replaceable table of functions and builds 16-byte aligned blocks
 * on top of it. An empty table entry falls back to the C library at call time, because
 * RwOsGetMemoryInterface lets callers edit the table directly.
 */
#include "platform/kit/rw_core.h"

#include <cstdint>
#include <cstdlib>

#include "platform/kit/detail/memory.h"

namespace
{

// Constant-initialised, so it is usable before any constructor runs and
// after every destructor.
RwMemoryFunctions s_Memory = {std::malloc, std::free, std::realloc, std::calloc};

} // namespace

RwMemoryFunctions* RwOsGetMemoryInterface()
{
    return &s_Memory;
}

void* RwMalloc(size_t size)
{
    auto fn = s_Memory.rwmalloc;
    return fn ? fn(size) : std::malloc(size);
}

void RwFree(void* mem)
{
    // A replacement rwfree is never called with null from here.
    if (mem == nullptr)
        return;
    auto fn = s_Memory.rwfree;
    if (fn)
        fn(mem);
    else
        std::free(mem);
}

void* RwRealloc(void* mem, size_t newSize)
{
    auto fn = s_Memory.rwrealloc;
    return fn ? fn(mem, newSize) : std::realloc(mem, newSize);
}

void* RwCalloc(size_t numObj, size_t sizeObj)
{
    auto fn = s_Memory.rwcalloc;
    return fn ? fn(numObj, sizeObj) : std::calloc(numObj, sizeObj);
}

namespace kit
{

// Restores the defaults first, so entries left null use the C library and not an earlier
// replacement. Blocks already allocated will be freed by whichever rwfree is installed then, so
// the two must be compatible.
void SetMemoryFunctions(const RwMemoryFunctions* functions)
{
    s_Memory = {std::malloc, std::free, std::realloc, std::calloc};
    if (functions == nullptr)
        return;
    if (functions->rwmalloc)
        s_Memory.rwmalloc = functions->rwmalloc;
    if (functions->rwfree)
        s_Memory.rwfree = functions->rwfree;
    if (functions->rwrealloc)
        s_Memory.rwrealloc = functions->rwrealloc;
    if (functions->rwcalloc)
        s_Memory.rwcalloc = functions->rwcalloc;
}

// The byte before the aligned block holds its distance (1..16) from the
// block the memory functions gave.
void* AllocAligned(size_t size)
{
    if (size > SIZE_MAX - 16)
        return nullptr;
    auto* raw = static_cast<unsigned char*>(RwMalloc(size + 16));
    if (raw == nullptr)
        return nullptr;
    uintptr_t address = reinterpret_cast<uintptr_t>(raw);
    // An address ending in 8 moves by 8, and one already aligned moves by 16, so there is room for
    // the distance byte.
    size_t shift = 16 - (address & 15);
    unsigned char* aligned = raw + shift;
    aligned[-1] = static_cast<unsigned char>(shift);
    return aligned;
}

void FreeAligned(void* mem)
{
    if (mem == nullptr)
        return;
    auto* aligned = static_cast<unsigned char*>(mem);
    RwFree(aligned - aligned[-1]);
}

} // namespace kit
