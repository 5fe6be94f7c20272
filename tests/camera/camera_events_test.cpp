/*
 * Runs camera event commands through the camera manager and compares the requests that the fake
 * services record, as text and in order. Some tests hand over a single command through Run; others
 * load a script and change views, so that the enter, exit and process lists run by themselves.
 * Requests pile up in the services until Take empties them, so where a test calls Take decides
 * which steps its check covers. The last two tests build very long chains of commands and views to
 * show that freeing them does not exhaust the stack.
 */
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/clump_helpers.h"
#include "camera/camera_event_command.h"
#include "tests/camera/camera_fixture.h"

namespace
{

using Calls = std::vector<std::string>;

class CameraEventsTest : public CCameraTest
{
protected:
    // Runs one command of the given word and number.
    Calls Run(int32_t id, const char* text = nullptr, float value = 0.0f)
    {
        // Drops the requests left from earlier steps, so that the returned list belongs to this
        // command alone.
        m_Services.Take();
        const CCameraEventCommand command(id, text, value);
        m_Camera->RunEventCommands(&command);
        return m_Services.Take();
    }

    // Places the game camera at (0, 5, z) looking across the court.
    void CameraAt(float z)
    {
        // The target shares the camera's z, so the view runs along x, and the position's z is what
        // tells the two ends apart.
        const RwV3d position = {0.0f, 5.0f, z};
        const RwV3d target = {10.0f, 0.0f, z};
        m_Camera->LookAt(&position, &target, -1);
    }
};

TEST_F(CameraEventsTest, EnterAndExitListsShowAndHideThePlayers)
{
    ASSERT_TRUE(LoadText("CAMERA NAME A FIXED POSITION 0 4 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1\n"
                         "ONENTER SHOWPLAYERS END ONEXIT HIDEPLAYERS END ONRENDER SKIPTOGAME END END\n"
                         "CAMERA NAME B FIXED POSITION 0 5 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"));
    m_Camera->ChangeView("A", false, false, false);
    Calls calls = m_Services.Take();
    EXPECT_EQ(calls.front(), "SetPlayersVisible 1");
    // Nothing is taken between these frames and the next change of view. For the exit list's
    // request to be at the front below, the frames themselves must have asked nothing of the
    // services.
    for (int frame = 0; frame < 5; ++frame)
        m_Camera->Process(1.0f / 60.0f);
    m_Camera->ChangeView("B", false, false, false);
    calls = m_Services.Take();
    EXPECT_EQ(calls.front(), "SetPlayersVisible 0");
    // ONRENDER is kept and never runs.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SkipToGame"), 0);
    EXPECT_NE(View("A")->GetEventList(ECameraEvent::Render), nullptr);
}

TEST_F(CameraEventsTest, LineJudgesOfTheCamerasEndOrOfTheNamedEnd)
{
    struct Case
    {
        int32_t id;
        const char* word;
        float cameraZ;
        Calls calls;
    };
    // BOTTOM means 0 and TOP means 1 wherever the camera stands; their rows use the z at which
    // SIDE would pick the other number. SIDE hides both groups first, then shows 1 for z = 30 and
    // 0 for z = -30 or exactly 0. No word, or an unknown one, acts like SIDE. The "top" row also
    // ends with 1, but its two hide requests prove that it took the SIDE path. Disabling with SIDE
    // asks nothing.
    const Case cases[] = {
        {CAM_ENABLELINEJUDGES, "BOTTOM", 30.0f, {"ShowLineJudges 0"}},
        {CAM_ENABLELINEJUDGES, "TOP", -30.0f, {"ShowLineJudges 1"}},
        {CAM_ENABLELINEJUDGES, "SIDE", -30.0f, {"HideLineJudges 0", "HideLineJudges 1", "ShowLineJudges 0"}},
        {CAM_ENABLELINEJUDGES, "SIDE", 30.0f, {"HideLineJudges 0", "HideLineJudges 1", "ShowLineJudges 1"}},
        {CAM_ENABLELINEJUDGES, "SIDE", 0.0f, {"HideLineJudges 0", "HideLineJudges 1", "ShowLineJudges 0"}},
        {CAM_ENABLELINEJUDGES, nullptr, 30.0f, {"HideLineJudges 0", "HideLineJudges 1", "ShowLineJudges 1"}},
        // The words are compared exactly.
        {CAM_ENABLELINEJUDGES, "top", 30.0f, {"HideLineJudges 0", "HideLineJudges 1", "ShowLineJudges 1"}},
        {CAM_DISABLELINEJUDGES, "BOTTOM", 30.0f, {"HideLineJudges 0"}},
        {CAM_DISABLELINEJUDGES, "TOP", 30.0f, {"HideLineJudges 1"}},
        {CAM_DISABLELINEJUDGES, "SIDE", 30.0f, {}},
    };
    for (const Case& c : cases)
    {
        CameraAt(c.cameraZ);
        EXPECT_EQ(Run(c.id, c.word), c.calls) << (c.word ? c.word : "(none)") << " " << c.cameraZ;
    }
}

TEST_F(CameraEventsTest, BallBoysZeroToFiveOnly)
{
    EXPECT_EQ(Run(CAM_ENABLEBALLBOY, "3"), (Calls{"ShowBallBoy 3"}));
    EXPECT_EQ(Run(CAM_DISABLEBALLBOY, "0"), (Calls{"HideBallBoy 0"}));
    EXPECT_EQ(Run(CAM_ENABLEBALLBOY, "5"), (Calls{"ShowBallBoy 5"}));
    // The last two do not fit in 32 bits and must be refused, not cut down to a number that might
    // fall within 0 to 5.
    for (const char* word : {"9", "6", "-1", "99999999999999", "-99999999999999"})
    {
        EXPECT_TRUE(Run(CAM_ENABLEBALLBOY, word).empty()) << word;
        EXPECT_TRUE(Run(CAM_DISABLEBALLBOY, word).empty()) << word;
    }
    // A word that is no number is ball boy 0.
    EXPECT_EQ(Run(CAM_ENABLEBALLBOY, "X"), (Calls{"ShowBallBoy 0"}));
    EXPECT_EQ(Run(CAM_ENABLEBALLBOY, nullptr), (Calls{"ShowBallBoy 0"}));
}

TEST_F(CameraEventsTest, DisplayMenuAndPointCommands)
{
    struct Case
    {
        int32_t id;
        const char* word;
        Calls calls;
    };
    // SHOWDFF and HIDEDFF ask nothing even with a model name; ENABLEDFF and DISABLEDFF are the
    // ones that reach ShowModel and HideModel. The order counts too: the menu page is chosen or
    // ended before the menu flag changes.
    const Case cases[] = {
        {CAM_SHOWDFF, "BOX.DFF", {}},
        {CAM_HIDEDFF, "BOX.DFF", {}},
        {CAM_SHOWPLAYERCAPTIONS, nullptr, {"SetPlayerDebugOverlays 1"}},
        {CAM_HIDEPLAYERCAPTIONS, nullptr, {"SetPlayerDebugOverlays 0"}},
        {CAM_SHOWPLAYERS, nullptr, {"SetPlayersVisible 1"}},
        {CAM_HIDEPLAYERS, nullptr, {"SetPlayersVisible 0"}},
        {CAM_SHOWOVERLAYS, nullptr, {"SetScoreHud 1"}},
        {CAM_HIDEOVERLAYS, nullptr, {"SetScoreHud 0"}},
        {CAM_STARTMENUPAGE, "PCPAUSEMENU", {"GotoMenu PCPAUSEMENU", "SetMenuUp 1"}},
        {CAM_ENDMENUPAGE, nullptr, {"EndMenu 0", "SetMenuUp 0"}},
        {CAM_SHOWREPLAYICON, nullptr, {"SetShowMarker 1"}},
        {CAM_HIDEREPLAYICON, nullptr, {"SetShowMarker 0"}},
        {CAM_SKIPTOGAME, nullptr, {"SkipToGame"}},
        {CAM_ENABLEDFF, "BOX", {"ShowModel BOX"}},
        {CAM_DISABLEDFF, "BOX", {"HideModel BOX"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.id, c.word), c.calls) << CameraCommandKeyword(c.id);
}

TEST_F(CameraEventsTest, ModelCommandsTurnAndMoveAnArenaModelAndSkipAMissingOne)
{
    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    RpClumpSetFrame(clump, frame);
    ClumpSetPosition(clump, 1.0f, 0.0f, 2.0f);
    m_Services.m_Models["BOX.DFF"] = clump;
    ASSERT_TRUE(LoadText(
        "CAMERA NAME A FIXED POSITION 0 4 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 ONPROCESS\n"
        "ROTATEDFFY NOTHERE.DFF 90\nROTATEDFFY BOX.DFF 90\nMOVEDFFX BOX.DFF 2\n"
        "MOVEDFFY BOX.DFF 0.5\nMOVEDFFZ NOTHERE.DFF 7\nMOVEDFFZ BOX.DFF -1\nSHOWPLAYERS\nEND END\n"));
    // Entering runs the list once; it turns the model about its own axis
    // and moves it after its transform.
    m_Camera->ChangeView("A", false, false, false);
    const RwMatrix* m = RwFrameGetMatrix(frame);
    // A new frame faces +z, and 90 degrees about y turns it to +x. The z of 2 - 1 = 1 also shows
    // that the move by 7 for the missing model touched nothing.
    EXPECT_V3D_NEAR(m->at, (RwV3d{1, 0, 0}), 1e-5f);
    EXPECT_V3D_NEAR(m->pos, (RwV3d{1.0f + 2.0f, 0.5f, 2.0f - 1.0f}), 1e-5f);
    // SHOWPLAYERS stands last in the list, so its request proves that the missing models did not
    // end the run early.
    EXPECT_EQ(m_Services.Take().front(), "SetPlayersVisible 1");
    m_Camera->Process(1.0f / 60.0f);
    // The processed frame ran the list again: another 90 degrees, 180 in sum, turns the at-vector
    // to -z.
    EXPECT_V3D_NEAR(m->at, (RwV3d{0, 0, -1}), 1e-5f);

    const RpClump* none = nullptr;
    EXPECT_EQ(m_Services.FindModel(nullptr), none);
    EXPECT_TRUE(Run(CAM_ROTATEDFFX, nullptr, 5.0f).empty());
    // The services' map holds a plain pointer, so the test frees the clump itself, after the last
    // command that could look it up.
    RpClumpDestroy(clump);
}

TEST_F(CameraEventsTest, ALongListIsFreedWithoutRecursion)
{
    CCameraEventList list;
    // Each command owns the next through m_Next, so plain member destruction would nest a million
    // calls. The real check comes when the list goes out of scope at the end of the test: a
    // failure there is a crash, not a failed expectation.
    for (int i = 0; i < 1000000; ++i)
        list.Append(std::make_unique<CCameraEventCommand>(CAM_SHOWPLAYERS, i % 2 ? "X" : "", 0.0f));
    int32_t count = 0;
    for (const CCameraEventCommand* c = list.GetFirst(); c; c = c->m_Next.get())
        ++count;
    EXPECT_EQ(count, 1000000);
    // Even entries were given an empty text, which is kept as a null pointer; odd ones keep their
    // "X".
    EXPECT_EQ(list.GetFirst()->m_Text, nullptr);
    EXPECT_STREQ(list.GetFirst()->m_Next->m_Text.get(), "X");
}

TEST_F(CameraEventsTest, ManyViewsAreFreedWithoutRecursion)
{
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "CAMERA ";
    ASSERT_TRUE(LoadText(text));
    // Called here so that the freeing happens inside the test; TearDown then calls it again on an
    // empty list.
    m_Camera->ClearViews();
    EXPECT_EQ(m_Camera->GetFirstView(), nullptr);
}

} // namespace
