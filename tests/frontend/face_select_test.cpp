// The face selection (CUSTOM7) on a page of a test archive, with the
// players' test figure as the figures' move set.
#include <gtest/gtest.h>

#include <string>

#include "frontend/face_select_screen.h"
#include "frontend/menu_selector.h"
#include "tests/frontend/menu_figure_fixture.h"

namespace
{

std::string FacesPage()
{
    std::string script =
        "INT GAMEMODE\nINT ARCADEMODE\nSDEFINE COM1S, \"Computer\"\nSDEFINE CSURFACE21, \"Clay\"\n"
        "SDEFINE CSURFACE23, \"Carpet\"\nSDEFINE CALLROUNDER, \"All-rounder\"\n"
        "SDEFINE CFOREHAND, \"Forehand\"\nSDEFINE DCCOUNTRY3, \"Canada\"\n"
        "MENU FACES\n";
    auto object = [&](const std::string& kind, const std::string& name)
    { script += "OBJECT " + kind + " " + name + "\nEND\n"; };
    char name[32];
    for (int f = 1; f <= 32; ++f)
    {
        std::snprintf(name, sizeof name, "FACE%02d", f);
        object("TEXT", name);
    }
    for (int n = 1; n <= 4; ++n)
    {
        const std::string i = std::to_string(n);
        object("SELECTOR", "PLAYERFACESELECT" + i + "P");
        for (const std::string& text :
             {"IMAGESELECTPLAYERFACE" + i + "P", "PLAYER" + i + "HUMAN", "CAPTION" + i + "P",
              "TEXTPLAYERSELECT" + i + "P", "PLAYER" + i + "NAMETITLE", "TEXTSELECTCOUNTRY" + i + "P"})
            object("TEXT", text);
        object("ZULPLAYER", i + "P");
        if (n < 4)
            object("TEXT", "CAPTIONCOM" + i);
        const std::string c = std::to_string(n - 1);
        for (const char* card :
             {"SFRAME", "HOME", "HOMET", "BORN", "BORNT", "SERVE", "SERVET", "SURFACE", "SURFACET",
              "SURFACETT", "STRENGTH", "STRENGTHT", "STRENGTHTT", "STRENGTHTTT"})
            object("TEXT", card + c);
    }
    script += "OBJECT CUSTOM7 SCREEN\nEND\nONMENUENTER\nACTIVATE SCREEN\nEND\nEND\n"
              "MENU NEXT\nEND\nSETMENUNEXT FACES, NEXT\n";
    return script;
}

class FaceSelectTest : public CMenuFigureTest
{
protected:
    // The line-up of the pads and slots, then the page in the mode.
    void Start(int32_t mode, std::array<int16_t, 4> pads, std::array<int16_t, 4> slots, int32_t arcade = 0)
    {
        m_Services.m_Pads = pads;
        m_Services.m_Slots = slots;
        Enter(FacesPage(), "FACES");
        gc_Frontend.SetVariableInt("GAMEMODE", mode);
        gc_Frontend.SetVariableInt("ARCADEMODE", arcade);
        m_Custom = static_cast<CMenuCustom*>(Object("SCREEN"));
        m_Screen = static_cast<CFaceSelectScreen*>(m_Custom->GetScreen());
        ASSERT_NE(m_Screen, nullptr);
        m_Custom->OnActivate();
    }
    const FaceSelectState& State() const { return m_Screen->GetState(); }
    CMenuSelector* Selector(int n)
    {
        return static_cast<CMenuSelector*>(Object(("PLAYERFACESELECT" + std::to_string(n) + "P").c_str()));
    }
    bool Visible(const char* name)
    {
        CMenuObject* object = Object(name);
        return object && (object->GetFlags() & MENU_FLAG_VISIBLE);
    }
    std::string TextOf(const char* name)
    {
        CMenuObject* object = Object(name);
        return object && object->GetText() ? object->GetText() : "";
    }
    // Waits for the chooser's figure (the highlight resting), then confirms.
    void ConfirmWhenShown(int chooser)
    {
        const char* figure[4] = {"1P", "2P", "3P", "4P"};
        for (int i = 0; i < 40 && !Figure(figure[chooser])->HasModel(); ++i)
            Frame();
        ASSERT_TRUE(Figure(figure[chooser])->HasModel());
        m_Custom->OnSelect();
    }

