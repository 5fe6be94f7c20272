/*
 * Maintains trees of frames, each with a local matrix and a cached world matrix, plus a list of
 * objects attached to it. Changes to a local matrix or to the tree go through MarkStale, which
 * flags the subtree and calls the sync function of attached objects; RwFrameGetLTM later
 * recomputes what is needed. Cloning builds the whole copied tree first, then copies plug-in data,
 * using each source frame's clone field as a temporary link.
 */
#include "platform/kit/rw_frame.h"

#include "platform/kit/detail/plugin_registry.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"

// The world matrices are computed lazily. Invariant: when a frame's world
// matrix is stale, so are those of every frame below it. Marking therefore
// stops at frames already stale, and a world matrix is recomputed only after
// its parent's.
//
// Every walk over a hierarchy is iterative, so a hierarchy as deep as a data
// file makes it cannot exhaust the stack.

namespace
{

RwPluginRegistry* FrameRegistry()
{
    return kit::PluginRegistryFor(rwPLUGINCLASSFRAME, sizeof(RwFrame));
}

bool IsStale(const RwFrame* frame)
{
    return (frame->object.privateFlags & rwFRAMEPRIVATEHIERARCHYSYNCLTM) != 0;
}

// Visits the frames under and including root in preorder (a parent before
// its children, children in list order). visit returns false to skip the
// frame's children; it must not change the hierarchy.
template <class Visit> void Preorder(RwFrame* root, Visit visit)
{
    RwFrame* node = root;
    for (;;)
    {
        // For a root A with children B and C, where B has a child D, the order is A, B, D, C.
        if (visit(node) && node->child)
        {
            node = node->child;
            continue;
        }
        // Climbs until some frame has an unvisited sibling. Testing for root first keeps the walk
        // from leaving the subtree through root's own siblings or parent.
        while (node != root && node->next == nullptr)
            node = node->parent;
        if (node == root)
            return;
        node = node->next;
    }
}

void NotifyObjects(RwFrame* frame)
{
    RwLLLink* end = rwLinkListGetTerminator(&frame->objectList);
    for (RwLLLink* link = rwLinkListGetFirstLLLink(&frame->objectList); link != end;)
    {
        // Read before the call, because sync may take its object out of this list.
        RwLLLink* next = link->next;
        RwObjectHasFrame* object = rwLLLinkGetData(link, RwObjectHasFrame, lFrame);
        if (object->sync)
            object->sync(object);
        link = next;
    }
}

void MarkStale(RwFrame* frame)
{
    Preorder(frame,
             [](RwFrame* node)
             {
                 // Frames below are already stale by the invariant, and their objects were
                 // notified when they became so. A second move before the world matrix is read
                 // therefore notifies nobody.
                 if (IsStale(node))
                     return false;
                 node->object.privateFlags |= rwFRAMEPRIVATEHIERARCHYSYNCLTM;
                 NotifyObjects(node);
                 return true;
             });
}

// Takes the frame out of its parent's child list.
void Unlink(RwFrame* frame)
{
    RwFrame* parent = frame->parent;
    if (parent == nullptr)
        return;
    // slot points at the link that leads to the frame, either parent->child or a sibling's next,
    // so removing the first child needs no special case. The search is linear in the number of
    // siblings.
    RwFrame** slot = &parent->child;
    while (*slot && *slot != frame)
        slot = &(*slot)->next;
    if (*slot)
        *slot = frame->next;
    frame->parent = nullptr;
    frame->next = nullptr;
}

void ReleaseObjects(RwFrame* frame)
{
    // Attached objects outlive the frame: they are only detached and their parent cleared, without
    // a sync call. Removing the link on each turn is what ends the loop.
    while (!rwLinkListEmpty(&frame->objectList))
    {
        RwLLLink* link = rwLinkListGetFirstLLLink(&frame->objectList);
        RwObjectHasFrame* object = rwLLLinkGetData(link, RwObjectHasFrame, lFrame);
        rwLinkListRemoveLLLink(link);
        object->object.parent = nullptr;
    }
}

// Frees one frame that is already out of every list.
void FreeFrame(RwFrame* frame)
{
    ReleaseObjects(frame);
    kit::DestroyPluginObject(FrameRegistry(), frame);
}

// Frees root and every frame below it, children before their parents.
void FreeTree(RwFrame* root)
{
    // root must already be out of its parent's child list, since only links below root are
    // repaired. With children B and C under A, the order is B, C, A.
    RwFrame* node = root;
    for (;;)
    {
        while (node->child)
            node = node->child;
        if (node == root)
        {
            FreeFrame(node);
            return;
        }
        // node is its parent's first child and has no children left.
        RwFrame* parent = node->parent;
        RwFrame* next = node->next;
        // Moves the parent on to the next sibling before the node goes. After the last child this
        // stores null, so the parent becomes a leaf and is freed in its turn.
        parent->child = next;
        FreeFrame(node);
        node = next ? next : parent;
    }
}

// Copies root's hierarchy without plug-in data: the children keep their
// order and every source frame points at its copy. Null on failure, with the
// copies made so far freed.
RwFrame* CloneStructure(RwFrame* root)
{
    // The copies are linked by hand because RwFrameAddChild inserts at the front and would reverse
    // the children. Only the local matrix is copied; new frames start stale, so their world
    // matrices are computed on demand. Objects attached to the source are not carried over.
    RwFrame* node = root;
    RwFrame* previous = nullptr; // node's sibling before it, null for a first child
    for (;;)
    {
        RwFrame* copy = RwFrameCreate();
        if (copy == nullptr)
        {
            // root->clone is null if the very first creation failed. That test relies on clone
            // fields being null before cloning starts, which ForgetClones restores after each run.
            if (root->clone)
                FreeTree(root->clone);
            return nullptr;
        }
        copy->modelling = node->modelling;
        node->clone = copy;
        if (node != root)
        {
            // Parents are visited before their children, so the parent's copy already exists.
            copy->parent = node->parent->clone;
            if (previous)
                previous->clone->next = copy;
            else
                copy->parent->child = copy;
        }
        if (node->child)
        {
            previous = nullptr;
            node = node->child;
            continue;
        }
        while (node != root && node->next == nullptr)
            node = node->parent;
        if (node == root)
            return root->clone;
        // After a climb, node is the ancestor whose next sibling comes up, so its copy is the one
        // to link from.
        previous = node;
        node = node->next;
    }
}

bool CopyPluginData(RwFrame* root)
{
    bool ok = true;
    Preorder(root,
             [&ok](RwFrame* node)
             {
                 // Returning false skips children only; siblings are still visited, so ok is
                 // tested again to prevent more copies after a failure.
                 if (ok && _rwPluginRegistryCopyObject(FrameRegistry(), node->clone, node) == nullptr)
                     ok = false;
                 return ok;
             });
    return ok;
}

void ForgetClones(RwFrame* root)
{
    Preorder(root,
             [](RwFrame* node)
             {
                 node->clone = nullptr;
                 return true;
             });
}

RwInt32 CountTree(RwFrame* root)
{
    RwInt32 count = 0;
    Preorder(root,
             [&count](RwFrame*)
             {
                 ++count;
                 return true;
             });
    return count;
}

RwFrame* Moved(RwFrame* frame, RwMatrix* result)
{
    // The matrix operation has already run as the caller's argument. A null result means it
    // failed, so nothing is marked and the failure is passed on.
    if (result == nullptr)
        return nullptr;
    MarkStale(frame);
    return frame;
}

} // namespace

