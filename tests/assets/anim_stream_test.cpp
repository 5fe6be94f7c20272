/*
 * Checks that HAnim animations, and the hierarchies attached to frames, survive a write and a
 * read, and that damaged input is refused without a leak. The tests build good data, overwrite
 * single 32-bit values at computed offsets and read it again; allocation counts and captured
 * messages show what stayed behind and what was reported. An animation payload is a 20-byte head
 * and 36 bytes per key. Offsets into a whole chunk add 12 for the chunk header.
 */
#include "assets/anim_stream.h"

#include <cstdio>
#include <string>

#include "assets/chunk_stream.h"
#include "assets/frame_list_stream.h"
#include "tests/assets/plugin_asset_test.h"
#include "support/temp_path.h"

using namespace assets_test;

namespace
{

class AnimStreamTest : public PluginAssetTest
{
protected:
    // Two nodes, keys in playback order: node 0 and 1 at 0 s, node 0 and 1
    // at 0.5 s, node 1 at 0.75 s, node 0 at 1 s.
    static RpHAnimAnimation* MakeAnimation()
    {
        RpHAnimAnimation* animation = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 6, 3, 1.0f);
        auto* keys = static_cast<RpHAnimStdKeyFrame*>(animation->pFrames);
        // Each entry is the index of the same node's key before it, or -1 for a first key. Node 0
        // runs back 5, 2, 0 and node 1 runs 4, 3, 1, so the two chains interleave in the array.
        const RwInt32 previous[6] = {-1, -1, 0, 1, 3, 2};
        const RwReal times[6] = {0.0f, 0.0f, 0.5f, 0.5f, 0.75f, 1.0f};
        for (int i = 0; i < 6; ++i)
        {
            keys[i].prevFrame = previous[i];
            keys[i].time = times[i];
            // This is a unit quaternion, as 0.6 * 0.6 + 0.8 * 0.8 is 1. The x translation below is
            // the key's index, which lets a test tell the keys apart.
            keys[i].q = RtQuat{RwV3d{0.0f, 0.6f, 0.0f}, 0.8f};
            keys[i].t = RwV3d{static_cast<RwReal>(i), 2.0f, -1.0f};
        }
        return animation;
    }

    // Returns the whole chunk with its 12-byte header, while ReadPayload starts after that header;
    // Payload() makes the step between them.
    static std::vector<uint8_t> WriteAnimation(const RpHAnimAnimation* animation)
    {
        WriteStream out;
        EXPECT_NE(RpHAnimAnimationStreamWrite(animation, out), nullptr);
        return out.Finish();
    }

    // Gives null when the payload is refused; otherwise the caller destroys the animation.
    static RpHAnimAnimation* ReadPayload(const std::vector<uint8_t>& payload)
    {
        ReadStream in(payload);
        return RpHAnimAnimationStreamRead(in);
    }
};

