/*
 * Turns sample numbers and commentary entries into archive paths, loads the whole entry into
 * memory and plays it once on one of 48 channels. SOUND_Init() comes first, because loading needs
 * the device and an open archive; SOUND_OpenVoiceOverPak() adds the speech archive. A play stops
 * its channel, chooses the path, then goes through PlayOneShot() and LoadSound(), which leaves the
 * buffer in the channel table. Volume, looping and stopping act on that buffer, and
 * GetSoundChannel() and GetSoundDevice() give other sound code access to the same state.
 * SOUND_Shutdown() undoes it all, channels first.
 */
#include "sound/pc_sound.h"

#include <bitset>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/allocator.h"
#include "core/pak_file.h"
#include "core/trace.h"
#include "platform/rt/rt.h"
#include "sound/pc_sound_channels.h"
#include "sound/pc_sound_device.h"
#include "sound/sound_context.h"

namespace
{

// Four marks can be recorded; later ones are ignored.
constexpr int kBoundaryCount = 5; // boundary 0 is always 0; 1..4 from the "*" words
constexpr int kEntryPathSize = 128;
constexpr const char* kSfxPakPath = "VOZA\\AUDIO_SFX.PAK";
constexpr const char* kLanguageNames[] = {"ENGLISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH"};

// Declared before the channel table so that at process exit it is destroyed after it, and the
// channels' buffers go while the device still exists.
std::unique_ptr<CPCSoundDevice> s_Device;

// The channel table. A stream still playing at process exit (no
// SOUND_Shutdown) has its worker ended before the table goes.
struct CChannelTable
{
    CSoundChannel m_Channels[SOUND_CHANNEL_COUNT];
    ~CChannelTable()
    {
        for (CSoundChannel& channel : m_Channels)
            EndStreamWorker(channel);
    }
};
CChannelTable s_Table;
// Lets the code below index the channels directly while the table's destructor keeps its hold on
// them.
CSoundChannel (&s_Channels)[SOUND_CHANNEL_COUNT] = s_Table.m_Channels;
char s_SampleNames[SOUND_MAX_SAMPLES][SOUND_SAMPLE_NAME_SIZE];
int s_SampleCount = 0;
int s_Boundaries[kBoundaryCount] = {};
int s_BoundariesRead = 0;
// The samples whose missing indoor recording has been logged since the list
// was read.
std::bitset<SOUND_MAX_SAMPLES> s_FallbackLogged;

bool IsChannel(int c)
{
    return c >= 0 && c < SOUND_CHANNEL_COUNT;
}

// Reads the next blank-separated word of `file` into `word` (at most
// size - 1 characters; the rest of a longer word is consumed and reported
// through `cut`). False at the end of the file.
bool ReadWord(FILE* file, char* word, size_t size, bool* cut)
{
    int ch = std::fgetc(file);
    while (ch != EOF && std::isspace(ch))
        ch = std::fgetc(file);
    if (ch == EOF)
        return false;
    size_t length = 0;
    *cut = false;
    while (ch != EOF && !std::isspace(ch))
    {
        // One place is kept back for the terminator, so a 64-byte word holds at most 63
        // characters.
        if (length + 1 < size)
            word[length++] = static_cast<char>(ch);
        else
            *cut = true;
        ch = std::fgetc(file);
    }
    word[length] = '\0';
    return true;
}

bool ReadSampleList(const char* path)
{
    // The old list is cleared before the file is opened, so a failed open leaves no samples and no
    // marks.
    s_SampleCount = 0;
    s_BoundariesRead = 0;
    s_FallbackLogged.reset();
    for (int& boundary : s_Boundaries)
        boundary = 0;
    FILE* file = os::OpenFile(path, "r");
    if (file == nullptr)
        return false;
    char word[SOUND_SAMPLE_NAME_SIZE];
    bool cut = false;
    bool full = false;
    while (ReadWord(file, word, sizeof word, &cut))
    {
        // Tested ahead of the capacity check, so marks still count once the list is full. A mark
        // stores the index of the name that follows it: after two names, "*" records 2.
        if (word[0] == '*')
        {
            if (s_BoundariesRead < kBoundaryCount - 1)
                s_Boundaries[++s_BoundariesRead] = s_SampleCount;
            continue;
        }
        if (s_SampleCount == SOUND_MAX_SAMPLES)
        {
            if (!full)
                Trace(0, TRACE_SOUND, "Sample list %s holds more than %d names; the rest are ignored\n", path,
                      SOUND_MAX_SAMPLES);
            full = true;
            continue;
        }
        if (cut)
            Trace(0, TRACE_SOUND, "Sample name %s... is longer than %d characters; cut\n", word,
                  SOUND_SAMPLE_NAME_SIZE - 1);
        // A cut name still takes its slot; dropping it would shift the index of each later sample.
        rt::CopyBounded(s_SampleNames[s_SampleCount++], SOUND_SAMPLE_NAME_SIZE, word);
    }
    std::fclose(file);
    return true;
}

// The bank 1..5 of sample index `index`: one more for each of the first
// three "*" marks at or before it (a mark the list lacks counts as 0, so a
// short list ends in bank 4), and bank 5 from a fourth mark on.
int BankOf(int index)
{
    int bank = 1;
    for (int b = 1; b <= 3; ++b)
    {
        if (s_Boundaries[b] <= index)
            ++bank;
    }
    // The count has to be tested as well: an absent fourth mark reads as 0 and would move the
    // effects into bank 5.
    if (s_BoundariesRead >= 4 && s_Boundaries[4] <= index)
        ++bank;
    return bank;
}

// The archive folder of a bank's samples: the menu samples' one, or the
// indoor or outdoor folder of the line calls, umpire's calls, effects and
// name calls.
const char* BankFolder(int bank, bool indoor)
{
    switch (bank)
    {
    case 2:
        return indoor ? "in_line" : "out_line";
    case 3:
        return indoor ? "in_ump" : "out_ump";
    case 4:
        return indoor ? "in_sfx" : "out_sfx";
    case 5:
        return indoor ? "in_name" : "out_name";
    default:
        return "menu";
    }
}

// Reads the whole entry `path` of `pak` and makes a one-shot sound of it on
// channel `c`; false when any step fails.
bool LoadSound(CPakFile& pak, const char* path, int c)
{
    if (!s_Device || !pak.IsOpen())
        return false;
    const int32_t handle = pak.OpenFile(path, "rb");
    if (handle == 0)
        return false;
    const uint32_t size = pak.GetSize(handle);
    auto* data = size > 0 ? static_cast<uint8_t*>(GameMalloc(size)) : nullptr;
    // An empty entry or a short read counts as failure. The handle is closed before the result is
    // examined, so both outcomes release it.
    const bool read = data != nullptr && pak.Read(data, size, handle) == size;
    pak.CloseFile(handle);
    if (!read)
    {
        GameFree(data);
        return false;
    }
    std::unique_ptr<CPCSoundBuffer> sound;
    // If creation fails the data block is freed here; after success it is not freed in this
    // function, because the sound was made from it.
    if (Failed(s_Device->CreateFromMemory(&sound, data, size, 1)) || !sound)
    {
        GameFree(data);
        return false;
    }
    s_Channels[c].m_Buffer = std::move(sound);
    return true;
}

// Steps shared by samples and commentary lines once the entry is known.
void PlayOneShot(CPakFile& pak, const char* path, int c, int left, int right)
{
    if (!LoadSound(pak, path, c))
    {
        Trace(-1, TRACE_SOUND, "Failed to create and play sound: %s\n", path);
        return;
    }
    Trace(0, TRACE_SOUND, "Playing sound %s on channel %d\n", path, c);
    // Set after loading, because it does nothing without a buffer, and before Play() so the sound
    // starts at its proper level.
    SOUND_SetChannelVolume(c, left, right, -1);
    s_Channels[c].m_Buffer->Play(0, 0);
    s_Channels[c].m_Playing = true;
}

} // namespace

