/*
 * Tests the building blocks of the menu scripts: the node lists, node names, plain menu objects,
 * and the pages and dialogs that hold them. The first tests build nodes and objects directly and
 * need no script. The others load a short script into the shared gc_Frontend, look up the page or
 * dialog by name and call its event methods themselves, with no pad input in between. The script's
 * blocks add distinct amounts to integer variables, so one total read back through Int tells which
 * blocks ran and how often.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/menu_node.h"
#include "frontend/menu_script_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

using FrontendMenuObjectTest = CFrontendScriptTest;

// Register puts a new node directly behind the first one, while Append puts it at the end. With
// FIRST, SECOND, THIRD the first way gives FIRST THIRD SECOND, because THIRD slips in between
// FIRST and SECOND. Code that walks a registered list must not expect file order.
TEST(FrontendMenuNodeTest, RegistrationAndOrderedLists)
{
    CMenuList<CMenuStringDefine> registered;
    CMenuList<CMenuStringDefine> ordered;
    for (const char* name : {"FIRST", "SECOND", "THIRD"})
    {
        // Each list takes ownership of what it is given, so every name needs two separate nodes.
        auto a = std::make_unique<CMenuStringDefine>();
        a->SetName(name);
        registered.Register(std::move(a));
        auto b = std::make_unique<CMenuStringDefine>();
        b->SetName(name);
        ordered.Append(std::move(b));
    }
    std::string registeredOrder;
    std::string orderedOrder;
    for (CMenuStringDefine* define : registered)
    {
        registeredOrder += std::string(define->GetName()) + " ";
    }
    for (CMenuStringDefine* define : ordered)
    {
        orderedOrder += std::string(define->GetName()) + " ";
    }
    EXPECT_EQ(registeredOrder, "FIRST THIRD SECOND ");
    EXPECT_EQ(orderedOrder, "FIRST SECOND THIRD ");

    // The node behind the head is THIRD here, so this removes from the middle of the chain; the
    // later removal takes the head itself, and SECOND must move up to be first.
    CMenuStringDefine* third = CMenuList<CMenuStringDefine>::Next(registered.First());
    EXPECT_TRUE(registered.Remove(third));
    EXPECT_STREQ(CMenuList<CMenuStringDefine>::Next(registered.First())->GetName(), "SECOND");
    EXPECT_TRUE(registered.Remove(registered.First()));
    EXPECT_STREQ(registered.First()->GetName(), "SECOND");
}

TEST(FrontendMenuNodeTest, NamesAndLongChains)
{
    CMenuStringDefine node;
    node.SetName("NAME");
    // A null name leaves the old one in place, whereas an empty string clears it, after which
    // GetName returns null.
    node.SetName(nullptr);
    EXPECT_STREQ(node.GetName(), "NAME");
    node.SetName("");
    EXPECT_EQ(node.GetName(), nullptr);

    // Deleting the first node deletes the chain, without deep recursion.
    CMenuList<CMenuStatement> chain;
    // The chain is this long so that a deletion using one nested call per node would be likely to
    // exhaust the stack.
    for (int i = 0; i < 200000; ++i)
    {
        chain.Register(std::make_unique<CMenuStatement>());
    }
    chain.Clear();
    EXPECT_TRUE(chain.Empty());
}

TEST(FrontendMenuObjectBasicsTest, ANewObjectAndItsSetters)
{
    CMenuObject object(MenuNodeType::Object);
    EXPECT_EQ(object.GetFlags(), MENU_FLAG_ENABLED | MENU_FLAG_VISIBLE);
    EXPECT_EQ(object.m_Red[3], 255);
    EXPECT_EQ(object.m_Alpha[0], 255);
    EXPECT_EQ(object.m_RenderAlpha, 1.0f);

    // The shown position is the logical position plus the effect offset: 100 - 650 = -550.
    // SetPosition refreshes it at once.
    object.m_EffectOffsetX = -650.0f;
    object.SetPosition(100.0f, 50.0f, 0.0f);
    EXPECT_EQ(object.m_ShownX, -550.0f);
    EXPECT_EQ(object.m_ShownY, 50.0f);
    // MoveBy changes only the logical position; the shown one follows at the next Update, 110 -
    // 650 = -540 across and 50 + 5 = 55 down.
    object.MoveBy(10.0f, 5.0f, 0.0f);
    EXPECT_EQ(object.m_X, 110.0f);
    EXPECT_EQ(object.m_ShownX, -550.0f);
    object.Update(1.0f / 60.0f);
    EXPECT_EQ(object.m_ShownX, -540.0f);
    EXPECT_EQ(object.m_ShownY, 55.0f);

    // A negative width is held at zero.
    object.SetWidth(-3.0f);
    EXPECT_EQ(object.m_Width, 0.0f);
    // The clip rectangle's right and bottom are inclusive texel numbers, so a size of 64 by 32
    // from the origin ends at 63 and 31.
    object.SetClipRect(0.0f, 0.0f, 64.0f, 32.0f);
    EXPECT_EQ(object.m_TexRight, 63);
    EXPECT_EQ(object.m_TexBottom, 31);

    object.SetText("Hello");
    EXPECT_STREQ(object.GetText(), "Hello");
    object.SetText(nullptr);
    EXPECT_EQ(object.GetText(), nullptr);
}

TEST(FrontendMenuObjectBasicsTest, ObjectTypeNumbers)
{
    EXPECT_EQ(FindObjectKind("TEXT"), MENU_KIND_TEXT);
    // The numbered custom kinds run in sequence, the number plus 2: CUSTOM1 is 3 and CUSTOM16 is
    // 18, with CUSTOMPAUSEINFO next at 19.
    EXPECT_EQ(FindObjectKind("CUSTOM1"), 3u);
    EXPECT_EQ(FindObjectKind("CUSTOM16"), 18u);
    EXPECT_EQ(FindObjectKind("CUSTOMPAUSEINFO"), 19u);
    EXPECT_EQ(FindObjectKind("ZULPLAYERLOW"), MENU_KIND_ZULPLAYERLOW);
    // The lookup itself is case-sensitive, and 0 stands for an unknown type.
    EXPECT_EQ(FindObjectKind("text"), 0u);
}

TEST_F(FrontendMenuObjectTest, AnObjectWithEventBlocks)
{
    ASSERT_TRUE(LoadText("INT SELECTS\nINT CIRCLES\nINT ACTIVATES\nINT DEACTIVATES\nINT MOVES\n"
                         "MENU P\n"
                         "OBJECT TEXT A\n"
                         "  ONSELECT\n    ADD SELECTS, 1\n  END\n"
                         "  ONCIRCLE\n    ADD CIRCLES, 1\n  END\n"
                         "  ONSELECT\n    ADD SELECTS, 10\n  END\n"
                         "  ONDEACTIVATE\n    ADD DEACTIVATES, 1\n  END\n"
                         "  ONUP\n ADD MOVES, 1\n END\n ONDOWN\n ADD MOVES, 10\n END\n"
                         "  ONLEFT\n ADD MOVES, 100\n END\n ONRIGHT\n ADD MOVES, 1000\n END\n"
                         "END\n"
                         "OBJECT TEXT B\n"
                         "  ONACTIVATE\n    ADD ACTIVATES, 1\n  END\n"
                         "END\n"
                         "END\n"));
    CMenuPage* page = gc_Frontend.FindPage("P");
    ASSERT_NE(page, nullptr);
    CMenuObject* a = page->FindChild("A");
    CMenuObject* b = page->FindChild("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(page->GetChildBeingDefined(), nullptr);
    EXPECT_EQ(a->GetKind(), MENU_KIND_TEXT);
    EXPECT_EQ(a->GetParent(), page);
    EXPECT_EQ(a->GetOwner(), page);

    a->OnSelect();
    EXPECT_EQ(Int("SELECTS"), 11); // both ONSELECT blocks, in file order
    a->OnUp();
    a->OnDown();
    a->OnLeft();
    a->OnRight();
    // Each direction adds its own power of ten, so 1111 means that all four blocks ran exactly
    // once.
    EXPECT_EQ(Int("MOVES"), 1111);

    // Disabling an object stops its ONSELECT blocks but not ONCIRCLE: SELECTS stays at 11 while
    // CIRCLES goes to 1.
    a->SetEnabled(false);
    a->OnSelect();
    a->OnCircle();
    EXPECT_EQ(Int("SELECTS"), 11);
    EXPECT_EQ(Int("CIRCLES"), 1);

    a->OnActivate();
    EXPECT_EQ(page->GetCurrentObject(), a);
    // Activating B makes it the page's current object and runs the ONDEACTIVATE block of A, which
    // was current until then. A has no ONACTIVATE block, so ACTIVATES counts B alone.
    b->OnActivate();
    EXPECT_EQ(page->GetCurrentObject(), b);
    EXPECT_EQ(Int("ACTIVATES"), 1);
    EXPECT_EQ(Int("DEACTIVATES"), 1);
    b->OnSquare(); // no block: nothing
}

TEST_F(FrontendMenuObjectTest, AMissingObjectEndTakesThePagesEnd)
{
    // The END meant for the page closes the object; the page goes on.
    ASSERT_TRUE(LoadText("MENU Q\nOBJECT TEXT A\nINT INOBJECT\nEND\nINT STILLINPAGE\n"));
    // The script has a single END, which closes A. INOBJECT therefore belongs to the object, and
    // STILLINPAGE, declared after it, to the page.
    CMenuPage* page = gc_Frontend.FindPage("Q");
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->FindChild("A")->FindVariable("INOBJECT"), nullptr);
    EXPECT_EQ(page->FindVariable("INOBJECT"), nullptr);
    EXPECT_NE(page->FindVariable("STILLINPAGE"), nullptr);
    EXPECT_FALSE(Declared("STILLINPAGE"));
    EXPECT_EQ(gc_Frontend.GetSection(), nullptr); // the file's end ends the section
}

TEST_F(FrontendMenuObjectTest, AnObjectsVariablesHideTheGlobalsForItsOwnBlocksOnly)
{
    ASSERT_TRUE(LoadText("INT V\nINT OUT\nSET V, 1\n"
                         "MENU P\n"
                         "OBJECT TEXT LOCAL\nINT V\nONSELECT\nSET V, 5\nADD OUT, V\nEND\nEND\n"
                         "OBJECT TEXT OTHER\nONSELECT\nADD OUT, V\nEND\nEND\n"
                         "END\n"));
    CMenuPage* page = gc_Frontend.FindPage("P");
    // LOCAL sets and adds its own V, so OUT becomes 5 and the global V keeps its 1. OTHER has no V
    // of its own and adds the global one: 5 + 1 = 6.
    page->FindChild("LOCAL")->OnSelect();
    EXPECT_EQ(Int("OUT"), 5);
    EXPECT_EQ(Int("V"), 1);
    page->FindChild("OTHER")->OnSelect();
    EXPECT_EQ(Int("OUT"), 6);
}

TEST_F(FrontendMenuObjectTest, ChildrenByNameAndIndex)
{
    ASSERT_TRUE(LoadText("INT TWO\nSET TWO, 2\n"
                         "MENU P\nOBJECT TEXT BUTTON\nEND\nOBJECT TEXT X1\nEND\nOBJECT TEXT X2\nEND\n"
                         "OBJECT textx odd\nEND\nEND\n"));
    // The type was written in lower case but is reported in upper case. An unknown type is only
    // logged: the object is still made, as a plain one of kind 0, and can be found by name.
    EXPECT_NE(m_Trace.Take().find("UNKNOWN OBJECT TEXTX\n"), std::string::npos);
    CMenuPage* page = gc_Frontend.FindPage("P");
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->FindChild("button")->GetName(), "BUTTON");
    // An index in brackets steps on from the named child: BUTTON is 0, X1 is 1, X2 is 2. It may
    // also be a variable, here TWO, and an index past the last child gives null.
    EXPECT_STREQ(page->FindChild("BUTTON[2]")->GetName(), "X2");
    EXPECT_STREQ(page->FindChild("BUTTON[TWO]")->GetName(), "X2");
    EXPECT_EQ(page->FindChild("BUTTON[9]"), nullptr);
    EXPECT_EQ(page->FindChild("NONE"), nullptr);
    CMenuObject* odd = page->FindChild("ODD");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetKind(), 0u);
    EXPECT_EQ(odd->GetType(), MenuNodeType::Object);
}

TEST_F(FrontendMenuObjectTest, PageAndDialogBlocks)
{
    ASSERT_TRUE(
        LoadText("INT ENTERS\nINT EXITS\nINT PROCESSES\nINT DIALOGS\n"
                 "MENU P\n"
                 "ONMENUENTER\nADD ENTERS, 1\nEND\nONMENUENTER\nADD ENTERS, 10\nEND\n"
                 "ONMENUEXIT\nADD EXITS, 1\nEND\n"
                 "ONPROCESS\nADD PROCESSES, 1\nEND\n"
                 "END\n"
                 "DIALOG D\nONDIALOGENTER\nADD DIALOGS, 1\nEND\nONPROCESS\nADD DIALOGS, 10\nEND\nEND\n"));
    CMenuPage* page = gc_Frontend.FindPage("P");
    CMenuDialog* dialog = gc_Frontend.FindDialog("D");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(dialog, nullptr);
    page->Enter();
    EXPECT_EQ(Int("ENTERS"), 11);
    page->Update(1.0f / 60.0f);
    page->Update(1.0f / 60.0f);
    EXPECT_EQ(Int("PROCESSES"), 2);
    page->Exit();
    // After the exit, an update with a negative step must not run ONPROCESS, so the count stays at
    // 2.
    page->Update(-1.0f / 60.0f);
    EXPECT_EQ(Int("PROCESSES"), 2);
    EXPECT_EQ(Int("EXITS"), 1);

    dialog->Update(1.0f);
    EXPECT_EQ(Int("DIALOGS"), 0); // ONPROCESS waits for the dialog's entry
    // Entering adds 1 and the update after it adds 10, which makes 11; the update before the entry
    // added nothing.
    dialog->Enter();
    dialog->Update(1.0f);
    EXPECT_EQ(Int("DIALOGS"), 11);
}

} // namespace
