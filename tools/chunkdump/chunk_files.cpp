/*
 * Saves and loads single kit objects as chunk files. The two templates own the stream: they open
 * it by name, run the lambda of the public function and close it again, so a lambda only turns an
 * object into a chunk or back.
 */
#include "tools/chunkdump/chunk_files.h"

#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"
#include "assets/geometry_stream.h"
#include "assets/texture_stream.h"
#include "platform/kit/rw_stream.h"

namespace
{

template <typename Write> bool WriteFile(const RwChar* path, Write write)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path);
    if (stream == nullptr)
        return false;
    // Both results are taken before they are combined, so the stream is closed even after a failed
    // write, and a failed close also counts as failure.
    bool written = write(stream);
    bool closed = RwStreamClose(stream, nullptr) != 0;
    return written && closed;
}

template <typename Read>
auto ReadFile(const RwChar* path, RwUInt32 type, Read read) -> decltype(read(nullptr))
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path);
    if (stream == nullptr)
        return nullptr;
    // The search leaves the stream behind the chunk's header, where the chunk's reader starts.
    // Null means either no such chunk or a failed read.
    auto object = RwStreamFindChunk(stream, type, nullptr, nullptr) ? read(stream) : nullptr;
    RwStreamClose(stream, nullptr);
    return object;
}

} // namespace

bool WriteClumpFile(const RwChar* path, RpClump* clump)
{
    return WriteFile(path,
                     [clump](RwStream* stream) { return RpClumpStreamWrite(clump, stream) != nullptr; });
}

bool WriteTexDictionaryFile(const RwChar* path, RwTexDictionary* dict)
{
    return WriteFile(path, [dict](RwStream* stream)
                     { return RwTexDictionaryStreamWrite(dict, stream) != nullptr; });
}

bool WriteGeometryFile(const RwChar* path, const RpGeometry* geometry)
{
    return WriteFile(path, [geometry](RwStream* stream)
                     { return RpGeometryStreamWrite(geometry, stream) != nullptr; });
}

RpClump* ReadClumpFile(const RwChar* path)
{
    return ReadFile(path, rwID_CLUMP, [](RwStream* stream) { return RpClumpStreamRead(stream); });
}

RwTexDictionary* ReadTexDictionaryFile(const RwChar* path)
{
    return ReadFile(path, rwID_TEXDICTIONARY,
                    [](RwStream* stream) { return RwTexDictionaryStreamRead(stream); });
}
