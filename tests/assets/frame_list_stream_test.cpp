/*
 * Tests reading and writing a frame hierarchy as a flat list, in which each record names its
 * parent by index. FrameList builds such payloads by hand for the reading tests, and one test
 * writes a live hierarchy and reads it back. A parent has to come before its children in the file,
 * because the reader links a frame as it goes. A successful read hands the frames and the list to
 * the caller, who frees them with DestroyAll; a failed one must leave nothing allocated.
 */
#include "assets/frame_list_stream.h"

#include <cmath>

#include "assets/chunk_stream.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

struct Record
{
    RwMatrix matrix;
    int32_t parent;
};

// The flags start at zero, so a matrix made here says nothing about its own type.
RwMatrix Matrix(RwV3d right, RwV3d up, RwV3d at, RwV3d pos)
{
    RwMatrix m{};
    m.right = right;
    m.up = up;
    m.at = at;
    m.pos = pos;
    return m;
}

const RwMatrix kIdentity = Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});

// A FRAMELIST payload: the STRUCT (count and records, plus extra bytes) and
// an empty EXTENSION per frame.
Bytes FrameList(const std::vector<Record>& records, uint32_t extra = 0)
{
    // A record is 56 bytes: twelve floats, the parent index and a flags word. That word is filled
    // with an arbitrary value, which the reader has to ignore.
    Bytes block;
    block.U32(static_cast<uint32_t>(records.size()));
    for (const Record& r : records)
    {
        for (const RwV3d* v : {&r.matrix.right, &r.matrix.up, &r.matrix.at, &r.matrix.pos})
            block.F32(v->x).F32(v->y).F32(v->z);
        block.I32(r.parent).U32(0x12345);
    }
    block.Zeros(extra);
    Bytes payload;
    payload.Chunk(rwID_STRUCT, block);
    for (size_t i = 0; i < records.size(); ++i)
        payload.Header(rwID_EXTENSION, 0);
    return payload;
}

// Goes backwards because children follow their parents in the list, so a child is gone before its
// parent is destroyed. Deinitialising releases the list's array but not the frames, so it comes
// last.
void DestroyAll(rwFrameList& list)
{
    for (RwInt32 i = list.numFrames - 1; i >= 0; --i)
        RwFrameDestroy(list.frames[i]);
    _rwFrameListDeinitialize(&list);
}

class AssetsFrameListStreamTest : public AssetTest
{
};

TEST_F(AssetsFrameListStreamTest, SingleRootReadsAndStopsAfterItsExtension)
{
    // The parent is -5 rather than the usual -1, to show that another negative index also means no
    // parent.
    Bytes file = FrameList({{Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}), -5}});
    // A word beyond the last extension, which the reader must leave unread.
    file.U32(0xDEAD);
    ReadStream stream(file.Data());
    rwFrameList list{};
    ASSERT_NE(_rwFrameListStreamRead(stream, &list), nullptr);
    ASSERT_EQ(list.numFrames, 1);
    EXPECT_EQ(RwFrameGetParent(list.frames[0]), nullptr);
    EXPECT_EQ(RwFrameGetMatrix(list.frames[0])->pos.z, 3.0f);
    EXPECT_EQ(_rwStreamGetPosition(stream), file.Size() - 4);
    DestroyAll(list);
}

TEST_F(AssetsFrameListStreamTest, MatricesAreClassifiedAndFlagsWordIgnored)
{
    // The third record turns about y. Its axes stay unit length and perpendicular, so it counts as
    // orthonormal despite its translation; the scale of 2 and the NaN do not. The type is worked
    // out from the floats, not from the stored word.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    Bytes file = FrameList({
        {kIdentity, -1},
        {Matrix({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}), 0},
        {Matrix({c, 0, -s}, {0, 1, 0}, {s, 0, c}, {4, 0, 0}), 0},
        {Matrix({NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}), 0},
    });
    ReadStream stream(file.Data());
    rwFrameList list{};
    ASSERT_NE(_rwFrameListStreamRead(stream, &list), nullptr);
    EXPECT_EQ(RwMatrixGetFlags(RwFrameGetMatrix(list.frames[0])), rwMATRIXTYPEORTHONORMAL);
    EXPECT_EQ(RwMatrixGetFlags(RwFrameGetMatrix(list.frames[1])) & rwMATRIXTYPEMASK, 0u);
    EXPECT_EQ(RwMatrixGetFlags(RwFrameGetMatrix(list.frames[2])), rwMATRIXTYPEORTHONORMAL);
    EXPECT_EQ(RwMatrixGetFlags(RwFrameGetMatrix(list.frames[3])) & rwMATRIXTYPEMASK, 0u);
    DestroyAll(list);
}

