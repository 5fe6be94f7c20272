// The menus' player figures on the players' test figure: the application
// holds the figure's character file as its move set and a roster of 32
// entries drawn by the figure, and pages come from a test archive; the
// custom screens reach recording services.
#pragma once

#include <memory>
#include <string>

#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "frontend/menu_player.h"
#include "frontend/menu_script_handler.h"
#include "tests/frontend/custom_screen_fixture.h"
#include "tests/player/player_fixture.h"

class CMenuFigureTest : public playertest::CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        Bind();
        m_App = GetTennisApp();
        ASSERT_NE(m_App, nullptr);
        m_App->m_MoveSetFile = &m_File;
        m_App->m_PlayerRecords = new CPlayerProfile[32];
        m_App->m_NumPlayerRecords = 32;
        for (int32_t i = 0; i < 32; ++i)
        {
            CPlayerProfile& record = m_App->m_PlayerRecords[i];
            rt::FormatBounded(record.m_Name, sizeof record.m_Name, "Player %d", i);
            rt::CopyBounded(record.m_ModelLow, sizeof record.m_ModelLow, "FIGURE");
            rt::CopyBounded(record.m_ModelHigh, sizeof record.m_ModelHigh, "FIGURE");
            record.m_VScale = 1.0f;
            record.m_HScale = 1.0f;
        }
        SetMenuServices(&m_Services);
    }
    void TearDown() override
    {
        gc_Frontend.Free();
        gc_PakFile.Close();
        SetMenuServices(nullptr);
        gc_Frontend.SetEventPad(0);
        m_App->m_MoveSetFile = nullptr;
        // The figure's characters hold the records' dictionaries: the
        // records go after the character file.
        CPlayerProfile* roster = m_App->m_PlayerRecords;
        m_App->m_PlayerRecords = nullptr;
        m_App->m_NumPlayerRecords = 0;
        CPlayerFigureTest::TearDown();
        delete[] roster;
    }

    // Loads the script from a fresh archive and enters the page.
    void Enter(const std::string& script, const char* page)
    {
        pak::PakBuilder builder;
        ASSERT_TRUE(builder.AddFile("SCRIPTS\\TEST.scr", std::string_view(script)));
        ASSERT_TRUE(gc_PakFile.Open(m_Archive.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
        ASSERT_TRUE(gc_Frontend.LoadScript("TEST"));
        ASSERT_TRUE(gc_Frontend.GotoMenu(page, 0, false));
    }
    CMenuObject* Object(const char* name)
    {
        CMenuPage* page = gc_Frontend.GetCurrentPage();
        return page ? page->FindChild(name) : nullptr;
    }
    CMenuPlayer* Figure(const char* name) { return AsMenuPlayer(Object(name)); }
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            ++m_Services.m_Frame;
            gc_Frontend.Update(1.0f / 60.0f);
        }
    }

    CTennisApp* m_App = nullptr;
    CTempFolder m_Archive;
    CFakeScreenServices m_Services;
};
