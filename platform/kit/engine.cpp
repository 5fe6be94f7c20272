/*
 * Runs the engine through four states, Uninitialised, Initialised, Opened and Started, one step at
 * a time in either direction. Each transition checks that the engine stands in the state just
 * before it, does its work on the device or plug-in registry, and records the new state last, so a
 * failed step leaves the old state in place. Subsystem and video mode calls check the state and
 * range, then pass to the current device. All of them share one file-wide record holding the
 * state, the device and the plug-in instance.
 */
#include "platform/kit/rw_core.h"

#include "platform/kit/detail/engine.h"
#include "platform/kit/detail/file_functions.h"
#include "platform/kit/detail/memory.h"
#include "platform/kit/detail/plugin_registry.h"
#include "platform/kit/rw_device.h"
#include "platform/kit/rw_error.h"
#include "platform/rt/rt.h"

namespace
{

struct Engine
{
    kit::EngineState state = kit::EngineState::Uninitialised;
    RwUInt32 initFlags = 0;
    RwUInt32 resArenaSize = 0;
    void* instance = nullptr; // engine plug-in data while started
    // Null selects the built-in null device; read it through GetDevice, which makes that choice.
    kit::Device* device = nullptr;
};

Engine s_Engine;

kit::NullDevice& BuiltInNullDevice()
{
    static kit::NullDevice device;
    return device;
}

// The base size is 0 because the engine object has no structure of its own, only plug-in data.
// Every later call for this class must pass the same size.
RwPluginRegistry* EngineRegistry()
{
    return kit::PluginRegistryFor(rwPLUGINCLASSENGINE, 0);
}

// Demands an exact match, not "at least": RwEngineStart called while Initialised reports state 1
// and fails, and so does a second RwEngineStart, reporting state 3.
bool RequireState(const char* function, kit::EngineState wanted)
{
    if (s_Engine.state == wanted)
        return true;
    _rwErrorReport(function, 0, E_RW_BADENGINESTATE, "called in engine state %d",
                   static_cast<int>(s_Engine.state));
    return false;
}

// Opened or started: the device can be asked.
bool RequireOpen(const char* function)
{
    if (s_Engine.state == kit::EngineState::Opened || s_Engine.state == kit::EngineState::Started)
        return true;
    _rwErrorReport(function, 0, E_RW_BADENGINESTATE, "the engine is not open");
    return false;
}

// With a count of 3, indices 0 to 2 pass and 3 is reported; a count of 0 refuses every index.
bool CheckIndex(const char* function, RwInt32 index, int count)
{
    if (index >= 0 && index < count)
        return true;
    _rwErrorReport(function, 0, E_RW_BADPARAM, "index %d outside 0..%d", static_cast<int>(index), count - 1);
    return false;
}

} // namespace

namespace kit
{

EngineState GetEngineState()
{
    return s_Engine.state;
}

bool SetDevice(Device* device)
{
    // The device that was opened must also be the one stopped and closed, so it is fixed until
    // RwEngineClose. A null device is accepted and brings back the null device.
    if (s_Engine.state == EngineState::Opened || s_Engine.state == EngineState::Started)
    {
        rt::PlatformLog("kit: the device cannot change while the engine is open\n");
        return false;
    }
    s_Engine.device = device;
    return true;
}

Device& GetDevice()
{
    return s_Engine.device ? *s_Engine.device : BuiltInNullDevice();
}

} // namespace kit

RwBool RwEngineInit(const RwMemoryFunctions* memFuncs, RwUInt32 initFlags, RwUInt32 resArenaSize)
{
    if (!RequireState("RwEngineInit", kit::EngineState::Uninitialised))
        return false;
    // Comes first, so that whatever allocates later in the run uses the caller's functions.
    kit::SetMemoryFunctions(memFuncs);
    kit::ResetFileFunctions();
    RwError cleared;
    // Read only to empty the pending error, so one left from before does not show up in this run;
    // the value is dropped.
    RwErrorGet(&cleared);
    s_Engine.initFlags = initFlags;
    s_Engine.resArenaSize = resArenaSize;
    EngineRegistry();
    s_Engine.state = kit::EngineState::Initialised;
    return true;
}

RwBool RwEngineOpen(RwEngineOpenParams* params)
{
    if (!RequireState("RwEngineOpen", kit::EngineState::Initialised))
        return false;
    // Null params are allowed and give the device a null display ID.
    if (!kit::GetDevice().Open(params ? params->displayID : nullptr))
    {
        _rwErrorReport("RwEngineOpen", 0, E_RW_DEVICEERROR, "the device did not open");
        return false;
    }
    s_Engine.state = kit::EngineState::Opened;
    return true;
}

RwBool RwEngineStart()
{
    if (!RequireState("RwEngineStart", kit::EngineState::Opened))
        return false;
    kit::Device& device = kit::GetDevice();
    if (!device.Start())
    {
        _rwErrorReport("RwEngineStart", 0, E_RW_DEVICEERROR, "the device did not start");
        return false;
    }
    // The plug-in constructors run with the device already started, but the state is still Opened
    // and RwEngineGetInstance does not yet return the new object.
    s_Engine.instance = kit::CreatePluginObject(EngineRegistry(), "RwEngineStart");
    if (s_Engine.instance == nullptr)
    {
        // Undoes the device start, so the engine is truly back in Opened and the start can be
        // tried again.
        device.Stop();
        return false;
    }
    s_Engine.state = kit::EngineState::Started;
    return true;
}

