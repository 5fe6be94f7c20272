// libFuzzer target: any bytes as the sample list "VOZA\filelist.txt", read
// by the sound back end's start in a data folder whose effects archive holds
// a few of the sample data's menu and effect waves. Reading must keep every
// name within its row and the rows within the table; playing samples by
// index (in, at and past the list's ends, in every bank) must stay within
// the list and end cleanly. The target works in a folder of its own: give
// libFuzzer absolute paths.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/os/os.h"
#include "sound/pc_sound.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/fuzz_sound.h"
#include "tests/fuzz/scratch_folder.h"
#include "tools/pak/pak_builder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    const std::string& folder = ScratchFolder("vantor_sample_list_fuzz_XXXXXX");
    pak::PakBuilder effects;
    const std::vector<uint8_t> wave = FuzzWave(64);
    for (const char* path : {"MENU\\MNU_MOVE.WAV", "MENU\\MNU_TICK.WAV", "OUT_SFX\\BOUNCE.WAV",
                             "OUT_SFX\\NET.WAV", "IN_SFX\\BOUNCE.WAV"})
    {
        if (!effects.AddFile(path, wave))
            abort();
    }
    if (chdir(folder.c_str()) != 0 || !os::MakeDirectory("VOZA") || !effects.Write("VOZA/AUDIO_SFX.PAK"))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzSoundContext s_Context;
    WriteFuzzFile("VOZA/filelist.txt", data, size);
    SOUND_Init();
    SOUND_CreateChannelEvents();
    int channel = 0;
    for (int index : {-1, 0, 1, 2, 7, 8, 9, 40, 64, 200, 1000, SOUND_MAX_SAMPLES - 1, SOUND_MAX_SAMPLES})
    {
        SOUND_PlaySample(index, channel, 16383, 16383, 0);
        channel = (channel + 1) % SOUND_CHANNEL_COUNT;
    }
    if (s_Context.m_Device)
        s_Context.m_Device->Mix(256);
    SOUND_Shutdown();
    return 0;
}
