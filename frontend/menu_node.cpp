/*
 * Copies menu texts and links nodes into chains where each node owns the next. Because of that
 * ownership, overwriting a link deletes everything behind it, so the insert methods move the old
 * rest to its new place first.
 */
#include "frontend/menu_node.h"

#include <cassert>
#include <cstring>

MenuText CopyMenuText(const char* text)
{
    if (!text)
    {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    MenuText copy(new char[length + 1]);
    // The extra byte carries the terminator across.
    std::memcpy(copy.get(), text, length + 1);
    return copy;
}

CMenuNode::CMenuNode(MenuNodeType type) : m_Type(type) {}

CMenuNode::~CMenuNode()
{
    // Iterative, so a long list does not recurse once per node.
    std::unique_ptr<CMenuNode> next = std::move(m_Next);
    while (next)
    {
        // The rest is moved out before the old node is deleted, so that node's destructor finds an
        // empty link.
        next = std::move(next->m_Next);
    }
}

void CMenuNode::Free()
{
    m_Name.reset();
}

void CMenuNode::SetName(const char* text)
{
    if (!text)
    {
        return;
    }
    if (text[0] == '\0')
    {
        m_Name.reset();
        return;
    }
    m_Name = CopyMenuText(text);
}

void CMenuNode::SetNext(std::unique_ptr<CMenuNode> node)
{
    assert(!m_Next);
    m_Next = std::move(node);
}

void CMenuNode::InsertAfter(std::unique_ptr<CMenuNode> node)
{
    if (!node)
    {
        return;
    }
    CMenuNode* last = node.get();
    while (last->m_Next)
    {
        last = last->m_Next.get();
    }
    // This comes before the next assignment, which would otherwise delete the old rest. Inserting
    // X-Y after A in A-B gives A-X-Y-B.
    last->m_Next = std::move(m_Next);
    m_Next = std::move(node);
}

void CMenuNode::Append(std::unique_ptr<CMenuNode> node)
{
    CMenuNode* last = this;
    while (last->m_Next)
    {
        last = last->m_Next.get();
    }
    last->m_Next = std::move(node);
}

void CMenuStringDefine::SetValue(const char* text)
{
    if (text)
    {
        m_Value = CopyMenuText(text);
    }
}

void CMenuStatement::SetText(const char* text)
{
    m_Text = (text && text[0] != '\0') ? CopyMenuText(text) : nullptr;
}
