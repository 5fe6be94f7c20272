// Private: the plug-in registry of an object class, and helpers for the
// classes' own create and destroy functions.
#pragma once

#include <cstddef>

#include "platform/kit/rw_plugin.h"

struct RwPluginRegistry
{
    static constexpr int kMaxEntries = 32;

    RwInt32 baseSize = -1;  // size of the class's own structure; -1 until known
    RwInt32 objectSize = 0; // base size rounded up plus every plug-in's data
    RwInt32 numEntries = 0;
    RwInt32 liveObjects = 0; // objects initialised and not yet de-initialised
    RwPluginEntry entries[kMaxEntries] = {};
};

namespace kit
{

// The registry of a class whose own structure is baseSize bytes; the first
// call fixes the base size (later calls must pass the same). Every class
// passes it from its create function and its plug-in registration wrappers.
RwPluginRegistry* PluginRegistryFor(RwPluginClass pluginClass, size_t baseSize);

// A zero-filled object of the registry's object size with its plug-in data
// constructed, from the kit's memory functions; null on failure (error set).
void* CreatePluginObject(RwPluginRegistry* registry, const char* function);
// Runs the plug-in destructors and frees the object.
void DestroyPluginObject(RwPluginRegistry* registry, void* object);

// Empties every registry (RwEngineTerminate).
void ResetPluginRegistries();

} // namespace kit
