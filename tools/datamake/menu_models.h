// The front end's models and splines of the sample data, lit by the menus'
// lights (normals and material colours), written through the game's chunk
// writers under the archive folder <pak>/FRONTEND:
//   MODELS\CUP.DFF       the trophy: a gold cup with two handles on a black
//                        plinth, 1.1 units high, standing on its frame
//   MODELS\PENNANT.DFF   a red pennant with a gold band on a white pole,
//                        four morph targets of its wave (one cycle)
//   MODELS\MENUBALL.DFF  a tennis ball of radius 0.2
//   MODELS\GLOBE.DFF    the earth (radius GLOBE_RADIUS) wearing the texture
//                        "globe": longitude 0 faces +z, texture u is
//                        longitude / 360 (growing toward +x), v 0 the north
//   MODELS\CLOUDS.DFF   wisps just above the globe
//   MODELS\PLANE.DFF    an aeroplane over the globe's front
//   MODELS\STADIUM.DFF  the close-up's stadium
//   MODELS\SELRING.DFF  a gold ring (the globe pages' selectors)
//   MODELS\PAD.DFF      the controller page's pad
//   SPLINES\BALLLOOP.SPL a closed loop of hops the ball bounces along
// The kit must be started with the world and spline plug-ins and the game's
// stream plug-ins. The same call always writes the same bytes.
#pragma once

#include <filesystem>
#include <string>

struct RpClump;
struct RpSpline;

namespace datamake
{

inline constexpr int PENNANT_MORPH_TARGETS = 4;
inline constexpr double GLOBE_RADIUS = 2.6;

RpClump* BuildCup(std::string* error);
RpClump* BuildPennant(std::string* error);
RpClump* BuildMenuBall(std::string* error);
RpClump* BuildGlobe(std::string* error);
RpClump* BuildClouds(std::string* error);
RpClump* BuildPlane(std::string* error);
RpClump* BuildStadium(std::string* error);
RpClump* BuildSelectorRing(std::string* error);
RpClump* BuildPad(std::string* error);
RpSpline* BuildBallLoop();

// Writes the three models and the spline under <pakFolder>/FRONTEND. False
// with a reason when one cannot be made or written.
bool WriteMenuModels(const std::filesystem::path& pakFolder, std::string* error);

} // namespace datamake
