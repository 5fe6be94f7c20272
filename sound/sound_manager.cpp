/*
 * Turns the game's requests for samples, music, crowd and commentary into back-end calls with a
 * left and a right level. Volumes run from 0 to 255 per channel and ToLevel converts them;
 * m_CurrentLevel keeps a pair of levels per channel, from which a slide starts. m_AudioMode
 * chooses the spread of a sample: 0 the same on both sides, 2 a pair of channels, otherwise left
 * and right by pan. Update does nothing before Initialize; after it, each call polls the script
 * variables on some frames, moves the slides and starts the delayed samples that are due.
 */
#include "sound/sound_manager.h"

#include <algorithm>
#include <cmath>

#include "core/trace.h"
#include "platform/rt/rt.h"
#include "sound/pc_sound.h"
#include "sound/sample_rates.h"
#include "sound/sound_context.h"

namespace
{

// Volume 255 gives 16382.985, which ToLevel truncates to 16382.
constexpr double kLevelPerVolume = 64.247; // 0..255 volume to 0..16383 back-end level
constexpr int kCommentaryChannel = 7;
// In mode 2 a sample can play a second time on the channel this far above its own, where such a
// channel exists.
constexpr int kSurroundTwin = 24;

// The order is the numbering: the first name becomes stream 11, nc1 to nc15 become 12 to 26 and
// the last becomes 30.
constexpr const char* kBankStreams[] = {
    "voza\\crowds\\ambient.wav",   "voza\\crowds\\nc1.wav",      "voza\\crowds\\nc2.wav",
    "voza\\crowds\\nc3.wav",       "voza\\crowds\\nc4.wav",      "voza\\crowds\\nc5.wav",
    "voza\\crowds\\nc6.wav",       "voza\\crowds\\nc7.wav",      "voza\\crowds\\nc8.wav",
    "voza\\crowds\\nc9.wav",       "voza\\crowds\\nc10.wav",     "voza\\crowds\\nc11.wav",
    "voza\\crowds\\nc12.wav",      "voza\\crowds\\nc13.wav",     "voza\\crowds\\nc14.wav",
    "voza\\crowds\\nc15.wav",      "voza\\music\\end_qmc.wav",   "voza\\music\\end_ar1to4.wav",
    "voza\\music\\end_arlost.wav", "voza\\music\\end_tourn.wav",
};
constexpr int kFirstBankStream = 11;

// Menu sample ids below 31 that name another sample index.
struct CMenuRemap
{
    int32_t m_Id;
    int32_t m_Index;
};
constexpr CMenuRemap kMenuRemap[] = {{0, 4}, {1, 6}, {2, 0}, {5, 2}, {7, 1}, {8, 3}, {29, 7}, {30, 5}};

int32_t ToLevel(double volume)
{
    return rt::TruncateToInt(volume * kLevelPerVolume);
}

// Guards the arrays indexed by channel, also for numbers made by adding an offset, such as a twin.
bool IsChannel(int32_t channel)
{
    return channel >= 0 && channel < SOUND_MANAGER_CHANNELS;
}

// The channel decides which setting governs the sample: 6 and 11 follow the speech volume, 0 the
// effects volume. Ids outside the ranges, 104 and 105 among them, fall to 0, so the ambient crowd
// names its channels itself.
int32_t ChannelById(int32_t id)
{
    if (id >= 8 && id <= 19)
        return 6;
    if ((id >= 20 && id <= 92) ||
        (id >= SOUND_NAME_CALL_FIRST && id < SOUND_NAME_CALL_FIRST + SOUND_NAME_CALL_COUNT))
        return 11;
    if (id >= 93 && id <= 103)
        return 2;
    return 0;
}

double Degrees(double radians)
{
    return radians * 180.0 / 3.14159265358979323846;
}

} // namespace

