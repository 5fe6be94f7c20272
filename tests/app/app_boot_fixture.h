// The game started as WinMain starts it, in the sample data's folder, on a
// device of the test's choice (the null device unless a test asks for the
// GL one), with the fake input, the main pages and the English texts; and
// ended again.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "app/tennis_app.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"
#include "tests/controls/input_fixture.h"
#include "tests/support/boot_platform.h"

class CBootedGameTest : public CFakeInputFixture
{
protected:
    void SetUp() override
    {
        CFakeInputFixture::SetUp();
        ASSERT_NE(getcwd(m_Previous, sizeof m_Previous), nullptr);
        const char* data = std::getenv("VANTOR_DATA_DIR");
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(chdir(data), 0);
        m_Device = MakeDevice();
        ASSERT_NE(m_Device, nullptr);
        kit::SetDevice(m_Device.get());
        DeleteTennisApp();
        m_App = GetTennisApp();
        ASSERT_NE(m_App, nullptr);
        m_App->m_Platform = &m_Platform;
        ASSERT_TRUE(m_App->RwInitialise(nullptr));
        InitPads();
        // The pages the court is left for and the score display's texts.
        gc_Frontend.LoadScript("mainpc");
        gc_Frontend.LoadDefines("estrings");
        rt::SeedRand(43);
    }

    void TearDown() override
    {
        testsupport::EndBootedGame();
        gc_GameState.SetInMatch(false);
        gc_GameState.SetMenuUp(true);
        gc_GameState.SetCinematicReplay(false);
        kit::SetDevice(nullptr);
        m_Device.reset();
        EXPECT_EQ(chdir(m_Previous), 0);
        CFakeInputFixture::TearDown();
    }

    virtual std::unique_ptr<kit::Device> MakeDevice() { return std::make_unique<kit::NullDevice>(); }

    char m_Previous[4096] = {}; // the test program's folder, where pictures go
    std::unique_ptr<kit::Device> m_Device;
    testsupport::CBootPlatform m_Platform;
    CTennisApp* m_App = nullptr;
};
