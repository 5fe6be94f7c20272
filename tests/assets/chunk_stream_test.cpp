/*
 * Tests the layer that reads and writes 12-byte chunk headers (type, length, stamp), finds chunks
 * by type and moves typed values. Input is built value by value with Bytes and read through a
 * ReadStream; writer tests take their output from a WriteStream and either check it at fixed
 * offsets or read it back. The stream position shows how much a call consumed, so several
 * expectations are sums of header and payload sizes. Tests of failing calls look at the return
 * value, the error from LastError and whether output variables keep their preset values.
 */
#include "assets/chunk_stream.h"

#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

class AssetsChunkStreamTest : public AssetTest
{
};

TEST_F(AssetsChunkStreamTest, StampsUnpackToVersionAndBuild)
{
    struct Case
    {
        uint32_t stamp;
        uint32_t version;
        uint32_t build;
    };
    // Stamps come in two forms. With a filled upper half, the low 16 bits are the build:
    // 0x0C02FFFF gives build 0xFFFF and, from 0x0C02, version 0x33002. With an empty upper half,
    // the stamp is the version without its last two hex digits: 0x0302 becomes 0x30200 with build
    // 0.
    const Case cases[] = {
        {0x0C02FFFF, 0x33002, 0xFFFF}, {0x0400FFFF, 0x31000, 0xFFFF}, {0x0800FFFF, 0x32000, 0xFFFF},
        {0x0310, 0x31000, 0},          {0x0302, 0x30200, 0},
    };
    for (const Case& c : cases)
    {
        Bytes file;
        file.Header(7, 0, c.stamp);
        ReadStream stream(file.Data());
        // These start values differ from the expected ones in all cases, so a field that the
        // reader forgets to store is noticed.
        RwUInt32 type = 0, length = 1, version = 0, build = 1;
        ASSERT_TRUE(_rwStreamReadChunkHeader(stream, &type, &length, &version, &build));
        EXPECT_EQ(type, 7u);
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(version, c.version) << std::hex << c.stamp;
        EXPECT_EQ(build, c.build) << std::hex << c.stamp;
    }
    EXPECT_EQ(ChunkStampPack(0x33002, 0xFFFF), 0x0C02FFFFu);
    EXPECT_EQ(ChunkStampPack(0x31000, 0xFFFF), 0x0400FFFFu);
}

TEST_F(AssetsChunkStreamTest, EveryWrittenHeaderCarriesTheCurrentStamp)
{
    WriteStream out;
    ASSERT_NE(RwStreamWriteChunkHeader(out, rwID_CLUMP, 0x1234), nullptr);
    ASSERT_NE(RwStreamWriteChunkHeader(out, rwID_STRUCT, 4), nullptr);
    std::vector<uint8_t> bytes = out.Finish();
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(GetU32(bytes, 0), rwID_CLUMP);
    EXPECT_EQ(GetU32(bytes, 4), 0x1234u);
    EXPECT_EQ(GetU32(bytes, 8), 0x0C02FFFFu);
    // The stamp lies 8 bytes into a header, so the second header has it at 12 + 8 = 20.
    EXPECT_EQ(GetU32(bytes, 20), 0x0C02FFFFu);
}

TEST_F(AssetsChunkStreamTest, ShortHeaderFailsAndStoresNothing)
{
    Bytes file;
    // Eight of the twelve header bytes: the type could be read, but the stamp is missing. A header
    // is stored whole or not at all, so type must keep its 99.
    file.U32(1).U32(2);
    ReadStream stream(file.Data());
    RwUInt32 type = 99;
    EXPECT_FALSE(_rwStreamReadChunkHeader(stream, &type, nullptr, nullptr, nullptr));
    EXPECT_EQ(type, 99u);
    EXPECT_EQ(LastError(), E_RW_READ);
}