SoundManager::SoundManager()
{
    for (int32_t& volume : m_ChannelVolume)
        volume = 255;
    // Angle 0 is straight ahead and 90 is to the right. At 0 both front gains are 1 and the rear
    // is 0; at 90 left is 0 and the rear 0.5; at 180 only the rear is left, at 1; at 270 right is
    // 0. The factors 0.0111 and 0.00556 are about 1/90 and 1/180, so neighbouring quarters meet.
    for (int a = 0; a < 360; ++a)
    {
        CPanGains& gains = m_PanTable[a];
        if (a < 90)
            gains = {1.0f - 0.0111f * a, 1.0f, 0.00556f * a};
        else if (a < 180)
            gains = {0.0f, 1.0f - 0.0111f * (a - 90), 0.5f + 0.00556f * (a - 90)};
        else if (a < 270)
            gains = {0.0111f * (a - 180), 0.0f, 1.0f - 0.00556f * (a - 180)};
        else
            gains = {1.0f, 0.0111f * (a - 270), 0.5f - 0.00556f * (a - 270)};
    }
}

bool SoundManager::Initialize()
{
    Trace(0, TRACE_SOUND, "Sound Initialize\n");
    SOUND_Init();
    SOUND_CreateChannelEvents();
    SOUND_SetCoreReverbOff(0);
    SOUND_SetCoreReverbOff(1);
    m_ChannelVolume[11] = 255;
    // Lets Update run, so it is set only after the back end and its channel events have been set
    // up.
    m_Initialised = true;
    return true;
}

void SoundManager::LoadBanks()
{
    Trace(0, TRACE_SOUND, "Loading Sound Banks\n");
    int entry = kFirstBankStream;
    for (const char* name : kBankStreams)
        SOUND_SetStreamName(entry++, name);
    // `entry` is now one past the last name, 31. The names stored above can be looked up only once
    // the count covers them.
    SOUND_SetStreamCount(entry);
    SOUND_OpenVoiceOverPak();
}

void SoundManager::LoadGameSounds() {}

bool SoundManager::SetSpeechLanguage(int32_t)
{
    return true;
}

SoundManager::CLevel SoundManager::GetCurrentLevel(int32_t channel) const
{
    return IsChannel(channel) ? m_CurrentLevel[channel] : CLevel{};
}

int32_t SoundManager::GetChannelVolume(int32_t channel) const
{
    return IsChannel(channel) ? m_ChannelVolume[channel] : 0;
}

void SoundManager::SetLevel(int32_t channel, int32_t left, int32_t right)
{
    if (IsChannel(channel))
        m_CurrentLevel[channel] = CLevel{left, right};
}

// The pitch of the rate the sample's recording is made at (1881, 22050 Hz;
// 1536, 18000 Hz; 940, 11025 Hz).
int32_t SoundManager::DefaultPitch(int32_t id) const
{
    CSoundContext& context = GetSoundContext();
    return SoundHzToPitch(SoundRecordingRate(id, context.GetLanguageIndex(), context.GetArenaSize()));
}

int32_t SoundManager::ResolvePitch(int32_t id, int32_t pitch) const
{
    if (pitch == -1)
        return DefaultPitch(id);
    // Values in this range are pitches already; larger ones are rates in Hz, so 22050 becomes
    // 1881. That result lies in the range again, so resolving it a second time, as the surround
    // path does, changes nothing.
    if (pitch >= 1 && pitch <= 3999)
        return pitch;
    return SoundHzToPitch(pitch);
}

bool SoundManager::PlaySample(int32_t id, float delay, int32_t channel, int32_t volume, float pan,
                              int32_t pitch)
{
    // Overrides a mode of 0 or 2 until the poll in Update next finds that AUDIOMODE differs.
    m_AudioMode = 1;
    StartSample(id, delay, channel, volume, pan, pitch);
    return true;
}

