/*
 * Tests how an EXTENSION chunk is read, skipped and written through a plug-in registry. The
 * fixture registers a frame plug-in with callbacks that count their calls in a shared global and
 * behave as its settings ask. A test builds chunk bytes by hand, runs them through the registry,
 * then looks at the counts, the frame's data and the stream position. Registration comes before
 * the frame is created, because a plug-in's data is part of the frame's own memory.
 */
#include "assets/extension_chunks.h"

#include "assets/chunk_stream.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

constexpr RwUInt32 kPluginID = 0x0ABC01;
constexpr RwUInt32 kOtherID = 0x0ABC02;

// What the test plug-in saw; its data in a frame is one RwUInt32.
struct Seen
{
    int reads = 0;
    int always = 0;
    int rights = 0;
    RwInt32 lastLength = -1;
    RwUInt32 lastExtra = 0;
    RwInt32 consume = -1; // bytes each read takes; -1: the whole sub-chunk
    bool failAlways = false;
    RwInt32 writeSize = 4;
};
// The callbacks have no link to the running test, so counts and settings pass through this global,
// which SetUp resets.
Seen g_Seen;

// Takes as many bytes as the test asks for, which may be fewer or more than the sub-chunk holds.
// With less than 4 to take, the frame's data is left untouched.
RwStream* ReadData(RwStream* stream, RwInt32 length, void* object, RwInt32 offset, RwInt32)
{
    ++g_Seen.reads;
    g_Seen.lastLength = length;
    RwInt32 take = g_Seen.consume < 0 ? length : g_Seen.consume;
    RwUInt32* data = RWPLUGINOFFSET(RwUInt32, object, offset);
    if (take >= 4)
    {
        if (RwStreamReadUInt32(stream, data, 4) == nullptr)
            return nullptr;
        take -= 4;
    }
    return take > 0 ? RwStreamSkip(stream, static_cast<RwUInt32>(take)) : stream;
}

RwStream* WriteData(RwStream* stream, RwInt32 length, const void* object, RwInt32 offset, RwInt32)
{
    const RwUInt32* data = RWPLUGINOFFSETCONST(RwUInt32, object, offset);
    if (RwStreamWriteUInt32(stream, data, 4) == nullptr)
        return nullptr;
    return length > 4 ? RwStreamSkip(stream, static_cast<RwUInt32>(length - 4)) : stream;
}

// The registry asks for this size before writing; 0 means the plug-in has nothing to store.
RwInt32 SizeData(const void*, RwInt32, RwInt32)
{
    return g_Seen.writeSize;
}

RwBool Always(void*, RwInt32, RwInt32)
{
    ++g_Seen.always;
    return !g_Seen.failAlways;
}

RwBool Rights(void*, RwInt32, RwInt32, RwUInt32 extra)
{
    ++g_Seen.rights;
    g_Seen.lastExtra = extra;
    return 1;
}

class AssetsExtensionChunksTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        g_Seen = {};
        // Without a constructor callback nothing here gives the data a first value, so tests read
        // it only after a stream read or a write of their own.
        m_Offset = RwFrameRegisterPlugin(sizeof(RwUInt32), kPluginID, nullptr, nullptr, nullptr);
        ASSERT_GE(m_Offset, 0);
        // Each of these calls finds the plug-in by its ID and returns its data offset, so
        // comparing with m_Offset confirms that the callback was attached to the right one.
        ASSERT_EQ(RwFrameRegisterPluginStream(kPluginID, ReadData, WriteData, SizeData), m_Offset);
        ASSERT_EQ(RwFrameSetStreamAlwaysCallBack(kPluginID, Always), m_Offset);
        ASSERT_EQ(_rwPluginRegistryAddPlgnStrmRightsCB(Registry(), kPluginID, Rights), m_Offset);
        m_Frame = RwFrameCreate();
        ASSERT_NE(m_Frame, nullptr);
    }
    void TearDown() override
    {
        RwFrameDestroy(m_Frame);
        AssetTest::TearDown();
    }
    static RwPluginRegistry* Registry() { return _rwPluginRegistryGet(rwPLUGINCLASSFRAME); }
    RwUInt32 Data() const { return *RWPLUGINOFFSET(RwUInt32, m_Frame, m_Offset); }
    // Reads from a fresh stream over the given bytes and reports whether the registry accepted
    // them.
    bool Read(const Bytes& file)
    {
        ReadStream stream(file.Data());
        return _rwPluginRegistryReadDataChunks(Registry(), stream, m_Frame) != nullptr;
    }

    RwInt32 m_Offset = -1;
    RwFrame* m_Frame = nullptr;
};

