/*
 * Builds animations, splines, a skinned model and character files in memory, writes them to a
 * temporary folder or an archive, and loads them back through CSequenceData, CCharFile and
 * CClumps. The helpers at the top return complete chunks as bytes, so a test can store them,
 * splice them into another file or damage them. Loading needs the engine started with its
 * plug-ins, which the base fixture arranges. The last test runs the whole chain from an archive
 * and checks that the allocation count returns to its starting value.
 */
#include "assets/sequence_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/kit/rp_hanim.h"
#include "platform/kit/rp_skin.h"
#include "platform/kit/rp_spline.h"
#include "platform/rt/rt.h"

#include "core/pak_file.h"
#include "app/platform_pc.h"
#include "assets/anim_stream.h"
#include "assets/char_file.h"
#include "assets/clump_stream.h"
#include "assets/clumps.h"
#include "assets/spline_stream.h"
#include "assets/stream_plugins.h"
#include "tests/core/pak_fixture.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

// The kit with the plug-ins the game attaches that these files use and the
// game's stream plug-ins, started on the null device.
class CAnimEngineTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        // Plug-ins extend the engine's object types, so they have to be attached before
        // RwEngineOpen. The world plug-in comes first because others here extend types it brings.
        // An ASSERT that fails in SetUp makes gtest skip the test body.
        ASSERT_TRUE(RpWorldPluginAttach());
        ASSERT_TRUE(RpCollisionPluginAttach());
        ASSERT_TRUE(RpSkinPluginAttach());
        ASSERT_TRUE(RpSplinePluginAttach());
        ASSERT_TRUE(RpHAnimPluginAttach());
        ASSERT_TRUE(AttachStreamPlugins());
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(RwEngineStart());
    }
    void TearDown() override
    {
        // The engine is taken down in the reverse order: stop, close, then the base fixture's
        // part.
        RwEngineStop();
        RwEngineClose();
        AssetTest::TearDown();
    }
};

// An animation of `bones` bones, each with two keys at 0 and `duration`
// (the second key links to the first); key i's translation y is i.
RpHAnimAnimation* MakeAnimation(int32_t bones, float duration)
{
    // The keys are ordered by time, not by bone: all the bones at 0, then all the bones at
    // `duration`. With 3 bones, keys 0 to 2 are the first set and keys 3 to 5 the second, and key
    // 4 links back to key 1.
    RpHAnimAnimation* animation = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, bones * 2, 0, duration);
    auto* keys = static_cast<RpHAnimStdKeyFrame*>(animation->pFrames);
    for (int32_t i = 0; i < bones * 2; ++i)
    {
        RpHAnimStdKeyFrame& key = keys[i];
        key.prevFrame = i < bones ? -1 : i - bones;
        key.time = i < bones ? 0.0f : duration;
        // The identity rotation, so that the translation alone tells the keys apart.
        key.q = {{0, 0, 0}, 1};
        key.t = {0, static_cast<float>(i), 0};
    }
    return animation;
}

std::vector<uint8_t> AnimationBytes(int32_t bones, float duration)
{
    RpHAnimAnimation* animation = MakeAnimation(bones, duration);
    WriteStream out;
    EXPECT_NE(RpHAnimAnimationStreamWrite(animation, out), nullptr);
    RpHAnimAnimationDestroy(animation);
    // The animation is already destroyed here; the bytes are an independent copy of its chunk.
    return out.Finish();
}

std::vector<uint8_t> SplineBytes(const std::vector<RwV3d>& points)
{
    // The type is an open curve, which does not join its last point to its first.
    RpSpline* spline =
        RpSplineCreate(static_cast<RwInt32>(points.size()), rpSPLINETYPEOPENLOOPBSPLINE, points.data());
    WriteStream out;
    EXPECT_NE(RpSplineStreamWrite(spline, out), nullptr);
    RpSplineDestroy(spline);
    return out.Finish();
}

