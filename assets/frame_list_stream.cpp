/*
 * Converts a frame hierarchy to and from a flat list in which parents are named by index. For
 * writing, _rwFrameListInitialize flattens the tree under a root, the stream functions size and
 * write it, and _rwFrameListDeinitialize frees the table. Reading rebuilds the frames and links
 * them while the records come in, then reads the plug-in data of the frames in list order. Both
 * directions depend on a parent standing before its children in the list.
 */
#include "assets/frame_list_stream.h"

#include <cstdint>

#include "assets/chunk_stream.h"
#include "assets/extension_chunks.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_frame.h"
#include "platform/kit/rw_stream.h"

namespace
{

// Allowance for rounding in stored matrices, applied to the axis lengths, the angles between the
// axes and the determinant.
constexpr RwReal kMatrixTolerance = 0.01f;

void ReadVector(const RwUInt8* bytes, RwV3d* vector)
{
    vector->x = ChunkGetReal(bytes);
    vector->y = ChunkGetReal(bytes + 4);
    vector->z = ChunkGetReal(bytes + 8);
}

void WriteVector(RwUInt8* bytes, const RwV3d* vector)
{
    ChunkPutReal(bytes, vector->x);
    ChunkPutReal(bytes + 4, vector->y);
    ChunkPutReal(bytes + 8, vector->z);
}

// A matrix read from a file keeps its orthonormal type when it is close
// enough to a rotation (a NaN fails every test); it never keeps the identity
// flag.
void ClassifyMatrix(RwMatrix* matrix)
{
    RwUInt32 flags = RwMatrixGetFlags(matrix) & ~rwMATRIXINTERNALIDENTITY;
    // The determinant test is needed beside the other two: a mirrored matrix can have perfect unit
    // axes at right angles, but its determinant is -1, below the limit of 0.99.
    bool orthonormal = _rwMatrixNormalError(matrix) <= kMatrixTolerance &&
                       _rwMatrixOrthogonalError(matrix) <= kMatrixTolerance &&
                       _rwMatrixDeterminant(matrix) >= 1.0f - kMatrixTolerance;
    if (!orthonormal)
        flags &= ~rwMATRIXTYPEMASK;
    RwMatrixSetFlags(matrix, flags);
}

// Undoes a partial read, where `made` is the number of frames already stored in the table. Going
// backwards destroys children before their parents, since a parent has the lower index. The list
// is left empty, so the caller has nothing to release.
rwFrameList* FailRead(rwFrameList* frameList, RwInt32 made)
{
    for (RwInt32 i = made - 1; i >= 0; --i)
        RwFrameDestroy(frameList->frames[i]);
    RwFree(frameList->frames);
    frameList->frames = nullptr;
    frameList->numFrames = 0;
    return nullptr;
}

} // namespace

