// Names of keyboard keys and joystick inputs for the controls screen, in the
// five languages of the game.
#pragma once

#include <cstdint>

// The language index: 0 English, 1 French, 2 German, 3 Italian, 4 Spanish
// (any other value reads as English). The application writes it from the
// script variable LANGUAGE; the key names, the speech and the controls
// screen read it.
extern int32_t g_LanguageIndex;

// The name of a DirectInput keyboard scan code in the current language;
// null when the code has no name.
const char* GetKeyName(int32_t code);
// The name of a joystick code (0..31 buttons "Joy 1".."Joy 32", 32 left,
// 33 right, 34 up, 35 down) in the current language; null for other codes.
const char* GetJoystickButtonName(int32_t code);
