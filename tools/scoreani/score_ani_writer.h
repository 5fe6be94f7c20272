// The arena scoreboard's animation files ("SCORE.ANI"): a text description
// of dot-matrix frames turned into the file, and the file read back.
//
// The description, one command a line ("//" starts a comment line):
//   ANIM <name>                 starts an animation (the name is for people;
//                               the file keeps only the order)
//   FRAME                       starts a clear frame; the lines after it
//                               that begin with '#' or '.' are its rows from
//                               the top, up to 42 of up to 96 dots ('#' lit,
//                               '.' or a blank dark)
//   TEXT large|small <x> <y> "<text>"
//                               writes text into the frame in the board's
//                               fonts, its left edge at dot x, its top at row y
//   HOLD <n>                    the frame shows n more times (1..1000)
//   PNG <file>                  starts a frame from a picture of up to 96 x 42
//                               (relative to the description's folder): a
//                               pixel lighter than mid-grey is a lit dot
// Every frame belongs to the animation begun last. The board shows one frame
// every third game frame (20 a second) and the score in place of the last.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/score_ani_format.h"

namespace scoreani
{

struct CScoreFrame
{
    ScoreboardMatrix m_Dots = {};
};

struct CScoreAnimation
{
    std::string m_Name;
    std::vector<CScoreFrame> m_Frames;
};

// Parses a description; false with "line <n>: <reason>" on the first fault.
bool ParseDescription(const std::string& text, const std::filesystem::path& folder,
                      std::vector<CScoreAnimation>* animations, std::string* error);
// The file's bytes (the second table all zeros); false with the reason for
// more than 128 animations.
bool Encode(const std::vector<CScoreAnimation>& animations, std::vector<uint8_t>* bytes, std::string* error);
bool WriteFile(const std::filesystem::path& path, const std::vector<CScoreAnimation>& animations,
               std::string* error);
// A file's animations (without names), checked as the board checks it;
// false with the reason.
bool Decode(const std::vector<uint8_t>& bytes, std::vector<CScoreAnimation>* animations, std::string* error);

} // namespace scoreani
