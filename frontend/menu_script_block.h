// An event block of the menu scripts: the statements recorded after an ON...
// word, run when the event happens. Each statement is parsed again every time
// it runs, so conditions and arguments see the variables' values of the
// moment. The block interpreter gives the scripts IF/ELSEIF/ELSE/ENDIF,
// SWITCH/CASE/ENDCASE/ENDSWITCH, FOR/NEXT and BREAK; every other statement
// goes to the owner's command interpreter and then to the handler's.
#pragma once

#include <cstdint>

#include "frontend/menu_node.h"

class CMenuObject;
struct CMenuConstructCodes;

// Results of RunStatement, which the constructs act on.
inline constexpr int32_t MENU_RUN_END = -1;
inline constexpr int32_t MENU_RUN_DONE = 1;
inline constexpr int32_t MENU_RUN_TRUE = 2;
inline constexpr int32_t MENU_RUN_FALSE = 3;
inline constexpr int32_t MENU_RUN_BREAK = 4;
inline constexpr int32_t MENU_RUN_CASE_MATCH = 5;
inline constexpr int32_t MENU_RUN_CASE_OTHER = 6; // a SWITCH, or a CASE that does not match
inline constexpr int32_t MENU_RUN_ENDCASE = 7;

// Limits of one run of an event block, counted from the outermost block
// through every block it runs in turn, so that no script hangs or exhausts
// the stack: FOR passes (a step of 0 never ends), statements walked, IF,
// SWITCH and FOR nested inside each other, and blocks that run blocks (an
// event that raises an event). Past a limit the run ends, logged.
inline constexpr int32_t MENU_FOR_PASS_LIMIT = 100000;
inline constexpr int32_t MENU_STATEMENT_LIMIT = 250000;
inline constexpr int32_t MENU_MAX_CONSTRUCT_DEPTH = 256;
inline constexpr int32_t MENU_MAX_BLOCK_DEPTH = 32;

struct CMenuRunBudget
{
    int32_t m_BlockDepth = 0;
    int32_t m_ConstructDepth = 0;
    int32_t m_ForPasses = 0;
    int32_t m_Statements = 0;
};

class CMenuScriptBlock : public CMenuNode
{
public:
    explicit CMenuScriptBlock(CMenuObject* owner) : CMenuNode(MenuNodeType::ScriptBlock), m_Owner(owner) {}

    // Appends a statement with the code and a copy of the text. A block that
    // is running refuses (logged): a statement recorded into the block that
    // runs it would make the block grow for as long as it runs.
    void AddStatement(int32_t code, const char* text);
    CMenuStatement* GetFirstStatement() const { return m_Statements.First(); }
    CMenuObject* GetOwner() const { return m_Owner; }

    // Runs the block from its first statement.
    void RunBlock();
    // Each runs the construct that starts at `first` and returns the
    // statement that closes it (null when the list ends first).
    CMenuStatement* RunIf(CMenuStatement* first, bool skip);
    CMenuStatement* RunSwitch(CMenuStatement* first, bool skip);
    CMenuStatement* RunFor(CMenuStatement* first);

private:
    // Runs the statements from `first` to the end of the list.
    void RunStatements(CMenuStatement* first);
    // Runs the construct that `statement` opens when `code` is FOR, SWITCH or
    // IF, else the statement alone; returns the statement the walk goes on
    // from (null ends the block).
    CMenuStatement* RunAt(CMenuStatement* statement, int32_t code);
    // Runs the statements from `first` up to the NEXT met by this walk and
    // returns it; null when the list ends first.
    CMenuStatement* RunForBody(CMenuStatement* first);
    // Runs the IF or SWITCH construct at `first` as `codes` describe it.
    CMenuStatement* RunConstruct(CMenuStatement* first, bool skip, const CMenuConstructCodes& codes);
    // The NEXT that closes the FOR at `first` (nested FOR ... NEXT pairs
    // passed over), without running anything; null when the list ends first.
    CMenuStatement* SkipLoop(CMenuStatement* first);

    CMenuList<CMenuStatement> m_Statements;
    CMenuObject* m_Owner;
    // The handler's budget, or this block's own for a block outside a script.
    CMenuRunBudget& Budget();
    // Counts one statement walked; false once the run is over its limit.
    bool Step();

    CMenuRunBudget m_OwnBudget;
    int32_t m_Runs = 0; // runs of this block in progress
};

// Runs one statement for its owner and returns one of the MENU_RUN_ codes.
int32_t RunStatement(CMenuStatement* statement, CMenuObject* owner);
