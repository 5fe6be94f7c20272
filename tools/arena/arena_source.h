// The source of one sample arena (data/arenas/<NAME>.txt): a small text that
// chooses the arena's character, from which the arena builder makes its
// world, models, pictures and scripts. One command a line; "//" starts a
// comment; words in double quotes may hold blanks; colours are RRGGBB.
//
//   title "<text>"                      the name on the arena's boards
//   surface clay|grass|concrete|carpet
//   court <inside> <run-off>            floor colours inside the lines' outer
//                                       edges and out to the walls
//   surround <colour>                   floor beyond the walls
//   walls <x> <z> <height> <colour>     the surround's walls: half width
//                                       (singles; doubles adds 1.3 m), half
//                                       length, height, colour
//   adverts <colour> "<text>"...        the boards along the walls: text
//                                       colour and one or more texts
//   sides <tiers> <depth> <rise> <front>   the stands along both sides (0
//   ends <tiers> <depth> <rise> <front>    tiers: none): rows, tread depth,
//                                       rise a row, height of the first row
//   seats <colour> <colour>             seat colours (alternating blocks)
//   crowd <density 0..1> <colour>...    how full the seats are, shirt colours
//   roof open|canopy|closed [<colour> <height>]
//   sky <colour>                        the backdrop (the camera's clear colour)
//   horizon none|city|mountains|table|tower|domes|pyramids|palms|volcano|hills
//           [<colour> <colour>]         what stands beyond open stands
//   light day|night|indoor <azimuth> <elevation>   the main light's
//                                       direction, degrees (azimuth from +z
//                                       toward +x); night has two floodlit
//                                       lights, day and indoor one
//   ball <r> <g> <b>                    0..1
//   officials <umpire 0|1> <line judges 0..4> <ball boys 0..6>
//             [<model> [<model>]]       the line judges' characters
//   options <word>...                   scoreboard speedkmh speedmph
//                                       boards flag clouds floodlights intro
//                                       dust scuffs wear vane turbine blimpx
//                                       blimpz balloon spot (a second light,
//                                       a spot over the court for shadows)
//                                       reflect (a polished run-off that
//                                       shows the crowd)
//   size 1|2                            ARENASIZE: 1 indoor, 2 outdoor sound
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace arena
{

struct Rgb
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

enum class ESurface
{
    Clay,
    Grass,
    Concrete,
    Carpet,
};

enum class ERoof
{
    Open,
    Canopy,
    Closed,
};

enum class ELighting
{
    Day,
    Night,
    Indoor,
};

enum class EHorizon
{
    None,
    City,
    Mountains,
    Table,
    Tower,
    Domes,
    Pyramids,
    Palms,
    Volcano,
    Hills,
};

// One bank of stepped rows.
struct StandSpec
{
    int32_t m_Tiers = 0; // 0: no stand
    float m_Depth = 0.8f;
    float m_Rise = 0.4f;
    float m_Front = 1.2f;
};

struct ArenaSource
{
    std::string m_Name; // the folder name: the source file's stem
    std::string m_Title;
    ESurface m_Surface = ESurface::Concrete;
    Rgb m_Court;
    Rgb m_Runoff;
    Rgb m_Surround;
    float m_WallX = 9.6f;
    float m_WallZ = 20.0f;
    float m_WallHeight = 1.2f;
    Rgb m_Wall;
    Rgb m_AdvertInk;
    std::vector<std::string> m_Adverts;
    StandSpec m_Sides;
    StandSpec m_Ends;
    Rgb m_Seats[2];
    float m_CrowdDensity = 0.0f;
    std::vector<Rgb> m_CrowdColours;
    ERoof m_Roof = ERoof::Open;
    Rgb m_RoofColour;
    float m_RoofHeight = 0.0f;
    Rgb m_Sky;
    EHorizon m_Horizon = EHorizon::None;
    Rgb m_HorizonColours[2];
    ELighting m_Lighting = ELighting::Day;
    float m_SunAzimuth = 0.0f;
    float m_SunElevation = 45.0f;
    float m_Ball[3] = {1.0f, 1.0f, 1.0f};
    bool m_Umpire = false;
    int32_t m_LineJudges = 0;
    int32_t m_BallBoys = 0;
    std::string m_LineJudgeModel;
    std::string m_LineJudgeModel2;
    std::vector<std::string> m_Options;
    int32_t m_ArenaSize = 2;

    bool Has(const char* option) const;
    // The lights the court script declares (the ambient light aside).
    int32_t LightCount() const;
    bool Practice() const { return m_Name == "GYM"; }
};

// Reads a source; `file` names it in the reasons ("<file>:<line>: <reason>").
// False with the reason for a line the grammar above refuses, a value out of
// range, or a required command (title, surface, court, walls, sky, light)
// missing.
bool ParseArenaSource(const std::string& text, const std::string& file, ArenaSource* source,
                      std::string* error);
// Reads a whole text file; false with the reason.
bool ReadTextFile(const std::filesystem::path& path, std::string* text, std::string* error);
// Reads every "*.txt" of the folder, in name order.
bool ReadArenaSources(const std::filesystem::path& folder, std::vector<ArenaSource>* sources,
                      std::string* error);

} // namespace arena
