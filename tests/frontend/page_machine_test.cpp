// Pages, dialogs, transitions, local effects and the pad events of the
// front end, driven through scripts in a test archive.
#include <gtest/gtest.h>

#include <string>

#include "frontend/menu_effect.h"
#include "frontend/menu_script_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

constexpr uint32_t kDown = 0x8;
constexpr uint32_t kUp = 0x4;
constexpr uint32_t kSelect = 0x10;
constexpr uint32_t kBack = 0x20;

class FrontendPageTest : public CFrontendScriptTest
{
protected:
    CMenuObject* Child(const char* page, const char* name)
    {
        CMenuPage* found = gc_Frontend.FindPage(page);
        return found ? found->FindChild(name) : nullptr;
    }
    // Updates the front end frame by frame; the frames it took until no page
    // left any more, or -1.
    int FramesUntilNoLeavingPage(int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            gc_Frontend.Update(1.0f / 60.0f);
            if (!gc_Frontend.GetLeavingPage())
            {
                return frame;
            }
        }
        return -1;
    }
};

// Two pages: MAIN with a highlight moved by up and down, OPTIONS whose item
// slides in and out.
const char* const kTwoPages =
    "INT LOG\nINT VISIBLE\nINT EXITS\n"
    "MENU MAIN\n"
    "OBJECT TEXT ITEM1\nHILIGHTON\nONDOWN\nSETHILIGHTOFF ITEM1\nSETHILIGHTON ITEM2\n"
    "ACTIVATE ITEM2\nEND\nONSELECT\nGOTOMENU options\nEND\nEND\n"
    "OBJECT TEXT ITEM2\nONUP\nSETHILIGHTOFF ITEM2\nSETHILIGHTON ITEM1\nACTIVATE ITEM1\n"
    "END\nONSELECT\nADD LOG, 10\nEND\nEND\n"
    "ONMENUENTER\nSET LOG, 1\nACTIVATE ITEM1\nEND\n"
    "ONMENUVISIBLE\nADD VISIBLE, 1\nEND\n"
    "ONMENUEXIT\nADD EXITS, 1\nEND\n"
    "END\n"
    "MENU OPTIONS\n"
    "OBJECT TEXT SLIDER\nEFFECTON SLIDERIGHT, 0, 1\nEFFECTOFF SLIDELEFT, 0, 1\nEND\n"
    "ONMENUENTER\nSET LOG, 2\nEND\n"
    "ONMENUVISIBLE\nADD VISIBLE, 100\nEND\n"
    "END\n";

TEST_F(FrontendPageTest, EnteringAPageRunsItsBlocksAndTheVisibleEventOnce)
{
    ASSERT_TRUE(LoadText(kTwoPages));
    EXPECT_FALSE(gc_Frontend.IsMenuActive());
    EXPECT_TRUE(gc_Frontend.GotoMenu("main", 7, false));
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "MAIN");
    EXPECT_EQ(Int("LOG"), 1);
    EXPECT_EQ(gc_Frontend.GetStartParameter(), 7);
    EXPECT_EQ(gc_Frontend.GetCurrentPage()->GetCurrentObject(), Child("MAIN", "ITEM1"));
    EXPECT_EQ(Int("VISIBLE"), 0);
    gc_Frontend.Update(1.0f / 60.0f);
    gc_Frontend.Update(1.0f / 60.0f);
    EXPECT_EQ(Int("VISIBLE"), 1);

    // The current page entered again: its exit and its entry run, with the
    // new start parameter, and it does not leave.
    gc_Frontend.SetVariableInt("LOG", 0);
    gc_Frontend.GotoMenu("MAIN", 3, false);
    EXPECT_EQ(Int("EXITS"), 1);
    EXPECT_EQ(Int("LOG"), 1);
    EXPECT_EQ(gc_Frontend.GetStartParameter(), 3);
    EXPECT_EQ(gc_Frontend.GetLeavingPage(), nullptr);
    EXPECT_EQ(gc_Frontend.GetCurrentPage()->GetCurrentObject(), Child("MAIN", "ITEM1"));
    gc_Frontend.Update(1.0f / 60.0f);
    gc_Frontend.Update(1.0f / 60.0f);
    EXPECT_EQ(Int("VISIBLE"), 2);
}

