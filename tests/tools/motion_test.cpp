// The people tools' motion side: the motion sources' reader and its errors,
// the sequence builder's checks, the contact point against the racket head
// as the kit plays the animation, the ball's toss, looping and the
// character description's name checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/kit/kit.h"
#include "platform/kit/rp_hanim.h"

#include "support/temp_path.h"
#include "tools/figure/skeleton.h"
#include "tools/figure/tool_kit.h"
#include "tools/motion/character_description.h"
#include "tools/motion/motion_source.h"
#include "tools/motion/sequence_builder.h"

namespace
{

namespace fs = std::filesystem;

// A standing figure, a racket held out front and a small forehand.
constexpr const char* kBase = R"(
pose stand
  root 0 0.955 0
  upperarmL 0 0 -76
  upperarmR 0 0 76
  foot L 0.12 0.088 0.0
  foot R -0.12 0.088 0.0
end
pose front : stand
  racket -0.3 1.0 0.6 dir -0.3 0.3 0.9 face 0 0 1
end
pose side : stand
  racket -0.75 0.95 0.45 dir -0.9 0.1 0.4 face 0.1 -0.1 1
end
)";

int BaseLines()
{
    return static_cast<int>(std::count(kBase, kBase + std::strlen(kBase), '\n'));
}

bool Read(const std::string& text, motion::MotionLibrary* library, std::string* error)
{
    motion::MacroTable macros;
    return motion::ReadMotionSource(std::string(kBase) + text, "test.mot", &macros, library, error);
}

TEST(MotionSourceTest, MacrosExpandTheirArguments)
{
    motion::MotionLibrary library;
    std::string error;
    ASSERT_TRUE(Read("macro SWING\n"
                     "sequence $1\n"
                     "  kind 2\n"
                     "  key 0 front\n"
                     "  key $2 side ; @3\n"
                     "  key 1 front\n"
                     "  contact $2\n"
                     "end\n"
                     "endmacro\n"
                     "SWING \"316 - forehand  mid\" 0.5 \"root 0 0.9 0.05\"\n",
                     &library, &error))
        << error;
    ASSERT_EQ(library.m_Sequences.size(), 1u);
    const motion::SequenceSpec& s = library.m_Sequences[0];
    // A quoted argument stays one word, double space and all.
    EXPECT_EQ(s.m_Name, "316 - forehand  mid");
    EXPECT_EQ(s.m_Kind, 2);
    ASSERT_EQ(s.m_Keys.size(), 3u);
    EXPECT_DOUBLE_EQ(s.m_Keys[1].m_Time, 0.5);
    ASSERT_TRUE(s.m_Keys[1].m_Own.m_Root.has_value());
    EXPECT_DOUBLE_EQ(s.m_Keys[1].m_Own.m_Root->y, 0.9);
    ASSERT_TRUE(s.m_Contact.has_value());
    EXPECT_DOUBLE_EQ(*s.m_Contact, 0.5);
}

// Every malformed source is refused with the file and line of the fault.
TEST(MotionSourceTest, FaultsNameTheirFileAndLine)
{
    // Each case's line numbers follow the base's.
    const char* faults[] = {
        "pose p\n  elbowX 10 0 0\nend\n",                          // unknown bone
        "sequence \"a\"\n  key 0 nowhere\nend\n",                  // unknown pose
        "sequence \"a\"\n  key 0.5 stand\n  key 0.2 stand\nend\n", // keys out of order (line 3)
        "pose stand\nend\n",                                       // a second pose of one name
        "sequence \"a\"\n  kind two\nend\n",                       // not a number
        "sequence \"a\"\n  key 0 stand ; racket 0 1\nend\n",       // too few words
        "macro M\nsequence $2\nendmacro\nM \"x\"\n",               // missing argument (line 4)
        "sequence \"a\n",                                          // unclosed quote (line 1)
        "sequence \"a\"\n  spline 0 0 1 1\nend\n",                 // too few spline points
        "sequence \"a\"\n  wobble\nend\n",                         // unknown word
    };
    const int lines[] = {2, 2, 3, 1, 2, 2, 4, 1, 2, 2};
    for (size_t i = 0; i < std::size(faults); ++i)
    {
        motion::MotionLibrary library;
        std::string error;
        EXPECT_FALSE(Read(faults[i], &library, &error)) << faults[i];
        const std::string where = "test.mot:" + std::to_string(BaseLines() + lines[i]);
        EXPECT_NE(error.find(where), std::string::npos) << faults[i] << " gives " << error;
    }
}

class MotionBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(figure::StartToolKit(&error)) << error;
    }
    void TearDown() override { figure::StopToolKit(); }

    // Builds the library's only sequence.
    bool Build(const std::string& text, motion::BuiltSequence* built, std::string* error)
    {
        if (!Read(text, &m_Library, error))
            return false;
        m_Builder = std::make_unique<motion::SequenceBuilder>(m_Library, 1.0);
        return m_Builder->Build(m_Library.m_Sequences.back(), "TEST.ANM", built, error);
    }
    static void Free(motion::BuiltSequence* built)
    {
        if (built->m_Animation)
            RpHAnimAnimationDestroy(built->m_Animation);
        if (built->m_Spline)
            RpSplineDestroy(built->m_Spline);
        built->m_Animation = nullptr;
        built->m_Spline = nullptr;
    }

    motion::MotionLibrary m_Library;
    std::unique_ptr<motion::SequenceBuilder> m_Builder;
};

// The contact point is the racket head where the kit's own playback of the
// written keys puts it at the contact time, and the ball tossed from the
// hand meets it there.
TEST_F(MotionBuilderTest, TheContactIsWhereThePlayedRacketHeadIs)
{
    motion::BuiltSequence built;
    std::string error;
    ASSERT_TRUE(Build("sequence \"stroke\"\n"
                      "  kind 2\n"
                      "  key 0 front\n"
                      "  key 0.4 side\n"
                      "  key 0.8 front\n"
                      "  contact 0.4\n"
                      "  toss 0 0.05 0.2\n"
                      "end\n",
                      &built, &error))
        << error;
    ASSERT_NE(built.m_Animation, nullptr);
    const CSequenceData& record = *built.m_Record;
    EXPECT_FLOAT_EQ(record.m_Contact.m_Time, 0.4f);
    EXPECT_FLOAT_EQ(record.m_Duration, 0.8f);
    std::vector<rig::Vec3> positions;
    std::vector<rig::Quat> rotations;
    m_Builder->PlayedNodes(built.m_Animation, 0.4, &positions, &rotations);
    ASSERT_EQ(positions.size(), static_cast<size_t>(rig::kBoneCount));
    const rig::Vec3 head = positions[rig::kRacketHead];
    EXPECT_NEAR(record.m_Contact.m_Position[0], head.x, 0.01);
    EXPECT_NEAR(record.m_Contact.m_Position[1], head.y, 0.01);
    EXPECT_NEAR(record.m_Contact.m_Position[2], head.z, 0.01);
    // The racket reached the place the pose asked for, 0.46 m from the hand.
    EXPECT_NEAR(head.x, -0.75, 0.03);
    EXPECT_NEAR(head.y, 0.95, 0.03);
    EXPECT_NEAR(head.z, 0.45, 0.03);
    EXPECT_NEAR(rig::Length(head - positions[rig::kHandR]), 0.46, 1e-3);
    // The toss rises from the hand and comes down through the contact.
    EXPECT_GT(record.m_BallWindows[0].m_Velocity[1], 0.0f);
    Free(&built);
}

