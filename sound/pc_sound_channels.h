// Private to the PC sound back end: the channel table its two sources share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/os/os.h"
#include "sound/pc_sound_buffer.h"
#include "sound/pc_stream_buffer.h"

// The worker of one playing stream. It refills `m_Buffer` each time the
// channel's event fires until `m_Stop` is set. The channel owns the buffer;
// when the stop gives up waiting, ownership passes to `m_Orphan` and the
// worker frees it on its way out (whichever of the two sets `m_Released`
// second does the freeing).
struct CStreamWorker
{
    uint32_t m_Id = 0;
    CPCStreamBuffer* m_Buffer = nullptr;
    bool m_Loop = false;
    os::AutoResetEvent* m_Event = nullptr;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Released{false};
    std::atomic<uint32_t> m_Refills{0};
    os::AutoResetEvent m_Done;
    std::unique_ptr<CPCStreamBuffer> m_Orphan;
    std::thread m_Thread;

    // Only reached with a thread that has ended or is ending (it holds the
    // worker while it runs).
    ~CStreamWorker()
    {
        if (m_Thread.joinable())
            m_Thread.detach();
    }
};

struct CSoundChannel
{
    std::unique_ptr<CPCSoundBuffer> m_Buffer; // none while silent
    bool m_ReverbOn = false;
    bool m_Loop = false; // streams only
    bool m_Playing = false;
    std::unique_ptr<os::AutoResetEvent> m_Event;
    std::shared_ptr<CStreamWorker> m_Worker; // set while a stream plays
};

class CPCSoundDevice;
// The back end's device; null before SOUND_Init and after SOUND_Shutdown.
CPCSoundDevice* GetSoundDevice();
// The first stream-table entry of the commentary lines.
void SetCommentaryBase(int base);
// c in 0..SOUND_CHANNEL_COUNT-1.
CSoundChannel& GetSoundChannel(int c);
// Ends the channel's worker: stop flag and event, then up to 5000 ms for it
// to end. On time-out the buffer passes to the worker (the channel's buffer
// is then empty). Nothing without a worker.
void EndStreamWorker(CSoundChannel& channel);
