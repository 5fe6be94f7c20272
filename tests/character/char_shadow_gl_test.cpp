// The texture shadows drawn on the GL device: the silhouette a light sees,
// the ground darkened on the side away from the light, and three lights'
// shadows with their fading edges. Each test saves its pictures (PNG) beside
// the test program.
#include "character/char_shadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/kit/rw_draw.h"

#include "assets/clump_helpers.h"
#include "camera/camera.h"
#include "character/anim_char.h"
#include "court/court.h"
#include "tests/character/anim_char_fixture.h"
#include "support/raster_picture.h"

using namespace chartest;

namespace
{
using Pixel = testsupport::CPixel;

constexpr RwRGBAReal WHITE = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr int GROUND_GREY = 150;

// Down at 45 degrees toward the heading (degrees about +y from +z).
RwV3d SlantedLight(float heading)
{
    const float radians = heading * 0.017453292f;
    return {0.7071f * std::sin(radians), -0.7071f, 0.7071f * std::cos(radians)};
}

class CharacterShadowGlTest : public CFigureTest
{
protected:
    void SetUp() override
    {
        m_Device = kit::CreateGlDevice();
        CFigureTest::SetUp();
        m_Camera.Create();
        // Above and in front of the figure, looking down on its shadows.
        const RwV3d eye = {0.0f, 4.0f, 4.5f};
        const RwV3d target = {0.0f, 0.3f, 0.0f};
        FrameLookAlong(RwCameraGetFrame(gc_Camera.GetCurrentCamera()), eye,
                       {target.x - eye.x, target.y - eye.y, target.z - eye.z});
    }

    void TearDown() override
    {
        m_Camera.Destroy();
        CFigureTest::TearDown();
        m_Device.reset();
    }

    kit::Device* Device() override { return m_Device.get(); }

    // The figure waving at the origin with texture shadows wanted, its
    // arm up, the court's ambient light white.
    void Build(CAnimChar* character)
    {
        gc_Court.m_AmbientLight = RpLightCreate(rpLIGHTAMBIENT);
        RpLightSetColor(gc_Court.m_AmbientLight, &WHITE);
        character->m_TextureShadowWanted = true;
        UseFigure(character, FIGURE_CHAR_FIRST, SEQ_WAVE);
        character->SetPosition(0.0f, 0.0f, 0.0f);
        character->Process(0.5f);
        character->UpdateShadows();
    }