// A looping sequence ends in the pose it starts with.
TEST_F(MotionBuilderTest, ALoopEndsWhereItStarts)
{
    motion::BuiltSequence built;
    std::string error;
    ASSERT_TRUE(Build("sequence \"sway\"\n"
                      "  loop\n"
                      "  key 0 front\n"
                      "  key 0.5 side\n"
                      "  duration 1\n"
                      "end\n",
                      &built, &error))
        << error;
    std::vector<rig::Vec3> start, end;
    std::vector<rig::Quat> rotations;
    m_Builder->PlayedNodes(built.m_Animation, 0.0, &start, &rotations);
    m_Builder->PlayedNodes(built.m_Animation, 1.0, &end, &rotations);
    for (int b = 0; b < rig::kBoneCount; ++b)
        EXPECT_LT(rig::Length(start[b] - end[b]), 1e-3) << rig::kBones[b].m_Name;
    EXPECT_NE(built.m_Record->m_Loops, 0);
    Free(&built);
}

// What the builder refuses, each with the sequence's place in its source.
TEST_F(MotionBuilderTest, ImpossibleSequencesAreRefused)
{
    const char* faults[] = {
        // The contact on no key.
        "sequence \"a\"\n  kind 2\n  key 0 front\n  key 0.5 side\n  contact 0.3\nend\n",
        // The contact past the end.
        "sequence \"a\"\n  kind 2\n  key 0 front\n  key 0.5 side\n  contact 0.9\nend\n",
        // A toss without a contact.
        "sequence \"a\"\n  key 0 front\n  key 0.5 side\n  toss 0 0 0.2\nend\n",
        // A key past the duration.
        "sequence \"a\"\n  key 0 front\n  key 0.5 side\n  duration 0.4\nend\n",
        // A window past the end.
        "sequence \"a\"\n  key 0 front\n  key 0.5 side\n  hold 0 0.1 0.9\nend\n",
        // A racket out of reach.
        "sequence \"a\"\n  key 0 front\n  key 0.5 stand ; racket -2.5 1 0 dir -1 0 0 face 0 0 1\nend\n",
    };
    // The sequence's line, or the key's at fault.
    const int lines[] = {1, 1, 1, 3, 1, 3};
    for (size_t i = 0; i < std::size(faults); ++i)
    {
        m_Library = {};
        motion::BuiltSequence built;
        std::string error;
        EXPECT_FALSE(Build(faults[i], &built, &error)) << faults[i];
        EXPECT_NE(error.find("test.mot:" + std::to_string(BaseLines() + lines[i])), std::string::npos)
            << faults[i] << " gives " << error;
        Free(&built);
    }
}

// The character description refuses two sequences whose names differ only
// in case (the game finds names without regard to it) and a required name
// that no source spells exactly.
TEST(MotionDescriptionTest, NamesAreCheckedAgainstTheRequiredList)
{
    const fs::path folder = fs::path(testsupport::UniqueTempPath("motion_desc", "")).string() + ".d";
    fs::create_directories(folder);
    std::ofstream(folder / "base.mot") << kBase;
    std::ofstream(folder / "names.txt") << "\"Ready\"\n\"serve\"\n";
    auto describe = [&](const std::string& sources)
    {
        std::ofstream(folder / "moves.mot") << sources;
        std::ofstream(folder / "people.txt") << "output PEOPLE.CHR\nprefix PP\nskeleton 1.0\n"
                                                "CLUMP body BODY.DFF\nCHARACTER body body\n"
                                                "source base.mot\nsource moves.mot\nrequire names.txt\n";
        motion::Description description;
        motion::MotionLibrary library;
        std::string error;
        if (!motion::ReadDescription(folder / "people.txt", &description, &error))
            return "description: " + error;
        if (!motion::LoadMotion(description, &library, &error))
            return error;
        return std::string();
    };
    auto sequence = [](const char* name)
    { return std::string("sequence \"") + name + "\"\n key 0 stand\n key 1 stand\nend\n"; };
    EXPECT_EQ(describe(sequence("Ready") + sequence("serve")), "");
    const std::string twice = describe(sequence("Ready") + sequence("READY") + sequence("serve"));
    EXPECT_NE(twice.find("READY"), std::string::npos) << twice;
    const std::string missing = describe(sequence("ready") + sequence("serve"));
    EXPECT_NE(missing.find("Ready"), std::string::npos) << missing;
    fs::remove_all(folder);
    fs::remove(folder.string().substr(0, folder.string().size() - 2));
}

} // namespace
