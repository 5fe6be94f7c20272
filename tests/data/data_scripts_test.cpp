/*
 * Runs the menu scripts of the sample data through the global front end and checks what they leave
 * behind: variables, pages, components, translated texts and texture dictionaries. Most tests
 * first run the start-up loads, and those that need the main pages then pick an item on the
 * language page, which exists only after those loads. The string test loads the define files
 * alone. All state sits in gc_Frontend, which outlives a test, so it is emptied after each one and
 * between languages inside a test. The captured log is the second source of evidence, since script
 * words the readers don't know show up there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "app/platform_pc.h"
#include "camera/camera.h"
#include "frontend/menu_script_handler.h"
#include "overlay/font_glyph_cells.h"
#include "tests/assets/asset_test_support.h"
#include "tests/data/data_engine_fixture.h"

namespace
{

// The front end's start-up loads, as the application runs them.
void LoadStartUpScripts()
{
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void. The
    // object files come first and the scripts follow in a fixed order.
    for (const char* objects : {"Objects", "ObjExPC", "ObjPAL"})
        ASSERT_TRUE(gc_Frontend.LoadObjects(objects)) << objects;
    ASSERT_TRUE(gc_Frontend.LoadScript("globals"));
    // These two are written from code between the script loads, not by a script named here. The
    // variables test relies on it: it expects DATE to exist and SKY to read 0.
    gc_Frontend.SetVariableString("DATE", "");
    gc_Frontend.SetVariableInt("SKY", 0);
    ASSERT_TRUE(gc_Frontend.LoadScript("titlepc"));
    ASSERT_TRUE(gc_Frontend.LoadScript("language"));
}

// Runs the front end's start-up loads as the application does, on the
// sample data's scripts.
// The front end on the sample data with the kit running and reading through
// the archive, as in the game, so the scripts' dictionaries and pictures
// load for real.
class DataMenuScriptTest : public DataEngineTest
{
protected:
    void TearDown() override
    {
        // The front end is emptied before the base fixture is taken down, because its dictionaries
        // belong to the kit that the base fixture keeps running.
        ResetFrontend();
        DataEngineTest::TearDown();
    }

    // Empties the front end, its dictionaries included.
    static void ResetFrontend()
    {
        // The loop begins at 1, so slot 0 is not destroyed by it. The other slots go one by one
        // before Free.
        for (int32_t slot = 1; slot < MENU_TEX_SLOTS; ++slot)
            gc_Frontend.DestroyTexDictionary(slot);
        gc_Frontend.Free();
    }

    // Chooses a language on the language page, as the select key does.
    void ChooseLanguage(const char* item)
    {
        // Needs LoadStartUpScripts to have run, as the page comes from those scripts. OnSelect
        // carries out the item's own commands, which set LANGUAGE and load the texts and main
        // pages.
        CMenuPage* page = gc_Frontend.FindPage("LanguageSelectionMenu");
        ASSERT_NE(page, nullptr);
        CMenuObject* choice = page->FindChild(item);
        ASSERT_NE(choice, nullptr) << item;
        choice->OnSelect();
    }

    // The lines of the log that report a word the readers did not know
    // (commands, objects, component commands).
    std::string UnknownWords()
    {
        // An empty result means every word was known. Callers compare it with "" so that a failure
        // prints the offending log lines themselves.
        std::istringstream log(m_Trace.Take());
        std::string line, unknown;
        while (std::getline(log, line))
        {
            if (line.find("UNKNOWN") != std::string::npos)
                unknown += line + "\n";
        }
        return unknown;
    }

    // Built with the fixture, ahead of SetUp and of the script loads, so their log lines are
    // caught too.
    CCapturedTrace m_Trace;
};

TEST_F(DataMenuScriptTest, TheStartUpScriptsDeclareTheGamesVariables)
{
    LoadStartUpScripts();
    EXPECT_EQ(UnknownWords(), "");
    struct Int
    {
        const char* name;
        int32_t value;
    };
    // Values right after start-up, with no language chosen: LANGUAGE_SELECT_DONE is still 0 here
    // and turns 1 on a choice. SCREENX, SCREENY and GAMMA start in the middle of the ranges their
    // option rows allow, for example 96 between 64 and 128.
    const Int kInts[] = {{"GAMEMODE", 2},
                         {"COURTID", -1},
                         {"ARCADEMODE", 0},
                         {"ARCADEROUND", 1},
                         {"WHICHTEAMSERVING", 0},
                         {"NEXTTEAMTOSERVE", 0},
                         {"SETSPERMATCH", 1},
                         {"GAMESPERSET", 6},
                         {"TIEBREAK", 1},
                         {"GAMESPEED", 1},
                         {"INDICATORS", 1},
                         {"AUTOREPLAY", 1},
                         {"DIFFICULTYLEVEL", 2},
                         {"AIDIFFICULTYLEVEL", 2},
                         {"AUDIOMODE", 1},
                         {"SFXVOLUME", 200},
                         {"MUSICVOLUME", 160},
                         {"SPEECHVOLUME", 220},
                         {"CROWDVOLUME", 180},
                         {"COMMENTARYVOLUME", 220},
                         {"WIDESCREEN", 0},
                         {"SCREENX", 96},
                         {"SCREENY", 145},
                         {"GAMMA", 128},
                         {"LANGUAGE", 0},
                         {"LANGUAGE_SELECT_DONE", 0},
                         {"TOTALBYTES", 0},
                         {"CURRENTBYTEPOSITION", 0},
                         {"QUITCOURT", 0},
                         {"SKY", 0},
                         {"GETKEY", 0},
                         {"ARCADEHUMANPARTNER", 0},
                         {"ARCADEWINNERPLAYER1CAPTION", 0},
                         {"ARCADEWINNERPLAYER2CAPTION", 0},
                         {"CONTINUE", 0},
                         {"MENUON", 0},
                         {"INITTOURN", 0},
                         {"SETUPTOURNAMENT", 0},
                         {"SEASONOVER", 0}};
    for (const Int& want : kInts)
    {
        // Existence is checked apart from the value, because many expected values are 0 and a 0
        // alone would not prove that the variable was declared.
        EXPECT_NE(gc_Frontend.FindVariable(want.name), nullptr) << want.name;
        EXPECT_EQ(gc_Frontend.GetVariableInt(want.name), want.value) << want.name;
    }
    for (const char* text :
         {"COURTNAME", "ARCADEPLAYERID1", "ARCADEPLAYERID4", "ARCADEPLAYERNAME1", "ARCADEPLAYERNAME4",
          "ARCADEWINNINGTEAM", "ARCADEWINNERPLAYER1", "ARCADEWINNERPLAYER2", "DATE", "LOADCAPTION"})
        EXPECT_NE(gc_Frontend.FindVariable(text), nullptr) << text;
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "ENGLAND");
    // Writes of the game reach the declared variables.
    gc_Frontend.SetVariableInt("CURRENTBYTEPOSITION", 20480);
    EXPECT_EQ(gc_Frontend.GetVariableInt("CURRENTBYTEPOSITION"), 20480);
}

TEST_F(DataMenuScriptTest, TheStartUpPagesAndRecipesExist)
{
    LoadStartUpScripts();
    for (const char* page :
         {"TitleScreen", "LanguageSelectionMenu", "LOADINGMENU", "ARCADMENUSINGLES", "ARCADEMENUDOUBLES"})
        EXPECT_NE(gc_Frontend.FindPage(page), nullptr) << page;
    for (const char* component : {"PICTURE", "PANEL", "LABEL", "MENUITEM", "KEYHINT", "FRAME"})
        EXPECT_NE(gc_Frontend.FindComponent(component), nullptr) << component;
    CMenuPage* title = gc_Frontend.FindPage("TitleScreen");
    ASSERT_NE(title, nullptr);
    CMenuObject* press = title->FindChild("PRESS");
    ASSERT_NE(press, nullptr);
    EXPECT_STREQ(press->GetText(), "Press Enter");
    // The loading page shows the loading caption through its variable.
    CMenuObject* caption = gc_Frontend.FindPage("LOADINGMENU")->FindChild("CAPTION");
    ASSERT_NE(caption, nullptr);
    // No language has been chosen yet, so this is the caption's starting text. A choice replaces
    // it through LOADCAPTION, for example with Chargement for French.
    EXPECT_STREQ(caption->GetText(), "Loading");
    EXPECT_EQ(m_Trace.Take().find("UNKNOWN OBJECT"), std::string::npos);
}

// Each language item loads its texts and the main pages.
TEST_F(DataMenuScriptTest, ChoosingALanguageLoadsItsTextsAndTheMainPages)
{
    struct Language
    {
        // The item's name on the language page, handed to ChooseLanguage.
        const char* item;
        // What the item must write to LANGUAGE.
        int32_t index;
        const char* quit;  // the main page's last item
        const char* fault; // a text of the score display
        const char* loading;
    };
    const Language kLanguages[] = {{"ENGLISH", 0, "Quit", "Fault", "Loading"},
                                   {"FRENCH", 1, "Quitter", "Faute", "Chargement"},
                                   {"GERMAN", 2, "Beenden", "Fehler", "Laden"},
                                   {"ITALIAN", 3, "Esci", "Fallo", "Caricamento"},
                                   {"SPANISH", 4, "Salir", "Falta", "Cargando"}};
    for (const Language& language : kLanguages)
    {
        SCOPED_TRACE(language.item);
        // Without this, pages and texts left from the previous language could satisfy the checks
        // of the next one.
        ResetFrontend();
        LoadStartUpScripts();
        ChooseLanguage(language.item);
        EXPECT_EQ(gc_Frontend.GetVariableInt("LANGUAGE"), language.index);
        // English has index 0, which is also LANGUAGE's starting value, so for that item this flag
        // is what shows that the choice really ran.
        EXPECT_EQ(gc_Frontend.GetVariableInt("LANGUAGE_SELECT_DONE"), 1);
        EXPECT_STREQ(gc_Frontend.GetVariableString("LOADCAPTION"), language.loading);
        EXPECT_STREQ(gc_Frontend.GetStringDefine("sFAULT"), language.fault);
        for (const char* page :
             {"MAINMENUPC", "PCPauseMenu", "PracticeMenu", "VantorTournamentMenu", "VantorMainMenu",
              "MainMenu", "OptionsMenu", "SoundOptionsMenu", "DisplayOptionsMenu", "GameOptionsMenu"})
            EXPECT_NE(gc_Frontend.FindPage(page), nullptr) << page;
        CMenuObject* quit = gc_Frontend.FindPage("MAINMENUPC")->FindChild("QUIT");
        ASSERT_NE(quit, nullptr);
        EXPECT_STREQ(quit->GetText(), language.quit);
        EXPECT_EQ(UnknownWords(), "");
    }
}

TEST_F(DataMenuScriptTest, EveryTextTheScoreDisplayAndTournamentLookUpIsDefined)
{
    for (const char* strings : {"estrings", "fstrings", "gstrings", "istrings", "sstrings"})
    {
        SCOPED_TRACE(strings);
        ResetFrontend();
        // Only the define file is loaded, without the start-up scripts, so each text must come
        // from this language's own file.
        ASSERT_TRUE(gc_Frontend.LoadDefines(strings));
        for (const char* name :
             {"sFAULT",  "sTIEBREAK",  "WINNER",      "sCHANGEENDS",   "s2SERVE",   "s1SERVE",
              "sNET",    "sOUT",       "sMATCHPOINT", "sGAMESETMATCH", "sGAMESET",  "sGAME",
              "sDEUCE",  "sADVANTAGE", "GAMEOVER",    "sBREAKPOINT",   "sSETPOINT", "CDECIDE",
              "CROUND0", "CROUND1",    "CQUARTER",    "CSEMI",         "CFINAL"})
        {
            const char* text = gc_Frontend.GetStringDefine(name);
            ASSERT_NE(text, nullptr) << name;
            // A single blank counts as no text, so a define that is missing or left blank fails
            // here.
            EXPECT_STRNE(text, " ") << name;
        }
        // A round name runs into "MATCH" in a save's description, so the
        // names before the final end in a blank.
        for (const char* name : {"CROUND0", "CROUND1", "CQUARTER", "CSEMI"})
        {
            const std::string text = gc_Frontend.GetStringDefine(name);
            // Exactly one blank must end the name: "Round 1 " passes, while "Round 1" and the same
            // name with two blanks fail. The length is tested first, so that size() - 2 cannot
            // wrap round on a shorter text.
            EXPECT_TRUE(text.size() > 1 && text.back() == ' ' && text[text.size() - 2] != ' ') << name;
        }
        // The tournaments' names: the countries of the first ten courts.
        for (int tournament = 1; tournament <= 10; ++tournament)
        {
            const std::string name = "DCCOUNTRY" + std::to_string(tournament);
            EXPECT_STRNE(gc_Frontend.GetStringDefine(name.c_str()), " ") << name;
        }
    }
}

// Every row of the options pages keeps its setting within its range: held
// to the right and to the left it stops at the top and at the bottom.
TEST_F(DataMenuScriptTest, OptionRowsKeepTheirVariablesInRange)
{
    LoadStartUpScripts();
    ChooseLanguage("ENGLISH");
    struct Row
    {
        const char* page;
        const char* row;
        const char* variable;
        // Both ends are included: the values the row must stop at.
        int32_t low, high;
    };
    const Row rows[] = {
        {"SoundOptionsMenu", "MUSICROW", "MUSICVOLUME", 0, 255},
        {"SoundOptionsMenu", "EFFECTSROW", "SFXVOLUME", 0, 255},
        {"SoundOptionsMenu", "COMMENTARYROW", "COMMENTARYVOLUME", 0, 255},
        {"SoundOptionsMenu", "SPEECHROW", "SPEECHVOLUME", 0, 255},
        {"SoundOptionsMenu", "CROWDROW", "CROWDVOLUME", 0, 255},
        {"SoundOptionsMenu", "AUDIOMODEROW", "AUDIOMODE", 0, 2},
        {"DisplayOptionsMenu", "SCREENXROW", "SCREENX", 64, 128},
        {"DisplayOptionsMenu", "SCREENYROW", "SCREENY", 113, 177},
        {"DisplayOptionsMenu", "GAMMAROW", "GAMMA", 64, 192},
        {"GameOptionsMenu", "SPEEDROW", "GAMESPEED", 0, 2},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.row);
        CMenuPage* page = gc_Frontend.FindPage(r.page);
        ASSERT_NE(page, nullptr);
        CMenuObject* row = page->FindChild(r.row);
        ASSERT_NE(row, nullptr);
        // Forty presses must cover the widest range, 0 to 255, in one direction, so a steady whole
        // step has to be at least 7 (40 x 6 is only 240). The presses left over show that the row
        // holds at its end. A three-value row that wrapped round from 1 would still land on 2
        // here, as 40 leaves 1 when divided by 3, but the same number of left presses would then
        // give 1 instead of 0.
        for (int i = 0; i < 40; ++i)
            row->OnRight();
        EXPECT_EQ(gc_Frontend.GetVariableInt(r.variable), r.high);
        for (int i = 0; i < 40; ++i)
            row->OnLeft();
        EXPECT_EQ(gc_Frontend.GetVariableInt(r.variable), r.low);
    }
    // The two-way rows turn over.
    for (const Row& r : {Row{"DisplayOptionsMenu", "WIDESCREENROW", "WIDESCREEN", 0, 1},
                         Row{"GameOptionsMenu", "REPLAYSROW", "AUTOREPLAY", 0, 1}})
    {
        SCOPED_TRACE(r.row);
        CMenuObject* row = gc_Frontend.FindPage(r.page)->FindChild(r.row);
        ASSERT_NE(row, nullptr);
        // The setting is read, not assumed, so the check holds from either state. With 0 it
        // expects 1 after the right press and 0 again after the left one; 1 - before works only
        // for settings of 0 and 1.
        const int32_t before = gc_Frontend.GetVariableInt(r.variable);
        row->OnRight();
        EXPECT_EQ(gc_Frontend.GetVariableInt(r.variable), 1 - before);
        row->OnLeft();
        EXPECT_EQ(gc_Frontend.GetVariableInt(r.variable), before);
    }
    EXPECT_EQ(UnknownWords(), "");
    // gc_Camera is global and outlives this test, so its screen position, gamma and widescreen are
    // set back for tests that run later in the same process.
    gc_Camera.SetScreenPosition(CAMERA_SCREEN_X, CAMERA_SCREEN_Y, false);
    gc_Camera.SetGamma(CAMERA_GAMMA, false);
    gc_Camera.SetWidescreen(0, 0, false);
}

// Every text of the options pages and every value they show (in the value
// labels' 10 point font) prints with glyphs its font has, in every language
// (a missing glyph prints as an asterisk).
TEST_F(DataMenuScriptTest, TheOptionsPagesTextsHaveTheirFontsGlyphs)
{
    // Keyed by font and character code together, since a character one font has may be lacking in
    // another.
    std::set<std::pair<int32_t, int32_t>> glyphs;
    for (const CGlyphCell& cell : GetFontGlyphCells())
        glyphs.insert({cell.m_Font, cell.m_Code});
    // Returns the characters that have no glyph, so a failure names them. A null text counts as
    // empty, which lets objects without text pass.
    auto missing = [&glyphs](const char* text, int32_t font)
    {
        std::string lacking;
        for (const char* c = text ? text : ""; *c; ++c)
        {
            // The cast matters for accented letters: where char is signed, byte 0xE9 would read as
            // -23, fall below the blank and be skipped, whereas here it is 233 and gets looked up.
            const int32_t code = static_cast<uint8_t>(*c);
            if (code > ' ' && !glyphs.count({font, code}))
                lacking += *c;
        }
        return lacking;
    };
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH"})
    {
        SCOPED_TRACE(language);
        ResetFrontend();
        LoadStartUpScripts();
        ChooseLanguage(language);
        for (const char* name : {"OptionsMenu", "SoundOptionsMenu", "DisplayOptionsMenu", "GameOptionsMenu"})
        {
            const CMenuPage* page = gc_Frontend.FindPage(name);
            ASSERT_NE(page, nullptr) << name;
            // Walks the page's direct children by their sibling links and tests each text against
            // that object's own font.
            for (const CMenuObject* object = page->GetFirstChild(); object;
                 object = static_cast<const CMenuObject*>(object->GetNext()))
                EXPECT_EQ(missing(object->GetText(), object->m_Font), "")
                    << name << ": " << (object->GetText() ? object->GetText() : "");
        }
        // A value label shows one setting at a time, so the possible values are looked up by their
        // define names instead. Font 2 is the one these labels use.
        for (const char* value :
             {"MON", "MOFF", "MMONO", "MSTEREO", "MSURROUND", "MSLOW", "MNORMAL", "MFAST"})
            EXPECT_EQ(missing(gc_Frontend.GetStringDefine(value), 2), "") << value;
    }
}

// The scripts load the front end's dictionaries by their slot names.
TEST_F(DataMenuScriptTest, TheScriptsLoadTheFrontEndAndTitleDictionaries)
{
    LoadStartUpScripts();
    EXPECT_EQ(m_Trace.Take().find("Failed to load texture dictionary"), std::string::npos);
    struct Slot
    {
        int32_t slot;
        const char* texture;
    };
    // No language is chosen, so the start-up scripts alone must fill both slots. Looking in the
    // slot's own dictionary also proves that each texture went to the right slot, not merely that
    // it was loaded.
    for (const Slot& want : {Slot{0, "miscpc"}, Slot{0, "menuback"}, Slot{0, "badges"}, Slot{2, "titleback"},
                             Slot{2, "titlelogo"}})
    {
        RwTexDictionary* dictionary = gc_Frontend.GetTexDictionary(want.slot);
        ASSERT_NE(dictionary, nullptr) << want.slot;
        EXPECT_NE(RwTexDictionaryFindNamedTexture(dictionary, want.texture), nullptr) << want.texture;
    }
}

} // namespace
