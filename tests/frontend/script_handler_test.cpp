/*
 * Checks how script text is turned into front end state: words, comments and line ends, string
 * defines, pages, dialogs, components and files that load other files. A typical test feeds text
 * through LoadText, or builds an archive with MakeArchive and calls gc_Frontend.LoadScript, then
 * looks at declared variables, found pages or the text collected in m_Trace. A variable declared
 * after the construct under test often serves as a marker that reading went on at the right place.
 * Names are stored in upper case, so look-ups in either case are expected to match. The final test
 * reads and runs random scripts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_script_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

using FrontendScriptHandlerTest = CFrontendScriptTest;

// A plain TEST, since the keyword table can be read without a loaded front end.
TEST(FrontendMenuKeywordTest, TheTableHoldsEveryKeywordOnce)
{
    int rows = 0;
    bool seen[235] = {};
    // A row with code -1 ends the table.
    for (const CMenuKeyword* row = g_MenuKeywords; row->m_Code != -1; ++row, ++rows)
    {
        // These two must be ASSERTs: the code is used as an index into seen just below.
        ASSERT_GE(row->m_Code, 0);
        ASSERT_LE(row->m_Code, 234);
        EXPECT_FALSE(seen[row->m_Code]) << row->m_Keyword;
        seen[row->m_Code] = true;
        EXPECT_EQ(FindMenuKeyword(row->m_Keyword), row->m_Code);
    }
    // Codes 0 to 234 make 235 values, and the four left out here bring that to 231. A new keyword
    // changes this count, and a code above 234 also needs a larger seen array.
    EXPECT_EQ(rows, 231);
    EXPECT_FALSE(seen[9] || seen[10] || seen[32] || seen[33]);
    EXPECT_EQ(FindMenuKeyword("REAL"), 156);
    EXPECT_EQ(FindMenuKeyword("menu"), -1); // the reader upper-cases before looking up
}

TEST_F(FrontendScriptHandlerTest, CommentsStopAndLowerCaseKeywords)
{
    // Digits and punctuation in front of a keyword are passed over without spoiling the line, so
    // AFTERJUNK is declared. STOP ends the reading of the text, so nothing after it counts.
    ASSERT_TRUE(LoadText("int LOWER\n"
                         "INT A // INT HIDDENLINE\n"
                         "/* INT HIDDENBLOCK\n  INT HIDDENTOO */ INT AFTERBLOCK\n"
                         "1234 ,; INT AFTERJUNK\n"
                         "STOP\n"
                         "INT AFTERSTOP\n"));
    EXPECT_TRUE(Declared("LOWER"));
    EXPECT_TRUE(Declared("A"));
    EXPECT_FALSE(Declared("HIDDENLINE"));
    EXPECT_FALSE(Declared("HIDDENBLOCK"));
    EXPECT_FALSE(Declared("HIDDENTOO"));
    EXPECT_TRUE(Declared("AFTERBLOCK"));
    EXPECT_TRUE(Declared("AFTERJUNK"));
    EXPECT_FALSE(Declared("AFTERSTOP"));
}

TEST_F(FrontendScriptHandlerTest, TheEndsOfAFile)
{
    // A last word without anything after it is still a command; a line
    // comment on the last line without a line feed ends the file.
    ASSERT_TRUE(LoadText("INT FIRST\nINT LAST"));
    EXPECT_TRUE(Declared("LAST"));
    ASSERT_TRUE(LoadText("INT ONE\n// INT COMMENTED"));
    EXPECT_TRUE(Declared("ONE"));
    EXPECT_FALSE(Declared("COMMENTED"));
    // Text without a single command still loads successfully.
    ASSERT_TRUE(LoadText(""));
    ASSERT_TRUE(LoadText("   \n\t"));
}

TEST_F(FrontendScriptHandlerTest, AnUnclosedBlockCommentIsReadAsText)
{
    // With no closing mark the reader does not swallow the rest of the text: the INT on the same
    // line and the one on the next both take effect.
    ASSERT_TRUE(LoadText("SDEFINE A x /* INT B\nINT C"));
    EXPECT_TRUE(Declared("B"));
    EXPECT_TRUE(Declared("C"));
}

