// The cut-scenes over the fake match and a sample arena's camera script:
// the players' poses and reactions, the choice of the scene's views by the
// match's state, the flags and scripted draws, the scene's clock and its
// end.
#include "camera/cinematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "assets/court_names.h"
#include "camera/camera.h"
#include "tests/camera/camera_fixture.h"
#include "tools/camscript/camscript_arenas.h"

namespace
{

// One frame at 60 a second, the step the tests feed to the scene.
constexpr float FRAME = 1.0f / 60.0f;
constexpr float PI = 3.14159265f;

// Starts each test on a singles court with TVCAM in slot 0, the view a scene is expected to save
// and bring back. Tests about doubles load the arena again.
class CinematicTest : public CCameraTest
{
protected:
    void SetUp() override
    {
        // The base has to come first: loading the arena needs its camera manager and fake game.
        CCameraTest::SetUp();
        LoadArena(false);
    }

    void TearDown() override
    {
        // The test made the clump and still owns it; the scene only hands it to a player. It is
        // destroyed while RenderWare still runs.
        if (m_Trophy)
            RpClumpDestroy(m_Trophy);
        CCameraTest::TearDown();
    }

    // A sample match court's camera script, in the start view.
    void LoadArena(bool doubles)
    {
        // The fake game's player count must agree with the script, since doubles courts have files
        // in a folder of their own ending in .DBL.
        m_Services.m_Singles = !doubles;
        std::map<std::string, std::vector<uint8_t>> files;
        std::string error;
        ASSERT_TRUE(camscript::ArenaFiles(APP_COURT_NAMES[0], doubles, &files, &error)) << error;
        OpenArchive(files);
        const std::string folder =
            std::string("ARENAS\\") + APP_COURT_NAMES[0] + (doubles ? ".DBL" : "") + "\\";
        ASSERT_TRUE(m_Camera->LoadScript((folder + "CAMERA.INF").c_str()));
        // Selects the slot explicitly, because a test that reloads the arena may have left another
        // one current.
        m_Camera->Select(0);
        m_Camera->ChangeView("TVCAM", false, false, false);
    }

    // The slot's current view's name; "" without one.
    std::string ViewOf(int32_t slot)
    {
        // Both a slot without a view and a view without a name give "", so callers can compare
        // strings without a null check.
        const CCameraBlock* view = m_Camera->GetCurrentView(slot);
        return view && view->GetName() ? view->GetName() : "";
    }

