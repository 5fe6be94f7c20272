// The game started as WinMain starts it (see CBootedGameTest) in a folder of
// the test's own, so that "Bindings.DAT" is the test's: the pads as the game
// starts them, frames with keys held, and the pages' objects.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "controls/input_devices.h"
#include "controls/psx_pad.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "player/player.h"
#include "tests/app/app_boot_fixture.h"
#include "tests/support/temp_path.h"

class CPadsTest : public CBootedGameTest
{
protected:
    // A player's "run right" action (the action map's order).
    static constexpr int32_t ACTION_RIGHT = 3;

    // The game runs on in a folder of its own: the archive stays open, the
    // bindings file is the test's.
    void SetUp() override
    {
        CBootedGameTest::SetUp();
        m_Folder = testsupport::UniqueTempPath("pads", "");
        std::filesystem::remove(m_Folder);
        std::filesystem::create_directories(m_Folder);
        ASSERT_EQ(chdir(m_Folder.c_str()), 0);
        gc_Frontend.LoadScript("padpc");
        GetMainLoop().SetWindowActive(true);
        m_App->m_TitlePagePending = false; // as in a game past its title page
    }

    void TearDown() override
    {
        CBootedGameTest::TearDown();
        std::filesystem::remove_all(m_Folder);
    }

    // The pads as the game starts them: the bindings file, the joystick,
    // then the pads.
    void StartPads()
    {
        LoadPadBindings();
        ASSERT_TRUE(InitializeJoystick());
        InitPads();
        for (CPSXPad& pad : m_App->m_Pads)
            pad.Enable();
    }

    // Frames as the main loop runs them, with these keys held.
    void Frames(int count, std::initializer_list<uint8_t> keys = {})
    {
        for (int i = 0; i < count; ++i)
        {
            Poll(keys);
            m_App->Update(1.0f / 60.0f);
            GetMainLoop().CountFrame();
        }
    }

    // The match player a pad drives.
    CPlayer* PlayerOf(int32_t pad)
    {
        for (CPlayer* player : m_App->m_Players)
            if (player && player->GetController() == pad)
                return player;
        return nullptr;
    }

    std::string Page() const
    {
        const char* name = gc_Frontend.GetCurrentMenuName();
        return name ? name : "";
    }

    CMenuObject* PageObject(const char* name)
    {
        CMenuPage* page = gc_Frontend.GetCurrentPage();
        return page ? page->FindChild(name) : nullptr;
    }

    std::string PageText(const char* name)
    {
        const CMenuObject* object = PageObject(name);
        return object && object->GetText() ? object->GetText() : "";
    }

    std::filesystem::path m_Folder;
};
