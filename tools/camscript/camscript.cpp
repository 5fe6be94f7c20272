// camscript <folder>: writes the camera test arena CAMTEST's script and
// splines under <folder>/ARENAS (arenamake writes every match court's and
// the gym's, fitted to their stands, through the same library).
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
        camscript::TestArenaFiles(&files, &error) && camscript::WriteFiles(argv[1], files, &error);
    RwEngineTerminate();
    if (!made)
    {
        fprintf(stderr, "camscript: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
