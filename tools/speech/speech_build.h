// Voicing one language: every spoken sample of the sample list (line
// judges, umpire, the umpire's name calls) written as an outdoor wave and
// an indoor wave in a hall's room, and every line of the commentator.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/speech/speech_sources.h"

namespace speech
{

// The folder a spoken bank is written to, after "in_" or "out_": "line"
// (bank 2), "ump" (bank 3), "name" (bank 5); null for the others.
const char* SpokenFolder(int bank);

// The room of the indoor waves: how much of its sound is mixed in and how
// long it rings (seconds).
inline constexpr double kRoomMix = 0.3;
inline constexpr double kRoomSeconds = 0.8;
// The shortest call written (seconds); shorter speech is padded.
inline constexpr double kShortestCall = 0.2;
// A commentary line lasts this long at least and at most (seconds).
inline constexpr double kShortestLine = 0.5;
inline constexpr double kLongestLine = 5.8;

struct CLanguageSources
{
    // "FRENCH": names the language in messages; the umpire's calls of any
    // language but "ENGLISH" are written at the half rate.
    std::string m_Language;
    std::map<std::string, CVoice> m_Voices;
    std::map<std::string, std::string> m_Calls; // file stem -> text
    std::vector<CRosterName> m_Roster;
    // The commentator's lines: the recording names in line order (a name
    // may stand more than once), and the text of each name.
    std::vector<std::string> m_CommentaryLines;
    std::map<std::string, std::string> m_Commentary;
};

// The text a spoken sample says: calls.txt's text of its file's stem, or
// the roster's name of its announcer (the full name for a human player,
// the family name for the computer). False with a reason when there is
// none.
bool SampleText(const CSample& sample, const CLanguageSources& sources, std::string* text,
                std::string* error);

// Checks the roster's announcer ids against the list: each player has one
// of the list's ids, no two share one. False with a reason.
bool CheckAnnouncers(const CSampleMap& map, const std::vector<CRosterName>& roster, std::string* error);

// Voices every spoken sample of `map` into `folder`, and every commentary
// line into its "comm\" (one recording for a name that stands twice).
// Every text of calls.txt and of the commentary must be used. False with a
// reason naming the sample or line; the folder may then hold part of the
// set.
bool VoiceLanguage(const CSampleMap& map, const CLanguageSources& sources,
                   const std::filesystem::path& folder, std::string* error);

} // namespace speech