    CMenuCustom* m_Custom = nullptr;
    CFaceSelectScreen* m_Screen = nullptr;
};

TEST_F(FaceSelectTest, ASinglesMatchChoosesTheHumanThenItsComputerOpponent)
{
    Start(2, {0, -1, -1, -1}, {0, 3, -1, -1});
    EXPECT_EQ(State().picks, 2);
    EXPECT_EQ(State().humans, 1);
    EXPECT_EQ(State().chooser[0].player, 0);
    EXPECT_EQ(State().chooser[0].state, CHOOSER_CHOOSING);
    EXPECT_EQ(State().chooser[1].player, 1);
    EXPECT_EQ(State().chooser[1].state, CHOOSER_WAITING);
    EXPECT_EQ(State().chooser[1].isHuman, 0);
    // The computer's title: the first computer's icon and its text.
    EXPECT_TRUE(Visible("PLAYER2NAMETITLE"));
    EXPECT_EQ(Object("PLAYER2NAMETITLE")->m_TexTop, 64);
    EXPECT_EQ(TextOf("TEXTPLAYERSELECT2P"), "Computer");

    for (CPlayerProfile& record : m_Services.m_Roster)
        rt::CopyBounded(record.m_Country, sizeof record.m_Country, "DCCOUNTRY3");
    Frame(2); // the first frame draws the faces; the cards follow them
    const int32_t first = Selector(1)->GetCurrentSelection();
    ASSERT_GE(first, 0);
    EXPECT_EQ(TextOf("TEXTPLAYERSELECT1P"), "Player " + std::to_string(first));
    EXPECT_TRUE(Visible("IMAGESELECTPLAYERFACE1P"));
    EXPECT_FALSE(Visible("IMAGESELECTPLAYERFACE2P")); // waiting
    // The chooser's card: home, year, serve speed, surfaces, strengths.
    EXPECT_TRUE(Visible("SFRAME0"));
    EXPECT_FLOAT_EQ(Object("SFRAME0")->m_X, 40.0f);
    EXPECT_FLOAT_EQ(Object("SFRAME0")->m_Height, 199.0f);
    EXPECT_FLOAT_EQ(Object("STRENGTH0")->m_Y, 115.0f + 131.0f);
    EXPECT_EQ(TextOf("HOMET0"), "Canada");
    EXPECT_EQ(TextOf("BORNT0"), std::to_string(1970 + first));
    EXPECT_EQ(TextOf("SERVET0"), std::to_string(100 + first));
    EXPECT_EQ(TextOf("SURFACET0"), "Clay");
    EXPECT_EQ(TextOf("SURFACETT0"), "Carpet");
    EXPECT_EQ(TextOf("STRENGTHT0"), "All-rounder");
    EXPECT_EQ(TextOf("STRENGTHTT0"), "Forehand");
    EXPECT_EQ(TextOf("STRENGTHTTT0"), " ");
    EXPECT_FALSE(Visible("SFRAME1")); // the waiting chooser's card
    EXPECT_EQ(Object("IMAGESELECTPLAYERFACE1P")->m_Red[0], 255);
    EXPECT_EQ(Object("IMAGESELECTPLAYERFACE1P")->m_Green[0], 0); // game player 0's red

    // Confirming: the face goes to the game, the computer's chooser takes
    // the pad, and its own face moves on when it stood on the same one.
    Selector(2)->SetCurrentSelection(first);
    Frame();
    ConfirmWhenShown(0);
    EXPECT_EQ(State().chooser[0].state, CHOOSER_CONFIRMED);
    EXPECT_EQ(m_Services.m_Selected[0], first);
    EXPECT_EQ(State().chooser[1].state, CHOOSER_CHOOSING);
    EXPECT_EQ(State().chooser[1].pad, 0);
    EXPECT_EQ(State().chooser[1].face, (first + 1) % 32);
    EXPECT_EQ(m_Services.m_Samples.back(), CLICK_CONFIRM);

    // The computer's chooser skips the taken face both ways.
    m_Custom->OnLeft();
    EXPECT_EQ(State().chooser[1].face, (first + 31) % 32);
    Frame();
    ConfirmWhenShown(1);
    EXPECT_EQ(m_Services.m_Selected[1], (first + 31) % 32);
    Frame();
    EXPECT_EQ(State().done, 1);
    // Once done no event moves.
    m_Custom->OnRight();
    EXPECT_EQ(State().chooser[1].face, (first + 31) % 32);
    Frame(34);
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "FACES");
    Frame();
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "NEXT");
}

