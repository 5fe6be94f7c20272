// The kit as the people tools need it: started on its null device with every
// plug-in the game attaches, in the game's order, and the game's stream
// callbacks, so skinned models, hierarchies, animations and splines can be
// made, written and read back.
#pragma once

#include <string>

namespace figure
{

// False with a reason when the kit refuses to start.
bool StartToolKit(std::string* error);
void StopToolKit();

} // namespace figure
