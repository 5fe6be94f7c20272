/*
 * Follows views from the script text that defines them to the slot that shows them, and checks
 * which requests each way of changing the view makes. A plain change runs the old view's ONEXIT
 * list and the new one's ONENTER list, then a first step with ONPROCESS; RestoreView skips the
 * exit and enter lists, and Pop skips the exit list because Push already ran it. The views form
 * one list shared by all slots, while each slot has its own current view. The scripts make every
 * list leave a named request, so the recorded order shows the path taken.
 */
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/camera/camera_fixture.h"

namespace
{

using Calls = std::vector<std::string>;

// Builds numbered views whose position and requests both tell which view is active: view number n
// stands at x = n and names the model Mn.
class CameraViewsTest : public CCameraTest
{
protected:
    // Views A to M, each aimed at the centre from its own spot, with lists
    // that leave a trace: ONENTER shows the model Mn, ONEXIT hides it,
    // ONPROCESS hides the line judges of end 0.
    void LoadLetters(int count, const std::string& extra = "")
    {
        std::string text;
        for (int i = 0; i < count; ++i)
        {
            const std::string n = std::to_string(i);
            text += "CAMERA NAME " + std::string(1, static_cast<char>('A' + i)) + " FIXED POSITION " + n +
                    " 4 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1\nONENTER ENABLEDFF M" + n +
                    " END ONEXIT\nDISABLEDFF M" + n + "\nEND ONPROCESS\nDISABLELINEJUDGES BOTTOM\nEND END\n";
        }
        // The extra text comes last, so A stays the first view of the list. A failed ASSERT
        // returns only from this helper, not from the test that called it.
        ASSERT_TRUE(LoadText(text + extra));
        // Drops whatever loading requested, so that a test's first Take() holds its own requests.
        m_Services.Take();
    }
};

TEST_F(CameraViewsTest, FindViewMatchesTheNameExactly)
{
    LoadLetters(2);
    EXPECT_EQ(m_Camera->FindView("A"), m_Camera->GetFirstView());
    EXPECT_EQ(m_Camera->FindView(nullptr), nullptr);
    m_Trace.Take();
    // Names are compared with their case: "a" does not find "A", and the failure is logged with
    // the name asked for.
    EXPECT_EQ(m_Camera->FindView("a"), nullptr);
    EXPECT_NE(m_Trace.Take().find("Camera not found a "), std::string::npos);
    // A view without a name never matches.
    m_Camera->AddView();
    EXPECT_EQ(m_Camera->FindView(""), nullptr);
}

TEST_F(CameraViewsTest, ChangeViewRunsItsStepsInOrder)
{
    // OVER has its own exit list and the mode that makes leaving it skip to the next point, so
    // both steps show up in the order below.
    LoadLetters(2, "CAMERA NAME OVER MODE POINTOVER FIXED POSITION 0 3 8 DESTPOSITION 0 0 0 FOV 0.2 0.4 10\n"
                   "ONEXIT\nHIDEPLAYERS\nEND END\n");
    m_Camera->ChangeView("OVER", false, false, false);
    m_Services.Take();
    m_Services.m_Rand = 3;
    // What the camera looks like as each request is made.
    std::vector<std::string> seen;
    // The hook runs inside each request, so it catches the snap flag and the current view at that
    // moment; after ChangeView returns both have their final values.
    m_Services.m_Snooper = [&](const std::string& call)
    { seen.push_back(call + (m_Camera->IsSnap() ? " snap" : "") + " " + m_Camera->GetViewName()); };
    m_Camera->ChangeView("B", false, true, true);
    // The hook refers to a local variable of this test, so it is taken off as soon as the change
    // is done.
    m_Services.m_Snooper = nullptr;
    // The exit list, the skip and the draw still see OVER. Then B becomes current with snap on,
    // and its enter list, first step and detail update follow. Snap is off again by the time
    // ChangeView returns.
    EXPECT_EQ(seen, (Calls{"SetPlayersVisible 0 OVER", "SkipToGame OVER", "Rand OVER", "ShowModel M1 snap B",
                           "HideLineJudges 0 snap B", "UpdatePlayersDetail snap B"}));
    EXPECT_FALSE(m_Camera->IsSnap());
    EXPECT_EQ(m_Camera->GetControlMode(0), CAMERA_SCRIPT_CONTROL);
    // The new view was reset, then placed by one step.
    EXPECT_V3D_NEAR(Position(), (RwV3d{1, 4, 12}), 1e-5f);
    EXPECT_V3D_NEAR(m_Services.m_DetailPosition, (RwV3d{1, 4, 12}), 1e-5f);
    EXPECT_FLOAT_EQ(m_Services.m_DetailFOV, 0.3f);
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("Changing View To B\n"), std::string::npos);
    EXPECT_NE(log.find("Camera ChangeView: Emptying Resource Arena\n"), std::string::npos);
}

