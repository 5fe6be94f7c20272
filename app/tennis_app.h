// The application object, as far as the match code reaches it. Only the
// members the match code uses are here; the rest of the object (window,
// engine, front end hand-over, load queues, drawing) is built with the
// application shell.
#pragma once

#include <cstdint>

class CTennisApp
{
public:
    // The application clock: match time in seconds. It stamps replay
    // packets and stands still while paused, replaying or in a cut-scene.
    float GetGameTime() const { return m_GameTime; }

    float m_GameTime = 0.0f;
};

// The one application object, made on first use.
CTennisApp* GetTennisApp();
