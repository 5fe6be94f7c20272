// Development preview: renders strips of frames of the motion sources'
// sequences (those whose names contain $PREVIEW) with a figure and racket.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/tools/figure_scene.h"
#include "tools/figure/body_builder.h"
#include "tools/figure/figure_clump.h"
#include "tools/figure/player_look.h"
#include "tools/figure/props.h"
#include "tools/figure/texture_painter.h"
#include "tools/motion/character_description.h"
#include "tools/motion/sequence_builder.h"

namespace
{

// Swaps each material's texture for one painted from the look. The part is found by the texture's
// name, so the clump must have been made with plain part names; a material with no texture or
// another name keeps what it has.
void PaintParts(RpClump* clump, const figure::Look& look)
{
    // RenderWare's callbacks are plain function pointers, so the lambdas cannot capture; the look
    // reaches them through this struct as a void pointer.
    struct Data
    {
        const figure::Look* m_Look;
    } data{&look};
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* d) -> RpAtomic*
        {
            RpGeometryForAllMaterials(
                RpAtomicGetGeometry(atomic),
                [](RpMaterial* material, void* d2) -> RpMaterial*
                {
                    const figure::Look& look = *static_cast<Data*>(d2)->m_Look;
                    RwTexture* old = RpMaterialGetTexture(material);
                    for (int p = 0; old && p < figure::kPartCount; ++p)
                        if (std::strcmp(RwTextureGetName(old), figure::PartName(static_cast<figure::Part>(p))) == 0)
                        {
                            RwTexture* t = figuretest::TextureFromCanvas(
                                figure::PaintPart(look, static_cast<figure::Part>(p), figure::TextureLevel::kHigh));
                            // The material takes its own reference to the new texture and drops
                            // the one to the old, which may free it. The loop must therefore end
                            // here, before the old name is compared again.
                            RpMaterialSetTexture(material, t);
                            // Gives up only this function's reference; the material's keeps the
                            // texture alive.
                            RwTextureDestroy(t);
                            break;
                        }
                    // Returning null would stop the walk over the materials, and the same goes for
                    // the atomics below.
                    return material;
                },
                d);
            return atomic;
        },
        &data);
}

