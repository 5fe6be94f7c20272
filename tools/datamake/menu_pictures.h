// The pictures of the front end's globe and court pages: the globe's map,
// the court pictures, the flag atlas of the menus' flags and the flag pole.
#pragma once

#include <string>

#include "tools/datamake/canvas.h"

namespace datamake
{

// Where globe item `item` (0..15) lies on the globe's map, as texture
// coordinates 0..1 (v 0 the north pole): the point that faces the menu
// camera when the globe model is turned to the item's rest angles (about x,
// then about its own y).
void GlobeSpotUv(int item, double* u, double* v);
// The spot's colour on the map.
inline constexpr Rgba GLOBE_SPOT_COLOUR = {232, 40, 32, 255};

// The globe's map: sea, land around every country of the globe's items and a
// red spot at each item's place (GlobeSpotUv).
void PaintGlobeMap(Canvas& c);
// Four 128 x 128 court pictures of one surface ("hard", "clay", "grass" or
// "indoor"); false for another word.
bool PaintCourtPictures(Canvas& c, const std::string& surface);
// The flag atlas: the cell of court row n (cell n at column n / 4, row n % 4
// of 50 x 52 texels) shows that country's flag; the last cells the tour's.
void PaintMenuFlags(Canvas& c);
// The pole of the menus' flags: a white pole shaded at its sides.
void PaintFlagPole(Canvas& c);

} // namespace datamake
