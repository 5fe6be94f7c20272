/*
 * Plays keyframe animations on node hierarchies and turns the poses into bone or frame matrices. A
 * scheme table holds each key type's size and callbacks; animations point into it and hierarchies
 * copy the callbacks. Setting an animation assigns its keys to nodes; setting the time moves each
 * node's pair of surrounding keys and interpolates a pose, which can be blended, copied or added
 * to before RpHAnimHierarchyUpdateMatrices walks the nodes. A frame extension holds a node ID and
 * a hierarchy, and takes part in frame cloning and destruction. RpHAnimPluginAttach has to run
 * first, since it registers the standard scheme and the extension.
 */
#include "platform/kit/rp_hanim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"
#include "platform/rt/rt.h"

namespace
{

constexpr int kMaxSchemes = 8;
// Animations keep pointers to these slots in interpInfo, so the table is a fixed array whose
// entries do not move as schemes are added.
RpHAnimInterpolatorInfo s_Schemes[kMaxSchemes];
int s_NumSchemes = 0;

// The number of entries is passed by hand in RpHAnimPluginAttach, so a new name needs that count
// raised too.
const RwChar* const kErrorNames[] = {"E_RP_HANIM_NOERROR", "E_RP_HANIM_INTERP_IDUNKNOWN"};

// Nine 32-bit words: time, four quaternion parts, three translation parts and the link to the
// previous key. The link is stored as a byte offset in multiples of this size, whatever the size
// of a key in memory.
constexpr RwUInt32 kStdKeyFrameFileSize = 36;

struct FrameExtension
{
    // -1 means the frame has no node ID, and RpHAnimHierarchyAttach passes over such frames.
    RwInt32 id;
    // Paired with the hierarchy's extensionFrame, which points back here. Both ends have to change
    // together, or destroying one side leaves the other with a dangling pointer.
    RpHAnimHierarchy* hierarchy;
};

// The frame extension, null while the plug-in is not attached.
FrameExtension* Extension(RwFrame* frame)
{
    const RwInt32 offset = RwFrameGetPluginOffset(rwID_HANIM);
    return offset < 0 ? nullptr : RWPLUGINOFFSET(FrameExtension, frame, offset);
}

const FrameExtension* Extension(const RwFrame* frame)
{
    const RwInt32 offset = RwFrameGetPluginOffset(rwID_HANIM);
    return offset < 0 ? nullptr : RWPLUGINOFFSETCONST(FrameExtension, frame, offset);
}

size_t Align16(size_t size)
{
    // Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32.
    return (size + 15) & ~static_cast<size_t>(15);
}

RpHAnimStdKeyFrame* Std(void* frame)
{
    return static_cast<RpHAnimStdKeyFrame*>(frame);
}

const RpHAnimStdKeyFrame* Std(const void* frame)
{
    return static_cast<const RpHAnimStdKeyFrame*>(frame);
}

// Keys are stepped over by the scheme's keyFrameSize, so 36-byte keys put index 3 at byte 108. The
// cast relies on a key of any scheme starting with the common header, which gives playback the
// time and prevFrame without knowing the rest. The index is not range checked here.
const RpHAnimKeyFrameHeader* KeyHeader(const RpHAnimAnimation* animation, RwInt32 index)
{
    return reinterpret_cast<const RpHAnimKeyFrameHeader*>(static_cast<const RwUInt8*>(animation->pFrames) +
                                                          static_cast<size_t>(index) *
                                                              animation->interpInfo->keyFrameSize);
}

const void* Key(const RpHAnimAnimation* animation, RwInt32 index)
{
    return KeyHeader(animation, index);
}

// t is used as given, so a value outside 0 to 1 extrapolates; callers that need a limit clamp it
// first.
void Lerp(RwV3d* out, const RwV3d& a, const RwV3d& b, RwReal t)
{
    out->x = a.x + (b.x - a.x) * t;
    out->y = a.y + (b.y - a.y) * t;
    out->z = a.z + (b.z - a.z) * t;
}

// Preorder walk over a frame hierarchy without recursion.
template <typename Visit> void ForFrames(RwFrame* root, Visit visit)
{
    RwFrame* frame = root;
    while (frame)
    {
        visit(frame);
        if (frame->child)
        {
            frame = frame->child;
            continue;
        }
        // With no child left, climb until an ancestor has a next sibling. Stopping at root keeps
        // the walk inside the subtree, so root's own siblings are not visited.
        while (frame != root && !frame->next)
        {
            frame = frame->parent;
        }
        frame = frame == root ? nullptr : frame->next;
    }
}

// The frame with the ID below and including root, first in preorder.
RwFrame* FindFrameByID(RwFrame* root, RwInt32 id)
{
    RwFrame* found = nullptr;
    ForFrames(root,
              [&](RwFrame* frame)
              {
                  // The walk has no early exit, so the test on found is what keeps the first match
                  // when several frames share the ID.
                  if (!found && RpHAnimFrameGetID(frame) == id)
                  {
                      found = frame;
                  }
              });
    return found;
}

// The parent node of every node, from the push and pop flags (-1 for the
// hierarchy's base). `stack` has room for numNodes entries.
void ComputeParents(const RpHAnimNodeInfo* nodes, RwInt32 numNodes, RwInt32* parents, RwInt32* stack)
{
    // Example with four nodes flagged none, push, pop, pop: node 0 gets parent -1; node 1 saves 0
    // and gets parent 0; node 2 gets parent 1 and pops back to 0; node 3 gets parent 0. A parent
    // is therefore an earlier index or -1, which the sub-hierarchy search relies on.
    RwInt32 top = 0;
    RwInt32 current = -1;
    for (RwInt32 i = 0; i < numNodes; ++i)
    {
        if ((nodes[i].flags & rpHANIMPUSHPARENTMATRIX) && top < numNodes)
        {
            stack[top++] = current;
        }
        parents[i] = current;
        if (nodes[i].flags & rpHANIMPOPPARENTMATRIX)
        {
            // A pop with nothing saved returns to the base. The last node of a tree normally does
            // this, since its pops outnumber the pushes by one.
            current = top > 0 ? stack[--top] : -1;
        }
        else
        {
            current = i;
        }
    }
}

// Writes frames of the standard layout, so it may only run once the hierarchy has taken the
// standard scheme.
void SetStdIdentityPose(RpHAnimHierarchy* hierarchy)
{
    for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
    {
        *Std(rpHANIMHIERARCHYGETINTERPFRAME(hierarchy, i)) =
            RpHAnimStdKeyFrame{-1, 0.0f, RtQuat{RwV3d{0.0f, 0.0f, 0.0f}, 1.0f}, RwV3d{0.0f, 0.0f, 0.0f}};
    }
}

// Copies the callbacks rather than keeping the pointer. Callers first check that keyFrameSize fits
// maxKeyFrameSize, because the pose storage cannot grow.
void TakeScheme(RpHAnimInterpolator* interpolator, const RpHAnimInterpolatorInfo* info)
{
    interpolator->keyFrameApplyCB = info->keyFrameToMatrixCB;
    interpolator->keyFrameBlendCB = info->keyFrameBlendCB;
    interpolator->keyFrameInterpolateCB = info->keyFrameInterpolateCB;
    interpolator->keyFrameAddCB = info->keyFrameAddCB;
    interpolator->currentKeyFrameSize = info->keyFrameSize;
}

// One block: the hierarchy, then (for a full hierarchy) its node records and
// bone matrices, then its pose, key pairs and matrix stack.
RpHAnimHierarchy* AllocHierarchy(RwInt32 numNodes, bool full, bool matrices, RwInt32 maxKeyFrameSize)
{
    // A keyframe has to hold at least the common header, since playback reads the time and
    // prevFrame through it.
    if (numNodes < 1 || maxKeyFrameSize < static_cast<RwInt32>(sizeof(RpHAnimKeyFrameHeader)))
    {
        rt::PlatformLog("RpHAnimHierarchyCreate: %d nodes of %d-byte keyframes refused\n", numNodes,
                        maxKeyFrameSize);
        return nullptr;
    }
    const size_t n = static_cast<size_t>(numNodes);
    const size_t head = Align16(sizeof(RpHAnimHierarchy));
    const size_t nodes = full ? Align16(n * sizeof(RpHAnimNodeInfo)) : 0;
    // The 16 spare bytes leave room to move the array's start up to a 16-byte boundary, by at most
    // 15 bytes. Without them the last matrix could run into the pose.
    const size_t mats = (full && matrices) ? n * sizeof(RwMatrix) + 16 : 0;
    const size_t pose = Align16(n * static_cast<size_t>(maxKeyFrameSize));
    const size_t pairs = Align16(2 * n * sizeof(RwInt32));
    // One entry per node is enough, because a node pushes at most once during a walk.
    const size_t stack = n * sizeof(RwMatrix*);
    // The parts share one zeroed allocation, so a single free releases them, and fields not set
    // below start as null or 0. keyNodes is separate because its size depends on the animation.
    auto* block = static_cast<RwUInt8*>(RwCalloc(1, head + nodes + mats + pose + pairs + stack));
    if (!block)
    {
        _rwErrorReport("RpHAnimHierarchyCreate", rwID_HANIM, E_RW_NOMEM, "%d nodes", numNodes);
        return nullptr;
    }
    auto* hierarchy = reinterpret_cast<RpHAnimHierarchy*>(block);
    RwUInt8* at = block + head;
    hierarchy->numNodes = numNodes;
    if (full)
    {
        hierarchy->pNodeInfo = reinterpret_cast<RpHAnimNodeInfo*>(at);
        at += nodes;
        if (matrices)
        {
            const auto address = reinterpret_cast<uintptr_t>(at);
            // An address ending in hex 8 moves up 8 bytes; one already on a boundary stays. The
            // step past the matrices is counted from the unaligned address, which the spare bytes
            // cover.
            hierarchy->pMatrixArray =
                reinterpret_cast<RwMatrix*>((address + 15) & ~static_cast<uintptr_t>(15));
            for (RwInt32 i = 0; i < numNodes; ++i)
            {
                RwMatrixSetIdentity(&hierarchy->pMatrixArray[i]);
            }
            at += mats;
        }
    }
    RpHAnimInterpolator& anim = hierarchy->currentAnim;
    anim.interpFrames = at;
    at += pose;
    anim.keyPairs = reinterpret_cast<RwInt32*>(at);
    at += pairs;
    hierarchy->stack = reinterpret_cast<const RwMatrix**>(at);
    anim.maxKeyFrameSize = maxKeyFrameSize;
    anim.currentKeyFrameSize = maxKeyFrameSize;
    // A hierarchy that is its own parent is a full one. RpHAnimHierarchyCreateSubHierarchy
    // overwrites both of these fields.
    hierarchy->parentHierarchy = hierarchy;
    hierarchy->rootParentNode = -1;
    const RpHAnimInterpolatorInfo* standard = RpHAnimGetInterpolatorInfo(rpHANIMSTDKEYFRAMETYPEID);
    // If the standard scheme is not registered or its keys do not fit, the callbacks stay null and
    // the pose stays zeroed until another scheme is set.
    if (standard && standard->keyFrameSize <= maxKeyFrameSize)
    {
        TakeScheme(&anim, standard);
        SetStdIdentityPose(hierarchy);
    }
    return hierarchy;
}

// Interpolates every node at the current time from its key pair.
void PoseFromKeys(RpHAnimHierarchy* hierarchy)
{
    // Needs a current animation and valid key pairs. The callback receives the older key first,
    // then the newer one, and finds the fraction between them from their times.
    RpHAnimInterpolator& anim = hierarchy->currentAnim;
    const RpHAnimAnimation* animation = anim.pCurrentAnim;
    for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
    {
        anim.keyFrameInterpolateCB(rpHANIMHIERARCHYGETINTERPFRAME(hierarchy, i),
                                   Key(animation, anim.keyPairs[2 * i]),
                                   Key(animation, anim.keyPairs[2 * i + 1]), anim.currentTime);
    }
}

// Relies on the array layout that RpHAnimHierarchySetCurrentAnim checks: with n nodes, keys 0 to
// n-1 are the first keys and n to 2n-1 the second ones. For n = 3, node 1 starts with keys 1 and
// 4, and key 6 is the next to take.
void RewindKeys(RpHAnimHierarchy* hierarchy)
{
    RpHAnimInterpolator& anim = hierarchy->currentAnim;
    const RwInt32 n = hierarchy->numNodes;
    for (RwInt32 i = 0; i < n; ++i)
    {
        anim.keyPairs[2 * i] = i;
        anim.keyPairs[2 * i + 1] = n + i;
    }
    anim.nextFrame = 2 * n;
    anim.currentTime = 0.0f;
}

// Takes keys in array order while the node the next key belongs to has its
// newest key before the time.
void AdvanceKeys(RpHAnimHierarchy* hierarchy, RwReal time)
{
    // Example: node 0 has keys 0, 2 and 4 at times 0, 1 and 2, and node 1 has keys 1 and 3 at
    // times 0 and 2. Moving to 1.5 looks at key 4: node 0's newest key is at 1, before 1.5, so its
    // pair becomes 2 and 4. The stop at the first key not yet needed expects keys stored in the
    // order playback needs them.
    RpHAnimInterpolator& anim = hierarchy->currentAnim;
    const RpHAnimAnimation* animation = anim.pCurrentAnim;
    while (anim.nextFrame < animation->numFrames)
    {
        const RwInt32 node = anim.keyNodes[anim.nextFrame];
        // Keys whose links lead to no node are stepped over, so they cannot hold up the keys
        // behind them.
        if (node < 0)
        {
            ++anim.nextFrame;
            continue;
        }
        const RwInt32 newest = anim.keyPairs[2 * node + 1];
        if (KeyHeader(animation, newest)->time >= time)
        {
            break;
        }
        anim.keyPairs[2 * node] = newest;
        anim.keyPairs[2 * node + 1] = anim.nextFrame;
        ++anim.nextFrame;
    }
}

// Brings a time into the animation: below 0 is 0, past the duration wraps.
RwReal WrapTime(const RpHAnimAnimation* animation, RwReal time)
{
    // Written as a negated test so that a NaN also gives 0.
    if (!(time > 0.0f))
    {
        return 0.0f;
    }
    // A time equal to the duration is kept, so the last pose can be reached. With a duration of 2,
    // time 2 stays 2 and time 5 becomes 1. A zero duration gives 0 and avoids fmod by zero.
    if (time > animation->duration)
    {
        time = animation->duration > 0.0f ? std::fmod(time, animation->duration) : 0.0f;
    }
    return time;
}

bool SamePoseLayout(const RpHAnimHierarchy* a, const RpHAnimHierarchy* b)
{
    return a->numNodes == b->numNodes &&
           a->currentAnim.currentKeyFrameSize == b->currentAnim.currentKeyFrameSize;
}

// out takes in's scheme operations and keyframe size.
bool TakeLayout(RpHAnimHierarchy* out, const RpHAnimHierarchy* in)
{
    // The pose storage was sized at creation from maxKeyFrameSize, so larger frames would overrun
    // it. On refusal out is left unchanged.
    if (in->currentAnim.currentKeyFrameSize > out->currentAnim.maxKeyFrameSize)
    {
        return false;
    }
    RpHAnimInterpolator& o = out->currentAnim;
    const RpHAnimInterpolator& i = in->currentAnim;
    o.keyFrameApplyCB = i.keyFrameApplyCB;
    o.keyFrameBlendCB = i.keyFrameBlendCB;
    o.keyFrameInterpolateCB = i.keyFrameInterpolateCB;
    o.keyFrameAddCB = i.keyFrameAddCB;
    o.currentKeyFrameSize = i.currentKeyFrameSize;
    return true;
}

void* FrameConstructor(void* object, RwInt32 offset, RwInt32)
{
    auto* ext = RWPLUGINOFFSET(FrameExtension, object, offset);
    ext->id = -1;
    ext->hierarchy = nullptr;
    return object;
}

void* FrameDestructor(void* object, RwInt32 offset, RwInt32)
{
    auto* ext = RWPLUGINOFFSET(FrameExtension, object, offset);
    RpHAnimHierarchy* hierarchy = ext->hierarchy;
    ext->hierarchy = nullptr;
    ext->id = -1;
    if (hierarchy)
    {
        // Cleared first so that RpHAnimHierarchyDestroy below does not reach back into the
        // extension of the frame being destroyed.
        hierarchy->extensionFrame = nullptr;
        for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
        {
            hierarchy->pNodeInfo[i].pFrame = nullptr;
        }
        // The frame frees the hierarchy only if it is also its parentFrame. Otherwise the
        // hierarchy lives on without frame links and its holder has to destroy it.
        if (hierarchy->parentFrame == object)
        {
            RpHAnimHierarchyDestroy(hierarchy);
        }
    }
    return object;
}

// A cloned frame gets the node ID; a full hierarchy it roots is copied with
// its nodes, each bone frame becoming the clone of the source's bone frame
// (null when that frame lies outside the cloned hierarchy).
void* FrameCopy(void* dstObject, const void* srcObject, RwInt32 offset, RwInt32)
{
    auto* dst = RWPLUGINOFFSET(FrameExtension, dstObject, offset);
    const auto* src = RWPLUGINOFFSETCONST(FrameExtension, srcObject, offset);
    dst->id = src->id;
    const RpHAnimHierarchy* source = src->hierarchy;
    // Sub-hierarchies are not copied, as they borrow their nodes and matrices from another
    // hierarchy. The clone then gets the ID alone.
    if (!source || (source->flags & rpHANIMHIERARCHYSUBHIERARCHY) || source->parentHierarchy != source)
    {
        return dstObject;
    }
    // The copy starts with the pose and callbacks of a new hierarchy; the source's current
    // animation and pose are not carried over.
    RpHAnimHierarchy* copy = RpHAnimHierarchyCreate(source->numNodes, nullptr, nullptr, source->flags,
                                                    source->currentAnim.maxKeyFrameSize);
    if (!copy)
    {
        return nullptr;
    }
    for (RwInt32 i = 0; i < source->numNodes; ++i)
    {
        const RpHAnimNodeInfo& from = source->pNodeInfo[i];
        RpHAnimNodeInfo& to = copy->pNodeInfo[i];
        to.nodeID = from.nodeID;
        to.nodeIndex = from.nodeIndex;
        to.flags = from.flags;
        to.pFrame = from.pFrame ? _rwFrameGetClone(from.pFrame) : nullptr;
    }
    // Making the clone both parentFrame and extensionFrame hands it ownership: FrameDestructor
    // frees the copy when the clone goes.
    copy->parentFrame = static_cast<RwFrame*>(dstObject);
    copy->extensionFrame = copy->parentFrame;
    dst->hierarchy = copy;
    return dstObject;
}

} // namespace

