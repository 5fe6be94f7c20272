// The globes (CUSTOM3 and CUSTOM9): the country globe's moves, close-up and
// confirmation through the item-to-court map, and the court globe's aim and
// flasher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pak_file.h"
#include "frontend/globe_screen.h"
#include "frontend/menu_selector.h"
#include "frontend/menu_tables.h"
#include "tests/frontend/custom_screen_fixture.h"

namespace
{

// Builds a script with a country globe page, the page that follows it and a court globe page, then
// plays the globes through key presses, script variables and counted frames. The fixture enters
// the country page, whose enter block activates the screen, and keeps a pointer to that screen for
// reading its state. Expected angles, zooms and marker places come from MENU_GLOBE_ITEMS, so the
// tests follow that table. The flasher is stepped alone at the end, without a page.
std::string GlobePages()
{
    std::string script = "STRING COURTNAME\nSTRING COURTCOUNTRY\nINT MOVE\nINT COURTID\n";
    // The text carries the define's number, so a test can tell which row of the country table was
    // used.
    for (int n = 1; n <= 15; ++n)
        script += "SDEFINE DCCOUNTRY" + std::to_string(n) + ", \"Country " + std::to_string(n) + "\"\n";
    script += "MENU GLOBEPAGE\nOBJECT SELECTOR COUNTRYSELECT\nTOTALSELECTIONS 16\n";
    // Two columns of eight: items 0 to 7 stand at x 32 and items 8 to 15 at x 570. Item 11, for
    // example, is at y 70 + 40 * 3 = 190.
    for (int n = 0; n < 16; ++n)
        script += "SELECTION " + std::to_string(n) + ", " + std::to_string(n < 8 ? 32 : 570) + ", " +
                  std::to_string(70 + 40 * (n % 8)) + "\n";
    script += "SELECTIONSPEED 1\nEND\n";
    for (int n = 1; n <= 16; ++n)
        script += "OBJECT TEXT COUNTRY" + std::to_string(n) + "\nEND\n";
    for (const char* name : {"IMAGESELECTCOUNTRY", "TEXTSELECTCOUNTRY", "SelText", "Select", "DetailsText",
                             "Details", "CancelText", "Cancel", "PlayText", "Play", "ReturnText", "Return",
                             "CourtPicture", "CourtInfo", "DotOuter", "DotCenter", "STADIUM"})
        script += std::string("OBJECT TEXT ") + name + "\nEND\n";
    script += "OBJECT CUSTOM3 GLOBESCREEN\nEND\nONMENUENTER\nACTIVATE GLOBESCREEN\nEND\nEND\n"
              "MENU VERSUS\nEND\nSETMENUNEXT GLOBEPAGE, VERSUS\n"
              "MENU COURTPAGE\nOBJECT SELECTOR COUNTRYSELECT\nTOTALSELECTIONS 16\nEND\n"
              "OBJECT TEXT FLASHER\nEND\nOBJECT CUSTOM9 COURTGLOBE\nEND\nEND\n";
    return script;
}

class GlobeScreenTest : public CCustomScreenTest
{
protected:
    void EnterGlobe()
    {
        Enter(GlobePages(), "GLOBEPAGE");
        // The pointer belongs to the page just entered, so it must be fetched again after each
        // entry. A failed ASSERT leaves this helper but not the test.
        m_Globe = static_cast<CCountryGlobeScreen*>(Custom("GLOBESCREEN")->GetScreen());
        ASSERT_NE(m_Globe, nullptr);
    }
    CMenuSelector* Selector() { return static_cast<CMenuSelector*>(Object("COUNTRYSELECT")); }
    // Puts the highlight straight on an item and aims the globe there.
    void Choose(int32_t item)
    {
        // Setting the selection does not aim the globe by itself. A move of 0 keeps the item and
        // runs the aiming.
        Selector()->SetCurrentSelection(item);
        m_Globe->MoveCountrySelection(0);
    }