TEST(MotionPreviewGlTest, Strips)
{
    // Without the variable the test is skipped, so an ordinary run neither starts the device nor
    // writes pictures.
    const char* filter = std::getenv("PREVIEW");
    if (!filter)
        GTEST_SKIP() << "set PREVIEW to part of a sequence name";
    const char* view = std::getenv("PREVIEW_VIEW");
    // The count must be at least 2, since the frame times below divide by frames - 1.
    const int frames = std::getenv("PREVIEW_FRAMES") ? std::atoi(std::getenv("PREVIEW_FRAMES")) : 8;
    const int w = frames <= 4 ? 360 : 200, h = frames <= 4 ? 480 : 300;
    const char* at = std::getenv("PREVIEW_AT");
    figuretest::FigureScene scene;
    ASSERT_TRUE(scene.Start(w, h));
    motion::Description description;
    motion::MotionLibrary library;
    std::string error;
    // The path is built from the source folder, so the test finds the description from any working
    // folder, while the pictures land in the current one.
    ASSERT_TRUE(motion::ReadDescription(VANTOR_SOURCE_DIR "/data/chars/newmoves.txt", &description, &error)) << error;
    ASSERT_TRUE(motion::LoadMotion(description, &library, &error)) << error;
    figure::FigureSpec spec;
    // The figure stands at full size, 1.0, whatever scale the description holds; the builder below
    // gets the same 1.0, so poses and bones match.
    RpClump* clump = figure::MakeFigureClump(figure::BuildFigure(spec), 1.0, figure::PlayerTextureNames());
    std::vector<figure::Look> looks;
    ASSERT_TRUE(figure::ParseLooks("P male short skin=D8A888 hair=5A3A22 shirt=F4F4F4 trim=1E3C8C pattern=chevron "
                                   "shorts=1E3C8C shortstrim=F4F4F4 band=1E3C8C beard=1",
                                   &looks, &error));
    PaintParts(clump, looks[0]);
    RpClump* racket = figure::MakeRacket();
    figuretest::PosedFigure figure(clump);
    motion::SequenceBuilder builder(library, 1.0);
    builder.SetReachCheck(false);
    builder.SetLeanReport(true);
    // Any value turns drawing off, even an empty one, since only the variable's presence counts.
    const bool render = !std::getenv("PREVIEW_NORENDER");
    for (const motion::SequenceSpec& s : library.m_Sequences)
    {
        if (s.m_Name.find(filter) == std::string::npos && std::string(filter) != "*")
            continue;
        // Without drawing, the sequences are still built, which is enough to see whether each one
        // builds and to get the builder's messages quickly.
        if (!render)
        {
            fprintf(stderr, "%s\n", s.m_Name.c_str());
            motion::BuiltSequence built;
            ASSERT_TRUE(builder.Build(s, "X.ANM", &built, &error)) << error;
            RpHAnimAnimationDestroy(built.m_Animation);
            if (built.m_Spline)
                RpSplineDestroy(built.m_Spline);
            continue;
        }
        fprintf(stderr, "%s\n", s.m_Name.c_str());
        motion::BuiltSequence built;
        // Unlike a picture that cannot be written, a sequence that cannot be built ends the whole
        // test here, and the ones after it are not tried.
        ASSERT_TRUE(builder.Build(s, "X.ANM", &built, &error)) << error;
        datamake::Canvas sheet(w * frames, h * 2);
        const double duration = built.m_Record->m_Duration;
        for (int row = 0; row < 2; ++row)
            for (int f = 0; f < frames; ++f)
            {
                // Frame 0 is the start and the last frame the end: with 5 frames a 2 s sequence is
                // shown at 0, 0.5, 1, 1.5 and 2.
                double t = duration * f / (frames - 1);
                // A start time replaces the even spread and is not held to the sequence's length:
                // 8 frames from 0.5 run on to 0.85 s.
                if (at)
                    t = std::atof(at) + 0.05 * f;
                // Goes by the row, not the camera, so the lower row ends at the contact even when
                // PREVIEW_VIEW gives both rows one view.
                if (f == frames - 1 && built.m_Record->m_Contact.m_Time > 0 && row == 1)
                    t = built.m_Record->m_Contact.m_Time;
                const rig::Pose pose = builder.SampleLast(t);
                figure.Apply(pose);
                std::array<rig::Transform, rig::kBoneCount> nodes;
                rig::PoseNodes(pose, &nodes);
                const rig::Transform hold{{}, {0.0, 0.02, 0.01}};
                // The hand's place comes from the same pose as the skin, so the racket follows the
                // hand in each frame; the racket is a clump of its own and is not moved by the
                // figure's bones.
                const rig::Transform r = rig::Compose(nodes[rig::kHandR], hold);
                RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(racket));
                RtQuat q{{(float)r.m_Rotation.x, (float)r.m_Rotation.y, (float)r.m_Rotation.z}, (float)r.m_Rotation.w};
                RtQuatConvertToMatrix(&q, m);
                m->pos = {(float)r.m_Position.x, (float)r.m_Position.y, (float)r.m_Position.z};
                // Both updates are needed before the racket is drawn: without them RenderWare
                // could go on using the matrix of the frame before.
                RwMatrixUpdate(m);
                RwFrameUpdateObjects(RpClumpGetFrame(racket));
                // With PREVIEW_VIEW set both rows use one camera: "side" gives the side and any
                // other value the front. Unset, the upper row is the front and the lower the side.
                const bool side = view ? std::string(view) == "side" : row == 1;
                if (side)
                    scene.LookAt({-3.2f, 1.3f, 1.6f}, {0, 1.0f, 0.1f}, 0.26f);
                else
                    scene.LookAt({0.6f, 1.4f, 3.8f}, {0, 1.0f, 0}, 0.26f);
                scene.Clear({110, 150, 200, 255});
                scene.Render(
                    [&]
                    {
                        RpClumpRender(clump);
                        RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(uintptr_t{rwCULLMODECULLNONE}));
                        RpClumpRender(racket);
                    });
                // The picture is read back before the next turn clears the scene, then copied
                // texel by texel into its place on the sheet.
                const datamake::Canvas shot = scene.Picture();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        sheet.Set(f * w + x, row * h + y, shot.Get(x, y));
            }
        std::string file = "preview_" + s.m_Name + ".png";
        for (char& c : file)
            if (c == ' ' || c == '/')
                c = '_';
        // Only an EXPECT, so a failed write still lets the animation and spline be freed and the
        // next sequence run.
        EXPECT_TRUE(sheet.WritePng(file));
        RpHAnimAnimationDestroy(built.m_Animation);
        if (built.m_Spline)
            RpSplineDestroy(built.m_Spline);
    }
    RpClumpDestroy(racket);
    RpClumpDestroy(clump);
}

} // namespace
