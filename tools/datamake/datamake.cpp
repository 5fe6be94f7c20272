// datamake: paints the sample data's pictures.
//   datamake images <table> <font folder> <output folder>
//       one picture per line of the table ("<name> <width> <height> <recipe>
//       [<words>]"): a PNG named <name>.png, or a BMP named <name> when the
//       name ends in ".bmp"
//   datamake txd <table> <font folder> <output file>
//       one texture dictionary of the table's pictures ("<name> <width>
//       <height> <format> <recipe> [<words>]")
//   datamake models <output folder>
//       the match models: "ballm.dff", "NETPOSTS.DFF" and the power bar's
//       rings and plates
//   datamake menumodels <archive folder>
//       the front end's models and splines under FRONTEND
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/datamake/menu_models.h"
#include "tools/datamake/painters.h"
#include "tools/datamake/texture_dictionary.h"
#include "tools/arena/match_models.h"

namespace
{

bool ReadTable(const char* path, bool withFormat, std::vector<datamake::PictureSpec>* specs)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        fprintf(stderr, "datamake: cannot read %s\n", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!datamake::ParsePictureTable(text.str(), withFormat, specs, &error))
    {
        fprintf(stderr, "datamake: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

int Images(const char* table, const std::string& fontDir, const std::filesystem::path& folder)
{
    std::vector<datamake::PictureSpec> specs;
    if (!ReadTable(table, false, &specs))
        return 1;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    for (const datamake::PictureSpec& spec : specs)
    {
        datamake::Canvas picture(1, 1);
        std::string error;
        if (!datamake::Paint(spec, fontDir, &picture, &error))
        {
            fprintf(stderr, "datamake: %s\n", error.c_str());
            return 1;
        }
        const bool bmp =
            spec.m_Name.size() > 4 && spec.m_Name.compare(spec.m_Name.size() - 4, 4, ".bmp") == 0;
        const std::filesystem::path path = folder / (bmp ? spec.m_Name : spec.m_Name + ".png");
        if (!(bmp ? picture.WriteBmp(path) : picture.WritePng(path)))
        {
            fprintf(stderr, "datamake: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}

int Dictionary(const char* table, const std::string& fontDir, const std::filesystem::path& output)
{
    std::vector<datamake::PictureSpec> specs;
    if (!ReadTable(table, true, &specs))
        return 1;
    std::string error;
    if (!datamake::StartKit(&error))
    {
        fprintf(stderr, "datamake: %s\n", error.c_str());
        return 1;
    }
    std::error_code made;
    std::filesystem::create_directories(output.parent_path(), made);
    const bool written = datamake::WriteTextureDictionary(specs, fontDir, output, &error);
    datamake::StopKit();
    if (!written)
    {
        fprintf(stderr, "datamake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int MenuModels(const std::filesystem::path& folder)
{
    std::string error;
    if (!datamake::StartKit(&error))
    {
        fprintf(stderr, "datamake: %s\n", error.c_str());
        return 1;
    }
    const bool written = datamake::WriteMenuModels(folder, &error);
    datamake::StopKit();
    if (!written)
    {
        fprintf(stderr, "datamake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int Models(const std::filesystem::path& folder)
{
    std::string error;
    if (!datamake::StartKit(&error))
    {
        fprintf(stderr, "datamake: %s\n", error.c_str());
        return 1;
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const bool written = arena::WriteMatchModels(folder, &error);
    datamake::StopKit();
    if (!written)
    {
        fprintf(stderr, "datamake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "images")
        return Images(argv[2], argv[3], argv[4]);
    if (argc == 5 && std::string(argv[1]) == "txd")
        return Dictionary(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::string(argv[1]) == "models")
        return Models(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "menumodels")
        return MenuModels(argv[2]);
    fprintf(stderr, "usage: datamake images <table> <font folder> <output folder>\n"
                    "       datamake txd <table> <font folder> <output file>\n"
                    "       datamake models <output folder>\n"
                    "       datamake menumodels <archive folder>\n");
    return 2;
}
