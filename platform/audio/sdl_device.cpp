/*
 * Plays the mixer's output through SDL. OpenDevice clamps the rate and channel count, tries an
 * SdlDevice, and falls back to a NullDevice with the same settings if Open fails. After a
 * successful Open, SDL asks Callback for samples, and the shared Mixer fills the stream.
 */
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/os/os.h"
#include "platform/rt/rt.h"

namespace audio
{

namespace
{

// SDL's audio output; its callback thread is the mixing thread.
class SdlDevice final : public Device
{
public:
    SdlDevice(uint32_t rate, uint16_t channels) : Device(rate, channels) {}

    ~SdlDevice() override
    {
        // Closing the device ends the callbacks, so it must come before the base class releases
        // m_Mixer.
        if (m_Id != 0)
            SDL_CloseAudioDevice(m_Id);
        if (m_SubsystemUp)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsNull() const override { return false; }

    // False (with a log line) when SDL has no output to give.
    bool Open()
    {
        os::RouteLibraryMessages();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            rt::PlatformLog("audio: SDL audio unavailable: %s\n", SDL_GetError());
            return false;
        }
        m_SubsystemUp = true;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(GetOutputRate());
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(GetOutputChannels());
        want.samples = 1024;
        want.callback = &SdlDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Allowing no changes makes SDL convert to the hardware's format itself, so the mixer's
        // rate and channel count stay right.
        m_Id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_Id == 0)
        {
            rt::PlatformLog("audio: no audio output opened: %s\n", SDL_GetError());
            return false;
        }
        // SDL opens devices paused; callbacks for sound start here.
        SDL_PauseAudioDevice(m_Id, 0);
        return true;
    }

private:
    static void Callback(void* userdata, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlDevice*>(userdata);
        // Two bytes per sample: a 4096-byte stereo stream is 1024 frames.
        const uint32_t frameBytes = uint32_t{self->GetOutputChannels()} * 2u;
        self->m_Mixer->Mix(static_cast<uint32_t>(length) / frameBytes, reinterpret_cast<int16_t*>(stream));
    }

    bool m_SubsystemUp = false;
    SDL_AudioDeviceID m_Id = 0;
};

} // namespace

std::unique_ptr<Device> OpenDevice(uint32_t rate, uint16_t channels)
{
    rate = std::clamp<uint32_t>(rate, 1000, 192000);
    channels = channels == 1 ? 1 : 2;
    auto device = std::make_unique<SdlDevice>(rate, channels);
    if (device->Open())
        return device;
    // The destructor undoes whatever part of Open succeeded.
    device.reset();
    rt::PlatformLog("audio: playing without sound\n");
    return std::make_unique<NullDevice>(rate, channels);
}

} // namespace audio