RwFrame* RwFrameCreate()
{
    auto* frame = static_cast<RwFrame*>(kit::CreatePluginObject(FrameRegistry(), "RwFrameCreate"));
    if (frame == nullptr)
        return nullptr;
    frame->object.type = rwFRAME;
    // A new frame starts stale, so the first RwFrameGetLTM computes its world matrix. The parent,
    // child, next and clone links are not set here; the tree code depends on their arriving as
    // null.
    frame->object.privateFlags = rwFRAMEPRIVATEHIERARCHYSYNCLTM;
    rwLinkListInitialize(&frame->objectList);
    RwMatrixSetIdentity(&frame->modelling);
    RwMatrixSetIdentity(&frame->ltm);
    return frame;
}

RwBool RwFrameDestroy(RwFrame* frame)
{
    if (frame == nullptr)
        return false;
    Unlink(frame);
    RwFrame* child = frame->child;
    while (child)
    {
        RwFrame* next = child->next;
        child->parent = nullptr;
        child->next = nullptr;
        // The children live on as separate roots. Losing the parent changes their world matrices,
        // so each subtree is marked once it is cut loose.
        MarkStale(child);
        child = next;
    }
    frame->child = nullptr;
    FreeFrame(frame);
    return true;
}

RwBool RwFrameDestroyHierarchy(RwFrame* frame)
{
    if (frame == nullptr)
        return false;
    Unlink(frame);
    FreeTree(frame);
    return true;
}

RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child)
{
    if (parent == nullptr || child == nullptr)
    {
        _rwErrorReport("RwFrameAddChild", 0, E_RW_BADPARAM, "null frame");
        return nullptr;
    }
    // Only a frame with children can have the parent below it.
    for (const RwFrame* above = parent; above; above = child->child ? above->parent : nullptr)
    {
        // The walk begins at parent itself, so adding a frame to itself is refused too. Both error
        // exits come before any link is changed.
        if (above == child)
        {
            _rwErrorReport("RwFrameAddChild", 0, E_RW_FRAMECYCLE, "the parent lies below the child");
            return nullptr;
        }
    }
    // A child that already has a parent is moved, not shared. It goes in front of the existing
    // children: adding B and then C to an empty parent gives the order C, B.
    Unlink(child);
    child->parent = parent;
    child->next = parent->child;
    parent->child = child;
    MarkStale(child);
    return parent;
}

RwFrame* RwFrameRemoveChild(RwFrame* child)
{
    if (child == nullptr)
        return nullptr;
    Unlink(child);
    MarkStale(child);
    return child;
}

RwFrame* RwFrameGetParent(const RwFrame* frame)
{
    return frame ? frame->parent : nullptr;
}

RwFrame* RwFrameGetRoot(const RwFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    while (frame->parent)
        frame = frame->parent;
    return const_cast<RwFrame*>(frame);
}

RwMatrix* RwFrameGetMatrix(RwFrame* frame)
{
    // Writing through this pointer does not mark anything stale. Call RwFrameUpdateObjects
    // afterwards, or RwFrameGetLTM may keep returning the old world matrix.
    return frame ? &frame->modelling : nullptr;
}

RwMatrix* RwFrameGetLTM(RwFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    if (!IsStale(frame))
        return &frame->ltm;
    // Link the stale frames from the highest one down to this frame through
    // their walk fields, then compute each from its parent's world matrix.
    frame->walk = nullptr;
    RwFrame* top = frame;
    // Stops below the first ancestor that is up to date, whose world matrix can be used as it is.
    // With A current and B and C stale beneath it, top becomes B; B is computed from A, then C
    // from B.
    while (top->parent && IsStale(top->parent))
    {
        top->parent->walk = top;
        top = top->parent;
    }
    for (RwFrame* node = top; node; node = node->walk)
    {
        if (node->parent)
            RwMatrixMultiply(&node->ltm, &node->modelling, &node->parent->ltm);
        else
            node->ltm = node->modelling;
        // Cleared only after the matrix is written, and from the top down, so no frame is marked
        // current while its parent is stale. Other branches below these frames stay stale.
        node->object.privateFlags &= static_cast<RwUInt8>(~rwFRAMEPRIVATEHIERARCHYSYNCLTM);
    }
    return &frame->ltm;
}

RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* translation, RwOpCombineType combine)
{
    if (frame == nullptr)
        return nullptr;
    return Moved(frame, RwMatrixTranslate(&frame->modelling, translation, combine));
}

RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine)
{
    if (frame == nullptr)
        return nullptr;
    return Moved(frame, RwMatrixRotate(&frame->modelling, axis, angle, combine));
}

RwFrame* RwFrameScale(RwFrame* frame, const RwV3d* scale, RwOpCombineType combine)
{
    if (frame == nullptr)
        return nullptr;
    return Moved(frame, RwMatrixScale(&frame->modelling, scale, combine));
}

RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* matrix, RwOpCombineType combine)
{
    if (frame == nullptr)
        return nullptr;
    return Moved(frame, RwMatrixTransform(&frame->modelling, matrix, combine));
}

