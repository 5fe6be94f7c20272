// The figure drawn headless on the GL device from five sides, arms out and
// an elbow bent: its skin is closed and faces outward, so drawing only the
// front faces covers what drawing every face covers. The pictures are saved
// for people to look at: figure_<view>.png.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tests/tools/figure_scene.h"
#include "tools/figure/body_builder.h"
#include "tools/figure/figure_clump.h"
#include "tools/figure/player_look.h"
#include "tools/figure/texture_painter.h"

namespace
{

using figuretest::FigureScene;
using figuretest::PosedFigure;

TEST(FigureGlTest, TheFigureStandsClosedFromEverySide)
{
    FigureScene scene;
    ASSERT_TRUE(scene.Start(360, 480));
    figure::FigureSpec spec;
    RpClump* clump = figure::MakeFigureClump(figure::BuildFigure(spec), 1.0, figure::PlayerTextureNames());
    ASSERT_NE(clump, nullptr);
    std::vector<figure::Look> looks;
    std::string error;
    ASSERT_TRUE(
        figure::ParseLooks("P male short skin=D8A888 hair=5A3A22 shirt=F4F4F4 trim=1E3C8C pattern=chevron "
                           "shorts=1E3C8C shortstrim=F4F4F4 band=1E3C8C beard=1",
                           &looks, &error))
        << error;
    // Parts are matched by the texture names given to MakeFigureClump, so the materials must still
    // carry those names here.
    figuretest::PaintParts(clump, looks[0]);
    PosedFigure figure(clump);
    ASSERT_TRUE(figure.Valid());
    rig::Pose pose = rig::RestPose();
    // Opposite angles about z mirror the two arms; only the right elbow is bent.
    pose.m_Rotation[rig::kUpperArmL] = rig::FromEuler(0, 0, -60);
    pose.m_Rotation[rig::kUpperArmR] = rig::FromEuler(0, 0, 60);
    pose.m_Rotation[rig::kForearmR] = rig::FromEuler(0, 60, 0);
    figure.Apply(pose);
    // The four arrays run in parallel, one entry for each view. A width is half the view at unit
    // distance: 0.3 seen from 4 away shows about 1.2 to each side of the target, while 0.16 from 1
    // away frames just the head.
    const char* names[] = {"figure_front", "figure_side", "figure_back", "figure_head", "figure_head34"};
    const RwV3d eyes[] = {
        {0, 1.1f, 4.0f}, {4.0f, 1.1f, 0}, {0, 1.1f, -4.0f}, {0, 1.75f, 1.0f}, {0.7f, 1.8f, 0.7f}};
    const RwV3d targets[] = {{0, 0.95f, 0}, {0, 0.95f, 0}, {0, 0.95f, 0}, {0, 1.72f, 0}, {0, 1.72f, 0}};
    const float widths[] = {0.3f, 0.3f, 0.3f, 0.16f, 0.16f};
    const datamake::Rgba sky = {110, 150, 200, 255};
    // Counts the pixels that differ from the sky in at least one colour channel; each comparison
    // adds 0 or 1.
    auto covered = [&](const datamake::Canvas& picture)
    {
        int pixels = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
            {
                const datamake::Rgba c = picture.Get(x, y);
                pixels += c.r != sky.r || c.g != sky.g || c.b != sky.b;
            }
        return pixels;
    };
    for (int view = 0; view < 5; ++view)
    {
        SCOPED_TRACE(names[view]);
        scene.LookAt(eyes[view], targets[view], widths[view]);
        // Index 0 holds the count with culling off, index 1 the count with back faces culled.
        // Where the skin is open or faces inward, culling can let the sky through and lower the
        // second count.
        int pixels[2] = {};
        for (RwCullMode cull : {rwCULLMODECULLNONE, rwCULLMODECULLBACK})
        {
            scene.Clear({sky.r, sky.g, sky.b, 255});
            scene.Render(
                [&]
                {
                    // Render sets back-face culling before it calls this, so the mode has to be
                    // chosen inside the callback.
                    RwRenderStateSet(rwRENDERSTATECULLMODE,
                                     reinterpret_cast<void*>(static_cast<uintptr_t>(cull)));
                    RpClumpRender(clump);
                });
            const datamake::Canvas picture = scene.Picture();
            pixels[cull == rwCULLMODECULLBACK] = covered(picture);
            if (cull == rwCULLMODECULLBACK)
                EXPECT_TRUE(picture.WritePng(std::string(names[view]) + ".png"));
        }
        // At least 3456 of the 172800 pixels must be covered; otherwise two empty pictures would
        // agree and pass.
        EXPECT_GT(pixels[0], 360 * 480 / 50);
        // A few pixels along the silhouette may differ, no more.
        EXPECT_LE(pixels[0] - pixels[1], pixels[0] / 200) << pixels[0] << " " << pixels[1];
    }
    // The clump must go while the engine still runs; the scene stops it when it leaves scope.
    RpClumpDestroy(clump);
}

} // namespace