TEST_F(CameraViewsTest, OnlyLeavingAPointOverViewSkipsToTheNextPoint)
{
    LoadLetters(
        2, "CAMERA NAME OVER MODE POINTOVER FIXED POSITION 0 3 8 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n");
    m_Camera->ChangeView("A", false, false, false);
    // Entering OVER from A must not skip: the mode of the view being left decides, not that of the
    // new one.
    m_Camera->ChangeView("OVER", false, false, false);
    Calls calls = m_Services.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SkipToGame"), 0);
    m_Camera->ChangeView("B", false, false, false);
    calls = m_Services.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SkipToGame"), 1);
}

TEST_F(CameraViewsTest, AnUnknownViewKeepsTheCurrentOneAndNamesIt)
{
    LoadLetters(1);
    // The remaining arguments are all true to show that an unknown name is refused before any of
    // them has an effect.
    m_Camera->ChangeView("NOPE", true, true, true);
    EXPECT_NE(m_Trace.Take().find("Camera not found NOPE (Current = NULL)\n"), std::string::npos);
    m_Camera->ChangeView("A", false, false, false);
    m_Services.Take();
    m_Camera->ChangeView("NOPE", true, true, true);
    EXPECT_NE(m_Trace.Take().find("Camera not found NOPE (Current = A)\n"), std::string::npos);
    EXPECT_STREQ(m_Camera->GetViewName(), "A");
    EXPECT_TRUE(m_Services.Take().empty());
    // A null name is refused like an unknown one and keeps A.
    m_Camera->ChangeView(nullptr, false, false, false);
    EXPECT_STREQ(m_Camera->GetViewName(), "A");
}

TEST_F(CameraViewsTest, ChangingToTheCurrentViewLeavesAndEntersItAgain)
{
    LoadLetters(1);
    m_Camera->ChangeView("A", false, false, false);
    m_Services.Take();
    // Spoils the running field of view. Back at the script's 0.3 afterwards, it shows that
    // changing to the current view resets it and is not skipped as a change to nothing.
    View("A")->m_CurrentFOV = 0.9f;
    m_Camera->ChangeView("A", false, false, false);
    EXPECT_EQ(m_Services.Take(), (Calls{"HideModel M0", "ShowModel M0", "HideLineJudges 0"}));
    EXPECT_FLOAT_EQ(View("A")->GetFOV(), 0.3f);
}