RwFrame* RwFrameSetIdentity(RwFrame* frame)
{
    return Moved(frame, RwMatrixSetIdentity(&frame->modelling));
}

RwFrame* RwFrameOrthoNormalize(RwFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    return Moved(frame, RwMatrixOrthoNormalize(&frame->modelling, &frame->modelling));
}

RwFrame* RwFrameUpdateObjects(RwFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    MarkStale(frame);
    return frame;
}

RwBool RwFrameDirty(const RwFrame* frame)
{
    return frame && IsStale(frame);
}

RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack callBack, void* data)
{
    if (frame == nullptr)
        return nullptr;
    RwFrame* child = frame->child;
    while (child)
    {
        // Saved first so that the callback may unlink or destroy the child it is given. A null
        // return ends the walk early, but the frame is still returned.
        RwFrame* next = child->next;
        if (callBack(child, data) == nullptr)
            break;
        child = next;
    }
    return frame;
}

RwFrame* RwFrameForAllObjects(RwFrame* frame, RwObjectCallBack callBack, void* data)
{
    if (frame == nullptr)
        return nullptr;
    RwLLLink* end = rwLinkListGetTerminator(&frame->objectList);
    for (RwLLLink* link = rwLinkListGetFirstLLLink(&frame->objectList); link != end;)
    {
        RwLLLink* next = link->next;
        RwObjectHasFrame* object = rwLLLinkGetData(link, RwObjectHasFrame, lFrame);
        if (callBack(&object->object, data) == nullptr)
            break;
        link = next;
    }
    return frame;
}

RwInt32 RwFrameCount(RwFrame* frame)
{
    return frame ? CountTree(frame) : 0;
}

RwFrame* RwFrameCloneHierarchy(RwFrame* root)
{
    if (root == nullptr)
        return nullptr;
    RwFrame* copy = CloneStructure(root);
    if (copy && !CopyPluginData(root))
    {
        // The copy is freed as a whole; the source tree keeps its structure.
        FreeTree(copy);
        copy = nullptr;
    }
    // Needed on both outcomes: after a failure the clone fields would point at freed frames, and
    // after success they would confuse the next run.
    ForgetClones(root);
    return copy;
}

RwFrame* _rwFrameGetClone(const RwFrame* source)
{
    // Gives a result only while RwFrameCloneHierarchy is running. Plug-in copy callbacks can use
    // it to find the copy of any frame in the tree, since all copies exist by then.
    return source ? source->clone : nullptr;
}

RwInt32 RwFrameRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                              RwPluginObjectDestructor destructCB, RwPluginObjectCopy copyCB)
{
    return _rwPluginRegistryAddPlugin(FrameRegistry(), size, pluginID, constructCB, destructCB, copyCB);
}

RwInt32 RwFrameGetPluginOffset(RwUInt32 pluginID)
{
    return _rwPluginRegistryGetPluginOffset(FrameRegistry(), pluginID);
}

RwInt32 RwFrameRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                    RwPluginDataChunkWriteCallBack writeCB,
                                    RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(FrameRegistry(), pluginID, readCB, writeCB, getSizeCB);
}

RwInt32 RwFrameSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(FrameRegistry(), pluginID, alwaysCB);
}

void _rwObjectHasFrameInitialize(RwObjectHasFrame* object, RwUInt8 type, RwObjectHasFrameSyncFunction sync)
{
    object->object.type = type;
    object->object.parent = nullptr;
    // Must happen before the first _rwObjectHasFrameSetFrame, which tests whether this link is
    // attached.
    rwLLLinkInitialize(&object->lFrame);
    object->sync = sync;
}

void _rwObjectHasFrameSetFrame(RwObjectHasFrame* object, RwFrame* frame)
{
    // One link can sit in one list only, so the object leaves its old frame first. Passing a null
    // frame just detaches it, with no sync call.
    if (rwLLLinkAttached(&object->lFrame))
        rwLinkListRemoveLLLink(&object->lFrame);
    object->object.parent = frame;
    if (frame == nullptr)
        return;
    rwLinkListAddLLLink(&frame->objectList, &object->lFrame);
    // Called at once because the new frame may already be stale, in which case MarkStale would not
    // notify the object.
    if (object->sync)
        object->sync(object);
}
