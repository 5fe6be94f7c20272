/*
 * Turns a component's script text into linked lists of render commands, one list per object state,
 * and plays them back on the 2D overlay for a given object. Parse looks up each command word, lets
 * ParseCommand fill in the arguments and appends the record to the list of the current STATE.
 * Render picks lists by the object's flags and hands their records to Execute, which takes numbers
 * from GetValue and strings from GetText. The commands share the overlay's corners, texture and
 * font, so a setting must come before the draw command that relies on it.
 */
#include "frontend/menu_component.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "overlay/onscreen.h"
#include "frontend/menu_image.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_text.h"
#include "frontend/menu_trace.h"

namespace
{

// The four colour commands and their per-vertex forms must stay in the same order, because Execute
// turns one into the other by subtracting a fixed distance: RC_SETBLUEVERTEX 36 minus 4 is
// RC_SETBLUE 32.
enum : int32_t
{
    RC_NOTEXTURE = 20,
    RC_TEXTURE = 21,
    RC_SETSRCALPHA = 22,
    RC_SETDESTALPHA = 23,
    RC_SETDITHER = 24,
    RC_SETBILINEAR = 25,
    RC_SETZBUFFER = 26,
    RC_SETLIGHTS = 27,
    RC_STATE = 28,
    RC_ENDSTATE = 29,
    RC_SETRED = 30,
    RC_SETGREEN = 31,
    RC_SETBLUE = 32,
    RC_SETALPHA = 33,
    RC_SETREDVERTEX = 34,
    RC_SETGREENVERTEX = 35,
    RC_SETBLUEVERTEX = 36,
    RC_SETALPHAVERTEX = 37,
    RC_SETX1 = 38,
    RC_SETY1 = 39,
    RC_SETX2 = 40,
    RC_SETY2 = 41,
    RC_SET3DX = 42,
    RC_SET3DY = 43,
    RC_SET3DZ = 44,
    RC_SETW = 45,
    RC_SETH = 46,
    RC_SETU1 = 47,
    RC_SETV1 = 48,
    RC_SETU2 = 49,
    RC_SETV2 = 50,
    RC_SETFONT = 51,
    RC_SETFONTSTYLE = 52,
    RC_DRAWQUAD = 53,
    RC_DRAWTEXTUREDQUAD = 54,
    RC_DRAWTEXT = 55,
    RC_DRAW3DTEXT = 56,
    RC_SETCLIPX1 = 57,
    RC_SETCLIPX2 = 58,
    RC_SETCLIPY1 = 59,
    RC_SETCLIPY2 = 60,
    RC_ENDCOMPONENT = 61,
};

struct CNamedNumber
{
    const char* m_Name;
    int32_t m_Number;
};

// These names must be in capitals: Parse upper-cases the script's word and then compares it case
// by case.
constexpr CNamedNumber kCommands[] = {
    {"NOTEXTURE", RC_NOTEXTURE},
    {"TEXTURE", RC_TEXTURE},
    {"SETSRCALPHA", RC_SETSRCALPHA},
    {"SETDESTALPHA", RC_SETDESTALPHA},
    {"SETDITHER", RC_SETDITHER},
    {"SETBILINEAR", RC_SETBILINEAR},
    {"SETZBUFFER", RC_SETZBUFFER},
    {"SETLIGHTS", RC_SETLIGHTS},
    {"STATE", RC_STATE},
    {"ENDSTATE", RC_ENDSTATE},
    {"SETRED", RC_SETRED},
    {"SETGREEN", RC_SETGREEN},
    {"SETBLUE", RC_SETBLUE},
    {"SETALPHA", RC_SETALPHA},
    {"SETREDVERTEX", RC_SETREDVERTEX},
    {"SETGREENVERTEX", RC_SETGREENVERTEX},
    {"SETBLUEVERTEX", RC_SETBLUEVERTEX},
    {"SETALPHAVERTEX", RC_SETALPHAVERTEX},
    {"SETX1", RC_SETX1},
    {"SETY1", RC_SETY1},
    {"SETX2", RC_SETX2},
    {"SETY2", RC_SETY2},
    {"SET3DX", RC_SET3DX},
    {"SET3DY", RC_SET3DY},
    {"SET3DZ", RC_SET3DZ},
    {"SETW", RC_SETW},
    {"SETH", RC_SETH},
    {"SETU1", RC_SETU1},
    {"SETV1", RC_SETV1},
    {"SETU2", RC_SETU2},
    {"SETV2", RC_SETV2},
    {"DRAWQUAD", RC_DRAWQUAD},
    {"DRAWTEXTUREDQUAD", RC_DRAWTEXTUREDQUAD},
    {"SETFONT", RC_SETFONT},
    {"SETFONTSTYLE", RC_SETFONTSTYLE},
    {"DRAWTEXT", RC_DRAWTEXT},
    {"DRAW3DTEXT", RC_DRAW3DTEXT},
    {"SETCLIPX1", RC_SETCLIPX1},
    {"SETCLIPX2", RC_SETCLIPX2},
    {"SETCLIPY1", RC_SETCLIPY1},
    {"SETCLIPY2", RC_SETCLIPY2},
    {"ENDCOMPONENT", RC_ENDCOMPONENT},
};

// Red to alpha must stay next to each other, since IsColourOperand tests them as one range.
enum : int32_t
{
    OP_X1 = 0,
    OP_Y1 = 1,
    OP_X2 = 2,
    OP_Y2 = 3,
    OP_3DX = 4,
    OP_3DY = 5,
    OP_3DZ = 6,
    OP_U1 = 7,
    OP_V1 = 8,
    OP_U2 = 9,
    OP_V2 = 10,
    OP_W = 11,
    OP_H = 12,
    OP_CX = 13,
    OP_CY = 14,
    OP_RED = 15,
    OP_GREEN = 16,
    OP_BLUE = 17,
    OP_ALPHA = 18,
    OP_TEXT = 19,
    OP_IMAGENAME = 20,
    OP_COMPRESSEDIMAGENAME = 21,
    OP_FONT = 22,
    OP_FONTSTYLE = 23,
    OP_TEMP = 24,
};

constexpr CNamedNumber kOperands[] = {
    {"OBJX1", OP_X1},
    {"OBJY1", OP_Y1},
    {"OBJX2", OP_X2},
    {"OBJY2", OP_Y2},
    {"OBJCX", OP_CX},
    {"OBJCY", OP_CY},
    {"OBJU1", OP_U1},
    {"OBJV1", OP_V1},
    {"OBJU2", OP_U2},
    {"OBJV2", OP_V2},
    {"OBJ3DX", OP_3DX},
    {"OBJ3DY", OP_3DY},
    {"OBJ3DZ", OP_3DZ},
    {"OBJW", OP_W},
    {"OBJH", OP_H},
    {"OBJRED", OP_RED},
    {"OBJGREEN", OP_GREEN},
    {"OBJBLUE", OP_BLUE},
    {"OBJALPHA", OP_ALPHA},
    {"OBJTEXT", OP_TEXT},
    {"OBJIMAGENAME", OP_IMAGENAME},
    {"OBJCOMPRESSEDIMAGENAME", OP_COMPRESSEDIMAGENAME},
    {"OBJFONT", OP_FONT},
    {"OBJFONTSTYLE", OP_FONTSTYLE},
    {"OBJTEMP", OP_TEMP},
};

// The numbers are values of CMenuComponent::List, and Parse casts them straight to a list index.
constexpr CNamedNumber kStates[] = {
    {"INIT", CMenuComponent::LIST_INIT},
    {"ENABLED", CMenuComponent::LIST_ENABLED},
    {"DISABLED", CMenuComponent::LIST_DISABLED},
    {"HILIGHTED", CMenuComponent::LIST_HILIGHTED},
    {"NOTHILIGHTED", CMenuComponent::LIST_NOTHILIGHTED},
    {"ACTIVE", CMenuComponent::LIST_ACTIVE},
    {"INACTIVE", CMenuComponent::LIST_INACTIVE},
    {"SELECTED", CMenuComponent::LIST_SELECTED},
    {"UNSELECTED", CMenuComponent::LIST_UNSELECTED},
};

// Longer words are cut to 31 characters but still consumed whole, so the position ends up behind
// the word either way.
constexpr size_t kWordSize = 32;      // a command word, terminator included
constexpr size_t kArgumentSize = 256; // an argument, terminator included

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The operators count as argument characters, so they need blanks around them. "OBJX1 + 3" reads
// as three arguments, while "OBJX1+3" is a single one that matches no operand.
bool IsArgumentChar(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '+' || c == '*' || c == '/';
}

// Skips to the next letter, passing over "//" and "/* */" comments; false at
// the end of the text.
bool SkipToLetter(const char* text, int32_t* position)
{
    int32_t p = *position;
    while (text[p] != '\0' && !IsLetter(text[p]))
    {
        if (text[p] == '/' && text[p + 1] == '/')
        {
            while (text[p] != '\0' && text[p] != '\n')
                ++p;
            continue;
        }
        if (text[p] == '/' && text[p + 1] == '*')
        {
            const char* end = std::strstr(text + p + 2, "*/");
            // A comment that is never closed does not swallow the rest of the text: only its
            // opening is passed over, and the search for a letter goes on inside it.
            p = end ? static_cast<int32_t>(end - text) + 2 : p + 1;
            continue;
        }
        ++p;
    }
    *position = p;
    return text[p] != '\0';
}

// Leaves the position behind the line feed, or on the terminator when the last line has none.
void SkipLine(const char* text, int32_t* position)
{
    int32_t p = *position;
    while (text[p] != '\0' && text[p] != '\n')
        ++p;
    if (text[p] == '\n')
        ++p;
    *position = p;
}

// One argument: letters, digits and "-_+*/" upper-cased, or quoted text as
// written; a line feed before any of them ends the argument empty.
void ReadArgument(const char* text, int32_t* position, char* buffer, size_t size)
{
    int32_t p = *position;
    size_t length = 0;
    auto put = [&](char c)
    {
        // Characters beyond the buffer are dropped, with one place kept for the terminator. The
        // reading still goes on to the end of the argument, so the caller does not resume in the
        // middle of it.
        if (length + 1 < size)
            buffer[length++] = c;
    };
    // Blanks, tabs, commas and other punctuation before the argument are passed over. The line
    // feed is left unread, so a command without its argument does not take a word from the next
    // line.
    while (text[p] != '\0' && text[p] != '\n' && text[p] != '"' && !IsArgumentChar(text[p]))
        ++p;
    // Quoted text keeps its case and may hold blanks and even line feeds. Without a closing quote
    // it runs to the end of the script.
    if (text[p] == '"')
    {
        ++p;
        while (text[p] != '\0' && text[p] != '"')
            put(text[p++]);
        if (text[p] == '"')
            ++p;
    }
    else
    {
        while (IsArgumentChar(text[p]))
            put(rt::ToUpper(text[p++]));
    }
    buffer[length] = '\0';
    *position = p;
}

// Gives the number stored with the name, not its place in the table, and -1 when the name is
// missing. The tables therefore must not use -1 as a number.
int32_t FindNamed(const CNamedNumber* table, size_t count, const char* name, bool caseBlind)
{
    for (size_t i = 0; i < count; ++i)
    {
        if ((caseBlind ? rt::StrICmp(table[i].m_Name, name) : std::strcmp(table[i].m_Name, name)) == 0)
            return table[i].m_Number;
    }
    return -1;
}

// Case is ignored because a quoted argument keeps its own: "objtext" in quotes is still the
// operand and not a literal string.
int32_t FindOperand(const char* name)
{
    return FindNamed(kOperands, std::size(kOperands), name, true);
}

// The argument's leading integer ("+3" gives 3).
int32_t IntOf(const char* argument)
{
    return LeadingInt(argument);
}

bool IsColourOperand(int32_t operand)
{
    return operand >= OP_RED && operand <= OP_ALPHA;
}

// The colour is packed with alpha in the top byte, then red, green and blue. Only the addressed
// byte is replaced: setting green to 128 in 0xFF102030 gives 0xFF108030. Values outside 0 to 255
// are clamped first, so that they cannot spill into a neighbouring byte.
void SetCornerComponent(RwIm2DVertex* vertex, int32_t code, int32_t value)
{
    const uint32_t byte = static_cast<uint32_t>(std::clamp(value, 0, 255));
    const int shift = code == RC_SETRED ? 16 : code == RC_SETGREEN ? 8 : code == RC_SETBLUE ? 0 : 24;
    vertex->emissiveColor = (vertex->emissiveColor & ~(0xFFu << shift)) | (byte << shift);
}

// RwRenderStateSet takes its value as a pointer, so plain numbers are passed in pointer form.
void* StateValue(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

} // namespace

CMenuComponent::~CMenuComponent()
{
    // Long lists are unlinked one record at a time.
    for (std::unique_ptr<CMenuRenderCommand>& list : m_Lists)
    {
        while (list)
        {
            // The move takes the next record out of the old head before the head is deleted. Left
            // to the default destructors, each record would delete its successor recursively, and
            // a long list could exhaust the stack.
            list = std::move(list->m_Next);
        }
    }
}

// Appends to the lists already present rather than replacing them. The result is always true; an
// unknown command is traced and its line skipped, and the commands after it are still read.
bool CMenuComponent::Parse(const char* text, int32_t* position)
{
    int32_t p = *position;
    List current = LIST_DEFAULT;
    // The last record appended to each list during this call, which saves walking the list for
    // every command. A null entry means nothing was added to that list yet.
    CMenuRenderCommand* tails[LIST_COUNT] = {};
    char word[kWordSize];
    while (SkipToLetter(text, &p))
    {
        size_t length = 0;
        while (IsLetter(text[p]) || (text[p] >= '0' && text[p] <= '9'))
        {
            if (length + 1 < sizeof(word))
                word[length++] = rt::ToUpper(text[p]);
            ++p;
        }
        word[length] = '\0';
        const int32_t code = FindNamed(kCommands, std::size(kCommands), word, false);
        if (code == RC_ENDCOMPONENT)
        {
            break;
        }
        if (code == -1)
        {
            Trace(0, TRACE_FRONTEND, "*** COMPONENT COMMAND %s UNKNOWN ***\n", word);
            SkipLine(text, &p);
            continue;
        }
        if (code == RC_STATE)
        {
            char state[kArgumentSize];
            ReadArgument(text, &p, state, sizeof(state));
            const int32_t list = FindNamed(kStates, std::size(kStates), state, false);
            // An unknown state name leaves the current list as it was, so the commands that follow
            // join the list of the state before it.
            if (list != -1)
                current = static_cast<List>(list);
            continue;
        }
        if (code == RC_ENDSTATE)
        {
            current = LIST_DEFAULT;
            continue;
        }
        auto command = std::make_unique<CMenuRenderCommand>();
        command->m_Code = code;
        command->m_Operand = -1;
        // The record is filled in before it is linked. Script order is kept within a list, because
        // Render replays the records in exactly that order.
        ParseCommand(command.get(), text, &p);
        CMenuRenderCommand* added = command.get();
        if (tails[current])
        {
            tails[current]->m_Next = std::move(command);
        }
        else
        {
            // First command for this list in this call: the list may still hold records from an
            // earlier Parse, so its end is searched for once.
            CMenuRenderCommand* last = m_Lists[current].get();
            while (last && last->m_Next)
                last = last->m_Next.get();
            if (last)
                last->m_Next = std::move(command);
            else
                m_Lists[current] = std::move(command);
        }
        tails[current] = added;
    }
    *position = p;
    return true;
}

// Reads the arguments of one command into a record whose code is already set. Fields without an
// argument keep their defaults, and operand -1 is what later marks a plain constant. Commands with
// special arguments return from their case; the others go on to the shared number form below the
// switch.
void CMenuComponent::ParseCommand(CMenuRenderCommand* command, const char* text, int32_t* position)
{
    char argument[kArgumentSize];
    switch (command->m_Code)
    {
    case RC_NOTEXTURE:
    case RC_DRAWQUAD:
    case RC_DRAWTEXTUREDQUAD:
        return;
    case RC_TEXTURE:
        ReadArgument(text, position, argument, sizeof(argument));
        // An operand name is tried first, then a signed number, then an image name. The sign is
        // what marks a number: "+12" becomes image number 12, while "12" is looked up as an image
        // called 12.
        if (const int32_t operand = FindOperand(argument); operand != -1)
            command->m_Operand = operand;
        else if (argument[0] == '+' || argument[0] == '-')
            command->m_Value = IntOf(argument);
        else if (argument[0] != '\0')
            command->m_Text = CopyMenuText(argument);
        return;
    case RC_SETSRCALPHA:
    case RC_SETDESTALPHA:
    {
        static constexpr CNamedNumber kBlends[] = {
            {"SRCALPHA", 0}, {"INVSRCALPHA", 1}, {"ONE", 2}, {"ZERO", 3}};
        ReadArgument(text, position, argument, sizeof(argument));
        // An unknown or absent blend name gives -1, which is raised to 0 and so means SRCALPHA.
        command->m_Value = std::max(FindNamed(kBlends, std::size(kBlends), argument, false), 0);
        return;
    }
    case RC_SETDITHER:
    case RC_SETBILINEAR:
    case RC_SETZBUFFER:
    case RC_SETLIGHTS:
        ReadArgument(text, position, argument, sizeof(argument));
        command->m_Value = IntOf(argument);
        return;
    case RC_DRAWTEXT:
    case RC_DRAW3DTEXT:
        ReadArgument(text, position, argument, sizeof(argument));
        // A literal string that equals an operand name cannot be drawn, as it is taken for the
        // operand.
        if (const int32_t operand = FindOperand(argument); operand != -1)
            command->m_Operand = operand;
        else if (argument[0] != '\0')
            command->m_Text = CopyMenuText(argument);
        return;
    case RC_SETREDVERTEX:
    case RC_SETGREENVERTEX:
    case RC_SETBLUEVERTEX:
    case RC_SETALPHAVERTEX:
        ReadArgument(text, position, argument, sizeof(argument));
        // The corner number comes first; the colour value after it is read by the shared code
        // below.
        command->m_Vertex = IntOf(argument);
        break;
    default:
        break;
    }
    // The number form is a constant, an operand, or an operand with an operator and a constant.
    // "SETW 64" stores value 64 and no operand; "SETX2 OBJX1 + 10" stores operand 0, operator 0
    // and value 10.
    ReadArgument(text, position, argument, sizeof(argument));
    const int32_t operand = FindOperand(argument);
    if (operand == -1)
    {
        command->m_Value = IntOf(argument);
        return;
    }
    command->m_Operand = operand;
    ReadArgument(text, position, argument, sizeof(argument));
    static constexpr CNamedNumber kOperators[] = {{"+", 0}, {"-", 1}, {"/", 2}, {"*", 3}};
    const int32_t op = FindNamed(kOperators, std::size(kOperators), argument, false);
    // An operand alone ends here, since the empty argument matches no operator. The operator stays
    // -1 and GetValue returns the operand unchanged. An unknown operator is treated the same way,
    // and the rest of its line is dropped.
    if (op == -1)
    {
        SkipLine(text, position);
        return;
    }
    command->m_Operator = op;
    ReadArgument(text, position, argument, sizeof(argument));
    command->m_Value = IntOf(argument);
}

// Works out the number afresh at each draw, so a recipe follows the object as it moves, fades or
// changes size. The corner matters only to the colour operands; the rest give the same result for
// all four.
float CMenuComponent::GetValue(const CMenuRenderCommand& command, CMenuObject* object, int32_t corner)
{
    // The shown position is relative to the parent, so the parent's position is added to get the
    // place on the screen.
    const float x1 = static_cast<float>(object->GetParentX()) + object->m_ShownX;
    const float y1 = static_cast<float>(object->GetParentY()) + object->m_ShownY;
    const int32_t c = std::clamp(corner, 0, 3);
    float operand = 0.0f;
    switch (command.m_Operand)
    {
    case OP_X1:
        operand = x1;
        break;
    case OP_Y1:
        operand = y1;
        break;
    case OP_X2:
        operand = x1 + object->m_Width;
        break;
    case OP_Y2:
        operand = y1 + object->m_Height;
        break;
    case OP_CX:
        operand = (x1 + x1 + object->m_Width) / 2.0f;
        break;
    case OP_CY:
        operand = (y1 + y1 + object->m_Height) / 2.0f;
        break;
    case OP_U1:
        operand = static_cast<float>(object->m_TexLeft);
        break;
    case OP_V1:
        operand = static_cast<float>(object->m_TexTop);
        break;
    case OP_U2:
        operand = static_cast<float>(object->m_TexRight);
        break;
    case OP_V2:
        operand = static_cast<float>(object->m_TexBottom);
        break;
    case OP_W:
        operand = object->m_Width;
        break;
    case OP_H:
        operand = object->m_Height;
        break;
    case OP_RED:
        operand = object->m_Red[c];
        break;
    case OP_GREEN:
        operand = object->m_Green[c];
        break;
    case OP_BLUE:
        operand = object->m_Blue[c];
        break;
    case OP_ALPHA:
        // The object's overall fade is applied here: a corner alpha of 200 at a render alpha of
        // 0.5 gives 100.
        operand = static_cast<float>(object->m_Alpha[c]) * object->m_RenderAlpha;
        break;
    case OP_FONT:
        operand = object->m_Font;
        break;
    case OP_FONTSTYLE:
        operand = object->m_FontStyle;
        break;
    case OP_TEMP:
        operand = static_cast<float>(object->m_TempValue);
        break;
    default:
        // A plain constant comes back at once, without an operator and without the colour clamp.
        // SetCornerComponent clamps it when it is used as a colour.
        return static_cast<float>(command.m_Value);
    }
    const float value = static_cast<float>(command.m_Value);
    switch (command.m_Operator)
    {
    case 0:
        operand += value;
        break;
    case 1:
        operand -= value;
        break;
    case 2:
        // A division by 0 leaves the operand as it is.
        if (value != 0.0f)
            operand /= value;
        break;
    case 3:
        operand *= value;
        break;
    default:
        break;
    }
    // The clamp comes after the operator, so the sum itself stays in range: red 200 times 2 gives
    // 255 and alpha 100 minus 150 gives 0.
    if (IsColourOperand(command.m_Operand))
    {
        operand = std::clamp(operand, 0.0f, 255.0f);
    }
    return operand;
}

// The result can be null when the command has no text of its own, so the draw commands test it
// before use.
const char* CMenuComponent::GetText(const CMenuRenderCommand& command, CMenuObject* object)
{
    return command.m_Operand == OP_TEXT ? object->GetText() : command.m_Text.get();
}

// Carries out one command on the global overlay. Nothing is restored afterwards: corners, colours,
// font and render states stay set for the following commands, and also for the next object drawn,
// unless they are set again.
void CMenuComponent::Execute(const CMenuRenderCommand& command, CMenuObject* object)
{
    COnscreen& overlay = gc_2DRender;
    // Colours, texture coordinates, font and alignment are whole numbers, so the fraction is cut
    // off and not rounded: 99.9 becomes 99.
    auto truncated = [&](int32_t corner) { return rt::TruncateToInt(GetValue(command, object, corner)); };
    switch (command.m_Code)
    {
    case RC_NOTEXTURE:
        overlay.ClearTexture();
        break;
    case RC_TEXTURE:
    {
        if (command.m_Text)
        {
            CMenuImage* image = object->FindImage(command.m_Text.get());
            // A named image that cannot be found clears the texture, so the quad does not show the
            // one left by an earlier command.
            if (image)
                overlay.SetTexture(image->GetTexture());
            else
                overlay.ClearTexture();
            break;
        }
        if (command.m_Operand == OP_IMAGENAME || command.m_Operand == OP_COMPRESSEDIMAGENAME)
        {
            CMenuImage* image = nullptr;
            const char* imageName = object->GetImageName();
            if (command.m_Operand == OP_IMAGENAME)
            {
                // An image held by the object itself goes before a search by name.
                image = object->GetImage() ? object->GetImage() : object->FindImage(imageName);
            }
            else if (imageName)
            {
                char second[MENU_WORD_SIZE + 2];
                // The compressed form of an image is found under the image's name with a small c
                // added: FLAG becomes FLAGc.
                rt::FormatBounded(second, sizeof(second), "%sc", imageName);
                image = object->FindImage(second);
            }
            if (image)
                overlay.SetTexture(image->GetTexture());
            else if (!(object->GetName() && rt::StrICmp(object->GetName(), "DUMMY") == 0))
                overlay.ClearTexture();
            break;
        }
        overlay.SetImage(command.m_Value);
        break;
    }
    case RC_SETSRCALPHA:
    case RC_SETDESTALPHA:
    {
        static constexpr RwBlendFunction kBlends[] = {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, rwBLENDONE,
                                                      rwBLENDZERO};
        const RwBlendFunction blend = kBlends[std::clamp(command.m_Value, 0, 3)];
        RwRenderStateSet(command.m_Code == RC_SETSRCALPHA ? rwRENDERSTATESRCBLEND : rwRENDERSTATEDESTBLEND,
                         StateValue(blend));
        break;
    }
    case RC_SETDITHER:
        overlay.Flush();
        break;
    case RC_SETBILINEAR:
        overlay.Flush();
        RwRenderStateSet(rwRENDERSTATETEXTUREFILTER,
                         StateValue(command.m_Value != 0 ? rwFILTERLINEAR : rwFILTERNEAREST));
        break;
    case RC_SETZBUFFER:
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(command.m_Value != 0 ? 1 : 0));
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(command.m_Value != 0 ? 1 : 0));
        break;
    case RC_SETLIGHTS:
        // An object without a handler leaves the lights as they are.
        if (CMenuScriptHandler* handler = object->GetHandler())
        {
            if (command.m_Value != 0)
                handler->AddLights();
            else
                handler->RemoveLights();
        }
        break;
    case RC_SETRED:
    case RC_SETGREEN:
    case RC_SETBLUE:
    case RC_SETALPHA:
        // The value is worked out per corner because an object can have a different colour at each
        // one; a single value would flatten its gradient.
        for (int32_t corner = 0; corner < 4; ++corner)
            SetCornerComponent(overlay.m_Corner[corner], command.m_Code, truncated(corner));
        break;
    case RC_SETREDVERTEX:
    case RC_SETGREENVERTEX:
    case RC_SETBLUEVERTEX:
    case RC_SETALPHAVERTEX:
        // A corner number outside 0 to 3 from the script is ignored, as it would index past the
        // corner array.
        if (command.m_Vertex >= 0 && command.m_Vertex < 4)
        {
            SetCornerComponent(overlay.m_Corner[command.m_Vertex],
                               command.m_Code - (RC_SETREDVERTEX - RC_SETRED), truncated(command.m_Vertex));
        }
        break;
    case RC_SETX1:
    {
        // Both left corners move together to keep the quad upright, and m_QuadLeft keeps the same
        // raster value.
        const float x = overlay.ToRasterX(GetValue(command, object, 0));
        overlay.m_Corner[COnscreen::TOP_LEFT]->x = overlay.m_Corner[COnscreen::BOTTOM_LEFT]->x = x;
        overlay.m_QuadLeft = x;
        break;
    }
    case RC_SETY1:
    {
        const float y = overlay.ToRasterY(GetValue(command, object, 0));
        overlay.m_Corner[COnscreen::TOP_LEFT]->y = overlay.m_Corner[COnscreen::TOP_RIGHT]->y = y;
        overlay.m_QuadTop = y;
        break;
    }
    case RC_SETX2:
        overlay.SetQuadRight(GetValue(command, object, 0));
        break;
    case RC_SETY2:
        overlay.SetQuadBottom(GetValue(command, object, 0));
        break;
    case RC_SETW:
        overlay.SetQuadWidth(GetValue(command, object, 0));
        break;
    case RC_SETH:
        overlay.SetQuadHeight(GetValue(command, object, 0));
        break;
    case RC_SET3DX:
        overlay.m_Text3DX = GetValue(command, object, 0);
        break;
    case RC_SET3DY:
        overlay.m_Text3DY = GetValue(command, object, 0);
        break;
    case RC_SET3DZ:
        overlay.m_Text3DZ = GetValue(command, object, 0);
        break;
    case RC_SETU1:
        overlay.SetLeftU(truncated(0));
        break;
    case RC_SETV1:
        // The top texture coordinate is also kept in the object for OBJTEMP. With OBJV1 at 64,
        // "SETV1 OBJV1 + 32" stores 96, and a later "SETV2 OBJTEMP + 16" gives 112.
        object->m_TempValue = truncated(0);
        overlay.SetTopV(object->m_TempValue);
        break;
    case RC_SETU2:
        overlay.SetRightU(truncated(0));
        break;
    case RC_SETV2:
        overlay.SetBottomV(truncated(0));
        break;
    case RC_SETFONT:
        // The font number can come from a script or an object, so it is clamped to the fonts that
        // exist.
        overlay.m_CurrentFont = std::clamp(truncated(0), 0, COnscreen::kNumFonts - 1);
        break;
    case RC_SETFONTSTYLE:
        overlay.m_TextAlign = truncated(0);
        break;
    case RC_DRAWQUAD:
        overlay.AddQuad();
        break;
    case RC_DRAWTEXTUREDQUAD:
        overlay.AddTexturedQuad();
        break;
    case RC_DRAWTEXT:
        if (const char* text = GetText(command, object))
            overlay.DrawText(text);
        break;
    case RC_DRAW3DTEXT:
        if (const char* text = GetText(command, object))
            overlay.Draw3DText(text);
        break;
    case RC_SETCLIPX1:
        overlay.SetClipLeft(GetValue(command, object, 0));
        break;
    case RC_SETCLIPX2:
        overlay.SetClipRight(GetValue(command, object, 0));
        break;
    case RC_SETCLIPY1:
        overlay.SetClipTop(GetValue(command, object, 0));
        break;
    case RC_SETCLIPY2:
        overlay.SetClipBottom(GetValue(command, object, 0));
        break;
    default:
        break;
    }
}

// Later lists override earlier ones, as they write the same overlay settings. An enabled,
// highlighted and unselected object runs INIT, ENABLED, HILIGHTED, UNSELECTED and the default
// list. The default list comes last, so draw commands placed there see the settings chosen by the
// state.
void CMenuComponent::Render(CMenuObject* object) const
{
    const uint16_t flags = object->GetFlags();
    const List order[] = {
        LIST_INIT,
        LIST_ENABLED,
        (flags & MENU_FLAG_ENABLED) ? LIST_COUNT : LIST_DISABLED,
        (flags & MENU_FLAG_HILIGHTED) ? LIST_HILIGHTED : LIST_NOTHILIGHTED,
        (flags & MENU_FLAG_SELECTED) ? LIST_SELECTED : LIST_UNSELECTED,
        LIST_DEFAULT,
    };
    for (List list : order)
    {
        if (list == LIST_COUNT)
            continue;
        for (const CMenuRenderCommand* command = m_Lists[list].get(); command;
             command = command->m_Next.get())
            Execute(*command, object);
    }
}