// A page whose entry opens itself again is stopped after a bounded number
// of entries.
TEST_F(FrontendPageTest, APageThatEntersItselfWithoutEndIsStopped)
{
    ASSERT_TRUE(LoadText("INT N\nMENU LOOP\nONMENUENTER\nADD N, 1\nGOTOMENU LOOP\nEND\nEND\n"));
    gc_Frontend.GotoMenu("LOOP", 0, false);
    EXPECT_EQ(Int("N"), MENU_MAX_PAGE_CHANGE_DEPTH);
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "LOOP");
    EXPECT_NE(m_Trace.Take().find("GotoMenu: LOOP refused"), std::string::npos);
    gc_Frontend.GotoMenu("LOOP", 0, false);
    EXPECT_EQ(Int("N"), 2 * MENU_MAX_PAGE_CHANGE_DEPTH) << "the depth went back to 0";
}

TEST_F(FrontendPageTest, NavigationMovesTheHighlightAndSelectChangesPage)
{
    ASSERT_TRUE(LoadText(kTwoPages));
    gc_Frontend.GotoMenu("MAIN", 0, false);
    CMenuObject* item1 = Child("MAIN", "ITEM1");
    CMenuObject* item2 = Child("MAIN", "ITEM2");
    gc_Frontend.ProcessPadBits(kDown);
    EXPECT_FALSE(item1->GetFlags() & MENU_FLAG_HILIGHTED);
    EXPECT_TRUE(item2->GetFlags() & MENU_FLAG_HILIGHTED);
    EXPECT_EQ(gc_Frontend.GetCurrentPage()->GetCurrentObject(), item2);

    // Up and select in one frame: up first, then select on the object
    // taken before the first event (ITEM2).
    gc_Frontend.ProcessPadBits(kUp | kSelect);
    EXPECT_TRUE(item1->GetFlags() & MENU_FLAG_HILIGHTED);
    EXPECT_EQ(Int("LOG"), 11);

    // While GETKEY is a non-zero number no press reaches the objects; a
    // STRING of that name does not block them.
    ASSERT_TRUE(gc_Frontend.DeclareVariable("GETKEY", MenuValueType::Int, 1));
    gc_Frontend.SetVariableInt("GETKEY", 1);
    gc_Frontend.ProcessPadBits(kDown);
    EXPECT_TRUE(item1->GetFlags() & MENU_FLAG_HILIGHTED);
    gc_Frontend.SetVariableInt("GETKEY", 0);

    gc_Frontend.ProcessPadBits(kSelect); // ITEM1: GOTOMENU options
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "OPTIONS");
    EXPECT_EQ(Int("EXITS"), 1);
    EXPECT_EQ(gc_Frontend.GetLeavingPage(), gc_Frontend.FindPage("MAIN"));
    // No events reach a page while another leaves.
    gc_Frontend.ProcessPadBits(kDown);
    EXPECT_TRUE(item1->GetFlags() & MENU_FLAG_HILIGHTED);
}

TEST_F(FrontendPageTest, ATransitionRunsSixtyFramesBeforeThePageIsVisible)
{
    ASSERT_TRUE(LoadText(kTwoPages));
    gc_Frontend.GotoMenu("OPTIONS", 0, false);
    CMenuObject* slider = Child("OPTIONS", "SLIDER");
    // Entering starts the slide in from the left and takes its first step.
    EXPECT_NEAR(slider->m_EffectOffsetX, -650.0f + 650.0f / 60.0f, 0.01f);
    int frames = 0;
    while (Int("VISIBLE") == 0 && frames < 200)
    {
        gc_Frontend.Update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 59); // the entry's own update was the first of 60
    EXPECT_EQ(slider->m_EffectOffsetX, 0.0f);
    EXPECT_EQ(Int("VISIBLE"), 100);

    // Entered again, the page slides its item in again; nothing slides out.
    gc_Frontend.GotoMenu("OPTIONS", 0, false);
    EXPECT_NEAR(slider->m_EffectOffsetX, -650.0f + 650.0f / 60.0f, 0.01f);
    EXPECT_FALSE(slider->GetEffectOff()->IsRunning());
    frames = 0;
    while (Int("VISIBLE") == 100 && frames < 200)
    {
        gc_Frontend.Update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 59);
    EXPECT_EQ(Int("VISIBLE"), 200);

    // Leaving slides the item out; the page is dropped once it stops.
    gc_Frontend.GotoMenu("MAIN", 0, false);
    EXPECT_EQ(FramesUntilNoLeavingPage(200), 60);
    EXPECT_EQ(slider->m_EffectOffsetX, -650.0f);
    gc_Frontend.Update(1.0f / 60.0f);
    EXPECT_EQ(Int("VISIBLE"), 201); // MAIN's visible event waited for the leaving page
}

