#include "core/allocator.h"

#include <cstdlib>
#include <mutex>

#include "core/trace.h"

namespace
{
constinit os::RecursiveMutex s_HeapLock;

uint8_t* s_CDBuffer = nullptr;
uint32_t s_CDOffset = 0;
} // namespace

os::RecursiveMutex& GetHeapLock()
{
    return s_HeapLock;
}

// The four heap calls are weak, as operator new is: a test program may put its
// own in place (the tests that make the k-th allocation fail). The game pays
// nothing for it.

[[gnu::weak]] void* GameMalloc(size_t size)
{
    std::lock_guard<os::RecursiveMutex> lock(s_HeapLock);
    return malloc(size);
}

[[gnu::weak]] void* GameCalloc(size_t count, size_t size)
{
    std::lock_guard<os::RecursiveMutex> lock(s_HeapLock);
    return calloc(count, size);
}

[[gnu::weak]] void* GameRealloc(void* pointer, size_t size)
{
    std::lock_guard<os::RecursiveMutex> lock(s_HeapLock);
    return realloc(pointer, size);
}

[[gnu::weak]] void GameFree(void* pointer)
{
    std::lock_guard<os::RecursiveMutex> lock(s_HeapLock);
    free(pointer);
}

bool CreateCDBuffer()
{
    if (!s_CDBuffer)
        s_CDBuffer = static_cast<uint8_t*>(GameMalloc(CD_BUFFER_SIZE));
    s_CDOffset = 0;
    return s_CDBuffer != nullptr;
}

void ResetCDBuffer()
{
    s_CDOffset = 0;
}

uint32_t GetCDBufferUsed()
{
    return s_CDOffset;
}

void* AllocateFromCDBuffer(uint32_t size)
{
    if (!s_CDBuffer || size > CD_BUFFER_SIZE - s_CDOffset)
    {
        Trace(0, TRACE_APP, "AllocateFromCDBuffer: no room for %u bytes (%u of %u used)\n", size, s_CDOffset,
              CD_BUFFER_SIZE);
        return nullptr;
    }
    void* address = s_CDBuffer + s_CDOffset;
    s_CDOffset += size;
    Trace(0, TRACE_APP, "AllocateFromCDBuffer: address %p, total allocated = %x\n", address, s_CDOffset);
    return address;
}
