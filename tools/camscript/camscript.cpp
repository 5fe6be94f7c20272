// camscript <folder>: writes the camera scripts and splines of every sample
// arena under <folder>/ARENAS (each match court and the gym, singles and
// doubles, and the camera test arena CAMTEST).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "tools/camscript/camscript_arenas.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: camscript <folder>\n");
        return 2;
    }
    if (!RwEngineInit(nullptr, 0, 0))
    {
        fprintf(stderr, "camscript: the kit does not start\n");
        return 1;
    }
    std::map<std::string, std::vector<uint8_t>> files;
    std::string error;
    const bool made =
        camscript::AllArenaFiles(&files, &error) && camscript::WriteFiles(argv[1], files, &error);
    RwEngineTerminate();
    if (!made)
    {
        fprintf(stderr, "camscript: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
