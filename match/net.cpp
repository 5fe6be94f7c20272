/*
 * Holds the net's dimensions and turns a ball's contact with it into a new position and velocity.
 * The width is shared by the whole program and follows the singles flag, so flag and width change
 * together before the mesh is rebuilt. A live contact with tape, strap or net starts a wobble, and
 * further contacts are ignored until it ends.
 */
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
    // The static width outlives a net object, so it is reset to match the initial singles flag.
    s_Width = SINGLES_WIDTH;
    static constexpr RwImVertexIndex SHADOW_INDICES[NET_SHADOW_INDICES] = {0, 1, 4, 0, 4, 3,
                                                                           1, 2, 5, 1, 5, 4};
    for (int32_t i = 0; i < NET_SHADOW_INDICES; ++i)
        m_ShadowIndices[i] = SHADOW_INDICES[i];
    // The far row lies under the top band's shadow, the darkest row of the
    // shadow image; the row at the net's foot fades out.
    for (int32_t i = 0; i < NET_SHADOW_VERTICES; ++i)
    {
        // Two rows of three columns: vertex 4 gets u 0.5 and v 1.0.
        RwIm3DVertexSetU(&m_ShadowVertices[i], static_cast<float>(i % 3) * 0.5f);
        RwIm3DVertexSetV(&m_ShadowVertices[i], i < 3 ? 0.5f : 1.0f);
    }
    BuildMesh();
}

float CNet::GetWidth()
{
    return s_Width;
}

void CNet::SetDoubles(bool doubles)
{
    if (m_Singles == !doubles)
        return;
    m_Singles = !doubles;
    s_Width = m_Singles ? SINGLES_WIDTH : DOUBLES_WIDTH;
    BuildMesh();
}

void CNet::SetPosition(float x, float y, float z)
{
    m_Position = {x, y + 0.001f, z};
}

float CNet::GetPostHalfWidth(bool outer) const
{
    if (outer)
        return m_Singles ? 5.089f : 6.461f;
    return m_Singles ? 5.029f : 6.401f;
}

float CNet::GetSagAt(float x) const
{
    // Linear from centre to post: in singles, x = 2.5145 gives 0.078. Beyond the posts the value
    // turns negative and is cut to 0.
    const float sag = CENTRE_SAG * (1.0f - std::fabs(x) / (s_Width * 0.5f));
    return sag > 0.0f ? sag : 0.0f;
}

void CNet::BallContact(RwV3d* p, RwV3d* v, int32_t kind, bool live, int32_t side)
{
    if (m_Wobbling)
        return;
    p->z = (side == 1) ? -0.07f : 0.07f;
    // Kept because v is scaled in place, while the strap and net cases still need the incoming z
    // sign afterwards.
    const RwV3d before = *v;
    switch (kind)
    {
    case 0:
        m_ContactKind = 0;
        m_Wobbling = live;
        m_WobbleTime = 0.8f;
        m_ContactVelocity = before;
        // Low hits rebound, z speed 20 becoming -2.5; higher ones carry on over at 18.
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
        // The constant makes even a ball flying level start to drop.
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
