// arenamake <folder> [<arena sources> <DejaVu folder>]: writes the test
// arenas "TESTCOURT" and "TESTPROPS" (singles and doubles) and the court
// textures into the folder that becomes the main archive and, given the
// folder of the arena sources (data/arenas: one "<NAME>.txt" an arena, and
// the scoreboards' animations in "score/SCORE.txt"), every sample arena
// built from them. The officials who work there are the sample data's own
// people.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

#include "assets/stream_plugins.h"
#include "tools/arena/arena_builder.h"
#include "tools/arena/arena_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
    {
        fprintf(stderr, "usage: arenamake <folder> [<arena sources> <DejaVu folder>]\n");
        return 2;
    }
    std::vector<arena::ArenaSource> sources;
    std::string error;
    std::string scoreboard;
    if (argc == 4 &&
        (!arena::ReadArenaSources(argv[2], &sources, &error) ||
         !arena::ReadTextFile(std::filesystem::path(argv[2]) / "score" / "SCORE.txt", &scoreboard, &error)))
    {
        fprintf(stderr, "arenamake: %s\n", error.c_str());
        return 1;
    }
    if (!RwEngineInit(nullptr, 0, 0))
    {
        fprintf(stderr, "arenamake: the kit does not start\n");
        return 1;
    }
    if (!RpWorldPluginAttach() || !RpCollisionPluginAttach() || !RpHAnimPluginAttach() ||
        !RpSplinePluginAttach() || !AttachStreamPlugins() || !RwEngineOpen(nullptr) || !RwEngineStart())
    {
        fprintf(stderr, "arenamake: the kit's plug-ins or device do not start\n");
        RwEngineTerminate();
        return 1;
    }
    bool written = arena::WriteTestCourts(argv[1], &error);
    for (size_t i = 0; written && i < sources.size(); ++i)
        written = arena::BuildArena(sources[i], argv[1], argv[3], scoreboard, &error);
    if (!written)
        fprintf(stderr, "arenamake: %s\n", error.c_str());
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    return written ? 0 : 1;
}
