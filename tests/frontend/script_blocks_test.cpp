/*
 * Runs small menu scripts through the front end and reads the scripts' own INT variables to see
 * which statements of IF, SWITCH and FOR blocks ran. Most tests go through RunBody, which loads a
 * page with one object and selects it once. The bodies add amounts of different size, so one sum
 * tells which parts ran; 1000 marks a statement that must be skipped. The front end is global, so
 * a test that loads a second script calls gc_Frontend.Free first. The last tests cover the limits
 * on endless loops and on blocks that run each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/menu_script_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

class FrontendScriptBlockTest : public CFrontendScriptTest
{
protected:
    // Loads the declarations, then a page "P" with an object "B" whose SELECT
    // block is the body, and selects the object once.
    void RunBody(const std::string& declarations, const std::string& body)
    {
        // The three ENDs close the SELECT block, the object and the page, in that order.
        ASSERT_TRUE(
            LoadText(declarations + "\nMENU P\nOBJECT TEXT B\nONSELECT\n" + body + "\nEND\nEND\nEND\n"));
        m_Button = gc_Frontend.FindPage("P")->FindChild("B");
        ASSERT_NE(m_Button, nullptr);
        m_Button->OnSelect();
    }

    // Set again by each RunBody, so it refers to the page of the latest load.
    CMenuObject* m_Button = nullptr;
};

TEST_F(FrontendScriptBlockTest, IfElseIfElseRunsOnePart)
{
    // For X = 2 the first ELSEIF gives 20 + 1, the second one with the same condition is passed
    // over, and the ADD after ENDIF makes 121.
    const std::string body =
        "IF X == 1\nSET OUT, 10\nELSEIF X == 2\nSET OUT, 20\nADD OUT, 1\n"
        "ELSEIF X == 2\nSET OUT, 99\nELSE\nSET OUT, 30\nADD OUT, 2\nENDIF\nADD OUT, 100\n";
    const struct
    {
        int m_X;
        int m_Out;
    } cases[] = {{1, 110}, {2, 121}, {3, 132}};
    for (const auto& c : cases)
    {
        RunBody("INT X\nINT OUT\nSET X, " + std::to_string(c.m_X), body);
        EXPECT_EQ(Int("OUT"), c.m_Out) << "X = " << c.m_X;
        gc_Frontend.Free();
    }
}

TEST_F(FrontendScriptBlockTest, ConditionOperators)
{
    // The & rows are the reverse of a C bit test: 4 & 2 is 0 and the condition holds, 6 & 2 is 2
    // and it does not. A string compares as 0 even when it holds "7", and so does a name that was
    // not declared.
    const struct
    {
        const char* m_Condition;
        bool m_Holds;
    } cases[] = {
        {"A == 4", true}, {"A = 4", true},       {"A != 4", false}, {"A < R", true},    {"A > R", false},
        {"A <= 4", true}, {"A >= 5", false},     {"A & 2", true},   {"SIX & 2", false}, {"R == 4.5", true},
        {"S == 0", true}, {"NOSUCH == 0", true}, {"A==4", true},    {"4 == A", true},   {"A<>4", false},
    };
    for (const auto& c : cases)
    {
        RunBody("INT A\nINT SIX\nREAL R\nSTRING S\nINT OUT\nSET A, 4\nSET SIX, 6\nSET R, 4.5\nSET S, \"7\"",
                std::string("IF ") + c.m_Condition + "\nSET OUT, 1\nELSE\nSET OUT, 2\nENDIF\n");
        EXPECT_EQ(Int("OUT"), c.m_Holds ? 1 : 2) << c.m_Condition;
        gc_Frontend.Free();
    }
}

TEST_F(FrontendScriptBlockTest, NestedIfsAndBreak)
{
    // BREAK leaves the inner IF only: 1 from its ELSE part, 10 from the rest of the outer IF and
    // 100 after it.
    RunBody("INT A\nINT B\nINT OUT\nSET A, 1\nSET B, 0",
            "IF A == 1\n"
            "  IF B == 1\n    ADD OUT, 1000\n  ELSE\n    ADD OUT, 1\n    BREAK\n    ADD OUT, 1000\n  ENDIF\n"
            "  ADD OUT, 10\n"
            "ELSE\n"
            "  IF B == 0\n    ADD OUT, 1000\n  ENDIF\n"
            "ENDIF\n"
            "ADD OUT, 100\n");
    EXPECT_EQ(Int("OUT"), 111);
}

TEST_F(FrontendScriptBlockTest, SwitchRunsTheFirstMatchingCase)
{
    // ENDCASE ends the whole switch, so the second CASE 3 is not tried: 1 + 10.
    RunBody("INT OUT",
            "SWITCH 3\nCASE 1\nADD OUT, 1000\nENDCASE\nCASE 3\nADD OUT, 1\nENDCASE\nCASE 3\nADD OUT, 1000\n"
            "ENDCASE\nENDSWITCH\nADD OUT, 10\n");
    EXPECT_EQ(Int("OUT"), 11);
}

TEST_F(FrontendScriptBlockTest, ACasePartWithoutEndCaseStopsAtTheNextCase)
{
    // Without an ENDCASE the switch goes on comparing: CASE 2 adds 1, CASE 5 fails, and the second
    // CASE 2 matches again and adds 10.
    RunBody("INT OUT\nINT V\nSET V, 2",
            "SWITCH V\nCASE 2\nADD OUT, 1\nCASE 5\nADD OUT, 1000\nCASE 2\nADD OUT, 10\nENDCASE\nENDSWITCH\n");
    EXPECT_EQ(Int("OUT"), 11);
}

TEST_F(FrontendScriptBlockTest, NoMatchingCaseRunsNothing)
{
    RunBody("INT OUT", "SWITCH 9\nCASE 1\nADD OUT, 1000\nENDCASE\nENDSWITCH\nADD OUT, 1\n");
    EXPECT_EQ(Int("OUT"), 1);
}

TEST_F(FrontendScriptBlockTest, BreakInsideAnIfInsideACaseLeavesTheIfOnly)
{
    // The ADD of 10 after ENDIF still runs, which shows that BREAK did not end the case.
    RunBody("INT OUT",
            "SWITCH 1\nCASE 1\nIF 1 == 1\nADD OUT, 1\nBREAK\nADD OUT, 1000\nENDIF\nADD OUT, 10\nENDCASE\n"
            "ENDSWITCH\n");
    EXPECT_EQ(Int("OUT"), 11);
}

TEST_F(FrontendScriptBlockTest, NestedSwitchReplacesTheSwitchValue)
{
    // The outer CASE 1 has no ENDCASE, so after the inner ENDSWITCH the outer switch goes on to
    // its CASE 2.
    RunBody(
        "INT OUT",
        "SWITCH 1\nCASE 1\nSWITCH 2\nCASE 2\nADD OUT, 1\nENDCASE\nENDSWITCH\nCASE 2\nADD OUT, 10\nENDCASE\n"
        "ENDSWITCH\n");
    // The outer CASE 2 compares against the inner SWITCH's value.
    EXPECT_EQ(Int("OUT"), 11);
}

// Each pass declares one more V in the object's list; the look-ups of I and
// LAST pass that list on their way to the globals and must not walk it (a
// walk made this loop take minutes).
TEST_F(FrontendScriptBlockTest, ALoopThatDeclaresEachPassKeepsFindingItsVariables)
{
    // The loop needs MENU_FOR_PASS_LIMIT to be at least 40000; a lower limit would stop it early
    // and LAST would fall short.
    RunBody("INT I\nINT LAST", "FOR I 1 40000 1\nINT V\nSET V, I\nSET LAST, V\nNEXT\n");
    EXPECT_EQ(Int("LAST"), 40000);
    EXPECT_EQ(Int("I"), 40000);
}

TEST_F(FrontendScriptBlockTest, ForRunsItsBodyAndLeavesTheLastValue)
{
    RunBody("INT I\nINT SUM\nINT PASSES", "FOR I 1 3 1\nADD SUM, I\nADD PASSES, 1\nNEXT\nADD SUM, 100\n");
    EXPECT_EQ(Int("SUM"), 106);
    EXPECT_EQ(Int("PASSES"), 3);
    EXPECT_EQ(Int("I"), 3);
}

TEST_F(FrontendScriptBlockTest, ForThatDoesNotRunPassesOverItsBody)
{
    // The start 5 is already past the end 1. Skipping the body has to pair the inner FOR with its
    // own NEXT, or the ADD between the two NEXTs would run.
    RunBody(
        "INT I\nINT J\nINT OUT",
        "FOR I 5 1 1\nADD OUT, 1000\nFOR J 1 2 1\nADD OUT, 1000\nNEXT\nADD OUT, 1000\nNEXT\nADD OUT, 1\n");
    EXPECT_EQ(Int("OUT"), 1);
}

TEST_F(FrontendScriptBlockTest, ForLoopsNestWithIfAndSwitch)
{
    // Four outer passes of two inner ones give 8, and CASE 3 adds 100 once. The index in CELLS[I]
    // is taken from the loop variable, so the 7 lands in element 2.
    RunBody("INT I\nINT J\nINT OUT\nINT CELLS, 4",
            "FOR I 0 3 1\n"
            "  FOR J 1 2 1\n    ADD OUT, 1\n  NEXT\n"
            "  IF I == 2\n    SET CELLS[I], 7\n  ENDIF\n"
            "  SWITCH I\n  CASE 3\n    ADD OUT, 100\n  ENDCASE\n  ENDSWITCH\n"
            "NEXT\n");
    EXPECT_EQ(Int("OUT"), 108);
    EXPECT_EQ(Int("CELLS[2]"), 7);
}

TEST_F(FrontendScriptBlockTest, ForBodyCanEndTheLoop)
{
    // NEXT looks at the variable itself, not at a pass count worked out beforehand.
    RunBody("INT I\nINT PASSES", "FOR I 1 10 1\nADD PASSES, 1\nSET I, 10\nNEXT\n");
    EXPECT_EQ(Int("PASSES"), 1);
}

TEST_F(FrontendScriptBlockTest, ForWithRealStepsAndAMissingVariable)
{
    // The passes are 0, 0.25, 0.5, 0.75 and 1; a step of 0.25 is exact in binary, so the end value
    // is met without rounding.
    RunBody("REAL R\nINT PASSES", "FOR R 0 1 0.25\nADD PASSES, 1\nNEXT\n");
    EXPECT_EQ(Int("PASSES"), 5);
    gc_Frontend.Free();
    // The message goes to stderr, so the capture has to start before the script runs. The loop
    // still makes its three passes without a variable.
    testing::internal::CaptureStderr();
    RunBody("INT PASSES", "FOR NOSUCH 1 3 1\nADD PASSES, 1\nNEXT\n");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("FOR: Variable NOSUCH NOT FOUND\n"),
              std::string::npos);
    EXPECT_EQ(Int("PASSES"), 3);
}

TEST_F(FrontendScriptBlockTest, ForThatNeverEndsIsStopped)
{
    // With a step of 0 the loop is cut off after MENU_FOR_PASS_LIMIT passes, and the statement
    // after NEXT still runs, hence the + 1.
    RunBody("INT I\nINT PASSES", "FOR I 1 2 0\nADD PASSES, 1\nNEXT\nADD PASSES, 1\n");
    EXPECT_EQ(Int("PASSES"), MENU_FOR_PASS_LIMIT + 1);
    EXPECT_NE(m_Trace.Take().find("FOR: loop over I stopped after"), std::string::npos);
}

TEST_F(FrontendScriptBlockTest, ConstructsWithoutTheirClosingWordRunToTheEnd)
{
    RunBody("INT OUT", "IF 1 == 1\nADD OUT, 1\nELSE\nADD OUT, 1000\n");
    EXPECT_EQ(Int("OUT"), 1);
    gc_Frontend.Free();
    // With no NEXT to send it back, the body runs once.
    RunBody("INT OUT\nINT I", "FOR I 1 3 1\nADD OUT, 1\n");
    EXPECT_EQ(Int("OUT"), 1);
}

TEST_F(FrontendScriptBlockTest, StatementsAreParsedEachTimeTheyRun)
{
    // X is 0 on the first run; the two later runs add 5 each, so ADD reads X anew each time.
    RunBody("INT X\nINT OUT", "ADD OUT, X\n");
    EXPECT_EQ(Int("OUT"), 0);
    gc_Frontend.SetVariableInt("X", 5);
    m_Button->OnSelect();
    m_Button->OnSelect();
    EXPECT_EQ(Int("OUT"), 10);
}

TEST_F(FrontendScriptBlockTest, StatementsTheObjectDoesNotKnowReachTheHandler)
{
    RunBody("INT OUT", "SDEFINE RUNTIME \"made\"\nADD OUT, 1\nBREAKPOINT\nPLAYEFFECTON B\nUPDATESCORES\n");
    EXPECT_STREQ(GetStringDefine("RUNTIME"), "made");
    EXPECT_EQ(Int("OUT"), 1);
}

TEST_F(FrontendScriptBlockTest, NestedEndlessLoopsShareOneBudget)
{
    // The single outer pass uses one of the shared passes and the inner loop the rest,
    // MENU_FOR_PASS_LIMIT - 1; the last ADD brings the sum back to the limit.
    RunBody("INT I\nINT J\nINT PASSES",
            "FOR I 1 2 0\nFOR J 1 2 0\nADD PASSES, 1\nNEXT\nNEXT\nADD PASSES, 1\n");
    EXPECT_EQ(Int("PASSES"), MENU_FOR_PASS_LIMIT);
}

TEST_F(FrontendScriptBlockTest, BlocksThatRunThemselvesAreStopped)
{
    // ADD comes before ACTIVATE, so RUNS counts how deep the block got.
    ASSERT_TRUE(
        LoadText("INT RUNS\nMENU Q\nOBJECT TEXT A\nONACTIVATE\nADD RUNS, 1\nACTIVATE A\nEND\nEND\nEND\n"));
    gc_Frontend.FindPage("Q")->FindChild("A")->OnActivate();
    EXPECT_EQ(Int("RUNS"), MENU_MAX_BLOCK_DEPTH);
    EXPECT_NE(m_Trace.Take().find("Blocks run each other deeper than"), std::string::npos);
}

TEST_F(FrontendScriptBlockTest, BlocksThatFanOutAreStopped)
{
    // Two calls per block double the runs at each level, 1 + 2 + 4 and so on, so the depth limit
    // alone would allow a huge number of them. The statement limit ends the run, and RUNS stays
    // below it because ACTIVATE statements count too.
    ASSERT_TRUE(
        LoadText("INT RUNS\nMENU Q\nOBJECT TEXT A\nONACTIVATE\nADD RUNS, 1\nACTIVATE A\nACTIVATE A\nEND\n"
                 "END\nEND\n"));
    gc_Frontend.FindPage("Q")->FindChild("A")->OnActivate();
    EXPECT_NE(m_Trace.Take().find("Script run stopped after"), std::string::npos);
    EXPECT_LT(Int("RUNS"), MENU_STATEMENT_LIMIT);
}

} // namespace
