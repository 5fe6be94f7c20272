/*
 * Plays wave files as streams, each on one channel with its own worker thread. A start stops what
 * the channel holds, sizes the blocks from the file's format, creates the stream, starts the
 * worker and only then plays. After that the block ends signal the channel's event and the worker
 * refills the ring. Channel and thread share the worker record, whose m_Released flag settles
 * which side frees the buffer when a stop times out.
 */
#include <algorithm>
#include <system_error>
#include <thread>

#include "core/trace.h"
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

// The pointer is taken by value, so the record lives as long as the thread runs. A wave played
// once ends with its buffer stopped but a result of S_OK, so the thread goes on waiting until
// EndStreamWorker signals it.
void StreamThreadProc(std::shared_ptr<CStreamWorker> worker)
{
    while (!worker->m_Stop)
    {
        worker->m_Event->Wait();
        // The stop signals the same event, so the flag is tested again before the buffer is
        // touched.
        if (worker->m_Stop || worker->m_Buffer == nullptr)
            break;
        const HRESULT result = worker->m_Buffer->HandleNotification(worker->m_Loop);
        worker->m_Refills.fetch_add(1);
        if (Failed(result))
            break;
    }
    if (worker->m_Released.exchange(true))
        worker->m_Orphan.reset(); // the stop gave up waiting: the buffer is ours to free
    // Signalled last: whoever receives it knows that the thread no longer uses the buffer.
    worker->m_Done.Signal();
}

} // namespace

void SetCommentaryBase(int base)
{
    s_CommentaryBase = base;
}

void EndStreamWorker(CSoundChannel& channel)
{
    std::shared_ptr<CStreamWorker> worker = std::move(channel.m_Worker);
    if (!worker)
        return;
    // The flag is set before the signal; the other way round the worker could wake, see no stop
    // and wait again.
    worker->m_Stop = true;
    worker->m_Event->Signal();
    if (worker->m_Done.WaitFor(kStopWaitMs))
    {
        worker->m_Thread.join();
        return;
    }
    Trace(-1, TRACE_SOUND, "Error - timed out waiting for stream thread to quit - will give up.\n");
    // The buffer is handed over before the exchange, so a worker that finds m_Released set also
    // finds the buffer to free. The cast relies on a channel with a worker holding a
    // CPCStreamBuffer.
    worker->m_Orphan.reset(static_cast<CPCStreamBuffer*>(channel.m_Buffer.release()));
    if (worker->m_Released.exchange(true))
    {
        // The worker ended just now after all.
        worker->m_Orphan.reset();
        worker->m_Thread.join();
        return;
    }
    worker->m_Thread.detach();
}

void SOUND_SetStreamName(int entry, const char* name)
{
    // Checked against the table size, not the current count, so names can be stored before
    // SOUND_SetStreamCount makes them visible.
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

int SOUND_PlayStreamFromFile(const char* name, int c, int left, int right, int, bool playOnce, int, int)
{
    if (name == nullptr || name[0] == '\0' || c < 0 || c >= SOUND_CHANNEL_COUNT)
        return 0;
    Trace(-1, TRACE_SOUND, "SOUND_PlayStreamFromFile() - attempting to play stream %s, VL %d, VR %d\n", name,
          left, right);
    CSoundChannel& channel = GetSoundChannel(c);
    if (channel.m_Buffer)
    {
        Trace(-1, TRACE_SOUND, "Stopping stream on channel %d so that stream %s can play.\n", c, name);
        SOUND_StopChannel(c);
    }

    uint32_t notifySize = 0;
    {
        // This reader only measures the file; its scope ends before CreateStreaming opens the file
        // again.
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
        // For 22050 Hz and 2-byte frames this is 8268 bytes, and the 16 blocks hold about 3 s. The
        // cap lets 16 times the size fit in 32 bits.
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
    if (device == nullptr || !channel.m_Event ||
        Failed(device->CreateStreaming(&stream, name, kNotifyCount, notifySize, channel.m_Event.get())) ||
        !stream)
    {
        Trace(0, TRACE_SOUND, "Failed to load stream %s\n", name);
        return 0;
    }

    // Made and filled; now the worker, which must not see a stale signal.
    channel.m_Event->Reset();
    auto worker = std::make_shared<CStreamWorker>();
    worker->m_Id = s_NextWorkerId++;
    worker->m_Buffer = stream.get();
    worker->m_Loop = !playOnce;
    worker->m_Event = channel.m_Event.get();
    try
    {
        worker->m_Thread = std::thread(StreamThreadProc, worker);
    }
    catch (const std::system_error&)
    {
        // The channel has not been given anything yet, so the stream is simply freed on return.
        Trace(-1, TRACE_SOUND, "ERROR - SOUND_PlayStreamFromFile() - CreateThread() failed!\n");
        return 0;
    }
    Trace(-1, TRACE_SOUND, "The thread ID is %x, and the handle is %x.\n", worker->m_Id, worker->m_Id);
    channel.m_Worker = std::move(worker);
    channel.m_Loop = !playOnce;
    channel.m_Buffer = std::move(stream);

    // A stream plays at its file's own rate: the music and crowd streams ask
    // for 44100 Hz whatever rate their files hold.
    SOUND_SetChannelVolume(c, left, right, -1);
    // The device buffer loops even for a stream played once, because it is a ring; whether the
    // wave itself repeats is decided by the worker's m_Loop.
    channel.m_Buffer->Play(0, DSBPLAY_LOOPING);
    channel.m_Playing = true;
    return 1;
}

uint32_t SOUND_GetStreamRefillCount(int channel)
{
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT || !GetSoundChannel(channel).m_Worker)
        return 0;
    // Counts the worker's calls to HandleNotification, not blocks: one call may refill several
    // blocks or none.
    return GetSoundChannel(channel).m_Worker->m_Refills.load();
}