// The file owns the sequence. The returned pointer stays valid when more are added, because the
// vector holds unique_ptrs and moves those, not the sequences.
CSequenceData* AddSequence(CCharFile& file, const char* name, const char* anim, float duration)
{
    auto sequence = std::make_unique<CSequenceData>();
    rt::CopyBounded(sequence->m_Name, sizeof sequence->m_Name, name);
    rt::CopyBounded(sequence->m_File, sizeof sequence->m_File, anim);
    // A fixed source name, as the tests that use this helper do not look at it.
    rt::CopyBounded(sequence->m_Source, sizeof sequence->m_Source, "src");
    sequence->m_Duration = duration;
    sequence->m_EndTime = duration;
    file.m_Sequences.push_back(std::move(sequence));
    return file.m_Sequences.back().get();
}

// A skinned model of three bones under a root that holds the skeleton.
std::vector<uint8_t> SkinnedModelBytes()
{
    RpClump* clump = RpClumpCreate();
    RwFrame* root = RwFrameCreate();
    RpClumpSetFrame(clump, root);
    const RwInt32 ids[3] = {10, 11, 12};
    // Each new bone becomes the parent of the next, which gives the chain root, 10, 11, 12.
    RwFrame* parent = root;
    for (RwInt32 id : ids)
    {
        RwFrame* bone = RwFrameCreate();
        RwFrameAddChild(parent, bone);
        RpHAnimFrameSetID(bone, id);
        parent = bone;
    }
    const RwUInt32 flags[3] = {0, 0, 3};
    RpHAnimHierarchy* hierarchy = RpHAnimHierarchyCreate(3, flags, ids, 0, 36);
    // The hierarchy is tied to the root from both sides: it knows its parent frame, and the frame
    // carries it, so it is written out with the clump.
    hierarchy->parentFrame = root;
    RpHAnimFrameSetHierarchy(root, hierarchy);

    RpGeometry* geometry = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
    RpMaterial* material = RpMaterialCreate();
    _rpMaterialListAppendMaterial(&geometry->matList, material);
    // The material list holds its own reference, so the local one is given up. The geometry is
    // handled the same way once the atomic has it.
    RpMaterialDestroy(material);
    RpGeometryGetTriangles(geometry)[0] = {{0, 1, 2}, 0};
    // Unlocking builds the meshes from the triangles, so the triangle has to be set before it.
    RpGeometryUnlock(geometry);
    // The weights of a vertex add up to 1, and the bone indices are packed one to a byte, lowest
    // first. The third vertex has 0x0201: half its weight on bone 1 and half on bone 2.
    const RwMatrixWeights weights[3] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    const RwUInt32 indices[3] = {0, 1, 0x0201};
    RwMatrix matrices[3] = {};
    for (RwMatrix& matrix : matrices)
        RwMatrixSetIdentity(&matrix);
    RpSkinGeometrySetSkin(geometry, SkinCreateSkinData(3, 3, weights, indices, matrices));
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetFrame(atomic, root);
    RpAtomicSetGeometry(atomic, geometry, 0);
    RpGeometryDestroy(geometry);
    RpClumpAddAtomic(clump, atomic);

    WriteStream out;
    EXPECT_NE(RpClumpStreamWrite(clump, out), nullptr);
    // Destroying the clump also releases the atomic added to it, so the function leaves just the
    // bytes.
    RpClumpDestroy(clump);
    return out.Finish();
}

class AssetsSequenceDataTest : public CAnimEngineTest
{
protected:
    void SetUp() override
    {
        CAnimEngineTest::SetUp();
        // Loaders get this as a prefix, so it needs the closing slash. The "chars" folder below
        // must exist before a test writes into it.
        m_Folder = m_Temp.Path().string() + "/";
        std::filesystem::create_directory(m_Temp.Path() / "chars");
    }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        m_Temp.WriteFile(name, bytes);
    }

    CTempFolder m_Temp;
    std::string m_Folder;
    CCapturedTrace m_Trace;
};

