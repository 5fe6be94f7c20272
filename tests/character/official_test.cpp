// The court officials on the test figure, its sequences renamed to the
// officials' names ("lineleft" left out of the line judges' file): creation,
// the line judge's poses and dodge, the resets, their characters and looks.
#include "character/official.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/rw_draw.h"

#include "assets/char_file.h"
#include "character/ball_boy.h"
#include "character/char_shadow.h"
#include "character/line_judge.h"
#include "character/umpire.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"
#include "tests/character/anim_char_fixture.h"

using namespace chartest;

namespace
{
// The step handed to each Update in these tests. The flight table is indexed at the same rate, so
// its step 30 lies half a second after the launch.
constexpr float FRAME = 1.0f / 60.0f;

// The order is the file's own index, which the tests compare with m_LastSequence. An official is
// asked by list entry instead, and the two numbers part ways after the gap left by "lineleft".
const std::vector<COfficialSequence> JUDGE_SEQUENCES = {
    {"LJ - bend down, get up", SEQ_WAVE}, // 0
    {"LJ - step left", SEQ_STROKE},       // 1, 0.6 s
    {"LJ - step right", SEQ_STROKE},      // 2
    {"LJ - bend down", SEQ_WAVE},         // 3, 1.0 s
    {"linesit", SEQ_STROKE},              // 4, 0.6 s
    {"linerite", SEQ_WAVE},               // 5
};
// The file's index of each entry of LINE_JUDGE_SEQUENCES.
const std::vector<int32_t> JUDGE_LIST = {0, 1, 2, 3, 4, -1, 5};

// All the ball boy's names are present and in the order of his list, so entry and file index are
// equal: "bb - get up" is 1 in both.
const std::vector<COfficialSequence> BALL_BOY_SEQUENCES_OF_FIGURE = {
    {"bb - pick up ball", SEQ_WAVE},
    {"bb - get up", SEQ_STROKE},
    {"bb - run", SEQ_WAVE},
};
// In the order of the umpire's list, which therefore resolves to 0, 1, 2, 3, 4.
const std::vector<COfficialSequence> UMPIRE_SEQUENCES_OF_FIGURE = {
    {"quietplease", SEQ_WAVE},  {"readscrore", SEQ_STROKE}, {"right2left", SEQ_WAVE},
    {"whingeleft", SEQ_STROKE}, {"whingeright", SEQ_WAVE},
};

// Counts matches that do not overlap. The line must not be empty: an empty one is found again at
// the same place and the loop would not end.
int Count(const std::string& log, const std::string& line)
{
    // A text without its line end counts as a prefix, so "Cannot find sequence" matches the
    // message for whichever name is missing.
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
        ++n;
    return n;
}

// The match ball lives for the whole run, as the application's does.
CBall& MatchBall()
{
    // Built at the first call. A test that adds the ball to gc_GameState leaves it there for later
    // tests, so the pointer has to stay valid after the test that added it.
    static CBall s_Ball(false, false);
    return s_Ball;
}

// Gives each test its own three character files, freshly written and opened, so a test may alter
// their sequence data without touching the next one. The court, the game state and the match ball
// are shared by all tests; of these, TearDown resets the court and the match flag but leaves the
// ball registered.
class CharacterOfficialTest : public CFigureTest
{
protected:
    void SetUp() override
    {
        // The base is set up before the files are opened and torn down after they are destroyed,
        // so the files live wholly within what it prepares.
        CFigureTest::SetUp();
        Open(&m_JudgeFile, JUDGE_SEQUENCES, "LINESMEN.CHR");
        Open(&m_BallBoyFile, BALL_BOY_SEQUENCES_OF_FIGURE, "BALLBOY.CHR");
        Open(&m_UmpireFile, UMPIRE_SEQUENCES_OF_FIGURE, "UMPIRE.CHR");
    }

    void TearDown() override
    {
        // The court may own an umpire made from m_UmpireFile, as in the look test. It has to let
        // go of him before that file is destroyed.
        gc_Court.Reset();
        // The look test finishes with the match flag set, which would otherwise carry over into
        // the next test.
        gc_GameState.SetInMatch(false);
        m_JudgeFile.Destroy();
        m_BallBoyFile.Destroy();
        m_UmpireFile.Destroy();
        CFigureTest::TearDown();
    }

    void Open(CCharFile* file, const std::vector<COfficialSequence>& sequences, const char* name)
    {
        CCharFile source;
        // ASSERT_TRUE can only be used in a function returning void, so the opened file is handed
        // back through the pointer.
        ASSERT_TRUE(AddOfficialRecords(&source, sequences, nullptr));
        const std::string path = WriteCharFile(source, m_Folder.Path(), name);
        ASSERT_TRUE(OpenCharFile(path, file, true));
        // One reference that belongs to no official. Counts therefore fall back to 1, not 0, when
        // the officials have given theirs back, and the reference test relies on that 1.
        for (auto& character : file->m_Characters)
            character->m_RefCount = 1;
    }