void SoundManager::StartSample(int32_t id, float delay, int32_t channel, int32_t volume, float pan,
                               int32_t pitch)
{
    if (channel == -1)
        channel = ChannelById(id);
    if (!IsChannel(channel))
    {
        Trace(0, TRACE_SOUND, "Sample %d asked for channel %d, which does not exist\n", id, channel);
        return;
    }
    if (delay > 0.0f)
    {
        for (CDelayedSample& slot : m_Delayed)
        {
            if (!slot.m_Used)
            {
                // The slot keeps no pitch, so the sample will play at its default pitch. A volume
                // of -1 is stored as it is and takes the channel volume in force when the sample
                // starts.
                slot = CDelayedSample{true,   delay, static_cast<int16_t>(id), static_cast<int16_t>(channel),
                                      volume, pan};
                return;
            }
        }
        // With no free slot the sample is dropped, not played early.
        Trace(0, TRACE_SOUND, "OUT OF FREE SAMPLE QUE SLOTS\n");
        return;
    }

    const int64_t channelVolume = m_ChannelVolume[channel];
    // With a channel volume of 200, a volume of 128 gives 200 * 128 / 255 = 100.
    const int32_t v = volume == -1 ? static_cast<int32_t>(channelVolume)
                                   : static_cast<int32_t>(channelVolume * std::clamp(volume, 0, 255) / 255);
    pitch = ResolvePitch(id, pitch);
    int32_t left = ToLevel(v);
    int32_t right = left;
    if (m_AudioMode == 2)
    {
        PlaySampleSurround(id, -1, channel, v, pitch);
        return;
    }
    // A pan of -2 marks a sample without panning. Otherwise only the side away from the source is
    // lowered: with v at 200 and a pan of 0.5, left becomes 6424 while right stays 12849.
    if (m_AudioMode != 0 && pan != -2.0f)
    {
        const double p = std::clamp(static_cast<double>(pan), -1.0, 1.0);
        if (p >= 0.0)
            left = ToLevel((1.0 - p) * v);
        else
            right = ToLevel((p + 1.0) * v);
    }
    SetLevel(channel, left, right);
    SOUND_PlaySample(id, channel, left, right, pitch);
}

void SoundManager::PlaySampleSurround(int32_t id, int32_t angle, int32_t channel, int32_t volume,
                                      int32_t pitch)
{
    if (channel == -1)
        channel = ChannelById(id);
    if (!IsChannel(channel))
        return;
    if (volume == -1)
        volume = m_ChannelVolume[channel];
    const double s = volume * kLevelPerVolume * m_SfxVolume / 255.0;
    pitch = ResolvePitch(id, pitch);
    const int32_t twin = channel + kSurroundTwin;
    const bool haveTwin = IsChannel(twin);
    // No angle is known. At full volumes s is 16382.985, so front is 13106 and back is 32767 -
    // 6553 = 26214; the twin gets the two swapped.
    if (angle == -1)
    {
        const int32_t front = rt::TruncateToInt(0.8 * s);
        const int32_t back = 32767 - rt::TruncateToInt(0.4 * s);
        SetLevel(channel, front, back);
        // SetLevel checks the channel number itself; the back-end call below has no such check
        // here, hence haveTwin.
        SetLevel(twin, back, front);
        SOUND_PlaySample(id, channel, front, back, pitch);
        if (haveTwin)
            SOUND_PlaySample(id, twin, back, front, pitch);
        return;
    }
    // The remainder keeps the sign of the angle, so 360 is added: -30 becomes 330, and 360 becomes
    // 0.
    const CPanGains& gains = m_PanTable[((angle % 360) + 360) % 360];
    const int32_t full = rt::TruncateToInt(s);
    // The gains decide only whether each copy plays; the levels do not vary with the angle. A
    // source dead ahead plays on the channel alone, one straight behind on the twin alone.
    if (rt::TruncateToInt(s * gains.m_Left) != 0 || rt::TruncateToInt(s * gains.m_Right) != 0)
        SOUND_PlaySample(id, channel, rt::TruncateToInt(0.9 * s), full, pitch);
    if (rt::TruncateToInt(s * gains.m_Rear) != 0 && haveTwin)
        SOUND_PlaySample(id, twin, full, 32767 - full, pitch);
}

