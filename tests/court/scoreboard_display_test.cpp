// The display boards: three panels of 3D text per board (names, points,
// sets and games), none in the first default match view, on the null
// device with a "Digital" font of 16 x 22 cells for every letter and digit.
#include "court/scoreboard_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera.h"
#include "tests/court/court_props_fixture.h"

namespace courttest
{
namespace
{

constexpr int32_t DIGITAL = 5;

class CourtScoreboardDisplayTest : public CCourtPropsFixture
{
protected:
    void SetUp() override
    {
        CCourtPropsFixture::SetUp();
        OpenArchive();
        SetImagePath("ARENAS\\TESTPROPS");
        m_Dictionary = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(m_Dictionary);
        for (int32_t font = 0; font < DIGITAL; ++font)
            ASSERT_EQ(gc_2DRender.CreateFont("blank", 0, 10, nullptr, 0), font);
        ASSERT_EQ(gc_2DRender.CreateFont("Digital", 0, 10, "clay", 0), DIGITAL);
        int32_t x = 0;
        for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; *c; ++c, x += 16)
            gc_2DRender.DefineGlyph(DIGITAL, static_cast<uint8_t>(*c), x % 64, 0, 16, 22, 0);
        m_Display.AddBoard({0.0f, 2.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 3.0f);
    }

    void TearDown() override
    {
        RwTexDictionarySetCurrent(nullptr);
        DestroyTexDictionary(m_Dictionary);
        CCourtPropsFixture::TearDown();
    }

    // The vertices of each 3D-text draw of one rendering of the display.
    std::vector<int> Panels()
    {
        kit::draw::ClearDrawRecord();
        gc_Camera.BeginUpdate(false);
        m_Display.Render();
        gc_Camera.EndUpdate();
        std::vector<int> panels;
        for (const CIm3DDraw& draw : Im3DDraws())
            panels.push_back(draw.m_Vertices);
        return panels;
    }

    RwTexDictionary* m_Dictionary = nullptr;
    CScoreboardDisplay m_Display;
};

TEST_F(CourtScoreboardDisplayTest, EachBoardShowsNamesPointsAndGamesAsThreePanels)
{
    SeatPlayers({"ALBA", "Vera"});
    // ALBA, VS, VERA; 0 and 0; sets 0, 0 and games 0, 0: six vertices a glyph.
    EXPECT_EQ(Panels(), (std::vector<int>{6 * 10, 6 * 2, 6 * 4}));
    EXPECT_EQ(gc_2DRender.GetText3DVertexCount(), 0) << "each panel empties the buffer";
    // "15" splits into its two characters, beside team 1's "0".
    gc_GameState.TeamWonPoint(0);
    EXPECT_EQ(Panels()[1], 6 * 3);

    m_Display.AddBoard({0.0f, 2.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
    EXPECT_EQ(Panels().size(), 6u);
}

TEST_F(CourtScoreboardDisplayTest, DoublesShowFourNamesAndNamesKeepWhatTheFontHasOfTheirFirst31Characters)
{
    SeatPlayers({"AL", "BO", "CY", "DI"});
    EXPECT_EQ(Panels()[0], 6 * 10);
    SeatPlayers({"O'NEIL-SMITH", std::string(40, 'x')});
    EXPECT_EQ(Panels()[0], 6 * (10 + 2 + 31));
}

TEST_F(CourtScoreboardDisplayTest, NothingIsShownInTheFirstDefaultMatchView)
{
    SeatPlayers({"ALBA", "VERA"});
    CCameraBlock* view = gc_Camera.AddView();
    view->SetName("DEFAULTVIEW");
    gc_Camera.ChangeView("DEFAULTVIEW", false, false, false);
    view->SetPositionMode(CAMSRC_DEFAULT1);
    EXPECT_TRUE(Panels().empty());
    view->SetPositionMode(CAMSRC_DEFAULT2);
    EXPECT_EQ(Panels().size(), 3u);
}

TEST_F(CourtScoreboardDisplayTest, AThirtyThirdBoardIsIgnored)
{
    for (int i = 1; i < SCOREBOARD_DISPLAY_MAX_BOARDS + 1; ++i)
        m_Display.AddBoard({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, static_cast<float>(i));
    EXPECT_EQ(m_Display.GetCount(), SCOREBOARD_DISPLAY_MAX_BOARDS);
    EXPECT_EQ(m_Display.GetScale(SCOREBOARD_DISPLAY_MAX_BOARDS - 1), 31.0f);
}

} // namespace
} // namespace courttest
