// Prints the chunk tree of a data file: each chunk's type (with its name when
// known), payload size, version and build, indented by nesting. Chunks that
// hold other chunks are opened; the rest are leaves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace chunkdump
{

// The name of a chunk type or plug-in ID, or null when it has none.
const char* ChunkTypeName(uint32_t type);

// Prints the tree of size bytes to out. False (after a line naming the
// fault) when a header is cut short or a chunk overruns its parent.
bool DumpChunks(const uint8_t* data, size_t size, FILE* out);

} // namespace chunkdump
