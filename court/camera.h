// The cameras, as far as the match rules reach them. The render cameras,
// the arena's camera script, the director and the screen effects are built
// with the cameras; until then there is no script view and nothing is shown.
#pragma once

#include <cstdint>

struct RwRaster;

class CCamera
{
public:
    // -1 when the current camera looks toward negative z, else +1.
    int32_t GetViewDirectionSign(int32_t /*flag*/) const { return 1; }
    // Mode of the current script view, -1 when none is current.
    int32_t GetViewMode() const { return -1; }
    void RestoreView() {}
    void ReturnToGameView() {}
    // Makes camera slot 0..4 current (0 game, 1 front end).
    void Select(int32_t slot) { m_CurrentSlot = slot; }
    // Screen options of the current camera: 16:9 when on; the picture's
    // offset in pixels; the gamma level. With writeVariable the matching
    // script variable is written too.
    void SetWidescreen(bool /*on*/, int32_t /*camera*/, bool /*writeVariable*/) {}
    void SetScreenPosition(int32_t /*x*/, int32_t /*y*/, bool /*writeVariable*/) {}
    void SetGamma(int32_t /*value*/, bool /*writeVariable*/) {}
    // A full-screen transition of style 0..7 lasting `seconds`.
    void StartScreenEffect(bool /*capture*/, int32_t /*style*/, float /*seconds*/) {}
    // The texture raster that shows the game camera's last frame (a view of
    // slot 0's colour raster) when want is set, else null.
    RwRaster* GetFrontBufferRaster(bool want) const { return want ? m_FrontBufferRaster : nullptr; }

    RwRaster* m_FrontBufferRaster = nullptr;
    int32_t m_CurrentSlot = 0;
};

extern CCamera gc_Camera;
