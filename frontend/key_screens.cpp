/*
 * Shows, captures, resets and saves the control bindings of two pads, driven by menu script
 * variables. The rebind screen reads PLAYER and BUTTON at each activation, then prints the
 * bindings, restores defaults or runs one step of a capture. A capture spans several activations:
 * the first arms the shared capture state, later ones poll the keyboard and then the joystick
 * until an input arrives. The taken input is removed from the other pad and changed records are
 * saved. The device screen loads one device's defaults and leaves the page.
 */
#include "frontend/key_screens.h"

#include "platform/rt/rt.h"

#include "controls/key_names.h"
#include "controls/psx_pad.h"
#include "core/trace.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "frontend/menu_trace.h"

namespace
{

constexpr int32_t kShowBindings = -1;
constexpr int32_t kResetBindings = 20;
constexpr int32_t kJoystickButtons = 32;

// Indexed by language; the bound 5 in FormatBindingText must stay equal to this table's length.
constexpr const char* kKeyWords[] = {"Key", "Touche", "Taste", "Tasto", "Tecla"};

struct BindingObjects
{
    const char* text;
    const char* item;
};
// Row i names the menu objects for pad binding i and for BUTTON value i, so the rows must keep the
// pad's binding order.
constexpr BindingObjects kEntries[PAD_BINDING_COUNT] = {
    {"BUTTON_LEFT", "MoveLeft"},     {"BUTTON_RIGHT", "MoveRight"},  {"BUTTON_UP", "MoveForward"},
    {"BUTTON_DOWN", "MoveBackward"}, {"BUTTON_SWING", "NormalShot"}, {"BUTTON_LOB", "Lob"},
    {"BUTTON_SLICE", "Slice"},       {"BUTTON_TOPSPIN", "TopSpin"},  {"BUTTON_CAM", "ChangeCam"},
    {"BUTTON_PAUSE", "Pause"},
};

KeyCaptureState g_Capture;

bool ValidPlayer(int32_t player)
{
    return player == 0 || player == 1;
}

// Every entry of `pad` on that device and code loses it (index -1: all
// entries; else only that one); true when one did.
bool Unbind(CPSXPad* pad, uint32_t device, int32_t code, int32_t index)
{
    if (!pad)
    {
        return false;
    }
    bool changed = false;
    for (int32_t i = 0; i < PAD_BINDING_COUNT; ++i)
    {
        const CPadBinding& binding = pad->GetBinding(i);
        if ((index < 0 || index == i) && binding.m_Device == device && binding.m_Code == code)
        {
            // The device is kept and only the code is cleared. With index -1 the loop goes on, so
            // several entries on the same input all lose it.
            pad->SetBinding(i, {binding.m_Device, PAD_CODE_NONE});
            changed = true;
        }
    }
    return changed;
}

// The other pad's record is saved when it lost an input to this pad, so a
// restart brings neither input back twice.
void SaveIfChanged(CPSXPad* other, int32_t otherPlayer, bool changed)
{
    if (other && changed)
    {
        other->SaveBindings(otherPlayer);
    }
}

} // namespace

void FormatBindingText(const CPadBinding& binding, int32_t language, char* out, size_t size)
{
    if (size == 0)
    {
        return;
    }
    out[0] = '\0';
    if (binding.m_Code == PAD_CODE_NONE)
    {
        return;
    }
    if (binding.m_Device == PAD_DEVICE_JOYSTICK)
    {
        const char* name = GetJoystickButtonName(binding.m_Code);
        rt::CopyBounded(out, size, name ? name : "");
        return;
    }
    if (binding.m_Device != PAD_DEVICE_KEYBOARD)
    {
        return;
    }
    const char* word = kKeyWords[language >= 0 && language < 5 ? language : 0];
    if (const char* name = GetKeyName(binding.m_Code))
    {
        rt::FormatBounded(out, size, "%s %s", word, name);
    }
    else
    {
        // For instance code 200 without a name in language 2 reads "Taste #200".
        rt::FormatBounded(out, size, "%s #%d", word, binding.m_Code);
    }
}

