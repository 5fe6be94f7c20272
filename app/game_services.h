// The services through which the game's rooms reach their neighbours, as
// the running game has them: the sound's context (the loaded court's arena
// size, the current camera, the chosen language, the main loop's frame
// counter, the commentator's speech table and the script variables), the
// menus' services and the cameras' services. The application object adds
// itself as the archive's load listener and the character loading's hooks
// when it is made.
#pragma once

class CTennisApp;

// Installs the game's own sound context, menu services and camera services.
// The application does so first thing when it starts (RwInitialise); a test
// may install its own stand-ins afterwards.
void InstallGameServices();

// The name of the first seam that does not hold the running game's own
// service ("sound context", "menu services", "camera services", and "archive
// load listener" and "character loading hooks", which are the application
// `app` itself), or null when every one does.
const char* FindStandInService(const CTennisApp& app);
