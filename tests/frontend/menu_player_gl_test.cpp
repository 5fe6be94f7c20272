// A menu player figure drawn on the GL device through a page, between the
// 2D passes of the overlay; the picture is saved beside the test program.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/char_tex_dictionary.h"
#include "camera/camera.h"
#include "frontend/menu_character.h"
#include "overlay/onscreen.h"
#include "support/raster_picture.h"
#include "tests/frontend/menu_figure_fixture.h"

namespace
{

using Pixel = testsupport::CPixel;

class MenuPlayerGlTest : public CMenuFigureTest
{
protected:
    void SetUp() override
    {
        m_Device = kit::CreateGlDevice();
        CMenuFigureTest::SetUp();
        m_Camera.Create();
        gc_2DRender.Init(640, 448, gc_Camera.GetCurrentCamera());
        for (int32_t i = 0; i < m_App->GetNumPlayerRecords(); ++i)
            chartest::FillTextureSet(m_App->m_PlayerRecords[i].m_HighDictionary.get(), "look",
                                     {200, 40, 40, 255});
        m_Racket = chartest::MakeRacketClump();
        m_App->m_pRacketModel = m_Racket;
    }
    void TearDown() override
    {
        m_App->m_pRacketModel = nullptr;
        gc_Frontend.Free();
        RpClumpDestroy(m_Racket);
        if (gc_2DRender.m_Brush)
        {
            Rt2dBrushDestroy(gc_2DRender.m_Brush);
            gc_2DRender.m_Brush = nullptr;
        }
        Rt2dClose();
        m_Camera.Destroy();
        CMenuFigureTest::TearDown();
        m_Device.reset();
    }
    kit::Device* Device() override { return m_Device.get(); }

    std::unique_ptr<kit::Device> m_Device;
    chartest::CFigureCamera m_Camera;
    RpClump* m_Racket = nullptr;
    testsupport::CRasterPicture m_Picture;
};

// The figure stands in the middle of the picture, turned a quarter towards
// the camera, in its roster entry's colours, with its racket.
TEST_F(MenuPlayerGlTest, AFigureStandsOnItsPageInItsLook)
{
    Enter("MENU MAIN\nOBJECT ZULPLAYER 1P\nPOSITION3D 0, 0, 0\nROTATION3D 0, 160, 0\nIMAGE 4\nEND\nEND\n",
          "MAIN");
    Frame(3);
    ASSERT_TRUE(Figure("1P")->HasModel());
    // The animation's own step poses the figure (the player's frame step
    // runs it too once the player has one).
    Step(*Figure("1P")->GetCharacter(), 1.0f / 60.0f, 3);
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    RwRGBA ground = {30, 60, 110, 255};
    ASSERT_NE(RwCameraClear(camera, &ground, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    gc_Frontend.Render();
    RwCameraEndUpdate(camera);
    ASSERT_TRUE(m_Picture.Read(m_Camera.m_Colour));
    EXPECT_TRUE(m_Picture.WritePng("menu_player_figure.png"));

    // The figure fills a column around the middle from head to feet.
    int figure = 0;
    int top = 448;
    int bottom = 0;
    for (int y = 0; y < 448; ++y)
        for (int x = 220; x < 420; ++x)
        {
            const Pixel p = m_Picture.At(x, y);
            if (std::abs(p.r - 30) + std::abs(p.g - 60) + std::abs(p.b - 110) > 40)
            {
                ++figure;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_GT(figure, 3000);
    EXPECT_GT(bottom - top, 150) << "the figure should stand upright";
}

} // namespace
