// The platform a test boots the game on: the display choice takes the default
// mode without a dialog, frames are counted instead of shown (tests read the
// camera raster), and files come from the main archive as in the game.
#pragma once

#include <cstdint>

#include "app/device_chooser.h"
#include "app/device_dialog.h"
#include "app/platform.h"
#include "app/platform_pc.h"

namespace testsupport
{

class CBootChooser : public CDeviceChooser
{
public:
    int32_t Run(CDeviceDialog& dialog) override { return dialog.OnInitDialog() ? dialog.OnOk() : 0; }
    void ShowMessage(const char*, const char*) override {}
};

class CBootPlatform : public CPlatform
{
public:
    RwDebugHandler GetDebugMessageHandler() override { return nullptr; }
    uint32_t GetTimeMs() override { return 0; }
    bool ShowCameraRaster(RwCamera*) override
    {
        ++m_Presented;
        return true;
    }
    bool SelectDevice(RwSkel& app) override
    {
        m_PlatformPC.SetDeviceChooser(&m_Chooser);
        return m_PlatformPC.SelectDevice(app);
    }
    RwMemoryFunctions* GetMemoryFunctions() override { return nullptr; }
    bool InstallFileSystem() override { return m_PlatformPC.InstallFileSystem(); }
    bool OnInitialised() override { return true; }

    int m_Presented = 0; // frames presented
    CBootChooser m_Chooser;
    CPlatformPC m_PlatformPC;
};

} // namespace testsupport
