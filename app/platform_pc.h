// The PC platform object: the game window, the hooks that make the
// rendering kit read every file it opens by name from the main archive
// (gc_PakFile), the kit's debug sink, the display choice, presenting and
// the game's memory functions.
#pragma once

#include <cstdint>

#include "app/platform.h"
#include "platform/kit/kit.h"

namespace os
{
class Window;
}
class CDeviceChooser;

class CPlatformPC : public CPlatform
{
public:
    // Saves the kit's eleven file functions and replaces them with the
    // archive's: exists, open, close, read, eof, seek and tell work on the
    // main archive; writes are refused (logged, 0 written); line reads give
    // null; line writes and flushes do nothing and report success. An
    // archive handle stands for the kit's file pointer. False when the kit
    // has no file-function table. A second install before a removal leaves
    // the hooks and the saved table as they are.
    bool InstallFileSystem() override;
    // Puts the saved functions back. False when the kit has no table or the
    // hooks are not installed.
    bool RemoveFileSystem();

    // The kit's debug sink: every message but an assertion goes to the log
    // as it stands, followed by "\n".
    static void DebugMessageHandler(RwDebugType type, const RwChar* text);
    RwDebugHandler GetDebugMessageHandler() override { return DebugMessageHandler; }
    uint32_t GetTimeMs() override;
    bool ShowCameraRaster(RwCamera* camera) override;
    // Reads the kit's drivers, runs the display dialog through the chooser
    // (none set: fails) and sets the chosen driver and mode in the kit. An
    // exclusive mode gives the application its size and full screen; any
    // other mode the 640 x 448 window.
    bool SelectDevice(RwSkel& app) override;
    // GameMalloc, GameFree, GameRealloc, GameCalloc.
    RwMemoryFunctions* GetMemoryFunctions() override;
    bool OnInitialised() override { return true; }
    void SetDeviceChooser(CDeviceChooser* chooser) { m_DeviceChooser = chooser; }

    os::Window* m_Window = nullptr; // the game window
    int32_t m_FullScreen = 0;       // 1 when the chosen video mode is exclusive

private:
    RwMemoryFunctions m_MemoryFunctions = {};
    CDeviceChooser* m_DeviceChooser = nullptr;
    RwFileFunctions m_SavedFileFunctions = {};
    bool m_FileSystemInstalled = false;
};

extern CPlatformPC gc_PlatformPC;
