// The painters of the sample data's pictures: each recipe name draws one kind
// of picture at the size asked for. Pictures are original and drawn from
// numbers only, so the same recipe always gives the same pixels.
#pragma once

#include <string>
#include <vector>

#include "tools/datamake/canvas.h"

namespace datamake
{

// One picture of a description table: "<name> <width> <height> <recipe>
// [<words>...]" (for texture dictionaries a format word stands after the
// height: see texture_dictionary.h).
struct PictureSpec
{
    std::string m_Name;
    int m_Width = 0;
    int m_Height = 0;
    std::string m_Format; // texture dictionaries only
    std::string m_Recipe;
    std::vector<std::string> m_Words;
};

// Reads a description table; blank lines and '#' lines are skipped. With
// withFormat, each line carries a format word after the height. False with a
// reason for a malformed line.
bool ParsePictureTable(const std::string& text, bool withFormat, std::vector<PictureSpec>* specs,
                       std::string* error);

// Paints the picture. fontDir is the folder of the DejaVu faces (for the
// recipes that write words). Recipes: backdrop, title, logo <words>, misc,
// badges, pows, hud, captions, footprint, star, netshad, netmesh <level 1..5>,
// netband, netstrap, ballshadow, usericon human|cpu, faceframe,
// joincourt, mask <recipe> [<words>] (the recipe's alpha as an opaque grey
// picture). False with a reason for an
// unknown recipe or a face that cannot be read.
bool Paint(const PictureSpec& spec, const std::string& fontDir, Canvas* out, std::string* error);

} // namespace datamake
