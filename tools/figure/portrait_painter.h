// The roster players' portraits of the menus, painted in their looks: head
// and shoulders on a blue ground, square cells of any size.
#pragma once

#include <vector>

#include "tools/datamake/canvas.h"
#include "tools/figure/player_look.h"

namespace figure
{

// The portrait in the cell of side s at (x0, y0).
void PaintPortrait(datamake::Canvas& canvas, const Look& look, double x0, double y0, double s);

// A sheet of portraits, `columns` across in cells of `cell` pixels, left to
// right and top to bottom, of the looks in order.
datamake::Canvas PaintPortraitSheet(const std::vector<const Look*>& looks, int columns, int cell);

} // namespace figure
