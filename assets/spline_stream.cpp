/*
 * Reads and writes splines as SPLINE chunks, from an open stream or a named file. The file
 * functions open a stream, hand it to the chunk functions and close it. Reading checks the head
 * and the space left in the stream before it allocates, then builds the spline from a temporary
 * point buffer. Writing mirrors that layout: chunk header, 40-byte head, control points.
 */
#include "assets/spline_stream.h"

#include <cstdint>
#include <cstring>

#include "assets/chunk_stream.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

const char* const kReadFunction = "RpSplineStreamRead";

} // namespace

RpSpline* RpSplineStreamRead(RwStream* stream)
{
    RwUInt8 head[rpSPLINESTREAMHEADSIZE];
    if (ChunkReadBytes(kReadFunction, stream, head, sizeof head) == nullptr)
        return nullptr;
    const RwInt32 count = static_cast<RwInt32>(ChunkGetU32(head + rpSPLINENAMELENGTH));
    const RwInt32 type = static_cast<RwInt32>(ChunkGetU32(head + rpSPLINENAMELENGTH + 4));
    // The upper bound keeps the 32-bit byte count below from wrapping: 178956970 points take
    // 2147483640 bytes, and one more would pass INT32_MAX.
    if (count < rpSPLINEMINCTRLPOINTS || int64_t{count} * static_cast<int64_t>(sizeof(RwV3d)) > INT32_MAX)
    {
        _rwErrorReport(kReadFunction, rwID_SPLINEPLUGIN, E_RW_READ, "%d control points",
                       static_cast<int>(count));
        return nullptr;
    }
    const RwUInt32 bytes = static_cast<RwUInt32>(sizeof(RwV3d)) * static_cast<RwUInt32>(count);
    // Asked before allocating, so a huge count in a short stream reserves no memory.
    if (!_rwStreamHolds(stream, bytes))
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ, "%d control points beyond the end of the stream",
                       static_cast<int>(count));
        return nullptr;
    }
    auto* points = static_cast<RwV3d*>(RwMalloc(bytes));
    if (points == nullptr)
    {
        _rwErrorReport(kReadFunction, rwID_SPLINEPLUGIN, E_RW_NOMEM, "%d control points",
                       static_cast<int>(count));
        return nullptr;
    }
    RpSpline* spline = nullptr;
    if (RwStreamReadReal(stream, reinterpret_cast<RwReal*>(points), bytes) != nullptr)
        spline = RpSplineCreate(count, type, points);
    // The temporary buffer goes whether or not the read and RpSplineCreate succeeded.
    RwFree(points);
    if (spline == nullptr)
        return nullptr;
    // Copies all 32 name bytes, padding included. The name came before the points, so it waits in
    // head until there is a spline to hold it.
    memcpy(spline->caName, head, rpSPLINENAMELENGTH);
    spline->object.type = static_cast<RwUInt8>(rwID_SPLINE);
    return spline;
}

RpSpline* RpSplineStreamReadChunk(RwStream* stream)
{
    // The chunk's length is not asked for; the control-point count in the head decides how much is
    // read.
    if (!RwStreamFindChunk(stream, rwID_SPLINE, nullptr, nullptr))
        return nullptr;
    return RpSplineStreamRead(stream);
}

RpSpline* RpSplineRead(const RwChar* filename)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, filename);
    if (stream == nullptr)
        return nullptr;
    RpSpline* spline = RpSplineStreamReadChunk(stream);
    // Closes before the result is looked at, so a failed read leaves no stream open.
    RwStreamClose(stream, nullptr);
    return spline;
}

// Payload only, without the chunk header: 4 points give 40 + 48 = 88.
RwInt32 RpSplineStreamGetSize(const RpSpline* spline)
{
    return static_cast<RwInt32>(rpSPLINESTREAMHEADSIZE) +
           static_cast<RwInt32>(sizeof(RwV3d)) * spline->numCtrlPoints;
}

const RpSpline* RpSplineStreamWrite(const RpSpline* spline, RwStream* stream)
{
    RwUInt8 head[rpSPLINESTREAMHEADSIZE];
    memcpy(head, spline->caName, rpSPLINENAMELENGTH);
    // Count at byte 32 and type at byte 36, the offsets RpSplineStreamRead uses.
    ChunkPutU32(head + rpSPLINENAMELENGTH, static_cast<RwUInt32>(spline->numCtrlPoints));
    ChunkPutU32(head + rpSPLINENAMELENGTH + 4, static_cast<RwUInt32>(spline->nSplineType));
    // Stops at the first write that fails; what went out before it stays in the stream.
    if (RwStreamWriteChunkHeader(stream, rwID_SPLINE, static_cast<RwUInt32>(RpSplineStreamGetSize(spline))) ==
            nullptr ||
        RwStreamWrite(stream, head, sizeof head) == nullptr ||
        RwStreamWriteReal(stream, reinterpret_cast<const RwReal*>(spline->ctrlPoints),
                          static_cast<RwUInt32>(sizeof(RwV3d)) *
                              static_cast<RwUInt32>(spline->numCtrlPoints)) == nullptr)
        return nullptr;
    return spline;
}

RwBool RpSplineWrite(const RpSpline* spline, const RwChar* filename)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, filename);
    if (stream == nullptr)
        return 0;
    // Both results are taken before they are combined, so the stream is closed even after a failed
    // write, and a failed close also makes the call fail.
    const bool written = RpSplineStreamWrite(spline, stream) != nullptr;
    const bool closed = RwStreamClose(stream, nullptr);
    return written && closed;
}
