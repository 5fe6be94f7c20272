// A started kit (null or GL device) for the drawing of the net and the ball:
// game camera 0 on its own rasters, in update, looking at the court; a
// current texture dictionary and an image folder holding the net's and the
// ball's pictures; a model folder with the ball and the net post, made with
// the data tools' painters and model writers. The 2D overlay holds the net's
// shadow image in slot 6 for the whole suite.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/rw_draw.h"
#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "assets/stream_plugins.h"
#include "app/tennis_app.h"
#include "camera/camera.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/net.h"
#include "overlay/onscreen.h"
#include "tests/core/pak_fixture.h"
#include "tests/support/kit_session.h"
#include "tools/chunkdump/chunk_files.h"
#include "tools/arena/match_models.h"
#include "tools/datamake/painters.h"

inline void* DrawState(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

class CMatchDrawFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 448;

    // Starts the engine on the GL device or the null one, writes the
    // pictures and models and loads the overlay's images.
    static void StartKit(bool gl)
    {
        s_Folder = std::make_unique<CTempFolder>();
        if (gl)
            s_Device = kit::CreateGlDevice();
        testsupport::StartKit(s_Device.get(),
                              {RpWorldPluginAttach, RpCollisionPluginAttach, AttachStreamPlugins});
        RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
        WritePictures();
        WriteModels();
        s_OverlayDictionary = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(s_OverlayDictionary);
        RwImageSetPath((s_Folder->Path().string() + "/").c_str());
        for (int32_t slot = 0; slot < 6; ++slot)
            ASSERT_EQ(gc_2DRender.LoadImage("NetTop", nullptr), slot);
        ASSERT_EQ(gc_2DRender.LoadImage("netshad", "netshadm"), 6);
    }

    static void StopKit()
    {
        RwTexDictionaryDestroy(s_OverlayDictionary);
        s_OverlayDictionary = nullptr;
        s_Folder.reset();
        testsupport::StopKit();
        s_Device.reset();
    }

    void SetUp() override
    {
        DeleteTennisApp(); // the next GetTennisApp makes a fresh one
        gc_GameState.SetGameMode(2);
        gc_Court.Reset();
        m_Dictionary = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(m_Dictionary);
        RwImageSetPath((s_Folder->Path().string() + "/").c_str());
        gc_Clumps.SetPath(s_Folder->Path().string().c_str());

        m_Colour = RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPEZBUFFER);
        ASSERT_NE(m_Colour, nullptr);
        ASSERT_NE(m_Depth, nullptr);
        ASSERT_TRUE(gc_Camera.Create(m_Colour, m_Depth, 0));
        m_Camera = gc_Camera.GetCurrentCamera();
        RwCameraSetNearClipPlane(m_Camera, 0.1f);
        RwCameraSetFarClipPlane(m_Camera, 200.0f);
        gc_Camera.SetFOV(0.4f, 0);
        LookAt({0.0f, 3.0f, 9.0f}, {0.0f, 0.6f, 0.0f});
        RwRGBA black = {0, 0, 0, 255};
        RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        kit::draw::ClearDrawRecord();
    }

    void TearDown() override
    {
        m_Net.DestroyPosts();
        m_Net.ReleaseTextures();
        m_Net.SetDoubles(false);
        CBall::ClearFlightTable();
        DeleteTennisApp();
        gc_Court.Reset(); // destroys the lights
        for (int32_t slot = CLUMPS_MAX_CLUMPS - 1; slot >= 0; --slot)
            gc_Clumps.DestroyClump(gc_Clumps.m_Clumps[slot]);
        gc_Clumps.SetPath("MODELS");
        if (RwCameraGetCurrentCamera() == m_Camera)
            RwCameraEndUpdate(m_Camera);
        gc_Camera.SetFOV(0.4f, 0);
        gc_Camera.Destroy(0);
        RwRasterDestroy(m_Colour);
        RwRasterDestroy(m_Depth);
        RwTexDictionaryDestroy(m_Dictionary);
        RwImageSetPath("");
    }

    // Places game camera 0 at `from`, looking at `to`, y up. The camera's
    // right axis points to the picture's left.
    void LookAt(RwV3d from, RwV3d to)
    {
        FrameLookAlong(RwCameraGetFrame(m_Camera), from, {to.x - from.x, to.y - from.y, to.z - from.z});
    }

    // A court light (directional unless said) shining along `direction`,
    // of the grey level given; it becomes the court's next light, which the
    // court destroys.
    static RpLight* AddLight(RwV3d direction, float grey = 1.0f, RwInt32 type = rpLIGHTDIRECTIONAL,
                             RwV3d position = {0.0f, 0.0f, 0.0f})
    {
        RpLight* light = RpLightCreate(type);
        RwFrame* frame = RwFrameCreate();
        FrameLookAlong(frame, position, direction);
        RpLightSetFrame(light, frame);
        const RwRGBAReal colour = {grey, grey, grey, 1.0f};
        RpLightSetColor(light, &colour);
        gc_Court.m_Lights[gc_Court.m_NumLights++] = light;
        return light;
    }

    // The ball with its models and the shadow texture, placed at the court
    // point, visible, at full scale.
    void PrepareBall(CBall& ball, RwV3d position)
    {
        m_ShadowTexture = RwTextureRead("shad.bmp", "shadmask.bmp");
        ASSERT_NE(m_ShadowTexture, nullptr);
        ball.SetModels(nullptr, nullptr, "ballm.dff", nullptr, m_ShadowTexture);
        ball.SetPosition(position.x, position.y, position.z);
        ball.m_Visible = true;
        ball.m_Scale = 1.0f;
        ball.UpdateModel();
    }

    // The draws recorded since SetUp (or the last call), of one kind.
    static std::vector<kit::draw::DrawRecord> TakeDraws(kit::draw::DrawKind kind)
    {
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        std::vector<kit::draw::DrawRecord> draws;
        for (int i = 0; i < count; ++i)
        {
            if (records[i].kind == kind)
                draws.push_back(records[i]);
        }
        kit::draw::ClearDrawRecord();
        return draws;
    }

    static inline std::unique_ptr<kit::Device> s_Device; // null: the null device
    static inline std::unique_ptr<CTempFolder> s_Folder;
    static inline RwTexDictionary* s_OverlayDictionary = nullptr;
    CNet m_Net;
    RwTexture* m_ShadowTexture = nullptr; // belongs to the dictionary
    RwTexDictionary* m_Dictionary = nullptr;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
    RwCamera* m_Camera = nullptr;

