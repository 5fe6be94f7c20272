/*
 * Binds each object class to its plugin registry and routes the kit's allocation, plugin and
 * stream calls through that one mapping. An object's life runs through the kitobj functions in
 * order: AllocObject reserves zeroed memory of the size the registry reports, InitPluginData runs
 * the plugin constructors, CopyPluginData carries plugin data to another object, and
 * DeinitPluginData comes before Free. The size is read at each allocation, so a plugin must be
 * registered before the objects that are to carry its data are made. The Rp functions attach
 * stream callbacks to the same registries by plugin ID.
 */
#include <cstring>

#include "platform/kit/detail/plugin_registry.h"
#include "platform/kit/objects_internal.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"

namespace
{

// Single place where a class is tied to its plugin class ID and to the size of its own struct. The
// struct size is the part of an object that belongs to the kit, and plugin data lies beyond it, so
// ID and struct must name the same class in every case.
RwPluginRegistry* Registry(kitobj::ObjectClass objectClass)
{
    switch (objectClass)
    {
    case kitobj::ObjectClass::Material:
        return kit::PluginRegistryFor(rwPLUGINCLASSMATERIAL, sizeof(RpMaterial));
    case kitobj::ObjectClass::Geometry:
        return kit::PluginRegistryFor(rwPLUGINCLASSGEOMETRY, sizeof(RpGeometry));
    case kitobj::ObjectClass::Atomic:
        return kit::PluginRegistryFor(rwPLUGINCLASSATOMIC, sizeof(RpAtomic));
    case kitobj::ObjectClass::Clump:
        return kit::PluginRegistryFor(rwPLUGINCLASSCLUMP, sizeof(RpClump));
    case kitobj::ObjectClass::Light:
        return kit::PluginRegistryFor(rwPLUGINCLASSLIGHT, sizeof(RpLight));
    case kitobj::ObjectClass::World:
        return kit::PluginRegistryFor(rwPLUGINCLASSWORLD, sizeof(RpWorld));
    case kitobj::ObjectClass::WorldSector:
        return kit::PluginRegistryFor(rwPLUGINCLASSWORLDSECTOR, sizeof(RpWorldSector));
    }
    // Reached only for a value that has no case above, so a new ObjectClass needs its own case
    // before any function here can serve it.
    return nullptr;
}

} // namespace

namespace kitobj
{

// Returns zero-filled memory or null. Callers depend on the zeros: fields they do not set,
// pointers above all, read as null or 0.
void* Alloc(size_t size)
{
    // A request for 0 bytes becomes 1, so a null result means that memory ran out and not that
    // nothing was asked for.
    void* memory = RwCalloc(1, size ? size : 1);
    if (!memory)
    {
        // Reports the size the caller asked for, so a failed request for 0 bytes is logged as 0
        // although 1 was tried.
        _rwErrorReport("RpObjectAlloc", 0, E_RW_NOMEM, "%zu bytes", size);
    }
    return memory;
}

// Counterpart of Alloc. It runs no plugin destructors, so DeinitPluginData has to be called first
// for an object whose plugin data was set up.
void Free(void* memory)
{
    RwFree(memory);
}

// The kit's struct plus the room registered plugins have claimed, so the result grows as plugins
// are added and should not be cached across registrations.
size_t ObjectSize(ObjectClass objectClass)
{
    return static_cast<size_t>(_rwPluginRegistryGetObjectSize(Registry(objectClass)));
}

// Gives raw zeroed memory only. The plugin constructors have not run yet, and the caller still has
// to call InitPluginData.
void* AllocObject(ObjectClass objectClass)
{
    return Alloc(ObjectSize(objectClass));
}

// The registry hands back the object on success and null on failure, which is turned into a bool
// here. The object must be at least ObjectSize bytes, because constructors write behind the kit's
// struct.
bool InitPluginData(ObjectClass objectClass, void* object)
{
    return _rwPluginRegistryInitObject(Registry(objectClass), object) != nullptr;
}

void DeinitPluginData(ObjectClass objectClass, void* object)
{
    _rwPluginRegistryDeInitObject(Registry(objectClass), object);
}

// Both objects must be of objectClass, since the registry applies one set of plugin offsets to the
// two of them.
bool CopyPluginData(ObjectClass objectClass, void* dest, const void* source)
{
    return _rwPluginRegistryCopyObject(Registry(objectClass), dest, source) != nullptr;
}

// Adds size bytes to every object of the class allocated afterwards. The registry's result is
// passed on unchanged.
RwInt32 RegisterPlugin(ObjectClass objectClass, RwInt32 size, RwUInt32 pluginID,
                       RwPluginObjectConstructor constructor, RwPluginObjectDestructor destructor,
                       RwPluginObjectCopy copy)
{
    return _rwPluginRegistryAddPlugin(Registry(objectClass), size, pluginID, constructor, destructor, copy);
}

// The offset counts from the start of the object, so one value serves all objects of the class.
RwInt32 GetPluginOffset(ObjectClass objectClass, RwUInt32 pluginID)
{
    return _rwPluginRegistryGetPluginOffset(Registry(objectClass), pluginID);
}

} // namespace kitobj