TEST_F(AnimStreamTest, KeysRoundTripAndTheirChainsLeadBackToEachNodesFirstKey)
{
    RpHAnimAnimation* animation = MakeAnimation();
    const std::vector<uint8_t> chunk = WriteAnimation(animation);
    EXPECT_EQ(GetU32(chunk, 0), rwID_HANIMANIMATION);
    // A head of 20 bytes and six keys of 36 make 236; the size field leaves out the header's own
    // 12 bytes.
    EXPECT_EQ(GetU32(chunk, 4), 20u + 36u * 6u);
    EXPECT_EQ(RpHAnimAnimationStreamGetSize(animation), 20 + 36 * 6);
    EXPECT_EQ(GetU32(chunk, 12), 0x100u);
    EXPECT_EQ(GetU32(chunk, 12 + 20 + 32), 0xFFFFFFFFu); // first key of node 0
    // The file stores the previous key as a byte offset in the last four bytes of a key: key 5
    // follows key 2, and 2 * 36 is 72.
    EXPECT_EQ(GetU32(chunk, 12 + 20 + 5 * 36 + 32), 72u);
    RpHAnimAnimationDestroy(animation);

    RpHAnimAnimation* read = ReadPayload(Payload(chunk));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->numFrames, 6);
    EXPECT_EQ(read->flags, 3);
    EXPECT_FLOAT_EQ(read->duration, 1.0f);
    const auto* keys = static_cast<const RpHAnimStdKeyFrame*>(read->pFrames);
    EXPECT_FLOAT_EQ(keys[4].t.x, 4.0f);
    EXPECT_FLOAT_EQ(keys[4].q.real, 0.8f);
    // Walking back from each node's last key ends at its first key.
    const int last[2] = {5, 4};
    const int first[2] = {0, 1};
    for (int node = 0; node < 2; ++node)
    {
        int key = last[node];
        int steps = 0;
        // The step limit keeps a chain that loops from hanging the test.
        while (keys[key].prevFrame >= 0 && steps < 6)
        {
            EXPECT_LT(keys[key].prevFrame, key);
            key = keys[key].prevFrame;
            ++steps;
        }
        EXPECT_EQ(key, first[node]);
        EXPECT_FLOAT_EQ(keys[key].time, 0.0f);
    }
    // Writing what was read must give the same bytes, so turning offsets into indices and back
    // loses nothing.
    EXPECT_EQ(WriteAnimation(read), chunk);
    RpHAnimAnimationDestroy(read);
}

// Each case changes one value of a payload that is otherwise good, so a refusal can have no other
// cause.
TEST_F(AnimStreamTest, BadAnimationsFailWithoutLeaks)
{
    RpHAnimAnimation* animation = MakeAnimation();
    const std::vector<uint8_t> good = Payload(WriteAnimation(animation));
    RpHAnimAnimationDestroy(animation);
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* message; // null: no error expected
    };
    // The version is at 0, the scheme at 4, the key count at 8 and the previous-key field at byte
    // 32 of each key. Offset 216 is 6 * 36, the first one past the last key. 50 million keys take
    // 1.8 GB, which is under the 2 GB limit, so that case must fail on the stream's length
    // instead.
    const Case cases[] = {
        {"version 0x101", 0, 0x101, nullptr},
        {"scheme 2", 4, 2, "Unregistered interpolation scheme ID."},
        {"negative key count", 8, 0xFFFFFFFFu, "-1 keys"},
        {"key count past 2 GB of keys", 8, 0x7FFFFFFFu, "2147483647 keys"},
        {"offset past the array", 20 + 5 * 36 + 32, 36 * 6, "offset 216, beyond the 6 keys"},
        {"offset far past the array", 20 + 1 * 36 + 32, 0xFFFFFFFEu, "offset 4294967294"},
        {"more keys than the chunk holds", 8, 7, "beyond the end of the stream"},
        {"50 million keys", 8, 50000000, "beyond the end of the stream"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        Put(&bytes, c.offset, c.value);
        // Messages pile up over the whole test, so only those added from here on count for this
        // case.
        const size_t seen = Messages().size();
        const size_t before = LiveAllocations();
        EXPECT_EQ(ReadPayload(bytes), nullptr) << c.what;
        EXPECT_EQ(LiveAllocations(), before) << c.what;
        // A key count from the file must not be trusted for an allocation: no single request may
        // reach 1 MiB, even when the file claims 50 million keys.
        EXPECT_LT(LargestAllocation(), size_t{1} << 20) << c.what;
        if (c.message)
        {
            bool reported = false;
            for (size_t i = seen; i < Messages().size(); ++i)
                reported |= Messages()[i].find(c.message) != std::string::npos;
            EXPECT_TRUE(reported) << c.what;
        }
    }
}

