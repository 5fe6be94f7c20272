/*
 * Animates and draws a menu background made of a colour gradient, growing rings, drifting bars and
 * moving strips. The constructor gives the shapes random speeds and places, Update moves them and
 * wraps them round, and Render draws them from that state without changing it. Positions are
 * fractions of the screen, scaled to virtual units for the bars and strips. The gradient is drawn
 * first and alone when the animation is off; the other shapes go over it in the order rings, bars,
 * strips.
 */
#include "frontend/menu_backdrop.h"

#include <algorithm>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "overlay/onscreen.h"

namespace
{

// Each Update moves the shapes by this fixed step whatever dt is, so speeds are screen fractions
// per 60 updates and the motion follows the update rate.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kRingEnd = 1.3f;
// The backdrop's device extent: the whole 2D device (0..1 on each axis).
constexpr float kExtentW = 1.0f;
constexpr float kExtentH = 1.0f;

// Gives 0 up to (n - 1) / divisor in even steps: n = 20 with divisor 200 gives 0 to 0.095.
float RandomFraction(int32_t n, float divisor)
{
    return static_cast<float>(rt::Rand() % n) / divisor;
}

void NewRingPlace(CMenuBackdrop::Ring& ring)
{
    ring.x = RandomFraction(1000, 1000.0f);
    ring.y = RandomFraction(1000, 1000.0f);
    ring.speed = RandomFraction(20, 200.0f) + 0.1f;
}

float NewBarSpeed()
{
    return RandomFraction(20, 200.0f) + 0.35f;
}

uint8_t ScaledAlpha(float factor, float alpha)
{
    // The cap comes before the cast because a value such as 300 would otherwise wrap to 44.
    return static_cast<uint8_t>(std::min(rt::TruncateToInt(factor * alpha), 255));
}

void SetCorner(RwIm2DVertex* corner, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    RwIm2DVertexSetIntRGBA(corner, r, g, b, a);
}

} // namespace

CMenuBackdrop::CMenuBackdrop() : CMenuObject(MenuNodeType::Backdrop)
{
    for (int32_t i = 0; i < BACKDROP_RINGS; ++i)
    {
        Ring& ring = m_Rings[i];
        ring.x = RandomFraction(1000, 1000.0f);
        ring.y = RandomFraction(1000, 1000.0f);
        // Staggered starts of 0, 0.25, 0.5 and so on keep the rings from all growing in step.
        ring.t = 0.25f * static_cast<float>(i);
        ring.speed = RandomFraction(20, 200.0f) + 0.1f;
        const uint8_t a[4] = {255, 255, 255, 64};
        const uint8_t b[4] = {164, 164, 164, 8};
        std::copy(a, a + 4, ring.colourA);
        std::copy(b, b + 4, ring.colourB);
    }
    for (Strip& strip : m_Strips)
    {
        strip.speed = RandomFraction(20, 200.0f) + 0.1f;
        strip.direction = static_cast<StripDirection>(rt::Rand() % 4);
        strip.size = RandomFraction(25, 1000.0f) + 0.001f;
    }
    for (int32_t i = 0; i < BACKDROP_BARS; ++i)
    {
        Bar& bar = m_Bars[i];
        // All bars start at x 1.5 to 2.499. The first half drifts left into view from there; the
        // second half is already past its 1.2 limit, so its first Update moves it back by 1.5 and
        // spreads it over the screen. The halves also get separate ranges of y, which Update
        // leaves alone.
        bar.x = RandomFraction(1000, 1000.0f) + 1.5f;
        bar.y = RandomFraction(500, 1000.0f) + (i < BACKDROP_BARS / 2 ? 0.5f : 0.0f);
        bar.speed = NewBarSpeed();
    }
}

bool CMenuBackdrop::Update(float dt)
{
    for (Ring& ring : m_Rings)
    {
        ring.t += ring.speed * kStep;
        // Subtracting the end value keeps the overshoot, so 1.31 goes on at 0.01. The ring changes
        // place at this moment, when it is smallest.
        if (ring.t > kRingEnd)
        {
            ring.t -= kRingEnd;
            NewRingPlace(ring);
        }
    }
    // Strips wrap a full screen beyond the edge they leave by, which makes a pause before they
    // return: moving down, y passes 2 and continues from 0; moving up, it passes -1 and continues
    // from 1.
    for (Strip& strip : m_Strips)
    {
        const float move = strip.speed * kStep;
        switch (strip.direction)
        {
        case StripDirection::Down:
            strip.y += move;
            if (strip.y > 2.0f)
                strip.y -= 2.0f;
            break;
        case StripDirection::Up:
            strip.y -= move;
            if (strip.y < -1.0f)
                strip.y += 2.0f;
            break;
        case StripDirection::Left:
            strip.x -= move;
            if (strip.x < -1.0f)
                strip.x += 2.0f;
            break;
        case StripDirection::Right:
            strip.x += move;
            if (strip.x > 2.0f)
                strip.x -= 2.0f;
            break;
        }
    }
    for (int32_t i = 0; i < BACKDROP_BARS; ++i)
    {
        Bar& bar = m_Bars[i];
        if (i < BACKDROP_BARS / 2)
        {
            bar.x -= bar.speed * kStep;
            // A bar leaving at -0.5 comes back at 1.5, right of the screen, with a new speed for
            // the next crossing. The other half goes from 1.2 to -0.3.
            if (bar.x < -0.5f)
            {
                bar.x += 2.0f;
                bar.speed = NewBarSpeed();
            }
        }
        else
        {
            bar.x += bar.speed * kStep;
            if (bar.x > 1.2f)
            {
                bar.x -= 1.5f;
                bar.speed = NewBarSpeed();
            }
        }
    }
    return CMenuObject::Update(dt);
}