TEST_F(FrontendScriptHandlerTest, AnUnknownWordIsLoggedAndItsLineSkipped)
{
    // The log shows the word in upper case. Skipping runs to the line feed, or to the end of the
    // text when there is none, which is why ATEND is lost as well.
    ASSERT_TRUE(LoadText("bogus INT SKIPPED\nINT NEXT\nNOLINEEND INT ATEND"));
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("*** COMMAND BOGUS UNKNOWN ***\n"), std::string::npos);
    EXPECT_NE(log.find("*** COMMAND NOLINEEND UNKNOWN ***\n"), std::string::npos);
    EXPECT_FALSE(Declared("SKIPPED"));
    EXPECT_TRUE(Declared("NEXT"));
    EXPECT_FALSE(Declared("ATEND"));
}

TEST_F(FrontendScriptHandlerTest, LongWordsAreCutWithoutOverrunning)
{
    const std::string longWord(300, 'Q');
    // The same long word is used as a command, a variable name and a define name, and then as the
    // target of SET.
    ASSERT_TRUE(LoadText(longWord + " 1\nINT " + longWord + "\nSDEFINE " + longWord + " \"" +
                         std::string(2000, 'v') + "\"\nSET " + longWord + ", 5\nINT AFTER\n"));
    EXPECT_TRUE(Declared("AFTER"));
    // The declared name is the word cut to 63 characters.
    EXPECT_TRUE(Declared(std::string(63, 'Q').c_str()));
    // SET finds the variable because its name is cut in the same way as in the declaration.
    EXPECT_EQ(Int(std::string(63, 'Q').c_str()), 5);
    // The 2000 characters of the value are cut to 511.
    EXPECT_EQ(std::string(GetStringDefine(std::string(63, 'Q').c_str())).size(), 511u);
}

TEST_F(FrontendScriptHandlerTest, FreeForgetsATopLevelTextVariable)
{
    // TEXT makes the front end's text come from S, a variable that Free removes. GetText has to
    // give null afterwards, not the text of a variable that is gone.
    ASSERT_TRUE(LoadText("STRING S\nSET S, \"x\"\nTEXT S\n"));
    ASSERT_STREQ(gc_Frontend.GetText(), "x");
    gc_Frontend.Free();
    EXPECT_EQ(gc_Frontend.GetText(), nullptr);
}

TEST_F(FrontendScriptHandlerTest, MissingFilesLogAndFail)
{
    // The archive exists and holds another entry, so the three loads fail on the missing name and
    // not on a missing archive. Each loader has its own message.
    MakeArchive({{"OTHER", "INT X\n"}});
    EXPECT_FALSE(gc_Frontend.LoadScript("NOPE"));
    EXPECT_FALSE(gc_Frontend.LoadObjects("NOPE"));
    EXPECT_FALSE(gc_Frontend.LoadDefines("NOPE"));
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("Failed to open text script NOPE. Error = 0\n"), std::string::npos);
    EXPECT_NE(log.find("Failed to open component file NOPE. Error = 0\n"), std::string::npos);
    EXPECT_NE(log.find("Failed to open string define file NOPE. Error = 0\n"), std::string::npos);
}

