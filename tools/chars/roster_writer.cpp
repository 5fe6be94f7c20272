/*
 * Builds the roster script as one string and makes up the players for a sample of it.
 * WriteRosterScript walks each player through constant tables that pair a flag, a rating member or
 * a texture part with its command word, so a new command of those kinds is a new table row.
 * SampleRosterEntry derives a player from the index by remainders, and uses the same rating and
 * texture tables to fill what the writer later reads. Neither function keeps state between calls.
 */
#include "tools/chars/roster_writer.h"

#include <cstdio>
#include <iterator>

namespace chars
{
namespace
{

// Pairs one flag bit with the word written for it.
struct FlagName
{
    uint32_t m_Flag;
    const char* m_Word;
};

// Table order is the order of the STRENGTH lines. A set bit without a row here is not written.
constexpr FlagName kStrengths[] = {
    {PLAYER_STRENGTH_ALLROUNDER, "ALLROUNDER"}, {PLAYER_STRENGTH_BASELINER, "BASELINER"},
    {PLAYER_STRENGTH_SERVE, "SERVE"},           {PLAYER_STRENGTH_VOLLEY, "VOLLEY"},
    {PLAYER_STRENGTH_FOREHAND, "FOREHAND"},     {PLAYER_STRENGTH_BACKHAND, "BACKHAND"},
    {PLAYER_STRENGTH_DOUBLES, "DOUBLES"},       {PLAYER_STRENGTH_DOUBLEBACKHAND, "DOUBLEBACKHAND"},
};

constexpr FlagName kSurfaces[] = {
    {PLAYER_SURFACE_GRASS, "GRASS"},   {PLAYER_SURFACE_CLAY, "CLAY"},     {PLAYER_SURFACE_HARD, "HARD"},
    {PLAYER_SURFACE_CARPET, "CARPET"}, {PLAYER_SURFACE_INDOOR, "INDOOR"},
};

// Pairs a rating with its command through a pointer to member, so a single loop can read or fill
// the ratings of any profile.
struct ValueName
{
    float CPlayerProfileData::*m_Field;
    const char* m_Command;
};

// Row order matters twice: it is the order of the lines in the script, and the row number enters
// the formula for the sample ratings.
constexpr ValueName kValues[] = {
    {&CPlayerProfileData::m_VScale, "VSCALE"},     {&CPlayerProfileData::m_HScale, "HSCALE"},
    {&CPlayerProfileData::m_Stamina, "STAMINA"},   {&CPlayerProfileData::m_Power, "POWER"},
    {&CPlayerProfileData::m_Speed, "SPEED"},       {&CPlayerProfileData::m_Temper, "TEMPER"},
    {&CPlayerProfileData::m_Doubles, "DOUBLES"},   {&CPlayerProfileData::m_Serve, "SERVE"},
    {&CPlayerProfileData::m_Smash, "SMASH"},       {&CPlayerProfileData::m_Lob, "LOB"},
    {&CPlayerProfileData::m_TopSpin, "TOPSPIN"},   {&CPlayerProfileData::m_Slice, "SLICE"},
    {&CPlayerProfileData::m_Volley, "VOLLEY"},     {&CPlayerProfileData::m_DropShot, "DROPSHOT"},
    {&CPlayerProfileData::m_Flat, "FLAT"},         {&CPlayerProfileData::m_Forehand, "FOREHAND"},
    {&CPlayerProfileData::m_Backhand, "BACKHAND"}, {&CPlayerProfileData::m_DoubleBack, "DOUBLEBACK"},
    {&CPlayerProfileData::m_Clay, "CLAY"},         {&CPlayerProfileData::m_Grass, "GRASS"},
    {&CPlayerProfileData::m_Hard, "HARD"},         {&CPlayerProfileData::m_Carpet, "CARPET"},
};

// Part commands in ECharTexturePart order.
constexpr const char* kTextureCommands[CHARTEX_NUM_TEXTURES] = {
    "FSHIRT", "BSHIRT", "FSHORTS", "BSHORTS", "ARM", "LEG", "HAND", "SHOE", "FACE", "HAIR", "TEETH", "TUFT",
};

// Fixed notation, never an exponent: 1.5 becomes 1.5000.
std::string Number(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Adds the quotes without escaping anything; they hold together a text with a blank, such as Port
// Anselm.
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

void Line(std::string& out, const char* command, const std::string& argument)
{
    out += command;
    out += ' ';
    out += argument;
    out += '\n';
}

constexpr const char* kFirstNames[] = {"Ada",   "Bruno", "Carla", "Dmitri", "Elena", "Felix",
                                       "Greta", "Hugo",  "Ines",  "Jonas",  "Kira",  "Luca",
                                       "Mara",  "Nils",  "Olga",  "Pavel"};
// Seventeen surnames against sixteen first names: the lengths share no factor, so a full name
// comes back only after 272 players.
constexpr const char* kSurnames[] = {"Varga", "Okafor", "Lindqvist", "Moreau", "Castell", "Brandt",
                                     "Ivers", "Tamura", "Rossi",     "Novak",  "Duarte",  "Keller",
                                     "Adler", "Sousa",  "Halden",    "Petrov", "Quist"};
constexpr const char* kCountries[] = {"COUNTRY_VELLORIA", "COUNTRY_NORLAND", "COUNTRY_ESTRAVA",
                                      "COUNTRY_MIRANDA"};
constexpr const char* kTowns[] = {"Port Anselm", "Kessing", "Valdoro", "Brightwater", "Ostmark", "Lunel"};

} // namespace

std::string WriteRosterScript(const RosterScript& script)
{
    std::string out = "// Players of the roster: written by the roster writer\n";
    Line(out, "WALKINGSPEED", Number(script.m_WalkingSpeed));
    Line(out, "RUNNINGSPEED", Number(script.m_RunningSpeed));
    Line(out, "MAXIMUMSPEED", Number(script.m_MaximumSpeed));
    // Taken from the list itself, so the count agrees with the number of blocks that follow.
    Line(out, "NUMPLAYERS", std::to_string(script.m_Players.size()));
    for (const RosterEntry& player : script.m_Players)
    {
        const CPlayerProfileData& v = player.m_Values;
        out += "\nNEWPLAYER\n";
        Line(out, "NAME", Quoted(v.m_Name));
        Line(out, "SHORTNAME", Quoted(v.m_ShortName));
        // A negative id means no announcer, and the line is left out.
        if (v.m_AnnouncerId >= 0)
            Line(out, "ANNOUNCER", std::to_string(v.m_AnnouncerId));
        Line(out, "COUNTRY", Quoted(v.m_Country));
        Line(out, "HOMETOWN", Quoted(v.m_HomeTown));
        Line(out, "YEAR", std::to_string(v.m_Year));
        Line(out, "SERVESPEED", std::to_string(v.m_ServeSpeed));
        // Splits inches into feet and inches: 66 is written as 5 6, and 79 as 6 7.
        Line(out, "HEIGHT", std::to_string(v.m_Height / 12) + " " + std::to_string(v.m_Height % 12));
        Line(out, "RANK", std::to_string(v.m_Rank));
        // One line per set flag, so a player with two strengths gets two STRENGTH lines and one
        // with none gets no line.
        for (const FlagName& flag : kStrengths)
            if (v.m_Strength & flag.m_Flag)
                Line(out, "STRENGTH", flag.m_Word);
        for (const FlagName& flag : kSurfaces)
            if (v.m_Surface & flag.m_Flag)
                Line(out, "SURFACE", flag.m_Word);
        Line(out, "MODELLOW", Quoted(v.m_ModelLow));
        Line(out, "MODELMED", Quoted(v.m_ModelMed));
        Line(out, "MODELHIGH", Quoted(v.m_ModelHigh));
        // The dictionary and texture names come from the entry, not from its profile values.
        Line(out, "TEXDICT", Quoted(player.m_TexDict));
        for (const ValueName& value : kValues)
            Line(out, value.m_Command, Number(v.*value.m_Field));
        for (int32_t part = 0; part < CHARTEX_NUM_TEXTURES; ++part)
            Line(out, kTextureCommands[part], Quoted(player.m_Textures[part]));
        out += "ENDPLAYER\n";
    }
    return out;
}

// The index must not be negative, since remainders of it serve as shift counts. The multipliers
// make the properties cycle at different rates, so neighbouring players differ in more than one of
// them.
RosterEntry SampleRosterEntry(int32_t index)
{
    RosterEntry entry;
    CPlayerProfileData& v = entry.m_Values;
    const char* first = kFirstNames[index % std::size(kFirstNames)];
    // Index 0 picks surname 3 and gives Ada Moreau. Index 16 has the same first name, but 115 % 17
    // = 13 gives Ada Sousa.
    const char* surname = kSurnames[(index * 7 + 3) % std::size(kSurnames)];
    snprintf(v.m_Name, sizeof v.m_Name, "%s %s", first, surname);
    snprintf(v.m_ShortName, sizeof v.m_ShortName, "%c. %s", first[0], surname);
    snprintf(v.m_Country, sizeof v.m_Country, "%s", kCountries[index % std::size(kCountries)]);
    // 5 and 6 share no factor, so six players in a row come from six different towns.
    snprintf(v.m_HomeTown, sizeof v.m_HomeTown, "%s", kTowns[(index * 5) % std::size(kTowns)]);
    v.m_Year = 1970 + (index * 3) % 12;
    v.m_ServeSpeed = 170 + (index * 13) % 60;
    // Inches from 66 to 79: index 3 gives 66 + 15 % 14 = 67.
    v.m_Height = 66 + (index * 5) % 14;
    v.m_Rank = index + 1;
    // Never negative here, so sample players always get an ANNOUNCER line.
    v.m_AnnouncerId = static_cast<int16_t>(index % PLAYER_ANNOUNCER_IDS);
    // Sets one of the seven lowest bits; every third player, starting with index 0, gets the
    // double backhand besides.
    v.m_Strength = 1u << (index % 7);
    if (index % 3 == 0)
        v.m_Strength |= PLAYER_STRENGTH_DOUBLEBACKHAND;
    // Odd players also get HARD. If the shifted bit is already that flag, the OR changes nothing
    // and one SURFACE line results.
    v.m_Surface = (1u << (index % 5)) | (index % 2 ? PLAYER_SURFACE_HARD : 0u);
    // Players share three model sets: male and female figures of three
    // detail levels in the players' character file.
    const int32_t figure = index % 2;
    // Even players use figure 0 and odd ones figure 1, so index 5 gets P1LOW, P1MED and P1HIGH.
    snprintf(v.m_ModelLow, sizeof v.m_ModelLow, "P%dLOW", figure);
    snprintf(v.m_ModelMed, sizeof v.m_ModelMed, "P%dMED", figure);
    snprintf(v.m_ModelHigh, sizeof v.m_ModelHigh, "P%dHIGH", figure);
    // A spread of ratings in [0.5, 1.0] that differs from player to player.
    int32_t step = 0;
    // step is the row number in kValues. For index 1, STAMINA is row 2: (7 + 6) % 11 = 2, so the
    // rating is 0.5 + 0.05 * 2 = 0.6.
    for (const ValueName& value : kValues)
        v.*value.m_Field = 0.5f + 0.05f * static_cast<float>((index * 7 + step++ * 3) % 11);
    // The two scales are rows of kValues as well, so they must be set after the loop, which would
    // overwrite them. They run from 0.95 to 1.04: index 7 gets 1.02 here and 0.96 below.
    v.m_VScale = 0.95f + 0.01f * static_cast<float>(index % 10);
    v.m_HScale = 0.95f + 0.01f * static_cast<float>((index * 3) % 10);

    char name[16];
    // Two digits keep the name at eight characters; from index 100 on, the names repeat.
    snprintf(name, sizeof name, "PLAYER%02d", index % 100);
    entry.m_TexDict = name;
    for (int32_t part = 0; part < CHARTEX_NUM_TEXTURES; ++part)
    {
        // Reuses the buffer, which is possible because entry.m_TexDict already holds its own copy.
        // Index 7 gives FSHIRT07 for the first part.
        snprintf(name, sizeof name, "%s%02d", kTextureCommands[part], index % 100);
        entry.m_Textures[part] = name;
    }
    return entry;
}

} // namespace chars