// A previous-key offset names the key at offset / 36; first keys may store
// any key of the array there (other writers store 0). Each such file reads
// with the same chains as the one written with 0xFFFFFFFF, and plays.
TEST_F(AnimStreamTest, OffsetsWithinTheArrayReadAsTheirKeys)
{
    RpHAnimAnimation* animation = MakeAnimation();
    const std::vector<uint8_t> good = Payload(WriteAnimation(animation));
    RpHAnimAnimationDestroy(animation);
    // The result is an offset into the payload, so key 5 gives 20 + 180 + 32 = 232.
    auto offsetAt = [](size_t key) { return 20 + key * 36 + 32; };
    struct Case
    {
        const char* what;
        std::vector<std::pair<size_t, uint32_t>> offsets; // key, stored offset
        RwInt32 previous[6];
        bool plays; // a second key without its first cannot be played
    };
    // In the fourth case key 5 stores 107, and 107 / 36 rounds down to key 2. In the last, key 2
    // stores 144, which names key 4; a key cannot follow a later one, so it reads as -1. That
    // animation still loads, but the hierarchy refuses to play it.
    const Case cases[] = {
        {"first keys store 0", {{0, 0}, {1, 0}}, {-1, -1, 0, 1, 3, 2}, true},
        {"first keys name themselves", {{0, 0}, {1, 36}}, {-1, -1, 0, 1, 3, 2}, true},
        {"first key names a later key", {{1, 5 * 36}}, {-1, -1, 0, 1, 3, 2}, true},
        {"offset rounded down to its key", {{5, 2 * 36 + 35}}, {-1, -1, 0, 1, 3, 2}, true},
        {"second key names a later key", {{2, 4 * 36}}, {-1, -1, -1, 1, 3, 2}, false},
    };
    // It has two nodes, like the animation, and takes keys of the standard size. All the cases
    // share it.
    RpHAnimHierarchy* hierarchy =
        RpHAnimHierarchyCreate(2, nullptr, nullptr, 0, static_cast<RwInt32>(sizeof(RpHAnimStdKeyFrame)));
    ASSERT_NE(hierarchy, nullptr);
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        for (const auto& [key, offset] : c.offsets)
            Put(&bytes, offsetAt(key), offset);
        RpHAnimAnimation* read = ReadPayload(bytes);
        ASSERT_NE(read, nullptr) << c.what;
        const auto* keys = static_cast<const RpHAnimStdKeyFrame*>(read->pFrames);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(keys[i].prevFrame, c.previous[i]) << c.what << ", key " << i;
        EXPECT_EQ(RpHAnimHierarchySetCurrentAnim(hierarchy, read) != nullptr, c.plays) << c.what;
        // The hierarchy outlives each animation, so it lets go of this one before it is destroyed.
        RpHAnimHierarchySetCurrentAnim(hierarchy, nullptr);
        RpHAnimAnimationDestroy(read);
    }
    RpHAnimHierarchyDestroy(hierarchy);
}

TEST_F(AnimStreamTest, FilesAreWrittenAndReadByName)
{
    const std::string path = testsupport::UniqueTempPath("anim_stream", ".anm");
    RpHAnimAnimation* animation = MakeAnimation();
    ASSERT_TRUE(RpHAnimAnimationWrite(animation, path.c_str()));
    RpHAnimAnimationDestroy(animation);
    // Taken once the written animation is gone, so the count must come back to this value after
    // each read below, whether it succeeds or fails.
    const size_t before = LiveAllocations();
    RpHAnimAnimation* read = RpHAnimAnimationRead(path.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->numFrames, 6);
    RpHAnimAnimationDestroy(read);
    EXPECT_EQ(LiveAllocations(), before);

    // A file without the animation chunk reads as nothing and stays closed.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // A well-formed chunk of another type, with a 12-byte header and 4 bytes of payload.
    const Bytes other = Bytes().Chunk(rwID_STRUCT, Bytes().U32(1));
    fwrite(other.Data().data(), 1, other.Size(), file);
    fclose(file);
    EXPECT_EQ(RpHAnimAnimationRead(path.c_str()), nullptr);
    EXPECT_EQ(LiveAllocations(), before);
    EXPECT_EQ(RpHAnimAnimationRead((path + ".missing").c_str()), nullptr);
    remove(path.c_str());
}

// ---- The frame extension ----------------------------------------------------

