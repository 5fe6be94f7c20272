// The application object: the skeleton application of a 640 x 448 game
// with what the match code reaches. Start-up and shutdown live in
// tennis_app_init.cpp; the front end hand-over, load queues and drawing are
// still to come.
#pragma once

#include <cstdint>

#include "app/psx_pad.h"
#include "app/rw_skel.h"

inline constexpr int32_t APP_SCRIPTS_FOLDER_SIZE = 104;

class CTennisApp : public RwSkel
{
public:
    CTennisApp();
    ~CTennisApp() override;

    // Attaches the kit plug-ins the game uses.
    bool PluginAttach() override;
    // The skeleton's start, then the main archive "DATAPC.PAK" and the bump
    // buffer. False (logged) when either fails.
    bool RwInitialise(void* window) override;
    bool RwTerminate() override;
    // The frame. Posts the quit message when GAMEMODE is 9.
    bool Update(float seconds) override;
    // The options of the split command line (words[0] is the program).
    void ParseCommandLine(int32_t count, const char* const* words);

    char m_ScriptsFolder[APP_SCRIPTS_FOLDER_SIZE] = "SCRIPTS"; // "-scripts"
    bool m_EngineUp = false;             // set once RwInitialise succeeded
    bool m_NoFrontend = false;           // "-nofrontend"
    bool m_BuildTexDictionaries = false; // "-buildtd"
    bool m_Splash = true;                // "-splash" / "-nosplash"; read by nothing
    int32_t m_PadCount = 0;              // pads assigned by InitPads
    CPSXPad m_Pads[2];

    // The application clock: match time in seconds. It stamps replay
    // packets and stands still while paused, replaying or in a cut-scene.
    float GetGameTime() const { return m_GameTime; }

    float m_GameTime = 0.0f;
};

// The one application object, made on first use; null (for good) when it
// cannot be made.
CTennisApp* GetTennisApp();
// Deletes the application object (WinMain, at shutdown).
void DeleteTennisApp();
// Assigns the application's two pads to port 0, slots 0 and 1.
void InitPads();
