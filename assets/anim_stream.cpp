/*
 * Reads and writes keyframe animations as chunks of their own and bone hierarchies as plugin data
 * of a frame. An animation's head is checked first; its keys are then taken whole into a buffer,
 * checked, and parsed by the scheme's own callback through a memory stream. The hierarchy
 * callbacks share one ownership test, so the size, the written nodes and the decision to destroy
 * an old hierarchy follow the same rule. Each reader builds its result completely before handing
 * it out or attaching it.
 */
#include "assets/anim_stream.h"

#include <algorithm>
#include <cstdint>

#include "assets/chunk_stream.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_frame.h"
#include "platform/kit/rw_stream.h"

namespace
{

const char* const kAnimationFunction = "RpHAnimAnimationStreamRead";
const char* const kHierarchyFunction = "HAnimRead";

// Four int32 words and the float32 duration: 4 * 4 + 4 = 20.
constexpr RwUInt32 kAnimationHeadSize = 20;
constexpr RwUInt32 kHierarchyHeadSize = 12;
// The 12-byte head plus the flags and the keyframe size: 12 + 2 * 4 = 20, before the nodes.
constexpr RwUInt32 kHierarchyRecordSize = 20;
constexpr RwUInt32 kNodeSize = 12;
// Eight floats come before it (time, rotation, translation): 8 * 4 = 32.
constexpr RwUInt32 kPreviousKeyOffset = 32; // of the offset word in a standard key

void SendMessage(const char* function, const char* text)
{
    RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, function, text);
}

// Checks the previous-key offsets of count standard keys held as file bytes:
// an offset names the key at offset / 36 of the array, so one past the array
// names no key; only 0xFFFFFFFF stands there, for a first key.
bool CheckStandardKeys(const RwUInt8* keys, RwInt32 count)
{
    for (RwInt32 i = 0; i < count; ++i)
    {
        const RwUInt32 offset = ChunkGetU32(keys + i * rpHANIMSTDKEYFRAMEFILESIZE + kPreviousKeyOffset);
        // With 3 keys, offset 72 names key 2 and passes, while 108 gives 108 / 36 = 3 and fails.
        // The division rounds down, so an offset inside a key, such as 80, also names key 2.
        if (offset != rpHANIMNOPREVIOUSKEYFRAME &&
            offset / rpHANIMSTDKEYFRAMEFILESIZE >= static_cast<RwUInt32>(count))
        {
            _rwErrorReport(kAnimationFunction, rwID_HANIM, E_RW_READ,
                           "key %d names offset %u, beyond the %d keys", static_cast<int>(i),
                           static_cast<unsigned>(offset), static_cast<int>(count));
            return false;
        }
    }
    return true;
}

// Reads the keys of an animation whose scheme and count are set: they are
// taken whole from the stream, checked where the layout is known, and handed
// to the scheme's own reader.
RpHAnimAnimation* ReadKeys(RwStream* stream, RpHAnimAnimation* animation)
{
    const RpHAnimInterpolatorInfo* info = animation->interpInfo;
    const int64_t bytes = int64_t{info->keyFrameStreamGetSizeCB(animation)};
    // With no bytes to buffer, the scheme's reader works on the original stream directly.
    if (bytes <= 0)
        return info->keyFrameStreamReadCB(stream, animation);
    // Asked before allocating, so a key count larger than the stream can back fails here and not
    // in a huge allocation.
    if (!_rwStreamHolds(stream, static_cast<RwUInt32>(bytes)))
    {
        _rwErrorReport(kAnimationFunction, rwID_HANIM, E_RW_READ,
                       "%lld bytes of keys beyond the end of the stream", static_cast<long long>(bytes));
        return nullptr;
    }
    auto* keys = static_cast<RwUInt8*>(RwMalloc(static_cast<size_t>(bytes)));
    if (keys == nullptr)
    {
        _rwErrorReport(kAnimationFunction, rwID_HANIM, E_RW_NOMEM, "%lld bytes of keys",
                       static_cast<long long>(bytes));
        return nullptr;
    }
    RpHAnimAnimation* result = nullptr;
    // Only the standard layout is known here; keys of other schemes reach their callback without
    // an offset check.
    if (ChunkReadBytes(kAnimationFunction, stream, keys, static_cast<RwUInt32>(bytes)) != nullptr &&
        (info->typeID != rpHANIMSTDKEYFRAMETYPEID || CheckStandardKeys(keys, animation->numFrames)))
    {
        // The memory stream reads out of keys, so it is closed before the buffer is freed. The
        // original stream already stands past all the keys, however many bytes the callback
        // consumes.
        RwMemory memory{keys, static_cast<RwUInt32>(bytes)};
        RwStream* keyStream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
        if (keyStream != nullptr)
        {
            result = info->keyFrameStreamReadCB(keyStream, animation);
            RwStreamClose(keyStream, nullptr);
        }
    }
    RwFree(keys);
    return result;
}