// The index must already be within 0..47; it is not tested here.
CSoundChannel& GetSoundChannel(int c)
{
    return s_Channels[c];
}
// Null before SOUND_Init() and after SOUND_Shutdown().
CPCSoundDevice* GetSoundDevice()
{
    return s_Device.get();
}

// The result reflects the sample list alone. An effects archive that fails to open is logged, and
// samples from it then fail one by one in LoadSound().
int SOUND_Init()
{
    s_Device = std::make_unique<CPCSoundDevice>();
    s_Device->Open(2, 22050, 16);
    if (!gc_SfxPak.Open(kSfxPakPath))
        Trace(-1, TRACE_SOUND, "ERROR! Failed to open sound effects pak: %s...!\n", kSfxPakPath);
    return ReadSampleList("VOZA\\filelist.txt") ? 1 : 0;
}

void SOUND_CreateChannelEvents()
{
    for (int c = 0; c < SOUND_CHANNEL_COUNT; ++c)
    {
        if (s_Channels[c].m_Buffer)
            SOUND_StopChannel(c);
        // An existing event is kept, so calling this again does not replace an object that is
        // already in use.
        if (!s_Channels[c].m_Event)
            s_Channels[c].m_Event = std::make_unique<os::AutoResetEvent>();
    }
}

void SOUND_SetCoreReverbOff(int half)
{
    if (half != 0 && half != 1)
        return;
    for (int c = half * 24; c < half * 24 + 24; ++c)
        s_Channels[c].m_ReverbOn = false;
}

