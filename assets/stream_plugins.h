// The stream callbacks the game's readers add to the kit's object classes:
// bin meshes and native data of geometries, and the right-to-render of
// atomics. Call after the kit's own plug-ins attached (RpWorldPluginAttach)
// and before RwEngineOpen.
#pragma once

#include "platform/kit/rw_types.h"

// Registers each plug-in's (empty, or for the right-to-render 8-byte) data
// with its class when the kit has not, then its stream callbacks. False when
// a registration fails.
RwBool AttachStreamPlugins();
