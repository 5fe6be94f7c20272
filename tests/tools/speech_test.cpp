/*
 * Follows the speech tool from its text sources to its recordings: the sample map, voices, texts
 * and roster are parsed, a text is found for a sample, and espeak-ng speaks it into wave files for
 * outdoors and indoors. Most tests start from the same short map and sources, which helpers parse
 * afresh for each test, so a test may change its copy. The last test runs the built program on the
 * same data. Tests that speak need espeak-ng and its English voices on the machine, and they write
 * into scratch folders that they remove at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "match/commentary_table.h"
#include "tools/speech/speaker.h"
#include "tools/speech/speech_build.h"
#include "tools/speech/speech_sources.h"

namespace
{

// A short list with every kind of bank: menu, line, umpire, effects and
// two name calls of announcer 3.
constexpr const char* kMap = "0 mnu.wav menu -   # a menu click\n"
                             "*\n"
                             "1 out_a.wav line 1.0\n"
                             "*\n"
                             "2 deuce.wav umpire 1.0\n"
                             "3 deuce.wav umpire 1.0   # the same file again\n"
                             "*\n"
                             "4 bounce.wav sfx -\n"
                             "*\n"
                             "5 nm03h.wav name 0.8 3 human\n"
                             "6 nm03c.wav name 0.8 3 computer\n";

// Mixes both comment styles and puts several fields on one line. The names come from the NEWPLAYER
// blocks, one here, and NUMPLAYERS is not held against their number. The announcer id 3 is the one
// the map's two name calls carry.
constexpr const char* kRoster =
    "// two players\nNUMPLAYERS 2\n"
    "NEWPLAYER\n  NAME \"Ferol Vantor\" SHORTNAME \"VANTOR\" /* the first */ ANNOUNCER 3\n"
    "ENDPLAYER\n";

// Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
// After a failed parse the calling test goes on with whatever the map then holds.
speech::CSampleMap Map()
{
    speech::CSampleMap map;
    std::string error;
    EXPECT_TRUE(speech::ParseSampleMap(kMap, &map, &error)) << error;
    return map;
}

// Gives a voice to the umpire and the line judges only. The name calls need no entry of their own,
// and the menu and effects samples have neither text nor voice and are not spoken. The one text
// for deuce serves both samples of that file.
speech::CLanguageSources Sources()
{
    speech::CLanguageSources sources;
    sources.m_Language = "ENGLISH";
    std::string error;
    EXPECT_TRUE(
        speech::ParseVoices("umpire en+m3 150 40 30\nline en+m7 170 62 70\n", &sources.m_Voices, &error));
    EXPECT_TRUE(speech::ParseTexts("out_a Out!\ndeuce Deuce.\n", &sources.m_Calls, &error));
    EXPECT_TRUE(speech::ParseRosterNames(kRoster, &sources.m_Roster, &error)) << error;
    return sources;
}