KeyCaptureState& GetKeyCaptureState()
{
    return g_Capture;
}

void CKeyRebindScreen::ShowBindings(int32_t player)
{
    const CPSXPad* pad = GetMenuServices().GetPad(player);
    if (!pad)
    {
        return;
    }
    for (int32_t i = 0; i < PAD_BINDING_COUNT; ++i)
    {
        char text[64];
        FormatBindingText(pad->GetBinding(i), g_LanguageIndex, text, sizeof text);
        if (CMenuObject* object = Find(kEntries[i].text))
        {
            object->SetText(text);
        }
    }
}

void CKeyRebindScreen::OnActivate()
{
    CMenuScriptHandler* handler = Handler();
    if (!handler)
    {
        return;
    }
    const int32_t player = handler->GetVariableInt("PLAYER");
    const int32_t button = handler->GetVariableInt("BUTTON");
    const bool entry = button >= 0 && button < PAD_BINDING_COUNT;
    // Checked before any use: button indexes kEntries, and 1 - player gives the other pad only for
    // players 0 and 1.
    if (!ValidPlayer(player) || !(entry || button == kShowBindings || button == kResetBindings))
    {
        return;
    }
    CMenuServices& services = GetMenuServices();
    CPSXPad* pad = services.GetPad(player);
    CPSXPad* other = services.GetPad(1 - player);
    if (button == kShowBindings)
    {
        ShowBindings(player);
    }
    else if (button == kResetBindings)
    {
        if (pad)
        {
            pad->SetDefaultBindings(player, false);
            bool changed = false;
            for (int32_t i = 0; i < PAD_BINDING_COUNT; ++i)
            {
                // Passing i limits the removal to the same action on the other pad. The |= still
                // calls Unbind for each entry once changed is true, which a short-circuit || would
                // not.
                changed |= Unbind(other, pad->GetBinding(i).m_Device, pad->GetBinding(i).m_Code, i);
            }
            pad->SaveBindings(player);
            SaveIfChanged(other, 1 - player, changed);
        }
        ShowBindings(player);
        if (CMenuObject* reset = Find("DEFAULT"))
        {
            reset->OnActivate();
        }
    }
    else
    {
        // Blanking the text and setting GETKEY to 1 come before Capture, which may write the new
        // text and set GETKEY to 0 in this same activation; the other order would undo both.
        if (CMenuObject* object = Find(kEntries[button].text))
        {
            object->SetText("");
        }
        handler->SetVariableInt("GETKEY", 1);
        Capture(player, button);
    }
    Trace(0, TRACE_FRONTEND, "debounce at end of frame: %d\n", handler->GetVariableInt("DEBOUNCE"));
}