// ---- Schemes -------------------------------------------------------------------

RwBool RpHAnimRegisterInterpolationScheme(const RpHAnimInterpolatorInfo* info)
{
    // Null has to be tested first, as the later tests read info. A full table and a type ID
    // already present are refused too, so a registered scheme cannot be replaced this way.
    if (!info || info->keyFrameSize < static_cast<RwInt32>(sizeof(RpHAnimKeyFrameHeader)) ||
        s_NumSchemes == kMaxSchemes || RpHAnimGetInterpolatorInfo(info->typeID))
    {
        return false;
    }
    // The table keeps its own copy, so the caller's structure may be a local variable.
    s_Schemes[s_NumSchemes++] = *info;
    return true;
}

RpHAnimInterpolatorInfo* RpHAnimGetInterpolatorInfo(RwInt32 typeID)
{
    for (int i = 0; i < s_NumSchemes; ++i)
    {
        if (s_Schemes[i].typeID == typeID)
        {
            return &s_Schemes[i];
        }
    }
    return nullptr;
}

// ---- Standard keyframes ----------------------------------------------------------

void RpHAnimStdKeyFrameToMatrix(RwMatrix* matrix, const void* frame)
{
    const RpHAnimStdKeyFrame* key = Std(frame);
    RtQuat q;
    // Normalizes into a local, so the key itself is unchanged. Interpolated, added or loaded
    // rotations need not be exactly unit length, and a quaternion of another length would not
    // convert to a pure rotation.
    RtQuatNormalize(&q, &key->q);
    RtQuatConvertToMatrix(&q, matrix);
    matrix->pos = key->t;
}