TEST_F(AssetsSequenceDataTest, AnimationsOfFewBonesAreFacial)
{
    WriteFile("chars/face.anm", AnimationBytes(20, 1.0f));
    WriteFile("chars/body.anm", AnimationBytes(56, 1.5f));
    CSequenceData face;
    rt::CopyBounded(face.m_Name, sizeof face.m_Name, "SMILE");
    // The extension is replaced, not used: face.xyz has to lead to face.anm.
    rt::CopyBounded(face.m_File, sizeof face.m_File, "face.xyz");
    face.m_Duration = 1.0f;
    face.LoadAnimation(m_Folder.c_str(), false);
    ASSERT_NE(face.m_Animation, nullptr);
    // The flag was not set beforehand; the loader sets it from the low bone count and says so. The
    // 56 bones of the second animation leave it clear.
    EXPECT_EQ(face.m_Facial, 1);
    // The brackets in the message are empty because m_Source was left empty.
    EXPECT_NE(m_Trace.Take().find("Reading SMILE (), number of bones is 20 and not a facial animation: "
                                  "setting as facial animation\n"),
              std::string::npos);

    CSequenceData body;
    rt::CopyBounded(body.m_Name, sizeof body.m_Name, "SERVE");
    rt::CopyBounded(body.m_File, sizeof body.m_File, "body.anm");
    body.m_Duration = 2.0f;
    body.LoadAnimation(m_Folder.c_str(), false);
    ASSERT_NE(body.m_Animation, nullptr);
    EXPECT_EQ(body.m_Facial, 0);
    // The duration in the animation file wins over the one the sequence carried.
    EXPECT_EQ(body.m_Duration, 1.5f);
    EXPECT_NE(m_Trace.Take().find("Reading SERVE (), duration is 1.50 (we thought it was 2.00)\n"),
              std::string::npos);
    // The animations belong to the engine's memory, so they are released while it still runs. The
    // pointer is reset to null as well.
    face.DestroyAssets();
    body.DestroyAssets();
    EXPECT_EQ(face.m_Animation, nullptr);
}

TEST_F(AssetsSequenceDataTest, HeightOffsetRaisesTheRootBoneOnly)
{
    WriteFile("chars/body.anm", AnimationBytes(40, 1.0f));
    // With 40 bones the root has keys 0 and 40. The offset must reach both, or the body would sink
    // back during the animation, and must leave the neighbours 1 and 41 alone.
    CSequenceData sequence;
    rt::CopyBounded(sequence.m_File, sizeof sequence.m_File, "body.anm");
    sequence.m_Duration = 1.0f;
    sequence.m_HeightOffset = 0.1f;
    sequence.m_Contact.m_Position[1] = 1.0f;
    sequence.LoadAnimation(m_Folder.c_str(), true);
    ASSERT_NE(sequence.m_Animation, nullptr);
    const auto* keys = static_cast<const RpHAnimStdKeyFrame*>(sequence.m_Animation->pFrames);
    EXPECT_FLOAT_EQ(keys[0].t.y, 0.1f);
    EXPECT_FLOAT_EQ(keys[40].t.y, 40.1f); // the root bone's second key
    EXPECT_FLOAT_EQ(keys[1].t.y, 1.0f);
    EXPECT_FLOAT_EQ(keys[41].t.y, 41.0f);
    // The contact point moves up with the body: 1.0 + 0.1.
    EXPECT_FLOAT_EQ(sequence.m_Contact.m_Position[1], 1.1f);
    // A second load keeps what it has.
    sequence.LoadAnimation(m_Folder.c_str(), true);
    // Reading through the old pointer relies on the animation not being replaced. Applying the
    // offset a second time would give 0.2.
    EXPECT_FLOAT_EQ(keys[0].t.y, 0.1f);
    sequence.DestroyAssets();
}