TEST_F(FrontendScriptHandlerTest, ScriptsComeFromTheScriptsFolder)
{
    pak::PakBuilder builder;
    // The entry lies in a folder other than the default one, so the first LoadScript has to fail.
    // The loader puts the folder in front of the name, adds the extension and ignores case:
    // "globals" in "myscripts" finds MYSCRIPTS\GLOBALS.SCR.
    ASSERT_TRUE(builder.AddFile("MYSCRIPTS\\GLOBALS.SCR", std::string_view("INT FROMOTHER\n")));
    ASSERT_TRUE(gc_PakFile.Open(m_Folder.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
    EXPECT_FALSE(gc_Frontend.LoadScript("globals"));
    char* folder = GetTennisApp()->m_ScriptsFolder;
    rt::CopyBounded(folder, APP_SCRIPTS_FOLDER_SIZE, "myscripts");
    EXPECT_TRUE(gc_Frontend.LoadScript("globals"));
    // The folder belongs to the application object and outlives this test, so it is put back for
    // the tests that follow. The load above is checked with EXPECT, not ASSERT, so that this line
    // is reached even when it fails.
    rt::CopyBounded(folder, APP_SCRIPTS_FOLDER_SIZE, "SCRIPTS");
    EXPECT_TRUE(Declared("FROMOTHER"));
    EXPECT_STREQ(RwImageGetPath(), "FRONTEND\\"); // menu images come from there
}

TEST_F(FrontendScriptHandlerTest, NestedLoadsGoOnReadingTheCallingFile)
{
    // Each load must give the reading position back to its caller. INNERAFTER and MIDDLE come
    // after a nested LOADSCRIPT, and AFTER follows all three kinds of load; INNER also ends
    // without a line feed.
    MakeArchive(
        {{"MAIN",
          "INT BEFORE\nLOADSCRIPT inner\nINT MIDDLE\nLOADOBJECTS OBJS\nLOADDEFINES DEFS\nINT AFTER\n"},
         {"INNER", "INT INNERVAR\nLOADSCRIPT DEEPER\nINT INNERAFTER"},
         {"DEEPER", "INT DEEPVAR\n"},
         {"OBJS", "INT OBJVAR\n"},
         {"DEFS", "SDEFINE sOUT \"Out\"\n"}});
    ASSERT_TRUE(gc_Frontend.LoadScript("MAIN"));
    for (const char* name : {"BEFORE", "INNERVAR", "DEEPVAR", "INNERAFTER", "MIDDLE", "OBJVAR", "AFTER"})
    {
        EXPECT_TRUE(Declared(name)) << name;
    }
    EXPECT_STREQ(GetStringDefine("sout"), "Out");
}

TEST_F(FrontendScriptHandlerTest, ALoadScriptInsideASectionEndsIt)
{
    // The END left over in MAIN then has no section to close, and reading goes on past it to LAST.
    MakeArchive({{"MAIN", "MENU PAGE\nINT INPAGE\nLOADSCRIPT INNER\nINT AFTER\nEND\nINT LAST\n"},
                 {"INNER", "INT INNERVAR\n"}});
    ASSERT_TRUE(gc_Frontend.LoadScript("MAIN"));
    EXPECT_NE(m_Trace.Take().find("LOADSCRIPT INNER ends the section PAGE\n"), std::string::npos);
    CMenuPage* page = gc_Frontend.FindPage("PAGE");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Declared("INPAGE")); // the page's own
    EXPECT_NE(page->FindVariable("INPAGE"), nullptr);
    EXPECT_TRUE(Declared("AFTER")); // global: the section had ended
    EXPECT_TRUE(Declared("LAST"));
}

TEST_F(FrontendScriptHandlerTest, ObjectFilesLoadedInsideASectionBelongToIt)
{
    // Unlike LOADSCRIPT, LOADOBJECTS leaves the section open, so PART from the file and AFTER from
    // the caller both become variables of the page.
    MakeArchive({{"MAIN", "MENU PAGE\nLOADOBJECTS PARTS\nINT AFTER\nEND\n"}, {"PARTS", "INT PART\n"}});
    ASSERT_TRUE(gc_Frontend.LoadScript("MAIN"));
    CMenuPage* page = gc_Frontend.FindPage("PAGE");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Declared("PART"));
    EXPECT_NE(page->FindVariable("PART"), nullptr);
    EXPECT_NE(page->FindVariable("AFTER"), nullptr);
}