TEST_F(CameraViewsTest, RestoreViewGoesBackWithoutRunningLists)
{
    LoadLetters(3);
    m_Camera->ChangeView("A", false, false, false);
    // Remembers A, the view being left. The next remembering change leaves B but does not
    // overwrite A, so a chain of temporary views still leads back to the start.
    m_Camera->ChangeView("B", true, false, false);
    // Only the first remembering change saves a view.
    m_Camera->ChangeView("C", true, false, false);
    m_Services.Take();
    m_Camera->RestoreView();
    EXPECT_STREQ(m_Camera->GetViewName(), "A");
    // Only the one step that places the camera runs A's ONPROCESS.
    EXPECT_EQ(m_Services.Take(), (Calls{"HideLineJudges 0", "UpdatePlayersDetail"}));
    EXPECT_FALSE(m_Camera->IsSnap());
    EXPECT_NE(m_Trace.Take().find("Camera RestoreView: Emptying Resource Arena\n"), std::string::npos);
    // The saved view is used up by the first restore, so a second one requests nothing.
    m_Camera->RestoreView();
    EXPECT_TRUE(m_Services.Take().empty());

    // A remembering change on another slot saves nothing.
    m_Camera->Select(1);
    m_Camera->ChangeView("B", true, false, false);
    m_Camera->RestoreView();
    EXPECT_STREQ(m_Camera->GetViewName(), "B");
}

TEST_F(CameraViewsTest, TwelvePushesFillTheStackAndPopsComeBackInReverse)
{
    // Twelve views fill the stack; the thirteenth, M, is there for the push that no longer fits.
    LoadLetters(13);
    for (int i = 0; i < 12; ++i)
    {
        m_Camera->ChangeView(std::string(1, static_cast<char>('A' + i)).c_str(), false, false, false);
        m_Services.Take();
        m_Camera->Push();
        // Pushing runs the view's ONEXIT; it stays current.
        EXPECT_EQ(m_Services.Take(), (Calls{"HideModel M" + std::to_string(i)}));
        EXPECT_EQ(m_Camera->GetViewName()[0], 'A' + i);
    }
    m_Camera->ChangeView("M", false, false, false);
    m_Trace.Take();
    m_Camera->Push();
    EXPECT_NE(m_Trace.Take().find("PUSH: UNABLE TO SAVE CURRENT CAMERA\n"), std::string::npos);
    // The index wraps from 12 to 0, so 0 is the answer for a full stack as well as an empty one.
    // The push was refused because the place at 0 is still taken.
    EXPECT_EQ(m_Camera->GetStackIndex(), 0);

    // The first pop wraps the index back from 0 to 11 and brings L, the last view pushed; the
    // twelfth brings A at index 0.
    for (int i = 11; i >= 0; --i)
    {
        m_Services.Take();
        m_Camera->Pop(false);
        EXPECT_EQ(m_Camera->GetViewName()[0], 'A' + i);
        // The view left behind runs no ONEXIT; the popped one enters.
        const Calls calls = m_Services.Take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0], "ShowModel M" + std::to_string(i));
        EXPECT_EQ(m_Camera->GetStackIndex(), i);
    }
    m_Trace.Take();
    // The index is 0 again but the place it would read is empty, so the pop is refused, logged,
    // and leaves A current.
    m_Camera->Pop(false);
    EXPECT_NE(m_Trace.Take().find("POP: UNABLE TO RESTORE CAMERA STACK No. 0\n"), std::string::npos);
    EXPECT_STREQ(m_Camera->GetViewName(), "A");
}

TEST_F(CameraViewsTest, PushWithoutAViewIsRefused)
{
    // No script was loaded, so there is no current view to save, and the index must not move.
    m_Camera->Push();
    EXPECT_NE(m_Trace.Take().find("PUSH: UNABLE TO SAVE CURRENT CAMERA\n"), std::string::npos);
    EXPECT_EQ(m_Camera->GetStackIndex(), 0);
}

