// The navigation, game, display, sound, pad, memory-card and save commands,
// with the services outside the front end recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/menu_effect.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

// Records each service call as a line of text, so a test can compare both the order and the
// arguments of what a script caused. The fixture below installs the recorder for the length of a
// test, and its Run helper wraps script lines in the ONSELECT block of an object and fires it. The
// tests then look in three places: the recorded calls, the script's variables and the trace log.
// Getters such as the pad count answer with fixed values and leave no record.
class CRecordedServices : public CMenuServices
{
public:
    void PlayMenuSample(int32_t sample, int32_t volumeChannel, int32_t pitch) override
    {
        calls.push_back("menu " + std::to_string(sample) + " " + std::to_string(volumeChannel) + " " +
                        std::to_string(pitch));
    }
    // The unnamed float is not recorded, so a test cannot see it change. The pan is cut to an
    // integer to keep the text exact.
    void PlaySample(int32_t sample, float, int32_t channel, int32_t volume, float pan, int32_t pitch) override
    {
        calls.push_back("sample " + std::to_string(sample) + " " + std::to_string(channel) + " " +
                        std::to_string(volume) + " " + std::to_string(static_cast<int>(pan)) + " " +
                        std::to_string(pitch));
    }
    bool IsChannelPlaying(int32_t channel) override { return channel == playing; }
    void PlayCrowdStream(int32_t stream, int32_t volume) override
    {
        calls.push_back("crowd " + std::to_string(stream) + " " + std::to_string(volume));
    }
    void PlayCommentary(int32_t line, int32_t level, int32_t a, int32_t b) override
    {
        calls.push_back("commentary " + std::to_string(line) + " " + std::to_string(level) + " " +
                        std::to_string(a) + " " + std::to_string(b));
    }
    void StopCommentary() override { calls.push_back("stop commentary"); }
    void PlayMusic() override { calls.push_back("music"); }
    void StopMusic() override { calls.push_back("stop music"); }
    void SkipToGame() override { calls.push_back("skip"); }
    void SetWidescreen(bool on) override { calls.push_back(on ? "wide" : "narrow"); }
    void SetScreenPosition(int32_t x, int32_t y) override
    {
        calls.push_back("screen " + std::to_string(x) + " " + std::to_string(y));
    }
    void SetGamma(int32_t value) override { calls.push_back("gamma " + std::to_string(value)); }
    int32_t GetTotalPads() override { return 2; }
    // Answers true whatever it is asked, so the script's result variable must become 1.
    bool HasMemoryCardAltered(int32_t port, int32_t slot) override
    {
        calls.push_back("altered " + std::to_string(port) + " " + std::to_string(slot));
        return true;
    }
    int32_t SaveGameSave(int32_t which, int32_t slot) override
    {
        calls.push_back("save " + std::to_string(which) + " " + std::to_string(slot));
        return 1;
    }
    int32_t LoadGameSave(int32_t which, int32_t slot) override
    {
        calls.push_back("load " + std::to_string(which) + " " + std::to_string(slot));
        return 1;
    }
    // Slot 2 alone has a name. The null for other slots lets a test check that the script receives
    // an empty string.
    const char* GetGameSaveDisplayName(int32_t slot) override
    {
        return slot == 2 ? "MATCH 3, $100" : nullptr;
    }

    std::vector<std::string> calls;
    // The one channel reported as busy. At -1 no channel numbered from 0 is busy.
    int32_t playing = -1;
};

class FrontendCommandTest : public CFrontendScriptTest
{
protected:
    void SetUp() override { SetMenuServices(&m_Services); }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the global pointer is
        // cleared before the base class empties the front end.
        SetMenuServices(nullptr);
        CFrontendScriptTest::TearDown();
    }
    // Runs the lines as the ONSELECT block of object GO on page MAIN.
    void Run(const std::string& declarations, const std::string& lines)
    {
        // Each line must end in a newline, since END is appended directly after them. OTHER is an
        // idle object for commands that take a target. A failed ASSERT leaves Run but not the
        // calling test.
        ASSERT_TRUE(LoadText(declarations + "MENU MAIN\nOBJECT TEXT GO\nONSELECT\n" + lines +
                             "END\nEND\nOBJECT TEXT OTHER\nEND\nEND\n"));
        CMenuPage* page = gc_Frontend.FindPage("MAIN");
        ASSERT_NE(page, nullptr);
        page->FindChild("GO")->OnSelect();
    }

    // Moves newly captured trace text into m_Log before searching, so a test can look for several
    // messages in any order.
    bool Logged(const char* line)
    {
        m_Log += m_Trace.Take();
        return m_Log.find(line) != std::string::npos;
    }

    CRecordedServices m_Services;
    std::string m_Log;
};

