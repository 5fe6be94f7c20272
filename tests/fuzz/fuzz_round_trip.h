// Shared by the fuzz targets whose readers have writers: what was read is
// written out and read back.
#pragma once

#include <cstdlib>

#include "platform/kit/kit.h"
#include "assets/chunk_stream.h"

// Writes an object to memory through `write` (true when written), checks it
// took a chunk header and the `size` its writer states, finds the chunk of
// `type` in it and reads that through `read`. Aborts on any disagreement or
// when the copy cannot be read; returns the copy (the caller's).
template <typename Write, typename Read>
auto WriteAndReadBack(RwUInt32 type, RwInt32 size, Write write, Read read)
{
    RwMemory written = {nullptr, 0};
    RwStream* out = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &written);
    if (!out)
        abort();
    const bool wrote = write(out);
    RwStreamClose(out, &written);
    if (!wrote || written.length != static_cast<RwUInt32>(size) + rwCHUNKHEADERSIZE)
        abort();
    RwStream* in = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &written);
    if (!in || !RwStreamFindChunk(in, type, nullptr, nullptr))
        abort();
    auto* copy = read(in);
    RwStreamClose(in, nullptr);
    RwFree(written.start);
    if (!copy)
        abort();
    return copy;
}