void RpHAnimStdKeyFrameBlend(void* out, const void* in1, const void* in2, RwReal alpha)
{
    // Both inputs are copied first, so out may be the same frame as either of them. This lets a
    // hierarchy be blended into itself.
    const RpHAnimStdKeyFrame a = *Std(in1);
    const RpHAnimStdKeyFrame b = *Std(in2);
    RpHAnimStdKeyFrame* result = Std(out);
    RtQuatSlerp(&result->q, &a.q, &b.q, alpha, nullptr);
    Lerp(&result->t, a.t, b.t, alpha);
    result->time = a.time;
    // A computed pose frame belongs to no key array, so it has no previous key.
    result->prevFrame = -1;
}

void RpHAnimStdKeyFrameInterpolate(void* out, const void* in1, const void* in2, RwReal time)
{
    const RpHAnimStdKeyFrame a = *Std(in1);
    const RpHAnimStdKeyFrame b = *Std(in2);
    const RwReal span = b.time - a.time;
    // Keys at 1 and 3 with time 1.5 give 0.5 / 2 = 0.25. Keys at equal times have no span to
    // divide by, so the result jumps to the second key once its time is reached.
    RwReal f = span > 0.0f ? (time - a.time) / span : (time >= b.time ? 1.0f : 0.0f);
    // Clamping holds the second key's pose for a time past it, as happens once a node has run out
    // of keys.
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    RpHAnimStdKeyFrame* result = Std(out);
    RtQuatSlerp(&result->q, &a.q, &b.q, f, nullptr);
    Lerp(&result->t, a.t, b.t, f);
    result->time = time;
    result->prevFrame = -1;
}

