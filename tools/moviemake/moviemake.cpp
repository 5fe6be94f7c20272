// moviemake <DejaVu folder> <output folder>: writes the intro movies
// "zorb-352.mpg" and "vantor-352.mpg" into the output folder.
#include <cstdio>
#include <string>

#include "tools/moviemake/intro_movies.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: moviemake <DejaVu folder> <output folder>\n");
        return 2;
    }
    const std::string fonts = argv[1];
    const std::string out = argv[2];
    std::string error;
    if (!moviemake::MakeZorbMovie(out + "/zorb-352.mpg", &error) ||
        !moviemake::MakeVantorMovie(out + "/vantor-352.mpg", fonts, &error))
    {
        std::fprintf(stderr, "moviemake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
