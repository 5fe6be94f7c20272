// A pop-up over a page: a DIALOG section of a script.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_container.h"

enum class MenuDialogEvent : int32_t
{
    Enter,
    Visible,
    Exit,
    Cancel,
    Count,
};

class CMenuDialog : public CMenuContainer
{
public:
    CMenuDialog();

    // The container's commands, then ONDIALOGENTER, ONDIALOGVISIBLE,
    // ONDIALOGEXIT and ONDIALOGCANCEL.
    int32_t ProcessCommand(int32_t code, const char* text, int32_t* position) override;
    // The container's, then the four dialog blocks.
    void FreeChildren() override;
    // Only while entered and not exiting.
    void RunProcessBlock() override;

    void Enter();
    // ONDIALOGVISIBLE once per entry.
    void Visible();
    void Cancel();
    void Exit();

    CMenuScriptBlock* GetDialogBlock(MenuDialogEvent event) const
    {
        return m_DialogBlocks[static_cast<int>(event)].get();
    }

    bool m_Entered = false;
    bool m_Exiting = false;
    bool m_VisibleDone = false;

private:
    void RunDialogEvent(MenuDialogEvent event);

    std::unique_ptr<CMenuScriptBlock> m_DialogBlocks[static_cast<int>(MenuDialogEvent::Count)];
};
