/*
 * Stores recorded script lines and runs them as a small interpreter. RunBlock walks the statement
 * list; RunAt sends FOR, SWITCH and IF to their construct runners and other lines to RunStatement,
 * which hands ordinary commands to the owner and, if it declines, to the handler. A construct
 * runner returns its closing statement, from which the walk goes on, or null, which ends the whole
 * block. Blocks whose owners share a handler share its run budget, so nested runs count together
 * against the limits on statements, loop passes and depth.
 */
#include "frontend/menu_script_block.h"

#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_container.h"
#include "frontend/menu_effect.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_text.h"
#include "frontend/menu_trace.h"

namespace
{

CMenuStatement* NextStatement(const CMenuStatement* statement)
{
    return CMenuList<CMenuStatement>::Next(statement);
}

enum class Comparison
{
    Invalid,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    NoCommonBit,
};

bool IsOperatorChar(char c)
{
    return c == '<' || c == '>' || c == '=' || c == '!' || c == '&';
}

// The whole run of operator characters must match a row, so "=>" or an empty text gives Invalid.
Comparison ParseOperator(const char* op)
{
    struct COperatorRow
    {
        const char* m_Text;
        Comparison m_Comparison;
    };
    static constexpr COperatorRow kOperators[] = {
        {"==", Comparison::Equal},        {"=", Comparison::Equal},       {"!=", Comparison::NotEqual},
        {"<", Comparison::Less},          {">", Comparison::Greater},     {"<=", Comparison::LessEqual},
        {">=", Comparison::GreaterEqual}, {"&", Comparison::NoCommonBit},
    };
    for (const COperatorRow& row : kOperators)
    {
        if (std::strcmp(row.m_Text, op) == 0)
        {
            return row.m_Comparison;
        }
    }
    return Comparison::Invalid;
}

float OperandValue(CMenuObject* owner, const char* word)
{
    if (CMenuVariable* variable = owner->FindVariable(word))
    {
        float value = 0.0f;
        variable->GetReal(&value);
        return value;
    }
    return LeadingReal(word);
}

// MENU_RUN_TRUE or MENU_RUN_FALSE; MENU_RUN_DONE when the text holds no
// known operator (the statement is then an ordinary command).
int32_t EvaluateCondition(const char* text, CMenuObject* owner)
{
    // Splits the text at the operator: "SCORE >= 10" gives left SCORE, op ">=" and right 10.
    // Anything between the left word and the operator is skipped.
    int32_t position = 0;
    char left[MENU_WORD_SIZE];
    char right[MENU_WORD_SIZE];
    char op[MENU_WORD_SIZE];
    CMenuObject::ReadWord(text, &position, left, sizeof(left));
    while (text[position] != '\0' && !IsOperatorChar(text[position]))
    {
        ++position;
    }
    size_t length = 0;
    while (IsOperatorChar(text[position]))
    {
        if (length + 1 < sizeof(op))
        {
            op[length++] = text[position];
        }
        ++position;
    }
    op[length] = '\0';
    const Comparison comparison = ParseOperator(op);
    if (comparison == Comparison::Invalid)
    {
        return MENU_RUN_DONE;
    }
    CMenuObject::ReadWord(text, &position, right, sizeof(right));
    const float a = OperandValue(owner, left);
    const float b = OperandValue(owner, right);
    bool holds = false;
    // The comparisons are exact, with no tolerance for the rounding that repeated FOR steps such
    // as 0.1 build up.
    switch (comparison)
    {
    case Comparison::Equal:
        holds = a == b;
        break;
    case Comparison::NotEqual:
        holds = a != b;
        break;
    case Comparison::Less:
        holds = a < b;
        break;
    case Comparison::Greater:
        holds = a > b;
        break;
    case Comparison::LessEqual:
        holds = a <= b;
        break;
    case Comparison::GreaterEqual:
        holds = a >= b;
        break;
    // Holds when the values share no bit: the scripts are written for this.
    case Comparison::NoCommonBit:
        // 5 and 2 hold, as 5 & 2 is 0; 5 and 4 do not, as 5 & 4 is 4. Fractions are cut off first.
        holds = (rt::TruncateToInt(a) & rt::TruncateToInt(b)) == 0;
        break;
    case Comparison::Invalid:
        break;
    }
    return holds ? MENU_RUN_TRUE : MENU_RUN_FALSE;
}

// Hands a statement to its owner's interpreter, then to the handler's.
void RunCommand(CMenuStatement* statement, CMenuObject* owner)
{
    const char* text = statement->GetText();
    int32_t position = 0;
    if (owner->ProcessCommand(statement->GetCode(), text, &position) != 0)
    {
        return;
    }
    CMenuScriptHandler* handler = owner->GetHandler();
    if (handler && handler != owner)
    {
        // The owner may have moved position while reading, so the handler starts from the first
        // character again.
        position = 0;
        handler->ProcessCommand(statement->GetCode(), text, &position);
    }
}

// Counts one level of nesting for as long as it lives.
class CNesting
{
public:
    // The level is counted even when it is too deep, and the destructor takes it back, so a caller
    // can simply return. With a limit of 3, the fourth level is the first one too deep.
    CNesting(int32_t* depth, int32_t limit) : m_Depth(depth), m_TooDeep(++*depth > limit) {}
    ~CNesting() { --*m_Depth; }
    CNesting(const CNesting&) = delete;
    CNesting& operator=(const CNesting&) = delete;
    bool TooDeep() const { return m_TooDeep; }

private:
    int32_t* m_Depth;
    bool m_TooDeep;
};

} // namespace

