// A joystick pulled out in a two-player match of the game started as WinMain
// starts it, on the sample data and the GL device with the fake input: the
// pause page's pad check, as the player sees it. The pictures are saved
// beside the test program.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/tennis_app.h"
#include "controls/psx_pad.h"
#include "frontend/menu_custom.h"
#include "frontend/pause_info_screen.h"
#include "match/game_state.h"
#include "platform/kit/kit.h"
#include "tests/app/app_pads_fixture.h"
#include "tests/core/log_capture.h"
#include "tests/support/raster_picture.h"

namespace
{

class AppPadsGlTest : public CPadsTest
{
protected:
    std::unique_ptr<kit::Device> MakeDevice() override { return kit::CreateGlDevice(); }

    // The last frame shown, saved as <name>.png.
    void Picture(const std::string& name)
    {
        ASSERT_TRUE(m_Picture.Read(m_App->m_pRasterB));
        EXPECT_TRUE(m_Picture.WritePng(std::string(m_Previous) + "/" + name + ".png"));
    }

    // Pixels of the virtual box [x0, x1) x [y0, y1) that pass the test.
    template <typename Test> int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int count = 0;
        for (int y = y0 * m_Picture.Height() / 448; y < y1 * m_Picture.Height() / 448; ++y)
            for (int x = x0 * m_Picture.Width() / 640; x < x1 * m_Picture.Width() / 640; ++x)
                count += test(m_Picture.At(x, y)) ? 1 : 0;
        return count;
    }

    testsupport::CRasterPicture m_Picture;
};

// The missing pad's line is red; the loading page's bar is gold.
bool Red(testsupport::CPixel p)
{
    return p.r > 200 && p.g < 140 && p.b < 120;
}
bool Gold(testsupport::CPixel p)
{
    return p.r > 200 && p.g > 150 && p.b < 90;
}

// Pulled out at the match's first frame, the joystick stops the match on the
// pause page over the court (not over the loading page the match came
// from), whose pad check names the pad in red with a blinking prompt and
// its joystick in the title; plugged back in, the match goes on. Pulled out again,
// Enter puts the pad on its keyboard keys and the match goes on at once.
TEST_F(AppPadsGlTest, APulledJoystickStopsTheMatchOnThePadCheckUntilItIsBackOrTheKeysTakeOver)
{
    m_System.AddJoystick("Gamepad X");
    StartPads();
    ASSERT_FALSE(m_App->m_Pads[1].IsOnKeyboard());
    StartMatch("TESTCOURT", 2, {0, 0, 1, 3});

    CLogCapture log;
    m_System.Unplug(0);
    Frames(3);
    ASSERT_TRUE(m_App->IsPaused());
    EXPECT_STRCASEEQ(Page().c_str(), "PCPauseMenu");
    EXPECT_TRUE(log.Contains("Pad 1 has lost its joystick - the match waits on the pause page\n"));
    auto* info = static_cast<CMenuCustom*>(PageObject("PAUSEINFO"));
    ASSERT_NE(info, nullptr);
    auto* screen = static_cast<CPauseInfoScreen*>(info->GetScreen());
    EXPECT_EQ(screen->missingPad, 1);
    EXPECT_EQ(PageText("BOTTOMTITLETEXT"), "A controller is missing (Gamepad X)");
    EXPECT_EQ(PageText("MISSING2P"), "Controller 2");
    EXPECT_EQ(PageText("PADNAME1"), "Controller 1");
    Frames(60);
    EXPECT_TRUE(m_App->IsPaused());
    Picture("pads_pad_check");
    EXPECT_GT(Count(300, 304, 440, 320, Red), 40) << "the missing pad's line";
    EXPECT_LT(Count(120, 222, 520, 236, Gold), 20) << "the loading page's bar under the page";

    m_System.Replug(0);
    for (int i = 0; i < 120 && m_App->IsPaused(); ++i)
        Frames(1);
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_FALSE(gc_GameState.IsMenuUp());
    Frames(10);
    Picture("pads_back");

    m_System.Unplug(0);
    Frames(3);
    ASSERT_TRUE(m_App->IsPaused());
    Frames(1, {input::kKeyReturn});
    for (int i = 0; i < 120 && m_App->IsPaused(); ++i)
        Frames(1);
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_TRUE(m_App->m_Pads[1].IsOnKeyboard());
    Frames(4, {input::kKeyD});
    EXPECT_GT(PlayerOf(1)->m_ActionMap.GetValue(ACTION_RIGHT), 0);
}

} // namespace
