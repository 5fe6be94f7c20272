// Paints a person's twelve part textures from its look, laid out as the
// figure's texture coordinates map them (tools/figure/body_builder.h): the
// kit with its pattern, collar and logo, the face with eyes, brows, nose and
// lips over the skin tone, the hair, the shoes and the inside of the mouth.
// Two sizes: the low detail set and the high detail set.
#pragma once

#include "tools/datamake/canvas.h"
#include "tools/figure/figure_mesh.h"
#include "tools/figure/player_look.h"

namespace figure
{

enum class TextureLevel
{
    kLow,
    kHigh,
};

// Side of the square picture of a part at a level, in pixels.
int PartTextureSize(Part part, TextureLevel level);

datamake::Canvas PaintPart(const Look& look, Part part, TextureLevel level);

} // namespace figure
