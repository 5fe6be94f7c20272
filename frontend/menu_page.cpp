/*
 * Records page-level script events into blocks and keeps up to two dialogs on top of the page.
 * ProcessCommand directs the statements after an event keyword into that event's block, and
 * RunPageEvent later plays the block when the page enters or exits, on cancel, or after a dialog
 * has closed. ShowDialog fills the open slot, EndDialog moves that dialog to the closing slot, and
 * Update empties the closing slot once the dialog rests. The page owns its blocks but not the
 * dialogs, which must outlive their slots.
 */
#include "frontend/menu_page.h"

#include "frontend/menu_dialog.h"
#include "frontend/menu_keywords.h"

CMenuPage::CMenuPage() : CMenuContainer(MenuNodeType::Page) {}

int32_t CMenuPage::ProcessCommand(int32_t code, const char* text, int32_t* position)
{
    const int32_t result = CMenuContainer::ProcessCommand(code, text, position);
    if (result != 0)
    {
        return result;
    }
    MenuPageEvent event;
    switch (code)
    {
    case CMD_ONMENUENTER:
        event = MenuPageEvent::Enter;
        break;
    case CMD_ONMENUVISIBLE:
        event = MenuPageEvent::Visible;
        break;
    case CMD_ONMENUEXIT:
        event = MenuPageEvent::Exit;
        break;
    case CMD_ONMENUCNTRLCHANGE:
        event = MenuPageEvent::ControllerChange;
        break;
    case CMD_ONMENUCNTRLCANCEL:
        event = MenuPageEvent::ControllerCancel;
        break;
    case CMD_ONMENUDIALOGCLOSE:
        event = MenuPageEvent::DialogClose;
        break;
    default:
        return 0;
    }
    // The switch returns for other codes, so event is a valid index here. An existing block is
    // reused, since replacing it would destroy what it holds.
    std::unique_ptr<CMenuScriptBlock>& block = m_PageBlocks[static_cast<int>(event)];
    if (!block)
    {
        block = std::make_unique<CMenuScriptBlock>(this);
    }
    RecordInto(block.get());
    return 1;
}

void CMenuPage::FreeChildren()
{
    for (std::unique_ptr<CMenuScriptBlock>& block : m_PageBlocks)
    {
        block.reset();
    }
}

void CMenuPage::RunPageEvent(MenuPageEvent event)
{
    if (CMenuScriptBlock* block = GetPageBlock(event))
    {
        block->RunBlock();
    }
}

void CMenuPage::Render()
{
    CMenuContainer::Render();
    if (m_OpenDialog)
    {
        m_OpenDialog->Render();
    }
    if (m_ClosingDialog)
    {
        m_ClosingDialog->Render();
    }
}

bool CMenuPage::Update(float dt)
{
    bool moving = CMenuContainer::Update(dt);
    if (CMenuDialog* dialog = m_OpenDialog)
    {
        if (dialog->Update(dt))
        {
            moving = true;
        }
        else
        {
            dialog->Visible();
        }
    }
    // Read after the open dialog's update, so a dialog that was ended there gets its first closing
    // update in the same call.
    if (CMenuDialog* dialog = m_ClosingDialog)
    {
        if (dialog->Update(dt))
        {
            moving = true;
        }
        else
        {
            // Emptied before the event runs, so a dialog the script moves into this slot is not
            // wiped afterwards.
            m_ClosingDialog = nullptr;
            RunPageEvent(MenuPageEvent::DialogClose);
        }
    }
    return moving;
}

CMenuObject* CMenuPage::GetPageCurrentObject() const
{
    return m_OpenDialog ? m_OpenDialog->GetCurrentObject() : GetCurrentObject();
}

void CMenuPage::OnControllerCancel()
{
    if (m_OpenDialog)
    {
        m_OpenDialog->Cancel();
    }
    else
    {
        RunPageEvent(MenuPageEvent::ControllerCancel);
    }
}

bool CMenuPage::ShowDialog(CMenuDialog* dialog, int32_t x, int32_t y)
{
    m_OpenDialog = dialog;
    if (!dialog)
    {
        return false;
    }
    dialog->SetPosition(static_cast<float>(x), static_cast<float>(y), 0.0f);
    dialog->StartEffectOn();
    dialog->Update(1.0f);
    dialog->Enter();
    return true;
}

void CMenuPage::EndDialog()
{
    if (CMenuDialog* dialog = m_OpenDialog)
    {
        // Cleared before Exit, so a dialog shown while Exit runs stays in the open slot.
        m_OpenDialog = nullptr;
        dialog->Exit();
        m_ClosingDialog = dialog;
    }
}

void CMenuPage::Enter()
{
    DropLocalEffects();
    m_ProcessEnabled = true;
    RunPageEvent(MenuPageEvent::Enter);
}

void CMenuPage::Visible()
{
    RunPageEvent(MenuPageEvent::Visible);
}

void CMenuPage::Exit()
{
    RunPageEvent(MenuPageEvent::Exit);
    m_ProcessEnabled = false;
}
