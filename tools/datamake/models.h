// The sample data's match models, made with the game's chunk writers. They
// are pre-lit with their shading baked in and drawn without lights:
//   "ballm.dff"     the ball: a sphere of radius 0.05 m of yellow felt
//   "NETPOSTS.DFF"  one net post: a grey box 0.15 x 0.15 m from the ground to
//                   1.067 m, centred on its frame (the net sets a copy at
//                   each end)
#pragma once

#include <filesystem>
#include <string>

struct RpClump;

namespace datamake
{

// The kit must be started. Null when the kit refuses an object.
RpClump* MakeBallClump();
RpClump* MakeNetPostClump();

// Writes both models into the folder (which must exist). The kit must be
// started. False with a reason when a model cannot be made or written.
bool WriteMatchModels(const std::filesystem::path& folder, std::string* error);

} // namespace datamake
