// A selector (object kind SELECTOR): a list of 2D positions, one per choice,
// a current choice and a current point that glides from the point of the
// previous choice to the new one over a set number of frames. The custom
// screens read its choice and point; it draws as a plain menu object.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_object.h"

struct CSelectorPoint
{
    float m_X = 0.0f;
    float m_Y = 0.0f;
};

class CMenuSelector : public CMenuObject
{
public:
    CMenuSelector();

    // The base update first (its result is returned), then one step of the
    // glide. The steps are per frame; dt is not used.
    bool Update(float dt) override;
    // TOTALSELECTIONS n, SELECTION i, x, y, SELECTIONSPEED n and
    // CURRENTSELECTION i; every other command goes to the base.
    int32_t ProcessCommand(int32_t code, const char* text, int32_t* position) override;

    // Drops the positions and makes n zero-filled ones (a negative n gives
    // none).
    void SetCount(int32_t n);
    // Position i = (x, y) when 0 <= i < count; otherwise nothing.
    void SetSelectionPosition(int32_t i, float x, float y);
    // -1: no choice (the point stays); 0..count-1: that choice, the point on
    // it at once; other values change nothing.
    void SetCurrentSelection(int32_t i);
    // Starts a glide to the choice delta away, wrapping round the count once
    // in either direction; nothing when that leaves 0..count-1.
    void MoveSelection(int32_t delta);
    int32_t GetCurrentSelection() const { return m_Current; }
    int32_t GetCount() const { return m_Count; }
    // The frames a glide is spread over (1 at least).
    float GetSpeed() const { return m_Speed; }
    const CSelectorPoint& GetPoint() const { return m_Point; }
    // The glide's target, -1 while not moving.
    int32_t GetMovingTo() const { return m_MovingTo; }

private:
    int32_t m_Count = 0;
    int32_t m_Current = -1;
    int32_t m_MovingTo = -1;
    float m_Speed = 1.0f;
    CSelectorPoint m_Point;
    CSelectorPoint m_Target;
    CSelectorPoint m_Step; // per frame
    std::unique_ptr<CSelectorPoint[]> m_Positions;
};