    CCountryGlobeScreen* m_Globe = nullptr;
};

TEST_F(GlobeScreenTest, ActivationAimsAtItemFourteenAndTheTurnStopsExactlyOnItsRestAngles)
{
    EnterGlobe();
    EXPECT_EQ(Selector()->GetCurrentSelection(), 14);
    EXPECT_FALSE(Visible("DotCenter"));
    // With the entry frame this makes 29 frames, still short of the rest angle. Two more complete
    // the turn.
    Frame(28); // the page's entry ran the first frame
    EXPECT_NE(m_Globe->GetState().currentY, MENU_GLOBE_ITEMS[14].restY);
    EXPECT_EQ(m_Services.m_Blur, 64) << "the turning globe blurs";
    Frame(2);
    // Compared exactly, not within a tolerance: the turn has to land on the table's angles, as
    // summed steps could miss them by a rounding error.
    EXPECT_EQ(m_Globe->GetState().currentX, MENU_GLOBE_ITEMS[14].restX);
    EXPECT_EQ(m_Globe->GetState().currentY, MENU_GLOBE_ITEMS[14].restY);
    EXPECT_EQ(m_Globe->GetState().stepX, 0.0f);
    EXPECT_EQ(m_Globe->GetState().stepY, 0.0f);
    EXPECT_FLOAT_EQ(m_Services.m_Fov, 0.4f);
}

TEST_F(GlobeScreenTest, ConfirmingAnItemHandsOverTheCourtOfItsMappedRow)
{
    // The item number is not the country number: item 3 gives Country 3, but item 8 gives Country
    // 13 and item 14 gives Country 11. Items 2 and 9 have no court.
    const struct
    {
        int32_t item;
        const char* court;   // null: the item has no court and is ignored
        const char* country; // the text of the row's country define
    } cases[] = {
        {0, "AUSIE", "Country 1"},  {1, "BELGIUM", "Country 2"},   {2, nullptr, nullptr},
        {3, "CANADA", "Country 3"}, {4, "AFRICA", "Country 4"},    {8, "EGYPT", "Country 13"},
        {9, nullptr, nullptr},      {13, "BAHAMAS", "Country 14"}, {14, "ENGLAND", "Country 11"},
        {15, "USA", "Country 12"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        EnterGlobe();
        // Set after entering, because loading the script declares the variables. A value still
        // reading "none" shows that nothing was handed over.
        gc_Frontend.SetVariableString("COURTNAME", "none");
        gc_Frontend.SetVariableString("COURTCOUNTRY", "none");
        Choose(c.item);
        Custom("GLOBESCREEN")->OnSelect();
        EXPECT_EQ(gc_Frontend.GetVariableString("COURTNAME"), std::string(c.court ? c.court : "none"));
        EXPECT_EQ(gc_Frontend.GetVariableString("COURTCOUNTRY"), std::string(c.country ? c.country : "none"));
        EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), c.court ? "VERSUS" : "GLOBEPAGE");
        // TearDown runs once per test, not once per case, so the front end and archive are emptied
        // here before the next entry loads them again.
        gc_Frontend.Free();
        gc_PakFile.Close();
    }
}

TEST_F(GlobeScreenTest, AnItemWithoutACourtShowsABlankNameAndIgnoresDetails)
{
    EnterGlobe();
    Choose(9);
    Frame();
    EXPECT_EQ(TextOf("TEXTSELECTCOUNTRY"), " ");
    Custom("GLOBESCREEN")->OnSquare();
    // The zoom target still at the world view's 0.4 shows that the details key was ignored.
    EXPECT_FLOAT_EQ(m_Globe->GetState().zoomTarget, 0.4f);
    Choose(3);
    Frame();
    EXPECT_EQ(TextOf("TEXTSELECTCOUNTRY"), "Country 3");

    // No choice at all (-1): nothing is handed over and nothing is read.
    Selector()->SetCurrentSelection(-1);
    // With the selection at -1 there is no table row to index, so both keys and the following
    // frame must cope without one.
    gc_Frontend.SetVariableString("COURTNAME", "none");
    Custom("GLOBESCREEN")->OnSelect();
    Custom("GLOBESCREEN")->OnSquare();
    Frame();
    EXPECT_EQ(Text("COURTNAME"), "none");
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "GLOBEPAGE");
}

TEST_F(GlobeScreenTest, ColumnEdgesStopTheHighlight)
{
    const struct
    {
        int32_t from;
        // A pointer to the base class's key handler. Calling it through the custom object still
        // reaches the override, as the handlers are virtual.
        void (CMenuObject::*key)();
        int32_t to;
        // The samples expected from this key alone: 0 for up or left, 1 for down or right. At the
        // edges the highlight stays, and pressing left in the left column is the one blocked move
        // here that still clicks.
        std::vector<int32_t> samples;
    } cases[] = {
        {8, &CMenuObject::OnUp, 8, {}},      {7, &CMenuObject::OnDown, 7, {}},
        {3, &CMenuObject::OnLeft, 3, {0}},   {12, &CMenuObject::OnRight, 12, {}},
        {3, &CMenuObject::OnRight, 11, {1}}, {12, &CMenuObject::OnLeft, 4, {0}},
        {5, &CMenuObject::OnDown, 6, {1}},   {9, &CMenuObject::OnUp, 8, {0}},
    };
    EnterGlobe();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        Choose(c.from);
        Frame(5);
        // Cleared after the settling frames so that sounds from earlier cases do not count.
        m_Services.m_Samples.clear();
        (Custom("GLOBESCREEN")->*c.key)();
        Frame(5);
        EXPECT_EQ(Selector()->GetCurrentSelection(), c.to);
        EXPECT_EQ(m_Services.m_Samples, c.samples);
    }
}