TEST_F(FrontendScriptHandlerTest, AScriptThatLoadsItselfStops)
{
    // The ADD stands before the nested load, so COUNT ends up as the number of loads that were let
    // through. Declaring COUNT again in each of them does not reset the sum. The outer load still
    // reports success although the deepest one was refused.
    MakeArchive({{"SELF", "INT COUNT\nADD COUNT, 1\nLOADSCRIPT SELF\n"}});
    EXPECT_TRUE(gc_Frontend.LoadScript("SELF"));
    EXPECT_NE(m_Trace.Take().find("nest deeper"), std::string::npos);
    EXPECT_EQ(Int("COUNT"), MENU_MAX_SCRIPT_DEPTH);
}

TEST_F(FrontendScriptHandlerTest, StringDefinesAndTheirLookUp)
{
    // The list treats its first entry differently: sTIEBREAK keeps its first value when defined
    // again, while SECOND gives the newer one. An unquoted value is upper-cased like any other
    // word, so "word" comes back as WORD.
    ASSERT_TRUE(LoadText("SDEFINE sTIEBREAK \"Tie Break\"\n"
                         "SDEFINE FIRST \"one\"\nSDEFINE SECOND \"two\"\nSDEFINE THIRD \"three\"\n"
                         "SDEFINE SECOND \"newer\"\nSDEFINE sTIEBREAK \"later\"\n"
                         "SDEFINE plain word\n"));
    EXPECT_STREQ(GetStringDefine("stiebreak"), "Tie Break"); // the first of the list wins
    EXPECT_STREQ(GetStringDefine("SECOND"), "newer");        // otherwise the newest
    EXPECT_STREQ(GetStringDefine("PLAIN"), "WORD");
    // The whole name must match, so the start of sTIEBREAK finds nothing. The three look-ups
    // answer a miss differently: GetStringDefine gives one space, FindStringDefineNode gives null,
    // and FindStringDefine gives a shared node that reads MISSING. Only a null name makes
    // FindStringDefine return null.
    EXPECT_STREQ(GetStringDefine("sTIE"), " ");
    EXPECT_STREQ(GetStringDefine(nullptr), " ");
    EXPECT_EQ(FindStringDefineNode("NOPE"), nullptr);
    ASSERT_NE(FindStringDefine("NOPE"), nullptr);
    EXPECT_STREQ(FindStringDefine("NOPE")->GetValue(), "MISSING");
    EXPECT_EQ(FindStringDefine(nullptr), nullptr);

    // The text of one missing look-up outlives the next, and a caller's
    // change to the shared node is undone by the next look-up.
    const char* missing = FindStringDefine("NOPE")->GetValue();
    EXPECT_STREQ(FindStringDefine("NOTEITHER")->GetValue(), "MISSING");
    EXPECT_STREQ(missing, "MISSING");
    FindStringDefine("NOPE")->SetValue("changed");
    EXPECT_STREQ(FindStringDefine("NOPE")->GetValue(), "MISSING");
}

TEST_F(FrontendScriptHandlerTest, SectionsMakePagesAndDialogs)
{
    // The last command names a page that does not exist and must not upset the load.
    ASSERT_TRUE(LoadText(
        "MENU MainMenu\nINT PAGEVAR\nEND\n"
        "DIALOG Confirm\nINT DIALOGVAR\nEND\n"
        "INT GLOBALVAR\n"
        "SETMENUPREVIOUS MAINMENU, TitleScreen\nSETMENUNEXT mainmenu, Next\nSETMENUNEXT NOPAGE, X\n"));
    CMenuPage* page = gc_Frontend.FindPage("mainmenu");
    CMenuDialog* dialog = gc_Frontend.FindDialog("CONFIRM");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(dialog, nullptr);
    // Part of a name, an empty name and the name of a dialog all have to miss.
    EXPECT_EQ(gc_Frontend.FindPage("MAINMEN"), nullptr);
    EXPECT_EQ(gc_Frontend.FindPage(""), nullptr);
    EXPECT_EQ(gc_Frontend.FindPage("CONFIRM"), nullptr);
    // A page is its own parent, so code that climbs the parents cannot wait for null to find the
    // top.
    EXPECT_EQ(page->GetParent(), page);
    EXPECT_EQ(page->GetOwner(), &gc_Frontend);
    EXPECT_NE(page->FindVariable("GLOBALVAR"), nullptr); // falls back to the globals
    EXPECT_FALSE(Declared("PAGEVAR"));
    EXPECT_FALSE(Declared("DIALOGVAR"));
    EXPECT_STREQ(page->GetPreviousName(), "TITLESCREEN");
    EXPECT_STREQ(page->GetNextName(), "NEXT");
    // The last END leaves no section open; otherwise later declarations would go into it instead
    // of the globals.
    EXPECT_EQ(gc_Frontend.GetSection(), nullptr);
}

