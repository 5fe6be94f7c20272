// The PC sound back end: the console's 48 sound channels emulated on the
// sound device, as free functions over one channel table. It opens the
// effects archive "VOZA\AUDIO_SFX.PAK" with its sample list
// "VOZA\filelist.txt" and the speech archive of the chosen language; samples
// and commentary lines play once from an archive entry read into memory;
// music and crowd stream from wave files, each stream refilled by a worker
// thread of its channel. Main thread only, apart from those workers.
//
// Levels are 0..16383 per side. Channels are 0..47; the stop operation also
// takes 64..111 for 0..47.
#pragma once

#include <cstdint>

class CPakFile;
class CPCSoundBuffer;

// The trace channel of every sound log line.
inline constexpr uint32_t TRACE_SOUND = 0x80000000u;

inline constexpr int SOUND_CHANNEL_COUNT = 48;
inline constexpr int SOUND_MAX_SAMPLES = 2048;
inline constexpr int SOUND_SAMPLE_NAME_SIZE = 64; // 63 characters
inline constexpr int SOUND_MAX_STREAMS = 512;
inline constexpr int SOUND_STREAM_NAME_SIZE = 256; // 255 characters
inline constexpr int SOUND_DEFAULT_PITCH = 1881;   // 22050 Hz
inline constexpr int SOUND_STREAM_PITCH = 3763;    // 44100 Hz

// The effects and speech archives.
extern CPakFile gc_SfxPak;
extern CPakFile gc_SpeechPak;

// Opens the device (2 channels, 22050 Hz, 16 bits), the effects archive and
// the sample list. 1, or 0 when the sample list cannot be opened.
int SOUND_Init();
// One auto-reset event per channel, and no sound on any.
void SOUND_CreateChannelEvents();
// Clears the reverb switch of channels 0..23 (half 0) or 24..47 (half 1).
// Reverb is not provided: the switches stay off.
void SOUND_SetCoreReverbOff(int half);
// Records the commentary base, appends "comm\<name>.wav" for every named
// entry of the commentator's speech table and opens "VOZA\AUDIO_<LANGUAGE>.PAK".
void SOUND_OpenVoiceOverPak();

// Plays sample `index` of the sample list once on `channel` at the levels.
// The list's "*" words split it into banks: 1 menu samples (effects
// archive, "menu\"), 2 line calls and 3 umpire calls (speech archive,
// "in_line\" / "out_line\", "in_ump\" / "out_ump\"), 4 effects (effects
// archive, "in_sfx\" / "out_sfx\") and, after a fourth "*", 5 the umpire's
// name calls (speech archive, "in_name\" / "out_name\"); the in_ folders
// serve arenas of size below 2, and a recording missing there is played
// from the out_ folder (logged once a sample). Always 1; a sample that
// cannot be played is logged and leaves the channel silent. The pitch and
// the last two arguments are not used.
int SOUND_PlaySample(int index, int channel, int left, int right, int pitch, int = 0, int = 0);
// Plays the commentary line of stream-table entry `entry` from the speech
// archive once. Always 1, as SOUND_PlaySample.
int SOUND_PlayCommentaryLine(int entry, int, int channel, int left, int right, int pitch, int = 0, int = 0,
                             int = 0);
// Makes the channel's sound, while it plays, wrap at its end instead of
// stopping.
void SOUND_LoopChannel(int channel);
// Stops and releases the channel (joining its stream worker first). 0, or
// -1 for a channel outside 0..47 and 64..111.
int SOUND_StopChannel(int channel);
// SOUND_SetChannelVolume with pitch -1; 0.
int SOUND_SetVolume(int channel, int left, int right);
// Volume and pan of the channel's sound: pan = R x 20000 / (L + R) - 10000,
// volume = 2000 x log10(((L + R) / 2) / 16383) hundredths of a decibel.
// Nothing when the channel has no sound. The pitch is not used.
void SOUND_SetChannelVolume(int channel, int left, int right, int pitch);
// Set when a play on the channel succeeds, cleared by SOUND_StopChannel
// (a one-shot that has ended still counts until then).
bool SOUND_IsChannelPlaying(int channel);
// Stops every channel, releases the device and closes both archives.
void SOUND_Shutdown();
void PCPrecacheSoundFX();
// The channel's sound; null while the channel is silent. For diagnostics and
// tests: only the main thread may use it, and not past the channel's next
// play or stop.
const CPCSoundBuffer* SOUND_GetChannelSound(int channel);

// ---- Streams ------------------------------------------------------------------

// The stream table: entries 0..10 stay empty; the sound manager writes 11..30,
// the commentary lines follow from the commentary base.
void SOUND_SetStreamName(int entry, const char* name);
// Null for an entry outside the table or without a name.
const char* SOUND_GetStreamName(int entry);
void SOUND_SetStreamCount(int count);
int SOUND_GetStreamCount();
int SOUND_GetCommentaryBase();

// SOUND_PlayStreamFromFile with the name of stream-table entry `entry`;
// 0 for an entry outside the table or without a name.
int SOUND_PlayStream(int entry, int, int channel, int left, int right, int pitch, bool playOnce, int = 0,
                     int = 0);
// "VOZA\music\music.wav" looping on channel 3 at `level` on both sides.
int SOUND_PlayMusicStream(int, int level);
// Streams the wave file `name` on `channel`, once or looping; what the
// channel played is stopped first. 1, or 0 (with a log line) when the file
// is missing or not a playable wave or the worker cannot start.
int SOUND_PlayStreamFromFile(const char* name, int channel, int left, int right, int pitch, bool playOnce,
                             int = 0, int = 0);
// How many notifications the channel's stream worker has handled; 0 when no
// stream plays there.
uint32_t SOUND_GetStreamRefillCount(int channel);
