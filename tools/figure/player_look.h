// How a person looks: the figure (build, hair style, outfit), the colours of
// skin, hair and eyes, and the kit with its pattern. The players' looks are
// read from a table in the sample data's sources, one person a line:
//
//   // comments run to the end of the line
//   <name> <build> <hair style> key=value ...
//
// name is the player's TEXDICT name (or an official's texture prefix); build
// is male or female; hair style short, long, ponytail or bun. Keys: skin,
// hair, eyes, shirt, trim, shorts, shortstrim, socks, shoes, shoetrim, band
// (colours as RRGGBB hex; band may be none), pattern (plain, stripes, hoops,
// panel, sash, yoke, chevron), outfit (player, trousers, polo), beard (0 none,
// 1 stubble, 2 beard), logo (0 or 1).
#pragma once

#include <string>
#include <vector>

#include "tools/datamake/canvas.h"
#include "tools/figure/body_builder.h"

namespace figure
{

enum class Pattern
{
    kPlain,
    kStripes, // vertical stripes of the trim colour
    kHoops,   // horizontal bands
    kPanel,   // a contrasting panel down the sides
    kSash,    // a diagonal band across the front
    kYoke,    // shoulders and collar in the trim colour
    kChevron, // a V across the chest
};

struct Look
{
    std::string m_Name;
    Build m_Build = Build::kMale;
    HairStyle m_Hair = HairStyle::kShort;
    Outfit m_Outfit = Outfit::kPlayer;
    Pattern m_Pattern = Pattern::kPlain;
    datamake::Rgba m_Skin = {214, 170, 140, 255};
    datamake::Rgba m_HairColour = {70, 50, 35, 255};
    datamake::Rgba m_Eyes = {70, 90, 110, 255};
    datamake::Rgba m_Shirt = {240, 240, 240, 255};
    datamake::Rgba m_Trim = {30, 60, 140, 255};
    datamake::Rgba m_Shorts = {240, 240, 240, 255};
    datamake::Rgba m_ShortsTrim = {30, 60, 140, 255};
    datamake::Rgba m_Socks = {245, 245, 245, 255};
    datamake::Rgba m_Shoes = {245, 245, 245, 255};
    datamake::Rgba m_ShoeTrim = {40, 80, 160, 255};
    datamake::Rgba m_Band = {0, 0, 0, 0}; // wrist and head bands; alpha 0: none
    int m_Beard = 0;
    bool m_Logo = true;
};

// Parses the table; false with "line N: reason" in *error for an unknown
// word, a bad colour or a missing field.
bool ParseLooks(const std::string& text, std::vector<Look>* looks, std::string* error);

} // namespace figure
