// The object command interpreter, its argument readers and the variable
// commands.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_effect.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_text.h"
#include "frontend/menu_trace.h"

namespace
{

// Runs one menu script command at a time for a CMenuObject and supplies the text readers that
// fetch its arguments. ProcessCommand first stores the line if a block or local effect is being
// recorded, then deals with event keywords and END, and finally offers the code to a chain of
// handlers until one returns non-zero. The readers share a position in the text that they move
// forward, so arguments must be read completely and in script order. The variable commands at the
// end use these readers to declare, set, calculate with and print variables.
bool IsLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsWordChar(char c)
{
    // Brackets and dots belong to a word, so a reference such as ITEM[3] arrives in one piece,
    // while a space or comma ends it.
    return IsLetterOrDigit(c) || c == '-' || c == '_' || c == '.' || c == '[' || c == ']';
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Collects characters into a caller's buffer and drops what does not fit, so a reader can still go
// on to the end of an overlong word. One place is kept for the terminator: a buffer of 4 holds 3
// characters.
class CBoundedWriter
{
public:
    CBoundedWriter(char* buffer, size_t size) : m_Buffer(buffer), m_Size(size) {}
    void Put(char c)
    {
        // Written as a sum because m_Size - 1 would wrap to a huge value for a size of 0.
        if (m_Length + 1 < m_Size)
        {
            m_Buffer[m_Length++] = c;
        }
    }
    // Has to follow the last Put, which leaves the text unterminated.
    void Finish()
    {
        if (m_Size > 0)
        {
            m_Buffer[m_Length] = '\0';
        }
    }

private:
    char* m_Buffer;
    size_t m_Size;
    size_t m_Length = 0;
};

// The event of an ON... keyword an object records, or Count for none.
MenuEvent EventOfKeyword(int32_t code)
{
    switch (code)
    {
    case CMD_ONSELECT:
        return MenuEvent::Select;
    case CMD_ONCIRCLE:
        return MenuEvent::Circle;
    case CMD_ONSQUARE:
        return MenuEvent::Square;
    case CMD_ONACTIVATE:
        return MenuEvent::Activate;
    case CMD_ONDEACTIVATE:
        return MenuEvent::Deactivate;
    case CMD_ONUP:
        return MenuEvent::Up;
    case CMD_ONDOWN:
        return MenuEvent::Down;
    case CMD_ONLEFT:
        return MenuEvent::Left;
    case CMD_ONRIGHT:
        return MenuEvent::Right;
    case CMD_ONRENDERBEGIN:
        return MenuEvent::RenderBegin;
    case CMD_ONRENDEREND:
        return MenuEvent::RenderEnd;
    default:
        return MenuEvent::Count;
    }
}

} // namespace

// Returns true for a quoted word, which keeps its case and may hold spaces; an unquoted one is
// upper-cased. Either way a backslash followed by n becomes a single line feed. At the end of the
// text the buffer is empty, the result is false and the position stays on the terminator.
bool CMenuObject::ReadWord(const char* text, int32_t* position, char* buffer, size_t size)
{
    int32_t p = *position;
    CBoundedWriter out(buffer, size);
    // Line ends are skipped like other separators, so a command with too few arguments takes the
    // missing words from the following lines.
    while (text[p] != '\0' && !IsWordChar(text[p]) && text[p] != '"' &&
           !(text[p] == '\\' && text[p + 1] == 'n'))
    {
        ++p;
    }
    bool quoted = false;
    if (text[p] == '"')
    {
        quoted = true;
        ++p;
        while (text[p] != '\0' && text[p] != '"')
        {
            if (text[p] == '\\' && text[p + 1] == 'n')
            {
                out.Put('\n');
                p += 2;
                continue;
            }
            out.Put(text[p++]);
        }
        // Without a closing quote the word ends at the terminator, which must not be stepped over.
        if (text[p] == '"')
        {
            ++p;
        }
    }
    else
    {
        while (text[p] != '\0')
        {
            if (text[p] == '\\' && text[p + 1] == 'n')
            {
                out.Put('\n');
                p += 2;
                continue;
            }
            // The stopping character is left unread, so ReadLineInt can still see the rest of the
            // same line.
            if (!IsWordChar(text[p]))
            {
                break;
            }
            out.Put(rt::ToUpper(text[p++]));
        }
    }
    out.Finish();
    *position = p;
    return quoted;
}

// Skips nothing at the start, so a position already on a line end gives an empty line. An overlong
// line is cut in the buffer but passed over in full.
void CMenuObject::ReadLine(const char* text, int32_t* position, char* buffer, size_t size)
{
    int32_t p = *position;
    CBoundedWriter out(buffer, size);
    while (text[p] != '\0' && !IsLineEnd(text[p]))
    {
        out.Put(text[p++]);
    }
    out.Finish();
    // Only one line-end character is taken: after CR LF the LF is still ahead, and ReadWord skips
    // it.
    if (text[p] != '\0')
    {
        ++p;
    }
    *position = p;
}

// Takes one argument and tries its readings in a fixed order: a random number, a literal starting
// with a digit or minus, a variable, the start parameter, and last a plain parse of the word. The
// order settles clashes: a variable named GETSTARTPARAMETER would hide the built-in value.
float CMenuObject::ReadNumber(const char* text, int32_t* position)
{
    char word[MENU_WORD_SIZE];
    ReadWord(text, position, word, sizeof(word));
    // Only four letters are compared, so a longer word beginning with RAND also counts and uses up
    // the next word as its limit.
    if (rt::StrNICmp(word, "rand", 4) == 0)
    {
        char limitWord[MENU_WORD_SIZE];
        ReadWord(text, position, limitWord, sizeof(limitWord));
        // Widening first lets the absolute value of the lowest 32-bit integer fit. The limit
        // itself is not reached: RAND 10 and RAND -10 both give less than 10. Zero is answered
        // separately because a remainder by zero is undefined.
        const int64_t limit = std::llabs(static_cast<int64_t>(LeadingInt(limitWord)));
        return limit == 0 ? 0.0f : static_cast<float>(rt::Rand() % limit);
    }
    if ((word[0] >= '0' && word[0] <= '9') || word[0] == '-')
    {
        return LeadingReal(word);
    }
    if (CMenuVariable* variable = FindVariable(word))
    {
        float value = 0.0f;
        if (variable->GetValueType() == MenuValueType::Int || variable->GetValueType() == MenuValueType::Real)
        {
            variable->GetReal(&value);
        }
        else
        {
            Trace(0, TRACE_FRONTEND, "ERROR: Variable %s is not a Integer or Real Value. Returning 0\n",
                  word);
        }
        return value;
    }
    // ReadWord has upper-cased an unquoted word, so an exact comparison is enough here.
    if (std::strcmp(word, "GETSTARTPARAMETER") == 0)
    {
        CMenuScriptHandler* handler = GetHandler();
        return handler ? static_cast<float>(handler->GetStartParameter()) : 0.0f;
    }
    // A word such as .5 gets this far, since it begins with neither a digit nor a minus.
    return LeadingReal(word);
}

// Uses up the rest of the current line only, so an omitted number is not taken from the next line
// as ReadNumber would do. For INT SCORE, 4 the word reader stops at the comma; the comma and space
// are skipped here and 4 is returned.
int32_t CMenuObject::ReadLineInt(const char* text, int32_t* position)
{
    char line[MENU_NUMBER_LINE_SIZE];
    ReadLine(text, position, line, sizeof(line));
    const char* p = line;
    while (*p == ' ' || *p == '\t' || *p == ',')
    {
        ++p;
    }
    if (*p >= '0' && *p <= '9')
    {
        return LeadingInt(p);
    }
    CMenuVariable* variable = FindVariable(p);
    if (!variable)
    {
        return 0;
    }
    int32_t value = 0;
    if (variable->GetValueType() == MenuValueType::Int || variable->GetValueType() == MenuValueType::Real)
    {
        variable->GetInt(&value);
    }
    else
    {
        Trace(0, TRACE_FRONTEND, "ERROR: Variable %s is not a Integer or Real Value. Returning 0\n", p);
    }
    return value;
}

// Returns 1 for a line it dealt with itself and -1 for an END that closes the object; otherwise
// the result comes from the handler chain.
int32_t CMenuObject::ProcessCommand(int32_t code, const char* text, int32_t* position)
{
    // Recording is tested before anything else, so commands inside a block are stored rather than
    // run, and the first END closes the block instead of the object. An ON... keyword inside a
    // block is likewise stored and opens no second one.
    if (m_RecordingBlock)
    {
        if (code == CMD_END)
        {
            m_RecordingBlock = nullptr;
            return 1;
        }
        RecordLine(m_RecordingBlock, code, text, position);
        return 1;
    }
    if (m_RecordingLocalEffect)
    {
        // END does not stop this recording; it is stored like other lines until ENDLOCALEFFECT
        // arrives.
        if (code == CMD_ENDLOCALEFFECT)
        {
            // Must come before the next line, which gives up the pointer to the effect.
            m_RecordingLocalEffect->m_Recorder = nullptr;
            m_RecordingLocalEffect = nullptr;
            return 1;
        }
        RecordLine(m_RecordingLocalEffect, code, text, position);
        return 1;
    }

    const MenuEvent event = EventOfKeyword(code);
    if (event != MenuEvent::Count)
    {
        // This only opens the recording; the calls that follow fill the block.
        m_RecordingBlock = GetOrMakeBlock(event);
        return 1;
    }

    switch (code)
    {
    case CMD_END:
        return -1;
    case CMD_GETPADID:
    case CMD_SCALEHEIGHT:
    case CMD_DITHEROFF:
    case CMD_DITHERON:
    case CMD_ZWRITEOFF:
    case CMD_ZTESTOFF:
    case CMD_ZWRITEON:
    case CMD_ZTESTON:
        // Accepted without effect. Returning 1 keeps these codes from the handlers below.
        return 1;
    default:
        break;
    }
    // A 0 means the code belongs to a later handler. The variable, definition and named-object
    // handlers return it without having moved the position, so the next one sees the arguments
    // from their start.
    if (const int32_t result = ProcessVariableCommand(code, text, position); result != 0)
    {
        return result;
    }
    if (const int32_t result = ProcessDefinitionCommand(code, text, position); result != 0)
    {
        return result;
    }
    if (const int32_t result = ProcessNamedObjectCommand(code, text, position); result != 0)
    {
        return result;
    }
    if (const int32_t result = ProcessNavigationCommand(code, text, position); result != 0)
    {
        return result;
    }
    return ProcessGameCommand(code, text, position);
}

// Reads the arguments before looking up the target, so a failed look-up still leaves the position
// behind them. Such a failure is logged and returns 1, because the command was recognised.
int32_t CMenuObject::ProcessVariableCommand(int32_t code, const char* text, int32_t* position)
{
    char reference[MENU_WORD_SIZE];
    switch (code)
    {
    case CMD_INT:
    case CMD_REAL:
    case CMD_STRING:
    {
        ReadWord(text, position, reference, sizeof(reference));
        const int32_t count = ReadLineInt(text, position);
        if (reference[0] == '\0')
        {
            // A nameless variable would end every later look-up in this list.
            Trace(0, TRACE_FRONTEND, "ERROR: Variable declared without a name\n");
            return 1;
        }
        const MenuValueType type = code == CMD_INT    ? MenuValueType::Int
                                   : code == CMD_REAL ? MenuValueType::Real
                                                      : MenuValueType::String;
        DeclareVariable(reference, type, count);
        return 1;
    }
    case CMD_SET:
    {
        char value[MENU_WORD_SIZE];
        ReadWord(text, position, reference, sizeof(reference));
        ReadWord(text, position, value, sizeof(value));
        CMenuVariable* target = FindVariable(reference);
        if (!target)
        {
            Trace(0, TRACE_FRONTEND, "ERROR: (SET) Variable 1 '%s' not found\n", reference);
            return 1;
        }
        // A variable's name wins over literal text, even if the value was quoted, as the result of
        // ReadWord is not used. SET A B copies B if that variable exists; otherwise the word B is
        // converted to the type of A.
        if (CMenuVariable* source = FindVariable(value))
        {
            target->CopyFrom(*source, 0);
            return 1;
        }
        switch (target->GetValueType())
        {
        case MenuValueType::Int:
            target->SetInt(LeadingInt(value));
            break;
        case MenuValueType::Real:
            target->SetReal(LeadingReal(value));
            break;
        case MenuValueType::String:
            target->SetString(value);
            break;
        case MenuValueType::None:
            Trace(0, TRACE_FRONTEND, "ERROR: (SET) Variable 1 '%s' is of unknown type\n", reference);
            break;
        }
        return 1;
    }
    case CMD_ADD:
    case CMD_SUB:
    case CMD_MULTIPLY:
    case CMD_DIVIDE:
    {
        ReadWord(text, position, reference, sizeof(reference));
        // The operand may itself be a variable, a random number or the start parameter.
        const float operand = ReadNumber(text, position);
        CMenuVariable* target = FindVariable(reference);
        if (!target)
        {
            const char* keyword = code == CMD_ADD        ? "ADD"
                                  : code == CMD_SUB      ? "SUB"
                                  : code == CMD_MULTIPLY ? "MULTIPLY"
                                                         : "DIVIDE";
            Trace(0, TRACE_FRONTEND, "ERROR: (%s %s) No variable passed\n", keyword, reference);
            return 1;
        }
        switch (code)
        {
        case CMD_ADD:
            target->AddReal(operand);
            break;
        case CMD_SUB:
            target->SubReal(operand);
            break;
        case CMD_MULTIPLY:
            target->MulReal(operand);
            break;
        default:
            target->DivReal(operand);
            break;
        }
        return 1;
    }
    case CMD_PRINTF:
    {
        ReadWord(text, position, reference, sizeof(reference));
        CMenuVariable* variable = FindVariable(reference);
        // A word that names no variable is printed as the message itself.
        if (!variable)
        {
            Trace(0, TRACE_FRONTEND, "MENU PRINT: %s\n", reference);
            return 1;
        }
        const char* name = variable->GetName();
        switch (variable->GetValueType())
        {
        case MenuValueType::String:
        {
            const char* value = variable->GetString();
            // Passing null for %s is undefined, hence the empty text.
            DebugPrintf("MENU PRINT: %s = %s\n", name, value ? value : "");
            break;
        }
        case MenuValueType::Real:
        {
            float value = 0.0f;
            variable->GetReal(&value);
            DebugPrintf("MENU PRINT: %s = %f\n", name, static_cast<double>(value));
            break;
        }
        case MenuValueType::Int:
        {
            int32_t value = 0;
            variable->GetInt(&value);
            DebugPrintf("MENU PRINT: %s = %d\n", name, value);
            break;
        }
        case MenuValueType::None:
            break;
        }
        return 1;
    }
    case CMD_GETSTARTPARAMETER:
    {
        ReadWord(text, position, reference, sizeof(reference));
        CMenuVariable* target = FindVariable(reference);
        if (!target)
        {
            Trace(0, TRACE_FRONTEND, "ERROR: (GETSTARTPARAMETER) Variable '%s' not found\n", reference);
            return 1;
        }
        CMenuScriptHandler* handler = GetHandler();
        target->SetInt(handler ? handler->GetStartParameter() : 0);
        return 1;
    }
    default:
        return 0;
    }
}
