/*
 * Checks how an atomic's level-of-detail data is written to a stream and read back. The fixture
 * builds atomics, serializes them through the size and write callbacks, and feeds finished or
 * hand-built payloads to the read callback. A full payload is a STRUCT chunk of sixteen words,
 * then a geometry chunk for each marked level except the current one, whose geometry is the
 * atomic's own. The tests cover a round trip, records shorter and longer than usual, and payloads
 * that have to fail.
 */
#include "assets/lod_stream.h"

#include "assets/chunk_stream.h"
#include "assets/geometry_stream.h"
#include "tests/assets/plugin_asset_test.h"

using namespace assets_test;

namespace
{

class LODStreamTest : public PluginAssetTest
{
protected:
    static RpAtomic* MakeAtomic(RwInt32 vertices)
    {
        RpAtomic* atomic = RpAtomicCreate();
        RpGeometry* geometry = RpGeometryCreate(vertices, 0, rpGEOMETRYPOSITIONS);
        RpAtomicSetGeometry(atomic, geometry, 0);
        // Gives up the creator's reference; the atomic holds its own, so the geometry lives on
        // with it.
        RpGeometryDestroy(geometry);
        return atomic;
    }

    static RwInt32 Offset() { return RpAtomicGetPluginOffset(rwID_LODATOMIC); }

    static RwStream* Read(const std::vector<uint8_t>& payload, RpAtomic* atomic)
    {
        ReadStream in(payload);
        return LODAtomicCallBackReadChunk(in, static_cast<RwInt32>(payload.size()), atomic, Offset(), 8);
    }

    static std::vector<uint8_t> Write(const RpAtomic* atomic)
    {
        WriteStream out;
        // The size is asked for first, handed to the writer and then compared with the bytes that
        // came out, so the two callbacks cannot drift apart unnoticed.
        const RwInt32 size = LODAtomicCallBackGetChunkSize(atomic, Offset(), 8);
        EXPECT_NE(LODAtomicCallBackWriteChunk(out, size, atomic, Offset(), 8), nullptr);
        std::vector<uint8_t> bytes = out.Finish();
        EXPECT_EQ(static_cast<RwInt32>(bytes.size()), size);
        return bytes;
    }

    // A record with the given current level and non-zero words for levels.
    static Bytes Record(RwInt32 current, std::initializer_list<int> levels, uint32_t structSize = 64)
    {
        Bytes record;
        // Six words come before the level words: the hooked flag, two filler values, the far
        // range, the scale and the current level. With ten level words that makes 64 bytes, the
        // default structSize.
        record.U32(1).U32(0x1234).U32(0x5678).F32(100.0f).F32(0.1f).I32(current);
        for (int level = 0; level < 10; ++level)
        {
            bool set = false;
            for (int l : levels)
                set |= l == level;
            record.U32(set ? 1 : 0);
        }
        std::vector<uint8_t> bytes = record.Data();
        // Cuts the record or pads it with zeros: 16 keeps only the first four words, 80 adds 16
        // bytes after the last level.
        bytes.resize(structSize, 0);
        return Bytes().Chunk(rwID_STRUCT, Bytes().Raw(bytes.data(), bytes.size()));
    }

    static Bytes GeometryChunk(RwInt32 vertices)
    {
        RpGeometry* geometry = RpGeometryCreate(vertices, 0, rpGEOMETRYPOSITIONS);
        WriteStream out;
        EXPECT_NE(RpGeometryStreamWrite(geometry, out), nullptr);
        RpGeometryDestroy(geometry);
        std::vector<uint8_t> bytes = out.Finish();
        return Bytes().Raw(bytes.data(), bytes.size());
    }
};

TEST_F(LODStreamTest, ThreeGeometriesRoundTripWithTheCurrentLevelTheAtomicsOwn)
{
    RpAtomic* atomic = MakeAtomic(8);
    RpGeometry* g1 = RpGeometryCreate(5, 0, rpGEOMETRYPOSITIONS);
    RpGeometry* g2 = RpGeometryCreate(3, 0, rpGEOMETRYPOSITIONS);
    RpLODAtomicSetGeometry(atomic, 0, RpAtomicGetGeometry(atomic));
    RpLODAtomicSetGeometry(atomic, 1, g1);
    RpLODAtomicSetGeometry(atomic, 2, g2);
    RpGeometryDestroy(g1);
    RpGeometryDestroy(g2);
    RpLODAtomicSetRange(atomic, 50.0f);
    // Level 0 holds the atomic's own geometry, so making it current means only levels 1 and 2 need
    // geometry chunks.
    RpLODAtomicGetCache(atomic)->currentLOD = 0;
    LODAtomicHookRender(atomic);
    const std::vector<uint8_t> payload = Write(atomic);
    // The offsets skip the 12-byte chunk header. Word 5 (byte 32) is the current level, word 6
    // (byte 36) marks level 0 as present, and word 9 (byte 48) belongs to level 3, which was left
    // unset.
    EXPECT_EQ(GetU32(payload, 12 + 4 * 5), 0u);
    EXPECT_EQ(GetU32(payload, 12 + 4 * 6), 1u);
    EXPECT_EQ(GetU32(payload, 12 + 4 * 9), 0u);
    RpAtomicDestroy(atomic);

    RpAtomic* read = MakeAtomic(8);
    ASSERT_NE(Read(payload, read), nullptr);
    RpLODAtomicCache* cache = RpLODAtomicGetCache(read);
    EXPECT_EQ(cache->hooked, 1);
    EXPECT_EQ(cache->currentLOD, 0);
    EXPECT_FLOAT_EQ(cache->farRange, 50.0f);
    EXPECT_FLOAT_EQ(cache->scale, 0.2f);
    EXPECT_EQ(RpLODAtomicGetGeometry(read, 0), RpAtomicGetGeometry(read));
    ASSERT_NE(RpLODAtomicGetGeometry(read, 1), nullptr);
    EXPECT_EQ(RpLODAtomicGetGeometry(read, 1)->numVertices, 5);
    ASSERT_NE(RpLODAtomicGetGeometry(read, 2), nullptr);
    EXPECT_EQ(RpLODAtomicGetGeometry(read, 2)->numVertices, 3);
    EXPECT_EQ(RpLODAtomicGetGeometry(read, 3), nullptr);
    // The record is written back as read (the geometries carry the meshes
    // their reading built).
    const std::vector<uint8_t> again = Write(read);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + 76),
              std::vector<uint8_t>(payload.begin(), payload.begin() + 76));
    RpAtomicDestroy(read);

    RpAtomic* plain = MakeAtomic(3);
    // An atomic that was given no levels reports size 0, so it has nothing to store.
    EXPECT_EQ(LODAtomicCallBackGetChunkSize(plain, Offset(), 8), 0);
    RpAtomicDestroy(plain);
}

