// The court's tests: the kit started as the game starts it (its plug-ins,
// the image readers, the archive as its file system) on the object tests'
// memory table that counts live blocks (objtest::g_Live), a main archive holding the test arena TESTCOURT (as
// the arena writer makes it) plus whatever files a test adds, the trace log
// captured, and a camera placed by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/kit/kit.h"

#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "camera/camera.h"
#include "core/pak_file.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "tests/core/pak_fixture.h"
#include "tests/platform/kit/objects_fixture.h"
#include "tools/arena/arena_writer.h"
#include "tools/pak/pak_builder.h"

namespace courttest
{

// Starts the engine with the game's plug-ins on the device (null: the null
// device) and registers the BMP and PNG readers.
inline bool StartKit(kit::Device* device)
{
    CTennisApp* app = GetTennisApp();
    if (!app || !kit::SetDevice(device) ||
        !RwEngineInit(&objtest::kCountingMemory, rwENGINEINITNOFREELISTS, 0x600000))
        return false;
    RwEngineOpenParams params = {nullptr};
    if (!app->PluginAttach() || !RwEngineOpen(&params) || !RwEngineStart())
        return false;
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
    return true;
}

inline void StopKit()
{
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}

// Aims the camera from `from` at `to`, as the game's cameras aim.
inline void LookAt(RwCamera* camera, RwV3d from, RwV3d to)
{
    FrameLookAlong(RwCameraGetFrame(camera), from, {to.x - from.x, to.y - from.y, to.z - from.z});
}

// The test arena, written once per test program into a folder of its own.
inline const std::filesystem::path& TestArenaFolder()
{
    static CTempFolder folder;
    static bool written = false;
    if (!written)
    {
        std::string error;
        const bool started = StartKit(nullptr);
        EXPECT_TRUE(started);
        EXPECT_TRUE(started && arena::WriteTestArena(folder.Path(), &error)) << error;
        StopKit();
        written = true;
    }
    return folder.Path();
}

class CCourtFixture : public ::testing::Test
{
protected:
    // The kit on the given device, the court's archive and a camera of
    // width x height in slot 0, current and aimed at the court.
    void StartCourt(kit::Device* device, int width, int height)
    {
        const std::filesystem::path& arena = TestArenaFolder();
        ASSERT_TRUE(StartKit(device));
        ASSERT_TRUE(m_Archive.AddFolder(arena));
        StartCamera(width, height);
    }

    // The kit on the device, the sample data's main archive and the camera.
    void StartCourtOnData(kit::Device* device, int width, int height)
    {
        ASSERT_TRUE(StartKit(device));
        const char* data = std::getenv("VANTOR_DATA_DIR");
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(gc_PakFile.Open((std::filesystem::path(data) / "DATAPC.PAK").string().c_str()));
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
        StartCamera(width, height);
    }

    void StartCamera(int width, int height)
    {
        gc_Frontend.RunScript("INT TOTALBYTES\nINT CURRENTBYTEPOSITION\n");
        m_Colour = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
        gc_Camera.Create(m_Colour, m_Depth, 0);
        ASSERT_NE(gc_Camera.GetCurrentCamera(), nullptr);
        gc_Camera.SetClipPlanes(0.75f, 200.0f);
        const RwV2d window = {0.6f, 0.6f * static_cast<float>(height) / static_cast<float>(width)};
        RwCameraSetViewWindow(Camera(), &window);
        LookAt(Camera(), {0.0f, 11.0f, 33.0f}, {0.0f, 0.0f, 1.0f});
    }

    void TearDown() override
    {
        gc_Court.RemoveCamera();
        gc_Court.Reset();
        gc_Court.DestroyOfficials();
        gc_Camera.ClearViews();
        m_ClipView = nullptr;
        gc_Camera.Destroy(0);
        if (m_Depth)
            RwRasterDestroy(m_Depth);
        if (m_Colour)
            RwRasterDestroy(m_Colour);
        gc_Clumps.Clear();
        for (int32_t i = 0; i < gc_Clumps.m_AnimationCount; ++i)
            RpHAnimAnimationDestroy(gc_Clumps.m_Animations[i]);
        gc_Clumps.m_AnimationCount = 0;
        gc_Frontend.Free();
        gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
        StopKit();
        DeleteTennisApp();
    }

    // Adds a file to the archive (before OpenArchive).
    void AddFile(const std::string& path, const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(m_Archive.AddFile(path, text, &error)) << error;
    }

    // Writes the archive and makes it the main one, which the kit then
    // reads its files from (files are written before).
    void OpenArchive()
    {
        std::string error;
        const std::string path = (m_Folder.Path() / "DATAPC.PAK").string();
        ASSERT_TRUE(m_Archive.Write(path, &error)) << error;
        ASSERT_TRUE(gc_PakFile.Open(path.c_str()));
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
    }

    // A court "T" whose script is the text (in "ARENAS\T\" and, for doubles,
    // "ARENAS\T.DBL\"), in the archive with the test arena.
    void AddScript(const std::string& text, bool singles = true)
    {
        AddFile(singles ? "ARENAS/T/COURT.INF" : "ARENAS/T.DBL/COURT.INF", text);
    }

    RwCamera* Camera() const { return gc_Camera.GetCurrentCamera(); }

    // Where a world point shows on the picture, in pixels; false behind the
    // camera.
    bool Project(RwV3d point, int* x, int* y) const
    {
        RwV3d view;
        RwV3dTransformPoint(&view, &point, RwCameraGetViewMatrix(Camera()));
        if (view.z <= 0.0f)
            return false;
        *x = static_cast<int>(view.x / view.z * static_cast<float>(RwRasterGetWidth(m_Colour)));
        *y = static_cast<int>(view.y / view.z * static_cast<float>(RwRasterGetHeight(m_Colour)));
        return true;
    }

    CTempFolder m_Folder;
    pak::PakBuilder m_Archive;
    CCapturedTrace m_Trace;
    // Makes the game camera's current view one with the clip volume: a
    // plane at z when plane is set, the box (a, b, c, d) when box is set.
    void SetClipVolume(uint8_t plane, float z, uint8_t box = 0, const float* bounds = nullptr)
    {
        if (!m_ClipView)
        {
            m_ClipView = gc_Camera.AddView();
            m_ClipView->SetName("CLIPTEST");
        }
        m_ClipView->m_ClipPlaneOn = plane;
        m_ClipView->m_ClipValue = z;
        m_ClipView->m_ClipBoxOn = box;
        for (int i = 0; i < 4; ++i)
            m_ClipView->m_ClipBox[i] = bounds ? bounds[i] : 0.0f;
        if (gc_Camera.GetCurrentView(-1) != m_ClipView)
            gc_Camera.ChangeView("CLIPTEST", false, false, false);
    }

    CCameraBlock* m_ClipView = nullptr;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
};

} // namespace courttest
