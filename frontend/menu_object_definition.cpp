// The object definition commands (the lines between OBJECT and END, also
// usable in the object's own blocks) and the commands on named objects.
#include <cstdint>
#include <cstdio>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "overlay/onscreen.h"
#include "frontend/menu_container.h"
#include "frontend/menu_effect.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_model.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_trace.h"

namespace
{

// Carries out two groups of menu script commands for CMenuObject: those that define or change the
// object itself, and those that act on another object given by name. Both read their arguments
// from the shared text position, apply them through setters or fields, and return 1 when the code
// was theirs and 0 when it was not. Named targets are looked up through FindNamedTarget among the
// children of the object's parent, so an object without a parent can reach none. The helpers
// narrow numbers to bytes, find keyword texts for messages, resolve string defines and check for
// models.
uint8_t LowByte(float value)
{
    // The fraction is dropped and higher bits are cut off, not clamped: 255.9 gives 255, 300 gives
    // 44 and -1 gives 255. The unsigned step makes the masking of negative values well defined.
    return static_cast<uint8_t>(static_cast<uint32_t>(rt::TruncateToInt(value)) & 0xFFu);
}

// Searches the keyword table backwards from code to text, for log messages only. The table must
// end with a row of code -1; if several rows share a code, the first one is used.
const char* KeywordText(int32_t code)
{
    for (const CMenuKeyword* row = g_MenuKeywords; row->m_Code != -1; ++row)
    {
        if (row->m_Code == code)
        {
            return row->m_Keyword;
        }
    }
    // Empty rather than null, so the result can go straight into a %s.
    return "";
}

// The text a TEXT or SETTEXT value gives through a string define: false when
// the word names no define; a define without value logs and gives null.
bool DefineText(CMenuObject* object, const char* word, const char** text)
{
    CMenuScriptHandler* handler = object->GetHandler();
    // An object without a handler is treated as if the word named no define, and the caller goes
    // on to its next reading.
    CMenuStringDefine* define = handler ? handler->FindStringDefineNode(word) : nullptr;
    if (!define)
    {
        return false;
    }
    *text = define->GetValue();
    if (!*text)
    {
        // The result is still true: the word did name a define, so the caller must not go on to
        // take it for a variable or for literal text.
        Trace(0, TRACE_FRONTEND, "   DEFINE Not of type STRING\n");
    }
    return true;
}

// The 3D model commands act on 3D model objects only: the target as a
// model, or null (logged) for any other object.
CMenuModel* AsModel(int32_t code, CMenuObject* target)
{
    if (target->GetType() == MenuNodeType::Model)
    {
        // The cast has no check of its own and relies on the type test above.
        return static_cast<CMenuModel*>(target);
    }
    Trace(0, TRACE_FRONTEND, "  (%s) Object %s is not a 3D model\n", KeywordText(code),
          target->GetName() ? target->GetName() : "");
    return nullptr;
}

} // namespace