void CMenuScriptBlock::AddStatement(int32_t code, const char* text)
{
    // Appending to the list while it is being walked would let the run reach the lines it has just
    // added.
    if (m_Runs > 0)
    {
        Trace(0, TRACE_FRONTEND, "Statement not recorded into the block that runs it\n");
        return;
    }
    auto statement = std::make_unique<CMenuStatement>();
    statement->SetCode(code);
    statement->SetText(text);
    m_Statements.Append(std::move(statement));
}

// Runs one line and returns a MENU_RUN_ result that steers control flow. RunConstruct compares it
// with its codes; RunAt drops it, so a BREAK outside an IF changes nothing.
int32_t RunStatement(CMenuStatement* statement, CMenuObject* owner)
{
    const char* text = statement->GetText();
    int32_t position = 0;
    if (owner->IsRecordingLocalEffect())
    {
        // Every line up to ENDLOCALEFFECT goes into the local effect.
        RunCommand(statement, owner);
        return MENU_RUN_DONE;
    }
    switch (statement->GetCode())
    {
    case CMD_END:
        return MENU_RUN_END;
    case CMD_SWITCH:
    {
        const float value = owner->ReadNumber(text, &position);
        if (CMenuScriptHandler* handler = owner->GetHandler())
        {
            // The value lives in the handler, so later CASE lines find it. An inner SWITCH
            // overwrites it, but the outer one compares no further CASE once its matched branch
            // has reached ENDCASE.
            handler->m_SwitchValue = value;
        }
        return MENU_RUN_CASE_OTHER;
    }
    case CMD_CASE:
    {
        const float value = owner->ReadNumber(text, &position);
        CMenuScriptHandler* handler = owner->GetHandler();
        const float switchValue = handler ? handler->m_SwitchValue : 0.0f;
        return value == switchValue ? MENU_RUN_CASE_MATCH : MENU_RUN_CASE_OTHER;
    }
    case CMD_ENDCASE:
        return MENU_RUN_ENDCASE;
    case CMD_IF:
    case CMD_ELSEIF:
    {
        const int32_t result = EvaluateCondition(text, owner);
        if (result != MENU_RUN_DONE)
        {
            return result;
        }
        RunCommand(statement, owner);
        return MENU_RUN_DONE;
    }
    case CMD_BREAK:
        return MENU_RUN_BREAK;
    case CMD_ELSE:
    case CMD_ENDIF:
    case CMD_ENDSWITCH:
    case CMD_BREAKPOINT:
        return MENU_RUN_DONE;
    case CMD_PLAYEFFECTON:
    case CMD_PLAYEFFECTOFF:
    {
        char name[MENU_WORD_SIZE];
        CMenuObject::ReadWord(text, &position, name, sizeof(name));
        CMenuContainer* container = owner->GetParent();
        CMenuObject* target = container ? container->FindChild(name) : nullptr;
        CMenuEffect* effect = !target                                    ? nullptr
                              : statement->GetCode() == CMD_PLAYEFFECTON ? target->GetEffectOn()
                                                                         : target->GetEffectOff();
        if (effect)
        {
            effect->Start();
        }
        return MENU_RUN_DONE;
    }
    default:
        RunCommand(statement, owner);
        return MENU_RUN_DONE;
    }
}

