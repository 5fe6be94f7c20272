#include <algorithm>
#include <system_error>
#include <thread>

#include "app/trace.h"
#include "platform/rt/rt.h"
#include "sound/pc_sound.h"
#include "sound/pc_sound_channels.h"
#include "sound/pc_sound_device.h"

namespace
{

constexpr uint32_t kNotifyCount = 16;
constexpr uint32_t kStopWaitMs = 5000;

char s_StreamNames[SOUND_MAX_STREAMS][SOUND_STREAM_NAME_SIZE];
int s_StreamCount = 0;
int s_CommentaryBase = 0;
uint32_t s_NextWorkerId = 1;

void StreamThreadProc(std::shared_ptr<StreamWorker> worker)
{
    while (!worker->stop)
    {
        worker->event->Wait();
        if (worker->stop || worker->buffer == nullptr)
            break;
        const HRESULT result = worker->buffer->HandleNotification(worker->loop);
        worker->refills.fetch_add(1);
        if (Failed(result))
            break;
    }
    if (worker->released.exchange(true))
        worker->orphan.reset(); // the stop gave up waiting: the buffer is ours to free
    worker->done.Signal();
}

} // namespace

void SetCommentaryBase(int base)
{
    s_CommentaryBase = base;
}

void EndStreamWorker(SoundChannel& channel)
{
    std::shared_ptr<StreamWorker> worker = std::move(channel.worker);
    if (!worker)
        return;
    worker->stop = true;
    worker->event->Signal();
    if (worker->done.WaitFor(kStopWaitMs))
    {
        worker->thread.join();
        return;
    }
    Trace(-1, TRACE_SOUND, "Error - timed out waiting for stream thread to quit - will give up.\n");
    worker->orphan.reset(static_cast<CPCStreamBuffer*>(channel.buffer.release()));
    if (worker->released.exchange(true))
    {
        // The worker ended just now after all.
        worker->orphan.reset();
        worker->thread.join();
        return;
    }
    worker->thread.detach();
}

void SOUND_SetStreamName(int entry, const char* name)
{
    if (entry < 0 || entry >= SOUND_MAX_STREAMS)
        return;
    rt::CopyBounded(s_StreamNames[entry], SOUND_STREAM_NAME_SIZE, name != nullptr ? name : "");
}

const char* SOUND_GetStreamName(int entry)
{
    if (entry < 0 || entry >= s_StreamCount || s_StreamNames[entry][0] == '\0')
        return nullptr;
    return s_StreamNames[entry];
}

void SOUND_SetStreamCount(int count)
{
    s_StreamCount = count < 0 ? 0 : (count > SOUND_MAX_STREAMS ? SOUND_MAX_STREAMS : count);
}

int SOUND_GetStreamCount()
{
    return s_StreamCount;
}
int SOUND_GetCommentaryBase()
{
    return s_CommentaryBase;
}

int SOUND_PlayStream(int entry, int, int channel, int left, int right, int pitch, bool playOnce, int, int)
{
    const char* name = SOUND_GetStreamName(entry);
    if (name == nullptr)
    {
        char text[32];
        rt::FormatBounded(text, sizeof text, "#%d", entry);
        Trace(0, TRACE_SOUND, "Couldn't find stream %s\n", text);
        return 0;
    }
    return SOUND_PlayStreamFromFile(name, channel, left, right, pitch, playOnce);
}

int SOUND_PlayMusicStream(int, int level)
{
    return SOUND_PlayStreamFromFile("VOZA\\music\\music.wav", 3, level, level, SOUND_STREAM_PITCH, false);
}

int SOUND_PlayStreamFromFile(const char* name, int c, int left, int right, int pitch, bool playOnce, int, int)
{
    if (name == nullptr || name[0] == '\0' || c < 0 || c >= SOUND_CHANNEL_COUNT)
        return 0;
    Trace(-1, TRACE_SOUND, "SOUND_PlayStreamFromFile() - attempting to play stream %s, VL %d, VR %d\n", name,
          left, right);
    SoundChannel& channel = GetSoundChannel(c);
    if (channel.buffer)
    {
        Trace(-1, TRACE_SOUND, "Stopping stream on channel %d so that stream %s can play.\n", c, name);
        SOUND_StopChannel(c);
    }

    uint32_t notifySize = 0;
    {
        CPCWaveReader reader;
        if (Failed(reader.Open(name)))
        {
            Trace(0, TRACE_SOUND, "Couldn't find stream %s\n", name);
            return 0;
        }
        const audio::WaveFormat* format = reader.GetFormat();
        if (reader.GetSize() == 0 || format == nullptr)
        {
            Trace(0, TRACE_SOUND, "Stream %s is an invalid wave file\n", name);
            return 0;
        }
        // 3/16 s of sound, in whole frames.
        const uint64_t bytes = uint64_t{format->samplesPerSec} * format->blockAlign * 3 / 16;
        notifySize =
            static_cast<uint32_t>(std::min<uint64_t>(bytes - bytes % format->blockAlign, UINT32_MAX / 16));
        if (notifySize == 0)
        {
            Trace(0, TRACE_SOUND, "Stream %s is an invalid wave file\n", name);
            return 0;
        }
    }

    std::unique_ptr<CPCStreamBuffer> stream;
    CPCSoundDevice* device = GetSoundDevice();
    if (device == nullptr || !channel.event ||
        Failed(device->CreateStreaming(&stream, name, kNotifyCount, notifySize, channel.event.get())) ||
        !stream)
    {
        Trace(0, TRACE_SOUND, "Failed to load stream %s\n", name);
        return 0;
    }

    // Made and filled; now the worker, which must not see a stale signal.
    channel.event->Reset();
    auto worker = std::make_shared<StreamWorker>();
    worker->id = s_NextWorkerId++;
    worker->buffer = stream.get();
    worker->loop = !playOnce;
    worker->event = channel.event.get();
    try
    {
        worker->thread = std::thread(StreamThreadProc, worker);
    }
    catch (const std::system_error&)
    {
        Trace(-1, TRACE_SOUND, "ERROR - SOUND_PlayStreamFromFile() - CreateThread() failed!\n");
        return 0;
    }
    Trace(-1, TRACE_SOUND, "The thread ID is %x, and the handle is %x.\n", worker->id, worker->id);
    channel.worker = std::move(worker);
    channel.loop = !playOnce;
    channel.buffer = std::move(stream);

    SOUND_SetChannelVolume(c, left, right, pitch);
    channel.buffer->Play(0, DSBPLAY_LOOPING);
    channel.playing = true;
    return 1;
}

uint32_t SOUND_GetStreamRefillCount(int channel)
{
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT || !GetSoundChannel(channel).worker)
        return 0;
    return GetSoundChannel(channel).worker->refills.load();
}
