// The figure drawn on the GL device through the game's camera: its texture
// sets, the racket, culling, the skeleton display. Each test saves its
// picture (PNG) beside the test program.
#include "character/anim_char.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/char_tex_dictionary.h"
#include "camera/camera.h"
#include "match/game_state.h"
#include "tests/character/anim_char_fixture.h"
#include "tools/datamake/canvas.h"

using namespace chartest;

namespace
{
constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 448;

struct Pixel
{
    int r, g, b;
};

class CharacterRenderGlTest : public CFigureTest
{
protected:
    void SetUp() override
    {
        m_Device = kit::CreateGlDevice();
        CFigureTest::SetUp();
        m_Colour = RwRasterCreate(WIDTH, HEIGHT, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(WIDTH, HEIGHT, 0, rwRASTERTYPEZBUFFER);
        gc_Camera.Create(m_Colour, m_Depth, 0);
        RwCamera* camera = gc_Camera.GetCurrentCamera();
        ASSERT_NE(camera, nullptr);
        RwCameraSetNearClipPlane(camera, 0.1f);
        RwCameraSetFarClipPlane(camera, 100.0f);
        const RwV2d window = {0.5f, 0.35f};
        RwCameraSetViewWindow(camera, &window);
        // From 4 m in front of the figure, at chest height, looking back at it.
        RwFrame* frame = RwCameraGetFrame(camera);
        const RwV3d up = {0.0f, 1.0f, 0.0f};
        const RwV3d eye = {0.0f, 1.0f, 4.0f};
        RwFrameRotate(frame, &up, 180.0f, rwCOMBINEREPLACE);
        RwFrameTranslate(frame, &eye, rwCOMBINEPOSTCONCAT);
    }

    void TearDown() override
    {
        gc_Camera.Destroy(0);
        RwRasterDestroy(m_Depth);
        RwRasterDestroy(m_Colour);
        CFigureTest::TearDown();
        m_Device.reset();
    }

    kit::Device* Device() override { return m_Device.get(); }

    template <typename Draw> void Frame(Draw draw)
    {
        RwCamera* camera = gc_Camera.GetCurrentCamera();
        RwRGBA grey = {40, 90, 40, 255};
        ASSERT_NE(RwCameraClear(camera, &grey, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        draw();
        RwCameraEndUpdate(camera);
    }

    // The picture, and a copy saved as <name>.png.
    void ReadPicture(const std::string& name)
    {
        const RwUInt8* pixels = RwRasterLock(m_Colour, 0, rwRASTERLOCKREAD);
        ASSERT_NE(pixels, nullptr);
        m_Stride = RwRasterGetStride(m_Colour);
        m_Picture.assign(pixels, pixels + static_cast<size_t>(m_Stride) * HEIGHT);
        RwRasterUnlock(m_Colour);
        datamake::Canvas shot(WIDTH, HEIGHT);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
            {
                const Pixel p = At(x, y);
                shot.Set(x, y,
                         {static_cast<uint8_t>(p.r), static_cast<uint8_t>(p.g), static_cast<uint8_t>(p.b), 255});
            }
        EXPECT_TRUE(shot.WritePng(name + ".png"));
    }

    Pixel At(int x, int y) const
    {
        const uint8_t* p = &m_Picture[static_cast<size_t>(y) * m_Stride + x * 4];
        return {p[2], p[1], p[0]};
    }

    std::unique_ptr<kit::Device> m_Device;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
    std::vector<uint8_t> m_Picture;
    int32_t m_Stride = 0;
};

TEST_F(CharacterRenderGlTest, Picture)
{
    CAnimChar character;
    character.m_pCharFile = &m_File;
    character.SetCharacter(FIGURE_CHAR_FIRST);
    character.SetAnim(SEQ_WAVE, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    character.Play(EAnimPlayMode::Forward);
    character.SetTargetRotation(180.0f, 0.0f);
    character.SetCurrentRotation(180.0f);
    for (int i = 0; i < 30; ++i)
        character.Process(1.0f / 60.0f);
    RpClump* racket = MakeRacketClump();
    character.SetHeldClump(racket, EHeldProp::Racket);
    RpClumpDestroy(racket);
    Frame([&] { character.Render(); character.DrawSkeleton(); });
    ReadPicture("figure");
    character.Destroy();
}
} // namespace
