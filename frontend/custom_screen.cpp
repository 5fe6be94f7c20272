/*
 * Creates the screen object for a screen id and implements the helpers the screens share. Page and
 * handler are asked from the owner at each use, and the helpers cope with either being null. Find
 * and DefineText record their latest result in g_Shared, where SetFoundText and the free getters
 * pick it up across screens. Because g_Shared holds a bare object pointer, ForgetCustomScreenPage
 * has to run for a page before its objects are destroyed.
 */
#include "frontend/custom_screen.h"

#include <cstdarg>

#include "platform/rt/rt.h"

#include "frontend/controller_screen.h"
#include "frontend/face_select_screen.h"
#include "frontend/globe_screen.h"
#include "frontend/head_to_head_screen.h"
#include "frontend/join_screen.h"
#include "frontend/key_screens.h"
#include "frontend/menu_container.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "frontend/pause_info_screen.h"
#include "frontend/season_screen_state.h"

namespace
{

// The text operations' shared state.
struct CSharedText
{
    CMenuObject* m_LastObject = nullptr;
    // Kept beside the object so that ForgetCustomScreenPage can tell whose pointer it is without
    // touching the object.
    const CMenuContainer* m_LastObjectPage = nullptr;
    char m_LastDefine[CUSTOM_DEFINE_TEXT_SIZE] = {};
};

CSharedText g_Shared;

struct CSpecialty
{
    uint32_t m_Bit;
    const char* m_Define;
};
// The order is the priority: the first entry whose bit is set wins, so 0x80 comes before the lower
// bits.
constexpr CSpecialty kSpecialties[] = {
    {0x80, "CSERVEVOLLEY"}, {0x1, "CALLROUNDER"}, {0x2, "CBASELINER"}, {0x4, "CSERVE"},
    {0x8, "CVOLLEY"},       {0x10, "CFOREHAND"},  {0x20, "CBACKHAND"}, {0x40, "CDOUBLES"},
};

} // namespace

// The screen keeps a reference to owner, so owner must outlive it.
std::unique_ptr<CCustomScreen> MakeCustomScreen(int32_t id, CMenuCustom& owner)
{
    switch (id)
    {
    case 3:
        return std::make_unique<CJoinScreen>(owner);
    case 5:
        return std::make_unique<CCountryGlobeScreen>(owner);
    case 6:
        return std::make_unique<CControllerScreen>(owner);
    case 9:
        return std::make_unique<CFaceSelectScreen>(owner);
    case 11:
        return std::make_unique<CCourtGlobeScreen>(owner);
    case 14:
        return std::make_unique<CHeadToHeadScreen>(owner);
    case 15:
        return std::make_unique<CKeyRebindScreen>(owner);
    case 18:
        return std::make_unique<CPcControlScreen>(owner);
    case 19:
        return std::make_unique<CPauseInfoScreen>(owner);
    default:
        return nullptr;
    }
}

const char* GetLastDefineText()
{
    return g_Shared.m_LastDefine;
}

CMenuObject* GetLastFoundObject()
{
    return g_Shared.m_LastObject;
}

void ForgetCustomScreenPage(const CMenuContainer* page)
{
    // Only a matching page clears the pointers; one found on another page stays valid. The define
    // text is a copy and needs no clearing.
    if (g_Shared.m_LastObjectPage == page)
    {
        g_Shared.m_LastObject = nullptr;
        g_Shared.m_LastObjectPage = nullptr;
    }
    SeasonScreenState& season = GetSeasonScreenState();
    if (season.ownerPage == page)
    {
        season.ownerPage = nullptr;
    }
}

CMenuObject* CCustomScreen::Find(const char* name)
{
    CMenuContainer* page = Page();
    CMenuObject* object = page ? page->FindChild(name) : nullptr;
    // A failed look-up leaves the earlier object in place, so a following SetFoundText writes to
    // that one.
    if (object)
    {
        g_Shared.m_LastObject = object;
        g_Shared.m_LastObjectPage = page;
    }
    return object;
}

CMenuObject* CCustomScreen::FindF(const char* format, ...)
{
    char name[MENU_WORD_SIZE];
    va_list args;
    va_start(args, format);
    // A name too long for the buffer is cut, and the cut name is what gets looked up.
    rt::FormatBoundedV(name, sizeof name, format, args);
    va_end(args);
    return Find(name);
}

const char* CCustomScreen::DefineText(const char* name)
{
    const CMenuStringDefine* define = FindStringDefine(name);
    const char* value = define ? define->GetValue() : nullptr;
    // Every call reuses this one buffer, so a returned text lasts only until the next DefineText
    // from any screen; copy it to hold two at once.
    rt::CopyBounded(g_Shared.m_LastDefine, sizeof g_Shared.m_LastDefine, value ? value : "");
    return g_Shared.m_LastDefine;
}

void CCustomScreen::SetFoundText(const char* text)
{
    if (g_Shared.m_LastObject)
    {
        g_Shared.m_LastObject->SetText(text);
    }
}

// Call it repeatedly with the returned mask to fill several captions. 0x84 gives CSERVEVOLLEY and
// returns 0x4, then CSERVE and returns 0; a further call leaves the caption a single space. A null
// object still uses up its bit and changes the last define text.
uint32_t CCustomScreen::SetSpecialtyCaption(CMenuObject* object, uint32_t mask)
{
    if (object)
    {
        object->SetText(" ");
    }
    for (const CSpecialty& specialty : kSpecialties)
    {
        if (mask & specialty.m_Bit)
        {
            const char* text = DefineText(specialty.m_Define);
            if (object)
            {
                object->SetText(text);
            }
            return mask & ~specialty.m_Bit;
        }
    }
    return mask;
}

void CCustomScreen::Show(CMenuObject* object, bool on)
{
    if (object)
    {
        object->SetVisible(on);
    }
}

void CCustomScreen::SetColour(CMenuObject* object, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (object)
    {
        object->SetColor(r, g, b, a);
    }
}

void CCustomScreen::Click(int32_t sample)
{
    GetMenuServices().PlayMenuSample(sample, 0, -1);
}

void CCustomScreen::LeaveTo(const char* page)
{
    if (CMenuScriptHandler* handler = Handler())
    {
        handler->GotoMenuByName(page);
    }
}

void CCustomScreen::LeaveToNext()
{
    CMenuContainer* page = Page();
    if (!page)
    {
        return;
    }
    // The name is copied: the change of page may reach the page's names.
    char next[MENU_PAGE_NAME_SIZE];
    rt::CopyBounded(next, sizeof next, page->GetNextName());
    LeaveTo(next);
}

CMenuScriptHandler* CCustomScreen::Handler()
{
    return m_Owner.GetHandler();
}

CMenuContainer* CCustomScreen::Page()
{
    return m_Owner.GetParent();
}

int32_t CCustomScreen::EventPad()
{
    CMenuScriptHandler* handler = Handler();
    // Without a handler the result is 0, the same as for the first pad, so callers cannot tell the
    // two apart.
    return handler ? handler->GetEventPad() : 0;
}

int32_t CCustomScreen::LastEventPad()
{
    CMenuScriptHandler* handler = Handler();
    return handler ? handler->GetLastEventPad() : 0;
}