TEST_F(AssetsSequenceDataTest, ContactOffsetFollowsTheRootSpline)
{
    WriteFile("chars/run.anm", AnimationBytes(40, 2.0f));
    // The spline shares the animation's base name. It is loaded because m_RootSpline is set below.
    WriteFile("chars/run.spl", SplineBytes({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}}));
    CSequenceData sequence;
    rt::CopyBounded(sequence.m_File, sizeof sequence.m_File, "run.anm");
    sequence.m_Duration = 2.0f;
    sequence.m_StartTime = 0.5f;
    sequence.m_Contact.m_Time = 1.0f;
    sequence.m_Contact.m_Position[0] = 0.25f;
    sequence.m_RootSpline = 1;
    sequence.LoadAnimation(m_Folder.c_str(), false);
    ASSERT_NE(sequence.m_Spline, nullptr);
    RwV3d a;
    RwV3d b;
    // The contact time counts from the start time, and both are divided by the duration: the start
    // is at 0.5 / 2 = 0.25 and the contact at (0.5 + 1.0) / 2 = 0.75 of the spline.
    RpSplineFindPosition(sequence.m_Spline, rpSPLINEPATHSMOOTH, 0.25f, &a, nullptr);
    RpSplineFindPosition(sequence.m_Spline, rpSPLINEPATHSMOOTH, 0.75f, &b, nullptr);
    RwV3d offset;
    sequence.GetContactOffset(&offset);
    // The spline runs along z alone, so x shows the contact position and z shows the movement
    // between the two points.
    EXPECT_FLOAT_EQ(offset.x, 0.25f);
    EXPECT_NEAR(offset.z, b.z - a.z, 1e-5f);
    EXPECT_GT(offset.z, 1.0f);

    // No playing time: no movement along the spline, and no NaN.
    sequence.m_Duration = 0.0f;
    // Both fractions above divide by the duration, so zero needs its own path.
    sequence.GetContactOffset(&offset);
    EXPECT_EQ(offset.z, 0.0f);
    // Without the flag, only the contact position.
    sequence.m_Duration = 2.0f;
    sequence.m_RootSpline = 0;
    // The spline is still loaded here, so it is the flag that decides, not the pointer.
    sequence.GetContactOffset(&offset);
    EXPECT_EQ(offset.z, 0.0f);
    sequence.DestroyAssets();
}

TEST_F(AssetsSequenceDataTest, OpeningDropsSequencesWhoseAnimationIsMissing)
{
    WriteFile("chars/a.anm", AnimationBytes(40, 1.0f));
    WriteFile("chars/c.anm", AnimationBytes(40, 1.0f));
    CCharFile source;
    AddSequence(source, "A", "a.anm", 1.0f);
    AddSequence(source, "B", "b.anm", 1.0f);
    AddSequence(source, "C", "c.anm", 1.0f);
    // An empty file name counts as a missing animation and is reported with nothing after "file".
    AddSequence(source, "D", "", 1.0f);
    const std::string path = m_Folder + "moves.chr";
    ASSERT_TRUE(source.Write(path.c_str()));
    CCharFile file;
    ASSERT_TRUE(file.Open(path.c_str(), true, false, true, nullptr));
    // Two of the four sequences are dropped, and the open itself still succeeds.
    ASSERT_EQ(file.m_Sequences.size(), 2u);
    // The remaining sequences close up, so C moves from index 2 to 1. An index taken from the
    // file's order is not valid after opening.
    EXPECT_EQ(file.FindSequence("C"), 1);
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("Cannot read sequence: 'B' (file b.anm)\n"), std::string::npos);
    EXPECT_NE(log.find("Cannot read sequence: 'D' (file )\n"), std::string::npos);
    EXPECT_EQ(file.GetSequenceAnimation(1), file.m_Sequences[1]->m_Animation);
    // Index 2 is one past the end and must give null instead of reading outside the list.
    EXPECT_EQ(file.GetSequenceAnimation(2), nullptr);
}