    bool Called(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // In singles the two players are numbers 0 and 2, the first of each team; 1 and 3 are the
    // partners in doubles.
    CPlayer* Player(int32_t i) { return m_Services.m_Players[i]; }

    // Has no camera manager until MakeScene replaces it. Calling MakeScene again gives a fresh
    // scene, without the flags, duration and last reactions of the one before.
    CCinematic m_Scene{nullptr};
    RpClump* m_Trophy = nullptr;

    // The scene works on the test's camera manager.
    void MakeScene() { m_Scene = CCinematic(m_Camera.get()); }
};

TEST_F(CinematicTest, SettersReturnThePreviousValue)
{
    MakeScene();
    EXPECT_FLOAT_EQ(m_Scene.GetTimeScale(), 1.0f);
    // Each setter returns what it replaces: the first call gives the fresh scene's 0, the second
    // the 0x210 just set.
    EXPECT_EQ(m_Scene.SetFlags(0x210u), 0u);
    EXPECT_EQ(m_Scene.SetFlags(0x4u), 0x210u);
    EXPECT_FLOAT_EQ(m_Scene.SetDuration(3.5f), 0.0f);
    EXPECT_FLOAT_EQ(m_Scene.SetDuration(4.0f), 3.5f);
    EXPECT_EQ(m_Scene.SetNumCineCameras(2), 0);
    EXPECT_EQ(m_Scene.SetNumCineCameras(3), 2);
    // A null player has no reaction, and the call must cope with it.
    EXPECT_EQ(m_Scene.ChoosePlayerMode(nullptr), 0u);
}

TEST_F(CinematicTest, BetweenPointsTheMoodChoosesTheReactionAndARepeatIsNeutral)
{
    MakeScene();
    // The limits are not symmetric: 0.5 is still HAPPY and only more is ELATED, while -0.5 is
    // already ANGRY.
    struct Case
    {
        float mood;
        uint32_t reaction;
    } cases[] = {
        {0.6f, REACTION_ELATED},   {0.5f, REACTION_HAPPY},  {0.2f, REACTION_HAPPY},  {0.0f, REACTION_NEUTRAL},
        {-0.3f, REACTION_UNHAPPY}, {-0.5f, REACTION_ANGRY}, {-0.9f, REACTION_ANGRY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mood);
        m_Services.m_Moods[0] = c.mood;
        // A new scene for each row: the scene remembers the last reaction, and 0.5 and 0.2 in a
        // row are both HAPPY, so the second would otherwise come out neutral.
        MakeScene();
        EXPECT_EQ(m_Scene.ChoosePlayerMode(Player(0)), c.reaction);
        // The same class a second time is the neutral one.
        EXPECT_EQ(m_Scene.ChoosePlayerMode(Player(0)), REACTION_NEUTRAL);
    }
    // The mood is asked by the player's application slot: team 1's player
    // is slot 1 in singles.
    m_Services.m_Moods[1] = 0.9f;
    // Player number 2 reads mood 1, not 2. The first player's mood was left at -0.9, so a mix-up
    // would show as a different reaction.
    EXPECT_EQ(m_Scene.ChoosePlayerMode(Player(2)), REACTION_ELATED);
}

TEST_F(CinematicTest, APlayerNearTheNetStepsBackAndTurnsToItsBaseline)
{
    MakeScene();
    // A player closer to the net than 2 is moved out to z = 2 or -2 on its own half, with x kept.
    // In the fourth row player 2 lost the point, which counts as won for player 0.
    struct Case
    {
        RwV3d at;
        int32_t lastPlayer;
        bool lastWon;
        RwV3d placed;
        float lookX, lookZ;
    } cases[] = {
        // Player 0 won the point: it looks to the right of its baseline.
        {{1.0f, 0.0f, 1.2f}, 0, true, {1.0f, 0.0f, 2.0f}, 1.5f, 11.0f},
        // Player 0 lost it; another player won: the left.
        {{1.0f, 0.0f, 1.2f}, 0, false, {1.0f, 0.0f, 2.0f}, -1.5f, 11.0f},
        {{1.0f, 0.0f, 1.2f}, 2, true, {1.0f, 0.0f, 2.0f}, -1.5f, 11.0f},
        // The other half; away from the net it stays.
        {{-2.0f, 0.0f, -0.5f}, 2, false, {-2.0f, 0.0f, -2.0f}, 1.5f, -11.0f},
        {{-2.0f, 0.0f, -8.0f}, 0, true, {-2.0f, 0.0f, -8.0f}, 1.5f, -11.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.z);
        m_Services.m_Positions[0] = c.at;
        m_Services.m_LastPointPlayer = c.lastPlayer;
        m_Services.m_LastPointWon = c.lastWon;
        m_Services.Take();
        m_Scene.ChoosePlayerMode(Player(0));
        EXPECT_V3D_NEAR(m_Services.m_Positions[0], c.placed, 1e-6f);
        // The heading is measured from where the player stood before the step back. For the first
        // row that is atan2(1.5 - 1, 11 - 1.2) = 2.9 degrees, with 0 along +z and 90 along +x.
        const float heading = std::atan2(c.lookX - c.at.x, c.lookZ - c.at.z) * 180.0f / PI;
        EXPECT_NEAR(m_Services.m_Headings[0], heading, 1e-3f);
        // Heading and target are the same, so the player has turned at once and does not swing
        // round in view.
        EXPECT_NEAR(m_Services.m_TargetHeadings[0], heading, 1e-3f);
        // Between points the players keep walking to their places.
        for (const std::string& call : m_Services.Take())
            EXPECT_EQ(call.find("SetPlayerMovingToTarget"), std::string::npos) << call;
    }
}

TEST_F(CinematicTest, TheHumanOfAWonFinalHoldsTheTrophyAndTheComputerPartnerStandsBeside)
{
    // Partners exist only in doubles, so this replaces the singles court that SetUp loaded.
    LoadArena(true);
    m_Trophy = RpClumpCreate();
    // An empty clump is enough: the test only checks which player is given this pointer.
    m_Services.m_Models["SLVCUP.DFF"] = m_Trophy;
    m_Services.m_MatchResult = 2;
    m_Services.m_WinningTeam = 0;
    // Either order of a human and a computer player.
    for (const int32_t computer : {1, 0})
    {
        SCOPED_TRACE(computer);
        MakeScene();
        m_Services.m_Computer[0] = computer == 0;
        m_Services.m_Computer[1] = computer == 1;
        // Cleared for each round, or the trophy given out in the first would still be found in the
        // second.
        m_Services.m_HeldClumps[0] = m_Services.m_HeldClumps[1] = nullptr;
        m_Scene.SetDuration(10.0f);
        m_Scene.Start();
        // The players are 0 and 1, so the human is whichever the computer is not.
        const int32_t human = 1 - computer;
        // The places go with the role and not with the player's number: the human takes the middle
        // and the computer player stands one unit to the side and one behind.
        EXPECT_V3D_NEAR(m_Services.m_Positions[human], (RwV3d{0.0f, 0.0f, 2.0f}), 0.0f);
        EXPECT_V3D_NEAR(m_Services.m_Positions[computer], (RwV3d{1.0f, 0.0f, 3.0f}), 0.0f);
        EXPECT_EQ(m_Services.m_HeldClumps[human], m_Trophy);
        EXPECT_EQ(m_Services.m_HeldClumps[computer], nullptr);
        for (const int32_t i : {0, 1})
        {
            EXPECT_FLOAT_EQ(m_Services.m_Headings[i], 90.0f);
            EXPECT_FLOAT_EQ(m_Services.m_Directions[i], 90.0f);
            EXPECT_FALSE(m_Services.m_Moving[i]);
        }
        EXPECT_TRUE(m_Services.m_TrophyFlag);
        const auto calls = m_Services.Take();
        char trophy[64];
        // Reactions are recorded as text with the flag in hex, so the expected lines are built
        // with the number of the player in each role.
        snprintf(trophy, sizeof trophy, "Reaction %d 0x40000000 1", human);
        EXPECT_TRUE(Called(calls, trophy));
        snprintf(trophy, sizeof trophy, "Reaction %d 0x80000000 1", computer);
        EXPECT_TRUE(Called(calls, trophy));
        // The line judges line up across the court.
        EXPECT_TRUE(Called(calls, "PlaceLineJudge 0 -5 0 0.6 90"));
        EXPECT_TRUE(Called(calls, "PlaceLineJudge 3 -5 0 -1.4 90"));
        EXPECT_TRUE(Called(calls, "QueueLineJudgeRelax 2 0.1"));
        EXPECT_TRUE(Called(calls, "SetBallBoysFlag 1"));
        // Reset so that the second round has to raise the flag itself.
        m_Services.m_TrophyFlag = false;
    }

    // Without the model the pose and the class stay, and it is logged.
    m_Services.m_Models.clear();
    MakeScene();
    m_Trace.Take();
    // The loop ended with player 0 as the computer, so player 1 is the human here. It keeps the
    // trophy reaction though there is no model to hold, and its partner is chosen as before.
    EXPECT_EQ(m_Scene.ChoosePlayerMode(Player(1)), REACTION_TROPHY);
    EXPECT_NE(m_Trace.Take().find("SLVCUP.DFF NOT FOUND\n"), std::string::npos);
    EXPECT_FALSE(m_Services.m_TrophyFlag);
    EXPECT_EQ(m_Scene.ChoosePlayerMode(Player(0)), REACTION_TROPHY_PARTNER);
}

TEST_F(CinematicTest, AtTheEndOfAMatchWinnersStandAndLosersSitOrStoop)
{
    // A fixed draw, which the winner's heading uses as a variation in degrees: 140 + 7 for team 0,
    // and -5 - 7 for team 1, where it is subtracted.
    m_Services.m_Rand = 7;
    // Each row gives the match's state and, for one player of each team, the place, heading and
    // reaction. The first two rows differ in mode and round, and only the winner's heading
    // changes, from 147 to 167.
    struct Case
    {
        const char* what;
        int32_t result;
        int32_t winningTeam;
        int32_t gameMode;
        int32_t round;
        RwV3d place[2]; // players 0 and 2 (singles)
        float heading[2];
        uint32_t reaction[2];
    } cases[] = {
        {"won",
         1,
         0,
         2,
         1,
         {{2.5f, 0.0f, -10.0f}, {-7.8f, 0.1f, -2.8f}},
         {140.0f + 7.0f, 90.0f},
         {REACTION_WON_MATCH, REACTION_CHAIRS}},
        // Arcade rounds before the last turn the winner 20 degrees more.
        {"arcade round 2",
         1,
         0,
         3,
         2,
         {{2.5f, 0.0f, -10.0f}, {-7.8f, 0.1f, -2.8f}},
         {160.0f + 7.0f, 90.0f},
         {REACTION_WON_MATCH, REACTION_CHAIRS}},
        // A lost arcade match: team 0 stoops at its end, team 1 stands.
        {"lost",
         -1,
         1,
         3,
         5,
         {{-0.5f, 0.0f, -9.5f}, {2.5f, 0.0f, 10.0f}},
         {35.0f, -5.0f - 7.0f},
         {REACTION_LOST_MATCH, REACTION_WON_MATCH}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeScene();
        m_Services.m_MatchResult = c.result;
        m_Services.m_WinningTeam = c.winningTeam;
        m_Services.m_GameMode = c.gameMode;
        m_Services.m_ArcadeRound = c.round;
        for (int32_t k = 0; k < 2; ++k)
        {
            EXPECT_EQ(m_Scene.ChoosePlayerMode(Player(2 * k)), c.reaction[k]) << k;
            EXPECT_V3D_NEAR(m_Services.m_Positions[2 * k], c.place[k], 1e-6f);
            EXPECT_FLOAT_EQ(m_Services.m_Headings[2 * k], c.heading[k]) << k;
            // Once the match is over a placed player must not walk off to a position for the next
            // point.
            EXPECT_FALSE(m_Services.m_Moving[2 * k]) << k;
        }
    }
}

TEST_F(CinematicTest, AtAChangeOfEndsDoublesPlayersSitInPairs)
{
    LoadArena(true);
    MakeScene();
    m_Services.m_EndsChanged = true;
    // Partners sit 0.9 apart, at z = 2.8 and 3.7, and the other team mirrors them across the net
    // at -2.8 and -3.7.
    const RwV3d places[4] = {
        {-8.95f, 0.1f, 2.8f}, {-8.95f, 0.1f, 3.7f}, {-8.95f, 0.1f, -2.8f}, {-8.95f, 0.1f, -3.7f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_Scene.ChoosePlayerMode(Player(i)), REACTION_CHAIRS) << i;
        EXPECT_V3D_NEAR(m_Services.m_Positions[i], places[i], 1e-5f);
        EXPECT_FLOAT_EQ(m_Services.m_TargetHeadings[i], 90.0f);
    }
    // In a tie-break the ends change without the chairs.
    m_Services.m_TieBreak = true;
    // The ends still count as changed here, so only the tie-break keeps the player off the chair.
    // Which other reaction it gets is left open.
    EXPECT_NE(m_Scene.ChoosePlayerMode(Player(0)), REACTION_CHAIRS);
}

TEST_F(CinematicTest, TheSlowestReactionSetsTheScenesPaceAndABrokenOneIsIgnored)
{
    // The lower speed wins, as long as it is a positive number. In the third row 0 is skipped and
    // 0.6 counts; in the last neither is usable, so the scale stays 1.
    struct Case
    {
        float speeds[2]; // players 0 and 2
        float scale;
    } cases[] = {
        {{1.0f, 0.5f}, 0.5f},
        {{0.75f, 0.35f}, 0.35f},
        {{0.0f, 0.6f}, 0.6f},
        {{std::numeric_limits<float>::quiet_NaN(), -1.0f}, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        MakeScene();
        m_Services.m_ReactionSpeeds[0] = c.speeds[0];
        m_Services.m_ReactionSpeeds[2] = c.speeds[1];
        m_Scene.SetFlags(CINEMATIC_RUNNING | CINEMATIC_SIDE0);
        m_Scene.SetDuration(2.0f);
        m_Scene.Start();
        EXPECT_FLOAT_EQ(m_Scene.GetTimeScale(), c.scale);
        m_Scene.EndScene();
        // The slow pace belongs to the scene alone; ending it has to give the game its normal
        // speed back.
        EXPECT_FLOAT_EQ(m_Scene.GetTimeScale(), 1.0f);
    }
}

TEST_F(CinematicTest, AtHalfSpeedTheSceneLastsTwiceAsLong)
{
    MakeScene();
    // Scene time runs at half of real time, so a duration of 2 seconds takes 4, which is 240
    // frames at 60 a second.
    m_Services.m_ReactionSpeeds[0] = 0.5f;
    m_Scene.SetFlags(CINEMATIC_RUNNING | CINEMATIC_SIDE0);
    m_Scene.SetDuration(2.0f);
    m_Scene.Start();
    m_Services.Take();
    int32_t requested = 0;
    // Stops at the first request. The limit of 300 lies well past the expected 240, so a request
    // that never comes fails the check below and does not hang the test.
    for (int32_t frame = 1; frame <= 300 && requested == 0; ++frame)
    {
        m_Scene.Process(FRAME);
        const auto calls = m_Services.Take();
        if (Called(calls, "RequestEndCutScene"))
            requested = frame;
        EXPECT_TRUE(Called(calls, "SetBlurAmount 64"));
    }
    // One frame of tolerance, because adding up 1/60 in floats may cross the end a frame early or
    // late.
    EXPECT_NEAR(requested, 240, 1);
    // The score messages run in real time, the world in scene time.
    EXPECT_NEAR(m_Services.m_ScoreMessageTime, requested * FRAME, 1e-3f);
    // The scale applies to the world only: after 240 frames the messages have run 4 seconds and
    // the world 2.
    EXPECT_NEAR(m_Services.m_WorldTime, requested * FRAME * 0.5f, 1e-3f);
}

// The views of a scene between points, by the draws: 95 in 100 a cinematic
// view round a player (10 in 100 of those with the inset score camera when
// the court has no display boards), else the score camera.
TEST_F(CinematicTest, TheScenesCameraIsDrawnBetweenPoints)
{
    Make2View();
    // Making the split and inset cameras may leave another slot current, and a scene is started
    // from the game's slot 0.
    m_Camera->Select(0);
    // The first draw is taken against 95 and the second against 90. 94 and 89 are the last values
    // on one side, 95 and 90 the first on the other. With display boards even 99 brings no inset.
    struct Case
    {
        const char* what;
        uint32_t flags;
        std::vector<int32_t> draws;
        bool boards;
        const char* gameView;
        const char* inset;
        int32_t side;
    } cases[] = {
        {"cinematic", CINEMATIC_RUNNING | CINEMATIC_SIDE0, {94, 89}, false, "CINEMATIC1", "", 0},
        {"inset", CINEMATIC_RUNNING | CINEMATIC_SIDE0, {0, 90}, false, "CINEMATIC1", "SCORECAM", 0},
        {"boards", CINEMATIC_RUNNING | CINEMATIC_SIDE0, {0, 99}, true, "CINEMATIC1", "", 0},
        {"side 1", CINEMATIC_RUNNING | CINEMATIC_SIDE1, {0, 0}, false, "CINEMATIC1", "", 1},
        {"score camera", CINEMATIC_RUNNING | CINEMATIC_SIDE0, {95}, false, "SCORECAM", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both slots go back to TVCAM, so a view left from the row before cannot pass for this
        // row's. Slot 0 comes last and stays selected for the scene.
        m_Camera->Select(4);
        m_Camera->ChangeView("TVCAM", false, false, false);
        m_Camera->Select(0);
        m_Camera->ChangeView("TVCAM", false, false, false);
        MakeScene();
        m_Services.m_Draws.assign(c.draws.begin(), c.draws.end());
        m_Services.m_DisplayBoards = c.boards;
        // Cleared so that the player found after Start was set by this row's scene.
        m_Services.m_ViewPlayers[0] = nullptr;
        m_Scene.SetFlags(c.flags);
        m_Scene.Start();
        // Start works on slot 4 for the inset and must come back to slot 0, where the rest of the
        // game expects to be.
        EXPECT_EQ(m_Camera->GetCurrentIndex(), 0);
        EXPECT_EQ(ViewOf(0), c.gameView);
        // Without an inset slot 4 must be left as it was, on TVCAM.
        EXPECT_EQ(ViewOf(4), *c.inset ? c.inset : "TVCAM");
        EXPECT_EQ((m_Scene.GetFlags() & CINEMATIC_INSET) != 0, *c.inset != '\0');
        if (std::string(c.gameView) == "CINEMATIC1")
        {
            // The follow framing of the shown side's player.
            EXPECT_EQ(View("CINEMATIC1")->m_TargetSource, CAMSRC_TEAM1 + c.side);
            EXPECT_EQ(m_Services.m_ViewPlayers[0], Player(2 * c.side));
        }
        // The saved view comes back at the end.
        m_Scene.EndScene();
        EXPECT_EQ(ViewOf(0), "TVCAM");
    }
}

TEST_F(CinematicTest, ACinematicViewStandsOffThePlayersFacingAtOneOfFourHeights)
{
    // Player 0 at (0.5, 0, 9), turned by the scene towards its baseline.
    struct Case
    {
        // The draws turn into an angle of 20 degrees plus the spread, to one side for parity 1 and
        // to the other for 0: spread 7 gives 27 or -27, 19 gives 39. The shot picks the height and
        // the zoom.
        int32_t parity, spread, shot;
        float turn; // degrees off the facing
        float height, from, to;
    } cases[] = {
        {1, 7, 0, 27.0f, 2.4f, 0.35f, 0.25f},
        {0, 7, 1, -27.0f, 2.6f, 0.28f, 0.2f},
        {1, 19, 2, 39.0f, 2.3f, 0.35f, 0.25f},
        {0, 0, 3, -20.0f, 2.5f, 0.25f, 0.45f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shot);
        m_Camera->ChangeView("TVCAM", false, false, false);
        MakeScene();
        // 95 in 100, no inset; singles: no draw for the player.
        m_Services.m_Draws = {0, 0, c.parity, c.spread, c.shot};
        m_Scene.SetFlags(CINEMATIC_RUNNING | CINEMATIC_SIDE0);
        m_Scene.Start();
        const CCameraBlock* view = View("CINEMATIC1");
        // Read after Start, because Start itself turns the player and the camera's angle is
        // measured from that new facing.
        const float a = (m_Services.m_Headings[0] + c.turn) * PI / 180.0f;
        // The camera stands 5 units from the player, with the angle counted from +z as the
        // headings are.
        const RwV3d expected = {0.5f + 5.0f * std::sin(a), c.height, 9.0f + 5.0f * std::cos(a)};
        EXPECT_V3D_NEAR(view->m_StartPosition, expected, 1e-4f);
        EXPECT_FLOAT_EQ(view->m_FOVFrom, c.from);
        EXPECT_FLOAT_EQ(view->m_FOVTo, c.to);
        EXPECT_FLOAT_EQ(view->m_FOVTime, 250.0f);
        // All five draws must be used up: one more or fewer would shift the meaning of the later
        // ones.
        EXPECT_TRUE(m_Services.m_Draws.empty());
        m_Scene.EndScene();
    }
}

TEST_F(CinematicTest, ASplitSceneShowsEachSideInItsHalf)
{
    for (const bool doubles : {false, true})
    {
        SCOPED_TRACE(doubles ? "doubles" : "singles");
        LoadArena(doubles);
        Make2View();
        m_Camera->Select(0);
        MakeScene();
        // Doubles: team 0's second player and team 1's first.
        m_Services.m_Draws =
            doubles ? std::deque<int32_t>{1, 0, 0, 0, 0, 0, 0, 0} : std::deque<int32_t>{0, 0, 0, 0, 0, 0};
        m_Scene.SetFlags(CINEMATIC_SPLIT | CINEMATIC_SIDE0 | CINEMATIC_SIDE1);
        m_Scene.Start();
        EXPECT_EQ(m_Camera->GetCurrentIndex(), 0);
        // The halves live in slots 2 and 3, so the game's own view in slot 0 is not replaced.
        EXPECT_EQ(ViewOf(0), "TVCAM");
        EXPECT_EQ(ViewOf(2), "CINEMATIC1");
        EXPECT_EQ(ViewOf(3), "CINEMATIC2");
        EXPECT_EQ(m_Services.m_ViewPlayers[2], doubles ? Player(1) : Player(0));
        EXPECT_EQ(m_Services.m_ViewPlayers[3], Player(2));
        EXPECT_EQ(View("CINEMATIC2")->m_TargetSource, CAMSRC_TEAM2);
        // Singles halves are narrow: the zoom is 0.6 of the doubles one.
        EXPECT_FLOAT_EQ(View("CINEMATIC1")->m_FOVFrom, 0.35f * (doubles ? 1.0f : 0.6f));
        for (int32_t i = 0; i < 4; ++i)
        {
            // In singles two of the four numbers have no player and are skipped. Index turns the
            // pointer into the place where the fake keeps its data.
            if (m_Services.GetPlayer(i))
            {
                EXPECT_EQ(m_Services.m_Details[m_Services.Index(m_Services.GetPlayer(i))], 2) << i;
            }
        }
        // Each half is processed and drawn; the game view is not.
        m_Services.Take();
        m_Scene.Process(FRAME);
        m_Scene.Render();
        const auto calls = m_Services.Take();
        EXPECT_TRUE(Called(calls, "RenderGame 2"));
        EXPECT_TRUE(Called(calls, "RenderGame 3"));
        EXPECT_FALSE(Called(calls, "RenderGame 0"));
        m_Scene.EndScene();
        // The next round makes the split cameras again on a new arena, so this one's go first and
        // the fixture's flag is kept in step.
        m_Camera->Destroy2View();
        m_TwoView = false;
        // Back to 0, so that the next round's check for detail 2 cannot pass on this round's
        // values.
        for (int32_t& detail : m_Services.m_Details)
            detail = 0;
    }
}

TEST_F(CinematicTest, TheEndOfAMatchIsShotByTheWinningCamera)
{
    // The shown team is normally the winner, but with result -1 it is team 0 although team 1 won.
    // The zoom goes with the shown team: 0.25 to 0.75 for team 1, 0.85 to 0.25 for team 0.
    struct Case
    {
        const char* what;
        int32_t result;
        int32_t winningTeam;
        int32_t shownTeam;
        float from, to;
    } cases[] = {
        {"won", 1, 1, 1, 0.25f, 0.75f},
        {"final", 2, 0, 0, 0.85f, 0.25f},
        // A lost arcade match shows team 0 zooming in.
        {"lost", -1, 1, 0, 0.85f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Camera->ChangeView("TVCAM", false, false, false);
        MakeScene();
        m_Services.m_MatchResult = c.result;
        m_Services.m_WinningTeam = c.winningTeam;
        // Empties the record just before Start, so the cheer found below belongs to this scene.
        m_Services.Take();
        m_Scene.Start();
        EXPECT_EQ(ViewOf(0), "WINNINGCAM");
        const CCameraBlock* view = View("WINNINGCAM");
        EXPECT_EQ(view->m_PositionSource, CAMSRC_CINEMATICWINNER);
        EXPECT_EQ(view->m_TargetSource, CAMSRC_TEAM1 + c.shownTeam);
        EXPECT_FLOAT_EQ(view->m_FOVFrom, c.from);
        EXPECT_FLOAT_EQ(view->m_FOVTo, c.to);
        EXPECT_EQ(m_Services.m_ViewPlayers[0], Player(2 * c.shownTeam));
        // No flags were set beforehand; at the end of a match Start chooses the plain running
        // scene by itself.
        EXPECT_TRUE(m_Scene.GetFlags() & CINEMATIC_RUNNING);
        EXPECT_TRUE(Called(m_Services.Take(), "CrowdCheer 3"));
    }

    // At a change of ends the umpire's camera, never split.
    m_Services.m_MatchResult = 0;
    m_Services.m_EndsChanged = true;
    MakeScene();
    m_Scene.SetFlags(CINEMATIC_SPLIT);
    m_Scene.Start();
    EXPECT_EQ(ViewOf(0), "UMPIRECAM");
    // Compared as a whole: the split flag asked for must be gone, not merely joined by the running
    // one.
    EXPECT_EQ(m_Scene.GetFlags(), CINEMATIC_RUNNING);
}

TEST_F(CinematicTest, WithoutItsViewsASceneKeepsTheGameViewAndEndsOnItsTimer)
{
    // Replaces the arena's script with a single view, so that neither CINEMATIC1 nor WINNINGCAM
    // can be found.
    ASSERT_TRUE(LoadText("CAMERA NAME TV FIXED POSITION 0 5 20 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"));
    m_Camera->ChangeView("TV", false, false, false);
    for (const int32_t result : {0, 1})
    {
        SCOPED_TRACE(result);
        MakeScene();
        m_Services.m_MatchResult = result;
        m_Scene.SetFlags(CINEMATIC_RUNNING | CINEMATIC_SIDE0);
        m_Scene.SetDuration(0.5f);
        m_Trace.Take();
        m_Scene.Start();
        EXPECT_EQ(ViewOf(0), "TV");
        // The log names the view that was looked for: the winning camera with a match result, the
        // first cinematic one without.
        EXPECT_NE(m_Trace.Take().find(result ? "no WINNINGCAM" : "no CINEMATIC1"), std::string::npos);
        m_Services.Take();
        // 31 frames are 0.517 seconds, one frame past the duration of 0.5, so rounding cannot
        // leave the timer just short.
        for (int32_t frame = 0; frame < 31; ++frame)
            m_Scene.Process(FRAME);
        EXPECT_TRUE(Called(m_Services.Take(), "RequestEndCutScene"));
        m_Scene.EndScene();
    }
}

TEST_F(CinematicTest, TheGameViewAndTheInsetAreProcessedAndDrawn)
{
    Make2View();
    m_Camera->Select(0);
    MakeScene();
    // 0 chooses a cinematic view and 90 is the lowest draw that adds the inset.
    m_Services.m_Draws = {0, 90};
    m_Scene.SetFlags(CINEMATIC_RUNNING | CINEMATIC_SIDE0);
    m_Scene.Start();
    ASSERT_TRUE(m_Scene.GetFlags() & CINEMATIC_INSET);
    const float before = View("CINEMATIC1")->GetFOV();
    // The two slots are told apart by what moves in them: the score camera advances along its
    // spline, the cinematic view changes its zoom.
    const float insetBefore = View("SCORECAM")->m_PositionSplineTime;
    m_Scene.Process(FRAME);
    EXPECT_GT(View("SCORECAM")->m_PositionSplineTime, insetBefore);
    EXPECT_NE(View("CINEMATIC1")->GetFOV(), before);
    EXPECT_EQ(m_Camera->GetCurrentIndex(), 0);
    m_Services.Take();
    m_Scene.Render();
    const auto calls = m_Services.Take();
    const auto game = std::find(calls.begin(), calls.end(), "RenderGame 0");
    const auto inset = std::find(calls.begin(), calls.end(), "RenderGame 4");
    ASSERT_NE(game, calls.end());
    ASSERT_NE(inset, calls.end());
    // The order matters because the inset lies over the game's picture; drawn first, it would be
    // covered.
    EXPECT_LT(game, inset);
    // Rendering goes through slot 4 and has to hand slot 0 back as the current one.
    EXPECT_EQ(m_Camera->GetCurrentIndex(), 0);
}

TEST_F(CinematicTest, WhenTheMatchGoesOnTheSceneEndsOnTheSavedViewWithAFlash)
{
    LoadArena(true);
    // The flash at the end of a scene uses the screen effect and its rasters, so both must exist
    // before EndScene.
    ASSERT_TRUE(m_Camera->CreateScreenEffect());
    m_Camera->CreateFrontAndBackBufferTextureRasters(m_Colour);
    for (const uint32_t side : {CINEMATIC_SIDE0, CINEMATIC_SIDE1})
    {
        SCOPED_TRACE(side);
        m_Camera->ChangeView("TVCAM", false, false, false);
        MakeScene();
        // Slows the scene down, so that the scale of 1 checked after EndScene has been restored
        // and was not there all along.
        m_Services.m_ReactionSpeeds[1] = 0.5f;
        m_Scene.SetFlags(CINEMATIC_RUNNING | side);
        m_Scene.Start();
        EXPECT_EQ(ViewOf(0), "CINEMATIC1");
        m_Services.Take();
        m_Scene.EndScene();
        const auto calls = m_Services.Take();
        // The side not shown walks back to its places; every player turns
        // to the net and leaves its reaction.
        const bool shownTeam0 = side == CINEMATIC_SIDE0;
        for (int32_t i = 0; i < 4; ++i)
        {
            // Players 2 and 3 are team 1. When team 0 was shown they walk back to their places,
            // and the other way round.
            const bool resumes = (i >= 2) == shownTeam0;
            EXPECT_EQ(Called(calls, "SetPlayerMovingToTarget " + std::to_string(i) + " 1"), resumes) << i;
            EXPECT_TRUE(Called(calls, "Reaction " + std::to_string(i) + " 0x0 0")) << i;
            EXPECT_FLOAT_EQ(m_Services.m_Headings[i], i < 2 ? 90.0f : -90.0f) << i;
            // A heading of 180 looks along -z and 0 along +z. The players are left a quarter turn
            // short of the target, so they are still turning as play comes back.
            EXPECT_FLOAT_EQ(m_Services.m_TargetHeadings[i], i < 2 ? 180.0f : 0.0f) << i;
        }
        EXPECT_TRUE(Called(calls, "SkipToGame"));
        EXPECT_TRUE(Called(calls, "ClearFramesToSkip"));
        EXPECT_EQ(ViewOf(0), "TVCAM");
        EXPECT_EQ(m_Camera->GetScreenEffect().m_Style, 1);
        EXPECT_FLOAT_EQ(m_Camera->GetScreenEffect().m_Duration, 1.0f);
        EXPECT_FLOAT_EQ(m_Scene.GetTimeScale(), 1.0f);
    }
}

TEST_F(CinematicTest, AfterTheMatchTheSceneEndsOnTheScoreCamera)
{
    for (const bool quit : {false, true})
    {
        SCOPED_TRACE(quit);
        m_Camera->ChangeView("TVCAM", false, false, false);
        MakeScene();
        // A result together with the match-over code makes EndScene take the way out of the match,
        // not the one back to the next point.
        m_Services.m_MatchResult = 1;
        m_Services.m_MatchOverCode = 1;
        m_Services.m_QuitCourt = quit;
        m_Scene.Start();
        // Cleared before EndScene, so that the running flag found afterwards was set by EndScene
        // itself.
        m_Scene.SetFlags(0);
        m_Services.Take();
        m_Scene.EndScene();
        const auto calls = m_Services.Take();
        EXPECT_EQ(ViewOf(0), "SCORECAM");
        // The result is used up: left at 1, it would make the next scene another end of a match.
        EXPECT_EQ(m_Services.m_MatchResult, 0);
        EXPECT_TRUE(m_Scene.GetFlags() & CINEMATIC_RUNNING);
        // Leaving the court by quitting starts no fade from here; a match played to its end does.
        EXPECT_EQ(Called(calls, "StartFadeOut"), !quit);
        EXPECT_FALSE(Called(calls, "SkipToGame"));
        EXPECT_TRUE(Called(calls, "ClearFramesToSkip"));
    }
}

} // namespace
