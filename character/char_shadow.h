// One soft shadow of a character for one court light. A copy of the
// character, posed like it in a small private world (its owner's), is drawn
// from the light's point of view into a small camera texture as a white
// silhouette on black; the texture is then laid on the ground below the
// character with a blend that darkens the court by the shadow's intensity.
//
// The copy stands at (2, 0, 2) of the private world; the ground is its plane
// y = 0. Court space: metres, y up. Main thread only.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

inline constexpr uint32_t TRACE_SHADOW = 0x1000000u;
// Edge of the largest shadow texture, in pixels.
inline constexpr int32_t SHADOW_MAX_RASTER_SIZE = 128;

class CCharShadow
{
public:
    // A camera on a size x size camera texture ("shadow<n>", n counting every
    // shadow made in the run) added to the world. When the raster, the
    // camera, its frame or the texture cannot be made, what was made is
    // destroyed and the shadow stays not ready: it draws nothing.
    CCharShadow(RpWorld* world, RpAtomic* atomic, RpLight* light, int32_t size);
    ~CCharShadow();
    CCharShadow(const CCharShadow&) = delete;
    CCharShadow& operator=(const CCharShadow&) = delete;

    // The texture's edge for a character lit by `lights` court lights: 128,
    // halved once per division of the count by 4 while it is above 1 (1: 128;
    // 2 to 4: 64; 5 to 16: 32; 17 to 64: 16).
    static int32_t RasterSizeFor(int32_t lights);

    // Renews the intensity from the court's lights and shade at the
    // character's position (court space), then, when ready, poses the copy
    // from the character's frame (its world matrix, which includes the court
    // centre) and renders the texture. Call outside any camera update. A
    // light that gives no direction (a point light at the character) keeps
    // the last texture.
    void Update(RwFrame* frame, const RwV3d& position);
    // Renews only the intensity (the texture stays as it was rendered).
    void UpdateIntensity(const RwV3d& position);
    // Lays the texture on the ground at the position (court space) through
    // the camera in update; with several shadows the edge toward the light
    // fades to a third. Nothing when not ready or when the light does not
    // reach the ground (at or above the horizon).
    void Render(const RwV3d& position, bool several);

    RpWorld* m_World = nullptr;   // the owner's shadow world
    RpAtomic* m_Atomic = nullptr; // the owner's copy
    RpLight* m_Light = nullptr;   // the court light of this shadow
    RwCamera* m_Camera = nullptr;
    RwTexture* m_Texture = nullptr; // owns the raster
    RwRaster* m_Raster = nullptr;
    int32_t m_Intensity = 0; // 0..255: how dark the shadow is
    bool m_Ready = false;
    int32_t m_RasterSize = 0; // pixels, width and height
    int32_t m_Number = 0;     // the n of the texture's name

private:
    // Aims the camera at the copy from the light; false when the light
    // gives no direction.
    bool AimCamera(const RwV3d& characterAt);
    void RenderTexture();
    // Where the ray through the raster's corner meets the ground, relative
    // to the copy; false when it does not.
    bool GroundCorner(float x, float y, RwV3d* out);
};