// Places the sound by its distance and bearing from a listener point near the camera. Height
// counts for the distance but not for the bearing.
bool SoundManager::PlaySample3D(int32_t id, float x, float y, float z, int32_t channel, float volumeScale,
                                int32_t pitch)
{
    if (channel == -1)
        channel = ChannelById(id);
    if (!IsChannel(channel))
        return true;
    const double volume = m_ChannelVolume[channel] * static_cast<double>(volumeScale);

    // Without a camera on the court (the menus, the loading screen) the
    // sound plays flat: centred, at full level, and in surround mode with
    // the placing of a sample that has no angle.
    double gain = 1.0;
    double leftGain = 1.0;
    double rightGain = 1.0;
    int32_t angle = -1;
    float eye[3];
    float at[3];
    float fov = 0.0f;
    if (GetSoundContext().GetCamera(eye, at, &fov))
    {
        // With a field-of-view value of 0.5 or more the listener stands at the eye; at 0.25, k is
        // 0.5 and the listener moves along the at-vector by 6 times its length.
        const double k = 1.0 - std::min(2.0 * fov, 1.0);
        const double listener[3] = {eye[0] + at[0] * 12.0 * k, eye[1] + at[1] * 12.0 * k,
                                    eye[2] + at[2] * 12.0 * k};
        const double d[3] = {x - listener[0], y - listener[1], z - listener[2]};
        const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);

        // A source at the listener is heard centred.
        double relative = 0.0;
        if (distance > 0.0)
        {
            // Headings lie in the x-z plane: 0 along z, 90 along x.
            double cameraHeading = Degrees(std::atan2(at[0], at[2]));
            if (cameraHeading < 0.0)
                cameraHeading += 360.0;
            double sourceHeading = Degrees(std::atan2(d[0] / distance, d[2] / distance));
            while (sourceHeading < 0.0)
                sourceHeading += 360.0;
            // A camera heading of 10 and a source heading of 300 give -290, which is brought to
            // 70.
            relative = cameraHeading - sourceHeading;
            while (relative < 0.0)
                relative += 360.0;
        }
        // Half the level at distance 20; from 34 onwards it stays at 0.15, so a far source does
        // not fade out altogether.
        gain = 1.0 - std::min(distance / 40.0, 0.85);
        angle = rt::TruncateToInt(relative);
        // One side is lowered at a time. Its gain falls to 0 at 90 or 270 degrees and is back at 1
        // at 180, so front and back come out alike: 70 and 110 both give a left gain of about
        // 0.22.
        if (relative >= 270.0)
            rightGain = 1.0 - (360.0 - relative) / 90.0;
        else if (relative <= 180.0)
            leftGain = relative <= 90.0 ? 1.0 - relative / 90.0 : 1.0 - (180.0 - relative) / 90.0;
        else
            rightGain = 1.0 - (relative - 180.0) / 90.0;
    }

    pitch = ResolvePitch(id, pitch);
    int32_t left = 0;
    int32_t right = 0;
    if (m_AudioMode == 0)
    {
        // The product is taken in 64 bits, so it cannot overflow before the division.
        left = right = static_cast<int32_t>(int64_t{ToLevel(gain * volume)} * m_SfxVolume / 255);
    }
    else if (m_AudioMode == 2)
    {
        PlaySampleSurround(id, angle, -1, rt::TruncateToInt(gain * volume), pitch);
        return true;
    }
    else
    {
        const double scale = volume * kLevelPerVolume * gain * m_SfxVolume / 255.0;
        left = rt::TruncateToInt(scale * leftGain);
        right = rt::TruncateToInt(scale * rightGain);
    }
    SetLevel(channel, left, right);
    SOUND_PlaySample(id, channel, left, right, pitch);
    return true;
}

bool SoundManager::PlayMenuSample(int32_t id, int32_t volumeChannel, int32_t pitch)
{
    int32_t index = id;
    for (const CMenuRemap& remap : kMenuRemap)
    {
        // Compared with the id asked for, not with `index`, so mappings do not chain: 7 becomes 1
        // and stays 1, although 1 has an entry of its own.
        if (remap.m_Id == id)
            index = remap.m_Index;
    }
    m_AudioMode = 1;
    if (volumeChannel == -1)
        volumeChannel = ChannelById(index);
    if (!IsChannel(volumeChannel))
        return true;
    const int32_t level = ToLevel(m_ChannelVolume[volumeChannel]);
    SetLevel(volumeChannel, level, level);
    // The sample plays on channel 0 whichever volumeChannel was given; that channel only supplies
    // the volume and takes the recorded level.
    SOUND_PlaySample(index, 0, level, level, pitch);
    return true;
}