CMenuRunBudget& CMenuScriptBlock::Budget()
{
    CMenuScriptHandler* handler = m_Owner->GetHandler();
    return handler ? handler->m_RunBudget : m_OwnBudget;
}

bool CMenuScriptBlock::Step()
{
    CMenuRunBudget& budget = Budget();
    if (++budget.m_Statements <= MENU_STATEMENT_LIMIT)
    {
        return true;
    }
    // The message comes once per run: the first refusal finds the counter at the limit plus 1, and
    // pinning it there makes the next call reach the limit plus 2, which is refused silently.
    // Pinning also keeps the counter from overflowing.
    if (budget.m_Statements == MENU_STATEMENT_LIMIT + 1)
    {
        Trace(0, TRACE_FRONTEND, "Script run stopped after %d statements\n", MENU_STATEMENT_LIMIT);
    }
    budget.m_Statements = MENU_STATEMENT_LIMIT + 1;
    return false;
}

void CMenuScriptBlock::RunBlock()
{
    CMenuRunBudget& budget = Budget();
    // Depth 0 marks the outermost run, which starts with fresh counts. A block run from inside
    // another must not reset them, or blocks that run each other would never reach the limits.
    if (budget.m_BlockDepth == 0)
    {
        budget = CMenuRunBudget();
    }
    const CNesting nesting(&budget.m_BlockDepth, MENU_MAX_BLOCK_DEPTH);
    if (nesting.TooDeep())
    {
        Trace(0, TRACE_FRONTEND, "Blocks run each other deeper than %d: block not run\n",
              MENU_MAX_BLOCK_DEPTH);
        return;
    }
    // A count rather than a flag, since a block may run itself: the end of the inner run must not
    // let AddStatement append while the outer run still walks the list.
    const CNesting run(&m_Runs, MENU_MAX_BLOCK_DEPTH);
    RunStatements(m_Statements.First());
}

void CMenuScriptBlock::RunStatements(CMenuStatement* first)
{
    for (CMenuStatement* statement = first; statement; statement = NextStatement(statement))
    {
        if (!Step())
        {
            return;
        }
        // While a local effect is recorded, constructs are recorded too.
        const int32_t code = m_Owner->IsRecordingLocalEffect() ? -1 : statement->GetCode();
        statement = RunAt(statement, code);
        if (!statement)
        {
            return;
        }
    }
}

// The codes one IF or SWITCH construct acts on.
struct CMenuConstructCodes
{
    int32_t m_Close;          // the statement that closes the construct
    int32_t m_BranchEnd[2];   // statements that end the running branch
    int32_t m_BranchStart[2]; // statements a search for a branch stops at
    int32_t m_Enter;          // the result that runs the branch it heads
    int32_t m_Search;         // the result that searches for a later branch
    int32_t m_Leave;          // the result that skips to the closing statement
    bool m_NestsSwitch;       // SWITCH inside runs as a construct, not as a statement
};

