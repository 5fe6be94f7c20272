// The FRAMELIST chunk: a clump's frame hierarchy as a table of 56-byte frame
// records (matrix vectors and parent index), then one EXTENSION chunk per
// frame. In memory the list is the table through which atomics, lights and
// cameras name their frames by index.
#pragma once

#include "platform/kit/rw_types.h"

struct RwFrame;
struct RwStream;

struct rwFrameList
{
    RwFrame** frames; // owned by the list; the frames are not
    RwInt32 numFrames;
};

// Bytes of one frame record.
inline constexpr RwUInt32 rwFRAMELISTRECORDSIZE = 56;

// Reads the payload of a FRAMELIST chunk (the caller found the chunk) into
// the list. Each parent index must name an earlier frame; the STRUCT must
// hold every record. On failure every frame made so far is destroyed, the
// table is freed and null is returned, so the caller has nothing to release.
rwFrameList* _rwFrameListStreamRead(RwStream* stream, rwFrameList* frameList);
// Lists the hierarchy below and including root in writer order (each frame,
// then its next sibling's listing, then its first child's). Null with
// E_RW_NOMEM when the table cannot be allocated.
rwFrameList* _rwFrameListInitialize(rwFrameList* frameList, RwFrame* root);
// The frame's table index, or FALSE when it is not in the table.
RwBool _rwFrameListFindFrame(const rwFrameList* frameList, const RwFrame* frame, RwInt32* index);
// Frees the table; the frames are untouched.
rwFrameList* _rwFrameListDeinitialize(rwFrameList* frameList);
// Payload bytes of the FRAMELIST chunk.
RwInt32 _rwFrameListStreamGetSize(const rwFrameList* frameList);
// Writes the FRAMELIST chunk with its header.
const rwFrameList* _rwFrameListStreamWrite(const rwFrameList* frameList, RwStream* stream);
