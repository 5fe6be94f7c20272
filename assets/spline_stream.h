// SPLINE chunks (.SPL files, and inline in the sequence records of older
// character files): a 32-byte zero-padded name, int32 control-point count N,
// int32 type (1 open, 2 closed), then N points of three float32.
#pragma once

#include "platform/kit/rp_spline.h"

struct RwStream;

// Bytes of the chunk's head (name, count, type).
inline constexpr RwUInt32 rpSPLINESTREAMHEADSIZE = 40;
// The fewest control points a stored spline has.
inline constexpr RwInt32 rpSPLINEMINCTRLPOINTS = 4;

// Opens the file through the kit's file streams, finds its SPLINE chunk,
// reads it and closes the stream on every path. Null on failure.
RpSpline* RpSplineRead(const RwChar* filename);
// Finds the next SPLINE chunk from the stream's position (skipping other
// chunks; versions outside the window refused) and reads it: the form
// inside older character files.
RpSpline* RpSplineStreamReadChunk(RwStream* stream);
// Reads the payload of a SPLINE chunk. Fails for fewer than 4 control points
// (or a negative count), a type other than 1 or 2 (E_RP_SPLINE_INVTYPE), a
// short read or no memory. The caller owns the result (RpSplineDestroy).
RpSpline* RpSplineStreamRead(RwStream* stream);
// Writes the chunk with its header to a new file; false on failure.
RwBool RpSplineWrite(const RpSpline* spline, const RwChar* filename);
const RpSpline* RpSplineStreamWrite(const RpSpline* spline, RwStream* stream);
// 40 + 12 per control point.
RwInt32 RpSplineStreamGetSize(const RpSpline* spline);
