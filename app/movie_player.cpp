#include "app/movie_player.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/movie_screen.h"
#include "core/trace.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/kit/kit.h"
#include "platform/movie/movie.h"
#include "platform/os/os.h"
#include "sound/pc_sound_channels.h"
#include "sound/pc_sound_device.h"

namespace
{
constexpr const char* kIntroMovies[] = {"./voza/zorb-352.mpg", "./voza/vantor-352.mpg"};

// The sound ring holds this much; the decoder keeps it full.
constexpr uint32_t kRingMilliseconds = 1000;
// When the decoder has no sound, silence keeps this much ahead of the play
// cursor, so the ring never plays what it played before.
constexpr uint32_t kSilenceLeadMilliseconds = 100;
// A real output whose cursor stands still this long stops being the clock.
constexpr double kStallSeconds = 0.5;
// Pictures decoded ahead: the next and the one after it, to tell a late
// picture from the one to show.
constexpr size_t kPicturesAhead = 2;

// The event hook: a key press or a left click sets the skip flag.
void TakeMovieEvent(const void* sdlEvent, void* user)
{
    if (input::DecodeUiEvent(sdlEvent).m_Type != input::UiEvent::Type::None)
        *static_cast<int32_t*>(user) = 1;
}

// The movie's sound on the game's device: one looping buffer of about a
// second, refilled behind its play cursor. The frames its cursor has passed
// are the sound actually played.
class CMovieSound
{
public:
    CMovieSound() = default;
    ~CMovieSound()
    {
        if (m_Buffer)
            m_Buffer->Stop();
    }
    CMovieSound(const CMovieSound&) = delete;
    CMovieSound& operator=(const CMovieSound&) = delete;

    // False when the device refuses the buffer (it logs why).
    bool Create(audio::Device& device, const movie::SoundFormat& format)
    {
        m_Format = {format.channels, format.rate, 16};
        m_RingFrames = format.rate * kRingMilliseconds / 1000;
        m_Buffer = device.CreateBuffer(m_Format, m_RingFrames * m_Format.BlockAlign());
        if (!m_Buffer)
            return false;
        m_Buffer->SetVolume(audio::kVolumeMax);
        return true;
    }
    bool IsCreated() const { return m_Buffer != nullptr; }
    uint32_t GetRate() const { return m_Format.samplesPerSec; }

    void Start() { m_Buffer->Play(true); }

    // Counts the frames the cursor passed since the last call.
    void Update()
    {
        if (!m_Buffer)
            return;
        const uint32_t cursor = m_Buffer->GetCurrentPosition() / m_Format.BlockAlign();
        m_Played += (cursor + m_RingFrames - m_LastCursor) % m_RingFrames;
        m_LastCursor = cursor;
        // A ring that ran dry played old frames: the next write goes where
        // the cursor is now.
        m_Written = std::max(m_Written, m_Played);
    }
    uint64_t GetPlayedFrames() const { return m_Played; }
    uint32_t GetFreeFrames() const
    {
        return m_Buffer ? m_RingFrames - static_cast<uint32_t>(m_Written - m_Played) : 0;
    }

    // Moves the decoder's waiting sound into the free part of the ring,
    // then silence up to the lead when that is short.
    void Fill(movie::Decoder& decoder)
    {
        if (!m_Buffer)
            return;
        const uint32_t free = GetFreeFrames();
        m_Scratch.resize(static_cast<size_t>(free) * m_Format.channels);
        const uint32_t got = decoder.ReadSound(m_Scratch.data(), free);
        const uint64_t ahead = m_Written - m_Played + got;
        const uint32_t lead = m_Format.samplesPerSec * kSilenceLeadMilliseconds / 1000;
        const uint32_t silence = ahead < lead ? std::min(static_cast<uint32_t>(lead - ahead), free - got) : 0;
        std::fill(m_Scratch.begin() + static_cast<ptrdiff_t>(got) * m_Format.channels,
                  m_Scratch.begin() + static_cast<ptrdiff_t>(got + silence) * m_Format.channels, int16_t{0});
        Write(got + silence);
    }

private:
    void Write(uint32_t frames)
    {
        if (frames == 0)
            return;
        const uint32_t offset = static_cast<uint32_t>(m_Written % m_RingFrames) * m_Format.BlockAlign();
        audio::LockedRegion first;
        audio::LockedRegion second;
        if (!m_Buffer->Lock(offset, frames * m_Format.BlockAlign(), &first, &second))
            return;
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_Scratch.data());
        memcpy(first.data, bytes, first.bytes);
        if (second.bytes > 0)
            memcpy(second.data, bytes + first.bytes, second.bytes);
        m_Buffer->Unlock();
        m_Written += frames;
    }

    std::unique_ptr<audio::Buffer> m_Buffer;
    audio::PcmFormat m_Format;
    uint32_t m_RingFrames = 1;
    uint32_t m_LastCursor = 0; // frames
    uint64_t m_Played = 0;     // frames the cursor has passed
    uint64_t m_Written = 0;    // frames written, sound and silence
    std::vector<int16_t> m_Scratch;
};

// One movie from open to close: the decoder, the picture on screen, the
// sound and the skip flag. Its destruction releases all of them.
class CMoviePlayback
{
public:
    explicit CMoviePlayback(os::Window& window) : m_Window(window)
    {
        os::AddEventHook(TakeMovieEvent, &m_SkipFlag);
    }
    ~CMoviePlayback() { os::RemoveEventHook(TakeMovieEvent, &m_SkipFlag); }
    CMoviePlayback(const CMoviePlayback&) = delete;
    CMoviePlayback& operator=(const CMoviePlayback&) = delete;

