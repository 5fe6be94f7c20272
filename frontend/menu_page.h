// A menu screen: a MENU section of a script.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_container.h"

class CMenuDialog;

enum class MenuPageEvent : int32_t
{
    Enter,
    Visible,
    Exit,
    DialogClose,
    ControllerChange,
    ControllerCancel,
    Count,
};

class CMenuPage : public CMenuContainer
{
public:
    CMenuPage();

    // The container's commands, then ONMENUENTER, ONMENUVISIBLE, ONMENUEXIT,
    // ONMENUCNTRLCHANGE, ONMENUCNTRLCANCEL and ONMENUDIALOGCLOSE.
    int32_t ProcessCommand(int32_t code, const char* text, int32_t* position) override;
    // Deletes the page's six blocks.
    void FreeChildren() override;

    // Process enabled, then ONMENUENTER.
    void Enter();
    void Visible();
    // ONMENUEXIT, then process disabled.
    void Exit();

    CMenuScriptBlock* GetPageBlock(MenuPageEvent event) const
    {
        return m_PageBlocks[static_cast<int>(event)].get();
    }

private:
    void RunPageEvent(MenuPageEvent event);

    std::unique_ptr<CMenuScriptBlock> m_PageBlocks[static_cast<int>(MenuPageEvent::Count)];
};
