// libFuzzer target: any bytes as a wave file on disk, taken every way the
// sound back end takes one: read to its end (twice) by the wave reader, made
// into a one-shot sound and played, and streamed as the music is (looping,
// block by block through the stream worker). Whatever cannot be played must
// be refused without reading past the file or the block, leaking or
// hanging; whatever plays must stop cleanly.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/allocator.h"
#include "platform/os/os.h"
#include "sound/pc_sound.h"
#include "sound/pc_sound_buffer.h"
#include "sound/pc_sound_channels.h"
#include "sound/pc_sound_device.h"
#include "sound/pc_wave_reader.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/fuzz_sound.h"
#include "tests/fuzz/scratch_folder.h"

namespace
{
constexpr const char* kPath = "VOZA\\music\\fuzz.wav";
// The device mixes at 2000 Hz, so that each block passes a stream's refill
// point (3/16 s of it) in few frames.
constexpr uint32_t kDeviceRate = 2000;
constexpr uint32_t kBlockFrames = kDeviceRate * 3 / 16 + 1;

void ReadThrough()
{
    CPCWaveReader reader;
    if (reader.Open(kPath) != S_OK || reader.GetSize() == 0)
        return;
    for (int pass = 0; pass < 2; ++pass)
    {
        uint8_t buffer[509];
        uint32_t total = 0;
        uint32_t got = 0;
        while (reader.Read(buffer, sizeof buffer, &got) == S_OK && got > 0)
        {
            total += got;
            if (got > sizeof buffer || total > reader.GetSize())
                abort();
        }
        reader.Reset();
    }
    reader.Close();
}

void PlayOneShot(const uint8_t* data, size_t size, CFuzzSoundContext& context)
{
    CPCSoundDevice* device = GetSoundDevice();
    if (!device || size == 0)
        return;
    auto* copy = static_cast<uint8_t*>(GameMalloc(size));
    if (!copy)
        abort();
    memcpy(copy, data, size);
    std::unique_ptr<CPCSoundBuffer> sound;
    if (device->CreateFromMemory(&sound, copy, static_cast<uint32_t>(size), 2) < 0 || !sound)
    {
        GameFree(copy);
        return;
    }
    sound->Play(0, 0);
    context.m_Device->Mix(kBlockFrames);
    sound->Stop();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    const std::string& folder = ScratchFolder("vantor_wave_file_fuzz_XXXXXX");
    if (chdir(folder.c_str()) != 0 || !os::MakeDirectory("VOZA") || !os::MakeDirectory("VOZA/music"))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzSoundContext s_Context;
    static const bool s_Started = []
    {
        s_Context.m_Rate = kDeviceRate;
        SOUND_Init();
        SOUND_CreateChannelEvents();
        return s_Context.m_Device != nullptr;
    }();
    if (!s_Started)
        abort();
    WriteFuzzFile(kPath, data, size);
    ReadThrough();
    PlayOneShot(data, size, s_Context);
    if (SOUND_PlayStreamFromFile(kPath, 3, 16383, 16383, SOUND_STREAM_PITCH, false) == 1)
    {
        for (int block = 0; block < 3; ++block)
            s_Context.m_Device->Mix(kBlockFrames);
    }
    SOUND_StopChannel(3);
    return 0;
}