bool SoundManager::PlayCommentary(int32_t line, int32_t level, int32_t, int32_t)
{
    m_AudioMode = 1;
    double volume = m_ChannelVolume[kCommentaryChannel];
    // `level` scales the channel volume: 200 with a level of 128 gives 100.39, sent as 6449.
    if (level != -1)
        volume = volume * level / 255.0;
    const int32_t value = ToLevel(volume);
    SetLevel(kCommentaryChannel, value, value);
    SOUND_PlayCommentaryLine(SOUND_GetCommentaryBase() + line, 0, kCommentaryChannel, value, value,
                             SOUND_DEFAULT_PITCH);
    return true;
}

void SoundManager::StopCommentary()
{
    StopChannel(kCommentaryChannel);
}

bool SoundManager::PlayMusic()
{
    m_AudioMode = 1;
    const int32_t level = ToLevel(m_MusicVolume);
    // Recorded so that a slide of the music starts from what plays.
    SetLevel(3, level, level);
    SetLevel(4, level, level);
    // The music is started on channel 3, looping. Channel 4 is recorded with it because
    // ApplyMusicVolume handles the two as a pair.
    SOUND_PlayMusicStream(0, level);
    return true;
}

void SoundManager::StopMusic()
{
    // Zero is recorded so that a later slide of the music starts from silence.
    SetLevel(3, 0, 0);
    SetLevel(4, 0, 0);
    SOUND_SetVolume(3, 0, 0);
    SOUND_SetVolume(4, 0, 0);
    SOUND_StopChannel(3);
    SOUND_StopChannel(4);
}

bool SoundManager::playcrowdstream(int32_t stream, int32_t volume)
{
    if (stream < 0)
        return true;
    m_AudioMode = 1;
    if (volume == -1)
        volume = m_ChannelVolume[9];
    const int32_t level = ToLevel(volume);
    Trace(0, TRACE_SOUND, "@#@#@#@# Playing Crowd Stream %d (%d)\n\n", stream, level);
    // This comes before the new stream starts, since a slide left running would go on changing its
    // level.
    FreeSlideOf(9);
    FreeSlideOf(10);
    SOUND_StopChannel(9);
    SOUND_StopChannel(10);
    Trace(-1, TRACE_SOUND, "SoundManager::playcrowdstream() - playing sndID %d\n", stream);
    // Recorded so that the fade-out at the next point starts from what plays.
    const int32_t played = level * 2 / 3;
    // Two thirds of the level: 16382 becomes 10921.
    SetLevel(9, played, played);
    SetLevel(10, played, played);
    SOUND_PlayStream(stream, 0, 9, played, played, SOUND_STREAM_PITCH, true);
    return true;
}

void SoundManager::PlayAmbientCrowd(bool on)
{
    // Channel 5 stands for the pair 5 and 8, both when starting and when stopping.
    const bool playing = SOUND_IsChannelPlaying(5);
    if (on && !playing)
    {
        const int32_t rate = GetSoundContext().GetArenaSize() < 2 ? 11025 : 22050;
        m_AudioMode = 1;
        // Pans of -1 and 1 put 104 wholly on the left and 105 wholly on the right, which needs a
        // mode other than 0 and 2. The rate lies above 3999, so ResolvePitch reads it as Hz: 11025
        // becomes pitch 940.
        StartSample(104, 0.0f, 5, m_AmbientCrowdLevel, -1.0f, rate);
        m_AudioMode = 1;
        StartSample(105, 0.0f, 8, m_AmbientCrowdLevel, 1.0f, rate);
        // The ambience lasts until it is stopped.
        SOUND_LoopChannel(5);
        SOUND_LoopChannel(8);
    }
    else if (!on && playing)
    {
        SOUND_StopChannel(5);
        SOUND_StopChannel(8);
    }
}

void SoundManager::SetAmbientCrowdLevel(int32_t level)
{
    if (level >= 0)
    {
        // The level is a share of the crowd volume: 128 with a crowd volume of 200 gives 100.
        m_AmbientCrowdLevel = static_cast<int32_t>(int64_t{m_CrowdVolume} * level / 255);
        FadeChannel(5, 8, m_AmbientCrowdLevel, 1.0f, false);
        return;
    }
    FreeSlideOf(5);
    // Only the stored level changes here; the next start in PlayAmbientCrowd uses it.
    m_AmbientCrowdLevel = m_CrowdVolume;
}

