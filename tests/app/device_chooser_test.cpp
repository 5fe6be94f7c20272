/*
 * Tests the chooser's controls without a window, on the null device. Input goes through two steps:
 * OnKey and OnClick move the focus and translate input into an action, and Apply carries that
 * action out on the dialog. Apply returns -1 while the dialog stays up, 1 for OK and 0 for Cancel.
 * The tests use both steps together or one alone, and read the effect from the dialog's selection.
 */
#include "app/device_chooser.h"

#include <gtest/gtest.h>

#include "tests/core/log_capture.h"
#include "platform/input/input.h"

namespace
{
class CNoChooser : public CDeviceChooser
{
public:
    // The dialog needs a chooser to be built, but these tests drive the controls directly, so it
    // does nothing.
    int32_t Run(CDeviceDialog&) override { return 0; }
    void ShowMessage(const char*, const char*) override {}
};

// The null device's modes, opened: two full-screen items, 800 x 600 first.
class AppDeviceChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kit::SetDevice(&m_Device);
        ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(m_Dialog.ReadSubSystems());
        ASSERT_TRUE(m_Dialog.OnInitDialog());
    }
    void TearDown() override
    {
        RwEngineClose();
        RwEngineTerminate();
        kit::SetDevice(nullptr);
    }

    // Declaration order matters: the dialog is built from the chooser and the controls from the
    // dialog, so each must exist before the next.
    kit::NullDevice m_Device;
    CNoChooser m_NoChooser;
    CDeviceDialog m_Dialog{m_NoChooser};
    CDeviceChooserControls m_Controls{m_Dialog};
};
} // namespace

TEST_F(AppDeviceChooserTest, KeysMoveTheFocusAndChangeTheFocusedList)
{
    EXPECT_EQ(m_Controls.GetFocus(), 0);
    // The action is compared but not applied, so the driver is left alone.
    EXPECT_EQ(m_Controls.OnKey(input::kKeyDown), EChooserAction::DriverNext);
    EXPECT_EQ(m_Controls.OnKey(input::kKeyTab), EChooserAction::None);
    EXPECT_EQ(m_Controls.GetFocus(), 1);
    // The dialog starts on mode 2, and one step right selects mode 3.
    EXPECT_EQ(m_Controls.Apply(m_Controls.OnKey(input::kKeyRight)), -1);
    EXPECT_EQ(m_Dialog.GetSelectedVideoMode(), 3);
    EXPECT_EQ(m_Controls.Apply(m_Controls.OnKey(input::kKeyDown)), -1); // stays on the last item
    EXPECT_EQ(m_Dialog.GetSelectedVideoMode(), 3);
    EXPECT_EQ(m_Controls.Apply(m_Controls.OnKey(input::kKeyUp)), -1);
    EXPECT_EQ(m_Dialog.GetSelectedVideoMode(), 2);
    EXPECT_EQ(m_Controls.OnKey(input::kKeyReturn), EChooserAction::Ok);
    EXPECT_EQ(m_Controls.OnKey(input::kKeyEscape), EChooserAction::Cancel);
    // Focus was 1, so two tabs reach 3, where Return means Cancel rather than Ok. One more tab
    // wraps to 0, giving four stops in all.
    m_Controls.OnKey(input::kKeyTab);
    m_Controls.OnKey(input::kKeyTab);
    EXPECT_EQ(m_Controls.GetFocus(), 3);
    EXPECT_EQ(m_Controls.OnKey(input::kKeyReturn), EChooserAction::Cancel);
    EXPECT_EQ(m_Controls.OnKey(input::kKeyA), EChooserAction::None);
    m_Controls.OnKey(input::kKeyTab);
    EXPECT_EQ(m_Controls.GetFocus(), 0);

    CLogCapture log;
    EXPECT_EQ(m_Controls.Apply(EChooserAction::Ok), 1);
    EXPECT_EQ(m_Controls.Apply(EChooserAction::Cancel), 0);
    EXPECT_TRUE(log.Contains("User clicked ok: default_mode is 2; GcurSelVM is 2\nUser clicked cancel!\n"));
}

TEST_F(AppDeviceChooserTest, ClicksHitTheArrowsAndTheButtons)
{
    std::vector<CDeviceChooserControls::CLine> lines = m_Controls.GetLines();
    ASSERT_GE(lines.size(), 8u);
    const CDeviceChooserControls::CLine& resolution = lines[5];
    EXPECT_EQ(resolution.m_Text, "  < 800 x 600 x 32 >");
    // Characters are 8 units wide. The text has 20 of them, so the closing arrow is at index 19
    // and the click lands at 19 * 8 + 3 = 155 units from the line's left edge.
    const int32_t right = resolution.m_X + (static_cast<int32_t>(resolution.m_Text.size()) - 1) * 8 + 3;
    EXPECT_EQ(m_Controls.OnClick(right, resolution.m_Y + 4), EChooserAction::ResolutionNext);
    EXPECT_EQ(m_Controls.GetFocus(), 1);
    // The opening arrow is at index 2, after two blanks, so it starts 16 units in.
    EXPECT_EQ(m_Controls.OnClick(resolution.m_X + 2 * 8 + 1, resolution.m_Y),
              EChooserAction::ResolutionPrevious);
    // Index 6 is the last digit of "800": clicking the text between the arrows does nothing.
    EXPECT_EQ(m_Controls.OnClick(resolution.m_X + 6 * 8, resolution.m_Y), EChooserAction::None);
    EXPECT_EQ(m_Controls.OnClick(lines[3].m_X + 2 * 8, lines[3].m_Y), EChooserAction::DriverPrevious);
    EXPECT_EQ(m_Controls.GetFocus(), 0);

    lines = m_Controls.GetLines();
    const CDeviceChooserControls::CLine& ok = lines[6];
    const CDeviceChooserControls::CLine& cancel = lines[7];
    EXPECT_EQ(ok.m_Text, " [ OK ]");
    EXPECT_EQ(cancel.m_Text, " [ Cancel ]");
    EXPECT_EQ(m_Controls.OnClick(ok.m_X + 8 + 4, ok.m_Y + 7), EChooserAction::Ok);
    EXPECT_EQ(m_Controls.OnClick(cancel.m_X + 8 * 5, cancel.m_Y), EChooserAction::Cancel);
    // A line is 8 units high: an offset of 7 still hit the OK button above, while 8 is already
    // below Cancel.
    EXPECT_EQ(m_Controls.OnClick(cancel.m_X + 8 * 5, cancel.m_Y + 8), EChooserAction::None);
    EXPECT_EQ(m_Controls.OnClick(0, 0), EChooserAction::None);
}

TEST_F(AppDeviceChooserTest, ADriverChangeSetsTheKitAtOnce)
{
    // One driver: stepping stays on it and keeps the lists.
    EXPECT_EQ(m_Controls.Apply(EChooserAction::DriverNext), -1);
    EXPECT_EQ(m_Dialog.GetSelectedSubSystem(), 0);
    EXPECT_EQ(m_Dialog.GetResolutionList().GetCount(), 3);
}
