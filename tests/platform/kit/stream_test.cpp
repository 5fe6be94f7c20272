/*
 * Exercises the stream calls over memory blocks, a caller's own functions, file names and open
 * file pointers, and then the byte-order helpers. The base fixture starts and stops the engine
 * around a test, while the derived one also swaps the engine's file table for fakes that serve
 * strings held in globals. A stream call thus runs from the test through the engine into the
 * fakes, and the globals let the test see what arrived there. The table must be swapped after the
 * engine starts, because starting it puts the default functions back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

#include "platform/kit/detail/byte_order.h"
#include "platform/kit/kit.h"

namespace
{

RwInt32 LastErrorCode()
{
    RwError error;
    RwErrorGet(&error);
    return error.errorCode;
}

// The tests provoke errors on purpose; this handler drops the messages they cause.
void Quiet(RwDebugType, const RwChar*) {}

class KitStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the engine starts and removed only after it ends, so messages from starting
        // and stopping are dropped too.
        RwDebugSetHandler(Quiet);
        ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
        LastErrorCode();
    }
    void TearDown() override
    {
        RwEngineTerminate();
        RwDebugSetHandler(nullptr);
    }
};

TEST_F(KitStreamTest, MemoryShortReadReportsTheBytesDelivered)
{
    RwUInt8 data[10];
    for (int i = 0; i < 10; ++i)
        data[i] = static_cast<RwUInt8>(i);
    RwMemory memory = {data, sizeof data};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    ASSERT_NE(stream, nullptr);

    RwUInt8 buffer[16] = {};
    EXPECT_EQ(RwStreamRead(stream, buffer, 4), 4u);
    EXPECT_EQ(LastErrorCode(), E_RW_NOERROR);
    memset(buffer, 0xAA, sizeof buffer);
    // Six bytes are left after the first four, so a request for 16 delivers 4 to 9 and reports
    // both the count and the end of the stream. The caller has to go by the returned count, not by
    // the error alone.
    EXPECT_EQ(RwStreamRead(stream, buffer, 16), 6u);
    EXPECT_EQ(LastErrorCode(), E_RW_ENDOFSTREAM);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[5], 9);
    EXPECT_EQ(buffer[6], 0xAA); // nothing written past what was delivered
    EXPECT_EQ(RwStreamRead(stream, buffer, 1), 0u);
    EXPECT_EQ(_rwStreamGetPosition(stream), 10u);
    EXPECT_TRUE(RwStreamClose(stream, nullptr));
}

TEST_F(KitStreamTest, MemorySkipNeverPassesTheEnd)
{
    RwUInt8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    RwMemory memory = {data, sizeof data};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(RwStreamSkip(stream, 3), stream);
    EXPECT_EQ(RwStreamSkip(stream, 6), nullptr); // one past the end
    EXPECT_EQ(LastErrorCode(), E_RW_ENDOFSTREAM);
    // In 32 bits 3 + 0xFFFFFFFF wraps to 2, which would look like a valid position. The skip must
    // therefore be checked against the bytes left.
    EXPECT_EQ(RwStreamSkip(stream, 0xFFFFFFFFu), nullptr);
    RwUInt8 byte = 0;
    ASSERT_EQ(RwStreamRead(stream, &byte, 1), 1u); // a failed skip does not move
    EXPECT_EQ(byte, 4);
    EXPECT_EQ(RwStreamSkip(stream, 4), stream); // exactly to the end
    EXPECT_EQ(RwStreamRead(stream, &byte, 1), 0u);
    RwStreamClose(stream, nullptr);
}

TEST_F(KitStreamTest, MemoryWriteHandsItsBlockOver)
{
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, nullptr);
    ASSERT_NE(stream, nullptr);
    std::string text(1000, 'x');
    ASSERT_EQ(RwStreamWrite(stream, "head", 4), stream);
    ASSERT_EQ(RwStreamWrite(stream, text.data(), 1000), stream);
    RwUInt8 scratch;
    // A stream opened for writing refuses reads with an access error, which is a different result
    // from reaching the end.
    EXPECT_EQ(RwStreamRead(stream, &scratch, 1), 0u);
    EXPECT_EQ(LastErrorCode(), E_RW_INVSTREAMACCESSTYPE);
    // Closing with a RwMemory passes the written block to the caller, who must release it with
    // RwFree. The length is the bytes written, 4 + 1000.
    RwMemory out = {};
    ASSERT_TRUE(RwStreamClose(stream, &out));
    ASSERT_EQ(out.length, 1004u);
    EXPECT_EQ(memcmp(out.start, "headxx", 6), 0);

    // Appending starts from a copy of the block.
    stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMAPPEND, &out);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(RwStreamWrite(stream, "tail", 4), stream);
    RwMemory appended = {};
    ASSERT_TRUE(RwStreamClose(stream, &appended));
    EXPECT_EQ(appended.length, 1008u);
    EXPECT_EQ(memcmp(appended.start + 1004, "tail", 4), 0);
    // The block given to the append stream still belongs to the caller, so there are two blocks to
    // free here.
    EXPECT_NE(appended.start, out.start);
    RwFree(out.start);
    RwFree(appended.start);
}

// A caller's own stream over a string: reads deliver what is left, skips
// refuse to pass the end.
struct StringSource
{
    std::string text;
    size_t position = 0;
    bool closed = false;
};
RwUInt32 SourceRead(void* data, void* buffer, RwUInt32 length)
{
    auto* source = static_cast<StringSource*>(data);
    size_t left = source->text.size() - source->position;
    // The comparison is made in size_t, and the narrowing cast is reached only when what is left
    // is no larger than length, so it loses nothing.
    RwUInt32 got = length < left ? length : static_cast<RwUInt32>(left);
    memcpy(buffer, source->text.data() + source->position, got);
    source->position += got;
    return got;
}
RwBool SourceSkip(void* data, RwUInt32 offset)
{
    auto* source = static_cast<StringSource*>(data);
    // Compares with what is left instead of adding first, so a huge offset cannot overflow. On
    // refusal the position stays put.
    if (offset > source->text.size() - source->position)
        return false;
    source->position += offset;
    return true;
}
RwBool SourceClose(void* data)
{
    static_cast<StringSource*>(data)->closed = true;
    return true;
}

TEST_F(KitStreamTest, CustomStreamsCallTheCallersFunctions)
{
    StringSource source{"custom data"};
    // The order is close, read, write, skip, then the pointer handed to each function. The write
    // entry is null, and the write below is refused for its access type before it could be called.
    RwStreamCustom custom = {SourceClose, SourceRead, nullptr, SourceSkip, &source};
    RwStream* stream = RwStreamOpen(rwSTREAMCUSTOM, rwSTREAMREAD, &custom);
    ASSERT_NE(stream, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(RwStreamSkip(stream, 7), stream);
    // The text has 11 characters; after skipping 7 only 4 remain, so 5 is refused and the next
    // read still delivers "data".
    EXPECT_EQ(RwStreamSkip(stream, 5), nullptr);
    EXPECT_EQ(RwStreamRead(stream, buffer, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "data");
    EXPECT_EQ(LastErrorCode(), E_RW_ENDOFSTREAM);
    EXPECT_EQ(RwStreamWrite(stream, "x", 1), nullptr); // opened for reading
    EXPECT_EQ(LastErrorCode(), E_RW_INVSTREAMACCESSTYPE);
    EXPECT_TRUE(RwStreamClose(stream, nullptr));
    EXPECT_TRUE(source.closed);
}

TEST_F(KitStreamTest, BadOpenRequestsAreRefused)
{
    // A null block with a length that is not zero; the length alone must not make it acceptable.
    RwMemory none = {nullptr, 5};
    // Each row has a single thing wrong, so the expected code shows which check caught it.
    struct Case
    {
        RwStreamType type;
        RwStreamAccessType access;
        const void* data;
        RwInt32 error;
    } cases[] = {
        {rwNASTREAM, rwSTREAMREAD, "x", E_RW_INVSTREAMTYPE},
        {static_cast<RwStreamType>(9), rwSTREAMREAD, "x", E_RW_INVSTREAMTYPE},
        {rwSTREAMFILENAME, rwNASTREAMACCESS, "x", E_RW_INVSTREAMACCESSTYPE},
        {rwSTREAMFILENAME, rwSTREAMREAD, nullptr, E_RW_BADPARAM},
        {rwSTREAMMEMORY, rwSTREAMREAD, nullptr, E_RW_BADPARAM},
        {rwSTREAMMEMORY, rwSTREAMREAD, &none, E_RW_BADPARAM},
        {rwSTREAMFILENAME, rwSTREAMREAD, "no such folder/no such file.dff", E_RW_BADOPEN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RwStreamOpen(c.type, c.access, c.data), nullptr) << c.type << " " << c.access;
        EXPECT_EQ(LastErrorCode(), c.error) << c.type << " " << c.access;
    }
}

// ---- File-name streams through a replaced file table ---------------------------

// A fake archive: files by name, handles 1..8 standing in for file pointers.
struct FakeFile
{
    const std::string* data;
    size_t position;
};
std::map<std::string, std::string> g_Files;
// Slot 0 stays unused, because handle 0 would be a null pointer and read as a failed open.
FakeFile g_Handles[9];
int g_Reads = 0;
// When set, called from within FakeRead, so a test can run code in the middle of a stream read.
void (*g_InsideRead)() = nullptr;

// Turns a handle back into its slot. A null, out-of-range or closed handle gives null, which the
// callers below check before touching the file.
FakeFile* Handle(void* fptr)
{
    auto index = reinterpret_cast<uintptr_t>(fptr);
    return (index >= 1 && index <= 8 && g_Handles[index].data) ? &g_Handles[index] : nullptr;
}
RwBool FakeExists(const RwChar* name)
{
    return g_Files.count(name) != 0;
}
void* FakeOpen(const RwChar* name, const RwChar*)
{
    auto found = g_Files.find(name);
    if (found == g_Files.end())
        return nullptr;
    // Takes the lowest free slot, so the first file opened in a test is handle 1. With all eight
    // in use the open fails as if the file were missing.
    for (uintptr_t i = 1; i <= 8; ++i)
    {
        if (g_Handles[i].data == nullptr)
        {
            g_Handles[i] = {&found->second, 0};
            return reinterpret_cast<void*>(i);
        }
    }
    return nullptr;
}
int FakeClose(void* fptr)
{
    FakeFile* file = Handle(fptr);
    if (file)
        *file = {};
    return 0;
}
size_t FakeRead(void* addr, size_t size, size_t count, void* fptr)
{
    FakeFile* file = Handle(fptr);
    if (file == nullptr)
        return 0;
    ++g_Reads;
    size_t want = size * count;
    // FakeSeek may leave the position beyond the end; without the comparison the unsigned
    // subtraction would wrap to a huge count.
    size_t left = file->position < file->data->size() ? file->data->size() - file->position : 0;
    size_t got = want < left ? want : left;
    memcpy(addr, file->data->data() + file->position, got);
    file->position += got;
    // Runs last, after the bytes are copied and the position has moved, so a nested open or read
    // finds this file in a finished state.
    if (g_InsideRead)
        g_InsideRead();
    return got;
}
size_t FakeWrite(const void*, size_t, size_t, void*)
{
    return 0;
}
RwChar* FakeGets(RwChar*, int, void*)
{
    return nullptr;
}
int FakePuts(const RwChar*, void*)
{
    return 0;
}
// True as soon as the position reaches the end, without a read having failed first. An unknown
// handle counts as ended too.
int FakeEof(void* fptr)
{
    FakeFile* file = Handle(fptr);
    return file == nullptr || file->position >= file->data->size();
}
int FakeSeek(void* fptr, long offset, int origin)
{
    FakeFile* file = Handle(fptr);
    if (file == nullptr)
        return -1;
    // Origin 1 counts from the current position, 2 from the end and other values from the start.
    // At position 3, an offset of 5 with origin 1 gives 8. The result is not checked against the
    // length, so refusing to pass the end is left to the stream code.
    long base = origin == 1 ? static_cast<long>(file->position)
                            : (origin == 2 ? static_cast<long>(file->data->size()) : 0);
    file->position = static_cast<size_t>(base + offset);
    return 0;
}
int FakeFlush(void*)
{
    return 0;
}
int FakeTell(void* fptr)
{
    FakeFile* file = Handle(fptr);
    return file ? static_cast<int>(file->position) : -1;
}

class KitFileStreamTest : public KitStreamTest
{
protected:
    void SetUp() override
    {
        // The engine must be up before the table is replaced at the end of this method. No
        // teardown is needed for the table, since the next RwEngineInit restores the defaults.
        KitStreamTest::SetUp();
        g_Files = {{"MODELS\\BALLM.DFF", "0123456789"}, {"TEXT.TXT", "abc"}};
        for (FakeFile& file : g_Handles)
            file = {};
        g_Reads = 0;
        g_InsideRead = nullptr;
        *RwOsGetFileInterface() = {FakeExists, FakeOpen, FakeClose, FakeRead,  FakeWrite, FakeGets,
                                   FakePuts,   FakeEof,  FakeSeek,  FakeFlush, FakeTell};
    }
};

TEST_F(KitFileStreamTest, FileNameStreamReadsThroughTheReplacedTable)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "MODELS\\BALLM.DFF");
    ASSERT_NE(stream, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(RwStreamRead(stream, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_EQ(RwStreamSkip(stream, 5), stream);
    // The position is 3 + 5 = 8 in a 10-byte file, so 3 more is refused and the 8-byte read that
    // follows gets the last two characters.
    EXPECT_EQ(RwStreamSkip(stream, 3), nullptr); // past the end of the file
    EXPECT_EQ(LastErrorCode(), E_RW_ENDOFSTREAM);
    EXPECT_EQ(RwStreamRead(stream, buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    // One table call for each of the two stream reads: the skips did not read, and the short read
    // was not retried.
    EXPECT_EQ(g_Reads, 2);
    EXPECT_TRUE(RwStreamClose(stream, nullptr));
    EXPECT_EQ(g_Handles[1].data, nullptr); // closed through the table

    EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "MISSING.DFF"), nullptr);
    EXPECT_EQ(LastErrorCode(), E_RW_BADOPEN);
}

TEST_F(KitFileStreamTest, EngineInitRestoresTheDefaultTable)
{
    RwEngineTerminate();
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    EXPECT_NE(RwOsGetFileInterface()->rwfopen, FakeOpen);
    // The name is still in g_Files, so a null result shows that the open no longer reaches the
    // fakes.
    EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "MODELS\\BALLM.DFF"), nullptr);
}

// Code run from inside a read opens and reads another stream, as the loading
// screen does.
std::string g_NestedText;
void ReadAnotherStream()
{
    // Cleared first, because the read below goes through FakeRead as well and would otherwise call
    // this function again without end.
    g_InsideRead = nullptr;
    RwStream* nested = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "TEXT.TXT");
    ASSERT_NE(nested, nullptr);
    char buffer[4] = {};
    RwUInt32 got = RwStreamRead(nested, buffer, 3);
    g_NestedText.assign(buffer, got);
    RwStreamClose(nested, nullptr);
}

TEST_F(KitFileStreamTest, StreamsAreReEntrant)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "MODELS\\BALLM.DFF");
    ASSERT_NE(stream, nullptr);
    g_NestedText.clear();
    g_InsideRead = ReadAnotherStream;
    char buffer[4] = {};
    EXPECT_EQ(RwStreamRead(stream, buffer, 4), 4u);
    EXPECT_EQ(g_NestedText, "abc");
    // The hook ran during the first read only. That this read continues with "4567" shows the
    // nested stream did not disturb the outer one's position.
    EXPECT_EQ(RwStreamRead(stream, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "4567");
    RwStreamClose(stream, nullptr);
}

TEST_F(KitStreamTest, DefaultTableServesPlainFiles)
{
    // A writable array, as mkstemp replaces the X characters in place. Only the unique name is
    // wanted, so the descriptor is closed at once.
    char path[] = "/tmp/kit_stream_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);

    RwStream* out = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(RwStreamWrite(out, "hello world", 11), out);
    ASSERT_TRUE(RwStreamClose(out, nullptr));

    // A file stream wraps a pointer from the table and leaves it open.
    void* fptr = RwOsGetFileInterface()->rwfopen(path, "rb");
    ASSERT_NE(fptr, nullptr);
    RwStream* in = RwStreamOpen(rwSTREAMFILE, rwSTREAMREAD, fptr);
    ASSERT_NE(in, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(RwStreamSkip(in, 6), in);
    EXPECT_EQ(RwStreamSkip(in, 6), nullptr);
    EXPECT_EQ(RwStreamRead(in, buffer, 16), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    ASSERT_TRUE(RwStreamClose(in, nullptr));
    // Unlike a stream opened by name, this one did not own its file, so the pointer must still be
    // open to be closed here.
    EXPECT_EQ(RwOsGetFileInterface()->rwfclose(fptr), 0);
    unlink(path);
}

// ---- Byte order ------------------------------------------------------------------

TEST(KitByteOrderTest, ConversionsLeaveLittleEndianBytesAlone)
{
    RwUInt8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const RwUInt8 original[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    RwMemNative32(bytes, 8);
    RwMemNative16(bytes, 8);
    RwMemLittleEndian32(bytes, 8);
    RwMemLittleEndian16(bytes, 8);
    RwMemFloat32ToReal(bytes, 8);
    RwMemRealToFloat32(bytes, 8);
    EXPECT_EQ(memcmp(bytes, original, 8), 0);

    // Guards the assumption behind the test: the bytes read as 0x04030201 only on a little-endian
    // machine, where the conversions have nothing to do.
    RwUInt32 word;
    memcpy(&word, bytes, 4);
    EXPECT_EQ(word, 0x04030201u);
}

TEST(KitByteOrderTest, SwapsReverseEachElement)
{
    // Seven bytes leave a partial element at the end. The 32-bit swap reverses the first four and
    // leaves 5, 6, 7; the 16-bit swap then works on that result, turning 4, 3 into 3, 4 and
    // leaving only the last 7 alone.
    RwUInt8 bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    kit::SwapBytes32(bytes, 7);
    const RwUInt8 swapped32[7] = {4, 3, 2, 1, 5, 6, 7};
    EXPECT_EQ(memcmp(bytes, swapped32, 7), 0);
    kit::SwapBytes16(bytes, 7);
    const RwUInt8 swapped16[7] = {3, 4, 1, 2, 6, 5, 7};
    EXPECT_EQ(memcmp(bytes, swapped16, 7), 0);
}

} // namespace
