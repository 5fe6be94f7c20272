// scoreani <description> <SCORE.ANI>: writes an arena scoreboard's animation
// file from its text description (tools/scoreani/score_ani_writer.h) and
// checks that it reads back.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/scoreani/score_ani_writer.h"

// Exits with 2 for wrong usage, 1 when reading, parsing, writing or the read-back fails, and 0
// otherwise.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: scoreani <description> <SCORE.ANI>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        fprintf(stderr, "scoreani: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<scoreani::CScoreAnimation> animations;
    std::string error;
    // PNG names are taken relative to the description's folder: art/score.txt gives art, and a
    // bare file name gives an empty path, so the working directory. Nothing is written unless
    // parsing succeeds, as || stops at the first failure.
    if (!scoreani::ParseDescription(text.str(), std::filesystem::path(argv[1]).parent_path(), &animations,
                                    &error) ||
        !scoreani::WriteFile(argv[2], animations, &error))
    {
        fprintf(stderr, "scoreani: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The check takes the bytes from the disk again, not from memory. A file that cannot be opened
    // gives no bytes and reaches Decode as an empty image.
    std::ifstream written(argv[2], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(written)),
                                     std::istreambuf_iterator<char>());
    std::vector<scoreani::CScoreAnimation> back;
    if (!scoreani::Decode(bytes, &back, &error) || back.size() != animations.size())
    {
        fprintf(stderr, "scoreani: %s does not read back: %s\n", argv[2], error.c_str());
        return 1;
    }
    size_t frames = 0;
    for (const scoreani::CScoreAnimation& animation : back)
        frames += animation.m_Frames.size();
    printf("scoreani: %s: %zu animations, %zu frames\n", argv[2], back.size(), frames);
    return 0;
}
