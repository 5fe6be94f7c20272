// The tennis net, as the ball's physics meets it: the post half-widths, the
// sag of the top cord and the change of the ball's velocity at a contact,
// with the wobble a real contact starts. The posts stand at x = +-W/2 (W =
// 12.802 in doubles, 10.058 in singles, one value for the program); the top
// cord is 1.067 m high at the posts and sags by 0.156 m at the centre.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

class CNet
{
public:
    CNet();

    // Stores singles or doubles; the width changes with it.
    void SetDoubles(bool doubles);
    bool IsSingles() const { return m_Singles; }

    // Half the distance between the posts' inner faces (outer false) or
    // outer faces (outer true), metres.
    float GetPostHalfWidth(bool outer) const;
    // How far the top cord hangs below 1.067 m at x: 0.156 at the centre, 0
    // at the posts and beyond.
    float GetSagAt(float x) const;

    // A ball at `p` with velocity `v` meets the net: kind 0 the tape, 1 the
    // centre strap, 2 the net, 3 a post. side 1: the ball came from the half
    // z < 0. The ball is put back on its side and its velocity changed; a
    // live contact starts the wobble. Nothing happens while the net wobbles.
    void BallContact(RwV3d* p, RwV3d* v, int32_t kind, bool live, int32_t side);
    // Counts the wobble down (seconds).
    void Update(float dt);
    bool IsWobbling() const { return m_Wobbling; }
    float GetWobbleTime() const { return m_WobbleTime; }
    int32_t GetContactKind() const { return m_ContactKind; }

private:
    bool m_Wobbling = false;
    int32_t m_ContactKind = 0;
    RwV3d m_ContactPoint = {};
    RwV3d m_ContactVelocity = {};
    float m_WobbleTime = 0.0f;
    bool m_Singles = true;
};
