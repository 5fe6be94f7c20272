// The sample data's match models, made of the arena writer's pre-lit quads
// with their shading baked in, drawn without lights:
//   "ballm.dff"     the ball: a sphere of radius 0.05 m of yellow felt
//   "NETPOSTS.DFF"  one net post: a grey box 0.15 x 0.15 m from the ground to
//                   1.067 m, centred on its frame (the net sets a copy at
//                   each end)
//   "powercyl.dff", "powercy2.dff"  the power bar's rings: open cylinders
//                   round the vertical axis, gold and white
//   "power1p.dff" .. "power4p.dff", "powercom.dff"  the power bar's plates:
//                   flat squares 0.3 m wide facing up, in the players'
//                   colours (red, yellow, green, blue) and grey for the
//                   computer
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/arena/arena_writer.h"

namespace arena
{

std::vector<Quad> BallQuads();
std::vector<Quad> NetPostQuads();
// An open cylinder of `segments` quads, both faces, from y 0 to `height`.
std::vector<Quad> RingQuads(float radius, float height, int segments, RwRGBA colour);
// A square `size` wide at y 0 facing up, centred on the origin.
std::vector<Quad> PlateQuads(float size, RwRGBA colour);

// Writes every model into the folder (which must exist). The kit must be
// started with the arena writer's plug-ins. False with a reason when a model
// cannot be made or written.
bool WriteMatchModels(const std::filesystem::path& folder, std::string* error);

} // namespace arena