RwBool RwEngineStop()
{
    if (!RequireState("RwEngineStop", kit::EngineState::Started))
        return false;
    // Reverse order of the start: the plug-in destructors run while the device is still running
    // and the instance is still set.
    kit::DestroyPluginObject(EngineRegistry(), s_Engine.instance);
    s_Engine.instance = nullptr;
    kit::GetDevice().Stop();
    s_Engine.state = kit::EngineState::Opened;
    return true;
}

RwBool RwEngineClose()
{
    if (!RequireState("RwEngineClose", kit::EngineState::Opened))
        return false;
    kit::GetDevice().Close();
    s_Engine.state = kit::EngineState::Initialised;
    return true;
}

RwBool RwEngineTerminate()
{
    if (!RequireState("RwEngineTerminate", kit::EngineState::Initialised))
        return false;
    // Plug-ins have to be attached again after the next RwEngineInit. The chosen device is not
    // reset and carries over.
    kit::ResetPluginRegistries();
    s_Engine.state = kit::EngineState::Uninitialised;
    return true;
}

RwInt32 RwEngineGetNumSubSystems()
{
    // The -1 tells a closed engine apart from a device that has 0 subsystems.
    if (!RequireOpen("RwEngineGetNumSubSystems"))
        return -1;
    return kit::GetDevice().GetNumSubSystems();
}

RwSubSystemInfo* RwEngineGetSubSystemInfo(RwSubSystemInfo* info, RwInt32 subSystemIndex)
{
    static const char* const kFunction = "RwEngineGetSubSystemInfo";
    // A null info returns quietly, while a wrong state is reported.
    if (info == nullptr || !RequireOpen(kFunction))
        return nullptr;
    kit::Device& device = kit::GetDevice();
    if (!CheckIndex(kFunction, subSystemIndex, device.GetNumSubSystems()))
        return nullptr;
    *info = {};
    device.GetSubSystemInfo(subSystemIndex, info);
    // Ends the name even if the device filled the whole array, at the cost of its last character.
    info->name[sizeof info->name - 1] = '\0';
    return info;
}

RwInt32 RwEngineGetCurrentSubSystem()
{
    if (!RequireOpen("RwEngineGetCurrentSubSystem"))
        return -1;
    return kit::GetDevice().GetCurrentSubSystem();
}

RwBool RwEngineSetSubSystem(RwInt32 subSystemIndex)
{
    static const char* const kFunction = "RwEngineSetSubSystem";
    // Narrower than the queries: once started, the subsystem can't change until RwEngineStop.
    if (!RequireState(kFunction, kit::EngineState::Opened))
        return false;
    kit::Device& device = kit::GetDevice();
    if (!CheckIndex(kFunction, subSystemIndex, device.GetNumSubSystems()))
        return false;
    if (!device.SetSubSystem(subSystemIndex))
    {
        _rwErrorReport(kFunction, 0, E_RW_DEVICEERROR, "subsystem %d refused",
                       static_cast<int>(subSystemIndex));
        return false;
    }
    return true;
}

RwInt32 RwEngineGetNumVideoModes()
{
    if (!RequireOpen("RwEngineGetNumVideoModes"))
        return -1;
    return kit::GetDevice().GetNumVideoModes();
}

RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* modeInfo, RwInt32 modeIndex)
{
    static const char* const kFunction = "RwEngineGetVideoModeInfo";
    if (modeInfo == nullptr || !RequireOpen(kFunction))
        return nullptr;
    kit::Device& device = kit::GetDevice();
    if (!CheckIndex(kFunction, modeIndex, device.GetNumVideoModes()))
        return nullptr;
    *modeInfo = {};
    device.GetVideoModeInfo(modeIndex, modeInfo);
    return modeInfo;
}

RwInt32 RwEngineGetCurrentVideoMode()
{
    if (!RequireOpen("RwEngineGetCurrentVideoMode"))
        return -1;
    return kit::GetDevice().GetCurrentVideoMode();
}

RwBool RwEngineSetVideoMode(RwInt32 modeIndex)
{
    static const char* const kFunction = "RwEngineSetVideoMode";
    if (!RequireState(kFunction, kit::EngineState::Opened))
        return false;
    kit::Device& device = kit::GetDevice();
    if (!CheckIndex(kFunction, modeIndex, device.GetNumVideoModes()))
        return false;
    if (!device.SetVideoMode(modeIndex))
    {
        _rwErrorReport(kFunction, 0, E_RW_DEVICEERROR, "video mode %d refused", static_cast<int>(modeIndex));
        return false;
    }
    return true;
}

RwInt32 RwEngineGetVersion()
{
    return static_cast<RwInt32>(rwLIBRARYCURRENTVERSION);
}

RwBool RwResourcesEmptyArena()
{
    if (!RequireState("RwResourcesEmptyArena", kit::EngineState::Started))
        return false;
    return kit::GetDevice().EmptyResourceArena();
}

RwInt32 RwEngineRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                               RwPluginObjectDestructor destructCB)
{
    // The last argument is null as there is one engine object and it is never copied. The size
    // registered here counts towards the object allocated by the next RwEngineStart.
    return _rwPluginRegistryAddPlugin(EngineRegistry(), size, pluginID, constructCB, destructCB, nullptr);
}

RwInt32 RwEngineGetPluginOffset(RwUInt32 pluginID)
{
    return _rwPluginRegistryGetPluginOffset(EngineRegistry(), pluginID);
}

void* RwEngineGetInstance()
{
    return s_Engine.instance;
}
