// The platform a test boots the game on: the display choice takes the default
// mode without a dialog, frames are counted instead of shown (tests read the
// camera raster), and files come from the main archive as in the game.
#pragma once

#include <cstdint>

#include <new>

#include "app/device_chooser.h"
#include "app/device_dialog.h"
#include "app/main_loop.h"
#include "app/platform.h"
#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "core/pak_file.h"
#include "frontend/menu_script_handler.h"
#include "overlay/onscreen.h"
#include "sound/pc_sound.h"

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

// The application and everything its start made, gone, and the overlay as a
// new process has it (its fonts name textures of the front end's
// dictionaries, which went with the application).
inline void EndBootedGame()
{
    SOUND_Shutdown();
    DeleteTennisApp();
    if (gc_2DRender.m_Brush)
        Rt2dBrushDestroy(gc_2DRender.m_Brush);
    gc_2DRender.~COnscreen();
    new (&gc_2DRender) COnscreen();
    gc_PakFile.Close();
    gc_Frontend.Free();
    gc_Frontend.GotoMenu("", 0, true);
    GetMainLoop() = CMainLoop{};
}

} // namespace testsupport
