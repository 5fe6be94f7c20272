/*
 * Converts buffers in place between little-endian file order and host order. Swapping is its own
 * inverse, so both directions share one helper per word size, and on a little-endian host the
 * public functions return the buffer untouched.
 */
#include "platform/kit/rw_stream.h"

#include <bit>
#include <utility>

#include "platform/kit/detail/byte_order.h"

static_assert(sizeof(RwReal) == 4, "reals are stored as 32-bit floats");

namespace kit
{

void SwapBytes32(void* mem, RwUInt32 size)
{
    auto* bytes = static_cast<RwUInt8*>(mem);
    // Only whole words are swapped: with size 10, bytes 0 to 7 change and the last two stay as
    // they are.
    for (RwUInt32 i = 0; i + 4 <= size; i += 4)
    {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
}

void SwapBytes16(void* mem, RwUInt32 size)
{
    auto* bytes = static_cast<RwUInt8*>(mem);
    for (RwUInt32 i = 0; i + 2 <= size; i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

} // namespace kit

namespace
{

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

void* Convert32(void* mem, RwUInt32 size)
{
    // Decided at compile time, so kit::SwapBytes32 remains the way to force a swap whatever the
    // host order.
    if constexpr (!kLittleEndian)
        kit::SwapBytes32(mem, size);
    return mem;
}

void* Convert16(void* mem, RwUInt32 size)
{
    if constexpr (!kLittleEndian)
        kit::SwapBytes16(mem, size);
    return mem;
}

} // namespace

void* RwMemNative32(void* mem, RwUInt32 size)
{
    return Convert32(mem, size);
}
void* RwMemNative16(void* mem, RwUInt32 size)
{
    return Convert16(mem, size);
}
void* RwMemLittleEndian32(void* mem, RwUInt32 size)
{
    return Convert32(mem, size);
}
void* RwMemLittleEndian16(void* mem, RwUInt32 size)
{
    return Convert16(mem, size);
}
// RwReal is an IEEE-754 single float: a float in file order is a real once its
// bytes are in host order.
void* RwMemFloat32ToReal(void* mem, RwUInt32 size)
{
    return Convert32(mem, size);
}
void* RwMemRealToFloat32(void* mem, RwUInt32 size)
{
    return Convert32(mem, size);
}