TEST_F(GlobeScreenTest, TheCloseUpMovesTheMarkerAndOnlyBackLeavesIt)
{
    EnterGlobe();
    // Lets the opening turn finish before the close-up starts.
    Frame(40);
    CMenuCustom* globe = Custom("GLOBESCREEN");
    globe->OnCircle(); // the world view: nothing here
    EXPECT_FLOAT_EQ(m_Globe->GetState().zoomTarget, 0.4f);
    globe->OnSquare();
    EXPECT_FLOAT_EQ(m_Globe->GetState().zoomTarget, MENU_GLOBE_ITEMS[14].closeZoom);
    globe->OnSquare(); // details in a close-up does nothing
    EXPECT_FLOAT_EQ(m_Globe->GetState().targetX, MENU_GLOBE_ITEMS[14].closeX);
    Frame(40);
    EXPECT_FLOAT_EQ(m_Globe->GetState().zoom, MENU_GLOBE_ITEMS[14].closeZoom);
    EXPECT_GT(m_Globe->GetState().pictureFade, 0.0f);
    EXPECT_TRUE(Visible("DotCenter"));
    globe->OnUp();
    globe->OnLeft();
    // Each press moves the marker 4 units, up lowering y and left lowering x. The same keys no
    // longer change the selected item.
    EXPECT_FLOAT_EQ(m_Globe->GetState().markerX, MENU_GLOBE_ITEMS[14].markerX - 4.0f);
    EXPECT_FLOAT_EQ(m_Globe->GetState().markerY, MENU_GLOBE_ITEMS[14].markerY - 4.0f);
    EXPECT_EQ(Selector()->GetCurrentSelection(), 14);
    globe->OnCircle();
    EXPECT_FLOAT_EQ(m_Globe->GetState().zoomTarget, 0.4f);
    EXPECT_FALSE(Visible("DotCenter"));
    // A close-up's zoom is at most a tenth of the world view's 0.4, for each item in the table.
    for (const MenuGlobeItem& item : MENU_GLOBE_ITEMS)
        EXPECT_LE(item.closeZoom, 0.04f);
}

TEST_F(GlobeScreenTest, TheCourtGlobeAimsAtCourtIdAndReachesItInSixtyFrames)
{
    Enter(GlobePages(), "COURTPAGE");
    auto* screen = static_cast<CCourtGlobeScreen*>(Custom("COURTGLOBE")->GetScreen());
    // Court 10 maps to item 14. Raising MOVE makes the next frame read COURTID and set the aim.
    gc_Frontend.SetVariableInt("COURTID", 10);
    gc_Frontend.SetVariableInt("MOVE", 1);
    Frame();
    EXPECT_EQ(static_cast<CMenuSelector*>(Object("COUNTRYSELECT"))->GetCurrentSelection(), 14);
    EXPECT_FLOAT_EQ(screen->GetState().targetX, MENU_GLOBE_ITEMS[14].restX + 3.0f);
    // The frame that sets the aim does not yet turn the globe about x.
    EXPECT_EQ(screen->GetState().currentX, 0.0f);
    // The turn carries on to its target after MOVE has been lowered.
    gc_Frontend.SetVariableInt("MOVE", 0);
    Frame(59);
    EXPECT_NE(screen->GetState().currentY, screen->GetState().targetY);
    EXPECT_EQ(m_Services.m_Blur, 164) << "the turning globe blurs";
    Frame(2);
    EXPECT_EQ(screen->GetState().currentX, screen->GetState().targetX);
    EXPECT_EQ(screen->GetState().currentY, screen->GetState().targetY);

    // A court without a globe item (the practice hall) or outside the
    // table does not move the aim.
    for (int32_t court : {14, -1, 99})
    {
        // Courts 14, -1 and 99 must leave the target exactly as it was, even though MOVE asks for
        // a new aim.
        const float before = screen->GetState().targetY;
        gc_Frontend.SetVariableInt("COURTID", court);
        gc_Frontend.SetVariableInt("MOVE", 1);
        Frame();
        EXPECT_EQ(screen->GetState().targetY, before);
    }
}

TEST(CourtGlobeFlasherTest, TheFirstFrameTurnsDownAndTheColourRunsBetweenItsEnds)
{
    CourtGlobeShared flasher;
    flasher.StepFlasher();
    EXPECT_EQ(flasher.flashDelta, -4);
    EXPECT_EQ(flasher.flashRed, 234);
    // After the first step red is 234, and 26 steps of -4 bring it to 234 - 104 = 130.
    for (int i = 0; i < 26; ++i)
        flasher.StepFlasher();
    EXPECT_EQ(flasher.flashRed, 130);
    // Another -4 would give 126, below the lower end. Red is held at 128 and the step turns to +4
    // for the way back up.
    flasher.StepFlasher();
    EXPECT_EQ(flasher.flashDelta, 4);
    EXPECT_EQ(flasher.flashRed, 128);
    EXPECT_EQ(flasher.flashGreen, 60);
    EXPECT_EQ(flasher.flashBlue, 21);
}

} // namespace