TEST_F(AssetsChunkStreamTest, FindSkipsOtherChunksWhateverTheirVersion)
{
    Bytes file;
    file.Header(0x20, 0);                            // empty: the header alone is passed
    file.Chunk(0x21, Bytes().U32(5).U32(6), 0x0302); // a skipped chunk's version is not looked at
    file.Chunk(rwID_STRUCT, Bytes().U32(0xABCD), 0x0400FFFF);
    ReadStream stream(file.Data());
    RwUInt32 length = 0, version = 0;
    ASSERT_TRUE(RwStreamFindChunk(stream, rwID_STRUCT, &length, &version));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(version, 0x31000u);
    // Empty chunk 12, skipped chunk 12 + 8 = 20, then the found header 12: the stream stands at
    // the payload, ready for the chunk's own reader.
    EXPECT_EQ(_rwStreamGetPosition(stream), 12u + 20u + 12u);
}

TEST_F(AssetsChunkStreamTest, FindOfTheFirstChunkStopsAfterItsHeader)
{
    Bytes file;
    file.Chunk(rwID_CLUMP, Bytes().U32(1));
    ReadStream stream(file.Data());
    ASSERT_TRUE(RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr));
    EXPECT_EQ(_rwStreamGetPosition(stream), 12u);
}

TEST_F(AssetsChunkStreamTest, FindOfAnAbsentTypeEndsAtTheEndWithReadError)
{
    Bytes file;
    file.Chunk(0x21, Bytes().U32(5)).Chunk(0x22, Bytes());
    ReadStream stream(file.Data());
    RwUInt32 length = 77;
    EXPECT_FALSE(RwStreamFindChunk(stream, rwID_STRUCT, &length, nullptr));
    EXPECT_EQ(length, 77u);
    // The search reads past both chunks, 16 + 12 = 28 bytes, and cannot be resumed without a new
    // stream.
    EXPECT_EQ(_rwStreamGetPosition(stream), file.Size());
    EXPECT_EQ(LastError(), E_RW_READ);
}

TEST_F(AssetsChunkStreamTest, FoundChunksOutsideTheVersionWindowAreRefused)
{
    struct Case
    {
        uint32_t stamp;
        bool accepted;
        const char* message;
    };
    // The window includes both its ends: 0x31000 and 0x33002 pass, while 0x30200 and 0x33003 fail.
    // Version 0x31000 is tried in both stamp forms.
    const Case cases[] = {
        {ChunkStampPack(0x33003, 0xFFFF), false,
         "Version 0x33003 is newer than rwLIBRARYCURRENTVERSION 0x33002"},
        {0x0302, false,
         "Old version 0x30200 < rwLIBRARYBASEVERSION 0x31000, and should be converted with an older library"},
        {ChunkStampPack(0x33002, 0xFFFF), true, nullptr},
        {ChunkStampPack(0x31000, 0), true, nullptr},
        {0x0310, true, nullptr},
    };
    for (const Case& c : cases)
    {
        Bytes file;
        file.Chunk(rwID_STRUCT, Bytes().U32(1), c.stamp);
        ReadStream stream(file.Data());
        RwUInt32 version = 0;
        EXPECT_EQ(RwStreamFindChunk(stream, rwID_STRUCT, nullptr, &version) != 0, c.accepted)
            << std::hex << c.stamp;
        // A refused chunk has its header consumed just like an accepted one; the difference lies
        // in the result, the untouched version and the error.
        EXPECT_EQ(_rwStreamGetPosition(stream), 12u);
        if (!c.accepted)
        {
            EXPECT_EQ(version, 0u);
            EXPECT_EQ(LastError(), E_RW_BADVERSION);
            EXPECT_TRUE(HasMessage(c.message));
        }
    }
}