TEST_F(FaceSelectTest, UpAndDownWrapBetweenTheRowsAndTheFigureWaitsFifteenFrames)
{
    Start(2, {0, -1, -1, -1}, {0, 3, -1, -1});
    Frame();
    Selector(1)->SetCurrentSelection(3);
    Frame(20);
    EXPECT_TRUE(Visible("1P"));
    m_Custom->OnUp();
    EXPECT_EQ(State().chooser[0].face, 19); // up from the upper row
    EXPECT_EQ(m_Services.m_Samples.back(), CLICK_UP_LEFT);
    m_Custom->OnUp();
    EXPECT_EQ(State().chooser[0].face, 3);
    m_Custom->OnDown();
    EXPECT_EQ(State().chooser[0].face, 19);
    EXPECT_EQ(m_Services.m_Samples.back(), CLICK_DOWN_RIGHT);
    m_Custom->OnLeft();
    EXPECT_EQ(State().chooser[0].face, 18);
    // The figure hides on a move and shows the player after more than 15
    // frames of rest.
    EXPECT_FALSE(Visible("1P"));
    Frame(15);
    EXPECT_FALSE(Visible("1P"));
    Frame();
    EXPECT_TRUE(Visible("1P"));
    EXPECT_EQ(Figure("1P")->GetPlayerId(), 18);
}

TEST_F(FaceSelectTest, AConfirmBeforeTheFigureIsMadeIsIgnored)
{
    Start(2, {0, -1, -1, -1}, {0, 3, -1, -1});
    Frame();
    CMenuPlayer* figure = Figure("1P");
    figure->Call(1); // the figure goes and is made again on its next use
    figure->Call(0);
    ASSERT_FALSE(figure->HasModel());
    m_Custom->OnSelect(); // shows it, but it is not made yet
    EXPECT_TRUE(Visible("1P"));
    EXPECT_EQ(State().chooser[0].state, CHOOSER_CHOOSING);
    EXPECT_EQ(m_Services.m_Selected[0], -1);
    Frame();
    m_Custom->OnSelect();
    EXPECT_EQ(State().chooser[0].state, CHOOSER_CONFIRMED);
}

TEST_F(FaceSelectTest, ArcadeSinglesSetsItsLineUpAndChoosesOnce)
{
    m_Services.m_Selected = {4, 5, 6, 7};
    Start(3, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    EXPECT_EQ(State().picks, 1);
    EXPECT_EQ(m_Services.m_Pads, (std::array<int16_t, 4>{0, -1, -1, -1}));
    EXPECT_EQ(m_Services.m_Slots, (std::array<int16_t, 4>{0, 3, -1, -1}));
    EXPECT_EQ(m_Services.m_Selected[1], -1);
    Frame();
    ConfirmWhenShown(0);
    Frame();
    EXPECT_EQ(State().done, 1);
}

TEST_F(FaceSelectTest, ArcadeDoublesGivesTheHumanAComputerPartnerToChooseToo)
{
    Start(3, {-1, -1, -1, -1}, {-1, -1, -1, -1}, 1);
    EXPECT_EQ(State().picks, 2);
    EXPECT_EQ(m_Services.m_Slots, (std::array<int16_t, 4>{1, 0, 3, 2}));
    EXPECT_EQ(m_Services.m_Selected[2], -1);
    EXPECT_EQ(State().chooser[1].player, 1); // the partner on slot 0
    Frame();
    ConfirmWhenShown(0);
    EXPECT_EQ(State().chooser[1].state, CHOOSER_CHOOSING);
    EXPECT_EQ(State().chooser[1].pad, 0);
    EXPECT_EQ(State().revealed, 0);
}

// In doubles with one human the name titles follow game players 1 to 3 with
// the computers' icons; the human's other highlights are hidden.
TEST_F(FaceSelectTest, DoublesTitlesShowTheComputersInOrder)
{
    Start(2, {0, -1, -1, -1}, {1, 0, 3, 2});
    EXPECT_EQ(State().picks, 4);
    EXPECT_EQ(State().chooser[1].player, 1); // the partner next
    for (int title = 2; title <= 4; ++title)
    {
        const std::string name = "PLAYER" + std::to_string(title) + "NAMETITLE";
        EXPECT_TRUE(Visible(name.c_str())) << title;
        EXPECT_EQ(Object(name.c_str())->m_TexTop, 64 + 16 * (title - 2)) << title;
    }
    EXPECT_EQ(TextOf("TEXTSELECTCOUNTRY2P"), " ");
    EXPECT_FALSE(Visible("IMAGESELECTPLAYERFACE3P"));
}

TEST_F(FaceSelectTest, WithoutAHumanTheScreenNeverCompletes)
{
    Start(2, {-1, -1, -1, -1}, {0, 3, -1, -1});
    EXPECT_EQ(State().chooser[0].player, -1);
    Frame(50);
    m_Custom->OnSelect();
    Frame(50);
    EXPECT_EQ(State().done, 0);
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "FACES");
    // CALL stops the screen and hides the cards.
    m_Custom->Call(0);
    EXPECT_EQ(State().running, 0);
    EXPECT_FALSE(Visible("SFRAME0"));
}

} // namespace