void RpHAnimStdKeyFrameAdd(void* out, const void* in1, const void* in2)
{
    const RpHAnimStdKeyFrame a = *Std(in1);
    const RpHAnimStdKeyFrame b = *Std(in2);
    RpHAnimStdKeyFrame* result = Std(out);
    // Quaternion products depend on order, so swapping in1 and in2 gives a different rotation,
    // while the translations simply add.
    RtQuatMultiply(&result->q, &b.q, &a.q);
    RwV3dAdd(&result->t, &a.t, &b.t);
    result->time = a.time;
    result->prevFrame = -1;
}

// Turns a key into its difference from start, in place. RpHAnimStdKeyFrameAdd with start as in1
// and the result as in2 gives the key back, since its product puts in2's rotation on the left.
void RpHAnimStdKeyFrameMulRecip(void* frame, const void* start)
{
    RpHAnimStdKeyFrame* key = Std(frame);
    const RpHAnimStdKeyFrame from = *Std(start);
    RtQuat inverse;
    // The conjugate equals the inverse only for a unit quaternion, so start's rotation has to be
    // normalized.
    RtQuatConjugate(&inverse, &from.q);
    RtQuatMultiply(&key->q, &key->q, &inverse);
    RwV3dSub(&key->t, &key->t, &from.t);
}

RpHAnimAnimation* RpHAnimStdKeyFrameStreamRead(RwStream* stream, RpHAnimAnimation* animation)
{
    if (!stream || !animation || animation->numFrames < 0)
    {
        return nullptr;
    }
    // The array grows with what the stream delivers, so a count no stream
    // can fill fails at the stream's end rather than at a huge allocation.
    const RwInt32 count = animation->numFrames;
    RpHAnimStdKeyFrame* keys = nullptr;
    RwInt32 space = 0;
    for (RwInt32 i = 0; i < count; ++i)
    {
        if (i == space)
        {
            // For 5000 keys the space goes 1024, 2048, 4096, 5000. Doubling happens only while
            // more than the present space is still missing, so it neither passes count nor
            // overflows.
            space = count - space > space ? (space > 0 ? 2 * space : std::min(count, 1024)) : count;
            auto* grown = static_cast<RpHAnimStdKeyFrame*>(
                RwRealloc(keys, sizeof(RpHAnimStdKeyFrame) * static_cast<size_t>(space)));
            if (!grown)
            {
                _rwErrorReport("RpHAnimStdKeyFrameStreamRead", rwID_HANIM, E_RW_NOMEM, "%d keys", count);
                // A failed realloc leaves the old block allocated, so it still has to be freed
                // here.
                RwFree(keys);
                return nullptr;
            }
            keys = grown;
        }
        RwUInt32 words[9];
        if (RwStreamRead(stream, words, sizeof(words)) != sizeof(words))
        {
            RwFree(keys);
            return nullptr;
        }
        // All nine words need the byte order change, but only the first eight are floats. The
        // ninth is an integer offset and must not go through the float conversion.
        RwMemNative32(words, sizeof(words));
        RwMemFloat32ToReal(words, 8 * sizeof(RwUInt32));
        RwReal values[8];
        std::memcpy(values, words, sizeof(values));
        // Offset 72 names key 2. Only a key earlier in the array is accepted, which rules out
        // loops and out-of-range links; other values become -1.
        const RwUInt32 previous = words[8] / kStdKeyFrameFileSize;
        keys[i] =
            RpHAnimStdKeyFrame{previous < static_cast<RwUInt32>(i) ? static_cast<RwInt32>(previous) : -1,
                               values[0], RtQuat{RwV3d{values[1], values[2], values[3]}, values[4]},
                               RwV3d{values[5], values[6], values[7]}};
    }
    // A key is the previous key of one key only, the next of its node. Files
    // whose first keys name some key of the array (offset 0 names key 0)
    // name a key more than once: the latest of its namers, which playback
    // reaches after the first keys, keeps it.
    if (count > 1)
    {
        // One byte per key marks whether a later key has already claimed it as its previous key.
        auto* named = static_cast<RwUInt8*>(RwMalloc(static_cast<size_t>(count)));
        if (!named)
        {
            _rwErrorReport("RpHAnimStdKeyFrameStreamRead", rwID_HANIM, E_RW_NOMEM, "%d keys", count);
            RwFree(keys);
            return nullptr;
        }
        std::memset(named, 0, static_cast<size_t>(count));
        // With two nodes and offsets 0, 0, 0, 36, the links read as -1, 0, 0, 1. From the end, key
        // 3 claims key 1 and key 2 claims key 0, so key 1's claim on key 0 is dropped and it
        // becomes a first key.
        for (RwInt32 i = count - 1; i >= 0; --i)
        {
            RwInt32& previous = keys[i].prevFrame;
            if (previous < 0)
            {
                continue;
            }
            if (named[previous])
            {
                previous = -1;
            }
            else
            {
                named[previous] = 1;
            }
        }
        RwFree(named);
    }
    // The old array is released only after the whole read has succeeded, so a failure leaves the
    // animation's keys as they were. The animation owns the new array.
    RwFree(animation->pFrames);
    animation->pFrames = keys;
    return animation;
}

