// Pieces the test arenas share: grainy surface pictures, boxes, the court's
// lines, a five-tier stand, and the files' writers. Quads in metres, as the
// arena writer takes them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/arena/arena_writer.h"
#include "tools/datamake/canvas.h"

namespace arena
{

inline constexpr RwRGBA WHITE = {255, 255, 255, 255};

// The court's lines, as the rules judge them.
inline constexpr float SINGLES_X = 4.192f;
inline constexpr float DOUBLES_X = 5.5325f;
inline constexpr float SERVICE_Z = 6.54f;
inline constexpr float BASELINE_Z = 11.98f;
inline constexpr float LINE = 0.1f;

// A deterministic value 0..255 for a texel.
uint8_t Noise(int x, int y, uint32_t seed);
// base varied by up to +-spread with the noise, held within 0..255.
uint8_t Shade(int base, int noise, int spread);
// A 64 x 64 surface with a little grain: the colour, varied by up to
// +-spread.
datamake::Canvas Surface(datamake::Rgba colour, int spread, uint32_t seed);
// Rows of orange seats with spectators on them (64 x 64).
datamake::Canvas Seats();

// The six faces of a box in one colour, the texture (none when empty) once
// over each face.
void AddBox(std::vector<Quad>* quads, float x0, float y0, float z0, float x1, float y1, float z1,
            RwRGBA colour, const std::string& texture = "");
// A box standing on y = 0, centred on x and z.
std::vector<Quad> BoxModel(float width, float height, float depth, RwRGBA colour);
// A quad with its texture repeated `repeat` times across.
Quad Repeated(Quad quad, float repeat);
// The lines in white at y = 0.01, `width` metres wide; with `mark`, a red
// mark behind the +z baseline.
std::vector<Quad> Lines(bool mark, float width = LINE);
// A stand: five tiers rising away from the court along +x, facing -x,
// 28 m long; its origin is the middle of its 4 m depth.
inline constexpr int STAND_TIERS = 5;
inline constexpr float STAND_HALF_LENGTH = 14.0f;
inline constexpr float TIER_DEPTH = 0.8f;
inline constexpr float TIER_RISE = 0.5f;
// The front edge of a tier (x).
constexpr float TierFront(int tier)
{
    return -2.0f + TIER_DEPTH * static_cast<float>(tier);
}
// One tier: its riser and its seat, textured "stand".
void AddTier(std::vector<Quad>* quads, int tier, RwRGBA seatColour);
// The tiers with a grey back wall.
std::vector<Quad> Stand();

bool WriteText(const std::filesystem::path& path, const std::string& text, std::string* error);
bool WritePicture(const std::filesystem::path& path, const datamake::Canvas& canvas, std::string* error);
bool WriteBmpPicture(const std::filesystem::path& path, const datamake::Canvas& canvas, std::string* error);

// The test arena with every prop (TESTPROPS) and the court textures every
// arena reads from "TEXTURES\" (the flare, flashes, ball and scuff marks,
// speed digits, the scoreboard's pictures and the flag pole).
bool WriteTestProps(const std::filesystem::path& folder, std::string* error);
bool WriteCourtTextures(const std::filesystem::path& folder, std::string* error);

} // namespace arena
