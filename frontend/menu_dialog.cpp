/*
 * Records a dialog's four event blocks from its script section and runs them as the dialog opens
 * and closes. Enter resets the flags, Visible then fires once, and Exit raises the flag that stops
 * ONPROCESS; Cancel only runs its block and leaves the state alone.
 */
#include "frontend/menu_dialog.h"

#include "frontend/menu_keywords.h"

CMenuDialog::CMenuDialog() : CMenuContainer(MenuNodeType::Dialog) {}

int32_t CMenuDialog::ProcessCommand(int32_t code, const char* text, int32_t* position)
{
    // The container must see the line first: it may belong to a child or block still being
    // defined. Its -1 for END goes back unchanged.
    const int32_t result = CMenuContainer::ProcessCommand(code, text, position);
    if (result != 0)
    {
        return result;
    }
    MenuDialogEvent event;
    switch (code)
    {
    case CMD_ONDIALOGENTER:
        event = MenuDialogEvent::Enter;
        break;
    case CMD_ONDIALOGVISIBLE:
        event = MenuDialogEvent::Visible;
        break;
    case CMD_ONDIALOGEXIT:
        event = MenuDialogEvent::Exit;
        break;
    case CMD_ONDIALOGCANCEL:
        event = MenuDialogEvent::Cancel;
        break;
    default:
        return 0;
    }
    std::unique_ptr<CMenuScriptBlock>& block = m_DialogBlocks[static_cast<int>(event)];
    if (!block)
    {
        block = std::make_unique<CMenuScriptBlock>(this);
    }
    RecordInto(block.get());
    return 1;
}

void CMenuDialog::FreeChildren()
{
    CMenuContainer::FreeChildren();
    for (std::unique_ptr<CMenuScriptBlock>& block : m_DialogBlocks)
    {
        block.reset();
    }
}

void CMenuDialog::RunProcessBlock()
{
    if (m_Entered && !m_Exiting)
    {
        CMenuContainer::RunProcessBlock();
    }
}

void CMenuDialog::RunDialogEvent(MenuDialogEvent event)
{
    if (CMenuScriptBlock* block = GetDialogBlock(event))
    {
        block->RunBlock();
    }
}

void CMenuDialog::Enter()
{
    m_Entered = true;
    m_Exiting = false;
    m_VisibleDone = false;
    // Dropped before the block runs, so local effects begun by ONDIALOGENTER are kept.
    DropLocalEffects();
    RunDialogEvent(MenuDialogEvent::Enter);
}

void CMenuDialog::Visible()
{
    if (m_Entered && !m_VisibleDone)
    {
        // Marked first, so a Visible call made from within the block does not run it again.
        m_VisibleDone = true;
        RunDialogEvent(MenuDialogEvent::Visible);
    }
}

void CMenuDialog::Cancel()
{
    RunDialogEvent(MenuDialogEvent::Cancel);
}

void CMenuDialog::Exit()
{
    RunDialogEvent(MenuDialogEvent::Exit);
    m_Exiting = true;
    StartEffectOff();
}
