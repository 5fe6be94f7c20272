/*
 * Tests the logic of the display dialog, which offers drivers and full-screen modes and remembers
 * the player's choice. AddVideoModes is first checked alone with hand-made mode tables; the dialog
 * is then run on null devices that report chosen modes. A list item has an index in the list and
 * carries the engine's mode number as data, and the two differ once a mode is skipped. The dialog
 * calls need an open engine, and ReadSubSystems comes before OnInitDialog, which fills the lists
 * and picks the default.
 */
#include "app/device_dialog.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/core/log_capture.h"
#include "platform/rt/rt.h"

namespace
{
constexpr RwUInt32 kExclusive = rwVIDEOMODEEXCLUSIVE;

// The last two values are the same for all test modes, so cases differ just in size, depth and the
// exclusive flag.
RwVideoMode Mode(RwInt32 w, RwInt32 h, RwInt32 depth, RwUInt32 flags)
{
    return {w, h, depth, flags, 60, 0};
}

// Pairs an item's label with its mode number. The defaulted comparison lets whole lists be checked
// with one EXPECT_EQ.
struct CTextAndData
{
    std::string m_Text;
    int32_t m_Data;
    bool operator==(const CTextAndData&) const = default;
};

std::vector<CTextAndData> Items(const CListControl& list)
{
    std::vector<CTextAndData> items;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        items.push_back({list.GetItem(i)->m_Text, list.GetItem(i)->m_Data});
    return items;
}

// Stands in for the player: records message boxes; Run only initialises.
class CRecordingChooser : public CDeviceChooser
{
public:
    // Accepts the default choice at once, giving 1, or gives 0 when the dialog can't be
    // initialised.
    int32_t Run(CDeviceDialog& dialog) override { return dialog.OnInitDialog() ? dialog.OnOk() : 0; }
    void ShowMessage(const char* title, const char* text) override
    {
        // Title and text are joined without a separator, so a message can be recognised by the
        // start of its title.
        m_Messages.push_back(std::string(title) + text);
    }
    std::vector<std::string> m_Messages;
};

// An engine opened on a null device with the given modes (mode 0 current).
class CNullEngine
{
public:
    CNullEngine(const RwVideoMode* modes, int count) : m_Device(modes, count)
    {
        kit::SetDevice(&m_Device);
        // The outcome is kept for the test to assert, because a fatal gtest assertion can't be
        // used in a constructor. If RwEngineInit fails, RwEngineOpen is not tried.
        m_Ok = RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0) && RwEngineOpen(nullptr);
    }
    ~CNullEngine()
    {
        // This runs before m_Device is destroyed, so the engine is shut down and the device
        // unregistered while the device still exists.
        RwEngineClose();
        RwEngineTerminate();
        kit::SetDevice(nullptr);
    }
    bool m_Ok;

private:
    kit::NullDevice m_Device;
};
} // namespace

TEST(AppDeviceDialogTest, OffersEveryFullScreenModeOfAtLeast640By480)
{
    struct Case
    {
        const char* name;
        std::vector<RwVideoMode> modes;
        std::vector<CTextAndData> items;
        // An index into the list, not a mode number. In the first case mode 0 is windowed and
        // skipped, so 800 x 600 is mode 2 but item 1. With nothing to offer it is -1.
        int32_t defaultItem;
    };
    const Case cases[] = {
        {"the 800 x 600 mode is the default",
         {Mode(640, 480, 32, 0), Mode(640, 480, 32, kExclusive), Mode(800, 600, 32, kExclusive),
          Mode(1024, 768, 32, kExclusive)},
         {{"640 x 480 x 32", 1}, {"800 x 600 x 32", 2}, {"1024 x 768 x 32", 3}},
         1},
        {"without 800 x 600 the first 640 x 480 mode is the default",
         {Mode(800, 600, 32, 0), Mode(640, 480, 16, kExclusive), Mode(640, 480, 32, kExclusive),
          Mode(1024, 768, 32, kExclusive)},
         {{"640 x 480 x 16", 1}, {"640 x 480 x 32", 2}, {"1024 x 768 x 32", 3}},
         0},
        {"the first 800 x 600 wins over an earlier 640 x 480",
         {Mode(640, 480, 16, kExclusive), Mode(800, 600, 16, kExclusive), Mode(800, 600, 32, kExclusive)},
         {{"640 x 480 x 16", 0}, {"800 x 600 x 16", 1}, {"800 x 600 x 32", 2}},
         1},
        {"windowed and small modes are skipped; the desktop's own size is offered",
         {Mode(1920, 1080, 32, 0), Mode(320, 240, 16, kExclusive), Mode(640, 400, 32, kExclusive),
          Mode(600, 480, 32, kExclusive), Mode(1920, 1080, 32, kExclusive)},
         {{"1920 x 1080 x 32", 4}},
         0},
        {"only small modes: nothing to offer", {Mode(512, 384, 16, kExclusive)}, {}, -1},
        {"no mode at all", {}, {}, -1},
    };
    for (const Case& c : cases)
    {
        CListControl list;
        const int32_t item = AddVideoModes(c.modes.data(), static_cast<int32_t>(c.modes.size()), &list);
        EXPECT_EQ(Items(list), c.items) << c.name;
        EXPECT_EQ(item, c.defaultItem) << c.name;
    }
}