void CMenuBackdrop::Render()
{
    if (!(GetFlags() & MENU_FLAG_VISIBLE))
    {
        return;
    }
    const float a = m_RenderAlpha;
    // Truncation makes this a switch, not a fade: an alpha of 0.7 gives 0, and 1 or more gives
    // 255.
    const uint8_t opaque = static_cast<uint8_t>(255 * std::clamp(rt::TruncateToInt(a), 0, 1));
    Rt2dBrush* brush = gc_2DRender.m_Brush;
    Rt2dCTMPush();
    Rt2dCTMSetIdentity();
    if (brush)
    {
        // Corners bottom-left, top-left, bottom-right black, top-right blue.
        RwRGBA black = {0, 0, 0, opaque};
        RwRGBA blue = {74, 142, 214, opaque};
        RwRGBA black1 = black;
        RwRGBA black2 = black;
        Rt2dBrushSetRGBA(brush, &black, &black1, &black2, &blue);
        Rt2dPath* path = Rt2dPathCreate();
        Rt2dDeviceGetClippath(path);
        Rt2dPathFill(path, brush);
        Rt2dPathDestroy(path);
    }
    Rt2dCTMPop();
    if (!m_AnimationOn)
    {
        return;
    }

    if (brush)
    {
        // One oval, built and flattened once, serves all rings; the transform in the loop places
        // and sizes it for each. Ring 0 lends its colours to all, which works because the
        // constructor gives every ring the same ones.
        Rt2dPath* oval = Rt2dPathOval(Rt2dPathCreate(), -0.75f, -0.75f, 1.5f, 1.5f);
        Rt2dPathFlatten(oval);
        const Ring& first = m_Rings[0];
        const float factor = static_cast<float>(rt::TruncateToInt(a));
        RwRGBA ca = {first.colourA[0], first.colourA[1], first.colourA[2],
                     static_cast<uint8_t>(first.colourA[3] * factor)};
        RwRGBA cb = {first.colourB[0], first.colourB[1], first.colourB[2],
                     static_cast<uint8_t>(first.colourB[3] * factor)};
        RwRGBA ca1 = ca;
        RwRGBA cb1 = cb;
        Rt2dBrushSetRGBA(brush, &ca, &ca1, &cb, &cb1);
        for (const Ring& ring : m_Rings)
        {
            Rt2dCTMPush();
            // Translation comes before scaling so that the ring's size does not stretch its place.
            // The added 0.1 keeps a ring at t = 0 from shrinking to a point.
            Rt2dCTMTranslate(kExtentW * ring.x, kExtentH * ring.y);
            Rt2dCTMScale(ring.t + 0.1f, ring.t + 0.1f);
            Rt2dBrushSetWidth(brush, 0.04f * ring.t + 0.02f);
            Rt2dPathStroke(oval, brush);
            Rt2dCTMPop();
        }
        Rt2dPathDestroy(oval);
    }

    gc_2DRender.ClearTexture();
    const uint8_t barStrong = ScaledAlpha(96.0f, a);
    const uint8_t barFaint = ScaledAlpha(8.0f, a);
    for (int32_t i = 0; i < BACKDROP_BARS; ++i)
    {
        const Bar& bar = m_Bars[i];
        const float x = kExtentW * bar.x * COnscreen::kVirtualWidth;
        const float y = kExtentH * bar.y * COnscreen::kVirtualHeight;
        gc_2DRender.SetQuad(x, y, 150.0f, 30.0f);
        // Left-drifting bars fade toward their right end, the others toward
        // their left end.
        const bool fadeRight = i < BACKDROP_BARS / 2;
        for (int32_t c = 0; c < 4; ++c)
        {
            const bool rightCorner = c == COnscreen::TOP_RIGHT || c == COnscreen::BOTTOM_RIGHT;
            // True for the right corners of a left-drifting bar and for the left corners of a
            // right-drifting one, so the faint end always trails.
            const bool faint = rightCorner == fadeRight;
            SetCorner(gc_2DRender.m_Corner[c], 64, 64, faint ? 82 : 112, faint ? barFaint : barStrong);
        }
        gc_2DRender.AddQuad();
    }
    const uint8_t stripFaint = ScaledAlpha(12.0f, a);
    const uint8_t stripStrong = ScaledAlpha(48.0f, a);
    for (const Strip& strip : m_Strips)
    {
        // Halving as an integer keeps the strip centred on its position with an even width: size
        // 0.025 gives half 12 and a width of 24.
        const int32_t half = rt::TruncateToInt(1000.0f * strip.size) / 2;
        if (strip.direction == StripDirection::Left || strip.direction == StripDirection::Right)
        {
            const float x = kExtentW * strip.x * COnscreen::kVirtualWidth;
            gc_2DRender.SetQuad(x - static_cast<float>(half), 0.0f, static_cast<float>(2 * half),
                                COnscreen::kVirtualHeight);
        }
        else
        {
            const float y = kExtentH * strip.y * COnscreen::kVirtualHeight;
            gc_2DRender.SetQuad(0.0f, y - static_cast<float>(half), COnscreen::kVirtualWidth,
                                static_cast<float>(2 * half));
        }
        for (int32_t c = 0; c < 4; ++c)
        {
            // The right side is the strong one whichever way the strip moves, so full-width strips
            // brighten along their length and full-height ones across their width.
            const bool strong = c == COnscreen::TOP_RIGHT || c == COnscreen::BOTTOM_RIGHT;
            SetCorner(gc_2DRender.m_Corner[c], 64, 92, 128, strong ? stripStrong : stripFaint);
        }
        gc_2DRender.AddQuad();
        gc_2DRender.Flush();
    }
}