TEST_F(AssetsSequenceDataTest, InlineSplineOfOldFilesIsRead)
{
    CCharFile source;
    AddSequence(source, "RUN", "run.anm", 1.0f);
    AddSequence(source, "WALK", "walk.anm", 1.0f);
    WriteStream out;
    // Writes the layout of file version 113, in which a sequence record may be followed by its
    // spline.
    ASSERT_TRUE(source.Write(out, 113));
    std::vector<uint8_t> plain = out.Finish();
    size_t chunk = 0;
    // Walks the chunks: each has a 12-byte header with its payload length at offset 4, so the next
    // one starts 12 + length bytes on.
    while (GetU32(plain, chunk) != chrID_SEQUENCEDATA)
        chunk += 12 + GetU32(plain, chunk + 4);
    // The payload is a 4-byte count and two records of equal size. The sum also relies on the
    // sequences being the last chunk in the file.
    const size_t recordSize = (plain.size() - chunk - 12 - 4) / 2;
    // The spline flag is the last four bytes of a record; this is where the first record's begins.
    const size_t flagAt = chunk + 12 + 4 + recordSize - 4;
    // Sets the first record's flag and inserts the chunk right behind it, before the second
    // record. It works on a copy, so both cases below start from the same plain file.
    auto withSpline = [&](const std::vector<uint8_t>& spline)
    {
        std::vector<uint8_t> bytes = plain;
        bytes[flagAt] = 1;
        bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(flagAt + 4), spline.begin(), spline.end());
        // The enclosing chunk has grown by the inserted bytes, so its length must follow, written
        // lowest byte first.
        const uint32_t length = GetU32(bytes, chunk + 4) + static_cast<uint32_t>(spline.size());
        for (int i = 0; i < 4; ++i)
            bytes[chunk + 4 + i] = static_cast<uint8_t>(length >> (8 * i));
        return bytes;
    };

    CCharFile file;
    {
        const std::vector<uint8_t> bytes =
            withSpline(SplineBytes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
        ReadStream in(bytes);
        ASSERT_TRUE(file.Read(in, ""));
    }
    ASSERT_EQ(file.m_Sequences.size(), 2u);
    EXPECT_EQ(file.m_Sequences[0]->m_RootSpline, 1);
    ASSERT_NE(file.m_Sequences[0]->m_Spline, nullptr);
    EXPECT_EQ(file.m_Sequences[0]->m_Spline->numCtrlPoints, 4);
    // Finding WALK intact shows that the reader stopped exactly at the spline's end; one byte off
    // would garble the second record.
    EXPECT_STREQ(file.m_Sequences[1]->m_Name, "WALK");
    EXPECT_EQ(file.m_Sequences[1]->m_Spline, nullptr);

    // A spline chunk that does not read: consumed, the flag cleared.
    CCharFile bad;
    // A spline chunk with a 40-byte payload that the spline reader rejects. Its header still gives
    // the length, so the reader can step over it to the next record.
    const std::vector<uint8_t> badBytes =
        withSpline(Bytes().Chunk(rwID_SPLINE, Bytes().Zeros(32).I32(1).I32(1)).Data());
    ReadStream in(badBytes);
    ASSERT_TRUE(bad.Read(in, ""));
    ASSERT_EQ(bad.m_Sequences.size(), 2u);
    // Cleared because no spline was loaded; a flag left set would promise one.
    EXPECT_EQ(bad.m_Sequences[0]->m_RootSpline, 0);
    EXPECT_STREQ(bad.m_Sequences[1]->m_Name, "WALK");
}

TEST_F(AssetsSequenceDataTest, RegistryRefusesTheHundredAndFirstAnimation)
{
    WriteFile("one.anm", AnimationBytes(2, 1.0f));
    CClumps clumps;
    clumps.SetPath(m_Temp.Path().c_str());
    EXPECT_FALSE(clumps.LoadAnimation("missing.anm"));
    // A failed load takes no slot.
    EXPECT_EQ(clumps.m_AnimationCount, 0);
    // Loading the same name again is not merged with the earlier load: each call takes a new slot.
    for (int32_t i = 0; i < CLUMPS_MAX_ANIMATIONS; ++i)
        ASSERT_TRUE(clumps.LoadAnimation("one.anm")) << i;
    EXPECT_FALSE(clumps.LoadAnimation("one.anm"));
    EXPECT_EQ(clumps.m_AnimationCount, CLUMPS_MAX_ANIMATIONS);
    // The test frees the animations itself, one for each load.
    for (RpHAnimAnimation* animation : clumps.m_Animations)
        RpHAnimAnimationDestroy(animation);
}