class HAnimExtensionTest : public PluginAssetTest
{
protected:
    // Builds 12 bytes of version, ID and node count. Only when there are nodes do the flags and
    // key size follow, for 20 bytes in all, and then 12 bytes per node. Node i gets ID 10 + i and
    // index i, with flags 1 on the last node and 2 on the others.
    static Bytes Extension(RwInt32 id, RwInt32 numNodes, RwInt32 flags, RwInt32 keyFrameSize)
    {
        Bytes b;
        b.I32(0x100).I32(id).I32(numNodes);
        if (numNodes > 0)
        {
            b.I32(flags).I32(keyFrameSize);
            for (RwInt32 i = 0; i < numNodes; ++i)
                b.I32(10 + i).I32(i).I32(i == numNodes - 1 ? 1 : 2);
        }
        return b;
    }

    // A negative length stands for the whole payload; a smaller one tells HAnimRead that its data
    // ends early although the stream goes on. The stream is closed on return, so the result is
    // only good for comparing with null.
    static RwStream* Read(const Bytes& payload, RwFrame* frame, RwInt32 length = -1)
    {
        ReadStream in(payload.Data());
        return HAnimRead(in, length < 0 ? static_cast<RwInt32>(payload.Size()) : length, frame, 0, 0);
    }
};

TEST_F(HAnimExtensionTest, ARootFrameGetsItsHierarchyAndWritesItBack)
{
    RwFrame* frame = RwFrameCreate();
    const Bytes payload = Extension(7, 3, 0, 36);
    ASSERT_NE(Read(payload, frame), nullptr);
    EXPECT_EQ(RpHAnimFrameGetID(frame), 7);
    RpHAnimHierarchy* hierarchy = RpHAnimFrameGetHierarchy(frame);
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_EQ(hierarchy->numNodes, 3);
    EXPECT_EQ(hierarchy->parentFrame, frame);
    EXPECT_NE(hierarchy->pMatrixArray, nullptr);
    EXPECT_EQ(hierarchy->currentAnim.maxKeyFrameSize, 36);
    EXPECT_EQ(hierarchy->pNodeInfo[2].nodeID, 12);
    EXPECT_EQ(hierarchy->pNodeInfo[2].nodeIndex, 2);
    EXPECT_EQ(hierarchy->pNodeInfo[2].flags, 1);
    EXPECT_EQ(hierarchy->pNodeInfo[1].pFrame, nullptr);

    // Three nodes give 20 + 3 * 12 = 56 bytes, and the write below must produce exactly the bytes
    // that were read.
    EXPECT_EQ(HAnimSize(frame, 0, 0), static_cast<RwInt32>(payload.Size()));
    WriteStream out;
    ASSERT_NE(HAnimWrite(out, HAnimSize(frame, 0, 0), frame, 0, 0), nullptr);
    EXPECT_EQ(out.Finish(), payload.Data());
    RwFrameDestroy(frame);
}

TEST_F(HAnimExtensionTest, NodeCountZeroSetsOnlyTheIDAndNoMatricesFlagIsKept)
{
    RwFrame* frame = RwFrameCreate();
    // A frame with neither an ID nor a hierarchy takes no room in the file.
    EXPECT_EQ(HAnimSize(frame, 0, 0), 0);
    const Bytes bone = Extension(4, 0, 0, 0);
    EXPECT_EQ(bone.Size(), 12u);
    ASSERT_NE(Read(bone, frame), nullptr);
    EXPECT_EQ(RpHAnimFrameGetID(frame), 4);
    EXPECT_EQ(RpHAnimFrameGetHierarchy(frame), nullptr);
    EXPECT_EQ(HAnimSize(frame, 0, 0), 12);

    ASSERT_NE(Read(Extension(5, 2, rpHANIMHIERARCHYNOMATRICES, 36), frame), nullptr);
    ASSERT_NE(RpHAnimFrameGetHierarchy(frame), nullptr);
    EXPECT_EQ(RpHAnimFrameGetHierarchy(frame)->pMatrixArray, nullptr);
    // A second hierarchy replaces the first without a leak.
    ASSERT_NE(Read(Extension(5, 4, 0, 36), frame), nullptr);
    EXPECT_EQ(RpHAnimFrameGetHierarchy(frame)->numNodes, 4);
    RwFrameDestroy(frame);
}