TEST(AppDeviceDialogTest, LogsEachModeAndWhyItWasSkipped)
{
    const RwVideoMode modes[] = {Mode(640, 480, 32, 0), Mode(320, 240, 32, kExclusive),
                                 Mode(1920, 1080, 32, kExclusive), Mode(1024, 768, 32, kExclusive)};
    CLogCapture log;
    CListControl list;
    // With neither 800 x 600 nor 640 x 480 in full screen, the first item becomes the default and
    // the "severe lack" line is logged, although two modes are on offer. Mode 0 is 640 x 480 but
    // windowed, so it doesn't count.
    EXPECT_EQ(AddVideoModes(modes, 4, &list), 0);
    const std::string text = log.Text();
    for (const char* line :
         {"Mode #0: 640 x 480 x 32, exclusive: NO\n", "Mode #0 is windowed mode - skipping it.\n",
          "Mode #1 is too small - skipping it.\n", "RW mode 2 has been given dlg index 0.\n",
          "Mode #3: 1024 x 768 x 32, exclusive: YES\n", "RW mode 3 has been given dlg index 1.\n",
          "Error - severe lack of available screen resolutions."})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("same dimensions as the desktop"), std::string::npos);
}

TEST(AppDeviceDialogTest, FillsBothListsFromTheKitAndDefaultsTheMode)
{
    kit::NullDevice defaults;
    // Copies the null device's own modes into a table, so that the engine helper can be given the
    // same set.
    RwVideoMode modes[kit::NullDevice::kMaxModes];
    for (int i = 0; i < defaults.GetNumVideoModes(); ++i)
        defaults.GetVideoModeInfo(i, &modes[i]);
    CNullEngine engine(modes, defaults.GetNumVideoModes());
    ASSERT_TRUE(engine.m_Ok);

    CRecordingChooser chooser;
    CDeviceDialog dialog(chooser);
    ASSERT_TRUE(dialog.ReadSubSystems());
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(dialog.GetDriverList().GetCount(), 1);
    EXPECT_EQ(dialog.GetDriverList().GetItem(0)->m_Text, "Null device");
    EXPECT_EQ(dialog.GetDriverList().GetSelection(), 0);
    EXPECT_EQ(dialog.GetResolutionList().GetCount(), 3);
    // Item 1 carries mode 2, so the selection and the mode number differ by one here.
    EXPECT_EQ(dialog.GetResolutionList().GetSelection(), 1);
    EXPECT_EQ(dialog.GetDefaultVideoMode(), 2);
    EXPECT_EQ(dialog.GetSelectedVideoMode(), 2);

    dialog.OnResolutionSelected(2);
    EXPECT_EQ(dialog.GetSelectedVideoMode(), 3);
    // The list has three items, so 7 is out of range and the earlier choice of mode 3 stays.
    dialog.OnResolutionSelected(7);
    EXPECT_EQ(dialog.GetSelectedVideoMode(), 3);

    CLogCapture log;
    EXPECT_EQ(dialog.OnOk(), 1);
    // The default remains 2 after the player picks mode 3; OK logs both.
    EXPECT_TRUE(log.Contains("User clicked ok: default_mode is 2; GcurSelVM is 3\n"));
    EXPECT_EQ(dialog.OnCancel(), 0);
    EXPECT_TRUE(log.Contains("User clicked cancel!\n"));
}