// RwFrameAddChild puts a new child at the head of the chain, so children added in the order 1, 2,
// 3 are chained as 3, 2, 1.
TEST_F(AssetsFrameListStreamTest, ChildrenEndUpInReverseFileOrder)
{
    Bytes file = FrameList({{kIdentity, -1}, {kIdentity, 0}, {kIdentity, 0}, {kIdentity, 0}});
    ReadStream stream(file.Data());
    rwFrameList list{};
    ASSERT_NE(_rwFrameListStreamRead(stream, &list), nullptr);
    RwFrame* root = list.frames[0];
    EXPECT_EQ(root->child, list.frames[3]);
    EXPECT_EQ(list.frames[3]->next, list.frames[2]);
    EXPECT_EQ(list.frames[2]->next, list.frames[1]);
    DestroyAll(list);
}

TEST_F(AssetsFrameListStreamTest, WrittenHierarchyReadsBackFrameByFrame)
{
    RwFrame* root = RwFrameCreate();
    RwFrame* a = RwFrameCreate();
    RwFrame* b = RwFrameCreate();
    RwFrame* a1 = RwFrameCreate();
    RwFrameAddChild(root, a);
    RwFrameAddChild(root, b); // root's children: b, a
    RwFrameAddChild(a, a1);
    RwV3d move = {1, 2, 3};
    RwFrameTranslate(a1, &move, rwCOMBINEREPLACE);
    RwV3d scale = {1, 3, 1};
    RwFrameScale(b, &scale, rwCOMBINEREPLACE);

    // Fills the list from the live hierarchy. It refers to the existing frames and does not copy
    // them, which is why the end of the test frees the array and the hierarchy separately.
    rwFrameList out{};
    ASSERT_NE(_rwFrameListInitialize(&out, root), nullptr);
    ASSERT_EQ(out.numFrames, 4);
    // Root, its sibling chain b then a, then a's child.
    EXPECT_EQ(out.frames[0], root);
    EXPECT_EQ(out.frames[1], b);
    EXPECT_EQ(out.frames[2], a);
    EXPECT_EQ(out.frames[3], a1);
    // 16 is the STRUCT header plus the count, then come 56 bytes for each record and 12 for each
    // empty extension: 16 + 224 + 48 = 288. The FRAMELIST header brings the file to 300.
    EXPECT_EQ(_rwFrameListStreamGetSize(&out), 16 + 56 * 4 + 12 * 4);
    WriteStream writer;
    ASSERT_NE(_rwFrameListStreamWrite(&out, writer), nullptr);
    std::vector<uint8_t> bytes = writer.Finish();
    ASSERT_EQ(bytes.size(), 12u + 16 + 56 * 4 + 12 * 4);
    EXPECT_EQ(GetU32(bytes, 0), rwID_FRAMELIST);
    EXPECT_EQ(GetU32(bytes, 4), 16u + 56 * 4 + 12 * 4);
    // This is the STRUCT's size field, at 12 + 4, and it counts the frame count and the records
    // but not the extensions.
    EXPECT_EQ(GetU32(bytes, 16), 4u + 56 * 4);

    ReadStream reader(bytes);
    // Moves past the FRAMELIST header, since the reader starts at the STRUCT.
    ASSERT_TRUE(RwStreamFindChunk(reader, rwID_FRAMELIST, nullptr, nullptr));
    rwFrameList in{};
    ASSERT_NE(_rwFrameListStreamRead(reader, &in), nullptr);
    ASSERT_EQ(in.numFrames, 4);
    for (RwInt32 i = 0; i < 4; ++i)
    {
        const RwMatrix* want = RwFrameGetMatrix(out.frames[i]);
        const RwMatrix* got = RwFrameGetMatrix(in.frames[i]);
        // Compares the four vectors one by one, leaving out the flags and padding words between
        // them, which need not match.
        EXPECT_EQ(memcmp(&want->right, &got->right, sizeof(RwV3d)), 0) << i;
        EXPECT_EQ(memcmp(&want->up, &got->up, sizeof(RwV3d)), 0) << i;
        EXPECT_EQ(memcmp(&want->at, &got->at, sizeof(RwV3d)), 0) << i;
        EXPECT_EQ(memcmp(&want->pos, &got->pos, sizeof(RwV3d)), 0) << i;
        // The frames read back are new objects, so parents are compared by their index in each
        // list. For the root both stay at -1.
        RwInt32 wantParent = -1, gotParent = -1;
        if (RwFrameGetParent(out.frames[i]))
            _rwFrameListFindFrame(&out, RwFrameGetParent(out.frames[i]), &wantParent);
        if (RwFrameGetParent(in.frames[i]))
            _rwFrameListFindFrame(&in, RwFrameGetParent(in.frames[i]), &gotParent);
        EXPECT_EQ(gotParent, wantParent) << i;
    }
    DestroyAll(in);
    _rwFrameListDeinitialize(&out);
    RwFrameDestroyHierarchy(root);
}

