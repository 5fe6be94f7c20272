// The arena's camera placements, fitted to its stands and roof: the pause
// view's circuit and the score view's sweep inside the walls, the intro's
// flight from above the stands down to the broadcast camera's place, the
// high, ball and replay views behind the +z end.
#pragma once

#include <string>

#include "tools/arena/arena_layout.h"
#include "tools/camscript/camscript_arenas.h"

namespace arena
{

// The placements of the arena's singles or doubles folder. False with the
// reason when a view would stand in, or its flight pass through, the
// arena's stands, walls or roof. The kit must be started (the flights are
// checked along the spline the game flies).
bool FitCameras(const ArenaLayout& layout, camscript::ArenaCameras* cameras, std::string* error);

} // namespace arena