rwFrameList* _rwFrameListStreamRead(RwStream* stream, rwFrameList* frameList)
{
    static const char* const kFunction = "_rwFrameListStreamRead";
    frameList->frames = nullptr;
    frameList->numFrames = 0;

    RwUInt32 structSize = 0;
    if (ChunkFindCheckedStruct(kFunction, stream, 0, &structSize) == nullptr)
        return nullptr;
    RwInt32 count = 0;
    if (RwStreamReadInt32(stream, &count, sizeof count) == nullptr)
        return nullptr;
    // Computed in 64 bits because the count comes from the stream. At 56 bytes a record, 76695845
    // frames need 4294967324 bytes, which in 32 bits would wrap to 28 and seem to fit.
    uint64_t needed = 4 + uint64_t{rwFRAMELISTRECORDSIZE} * static_cast<uint64_t>(count < 0 ? 0 : count);
    if (count < 0 || needed > structSize)
    {
        _rwErrorReport(kFunction, 0, E_RW_READ, "%d frames do not fit in a record block of %u bytes",
                       static_cast<int>(count), static_cast<unsigned>(structSize));
        return nullptr;
    }
    // A count of 0 is a valid, empty list: the table stays null and the read goes on.
    if (count > 0)
    {
        frameList->frames = static_cast<RwFrame**>(RwMalloc(sizeof(RwFrame*) * static_cast<size_t>(count)));
        if (frameList->frames == nullptr)
        {
            _rwErrorReport(kFunction, 0, E_RW_NOMEM, "%d frames", static_cast<int>(count));
            return nullptr;
        }
    }
    frameList->numFrames = count;

    for (RwInt32 i = 0; i < count; ++i)
    {
        RwUInt8 record[rwFRAMELISTRECORDSIZE];
        if (ChunkReadBytes(kFunction, stream, record, sizeof record) == nullptr)
            return FailRead(frameList, i);
        RwInt32 parent = static_cast<RwInt32>(ChunkGetU32(record + 48));
        // A parent must have been read already, so frame 2 may name 0 or 1 but not itself or a
        // later frame. This keeps the table lookup below within filled entries and rules out
        // cycles. A negative index marks a frame without a parent, and several such frames may
        // occur.
        if (parent >= i)
        {
            _rwErrorReport(kFunction, 0, E_RW_READ, "frame %d names frame %d as its parent",
                           static_cast<int>(i), static_cast<int>(parent));
            return FailRead(frameList, i);
        }
        RwFrame* frame = RwFrameCreate();
        if (frame == nullptr)
            return FailRead(frameList, i);
        RwMatrix* matrix = RwFrameGetMatrix(frame);
        ReadVector(record, RwMatrixGetRight(matrix));
        ReadVector(record + 12, RwMatrixGetUp(matrix));
        ReadVector(record + 24, RwMatrixGetAt(matrix));
        ReadVector(record + 36, RwMatrixGetPos(matrix));
        // The flags word stored at offset 52 is not used. The matrix type is worked out from the
        // vectors just read, so it cannot contradict them.
        ClassifyMatrix(matrix);
        frameList->frames[i] = frame;
        if (parent >= 0)
            RwFrameAddChild(frameList->frames[parent], frame);
    }
    // This cannot go below zero, because `needed` was checked against the block size above.
    // Skipping the surplus puts the stream at the end of the record block, where the extensions
    // begin.
    RwUInt32 rest = structSize - static_cast<RwUInt32>(needed);
    if (rest > 0 && RwStreamSkip(stream, rest) == nullptr)
        return FailRead(frameList, count);

    const RwPluginRegistry* registry = _rwPluginRegistryGet(rwPLUGINCLASSFRAME);
    // The extensions follow all the records, one per frame in the same order, so the plug-in
    // callbacks see frames that are already linked into their hierarchy. From here on a failure
    // has to destroy the full count.
    for (RwInt32 i = 0; i < count; ++i)
    {
        if (_rwPluginRegistryReadDataChunks(registry, stream, frameList->frames[i]) == nullptr)
            return FailRead(frameList, count);
    }
    return frameList;
}

// Builds a table that refers to the frames without taking them over. A root with children A and B,
// where A has a child C, is listed as root, A, B, C: a parent comes before its children, as the
// reader demands.
rwFrameList* _rwFrameListInitialize(rwFrameList* frameList, RwFrame* root)
{
    frameList->frames = nullptr;
    frameList->numFrames = 0;
    RwInt32 count = RwFrameCount(root);
    if (count <= 0)
        return frameList;
    size_t bytes = sizeof(RwFrame*) * static_cast<size_t>(count);
    auto** table = static_cast<RwFrame**>(RwMalloc(bytes));
    auto** pending = static_cast<RwFrame**>(RwMalloc(bytes));
    if (table == nullptr || pending == nullptr)
    {
        RwFree(table);
        RwFree(pending);
        _rwErrorReport("_rwFrameListInitialize", 0, E_RW_NOMEM, "%zu bytes", bytes * 2);
        return nullptr;
    }
    // Each frame is listed, then its next sibling's listing, then its first
    // child's: a stack where the child waits under the sibling. The root's
    // own siblings are not part of its hierarchy.
    RwInt32 listed = 0;
    // A frame is pushed once, by its parent or its previous sibling, so a stack of `count` entries
    // is enough.
    RwInt32 depth = 0;
    pending[depth++] = root;
    while (depth > 0 && listed < count)
    {
        RwFrame* frame = pending[--depth];
        table[listed++] = frame;
        if (frame->child)
            pending[depth++] = frame->child;
        if (frame != root && frame->next)
            pending[depth++] = frame->next;
    }
    RwFree(pending);
    frameList->frames = table;
    frameList->numFrames = listed;
    return frameList;
}

