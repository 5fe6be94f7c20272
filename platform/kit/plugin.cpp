/*
 * Keeps one table of plug-ins per object class and runs their callbacks when objects of that class
 * are made, copied or destroyed. PluginRegistryFor fixes the size of the base struct; attaching a
 * plug-in then reserves aligned room behind what is already there and returns its offset.
 * CreatePluginObject allocates the grown size and runs the constructors, and DestroyPluginObject
 * undoes both. A plug-in is accepted only while the engine is not open and the class has no live
 * objects, because an offset has to mean the same in each object of the class.
 */
#include "platform/kit/detail/plugin_registry.h"

#include <cassert>

#include "platform/kit/detail/engine.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"

namespace
{

// Plug-in data starts on 16-byte boundaries, so a plug-in may keep matrices.
constexpr RwInt32 kDataAlignment = 16;

// Indexed by RwPluginClass. A baseSize below zero marks a class that PluginRegistryFor has not set
// up.
RwPluginRegistry s_Registries[rwPLUGINCLASSCOUNT];

// Adds 15 and clears the low four bits, so 20 gives 32 and 32 stays 32. The mask works because the
// alignment is a power of two.
RwInt32 AlignUp(RwInt32 value)
{
    return (value + kDataAlignment - 1) & ~(kDataAlignment - 1);
}

RwPluginEntry* FindMutableEntry(RwPluginRegistry* registry, RwUInt32 pluginID)
{
    for (RwInt32 i = 0; i < registry->numEntries; ++i)
    {
        if (registry->entries[i].pluginID == pluginID)
            return &registry->entries[i];
    }
    return nullptr;
}

} // namespace

RwPluginRegistry* _rwPluginRegistryGet(RwPluginClass pluginClass)
{
    assert(pluginClass >= 0 && pluginClass < rwPLUGINCLASSCOUNT);
    return &s_Registries[pluginClass];
}

RwInt32 _rwPluginRegistryGetObjectSize(const RwPluginRegistry* registry)
{
    return registry->objectSize;
}

// Returns the offset of the plug-in's data, or -1 with the registry unchanged, since the checks
// come before the first write. With a base of 20 bytes objectSize starts at 32; a plug-in of 20
// bytes then gets offset 32 and raises objectSize to AlignUp(52), which is 64. A size of 0 is
// accepted and takes no room, so the next plug-in shares its offset.
RwInt32 _rwPluginRegistryAddPlugin(RwPluginRegistry* registry, RwInt32 size, RwUInt32 pluginID,
                                   RwPluginObjectConstructor constructCB, RwPluginObjectDestructor destructCB,
                                   RwPluginObjectCopy copyCB)
{
    static const char* const kFunction = "_rwPluginRegistryAddPlugin";
    kit::EngineState state = kit::GetEngineState();
    if (state == kit::EngineState::Opened || state == kit::EngineState::Started)
    {
        _rwErrorReport(kFunction, 0, E_RW_BADENGINESTATE, "plug-in 0x%x attached after the engine opened",
                       static_cast<unsigned>(pluginID));
        return -1;
    }
    if (registry->baseSize < 0)
    {
        _rwErrorReport(kFunction, 0, E_RW_PLUGINNOTINIT, "plug-in 0x%x: the class is not set up",
                       static_cast<unsigned>(pluginID));
        return -1;
    }
    if (size < 0 || size > 0x10000000)
    {
        _rwErrorReport(kFunction, 0, E_RW_BADPARAM, "plug-in 0x%x: size %d", static_cast<unsigned>(pluginID),
                       static_cast<int>(size));
        return -1;
    }
    // Live objects were allocated with the present objectSize, so the data of a new plug-in would
    // lie beyond their end.
    if (registry->liveObjects > 0)
    {
        _rwErrorReport(kFunction, 0, E_RW_PLUGININIT, "plug-in 0x%x: %d objects of the class exist",
                       static_cast<unsigned>(pluginID), static_cast<int>(registry->liveObjects));
        return -1;
    }
    // Lookups stop at the first match, so they could not reach a second entry with the same ID.
    if (FindMutableEntry(registry, pluginID))
    {
        _rwErrorReport(kFunction, 0, E_RW_PLUGININIT, "plug-in 0x%x is already attached",
                       static_cast<unsigned>(pluginID));
        return -1;
    }
    if (registry->numEntries == RwPluginRegistry::kMaxEntries)
    {
        _rwErrorReport(kFunction, 0, E_RW_PLUGINFULL, "plug-in 0x%x: %d plug-ins already attached",
                       static_cast<unsigned>(pluginID), RwPluginRegistry::kMaxEntries);
        return -1;
    }
    RwPluginEntry& entry = registry->entries[registry->numEntries++];
    entry = {};
    entry.offset = registry->objectSize;
    entry.size = size;
    entry.pluginID = pluginID;
    entry.constructCB = constructCB;
    entry.destructCB = destructCB;
    entry.copyCB = copyCB;
    registry->objectSize = AlignUp(registry->objectSize + size);
    return entry.offset;
}