void SoundManager::FreeSlideOf(int32_t channel)
{
    for (CSlide& slide : m_Slides)
    {
        if (!slide.m_Used || slide.m_Channel == channel)
        {
            slide.m_Used = false;
            return;
        }
    }
}

// Prepares a slide that Update then moves. `target` is a volume of 0..255, or -1 for the channel's
// own, while the slide itself works in back-end levels.
void SoundManager::FadeChannel(int32_t channel, uint16_t linked, int32_t target, float seconds,
                               bool stopAtEnd)
{
    if (!IsChannel(channel))
        return;
    if (target == -1)
        target = m_ChannelVolume[channel];
    target = std::clamp(target, 0, 255);

    CSlide* slot = nullptr;
    // Takes the first slot that is free or already slides this channel; when all are busy with
    // other channels, the fade is dropped.
    for (CSlide& slide : m_Slides)
    {
        if (!slide.m_Used || slide.m_Channel == channel)
        {
            slot = &slide;
            break;
        }
    }
    if (slot == nullptr)
        return;

    CSlide fresh;
    fresh.m_Channel = static_cast<int16_t>(channel);
    fresh.m_Linked = linked;
    fresh.m_StopAtEnd = stopAtEnd;
    fresh.m_CurrentLeft = m_CurrentLevel[channel].m_Left;
    fresh.m_CurrentRight = m_CurrentLevel[channel].m_Right;
    fresh.m_TargetLeft = fresh.m_TargetRight = ToLevel(target);
    if (fresh.m_CurrentLeft == fresh.m_TargetLeft && fresh.m_CurrentRight == fresh.m_TargetRight)
    {
        slot->m_Used = false;
        return;
    }
    // Handled apart from the rest, since `step` below divides by `seconds`.
    if (seconds <= 0.0f)
    {
        // No time to slide: the target at once.
        fresh.m_CurrentLeft = fresh.m_TargetLeft;
        fresh.m_CurrentRight = fresh.m_TargetRight;
        slot->m_Used = false;
        ApplySlide(fresh);
        if (stopAtEnd)
        {
            StopChannel(channel);
            if (linked != SOUND_NO_LINKED_CHANNEL)
                StopChannel(linked);
        }
        return;
    }
    auto step = [seconds](int32_t current, int32_t goal)
    {
        if (current < 0 || current == goal)
            return 0;
        // The step is reckoned for 60 updates a second: from 16382 to 0 in one second is -273.03,
        // truncated to -273.
        double value = (goal - current) / (static_cast<double>(seconds) * 60.0);
        // A gap smaller than the number of updates would truncate to a step of 0 and never close,
        // so the step is at least 1 either way.
        if (value > 0.0 && value < 1.0)
            value = 1.0;
        else if (value < 0.0 && value > -1.0)
            value = -1.0;
        return rt::TruncateToInt(value);
    };
    fresh.m_StepLeft = step(fresh.m_CurrentLeft, fresh.m_TargetLeft);
    fresh.m_StepRight = step(fresh.m_CurrentRight, fresh.m_TargetRight);
    fresh.m_Used = true;
    *slot = fresh;
}

bool SoundManager::IsChannelPlaying(int32_t channel)
{
    return SOUND_IsChannelPlaying(channel);
}

void SoundManager::StopAllSounds()
{
    StopChannel(2);
    SOUND_SetVolume(3, 0, 0);
    SOUND_SetVolume(4, 0, 0);
    SOUND_StopChannel(3);
    SOUND_StopChannel(4);
    StopChannel(5);
    StopChannel(8);
    StopChannel(kCommentaryChannel);
    // A call still waiting (the umpire's score a moment after the point)
    // belongs to the match being left: it must not play over the pages after.
    for (CDelayedSample& slot : m_Delayed)
        slot.m_Used = false;
}

void SoundManager::StopChannel(int32_t channel)
{
    // 88 is 64 plus kSurroundTwin, so in mode 2 the twin is stopped too: channel 7 is passed as 71
    // and then 95.
    SOUND_StopChannel(channel + 64);
    if (m_AudioMode == 2)
        SOUND_StopChannel(channel + 88);
}

