// The front end as the game sees it every frame: which page is shown, how a
// page change runs (exit, transitions out, enter, transitions in, the
// visible event), the hand-over at the end, the drawing and the pad events.
#include <cstdint>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "controls/input_devices.h"
#include "core/trace.h"
#include "overlay/onscreen.h"
#include "frontend/menu_backdrop.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_trace.h"

namespace
{

// The front end counts frames, not elapsed time: pages and backdrop both advance by this fixed
// step, and Update ignores the time it is given.
constexpr float kFrameStep = 1.0f / 60.0f;

// Pad bits of the front-end keys.
constexpr uint32_t kPadLeft = 0x1;
constexpr uint32_t kPadRight = 0x2;
constexpr uint32_t kPadUp = 0x4;
constexpr uint32_t kPadDown = 0x8;
constexpr uint32_t kPadSelect = 0x10;
constexpr uint32_t kPadBack = 0x20;
constexpr uint32_t kPadSelect2 = 0x80;
constexpr uint32_t kPadHelp = 0x100;

} // namespace

// Leaves the old page, then enters the new one; the old page stays in m_LeavingPage so Update and
// Render can run its transitions out. The result is true on every path, so a caller cannot tell a
// refused or failed change from a good one.
bool CMenuScriptHandler::GotoMenu(const char* name, int32_t parameter, bool reset)
{
    // The depth is raised around Exit and Enter, so a change asked for from inside them counts as
    // nested. A refusal leaves the current page and the ended state untouched.
    if (m_PageChangeDepth >= MENU_MAX_PAGE_CHANGE_DEPTH)
    {
        Trace(0, TRACE_FRONTEND, "GotoMenu: %s refused: page changes nest deeper than %d\n", name ? name : "",
              MENU_MAX_PAGE_CHANGE_DEPTH);
        return true;
    }
    // A reset forgets both pages without Exit or transitions out, so the new page comes in alone.
    if (reset)
    {
        m_CurrentPage = nullptr;
        m_LeavingPage = nullptr;
    }
    CMenuPage* page = FindPage(name);
    m_Ended = false;
    if (!page)
    {
        // An unknown name drops the current page without Exit and ends the menu with code -1; a
        // page still leaving runs on to its end.
        m_CurrentPage = nullptr;
        m_Ended = true;
        m_ExitCode = -1;
        return true;
    }
    ++m_PageChangeDepth;
    m_StartParameter = parameter;
    if (CMenuPage* current = m_CurrentPage)
    {
        current->Exit();
        // There is one leaving slot: a page still in it is replaced here and is no longer updated
        // or drawn.
        m_LeavingPage = current;
        current->StartEffectOff();
    }
    if (m_LeavingPage == page)
    {
        // A page cannot be current and leaving at once.
        m_LeavingPage = nullptr;
    }
    m_CurrentPage = page;
    m_VisibleDone = false;
    page->Enter();
    // A page entered again (the current one, or one still leaving) stops
    // leaving.
    page->StopEffectOff();
    page->StartEffectOn();
    page->Update(kFrameStep);
    --m_PageChangeDepth;
    return true;
}

void CMenuScriptHandler::GotoMenuByName(const char* name)
{
    Trace(0, TRACE_FRONTEND, "%s\n", name ? name : "");
    GotoMenu(name, 0, false);
}

void CMenuScriptHandler::ExitMenu()
{
    if (m_CurrentPage)
    {
        m_CurrentPage->Exit();
    }
}

void CMenuScriptHandler::ClearCurrentMenu()
{
    m_CurrentPage = nullptr;
    m_LeavingPage = nullptr;
}

bool CMenuScriptHandler::ShowDialog(const char* name, int32_t x, int32_t y)
{
    CMenuDialog* dialog = FindDialog(name);
    if (!dialog || !m_CurrentPage)
    {
        return false;
    }
    return m_CurrentPage->ShowDialog(dialog, x, y);
}

bool CMenuScriptHandler::EndDialog(int32_t code)
{
    m_DialogReturnCode = code;
    if (m_CurrentPage)
    {
        m_CurrentPage->EndDialog();
    }
    return true;
}

// Only records the request; the next Update starts the page's exit, unless the code is -1, which
// leaves the page up.
void CMenuScriptHandler::EndMenu(int32_t code)
{
    m_Ended = true;
    m_ExitCode = code;
}

// The raw form tells whether an end was requested; the other also waits until no page is current
// or leaving.
bool CMenuScriptHandler::IsMenuFinished(bool raw) const
{
    if (raw)
    {
        return m_Ended;
    }
    return m_Ended && !m_CurrentPage && !m_LeavingPage;
}

const char* CMenuScriptHandler::GetCurrentMenuName() const
{
    return m_CurrentPage ? m_CurrentPage->GetName() : nullptr;
}