RwBool RpHAnimStdKeyFrameStreamWrite(const RpHAnimAnimation* animation, RwStream* stream)
{
    if (!animation || !stream)
    {
        return false;
    }
    const auto* keys = static_cast<const RpHAnimStdKeyFrame*>(animation->pFrames);
    for (RwInt32 i = 0; i < animation->numFrames; ++i)
    {
        const RpHAnimStdKeyFrame& key = keys[i];
        // The order has to match RpHAnimStdKeyFrameStreamRead: time, imaginary parts, real part,
        // translation.
        const RwReal values[8] = {key.time,   key.q.imag.x, key.q.imag.y, key.q.imag.z,
                                  key.q.real, key.t.x,      key.t.y,      key.t.z};
        RwUInt32 words[9];
        std::memcpy(words, values, sizeof(values));
        // Link 2 is written as 72. A key without a previous one gets the largest value, which
        // divided by the key size is an index beyond any array of ordinary length, so reading
        // turns it back into -1.
        words[8] =
            key.prevFrame >= 0 ? static_cast<RwUInt32>(key.prevFrame) * kStdKeyFrameFileSize : 0xFFFFFFFFu;
        RwMemRealToFloat32(words, 8 * sizeof(RwUInt32));
        RwMemLittleEndian32(words, sizeof(words));
        if (!RwStreamWrite(stream, words, sizeof(words)))
        {
            return false;
        }
    }
    return true;
}

RwInt32 RpHAnimStdKeyFrameStreamGetSize(const RpHAnimAnimation* animation)
{
    return animation ? animation->numFrames * static_cast<RwInt32>(kStdKeyFrameFileSize) : 0;
}

// ---- Animations ---------------------------------------------------------------------

RpHAnimAnimation* RpHAnimAnimationCreate(RwInt32 typeID, RwInt32 numFrames, RwInt32 flags, RwReal duration)
{
    // The animation keeps this pointer to the table slot, so the scheme has to stay registered for
    // as long as the animation is used.
    RpHAnimInterpolatorInfo* info = RpHAnimGetInterpolatorInfo(typeID);
    if (!info)
    {
        _rwErrorReport("RpHAnimAnimationCreate", rwID_HANIM, E_RP_HANIM_INTERP_IDUNKNOWN,
                       "Unregistered interpolation scheme ID.");
        return nullptr;
    }
    if (numFrames < 0)
    {
        return nullptr;
    }
    auto* animation = static_cast<RpHAnimAnimation*>(RwCalloc(1, sizeof(RpHAnimAnimation)));
    if (!animation)
    {
        _rwErrorReport("RpHAnimAnimationCreate", rwID_HANIM, E_RW_NOMEM, nullptr);
        return nullptr;
    }
    if (numFrames > 0)
    {
        // The keys start zeroed, so prevFrame is 0 rather than -1 and the links have to be filled
        // in before playback. With numFrames 0, pFrames stays null.
        animation->pFrames =
            RwCalloc(static_cast<size_t>(numFrames), static_cast<size_t>(info->keyFrameSize));
        if (!animation->pFrames)
        {
            _rwErrorReport("RpHAnimAnimationCreate", rwID_HANIM, E_RW_NOMEM, "%d keys", numFrames);
            RwFree(animation);
            return nullptr;
        }
    }
    animation->interpInfo = info;
    animation->numFrames = numFrames;
    animation->flags = flags;
    animation->duration = duration;
    return animation;
}

// Hierarchies keep a plain pointer to their current animation. One still playing this animation
// has to be given another, or null, before its time is set again.
RwBool RpHAnimAnimationDestroy(RpHAnimAnimation* animation)
{
    if (animation)
    {
        RwFree(animation->pFrames);
        RwFree(animation);
    }
    return true;
}

// ---- Hierarchies ----------------------------------------------------------------------

RpHAnimHierarchy* RpHAnimHierarchyCreate(RwInt32 numNodes, const RwUInt32* nodeFlags, const RwInt32* nodeIDs,
                                         RwInt32 flags, RwInt32 maxKeyFrameSize)
{
    const bool matrices = !(flags & rpHANIMHIERARCHYNOMATRICES);
    RpHAnimHierarchy* hierarchy = AllocHierarchy(numNodes, true, matrices, maxKeyFrameSize);
    if (!hierarchy)
    {
        return nullptr;
    }
    // This hierarchy has node records of its own, so the sub-hierarchy flag is removed whatever
    // the caller passed.
    hierarchy->flags = flags & ~rpHANIMHIERARCHYSUBHIERARCHY;
    for (RwInt32 i = 0; i < numNodes; ++i)
    {
        RpHAnimNodeInfo& node = hierarchy->pNodeInfo[i];
        node.nodeID = nodeIDs ? nodeIDs[i] : i;
        node.nodeIndex = i;
        // Without flags there are no pushes or pops, so the nodes form a single chain, each the
        // child of the one before. parentFrame is left null; the caller sets it before attaching
        // frames.
        node.flags = nodeFlags ? static_cast<RwInt32>(nodeFlags[i]) : 0;
    }
    return hierarchy;
}