// Records the levels even while nothing plays, so that later slides start from them, but sends
// them only when the first channel is playing.
void SoundManager::ApplyPairVolume(int32_t first, int32_t second, int32_t level)
{
    if (m_AudioMode == 2)
    {
        SetLevel(first, level, 0);
        SetLevel(second, 0, level);
        if (SOUND_IsChannelPlaying(first))
        {
            // A level of 12000 gives the first channel 12000 and 28767, and the second the same
            // two swapped.
            SOUND_SetVolume(first, level, 32767 - level / 3);
            SOUND_SetVolume(second, 32767 - level / 3, level);
        }
        return;
    }
    SetLevel(first, level, level);
    SetLevel(second, level, level);
    if (SOUND_IsChannelPlaying(first))
    {
        SOUND_SetVolume(first, level, level);
        // Outside modes 0 and 2 the second channel has its level recorded but not sent.
        if (m_AudioMode == 0)
            SOUND_SetVolume(second, level, level);
    }
}

void SoundManager::ApplyMusicVolume(int32_t level)
{
    // -1 stands for the music setting; other values are back-end levels already, not volumes.
    ApplyPairVolume(3, 4, level == -1 ? ToLevel(m_MusicVolume) : level);
}

void SoundManager::ApplyCrowdVolume(int32_t level)
{
    ApplyPairVolume(9, 10, level == -1 ? ToLevel(m_CrowdVolume) : level);
}

void SoundManager::ApplySlide(const CSlide& slide)
{
    // The crowd pair goes through ApplyCrowdVolume to keep the spread of the current mode. That
    // takes a single level, so the left side of the slide drives both channels.
    if (slide.m_Channel == 9 && slide.m_Linked == 10)
    {
        ApplyCrowdVolume(slide.m_CurrentLeft);
        return;
    }
    // The linked channel takes the first one's levels and has no slide of its own. A linked value
    // that is not a channel is skipped.
    for (int32_t channel : {int32_t{slide.m_Channel}, int32_t{slide.m_Linked}})
    {
        if (!IsChannel(channel))
            continue;
        SetLevel(channel, slide.m_CurrentLeft, slide.m_CurrentRight);
        if (SOUND_IsChannelPlaying(channel))
            SOUND_SetVolume(channel, slide.m_CurrentLeft, slide.m_CurrentRight);
    }
}

void SoundManager::Update(float dt)
{
    if (!m_Initialised)
        return;

    CSoundContext& context = GetSoundContext();
    if (context.GetFrameCount() % 8 == 0)
    {
        const int32_t mode = context.GetVariableInt("AUDIOMODE");
        // Several play methods set m_AudioMode to 1; this brings the script's mode back and
        // spreads the music again to suit it.
        if (mode != m_AudioMode)
        {
            m_AudioMode = mode;
            ApplyMusicVolume(-1);
        }
        const int32_t sfx = context.GetVariableInt("SFXVOLUME");
        // No mirroring in these calls, because the value has just come from the variable.
        if (sfx != m_SfxVolume)
            SetSfxVolume(sfx, false);
        const int32_t music = context.GetVariableInt("MUSICVOLUME");
        if (music != m_MusicVolume)
            SetMusicVolume(music, false);
        const int32_t speech = context.GetVariableInt("SPEECHVOLUME");
        if (speech != m_SpeechVolume)
            SetSpeechVolume(speech, false);
        const int32_t crowd = context.GetVariableInt("CROWDVOLUME");
        if (crowd != m_CrowdVolume)
            SetCrowdVolume(crowd, false);
        const int32_t commentary = context.GetVariableInt("COMMENTARYVOLUME");
        if (commentary != m_CommentaryVolume)
            SetCommentaryVolume(commentary, false);
    }

    for (CSlide& slide : m_Slides)
    {
        if (!slide.m_Used)
            continue;
        bool arrived = false;
        auto advance = [&arrived](int32_t& current, int32_t target, int32_t step)
        {
            current += step;
            // Landing exactly on the target is not yet arrival: the next step passes it, is cut
            // back to it and ends the slide. One side arriving ends the slide for both.
            if ((step < 0 && current < target) || (step > 0 && current > target))
            {
                current = target;
                arrived = true;
            }
        };
        advance(slide.m_CurrentLeft, slide.m_TargetLeft, slide.m_StepLeft);
        advance(slide.m_CurrentRight, slide.m_TargetRight, slide.m_StepRight);
        if (!arrived)
        {
            ApplySlide(slide);
            continue;
        }
        slide.m_Used = false;
        if (slide.m_StopAtEnd)
        {
            StopChannel(slide.m_Channel);
            if (slide.m_Linked != SOUND_NO_LINKED_CHANNEL)
                StopChannel(slide.m_Linked);
        }
    }

    for (CDelayedSample& slot : m_Delayed)
    {
        if (!slot.m_Used)
            continue;
        // Delays count down by dt, whereas slides move one step per call.
        slot.m_Delay -= dt;
        if (slot.m_Delay > 0.0f)
            continue;
        slot.m_Used = false;
        // Calls StartSample directly, so the current audio mode applies, where PlaySample would
        // force mode 1. A stored volume of 0 starts nothing.
        if (slot.m_Volume != 0)
            StartSample(slot.m_Id, 0.0f, slot.m_Channel, slot.m_Volume, slot.m_Pan, -1);
    }
}

