// Shared helpers of the asset tests: a kit engine on a counting allocator, a
// capture of the kit's debug messages, and a byte builder for hand-made
// chunk files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

namespace assets_test
{

// Allocations made through the kit's memory table and not yet released.
size_t LiveAllocations();
// The largest single block asked of the kit's allocator since the fixture
// started, in bytes.
size_t LargestAllocation();

// The debug messages sent since the fixture started.
const std::vector<std::string>& Messages();
bool HasMessage(const std::string& part);

// Inits the kit on the counting allocator with a message capture; terminates
// it afterwards. Tests compare LiveAllocations before and after a read.
class AssetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The last error's code (and clears it).
    static RwInt32 LastError();
    // The memory table the kit is started on: the counting one.
    virtual const RwMemoryFunctions* Memory() const;
};

// As AssetTest, with the world and collision plug-ins and the game's stream
// plug-ins attached and the engine started on the null device.
class AssetEngineTest : public AssetTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Little-endian bytes built by hand.
class Bytes
{
public:
    Bytes& U32(uint32_t value);
    Bytes& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    Bytes& U16(uint16_t value);
    Bytes& U8(uint8_t value);
    Bytes& F32(float value);
    Bytes& Raw(const void* data, size_t size);
    Bytes& Text(const std::string& text) { return Raw(text.data(), text.size()); }
    Bytes& Zeros(size_t count);
    // A chunk header with the writers' stamp (or the given stamp).
    Bytes& Header(uint32_t type, uint32_t size, uint32_t stamp = 0x0C02FFFFu);
    // A whole chunk around a payload.
    Bytes& Chunk(uint32_t type, const Bytes& payload, uint32_t stamp = 0x0C02FFFFu);
    Bytes& Append(const Bytes& other) { return Raw(other.m_Data.data(), other.m_Data.size()); }
    const std::vector<uint8_t>& Data() const { return m_Data; }
    uint32_t Size() const { return static_cast<uint32_t>(m_Data.size()); }

private:
    std::vector<uint8_t> m_Data;
};

// A reading memory stream over the bytes (which must outlive it).
class ReadStream
{
public:
    explicit ReadStream(const std::vector<uint8_t>& bytes);
    ~ReadStream();
    ReadStream(const ReadStream&) = delete;
    ReadStream& operator=(const ReadStream&) = delete;
    RwStream* Get() const { return m_Stream; }
    operator RwStream*() const { return m_Stream; }

private:
    RwMemory m_Memory;
    RwStream* m_Stream;
};

// A writing memory stream; Finish closes it and gives the bytes.
class WriteStream
{
public:
    WriteStream();
    ~WriteStream();
    WriteStream(const WriteStream&) = delete;
    WriteStream& operator=(const WriteStream&) = delete;
    operator RwStream*() const { return m_Stream; }
    std::vector<uint8_t> Finish();

private:
    RwStream* m_Stream;
};

uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t offset);

} // namespace assets_test
