/*
 * Reads small menu scripts into the front end and checks what the object commands leave in the
 * objects, their flags and the trace. Commands inside an OBJECT block act on that object while the
 * text is read; those that name another object are run from an ONSELECT block, which the test
 * fires itself. The objects belong to the shared gc_Frontend, so a test loads its text first, then
 * looks its objects up by name on page P, and takes the trace only after the commands have run.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/menu_script_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

class FrontendObjectCommandTest : public CFrontendScriptTest
{
protected:
    // Loads the text and returns the child of page "P".
    CMenuObject* Child(const char* name)
    {
        // A missing page or child gives null, and the tests use the result unchecked, so they
        // assert the load before they call this.
        CMenuPage* page = gc_Frontend.FindPage("P");
        return page ? page->FindChild(name) : nullptr;
    }
};

TEST_F(FrontendObjectCommandTest, TextForms)
{
    ASSERT_TRUE(
        LoadText("SDEFINE sHELLO \"Hello\"\nSTRING NAME\nSTRING EMPTY\nSTRING UNSET\nSET NAME, \"Ann\"\n"
                 "SET EMPTY, \"\"\n"
                 "MENU P\n"
                 "OBJECT TEXT QUOTED\nTEXT \"Two\\nLines\"\nEND\n"
                 "OBJECT TEXT WORD\nTEXT lower\nEND\n"
                 "OBJECT TEXT DEFINED\nTEXT shello\nEND\n"
                 "OBJECT TEXT BOUND\nTEXT NAME\nEND\n"
                 "OBJECT TEXT BOUNDEMPTY\nTEXT EMPTY\nEND\n"
                 "OBJECT TEXT NEVERSET\nTEXT UNSET\nEND\n"
                 "END\n"));
    // The script holds a backslash and an n, which the reader turns into a real line break. An
    // unquoted word is put in upper case, and a define is found whatever its case.
    EXPECT_STREQ(Child("QUOTED")->GetText(), "Two\nLines");
    EXPECT_STREQ(Child("WORD")->GetText(), "LOWER");
    EXPECT_STREQ(Child("DEFINED")->GetText(), "Hello");
    EXPECT_STREQ(Child("BOUND")->GetText(), "Ann");
    gc_Frontend.SetVariableString("NAME", "Bob");
    EXPECT_STREQ(Child("BOUND")->GetText(), "Bob"); // shows the variable as it is now
    // An empty text would look the same bound or unbound, so the binding itself is compared.
    EXPECT_EQ(Child("BOUNDEMPTY")->m_TextVariable, gc_Frontend.FindVariable("EMPTY"));
    // A string declared but never SET does not bind, and its name is shown as a plain word.
    EXPECT_STREQ(Child("NEVERSET")->GetText(), "UNSET");
}

TEST_F(FrontendObjectCommandTest, PlaceColourAndFlags)
{
    ASSERT_TRUE(
        LoadText("MENU P\n"
                 "OBJECT TEXT CORNERS\nPOSITION 100, 50, 200, 20\nCOLOR 300, 0, 0, 255\nFONT 2, 257\nEND\n"
                 "OBJECT TEXT CENTRED\nCENTERED\nPOSITION 100, 50, 200, 20\nEND\n"
                 "OBJECT TEXT ABSOLUTE\nCENTERED\nAPOSITION 10, 20, 30, 60\nEND\n"
                 "OBJECT TEXT SIZED\nPOSWH 1, 2, 3, 4\nTEXCOORDS 0, 0, 64, 32\nUSETEXDICTIONARY 9\nEND\n"
                 "OBJECT TEXT LOWSLOT\nUSETEXDICTIONARY -1\nHISELON\nHILIGHTOFF\nDISABLED\nNOTVISIBLE\n"
                 "RESIDENT\nIMAGE ball\nEND\n"
                 "END\n"));
    CMenuObject* corners = Child("CORNERS");
    EXPECT_EQ(corners->m_X, 100.0f);
    // POSITION gives two corners: 200 - 100 is 100 wide and 20 - 50 is -30 high, and the negative
    // height is kept.
    EXPECT_EQ(corners->m_Width, 100.0f);
    EXPECT_EQ(corners->m_Height, -30.0f);
    // Colours are kept as bytes, so 300 wraps to 300 - 256 = 44; the font style 257 becomes 1 in
    // the same way.
    EXPECT_EQ(corners->m_Red[2], 44);
    EXPECT_EQ(corners->m_Alpha[3], 255);
    EXPECT_EQ(corners->m_Font, 2);
    EXPECT_EQ(corners->m_FontStyle, 1);

    CMenuObject* centred = Child("CENTRED");
    EXPECT_EQ(centred->m_Width, 100.0f); // an empty text is 0 wide
    // With CENTERED the last number of POSITION is the height itself, not a corner. APOSITION
    // still takes corners: 30 - 10 and 60 - 20.
    EXPECT_EQ(centred->m_Height, 20.0f);
    EXPECT_EQ(Child("ABSOLUTE")->m_Width, 20.0f);
    EXPECT_EQ(Child("ABSOLUTE")->m_Height, 40.0f);

    CMenuObject* sized = Child("SIZED");
    EXPECT_EQ(sized->m_Width, 3.0f);
    // The right edge is stored as the last texel inside, 64 - 1.
    EXPECT_EQ(sized->m_TexRight, 63);
    // Slots are held to 0 to 7, so 9 becomes 7 here and -1 becomes 0 below.
    EXPECT_EQ(sized->m_TexSlot, 7);

    CMenuObject* low = Child("LOWSLOT");
    EXPECT_EQ(low->m_TexSlot, 0);
    // The whole flag word is compared, which also shows that HILIGHTOFF, DISABLED and NOTVISIBLE
    // cleared their bits.
    EXPECT_EQ(low->GetFlags(), MENU_FLAG_SELECTED | MENU_FLAG_RESIDENT);
    EXPECT_STREQ(low->GetImageName(), "BALL");
}

TEST_F(FrontendObjectCommandTest, CommandsOnNamedObjects)
{
    ASSERT_TRUE(
        LoadText("INT SCORE\nREAL RATE\nSET SCORE, 15\nSET RATE, 1.5\nSTRING NAME\nSET NAME, \"Ann\"\n"
                 "MENU P\n"
                 "OBJECT TEXT CAPTION\nEND\nOBJECT TEXT RATECAPTION\nEND\nOBJECT TEXT BOUND\nTEXT NAME\nEND\n"
                 "OBJECT TEXT BAR\nEND\nOBJECT TEXT ITEM\nEND\nOBJECT TEXT ITEM1\nEND\nOBJECT TEXT ITEM2\n"
                 "NOTVISIBLE\nEND\n"
                 "OBJECT TEXT DRIVER\nONSELECT\n"
                 "SETTEXT CAPTION, SCORE\nSETTEXT RATECAPTION, RATE\nSETTEXT BOUND, \"Other\"\n"
                 "SETPOSITION BAR, 10.9, -3.7\nSETWIDTH BAR, -5\nSETHISELON BAR\nSETHILIGHTOFF BAR\n"
                 "SETCOLOR BAR, 1, 2, 3, 260\nSETRENDERALPHA BAR, 0.5\nSETVISIBLE ITEM[2]\n"
                 "SETVISIBLE NOPE\nCALL NOPE, 1\nSETEFFECTONDELAY BAR, 3\nACTIVATE ITEM\n"
                 "END\nEND\n"
                 "END\n"));
    // The commands in DRIVER's block run only now, when the objects they name have all been read.
    Child("DRIVER")->OnSelect();
    EXPECT_STREQ(Child("CAPTION")->GetText(), "15");
    EXPECT_STREQ(Child("RATECAPTION")->GetText(), "1.500000");
    EXPECT_STREQ(Child("BOUND")->GetText(), "Ann"); // the bound variable still shows
    CMenuObject* bar = Child("BAR");
    EXPECT_EQ(bar->m_X, 10.0f);
    // Positions are cut towards zero: -3.7 gives -3, where rounding down would give -4. A negative
    // width becomes 0.
    EXPECT_EQ(bar->m_Y, -3.0f);
    EXPECT_EQ(bar->m_Width, 0.0f);
    EXPECT_EQ(bar->GetFlags() & (MENU_FLAG_SELECTED | MENU_FLAG_HILIGHTED), MENU_FLAG_SELECTED);
    // The alpha of 260 wraps to 4.
    EXPECT_EQ(bar->m_Alpha[1], 4);
    EXPECT_EQ(bar->m_RenderAlpha, 0.5f);
    // ITEM[2] is joined into the name ITEM2, which the script had hidden.
    EXPECT_TRUE(Child("ITEM2")->GetFlags() & MENU_FLAG_VISIBLE);
    EXPECT_EQ(gc_Frontend.FindPage("P")->GetCurrentObject(), Child("ITEM"));
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("  (SETVISIBLE) Object NOPE not found\n"), std::string::npos);
    // Only SETVISIBLE reports an unknown name. CALL on NOPE and a delay for BAR, which was given
    // no effect, pass silently.
    EXPECT_EQ(log.find("(CALL)"), std::string::npos);
    EXPECT_EQ(log.find("(SETEFFECTONDELAY)"), std::string::npos);
}

TEST_F(FrontendObjectCommandTest, NamedObjectCommandsOutsideAContainerAreReported)
{
    ASSERT_TRUE(LoadText("SETTEXT CAPTION, \"x\"\nSETVISIBLE ITEM\nLIGHTDIRECTIONLINK A, B\nINT AFTER\n"));
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("  (SETTEXT) OBJECT not in a menu page\n"), std::string::npos);
    EXPECT_NE(log.find("  (SETVISIBLE) OBJECT not in a menu container\n"), std::string::npos);
    // LIGHTDIRECTIONLINK reports itself under the name ENVVECTORLINK.
    EXPECT_NE(log.find("  (ENVVECTORLINK) OBJECT not in a menu container\n"), std::string::npos);
    // A misplaced command does not stop the reading: the declaration after the three of them still
    // takes effect.
    EXPECT_TRUE(Declared("AFTER"));
}

} // namespace