TEST(AppDeviceDialogTest, AnEmptyResolutionListFallsBackToTheDesktopModeInAWindow)
{
    // One mode is windowed and the other too small, so the list stays empty. The dialog still
    // succeeds by selecting mode 0, and since the player can carry on, no message box appears.
    const RwVideoMode modes[] = {Mode(1280, 1024, 32, 0), Mode(320, 240, 32, kExclusive)};
    CNullEngine engine(modes, 2);
    ASSERT_TRUE(engine.m_Ok);
    CRecordingChooser chooser;
    CDeviceDialog dialog(chooser);
    ASSERT_TRUE(dialog.ReadSubSystems());
    CLogCapture log;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.GetResolutionList().GetCount(), 0);
    EXPECT_EQ(dialog.GetResolutionList().GetSelection(), -1);
    EXPECT_EQ(dialog.GetSelectedVideoMode(), 0);
    EXPECT_TRUE(
        log.Contains("No full-screen mode to offer - using the desktop mode (RW mode 0) in a window.\n"));
    EXPECT_TRUE(chooser.m_Messages.empty());
}

TEST(AppDeviceDialogTest, NoVideoModeTellsThePlayerAndFails)
{
    // Unlike an empty list, having no modes leaves nothing to fall back on. The driver can still
    // be read, so ReadSubSystems succeeds and OnInitDialog is the step that fails.
    CNullEngine engine(nullptr, 0);
    ASSERT_TRUE(engine.m_Ok);
    CRecordingChooser chooser;
    CDeviceDialog dialog(chooser);
    ASSERT_TRUE(dialog.ReadSubSystems());
    CLogCapture log;
    EXPECT_FALSE(dialog.OnInitDialog());
    // Run initialises the dialog a second time, which may add another message; the check below
    // therefore looks at the first one.
    EXPECT_EQ(chooser.Run(dialog), 0);
    ASSERT_FALSE(chooser.m_Messages.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(chooser.m_Messages[0].rfind("Sorry...Your video adapter", 0), 0u);
    EXPECT_TRUE(log.Contains("Error! No video modes found!"));
}

namespace
{
// Two drivers: the second offers only 1024 x 768 in full screen.
class CTwoDriverDevice : public kit::NullDevice
{
public:
    int GetNumSubSystems() override { return 2; }
    void GetSubSystemInfo(int index, RwSubSystemInfo* info) override
    {
        rt::FormatBounded(info->name, sizeof info->name, "Driver %d", index);
    }
    int GetCurrentSubSystem() override { return m_SubSystem; }
    bool SetSubSystem(int index) override
    {
        m_SubSystem = index;
        ++m_Sets;
        return true;
    }
    int GetNumVideoModes() override { return m_SubSystem == 0 ? NullDevice::GetNumVideoModes() : 2; }
    void GetVideoModeInfo(int index, RwVideoMode* mode) override
    {
        if (m_SubSystem == 0)
            NullDevice::GetVideoModeInfo(index, mode);
        else
            *mode = index == 0 ? Mode(800, 600, 32, 0) : Mode(1024, 768, 32, kExclusive);
    }
    int m_SubSystem = 0;
    int m_Sets = 0;
};
} // namespace

TEST(AppDeviceDialogTest, ChangingTheDriverSetsItInTheKitAtOnceAndRefillsTheModes)
{
    // The engine is set up by hand because CNullEngine owns a plain null device and can't take
    // this one.
    CTwoDriverDevice device;
    kit::SetDevice(&device);
    ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0));
    ASSERT_TRUE(RwEngineOpen(nullptr));
    CRecordingChooser chooser;
    CDeviceDialog dialog(chooser);
    ASSERT_TRUE(dialog.ReadSubSystems());
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(dialog.GetDriverList().GetCount(), 2);
    EXPECT_EQ(dialog.GetDriverList().GetItem(1)->m_Text, "Driver 1");
    EXPECT_EQ(dialog.GetSelectedVideoMode(), 2);

    dialog.OnDriverSelected(1);
    // A total of 1 also shows that filling the dialog did not set a driver by itself.
    EXPECT_EQ(device.m_Sets, 1);
    EXPECT_EQ(dialog.GetSelectedSubSystem(), 1);
    EXPECT_EQ(dialog.GetDriverList().GetSelection(), 1);
    ASSERT_EQ(dialog.GetResolutionList().GetCount(), 1);
    EXPECT_EQ(dialog.GetResolutionList().GetItem(0)->m_Text, "1024 x 768 x 32");
    // The old selection was mode 2, which this driver doesn't have. The refill replaces it with
    // mode 1, the number carried by the new list's first item.
    EXPECT_EQ(dialog.GetSelectedVideoMode(), 1);

    dialog.OnDriverSelected(1); // the same driver: nothing to do
    dialog.OnDriverSelected(5); // no such item
    EXPECT_EQ(device.m_Sets, 1);

    // The device is a local variable, so the engine must be closed and the device unregistered
    // before the test returns.
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}
