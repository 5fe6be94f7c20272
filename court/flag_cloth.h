// A flag on a pole: an immediate-mode mesh of six strips of 51 columns that
// a travelling sine wave moves, showing one cell of the texture atlas
// "flags", and a square pole textured with "flagpole.bmp". The arena's FLAG
// puts one beside the court; the menus' animated flag shows a country's
// flag with it.
//
// Mesh space: x reaches out from the pole (metres), y up from the hang
// point, z across the cloth. Drawing carries x along the length axis, y up
// and z along the normal axis from the hang point; the pole stands on the
// base.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

inline constexpr int32_t FLAG_CLOTH_MAX_VERTICES = 900;
inline constexpr int32_t FLAG_CLOTH_POLE_SLOTS = 20;
// Atlas cells: cell n has its corner at ((n >> 2) * width, (n % 4) *
// height), four cells a column.
inline constexpr float FLAG_CLOTH_CELL_WIDTH = 0.1953125f;
inline constexpr float FLAG_CLOTH_CELL_HEIGHT = 0.203125f;

class CFlagCloth
{
public:
    // Length factor 2, flag height 1, pole height 2, amplitude 0.1, nothing
    // built, no textures, hang point at the origin, wind angle 0.
    CFlagCloth();
    virtual ~CFlagCloth() = default;
    CFlagCloth(const CFlagCloth&) = delete;
    CFlagCloth& operator=(const CFlagCloth&) = delete;

    // Degrees: 90 lets the flag reach toward -z, 0 toward -x.
    void SetWindAngle(float degrees);
    // Metres; the flag reaches about 0.475 x lengthFactor from the pole.
    // Taken up by the next Build.
    void SetDimensions(float lengthFactor, float flagHeight, float poleHeight);
    // The wave's amplitude in metres.
    void SetScale(float amplitude);
    // Every flag vertex gets the colour; Build makes them white again.
    void SetColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The atlas from the first front-end dictionary (slots 0..7) that holds
    // "flags", the pole picture (read once), then Build(cell).
    void LoadTextures(int32_t cell);
    // Both meshes for atlas cell `cell`; nothing (counts 0) without the
    // atlas. The hang point becomes base + (0, pole height - flag height, 0).
    void Build(int32_t cell);
    // Animates by the millisecond clock and draws, inside a camera update.
    // In overlay the 2D pass is left and entered again around the flag and
    // the pole is not drawn.
    void Render(uint8_t inOverlay);

    int32_t GetFlagVertexCount() const { return m_NumFlagVertices; }
    int32_t GetPoleVertexCount() const { return m_NumPoleVertices; }
    const RwIm3DVertex* GetFlagVertices() const { return m_FlagVertices; }
    const RwIm3DVertex* GetPoleVertices() const { return m_PoleVertices; }
    const RwV3d& GetNormalAxis() const { return m_NormalAxis; }
    const RwV3d& GetLengthAxis() const { return m_LengthAxis; }
    RwTexture* GetAtlas() const { return m_Atlas; }
    RwTexture* GetPoleTexture() const { return m_PoleTexture; }

    // Where the cloth's edge is fixed (top of the pole) and the pole's
    // foot, in the space the flag is drawn in; owners place the flag here.
    RwV3d m_HangPoint = {0.0f, 0.0f, 0.0f};
    RwV3d m_Base = {0.0f, 0.0f, 0.0f};

private:
    float m_LengthFactor = 2.0f;
    float m_FlagHeight = 1.0f;
    float m_PoleHeight = 2.0f;
    float m_Amplitude = 0.1f;
    int16_t m_NumFlagVertices = 0;
    int16_t m_NumPoleVertices = 0;
    RwTexture* m_Atlas = nullptr;
    RwTexture* m_PoleTexture = nullptr;
    RwIm3DVertex m_FlagVertices[FLAG_CLOTH_MAX_VERTICES] = {};
    RwIm3DVertex m_PoleVertices[FLAG_CLOTH_POLE_SLOTS] = {};
    RwV3d m_NormalAxis = {0.0f, 0.0f, 0.0f};
    RwV3d m_LengthAxis = {0.0f, 0.0f, 0.0f};
};