using Calls = std::vector<std::string>;

TEST_F(FrontendCommandTest, SoundCommandsCallTheSoundManagerWithTheirSamples)
{
    // Channel 1 is busy for the first run, which is why SFX2 6 is missing from the expected calls.
    m_Services.playing = 1;
    Run("", "SFX 5.7\nSFX2 6\nSFXQ 7, 2000\nPLAYCROWD 5\nPLAYCROWD 0\nPLAYCOMMENTARY 12\nPLAYCOMMENTARY 0\n"
            "PLAYMUSIC 1, 2\nSTOPMUSIC\nSFX 400\n");
    // SFX 5.7 is cut to sample 5, and SFXQ hands its second value over as the pitch. Crowd 5
    // arrives as stream 13. A zero is a stop request: PLAYCROWD 0 stops the music and
    // PLAYCOMMENTARY 0 stops the commentary.
    EXPECT_EQ(m_Services.calls,
              (Calls{"menu 5 0 -1", "menu 7 0 2000", "crowd 13 -1", "stop music", "commentary 12 -1 31 63",
                     "stop commentary", "music", "stop music", "menu 400 0 -1"}));
    m_Services.calls.clear();
    // The same block runs again with channel 3 busy instead, and now PLAYMUSIC starts nothing.
    m_Services.playing = 3;
    gc_Frontend.FindPage("MAIN")->FindChild("GO")->OnSelect();
    EXPECT_EQ(m_Services.calls[1], "menu 6 1 -1"); // SFX2 plays while channel 1 is silent
    EXPECT_EQ(std::count(m_Services.calls.begin(), m_Services.calls.end(), "music"), 0);
}

TEST_F(FrontendCommandTest, SpeechGameDisplayAndPadCommands)
{
    // Fractions are cut toward zero: WIDESCREEN 0.5 becomes 0 and means narrow, while SCREENPOS
    // 3.9, -2.5 becomes 3 and -2.
    Run("INT PADS\nINT LEFT\nINT UP\n",
        "PLAYSPEECH\nSKIPTOGAME\nWIDESCREEN 0.5\nWIDESCREEN 2\nSCREENPOS 3.9, -2.5\nGAMMA 7\n"
        "GETTOTALPADS PADS\nGETPADPRESSURELEFT LEFT\nGETPADPRESSUREUP UP\nGETTOTALPADS MISSING\nPADDEBOUNCE "
        "4\n");
    // Asserted before indexing, because the checks below read element 0 and iterate from element
    // 1.
    ASSERT_EQ(m_Services.calls.size(), 6u);
    const std::string speech = m_Services.calls[0];
    // The speech sample varies between 8 and 11, so any of the four is accepted while the other
    // arguments must match.
    EXPECT_TRUE(speech == "sample 8 -1 -1 -2 -1" || speech == "sample 9 -1 -1 -2 -1" ||
                speech == "sample 10 -1 -1 -2 -1" || speech == "sample 11 -1 -1 -2 -1")
        << speech;
    EXPECT_EQ(Calls(m_Services.calls.begin() + 1, m_Services.calls.end()),
              (Calls{"skip", "narrow", "wide", "screen 3 -2", "gamma 7"}));
    EXPECT_EQ(Int("PADS"), 2);
    EXPECT_EQ(Int("LEFT"), 255);
    EXPECT_EQ(Int("UP"), 0);
    EXPECT_TRUE(Logged("ERROR: (GETTOTALPADS) Variable 'MISSING' not found\n"));
}

