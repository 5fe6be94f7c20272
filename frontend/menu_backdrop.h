// The front end's own backdrop behind every page: a full-screen colour
// gradient and, while the animation is on, three growing rings, forty soft
// bars drifting sideways and twenty faint strips crossing the screen. The
// script handler owns one, steps it after the pages and draws it first in
// the 2D pass while the backdrop is enabled. Motion uses a fixed step of
// 1/60 s a frame; the frame's dt is not used.
#pragma once

#include <cstdint>

#include "frontend/menu_object.h"

inline constexpr int32_t BACKDROP_RINGS = 3;
inline constexpr int32_t BACKDROP_STRIPS = 20;
inline constexpr int32_t BACKDROP_BARS = 40;

class CMenuBackdrop : public CMenuObject
{
public:
    // Rings, strips and bars at random places (the game's generator).
    CMenuBackdrop();

    void EnableAnimation() { m_AnimationOn = true; }
    void DisableAnimation() { m_AnimationOn = false; }
    bool IsAnimated() const { return m_AnimationOn; }

    // The motion step, then the base update (whose result it returns).
    bool Update(float dt) override;
    // Inside a 2D pass of the overlay; nothing when hidden.
    void Render() override;

    // Places are fractions of the screen: x 0..1 left to right; a ring's y
    // runs up (the 2D device), a bar's or strip's down (the virtual screen).
    struct Ring
    {
        float x, y;
        float speed; // growth per second
        float t;     // growth 0..1.3
        uint8_t colourA[4];
        uint8_t colourB[4];
    };
    enum class StripDirection : int32_t
    {
        Down,
        Up,
        Left,
        Right,
    };
    struct Strip
    {
        float x, y;
        float speed;
        StripDirection direction;
        float size; // width as a fraction of 1000 virtual units
    };
    // Bars 0..19 drift left, 20..39 right.
    struct Bar
    {
        float x, y;
        float speed;
    };

    Ring m_Rings[BACKDROP_RINGS] = {};
    Strip m_Strips[BACKDROP_STRIPS] = {};
    Bar m_Bars[BACKDROP_BARS] = {};

private:
    bool m_AnimationOn = true;
};
