// The front end's page switching as the application drives it.
#include "frontend/menu_script_handler.h"

#include <cstdlib>

#include "app/input_devices.h"
#include "frontend/menu_keywords.h"
#include "platform/rt/rt.h"

// Only stores the name; the next Update makes the switch, so a script can ask for a new page while
// its own page is still running. With immediate, the old page exits here and both names are
// cleared first, so Update cannot look it up and exit it a second time. A null name is stored as
// empty and starts no switch.
void CMenuScriptHandler::GotoMenu(const char* name, int32_t /*value*/, bool immediate)
{
    if (immediate)
    {
        ExitMenu();
        ClearCurrentMenu();
    }
    rt::CopyBounded(m_PendingMenuName, sizeof m_PendingMenuName, name ? name : "");
    m_MenuFinished = false;
}

void CMenuScriptHandler::EndMenu(int32_t /*code*/)
{
    m_MenuFinished = true;
}

void CMenuScriptHandler::ExitMenu()
{
    if (CMenuPage* page = FindPage(m_CurrentMenuName))
        page->Exit();
}

void CMenuScriptHandler::ClearCurrentMenu()
{
    m_CurrentMenuName[0] = '\0';
    m_PendingMenuName[0] = '\0';
}

bool CMenuScriptHandler::IsMenuActive() const
{
    return m_CurrentMenuName[0] != '\0' || m_PendingMenuName[0] != '\0';
}

// With flag 1 the finished mark alone counts; otherwise a current or pending page still holds the
// answer at false.
bool CMenuScriptHandler::IsMenuFinished(int32_t flag) const
{
    return flag == 1 ? m_MenuFinished : m_MenuFinished && !IsMenuActive();
}

const char* CMenuScriptHandler::GetCurrentMenuName() const
{
    return m_CurrentMenuName[0] != '\0' ? m_CurrentMenuName : nullptr;
}

bool CMenuScriptHandler::Update(float dt)
{
    if (m_PendingMenuName[0] != '\0')
    {
        ExitMenu();
        // Copied after ExitMenu, so a GotoMenu made while the old page exits wins over the earlier
        // request.
        rt::CopyBounded(m_CurrentMenuName, sizeof m_CurrentMenuName, m_PendingMenuName);
        // Cleared before Enter, so a GotoMenu from the entering page is kept for the next Update.
        m_PendingMenuName[0] = '\0';
        if (CMenuPage* page = FindPage(m_CurrentMenuName))
            page->Enter();
    }
    if (CMenuPage* page = FindPage(m_CurrentMenuName))
        page->Update(dt);
    return true;
}

void CMenuScriptHandler::Render()
{
    if (CMenuPage* page = FindPage(m_CurrentMenuName))
        page->Render();
}

void CMenuScriptHandler::ProcessPadInput(int32_t /*flag*/)
{
    CMenuPage* page = FindPage(m_CurrentMenuName);
    CMenuObject* object = page ? page->GetCurrentObject() : nullptr;
    if (!object)
        return;
    const uint32_t bits = GetFrontEndPadBits();
    // One action per call, and the first match wins: 0x14 selects and ignores the 0x4 part.
    if (bits & 0x10)
        object->OnSelect();
    else if (bits & 0x20)
        object->OnCircle();
    else if (bits & 0x4)
        object->OnUp();
    else if (bits & 0x8)
        object->OnDown();
    else if (bits & 0x1)
        object->OnLeft();
    else if (bits & 0x2)
        object->OnRight();
}

int32_t CMenuScriptHandler::ProcessPageCommand(int32_t code, const char* text, int32_t* position)
{
    char word[MENU_PAGE_NAME_SIZE] = {};
    ReadWord(text, position, word, sizeof word);
    const bool given = word[0] != '\0';
    // A code other than GOTOMENU ends the menu, so the caller must pass just the page commands.
    // GOTOMENU without a name changes nothing but still counts as handled.
    if (code == CMD_GOTOMENU)
    {
        if (given)
            GotoMenu(word, 0, false);
    }
    else
    {
        EndMenu(given ? atoi(word) : 0);
    }
    return 1;
}