// The save commands pass their slots through: the service numbers them 1 to
// 8, as the files are, and refuses others.
TEST_F(FrontendCommandTest, SaveCommandsPassTheirValuesThrough)
{
    // B and NORESULT are not declared, so the commands naming them must log an error and let the
    // script go on to its next line.
    Run("INT SLOT\nINT RESULT\nINT BAD\nINT ALTERED\nSTRING NAME\nSTRING NONAME\nINT CARDNAME\nINT A\n"
        "INT C\n",
        "SET SLOT, 3\nSAVEGAMEDATA 0, SLOT, RESULT\nLOADGAMEDATA 1, 2, RESULT\nSAVEGAMEDATA 0, 9, BAD\n"
        "SAVEGAMEDATA 0, 1, NORESULT\nHASMEMORYCARDALTERED 5, ALTERED\nHASMEMORYCARDALTERED -5, ALTERED\n"
        "GETSAVENAME 2, NAME\nGETSAVENAME 9, NONAME\nGETMEMCARDSLOT 1, CARDNAME\n"
        "GETAVAILABLEMEMCARDSCF A, B, C, FILE\n");
    // The save to slot 1 is absent: its result variable is looked up before the service is called,
    // so a missing variable saves nothing. The card number is split into port and slot, 5 arriving
    // as 1 and 1, and -5 as -1 and -1.
    EXPECT_EQ(m_Services.calls, (Calls{"save 0 3", "load 1 2", "save 0 9", "altered 1 1", "altered -1 -1"}));
    EXPECT_EQ(Int("RESULT"), 1);
    EXPECT_EQ(Int("ALTERED"), 1);
    // The comma and dollar sign come from the service, not the script text, and must survive
    // unchanged.
    EXPECT_EQ(Text("NAME"), "MATCH 3, $100");
    EXPECT_EQ(Text("NONAME"), "");
    EXPECT_EQ(Text("CARDNAME"), ""); // now a STRING
    EXPECT_TRUE(Logged("ERROR: (SAVEGAMEDATA) Variable 'NORESULT' not found\n"));
    EXPECT_TRUE(Logged("ERROR: (GETAMOUNTMEMORYCARDSCF) Variable2 'B' not found\n"));
    EXPECT_EQ(Int("A"), 0);
}

TEST_F(FrontendCommandTest, EffectCommandsSetTheObjectsTransitions)
{
    // The unknown effect name leaves OTHER without an off effect, so the delay set right after it
    // has nothing to change and must not create one.
    Run("", "SETEFFECTON OTHER, SLIDELEFT\nSETEFFECTONDELAY OTHER, 10\nSETEFFECTONSPEED OTHER, 2\n"
            "SETEFFECTOFF OTHER, NOSUCH\nSETEFFECTOFFDELAY OTHER, 5\nSETSCALE3D OTHER, 1, 1, 1\n"
            "PLAYEFFECTON OTHER\n");
    CMenuObject* other = gc_Frontend.FindPage("MAIN")->FindChild("OTHER");
    CMenuEffect* on = other->GetEffectOn();
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->m_Kind, MENU_EFFECT_SLIDE);
    EXPECT_EQ(on->m_DirectionX, -1);
    EXPECT_EQ(on->m_Speed, 2);
    EXPECT_TRUE(on->IsRunning()); // PLAYEFFECTON started it
    EXPECT_EQ(other->GetEffectOff(), nullptr);
    EXPECT_TRUE(Logged("  (SETSCALE3D) Object OTHER is not a 3D model\n"));

    // The same effects can be declared inside an object with kind, delay and speed on one line.
    // Here too an unknown name gives no effect.
    ASSERT_TRUE(LoadText("MENU P\nOBJECT TEXT A\nEFFECTON SLIDELEFT, 10, 2\nEFFECTOFF NOSUCH, 5, 1\nEND\n"
                         "OBJECT TEXT B\nEFFECTON FADEOUT, 300, 1\nEND\nEND\n"));
    CMenuObject* a = gc_Frontend.FindPage("P")->FindChild("A");
    ASSERT_NE(a->GetEffectOn(), nullptr);
    EXPECT_EQ(a->GetEffectOn()->m_Delay, 10);
    EXPECT_TRUE(a->GetEffectOn()->m_On);
    EXPECT_EQ(a->GetEffectOff(), nullptr);
    CMenuEffect* fade = gc_Frontend.FindPage("P")->FindChild("B")->GetEffectOn();
    EXPECT_EQ(fade->m_Delay, 44); // 300, low 8 bits
    EXPECT_TRUE(fade->m_On);      // FADEOUT given by EFFECTON fades in
}

TEST_F(FrontendCommandTest, NavigationCommandsReachTheHandler)
{
    ASSERT_TRUE(LoadText("MENU MAIN\nOBJECT TEXT GO\nONSELECT\nNEXTMENU x\nEND\nEND\nEND\n"
                         "MENU SECOND\nOBJECT TEXT BACK\nONSELECT\nPREVIOUSMENU x\nEND\nEND\nEND\n"
                         "SETMENUNEXT MAIN, SECOND\n"));
    // MAIN must be the current page first, since NEXTMENU moves on from the current page along the
    // SETMENUNEXT link.
    gc_Frontend.GotoMenu("MAIN", 0, false);
    gc_Frontend.FindPage("MAIN")->FindChild("GO")->OnSelect();
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "SECOND");
    // SECOND has no previous page: the front end ends with -1.
    gc_Frontend.FindPage("SECOND")->FindChild("BACK")->OnSelect();
    EXPECT_EQ(gc_Frontend.GetCurrentPage(), nullptr);
    EXPECT_EQ(gc_Frontend.GetExitCode(), -1);
}

} // namespace
