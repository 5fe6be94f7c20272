// The machine as the skeleton application reaches it: memory functions,
// the file-system hook, the kit's debug sink, device selection, presenting
// a camera's raster and a millisecond clock. CPlatformPC is the one
// implementation.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

struct RwCamera;
class RwSkel;

class CPlatform
{
public:
    virtual ~CPlatform() = default;
    // The sink the skeleton installs for the kit's debug messages.
    virtual RwDebugHandler GetDebugMessageHandler() = 0;
    // Milliseconds of the system clock.
    virtual uint32_t GetTimeMs() = 0;
    // Presents the camera's raster in the game window.
    virtual bool ShowCameraRaster(RwCamera* camera) = 0;
    // Lets the player choose the display driver and video mode and sets
    // them in the kit (between RwEngineOpen and RwEngineStart); the chosen
    // size goes into app. False when cancelled or when nothing can be set.
    virtual bool SelectDevice(RwSkel& app) = 0;
    // The table of the game's memory functions for RwEngineInit.
    virtual RwMemoryFunctions* GetMemoryFunctions() = 0;
    // Makes the kit read every file it opens by name from the main archive.
    virtual bool InstallFileSystem() = 0;
    // Called last by a successful RwSkel::RwInitialise; its result is not
    // used.
    virtual bool OnInitialised() = 0;
};
