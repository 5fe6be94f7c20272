/*
 * Feeds short menu scripts to the front end and checks what the commands leave behind in
 * variables, in the trace log and on stderr. The word reader comes first, as the commands take
 * their names and arguments through it; then come number arguments, random numbers, SET,
 * arithmetic and printing. A script's commands run while it is loaded, in the order of the text,
 * so a variable must be declared before it is used. The last tests call an object's interpreter
 * directly to fix its return values and how far it moves the text position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/rt/rt.h"

#include "frontend/menu_keywords.h"
#include "frontend/menu_script_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

using FrontendCommandInterpreterTest = CFrontendScriptTest;

TEST(FrontendReadWordTest, WordsQuotesAndLineFeeds)
{
    // m_End is the position after the read. For "  hello, x" it is 7, two blanks and five letters,
    // and the comma is left for the next read; a quoted word ends past its closing quote. Unquoted
    // words come out in capitals, quoted ones as written, and a backslash followed by n becomes
    // one line feed in both.
    const struct
    {
        const char* m_Text;
        const char* m_Word;
        bool m_Quoted;
        int m_End;
    } cases[] = {
        {"  hello, x", "HELLO", false, 7},
        {",\n\tnext_one-2.5[3] rest", "NEXT_ONE-2.5[3]", false, 18},
        {"\"Keep Case, all\" x", "Keep Case, all", true, 16},
        {"\"two\\nlines\"", "two\nlines", true, 12},
        {"a\\nb c", "A\nB", false, 4},
        {"\"unclosed", "unclosed", true, 9},
        {"abc\"def\"", "ABC", false, 3},
        {"\xE9word", "WORD", false, 5},
        {"   ", "", false, 3},
    };
    for (const auto& c : cases)
    {
        char word[MENU_WORD_SIZE];
        int32_t position = 0;
        EXPECT_EQ(CMenuObject::ReadWord(c.m_Text, &position, word, sizeof(word)), c.m_Quoted) << c.m_Text;
        EXPECT_STREQ(word, c.m_Word) << c.m_Text;
        EXPECT_EQ(position, c.m_End) << c.m_Text;
    }
}

TEST(FrontendReadWordTest, LongWordsAreCutAndConsumed)
{
    const std::string text = std::string(100, 'a') + " NEXT";
    char word[8];
    int32_t position = 0;
    CMenuObject::ReadWord(text.c_str(), &position, word, sizeof(word));
    // Eight bytes hold seven letters and the terminator. The position still passes all 100
    // letters, or the cut-off rest would be read as the next word.
    EXPECT_STREQ(word, "AAAAAAA");
    EXPECT_EQ(position, 100);
    char line[8];
    position = 0;
    CMenuObject::ReadLine("0123456789\r\nX", &position, line, sizeof(line));
    // The same cut for a line: seven digits are kept, while ten digits and the carriage return are
    // consumed. The line feed at index 11 is left unread.
    EXPECT_STREQ(line, "0123456");
    EXPECT_EQ(position, 11); // past the carriage return
}

TEST_F(FrontendCommandInterpreterTest, NumberArguments)
{
    // Cells start at 0, so ADD to a fresh cell shows just the value its argument was read as.
    ASSERT_TRUE(LoadText("INT I\nREAL R\nSTRING S\nINT N, 3\nSET I, 4\nSET R, 1.5\nSET S, \"x\"\n"
                         "REAL A, 12\n"
                         "SET A[0], 1\n"
                         "ADD A[1], -3\nADD A[2], .5\nADD A[3], NOWORD\nADD A[4], I\nADD A[5], R\n"
                         "ADD A[6], S\nADD A[7], \"2.5\"\nADD A[8], GETSTARTPARAMETER\nADD A[9], 1e2\n"
                         "ADD A[10], N[7]\nADD A[11], 3abc\n"));
    // By index: an undeclared word (3), a STRING variable (6) and a cell beyond the three of N
    // (10) count as 0. A quoted number (7) is read as a number, 1e2 (9) as 100, and 3abc (11) as
    // far as its digits go.
    const float expected[] = {1.0f, -3.0f, 0.5f, 0.0f, 4.0f, 1.5f, 0.0f, 2.5f, 0.0f, 100.0f, 0.0f, 3.0f};
    for (int i = 0; i < 12; ++i)
    {
        const std::string cell = "A[" + std::to_string(i) + "]";
        EXPECT_FLOAT_EQ(Real(cell.c_str()), expected[i]) << cell;
    }
    EXPECT_NE(m_Trace.Take().find("ERROR: Variable S is not a Integer or Real Value. Returning 0\n"),
              std::string::npos);
}

TEST_F(FrontendCommandInterpreterTest, TheRandomForm)
{
    rt::SeedRand(1); // draws 41, 18467, 6334, ...
    ASSERT_TRUE(LoadText("INT A, 4\nADD A[0], RAND 3\nADD A[1], random5 100\nADD A[2], RAND 0\n"
                         "ADD A[3], RAND -7\n"));
    // The draw is reduced by remainder: 41 % 3 is 2 and 18467 % 100 is 67. RAND 0 gives 0 without
    // using up a draw, which is why the third draw, 6334, turns up in A[3]; there the limit -7
    // gives 6, as 7 would.
    EXPECT_EQ(Int("A[0]"), 41 % 3);
    EXPECT_EQ(Int("A[1]"), 18467 % 100);
    EXPECT_EQ(Int("A[2]"), 0);
    EXPECT_EQ(Int("A[3]"), 6334 % 7);
}

TEST_F(FrontendCommandInterpreterTest, SetByTargetType)
{
    ASSERT_TRUE(LoadText("INT I\nREAL R\nSTRING S\nSTRING Q\nSTRING NUM\n"
                         "SET I, 2.9\nSET R, 2.9\nSET S, hello\nSET Q, \"Hello There\"\nSET NUM, 42\n"));
    // The target decides the conversion: an INT drops the fraction, a REAL keeps it. The unquoted
    // hello is in capitals because the word reader made it so.
    EXPECT_EQ(Int("I"), 2);
    EXPECT_FLOAT_EQ(Real("R"), 2.9f);
    EXPECT_EQ(Text("S"), "HELLO");
    EXPECT_EQ(Text("Q"), "Hello There");
    EXPECT_EQ(Text("NUM"), "42"); // a STRING stays a STRING
}

TEST_F(FrontendCommandInterpreterTest, SetFromAVariableCopiesItsFirstCell)
{
    ASSERT_TRUE(LoadText("INT B, 3\nREAL A\nSTRING T\nSTRING U\n"
                         "SET B[0], 4\nSET B[2], 9\nSET A, B[2]\nSET T, \"text\"\nSET U, T\n"));
    // The index of the source is not used: B[2] holds 9, yet A receives the 4 of B[0].
    EXPECT_FLOAT_EQ(Real("A"), 4.0f);
    EXPECT_EQ(Text("U"), "text");
}

TEST_F(FrontendCommandInterpreterTest, Arithmetic)
{
    ASSERT_TRUE(LoadText("INT I\nREAL R\nSTRING S\nINT D\nREAL E\n"
                         "SET I, 1\nADD I, 2.7\nMULTIPLY I, 5\nSUB I, 1\n"
                         "SET R, 1\nADD R, 2.7\nDIVIDE R, 2\n"
                         "SET S, \"t\"\nADD S, 1\n"
                         "SET D, 9\nDIVIDE D, 0.5\nDIVIDE D, 2\n"
                         "SET E, 1\nDIVIDE E, 0\n"));
    // 2.7 counts as 2 for an INT: 1 + 2 is 3, times 5 is 15, less 1 is 14. The REAL below keeps
    // it: 3.7 / 2 is 1.85.
    EXPECT_EQ(Int("I"), 14);
    EXPECT_FLOAT_EQ(Real("R"), 1.85f);
    EXPECT_EQ(Text("S"), "t");
    // 0.5 becomes 0 for an INT, so that division leaves the 9, and 9 / 2 then gives 4.
    EXPECT_EQ(Int("D"), 4); // the division by a truncated 0 was dropped
    // Only INT division is guarded; a REAL divided by 0 becomes infinite.
    EXPECT_TRUE(std::isinf(Real("E")));
    EXPECT_NE(m_Trace.Take().find("ERROR: (DIVIDE D) Division by zero ignored\n"), std::string::npos);
}

TEST_F(FrontendCommandInterpreterTest, FailingCommandsLogAndTheReadingGoesOn)
{
    ASSERT_TRUE(LoadText("INT X\nINT UNTYPED\n"
                         "SET NOSUCH, 1\nADD NOSUCH, 1\nSUB NOSUCH, 1\nMULTIPLY NOSUCH, 2\nDIVIDE NOSUCH, 2\n"
                         "GETSTARTPARAMETER NOSUCH\nSET X, 2\n"));
    const std::string log = m_Trace.Take();
    for (const char* line :
         {"ERROR: (SET) Variable 1 'NOSUCH' not found\n", "ERROR: (ADD NOSUCH) No variable passed\n",
          "ERROR: (SUB NOSUCH) No variable passed\n", "ERROR: (MULTIPLY NOSUCH) No variable passed\n",
          "ERROR: (DIVIDE NOSUCH) No variable passed\n",
          "ERROR: (GETSTARTPARAMETER) Variable 'NOSUCH' not found\n"})
    {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // The last command follows six failing ones, so a 2 here shows that none of them stopped the
    // script.
    EXPECT_EQ(Int("X"), 2);
}

TEST_F(FrontendCommandInterpreterTest, SetOnAnUntypedVariableIsReported)
{
    ASSERT_TRUE(LoadText("INT X\n"));
    // Declared by a direct call, because INT, REAL and STRING in a script each give the variable a
    // type.
    gc_Frontend.DeclareVariable("UNTYPED", MenuValueType::None, 1);
    gc_Frontend.RunScript("SET UNTYPED, 3\n");
    EXPECT_NE(m_Trace.Take().find("ERROR: (SET) Variable 1 'UNTYPED' is of unknown type\n"),
              std::string::npos);
}

TEST_F(FrontendCommandInterpreterTest, PrintfOfEachKind)
{
    MakeArchive(
        {{"TEST", "INT I\nREAL R\nSTRING S\nSTRING EMPTY\nINT CELLS, 2\nSET I, 7\nSET R, 1.5\n"
                  "SET S, \"hi\"\nSET CELLS[1], 3\n"
                  "PRINTF I\nPRINTF R\nPRINTF S\nPRINTF EMPTY\nPRINTF CELLS[1]\nPRINTF UNDECLARED\n"}});
    // Capturing starts before the load, since the PRINTF lines run during it. Declared variables
    // print to stderr; the undeclared name is looked for in the trace log instead. CELLS[1] prints
    // the value of that cell but only the bare name.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(gc_Frontend.LoadScript("TEST"));
    const std::string output = testing::internal::GetCapturedStderr();
    for (const char* line : {"MENU PRINT: I = 7\n", "MENU PRINT: R = 1.500000\n", "MENU PRINT: S = hi\n",
                             "MENU PRINT: EMPTY = \n", "MENU PRINT: CELLS = 3\n"})
    {
        EXPECT_NE(output.find(line), std::string::npos) << line;
    }
    EXPECT_NE(m_Trace.Take().find("MENU PRINT: UNDECLARED\n"), std::string::npos);
}

TEST_F(FrontendCommandInterpreterTest, GetStartParameterWritesTheHandlersParameter)
{
    ASSERT_TRUE(LoadText("STRING S\nSET S, \"x\"\nGETSTARTPARAMETER S\n"));
    // The command changes the type as well as the value: S was a STRING holding x and is now an
    // INT.
    EXPECT_EQ(Int("S"), 0);
    EXPECT_EQ(gc_Frontend.FindVariable("S")->GetValueType(), MenuValueType::Int);
}

TEST_F(FrontendCommandInterpreterTest, ResultsOfTheObjectInterpreter)
{
    CMenuObject object(MenuNodeType::Object);
    int32_t position = 0;
    // -1 means the block has ended, 1 that the command was carried out, and 0 that this
    // interpreter does not take it. In the last case the position stays where it was, so another
    // interpreter can still read the arguments.
    EXPECT_EQ(object.ProcessCommand(CMD_END, "", &position), -1);
    EXPECT_EQ(object.ProcessCommand(CMD_DITHEROFF, "X Y", &position), 1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(object.ProcessCommand(CMD_QUIT, "X", &position), 0);
    EXPECT_EQ(object.ProcessCommand(CMD_IF, "A == 1", &position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(object.ProcessCommand(CMD_INT, "COUNT, 2", &position), 1);
    // Both arguments were consumed, all eight characters of "COUNT, 2".
    EXPECT_EQ(position, 8);
    ASSERT_NE(object.FindVariable("COUNT"), nullptr);
    EXPECT_EQ(object.FindVariable("COUNT")->GetCellCount(), 2);
}

TEST_F(FrontendCommandInterpreterTest, ADeclarationWithoutANameIsRefused)
{
    ASSERT_TRUE(LoadText("INT A\nINT B\nINT"));
    // The text ends right after the third INT. That declaration is reported and dropped, and the
    // two before it stay.
    EXPECT_NE(m_Trace.Take().find("Variable declared without a name"), std::string::npos);
    EXPECT_TRUE(Declared("A"));
    EXPECT_TRUE(Declared("B"));
}

} // namespace
