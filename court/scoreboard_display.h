// Flat score boards placed in the arena (ZUDADEBOARD): the players' names
// with "VS", the points, the sets won and the games of the current set, as
// yellow 3D text in the overlay's "Digital" font. Each board is a placement:
// an origin in court space (metres), the direction its face points along,
// its up direction and a size factor s. In the board's plane x runs along
// up x facing and y along up; a names glyph is 0.0576 s wide.
//
// The court holds at most one display with up to 32 boards and draws them
// at its RENDERFLAGS and RENDERSCORE entries, inside the camera's update;
// nothing is cached between frames.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

inline constexpr int32_t SCOREBOARD_DISPLAY_MAX_BOARDS = 32;

class CScoreboardDisplay
{
public:
    CScoreboardDisplay() = default;
    virtual ~CScoreboardDisplay() = default;
    CScoreboardDisplay(const CScoreboardDisplay&) = delete;
    CScoreboardDisplay& operator=(const CScoreboardDisplay&) = delete;

    // Stores a placement; a 33rd is ignored.
    void AddBoard(const RwV3d& position, const RwV3d& facing, const RwV3d& up, float scale);
    // Every board, in placement order.
    void Render();
    // One board with the current names and score; nothing while the game
    // camera shows the first default match view. The vectors are used as
    // given, not normalised.
    static void DrawBoard(const RwV3d& position, const RwV3d& facing, const RwV3d& up, float scale);

    int32_t GetCount() const { return m_Count; }
    const RwV3d& GetPosition(int32_t i) const { return m_Positions[i]; }
    const RwV3d& GetFacing(int32_t i) const { return m_Facings[i]; }
    const RwV3d& GetUp(int32_t i) const { return m_Ups[i]; }
    float GetScale(int32_t i) const { return m_Scales[i]; }

private:
    int32_t m_Count = 0;
    RwV3d m_Positions[SCOREBOARD_DISPLAY_MAX_BOARDS] = {};
    RwV3d m_Facings[SCOREBOARD_DISPLAY_MAX_BOARDS] = {};
    RwV3d m_Ups[SCOREBOARD_DISPLAY_MAX_BOARDS] = {};
    float m_Scales[SCOREBOARD_DISPLAY_MAX_BOARDS] = {};
};