    // A grey ground 8 m square at y = 0, then what `draw` draws.
    template <typename Draw> void Frame(Draw draw)
    {
        RwCamera* camera = gc_Camera.GetCurrentCamera();
        RwRGBA backdrop = {40, 90, 40, 255};
        ASSERT_NE(RwCameraClear(camera, &backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        RwIm3DVertex ground[4] = {};
        const float corners[4][2] = {{-4.0f, -4.0f}, {4.0f, -4.0f}, {-4.0f, 4.0f}, {4.0f, 4.0f}};
        for (int i = 0; i < 4; ++i)
        {
            RwIm3DVertexSetPos(&ground[i], corners[i][0], 0.0f, corners[i][1]);
            RwIm3DVertexSetRGBA(&ground[i], GROUND_GREY, GROUND_GREY, GROUND_GREY, 255);
        }
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        if (RwIm3DTransform(ground, 4, nullptr, rwIM3D_VERTEXRGBA))
        {
            RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
            RwIm3DEnd();
        }
        draw();
        RwCameraEndUpdate(camera);
    }

    // The picture, and a copy saved as <name>.png.
    void ReadPicture(const std::string& name)
    {
        ASSERT_TRUE(m_Picture.Read(m_Camera.m_Colour));
        EXPECT_TRUE(m_Picture.WritePng(name + ".png"));
    }

    // The picture's pixel showing a point of the court.
    Pixel AtWorld(const RwV3d& point) const
    {
        RwV3d view;
        RwV3dTransformPoint(&view, &point, RwCameraGetViewMatrix(gc_Camera.GetCurrentCamera()));
        const int x = static_cast<int>(view.x / view.z * static_cast<float>(m_Picture.Width()));
        const int y = static_cast<int>(view.y / view.z * static_cast<float>(m_Picture.Height()));
        EXPECT_TRUE(x >= 0 && x < m_Picture.Width() && y >= 0 && y < m_Picture.Height()) << x << ", " << y;
        return m_Picture.At(std::clamp(x, 0, m_Picture.Width() - 1),
                            std::clamp(y, 0, m_Picture.Height() - 1));
    }

    // Counts the texture's black, white and other pixels.
    struct CTexels
    {
        int m_Black = 0;
        int m_White = 0;
        int m_Grey = 0;
    };
    static CTexels CountTexels(const testsupport::CRasterPicture& texture)
    {
        CTexels texels;
        for (int y = 0; y < texture.Height(); ++y)
        {
            for (int x = 0; x < texture.Width(); ++x)
            {
                const Pixel p = texture.At(x, y);
                if (p.r < 30 && p.g < 30 && p.b < 30)
                    ++texels.m_Black;
                else if (p.r > 225 && p.g > 225 && p.b > 225)
                    ++texels.m_White;
                else
                    ++texels.m_Grey;
            }
        }
        return texels;
    }

    // Where the ray through a texel of the shadow's texture meets the
    // ground below a character at `position`.
    static RwV3d GroundUnderTexel(const CCharShadow& shadow, const RwV3d& position, float x, float y)
    {
        RwLine ray;
        const RwV2d pixel = {x, y};
        RwCameraCalcPixelRay(shadow.m_Camera, &ray, &pixel);
        const RwPlane ground = {{0.0f, 1.0f, 0.0f}, 0.0f};
        EXPECT_NE(RtLineClipPlane(&ray, &ground), nullptr);
        return {position.x + ray.end.x - 2.0f, 0.0f, position.z + ray.end.z - 2.0f};
    }

    std::unique_ptr<kit::Device> m_Device;
    CFigureCamera m_Camera;
    testsupport::CRasterPicture m_Picture;
};

// One light down at 45 degrees toward +x: the light sees a white silhouette
// on black, and the ground is darkened on the far side of the figure only.
TEST_F(CharacterShadowGlTest, OneLightCastsTheSilhouetteAwayFromItself)
{
    AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SlantedLight(90.0f));
    CAnimChar figure;
    Build(&figure);
    ASSERT_EQ(figure.m_Shadows.size(), 1u);
    const CCharShadow& shadow = *figure.m_Shadows[0];
    ASSERT_TRUE(shadow.m_Ready);
    EXPECT_EQ(shadow.m_RasterSize, 128);
    EXPECT_EQ(shadow.m_Intensity, 170);

    testsupport::CRasterPicture texture;
    ASSERT_TRUE(texture.Read(shadow.m_Raster));
    EXPECT_TRUE(texture.WritePng("shadow_texture_one_light.png"));
    const CTexels texels = CountTexels(texture);
    EXPECT_GT(texels.m_White, 400) << "the figure";
    EXPECT_GT(texels.m_Black, 128 * 128 / 2) << "the rest";
    EXPECT_LT(texels.m_Grey, texels.m_White / 10) << "nothing in between";
    for (const auto& [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}})
        EXPECT_LT(texture.At(x, y).r, 30) << x << ", " << y;