    // A judge made as the court makes one: at home, seated down ("linesit").
    void MakeJudge(CLineJudge* judge, RwV3d home, float rotation = 0.0f)
    {
        // Set before Create so that the judge stands there once made. The same place is the home
        // to which QueueSit and Reset return it.
        judge->SetPlacement(home.x, home.y, home.z, rotation);
        judge->Create(&m_JudgeFile, FIGURE_CHAR_FIRST, LJ_SEQ_SIT, false, nullptr);
    }

    // Steps the judge until it stops (at most 10 s).
    static void RunUntilStopped(CLineJudge* judge)
    {
        for (int32_t i = 0; i < 600 && judge->m_Playing; ++i)
            judge->Update(FRAME);
        // Tells a sequence that ended from a loop that merely ran out of steps. A judge frozen on
        // a missing sequence keeps m_Playing set and would fail here.
        EXPECT_FALSE(judge->m_Playing);
    }

    // Starts the queued pose at the next update.
    static void StartPose(CLineJudge* judge, int32_t pose)
    {
        // Written straight into the fields, past the checks of the Queue methods, so a test can
        // start a pose whatever pose the judge is in.
        judge->m_QueuedPose = pose;
        // Has to be above 0, because a delay of 0 or less means that nothing is waiting, and below
        // a frame (0.0167 s), so that the single update uses it up and starts the pose.
        judge->m_Delay = 0.001f;
        judge->Update(FRAME);
    }

