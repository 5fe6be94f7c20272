/*
 * Wraps audio::WaveFile in HRESULT results and keeps the format flag and data size of the last
 * open, which Close does not clear.
 */
#include "sound/pc_wave_reader.h"

HRESULT CPCWaveReader::Opened(audio::WaveOpen result)
{
    // Both members are set anew on each open, so a failed one leaves no earlier format behind.
    m_HaveFormat = result == audio::WaveOpen::Ok;
    m_DataSize = m_HaveFormat ? m_File.GetDataSize() : 0;
    return result == audio::WaveOpen::CannotOpen ? E_FAIL : S_OK;
}

HRESULT CPCWaveReader::Open(const char* fileName)
{
    return Opened(m_File.OpenFile(fileName));
}

HRESULT CPCWaveReader::OpenFromMemory(const uint8_t* data, uint32_t size)
{
    return Opened(m_File.OpenMemory(data, size));
}

HRESULT CPCWaveReader::Reset()
{
    return m_File.Reset() ? S_OK : CO_E_NOTINITIALIZED;
}

HRESULT CPCWaveReader::Read(uint8_t* buffer, uint32_t bytes, uint32_t* bytesRead)
{
    // On this failure and the next, *bytesRead is not written, so a caller sets it beforehand.
    if (buffer == nullptr || bytesRead == nullptr)
        return E_INVALIDARG;
    if (!m_File.IsOpen())
        return CO_E_NOTINITIALIZED;
    *bytesRead = m_File.Read(buffer, bytes);
    return S_OK;
}

HRESULT CPCWaveReader::Close()
{
    m_File.Close();
    return S_OK;
}
