// The sample data's match models, made of the arena writer's pre-lit quads
// with their shading baked in, drawn without lights:
//   "ballm.dff"     the ball: a sphere of radius 0.05 m of yellow felt
//   "NETPOSTS.DFF"  one net post: a grey box 0.15 x 0.15 m from the ground to
//                   1.067 m, centred on its frame (the net sets a copy at
//                   each end)
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/arena/arena_writer.h"

namespace arena
{

std::vector<Quad> BallQuads();
std::vector<Quad> NetPostQuads();

// Writes both models into the folder (which must exist). The kit must be
// started with the arena writer's plug-ins. False with a reason when a model
// cannot be made or written.
bool WriteMatchModels(const std::filesystem::path& folder, std::string* error);

} // namespace arena
