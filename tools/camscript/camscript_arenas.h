// The camera scripts and splines of the sample arenas: a broadcast set of
// views for every match court (singles and doubles) and the practice gym
// (the arena builder writes them, fitted to each arena), and CAMTEST, the arena whose script uses every
// command, source, object word, mode, transition, clip, switch and event command of the camera scripts (its
// views frame the cameras' tests).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/rw_math.h"

namespace camscript
{

// The practice arena and the coverage arena, besides the match courts.
inline constexpr const char* PRACTICE_ARENA = "GYM";
inline constexpr const char* TEST_ARENA = "CAMTEST";

// Where an arena's fixed and flying views stand (court space, metres): the
// arena builder fits them to its stands and roof; the director's views
// (TVCAM, LOWCAM, PRACCAM) place themselves.
struct ArenaCameras
{
    std::string m_Arena;
    bool m_Doubles = false;
    std::vector<RwV3d> m_Orbit; // closed: the pause view circles on it
    std::vector<RwV3d> m_Flyby; // open: the score view sweeps along it
    // Open: the match starts flying along it (the view INTRO1, then the
    // broadcast view); empty: the match starts in the broadcast view.
    std::vector<RwV3d> m_Intro;
    RwV3d m_HighCam = {0.0f, 14.5f, 31.0f};
    RwV3d m_HighCamAt = {0.0f, 0.0f, 1.5f};
    RwV3d m_BallCam = {0.0f, 7.0f, 30.0f};
    RwV3d m_ReplayCam = {18.0f, 5.0f, 30.0f};
};

// The placements of an arena that has not fitted its own: a circle of
// 28 m at 9 m for the pause view, a sweep down the -x side, no intro.
ArenaCameras DefaultCameras(const std::string& arena, bool doubles);

// The script of an arena folder: a match court or the gym (practice),
// singles or doubles. Empty, with the reason, when the writer refused.
std::string ArenaScript(const ArenaCameras& cameras, std::string* error);
std::string TestArenaScript(std::string* error);

// Every file of an arena folder by its path in the archive
// ("ARENAS\<arena>\CAMERA.INF" and its splines). The kit must be
// initialised (the splines are written through it).
bool ArenaFiles(const ArenaCameras& cameras, std::map<std::string, std::vector<uint8_t>>* files,
                std::string* error);
bool TestArenaFiles(std::map<std::string, std::vector<uint8_t>>* files, std::string* error);

// Writes the files under the folder, archive paths turned into folders.
bool WriteFiles(const std::filesystem::path& root, const std::map<std::string, std::vector<uint8_t>>& files,
                std::string* error);

} // namespace camscript
