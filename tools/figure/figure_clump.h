// Turns a figure mesh into a kit clump the game's character loader reads: a
// root frame carrying the 56-node animation hierarchy (the frame itself no
// bone), one frame per bone in the rest pose, and one skinned atomic on the
// root frame whose materials name their texture part.
#pragma once

#include <array>
#include <string>

#include "tools/datamake/kit_clump.h"
#include "tools/figure/figure_mesh.h"

struct RpAtomic;
struct RpClump;
struct RpGeometry;

namespace figure
{

// textures[part] names the texture of that part's material (parts the mesh
// does not use are ignored; parts of the same name share a material, and an
// empty name gives a plain white one); scale is the skeleton's size. The kit must run
// with the skin and hierarchy plug-ins. Null when the kit refuses an object.
RpClump* MakeFigureClump(const Mesh& mesh, double scale, const std::array<std::string, kPartCount>& textures);

using datamake::ClumpOfGeometry;

// The texture names of a player figure's parts: the parts' own names, which
// the game's common placeholder textures carry.
std::array<std::string, kPartCount> PlayerTextureNames();

} // namespace figure