    // The officials keep pointers into these files. Those that are locals of a test are gone
    // before TearDown destroys the files.
    CCharFile m_JudgeFile;
    CCharFile m_BallBoyFile;
    CCharFile m_UmpireFile;
};

// A judge sitting still keeps its shadow's texture however often its
// renewal is asked for; one that steps aside renders it again.
TEST_F(CharacterOfficialTest, AStillJudgeKeepsItsShadowAndAMovingOneRendersItAgain)
{
    // One light yields one shadow for each judge, which the size checks confirm before the render
    // count below reads m_Shadows[0].
    AddCourtLight(rpLIGHTDIRECTIONAL, {1.0f, 1.0f, 1.0f, 1.0f}, {0.7071f, -0.7071f, 0.0f});
    CLineJudge still;
    CLineJudge moving;
    for (CLineJudge* judge : {&still, &moving})
        judge->m_TextureShadowWanted = true;
    MakeJudge(&still, {3.0f, 0.0f, -17.0f});
    MakeJudge(&moving, {-3.0f, 0.0f, -17.0f});
    RunUntilStopped(&still);
    RunUntilStopped(&moving);
    ASSERT_EQ(still.m_Shadows.size(), 1u);
    ASSERT_EQ(moving.m_Shadows.size(), 1u);
    // The first texture of each shadow is rendered here, before the record is cleared; otherwise
    // it would count as a render of the still judge, where 0 is expected.
    still.UpdateShadows();
    moving.UpdateShadows();
    // The renders of a judge's shadow since the record was cleared: each
    // starts with a clear of the shadow's camera.
    const auto renders = [](const CLineJudge& judge)
    {
        // Both judges' shadows land in one record, so the camera of a clear decides whose render
        // it was.
        int count = 0;
        const kit::draw::DrawRecord* draws = kit::draw::GetDrawRecord(&count);
        int made = 0;
        for (int i = 0; i < count; ++i)
            made += draws[i].kind == kit::draw::DrawKind::Clear &&
                    draws[i].camera == judge.m_Shadows[0]->m_Camera;
        return made;
    };
    kit::draw::ClearDrawRecord();
    StartPose(&moving, LJ_POSE_STEPPING_ASIDE);
    // With the update in StartPose this makes 21 updates, or 0.35 s. The step aside lasts 0.6 s,
    // so the judge is still moving in every one of the 20 frames and each needs a new render.
    for (int frame = 0; frame < 20; ++frame)
    {
        // Only the still judge is marked by hand. The moving one has to ask for its renewal
        // through its own updates.
        still.m_ShadowDirty = true;
        still.Update(FRAME);
        moving.Update(FRAME);
        still.UpdateShadows();
        moving.UpdateShadows();
    }
    EXPECT_EQ(renders(still), 0);
    EXPECT_EQ(renders(moving), 20);
    still.Destroy();
    moving.Destroy();
}

TEST_F(CharacterOfficialTest, CreateStandsAtHomeStillAFewHundredthsIntoItsStartSequence)
{
    gc_TraceSettings.m_Level = 10;
    // Take also empties the log, so the counts below leave out what the set-up wrote.
    m_Trace.Take();
    CLineJudge judge;
    judge.m_WorldOffset = {10.0f, 0.0f, 5.0f};
    MakeJudge(&judge, {3.0f, 0.0f, -17.0f}, 180.0f);
    const std::string log = m_Trace.Take();
    // "lineleft" keeps its slot with -1 rather than being dropped, so the entry after it, slot 6,
    // still finds "linerite" at index 5 of the file.
    EXPECT_EQ(judge.m_SequenceList, JUDGE_LIST);
    EXPECT_EQ(Count(log, "Cannot find sequence 'lineleft'\n"), 1);
    EXPECT_EQ(Count(log, "CLineJudge::InitAnimList() Entered\n"), 1);
    EXPECT_TRUE(judge.HasModel());
    EXPECT_EQ(judge.m_CreateCharacter, FIGURE_CHAR_FIRST);
    EXPECT_EQ(judge.m_CharacterIndex, FIGURE_CHAR_FIRST);
    EXPECT_EQ(judge.m_StartEntry, LJ_SEQ_SIT);
    EXPECT_EQ(judge.GetPosition()->z, -17.0f);
    EXPECT_EQ(judge.m_CurrentRotation, 180.0f);
    EXPECT_EQ(judge.m_TargetRotation, 180.0f);
    EXPECT_FALSE(judge.m_Loop);
    EXPECT_FALSE(judge.m_Playing);
    EXPECT_EQ(judge.GetSequenceData(), m_JudgeFile.m_Sequences[4].get());
    // Posed 0.05 s into "linesit", though not playing.
    EXPECT_NEAR(judge.GetCurrentTime(), 0.05f, 1e-5f);
    // The model stands at its place plus the court centre.
    const RwV3d& model = RwFrameGetLTM(judge.GetFrame())->pos;
    // Placement plus world offset: 3 + 10 = 13 in x, and below -17 + 5 = -12 in z. GetPosition
    // above still gives the placement alone.
    EXPECT_NEAR(model.x, 13.0f, 1e-4f);
    EXPECT_NEAR(model.z, -12.0f, 1e-4f);
    EXPECT_STREQ(judge.GetName(), "Official");
    // The list is resolved once.
    judge.InitAnimList();
    // The log was emptied after Create, so a second search of the names would show up here as one
    // more message for "lineleft".
    EXPECT_EQ(Count(m_Trace.Take(), "Cannot find sequence"), 0);

    // Each class resolves its own names.
    CBallBoy ballBoy;
    ballBoy.Create(&m_BallBoyFile, FIGURE_CHAR_FIRST, BB_SEQ_GET_UP, false, nullptr);
    EXPECT_EQ(ballBoy.m_SequenceList, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(ballBoy.GetSequenceData(), m_BallBoyFile.m_Sequences[1].get());
    CUmpire umpire;
    umpire.Create(&m_UmpireFile, FIGURE_CHAR_FIRST, UMP_SEQ_READ_SCORE, false, nullptr);
    EXPECT_EQ(umpire.m_SequenceList, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    m_Trace.Take();
    // An umpire of the judges' file finds none of its names.
    CUmpire lost;
    lost.Create(&m_JudgeFile, FIGURE_CHAR_FIRST, UMP_SEQ_READ_SCORE, false, nullptr);
    const std::string lostLog = m_Trace.Take();
    // Every entry is looked up even after the first failure: five names, five messages, and the
    // method still reaches its end.
    EXPECT_EQ(Count(lostLog, "Cannot find sequence '"), 5);
    EXPECT_EQ(Count(lostLog, "CUmpire::InitAnimList() Exiting\n"), 1);
}

TEST_F(CharacterOfficialTest, QueuedPosesFollowTheJudgesPose)
{
    // The pose each operation queues from poses 0..8 (-1: none).
    struct Case
    {
        const char* m_Name;
        // A pointer to the method under test, so that one loop can run all three against the same
        // poses.
        void (CLineJudge::*m_Queue)(float);
        int32_t m_Queued[9];
    };
    // Nothing is queued when the judge is already in the pose or on its way to it: sit skips 1 and
    // 4, crouch skips 2 and 5. Relax queues a rise only from a low pose: 6 from the seat (1 or 4),
    // 7 from the crouch (2 or 5).
    const Case cases[] = {
        {"sit", &CLineJudge::QueueSit, {4, -1, 4, 4, -1, 4, 4, 4, 4}},
        {"relax", &CLineJudge::QueueRelax, {-1, 6, 7, -1, 6, 7, -1, -1, -1}},
        {"crouch", &CLineJudge::QueueCrouch, {5, 5, -1, 5, 5, -1, 5, 5, 5}},
    };
    CLineJudge judge;
    MakeJudge(&judge, {4.15f, 0.0f, 17.0f}, 180.0f);
    for (const Case& c : cases)
    {
        for (int32_t pose = 0; pose < 9; ++pose)
        {
            judge.m_Pose = pose;
            // With no pose and no delay to begin with, a refused request shows as both values left
            // unchanged.
            judge.m_QueuedPose = -1;
            judge.m_Delay = 0.0f;
            // Away from home, whose x is 4.15, so that a return home can be seen in x.
            judge.SetPosition(1.0f, 0.0f, 1.0f);
            (judge.*c.m_Queue)(0.25f);
            EXPECT_EQ(judge.m_QueuedPose, c.m_Queued[pose]) << c.m_Name << " from pose " << pose;
            EXPECT_EQ(judge.m_Delay, c.m_Queued[pose] < 0 ? 0.0f : 0.25f)
                << c.m_Name << " from pose " << pose;
            // Only taking the seat sends the judge home first.
            const bool home = c.m_Queue == &CLineJudge::QueueSit && c.m_Queued[pose] >= 0;
            EXPECT_EQ(judge.GetPosition()->x, home ? 4.15f : 1.0f) << c.m_Name << " from pose " << pose;
        }
    }
    // The court's name for taking the seat, and a delay of 0: the next update.
    judge.m_Pose = LJ_POSE_STANDING;
    judge.QueueStand(0.0f);
    EXPECT_EQ(judge.m_QueuedPose, LJ_POSE_SITTING_DOWN);
    judge.Update(FRAME);
    EXPECT_EQ(judge.m_Pose, LJ_POSE_SITTING_DOWN);
    EXPECT_TRUE(judge.m_Playing);
    // "linesit" in the file.
    EXPECT_EQ(judge.m_LastSequence, 4);
}

TEST_F(CharacterOfficialTest, AnOutIsSignalledWithTheArmTowardTheCourt)
{
    // Equal signs of x and z choose "linerite", index 5: (-3, -12) and (3, 12). Opposite signs, or
    // a z of 0, choose "lineleft", which resolves to -1 here.
    const struct
    {
        RwV3d m_At;
        int32_t m_Sequence; // index in the file; "lineleft" is missing
    } cases[] = {
        {{-3.0f, 0.0f, -12.0f}, 5}, {{3.0f, 0.0f, 12.0f}, 5}, {{3.0f, 0.0f, -12.0f}, -1},
        {{-3.0f, 0.0f, 12.0f}, -1}, {{3.0f, 0.0f, 0.0f}, -1}, {{-3.0f, 0.0f, 0.0f}, -1},
    };
    for (const auto& c : cases)
    {
        CLineJudge judge;
        MakeJudge(&judge, c.m_At);
        judge.SignalOut();
        // Checked without an update in between: an out skips the queue and takes effect within the
        // call.
        EXPECT_EQ(judge.m_Pose, LJ_POSE_SIGNALLING_OUT);
        EXPECT_EQ(judge.m_LastSequence, c.m_Sequence) << c.m_At.x << ", " << c.m_At.z;
        // Holds for the missing sequence too, so a judge without "lineleft" counts as playing
        // although nothing moves.
        EXPECT_TRUE(judge.m_Playing);
        EXPECT_EQ(judge.m_PlayMode, EAnimPlayMode::Forward);
    }
}

TEST_F(CharacterOfficialTest, EachPosesSequenceEndsInTheNextPose)
{
    // Rising has no sequence of its own: it plays the way down backwards, 4 from the seat and 3
    // from the crouch. Stepping aside and signalling both end crouched, not standing.
    const struct
    {
        int32_t m_Pose;
        int32_t m_Sequence; // index in the file
        EAnimPlayMode m_Mode;
        int32_t m_After;
    } cases[] = {
        {LJ_POSE_SITTING_DOWN, 4, EAnimPlayMode::Forward, LJ_POSE_SEATED},
        {LJ_POSE_CROUCHING, 3, EAnimPlayMode::Forward, LJ_POSE_CROUCHED},
        {LJ_POSE_RISING_FROM_SEAT, 4, EAnimPlayMode::Backward, LJ_POSE_STANDING},
        {LJ_POSE_RISING_FROM_CROUCH, 3, EAnimPlayMode::Backward, LJ_POSE_STANDING},
        {LJ_POSE_STEPPING_ASIDE, 1, EAnimPlayMode::Forward, LJ_POSE_CROUCHED},
        {LJ_POSE_SIGNALLING_OUT, 5, EAnimPlayMode::Forward, LJ_POSE_CROUCHED},
    };
    for (const auto& c : cases)
    {
        CLineJudge judge;
        MakeJudge(&judge, {-3.0f, 0.0f, -17.0f});
        // SignalOut starts the pose itself, so this case cannot go through StartPose. The update
        // brings it one frame in, like the others.
        if (c.m_Pose == LJ_POSE_SIGNALLING_OUT)
        {
            judge.m_QueuedPose = LJ_POSE_SIGNALLING_OUT;
            judge.SignalOut();
            judge.Update(FRAME);
        }
        else
        {
            StartPose(&judge, c.m_Pose);
        }
        EXPECT_EQ(judge.m_Pose, c.m_Pose);
        EXPECT_EQ(judge.m_LastSequence, c.m_Sequence) << c.m_Pose;
        EXPECT_EQ(judge.m_PlayMode, c.m_Mode) << c.m_Pose;
        if (c.m_Mode == EAnimPlayMode::Backward)
        {
            // From just before the end, one frame back.
            const float length = m_JudgeFile.m_Sequences[static_cast<size_t>(c.m_Sequence)]->m_EndTime;
            // For "linesit" that is 0.6 - 0.001 - 0.0167 = 0.5823 s, and for the bend down 1.0 -
            // 0.001 - 0.0167 = 0.9823 s.
            EXPECT_NEAR(judge.GetCurrentTime(), length - 0.001f - FRAME, 1e-4f) << c.m_Pose;
        }
        RunUntilStopped(&judge);
        EXPECT_EQ(judge.m_Pose, c.m_After) << c.m_Pose;
        EXPECT_LE(judge.m_Delay, 0.0f) << c.m_Pose << ": nothing else queued";
    }

    // Another pose queued meanwhile follows at the next update, whatever
    // delay it was given.
    CLineJudge judge;
    MakeJudge(&judge, {-3.0f, 0.0f, -17.0f});
    StartPose(&judge, LJ_POSE_CROUCHING);
    // Accepted while the judge is still on the way down, since relax treats crouching like
    // crouched and queues the rise from the crouch.
    judge.QueueRelax(5.0f);
    RunUntilStopped(&judge);
    EXPECT_EQ(judge.m_Pose, LJ_POSE_CROUCHED);
    // The end of the sequence has cut the 5 s to 0.001 s, less than a frame, so one update is
    // enough to start the rise.
    EXPECT_FLOAT_EQ(judge.m_Delay, 0.001f);
    judge.Update(FRAME);
    EXPECT_EQ(judge.m_Pose, LJ_POSE_RISING_FROM_CROUCH);
    EXPECT_EQ(judge.m_PlayMode, EAnimPlayMode::Backward);

    // A sequence too short to start before its end starts at 0.
    CSequenceData& sit = *m_JudgeFile.m_Sequences[4];
    // A start 0.001 s before the end would fall 0.0005 s before the beginning. The change is made
    // in the file's data, shared by all judges of that file, so it comes last in the test.
    sit.m_EndTime = sit.m_StartTime + 0.0005f;
    CLineJudge brief;
    MakeJudge(&brief, {-3.0f, 0.0f, -17.0f});
    StartPose(&brief, LJ_POSE_RISING_FROM_SEAT);
    EXPECT_GE(brief.GetCurrentTime(), 0.0f);
    // The sequence is shorter than a frame, so the same update that starts the rise also ends it.
    EXPECT_EQ(brief.m_Pose, LJ_POSE_STANDING);
}

TEST_F(CharacterOfficialTest, AMissingSequenceFreezesItsPose)
{
    CLineJudge judge;
    MakeJudge(&judge, {3.0f, 0.0f, -17.0f});
    StartPose(&judge, LJ_POSE_CROUCHING);
    RunUntilStopped(&judge);
    const float held = judge.GetCurrentTime();
    // "lineleft" is not in the file: the crouch is held and never ends.
    m_Trace.Take();
    // At x = 3 and z = -17 the signs differ, which picks "lineleft".
    judge.SignalOut();
    // 180 updates are 3 s, three times the length of the judge's longest sequence, so a pose that
    // could end would have done so.
    for (int32_t i = 0; i < 180; ++i)
        judge.Update(FRAME);
    EXPECT_EQ(judge.m_Pose, LJ_POSE_SIGNALLING_OUT);
    EXPECT_EQ(judge.GetCurrentTime(), held);
    EXPECT_TRUE(judge.m_Channels[judge.GetCurrentChannel()].m_Frozen);
    EXPECT_EQ(Count(m_Trace.Take(), "Cannot find sequence"), 0) << "logged once, when the list was made";
    // So does any entry outside the list.
    for (int32_t entry : {-1, static_cast<int32_t>(LJ_NUM_SEQUENCES), 99})
    {
        CLineJudge other;
        MakeJudge(&other, {3.0f, 0.0f, -17.0f});
        other.Play(EAnimPlayMode::Forward);
        // The entries lie just below the list, just past its end and far past it. Each leaves the
        // same mark as a missing name: -1 for the sequence and a frozen channel.
        other.PlaySequence(entry, 0.0f, 1.0f, 0.2f);
        EXPECT_EQ(other.m_LastSequence, -1) << entry;
        EXPECT_TRUE(other.m_Channels[other.GetCurrentChannel()].m_Frozen) << entry;
    }
}

TEST_F(CharacterOfficialTest, ACrouchedJudgeStepsAsideFromAFlightPassingWithinHalfAMetre)
{
    CBall& ball = MatchBall();
    CLineJudge judge;
    MakeJudge(&judge, {0.0f, 0.0f, 0.0f});
    // Puts the judge down with a queued pose but no delay, which means nothing is waiting. A step
    // aside found in the queue afterwards can only come from the update.
    const auto crouch = [&judge](RwV3d at)
    {
        judge.SetPosition(at);
        judge.m_Pose = LJ_POSE_CROUCHED;
        judge.m_QueuedPose = LJ_POSE_CROUCHING;
        judge.m_Delay = 0.0f;
    };
    // Another test of the same run may already have added the ball, and nothing here takes it out
    // again. The case without a ball is therefore tried only while there is none.
    if (!gc_GameState.GetBall())
    {
        crouch({0.0f, 0.0f, 0.0f});
        judge.Update(FRAME);
        EXPECT_EQ(judge.m_QueuedPose, LJ_POSE_CROUCHING) << "no ball, no dodge";
        gc_GameState.AddBall(&ball);
    }
    ASSERT_EQ(gc_GameState.GetBall(), &ball);
    ball.Reset();
    ball.m_Position = {0.0f, 1.0f, 10.0f};
    ball.m_Direction = {0.0f, 0.0f, -1.0f};
    ball.Launch(0, 5.0f, 25.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    const CFlightTable& table = CBall::GetFlightTable();
    // Step 30 is read next, so the flight has to last beyond it.
    ASSERT_GT(table.m_StepCount, 40);
    // The judge stands beside step 30, half a second into the flight.
    const RwV3d passing = table.m_Steps[30].m_Position;
    const struct
    {
        const char* m_Name;
        float m_Aside;       // metres from the flight
        int32_t m_Pose;      // the judge's
        float m_SinceLaunch; // seconds
        bool m_StepLeft;     // the file has "LJ - step left"
        float m_Delay;       // -1: no dodge
    } cases[] = {
        // The middle of the step meets the ball: 30 / 60 - 0.6 / 2.
        {"0.4 m", 0.4f, LJ_POSE_CROUCHED, 0.0f, true, 0.2f},
        {"0.6 m", 0.6f, LJ_POSE_CROUCHED, 0.0f, true, -1.0f},
        {"standing", 0.4f, LJ_POSE_STANDING, 0.0f, true, -1.0f},
        {"later", 0.4f, LJ_POSE_CROUCHED, 10.5f * FRAME, true, 20.0f * FRAME - 0.3f},
        {"too late", 0.4f, LJ_POSE_CROUCHED, 24.5f * FRAME, true, 0.001f},
        {"no step left", 0.4f, LJ_POSE_CROUCHED, 0.0f, false, 0.5f},
        {"flight over", 0.4f, LJ_POSE_CROUCHED, 100.0f, true, -1.0f},
        {"no time", 0.4f, LJ_POSE_CROUCHED, std::nanf(""), true, -1.0f},
        {"before the launch", 0.4f, LJ_POSE_CROUCHED, -1.0f, true, -1.0f},
    };
    for (const auto& c : cases)
    {
        // The ball is sent along z, so the offset in x is the judge's distance from its path: 0.4
        // m lies within the half metre, 0.6 m outside.
        crouch({passing.x + c.m_Aside, 0.0f, passing.z});
        // Replaces the crouched pose just set, for the case of a standing judge, who does not
        // dodge.
        judge.m_Pose = c.m_Pose;
        // Changes this judge's own list, not the file. Without the sequence there is no half
        // length to subtract, so the whole 30 / 60 = 0.5 s remains as the delay.
        judge.m_SequenceList[LJ_SEQ_STEP_LEFT] = c.m_StepLeft ? 1 : -1;
        // The time counts as whole steps. 10.5 frames is step 10, leaving 20 frames: 0.3333 - 0.3
        // = 0.0333 s. 24.5 frames is step 24, leaving 6: 0.1 - 0.3 is negative, so the delay
        // becomes 0.001 and the step starts late rather than not at all.
        ball.m_TimeSinceLaunch = c.m_SinceLaunch;
        judge.Update(FRAME);
        if (c.m_Delay < 0.0f)
        {
            // Only the step aside is ruled out, as the queue still holds the crouching pose that
            // the lambda put there.
            EXPECT_NE(judge.m_QueuedPose, LJ_POSE_STEPPING_ASIDE) << c.m_Name;
            continue;
        }
        EXPECT_EQ(judge.m_QueuedPose, LJ_POSE_STEPPING_ASIDE) << c.m_Name;
        EXPECT_NEAR(judge.m_Delay, c.m_Delay, 1e-4f) << c.m_Name;
    }
    // The step aside plays once its delay has run out, and ends crouched.
    crouch({passing.x + 0.4f, 0.0f, passing.z});
    judge.m_SequenceList[LJ_SEQ_STEP_LEFT] = 1;
    // Nothing advances the ball's clock here, so each update sees the same flight. The step starts
    // only because a dodge once queued is left to run down its 0.2 s, about 12 updates, well
    // within the 30.
    ball.m_TimeSinceLaunch = 0.0f;
    for (int32_t i = 0; i < 30 && judge.m_Pose != LJ_POSE_STEPPING_ASIDE; ++i)
        judge.Update(FRAME);
    EXPECT_EQ(judge.m_Pose, LJ_POSE_STEPPING_ASIDE);
    EXPECT_EQ(judge.m_LastSequence, 1);
    RunUntilStopped(&judge);
    EXPECT_EQ(judge.m_Pose, LJ_POSE_CROUCHED);
}

TEST_F(CharacterOfficialTest, ResetsPutOfficialsBackAndEmptyTheirRecords)
{
    CLineJudge judge;
    MakeJudge(&judge, {4.15f, 0.0f, -17.0f});
    judge.StartRecording(65536);
    StartPose(&judge, LJ_POSE_CROUCHING);
    for (int32_t i = 0; i < 10; ++i)
        judge.Update(FRAME);
    // Makes sure there is something to empty; without it the check after Reset could pass on a
    // record never filled.
    ASSERT_FALSE(judge.GetReplay()->IsEmpty());
    judge.SetPosition(1.0f, 0.0f, 1.0f);
    judge.Reset();
    EXPECT_TRUE(judge.GetReplay()->IsEmpty());
    // Pose and queued pose agree and the delay is 0, so nothing starts by itself: the bend down is
    // chosen but not played.
    EXPECT_EQ(judge.m_Pose, LJ_POSE_CROUCHING);
    EXPECT_EQ(judge.m_QueuedPose, LJ_POSE_CROUCHING);
    EXPECT_EQ(judge.m_Delay, 0.0f);
    EXPECT_EQ(judge.GetPosition()->x, 4.15f);
    EXPECT_EQ(judge.m_LookMode, OFFICIAL_LOOK_AT_BALL);
    EXPECT_FALSE(judge.m_Playing);
    EXPECT_EQ(judge.m_LastSequence, 3) << "LJ - bend down";

    CBallBoy ballBoy;
    ballBoy.SetPlacement(6.5f, 0.0f, 18.8f, 180.0f);
    ballBoy.m_State = 3;
    ballBoy.Create(&m_BallBoyFile, FIGURE_CHAR_FIRST, BB_SEQ_GET_UP, false, nullptr);
    ballBoy.StartRecording(65536);
    ballBoy.Play(EAnimPlayMode::Forward);
    for (int32_t i = 0; i < 10; ++i)
        ballBoy.Update(FRAME);
    // The measure for the check after Reset: what the creation of ten updates' worth of record
    // takes up.
    const int32_t recorded = ballBoy.GetReplay()->GetUsed();
    ballBoy.m_State = 1;
    ballBoy.Reset();
    EXPECT_EQ(ballBoy.m_State, 0);
    EXPECT_FALSE(ballBoy.m_Playing);
    EXPECT_EQ(ballBoy.GetSequenceData(), m_BallBoyFile.m_Sequences[1].get()) << "bb - get up";
    EXPECT_NEAR(ballBoy.GetCurrentTime(), 0.0001f, 1e-5f);
    // One snapshot of the reset pose.
    EXPECT_GT(ballBoy.GetReplay()->GetUsed(), 0);
    // Unlike the judge's and the umpire's, the ball boy's record is not empty after Reset. One
    // snapshot against ten recorded updates is about a tenth, so the limit of a fifth leaves room
    // for overhead.
    EXPECT_LT(ballBoy.GetReplay()->GetUsed(), recorded / 5);

    CUmpire umpire;
    umpire.Create(&m_UmpireFile, FIGURE_CHAR_FIRST, UMP_SEQ_READ_SCORE, false, nullptr);
    umpire.StartRecording(65536);
    umpire.Play(EAnimPlayMode::Forward);
    umpire.Update(FRAME);
    ASSERT_FALSE(umpire.GetReplay()->IsEmpty());
    umpire.Reset();
    EXPECT_TRUE(umpire.GetReplay()->IsEmpty());
    EXPECT_EQ(umpire.m_LookMode, OFFICIAL_LOOK_AT_BALL);
}

TEST_F(CharacterOfficialTest, TheUmpireTurnsBackToItsOffset)
{
    CUmpire umpire;
    umpire.SetPlacement(-7.885f, 2.253f, 0.008f, 90.0f);
    umpire.Create(&m_UmpireFile, FIGURE_CHAR_FIRST, UMP_SEQ_READ_SCORE, false, nullptr);
    umpire.SetRotationOffset(90.0f);
    // Target and current rotation are set to 0 after the offset, so only the umpire's own updates
    // can bring back the 90 degrees.
    umpire.SetTargetRotation(0.0f, 0.0f);
    umpire.SetCurrentRotation(0.0f);
    for (int32_t i = 0; i < 30; ++i)
        umpire.Update(FRAME);
    EXPECT_EQ(umpire.m_TargetRotation, 90.0f);
    // 720 degrees a second is 12 a frame, so 90 degrees take 8 updates of the 30. Eight steps
    // would make 96, and the exact comparison shows that the turn stops at its target.
    EXPECT_EQ(umpire.m_CurrentRotation, 90.0f) << "at 720 degrees a second";
    EXPECT_FALSE(umpire.OnEndOfSequence(0));
}

TEST_F(CharacterOfficialTest, OfficialsWearTwoCharactersHoldingAReferenceOnEach)
{
    const auto references = [this](int32_t i)
    { return m_JudgeFile.m_Characters[static_cast<size_t>(i)]->m_RefCount; };
    {
        // The inner block ends the judge's life before the last two checks, which therefore
        // include what its destructor gives back.
        CLineJudge judge;
        MakeJudge(&judge, {4.15f, 0.0f, 17.0f});
        // Read after the judge is made, so that references taken by its creation are not mistaken
        // for those of the pair.
        const int32_t first = references(0);
        const int32_t second = references(1);
        judge.SetCharacterIndices(0, 1);
        EXPECT_EQ(references(0), first + 1);
        EXPECT_EQ(references(1), second + 1);
        judge.SwitchCharacter(2);
        // Set 2 is the alternate, here character 1, and set 0 the first of the pair: the argument
        // is not a character index.
        EXPECT_EQ(judge.m_CharacterIndex, 1);
        EXPECT_TRUE(judge.HasModel());
        EXPECT_FALSE(judge.m_Playing) << "posed by one step, then still again";
        judge.SwitchCharacter(1);
        EXPECT_EQ(judge.m_CharacterIndex, 1) << "1 is no set";
        // A second pair releases the first; an alternate of -1 is none.
        judge.SetCharacterIndices(0, -1);
        EXPECT_EQ(judge.m_AlternateCharacter, -1);
        judge.SwitchCharacter(2);
        // With no alternate the switch does nothing, and the judge goes on wearing character 1
        // although the new pair no longer names it.
        EXPECT_EQ(judge.m_CharacterIndex, 1);
        judge.SwitchCharacter(0);
        EXPECT_EQ(judge.m_CharacterIndex, 0);
        // Compared only after the switch back to 0, when neither the pair nor the worn model uses
        // character 1.
        EXPECT_EQ(references(1), second);
    }
    // The 1 left is the reference given by Open.
    EXPECT_EQ(references(0), 1) << "all given back";
    EXPECT_EQ(references(1), 1);
}

TEST_F(CharacterOfficialTest, OfficialsLookAtTheBallOrTheUmpireDuringAMatch)
{
    CBall& ball = MatchBall();
    if (!gc_GameState.GetBall())
        gc_GameState.AddBall(&ball);
    ball.m_Position = {1.0f, 2.0f, 3.0f};
    auto umpire = std::make_unique<CUmpire>();
    umpire->SetPlacement(-7.885f, 2.253f, 0.0f, 90.0f);
    umpire->Create(&m_UmpireFile, FIGURE_CHAR_FIRST, UMP_SEQ_READ_SCORE, false, nullptr);
    // Taken before the move, which leaves the unique_ptr empty and makes the court the owner.
    CUmpire* chair = umpire.get();
    gc_Court.m_Umpire = std::move(umpire);
    RwV3d head;
    CAnimChar::GetBoneFramePos(&head, chair->GetAttachFrame(ATTACH_HEAD));
    // The chair stands at 2.253, so the point must lie more than 1.2 m above it, as a head does
    // and the figure's base does not.
    ASSERT_GT(head.y, 3.5f);

    CLineJudge judge;
    MakeJudge(&judge, {4.15f, 0.0f, 17.0f});
    const struct
    {
        int32_t m_Mode;
        bool m_InMatch;
        const RwV3d* m_Target; // null: none
    } cases[] = {
        {OFFICIAL_LOOK_AT_BALL, true, &ball.m_Position},
        {OFFICIAL_LOOK_AT_UMPIRE, true, &head},
        {OFFICIAL_LOOK_AT_BALL, false, nullptr},
        {OFFICIAL_LOOK_AT_UMPIRE, false, nullptr},
        {0, true, nullptr},
    };
    for (const auto& c : cases)
    {
        gc_GameState.SetInMatch(c.m_InMatch);
        judge.m_LookMode = c.m_Mode;
        // Set beforehand, so the cases without a target prove that the update clears the flag and
        // does not merely leave it alone.
        judge.m_LookTargetSet = true;
        EXPECT_TRUE(judge.UpdateLookAt(nullptr)) << "the base look, from the head";
        EXPECT_EQ(judge.m_LookTargetSet, c.m_Target != nullptr) << c.m_Mode << " " << c.m_InMatch;
        if (c.m_Target)
        {
            EXPECT_NEAR(judge.m_LookTarget.x, c.m_Target->x, 1e-4f);
            EXPECT_NEAR(judge.m_LookTarget.y, c.m_Target->y, 1e-4f);
            EXPECT_NEAR(judge.m_LookTarget.z, c.m_Target->z, 1e-4f);
        }
    }
}

TEST_F(CharacterOfficialTest, AHiddenOfficialIsNeitherDrawnNorShadowed)
{
    // At this level the methods log their entry, and the counts below depend on those lines.
    gc_TraceSettings.m_Level = 10;
    CBallBoy ballBoy;
    ballBoy.Create(&m_BallBoyFile, FIGURE_CHAR_FIRST, BB_SEQ_GET_UP, false, nullptr);
    for (uint8_t hidden : {uint8_t{0}, uint8_t{1}})
    {
        ballBoy.m_Hidden = hidden;
        m_Trace.Take();
        ballBoy.Render();
        ballBoy.RenderShadow();
        const std::string log = m_Trace.Take();
        // The line comes from the base class, so its absence shows that a hidden official returns
        // before the base is reached.
        EXPECT_EQ(Count(log, "CAnimChar::Render() Entered\n"), hidden ? 0 : 1);
        EXPECT_EQ(Count(log, "CAnimChar::RenderShadow() Entered\n"), hidden ? 0 : 1);
    }
}

} // namespace
