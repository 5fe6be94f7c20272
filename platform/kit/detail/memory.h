// Private: aligned allocation through the kit's memory functions.
#pragma once

#include <cstddef>

#include "platform/kit/rw_core.h"

namespace kit
{

// size bytes aligned to 16, from RwMalloc; null when memory runs out. Release
// with FreeAligned only.
void* AllocAligned(size_t size);
void FreeAligned(void* mem);

// Copies the caller's table into the kit's (null entries, or a null table,
// keep the C library's functions). Called by RwEngineInit.
void SetMemoryFunctions(const RwMemoryFunctions* functions);

} // namespace kit
