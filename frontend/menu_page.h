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
    // The children, then the open dialog, then the closing dialog.
    void Render() override;
    // The container's update, then the open dialog's (its ONDIALOGVISIBLE
    // once it stops moving) and the closing dialog's (dropped, with
    // ONMENUDIALOGCLOSE, once it stops moving); true while any moves.
    bool Update(float dt) override;
    // The open dialog's current object while a dialog is open.
    virtual CMenuObject* GetPageCurrentObject() const;

    // Drops the local effects, enables ONPROCESS, then ONMENUENTER.
    void Enter();
    void Visible();
    // ONMENUEXIT, then process disabled.
    void Exit();
    // The open dialog's ONDIALOGCANCEL, else ONMENUCNTRLCANCEL.
    void OnControllerCancel();
    // Places the dialog at (x, y), starts its effect-on transitions, updates
    // it once by 1.0 and enters it; false (no dialog open) for null.
    bool ShowDialog(CMenuDialog* dialog, int32_t x, int32_t y);
    // The open dialog exits and becomes the closing dialog.
    void EndDialog();
    CMenuDialog* GetOpenDialog() const { return m_OpenDialog; }
    CMenuDialog* GetClosingDialog() const { return m_ClosingDialog; }

    CMenuScriptBlock* GetPageBlock(MenuPageEvent event) const
    {
        return m_PageBlocks[static_cast<int>(event)].get();
    }

private:
    void RunPageEvent(MenuPageEvent event);

    std::unique_ptr<CMenuScriptBlock> m_PageBlocks[static_cast<int>(MenuPageEvent::Count)];
    CMenuDialog* m_OpenDialog = nullptr;    // not owned
    CMenuDialog* m_ClosingDialog = nullptr; // not owned
};
