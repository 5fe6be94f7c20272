#include "app/game_services.h"

#include <cmath>
#include <memory>

#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "camera/camera.h"
#include "camera/camera_services.h"
#include "controls/key_names.h"
#include "core/pak_file.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "match/commentary_table.h"
#include "match/game_state.h"
#include "platform/audio/audio.h"
#include "sound/sound_context.h"

namespace
{

bool IsFinite(const RwV3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The sound's view of the running game. The court is heard from the current
// camera only while a match runs: the menus' camera and the loading screen
// show no court, and 3D sounds then play flat.
class CGameSoundContext final : public CSoundContext
{
public:
    std::unique_ptr<audio::Device> OpenDevice(uint32_t rate, uint16_t channels) override
    {
        return audio::OpenDevice(rate, channels);
    }
    int32_t GetArenaSize() override { return gc_Court.m_ArenaSize; }
    int32_t GetLanguageIndex() override { return g_LanguageIndex; }
    uint32_t GetFrameCount() override { return GetMainLoop().GetFrameCounter(); }
    bool GetCamera(float position[3], float at[3], float* fov) override
    {
        const int32_t slot = gc_Camera.GetCurrentIndex();
        if (!gc_GameState.IsInMatch() || !gc_Camera.GetFrame(slot))
            return false;
        RwV3d eye;
        RwV3d ahead;
        gc_Camera.GetPosition(&eye);
        gc_Camera.GetAt(&ahead);
        const float view = gc_Camera.GetFOV(slot);
        if (!IsFinite(eye) || !IsFinite(ahead) || !std::isfinite(view))
            return false;
        // The camera stands in the arena; the sounds come from court space.
        const RwV3d& centre = gc_Court.GetCourtCentre();
        position[0] = eye.x - centre.x;
        position[1] = eye.y - centre.y;
        position[2] = eye.z - centre.z;
        at[0] = ahead.x;
        at[1] = ahead.y;
        at[2] = ahead.z;
        *fov = view;
        return true;
    }
    size_t GetSpeechEntryCount() override { return SPEECH_ENTRIES; }
    const char* GetSpeechEntryName(size_t index) override
    {
        return index < SPEECH_ENTRIES ? GetSpeechTableName(static_cast<int32_t>(index)) : nullptr;
    }
    int32_t GetVariableInt(const char* name) override { return gc_Frontend.GetVariableInt(name); }
    void SetVariableInt(const char* name, int32_t value) override { gc_Frontend.SetVariableInt(name, value); }
};

// The menus' and the cameras' services of the base classes are the game's:
// they forward to its global objects.
CGameSoundContext s_SoundContext;
CMenuServices s_MenuServices;
CCameraServices s_CameraServices;

} // namespace

void InstallGameServices()
{
    SetSoundContext(&s_SoundContext);
    SetMenuServices(&s_MenuServices);
    SetCameraServices(&s_CameraServices);
}

const char* FindStandInService(const CTennisApp& app)
{
    if (&GetSoundContext() != &s_SoundContext)
        return "sound context";
    if (&GetMenuServices() != &s_MenuServices)
        return "menu services";
    if (&GetCameraServices() != &s_CameraServices)
        return "camera services";
    if (CPakFile::GetLoadListener() != &app)
        return "archive load listener";
    if (CCharFile::GetLoadHooks() != &app)
        return "character loading hooks";
    return nullptr;
}
