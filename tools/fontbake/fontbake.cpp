// fontbake <face folder> <image folder> <table source>
// Bakes the game's fonts: the texture images go into the image folder as
// PNG files named after the textures, the glyph-cell table into the source
// file. Exit code 0 on success, 1 with a message on failure.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/fontbake/font_baker.h"

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: fontbake <face folder> <image folder> <table source>\n");
        return 1;
    }
    fontbake::BakedFonts baked;
    std::string error;
    if (!fontbake::BakeFonts(argv[1], &baked, &error))
    {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    for (const fontbake::BakedTexture& texture : baked.textures)
    {
        if (!fontbake::WriteGreyPalettePng(std::string(argv[2]) + "/" + texture.name + ".png", texture,
                                           &error))
        {
            std::fprintf(stderr, "fontbake: %s\n", error.c_str());
            return 1;
        }
    }
    std::ofstream table(argv[3], std::ios::binary | std::ios::trunc);
    table << fontbake::FormatGlyphTable(baked);
    table.close();
    if (!table)
    {
        std::fprintf(stderr, "fontbake: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