private:
    static void WritePictures()
    {
        struct Picture
        {
            const char* m_Name;
            int m_Size;
            const char* m_Recipe;
            std::vector<std::string> m_Words;
        };
        const Picture pictures[] = {
            {"netnew1", 64, "netmesh", {"1"}},
            {"netnew1o", 64, "mask", {"netmesh", "1"}},
            {"netnew2", 32, "netmesh", {"2"}},
            {"netnew2o", 32, "mask", {"netmesh", "2"}},
            {"netnew3", 16, "netmesh", {"3"}},
            {"netnew3o", 16, "mask", {"netmesh", "3"}},
            {"netnew4", 8, "netmesh", {"4"}},
            {"netnew4o", 8, "mask", {"netmesh", "4"}},
            {"netnew5", 4, "netmesh", {"5"}},
            {"netnew5o", 4, "mask", {"netmesh", "5"}},
            {"Net_midNEW1a", 16, "netstrap", {}},
            {"NetTop", 16, "netband", {}},
            {"NetTop2", 8, "netband", {}},
            {"shad.bmp", 32, "ballshadow", {}},
            {"shadmask.bmp", 32, "mask", {"ballshadow"}},
            {"netshad", 16, "netshad", {}},
            {"netshadm", 16, "mask", {"netshad"}},
        };
        for (const Picture& picture : pictures)
        {
            datamake::PictureSpec spec;
            spec.m_Name = picture.m_Name;
            spec.m_Width = picture.m_Size;
            spec.m_Height = picture.m_Size;
            spec.m_Recipe = picture.m_Recipe;
            spec.m_Words = picture.m_Words;
            datamake::Canvas canvas(1, 1);
            std::string error;
            ASSERT_TRUE(datamake::Paint(spec, "", &canvas, &error)) << error;
            const std::string name = picture.m_Name;
            const bool bmp = name.size() > 4 && name.substr(name.size() - 4) == ".bmp";
            ASSERT_TRUE(bmp ? canvas.WriteBmp(s_Folder->Path() / name)
                            : canvas.WritePng(s_Folder->Path() / (name + ".png")));
        }
    }

    static void WriteModels()
    {
        std::string error;
        ASSERT_TRUE(arena::WriteMatchModels(s_Folder->Path(), &error)) << error;
    }
};
