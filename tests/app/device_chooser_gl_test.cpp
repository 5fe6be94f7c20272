/*
 * Runs the window-based chooser against a real SDL window and GL device. Input is queued with
 * SDL_PushEvent before Run is called, so Run finds its keys and clicks waiting and returns without
 * a person present. Each test reopens the engine on the fixture's window before it builds the
 * dialog. The results are Run's return value, the log and the state in which the engine is left.
 */
#include "app/device_chooser.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/core/log_capture.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"

namespace
{
// The game window with the GL device opened on it, as at the display
// dialog; events pushed before Run stand in for the player.
class AppDeviceChooserGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Window = os::Window::Create("chooser", 640, 448);
        ASSERT_NE(m_Window, nullptr);
        m_Device = kit::CreateGlDevice();
        kit::SetDevice(m_Device.get());
        ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
        ASSERT_TRUE(RwEngineOpen(&m_Params));
        // Drops events caused by creating the window, so that Run meets the pushed input first.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the engine lets go of the device before it is destroyed, and
        // the window goes last.
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
        kit::SetDevice(nullptr);
        m_Device.reset();
        m_Window.reset();
    }
    void PushKey(SDL_Scancode key)
    {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.windowID = m_Window->Id();
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
    }
    void PushClick(int x, int y)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = m_Window->Id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<os::Window> m_Window;
    std::unique_ptr<kit::Device> m_Device;
    RwEngineOpenParams m_Params{nullptr};
};
} // namespace

TEST_F(AppDeviceChooserGlTest, EnterChoosesAndLeavesTheEngineOpenForTheMode)
{
    m_Params.displayID = m_Window.get();
    // SetUp opened the engine with a null display ID; it must be closed before it can be opened
    // again with the window.
    RwEngineClose();
    ASSERT_TRUE(RwEngineOpen(&m_Params));
    CWindowDeviceChooser chooser(*m_Window);
    CDeviceDialog dialog(chooser);
    ASSERT_TRUE(dialog.ReadSubSystems());
    // Tab moves from the driver list to the resolutions, Down steps to the next one and Return
    // confirms.
    PushKey(SDL_SCANCODE_TAB);
    PushKey(SDL_SCANCODE_DOWN);
    PushKey(SDL_SCANCODE_RETURN);
    CLogCapture log;
    EXPECT_EQ(chooser.Run(dialog), 1);
    EXPECT_TRUE(log.Contains("User clicked ok: default_mode is "));
    // The chooser stopped the engine it drew with: a mode can be set now.
    EXPECT_TRUE(RwEngineSetVideoMode(dialog.GetSelectedVideoMode()));
    EXPECT_TRUE(RwEngineStart());
}

TEST_F(AppDeviceChooserGlTest, EscapeOrTheCancelButtonCancels)
{
    m_Params.displayID = m_Window.get();
    RwEngineClose();
    ASSERT_TRUE(RwEngineOpen(&m_Params));
    CWindowDeviceChooser chooser(*m_Window);
    CDeviceDialog dialog(chooser);
    ASSERT_TRUE(dialog.ReadSubSystems());
    PushKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(chooser.Run(dialog), 0);
    // The clicks at (184, 204) and (80, 204) fall on Cancel and OK; these are fixed positions, so
    // moving the buttons means changing them.
    PushClick(168 + 16, 200 + 4);
    EXPECT_EQ(chooser.Run(dialog), 0);
    PushClick(72 + 8, 200 + 4);
    EXPECT_EQ(chooser.Run(dialog), 1);
}
