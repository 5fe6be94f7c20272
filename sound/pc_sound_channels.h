// Private to the PC sound back end: the channel table its two sources share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/os/os.h"
#include "sound/pc_sound_buffer.h"
#include "sound/pc_stream_buffer.h"

inline constexpr uint32_t TRACE_SOUND = 0x80000000u;

// The worker of one playing stream. It refills `buffer` each time the
// channel's event fires until `stop` is set. The channel owns the buffer;
// when the stop gives up waiting, ownership passes to `orphan` and the
// worker frees it on its way out (whichever of the two sets `released`
// second does the freeing).
struct StreamWorker
{
    uint32_t id = 0;
    CPCStreamBuffer* buffer = nullptr;
    bool loop = false;
    os::AutoResetEvent* event = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<bool> released{false};
    std::atomic<uint32_t> refills{0};
    os::AutoResetEvent done;
    std::unique_ptr<CPCStreamBuffer> orphan;
    std::thread thread;
};

struct SoundChannel
{
    std::unique_ptr<CPCSoundBuffer> buffer; // none while silent
    bool reverbOn = false;
    bool loop = false; // streams only
    bool playing = false;
    std::unique_ptr<os::AutoResetEvent> event;
    std::shared_ptr<StreamWorker> worker; // set while a stream plays
};

class CPCSoundDevice;
// The back end's device; null before SOUND_Init and after SOUND_Shutdown.
CPCSoundDevice* GetSoundDevice();
// The first stream-table entry of the commentary lines.
void SetCommentaryBase(int base);
// c in 0..SOUND_CHANNEL_COUNT-1.
SoundChannel& GetSoundChannel(int c);
// Ends the channel's worker: stop flag and event, then up to 5000 ms for it
// to end. On time-out the buffer passes to the worker (the channel's buffer
// is then empty). Nothing without a worker.
void EndStreamWorker(SoundChannel& channel);
