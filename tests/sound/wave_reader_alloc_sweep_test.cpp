// A wave read from memory with the k-th allocation failing, for every k until
// the read succeeds.
#include <gtest/gtest.h>

#include <vector>

#include "core/pak_file.h"
#include "sound/pc_wave_reader.h"
#include "tests/data/data_fixture.h"
#include "tests/support/failing_allocator.h"

namespace
{

TEST(SoundWaveReaderAllocSweepTest, AWaveReadFromMemoryFailsCleanly)
{
    // The archive is read before the sweep starts, so that the failing allocations hit the wave
    // reader alone.
    CPakFile pak;
    ASSERT_TRUE(pak.Open((DataDir() / "VOZA" / "AUDIO_SFX.PAK").c_str()));
    const int32_t handle = pak.OpenFile("MENU\\MNU_TICK.WAV", "rb");
    std::vector<uint8_t> wave(pak.GetSize(handle));
    ASSERT_EQ(pak.Read(wave.data(), static_cast<uint32_t>(wave.size()), handle), wave.size());
    pak.CloseFile(handle);

    testsupport::SweepAllocationFailures(
        [&]
        {
            // A new reader for each attempt keeps a failed one from leaving state behind.
            CPCWaveReader reader;
            if (reader.OpenFromMemory(wave.data(), static_cast<uint32_t>(wave.size())) != S_OK ||
                reader.GetSize() == 0)
                return false;
            // A stack buffer adds no allocation of its own to the sweep.
            uint8_t buffer[512];
            uint32_t total = 0;
            uint32_t got = 0;
            do
            {
                if (reader.Read(buffer, sizeof buffer, &got) != S_OK)
                    return false;
                total += got;
            } while (got > 0);
            reader.Close();
            // Success needs every byte delivered, so a read cut short without an error code still
            // counts as failed; the earlier zero size check stops an empty wave from passing as 0
            // == 0.
            return total == reader.GetSize();
        });
}

} // namespace