TEST_F(FrontendScriptHandlerTest, HandlerCommandsReadTheirArgumentsAndGoOn)
{
    // A command that read too few arguments would leave a word such as OBJ to be taken for a
    // command and logged as unknown; one that read too many would swallow the next command.
    ASSERT_TRUE(LoadText("DISABLEMENUPAD\nDISABLEBACKDROP\nENABLEBACKDROPANIM\n"
                         "SETWORLDCAMERA 1 2 3 4 5 6\nSETNEARFARCLIP 0.5 100\nSETWORLDCAMERAFOV 0.8\n"
                         "SPLINESTART OBJ 1 2\nSPLINEATTACH SPL OBJ\nLOADWORLD world.bsp\nINITIALIZEGAME 1\n"
                         "UPDATESCORES\nRESETWORLDCAMERA\nINT AFTER\n"));
    EXPECT_FALSE(gc_Frontend.ArePadsEnabled());
    // ENABLEBACKDROPANIM also turns the backdrop itself back on after DISABLEBACKDROP.
    EXPECT_TRUE(gc_Frontend.IsBackdropEnabled());
    EXPECT_TRUE(gc_Frontend.IsBackdropAnimated());
    EXPECT_TRUE(Declared("AFTER"));
    const std::string log = m_Trace.Take();
    EXPECT_EQ(log.find("UNKNOWN"), std::string::npos);
    EXPECT_NE(log.find("\n\n\nDisabling Pads!\n"), std::string::npos);
    EXPECT_NE(log.find("LOADWORLD WORLD.BSP\n"), std::string::npos);
}

TEST_F(FrontendScriptHandlerTest, ComponentsAreRegisteredAndDrawObjects)
{
    // The ENDCOMPONENT inside the line comment must not close the component. If it did, the lines
    // after it would be read as ordinary commands.
    ASSERT_TRUE(LoadText("COMPONENT Button\nSTATE ENABLED\nSETRED 255 // a comment ENDCOMPONENT\nENDSTATE\n"
                         "DRAWTEXT OBJTEXT\nENDCOMPONENT\n"
                         "INT AFTER\n"
                         "MENU P\nOBJECT BUTTON OK\nEND\nEND\n"));
    EXPECT_TRUE(Declared("AFTER"));
    CMenuComponent* component = gc_Frontend.FindComponent("button");
    ASSERT_NE(component, nullptr);
    CMenuObject* ok = gc_Frontend.FindPage("P")->FindChild("OK");
    ASSERT_NE(ok, nullptr);
    // BUTTON is not a built-in object type here but the name of the component registered above,
    // and the object keeps a pointer to that registration.
    EXPECT_EQ(ok->GetType(), MenuNodeType::Component);
    EXPECT_EQ(ok->GetKind(), MENU_KIND_COMPONENT);
    EXPECT_EQ(ok->GetComponent(), component);
}

TEST_F(FrontendScriptHandlerTest, FreeEmptiesTheFrontEnd)
{
    // One of each kind of thing a script can leave behind here: a variable, a page, a dialog, a
    // define and a component.
    ASSERT_TRUE(LoadText("INT X\nMENU P\nEND\nDIALOG D\nEND\nSDEFINE S \"s\"\nCOMPONENT C\nENDCOMPONENT\n"));
    gc_Frontend.Free();
    EXPECT_FALSE(Declared("X"));
    EXPECT_EQ(gc_Frontend.FindPage("P"), nullptr);
    EXPECT_EQ(gc_Frontend.FindDialog("D"), nullptr);
    EXPECT_EQ(gc_Frontend.FindComponent("C"), nullptr);
    EXPECT_STREQ(GetStringDefine("S"), " ");
}