TEST_F(HAnimExtensionTest, BadHierarchiesFail)
{
    struct Case
    {
        const char* what;
        Bytes payload;
        RwInt32 length;
    };
    Bytes badIndex = Extension(1, 3, 0, 36);
    std::vector<uint8_t> bytes = badIndex.Data();
    // Past the head, two nodes and the third node's ID, 20 + 24 + 4 = 48 is the third node's
    // index. Valid indices are 0 to 2, so 3 is the first bad one.
    Put(&bytes, 20 + 12 * 2 + 4, 3);
    // The length of 44 covers the head and two of the three nodes. The last case holds 8 of the 12
    // bytes that even a frame without nodes needs.
    const Case cases[] = {
        {"version 0x101", Bytes().I32(0x101).I32(1).I32(0), -1},
        {"keyframe size 35", Extension(1, 3, 0, 35), -1},
        {"keyframe size past the largest", Extension(1, 3, 0, rpHANIMMAXKEYFRAMESIZE + 1), -1},
        {"node index 3 of 3", Bytes().Raw(bytes.data(), bytes.size()), -1},
        {"nodes past the payload", Extension(1, 3, 0, 36), 20 + 12 * 2},
        {"payload too short for its head", Bytes().I32(0x100).I32(1), -1},
    };
    for (const Case& c : cases)
    {
        RwFrame* frame = RwFrameCreate();
        // Counted after the frame exists, so anything extra comes from the failed read.
        const size_t before = LiveAllocations();
        EXPECT_EQ(Read(c.payload, frame, c.length), nullptr) << c.what;
        EXPECT_EQ(RpHAnimFrameGetHierarchy(frame), nullptr) << c.what;
        EXPECT_EQ(LiveAllocations(), before) << c.what;
        RwFrameDestroy(frame);
    }
}

TEST_F(HAnimExtensionTest, AFrameListCarriesTheHierarchyOnItsRoot)
{
    RwFrame* root = RwFrameCreate();
    RwFrame* bone = RwFrameCreate();
    RwFrameAddChild(root, bone);
    RpHAnimHierarchy* hierarchy = RpHAnimHierarchyCreate(2, nullptr, nullptr, 0, 36);
    // The link is set in both directions: the hierarchy names its frame here, and the frame gets
    // its hierarchy next.
    hierarchy->parentFrame = root;
    RpHAnimFrameSetHierarchy(root, hierarchy);
    RpHAnimFrameSetID(root, 0);
    RpHAnimFrameSetID(bone, 1);
    rwFrameList list;
    ASSERT_NE(_rwFrameListInitialize(&list, root), nullptr);
    WriteStream out;
    ASSERT_NE(_rwFrameListStreamWrite(&list, out), nullptr);
    // This releases the list but not the frames, which are destroyed through their root.
    _rwFrameListDeinitialize(&list);
    RwFrameDestroyHierarchy(root);

    const std::vector<uint8_t> bytes = out.Finish();
    ReadStream in(bytes);
    ASSERT_TRUE(RwStreamFindChunk(in, rwID_FRAMELIST, nullptr, nullptr));
    rwFrameList read;
    ASSERT_NE(_rwFrameListStreamRead(in, &read), nullptr);
    ASSERT_EQ(read.numFrames, 2);
    RpHAnimHierarchy* again = RpHAnimFrameGetHierarchy(read.frames[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->numNodes, 2);
    EXPECT_EQ(RpHAnimFrameGetID(read.frames[1]), 1);
    // The root is taken out first, because the list's array is not to be used once the list is
    // deinitialized.
    RwFrame* readRoot = read.frames[0];
    _rwFrameListDeinitialize(&read);
    RwFrameDestroyHierarchy(readRoot);
}

} // namespace
