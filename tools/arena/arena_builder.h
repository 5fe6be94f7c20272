// The builder of the sample arenas: from each source (arena_source.h) it
// writes the arena's singles folder "ARENAS\<NAME>\" and doubles folder
// "ARENAS\<NAME>.DBL\": the world, the models, the pictures, the court
// script COURT.INF, the camera script CAMERA.INF with its splines (through
// camscript), and the net posts' and trophy's models the game finds in the
// model registry. Every file goes through a temporary name and a rename.
// The kit must be started with the arena writer's plug-ins and the spline
// plug-in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/arena/arena_geometry.h"
#include "tools/arena/arena_source.h"

namespace arena
{

// Both folders of the arena under <root>/ARENAS. fontDir holds the DejaVu
// faces; scoreboard is the description of the scoreboard's animations
// (tools/scoreani's text, "{TITLE}" standing for the arena's title), made
// into SCORE.ANI for an arena with a scoreboard. False with the arena's
// name and the reason when the source asks for what cannot be built (a
// stand that hides the court from the broadcast camera, a view inside the
// stands, a flag without a crowd...) or a file cannot be written.
bool BuildArena(const ArenaSource& source, const std::filesystem::path& root, const std::string& fontDir,
                const std::string& scoreboard, std::string* error);

// The court script of one folder; loadSize is the loading screen's total.
std::string CourtScript(const ArenaLayout& layout, const ArenaGeometry& geometry, uint32_t loadSize);

} // namespace arena