// Changes this object only. The switch is also reached from blocks, so the commands can run again
// after the definition, and their order matters where one reads what another has set, as POSITION
// does with CENTERED, FONT and TEXT.
int32_t CMenuObject::ProcessDefinitionCommand(int32_t code, const char* text, int32_t* position)
{
    switch (code)
    {
    case CMD_TEXT:
    {
        char word[MENU_DEFINE_VALUE_SIZE];
        // Quoting forces literal text. An unquoted word is tried as a string define, then as a
        // variable with a string, and only then used as the text itself, in upper case.
        if (ReadWord(text, position, word, sizeof(word)))
        {
            SetText(word);
            return 1;
        }
        const char* defined = nullptr;
        if (DefineText(this, word, &defined))
        {
            if (defined)
            {
                SetText(defined);
            }
            return 1;
        }
        CMenuVariable* variable = FindVariable(word);
        // A variable whose GetString gives null is passed over, and its name becomes the text.
        if (variable && variable->GetString())
        {
            // Keeps a pointer to the variable instead of handing its current characters to
            // SetText, as SETTEXT does for a named object.
            m_TextVariable = variable;
            return 1;
        }
        SetText(word);
        return 1;
    }
    case CMD_POSITION:
    case CMD_APOSITION:
    case CMD_POSWH:
    case CMD_APOSWH:
    {
        // All four numbers are read before the code is looked at, because the forms differ only in
        // what the last two mean.
        const float a = ReadNumber(text, position);
        const float b = ReadNumber(text, position);
        const float c = ReadNumber(text, position);
        const float d = ReadNumber(text, position);
        m_X = a;
        m_Y = b;
        // The WH forms give a size, the others a far corner: POSWH 10 20 100 40 and POSITION 10 20
        // 110 60 both yield width 100 and height 40 when the object is not centered.
        if (code == CMD_POSWH || code == CMD_APOSWH)
        {
            m_Width = c;
            m_Height = d;
        }
        else if (code == CMD_POSITION && m_Centered)
        {
            // The distance from x at which a text of this width starts when it
            // is centred in a box of width c.
            const int32_t textWidth = gc_2DRender.GetTextWidth(m_Font, GetText());
            // For c = 200 and a text 60 wide this gives 100 - 30 = 70. Both halves are integer
            // divisions, so 201 and 61 give 70 as well. The text is measured now, so the font and
            // text have to be set before this command.
            m_Width = static_cast<float>(rt::TruncateToInt(c) / 2 - textWidth / 2);
            m_Height = d;
        }
        else
        {
            // APOSITION comes here even for a centered object.
            m_Width = c - a;
            m_Height = d - b;
        }
        return 1;
    }
    case CMD_CENTERED:
        // Has to precede POSITION, which reads the flag while it runs; setting it later does not
        // recompute the width.
        m_Centered = true;
        return 1;
    case CMD_RESIDENT:
        SetFlag(MENU_FLAG_RESIDENT, true);
        return 1;
    case CMD_COLOR:
    {
        // Separate statements fix the reading order. As arguments of one call the reads could run
        // in any order, and the colour parts would change places.
        const uint8_t r = LowByte(ReadNumber(text, position));
        const uint8_t g = LowByte(ReadNumber(text, position));
        const uint8_t b = LowByte(ReadNumber(text, position));
        const uint8_t a = LowByte(ReadNumber(text, position));
        SetColor(r, g, b, a);
        // COLOR also resets the render alpha; SETCOLOR makes the same SetColor call without this
        // step.
        m_RenderAlpha = 1.0f;
        return 1;
    }
    case CMD_FONT:
        m_Font = LowByte(ReadNumber(text, position));
        m_FontStyle = LowByte(ReadNumber(text, position));
        return 1;
    case CMD_IMAGE:
    {
        char name[MENU_WORD_SIZE];
        ReadWord(text, position, name, sizeof(name));
        SetImage(name);
        return 1;
    }
    case CMD_TEXCOORDS:
    {
        const float x = ReadNumber(text, position);
        const float y = ReadNumber(text, position);
        const float w = ReadNumber(text, position);
        const float h = ReadNumber(text, position);
        SetClipRect(x, y, w, h);
        return 1;
    }
    case CMD_USETEXDICTIONARY:
    {
        const int32_t slot = rt::TruncateToInt(ReadNumber(text, position));
        // Out-of-range slots move to the nearest end: -3 becomes 0 and MENU_TEX_SLOTS becomes
        // MENU_TEX_SLOTS - 1. This happens before the narrowing to 16 bits, so a large number
        // cannot wrap into the range.
        m_TexSlot = static_cast<int16_t>(slot < 0                    ? 0
                                         : slot > MENU_TEX_SLOTS - 1 ? MENU_TEX_SLOTS - 1
                                                                     : slot);
        return 1;
    }
    case CMD_EFFECTON:
    case CMD_EFFECTOFF:
    {
        char name[MENU_WORD_SIZE];
        ReadWord(text, position, name, sizeof(name));
        const float delay = ReadNumber(text, position);
        const float speed = ReadNumber(text, position);
        const CMenuEffectType type = FindEffectType(name);
        const bool on = code == CMD_EFFECTON;
        // An unknown effect name creates and changes no effect here, but the delay and speed below
        // still apply to one the object already has.
        if (type.m_Kind != MENU_EFFECT_NONE)
        {
            CMenuEffect* effect = on ? MakeEffectOn() : MakeEffectOff();
            effect->Set(type.m_Kind, type.m_DirectionX, type.m_DirectionY, on);
        }
        if (CMenuEffect* effect = on ? GetEffectOn() : GetEffectOff())
        {
            // Delay and speed are cut to one byte, so 300 becomes 44. SETEFFECTONDELAY keeps 16
            // bits instead.
            effect->SetDelay(LowByte(delay));
            effect->m_Speed = LowByte(speed);
        }
        return 1;
    }
    case CMD_HILIGHTON:
        SetFlag(MENU_FLAG_HILIGHTED, true);
        return 1;
    case CMD_HILIGHTOFF:
        SetFlag(MENU_FLAG_HILIGHTED, false);
        return 1;
    case CMD_SELECTEDON:
        SetFlag(MENU_FLAG_SELECTED, true);
        return 1;
    case CMD_SELECTEDOFF:
        SetFlag(MENU_FLAG_SELECTED, false);
        return 1;
    case CMD_HISELON:
        // Both flags go into one mask and change in a single call.
        SetFlag(MENU_FLAG_SELECTED | MENU_FLAG_HILIGHTED, true);
        return 1;
    case CMD_HISELOFF:
        SetFlag(MENU_FLAG_SELECTED | MENU_FLAG_HILIGHTED, false);
        return 1;
    case CMD_ENABLED:
        SetFlag(MENU_FLAG_ENABLED, true);
        return 1;
    case CMD_DISABLED:
        SetFlag(MENU_FLAG_ENABLED, false);
        return 1;
    case CMD_VISIBLE:
        SetFlag(MENU_FLAG_VISIBLE, true);
        return 1;
    case CMD_NOTVISIBLE:
        SetFlag(MENU_FLAG_VISIBLE, false);
        return 1;
    case CMD_POSITION3D:
    case CMD_ROTATION3D:
    {
        const float x = ReadNumber(text, position);
        const float y = ReadNumber(text, position);
        const float z = ReadNumber(text, position);
        if (code == CMD_POSITION3D)
        {
            SetPosition(x, y, z);
        }
        else
        {
            SetRotation3D(x, y, z);
        }
        return 1;
    }
    case CMD_LOADTEXDICTIONARY:
    case CMD_DESTROYTEXDICTIONARY:
    {
        // The number is read before the handler is tested, so the position moves past it even when
        // there is no handler.
        const int32_t slot = rt::TruncateToInt(ReadNumber(text, position));
        if (CMenuScriptHandler* handler = GetHandler())
        {
            if (code == CMD_LOADTEXDICTIONARY)
            {
                handler->LoadTexDictionary(slot, true);
            }
            else
            {
                handler->DestroyTexDictionary(slot);
            }
        }
        return 1;
    }
    case CMD_AMBIENTLIGHT:
    case CMD_DIRECTLIGHT:
    case CMD_DIRECTLIGHTDIRECTION:
    {
        float values[4] = {};
        // The direction has three numbers and the colours have four. Reading a fourth for the
        // direction would swallow the next word of the script, as ReadWord goes on across line
        // ends.
        for (int i = 0; i < (code == CMD_DIRECTLIGHTDIRECTION ? 3 : 4); ++i)
        {
            values[i] = ReadNumber(text, position);
        }
        CMenuScriptHandler* handler = GetHandler();
        if (!handler)
        {
            return 1;
        }
        if (code == CMD_AMBIENTLIGHT)
        {
            handler->SetAmbientColor(values[0], values[1], values[2], values[3]);
        }
        else if (code == CMD_DIRECTLIGHT)
        {
            handler->SetDirectionalColor(values[0], values[1], values[2], values[3]);
        }
        else
        {
            handler->SetLightAngles(values[0], values[1], values[2]);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Finds a child of this object's parent by name and returns null if there is no parent or no such
// child. The messages argument decides what is logged: a null m_Where silences the missing parent,
// a false m_NotFound the missing child, and m_Keyword replaces the keyword text taken from the
// table. Callers must test the result.
CMenuObject* CMenuObject::FindNamedTarget(int32_t code, const char* name, CTargetMessages messages)
{
    const char* keyword = messages.m_Keyword ? messages.m_Keyword : KeywordText(code);
    if (!m_Parent)
    {
        if (messages.m_Where)
        {
            Trace(0, TRACE_FRONTEND, "  (%s) OBJECT not in a menu %s\n", keyword, messages.m_Where);
        }
        return nullptr;
    }
    CMenuObject* target = m_Parent->FindChild(name);
    if (!target && messages.m_NotFound)
    {
        Trace(messages.m_NotFoundLevel, TRACE_FRONTEND, "  (%s) Object %s not found\n", keyword, name);
    }
    return target;
}

// Each command reads all its arguments first, then looks up the target, then acts. A missing
// target therefore leaves the position behind the arguments, and the command still returns 1
// because it was recognised.
int32_t CMenuObject::ProcessNamedObjectCommand(int32_t code, const char* text, int32_t* position)
{
    // The two sets differ only in the word logged when the object has no parent; the search is the
    // same.
    static constexpr CTargetMessages kPage = {nullptr, "page", true, 0};
    static constexpr CTargetMessages kContainer = {nullptr, "container", true, 0};

    char name[MENU_WORD_SIZE];
    switch (code)
    {
    case CMD_SETTEXT:
    {
        char value[MENU_DEFINE_VALUE_SIZE];
        ReadWord(text, position, name, sizeof(name));
        // The quoted result has to be kept, because the buffer no longer shows whether the value
        // is literal text or a name to resolve.
        const bool quoted = ReadWord(text, position, value, sizeof(value));
        CMenuObject* target = FindNamedTarget(code, name, kPage);
        if (!target)
        {
            return 1;
        }
        const char* defined = nullptr;
        if (quoted)
        {
            target->SetText(value);
        }
        else if (DefineText(this, value, &defined))
        {
            if (defined)
            {
                target->SetText(defined);
            }
        }
        else if (CMenuVariable* variable = FindVariable(value))
        {
            char number[32];
            // The value is turned into text once, at this moment. Running SETTEXT again is what
            // brings a later value to the target.
            switch (variable->GetValueType())
            {
            case MenuValueType::Int:
            {
                int32_t v = 0;
                variable->GetInt(&v);
                std::snprintf(number, sizeof(number), "%d", v);
                target->SetText(number);
                break;
            }
            case MenuValueType::Real:
            {
                float v = 0.0f;
                variable->GetReal(&v);
                // %f writes six decimals, so 1.5 is shown as 1.500000. The size limit keeps a very
                // large value within the buffer.
                std::snprintf(number, sizeof(number), "%f", static_cast<double>(v));
                target->SetText(number);
                break;
            }
            case MenuValueType::String:
                // A string variable without a value clears the text instead of passing null on.
                target->SetText(variable->GetString() ? variable->GetString() : "");
                break;
            case MenuValueType::None:
                break;
            }
        }
        else
        {
            target->SetText(value);
        }
        return 1;
    }
    case CMD_SETIMAGE:
    {
        char image[MENU_WORD_SIZE];
        ReadWord(text, position, name, sizeof(name));
        ReadWord(text, position, image, sizeof(image));
        if (CMenuObject* target = FindNamedTarget(code, name, kPage))
        {
            target->SetImage(image);
        }
        return 1;
    }
    case CMD_SETPOSITION:
    {
        ReadWord(text, position, name, sizeof(name));
        const float x = ReadNumber(text, position);
        const float y = ReadNumber(text, position);
        if (CMenuObject* target = FindNamedTarget(code, name, kPage))
        {
            // Fractions are dropped, so 10.9 becomes 10, and z is set to 0. SETPOSITION3D passes
            // its three numbers on unchanged.
            target->SetPosition(static_cast<float>(rt::TruncateToInt(x)),
                                static_cast<float>(rt::TruncateToInt(y)), 0.0f);
        }
        return 1;
    }
    case CMD_SETCOLOR:
    {
        ReadWord(text, position, name, sizeof(name));
        const uint8_t r = LowByte(ReadNumber(text, position));
        const uint8_t g = LowByte(ReadNumber(text, position));
        const uint8_t b = LowByte(ReadNumber(text, position));
        const uint8_t a = LowByte(ReadNumber(text, position));
        if (CMenuObject* target = FindNamedTarget(code, name, kPage))
        {
            target->SetColor(r, g, b, a);
        }
        return 1;
    }
    case CMD_SETALPHA:
    case CMD_SETRENDERALPHA:
    case CMD_SETWIDTH:
    case CMD_SETHEIGHT:
    {
        ReadWord(text, position, name, sizeof(name));
        const float value = ReadNumber(text, position);
        CMenuObject* target = FindNamedTarget(code, name, kPage);
        if (!target)
        {
            return 1;
        }
        // The shared number is narrowed differently for each command: alpha to its low byte, width
        // and height to whole numbers, while the render alpha keeps its fraction.
        switch (code)
        {
        case CMD_SETALPHA:
            target->SetAlpha(LowByte(value));
            break;
        case CMD_SETRENDERALPHA:
            target->m_RenderAlpha = value;
            break;
        case CMD_SETWIDTH:
            target->SetWidth(static_cast<float>(rt::TruncateToInt(value)));
            break;
        default:
            target->SetHeight(static_cast<float>(rt::TruncateToInt(value)));
            break;
        }
        return 1;
    }
    case CMD_SETTEXCOORDS:
    {
        ReadWord(text, position, name, sizeof(name));
        const float x = ReadNumber(text, position);
        const float y = ReadNumber(text, position);
        const float w = ReadNumber(text, position);
        const float h = ReadNumber(text, position);
        if (CMenuObject* target = FindNamedTarget(code, name, kContainer))
        {
            target->SetClipRect(x, y, w, h);
        }
        return 1;
    }
    case CMD_SETHILIGHTON:
    case CMD_SETHILIGHTOFF:
    case CMD_SETSELECTEDON:
    case CMD_SETSELECTEDOFF:
    case CMD_SETHISELON:
    case CMD_SETHISELOFF:
    case CMD_SETENABLED:
    case CMD_SETDISABLED:
    case CMD_SETVISIBLE:
    case CMD_SETNOTVISIBLE:
    {
        ReadWord(text, position, name, sizeof(name));
        // The choice affects only the wording of the message for an object without a parent.
        CMenuObject* target = FindNamedTarget(code, name, code == CMD_SETENABLED ? kPage : kContainer);
        if (!target)
        {
            return 1;
        }
        switch (code)
        {
        case CMD_SETHILIGHTON:
            target->SetFlag(MENU_FLAG_HILIGHTED, true);
            break;
        case CMD_SETHILIGHTOFF:
            target->SetFlag(MENU_FLAG_HILIGHTED, false);
            break;
        case CMD_SETSELECTEDON:
            target->SetFlag(MENU_FLAG_SELECTED, true);
            break;
        case CMD_SETSELECTEDOFF:
            target->SetFlag(MENU_FLAG_SELECTED, false);
            break;
        case CMD_SETHISELON:
            target->SetFlag(MENU_FLAG_SELECTED | MENU_FLAG_HILIGHTED, true);
            break;
        case CMD_SETHISELOFF:
            target->SetFlag(MENU_FLAG_SELECTED | MENU_FLAG_HILIGHTED, false);
            break;
        case CMD_SETENABLED:
            target->SetFlag(MENU_FLAG_ENABLED, true);
            break;
        case CMD_SETDISABLED:
            target->SetFlag(MENU_FLAG_ENABLED, false);
            break;
        case CMD_SETVISIBLE:
            target->SetFlag(MENU_FLAG_VISIBLE, true);
            break;
        default:
            target->SetFlag(MENU_FLAG_VISIBLE, false);
            break;
        }
        return 1;
    }
    case CMD_SETEFFECTON:
    case CMD_SETEFFECTOFF:
    {
        char effectName[MENU_WORD_SIZE];
        ReadWord(text, position, name, sizeof(name));
        ReadWord(text, position, effectName, sizeof(effectName));
        CMenuObject* target = FindNamedTarget(code, name, kContainer);
        const CMenuEffectType type = FindEffectType(effectName);
        // Both conditions must hold before an effect is made, so a mistyped effect name leaves the
        // target's present effect as it was.
        if (target && type.m_Kind != MENU_EFFECT_NONE)
        {
            const bool on = code == CMD_SETEFFECTON;
            CMenuEffect* effect = on ? target->MakeEffectOn() : target->MakeEffectOff();
            effect->Set(type.m_Kind, type.m_DirectionX, type.m_DirectionY, on);
        }
        return 1;
    }
    case CMD_SETEFFECTONDELAY:
    case CMD_SETEFFECTONSPEED:
    case CMD_SETEFFECTOFFDELAY:
    case CMD_SETEFFECTOFFSPEED:
    {
        ReadWord(text, position, name, sizeof(name));
        const int32_t value = rt::TruncateToInt(ReadNumber(text, position));
        CMenuObject* target = FindNamedTarget(code, name, kContainer);
        const bool on = code == CMD_SETEFFECTONDELAY || code == CMD_SETEFFECTONSPEED;
        // Get is used here, not Make: these commands adjust an existing effect and do nothing for
        // a target without one. SETEFFECTON or SETEFFECTOFF therefore has to come first if the
        // definition gave no effect.
        CMenuEffect* effect = !target ? nullptr : on ? target->GetEffectOn() : target->GetEffectOff();
        if (effect && (code == CMD_SETEFFECTONDELAY || code == CMD_SETEFFECTOFFDELAY))
        {
            // The low 16 bits are kept: 300 stays 300, and 70000 becomes 4464.
            effect->SetDelay(static_cast<uint16_t>(value));
        }
        else if (effect)
        {
            effect->m_Speed = static_cast<int16_t>(value);
        }
        return 1;
    }
    case CMD_SETMORPHSPEED:
    {
        ReadWord(text, position, name, sizeof(name));
        const float speed = ReadNumber(text, position);
        CMenuObject* target = FindNamedTarget(code, name, kContainer);
        // The target is tested first because AsModel reads its type without a null check. For an
        // object that is not a model AsModel logs the reason, and nothing is changed.
        if (CMenuModel* model = target ? AsModel(code, target) : nullptr)
        {
            model->SetMorphSpeed(speed);
        }
        return 1;
    }
    case CMD_RESETMORPH:
    {
        ReadWord(text, position, name, sizeof(name));
        CMenuObject* target = FindNamedTarget(code, name, kContainer);
        if (CMenuModel* model = target ? AsModel(code, target) : nullptr)
        {
            model->ResetMorph();
        }
        return 1;
    }
    case CMD_SETPOSITION3D:
    case CMD_SETROTATION3D:
    case CMD_SETSCALE3D:
    {
        ReadWord(text, position, name, sizeof(name));
        const float x = ReadNumber(text, position);
        const float y = ReadNumber(text, position);
        const float z = ReadNumber(text, position);
        // A target that is not found is logged at level 1 here, where the shared message sets use
        // level 0.
        CMenuObject* target = FindNamedTarget(code, name, {nullptr, "container", true, 1});
        if (target && code == CMD_SETPOSITION3D)
        {
            target->SetPosition(x, y, z);
        }
        else if (target && code == CMD_SETROTATION3D)
        {
            target->SetRotation3D(x, y, z);
        }
        else if (CMenuModel* model = target ? AsModel(code, target) : nullptr)
        {
            model->SetScale3D(x, y, z);
        }
        return 1;
    }
    case CMD_SETENVIROMENTMAP:
        ReadWord(text, position, name, sizeof(name));
        ReadNumber(text, position);
        ReadNumber(text, position);
        FindNamedTarget(code, name, {nullptr, "container", false, 0});
        return 1;
    case CMD_ENVDIRECTIONLINK:
    case CMD_LIGHTDIRECTIONLINK:
    {
        char second[MENU_WORD_SIZE];
        ReadWord(text, position, name, sizeof(name));
        ReadWord(text, position, second, sizeof(second));
        // Both link commands log under this one keyword, and a first name that is not found is
        // passed over silently.
        CMenuObject* target = FindNamedTarget(code, name, {"ENVVECTORLINK", "container", false, 0});
        // A target was found only if m_Parent is set, so the parent can be used here without
        // another test.
        CMenuObject* link = target ? m_Parent->FindChild(second) : nullptr;
        // The first name must be a model, as it receives the link; the second may be any kind of
        // object. Without the second object the model keeps its present link.
        if (CMenuModel* model = link ? AsModel(code, target) : nullptr)
        {
            if (code == CMD_ENVDIRECTIONLINK)
            {
                model->SetEnvironmentLink(link);
            }
            else
            {
                model->SetLightLink(link);
            }
        }
        return 1;
    }
    case CMD_ACTIVATE:
        ReadWord(text, position, name, sizeof(name));
        if (CMenuObject* target = FindNamedTarget(code, name, kContainer))
        {
            target->OnActivate();
        }
        return 1;
    case CMD_CALL:
    {
        ReadWord(text, position, name, sizeof(name));
        const float n = ReadNumber(text, position);
        // Neither a missing parent nor an unknown name is logged, so a CALL to an absent object
        // passes without a trace.
        if (CMenuObject* target = FindNamedTarget(code, name, {nullptr, nullptr, false, 0}))
        {
            // The number is truncated to an integer, so 2.7 calls with 2.
            target->Call(rt::TruncateToInt(n));
        }
        return 1;
    }
    default:
        // Sends ProcessCommand on to the navigation commands, with the position unchanged.
        return 0;
    }
}
