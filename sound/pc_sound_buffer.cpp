/*
 * Copies wave data into device buffers and plays them. Whole-buffer fills and a stream's refills
 * both go through ReadWaveInto. The buffers of one sound share a single reader, so Fill rewinds it
 * before copying. The constructor's fill leaves the reader just past the bytes it copied, and a
 * stream reads on from there.
 */
#include "sound/pc_sound_buffer.h"

#include <cstring>

#include "core/allocator.h"
#include "platform/rt/rt.h"

uint32_t ReadWaveInto(CPCWaveReader& reader, uint8_t* out, uint32_t bytes, bool repeat, uint8_t silence)
{
    uint32_t written = 0;
    uint32_t fromWave = 0;
    bool rewound = false;
    while (written < bytes)
    {
        uint32_t got = 0;
        // A failed read is treated like the end of the wave, so the output is still filled to its
        // last byte.
        if (Failed(reader.Read(out + written, bytes - written, &got)))
            got = 0;
        written += got;
        fromWave += got;
        if (written == bytes)
            break;
        // A read that gives nothing straight after a rewind means an empty wave; without this test
        // `repeat` would loop for ever. A 100-byte wave repeated into 250 bytes is read as 100,
        // 100 and 50.
        if (!repeat || (rewound && got == 0) || Failed(reader.Reset()))
        {
            std::memset(out + written, silence, bytes - written);
            break;
        }
        rewound = true;
    }
    return fromWave;
}

CPCSoundBuffer::CPCSoundBuffer(std::vector<std::unique_ptr<audio::Buffer>> buffers, uint32_t bufferSize,
                               std::unique_ptr<CPCWaveReader> reader, void* memory)
    : m_Buffers(std::move(buffers)), m_BufferSize(bufferSize), m_Reader(std::move(reader)), m_Memory(memory)
{
    Fill(GetBuffer(0), false);
    for (auto& buffer : m_Buffers)
        buffer->SetCurrentPosition(0);
}

CPCSoundBuffer::~CPCSoundBuffer()
{
    // The reader may be reading m_Memory in place, so it is closed and destroyed before the block
    // is freed.
    m_Buffers.clear();
    if (m_Reader)
        m_Reader->Close();
    m_Reader.reset();
    GameFree(m_Memory);
}

audio::Buffer* CPCSoundBuffer::GetBuffer(uint32_t i) const
{
    return i < m_Buffers.size() ? m_Buffers[i].get() : nullptr;
}

HRESULT CPCSoundBuffer::Fill(audio::Buffer* buffer, bool repeat)
{
    if (buffer == nullptr || !m_Reader)
        return CO_E_NOTINITIALIZED;
    audio::LockedRegion first, second;
    if (!buffer->Lock(0, m_BufferSize, &first, &second))
        return E_FAIL;
    m_Reader->Reset();
    ReadWaveInto(*m_Reader, static_cast<uint8_t*>(first.data), first.bytes, repeat,
                 audio::SilenceByte(buffer->GetFormat()));
    buffer->Unlock();
    return S_OK;
}

HRESULT CPCSoundBuffer::Play(uint32_t, uint32_t flags)
{
    if (m_Buffers.empty())
        return CO_E_NOTINITIALIZED;
    audio::Buffer* chosen = nullptr;
    for (auto& buffer : m_Buffers)
    {
        if ((buffer->GetStatus() & audio::kStatusPlaying) == 0)
        {
            chosen = buffer.get();
            break;
        }
    }
    if (chosen == nullptr)
        chosen = m_Buffers[static_cast<size_t>(rt::Rand()) % m_Buffers.size()].get();
    chosen->Play((flags & DSBPLAY_LOOPING) != 0);
    return S_OK;
}

HRESULT CPCSoundBuffer::Stop()
{
    for (auto& buffer : m_Buffers)
        buffer->Stop();
    return S_OK;
}