TEST_F(AssetsChunkStreamTest, HeaderInfoMarksComplexTypes)
{
    Bytes file;
    file.Header(rwID_GEOMETRYLIST, 0).Header(rwID_STRING, 0);
    ReadStream stream(file.Data());
    RwChunkHeaderInfo info{};
    ASSERT_NE(RwStreamReadChunkHeaderInfo(stream, &info), nullptr);
    EXPECT_EQ(info.type, rwID_GEOMETRYLIST);
    EXPECT_EQ(info.version, 0x33002u);
    EXPECT_EQ(info.buildNum, 0xFFFFu);
    EXPECT_TRUE(info.isComplex);
    // info still holds true from the first header, so the reader has to write false here, not just
    // leave the field alone.
    ASSERT_NE(RwStreamReadChunkHeaderInfo(stream, &info), nullptr);
    EXPECT_FALSE(info.isComplex);
}

TEST_F(AssetsChunkStreamTest, TypedReadsFailWhenTheStreamRunsShort)
{
    Bytes file;
    // Six bytes in all: too few for two 32-bit integers, but exactly one of 32 bits and one of 16,
    // after which a further read finds nothing.
    file.U32(1).U16(2);
    ReadStream stream(file.Data());
    RwInt32 ints[2] = {0, 0};
    EXPECT_EQ(RwStreamReadInt32(stream, ints, sizeof ints), nullptr);
    EXPECT_EQ(LastError(), E_RW_READ);

    ReadStream again(file.Data());
    RwInt32 one = 0;
    RwInt16 half = 0;
    ASSERT_NE(RwStreamReadInt32(again, &one, 4), nullptr);
    ASSERT_NE(RwStreamReadInt16(again, &half, 2), nullptr);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(half, 2);
    EXPECT_EQ(RwStreamReadReal(again, reinterpret_cast<RwReal*>(&one), 4), nullptr);
}

TEST_F(AssetsChunkStreamTest, RealWriterLeavesTheArrayAloneAcrossPieces)
{
    std::vector<RwReal> reals(100);
    for (size_t i = 0; i < reals.size(); ++i)
        reals[i] = static_cast<RwReal>(i) * 0.5f;
    std::vector<RwReal> before = reals;
    WriteStream out;
    // The length counts bytes: 100 reals of 4 each. Comparing with the copy afterwards catches a
    // writer that converts the caller's array in place.
    ASSERT_NE(RwStreamWriteReal(out, reals.data(), 400), nullptr);
    std::vector<uint8_t> bytes = out.Finish();
    EXPECT_EQ(reals, before);
    ReadStream in(bytes);
    std::vector<RwReal> back(100);
    ASSERT_NE(RwStreamReadReal(in, back.data(), 400), nullptr);
    EXPECT_EQ(back, reals);
}

TEST_F(AssetsChunkStreamTest, StructRecordClearsShortAndSkipsLongPayloads)
{
    Bytes file;
    file.U32(0x11111111).U32(0x22222222).U32(0x33333333).U32(0x44444444);
    ReadStream stream(file.Data());
    uint8_t record[8];
    // The payload of 12 is longer than the record of 8: two words are stored and the third is
    // skipped, so the next read starts at 0x44444444.
    ASSERT_NE(ChunkReadStructRecord("test", stream, record, 8, 12), nullptr);
    EXPECT_EQ(ChunkGetU32(record + 4), 0x22222222u);
    EXPECT_EQ(_rwStreamGetPosition(stream), 12u);
    // A payload of 2 fills two bytes with 0x44 and must clear the other six, which still hold
    // values from the read before.
    ASSERT_NE(ChunkReadStructRecord("test", stream, record, 8, 2), nullptr);
    EXPECT_EQ(ChunkGetU32(record), 0x4444u);
    EXPECT_EQ(ChunkGetU32(record + 4), 0u);
    // Two bytes remain of the 8 the payload claims. A short payload is filled up with zeros, but a
    // stream that ends inside the payload is a failure.
    EXPECT_EQ(ChunkReadStructRecord("test", stream, record, 8, 8), nullptr);
}

} // namespace