TEST_F(FrontendScriptHandlerTest, TextureSlotsOutsideZeroToSevenAreIgnored)
{
    // Slot 3 is chosen first so that the refused calls have something to leave unchanged; 8 and -1
    // are the nearest values outside the range on either side.
    gc_Frontend.UseTexDictionary(3, false);
    EXPECT_EQ(gc_Frontend.GetCurrentTexSlot(), 3);
    gc_Frontend.UseTexDictionary(8, false);
    gc_Frontend.UseTexDictionary(-1, false);
    EXPECT_EQ(gc_Frontend.GetCurrentTexSlot(), 3);
}

} // namespace

namespace
{

// Scripts made of keywords, names, numbers, quotes, comments and stray bytes
// in random order: reading and running them must never fault.
TEST_F(FrontendScriptHandlerTest, RandomScriptsNeverFault)
{
    // Several pieces are halves, such as "SET X[" and "X]" or the comment marks, so that chance
    // joins them into both whole and broken statements. Others aim at edge cases: dividing by 0,
    // RAND 0, an index of 9, a number too large for 32 bits, one too large for a float, and a byte
    // outside ASCII.
    const char* const pieces[] = {
        "MENU P\n",
        "DIALOG D\n",
        "OBJECT TEXT A\n",
        "OBJECT CUSTOM3 C\n",
        "END\n",
        "ONSELECT\n",
        "ONPROCESS\n",
        "ONMENUENTER\n",
        "INT X, 3\n",
        "REAL R\n",
        "STRING S\n",
        "SET X[",
        "X]",
        ", ",
        "\"",
        "/*",
        "*/",
        "//",
        "\n",
        "IF X == 1\n",
        "ELSEIF R < 2\n",
        "ELSE\n",
        "ENDIF\n",
        "SWITCH X\n",
        "CASE 1\n",
        "ENDCASE\n",
        "ENDSWITCH\n",
        "FOR X 1 3 1\n",
        "NEXT\n",
        "BREAK\n",
        "ADD X, RAND 0\n",
        "DIVIDE X, 0\n",
        "PRINTF S\n",
        "SETTEXT A, X\n",
        "SETVISIBLE A[9]\n",
        "ACTIVATE A\n",
        "COMPONENT K\n",
        "ENDCOMPONENT\n",
        "SDEFINE N V\n",
        "TEXT S\n",
        "\\n",
        "\xFF",
        "\t",
        "[",
        "]",
        "-",
        "99999999999",
        "1e99",
        "LOADSCRIPT TEST\n",
        "STOP",
    };
    // The fixed seed gives the same scripts in each run, so a fault can be repeated.
    rt::Random random(7);
    for (int script = 0; script < 300; ++script)
    {
        std::string text;
        const int count = 1 + random.Next() % 60;
        for (int i = 0; i < count; ++i)
        {
            text += pieces[random.Next() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        // Broken text is not a load failure: unknown words are skipped, and LoadText still has to
        // return true.
        ASSERT_TRUE(LoadText(text));
        for (const char* name : {"P", "D"})
        {
            // The random text may have made a page P, a dialog D, both or neither, and the object
            // A may be missing too, hence the null checks.
            CMenuContainer* section = gc_Frontend.FindPage(name);
            if (!section)
            {
                section = gc_Frontend.FindDialog(name);
            }
            if (section)
            {
                if (CMenuObject* a = section->FindChild("A"))
                {
                    a->OnSelect();
                    a->OnActivate();
                }
                section->Update(1.0f / 60.0f);
            }
        }
        // Enter is called on a CMenuPage, so the page is looked up by its own type here; a dialog
        // is left out of this step.
        if (CMenuPage* page = gc_Frontend.FindPage("P"))
        {
            page->Enter();
        }
        // Clears the pages and variables so that they do not pile up from one script to the next.
        gc_Frontend.Free();
        gc_PakFile.Close();
    }
}

} // namespace