RwInt32 _rwPluginRegistryGetPluginOffset(const RwPluginRegistry* registry, RwUInt32 pluginID)
{
    const RwPluginEntry* entry = _rwPluginRegistryFindEntry(registry, pluginID);
    return entry ? entry->offset : -1;
}

// The plug-in must be attached first: without an entry this stores nothing and returns -1. A
// repeated call replaces the three callbacks together, with nulls as well.
RwInt32 _rwPluginRegistryAddPluginStream(RwPluginRegistry* registry, RwUInt32 pluginID,
                                         RwPluginDataChunkReadCallBack readCB,
                                         RwPluginDataChunkWriteCallBack writeCB,
                                         RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    RwPluginEntry* entry = FindMutableEntry(registry, pluginID);
    if (entry == nullptr)
        return -1;
    entry->readCB = readCB;
    entry->writeCB = writeCB;
    entry->getSizeCB = getSizeCB;
    return entry->offset;
}

RwInt32 _rwPluginRegistryAddPlgnStrmlwysCB(RwPluginRegistry* registry, RwUInt32 pluginID,
                                           RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    RwPluginEntry* entry = FindMutableEntry(registry, pluginID);
    if (entry == nullptr)
        return -1;
    entry->alwaysCB = alwaysCB;
    return entry->offset;
}

RwInt32 _rwPluginRegistryAddPlgnStrmRightsCB(RwPluginRegistry* registry, RwUInt32 pluginID,
                                             RwPluginDataChunkRightsCallBack rightsCB)
{
    RwPluginEntry* entry = FindMutableEntry(registry, pluginID);
    if (entry == nullptr)
        return -1;
    entry->rightsCB = rightsCB;
    return entry->offset;
}

RwInt32 _rwPluginRegistryGetNumEntries(const RwPluginRegistry* registry)
{
    return registry->numEntries;
}

const RwPluginEntry* _rwPluginRegistryGetEntry(const RwPluginRegistry* registry, RwInt32 index)
{
    if (index < 0 || index >= registry->numEntries)
        return nullptr;
    return &registry->entries[index];
}

const RwPluginEntry* _rwPluginRegistryFindEntry(const RwPluginRegistry* registry, RwUInt32 pluginID)
{
    for (RwInt32 i = 0; i < registry->numEntries; ++i)
    {
        if (registry->entries[i].pluginID == pluginID)
            return &registry->entries[i];
    }
    return nullptr;
}

// Runs the constructors in the order of attachment, so a plug-in finds the data of those attached
// before it ready. The object counts as live only once they have succeeded.
const RwPluginRegistry* _rwPluginRegistryInitObject(const RwPluginRegistry* registry, void* object)
{
    for (RwInt32 i = 0; i < registry->numEntries; ++i)
    {
        const RwPluginEntry& entry = registry->entries[i];
        if (entry.constructCB && entry.constructCB(object, entry.offset, entry.size) == nullptr)
        {
            // Undoes the constructors that had succeeded, newest first. If entry 2 fails, entries
            // 1 and 0 are destructed but entry 2 is not, so a failing constructor has to clean up
            // after itself. `entry` still refers to the failed one although i moves.
            while (i-- > 0)
            {
                const RwPluginEntry& done = registry->entries[i];
                if (done.destructCB)
                    done.destructCB(object, done.offset, done.size);
            }
            _rwErrorReport("_rwPluginRegistryInitObject", 0, E_RW_PLUGININIT,
                           "constructor of plug-in 0x%x failed", static_cast<unsigned>(entry.pluginID));
            return nullptr;
        }
    }
    // The interface passes the registry as const, yet the count must change: attaching reads it to
    // refuse late plug-ins.
    ++const_cast<RwPluginRegistry*>(registry)->liveObjects;
    return registry;
}