    bool Open(const char* file);
    // True at the end of both streams or on a skip; false on a close
    // request or a decode error.
    bool Run();

private:
    // The movie's time in seconds: the sound played while a real output
    // plays it, else the process clock since the start.
    double Now();
    bool ShowDuePicture(double now);
    bool IsOver(double now) const;

    os::Window& m_Window;
    movie::Decoder m_Decoder;
    CMovieScreen m_Screen;
    CMovieSound m_Sound;
    int32_t m_SkipFlag = 0;
    uint64_t m_StartCounter = 0;
    double m_Frequency = 1.0;
    bool m_SoundClock = false;
    double m_ClockOffset = 0.0;  // added to the process clock once the sound clock stalls
    double m_SoundSeconds = 0.0; // the sound clock when it last moved
    double m_SoundMovedAt = 0.0; // the process clock then
    double m_PicturesEnd = 0.0;  // when the last picture due so far stops showing
};

bool CMoviePlayback::Open(const char* file)
{
    CPCSoundDevice* soundDevice = GetSoundDevice();
    audio::Device* device = soundDevice ? soundDevice->GetDevice() : nullptr;
    movie::SoundFormat sound = {22050, 0};
    if (device)
        sound = {device->GetOutputRate(), device->GetOutputChannels()};
    if (m_Decoder.OpenFile(file, sound) != movie::OpenResult::Ok)
        return false;
    if (!m_Screen.Create(m_Decoder.GetWidth(), m_Decoder.GetHeight()))
        return false;
    if (device && m_Decoder.HasSound() && m_Sound.Create(*device, sound))
        m_SoundClock = !device->IsNull();
    return true;
}

bool CMoviePlayback::Run()
{
    m_SkipFlag = 0;
    os::Clock& clock = os::GetClock();
    m_StartCounter = clock.Counter();
    m_Frequency = static_cast<double>(std::max<uint64_t>(clock.Frequency(), 1));
    if (!m_Decoder.DecodeAhead(kPicturesAhead, m_Sound.GetFreeFrames()))
        return false;
    if (m_Sound.IsCreated())
    {
        m_Sound.Fill(m_Decoder);
        m_Sound.Start();
    }
    for (;;)
    {
        while (!m_SkipFlag && !m_Window.IsCloseRequested() && os::PumpEvent(false))
        {
        }
        if (m_Window.IsCloseRequested())
            return false;
        if (m_SkipFlag)
            return true;
        const double now = Now();
        if (!m_Decoder.DecodeAhead(kPicturesAhead, m_Sound.GetFreeFrames()))
            return false;
        m_Sound.Fill(m_Decoder);
        if (!ShowDuePicture(now))
            return false;
        if (IsOver(now))
            return true;
        os::GetClock().Sleep(1);
    }
}

double CMoviePlayback::Now()
{
    const double monotonic = static_cast<double>(os::GetClock().Counter() - m_StartCounter) / m_Frequency;
    m_Sound.Update();
    if (!m_SoundClock)
        return monotonic + m_ClockOffset;
    const double played = static_cast<double>(m_Sound.GetPlayedFrames()) / m_Sound.GetRate();
    if (played > m_SoundSeconds)
    {
        m_SoundSeconds = played;
        m_SoundMovedAt = monotonic;
    }
    else if (monotonic - m_SoundMovedAt > kStallSeconds)
    {
        Trace(-1, TRACE_APP, "Movie: the sound output stands still; timing by the clock\n");
        m_SoundClock = false;
        m_ClockOffset = m_SoundSeconds - monotonic;
        return monotonic + m_ClockOffset;
    }
    return m_SoundSeconds;
}

bool CMoviePlayback::ShowDuePicture(double now)
{
    const double frameSeconds = 1.0 / m_Decoder.GetFrameRate();
    double due = 0.0;
    while (m_Decoder.PeekPictureTime(0, &due) && due <= now)
    {
        m_PicturesEnd = std::max(m_PicturesEnd, due + frameSeconds);
        double next = 0.0;
        if (m_Decoder.PeekPictureTime(1, &next) && next <= now)
        {
            m_Decoder.DropPicture();
            continue;
        }
        if (!m_Screen.Upload(m_Decoder))
            return false;
        m_Screen.Draw();
        break;
    }
    return true;
}

bool CMoviePlayback::IsOver(double now) const
{
    if (!m_Decoder.IsAtEnd() || m_Decoder.GetPictureCount() > 0 || now < m_PicturesEnd)
        return false;
    const double soundEnd = m_Sound.IsCreated()
                                ? static_cast<double>(m_Decoder.GetSoundFramesDecoded()) / m_Sound.GetRate()
                                : 0.0;
    return now >= soundEnd;
}
} // namespace

bool PlayMovie(os::Window* window, void* /*deviceContext*/, const char* file, const RwRect* /*rect*/)
{
    if (!window || !file)
        return false;
    CMoviePlayback playback(*window);
    return playback.Open(file) && playback.Run();
}

void PlayIntroMovies(os::Window* window, int32_t width, int32_t height)
{
    void* deviceContext = window ? window->NativeHandle() : nullptr;
    if (!deviceContext)
        return;
    const RwRect rect = {0, 0, width, height};
    for (const char* file : kIntroMovies)
    {
        if (PlayMovie(window, deviceContext, file, &rect))
            continue;
        Trace(-1, TRACE_GENERAL, "VIDEO PLAYER: Failed to play movie %s.\n", file);
        if (window->IsCloseRequested())
            break;
    }
}