RpHAnimHierarchy* RpHAnimHierarchyCreateFromHierarchy(RpHAnimHierarchy* hierarchy, RwInt32 flags,
                                                      RwInt32 maxKeyFrameSize)
{
    if (!hierarchy)
    {
        return nullptr;
    }
    RpHAnimHierarchy* copy =
        RpHAnimHierarchyCreate(hierarchy->numNodes, nullptr, nullptr, flags, maxKeyFrameSize);
    if (!copy)
    {
        return nullptr;
    }
    // Only IDs, indices and flags are taken. Frame links, pose and current animation are not, so
    // the copy has to be attached and animated separately.
    for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
    {
        copy->pNodeInfo[i].nodeID = hierarchy->pNodeInfo[i].nodeID;
        copy->pNodeInfo[i].nodeIndex = hierarchy->pNodeInfo[i].nodeIndex;
        copy->pNodeInfo[i].flags = hierarchy->pNodeInfo[i].flags;
    }
    return copy;
}

RpHAnimHierarchy* RpHAnimHierarchyCreateSubHierarchy(RpHAnimHierarchy* parent, RwInt32 startNode,
                                                     RwInt32 flags, RwInt32 maxKeyFrameSize)
{
    if (!parent || startNode < 0 || startNode >= parent->numNodes)
    {
        rt::PlatformLog("RpHAnimHierarchyCreateSubHierarchy: no node %d\n", startNode);
        return nullptr;
    }
    const RwInt32 n = parent->numNodes;
    // One allocation serves as two arrays of n entries: the parents, then the stack for
    // ComputeParents.
    auto* scratch = static_cast<RwInt32*>(RwMalloc(2 * sizeof(RwInt32) * static_cast<size_t>(n)));
    if (!scratch)
    {
        return nullptr;
    }
    RwInt32* parents = scratch;
    ComputeParents(parent->pNodeInfo, n, parents, scratch + n);
    // The sub-tree is the run of nodes after startNode that descend from it.
    RwInt32 count = 1;
    for (RwInt32 i = startNode + 1; i < n; ++i)
    {
        RwInt32 up = parents[i];
        // Parents have smaller indices, so climbing ends either at startNode or below it. With
        // parents -1, 0, 1, 0 and startNode 1, node 2 ends at 1 and is counted, while node 3 ends
        // at 0 and stops the run, giving count 2.
        while (up > startNode)
        {
            up = parents[up];
        }
        if (up != startNode)
        {
            break;
        }
        ++count;
    }
    const RwInt32 rootParent = parents[startNode];
    RwFree(scratch);
    // A negative flags or maxKeyFrameSize means "take the parent's".
    if (flags < 0)
    {
        flags = parent->flags;
    }
    if (maxKeyFrameSize < 0)
    {
        maxKeyFrameSize = parent->currentAnim.maxKeyFrameSize;
    }
    RpHAnimHierarchy* sub = AllocHierarchy(count, false, false, maxKeyFrameSize);
    if (!sub)
    {
        return nullptr;
    }
    sub->flags = (flags | rpHANIMHIERARCHYSUBHIERARCHY) & ~rpHANIMHIERARCHYNOMATRICES;
    // Whether there are matrices follows from the parent's array, not from the flags passed in.
    if (!parent->pMatrixArray)
    {
        sub->flags |= rpHANIMHIERARCHYNOMATRICES;
    }
    // Nodes and matrices are windows into the parent's arrays, so updating the sub-hierarchy
    // writes the parent's matrices and the parent has to outlive it. The pose, key pairs and stack
    // are its own.
    sub->pNodeInfo = parent->pNodeInfo + startNode;
    sub->pMatrixArray = parent->pMatrixArray ? parent->pMatrixArray + startNode : nullptr;
    sub->parentFrame = parent->parentFrame;
    sub->parentHierarchy = parent;
    sub->rootParentOffset = startNode;
    // An index into the parent's matrices, used as the base when updating. -1 means the start node
    // hangs directly from the parent's base.
    sub->rootParentNode = rootParent;
    return sub;
}

RpHAnimHierarchy* RpHAnimHierarchyDestroy(RpHAnimHierarchy* hierarchy)
{
    if (!hierarchy)
    {
        return nullptr;
    }
    // Clears the frame's pointer to this hierarchy, so the frame's own destruction does not touch
    // freed memory.
    if (hierarchy->extensionFrame)
    {
        Extension(hierarchy->extensionFrame)->hierarchy = nullptr;
    }
    RwFree(hierarchy->currentAnim.keyNodes);
    // The block holds the nodes, matrices, pose and stack as well. A sub-hierarchy's borrowed
    // arrays lie in its parent's block and are not freed.
    RwFree(hierarchy);
    return nullptr;
}

RwInt32 RpHAnimIDGetIndex(const RpHAnimHierarchy* hierarchy, RwInt32 ID)
{
    if (!hierarchy)
    {
        return -1;
    }
    // With duplicate IDs the lowest index wins.
    for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
    {
        if (hierarchy->pNodeInfo[i].nodeID == ID)
        {
            return i;
        }
    }
    return -1;
}

RpHAnimHierarchy* RpHAnimHierarchyAttach(RpHAnimHierarchy* hierarchy)
{
    if (!hierarchy)
    {
        return nullptr;
    }
    // Old links go first, because the search below fills only empty ones. Nodes whose ID matches
    // no frame end up with null.
    for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
    {
        hierarchy->pNodeInfo[i].pFrame = nullptr;
    }
    ForFrames(hierarchy->parentFrame,
              [&](RwFrame* frame)
              {
                  const RwInt32 id = RpHAnimFrameGetID(frame);
                  if (id == -1)
                  {
                      return;
                  }
                  for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
                  {
                      RpHAnimNodeInfo& node = hierarchy->pNodeInfo[i];
                      // The first frame in preorder keeps the node. The loop goes on after a
                      // match, so several nodes with the same ID all get the frame.
                      if (node.nodeID == id && !node.pFrame)
                      {
                          node.pFrame = frame;
                      }
                  }
              });
    return hierarchy;
}

RpHAnimHierarchy* RpHAnimHierarchyAttachFrameIndex(RpHAnimHierarchy* hierarchy, RwInt32 nodeIndex)
{
    if (!hierarchy || nodeIndex < 0 || nodeIndex >= hierarchy->numNodes)
    {
        return nullptr;
    }
    RpHAnimNodeInfo& node = hierarchy->pNodeInfo[nodeIndex];
    // Replaces the old link even when no frame matches, in which case it becomes null.
    node.pFrame = FindFrameByID(hierarchy->parentFrame, node.nodeID);
    return hierarchy;
}

