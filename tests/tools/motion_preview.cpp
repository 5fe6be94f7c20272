// motion_preview: a developer's look at the motion sources, not a test.
//   motion_preview <description> <part of a name, or *> [frames] [start time]
// renders each sequence of the character description whose name holds the
// part as two rows of frames (front and side; the last frame of the side row
// at the contact time) on a player figure with its racket, into
// preview_<name>.png in the working folder. With a start time the frames are
// 0.05 s apart from there, else spread over the sequence. It draws with the
// GL device headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// Returns 1 if the set-up fails or any chosen sequence cannot be built or saved, else 0, also when
// no name matches. Frames must be at least 2, which main sees to; a null start time spreads the
// frames over the sequence.
int Preview(const char* descriptionPath, const char* filter, int frames, const char* at)
{
    // Short strips get larger frames: 4 frames make a sheet of 1440 by 960, 8 frames one of 1600
    // by 600.
    const int w = frames <= 4 ? 360 : 200, h = frames <= 4 ? 480 : 300;
    // Started before any clump is made and, being declared first, destroyed after the other
    // locals.
    figuretest::FigureScene scene;
    if (!scene.Start(w, h))
    {
        fprintf(stderr, "motion_preview: the GL device does not start\n");
        return 1;
    }
    motion::Description description;
    motion::MotionLibrary library;
    std::string error;
    if (!motion::ReadDescription(descriptionPath, &description, &error) ||
        !motion::LoadMotion(description, &library, &error))
    {
        fprintf(stderr, "motion_preview: %s\n", error.c_str());
        return 1;
    }
    figure::FigureSpec spec;
    // The same scale goes to the mesh, the clump and the sequence builder, so that skin, bones and
    // poses agree in size.
    spec.m_Scale = description.m_Scale;
    RpClump* clump =
        figure::MakeFigureClump(figure::BuildFigure(spec), description.m_Scale, figure::PlayerTextureNames());
    std::vector<figure::Look> looks;
    if (!figure::ParseLooks("P male short skin=D8A888 hair=5A3A22 shirt=F4F4F4 trim=1E3C8C pattern=chevron "
                            "shorts=1E3C8C shortstrim=F4F4F4 band=1E3C8C beard=1",
                            &looks, &error))
    {
        fprintf(stderr, "motion_preview: %s\n", error.c_str());
        return 1;
    }
    figuretest::PaintParts(clump, looks[0]);
    RpClump* racket = figure::MakeRacket();
    figuretest::PosedFigure figure(clump);
    motion::SequenceBuilder builder(library, description.m_Scale);
    builder.SetReachCheck(false);
    builder.SetLeanReport(true);
    int result = 0;
    for (const motion::SequenceSpec& s : library.m_Sequences)
    {
        // The match is case-sensitive and anywhere in the name; an empty part matches every
        // sequence, as * does.
        if (s.m_Name.find(filter) == std::string::npos && std::string(filter) != "*")
            continue;
        fprintf(stderr, "%s\n", s.m_Name.c_str());
        motion::BuiltSequence built;
        // A sequence that fails to build is reported and passed over, so the others still get
        // their pictures; only the exit code remembers it.
        if (!builder.Build(s, "X.ANM", &built, &error))
        {
            fprintf(stderr, "motion_preview: %s\n", error.c_str());
            result = 1;
            continue;
        }
        datamake::Canvas sheet(w * frames, h * 2);
        const double duration = built.m_Record->m_Duration;
        for (int row = 0; row < 2; ++row)
            for (int f = 0; f < frames; ++f)
            {
                // Dividing by frames - 1 puts the last frame exactly at the end: 8 frames of a 1.4
                // s sequence lie 0.2 s apart, from 0 to 1.4.
                double t = duration * f / (frames - 1);
                if (at)
                    t = std::atof(at) + 0.05 * f;
                // Comes last so that it wins over the start time as well. A contact time of 0
                // leaves the frame as it was.
                if (f == frames - 1 && built.m_Record->m_Contact.m_Time > 0 && row == 1)
                    t = built.m_Record->m_Contact.m_Time;
                // Only a time is passed: the builder samples the sequence it built last, so Build
                // must have run for this one first.
                const rig::Pose pose = builder.SampleLast(t);
                figure.Apply(pose);
                std::array<rig::Transform, rig::kBoneCount> nodes;
                rig::PoseNodes(pose, &nodes);
                // The racket sits 2 cm and 1 cm off the hand bone's origin along the bone's own
                // axes, so the offset turns with the hand.
                const rig::Transform hold{{}, {0.0, 0.02, 0.01}};
                const rig::Transform r = rig::Compose(nodes[rig::kHandR], hold);
                RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(racket));
                RtQuat q{{(float)r.m_Rotation.x, (float)r.m_Rotation.y, (float)r.m_Rotation.z},
                         (float)r.m_Rotation.w};
                RtQuatConvertToMatrix(&q, m);
                // Set after the conversion, so that whatever it writes to the matrix cannot undo
                // the position.
                m->pos = {(float)r.m_Position.x, (float)r.m_Position.y, (float)r.m_Position.z};
                // The matrix was written through its fields, so RenderWare has to be told: first
                // that the matrix changed, then that the frame's world matrix must be worked out
                // anew.
                RwMatrixUpdate(m);
                RwFrameUpdateObjects(RpClumpGetFrame(racket));
                if (row == 1)
                    scene.LookAt({-3.2f, 1.3f, 1.6f}, {0, 1.0f, 0.1f}, 0.26f);
                else
                    scene.LookAt({0.6f, 1.4f, 3.8f}, {0, 1.0f, 0}, 0.26f);
                scene.Clear({110, 150, 200, 255});
                scene.Render(
                    [&]
                    {
                        RpClumpRender(clump);
                        // Set after the figure is drawn, so that the racket shows from both sides.
                        RwRenderStateSet(rwRENDERSTATECULLMODE,
                                         reinterpret_cast<void*>(uintptr_t{rwCULLMODECULLNONE}));
                        RpClumpRender(racket);
                    });
                const datamake::Canvas shot = scene.Picture();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        sheet.Set(f * w + x, row * h + y, shot.Get(x, y));
            }
        std::string file = "preview_" + s.m_Name + ".png";
        // Spaces and slashes would break up the file name or point into a folder; two names that
        // differ only in these give the same file.
        for (char& c : file)
            if (c == ' ' || c == '/')
                c = '_';
        if (!sheet.WritePng(file))
        {
            fprintf(stderr, "motion_preview: cannot write %s\n", file.c_str());
            result = 1;
        }
        // The caller owns what Build made, and frees it only after the last sample; not every
        // sequence has a spline.
        RpHAnimAnimationDestroy(built.m_Animation);
        if (built.m_Spline)
            RpSplineDestroy(built.m_Spline);
    }
    RpClumpDestroy(racket);
    RpClumpDestroy(clump);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5)
    {
        fprintf(stderr, "usage: motion_preview <description> <part of a name, or *> [frames] [start time]\n");
        return 2;
    }
    // The 0 keeps a driver already set in the environment. It must come before the scene starts,
    // when the driver is chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Text that is not a number reads as 0 and is raised to 2, the fewest the frame spacing can
    // divide by.
    const int frames = argc > 3 ? std::max(2, std::atoi(argv[3])) : 8;
    return Preview(argv[1], argv[2], frames, argc > 4 ? argv[4] : nullptr);
}
