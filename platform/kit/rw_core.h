// The kit's engine: its life cycle, the memory functions every kit
// allocation goes through, subsystems (display drivers) and video modes, and
// the engine's own plug-in data.
//
// Life cycle: RwEngineInit -> (plug-ins attach) -> RwEngineOpen -> (choose
// subsystem and video mode) -> RwEngineStart -> ... -> RwEngineStop ->
// RwEngineClose -> RwEngineTerminate. A call out of order fails with
// E_RW_BADENGINESTATE. The answers about subsystems and video modes come from
// the device installed with kit::SetDevice (rw_device.h).
#pragma once

#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_types.h"

// The oldest data version the kit reads and the one it writes and reports.
inline constexpr RwUInt32 rwLIBRARYBASEVERSION = 0x31000;
inline constexpr RwUInt32 rwLIBRARYCURRENTVERSION = 0x33002;

// The kit's memory functions, in the kit's order.
struct RwMemoryFunctions
{
    void* (*rwmalloc)(size_t size);
    void (*rwfree)(void* mem);
    void* (*rwrealloc)(void* mem, size_t newSize);
    void* (*rwcalloc)(size_t numObj, size_t sizeObj);
};

// The table the kit allocates through. RwEngineInit copies the caller's
// functions into it; the caller may change entries afterwards (the game swaps
// the release function at shutdown), and every kit allocation and release
// looks the entry up at the moment it runs. Before the first RwEngineInit it
// holds the C library's functions. Never null.
RwMemoryFunctions* RwOsGetMemoryInterface();

// Allocation through the table, for the kit and for callers that must use
// the engine's memory. RwFree(nullptr) does nothing.
void* RwMalloc(size_t size);
void RwFree(void* mem);
void* RwRealloc(void* mem, size_t newSize);
void* RwCalloc(size_t numObj, size_t sizeObj);

enum RwEngineInitFlag : RwUInt32
{
    rwENGINEINITFREELISTS = 0,
    rwENGINEINITNOFREELISTS = 1,
};

struct RwEngineOpenParams
{
    void* displayID; // the game window, handed to the device
};

// A subsystem is one display driver; its name as the device gives it.
struct RwSubSystemInfo
{
    RwChar name[80];
};

enum RwVideoModeFlag : RwUInt32
{
    rwVIDEOMODEEXCLUSIVE = 0x1, // full screen; otherwise the game runs in its window
};

struct RwVideoMode
{
    RwInt32 width;   // pixels
    RwInt32 height;  // pixels
    RwInt32 depth;   // bits per pixel
    RwUInt32 flags;  // RwVideoModeFlag bits
    RwInt32 refRate; // Hz, 0 when unknown
    RwInt32 format;  // device-specific pixel format, 0 when unknown
};

// Starts the kit: memory functions (null keeps the C library's; the table is
// copied), flags (RwEngineInitFlag), the size in bytes of the resource arena
// that caches device data. Resets the file functions and the last error.
RwBool RwEngineInit(const RwMemoryFunctions* memFuncs, RwUInt32 initFlags, RwUInt32 resArenaSize);
// Opens the device on the display (params may be null).
RwBool RwEngineOpen(RwEngineOpenParams* params);
// Starts the device in the chosen mode, then constructs the engine plug-ins'
// data.
RwBool RwEngineStart();
// Destroys the engine plug-ins' data, then stops the device.
RwBool RwEngineStop();
RwBool RwEngineClose();
// Ends the kit and empties every plug-in registry.
RwBool RwEngineTerminate();

// Subsystems and video modes; valid once the engine is open. A subsystem or
// mode can be chosen only between RwEngineOpen and RwEngineStart. Counts are
// -1 and the info calls null (with E_RW_BADENGINESTATE or E_RW_BADPARAM) when
// the engine is not open or the index is out of range.
RwInt32 RwEngineGetNumSubSystems();
RwSubSystemInfo* RwEngineGetSubSystemInfo(RwSubSystemInfo* info, RwInt32 subSystemIndex);
RwInt32 RwEngineGetCurrentSubSystem();
RwBool RwEngineSetSubSystem(RwInt32 subSystemIndex);
RwInt32 RwEngineGetNumVideoModes();
RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* modeInfo, RwInt32 modeIndex);
RwInt32 RwEngineGetCurrentVideoMode();
RwBool RwEngineSetVideoMode(RwInt32 modeIndex);

// rwLIBRARYCURRENTVERSION.
RwInt32 RwEngineGetVersion();
// Releases what the resource arena caches; false when the engine is not
// started.
RwBool RwResourcesEmptyArena();

// Engine plug-in data: one block per engine, constructed by RwEngineStart and
// destroyed by RwEngineStop. Registration as for every class (rw_plugin.h).
RwInt32 RwEngineRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                               RwPluginObjectDestructor destructCB);
// The data's offset, or -1 when the plug-in is not attached.
RwInt32 RwEngineGetPluginOffset(RwUInt32 pluginID);
// The engine's plug-in block (use with RWPLUGINOFFSET); null unless started.
void* RwEngineGetInstance();
