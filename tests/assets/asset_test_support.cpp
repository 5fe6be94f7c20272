/*
 * Gives the asset tests an engine whose memory and messages are watched, and helpers that build
 * and read chunks as bytes. AssetTest starts the engine with counting memory functions and a
 * message handler, which fill records shared by the whole file; AssetEngineTest adds plugins, then
 * opens and starts it. Messages and the largest request are reset by SetUp, but live blocks are
 * not, so a leak shows as a difference between two counts.
 */
#include "tests/assets/asset_test_support.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "assets/stream_plugins.h"

namespace assets_test
{
namespace
{

std::unordered_set<void*> g_Live;
std::vector<std::string> g_Messages;
size_t g_Largest = 0;

// Called before the allocation, so a request counts even when it fails.
void NoteSize(size_t size)
{
    if (size > g_Largest)
        g_Largest = size;
}

void* CountMalloc(size_t size)
{
    NoteSize(size);
    void* mem = malloc(size);
    if (mem)
        g_Live.insert(mem);
    return mem;
}
void CountFree(void* mem)
{
    if (mem)
        g_Live.erase(mem);
    free(mem);
}
void* CountRealloc(void* mem, size_t size)
{
    NoteSize(size);
    void* moved = realloc(mem, size);
    // A failed realloc leaves the old block valid, so it then stays in the live set.
    if (moved)
    {
        if (mem)
            g_Live.erase(mem);
        g_Live.insert(moved);
    }
    return moved;
}
void* CountCalloc(size_t count, size_t size)
{
    NoteSize(count * size);
    void* mem = calloc(count, size);
    if (mem)
        g_Live.insert(mem);
    return mem;
}

// The functions are matched by position: malloc, free, realloc, calloc.
const RwMemoryFunctions kCountingMemory = {CountMalloc, CountFree, CountRealloc, CountCalloc};

void Capture(RwDebugType, const RwChar* text)
{
    g_Messages.emplace_back(text);
}

} // namespace

size_t LiveAllocations()
{
    return g_Live.size();
}

size_t LargestAllocation()
{
    return g_Largest;
}

const std::vector<std::string>& Messages()
{
    return g_Messages;
}

bool HasMessage(const std::string& part)
{
    for (const std::string& message : g_Messages)
    {
        if (message.find(part) != std::string::npos)
            return true;
    }
    return false;
}

void AssetTest::SetUp()
{
    g_Messages.clear();
    g_Largest = 0;
    // Set before the engine starts, so messages from its start-up are captured too.
    RwDebugSetHandler(Capture);
    ASSERT_TRUE(RwEngineInit(Memory(), 0, 0));
    RwError cleared;
    // Reading the error also clears it, so LastError cannot return one left over from start-up.
    RwErrorGet(&cleared);
}

void AssetTest::TearDown()
{
    RwEngineTerminate();
    RwDebugSetHandler(nullptr);
}

void AssetEngineTest::SetUp()
{
    AssetTest::SetUp();
    // Plugins have to attach after RwEngineInit and before RwEngineOpen, as they add their data to
    // the engine's objects.
    ASSERT_TRUE(RpWorldPluginAttach());
    ASSERT_TRUE(RpCollisionPluginAttach());
    ASSERT_TRUE(AttachStreamPlugins());
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_TRUE(RwEngineStart());
}

void AssetEngineTest::TearDown()
{
    RwEngineStop();
    RwEngineClose();
    AssetTest::TearDown();
}

const RwMemoryFunctions* AssetTest::Memory() const
{
    return &kCountingMemory;
}

RwInt32 AssetTest::LastError()
{
    RwError error;
    RwErrorGet(&error);
    return error.errorCode;
}

// The lowest byte goes first whatever the host's order: 0x12345678 becomes 78 56 34 12.
Bytes& Bytes::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_Data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
}

Bytes& Bytes::U16(uint16_t value)
{
    m_Data.push_back(static_cast<uint8_t>(value));
    m_Data.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
}

Bytes& Bytes::U8(uint8_t value)
{
    m_Data.push_back(value);
    return *this;
}

Bytes& Bytes::F32(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

Bytes& Bytes::Raw(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Data.insert(m_Data.end(), bytes, bytes + size);
    return *this;
}

Bytes& Bytes::Zeros(size_t count)
{
    m_Data.insert(m_Data.end(), count, 0);
    return *this;
}

Bytes& Bytes::Header(uint32_t type, uint32_t size, uint32_t stamp)
{
    return U32(type).U32(size).U32(stamp);
}

// The size field counts the payload alone, so a payload of 4 bytes appends 16.
Bytes& Bytes::Chunk(uint32_t type, const Bytes& payload, uint32_t stamp)
{
    Header(type, payload.Size(), stamp);
    return Append(payload);
}

// m_Memory points into the caller's vector without copying it, so the vector must outlive the
// stream. The const_cast only satisfies RwMemory's type; the stream is opened for reading.
ReadStream::ReadStream(const std::vector<uint8_t>& bytes)
    : m_Memory{const_cast<RwUInt8*>(bytes.data()), static_cast<RwUInt32>(bytes.size())},
      m_Stream(RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &m_Memory))
{
}

ReadStream::~ReadStream()
{
    if (m_Stream)
        RwStreamClose(m_Stream, nullptr);
}

WriteStream::WriteStream()
{
    RwMemory memory = {nullptr, 0};
    m_Stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
}

WriteStream::~WriteStream()
{
    Finish();
}

// Closing hands over a block that is copied and then freed, so it does not count as live. m_Stream
// becomes null, so a second call, such as the destructor's, gives an empty vector.
std::vector<uint8_t> WriteStream::Finish()
{
    std::vector<uint8_t> bytes;
    if (m_Stream == nullptr)
        return bytes;
    RwMemory memory = {nullptr, 0};
    RwStreamClose(m_Stream, &memory);
    m_Stream = nullptr;
    if (memory.start)
    {
        bytes.assign(memory.start, memory.start + memory.length);
        RwFree(memory.start);
    }
    return bytes;
}

uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    // at() throws when fewer than four bytes are left, instead of reading past the end.
    for (int i = 0; i < 4; ++i)
        value |= uint32_t{bytes.at(offset + i)} << (8 * i);
    return value;
}

} // namespace assets_test