// Returns true only when called with no page left, so the frame that drops the last page still
// returns false.
bool CMenuScriptHandler::Update(float /*dt*/)
{
    if (!m_CurrentPage && !m_LeavingPage)
    {
        return true;
    }
    if (m_Ended && m_ExitCode != -1 && m_CurrentPage)
    {
        CMenuPage* current = m_CurrentPage;
        current->Exit();
        m_LeavingPage = current;
        current->StartEffectOff();
        m_CurrentPage = nullptr;
    }
    // A negative step plays the transitions out, and a false result means they are finished.
    if (m_LeavingPage && !m_LeavingPage->Update(-kFrameStep))
    {
        m_LeavingPage = nullptr;
    }
    if (!m_CurrentPage)
    {
        return false;
    }
    const bool moving = m_CurrentPage->Update(kFrameStep);
    if (m_BackdropEnabled)
    {
        m_Backdrop->Update(kFrameStep);
    }
    if (m_CurrentPage && !m_LeavingPage && !moving && !m_VisibleDone)
    {
        // Set before the call, because a GotoMenu made inside Visible clears the flag for its new
        // page and a later write would undo that.
        m_VisibleDone = true;
        m_CurrentPage->Visible();
    }
    return false;
}

void CMenuScriptHandler::Render()
{
    if (!m_CurrentPage && !m_LeavingPage)
    {
        return;
    }
    UseTexDictionary(0, false);
    gc_2DRender.Begin2D();
    if (m_BackdropEnabled)
    {
        m_Backdrop->Render();
    }
    if (m_CurrentPage)
    {
        m_CurrentPage->Render();
    }
    if (m_LeavingPage)
    {
        m_LeavingPage->Render();
    }
    gc_2DRender.End2D();
    if (RpWorld* world = GetWorld())
    {
        RpWorldRender(world);
    }
}

// Clears m_EventPad for the handler and keeps what it left in m_LastEventPad. Name and text are
// read afterwards, so the object must outlive its own handler.
void CMenuScriptHandler::PadEvent(CMenuObject* object, void (CMenuObject::*event)(), const char* what)
{
    m_EventPad = 0;
    (object->*event)();
    m_LastEventPad = m_EventPad;
    const char* name = object->GetName();
    const char* text = object->GetText();
    Trace(-1, TRACE_FRONTEND, "CMenuScriptHandler::ProcessPadInput() - object name: %s text: %s, event: %s\n",
          name ? name : "null!", text ? text : "null!", what);
}

bool CMenuScriptHandler::ProcessPadInput(int32_t /*pad*/)
{
    ProcessPadBits(GetFrontEndPadBits());
    return false;
}

// Sends up to three events a frame to one object: vertical, action, horizontal, with the first key
// of each group winning. Bits 0x15 run OnUp, OnSelect and OnLeft; 0x30 runs OnSelect and skips
// back.
void CMenuScriptHandler::ProcessPadBits(uint32_t bits)
{
    if (!m_PadsEnabled || !m_CurrentPage || m_LeavingPage)
    {
        return;
    }
    CMenuPage* page = m_CurrentPage;
    CMenuObject* object = page->GetPageCurrentObject();
    if (!object)
    {
        return;
    }
    // A numeric GETKEY that does not truncate to zero holds back all keys; a variable of another
    // type has no effect.
    if (CMenuVariable* getKey = FindVariable("GETKEY"))
    {
        const MenuValueType type = getKey->GetValueType();
        float value = 0.0f;
        getKey->GetReal(&value);
        if ((type == MenuValueType::Int || type == MenuValueType::Real) && rt::TruncateToInt(value) != 0)
        {
            return;
        }
    }
    if (bits & kPadUp)
    {
        PadEvent(object, &CMenuObject::OnUp, "up - action: object->onup");
    }
    else if (bits & kPadDown)
    {
        PadEvent(object, &CMenuObject::OnDown, "down - action: object->ondown");
    }
    if (bits & (kPadSelect | kPadSelect2))
    {
        PadEvent(object, &CMenuObject::OnSelect, "select or select2 - action: object->onselect");
    }
    else if (bits & kPadBack)
    {
        // The page's cancel handler bypasses PadEvent, so the pad value is cleared here for it as
        // well.
        m_EventPad = 0;
        page->OnControllerCancel();
        PadEvent(object, &CMenuObject::OnCircle,
                 "back - action: menupage->oncontrollercancel *and* object->oncircle");
    }
    else if (bits & kPadHelp)
    {
        PadEvent(object, &CMenuObject::OnSquare, "f1 - action: object->onsquare");
    }
    if (bits & kPadLeft)
    {
        PadEvent(object, &CMenuObject::OnLeft, "left - action: object->onleft");
    }
    else if (bits & kPadRight)
    {
        PadEvent(object, &CMenuObject::OnRight, "right - action: object->onright");
    }
}