// True when the hierarchy names this frame as its parent, is not a sub-hierarchy and is its own
// parentHierarchy; null is not owned. HAnimRead destroys on the strength of this test, so
// loosening it could free a hierarchy that belongs elsewhere.
bool OwnsHierarchy(const RwFrame* frame, const RpHAnimHierarchy* hierarchy)
{
    return hierarchy != nullptr && hierarchy->parentFrame == frame &&
           !(hierarchy->flags & rpHANIMHIERARCHYSUBHIERARCHY) && hierarchy->parentHierarchy == hierarchy;
}

} // namespace

// Expects the stream just past the chunk header. The checks run in file order before the animation
// is created; a failure leaves the stream where reading stopped.
RpHAnimAnimation* RpHAnimAnimationStreamRead(RwStream* stream)
{
    RwInt32 head[2] = {0, 0};
    if (RwStreamReadInt32(stream, head, sizeof head) == nullptr)
        return nullptr;
    if (head[0] != rpHANIMSTREAMCURRENTVERSION)
    {
        SendMessage(kAnimationFunction, "animation of an unknown format version");
        return nullptr;
    }
    // Must precede the key size limit below, which uses the scheme's info without testing it for
    // null.
    if (RpHAnimGetInterpolatorInfo(head[1]) == nullptr)
    {
        _rwErrorReport(kAnimationFunction, rwID_HANIM, E_RP_HANIM_INTERP_IDUNKNOWN,
                       "Unregistered interpolation scheme ID.");
        return nullptr;
    }
    RwInt32 counts[2] = {0, 0};
    RwReal duration = 0.0f;
    if (RwStreamReadInt32(stream, counts, sizeof counts) == nullptr ||
        RwStreamReadReal(stream, &duration, sizeof duration) == nullptr)
        return nullptr;
    // The keys must fit in 2 GB, in memory and on file.
    const RwInt32 keyBytes = std::max(RpHAnimGetInterpolatorInfo(head[1])->keyFrameSize,
                                      static_cast<RwInt32>(rpHANIMSTDKEYFRAMEFILESIZE));
    // Dividing avoids a product that could overflow: at 36 bytes a key the limit is 2147483647 /
    // 36 = 59652323 keys.
    if (counts[0] < 0 || counts[0] > INT32_MAX / keyBytes)
    {
        _rwErrorReport(kAnimationFunction, rwID_HANIM, E_RW_READ, "%d keys", static_cast<int>(counts[0]));
        return nullptr;
    }
    // Created with no keys; the count is set afterwards because ReadKeys gets its byte size from
    // the animation. counts[1] is the flags word.
    RpHAnimAnimation* animation = RpHAnimAnimationCreate(head[1], 0, counts[1], duration);
    if (animation == nullptr)
        return nullptr;
    animation->numFrames = counts[0];
    if (ReadKeys(stream, animation) == nullptr)
    {
        // The announced keys were not read, so the count goes back to the 0 the animation was
        // created with before it is destroyed.
        animation->numFrames = 0;
        RpHAnimAnimationDestroy(animation);
        return nullptr;
    }
    return animation;
}

RpHAnimAnimation* RpHAnimAnimationRead(const RwChar* filename)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, filename);
    if (stream == nullptr)
        return nullptr;
    RpHAnimAnimation* animation = nullptr;
    // Other chunks ahead of the animation are skipped, and the stream is left at the payload,
    // where the reader starts.
    if (RwStreamFindChunk(stream, rwID_HANIMANIMATION, nullptr, nullptr))
        animation = RpHAnimAnimationStreamRead(stream);
    RwStreamClose(stream, nullptr);
    return animation;
}

RwInt32 RpHAnimAnimationStreamGetSize(const RpHAnimAnimation* animation)
{
    // For example, 10 standard keys take 20 + 10 * 36 = 380 bytes; the chunk header is not
    // counted.
    return static_cast<RwInt32>(kAnimationHeadSize) +
           animation->interpInfo->keyFrameStreamGetSizeCB(animation);
}