void SOUND_OpenVoiceOverPak()
{
    CSoundContext& context = GetSoundContext();
    // Must precede the loop: the base is the stream count before any commentary line is appended.
    SetCommentaryBase(SOUND_GetStreamCount());
    for (size_t i = 0; i < context.GetSpeechEntryCount(); ++i)
    {
        // An unnamed speech entry takes no stream slot. With a base of 31, and entries 0 and 2
        // named but not 1, the lines land at 31 and 32.
        const char* name = context.GetSpeechEntryName(i);
        if (name == nullptr)
            continue;
        const int entry = SOUND_GetStreamCount();
        if (entry >= SOUND_MAX_STREAMS)
        {
            Trace(0, TRACE_SOUND, "Stream table full: commentary from speech entry %zu on is left out\n", i);
            break;
        }
        char path[SOUND_STREAM_NAME_SIZE];
        rt::FormatBounded(path, sizeof path, "comm\\%s.wav", name);
        SOUND_SetStreamName(entry, path);
        SOUND_SetStreamCount(entry + 1);
    }

    int language = context.GetVariableInt("LANGUAGE");
    // The value indexes kLanguageNames, so anything outside its five entries falls back to
    // English.
    if (language < 0 || language > 4)
    {
        Trace(0, TRACE_SOUND, "LANGUAGE %d is not 0..4; using English speech\n", language);
        language = 0;
    }
    char pakPath[64];
    rt::FormatBounded(pakPath, sizeof pakPath, "VOZA\\AUDIO_%s.PAK", kLanguageNames[language]);
    if (gc_SpeechPak.Open(pakPath))
        Trace(-1, TRACE_SOUND, "Opened voiceover pak: %s...\n", pakPath);
    else
        Trace(-1, TRACE_SOUND, "ERROR! Failed to open voiceover pak: %s...!\n", pakPath);
}

int SOUND_PlaySample(int index, int channel, int left, int right, int, int, int)
{
    if (!IsChannel(channel))
        return 1;
    // Done before the index is checked, so a bad index also silences the channel.
    SOUND_StopChannel(channel);
    // Worked out ahead of the range check because the failure message names the bank's folder.
    const int bank = BankOf(index);
    const bool speech = bank == 2 || bank == 3 || bank == 5;
    const bool indoor = GetSoundContext().GetArenaSize() < 2;
    char path[kEntryPathSize];
    if (index < 0 || index >= s_SampleCount)
    {
        rt::FormatBounded(path, sizeof path, "%s\\#%d", BankFolder(bank, indoor), index);
        Trace(-1, TRACE_SOUND, "Failed to create and play sound: %s\n", path);
        return 1;
    }
    CPakFile& pak = speech ? gc_SpeechPak : gc_SfxPak;
    rt::FormatBounded(path, sizeof path, "%s\\%s", BankFolder(bank, indoor), s_SampleNames[index]);
    // An indoor arena whose archive lacks the indoor recording plays the
    // outdoor one.
    if (indoor && bank != 1 && pak.IsOpen() && pak.GetFileSize(path) == 0)
    {
        char outdoor[kEntryPathSize];
        rt::FormatBounded(outdoor, sizeof outdoor, "%s\\%s", BankFolder(bank, false), s_SampleNames[index]);
        if (!s_FallbackLogged[index])
            Trace(-1, TRACE_SOUND, "Indoor sample %s is missing: %s plays instead\n", path, outdoor);
        s_FallbackLogged[index] = true;
        rt::CopyBounded(path, sizeof path, outdoor);
    }
    PlayOneShot(pak, path, channel, left, right);
    return 1;
}

