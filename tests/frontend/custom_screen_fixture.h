// The custom screens' tests: real pages from a test archive, the game's
// outside world replaced by recording services (a line-up, a roster of 32
// entries, clocks, pads and clicks), and the random generator seeded.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rt/rt.h"

#include "assets/player_profile.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_services.h"
#include "frontend/pause_info_screen.h"
#include "tests/frontend/frontend_fixture.h"

// What the screens reach outside the front end, kept in plain fields.
class CFakeScreenServices : public CMenuServices
{
public:
    // Each roster entry's values derive from its index, so a test can predict them: entry 5 is
    // "Player 5", born 1970 + 5 = 1975, with serve speed 105.
    CFakeScreenServices()
    {
        for (int32_t i = 0; i < 32; ++i)
        {
            CPlayerProfile& record = m_Roster[static_cast<size_t>(i)];
            rt::FormatBounded(record.m_Name, sizeof record.m_Name, "Player %d", i);
            // The country number cycles through 1 to 15: entry 2 gets DCCOUNTRY3, entry 14
            // DCCOUNTRY15, and entry 15 starts again at DCCOUNTRY1.
            rt::FormatBounded(record.m_Country, sizeof record.m_Country, "DCCOUNTRY%d", i % 15 + 1);
            record.m_Year = 1970 + i;
            record.m_ServeSpeed = 100 + i;
            record.m_Strength = 0x1 | 0x10;
            record.m_Surface = 0x2 | 0x8;
        }
    }

    // Only the sample number is kept, in call order; the other two arguments are dropped.
    void PlayMenuSample(int32_t sample, int32_t, int32_t) override { m_Samples.push_back(sample); }
    int32_t GetTotalPads() override { return m_TotalPads; }
    void LookAt(const RwV3d& position, const RwV3d& target) override
    {
        m_Eye = position;
        m_Target = target;
        ++m_LookAts;
    }
    void SetFOV(float fov) override { m_Fov = fov; }
    // The arguments come as pad and slot pairs but are stored as two arrays, so index i in both
    // describes the same player.
    void SetGamePlayers(int16_t pad1, int16_t slot1, int16_t pad2, int16_t slot2, int16_t pad3, int16_t slot3,
                        int16_t pad4, int16_t slot4) override
    {
        m_Pads = {pad1, pad2, pad3, pad4};
        m_Slots = {slot1, slot2, slot3, slot4};
        ++m_LineUps;
    }
    int16_t GetGamePlayerPad(int32_t i) override { return i >= 0 && i < 4 ? m_Pads[i] : int16_t{-1}; }
    int16_t GetGamePlayerSlot(int32_t i) override { return i >= 0 && i < 4 ? m_Slots[i] : int16_t{-1}; }
    int32_t CountHumanPlayers() override
    {
        int32_t count = 0;
        // Only -1 means no human here; any other value counts, even a negative one such as -2.
        for (int16_t pad : m_Pads)
            count += pad != -1 ? 1 : 0;
        return count;
    }
    bool IsSinglesLineUp() override
    {
        // Slot 1 or 2 in use makes it doubles: {0, 3, -1, -1} is singles, {0, 1, 2, 3} is doubles,
        // and the untouched line-up of four -1 counts as singles.
        for (int16_t slot : m_Slots)
        {
            if (slot == 1 || slot == 2)
                return false;
        }
        return true;
    }
    void SetSelectedPlayer(int32_t i, int16_t roster) override
    {
        // The index is checked but the roster number is stored as given, so -1 can be selected;
        // FindPlayerRecord then answers null for it.
        if (i >= 0 && i < 4)
            m_Selected[i] = roster;
    }
    int16_t GetSelectedPlayer(int32_t i) override { return i >= 0 && i < 4 ? m_Selected[i] : int16_t{-1}; }
    const CPlayerProfile* FindPlayerRecord(int32_t i) override
    {
        // The pointer leads into m_Roster itself, so a test's later change to an entry shows
        // through it.
        return i >= 0 && i < 32 ? &m_Roster[static_cast<size_t>(i)] : nullptr;
    }
    int32_t GetMenuReturnCode() override { return m_ReturnCode; }
    void SetMenuReturnCode(int32_t code) override { m_ReturnCode = code; }
    void SetBlurAmount(int32_t amount) override { m_Blur = amount; }
    void PlayCommentary(int32_t line, int32_t, int32_t, int32_t) override { m_Commentary.push_back(line); }
    void PlayCrowdStream(int32_t stream, int32_t) override { m_CrowdStreams.push_back(stream); }
    float GetPulseValue() override { return m_Pulse; }
    uint32_t GetFrameCount() override { return m_Frame; }
    // A pad outside 0..1 reads as status 0, which is why a player on controller -2 stays missing
    // in the pad check.
    int32_t GetPadStatus(int32_t pad) override { return pad >= 0 && pad < 2 ? m_PadStatus[pad] : 0; }
    const char* GetPadDeviceName(int32_t pad) override
    {
        return pad >= 0 && pad < 2 ? m_PadDevices[pad] : "";
    }
    // As the game's: a pad on the keyboard works.
    void PlayPadOnKeyboard(int32_t pad) override
    {
        // The request is recorded even for a pad outside 0..1, but only a real pad's status
        // changes.
        m_KeyboardPads.push_back(pad);
        if (pad >= 0 && pad < 2)
            m_PadStatus[pad] = 99;
    }
    bool TakeMatchResult(CScorePanel* panel) override
    {
        if (!m_ResultWaiting)
            return false;
        // Clearing the flag hands each result over once; a second call returns false and leaves
        // the caller's panel untouched.
        m_ResultWaiting = false;
        *panel = m_Result;
        return true;
    }