const RpHAnimAnimation* RpHAnimAnimationStreamWrite(const RpHAnimAnimation* animation, RwStream* stream)
{
    // The order must match what the reader takes: version, scheme, key count, flags, then the
    // duration.
    const RwInt32 head[4] = {rpHANIMSTREAMCURRENTVERSION, animation->interpInfo->typeID, animation->numFrames,
                             animation->flags};
    if (RwStreamWriteChunkHeader(stream, rwID_HANIMANIMATION,
                                 static_cast<RwUInt32>(RpHAnimAnimationStreamGetSize(animation))) ==
            nullptr ||
        RwStreamWriteInt32(stream, head, sizeof head) == nullptr ||
        RwStreamWriteReal(stream, &animation->duration, sizeof animation->duration) == nullptr ||
        !animation->interpInfo->keyFrameStreamWriteCB(animation, stream))
        return nullptr;
    return animation;
}

RwBool RpHAnimAnimationWrite(const RpHAnimAnimation* animation, const RwChar* filename)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, filename);
    if (stream == nullptr)
        return 0;
    // The two results are kept apart so that the stream is closed even after a failed write; a
    // failed close also makes the result false.
    const bool written = RpHAnimAnimationStreamWrite(animation, stream) != nullptr;
    const bool closed = RwStreamClose(stream, nullptr);
    return written && closed;
}

RwStream* HAnimRead(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32)
{
    auto* frame = static_cast<RwFrame*>(object);
    RwInt32 head[3] = {0, 0, 0};
    if (length < static_cast<RwInt32>(kHierarchyHeadSize))
    {
        _rwErrorReport(kHierarchyFunction, rwID_HANIM, E_RW_READ, "payload of %d bytes",
                       static_cast<int>(length));
        return nullptr;
    }
    if (RwStreamReadInt32(stream, head, sizeof head) == nullptr)
        return nullptr;
    if (head[0] != rpHANIMSTREAMCURRENTVERSION)
    {
        SendMessage(kHierarchyFunction, "hierarchy of an unknown format version");
        return nullptr;
    }
    // Set as soon as the version is accepted: a failure further down leaves the frame with the new
    // ID and its previous hierarchy.
    RpHAnimFrameSetID(frame, head[1]);
    const RwInt32 numNodes = head[2];
    // The record carries only an ID, and a hierarchy the frame already has stays in place.
    if (numNodes < 1)
        return stream;
    // Computed in 64 bits because 12 * numNodes can pass the int32 range. For example, 3 nodes
    // need 20 + 36 = 56 bytes. Passing this test also bounds the allocation and the 32-bit read
    // size below.
    const int64_t needed = int64_t{kHierarchyRecordSize} + int64_t{kNodeSize} * numNodes;
    if (needed > length)
    {
        _rwErrorReport(kHierarchyFunction, rwID_HANIM, E_RW_READ, "%d nodes do not fit in %d bytes",
                       static_cast<int>(numNodes), static_cast<int>(length));
        return nullptr;
    }
    RwInt32 record[2] = {0, 0};
    if (RwStreamReadInt32(stream, record, sizeof record) == nullptr)
        return nullptr;
    const RwInt32 flags = record[0];
    const RwInt32 keyFrameSize = record[1];
    if (keyFrameSize < static_cast<RwInt32>(sizeof(RpHAnimStdKeyFrame)) ||
        keyFrameSize > rpHANIMMAXKEYFRAMESIZE)
    {
        _rwErrorReport(kHierarchyFunction, rwID_HANIM, E_RW_READ, "keyframe size %d",
                       static_cast<int>(keyFrameSize));
        return nullptr;
    }
    // Three words a node, as on file, so one read fills the table: node 2 has its ID, index and
    // flags in words 6, 7 and 8.
    auto* nodes = static_cast<RwInt32*>(RwMalloc(sizeof(RwInt32) * 3 * static_cast<size_t>(numNodes)));
    if (nodes == nullptr)
    {
        _rwErrorReport(kHierarchyFunction, rwID_HANIM, E_RW_NOMEM, "%d nodes", static_cast<int>(numNodes));
        return nullptr;
    }
    RpHAnimHierarchy* hierarchy = nullptr;
    if (RwStreamReadInt32(stream, nodes, kNodeSize * static_cast<RwUInt32>(numNodes)) != nullptr)
    {
        bool valid = true;
        for (RwInt32 i = 0; i < numNodes && valid; ++i)
        {
            const RwInt32 index = nodes[3 * i + 1];
            // With 4 nodes, index 3 passes and 4 fails.
            if (index < 0 || index >= numNodes)
            {
                _rwErrorReport(kHierarchyFunction, rwID_HANIM, E_RW_READ, "node %d has index %d of %d",
                               static_cast<int>(i), static_cast<int>(index), static_cast<int>(numNodes));
                valid = false;
            }
        }
        if (valid)
            hierarchy = RpHAnimHierarchyCreate(numNodes, nullptr, nullptr, flags, keyFrameSize);
        if (hierarchy != nullptr)
        {
            for (RwInt32 i = 0; i < numNodes; ++i)
            {
                RpHAnimNodeInfo& node = hierarchy->pNodeInfo[i];
                node.nodeID = nodes[3 * i];
                node.nodeIndex = nodes[3 * i + 1];
                node.flags = nodes[3 * i + 2];
                node.pFrame = nullptr;
            }
        }
    }
    RwFree(nodes);
    if (hierarchy == nullptr)
        return nullptr;
    // Reached only with a complete new hierarchy, so a failed read leaves the old one alone. One
    // the frame does not own is replaced but not destroyed.
    RpHAnimHierarchy* old = RpHAnimFrameGetHierarchy(frame);
    if (OwnsHierarchy(frame, old))
        RpHAnimHierarchyDestroy(old);
    // OwnsHierarchy tests this field, so later sizes, writes and reads depend on it to see the
    // frame as owner.
    hierarchy->parentFrame = frame;
    RpHAnimFrameSetHierarchy(frame, hierarchy);
    return stream;
}

