// Shared by the sound tests: a sound context over the null audio device,
// wave files made in memory, and a scratch data folder the tests run in.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/pc_sound.h"
#include "sound/sound_context.h"

namespace soundtest
{

// Installed while it lives; every device it opens is a NullDevice the test
// steps through `device`.
class FakeSoundContext final : public CSoundContext
{
public:
    FakeSoundContext() { SetSoundContext(this); }
    ~FakeSoundContext() override { SetSoundContext(nullptr); }

    std::unique_ptr<audio::Device> OpenDevice(uint32_t rate, uint16_t channels) override
    {
        auto made = std::make_unique<audio::NullDevice>(rate, channels);
        device = made.get();
        return made;
    }
    int32_t GetArenaSize() override { return arenaSize; }
    int32_t GetLanguageIndex() override { return language; }
    uint32_t GetFrameCount() override { return frameCount; }
    bool GetCamera(float outPosition[3], float outAt[3], float* outFov) override
    {
        if (!hasCamera)
            return false;
        for (int i = 0; i < 3; ++i)
        {
            outPosition[i] = position[i];
            outAt[i] = at[i];
        }
        *outFov = fov;
        return true;
    }
    size_t GetSpeechEntryCount() override { return speech.size(); }
    const char* GetSpeechEntryName(size_t index) override { return speech[index]; }
    int32_t GetVariableInt(const char* name) override
    {
        auto found = variables.find(name);
        return found == variables.end() ? 0 : found->second;
    }
    void SetVariableInt(const char* name, int32_t value) override
    {
        variables[name] = value;
        ++writes[name];
    }

    audio::NullDevice* device = nullptr;
    int32_t arenaSize = 2;
    int32_t language = 0;
    uint32_t frameCount = 0;
    bool hasCamera = true;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float at[3] = {0.0f, 0.0f, 1.0f};
    float fov = 0.5f;
    std::vector<const char*> speech;
    std::map<std::string, int32_t> variables;
    std::map<std::string, int> writes;
};

// A RIFF/WAVE file of 16-bit PCM samples (interleaved when stereo).
inline std::vector<uint8_t> MakeWave(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    auto put16 = [&out](uint32_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&put16](uint32_t v)
    {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint16_t align = static_cast<uint16_t>(channels * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * align);
    put16(align);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (int16_t s : samples)
        put16(static_cast<uint16_t>(s));
    return out;
}

// A mono wave whose sample n is n modulo 30000: played output shows which
// part of the wave was heard.
inline std::vector<uint8_t> RampWave(uint32_t frames, uint32_t rate = 22050)
{
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(i % 30000);
    return MakeWave(1, rate, samples);
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Runs each test in a fresh empty folder (the game reads "VOZA\..." from
// the current folder) and shuts the back end down afterwards.
class SoundFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Old = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = std::filesystem::path(::testing::TempDir()) /
                   (std::string("sound_") + info->test_suite_name() + "_" + info->name() + "_" +
                    std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        std::filesystem::current_path(m_Folder);
    }

    void TearDown() override
    {
        SOUND_Shutdown();
        std::filesystem::current_path(m_Old);
        std::filesystem::remove_all(m_Folder);
    }

    FakeSoundContext m_Context;
    std::filesystem::path m_Old;
    std::filesystem::path m_Folder;
};

// Waits (up to two seconds) until `done` holds; false on time-out.
template <typename Condition> bool WaitUntil(Condition done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace soundtest