TEST_F(CameraViewsTest, OnlyPopGivesTheCameraTheViewsClipPlanes)
{
    ASSERT_TRUE(LoadText(
        "CAMERA NAME GAME FIXED POSITION 0 4 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"
        "CAMERA NAME NEAR FIXED POSITION 0 2 6 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 CLIP 0.25 50 END\n"));
    m_Camera->ChangeView("NEAR", false, false, false);
    RwCamera* camera = m_Camera->GetCurrentCamera();
    // The view asks for 0.25 and 50, yet after a plain change the camera keeps its defaults of
    // 0.75 and 200.
    EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(camera), 0.75f);
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), 200.0f);
    m_Camera->Push();
    m_Camera->ChangeView("GAME", false, false, false);
    // Pop copies the popped view's planes to the camera, and returns with snap still set because
    // it was asked for.
    m_Camera->Pop(true);
    EXPECT_STREQ(m_Camera->GetViewName(), "NEAR");
    EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(camera), 0.25f);
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), 50.0f);
    // Pop with snap leaves it set for the framing that takes it up.
    EXPECT_TRUE(m_Camera->IsSnap());
}

TEST_F(CameraViewsTest, ReturnToGameViewGoesToTheFirstPlayerView)
{
    ASSERT_TRUE(LoadText(
        "CAMERA NAME SCENE MODE INTRO FIXED POSITION 0 2 6 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"
        "CAMERA NAME GAME MODE PLAYER FIXED POSITION 0 4 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"
        "CAMERA NAME GAME2 MODE PLAYER FIXED POSITION 0 5 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"));
    // Nothing without a current view.
    m_Camera->ReturnToGameView();
    EXPECT_EQ(m_Camera->GetCurrentView(0), nullptr);
    m_Camera->ChangeView("SCENE", false, false, false);
    m_Camera->ReturnToGameView();
    EXPECT_STREQ(m_Camera->GetViewName(), "GAME");
    // GAME2 is already a player view, so it stays; the search for the first one starts only from
    // another mode.
    m_Camera->ChangeView("GAME2", false, false, false);
    m_Camera->ReturnToGameView();
    EXPECT_STREQ(m_Camera->GetViewName(), "GAME2");
}

TEST_F(CameraViewsTest, ReturnToGameViewWithoutAPlayerViewStays)
{
    ASSERT_TRUE(
        LoadText("CAMERA NAME SCENE MODE INTRO FIXED POSITION 0 2 6 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"));
    m_Camera->ChangeView("SCENE", false, false, false);
    m_Camera->ReturnToGameView();
    EXPECT_STREQ(m_Camera->GetViewName(), "SCENE");
}

TEST_F(CameraViewsTest, TheCameraButtonTakesTheNextViewInSinglesWithOneHuman)
{
    // The two views name each other in NEXT, so repeated presses go round between them.
    ASSERT_TRUE(
        LoadText("CAMERA NAME A FIXED POSITION 0 4 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 NEXT B END\n"
                 "CAMERA NAME B FIXED POSITION 0 5 12 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 NEXT A END\n"));
    // Without a current view the button does nothing.
    m_Services.m_CameraButton = true;
    EXPECT_FALSE(m_Camera->ProcessFreeCamera(nullptr));
    EXPECT_EQ(m_Camera->GetCurrentView(0), nullptr);

    m_Camera->ChangeView("A", false, false, false);
    struct Case
    {
        bool button;
        bool singles;
        int32_t humans;
        const char* after;
    };
    // The rows run one after the other without a reset. Each of the first four fails one condition
    // and stays on A; the last two meet them all, the first going to B and the second back to A.
    const Case cases[] = {
        {false, true, 1, "A"}, {true, false, 1, "A"}, {true, true, 2, "A"},
        {true, true, 0, "A"},  {true, true, 1, "B"},  {true, true, 1, "A"},
    };
    for (const Case& c : cases)
    {
        m_Services.m_CameraButton = c.button;
        m_Services.m_Singles = c.singles;
        m_Services.m_Humans = c.humans;
        // False even on the press that changes the view: the result is about free mode, which
        // stays off throughout.
        EXPECT_FALSE(m_Camera->ProcessFreeCamera(nullptr));
        EXPECT_STREQ(m_Camera->GetViewName(), c.after) << c.button << c.singles << c.humans;
    }
    EXPECT_FALSE(m_Camera->IsFreeMode());
}

