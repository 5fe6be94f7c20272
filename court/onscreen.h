// The 2D overlay on the virtual screen of 640 x 448, as far as start-up
// reaches it: the scale from virtual-screen units to window pixels. The
// drawing comes with the court and screen display.
#pragma once

class COnscreen
{
public:
    // x = window width / 640, y = window height / 448, set once at start-up.
    void SetFrontendScale(float x, float y)
    {
        m_ScaleX = x;
        m_ScaleY = y;
    }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }

private:
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
};

extern COnscreen gc_2DRender;