    Frame(
        [&]
        {
            figure.RenderShadow();
            figure.Render();
        });
    ReadPicture("shadow_one_light");
    // The body's shadow 1 m away from the light (its chest), none toward the
    // light or beside the shadow.
    const Pixel away = AtWorld({1.0f, 0.0f, 0.0f});
    const Pixel toward = AtWorld({-1.0f, 0.0f, 0.0f});
    const Pixel beside = AtWorld({1.0f, 0.0f, 0.8f});
    EXPECT_NEAR(toward.r, GROUND_GREY, 6);
    EXPECT_NEAR(beside.r, GROUND_GREY, 6);
    // 150 x (1 - 170 / 255)
    EXPECT_NEAR(away.r, 50, 12);
    EXPECT_NEAR(away.g, away.r, 4) << "a grey shadow";
    figure.Destroy();
}

// Three lights from three sides: three 64-pixel shadows of half strength,
// each fading toward the edge of its texture's first column.
TEST_F(CharacterShadowGlTest, ThreeLightsCastThreeShadowsThatFadeAtOneEdge)
{
    const float headings[3] = {30.0f, 150.0f, 270.0f};
    for (float heading : headings)
        AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SlantedLight(heading));
    CAnimChar figure;
    figure.m_TextureShadowWanted = true;
    UseFigure(&figure, FIGURE_CHAR_FIRST, SEQ_WAVE);
    figure.SetPosition(0.0f, 0.0f, 0.0f);
    figure.Process(0.5f);
    figure.UpdateShadows();
    ASSERT_EQ(figure.m_Shadows.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const CCharShadow& shadow = *figure.m_Shadows[i];
        EXPECT_EQ(shadow.m_RasterSize, 64);
        EXPECT_EQ(shadow.m_Intensity, 128);
        testsupport::CRasterPicture texture;
        ASSERT_TRUE(texture.Read(shadow.m_Raster));
        EXPECT_TRUE(texture.WritePng("shadow_texture_three_lights_" + std::to_string(i) + ".png"));
        const CTexels texels = CountTexels(texture);
        EXPECT_GT(texels.m_White, 100) << i;
        EXPECT_GT(texels.m_Black, 64 * 64 / 2) << i;
    }

    Frame(
        [&]
        {
            figure.RenderShadow();
            figure.Render();
        });
    ReadPicture("shadow_three_lights");
    // Each light darkens the ground on its far side; the other way stays lit.
    for (float heading : headings)
    {
        const RwV3d along = SlantedLight(heading);
        const Pixel away = AtWorld({along.x * 1.3f, 0.0f, along.z * 1.3f});
        const Pixel toward = AtWorld({-along.x * 1.3f, 0.0f, -along.z * 1.3f});
        EXPECT_LT(away.r, GROUND_GREY - 25) << heading;
        EXPECT_NEAR(toward.r, GROUND_GREY, 6) << heading;
    }

    // The first shadow's texture all white shows its quad: with several
    // shadows the column x = 0 keeps a third of the strength and the last
    // column all of it; alone it is even.
    const CCharShadow& first = *figure.m_Shadows[0];
    RwRGBA white = {255, 255, 255, 255};
    ASSERT_NE(RwCameraClear(first.m_Camera, &white, rwCAMERACLEARIMAGE), nullptr);
    const RwV3d position = *figure.GetPosition();
    const RwV3d faint = GroundUnderTexel(first, position, 3.0f, 32.0f);
    const RwV3d strong = GroundUnderTexel(first, position, 60.0f, 32.0f);
    for (bool several : {true, false})
    {
        Frame([&] { figure.m_Shadows[0]->Render(position, several); });
        ReadPicture(several ? "shadow_fading_edge" : "shadow_even");
        const float faintDarkening = static_cast<float>(GROUND_GREY - AtWorld(faint).r);
        const float strongDarkening = static_cast<float>(GROUND_GREY - AtWorld(strong).r);
        ASSERT_GT(strongDarkening, 40.0f) << several;
        const float ratio = faintDarkening / strongDarkening;
        if (several)
        {
            EXPECT_GT(ratio, 0.3f);
            EXPECT_LT(ratio, 0.5f);
        }
        else
        {
            EXPECT_NEAR(ratio, 1.0f, 0.1f);
        }
    }
    figure.Destroy();
}

} // namespace
