// The controller page (CUSTOM4) and the PC control screens (CUSTOM13 and
// CUSTOM16): the pad's zoom and labels, the undo copy of the settings, the
// key capture with its debounce, the joystick's order of inputs and the
// bindings file, written in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/key_names.h"
#include "controls/psx_pad.h"
#include "core/pak_file.h"
#include "frontend/controller_screen.h"
#include "frontend/key_screens.h"
#include "tests/frontend/custom_screen_fixture.h"

namespace
{

// Hands the screens two real pads and lets a test set which key, stick direction or buttons appear
// to be pressed. Layout changes and restored options are recorded, so a test can count the calls
// and read the values.
class CControlsServices : public CFakeScreenServices
{
public:
    CPSXPad* GetPad(int32_t pad) override { return pad >= 0 && pad < 2 ? &m_TestPads[pad] : nullptr; }
    void SetPadControlLayout(int32_t pad, int32_t layout) override
    {
        // Noted before the pad is looked up, so the list holds the calls as they were made; an
        // existing pad then takes the layout too.
        m_Layouts.push_back({pad, layout});
        if (CPSXPad* found = GetPad(pad))
            found->SetControlLayout(layout);
    }
    int32_t GetFirstNewKey() override { return m_Key; }
    void GetJoystickDirections(int32_t, int16_t* x, int16_t* y, int16_t buttons[32]) override
    {
        *x = m_X;
        *y = m_Y;
        for (int i = 0; i < 32; ++i)
            buttons[i] = m_Buttons[static_cast<size_t>(i)];
    }
    void RestoreOptions(const int32_t* options) override
    {
        // Copied, because the pointer belongs to the caller. The array must hold MENU_OPTION_COUNT
        // values.
        m_Restored.assign(options, options + MENU_OPTION_COUNT);
    }

