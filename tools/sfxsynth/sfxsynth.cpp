// sfxsynth <recipe table> <output folder>: writes one wave file per recipe
// under the output folder (folders are made as needed), in table order, so
// a room can work on any sound made above it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/sfxsynth/synth.h"

// Returns 2 for wrong usage and 1 for any failure it detects. It stops at the first failing
// recipe, and the files written before that stay in place.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: sfxsynth <recipe table> <output folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        fprintf(stderr, "sfxsynth: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<sfxsynth::Recipe> recipes;
    std::string error;
    if (!sfxsynth::ParseRecipes(text.str(), &recipes, &error))
    {
        fprintf(stderr, "sfxsynth: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    // Finished sounds by recipe path, kept for the whole run because a later room or rate recipe
    // may name any of them.
    std::map<std::string, sfxsynth::Sound> made;
    for (const sfxsynth::Recipe& recipe : recipes)
    {
        sfxsynth::Sound sound;
        if (!sfxsynth::Synthesise(recipe, made, &sound, &error))
        {
            fprintf(stderr, "sfxsynth: %s\n", error.c_str());
            return 1;
        }
        // The wave bytes have to be built before the next line moves the samples away.
        const std::vector<uint8_t> wave = sfxsynth::MakeWave(sound.m_Samples, sound.m_Channels, sound.m_Rate);
        made[recipe.m_Path] = std::move(sound);
        const std::filesystem::path path = folder / recipe.m_Path;
        // From here to the end of the loop body this name hides the map, so the sound must be
        // stored above. The code itself is not tested: a folder that could not be made shows up as
        // a failed open.
        std::error_code made;
        std::filesystem::create_directories(path.parent_path(), made);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
        // A failed open leaves the stream in a failed state that the write does not clear, so one
        // test serves both.
        if (!out)
        {
            fprintf(stderr, "sfxsynth: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
