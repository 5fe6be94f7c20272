/*
 * Turns a parsed sample list and one language's texts into wave files. VoiceLanguage checks the
 * roster's announcer ids, starts one speaker, then for each sample of a spoken bank picks a voice,
 * gets the words from SampleText, speaks them once and writes an outdoor and an indoor copy. The
 * same speaker then goes on to the commentary lines. Both passes keep sets of names, so that a
 * recording is made once and a text that nothing speaks ends the run with an error. The first
 * failure stops everything and leaves the waves already written in place.
 */
#include "tools/speech/speech_build.h"

#include <fstream>
#include <set>

#include "sound/sample_rates.h"
#include "tools/sfxsynth/synth.h"
#include "tools/speech/speaker.h"

namespace speech
{

namespace
{

bool WriteWave(const std::filesystem::path& path, const sfxsynth::Sound& sound, std::string* error)
{
    std::error_code made;
    // The overload with an error code does not throw. Its result needs no look: without the folder
    // the open below fails, and that is reported.
    std::filesystem::create_directories(path.parent_path(), made);
    const std::vector<uint8_t> wave = sfxsynth::MakeWave(sound.m_Samples, sound.m_Channels, sound.m_Rate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    // A stream that could not be opened stays failed and ignores the write, so this test reports a
    // failed open too.
    if (!out)
    {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::string Stem(const std::string& file)
{
    // The last dot counts: "a.b.wav" gives "a.b", and a name without a dot is its own stem.
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

bool VoiceCommentary(const CLanguageSources& sources, CSpeaker* speaker, const std::filesystem::path& folder,
                     std::string* error)
{
    auto voice = sources.m_Voices.find("commentary");
    // The voice is needed only when there are lines to speak. With none, the iterator may be the
    // end, and the loop that dereferences it never runs.
    if (voice == sources.m_Voices.end() && !sources.m_CommentaryLines.empty())
    {
        *error = "voices.txt has no voice commentary";
        return false;
    }
    std::set<std::string> made;
    for (size_t line = 0; line < sources.m_CommentaryLines.size(); ++line)
    {
        const std::string& name = sources.m_CommentaryLines[line];
        if (!made.insert(name).second)
            continue;
        const std::string where = "commentary line " + std::to_string(line) + " (comm\\" + name + ".wav)";
        auto text = sources.m_Commentary.find(name);
        if (text == sources.m_Commentary.end())
        {
            *error = where + ": commentary.txt has no text for " + name;
            return false;
        }
        sfxsynth::Sound sound;
        // Say fills only the samples. Channels and rate stay at what Sound starts with, and
        // WriteWave puts those in the file: unlike the calls, commentary is neither resampled nor
        // given a room.
        if (!speaker->Say(text->second, voice->second, kLongestLine, kShortestLine, &sound.m_Samples, error))
        {
            *error = where + " \"" + text->second + "\": " + *error;
            return false;
        }
        if (!WriteWave(folder / "comm" / (name + ".wav"), sound, error))
            return false;
    }
    // The reverse check: a text whose name is in no line is an error, which catches a misspelt
    // key.
    for (const auto& [name, text] : sources.m_Commentary)
    {
        if (made.count(name) == 0)
        {
            *error = "commentary.txt: the commentator has no line " + name + " (\"" + text + "\")";
            return false;
        }
    }
    return true;
}

} // namespace

const char* SpokenFolder(int bank)
{
    // VoiceLanguage takes null as the sign to skip a sample, so a bank added here is voiced from
    // then on.
    switch (bank)
    {
    case 2:
        return "line";
    case 3:
        return "ump";
    case 5:
        return "name";
    default:
        return nullptr;
    }
}

bool SampleText(const CSample& sample, const CLanguageSources& sources, std::string* text, std::string* error)
{
    if (sample.m_Voice != "name")
    {
        auto found = sources.m_Calls.find(Stem(sample.m_File));
        if (found == sources.m_Calls.end())
        {
            *error = "calls.txt has no text for " + Stem(sample.m_File);
            return false;
        }
        *text = found->second;
        return true;
    }
    for (const CRosterName& player : sources.m_Roster)
    {
        // The first player with the id wins. CheckAnnouncers runs earlier and refuses shared ids,
        // so the order of the roster does not matter.
        if (player.m_Announcer == sample.m_Announcer)
        {
            *text = sample.m_Computer ? TitleCase(player.m_ShortName) : player.m_Name;
            return true;
        }
    }
    *error = "no roster player has the announcer id " + std::to_string(sample.m_Announcer);
    return false;
}

bool CheckAnnouncers(const CSampleMap& map, const std::vector<CRosterName>& roster, std::string* error)
{
    // A set, since several samples may carry one id, such as the human and the computer form of a
    // name.
    std::set<int> listed;
    for (const CSample& sample : map.m_Samples)
    {
        if (sample.m_Voice == "name")
            listed.insert(sample.m_Announcer);
    }
    std::set<int> taken;
    for (const CRosterName& player : roster)
    {
        // A player without an ANNOUNCER keeps -1. ParseSampleMap gives a name call no negative id,
        // so such a player is refused here.
        if (listed.count(player.m_Announcer) == 0)
        {
            *error = "the roster player " + player.m_Name + " has no announcer id of the sample list";
            return false;
        }
        if (!taken.insert(player.m_Announcer).second)
        {
            *error = "the roster player " + player.m_Name + " shares the announcer id " +
                     std::to_string(player.m_Announcer);
            return false;
        }
    }
    return true;
}

bool VoiceLanguage(const CSampleMap& map, const CLanguageSources& sources,
                   const std::filesystem::path& folder, std::string* error)
{
    if (!CheckAnnouncers(map, sources.m_Roster, error))
        return false;
    CSpeaker speaker;
    if (!speaker.Start(error))
        return false;
    std::set<std::string> made;
    std::set<std::string> used;
    for (const CSample& sample : map.m_Samples)
    {
        const char* spoken = SpokenFolder(sample.m_Bank);
        if (spoken == nullptr)
            continue;
        const std::string where = std::string(spoken) + "\\" + sample.m_File;
        // The key is folder and file: one file name in two banks makes two recordings, while a
        // repeat within a bank is skipped and the first sample's voice, fit and id decide.
        if (!made.insert(where).second)
            continue;
        // "name" marks where the text comes from and is not a role of its own; the umpire's voice
        // speaks these calls.
        const std::string role = sample.m_Voice == "name" ? "umpire" : sample.m_Voice;
        auto voice = sources.m_Voices.find(role);
        if (voice == sources.m_Voices.end())
        {
            *error =
                "sample " + std::to_string(sample.m_Id) + " (" + where + "): voices.txt has no voice " + role;
            return false;
        }
        std::string text;
        if (!SampleText(sample, sources, &text, error))
        {
            *error = "sample " + std::to_string(sample.m_Id) + " (" + where + "): " + *error;
            return false;
        }
        used.insert(Stem(sample.m_File));
        sfxsynth::Sound dry;
        if (!speaker.Say(text, voice->second, sample.m_Fit, kShortestCall, &dry.m_Samples, error))
        {
            *error = "sample " + std::to_string(sample.m_Id) + " (" + where + ") \"" + text + "\": " + *error;
            return false;
        }
        // Each recording at the rate the game plays it at in this language
        // and arena.
        const std::string out = std::string("out_") + spoken;
        const std::string in = std::string("in_") + spoken;
        const int32_t language = sources.m_Language == "ENGLISH" ? 0 : 1;
        // Both copies start from the same dry speech. The rate is asked for with 2 for outdoors
        // and 1 for indoors, and the room is added before resampling.
        const sfxsynth::Sound outdoor = sfxsynth::Resample(dry, SoundRecordingRate(sample.m_Id, language, 2));
        const sfxsynth::Sound indoor = sfxsynth::Resample(sfxsynth::Room(dry, kRoomMix, kRoomSeconds),
                                                          SoundRecordingRate(sample.m_Id, language, 1));
        if (!WriteWave(folder / out / sample.m_File, outdoor, error) ||
            !WriteWave(folder / in / sample.m_File, indoor, error))
            return false;
    }
    for (const auto& [key, text] : sources.m_Calls)
    {
        if (used.count(key) == 0)
        {
            *error = "calls.txt: no sample says " + key + " (\"" + text + "\")";
            return false;
        }
    }
    return VoiceCommentary(sources, &speaker, folder, error);
}

} // namespace speech