RwInt32 HAnimSize(const void* object, RwInt32, RwInt32)
{
    auto* frame = const_cast<RwFrame*>(static_cast<const RwFrame*>(object));
    const RpHAnimHierarchy* hierarchy = RpHAnimFrameGetHierarchy(frame);
    if (OwnsHierarchy(frame, hierarchy))
        return static_cast<RwInt32>(kHierarchyRecordSize +
                                    kNodeSize * static_cast<RwUInt32>(hierarchy->numNodes));
    // Either an ID or a hierarchy is enough for a record: a frame with ID -1 that refers to a
    // hierarchy it does not own still takes the 12-byte head.
    if (hierarchy == nullptr && RpHAnimFrameGetID(frame) == -1)
        return 0;
    return static_cast<RwInt32>(kHierarchyHeadSize);
}

RwStream* HAnimWrite(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32)
{
    auto* frame = const_cast<RwFrame*>(static_cast<const RwFrame*>(object));
    const RpHAnimHierarchy* hierarchy = RpHAnimFrameGetHierarchy(frame);
    const bool full = OwnsHierarchy(frame, hierarchy);
    // A count of 0 makes HAnimRead stop after the head, which matches the 12 bytes HAnimSize gives
    // for a hierarchy that is not owned.
    const RwInt32 head[3] = {rpHANIMSTREAMCURRENTVERSION, RpHAnimFrameGetID(frame),
                             full ? hierarchy->numNodes : 0};
    if (RwStreamWriteInt32(stream, head, sizeof head) == nullptr)
        return nullptr;
    if (!full)
        return stream;
    const RwInt32 record[2] = {hierarchy->flags, hierarchy->currentAnim.maxKeyFrameSize};
    if (RwStreamWriteInt32(stream, record, sizeof record) == nullptr)
        return nullptr;
    // Nodes go out in pNodeInfo order, which the reader restores. The frame pointer is not stored,
    // so it is null after reading.
    for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
    {
        const RpHAnimNodeInfo& node = hierarchy->pNodeInfo[i];
        const RwInt32 words[3] = {node.nodeID, node.nodeIndex, node.flags};
        if (RwStreamWriteInt32(stream, words, sizeof words) == nullptr)
            return nullptr;
    }
    return stream;
}

RwBool AttachHAnimStream()
{
    // A negative offset means frames carry no such plugin data: nothing is registered and that
    // counts as success, so the plugin has to be attached before this call.
    if (RwFrameGetPluginOffset(rwID_HANIM) < 0)
        return 1;
    return RwFrameRegisterPluginStream(rwID_HANIM, HAnimRead, HAnimWrite, HAnimSize) >= 0;
}
