#include "sound/sound_context.h"

#include "frontend/menu_script_handler.h"
#include "match/commentary_table.h"

namespace
{

// The game's context. The court, the camera and the main loop reach the
// sound through it as they come; until then it answers with their defaults:
// arena size 2, English, no camera and a frame counter of 0 (the audio
// variables are then read every frame). The speech table is the
// commentator's, all 810 entries in order.
class CGameSoundContext final : public CSoundContext
{
public:
    std::unique_ptr<audio::Device> OpenDevice(uint32_t rate, uint16_t channels) override
    {
        return audio::OpenDevice(rate, channels);
    }
    int32_t GetArenaSize() override { return 2; }
    int32_t GetLanguageIndex() override { return 0; }
    uint32_t GetFrameCount() override { return 0; }
    bool GetCamera(float[3], float[3], float*) override { return false; }
    size_t GetSpeechEntryCount() override { return SPEECH_ENTRIES; }
    const char* GetSpeechEntryName(size_t index) override
    {
        return index < SPEECH_ENTRIES ? GetSpeechTableName(static_cast<int32_t>(index)) : nullptr;
    }
    int32_t GetVariableInt(const char* name) override { return gc_Frontend.GetVariableInt(name); }
    void SetVariableInt(const char* name, int32_t value) override { gc_Frontend.SetVariableInt(name, value); }
};

CGameSoundContext s_GameContext;
CSoundContext* s_Context = nullptr;

} // namespace

CSoundContext& GetSoundContext()
{
    return s_Context != nullptr ? *s_Context : s_GameContext;
}

CSoundContext& GetGameSoundContext()
{
    return s_GameContext;
}

void SetSoundContext(CSoundContext* context)
{
    s_Context = context;
}
