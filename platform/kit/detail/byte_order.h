// Private: byte swaps behind the byte-order conversions, for big-endian hosts.
#pragma once

#include "platform/kit/rw_types.h"

namespace kit
{

// Reverse the bytes of each 4-byte (2-byte) element in place; a trailing
// partial element is left alone.
void SwapBytes32(void* mem, RwUInt32 size);
void SwapBytes16(void* mem, RwUInt32 size);

} // namespace kit
