// Shared by the sound fuzz targets: a sound context over the null audio
// device (the target mixes it by hand) and a small wave made in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/sound_context.h"

class CFuzzSoundContext final : public CSoundContext
{
public:
    CFuzzSoundContext() { SetSoundContext(this); }
    ~CFuzzSoundContext() override { SetSoundContext(nullptr); }
    CFuzzSoundContext(const CFuzzSoundContext&) = delete;
    CFuzzSoundContext& operator=(const CFuzzSoundContext&) = delete;

    std::unique_ptr<audio::Device> OpenDevice(uint32_t rate, uint16_t channels) override
    {
        auto made = std::make_unique<audio::NullDevice>(m_Rate ? m_Rate : rate, channels);
        m_Device = made.get();
        return made;
    }
    int32_t GetArenaSize() override { return 2; }
    int32_t GetLanguageIndex() override { return 0; }
    uint32_t GetFrameCount() override { return 0; }
    bool GetCamera(float position[3], float at[3], float* fov) override
    {
        for (int i = 0; i < 3; ++i)
            position[i] = at[i] = 0.0f;
        at[2] = 1.0f;
        *fov = 0.5f;
        return true;
    }
    size_t GetSpeechEntryCount() override { return 0; }
    const char* GetSpeechEntryName(size_t) override { return nullptr; }
    int32_t GetVariableInt(const char*) override { return 0; }
    void SetVariableInt(const char*, int32_t) override {}

    audio::NullDevice* m_Device = nullptr; // the last device opened
    // The device's rate when not 0, whatever the sound system asks (as a
    // sound card may): a low one mixes a second of sound in few frames.
    uint32_t m_Rate = 0;
};

// A RIFF/WAVE file of `frames` frames of 16-bit mono PCM at 22050 Hz.
inline std::vector<uint8_t> FuzzWave(uint32_t frames)
{
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i)
        put(i * 37, 2);
    return out;
}
