#include "platform/kit/rw_frame.h"

#include "platform/kit/detail/plugin_registry.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"

// The world matrices are computed lazily. Invariant: when a frame's world
// matrix is stale, so are those of every frame below it. Marking therefore
// stops at frames already stale, and a world matrix is recomputed only after
// its parent's.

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

void MarkStale(RwFrame* frame)
{
    if (IsStale(frame))
        return;
    frame->object.privateFlags |= rwFRAMEPRIVATEHIERARCHYSYNCLTM;
    RwLLLink* end = rwLinkListGetTerminator(&frame->objectList);
    for (RwLLLink* link = rwLinkListGetFirstLLLink(&frame->objectList); link != end;)
    {
        RwLLLink* next = link->next;
        RwObjectHasFrame* object = rwLLLinkGetData(link, RwObjectHasFrame, lFrame);
        if (object->sync)
            object->sync(object);
        link = next;
    }
    for (RwFrame* child = frame->child; child; child = child->next)
        MarkStale(child);
}

// Takes the frame out of its parent's child list.
void Unlink(RwFrame* frame)
{
    RwFrame* parent = frame->parent;
    if (parent == nullptr)
        return;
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

void FreeTree(RwFrame* frame)
{
    RwFrame* child = frame->child;
    while (child)
    {
        RwFrame* next = child->next;
        FreeTree(child);
        child = next;
    }
    FreeFrame(frame);
}

// Copies source's subtree without plug-in data; the children keep their
// order and every source frame points at its copy.
RwFrame* CloneStructure(RwFrame* source)
{
    RwFrame* copy = RwFrameCreate();
    if (copy == nullptr)
        return nullptr;
    copy->modelling = source->modelling;
    source->clone = copy;
    RwFrame** tail = &copy->child;
    for (RwFrame* child = source->child; child; child = child->next)
    {
        RwFrame* childCopy = CloneStructure(child);
        if (childCopy == nullptr)
        {
            FreeTree(copy);
            return nullptr;
        }
        childCopy->parent = copy;
        *tail = childCopy;
        tail = &childCopy->next;
    }
    return copy;
}

bool CopyPluginData(const RwFrame* source)
{
    if (_rwPluginRegistryCopyObject(FrameRegistry(), source->clone, source) == nullptr)
        return false;
    for (const RwFrame* child = source->child; child; child = child->next)
    {
        if (!CopyPluginData(child))
            return false;
    }
    return true;
}

void ForgetClones(RwFrame* source)
{
    source->clone = nullptr;
    for (RwFrame* child = source->child; child; child = child->next)
        ForgetClones(child);
}

RwInt32 CountTree(const RwFrame* frame)
{
    RwInt32 count = 1;
    for (const RwFrame* child = frame->child; child; child = child->next)
        count += CountTree(child);
    return count;
}

RwFrame* Moved(RwFrame* frame, RwMatrix* result)
{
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
    for (const RwFrame* above = parent; above; above = above->parent)
    {
        if (above == child)
        {
            _rwErrorReport("RwFrameAddChild", 0, E_RW_FRAMECYCLE, "the parent lies below the child");
            return nullptr;
        }
    }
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
    return frame ? &frame->modelling : nullptr;
}

RwMatrix* RwFrameGetLTM(RwFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    if (IsStale(frame))
    {
        if (frame->parent)
            RwMatrixMultiply(&frame->ltm, &frame->modelling, RwFrameGetLTM(frame->parent));
        else
            frame->ltm = frame->modelling;
        frame->object.privateFlags &= static_cast<RwUInt8>(~rwFRAMEPRIVATEHIERARCHYSYNCLTM);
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
        FreeTree(copy);
        copy = nullptr;
    }
    ForgetClones(root);
    return copy;
}

RwFrame* _rwFrameGetClone(const RwFrame* source)
{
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
    rwLLLinkInitialize(&object->lFrame);
    object->sync = sync;
}

void _rwObjectHasFrameSetFrame(RwObjectHasFrame* object, RwFrame* frame)
{
    if (rwLLLinkAttached(&object->lFrame))
        rwLinkListRemoveLLLink(&object->lFrame);
    object->object.parent = frame;
    if (frame == nullptr)
        return;
    rwLinkListAddLLLink(&frame->objectList, &object->lFrame);
    if (object->sync)
        object->sync(object);
}