// Compares pointers from the start of the list. The index is left untouched when the frame is not
// found.
RwBool _rwFrameListFindFrame(const rwFrameList* frameList, const RwFrame* frame, RwInt32* index)
{
    for (RwInt32 i = 0; i < frameList->numFrames; ++i)
    {
        if (frameList->frames[i] == frame)
        {
            *index = i;
            return 1;
        }
    }
    return 0;
}

// Frees the table alone; the frames in it live on and stay with their owner.
rwFrameList* _rwFrameListDeinitialize(rwFrameList* frameList)
{
    RwFree(frameList->frames);
    frameList->frames = nullptr;
    frameList->numFrames = 0;
    return frameList;
}

RwInt32 _rwFrameListStreamGetSize(const rwFrameList* frameList)
{
    const RwPluginRegistry* registry = _rwPluginRegistryGet(rwPLUGINCLASSFRAME);
    // The 16 bytes are the header of the record block and the frame count. Two frames without
    // plug-in data give 16 + 2 * 56 + 2 * 12 = 152, as a frame has an extension header even when
    // nothing follows it. The header of the list chunk itself is not counted.
    RwInt32 size = 16 + static_cast<RwInt32>(rwFRAMELISTRECORDSIZE) * frameList->numFrames;
    for (RwInt32 i = 0; i < frameList->numFrames; ++i)
        size += static_cast<RwInt32>(rwCHUNKHEADERSIZE) +
                _rwPluginRegistryGetSize(registry, frameList->frames[i]);
    return size;
}

const rwFrameList* _rwFrameListStreamWrite(const rwFrameList* frameList, RwStream* stream)
{
    static const char* const kFunction = "_rwFrameListStreamWrite";
    RwUInt32 count = static_cast<RwUInt32>(frameList->numFrames);
    if (RwStreamWriteChunkHeader(stream, rwID_FRAMELIST,
                                 static_cast<RwUInt32>(_rwFrameListStreamGetSize(frameList))) == nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, 4 + rwFRAMELISTRECORDSIZE * count) == nullptr ||
        RwStreamWriteUInt32(stream, &count, sizeof count) == nullptr)
        return nullptr;
    for (RwInt32 i = 0; i < frameList->numFrames; ++i)
    {
        RwFrame* frame = frameList->frames[i];
        RwInt32 parentIndex = -1;
        RwFrame* parent = RwFrameGetParent(frame);
        // A list built from a frame that still hangs under another one is refused here, since its
        // parent has no index in the list.
        if (parent && !_rwFrameListFindFrame(frameList, parent, &parentIndex))
        {
            _rwErrorReport(kFunction, 0, E_RW_BADPARAM, "frame %d has a parent outside the list",
                           static_cast<int>(i));
            return nullptr;
        }
        RwMatrix* matrix = RwFrameGetMatrix(frame);
        RwUInt8 record[rwFRAMELISTRECORDSIZE];
        WriteVector(record, RwMatrixGetRight(matrix));
        WriteVector(record + 12, RwMatrixGetUp(matrix));
        WriteVector(record + 24, RwMatrixGetAt(matrix));
        WriteVector(record + 36, RwMatrixGetPos(matrix));
        // A frame without a parent stores -1, which goes out as 0xFFFFFFFF and turns back into -1
        // in the reader's cast.
        ChunkPutU32(record + 48, static_cast<RwUInt32>(parentIndex));
        ChunkPutU32(record + 52, RwMatrixGetFlags(matrix));
        if (RwStreamWrite(stream, record, sizeof record) == nullptr)
            return nullptr;
    }
    const RwPluginRegistry* registry = _rwPluginRegistryGet(rwPLUGINCLASSFRAME);
    // A second pass, because the reader expects the whole record block before the first extension.
    for (RwInt32 i = 0; i < frameList->numFrames; ++i)
    {
        if (_rwPluginRegistryWriteDataChunks(registry, stream, frameList->frames[i]) == nullptr)
            return nullptr;
    }
    return frameList;
}