    std::vector<int32_t> m_Samples;
    int32_t m_TotalPads = 1;
    RwV3d m_Eye = {};
    RwV3d m_Target = {};
    int32_t m_LookAts = 0;
    float m_Fov = 0.0f;
    std::array<int16_t, 4> m_Pads = {-1, -1, -1, -1};
    std::array<int16_t, 4> m_Slots = {-1, -1, -1, -1};
    int32_t m_LineUps = 0;
    std::array<int16_t, 4> m_Selected = {-1, -1, -1, -1};
    std::array<CPlayerProfile, 32> m_Roster;
    int32_t m_ReturnCode = 0;
    int32_t m_Blur = 0;
    std::vector<int32_t> m_Commentary;
    std::vector<int32_t> m_CrowdStreams;
    float m_Pulse = 1.0f;
    uint32_t m_Frame = 1000;
    std::array<int32_t, 2> m_PadStatus = {99, 99};
    // Only the pointers are kept, so a name set here must outlive its use; string literals do.
    std::array<const char*, 2> m_PadDevices = {"", ""};
    std::vector<int32_t> m_KeyboardPads; // pads put on the keyboard, in order
    bool m_ResultWaiting = false;
    CScorePanel m_Result;
};

class CCustomScreenTest : public CFrontendScriptTest
{
protected:
    void SetUp() override
    {
        SetMenuServices(&m_Services);
        // A fixed seed makes the random numbers repeat from test to test.
        rt::SeedRand(1);
    }
    void TearDown() override
    {
        gc_Frontend.SetEventPad(0);
        // The front end holds a plain pointer to m_Services, which dies with the fixture, so it
        // must be detached here.
        SetMenuServices(nullptr);
        CFrontendScriptTest::TearDown();
    }

    // Loads the script and enters the page.
    void Enter(const std::string& script, const char* page)
    {
        // A failed ASSERT returns from Enter only, not from its caller, and needs Enter to return
        // void.
        ASSERT_TRUE(LoadText(script));
        ASSERT_TRUE(gc_Frontend.GotoMenu(page, 0, false));
        ASSERT_NE(gc_Frontend.GetCurrentPage(), nullptr) << page;
    }
    // The current page's object of that name.
    CMenuObject* Object(const char* name)
    {
        CMenuPage* page = gc_Frontend.GetCurrentPage();
        return page ? page->FindChild(name) : nullptr;
    }
    // The cast is unchecked, so the name must belong to a CUSTOM object; a missing one stays null.
    CMenuCustom* Custom(const char* name) { return static_cast<CMenuCustom*>(Object(name)); }
    // One menu frame (the main loop's frame counter moves on too).
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // The counter moves before the update, so the first frame runs with 1001.
            ++m_Services.m_Frame;
            gc_Frontend.Update(1.0f / 60.0f);
        }
    }
    bool Visible(const char* name)
    {
        CMenuObject* object = Object(name);
        // A missing object reads as hidden, so false alone does not prove that the object exists.
        return object && (object->GetFlags() & MENU_FLAG_VISIBLE);
    }
    std::string TextOf(const char* name)
    {
        CMenuObject* object = Object(name);
        // Null text becomes an empty string, since a std::string must not be built from a null
        // pointer.
        return object && object->GetText() ? object->GetText() : "";
    }

    CFakeScreenServices m_Services;
};