TEST_F(FrontendPageTest, EffectStepsFollowKindSpeedAndDelay)
{
    CMenuObject object(MenuNodeType::Object);
    struct Case
    {
        const char* name;
        bool on;
        int16_t speed;
        uint16_t delay;
        int steps; // Step calls until it reports its end, Start included
    };
    const Case cases[] = {
        {"SLIDELEFT", false, 1, 0, 61}, {"SLIDERIGHT", true, 1, 0, 61},
        {"SLIDELEFT", false, 2, 0, 31}, {"SLIDELEFT", false, 1, 10, 71},
        {"FADEIN", true, 1, 0, 61},     {"SLIDELEFT", false, 0, 0, 61}, // a speed of 0 still ends
    };
    for (const Case& c : cases)
    {
        const CMenuEffectType type = FindEffectType(c.name);
        CMenuEffect effect(&object);
        effect.Set(type.m_Kind, type.m_DirectionX, type.m_DirectionY, c.on);
        effect.m_Speed = c.speed;
        effect.SetDelay(c.delay);
        int steps = 1;
        bool running = effect.Start();
        while (running && steps < 1000)
        {
            running = effect.Step();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.name << " speed " << c.speed << " delay " << c.delay;
    }
    EXPECT_EQ(FindEffectType("slideleft").m_Kind, MENU_EFFECT_NONE); // names compare exactly

    // REMOVE as an effect-on hides the object while it runs, then shows it
    // 600 units lower.
    CMenuEffect remove(&object);
    remove.Set(MENU_EFFECT_REMOVE, 0, 0, true);
    EXPECT_TRUE(remove.Start());
    EXPECT_FALSE(object.GetFlags() & MENU_FLAG_VISIBLE);
    while (remove.Step())
    {
    }
    EXPECT_TRUE(object.GetFlags() & MENU_FLAG_VISIBLE);
    EXPECT_EQ(object.m_EffectOffsetY, 600.0f);
}

const char* const kDialogPage = "INT LOG\nINT RESULT\nREAL RRESULT\nSTRING SRESULT\n"
                                "DIALOG ASK\n"
                                "OBJECT TEXT YES\nEFFECTOFF FADEOUT, 0, 2\nONSELECT\nENDDIALOG 2\nEND\nEND\n"
                                "ONDIALOGENTER\nADD LOG, 1\nACTIVATE YES\nEND\n"
                                "ONDIALOGVISIBLE\nADD LOG, 10\nEND\n"
                                "ONDIALOGCANCEL\nADD LOG, 100\nEND\n"
                                "ONDIALOGEXIT\nADD LOG, 1000\nEND\n"
                                "END\n"
                                "MENU MAIN\n"
                                "OBJECT TEXT ASKER\nONSELECT\nSHOWDIALOG ask, 40, 50\nEND\nEND\n"
                                "ONMENUENTER\nACTIVATE ASKER\nEND\n"
                                "ONMENUCNTRLCANCEL\nADD LOG, 20000\nEND\n"
                                "ONMENUDIALOGCLOSE\nADD LOG, 10000\nGETDIALOGRETURNCODE RESULT\n"
                                "GETDIALOGRETURNCODE RRESULT\nGETDIALOGRETURNCODE SRESULT\nEND\n"
                                "END\n";

TEST_F(FrontendPageTest, ADialogOpensAndClosesOverAPage)
{
    ASSERT_TRUE(LoadText(kDialogPage));
    gc_Frontend.GotoMenu("MAIN", 0, false);
    gc_Frontend.Update(1.0f / 60.0f);
    gc_Frontend.ProcessPadBits(kSelect);
    CMenuPage* page = gc_Frontend.GetCurrentPage();
    CMenuDialog* dialog = gc_Frontend.FindDialog("ASK");
    ASSERT_EQ(page->GetOpenDialog(), dialog);
    EXPECT_EQ(dialog->m_X, 40.0f);
    EXPECT_EQ(dialog->m_Y, 50.0f);
    EXPECT_EQ(Int("LOG"), 1);
    gc_Frontend.Update(1.0f / 60.0f);
    EXPECT_EQ(Int("LOG"), 11);

    // Back goes to the dialog's cancel, not to the page's.
    gc_Frontend.ProcessPadBits(kBack);
    EXPECT_EQ(Int("LOG"), 111);

    // Select on the dialog's current object ends it; it fades out in 31
    // frames, then the page hears of the close.
    gc_Frontend.ProcessPadBits(kSelect);
    EXPECT_EQ(page->GetOpenDialog(), nullptr);
    EXPECT_EQ(page->GetClosingDialog(), dialog);
    EXPECT_EQ(Int("LOG"), 1111);
    int frames = 0;
    while (page->GetClosingDialog() && frames < 100)
    {
        gc_Frontend.Update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(Int("LOG"), 11111);
    EXPECT_EQ(Int("RESULT"), 2);
    EXPECT_EQ(Real("RRESULT"), 2.0f);
    EXPECT_EQ(Text("SRESULT"), "");
    EXPECT_FALSE(gc_Frontend.ShowDialog("NOSUCH", 0, 0));
}

TEST_F(FrontendPageTest, APageChangeLeavesWithItsDialogStillOpen)
{
    ASSERT_TRUE(LoadText(std::string(kDialogPage) + "MENU OTHER\nEND\n"));
    gc_Frontend.GotoMenu("MAIN", 0, false);
    ASSERT_TRUE(gc_Frontend.ShowDialog("ask", 0, 0));
    CMenuPage* main = gc_Frontend.GetCurrentPage();
    gc_Frontend.GotoMenu("OTHER", 0, false);
    EXPECT_EQ(gc_Frontend.GetLeavingPage(), main);
    EXPECT_EQ(main->GetOpenDialog(), gc_Frontend.FindDialog("ASK"));
    EXPECT_EQ(gc_Frontend.GetCurrentPage()->GetOpenDialog(), nullptr);
    // Pad events wait while a page leaves; then they reach the new page.
    gc_Frontend.ProcessPadBits(kBack);
    EXPECT_EQ(Int("LOG"), 1);
}

TEST_F(FrontendPageTest, EndMenuHandsOverOnceThePageHasLeft)
{
    ASSERT_TRUE(LoadText("INT EXITS\nMENU MAIN\nOBJECT TEXT GO\nEFFECTOFF SLIDEUP, 0, 4\nONSELECT\n"
                         "ENDMENU 1.9\nEND\nONCIRCLE\nENDMENU -1\nEND\nEND\n"
                         "ONMENUENTER\nACTIVATE GO\nEND\nONMENUEXIT\nADD EXITS, 1\nEND\nEND\n"));
    gc_Frontend.GotoMenu("MAIN", 0, false);

    // ENDMENU -1 leaves the page where it is.
    gc_Frontend.ProcessPadBits(kBack);
    EXPECT_TRUE(gc_Frontend.IsMenuFinished(true));
    EXPECT_FALSE(gc_Frontend.IsMenuFinished(false));
    gc_Frontend.Update(1.0f / 60.0f);
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "MAIN");
    EXPECT_EQ(Int("EXITS"), 0);

    gc_Frontend.ProcessPadBits(kSelect);
    EXPECT_EQ(gc_Frontend.GetExitCode(), 1);
    EXPECT_FALSE(gc_Frontend.IsMenuFinished(false));
    gc_Frontend.Update(1.0f / 60.0f);
    EXPECT_EQ(Int("EXITS"), 1);
    EXPECT_EQ(gc_Frontend.GetCurrentPage(), nullptr);
    EXPECT_TRUE(gc_Frontend.IsMenuActive());
    int frames = 1;
    while (!gc_Frontend.IsMenuFinished(false) && frames < 100)
    {
        gc_Frontend.Update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 15); // 16 steps of 4 frames, two in the first update
    EXPECT_FALSE(gc_Frontend.IsMenuActive());
    EXPECT_TRUE(gc_Frontend.Update(1.0f / 60.0f));

    // Back to the menus after the match: ended is cleared.
    gc_Frontend.GotoMenu("MAIN", 0, false);
    EXPECT_FALSE(gc_Frontend.IsMenuFinished(true));
}

TEST_F(FrontendPageTest, GotoAMissingPageEndsAtOnceAndResetForgetsThePages)
{
    ASSERT_TRUE(LoadText(kTwoPages));
    gc_Frontend.GotoMenu("MAIN", 0, false);
    gc_Frontend.GotoMenu("NOWHERE", 0, false);
    EXPECT_EQ(Int("EXITS"), 0);
    EXPECT_EQ(gc_Frontend.GetCurrentPage(), nullptr);
    EXPECT_EQ(gc_Frontend.GetLeavingPage(), nullptr);
    EXPECT_TRUE(gc_Frontend.IsMenuFinished(false));
    EXPECT_EQ(gc_Frontend.GetExitCode(), -1);

    gc_Frontend.GotoMenu("MAIN", 0, false);
    gc_Frontend.GotoMenu("OPTIONS", 0, true);
    EXPECT_EQ(Int("EXITS"), 0);
    EXPECT_EQ(gc_Frontend.GetLeavingPage(), nullptr);
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "OPTIONS");
}

