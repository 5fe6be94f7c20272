// The game started as WinMain starts it, in the sample data's folder, on a
// device of the test's choice (the null device unless a test asks for the
// GL one), with the fake input, the main pages and the English texts; and
// ended again.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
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

    // A match on the court in the game mode with the line-up (pairs of pad,
    // -1 for the computer, and court slot); roster entries 3, 20, 7 and 11
    // for the game players.
    void StartMatch(const char* court, int32_t mode, std::initializer_list<int16_t> lineUp)
    {
        int16_t pairs[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        std::copy(lineUp.begin(), lineUp.end(), pairs);
        m_App->SetGamePlayers(pairs[0], pairs[1], pairs[2], pairs[3], pairs[4], pairs[5], pairs[6], pairs[7]);
        const int16_t roster[4] = {3, 20, 7, 11};
        for (int32_t i = 0; i < 4; ++i)
            m_App->SetSelectedPlayer(i, roster[i]);
        gc_Frontend.SetVariableString("COURTNAME", court);
        gc_Frontend.SetVariableInt("GAMEMODE", mode);
        m_App->LoadSharedGameAssets();
        m_App->BeginLoadingScreen(0);
        gc_GameState.SetMenuUp(false);
        m_App->StartGame();
    }

    char m_Previous[4096] = {}; // the test program's folder, where pictures go
    std::unique_ptr<kit::Device> m_Device;
    testsupport::CBootPlatform m_Platform;
    CTennisApp* m_App = nullptr;
};
