// The camera scripts and splines of the sample arenas: a broadcast set of
// views for every match court (singles and doubles) and the practice gym,
// and CAMTEST, the arena whose script uses every command, source, object
// word, mode, transition, clip, switch and event command of the camera
// scripts (its views frame the cameras' tests).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace camscript
{

// The practice arena and the coverage arena, besides the match courts.
inline constexpr const char* PRACTICE_ARENA = "GYM";
inline constexpr const char* TEST_ARENA = "CAMTEST";

// The script of an arena folder: a match court or the gym (practice),
// singles or doubles. Empty, with the reason, when the writer refused.
std::string ArenaScript(const std::string& arena, bool doubles, std::string* error);
std::string TestArenaScript(std::string* error);

// Every file of an arena folder by its path in the archive
// ("ARENAS\<arena>\CAMERA.INF" and its splines). The kit must be
// initialised (the splines are written through it).
bool ArenaFiles(const std::string& arena, bool doubles, std::map<std::string, std::vector<uint8_t>>* files,
                std::string* error);
bool TestArenaFiles(std::map<std::string, std::vector<uint8_t>>* files, std::string* error);

// Every arena of the sample data: each match court and the gym in singles
// and doubles, and CAMTEST.
bool AllArenaFiles(std::map<std::string, std::vector<uint8_t>>* files, std::string* error);

// Writes the files under the folder, archive paths turned into folders.
bool WriteFiles(const std::filesystem::path& root, const std::map<std::string, std::vector<uint8_t>>& files,
                std::string* error);

} // namespace camscript
