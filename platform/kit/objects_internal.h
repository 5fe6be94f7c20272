// Private to the kit's 3D objects: membership lists, the object classes'
// plug-in registries and memory, and the entry points of the drawing code.
#pragma once

#include <cstddef>

#include "platform/kit/collision.h"

namespace kit::shade
{
struct ObjectProgram;
}

namespace kitobj
{

// Membership lists keep the order objects were added in.
inline void ListAddTail(RwLinkList* list, RwLLLink* link)
{
    RwLLLink* head = &list->link;
    link->prev = head->prev;
    link->next = head;
    head->prev->next = link;
    head->prev = link;
}
// Unlinks a link that may be in no list (self-linked).
inline void LinkRemove(RwLLLink* link)
{
    rwLinkListRemoveLLLink(link);
}
// Membership of an object in one owner's list: `ownerOf` is the member's
// back pointer to its owner, `link` its link in the owner's list. Leaving
// fails (false) unless `owner` is the member's owner; joining first leaves
// any previous owner.
template <typename Owner, typename Member>
bool LeaveOwner(Owner* owner, Member* member, Owner* Member::*ownerOf, RwLLLink Member::*link)
{
    if (member->*ownerOf != owner)
    {
        return false;
    }
    LinkRemove(&(member->*link));
    member->*ownerOf = nullptr;
    return true;
}
template <typename Owner, typename Member>
void JoinOwner(Owner* owner, RwLinkList Owner::*list, Member* member, Owner* Member::*ownerOf,
               RwLLLink Member::*link)
{
    if (member->*ownerOf)
    {
        LeaveOwner(member->*ownerOf, member, ownerOf, link);
    }
    ListAddTail(&(owner->*list), &(member->*link));
    member->*ownerOf = owner;
}
inline RwInt32 ListCount(const RwLinkList* list)
{
    RwInt32 count = 0;
    for (const RwLLLink* l = list->link.next; l != &list->link; l = l->next)
    {
        ++count;
    }
    return count;
}

// Calls fn(object) for each member, fetching the next link first so that fn
// may unlink or destroy the object; stops when fn returns false.
template <typename T, typename Fn> void ListForEach(RwLinkList* list, size_t linkOffset, Fn fn)
{
    RwLLLink* head = &list->link;
    RwLLLink* link = head->next;
    while (link != head)
    {
        RwLLLink* next = link->next;
        if (!fn(reinterpret_cast<T*>(reinterpret_cast<char*>(link) - linkOffset)))
        {
            return;
        }
        link = next;
    }
}

// A camera's membership of a clump or world (cameras are the device's
// objects, so their links live apart).
struct CameraLink
{
    RwLLLink link;
    RwCamera* camera;
};

// Zero-filled memory through the engine's memory table (looked up at each
// call); null with E_RW_NOMEM reported on failure.
void* Alloc(size_t size);
void Free(void* memory); // null allowed

// The object classes of this module and their plug-in registries.
enum class ObjectClass
{
    Material,
    Geometry,
    Atomic,
    Clump,
    Light,
    World,
    WorldSector,
};
// Bytes of one object of the class with its plug-in data.
size_t ObjectSize(ObjectClass objectClass);
// A zero-filled object of the class's size (plug-in data not yet made).
void* AllocObject(ObjectClass objectClass);
// Run the plug-in constructors (false when one failed; the others are
// undone), destructors and copy callbacks.
bool InitPluginData(ObjectClass objectClass, void* object);
void DeinitPluginData(ObjectClass objectClass, void* object);
bool CopyPluginData(ObjectClass objectClass, void* dest, const void* source);
RwInt32 RegisterPlugin(ObjectClass objectClass, RwInt32 size, RwUInt32 pluginID,
                       RwPluginObjectConstructor constructor, RwPluginObjectDestructor destructor,
                       RwPluginObjectCopy copy);
RwInt32 GetPluginOffset(ObjectClass objectClass, RwUInt32 pluginID);

// Drawing (objects_draw.cpp): the default atomic and sector drawing, the
// current camera's culling and the release of device data.
RpAtomic* DrawAtomic(RpAtomic* atomic);
RpWorldSector* DrawWorldSector(RpWorldSector* sector);
// The sector's meshes that `only` names (non-zero entries by mesh; all when
// null).
RpWorldSector* DrawSectorMeshes(RpWorldSector* sector, const unsigned char* only);
// Batches of a world's sectors (see objects_draw.cpp): RpWorldRender opens
// one around its walk of the sector tree (false, and nothing opened, while
// another world's is open); QueueWorldSector takes a sector of the open
// batch's world, to be drawn when the batch ends (false: draw it now);
// EndWorldBatch draws and closes it. WorldChanged makes the batches read
// the world's sectors again (after an unlock); ReleaseWorldInstance frees
// what they keep.
bool BeginWorldBatch(RpWorld* world);
bool QueueWorldSector(RpWorldSector* sector);
void EndWorldBatch(RpWorld* world);
void WorldChanged(RpWorld* world);
void ReleaseWorldInstance(RpWorld* world);
// FALSE when a camera is being drawn into and the sphere or box lies wholly
// outside its view; true otherwise.
RwBool CameraSeesSphere(const RwSphere* sphere);
RwBool CameraSeesBox(const RwBBox* box);
// The current camera's position in world space; FALSE without a camera.
RwBool CurrentCameraPosition(RwV3d* position);
void ReleaseGeometryInstance(RpGeometry* geometry);
void ReleaseSectorInstance(RpWorldSector* sector);
// The objects' program, made for the running GL device; null when it does
// not compile.
const kit::shade::ObjectProgram* ObjectsProgram();

// Drawing of native data (native_draw.cpp): an atomic whose geometry is
// native, a sector of a native world, with the current camera. Each stored
// mesh is recorded; the GL device draws the ones it can. Null when the
// device's buffers or program cannot be had.
RpAtomic* DrawNativeAtomic(RpAtomic* atomic, RwCamera* camera);
RpWorldSector* DrawNativeSector(RpWorldSector* sector, RwCamera* camera);

// Atomics, lights and clumps leaving their clump and world.
void AtomicUnlinkAll(RpAtomic* atomic);
void LightUnlinkAll(RpLight* light);
void WorldDetachClump(RpClump* clump);

} // namespace kitobj
