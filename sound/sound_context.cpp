#include "sound/sound_context.h"

namespace
{

// Stands in until the running game installs its own context at its start:
// a silent output, arena size 2, English, no camera (3D sounds play flat), a
// frame counter of 0, no commentary lines and no script variables.
class CStandInSoundContext final : public CSoundContext
{
public:
    std::unique_ptr<audio::Device> OpenDevice(uint32_t rate, uint16_t channels) override
    {
        return std::make_unique<audio::NullDevice>(rate, channels);
    }
    int32_t GetArenaSize() override { return 2; }
    int32_t GetLanguageIndex() override { return 0; }
    uint32_t GetFrameCount() override { return 0; }
    bool GetCamera(float[3], float[3], float*) override { return false; }
    size_t GetSpeechEntryCount() override { return 0; }
    const char* GetSpeechEntryName(size_t) override { return nullptr; }
    int32_t GetVariableInt(const char*) override { return 0; }
    void SetVariableInt(const char*, int32_t) override {}
};

CStandInSoundContext s_StandIn;
CSoundContext* s_Context = nullptr;

} // namespace

CSoundContext& GetSoundContext()
{
    return s_Context != nullptr ? *s_Context : s_StandIn;
}

void SetSoundContext(CSoundContext* context)
{
    s_Context = context;
}
