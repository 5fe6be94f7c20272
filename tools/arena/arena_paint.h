// The pictures of a sample arena, painted from its source: the court's
// surface with its wear, the run-off and the concourse, the advertising
// boards, the seats, the crowd in its four groups with the frames of a
// cheer (each with its "_o" mask), the country flags, the scoreboard's and
// the serve-speed board's faces, the roof, the horizon, dust and the worn
// floor. Names are the textures' names; each is written as "<name>.png".
#pragma once

#include <map>
#include <string>

#include "tools/arena/arena_source.h"
#include "tools/datamake/canvas.h"

namespace arena
{

// The frames a crowd group cycles through in a cheer, after its rest
// frame: "<group>0" is the rest, "<group>1" to "<group>3" the cheer.
inline constexpr int32_t CROWD_FRAMES = 4;

// Paints every picture of the arena. fontDir holds the DejaVu faces. False
// with a reason when a face cannot be read.
bool PaintArena(const ArenaSource& source, const std::string& fontDir,
                std::map<std::string, datamake::Canvas>* pictures, std::string* error);

// The country flag of an arena (its own name; an unknown name gets the
// tour's flag) in the rectangle.
void PaintFlag(datamake::Canvas* canvas, const std::string& country, double x, double y, double w, double h);

} // namespace arena
