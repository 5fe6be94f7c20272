/*
 * Checks that splines survive a trip through memory streams and files, and that broken ones are
 * refused. The fixture builds a payload by hand, so the reader is tested against a fixed layout
 * before the writer's output is compared with the same bytes. Failed reads must return null,
 * report a fitting message and free what they allocated. The last test searches for the spline
 * chunk among others and checks where the stream stands afterwards.
 */
#include "assets/spline_stream.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/chunk_stream.h"
#include "tests/assets/plugin_asset_test.h"
#include "support/temp_path.h"

using namespace assets_test;

namespace
{

class SplineStreamTest : public PluginAssetTest
{
protected:
    // Lays out a name field of 32 bytes, the count, the type and 12 bytes per point. The name must
    // not exceed 32 characters, or the unsigned padding length wraps around. Count and type are
    // not checked, so bad values can be stored too.
    static Bytes SplinePayload(int32_t count, int32_t type, const std::string& name = "path")
    {
        Bytes b;
        b.Text(name).Zeros(32 - name.size()).I32(count).I32(type);
        for (int32_t i = 0; i < count; ++i)
            b.F32(static_cast<float>(i)).F32(1.0f).F32(-static_cast<float>(i) * 0.5f);
        return b;
    }

    static RpSpline* Read(const Bytes& payload)
    {
        ReadStream in(payload.Data());
        return RpSplineStreamRead(in);
    }
};

TEST_F(SplineStreamTest, FourControlPointsRoundTrip)
{
    const Bytes payload = SplinePayload(4, rpSPLINETYPECLOSEDLOOPBSPLINE, "SERVE_CAM");
    // 32 + 4 + 4 + 4 * 12 = 88.
    EXPECT_EQ(payload.Size(), 88u);
    RpSpline* spline = Read(payload);
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->numCtrlPoints, 4);
    EXPECT_EQ(spline->nSplineType, rpSPLINETYPECLOSEDLOOPBSPLINE);
    EXPECT_EQ(spline->numCurvePoints, 7);
    EXPECT_STREQ(spline->caName, "SERVE_CAM");
    EXPECT_EQ(spline->object.type, rwID_SPLINE);
    // Point 3 has z = -3 * 0.5.
    EXPECT_FLOAT_EQ(spline->ctrlPoints[3].z, -1.5f);
    // The size leaves out the 12-byte chunk header, as the length word checked below does.
    EXPECT_EQ(RpSplineStreamGetSize(spline), 88);

    WriteStream out;
    ASSERT_NE(RpSplineStreamWrite(spline, out), nullptr);
    const std::vector<uint8_t> chunk = out.Finish();
    EXPECT_EQ(GetU32(chunk, 0), rwID_SPLINE);
    EXPECT_EQ(GetU32(chunk, 4), 88u);
    EXPECT_EQ(Payload(chunk), payload.Data());
    RpSplineDestroy(spline);
}

TEST_F(SplineStreamTest, BadSplinesFailWithoutLeaks)
{
    struct Case
    {
        const char* what;
        Bytes payload;
        const char* message;
    };
    Bytes cut = SplinePayload(4, 1);
    std::vector<uint8_t> shortBytes = cut.Data();
    // Leaves 87 of the 88 bytes, so the last coordinate can't be read whole.
    shortBytes.resize(shortBytes.size() - 1);
    // The head is 40 bytes, so 39 zeros end inside it. Fifty million points would need 600 MB
    // where 12 bytes follow, and must be refused before memory is reserved.
    const Case cases[] = {
        {"type 3", SplinePayload(4, 3), "Invalid Spline Type"},
        {"three control points", SplinePayload(3, 1), "3 control points"},
        {"negative count", Bytes().Zeros(32).I32(-1).I32(1), "-1 control points"},
        {"short points", Bytes().Raw(shortBytes.data(), shortBytes.size()), "E_RW_READ"},
        {"short head", Bytes().Zeros(39), "E_RW_READ"},
        {"count beyond the stream", Bytes().Zeros(32).I32(50000000).I32(1).Zeros(12),
         "beyond the end of the stream"},
    };
    for (const Case& c : cases)
    {
        // Messages pile up across cases, so only those added after this point count for the
        // current one.
        const size_t seen = Messages().size();
        const size_t before = LiveAllocations();
        EXPECT_EQ(Read(c.payload), nullptr) << c.what;
        EXPECT_EQ(LiveAllocations(), before) << c.what;
        EXPECT_LT(LargestAllocation(), size_t{1} << 20) << c.what;
        bool reported = false;
        for (size_t i = seen; i < Messages().size(); ++i)
            reported |= Messages()[i].find(c.message) != std::string::npos;
        EXPECT_TRUE(reported) << c.what;
    }
}

TEST_F(SplineStreamTest, TheChunkIsFoundAfterOtherChunksInlineAndInFiles)
{
    Bytes stream;
    stream.Chunk(rwID_STRUCT, Bytes().U32(5)).Chunk(rwID_SPLINE, SplinePayload(5, 1)).U32(0xABCD);
    ReadStream in(stream.Data());
    RpSpline* spline = RpSplineStreamReadChunk(in);
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->numCtrlPoints, 5);
    RwUInt32 after = 0;
    // The word behind the spline proves that the reader stopped exactly at the end of its chunk.
    EXPECT_NE(RwStreamReadUInt32(in, &after, 4), nullptr);
    EXPECT_EQ(after, 0xABCDu);

    const std::string path = testsupport::UniqueTempPath("spline_stream", ".spl");
    ASSERT_TRUE(RpSplineWrite(spline, path.c_str()));
    RpSplineDestroy(spline);
    RpSpline* fromFile = RpSplineRead(path.c_str());
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->numCtrlPoints, 5);
    RpSplineDestroy(fromFile);
    remove(path.c_str());

    const Bytes other = Bytes().Chunk(rwID_STRUCT, Bytes().U32(5));
    ReadStream none(other.Data());
    EXPECT_EQ(RpSplineStreamReadChunk(none), nullptr);
    // The file was removed above, so opening it fails and the result is null.
    EXPECT_EQ(RpSplineRead(path.c_str()), nullptr);
}

} // namespace
