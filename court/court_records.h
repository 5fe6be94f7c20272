// The plain records of the arena: the court script's tables (render list,
// collision cylinders, doors), the surface marks, the props, and their
// capacities. Positions in metres in court space, angles in degrees.
#pragma once

#include <array>
#include <cstdint>

struct RpClump;
struct RwTexture;

// Capacities of the court's tables.
inline constexpr int32_t COURT_MAX_MODELS = 96;
inline constexpr int32_t COURT_MAX_RENDER_ENTRIES = 128;
inline constexpr int32_t COURT_MAX_LIGHTS = 32;
inline constexpr int32_t COURT_MAX_DUST_TEXTURES = 8;
inline constexpr int32_t COURT_MAX_LENS_FLARES = 12;
inline constexpr int32_t COURT_MAX_LIGHT_GLOWS = 64;
inline constexpr int32_t COURT_MAX_CROWD_TEXTURES = 80;
inline constexpr int32_t COURT_MAX_CROWD_GROUPS = 16;
inline constexpr int32_t COURT_MAX_CAMERA_FLASHES = 75;
inline constexpr int32_t COURT_MAX_DOORS = 8;
inline constexpr int32_t COURT_MAX_CYLINDERS = 32;
inline constexpr int32_t COURT_MAX_SCUFF_MARKS = 256;
inline constexpr int32_t COURT_MAX_DUST_PUFFS = 256;
inline constexpr int32_t COURT_MAX_BALL_SPLATS = 64;
inline constexpr int32_t COURT_MAX_REPLACED_TEXTURES = 256;
inline constexpr int32_t COURT_MAX_BALL_BOYS = 6;
inline constexpr int32_t COURT_MAX_LINE_JUDGES = 4;
inline constexpr int32_t COURT_NUM_SPEED_DIGITS = 10;
inline constexpr int32_t COURT_NUM_MARKER_MODELS = 3;
// Shared immediate-mode scratch of the mark and sprite drawers: four
// vertices and six indices a quad.
inline constexpr int32_t COURT_SCRATCH_VERTICES = 1024;
inline constexpr int32_t COURT_SCRATCH_INDICES = 1536;

// The cloud layer: where its model starts at each load and how far it moves
// each drawn frame (metres along z).
inline constexpr float COURT_CLOUD_START = 21.5f;
inline constexpr float COURT_CLOUD_SPEED = 0.025f;

// The scratch's triangle-list indices: quad q is the triangles (4q, 4q + 1,
// 4q + 2) and (4q, 4q + 2, 4q + 3).
constexpr std::array<uint16_t, COURT_SCRATCH_INDICES> CourtQuadIndices()
{
    std::array<uint16_t, COURT_SCRATCH_INDICES> indices = {};
    constexpr uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < COURT_SCRATCH_INDICES; ++i)
        indices[static_cast<size_t>(i)] = static_cast<uint16_t>(i / 6 * 4 + pattern[i % 6]);
    return indices;
}

// Text fields, in bytes with the terminator. A word that does not fit its
// field is refused, never cut.
inline constexpr int32_t COURT_FOLDER_SIZE = 256;
inline constexpr int32_t COURT_DIRECTORY_SIZE = 96;
inline constexpr int32_t COURT_LIGHT_NAME_SIZE = 16;
inline constexpr int32_t COURT_JUDGE_MODEL_SIZE = 20;
inline constexpr int32_t COURT_BALL_BOY_MODEL_SIZE = 32;
inline constexpr int32_t COURT_START_CAMERA_SIZE = 32;

// Court surfaces (COURTSURFACE); 0 is none of them.
inline constexpr int32_t SURFACE_NONE = 0;
inline constexpr int32_t SURFACE_CLAY = 1;
inline constexpr int32_t SURFACE_GRASS = 2;
inline constexpr int32_t SURFACE_CONCRETE = 4;
inline constexpr int32_t SURFACE_CARPET = 8;

// The kinds of render-list entry, in the script's numbering; kinds from
// Targets up draw nothing.
enum class ECourtRender : uint32_t
{
    SnapshotForDofBlur = 0,
    RenderDofBlur = 1,
    InvertCamera = 2,
    State = 3,
    Model = 4,
    Floor = 5,
    Crowd = 6,
    World = 7,
    Shadows = 8,
    Scuffs = 9,
    Players = 10,
    Officials = 11,
    Flags = 12,
    Boards = 13,
    RotateX = 14,
    RotateY = 15,
    RotateZ = 16,
    MoveX = 17,
    MoveY = 18,
    MoveZ = 19,
    AnimateClouds = 20,
    Targets = 21,
};

// One step of the render list. m_Index is the court model of the model
// kinds (-1 none) and the state code of a STATE entry (-1 for a word the
// state table lacks); m_Value the angle or distance of the turning and
// moving kinds.
struct CourtRenderEntry
{
    ECourtRender m_Type = ECourtRender::SnapshotForDofBlur;
    int16_t m_Index = 0;
    float m_Value = 0.0f;
};

// An upright cylinder of the arena that the ball and the players hit.
struct CollisionCylinder
{
    float m_Radius;
    float m_Height;
    float m_X;
    float m_Y; // base
    float m_Z;
    float m_Top;     // m_Y + m_Height
    float m_InCourt; // 1.0 inside the playing area (|z| <= 13.98, |x| <= 7.0325), else 0
};

// A model that swings between two angles (DOOR); nothing turns it yet.
struct CourtDoor
{
    CourtDoor() = default;
    CourtDoor(float first, float second, RpClump* model)
        : m_FirstAngle(first), m_SecondAngle(second), m_CurrentAngle(first), m_Model(model)
    {
    }

    float m_FirstAngle = 0.0f;
    float m_SecondAngle = 0.0f;
    float m_CurrentAngle = 0.0f;
    float m_Change = 0.0f;
    RpClump* m_Model = nullptr;
};

// A scuff on a clay court: four corners at ground height.
struct ScuffMark
{
    uint8_t m_Active;
    float m_Corners[4][3];
    float m_Alpha;
    float m_Age;
};

// A puff of dust kicked up by the ball or a player.
struct DustPuff
{
    uint8_t m_Active;
    float m_Size; // 0.75..1.6
    float m_Spread;
    float m_Scale;
    float m_Alpha;
    float m_X, m_Y, m_Z;
    int32_t m_Texture; // index into the dust textures
};

// A ball mark where the ball landed.
struct BallSplat
{
    uint8_t m_Active;
    float m_X;
    float m_Z;
    float m_Size;
    float m_Alpha;
};

// A floodlight's lens flare; intensity 0..1.
struct LensFlare
{
    float m_X, m_Y, m_Z;
    float m_Intensity;
};

// A glow sprite around a floodlight; m_Parameter is kept, nothing reads it.
struct LightGlow
{
    float m_X, m_Y, m_Z;
    int32_t m_Parameter;
    uint32_t m_Flag;
};

// A block of the crowd whose texture swaps through three frames while the
// crowd cheers.
struct CrowdGroup
{
    RwTexture* m_Target; // a court texture whose raster is swapped
    RwTexture* m_Rest;
    RwTexture* m_Unused; // stays empty
    RwTexture* m_Frames[3];
    int16_t m_Wait;
    int16_t m_Step;  // +1 or -1
    int16_t m_Frame; // 0..2
    int16_t m_Delay;
    int16_t m_TargetDelay;
};
