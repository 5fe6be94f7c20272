// What the speech tool reads: the game's sample list with its notes
// (data/sound/samples.txt), a language's voices and texts
// (data/speech/<language>/), and the announcer ids and names of the roster
// (PLAYERS.INF). Every reader returns false with a reason naming the file
// and line for input it cannot use.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace speech
{

// One sample of the list.
struct CSample
{
    int m_Id = 0;
    std::string m_File;  // the entry name, e.g. "deuce.wav"
    std::string m_Voice; // "menu", "sfx", "name" or a voice of voices.txt
    double m_Fit = 0.0;  // longest spoken length in seconds; 0 for none
    int m_Bank = 1;      // 1..5, counted from the "*" marks
    int m_Announcer = -1;
    bool m_Computer = false;
};

// The list: samples in id order (ids must count up from 0) and the
// positions of the "*" marks.
struct CSampleMap
{
    std::vector<CSample> m_Samples;
    std::vector<int> m_Marks; // sample count before each "*"
};

bool ParseSampleMap(const std::string& text, CSampleMap* map, std::string* error);
// The game's "filelist.txt": the names and "*" marks, one a line.
std::string MakeFileList(const CSampleMap& map);

// A voice of one language: espeak-ng's voice name (language and variant,
// "fr+m3") and its settings: words a minute, pitch and pitch range 0..100.
struct CVoice
{
    std::string m_Name;
    int m_Rate = 175;
    int m_Pitch = 50;
    int m_Range = 50;
};

// voices.txt: "<role> <espeak voice> <rate> <pitch> <range>" lines.
bool ParseVoices(const std::string& text, std::map<std::string, CVoice>* voices, std::string* error);
// A text table: "<key> <text to the end of the line>" lines; a key stands
// once.
bool ParseTexts(const std::string& text, std::map<std::string, std::string>* texts, std::string* error);

// A roster player as the umpire calls it.
struct CRosterName
{
    std::string m_Name;      // NAME: the full name
    std::string m_ShortName; // SHORTNAME, as written (upper case)
    int m_Announcer = -1;    // ANNOUNCER, -1 when the player has none
};

// The players of PLAYERS.INF in file order (NEWPLAYER .. ENDPLAYER), with
// only the commands above read; "//" and "/*" comments are skipped.
bool ParseRosterNames(const std::string& text, std::vector<CRosterName>* players, std::string* error);

// "VANTOR" -> "Vantor", "MC GRATH" -> "Mc Grath": a short name as spoken.
std::string TitleCase(const std::string& text);

} // namespace speech