const RwPluginRegistry* _rwPluginRegistryDeInitObject(const RwPluginRegistry* registry, void* object)
{
    // Reverse order of construction. The test sees the old i and the body the lowered one, so
    // three entries run as 2, 1, 0.
    for (RwInt32 i = registry->numEntries; i-- > 0;)
    {
        const RwPluginEntry& entry = registry->entries[i];
        if (entry.destructCB)
            entry.destructCB(object, entry.offset, entry.size);
    }
    auto* mutableRegistry = const_cast<RwPluginRegistry*>(registry);
    if (mutableRegistry->liveObjects > 0)
        --mutableRegistry->liveObjects;
    return registry;
}

// Stops at the first failure. Copies made before it stay in dstObject, which remains the caller's
// to destroy.
const RwPluginRegistry* _rwPluginRegistryCopyObject(const RwPluginRegistry* registry, void* dstObject,
                                                    const void* srcObject)
{
    for (RwInt32 i = 0; i < registry->numEntries; ++i)
    {
        const RwPluginEntry& entry = registry->entries[i];
        if (entry.copyCB && entry.copyCB(dstObject, srcObject, entry.offset, entry.size) == nullptr)
        {
            _rwErrorReport("_rwPluginRegistryCopyObject", 0, E_RW_PLUGININIT, "copy of plug-in 0x%x failed",
                           static_cast<unsigned>(entry.pluginID));
            return nullptr;
        }
    }
    return registry;
}

namespace kit
{

// The first call for a class fixes its base size; later calls must pass the same size, which the
// assert checks.
RwPluginRegistry* PluginRegistryFor(RwPluginClass pluginClass, size_t baseSize)
{
    RwPluginRegistry* registry = _rwPluginRegistryGet(pluginClass);
    if (registry->baseSize < 0)
    {
        registry->baseSize = static_cast<RwInt32>(baseSize);
        registry->objectSize = AlignUp(registry->baseSize);
    }
    assert(registry->baseSize == static_cast<RwInt32>(baseSize));
    return registry;
}

void* CreatePluginObject(RwPluginRegistry* registry, const char* function)
{
    size_t size = static_cast<size_t>(registry->objectSize);
    // The memory is zeroed, so a plug-in without a constructor starts with zero bytes.
    void* object = RwCalloc(1, size ? size : 1);
    if (object == nullptr)
    {
        _rwErrorReport(function, 0, E_RW_NOMEM, "%zu bytes", size);
        return nullptr;
    }
    if (_rwPluginRegistryInitObject(registry, object) == nullptr)
    {
        // The failed initialisation has already run the destructors it owed, so just the memory is
        // released; DestroyPluginObject would run them twice.
        RwFree(object);
        return nullptr;
    }
    return object;
}

void DestroyPluginObject(RwPluginRegistry* registry, void* object)
{
    if (object == nullptr)
        return;
    // The destructors work on the object, so they come before the memory goes.
    _rwPluginRegistryDeInitObject(registry, object);
    RwFree(object);
}

void ResetPluginRegistries()
{
    for (RwPluginRegistry& registry : s_Registries)
    {
        registry.numEntries = 0;
        // baseSize survives the reset, so PluginRegistryFor will not set objectSize again for this
        // class; it is put back to the plug-in-free size here.
        registry.objectSize = registry.baseSize < 0 ? 0 : AlignUp(registry.baseSize);
        for (RwPluginEntry& entry : registry.entries)
            entry = {};
    }
}

} // namespace kit