TEST_F(LODStreamTest, StoredValuesAreTakenAsTheyStandAndShortRecordsKeepDefaults)
{
    RpAtomic* atomic = MakeAtomic(4);
    // Two levels are marked but one geometry chunk follows: level 0 is current and comes from the
    // atomic, so the two-vertex geometry must land in level 1.
    const Bytes payload = Bytes().Append(Record(0, {0, 1})).Append(GeometryChunk(2)).U32(0xEEEEEEEE);
    ASSERT_NE(Read(payload.Data(), atomic), nullptr);
    RpLODAtomicCache* cache = RpLODAtomicGetCache(atomic);
    EXPECT_FLOAT_EQ(cache->scale, 0.1f);
    EXPECT_EQ(RpLODAtomicGetGeometry(atomic, 1)->numVertices, 2);
    EXPECT_NE(cache->lodCallBack, nullptr);
    RpAtomicDestroy(atomic);

    RpAtomic* shortOne = MakeAtomic(4);
    // Sixteen bytes end just after the far range, so 100 is taken from the record while the scale
    // and current level stay at -1.
    ASSERT_NE(Read(Record(0, {}, 16).Data(), shortOne), nullptr);
    cache = RpLODAtomicGetCache(shortOne);
    EXPECT_FLOAT_EQ(cache->farRange, 100.0f);
    EXPECT_FLOAT_EQ(cache->scale, -1.0f);
    EXPECT_EQ(cache->currentLOD, -1);
    EXPECT_EQ(RpLODAtomicGetGeometry(shortOne, 0), nullptr);
    RpAtomicDestroy(shortOne);

    RpAtomic* longOne = MakeAtomic(4);
    const Bytes longPayload = Bytes().Append(Record(2, {2}, 80)).U32(0xEEEEEEEE);
    ReadStream in(longPayload.Data());
    // Called directly instead of through Read, because the stream must outlive the call. The
    // record has 16 extra bytes, and the next word comes out intact only if the reader skips
    // exactly those and stops there.
    ASSERT_NE(LODAtomicCallBackReadChunk(in, static_cast<RwInt32>(longPayload.Size()), longOne, Offset(), 8),
              nullptr);
    RwUInt32 after = 0;
    EXPECT_NE(RwStreamReadUInt32(in, &after, 4), nullptr);
    EXPECT_EQ(after, 0xEEEEEEEEu);
    EXPECT_EQ(RpLODAtomicGetGeometry(longOne, 2), RpAtomicGetGeometry(longOne));
    RpAtomicDestroy(longOne);
}

TEST_F(LODStreamTest, BadRecordsFailTheAtomic)
{
    struct Case
    {
        const char* what;
        Bytes payload;
    };
    // Levels run from 0 to 9, with -1 for none, so 10 and -2 are the nearest values outside. The
    // last two cases mark level 3 while level 0 is current, which makes a readable geometry chunk
    // necessary.
    const Case cases[] = {
        {"current level 10", Record(10, {})},
        {"current level -2", Record(-2, {})},
        {"no STRUCT", GeometryChunk(3)},
        {"geometry chunk missing", Record(0, {3})},
        {"geometry unreadable", Bytes().Append(Record(0, {3})).Header(rwID_GEOMETRY, 4).U32(0)},
    };
    for (const Case& c : cases)
    {
        RpAtomic* atomic = MakeAtomic(4);
        // Counted while the atomic is alive, so once it is destroyed the number must be lower,
        // even after a read that failed halfway.
        const size_t before = LiveAllocations();
        EXPECT_EQ(Read(c.payload.Data(), atomic), nullptr) << c.what;
        RpAtomicDestroy(atomic);
        EXPECT_LT(LiveAllocations(), before) << c.what;
    }
}

} // namespace
