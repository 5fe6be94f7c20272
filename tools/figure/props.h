// The small models a match draws with its people: the racket a player holds,
// its flat copy for the players' shadows, and the number markers under the
// human players' feet.
#pragma once

#include <cstdint>

struct RpClump;

namespace figure
{

// The racket, modelled where the game hangs it on the racket hand: in the
// hand bone's space less the game's hold offset (0, 0.02, 0.01), the handle
// through the fist along +z and the middle of the strings on the racket-head
// bone. Frame and grip take material colours; the strings the texture
// kRacketStringTexture (a grid with see-through gaps).
RpClump* MakeRacket();
inline constexpr const char* kRacketStringTexture = "racstrng";
// The same outline with a solid head, for the shadow pictures.
RpClump* MakeRacketShadow();
// Player marker 1..4: a ring on the ground, 1 m across, in the player's
// colour with as many dots as its number; lit by its own colours.
RpClump* MakeMarker(int32_t number);

} // namespace figure
