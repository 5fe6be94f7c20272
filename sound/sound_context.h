// What the sound code reads of its neighbours: the audio output, the
// court's arena size, the language index, the main loop's frame counter, the
// current camera, the commentator's speech table and the script variables.
// The running game installs its own context when it starts (see
// app/game_services.h); tests install another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio.h"

class CSoundContext
{
public:
    virtual ~CSoundContext() = default;

    // The output the back end plays through (SDL, or the null device when
    // no output opens).
    virtual std::unique_ptr<audio::Device> OpenDevice(uint32_t rate, uint16_t channels) = 0;
    // ARENASIZE of the loaded court (2 unless an arena sets it).
    virtual int32_t GetArenaSize() = 0;
    // 0 English, 1 French, 2 German, 3 Italian, 4 Spanish.
    virtual int32_t GetLanguageIndex() = 0;
    virtual uint32_t GetFrameCount() = 0;
    // The current camera's position and at-vector (court space) and its
    // field-of-view value; false when no camera shows the court (the menus,
    // the loading screen): 3D sounds then play flat.
    virtual bool GetCamera(float position[3], float at[3], float* fov) = 0;
    // The commentator's speech table: entry names in table order, null for
    // an entry without a name.
    virtual size_t GetSpeechEntryCount() = 0;
    virtual const char* GetSpeechEntryName(size_t index) = 0;
    // Global script variables; a missing one reads as 0.
    virtual int32_t GetVariableInt(const char* name) = 0;
    virtual void SetVariableInt(const char* name, int32_t value) = 0;
};

// The installed context; until one is installed, a stand-in with a silent
// output, arena size 2, English, no camera, frame 0, no commentary lines and
// no script variables.
CSoundContext& GetSoundContext();
// Installs a context (null: the stand-in again); the caller keeps it alive
// while installed.
void SetSoundContext(CSoundContext* context);