TEST_F(FrontendPageTest, ALocalEffectPlaysPausesAndLoopsUntilThePageIsEnteredAgain)
{
    ASSERT_TRUE(LoadText("INT N\nMENU MAIN\nOBJECT TEXT STAR\nEND\n"
                         "ONMENUENTER\nBEGINLOCALEFFECT\nADD N, 1\nPLAYEFFECT STAR, FADEOUT, 0, 30\n"
                         "PAUSELOCALEFFECT 3\nIF N > 100\nADD N, 1000\nENDIF\nLOOPLOCALEFFECT\n"
                         "ENDLOCALEFFECT\nEND\nEND\n"));
    gc_Frontend.GotoMenu("MAIN", 0, false);
    CMenuPage* page = gc_Frontend.GetCurrentPage();
    CMenuObject* star = Child("MAIN", "STAR");
    // The first update of the entry ran the local effect's first statements.
    EXPECT_EQ(page->CountLocalEffects(), 1);
    EXPECT_EQ(Int("N"), 1);
    EXPECT_LT(star->m_RenderAlpha, 1.0f); // FADEOUT played by PLAYEFFECT fades out
    // 61 frames at speed 30 take 3 steps, then 3 frames of pause, then the
    // loop starts the next round.
    for (int frame = 0; frame < 6; ++frame)
    {
        gc_Frontend.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(Int("N"), 2);

    // Entering the page again drops it without running anything more.
    gc_Frontend.GotoMenu("MAIN", 0, true);
    EXPECT_EQ(page->CountLocalEffects(), 1); // the entry began a new one
    for (int slot = 1; slot < MENU_LOCAL_EFFECT_SLOTS; ++slot)
    {
        EXPECT_NE(page->BeginLocalEffect(true), nullptr);
    }
    EXPECT_EQ(page->BeginLocalEffect(true), nullptr); // a ninth gets no slot
    EXPECT_NE(page->BeginLocalEffect(false), nullptr);
    EXPECT_EQ(page->CountLocalEffects(), 1);
}

// Conditions inside a local effect: an IF whose operator is not known is an
// ordinary statement (both parts run); an IF inside a running part is
// evaluated and nests, its ENDIF giving the enclosing part back; one inside
// a part passed over is passed over whole.
TEST_F(FrontendPageTest, ALocalEffectsConditionsNest)
{
    ASSERT_TRUE(LoadText("INT N\nINT X\nSET X, 2\nMENU MAIN\nOBJECT TEXT STAR\nEND\n"
                         "ONMENUENTER\nBEGINLOCALEFFECT\n"
                         "IF X <> 1\nADD N, 1\nELSE\nADD N, 10\nENDIF\n"
                         "IF X == 2\nIF X == 3\nADD N, 100\nELSE\nADD N, 1000\nENDIF\nADD N, 10000\n"
                         "ELSE\nADD N, 100000\nENDIF\n"
                         "IF X == 5\nIF X == 2\nADD N, 1000000\nELSE\nADD N, 2000000\nENDIF\n"
                         "ELSE\nADD N, 300000\nENDIF\n"
                         "ENDLOCALEFFECT\nEND\nEND\n"));
    gc_Frontend.GotoMenu("MAIN", 0, false);
    EXPECT_EQ(Int("N"), 11 + 11000 + 300000);
    EXPECT_EQ(gc_Frontend.GetCurrentPage()->CountLocalEffects(), 0);
}

} // namespace
