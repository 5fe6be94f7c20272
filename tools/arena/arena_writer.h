// The arena writer of the sample data: arena worlds (.BSP) and models (.DFF)
// made of pre-lit, textured quads, written through the game's chunk writers,
// and the test arena built from them. The kit must be started with the world
// plug-in and the game's stream plug-ins.
//
// Quads are in metres; their corners go counter-clockwise seen from the side
// they face. A quad's texture names a picture the game reads through the
// image path of the folder the file lies in (the arena folder); an empty name
// draws the pre-lit colours alone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

namespace arena
{

struct Vertex
{
    RwV3d m_Position;
    RwTexCoords m_Uv;
    RwRGBA m_Colour;
};

struct Quad
{
    Vertex m_Corners[4];
    std::string m_Texture;
};

// A quad facing up at height y over x0..x1, z0..z1; its texture repeats
// every `tile` metres (0: once over the quad).
Quad GroundQuad(float x0, float z0, float x1, float z1, float y, const std::string& texture, float tile,
                RwRGBA colour);
// A quad through four corners given counter-clockwise from its front, its
// texture once over it.
Quad CornerQuad(const RwV3d& a, const RwV3d& b, const RwV3d& c, const RwV3d& d, const std::string& texture,
                RwRGBA colour);

// A world of the quads in sectors split by planes across x (at xSplits) and
// along z (at zSplits), both ascending; each quad lies in the sector that
// holds its centre. Null with a reason when a sector would hold more than
// 65535 vertices or the kit refuses. RpWorldDestroy frees it.
RpWorld* BuildWorld(const std::vector<Quad>& quads, const std::vector<float>& xSplits,
                    const std::vector<float>& zSplits, std::string* error);
bool WriteWorld(const std::filesystem::path& path, const std::vector<Quad>& quads,
                const std::vector<float>& xSplits, const std::vector<float>& zSplits, std::string* error);
// A model of one atomic holding the quads, pre-lit by the corners' colours;
// a lit model has each quad's normal instead and is lit by the lights of its
// world. RpClumpDestroy frees it.
RpClump* BuildModel(const std::vector<Quad>& quads, std::string* error, bool lit = false);
bool WriteModel(const std::filesystem::path& path, const std::vector<Quad>& quads, std::string* error);

// The test arenas "TESTCOURT" and "TESTPROPS" in <folder>/ARENAS/<name> and
// <folder>/ARENAS/<name>.DBL (script, camera script, world, models,
// pictures, scoreboard animations), the court textures of
// <folder>/TEXTURES, and the officials' files "Umpire.chr", "LinesMen.chr"
// and "BallBoy.chr" with their stand-in figures in <folder>/CHARS. The same
// call always writes the same bytes.
bool WriteTestArena(const std::filesystem::path& folder, std::string* error);
// The test arenas and the court textures alone, without the stand-in
// officials: the sample data has people of its own.
bool WriteTestCourts(const std::filesystem::path& folder, std::string* error);

} // namespace arena