// The players' move set as the game reads it: a character file, a skinned
// model and two animations in the main archive.
TEST_F(AssetsSequenceDataTest, LoadsACharacterFromTheArchive)
{
    CCharFile source;
    // The name PLAYER ties the parts together: the character lists it as a clump name, and the
    // clump record of that name leads to the model file.
    auto record = std::make_unique<CCharClumpData>();
    rt::CopyBounded(record->m_Name, sizeof record->m_Name, "PLAYER");
    rt::CopyBounded(record->m_File, sizeof record->m_File, "player.dff");
    source.m_ClumpRecords.push_back(std::move(record));
    auto character = std::make_unique<CCharacterData>();
    rt::CopyBounded(character->m_Name, sizeof character->m_Name, "PLAYER");
    CCharName clumpName = {};
    rt::CopyBounded(clumpName.data(), clumpName.size(), "PLAYER");
    character->m_ClumpNames.push_back(clumpName);
    source.m_Characters.push_back(std::move(character));
    AddSequence(source, "SERVE", "serve.anm", 1.0f);
    AddSequence(source, "LOB", "lob.anm", 0.5f);
    WriteStream chr;
    ASSERT_TRUE(source.Write(chr));

    pak::PakBuilder builder;
    // The character file lies at the top of the archive, its model and animations under CHARS. The
    // records use lower case and the archive upper case, so the lookup must ignore case.
    ASSERT_TRUE(builder.AddFile("NEWMOVES.CHR", chr.Finish()));
    ASSERT_TRUE(builder.AddFile("CHARS\\PLAYER.DFF", SkinnedModelBytes()));
    ASSERT_TRUE(builder.AddFile("CHARS\\SERVE.ANM", AnimationBytes(3, 1.0f)));
    ASSERT_TRUE(builder.AddFile("CHARS\\LOB.ANM", AnimationBytes(3, 0.5f)));
    ASSERT_TRUE(gc_PakFile.Open(m_Temp.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
    // From here the kit's file access goes to the archive opened just above.
    ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
    // Taken after the archive and the file system are set up, so that what they hold does not
    // count as a leak of the character file.
    const size_t baseline = LiveAllocations();
    {
        // The inner block destroys the file before the allocations are counted again.
        CCharFile file;
        ASSERT_TRUE(file.Open("NEWMOVES.CHR", true, true, true, nullptr));
        ASSERT_EQ(file.m_Characters.size(), 1u);
        const CCharacterData& player = *file.m_Characters[0];
        ASSERT_TRUE(player.IsLoaded());
        ASSERT_NE(player.m_Hierarchy, nullptr);
        EXPECT_EQ(player.m_Hierarchy->numNodes, 3);
        EXPECT_NE(RpSkinGeometryGetSkin(RpAtomicGetGeometry(player.m_Atomics[0])), nullptr);
        ASSERT_EQ(file.m_Sequences.size(), 2u);
        EXPECT_EQ(file.m_Sequences[1]->m_Animation->duration, 0.5f);
        // Three bones are few enough for the loader to set the facial flag, although the file did
        // not ask for it.
        EXPECT_EQ(file.m_Sequences[1]->m_Facial, 1);

        RwFrame* parent = RwFrameCreate();
        RpHAnimHierarchy* instance = player.CreateHAnimHierarchy(parent, true);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->numNodes, 3);
        EXPECT_EQ(instance->parentFrame, parent);
        // Both bits of the mask have to be set; other flags are left open.
        EXPECT_EQ(instance->flags & 0x5000, 0x5000);
        // The instance and its parent frame belong to the caller. Without these two calls the
        // count after the block would be off, and likewise for the cloned frames below.
        RpHAnimHierarchyDestroy(instance);
        RwFrameDestroy(parent);
        RwFrame* copy = player.CloneFrameHierarchy();
        ASSERT_NE(copy, nullptr);
        RwFrameDestroyHierarchy(copy);
    }
    EXPECT_EQ(LiveAllocations(), baseline) << "the file's destruction freed everything";
    // Undone in reverse order: the kit stops using the archive before it is closed.
    gc_PlatformPC.RemoveFileSystem();
    gc_PakFile.Close();
}

} // namespace
