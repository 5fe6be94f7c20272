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

// Results of RunStatement, which the constructs act on.
inline constexpr int32_t MENU_RUN_END = -1;
inline constexpr int32_t MENU_RUN_DONE = 1;
inline constexpr int32_t MENU_RUN_TRUE = 2;
inline constexpr int32_t MENU_RUN_FALSE = 3;
inline constexpr int32_t MENU_RUN_BREAK = 4;
inline constexpr int32_t MENU_RUN_CASE_MATCH = 5;
inline constexpr int32_t MENU_RUN_CASE_OTHER = 6; // a SWITCH, or a CASE that does not match
inline constexpr int32_t MENU_RUN_ENDCASE = 7;

// A FOR loop stops after this many passes in one run (a step of 0 never ends).
inline constexpr int32_t MENU_FOR_PASS_LIMIT = 100000;

class CMenuScriptBlock : public CMenuNode
{
public:
    explicit CMenuScriptBlock(CMenuObject* owner) : CMenuNode(MenuNodeType::ScriptBlock), m_Owner(owner) {}

    // Appends a statement with the code and a copy of the text.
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
    // Runs the statements from `first` up to the NEXT met by this walk and
    // returns it; null when the list ends first.
    CMenuStatement* RunForBody(CMenuStatement* first);

    CMenuList<CMenuStatement> m_Statements;
    CMenuObject* m_Owner;
};

// Runs one statement for its owner and returns one of the MENU_RUN_ codes.
int32_t RunStatement(CMenuStatement* statement, CMenuObject* owner);