TEST_F(AssetsFrameListStreamTest, BadFilesFailWithNothingLeftBehind)
{
    struct Case
    {
        const char* name;
        Bytes file;
    };
    Bytes tooMany;
    // Claims 1000 frames with room for one record, so the count has to be checked against the
    // chunk's size.
    tooMany.Chunk(rwID_STRUCT, Bytes().U32(1000).Zeros(56));
    Bytes negative;
    negative.Chunk(rwID_STRUCT, Bytes().I32(-1));
    Bytes cutShort = FrameList({{kIdentity, -1}, {kIdentity, 0}});
    // Keeps the header, the count, the whole first record and 20 bytes of the second, so the data
    // runs out partway through a record.
    std::vector<uint8_t> cut(cutShort.Data().begin(), cutShort.Data().begin() + 12 + 4 + 56 + 20);
    Bytes missingExtension = FrameList({{kIdentity, -1}, {kIdentity, 0}});
    // Removes the last 12 bytes, which are the second frame's extension header, so the failure
    // comes after the records have been read.
    std::vector<uint8_t> noExt(missingExtension.Data().begin(), missingExtension.Data().end() - 12);
    const Case cases[] = {
        {"own parent", FrameList({{kIdentity, -1}, {kIdentity, 1}})},
        {"later parent", FrameList({{kIdentity, -1}, {kIdentity, 2}, {kIdentity, 0}})},
        {"count beyond the records", tooMany},
        {"negative count", negative},
        {"records cut short", Bytes().Raw(cut.data(), cut.size())},
        {"extension missing", Bytes().Raw(noExt.data(), noExt.size())},
        {"bad version", Bytes().Chunk(rwID_STRUCT, Bytes().U32(0), 0x0302)},
    };
    for (const Case& c : cases)
    {
        ReadStream stream(c.file.Data());
        // Measured once the stream exists, so frames or an array left over from the failed read
        // would show up as a difference.
        size_t before = LiveAllocations();
        rwFrameList list{};
        EXPECT_EQ(_rwFrameListStreamRead(stream, &list), nullptr) << c.name;
        EXPECT_EQ(list.frames, nullptr) << c.name;
        EXPECT_EQ(LiveAllocations(), before) << c.name;
    }
}

TEST_F(AssetsFrameListStreamTest, LargerStructHasItsRestSkipped)
{
    // The STRUCT is 4 + 56 + 8 bytes. The reader must skip the 8 it does not know, or it would
    // look for the extension header in the wrong place.
    Bytes file = FrameList({{kIdentity, -1}}, 8);
    ReadStream stream(file.Data());
    rwFrameList list{};
    ASSERT_NE(_rwFrameListStreamRead(stream, &list), nullptr);
    EXPECT_EQ(_rwStreamGetPosition(stream), file.Size());
    DestroyAll(list);
}

} // namespace
