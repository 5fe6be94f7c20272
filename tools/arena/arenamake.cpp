// arenamake <folder>: writes the test arenas "TESTCOURT" and "TESTPROPS"
// (singles and doubles) and the court textures into the folder that becomes
// the main archive. The officials who work there are the sample data's own
// people.
#include <cstdio>
#include <string>

#include "platform/kit/kit.h"

#include "assets/stream_plugins.h"
#include "tools/arena/arena_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: arenamake <folder>\n");
        return 2;
    }
    if (!RwEngineInit(nullptr, 0, 0))
    {
        fprintf(stderr, "arenamake: the kit does not start\n");
        return 1;
    }
    if (!RpWorldPluginAttach() || !RpCollisionPluginAttach() || !RpHAnimPluginAttach() ||
        !AttachStreamPlugins() || !RwEngineOpen(nullptr) || !RwEngineStart())
    {
        fprintf(stderr, "arenamake: the kit's plug-ins or device do not start\n");
        RwEngineTerminate();
        return 1;
    }
    std::string error;
    const bool written = arena::WriteTestCourts(argv[1], &error);
    if (!written)
        fprintf(stderr, "arenamake: %s\n", error.c_str());
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    return written ? 0 : 1;
}