void CKeyRebindScreen::Capture(int32_t player, int32_t button)
{
    CMenuScriptHandler* handler = Handler();
    CMenuServices& services = GetMenuServices();
    if (!g_Capture.debounce)
    {
        // The press that started the capture is not taken, neither now nor
        // by a later activation in the same frame.
        g_Capture.debounce = 1;
        g_Capture.armedFrame = services.GetFrameCount();
        return;
    }
    // Armed in frame 500, further calls in frame 500 end here, and the first poll comes in frame
    // 501 at the earliest.
    if (services.GetFrameCount() == g_Capture.armedFrame)
    {
        return;
    }
    Trace(0, TRACE_FRONTEND, "MENUCUSTOM - frame %d - Getting a key: debounce is %d\n",
          g_Capture.activationCount, handler->GetVariableInt("DEBOUNCE"));
    ++g_Capture.activationCount;
    CPSXPad* pad = services.GetPad(player);
    CPSXPad* other = services.GetPad(1 - player);
    if (!pad)
    {
        return;
    }
    const int32_t key = services.GetFirstNewKey();
    CPadBinding taken = {PAD_DEVICE_NONE, PAD_CODE_NONE};
    bool otherChanged = false;
    // A negative key means no new key. The joystick is asked only then, so a key wins when both
    // arrive in one frame.
    if (key >= 0)
    {
        taken = {PAD_DEVICE_KEYBOARD, key};
        pad->SetBinding(button, taken);
        handler->SetVariableInt("GETKEY", 0);
        ShowBindings(player);
        otherChanged = Unbind(other, PAD_DEVICE_KEYBOARD, key, -1);
    }
    else
    {
        int16_t x = 0;
        int16_t y = 0;
        int16_t buttons[kJoystickButtons] = {};
        services.GetJoystickDirections(player, &x, &y, buttons);
        int32_t code = PAD_CODE_NONE;
        // One input is taken by priority: x axis, y axis, then buttons. A diagonal with x = -3 and
        // y = 5 gives PAD_JOYSTICK_LEFT.
        if (x != 0)
        {
            code = x < 0 ? PAD_JOYSTICK_LEFT : PAD_JOYSTICK_RIGHT;
        }
        else if (y != 0)
        {
            code = y < 0 ? PAD_JOYSTICK_UP : PAD_JOYSTICK_DOWN;
        }
        else
        {
            // Runs from 31 down and stops at the first hit, so with buttons 3 and 7 held, 7 is
            // taken.
            for (int32_t i = kJoystickButtons - 1; i >= 0 && code == PAD_CODE_NONE; --i)
            {
                if (buttons[i] != 0)
                {
                    code = i;
                }
            }
        }
        // Nothing pressed: debounce and GETKEY both stay 1, so the next activation polls again.
        if (code == PAD_CODE_NONE)
        {
            return;
        }
        taken = {PAD_DEVICE_JOYSTICK, code};
        pad->SetBinding(button, taken);
        char text[64];
        FormatBindingText(taken, g_LanguageIndex, text, sizeof text);
        if (CMenuObject* object = Find(kEntries[button].text))
        {
            object->SetText(text);
        }
        handler->SetVariableInt("GETKEY", 0);
        // This pad's other entries on the same joystick input lose it. Their texts are blanked one
        // by one because this branch does not redraw the whole list.
        for (int32_t i = 0; i < PAD_BINDING_COUNT; ++i)
        {
            const CPadBinding& binding = pad->GetBinding(i);
            if (i != button && binding.m_Device == PAD_DEVICE_JOYSTICK && binding.m_Code == code)
            {
                pad->SetBinding(i, {PAD_DEVICE_JOYSTICK, PAD_CODE_NONE});
                if (CMenuObject* object = Find(kEntries[i].text))
                {
                    object->SetText("");
                }
            }
        }
        otherChanged = Unbind(other, PAD_DEVICE_JOYSTICK, code, -1);
    }
    pad->SaveBindings(player);
    SaveIfChanged(other, 1 - player, otherChanged);
    if (CMenuObject* item = Find(kEntries[button].item))
    {
        item->OnActivate();
    }
    // Read back after the item's activation: debounce drops only if GETKEY is still 0, and the
    // next capture then has to arm again.
    if (handler->GetVariableInt("GETKEY") == 0)
    {
        g_Capture.debounce = 0;
    }
}

void CPcControlScreen::OnActivate()
{
    CMenuScriptHandler* handler = Handler();
    if (!handler)
    {
        return;
    }
    const bool keyboard = handler->GetVariableInt("PCUSEKEYBOARDFLAG") != 0;
    const bool joystick = handler->GetVariableInt("PCUSEJOYSTICKFLAG") != 0;
    const int32_t player = handler->GetVariableInt("PLAYER");
    if ((!keyboard && !joystick) || !ValidPlayer(player))
    {
        return;
    }
    // The choice is kept: a restart finds the pad on the chosen device.
    if (CPSXPad* pad = GetMenuServices().GetPad(player))
    {
        // The second argument selects the joystick defaults, so with both flags set the keyboard
        // wins.
        pad->SetDefaultBindings(player, !keyboard);
        pad->SaveBindings(player);
    }
    // The flag acted on is cleared so that a later activation does not load the defaults again for
    // the same request.
    handler->SetVariableInt(keyboard ? "PCUSEKEYBOARDFLAG" : "PCUSEJOYSTICKFLAG", 0);
    LeaveTo("PCControlMenu");
}