TEST_F(CameraViewsTest, DefaultViewsAreAnsweredOnlyInAMatch)
{
    ASSERT_TRUE(
        LoadText("CAMERA NAME TV DEFAULT1 END CAMERA NAME LOW DEFAULT2 END CAMERA NAME HIGH DEFAULT3 END\n"));
    struct Case
    {
        const char* view;
        bool running;
        bool which0, which1, which2;
    };
    // Number 1 asks for DEFAULT1 and number 2 for DEFAULT2, while 0 accepts either. DEFAULT3
    // answers to none of the numbers, and outside a match even TV answers false.
    const Case cases[] = {
        {"TV", false, false, false, false},
        {"TV", true, true, true, false},
        {"LOW", true, true, false, true},
        {"HIGH", true, false, false, false},
    };
    for (const Case& c : cases)
    {
        m_Camera->ChangeView(c.view, false, false, false);
        m_Services.m_MatchRunning = c.running;
        EXPECT_EQ(m_Camera->IsDefaultView(0), c.which0) << c.view;
        EXPECT_EQ(m_Camera->IsDefaultView(1), c.which1) << c.view;
        EXPECT_EQ(m_Camera->IsDefaultView(2), c.which2) << c.view;
        EXPECT_FALSE(m_Camera->IsDefaultView(3)) << c.view;
    }
}

TEST_F(CameraViewsTest, ClearViewsForgetsEverySlotTheStackAndTheSavedView)
{
    LoadLetters(6);
    for (int32_t slot = 0; slot < CAMERA_MAX_CAMERAS; ++slot)
    {
        // Create makes the new slot current, so the change that follows goes to it and each slot
        // ends up with its own view.
        ASSERT_TRUE(m_Camera->Create(m_Colour, m_Depth, slot));
        m_Camera->ChangeView(std::string(1, static_cast<char>('A' + slot)).c_str(), true, false, false);
    }
    m_Camera->Select(0);
    // This change from A to F saves a view to restore, and the Push below fills the stack, so
    // every place that can hold a view pointer is in use before the clearing.
    m_Camera->ChangeView("F", true, false, false);
    m_Camera->Push();
    // The script gave no MODE, so PLAYER is what a view has by default.
    EXPECT_EQ(m_Camera->GetViewMode(), CAMMODE_PLAYER);
    m_Camera->ClearViews();
    for (int32_t slot = 0; slot < CAMERA_MAX_CAMERAS; ++slot)
        EXPECT_EQ(m_Camera->GetCurrentView(slot), nullptr) << slot;
    EXPECT_EQ(m_Camera->GetFirstView(), nullptr);
    EXPECT_EQ(m_Camera->GetStackIndex(), 0);
    EXPECT_EQ(m_Camera->GetViewMode(), -1);
    m_Services.Take();
    // Each of these calls would reach a view that no longer exists if its pointer had been kept;
    // with all of them forgotten none makes a request.
    m_Camera->RestoreView();
    m_Camera->Pop(false);
    m_Camera->Process(1.0f / 60.0f);
    EXPECT_TRUE(m_Services.Take().empty());
}

TEST_F(CameraViewsTest, AddedViewsHoldTheCourtCentreAndJoinTheTail)
{
    m_Services.m_CourtCentre = {1.0f, 2.0f, 3.0f};
    CCameraBlock* a = m_Camera->AddView();
    CCameraBlock* b = m_Camera->AddView();
    EXPECT_EQ(m_Camera->GetFirstView(), a);
    // Each view holds the next one through a smart pointer and the one before it through a plain
    // one, so the links back own nothing.
    EXPECT_EQ(a->m_NextView.get(), b);
    EXPECT_EQ(b->m_PreviousView, a);
    EXPECT_V3D_NEAR(b->m_CourtCentre, (RwV3d{1, 2, 3}), 0.0f);
    b->SetName("Replay Cam");
    EXPECT_EQ(m_Camera->FindView("Replay Cam"), b);
}

} // namespace
