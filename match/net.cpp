#include "match/net.h"

#include <cmath>

namespace
{
constexpr float SINGLES_WIDTH = 10.058f;
constexpr float DOUBLES_WIDTH = 12.802f;
constexpr float CENTRE_SAG = 0.156f;

// The distance between the posts of the net in use.
float s_Width = SINGLES_WIDTH;
} // namespace

CNet::CNet()
{
    s_Width = SINGLES_WIDTH;
}

void CNet::SetDoubles(bool doubles)
{
    if (m_Singles == !doubles)
        return;
    m_Singles = !doubles;
    s_Width = m_Singles ? SINGLES_WIDTH : DOUBLES_WIDTH;
}

float CNet::GetPostHalfWidth(bool outer) const
{
    if (outer)
        return m_Singles ? 5.089f : 6.461f;
    return m_Singles ? 5.029f : 6.401f;
}

float CNet::GetSagAt(float x) const
{
    const float sag = CENTRE_SAG * (1.0f - std::fabs(x) / (s_Width * 0.5f));
    return sag > 0.0f ? sag : 0.0f;
}

void CNet::BallContact(RwV3d* p, RwV3d* v, int32_t kind, bool live, int32_t side)
{
    if (m_Wobbling)
        return;
    p->z = (side == 1) ? -0.07f : 0.07f;
    const RwV3d before = *v;
    switch (kind)
    {
    case 0:
        m_ContactKind = 0;
        m_Wobbling = live;
        m_WobbleTime = 0.8f;
        m_ContactVelocity = before;
        if (p->y <= 1.0f)
        {
            v->x *= 0.7f;
            v->y *= -0.7f;
            v->z *= -0.125f;
        }
        else
        {
            v->x *= 0.9f;
            if (v->y < 0.0f)
                v->y *= -0.5f;
            v->z *= 0.9f;
        }
        break;
    case 1:
        m_ContactKind = 1;
        m_Wobbling = live;
        m_WobbleTime = 0.5f;
        m_ContactVelocity = before;
        v->y *= 0.25f;
        v->z *= -0.1f;
        m_ContactPoint = {p->x, p->y, 0.0f};
        p->z = (before.z >= 0.0f) ? -0.045f : 0.045f;
        break;
    case 2:
        m_ContactKind = 2;
        m_Wobbling = live;
        m_WobbleTime = 0.8f;
        m_ContactVelocity = before;
        v->x *= 0.22f;
        v->y = v->y * 0.25f - 0.125f;
        v->z *= -0.12f;
        p->z = (before.z >= 0.0f) ? -0.045f : 0.045f;
        m_ContactPoint = *p;
        break;
    case 3:
        m_ContactKind = 3;
        if (live)
            m_Wobbling = false;
        v->x *= 0.8f;
        v->y *= 0.9f;
        v->z *= -0.8f;
        break;
    default:
        m_Wobbling = false;
        break;
    }
}

void CNet::Update(float dt)
{
    if (m_WobbleTime > 0.0f && m_Wobbling)
        m_WobbleTime -= dt;
    if (m_WobbleTime <= 0.0f)
    {
        m_WobbleTime = 0.0f;
        m_Wobbling = false;
    }
}