void SoundManager::SetAudioMode(int32_t mode, bool mirror)
{
    m_AudioMode = 1;
    if (mode != 1)
    {
        m_AudioMode = mode;
        ApplyMusicVolume(-1);
    }
    // Writing the variable keeps the next poll in Update from putting the old value back; the
    // volume setters below mirror for the same reason.
    if (mirror)
        GetSoundContext().SetVariableInt("AUDIOMODE", m_AudioMode);
}

void SoundManager::SetSfxVolume(int32_t volume, bool mirror)
{
    if (volume != m_SfxVolume)
    {
        m_SfxVolume = volume;
        m_ChannelVolume[0] = m_ChannelVolume[1] = volume;
        const int32_t level = ToLevel(volume);
        // The new level goes to the back end at once, without waiting for the next sample on these
        // channels.
        for (int channel : {0, 1})
        {
            SetLevel(channel, level, level);
            SOUND_SetVolume(channel, level, level);
        }
    }
    if (mirror)
        GetSoundContext().SetVariableInt("SFXVOLUME", m_SfxVolume);
}

void SoundManager::SetSpeechVolume(int32_t volume, bool mirror)
{
    if (volume != m_SpeechVolume)
    {
        m_SpeechVolume = volume;
        // Only the stored volumes change and no level is sent; the next speech sample picks them
        // up.
        m_ChannelVolume[11] = m_ChannelVolume[6] = volume;
    }
    if (mirror)
        GetSoundContext().SetVariableInt("SPEECHVOLUME", m_SpeechVolume);
}

void SoundManager::SetMusicVolume(int32_t volume, bool mirror)
{
    if (volume != m_MusicVolume)
    {
        m_MusicVolume = volume;
        m_ChannelVolume[3] = m_ChannelVolume[4] = volume;
        ApplyMusicVolume(-1);
    }
    if (mirror)
        GetSoundContext().SetVariableInt("MUSICVOLUME", m_MusicVolume);
}

void SoundManager::SetCrowdVolume(int32_t volume, bool mirror)
{
    if (volume != m_CrowdVolume)
    {
        m_CrowdVolume = volume;
        m_ChannelVolume[9] = m_ChannelVolume[10] = volume;
        // Reaches the crowd pair at once when channel 9 is playing. m_AmbientCrowdLevel keeps its
        // own value until SetAmbientCrowdLevel is called.
        ApplyCrowdVolume(ToLevel(volume));
    }
    if (mirror)
        GetSoundContext().SetVariableInt("CROWDVOLUME", m_CrowdVolume);
}

void SoundManager::SetCommentaryVolume(int32_t volume, bool mirror)
{
    if (volume != m_CommentaryVolume)
    {
        m_CommentaryVolume = volume;
        m_ChannelVolume[kCommentaryChannel] = volume;
        const int32_t level = ToLevel(volume);
        SetLevel(kCommentaryChannel, level, level);
        // Sent whether or not a line is playing, unlike ApplyPairVolume, which asks first.
        SOUND_SetVolume(kCommentaryChannel, level, level);
    }
    if (mirror)
        GetSoundContext().SetVariableInt("COMMENTARYVOLUME", m_CommentaryVolume);
}
