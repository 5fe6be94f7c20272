// Private: the default file functions.
#pragma once

namespace kit
{

// Puts the defaults (stdio on the case-blind path resolver) back into the
// file-function table. Called by RwEngineInit.
void ResetFileFunctions();

} // namespace kit