    CPSXPad m_TestPads[2];
    std::vector<std::array<int32_t, 2>> m_Layouts;
    // -1 stands for no new key.
    int32_t m_Key = -1;
    int16_t m_X = 0;
    int16_t m_Y = 0;
    std::array<int16_t, 32> m_Buttons = {};
    std::vector<int32_t> m_Restored;
};

// The place in the list is the number of the binding entry: a capture for button 4 shows in
// BUTTON_SWING.
const char* const kBindingTexts[] = {"BUTTON_LEFT",  "BUTTON_RIGHT", "BUTTON_UP",    "BUTTON_DOWN",
                                     "BUTTON_SWING", "BUTTON_LOB",   "BUTTON_SLICE", "BUTTON_TOPSPIN",
                                     "BUTTON_CAM",   "BUTTON_PAUSE"};

std::string ControlsPages()
{
    // The variables are declared ahead of the pages. The screens find texts by name, so each one
    // they fill or show is made here as a bare TEXT object.
    std::string script = "INT PLAYER\nINT BUTTON\nINT GETKEY\nINT DEBOUNCE\nINT PCUSEKEYBOARDFLAG\n"
                         "INT PCUSEJOYSTICKFLAG\nINT CONTROLCONFIG\nINT CONTROLVIBRATE\nINT RANDOMVIBRATE\n";
    // The names come from the front end's own table, which fixes the index an option has when it
    // is restored.
    for (const char* option : MENU_OPTION_VARIABLES)
        script += std::string("INT ") + option + "\n";
    script += "MENU KEYS\n";
    for (const char* name : kBindingTexts)
        script += std::string("OBJECT TEXT ") + name + "\nEND\n";
    for (const char* name : {"MoveLeft", "MoveRight", "MoveForward", "MoveBackward", "NormalShot", "Lob",
                             "Slice", "TopSpin", "ChangeCam", "Pause", "DEFAULT"})
        script += std::string("OBJECT TEXT ") + name + "\nEND\n";
    script += "OBJECT CUSTOM13 KEYSCREEN\nEND\nEND\n"
              "MENU DEVICE\nOBJECT CUSTOM16 DEVICESCREEN\nEND\nEND\nMENU PCControlMenu\nEND\n"
              "MENU CONTROLS\nOBJECT TEXT BOX\nEND\nOBJECT TEXT CHANGECONFIG\nEND\nOBJECT TEXT "
              "PADLINES\nNOTVISIBLE\n"
              "END\nOBJECT TEXT MODELCON1A\nNOTVISIBLE\nEND\nOBJECT TEXT MODELCON1B\nNOTVISIBLE\nEND\n"
              "OBJECT CUSTOM4 PADSCREEN\nEND\nEND\n";
    return script;
}

class ControlsScreensTest : public CCustomScreenTest
{
protected:
    void SetUp() override
    {
        CCustomScreenTest::SetUp();
        // Set after the base fixture is ready and before Enter, so that the pages meet these pads
        // from the start.
        SetMenuServices(&m_Pads);
        m_Folder = std::filesystem::current_path();
        // The bindings file is opened by a relative name, so working in the temporary folder keeps
        // it away from any real one and lets a test begin without a file.
        std::filesystem::current_path(m_Data.Path());
        // The capture state and the language are global and would carry over from the test before.
        GetKeyCaptureState() = {};
        g_LanguageIndex = 0;
        Enter(ControlsPages(), "KEYS");
        // Both pads start from their defaults, so that an entry without a code can only be one
        // that was freed.
        for (int32_t pad = 0; pad < 2; ++pad)
            m_Pads.m_TestPads[pad].SetDefaultBindings(pad, false);
    }
    void TearDown() override
    {
        // Left before the fixture's members are destroyed, among them the temporary folder.
        std::filesystem::current_path(m_Folder);
        CCustomScreenTest::TearDown();
    }
    // Sets the variables and activates the key screen once.
    void Activate(int32_t player, int32_t button)
    {
        gc_Frontend.SetVariableInt("PLAYER", player);
        gc_Frontend.SetVariableInt("BUTTON", button);
        Custom("KEYSCREEN")->OnActivate();
    }
    CPadBinding Binding(int32_t pad, int32_t entry) { return m_Pads.m_TestPads[pad].GetBinding(entry); }
    std::vector<uint8_t> BindingsFile()
    {
        // A missing file gives an empty result, so a size check fails plainly instead of reading
        // nothing.
        std::ifstream file(m_Data.Path() / "Bindings.DAT", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    CControlsServices m_Pads;
    CTempFolder m_Data;
    std::filesystem::path m_Folder;
};

TEST_F(ControlsScreensTest, BindingTextsNameKeysJoystickInputsAndUnknownCodes)
{
    // A language index out of range, 7 or -1, gives the same text as 0. Joystick buttons count
    // from one in the text, so code 0 is "Joy 1", while a code with no input behind it gives an
    // empty text. A key without a name shows its number.
    const struct
    {
        CPadBinding binding;
        int32_t language;
        const char* text;
    } cases[] = {
        {{PAD_DEVICE_KEYBOARD, 30}, 0, "Key A"},
        {{PAD_DEVICE_KEYBOARD, 30}, 2, "Taste A"},
        {{PAD_DEVICE_KEYBOARD, 30}, 7, "Key A"},
        {{PAD_DEVICE_KEYBOARD, 30}, -1, "Key A"},
        {{PAD_DEVICE_KEYBOARD, 0}, 1, "Touche #0"},
        {{PAD_DEVICE_JOYSTICK, 0}, 0, "Joy 1"},
        {{PAD_DEVICE_JOYSTICK, 36}, 0, ""},
        {{PAD_DEVICE_JOYSTICK, -7}, 0, ""},
        {{PAD_DEVICE_KEYBOARD, PAD_CODE_NONE}, 0, ""},
        {{PAD_DEVICE_NONE, 5}, 0, ""},
    };
    for (const auto& c : cases)
    {
        char text[64];
        FormatBindingText(c.binding, c.language, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.binding.m_Code << " " << c.language;
    }
}

TEST_F(ControlsScreensTest, TheCaptureSkipsTheStartingPressThenTakesTheKeyAndFreesItOnTheOtherPad)
{
    m_Pads.m_TestPads[1].SetBinding(7, {PAD_DEVICE_KEYBOARD, 30});
    // The key is reported on each call from here on, so only the frame counter tells the press
    // that opened the capture from the one to be taken.
    m_Pads.m_Key = 30;
    Activate(0, 4);
    EXPECT_EQ(Int("GETKEY"), 1);
    EXPECT_EQ(TextOf("BUTTON_SWING"), "");
    EXPECT_NE(Binding(0, 4).m_Code, 30); // the press that started it is not taken
    Custom("KEYSCREEN")->OnActivate();   // nor by the page's activation in the same frame
    EXPECT_EQ(Int("GETKEY"), 1);
    // With the counter moved on, the same key now counts as a new press.
    ++m_Pads.m_Frame;
    Custom("KEYSCREEN")->OnActivate();
    EXPECT_EQ(Int("GETKEY"), 0);
    // One key serves one action over both pads: taking it for entry 4 of pad 0 removes it from
    // entry 7 of pad 1, although the entries differ.
    EXPECT_EQ(Binding(0, 4).m_Code, 30);
    EXPECT_EQ(TextOf("BUTTON_SWING"), "Key A");
    EXPECT_EQ(Binding(1, 7).m_Code, PAD_CODE_NONE);
    EXPECT_EQ(GetKeyCaptureState().debounce, 0);

    // Both records are saved: a restart finds the key on pad 0 only.
    CPSXPad reread;
    ASSERT_TRUE(reread.LoadBindings(0));
    EXPECT_EQ(reread.GetBinding(4).m_Code, 30);
    ASSERT_TRUE(reread.LoadBindings(1));
    // A freed entry keeps its device and loses only the code.
    EXPECT_EQ(reread.GetBinding(7).m_Device, PAD_DEVICE_KEYBOARD);
    EXPECT_EQ(reread.GetBinding(7).m_Code, PAD_CODE_NONE);
    // An entry the capture did not touch must come back from the file unchanged.
    EXPECT_EQ(reread.GetBinding(0).m_Code, Binding(1, 0).m_Code);
}

TEST_F(ControlsScreensTest, JoystickCapturePrefersXThenYThenTheHighestButton)
{
    // The first row has both axes pushed and x wins; the second adds a button, which loses to
    // either axis. With the stick at rest, buttons 3 and 9 together give 9. 31 is the last index
    // of the array.
    const struct
    {
        int16_t x, y;
        std::vector<int> buttons;
        int32_t code;
    } cases[] = {
        {-1, -1, {}, PAD_JOYSTICK_LEFT},
        {1, 1, {3}, PAD_JOYSTICK_RIGHT},
        {0, -1, {}, PAD_JOYSTICK_UP},
        {0, 1, {9}, PAD_JOYSTICK_DOWN},
        {0, 0, {3, 9}, 9},
        {0, 0, {31}, 31},
    };
    for (const auto& c : cases)
    {
        m_Pads.m_X = c.x;
        m_Pads.m_Y = c.y;
        m_Pads.m_Buttons = {};
        for (int b : c.buttons)
            m_Pads.m_Buttons[static_cast<size_t>(b)] = 1;
        // The code to be captured is first given to entry 5, so that taking it for entry 2 has
        // something to free.
        m_Pads.m_TestPads[0].SetBinding(5, {PAD_DEVICE_JOYSTICK, c.code});
        // Opens the capture only, although the input is already held; the activation one frame
        // later takes it.
        Activate(0, 2);
        ++m_Pads.m_Frame;
        Custom("KEYSCREEN")->OnActivate();
        EXPECT_EQ(Binding(0, 2).m_Device, PAD_DEVICE_JOYSTICK);
        EXPECT_EQ(Binding(0, 2).m_Code, c.code);
        EXPECT_EQ(Binding(0, 5).m_Code, PAD_CODE_NONE); // the same input leaves the pad's other entry
        EXPECT_EQ(Int("GETKEY"), 0);
    }
    // Nothing pressed: the capture goes on.
    m_Pads.m_X = m_Pads.m_Y = 0;
    m_Pads.m_Buttons = {};
    Activate(0, 3);
    ++m_Pads.m_Frame;
    Custom("KEYSCREEN")->OnActivate();
    ++m_Pads.m_Frame;
    Custom("KEYSCREEN")->OnActivate();
    EXPECT_EQ(Int("GETKEY"), 1);
    // Two frames without input leave the capture open with the debounce at 1. A finished capture
    // sets it back to 0.
    EXPECT_EQ(GetKeyCaptureState().debounce, 1);
}

TEST_F(ControlsScreensTest, RestoringTheDefaultsFreesTheSameEntryOfTheOtherPadOnlyAndSaves)
{
    // A changed entry, so that the restored default can be told from what was there.
    m_Pads.m_TestPads[0].SetBinding(0, {PAD_DEVICE_KEYBOARD, 99});
    CPSXPad defaults;
    defaults.SetDefaultBindings(0, false);
    m_Pads.m_TestPads[1].SetBinding(0, defaults.GetBinding(0)); // same entry: freed
    m_Pads.m_TestPads[1].SetBinding(3, defaults.GetBinding(1)); // other entry: kept
    gc_Frontend.SetVariableInt("GETKEY", 1);
    // Button 20 is not an entry but the request to restore the defaults.
    Activate(0, 20);
    EXPECT_EQ(Binding(0, 0).m_Code, defaults.GetBinding(0).m_Code);
    EXPECT_EQ(Binding(1, 0).m_Code, PAD_CODE_NONE);
    // Unlike a capture, restoring compares like with like: pad 1 may keep the default of entry 1
    // on its entry 3, and only its entry 0 is freed.
    EXPECT_EQ(Binding(1, 3).m_Code, defaults.GetBinding(1).m_Code);
    EXPECT_EQ(BindingsFile().size(), static_cast<size_t>(PAD_BINDINGS_FILE_SIZE));
    // The texts are filled in again after the restore.
    EXPECT_FALSE(TextOf("BUTTON_LEFT").empty());
}

TEST_F(ControlsScreensTest, OutOfRangePlayerOrButtonDoesNothing)
{
    // Pads run from 0 to 1 and entries from 0 to 9. 19 and 21 stand on either side of the restore
    // request and must not be taken for it.
    for (auto [player, button] : {std::array<int32_t, 2>{2, 4}, {-1, 4}, {0, 10}, {0, -2}, {0, 19}, {0, 21}})
    {
        // Reset in each round, so that a 0 afterwards says something about this round alone.
        gc_Frontend.SetVariableInt("GETKEY", 0);
        Activate(player, button);
        EXPECT_EQ(Int("GETKEY"), 0);
    }
    // A refused request does not write the bindings either.
    EXPECT_FALSE(std::filesystem::exists(m_Data.Path() / "Bindings.DAT"));
}

TEST_F(ControlsScreensTest, TheDevicePageLoadsAndKeepsTheChosenDefaultsAndOpensTheKeysPage)
{
    ASSERT_TRUE(gc_Frontend.GotoMenu("DEVICE", 0, false));
    gc_Frontend.SetVariableInt("PLAYER", 1);
    Custom("DEVICESCREEN")->OnActivate();
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "DEVICE");
    EXPECT_FALSE(std::filesystem::exists(m_Data.Path() / "Bindings.DAT")); // no choice made
    gc_Frontend.SetVariableInt("PCUSEJOYSTICKFLAG", 1);
    // The page is entered again before each activation, as the screen acts on the flags it finds
    // then.
    ASSERT_TRUE(gc_Frontend.GotoMenu("DEVICE", 0, false));
    Custom("DEVICESCREEN")->OnActivate();
    EXPECT_EQ(Binding(1, 0).m_Device, PAD_DEVICE_JOYSTICK);
    // The choice is used up, so a later visit does not load the defaults again by itself.
    EXPECT_EQ(Int("PCUSEJOYSTICKFLAG"), 0);
    // Case is ignored, because the script's word reader turns an unquoted name into capitals.
    EXPECT_STRCASEEQ(gc_Frontend.GetCurrentMenuName(), "PCControlMenu");
    // The choice is kept, in the file's 160 bytes: a restart finds the
    // joystick on pad 1 and the first player's keys on pad 0.
    EXPECT_EQ(BindingsFile().size(), static_cast<size_t>(PAD_BINDINGS_FILE_SIZE));
    CPSXPad restarted;
    ASSERT_TRUE(restarted.LoadBindings(1));
    EXPECT_EQ(restarted.GetBinding(0).m_Device, PAD_DEVICE_JOYSTICK);
    EXPECT_EQ(restarted.GetBinding(0).m_Code, PAD_JOYSTICK_LEFT);
    ASSERT_TRUE(restarted.LoadBindings(0));
    EXPECT_EQ(restarted.GetBinding(0).m_Device, PAD_DEVICE_KEYBOARD);

    // And back to the keyboard, for the other player too.
    gc_Frontend.SetVariableInt("PCUSEKEYBOARDFLAG", 1);
    ASSERT_TRUE(gc_Frontend.GotoMenu("DEVICE", 0, false));
    Custom("DEVICESCREEN")->OnActivate();
    // The same pad object is read again, and pad 1's record replaces the pad 0 bindings it held.
    ASSERT_TRUE(restarted.LoadBindings(1));
    EXPECT_EQ(restarted.GetBinding(0).m_Device, PAD_DEVICE_KEYBOARD);
    EXPECT_EQ(restarted.GetBinding(0).m_Code, 30); // A
    EXPECT_EQ(BindingsFile().size(), static_cast<size_t>(PAD_BINDINGS_FILE_SIZE));
}

TEST_F(ControlsScreensTest, ThePadZoomsOutOfTheGridAndStopsExactlyThenShowsItsLabels)
{
    const struct
    {
        int32_t pad;
        int frames; // frames until the zoom stands on its targets
    } cases[] = {{0, 37}, {1, 37}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(gc_Frontend.GotoMenu("CONTROLS", 0, false));
        // The first round ends with the labels shown and the second uses the same objects, so they
        // are hidden again by hand.
        Object("PADLINES")->SetVisible(false);
        // The pad that caused the event decides which slot is edited.
        gc_Frontend.SetEventPad(c.pad);
        Custom("PADSCREEN")->OnActivate();
        auto* screen = static_cast<CControllerScreen*>(Custom("PADSCREEN")->GetScreen());
        EXPECT_EQ(screen->GetEditedSlot(), c.pad);
        Frame(c.frames - 1);
        // After 36 frames the labels are still hidden; the next frame, the 37th, ends the zoom and
        // shows them.
        EXPECT_FALSE(Visible("PADLINES"));
        Frame();
        // Compared exactly, not within a margin: the last step has to put the values on their
        // targets and not merely near them.
        EXPECT_EQ(screen->GetZoomPosition().x, 0.0f);
        EXPECT_EQ(screen->GetZoomPosition().y, 1.0f);
        EXPECT_EQ(screen->GetZoomPosition().z, -1.0f);
        EXPECT_EQ(screen->GetZoomRotation().x, 24.5f);
        EXPECT_EQ(screen->GetZoomRotation().y, 16.5f);
        EXPECT_TRUE(Visible("PADLINES"));
        EXPECT_FALSE(Visible("BOX"));
        Custom("PADSCREEN")->OnDeactivate();
        // Leaving the page drops the edited slot, so the next round starts without one.
        EXPECT_EQ(screen->GetEditedSlot(), -1);
    }
}

TEST_F(ControlsScreensTest, TheUndoCopyPutsBackPadsAndOptionsOnce)
{
    ASSERT_TRUE(gc_Frontend.GotoMenu("CONTROLS", 0, false));
    CMenuCustom* pad = Custom("PADSCREEN");
    auto* screen = static_cast<CControllerScreen*>(pad->GetScreen());
    // Two options at different places in the table; they are looked for at index 1 and 9 after the
    // restore.
    gc_Frontend.SetVariableInt("SFXVOLUME", 7);
    gc_Frontend.SetVariableInt("WIDESCREEN", 1);
    // Set before the copy is made, so that the copy holds vibration on and the change below is
    // what gets undone.
    m_Pads.m_TestPads[0].SetVibration(true);
    pad->Call(3);
    pad->Call(3); // a second copy replaces the first
    ASSERT_NE(screen->GetSettingsCopy(), nullptr);
    gc_Frontend.SetEventPad(0);
    pad->OnActivate();
    gc_Frontend.SetVariableInt("CONTROLCONFIG", 3);
    gc_Frontend.SetVariableInt("CONTROLVIBRATE", 0);
    // Call(0) applies the two variables to the edited pad. CONTROLCONFIG counts from one, so 3
    // becomes layout 2.
    pad->Call(0);
    EXPECT_FALSE(m_Pads.m_TestPads[0].GetVibration());
    EXPECT_EQ(m_Pads.m_TestPads[0].GetControlLayout(), 2);
    pad->Call(0); // applied once
    // The log has one layout although Call(0) ran twice: the second call found nothing left to
    // apply.
    EXPECT_EQ(m_Pads.m_Layouts.size(), 1u);
    // Call(4) puts back pads and options from the copy and then drops it. Layout 0 and vibration
    // on are the state from before the edit.
    pad->Call(4);
    EXPECT_TRUE(m_Pads.m_TestPads[0].GetVibration());
    EXPECT_EQ(m_Pads.m_TestPads[0].GetControlLayout(), 0);
    ASSERT_EQ(m_Pads.m_Restored.size(), static_cast<size_t>(MENU_OPTION_COUNT));
    EXPECT_EQ(m_Pads.m_Restored[1], 7);
    EXPECT_EQ(m_Pads.m_Restored[9], 1);
    EXPECT_EQ(screen->GetSettingsCopy(), nullptr);
    // Cleared so that the values of the first restore can't be mistaken for a second one.
    m_Pads.m_Restored.clear();
    pad->Call(4); // no copy: nothing
    pad->Call(2);
    EXPECT_TRUE(m_Pads.m_Restored.empty());
}

TEST_F(ControlsScreensTest, ASpinIsArmedOnceWhileTheSlotStillSpins)
{
    ASSERT_TRUE(gc_Frontend.GotoMenu("CONTROLS", 0, false));
    CMenuCustom* pad = Custom("PADSCREEN");
    auto* screen = static_cast<CControllerScreen*>(pad->GetScreen());
    // Removes the samples played so far, so the list below holds only what the spin adds.
    m_Pads.m_Samples.clear();
    pad->OnUp();
    ASSERT_EQ(m_Pads.m_Samples, std::vector<int32_t>{2});
    const ControllerVector v = screen->GetSpinVelocity(0);
    // An axis either stands still or turns at a speed from 5 up to but not including 10, in either
    // direction. The exact values are left open.
    for (float axis : {v.x, v.y, v.z})
        EXPECT_TRUE(axis == 0.0f || (std::abs(axis) >= 5.0f && std::abs(axis) < 10.0f));
    // No frame has passed, so the slot is still spinning and the second press is ignored: no new
    // sample is played.
    pad->OnLeft();
    EXPECT_EQ(m_Pads.m_Samples.size(), 1u);
}

} // namespace
