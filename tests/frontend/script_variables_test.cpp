/*
 * Pins down how menu script variables are declared, found by name, converted between types,
 * indexed and cut to length. The fixture's cases share the global gc_Frontend: scripts add
 * variables to it, the game-side calls then read or write them by name, and the teardown empties
 * it again. The remaining cases drive CMenuVariable objects directly, without a script or a name
 * lookup, and show where the object's own rules differ from those of the calls by name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "frontend/menu_script_handler.h"
#include "frontend/menu_variable.h"

namespace
{

class FrontendScriptVariablesTest : public ::testing::Test
{
protected:
    // gc_Frontend outlives a test, so variables left in it would answer the next test's lookups
    // and use up its cell budget.
    void TearDown() override { gc_Frontend.Free(); }
};

TEST_F(FrontendScriptVariablesTest, DeclaredVariablesReadAndWriteThroughTheGameApi)
{
    gc_Frontend.RunScript("INT GAMEMODE\nREAL SPEED\nSTRING COURTNAME\n");
    gc_Frontend.SetVariableInt("GAMEMODE", 3);
    gc_Frontend.SetVariableString("COURTNAME", "Paris");
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 3);
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "Paris");

    // An integer written to a REAL is stored as a real; a STRING ignores it.
    gc_Frontend.SetVariable("SPEED", 7);
    EXPECT_FLOAT_EQ(gc_Frontend.GetVariableReal("SPEED"), 7.0f);
    gc_Frontend.SetVariableInt("COURTNAME", 5);
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "Paris");
    EXPECT_EQ(gc_Frontend.GetVariableInt("COURTNAME"), 0);
    // A text written to a number is dropped.
    gc_Frontend.SetVariableString("GAMEMODE", "9");
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 3);
}

TEST_F(FrontendScriptVariablesTest, UndeclaredNamesAreDroppedAndReadAsZero)
{
    // The capture has to start before the writes, since it is the writes to unknown names that
    // report on stderr.
    testing::internal::CaptureStderr();
    gc_Frontend.SetVariableInt("NOSUCH", 4);
    gc_Frontend.SetVariableString("NOSUCHTEXT", "x");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("VARIABLE NOSUCH NOT FOUND\n"), std::string::npos);
    EXPECT_NE(output.find("VARIABLE NOSUCHTEXT NOT FOUND\n"), std::string::npos);

    EXPECT_EQ(gc_Frontend.GetVariableInt("NOSUCH"), 0);
    EXPECT_EQ(gc_Frontend.GetVariableReal("NOSUCH"), 0.0f);
    // The outputs start non-zero to prove that the numeric reads really store 0 for an unknown
    // name. The text read further down differs: it leaves the caller's buffer as it was.
    int32_t value = 12;
    gc_Frontend.ReadVariableInt("NOSUCH", &value);
    EXPECT_EQ(value, 0);
    float real = 1.5f;
    gc_Frontend.ReadVariableReal("NOSUCH", &real);
    EXPECT_EQ(real, 0.0f);
    char buffer[8] = "keep";
    gc_Frontend.ReadVariableString("NOSUCH", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(FrontendScriptVariablesTest, RealsTruncateTowardZeroForIntegerReads)
{
    // A negative fraction tells truncation from flooring or rounding, both of which would give -3.
    gc_Frontend.RunScript("REAL R\nSET R, -2.7\n");
    EXPECT_EQ(gc_Frontend.GetVariableInt("R"), -2);
    int32_t value = 0;
    gc_Frontend.ReadVariableInt("R", &value);
    EXPECT_EQ(value, -2);
}

TEST_F(FrontendScriptVariablesTest, GetVariableStringSharesOneBufferAndGivesEmptyTextWhenMissing)
{
    gc_Frontend.RunScript("STRING A\nSTRING B\nSTRING UNSET\nINT N\nSET A, \"first\"\nSET B, \"second\"\n");
    const char* first = gc_Frontend.GetVariableString("A");
    const char* second = gc_Frontend.GetVariableString("B");
    // Both calls return the same address, so the second has overwritten the text of the first. A
    // caller must copy the text before asking for another.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "second");
    EXPECT_STREQ(gc_Frontend.GetVariableString("MISSING"), "");
    // A number and a STRING never set give the same empty text as a missing name, so the result
    // can go to string functions without a null check.
    EXPECT_STREQ(gc_Frontend.GetVariableString("N"), "");
    EXPECT_STREQ(gc_Frontend.GetVariableString("UNSET"), "");
}

TEST_F(FrontendScriptVariablesTest, LongTextsAreCutToTheBuffers)
{
    gc_Frontend.RunScript("STRING LONG\n");
    const std::string text(700, 'x');
    gc_Frontend.SetVariableString("LONG", text.c_str());
    EXPECT_EQ(std::strlen(gc_Frontend.GetVariableString("LONG")), 511u);
    // Six bytes hold five characters and the terminator, so the size passed in counts the
    // terminator.
    char small[6] = {};
    gc_Frontend.ReadVariableString("LONG", small, sizeof(small));
    EXPECT_STREQ(small, "xxxxx");
}

TEST_F(FrontendScriptVariablesTest, ArrayCellsAreSelectedByIndexAndClamped)
{
    gc_Frontend.RunScript("INT CELLS, 3\nINT I\nSET I, 1\n"
                          "SET CELLS[0], 10\nSET CELLS[I], 11\nSET CELLS[2], 12\nSET CELLS[5], 99\n");
    // A name without an index reads cell 0.
    EXPECT_EQ(gc_Frontend.GetVariableInt("CELLS"), 10);
    EXPECT_EQ(gc_Frontend.GetVariableInt("CELLS[1]"), 11);
    EXPECT_EQ(gc_Frontend.GetVariableInt("CELLS[2]"), 99); // [5] is the last cell
    EXPECT_EQ(gc_Frontend.GetVariableInt("CELLS[-1]"), 10);
    gc_Frontend.SetVariableInt("CELLS[I]", 21);
    EXPECT_EQ(gc_Frontend.GetVariableInt("CELLS[1]"), 21);
}

TEST_F(FrontendScriptVariablesTest, DeclarationCountsTakeNumbersOrVariables)
{
    // N must be set before B is declared, because B takes its count from N's value. A missing,
    // zero or negative count gives one cell.
    gc_Frontend.RunScript("INT N\nSET N, 3\nINT A, 4\nINT B, N\nINT C\nINT D, 0\nINT E, -2\nSTRING S, 2\n");
    struct
    {
        const char* m_Name;
        int m_Cells;
    } const cases[] = {{"A", 4}, {"B", 3}, {"C", 1}, {"D", 1}, {"E", 1}, {"S", 2}};
    for (const auto& c : cases)
    {
        CMenuVariable* variable = gc_Frontend.FindVariable(c.m_Name);
        ASSERT_NE(variable, nullptr) << c.m_Name;
        EXPECT_EQ(variable->GetCellCount(), c.m_Cells) << c.m_Name;
    }
}

TEST_F(FrontendScriptVariablesTest, NamesCompareExactly)
{
    gc_Frontend.RunScript("INT SCORE\nSET SCORE, 5\n");
    EXPECT_EQ(gc_Frontend.GetVariableInt("SCORE"), 5);
    EXPECT_EQ(gc_Frontend.GetVariableInt("score"), 0);
    // Script words are upper-cased, so a lower-case declaration names SCORE2.
    gc_Frontend.RunScript("int score2\nset score2, 6\n");
    EXPECT_EQ(gc_Frontend.GetVariableInt("SCORE2"), 6);
}

TEST_F(FrontendScriptVariablesTest, DuplicateNamesResolveByTheRegistrationOrder)
{
    // The first declaration stays first in the list and wins.
    gc_Frontend.RunScript("INT X\nINT X\nSET X, 1\n");
    EXPECT_EQ(gc_Frontend.GetVariableInt("X"), 1);
    CMenuVariable* first = gc_Frontend.FindVariable("X");
    // A name declared twice after others: the newest wins.
    gc_Frontend.RunScript("INT Y\nINT Y\nSET Y, 2\n");
    EXPECT_EQ(gc_Frontend.GetVariableInt("Y"), 2);
    // Comparing pointers shows that later declarations neither switch the lookup to the other X
    // nor move the object.
    EXPECT_EQ(gc_Frontend.FindVariable("X"), first);
}

TEST_F(FrontendScriptVariablesTest, DeclarationsStopAtTheCellBudget)
{
    std::string script;
    // Sixteen declarations take 16 * 65535 = 1048560 cells. The seventeenth would make 1114095 and
    // is refused, yet the one-cell SMALL after it still fits, so a refusal does not end the
    // script.
    for (int i = 0; i < 17; ++i)
    {
        script += "INT BIG" + std::to_string(i) + ", 99999\n"; // 65535 cells each
    }
    script += "INT SMALL\n";
    gc_Frontend.RunScript(script.c_str());
    ASSERT_NE(gc_Frontend.FindVariable("BIG15"), nullptr);
    EXPECT_EQ(gc_Frontend.FindVariable("BIG15")->GetCellCount(), CMenuVariable::kMaxCells);
    EXPECT_EQ(gc_Frontend.FindVariable("BIG16"), nullptr);
    EXPECT_NE(gc_Frontend.FindVariable("SMALL"), nullptr);
    // Free has to give the cells back, or AGAIN would be refused as BIG16 was.
    gc_Frontend.Free();
    gc_Frontend.RunScript("INT AGAIN, 99999\n");
    EXPECT_NE(gc_Frontend.FindVariable("AGAIN"), nullptr);
}

TEST(FrontendMenuVariableTest, ConversionsBetweenTypes)
{
    CMenuVariable integer("I", MenuValueType::Int, 1);
    integer.SetReal(2.9f);
    int32_t i = 0;
    integer.GetInt(&i);
    EXPECT_EQ(i, 2);
    integer.AddReal(2.7f); // the operand is truncated first
    integer.GetInt(&i);
    EXPECT_EQ(i, 4);

    CMenuVariable real("R", MenuValueType::Real, 1);
    real.SetReal(1.0f);
    real.AddReal(2.7f);
    float r = 0.0f;
    real.GetReal(&r);
    EXPECT_FLOAT_EQ(r, 3.7f);

    CMenuVariable text("S", MenuValueType::String, 1);
    text.SetString("ABC");
    text.AddReal(1.0f);
    EXPECT_STREQ(text.GetString(), "ABC");
    text.SetInt(5); // a script write turns a STRING into a number
    EXPECT_EQ(text.GetValueType(), MenuValueType::Int);
    // GetString gives null for a number, unlike the front end's getter, which gives an empty text.
    EXPECT_EQ(text.GetString(), nullptr);

    CMenuVariable none("N", MenuValueType::None, 1);
    // A variable of type None leaves the output alone, whereas reading an unknown name stores 0.
    int32_t untouched = 77;
    none.GetInt(&untouched);
    EXPECT_EQ(untouched, 77);
}

TEST(FrontendMenuVariableTest, IntegerArithmeticNeverFaults)
{
    CMenuVariable v("V", MenuValueType::Int, 1);
    v.SetInt(9);
    v.DivReal(0.4f); // truncates to 0: unchanged
    int32_t value = 0;
    v.GetInt(&value);
    EXPECT_EQ(value, 9);
    v.SetInt(INT32_MIN);
    // The quotient 2147483648 does not fit an int32_t, and a plain division would be undefined
    // behaviour. The value is expected to stay INT32_MIN.
    v.DivReal(-1.0f);
    v.GetInt(&value);
    EXPECT_EQ(value, INT32_MIN);
    v.SetInt(INT32_MAX);
    // The sum wraps round; a plain signed addition would be undefined here.
    v.AddReal(1.0f);
    v.GetInt(&value);
    EXPECT_EQ(value, INT32_MIN);
    // Converting NaN to an integer is undefined in C++, so it needs its own case, which stores 0.
    v.SetReal(std::numeric_limits<float>::quiet_NaN());
    v.GetInt(&value);
    EXPECT_EQ(value, 0);
}

TEST(FrontendMenuVariableTest, CopyFromConvertsAndKeepsTheTargetType)
{
    CMenuVariable source("B", MenuValueType::Int, 3);
    source.SetInt(4);
    source.SetIndex(2);
    source.SetInt(8);
    CMenuVariable target("A", MenuValueType::Real, 1);
    // The cell is chosen by the argument and not by the source's current index: cell 0 holds 4,
    // while the index still points at cell 2 with 8.
    target.CopyFrom(source, 0);
    float r = 0.0f;
    target.GetReal(&r);
    EXPECT_FLOAT_EQ(r, 4.0f);
    // An index past the end is ignored here, not clamped as in a bracketed name.
    target.CopyFrom(source, 3); // no such cell: nothing
    target.GetReal(&r);
    EXPECT_FLOAT_EQ(r, 4.0f);
    EXPECT_EQ(target.GetValueType(), MenuValueType::Real);
}

} // namespace