// The entry number indexes the stream table, whose commentary names already hold the path inside
// the speech archive. No bank or indoor choice is made here.
int SOUND_PlayCommentaryLine(int entry, int, int channel, int left, int right, int, int, int, int)
{
    if (!IsChannel(channel))
        return 1;
    SOUND_StopChannel(channel);
    const char* name = SOUND_GetStreamName(entry);
    if (name == nullptr)
    {
        char path[kEntryPathSize];
        rt::FormatBounded(path, sizeof path, "comm\\#%d", entry);
        Trace(-1, TRACE_SOUND, "Failed to create and play sound: %s\n", path);
        return 0;
    }
    PlayOneShot(gc_SpeechPak, name, channel, left, right);
    return 1;
}

int SOUND_StopChannel(int c)
{
    // Folds the second range onto the first: 67 stops channel 3.
    if (c >= 64 && c < 64 + SOUND_CHANNEL_COUNT)
        c -= 64;
    if (!IsChannel(c))
        return -1;
    CSoundChannel& channel = s_Channels[c];
    const unsigned workerId = channel.m_Worker ? channel.m_Worker->m_Id : 0;
    Trace(5, TRACE_SOUND, "Stopping sound on channel #%d (thread handle 0x%x, ID 0x%x).\n", c, workerId,
          workerId);
    channel.m_Playing = false;
    if (!channel.m_Buffer)
        return 0;
    // The order matters for streams: the worker refills this buffer, so it has to be ended before
    // the buffer is released.
    channel.m_Buffer->Stop();
    EndStreamWorker(channel);
    channel.m_Buffer.reset();
    return 0;
}

void SOUND_LoopChannel(int channel)
{
    if (!IsChannel(channel) || !s_Channels[channel].m_Buffer)
        return;
    audio::Buffer* buffer = s_Channels[channel].m_Buffer->GetBuffer(0);
    // A one-shot that has already ended is left alone; calling Play() on it would start it again.
    if (buffer != nullptr && (buffer->GetStatus() & audio::kStatusPlaying) != 0)
        buffer->Play(true);
}

int SOUND_SetVolume(int channel, int left, int right)
{
    SOUND_SetChannelVolume(channel, left, right, -1);
    return 0;
}

void SOUND_SetChannelVolume(int c, int left, int right, int)
{
    if (!IsChannel(c) || !s_Channels[c].m_Buffer)
        return;
    audio::Buffer* buffer = s_Channels[c].m_Buffer->GetBuffer(0);
    if (buffer == nullptr)
        return;
    // Computed in 64 bits so that levels beyond the usual range cannot overflow the sum or the
    // product with 20000.
    const int64_t sum = int64_t{left} + right;
    // Equal levels give 0, left alone -10000 and right alone 10000; 4000 and 12000 give 15000 -
    // 10000 = 5000. Two zero levels are centred to avoid dividing by zero.
    const int64_t pan = sum == 0 ? 0 : int64_t{right} * 20000 / sum - 10000;
    int64_t mean = sum >> 1;
    // The lower bound keeps the logarithm finite: a mean of 1 gives -8428, the quietest setting. A
    // mean of 16383 gives 0, full volume, and 8000 gives -622.
    mean = mean < 1 ? 1 : (mean > 16383 ? 16383 : mean);
    const int32_t volume = rt::TruncateToInt(2000.0 * std::log10(static_cast<double>(mean) / 16383.0));
    buffer->SetPan(static_cast<int32_t>(pan < -10000 ? -10000 : (pan > 10000 ? 10000 : pan)));
    buffer->SetVolume(volume);
}

bool SOUND_IsChannelPlaying(int channel)
{
    return IsChannel(channel) && s_Channels[channel].m_Playing;
}

const CPCSoundBuffer* SOUND_GetChannelSound(int channel)
{
    return IsChannel(channel) ? s_Channels[channel].m_Buffer.get() : nullptr;
}

void SOUND_Shutdown()
{
    // Channels are stopped before the device goes, since their buffers were created on it and
    // stream workers may still be filling them.
    for (int c = 0; c < SOUND_CHANNEL_COUNT; ++c)
        SOUND_StopChannel(c);
    s_Device.reset();
    gc_SfxPak.Close();
    gc_SpeechPak.Close();
}

// Does nothing: samples are read from their archive at each play.
void PCPrecacheSoundFX() {}