// Changes only how keys are handled; the stored pose is not converted, so it has to be filled
// again if the new type has another layout.
RpHAnimHierarchy* RpHAnimHierarchySetKeyFrameCallBacks(RpHAnimHierarchy* hierarchy, RwInt32 keyFrameTypeID)
{
    const RpHAnimInterpolatorInfo* info = RpHAnimGetInterpolatorInfo(keyFrameTypeID);
    if (!hierarchy || !info || info->keyFrameSize > hierarchy->currentAnim.maxKeyFrameSize)
    {
        return nullptr;
    }
    TakeScheme(&hierarchy->currentAnim, info);
    return hierarchy;
}

RpHAnimHierarchy* RpHAnimHierarchySetCurrentAnim(RpHAnimHierarchy* hierarchy, RpHAnimAnimation* animation)
{
    if (!hierarchy)
    {
        return nullptr;
    }
    RpHAnimInterpolator& anim = hierarchy->currentAnim;
    // Cleared before any check, so after a failure no animation is current and setting the time
    // returns null.
    anim.pCurrentAnim = nullptr;
    if (!animation || !animation->interpInfo || animation->interpInfo->keyFrameSize > anim.maxKeyFrameSize)
    {
        return nullptr;
    }
    const RwInt32 n = hierarchy->numNodes;
    const RwInt32 count = animation->numFrames;
    // Each node needs a first and a second key, so that there is always a pair to interpolate
    // between.
    if (count < 2 * n || !animation->pFrames)
    {
        rt::PlatformLog("RpHAnimHierarchySetCurrentAnim: %d keys cannot animate %d nodes\n", count, n);
        return nullptr;
    }
    // The array only grows, so changing to a shorter animation needs no allocation.
    if (anim.keyNodesSpace < count)
    {
        auto* keyNodes = static_cast<RwInt32*>(RwMalloc(sizeof(RwInt32) * static_cast<size_t>(count)));
        if (!keyNodes)
        {
            _rwErrorReport("RpHAnimHierarchySetCurrentAnim", rwID_HANIM, E_RW_NOMEM, "%d keys", count);
            return nullptr;
        }
        RwFree(anim.keyNodes);
        anim.keyNodes = keyNodes;
        anim.keyNodesSpace = count;
    }
    // A key belongs to its previous key's node; links that do not lead back
    // to a first key make the key unusable.
    for (RwInt32 i = 0; i < count; ++i)
    {
        const RwInt32 previous = KeyHeader(animation, i)->prevFrame;
        // Keys below n are the first keys of their nodes; a later key takes over the node of its
        // previous key, which was worked out earlier in the loop. With two nodes, key 4 with
        // previous key 3 gets key 3's node, 1. A missing or forward link gives -1, and so do the
        // keys that follow from it.
        anim.keyNodes[i] = i < n ? i : ((previous >= 0 && previous < i) ? anim.keyNodes[previous] : -1);
    }
    // RewindKeys pairs key i with key n + i unseen, so this order has to hold before the animation
    // is accepted.
    for (RwInt32 i = 0; i < n; ++i)
    {
        if (anim.keyNodes[n + i] != i)
        {
            rt::PlatformLog("RpHAnimHierarchySetCurrentAnim: key %d is not the second key of node %d\n",
                            n + i, i);
            return nullptr;
        }
    }
    TakeScheme(&anim, animation->interpInfo);
    anim.pCurrentAnim = animation;
    RewindKeys(hierarchy);
    PoseFromKeys(hierarchy);
    return hierarchy;
}

RpHAnimHierarchy* RpHAnimHierarchySetCurrentAnimTime(RpHAnimHierarchy* hierarchy, RwReal time)
{
    if (!hierarchy || !hierarchy->currentAnim.pCurrentAnim)
    {
        return nullptr;
    }
    RpHAnimInterpolator& anim = hierarchy->currentAnim;
    time = WrapTime(anim.pCurrentAnim, time);
    // AdvanceKeys only moves forward, so an earlier time starts over from the first pairs. Looping
    // comes through here too, since wrapping makes the time smaller.
    if (time < anim.currentTime)
    {
        RewindKeys(hierarchy);
    }
    AdvanceKeys(hierarchy, time);
    anim.currentTime = time;
    PoseFromKeys(hierarchy);
    return hierarchy;
}

RpHAnimHierarchy* RpHAnimHierarchyAddAnimTime(RpHAnimHierarchy* hierarchy, RwReal time)
{
    if (!hierarchy || !hierarchy->currentAnim.pCurrentAnim)
    {
        return nullptr;
    }
    // A negative step plays backwards but stops at 0, as WrapTime does not wrap times below 0 to
    // the end.
    return RpHAnimHierarchySetCurrentAnimTime(hierarchy, hierarchy->currentAnim.currentTime + time);
}

RpHAnimHierarchy* RpHAnimHierarchyBlend(RpHAnimHierarchy* out, RpHAnimHierarchy* in1, RpHAnimHierarchy* in2,
                                        RwReal alpha)
{
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // TakeLayout comes last because it changes out, which should happen only once the inputs have
    // passed. Both inputs need equal node counts and key sizes; in1's callbacks are used for both.
    if (!out || !in1 || !in2 || !SamePoseLayout(in1, in2) || out->numNodes != in1->numNodes ||
        !in1->currentAnim.keyFrameBlendCB || !TakeLayout(out, in1))
    {
        return nullptr;
    }
    for (RwInt32 i = 0; i < out->numNodes; ++i)
    {
        out->currentAnim.keyFrameBlendCB(rpHANIMHIERARCHYGETINTERPFRAME(out, i),
                                         rpHANIMHIERARCHYGETINTERPFRAME(in1, i),
                                         rpHANIMHIERARCHYGETINTERPFRAME(in2, i), alpha);
    }
    return out;
}

RpHAnimHierarchy* RpHAnimHierarchyCopy(RpHAnimHierarchy* out, RpHAnimHierarchy* in)
{
    if (!out || !in || out->numNodes != in->numNodes || !TakeLayout(out, in))
    {
        return nullptr;
    }
    // Copying a hierarchy onto itself is allowed and skips memcpy, which must not be given
    // overlapping ranges. Only the pose is copied, not the animation or its time.
    if (out != in)
    {
        std::memcpy(out->currentAnim.interpFrames, in->currentAnim.interpFrames,
                    static_cast<size_t>(in->numNodes) *
                        static_cast<size_t>(in->currentAnim.currentKeyFrameSize));
    }
    return out;
}

