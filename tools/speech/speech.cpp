// speech list <samples.txt> <filelist.txt>
//   writes the game's sample list from the annotated one.
// speech voice <samples.txt> <PLAYERS.INF> <texts folder> <language> <output folder>
//   voices one language: every line-judge and umpire call of the list from
//   the folder's calls.txt, the umpire's name calls from the roster, in the
//   folder's voices (voices.txt), each as an outdoor wave ("out_line\",
//   "out_ump\", "out_name\") and an indoor one with the room's sound
//   ("in_line\", ...) under the output folder; and every line of the
//   commentator's speech table from commentary.txt ("comm\"). A text that
//   cannot be voiced stops it with a message naming the call and the
//   language.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "match/commentary_table.h"
#include "tools/speech/speech_build.h"

namespace
{

bool ReadText(const std::filesystem::path& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

int Usage()
{
    fprintf(stderr,
            "usage: speech list <samples.txt> <filelist.txt>\n"
            "       speech voice <samples.txt> <PLAYERS.INF> <texts folder> <language> <output folder>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    if ((mode == "list" && argc != 4) || (mode == "voice" && argc != 7) ||
        (mode != "list" && mode != "voice"))
        return Usage();

    std::string mapText;
    if (!ReadText(argv[2], &mapText))
    {
        fprintf(stderr, "speech: cannot read %s\n", argv[2]);
        return 1;
    }
    speech::CSampleMap map;
    std::string error;
    if (!speech::ParseSampleMap(mapText, &map, &error))
    {
        fprintf(stderr, "speech: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (mode == "list")
    {
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << speech::MakeFileList(map);
        if (!out)
        {
            fprintf(stderr, "speech: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }

    speech::CLanguageSources sources;
    sources.m_Language = argv[5];
    const std::filesystem::path texts = argv[4];
    std::string roster, voices, calls, commentary;
    for (const auto& [path, text] :
         {std::pair{std::filesystem::path(argv[3]), &roster}, std::pair{texts / "voices.txt", &voices},
          std::pair{texts / "calls.txt", &calls}, std::pair{texts / "commentary.txt", &commentary}})
    {
        if (!ReadText(path, text))
        {
            fprintf(stderr, "speech: %s: cannot read %s\n", sources.m_Language.c_str(),
                    path.string().c_str());
            return 1;
        }
    }
    if (!speech::ParseRosterNames(roster, &sources.m_Roster, &error))
    {
        fprintf(stderr, "speech: %s: %s\n", argv[3], error.c_str());
        return 1;
    }
    if (!speech::ParseVoices(voices, &sources.m_Voices, &error))
    {
        fprintf(stderr, "speech: %s: %s\n", (texts / "voices.txt").string().c_str(), error.c_str());
        return 1;
    }
    if (!speech::ParseTexts(calls, &sources.m_Calls, &error))
    {
        fprintf(stderr, "speech: %s: %s\n", (texts / "calls.txt").string().c_str(), error.c_str());
        return 1;
    }
    if (!speech::ParseTexts(commentary, &sources.m_Commentary, &error))
    {
        fprintf(stderr, "speech: %s: %s\n", (texts / "commentary.txt").string().c_str(), error.c_str());
        return 1;
    }
    for (int32_t line = 0; line < COMMENTARY_LINES; ++line)
        sources.m_CommentaryLines.push_back(GetCommentaryLineName(line));
    if (!speech::VoiceLanguage(map, sources, argv[6], &error))
    {
        fprintf(stderr, "speech: %s: %s\n", sources.m_Language.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
