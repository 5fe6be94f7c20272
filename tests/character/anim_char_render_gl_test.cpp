// The figure drawn on the GL device through the game's camera: its texture
// sets, the racket, culling, the skeleton display. Each test saves its
// picture (PNG) beside the test program.
#include "character/anim_char.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/rw_draw.h"

#include "assets/char_tex_dictionary.h"
#include "camera/camera.h"
#include "match/game_state.h"
#include "tests/character/anim_char_fixture.h"
#include "support/raster_picture.h"

using namespace chartest;

namespace
{
constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 448;

using Pixel = testsupport::CPixel;

class CharacterRenderGlTest : public CFigureTest
{
protected:
    void SetUp() override
    {
        m_Device = kit::CreateGlDevice();
        CFigureTest::SetUp();
        m_Camera.Create();
    }

    void TearDown() override
    {
        m_Camera.Destroy();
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
        ASSERT_TRUE(m_Picture.Read(m_Camera.m_Colour));
        EXPECT_TRUE(m_Picture.WritePng(name + ".png"));
    }

    Pixel At(int x, int y) const { return m_Picture.At(x, y); }

    std::unique_ptr<kit::Device> m_Device;
    CFigureCamera m_Camera;
    testsupport::CRasterPicture m_Picture;
};

// Two figures in two texture sets, each with a racket, seen three-quarter
// on; the second with its skeleton drawn over it.
TEST_F(CharacterRenderGlTest, TwoFiguresInTheirTextureSetsWithRackets)
{
    CCharTexDictionary red;
    CCharTexDictionary blue;
    FillTextureSet(&red, "red", {210, 30, 30, 255});
    FillTextureSet(&blue, "blue", {30, 60, 220, 255});
    RpClump* racket = MakeRacketClump();
    CAnimChar players[2];
    const struct
    {
        CCharTexDictionary* m_Set;
        float m_X;
        float m_Heading;
        int32_t m_Sequence;
        float m_Time;
    } setups[2] = {{&red, -0.8f, 30.0f, SEQ_STROKE, 0.3f}, {&blue, 0.8f, -30.0f, SEQ_WAVE, 0.5f}};
    for (int32_t i = 0; i < 2; ++i)
    {
        CAnimChar& player = players[i];
        UseFigure(&player, FIGURE_CHAR_FIRST, setups[i].m_Sequence);
        player.m_pTextureSets[2] = setups[i].m_Set;
        player.SetTextureSet(2);
        player.SetHeldClump(racket, EHeldProp::Racket);
        player.SetCurrentRotation(setups[i].m_Heading);
        player.SetTargetRotation(setups[i].m_Heading, 0.0f);
        player.SetPosition(setups[i].m_X, 0.0f, 0.0f);
        player.Process(setups[i].m_Time);
    }
    RpClumpDestroy(racket);
    Frame(
        [&]
        {
            players[0].Render();
            players[1].Render();
            players[1].DrawSkeleton();
        });
    ReadPicture("figures_texture_sets");

    // Each figure's shirt shows its own set's colour.
    for (int32_t i = 0; i < 2; ++i)
    {
        RwV3d chest;
        players[i].GetScreenPosition(&chest, 0.0f, 1.2f, 0.0f);
        const Pixel p = At(static_cast<int>(chest.x), static_cast<int>(chest.y));
        const int own = i == 0 ? p.r : p.b;
        const int other = i == 0 ? p.b : p.r;
        EXPECT_GT(own, 100) << "figure " << i;
        EXPECT_GT(own, other + 60) << "figure " << i;
        EXPECT_GT(own, p.g + 60) << "figure " << i;
    }
    // The rackets' yellow heads are in the picture.
    int yellow = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
        {
            const Pixel p = At(x, y);
            yellow += (p.r > 200 && p.g > 170 && p.b < 60) ? 1 : 0;
        }
    EXPECT_GT(yellow, 100);
    for (CAnimChar& player : players)
        player.Destroy();
    red.Destroy();
    blue.Destroy();
}

// Off the picture a figure is not drawn in a match, but it is in the menus
// while the reach of its bones comes into the view (the kit's own view test
// leaves out a figure no part of which can be seen).
TEST_F(CharacterRenderGlTest, OffScreenFiguresAreLeftOutInAMatch)
{
    CAnimChar player;
    UseFigure(&player, FIGURE_CHAR_FIRST, SEQ_RUN);
    player.SetPosition(3.0f, 0.0f, 0.0f);
    player.Process(0.0f);
    for (bool inMatch : {true, false})
    {
        gc_GameState.SetInMatch(inMatch);
        kit::draw::ClearDrawRecord();
        Frame([&] { player.Render(); });
        int count = 0;
        const kit::draw::DrawRecord* draws = kit::draw::GetDrawRecord(&count);
        int meshes = 0;
        for (int i = 0; i < count; ++i)
            meshes += draws[i].kind == kit::draw::DrawKind::Mesh ? 1 : 0;
        EXPECT_EQ(meshes > 0, !inMatch) << "in match " << inMatch;
    }
    player.Destroy();
}
} // namespace