TEST_F(AssetsExtensionChunksTest, EmptyExtensionRunsOnlyTheAlwaysCallBack)
{
    ASSERT_TRUE(Read(Bytes().Header(rwID_EXTENSION, 0)));
    EXPECT_EQ(g_Seen.reads, 0);
    EXPECT_EQ(g_Seen.always, 1);
}

TEST_F(AssetsExtensionChunksTest, UnknownSubChunkIsSkippedAndTheKnownOneRead)
{
    Bytes payload;
    payload.Chunk(kOtherID, Bytes().U32(1).U32(2)).Chunk(kPluginID, Bytes().U32(0xFEED));
    Bytes file;
    // The word after the extension is a marker: stopping at file.Size() - 4 shows that the read
    // ended exactly at the chunk's end.
    file.Chunk(rwID_EXTENSION, payload).U32(0x5555);
    ReadStream stream(file.Data());
    ASSERT_NE(_rwPluginRegistryReadDataChunks(Registry(), stream, m_Frame), nullptr);
    EXPECT_EQ(Data(), 0xFEEDu);
    EXPECT_EQ(g_Seen.reads, 1);
    EXPECT_EQ(_rwStreamGetPosition(stream), file.Size() - 4);
}

// A sub-chunk of length 0 is still present in the file, so the reader is told about it with length
// 0.
TEST_F(AssetsExtensionChunksTest, EmptySubChunkStillCallsTheReader)
{
    ASSERT_TRUE(Read(Bytes().Chunk(rwID_EXTENSION, Bytes().Header(kPluginID, 0))));
    EXPECT_EQ(g_Seen.reads, 1);
    EXPECT_EQ(g_Seen.lastLength, 0);
}

TEST_F(AssetsExtensionChunksTest, SubChunkSizesMustAddUp)
{
    // A sub-chunk that claims more than the extension holds, and a remainder
    // too short for a header.
    Bytes overrun;
    // The extension holds 16 bytes, of which the inner header takes 12. The 4 left cannot hold the
    // claimed 8, and this is found before the reader is called.
    overrun.Header(rwID_EXTENSION, 16).Header(kPluginID, 8).U32(1).U32(2);
    EXPECT_FALSE(Read(overrun));
    EXPECT_EQ(LastError(), E_RW_READ);
    EXPECT_EQ(g_Seen.reads, 0);

    Bytes ragged;
    // 20 bytes hold a sub-chunk of 12 + 4, and the remaining 4 are too few for another 12-byte
    // header.
    ragged.Header(rwID_EXTENSION, 20).Chunk(kOtherID, Bytes().U32(1)).U32(0);
    EXPECT_FALSE(Read(ragged));
}

TEST_F(AssetsExtensionChunksTest, ReaderThatTakesLessIsSkippedOnAndOneThatTakesMoreFails)
{
    Bytes payload;
    payload.Chunk(kPluginID, Bytes().U32(7).U32(8).U32(9)).Chunk(kOtherID, Bytes());
    Bytes file;
    file.Chunk(rwID_EXTENSION, payload).U32(0x5555);
    // The reader takes 4 of 12 bytes. The registry must skip the other 8, or it would take data
    // for the next sub-chunk's header.
    g_Seen.consume = 4;
    {
        ReadStream stream(file.Data());
        ASSERT_NE(_rwPluginRegistryReadDataChunks(Registry(), stream, m_Frame), nullptr);
        EXPECT_EQ(_rwStreamGetPosition(stream), file.Size() - 4);
        EXPECT_EQ(Data(), 7u);
    }
    // 16 bytes reach 4 bytes into the following header, so the position can no longer be trusted
    // and the read fails.
    g_Seen.consume = 16;
    EXPECT_FALSE(Read(file));
}