// Stream callbacks are matched to a plugin by pluginID, so the plugin itself should already be
// registered with the class through RegisterPlugin.
RwInt32 RpMaterialRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                       RwPluginDataChunkWriteCallBack writeCB,
                                       RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(Registry(kitobj::ObjectClass::Material), pluginID, readCB,
                                            writeCB, getSizeCB);
}

RwInt32 RpMaterialSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(Registry(kitobj::ObjectClass::Material), pluginID, alwaysCB);
}

RwInt32 RpGeometryRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                       RwPluginDataChunkWriteCallBack writeCB,
                                       RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(Registry(kitobj::ObjectClass::Geometry), pluginID, readCB,
                                            writeCB, getSizeCB);
}

RwInt32 RpGeometrySetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(Registry(kitobj::ObjectClass::Geometry), pluginID, alwaysCB);
}

RwInt32 RpAtomicRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                     RwPluginDataChunkWriteCallBack writeCB,
                                     RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(Registry(kitobj::ObjectClass::Atomic), pluginID, readCB, writeCB,
                                            getSizeCB);
}

RwInt32 RpAtomicSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(Registry(kitobj::ObjectClass::Atomic), pluginID, alwaysCB);
}

// Rights callbacks are offered here for atomics, worlds and world sectors, the classes that have a
// SetStreamRightsCallBack function.
RwInt32 RpAtomicSetStreamRightsCallBack(RwUInt32 pluginID, RwPluginDataChunkRightsCallBack rightsCB)
{
    return _rwPluginRegistryAddPlgnStrmRightsCB(Registry(kitobj::ObjectClass::Atomic), pluginID, rightsCB);
}

RwInt32 RpClumpRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                    RwPluginDataChunkWriteCallBack writeCB,
                                    RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(Registry(kitobj::ObjectClass::Clump), pluginID, readCB, writeCB,
                                            getSizeCB);
}

RwInt32 RpClumpSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(Registry(kitobj::ObjectClass::Clump), pluginID, alwaysCB);
}

RwInt32 RpLightRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                    RwPluginDataChunkWriteCallBack writeCB,
                                    RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(Registry(kitobj::ObjectClass::Light), pluginID, readCB, writeCB,
                                            getSizeCB);
}

RwInt32 RpLightSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(Registry(kitobj::ObjectClass::Light), pluginID, alwaysCB);
}

RwInt32 RpWorldRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                    RwPluginDataChunkWriteCallBack writeCB,
                                    RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(Registry(kitobj::ObjectClass::World), pluginID, readCB, writeCB,
                                            getSizeCB);
}

RwInt32 RpWorldSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(Registry(kitobj::ObjectClass::World), pluginID, alwaysCB);
}

RwInt32 RpWorldSetStreamRightsCallBack(RwUInt32 pluginID, RwPluginDataChunkRightsCallBack rightsCB)
{
    return _rwPluginRegistryAddPlgnStrmRightsCB(Registry(kitobj::ObjectClass::World), pluginID, rightsCB);
}

RwInt32 RpWorldSectorRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                          RwPluginDataChunkWriteCallBack writeCB,
                                          RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(Registry(kitobj::ObjectClass::WorldSector), pluginID, readCB,
                                            writeCB, getSizeCB);
}

RwInt32 RpWorldSectorSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(Registry(kitobj::ObjectClass::WorldSector), pluginID, alwaysCB);
}

RwInt32 RpWorldSectorSetStreamRightsCallBack(RwUInt32 pluginID, RwPluginDataChunkRightsCallBack rightsCB)
{
    return _rwPluginRegistryAddPlgnStrmRightsCB(Registry(kitobj::ObjectClass::WorldSector), pluginID,
                                                rightsCB);
}