namespace
{

constexpr CMenuConstructCodes kIfCodes{
    .m_Close = CMD_ENDIF,
    .m_BranchEnd = {CMD_ELSE, CMD_ELSEIF},
    .m_BranchStart = {CMD_ELSE, CMD_ELSEIF},
    .m_Enter = MENU_RUN_TRUE,
    .m_Search = MENU_RUN_FALSE,
    .m_Leave = MENU_RUN_BREAK,
    .m_NestsSwitch = false,
};

constexpr CMenuConstructCodes kSwitchCodes{
    .m_Close = CMD_ENDSWITCH,
    .m_BranchEnd = {CMD_ENDCASE, CMD_ENDCASE},
    .m_BranchStart = {CMD_CASE, CMD_CASE},
    .m_Enter = MENU_RUN_CASE_MATCH,
    .m_Search = MENU_RUN_CASE_OTHER,
    .m_Leave = MENU_RUN_ENDCASE,
    .m_NestsSwitch = true,
};

bool IsOneOf(int32_t code, const int32_t (&codes)[2])
{
    return code == codes[0] || code == codes[1];
}

} // namespace

CMenuStatement* CMenuScriptBlock::RunIf(CMenuStatement* first, bool skip)
{
    return RunConstruct(first, skip, kIfCodes);
}

CMenuStatement* CMenuScriptBlock::RunSwitch(CMenuStatement* first, bool skip)
{
    return RunConstruct(first, skip, kSwitchCodes);
}

// Walks one construct from its head to its closing statement and returns that statement. At most
// one flag is set at a time: running inside a chosen branch, searching for the next branch head,
// or done when the rest is only passed over. With none set, lines run as well, which is how the
// lines after ELSE are reached.
CMenuStatement* CMenuScriptBlock::RunConstruct(CMenuStatement* first, bool skip,
                                               const CMenuConstructCodes& codes)
{
    const CNesting nesting(&Budget().m_ConstructDepth, MENU_MAX_CONSTRUCT_DEPTH);
    if (nesting.TooDeep())
    {
        Trace(0, TRACE_FRONTEND, "IF, SWITCH and FOR nest deeper than %d: block ended\n",
              MENU_MAX_CONSTRUCT_DEPTH);
        return nullptr;
    }
    // With X at 2, the lines IF X == 1, A, ELSE, B, ENDIF go like this: the IF gives FALSE and
    // sets searching, A is passed over, ELSE clears searching, B runs, and ENDIF is returned. With
    // X at 1, A runs and ELSE sets done, so B is passed over.
    bool running = false;
    // A construct to be skipped starts as done: its head is not evaluated and no line runs, but
    // the walk still finds the right closing statement.
    bool done = skip;
    bool searching = false;
    for (CMenuStatement* statement = first; statement; statement = NextStatement(statement))
    {
        if (!Step())
        {
            return nullptr;
        }
        const int32_t code = statement->GetCode();
        // Inner constructs are taken whole even while skipping, so their ELSE or ENDIF is not
        // mistaken for this one's. The head is excepted, or the call would enter itself again at
        // once.
        if ((code == CMD_IF || (code == CMD_SWITCH && codes.m_NestsSwitch)) && statement != first)
        {
            statement = code == CMD_IF ? RunIf(statement, done || searching)
                                       : RunSwitch(statement, done || searching);
            if (!statement)
            {
                return nullptr;
            }
            continue;
        }
        if (code == codes.m_Close)
        {
            return statement;
        }
        if (running && IsOneOf(code, codes.m_BranchEnd))
        {
            running = false;
            done = true;
            continue;
        }
        if (done)
        {
            continue;
        }
        if (searching)
        {
            if (!IsOneOf(code, codes.m_BranchStart))
            {
                continue;
            }
            // The branch head now runs below and decides: ELSEIF and CASE may start the search
            // again, while ELSE returns MENU_RUN_DONE and leaves the lines after it to run.
            searching = false;
        }
        const int32_t result = RunStatement(statement, m_Owner);
        if (result == codes.m_Enter)
        {
            running = true;
            done = searching = false;
        }
        else if (result == codes.m_Search)
        {
            searching = true;
            running = done = false;
        }
        else if (result == codes.m_Leave)
        {
            done = true;
            running = searching = false;
        }
    }
    return nullptr;
}