TEST_F(AssetsExtensionChunksTest, FailingAlwaysCallBackFailsTheRead)
{
    g_Seen.failAlways = true;
    EXPECT_FALSE(Read(Bytes().Header(rwID_EXTENSION, 0)));
}

// Two separate failures: an extension whose version stamp is not accepted, and a stream that holds
// no extension.
TEST_F(AssetsExtensionChunksTest, BadVersionOrMissingExtensionFails)
{
    EXPECT_FALSE(Read(Bytes().Header(rwID_EXTENSION, 0, ChunkStampPack(0x34000, 0xFFFF))));
    EXPECT_EQ(LastError(), E_RW_BADVERSION);
    EXPECT_FALSE(Read(Bytes().Header(rwID_STRUCT, 0)));
}

// Neither the reader nor the always callback may run, yet the stream has to end up past the whole
// chunk.
TEST_F(AssetsExtensionChunksTest, SkipCallsNothing)
{
    Bytes file;
    file.Chunk(rwID_EXTENSION, Bytes().Chunk(kPluginID, Bytes().U32(3)));
    ReadStream stream(file.Data());
    ASSERT_NE(_rwPluginRegistrySkipDataChunks(Registry(), stream), nullptr);
    EXPECT_EQ(g_Seen.reads + g_Seen.always, 0);
    EXPECT_EQ(_rwStreamGetPosition(stream), file.Size());
}

TEST_F(AssetsExtensionChunksTest, WriterEmitsSubChunksWithPositiveSizesAndRoundTrips)
{
    *RWPLUGINOFFSET(RwUInt32, m_Frame, m_Offset) = 0xC0FFEE;
    // The size counts the sub-chunk's header and data, 12 + 4, but not the EXTENSION header. The
    // file is therefore 12 bytes longer, 28 in all, with the sub-chunk's ID at 12 and its data at
    // 24.
    EXPECT_EQ(_rwPluginRegistryGetSize(Registry(), m_Frame), 16);
    WriteStream out;
    ASSERT_NE(_rwPluginRegistryWriteDataChunks(Registry(), out, m_Frame), nullptr);
    std::vector<uint8_t> bytes = out.Finish();
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(GetU32(bytes, 4), 16u);
    EXPECT_EQ(GetU32(bytes, 12), kPluginID);
    EXPECT_EQ(GetU32(bytes, 24), 0xC0FFEEu);

    *RWPLUGINOFFSET(RwUInt32, m_Frame, m_Offset) = 0;
    // The frame's word was zeroed just above, so the value found after this read must come from
    // the stream.
    ReadStream in(bytes);
    ASSERT_NE(_rwPluginRegistryReadDataChunks(Registry(), in, m_Frame), nullptr);
    EXPECT_EQ(Data(), 0xC0FFEEu);

    // With nothing to store, the sub-chunk is left out altogether, but the 12-byte EXTENSION
    // header is still written because a reader expects to find it.
    g_Seen.writeSize = 0;
    EXPECT_EQ(_rwPluginRegistryGetSize(Registry(), m_Frame), 0);
    WriteStream empty;
    ASSERT_NE(_rwPluginRegistryWriteDataChunks(Registry(), empty, m_Frame), nullptr);
    EXPECT_EQ(empty.Finish().size(), 12u);
}

TEST_F(AssetsExtensionChunksTest, RightsGoOnlyToAPlugInWithARightsCallBack)
{
    EXPECT_NE(_rwPluginRegistryInvokeRights(Registry(), kPluginID, m_Frame, 42), nullptr);
    EXPECT_EQ(g_Seen.rights, 1);
    EXPECT_EQ(g_Seen.lastExtra, 42u);
    // No plug-in has this ID, so the call returns null and the count stays at 1.
    EXPECT_EQ(_rwPluginRegistryInvokeRights(Registry(), kOtherID, m_Frame, 1), nullptr);
    EXPECT_EQ(g_Seen.rights, 1);
}

} // namespace
