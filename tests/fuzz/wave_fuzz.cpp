// libFuzzer target: any bytes as a wave in memory. Opening must refuse what
// it cannot read; the data of whatever opens must read to its end, twice,
// without reading past the block or looping.
#include <cstdint>
#include <cstdlib>

#include "sound/pc_wave_reader.h"
#include "tests/fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPCWaveReader reader;
    if (reader.OpenFromMemory(data, static_cast<uint32_t>(size)) != S_OK || reader.GetSize() == 0)
        return 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        uint8_t buffer[61];
        uint32_t total = 0;
        uint32_t got = 0;
        while (reader.Read(buffer, sizeof buffer, &got) == S_OK && got > 0)
        {
            total += got;
            if (got > sizeof buffer || total > reader.GetSize())
                abort();
        }
        reader.Reset();
    }
    reader.Close();
    return 0;
}