CMenuStatement* CMenuScriptBlock::SkipLoop(CMenuStatement* first)
{
    // Counts inner loops so that their NEXT is passed over. In FOR, FOR, NEXT, NEXT the depth goes
    // to 1 and back to 0, and the second NEXT is returned.
    int32_t depth = 0;
    for (CMenuStatement* statement = NextStatement(first); statement; statement = NextStatement(statement))
    {
        if (!Step())
        {
            return nullptr;
        }
        if (statement->GetCode() == CMD_FOR)
        {
            ++depth;
        }
        else if (statement->GetCode() == CMD_NEXT)
        {
            if (depth == 0)
            {
                return statement;
            }
            --depth;
        }
    }
    return nullptr;
}

CMenuStatement* CMenuScriptBlock::RunAt(CMenuStatement* statement, int32_t code)
{
    switch (code)
    {
    case CMD_FOR:
        return RunFor(statement);
    case CMD_SWITCH:
        return RunSwitch(statement, false);
    case CMD_IF:
        return RunIf(statement, false);
    default:
        RunStatement(statement, m_Owner);
        return statement;
    }
}

// Runs one pass, from the line after FOR to its NEXT. Inner loops go through RunAt, which returns
// their own NEXT, so the first NEXT seen here belongs to this loop.
CMenuStatement* CMenuScriptBlock::RunForBody(CMenuStatement* first)
{
    for (CMenuStatement* statement = first; statement; statement = NextStatement(statement))
    {
        if (!Step())
        {
            return nullptr;
        }
        const int32_t code = statement->GetCode();
        if (code == CMD_NEXT)
        {
            return statement;
        }
        statement = RunAt(statement, code);
        if (!statement)
        {
            return nullptr;
        }
    }
    return nullptr;
}

CMenuStatement* CMenuScriptBlock::RunFor(CMenuStatement* first)
{
    const CNesting nesting(&Budget().m_ConstructDepth, MENU_MAX_CONSTRUCT_DEPTH);
    if (nesting.TooDeep())
    {
        Trace(0, TRACE_FRONTEND, "IF, SWITCH and FOR nest deeper than %d: block ended\n",
              MENU_MAX_CONSTRUCT_DEPTH);
        return nullptr;
    }
    const char* text = first->GetText();
    int32_t position = 0;
    char name[MENU_WORD_SIZE];
    CMenuObject::ReadWord(text, &position, name, sizeof(name));
    const float start = m_Owner->ReadNumber(text, &position);
    const float end = m_Owner->ReadNumber(text, &position);
    const float step = m_Owner->ReadNumber(text, &position);

    CMenuVariable* variable = m_Owner->FindVariable(name);
    if (!variable)
    {
        DebugPrintf("FOR: Variable %s NOT FOUND\n", name);
    }

    float counter = start;
    // Written as a negation so that a NaN bound also skips the loop. Past this test at least one
    // pass is tried, so next is set when the loop below ends normally.
    if (!(counter <= end))
    {
        return SkipLoop(first);
    }

    CMenuStatement* next = nullptr;
    while (counter <= end)
    {
        // The budget counts the passes of all loops in the run together, so a step of 0 cannot
        // loop forever. The block goes on behind the NEXT, which SkipLoop finds when this loop has
        // made no pass yet.
        if (++Budget().m_ForPasses > MENU_FOR_PASS_LIMIT)
        {
            Trace(0, TRACE_FRONTEND, "FOR: loop over %s stopped after %d passes\n", name,
                  MENU_FOR_PASS_LIMIT);
            return next ? next : SkipLoop(first);
        }
        if (variable)
        {
            variable->SetReal(counter);
        }
        next = RunForBody(NextStatement(first));
        if (!next)
        {
            return nullptr;
        }
        if (variable)
        {
            // Read back so that the body can steer the loop by setting the variable.
            variable->GetReal(&counter);
        }
        counter += step;
    }
    return next;
}
