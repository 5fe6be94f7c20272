#include "frontend/menu_page.h"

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

void CMenuPage::Enter()
{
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