RpHAnimHierarchy* RpHAnimHierarchyAddTogether(RpHAnimHierarchy* out, RpHAnimHierarchy* in1,
                                              RpHAnimHierarchy* in2)
{
    if (!out || !in1 || !in2 || !SamePoseLayout(in1, in2) || out->numNodes != in1->numNodes ||
        !in1->currentAnim.keyFrameAddCB || !TakeLayout(out, in1))
    {
        return nullptr;
    }
    for (RwInt32 i = 0; i < out->numNodes; ++i)
    {
        out->currentAnim.keyFrameAddCB(rpHANIMHIERARCHYGETINTERPFRAME(out, i),
                                       rpHANIMHIERARCHYGETINTERPFRAME(in1, i),
                                       rpHANIMHIERARCHYGETINTERPFRAME(in2, i));
    }
    return out;
}

RpHAnimHierarchy* RpHAnimHierarchyUpdateMatrices(RpHAnimHierarchy* hierarchy)
{
    if (!hierarchy || !hierarchy->currentAnim.keyFrameApplyCB)
    {
        return nullptr;
    }
    RwMatrix base;
    RwMatrixSetIdentity(&base);
    const RpHAnimHierarchy* owner = hierarchy->parentHierarchy;
    // A sub-hierarchy continues from its root's parent bone in the owner, so the owner's matrices
    // have to be updated first.
    if (owner != hierarchy && hierarchy->rootParentNode >= 0 && owner->pMatrixArray)
    {
        base = owner->pMatrixArray[hierarchy->rootParentNode];
    }
    else if (!(hierarchy->flags & rpHANIMHIERARCHYLOCALSPACEMATRICES) && hierarchy->parentFrame)
    {
        // Otherwise the bones are placed in the world by the parent frame, unless the local space
        // flag keeps the identity base. The matrix is copied, so writing bone frames below cannot
        // change it midway.
        base = *RwFrameGetLTM(hierarchy->parentFrame);
    }
    RwMatrix* matrices = hierarchy->pMatrixArray;
    const bool modelling = (hierarchy->flags & rpHANIMHIERARCHYUPDATEMODELLINGMATRICES) != 0;
    const RwMatrix* parent = &base;
    RwInt32 top = 0;
    for (RwInt32 i = 0; i < hierarchy->numNodes; ++i)
    {
        const RpHAnimNodeInfo& node = hierarchy->pNodeInfo[i];
        RwMatrix local;
        hierarchy->currentAnim.keyFrameApplyCB(&local, rpHANIMHIERARCHYGETINTERPFRAME(hierarchy, i));
        // The frame gets the local matrix, relative to its parent, and its objects are updated so
        // that dependent world matrices follow.
        if (modelling && node.pFrame)
        {
            *RwFrameGetMatrix(node.pFrame) = local;
            RwFrameUpdateObjects(node.pFrame);
        }
        // Without a matrix array there is nothing to concatenate, so the parent stack is not
        // needed either.
        if (!matrices)
        {
            continue;
        }
        if ((node.flags & rpHANIMPUSHPARENTMATRIX) && top < hierarchy->numNodes)
        {
            // Saved before the node's own matrix becomes the parent, so that its next sibling can
            // return to the same parent. The stack holds pointers into the matrix array or to
            // base, not copies.
            hierarchy->stack[top++] = parent;
        }
        // Nodes come after their parents in the array, so the parent matrix is already final for
        // this update.
        RwMatrixMultiply(&matrices[i], &local, parent);
        if (node.flags & rpHANIMPOPPARENTMATRIX)
        {
            parent = top > 0 ? hierarchy->stack[--top] : &base;
        }
        else
        {
            parent = &matrices[i];
        }
    }
    return hierarchy;
}

RwMatrix* RpHAnimHierarchyGetMatrixArray(RpHAnimHierarchy* hierarchy)
{
    return hierarchy ? hierarchy->pMatrixArray : nullptr;
}

// ---- Frame extension --------------------------------------------------------------------

RwFrame* RpHAnimFrameSetID(RwFrame* frame, RwInt32 id)
{
    FrameExtension* ext = frame ? Extension(frame) : nullptr;
    if (!ext)
    {
        return nullptr;
    }
    ext->id = id;
    return frame;
}

// A null frame, a frame without an ID and an unattached plug-in all give -1.
RwInt32 RpHAnimFrameGetID(const RwFrame* frame)
{
    const FrameExtension* ext = frame ? Extension(frame) : nullptr;
    return ext ? ext->id : -1;
}

RwFrame* RpHAnimFrameSetHierarchy(RwFrame* frame, RpHAnimHierarchy* hierarchy)
{
    FrameExtension* ext = frame ? Extension(frame) : nullptr;
    if (!ext)
    {
        return nullptr;
    }
    // First the frame's old hierarchy is let go, then the new hierarchy's old frame, which keeps
    // the pairing one to one. Moving a hierarchy from one frame to another therefore empties the
    // first. The replaced hierarchy is not freed and stays with its holder; passing null just
    // detaches.
    if (ext->hierarchy)
    {
        ext->hierarchy->extensionFrame = nullptr;
    }
    if (hierarchy && hierarchy->extensionFrame)
    {
        Extension(hierarchy->extensionFrame)->hierarchy = nullptr;
    }
    ext->hierarchy = hierarchy;
    if (hierarchy)
    {
        hierarchy->extensionFrame = frame;
    }
    return frame;
}

RpHAnimHierarchy* RpHAnimFrameGetHierarchy(RwFrame* frame)
{
    const FrameExtension* ext = frame ? Extension(frame) : nullptr;
    return ext ? ext->hierarchy : nullptr;
}

RwBool RpHAnimPluginAttach()
{
    // Attaching again empties the table, so schemes registered earlier by the program have to be
    // registered anew.
    s_NumSchemes = 0;
    const RpHAnimInterpolatorInfo standard = {
        rpHANIMSTDKEYFRAMETYPEID,      static_cast<RwInt32>(sizeof(RpHAnimStdKeyFrame)),
        RpHAnimStdKeyFrameToMatrix,    RpHAnimStdKeyFrameBlend,
        RpHAnimStdKeyFrameInterpolate, RpHAnimStdKeyFrameAdd,
        RpHAnimStdKeyFrameMulRecip,    RpHAnimStdKeyFrameStreamRead,
        RpHAnimStdKeyFrameStreamWrite, RpHAnimStdKeyFrameStreamGetSize,
    };
    RpHAnimRegisterInterpolationScheme(&standard);
    _rwErrorRegisterNames(rwID_HANIM, kErrorNames, 2);
    // The returned offset is negative on failure. Frames need this registration before they are
    // created, as their extension space is part of the frame's allocation.
    return RwFrameRegisterPlugin(sizeof(FrameExtension), rwID_HANIM, FrameConstructor, FrameDestructor,
                                 FrameCopy) >= 0;
}
