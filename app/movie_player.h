// The intro movies. A movie plays in the game window: its picture stretched
// over the whole client area (through camera 1 of the kit), its sound through
// the game's sound device at full level, until it ends, the player skips it
// (a key press, repeats included, or a left click), or the window is asked
// to close. The movie neither pauses nor stops when the window loses focus.
#pragma once

#include <cstdint>

namespace os
{
class Window;
}
struct RwRect;

// Plays the movie at game path `file` ("./voza/zorb-352.mpg"). True when it
// played to its end or was skipped; false when it cannot be played (logged)
// or a close request ended it, in which case the window's close flag stays
// set for the main loop. `deviceContext` and `rect` are not used: the
// picture fills the client area.
bool PlayMovie(os::Window* window, void* deviceContext, const char* file, const RwRect* rect);

// Start-up's two movies, "./voza/zorb-352.mpg" then "./voza/vantor-352.mpg",
// over the rectangle (0, 0, width, height). A movie that fails is logged as
// "VIDEO PLAYER: Failed to play movie <file>.\n" and passed over; one ended
// by a close request also skips the rest. Without a window nothing plays.
void PlayIntroMovies(os::Window* window, int32_t width, int32_t height);
