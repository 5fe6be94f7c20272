/*
 * Keeps a table of screen points, one for each selection, and glides a marker point between them.
 * Script commands size the table, fill it and choose the starting entry, in that order, because
 * sizing replaces the table and choosing copies a point out of it. MoveSelection then sets a
 * target and a step for each axis, and Update applies the steps once a frame until both axes have
 * arrived. The selected index changes at once, while the point follows.
 */
#include "frontend/menu_selector.h"

#include <algorithm>

#include "platform/rt/rt.h"

#include "frontend/menu_keywords.h"

namespace
{

// One axis of the glide: a step moves the value toward the target and the
// value snaps onto it once past it. A zero step leaves nothing moving, so a
// value still off its target snaps there at once.
void StepAxis(float* value, float target, float* step)
{
    if (*step > 0.0f)
    {
        *value += *step;
        if (*value > target)
        {
            *value = target;
            *step = 0.0f;
        }
    }
    else if (*step < 0.0f)
    {
        *value += *step;
        if (*value < target)
        {
            *value = target;
            *step = 0.0f;
        }
    }
    else
    {
        *value = target;
    }
}

} // namespace

CMenuSelector::CMenuSelector() : CMenuObject(MenuNodeType::Selector) {}

bool CMenuSelector::Update(float dt)
{
    const bool moving = CMenuObject::Update(dt);
    // -1 means no glide is running. The result is the base class's in either case and does not
    // tell whether the marker is gliding.
    if (m_MovingTo == -1)
    {
        return moving;
    }
    StepAxis(&m_Point.m_X, m_Target.m_X, &m_Step.m_X);
    StepAxis(&m_Point.m_Y, m_Target.m_Y, &m_Step.m_Y);
    if (m_Step.m_X == 0.0f && m_Step.m_Y == 0.0f)
    {
        m_MovingTo = -1;
    }
    return moving;
}

int32_t CMenuSelector::ProcessCommand(int32_t code, const char* text, int32_t* position)
{
    switch (code)
    {
    case CMD_TOTALSELECTIONS:
        SetCount(rt::TruncateToInt(ReadNumber(text, position)));
        return 1;
    case CMD_SELECTION:
    {
        const int32_t i = rt::TruncateToInt(ReadNumber(text, position));
        const float x = ReadNumber(text, position);
        const float y = ReadNumber(text, position);
        // All three numbers are read before the index is judged, so a rejected entry still moves
        // the reading position past its arguments.
        SetSelectionPosition(i, x, y);
        return 1;
    }
    case CMD_SELECTIONSPEED:
        // A glide is spread over at least one frame.
        m_Speed = static_cast<float>(std::max(1, rt::TruncateToInt(ReadNumber(text, position))));
        return 1;
    case CMD_CURRENTSELECTION:
        SetCurrentSelection(rt::TruncateToInt(ReadNumber(text, position)));
        return 1;
    default:
        return CMenuObject::ProcessCommand(code, text, position);
    }
}

void CMenuSelector::SetCount(int32_t n)
{
    m_Count = std::max(n, 0);
    m_Positions = m_Count > 0 ? std::make_unique<CSelectorPoint[]>(static_cast<size_t>(m_Count)) : nullptr;
}

void CMenuSelector::SetSelectionPosition(int32_t i, float x, float y)
{
    if (i >= 0 && i < m_Count)
    {
        m_Positions[static_cast<size_t>(i)] = {x, y};
    }
}

void CMenuSelector::SetCurrentSelection(int32_t i)
{
    // -1 deselects and leaves the point where it is; other numbers outside the table are ignored.
    if (i == -1)
    {
        m_Current = -1;
    }
    else if (i >= 0 && i < m_Count)
    {
        m_Current = i;
        m_Point = m_Positions[static_cast<size_t>(i)];
    }
}

void CMenuSelector::MoveSelection(int32_t delta)
{
    int32_t k = m_Current + delta;
    // Wraps round once: with 4 entries, 3 + 1 becomes 0 and 0 - 1 becomes 3. A larger jump, such
    // as 0 + 9, is still outside at 5 and is dropped, as is every move in an empty table.
    if (k < 0)
    {
        k += m_Count;
    }
    else if (k >= m_Count)
    {
        k -= m_Count;
    }
    if (k < 0 || k >= m_Count)
    {
        return;
    }
    m_MovingTo = k;
    m_Target = m_Positions[static_cast<size_t>(k)];
    m_Current = k;
    // The step starts from the point's present place, so a move made during a glide continues from
    // there. From 0 to 100 at speed 10 it is 10.1, and the tenth step reaches 101 and snaps to
    // 100.
    m_Step.m_X = (m_Target.m_X - m_Point.m_X) / m_Speed + 0.1f;
    m_Step.m_Y = (m_Target.m_Y - m_Point.m_Y) / m_Speed + 0.1f;
}