// The process id keeps test programs that run at the same time apart. Leftovers under the path are
// deleted, but the folder itself is not created.
std::filesystem::path Scratch(const std::string& name)
{
    const auto path =
        std::filesystem::path(::testing::TempDir()) / ("speech_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    return path;
}

// A missing file reads as an empty string, so callers that compare two results must also check
// that they aren't empty.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ToolsSpeechTest, SampleMapGivesBanksAndTheGamesList)
{
    const speech::CSampleMap map = Map();
    ASSERT_EQ(map.m_Samples.size(), 7u);
    // Banks count from 1 and each "*" starts the next, so ids 2 and 3 share bank 3 and the two
    // name calls share bank 5.
    const int banks[] = {1, 2, 3, 3, 4, 5, 5};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(map.m_Samples[i].m_Bank, banks[i]) << i;
    EXPECT_EQ(map.m_Samples[5].m_Announcer, 3);
    EXPECT_FALSE(map.m_Samples[5].m_Computer);
    EXPECT_TRUE(map.m_Samples[6].m_Computer);
    EXPECT_DOUBLE_EQ(map.m_Samples[1].m_Fit, 1.0);
    // The game's list keeps only the file names and the "*" marks. A file that stands twice stays
    // twice, since a sample's id is its place in the list.
    EXPECT_EQ(speech::MakeFileList(map),
              "mnu.wav\n*\nout_a.wav\n*\ndeuce.wav\ndeuce.wav\n*\nbounce.wav\n*\nnm03h.wav\nnm03c.wav\n");
}

TEST(ToolsSpeechTest, MalformedSourcesAreRefusedWithTheLine)
{
    struct Case
    {
        const char* m_Map;
        const char* m_Expected;
    };
    // The first map skips an id: after 0 the parser wants 1 and finds 2. The others break the
    // rules for a name call's announcer and form, for the fit or for the mark.
    const Case maps[] = {
        {"0 a.wav menu -\n2 b.wav menu -\n", "line 2: id 2 is not the next id, 1"},
        {"0 a.wav name 0.5\n", "line 1: a name call names its announcer and form"},
        {"0 a.wav umpire 0.5 1 human\n", "line 1: only a name call"},
        {"0 a.wav name 0.5 1 robot\n", "line 1: form robot"},
        {"0 a.wav umpire soon\n", "line 1: fit soon"},
        {"* *\n", "line 1: a \"*\" mark stands alone"},
    };
    for (const Case& c : maps)
    {
        speech::CSampleMap map;
        std::string error;
        EXPECT_FALSE(speech::ParseSampleMap(c.m_Map, &map, &error)) << c.m_Map;
        // Searching backwards from position 0 can match only at the start, so this tests how the
        // message begins and leaves the rest of its wording free.
        EXPECT_EQ(error.rfind(c.m_Expected, 0), 0u) << error;
    }
    std::map<std::string, speech::CVoice> voices;
    std::string error;
    // The same voice passes with 150 in Sources, so it is the 50 that is out of range. The next
    // line lacks its last number.
    EXPECT_FALSE(speech::ParseVoices("umpire en+m3 50 40 30\n", &voices, &error));
    EXPECT_FALSE(speech::ParseVoices("umpire en+m3 150 40\n", &voices, &error));
    std::map<std::string, std::string> texts;
    EXPECT_FALSE(speech::ParseTexts("deuce\n", &texts, &error));
    // A key given twice is refused even though its texts differ, instead of letting the later one
    // win.
    EXPECT_FALSE(speech::ParseTexts("deuce Deuce.\ndeuce Deuce!\n", &texts, &error));
    EXPECT_EQ(error, "line 2: the key deuce stands twice");
    std::vector<speech::CRosterName> roster;
    // This block gives its announcer id in quotes, and the one after it has no ENDPLAYER.
    EXPECT_FALSE(speech::ParseRosterNames("NEWPLAYER\nANNOUNCER \"3\"\nENDPLAYER\n", &roster, &error));
    EXPECT_FALSE(speech::ParseRosterNames("NEWPLAYER\nNAME \"A\"\n", &roster, &error));
}

TEST(ToolsSpeechTest, RosterGivesNamesInBothForms)
{
    const speech::CLanguageSources sources = Sources();
    ASSERT_EQ(sources.m_Roster.size(), 1u);
    const speech::CSampleMap map = Map();
    std::string text, error;
    ASSERT_TRUE(speech::SampleText(map.m_Samples[5], sources, &text, &error)) << error;
    // The human form says the full NAME. The computer form below says the SHORTNAME, turned from
    // VANTOR into Vantor.
    EXPECT_EQ(text, "Ferol Vantor");
    ASSERT_TRUE(speech::SampleText(map.m_Samples[6], sources, &text, &error)) << error;
    EXPECT_EQ(text, "Vantor");
    // A capital starts again after a space and after a hyphen.
    EXPECT_EQ(speech::TitleCase("MC GRATH-SMITH"), "Mc Grath-Smith");

    // Every player needs an id of the list, and no two share one.
    std::vector<speech::CRosterName> roster = sources.m_Roster;
    // The new player first takes the id 3 that the roster's player already has. Changed to 4 it is
    // free, but the map has no name call for it, so it is refused for another reason.
    roster.push_back({"Dario Quelle", "QUELLE", 3});
    EXPECT_FALSE(speech::CheckAnnouncers(map, roster, &error));
    EXPECT_NE(error.find("shares the announcer id 3"), std::string::npos);
    roster.back().m_Announcer = 4;
    EXPECT_FALSE(speech::CheckAnnouncers(map, roster, &error));
    EXPECT_NE(error.find("Dario Quelle has no announcer id"), std::string::npos);
}

TEST(ToolsSpeechTest, SpeechFitsItsTimeOrFailsWithAReason)
{
    speech::CSpeaker speaker;
    std::string error;
    ASSERT_TRUE(speaker.Start(&error)) << error;
    const speech::CVoice umpire{"en+m3", 150, 40, 30};
    std::vector<int16_t> samples;
    // The two numbers are the longest and the shortest time in seconds: the speech must fit into
    // 0.9 and the recording lasts at least 0.2.
    ASSERT_TRUE(speaker.Say("Game, set and match.", umpire, 0.9, 0.2, &samples, &error)) << error;
    size_t first = 0, end = 0;
    // Finds where the sound begins and ends, so that silence around it doesn't count towards the
    // time.
    speech::SpeechSpan(samples, &first, &end);
    EXPECT_LE(static_cast<double>(end - first) / 22050.0, 0.9);
    // More than a quarter of a second must be heard, or a nearly silent result would pass the
    // upper limit too.
    EXPECT_GT(end - first, 22050u / 4);
    // Short speech is padded to the shortest length.
    ASSERT_TRUE(speaker.Say("Out!", umpire, 1.0, 0.6, &samples, &error)) << error;
    // 0.6 seconds at 22050 samples a second are 13230 samples.
    EXPECT_EQ(samples.size(), static_cast<size_t>(0.6 * 22050));

    // The speaker may hurry to fit the time, but this sentence can't be said in 0.3 seconds. The
    // same speaker is used again afterwards, so a failure must not spoil the later calls.
    EXPECT_FALSE(speaker.Say("Game, set and match, and a very long speech besides.", umpire, 0.3, 0.2,
                             &samples, &error));
    EXPECT_NE(error.find("even at the fastest rate"), std::string::npos) << error;
    // Punctuation alone is silent, which counts as a failure and not as an empty recording.
    EXPECT_FALSE(speaker.Say("...", umpire, 1.0, 0.2, &samples, &error));
    EXPECT_EQ(error, "espeak-ng made no sound of it");
    EXPECT_FALSE(speaker.Say("Deuce.", {"zz+m3", 150, 40, 30}, 1.0, 0.2, &samples, &error));
    EXPECT_EQ(error, "no espeak-ng voice \"zz+m3\" on this machine");
}

TEST(ToolsSpeechTest, ALanguageIsVoicedIntoBothRoomsOrStopsNamingTheCall)
{
    const speech::CSampleMap map = Map();
    speech::CLanguageSources sources = Sources();
    const std::filesystem::path folder = Scratch("voiced");
    std::string error;
    // Needs a text and a voice for whatever is spoken. The folders join the room, "out" or "in",
    // to the kind of call, with the umpire's shortened to "ump".
    ASSERT_TRUE(speech::VoiceLanguage(map, sources, folder, &error)) << error;
    for (const char* file : {"out_line/out_a.wav", "in_line/out_a.wav", "out_ump/deuce.wav",
                             "in_ump/deuce.wav", "out_name/nm03h.wav", "in_name/nm03c.wav"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
    // The indoor call rings on in its room.
    EXPECT_GT(std::filesystem::file_size(folder / "in_ump/deuce.wav"),
              std::filesystem::file_size(folder / "out_ump/deuce.wav"));
    std::filesystem::remove_all(folder);

    // A text that can't be heard. Samples 2 and 3 both use it, and the work stops at the first, so
    // the error names sample 2.
    sources.m_Calls["deuce"] = "…";
    EXPECT_FALSE(speech::VoiceLanguage(map, sources, folder, &error));
    EXPECT_EQ(error, "sample 2 (ump\\deuce.wav) \"…\": espeak-ng made no sound of it");
    sources.m_Calls["deuce"] = "Deuce.";
    // A text that no sample uses is an error as well, so a misspelled key can't pass unnoticed.
    sources.m_Calls["advant"] = "Advantage.";
    EXPECT_FALSE(speech::VoiceLanguage(map, sources, folder, &error));
    EXPECT_EQ(error, "calls.txt: no sample says advant (\"Advantage.\")");
    // The earlier faults are undone before the next one is set, so the missing voice is the only
    // thing left to refuse.
    sources.m_Calls.erase("advant");
    sources.m_Voices.erase("line");
    EXPECT_FALSE(speech::VoiceLanguage(map, sources, folder, &error));
    EXPECT_EQ(error, "sample 1 (line\\out_a.wav): voices.txt has no voice line");
    std::filesystem::remove_all(folder);
}

// Each recording is written at the rate the game plays it at: the umpire's
// calls (ids 20..92) indoors at 18000 Hz and, in a language other than
// English, at 11025 Hz in both rooms; the line judges and the name calls at
// 22050 Hz.
TEST(ToolsSpeechTest, EachRecordingIsWrittenAtTheRateTheGamePlaysIt)
{
    // The ids are changed after parsing, because the parser accepts only ids that follow one
    // another from 0.
    speech::CSampleMap map = Map();
    for (speech::CSample& sample : map.m_Samples)
    {
        if (sample.m_Voice == "umpire")
            sample.m_Id += 18; // 20 and 21: the umpire's ids in the game's list
    }
    // Reads the sample rate from bytes 24 to 27 of the wave header, lowest byte first: 18000 is
    // stored as 0x50, 0x46, 0, 0. A file that is missing or too short gives 0, which matches no
    // expected rate.
    auto rate = [](const std::filesystem::path& path)
    {
        const std::string wave = ReadAll(path);
        if (wave.size() < 28)
            return 0;
        // The step through unsigned char keeps bytes of 0x80 and above from turning negative and
        // filling the upper bits.
        auto byte = [&wave](size_t i) { return static_cast<int>(static_cast<unsigned char>(wave[i])); };
        return byte(24) | byte(25) << 8 | byte(26) << 16 | byte(27) << 24;
    };
    struct Case
    {
        const char* language;
        const char* file;
        int rate;
    };
    const Case cases[] = {
        {"ENGLISH", "out_ump/deuce.wav", 22050}, {"ENGLISH", "in_ump/deuce.wav", 18000},
        {"ENGLISH", "in_line/out_a.wav", 22050}, {"FRENCH", "out_ump/deuce.wav", 11025},
        {"FRENCH", "in_ump/deuce.wav", 11025},   {"FRENCH", "out_line/out_a.wav", 22050},
        {"FRENCH", "in_name/nm03h.wav", 22050},
    };
    for (const char* language : {"ENGLISH", "FRENCH"})
    {
        speech::CLanguageSources sources = Sources();
        // Only the language's name changes. The texts and voices stay English, so a different rate
        // can come from nothing but the name.
        sources.m_Language = language;
        const std::filesystem::path folder = Scratch(std::string("rates_") + language);
        std::string error;
        ASSERT_TRUE(speech::VoiceLanguage(map, sources, folder, &error)) << error;
        for (const Case& c : cases)
        {
            // The table holds both languages, while the folder holds the recordings of one.
            if (std::string(c.language) == language)
                EXPECT_EQ(rate(folder / c.file), c.rate) << language << " " << c.file;
        }
        std::filesystem::remove_all(folder);
    }
}

// Every commentary line is voiced once, a name standing twice included; a
// line without its text, or a text without its line, stops it.
TEST(ToolsSpeechTest, CommentaryLinesAreVoicedOnceEach)
{
    // An empty map leaves only the commentary to voice, so the count of files below isn't
    // disturbed by calls.
    speech::CSampleMap none;
    speech::CLanguageSources sources;
    std::string error;
    ASSERT_TRUE(speech::ParseVoices("commentary en+m2 178 48 85\n", &sources.m_Voices, &error));
    sources.m_CommentaryLines = {"KOB58A", "KOB65A", "KOB65A", "ahwell"};
    ASSERT_TRUE(
        speech::ParseTexts("KOB58A Ace!\nKOB65A Incredible stamina from both of them.\nahwell Ah, well.\n",
                           &sources.m_Commentary, &error));
    const std::filesystem::path folder = Scratch("commentary");
    ASSERT_TRUE(speech::VoiceLanguage(none, sources, folder, &error)) << error;
    size_t files = 0;
    // A 44-byte header and half a second of 16-bit samples at 22050 Hz, 11025 times 2 bytes, give
    // the least size allowed here.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "comm"))
    {
        ++files;
        // At least half a second each, the short "Ace!" padded.
        EXPECT_GE(std::filesystem::file_size(entry.path()), 44u + 22050u) << entry.path();
    }
    // Four lines with one name repeated make three files.
    EXPECT_EQ(files, 3u);
    std::filesystem::remove_all(folder);

    sources.m_CommentaryLines.push_back("crackin");
    EXPECT_FALSE(speech::VoiceLanguage(none, sources, folder, &error));
    EXPECT_EQ(error, "commentary line 4 (comm\\crackin.wav): commentary.txt has no text for crackin");
    // Taking the line out again leaves the extra text set below as the only fault.
    sources.m_CommentaryLines.pop_back();
    sources.m_Commentary["goodstuf"] = "Good stuff!";
    EXPECT_FALSE(speech::VoiceLanguage(none, sources, folder, &error));
    EXPECT_EQ(error, "commentary.txt: the commentator has no line goodstuf (\"Good stuff!\")");
    std::filesystem::remove_all(folder);
}

// The program run twice writes the same bytes, and names the language of
// a call it cannot voice.
TEST(ToolsSpeechTest, TheProgramWritesTheSameBytesEveryRun)
{
    // Sources, outputs and the error file all lie under this one folder, so a single removal at
    // the end clears them.
    const std::filesystem::path sources = Scratch("sources");
    std::filesystem::create_directories(sources / "texts");
    std::ofstream(sources / "samples.txt") << kMap;
    std::ofstream(sources / "PLAYERS.INF") << kRoster;
    std::ofstream(sources / "texts" / "voices.txt")
        << "umpire en+m3 150 40 30\nline en+m7 170 62 70\ncommentary en+m2 178 48 85\n";
    std::ofstream(sources / "texts" / "calls.txt") << "out_a Out!\ndeuce Deuce.\n";
    {
        // A name the table holds twice has one text.
        std::ofstream commentary(sources / "texts" / "commentary.txt");
        // The table can repeat a name, but the texts parser refuses a key given twice. The set
        // lets only the first one through to the file.
        std::set<std::string> written;
        // Covers the game's whole table, since a single line without a text would stop the
        // program.
        for (int32_t line = 0; line < COMMENTARY_LINES; ++line)
        {
            if (written.insert(GetCommentaryLineName(line)).second)
                commentary << GetCommentaryLineName(line) << (line % 2 ? " Good shot!\n" : " Well played.\n");
        }
    }
    const std::string tool = VANTOR_SPEECH_TOOL;
    std::string outputs[2];
    // The runs write into separate folders, so the second can't pass by finding the first one's
    // files.
    for (int run = 0; run < 2; ++run)
    {
        const std::filesystem::path out = sources / ("out" + std::to_string(run));
        const std::string command = tool + " voice " + (sources / "samples.txt").string() + " " +
                                    (sources / "PLAYERS.INF").string() + " " + (sources / "texts").string() +
                                    " ENGLISH " + out.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // Takes one file each from the line judges, the umpire, the name calls and the commentary,
        // from both rooms where there are two.
        for (const char* file :
             {"out_line/out_a.wav", "in_ump/deuce.wav", "out_name/nm03c.wav", "comm/KOB58A.wav"})
            outputs[run] += ReadAll(out / file);
    }
    // Missing files read as empty, and two empty outputs would be equal.
    EXPECT_FALSE(outputs[0].empty());
    EXPECT_EQ(outputs[0], outputs[1]);

    // Replaces the calls with a text that parses but makes no sound, so the failure comes from the
    // voicing.
    std::ofstream(sources / "texts" / "calls.txt") << "out_a Out!\ndeuce ...\n";
    const std::string command = tool + " voice " + (sources / "samples.txt").string() + " " +
                                (sources / "PLAYERS.INF").string() + " " + (sources / "texts").string() +
                                " FRENCH " + (sources / "bad").string() + " 2> " +
                                (sources / "err.txt").string();
    EXPECT_NE(std::system(command.c_str()), 0);
    // The program puts its own name and the language in front of the library's message, and
    // nothing else may reach the error output.
    EXPECT_EQ(ReadAll(sources / "err.txt"),
              "speech: FRENCH: sample 2 (ump\\deuce.wav) \"...\": espeak-ng made no sound of it\n");
    std::filesystem::remove_all(sources);
}
