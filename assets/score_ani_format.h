// The layout of an arena scoreboard's animation file "<arena folder>SCORE.ANI"
// (little-endian), shared by the board that reads it and the tool that
// writes it:
//
//   0     i32       animation count, 0..128
//   4     i32[128]  frames of each animation (entries from the count on are
//                   ignored)
//   516   i32[128]  a second table, kept as read; nothing depends on it
//   1028  frames    every animation's frames back to back in animation
//                   order, each a whole dot matrix (504 bytes, the layout of
//                   assets/scoreboard_fonts.h)
#pragma once

#include <cstdint>

#include "assets/scoreboard_fonts.h"

inline constexpr int32_t SCORE_ANI_MAX_ANIMATIONS = 128;
inline constexpr uint32_t SCORE_ANI_HEADER_SIZE = 4 + 2 * 4 * SCORE_ANI_MAX_ANIMATIONS;
inline constexpr uint32_t SCORE_ANI_FRAME_SIZE = SCOREBOARD_ROWS * SCOREBOARD_ROW_BYTES;
inline constexpr uint32_t SCORE_ANI_LENGTHS_OFFSET = 4;
inline constexpr uint32_t SCORE_ANI_SECOND_OFFSET = SCORE_ANI_LENGTHS_OFFSET + 4 * SCORE_ANI_MAX_ANIMATIONS;

struct CScoreAniHeader
{
    int32_t m_Count = 0;
    int32_t m_Lengths[SCORE_ANI_MAX_ANIMATIONS] = {};
    int32_t m_SecondTable[SCORE_ANI_MAX_ANIMATIONS] = {};
    // The frames of the used animations together.
    uint32_t m_TotalFrames = 0;
};

// Decodes the header (SCORE_ANI_HEADER_SIZE bytes) of a file of fileSize
// bytes and checks it: a count of 0..128, no used length below 0, and the
// frames they add up to within the bytes after the header. False, with the
// reason in words, otherwise.
bool DecodeScoreAniHeader(const uint8_t* bytes, uint64_t fileSize, CScoreAniHeader* header,
                          const char** reason);
