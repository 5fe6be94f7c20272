// The device under the engine: it answers for subsystems (display drivers)
// and video modes and does the device's part of the engine's life cycle. The
// GL device draws; the null device draws nothing and offers a fixed list of
// modes. The engine uses the device installed with SetDevice, else the
// built-in null device.
#pragma once

#include "platform/kit/rw_core.h"

namespace kit
{

class DrawBackend;

class Device
{
public:
    virtual ~Device() = default;

    // RwEngineOpen / RwEngineClose. display is RwEngineOpenParams::displayID.
    virtual bool Open(void* display) = 0;
    virtual void Close() = 0;
    // RwEngineStart / RwEngineStop, in the chosen subsystem and mode.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // Queries valid while open. The engine checks indices against the counts
    // before it asks.
    virtual int GetNumSubSystems() = 0;
    virtual void GetSubSystemInfo(int index, RwSubSystemInfo* info) = 0;
    virtual int GetCurrentSubSystem() = 0;
    // Choosing a subsystem may change the list of video modes.
    virtual bool SetSubSystem(int index) = 0;
    virtual int GetNumVideoModes() = 0;
    virtual void GetVideoModeInfo(int index, RwVideoMode* mode) = 0;
    virtual int GetCurrentVideoMode() = 0;
    virtual bool SetVideoMode(int index) = 0;

    // RwResourcesEmptyArena: drop cached device data.
    virtual bool EmptyResourceArena() { return true; }

    // The device side of rasters, cameras and drawing while the device is
    // started; null: the kit uses its null backend (no device objects, draws
    // only recorded).
    virtual DrawBackend* GetDrawBackend() { return nullptr; }
};

// Installs the device the engine uses (null: the built-in null device). The
// caller keeps it alive while installed. Refused (false) while the engine is
// open.
bool SetDevice(Device* device);
// The installed device, or the built-in null device.
Device& GetDevice();

// A device that draws nothing. Its one subsystem "Null device" offers, unless
// given other modes: 0: 640 x 480 x 32 windowed (the current mode),
// 1: 640 x 480 x 32, 2: 800 x 600 x 32, 3: 1024 x 768 x 32 (1 to 3 exclusive).
class NullDevice : public Device
{
public:
    static constexpr int kMaxModes = 32;

    NullDevice();
    // Up to kMaxModes modes (more are dropped); the current mode is 0.
    NullDevice(const RwVideoMode* modes, int count);

    bool Open(void* display) override;
    void Close() override;
    bool Start() override;
    void Stop() override;
    int GetNumSubSystems() override { return 1; }
    void GetSubSystemInfo(int index, RwSubSystemInfo* info) override;
    int GetCurrentSubSystem() override { return 0; }
    bool SetSubSystem(int index) override { return index == 0; }
    int GetNumVideoModes() override { return m_NumModes; }
    void GetVideoModeInfo(int index, RwVideoMode* mode) override { *mode = m_Modes[index]; }
    int GetCurrentVideoMode() override { return m_CurrentMode; }
    bool SetVideoMode(int index) override;

    bool IsOpen() const { return m_Open; }
    bool IsStarted() const { return m_Started; }
    void* GetDisplay() const { return m_Display; }

private:
    RwVideoMode m_Modes[kMaxModes] = {};
    int m_NumModes = 0;
    int m_CurrentMode = 0;
    bool m_Open = false;
    bool m_Started = false;
    void* m_Display = nullptr;
};

} // namespace kit
