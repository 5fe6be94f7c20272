/*
 * Tests reading and writing whole clumps: frames, geometries, atomics, lights and cameras, and how
 * they refer to each other by index. Small builders make one chunk apiece, ClumpParts describes a
 * clump, and ClumpChunk joins the pieces in file order, so a test changes one part and keeps the
 * rest valid. ReadClump then finds the clump header and hands the payload to the reader, and
 * AtomicsOf and LightsOf collect the contents for checking. Failure tests compare LiveAllocations
 * before and after a read, so the starting count must be taken once the input bytes exist.
 * Geometry input comes from the library's own writer, so these tests also depend on that writer
 * working.
 */
#include "assets/clump_stream.h"

#include <cstring>
#include <random>

#include "assets/chunk_stream.h"
#include "assets/frame_list_stream.h"
#include "assets/geometry_stream.h"
#include "assets/light_stream.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

// A geometry of one triangle and one material, written by the writer.
Bytes GeometryChunk()
{
    RpGeometry* geometry = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
    RpMaterial* material = RpMaterialCreate();
    // The list takes its own reference to the material, so the one from the creation is given up
    // straight after and the geometry's destruction frees the material.
    _rpMaterialListAppendMaterial(&geometry->matList, material);
    RpMaterialDestroy(material);
    RpTriangle& t = RpGeometryGetTriangles(geometry)[0];
    // Corners 0, 1 and 2 with material index 0, the one just appended. The triangle has to be
    // filled in before the unlock, which ends the editing of the geometry.
    t = {{0, 1, 2}, 0};
    RpGeometryUnlock(geometry);
    WriteStream out;
    RpGeometryStreamWrite(geometry, out);
    RpGeometryDestroy(geometry);
    std::vector<uint8_t> bytes = out.Finish();
    return Bytes().Raw(bytes.data(), bytes.size());
}

// A frame list of a root and count - 1 children of it (parents may be set),
// each frame unrotated at its position (the origin where none is given).
Bytes FrameListChunk(const std::vector<int32_t>& parents, const std::vector<RwV3d>& positions = {})
{
    Bytes block;
    block.U32(static_cast<uint32_t>(parents.size()));
    for (size_t i = 0; i < parents.size(); ++i)
    {
        const RwV3d pos = i < positions.size() ? positions[i] : RwV3d{0, 0, 0};
        // Three rows of an identity rotation. With the position, the parent index and a last word
        // of 0, a frame takes 9 + 3 + 1 + 1 = 14 words, or 56 bytes.
        block.F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
        block.F32(pos.x).F32(pos.y).F32(pos.z).I32(parents[i]).U32(0);
    }
    Bytes payload;
    payload.Chunk(rwID_STRUCT, block);
    // The extensions follow the record as one chunk per frame, even when empty, so their number
    // must match the frame count.
    for (size_t i = 0; i < parents.size(); ++i)
        payload.Header(rwID_EXTENSION, 0);
    return Bytes().Chunk(rwID_FRAMELIST, payload);
}

// The frame and geometry arguments are indices into the clump's lists. An embedded geometry goes
// between the record and the extension and is meant for clumps whose geometry list is empty. The
// record's third word, 5, is the atomic's flags.
Bytes AtomicChunk(int32_t frame, int32_t geometry, const Bytes& embedded = Bytes(),
                  const Bytes& extension = Bytes())
{
    Bytes payload;
    payload.Chunk(rwID_STRUCT, Bytes().I32(frame).I32(geometry).U32(5).U32(0)).Append(embedded);
    payload.Chunk(rwID_EXTENSION, extension);
    return Bytes().Chunk(rwID_ATOMIC, payload);
}

Bytes LightChunk(float red, uint32_t typeAndFlags)
{
    Bytes payload;
    // The record holds radius, red, green, blue, a cone value and one word with the type in its
    // upper half and the flags in its lower: 0x810003 is type 0x81 with flags 3. Green and blue
    // are fixed at 0.5, so a red of 0.5 makes a grey light and another value a coloured one.
    payload.Chunk(rwID_STRUCT, Bytes().F32(5).F32(red).F32(0.5f).F32(0.5f).F32(-0.5f).U32(typeAndFlags))
        .Header(rwID_EXTENSION, 0);
    return Bytes().Chunk(rwID_LIGHT, payload);
}

// A CAMERA chunk: view window w x 0.75w, offset (0.25, 0), the planes, fog
// half way and the projection.
Bytes CameraChunk(float window, float nearPlane, float farPlane, uint32_t projection)
{
    Bytes record;
    record.F32(window).F32(0.75f * window).F32(0.25f).F32(0.0f).F32(nearPlane).F32(farPlane);
    // The fog distance is the middle of the planes: 0.1 and 100 give 50.05. The whole record is
    // eight words, 32 bytes.
    record.F32(0.5f * (nearPlane + farPlane)).U32(projection);
    return Bytes().Chunk(rwID_CAMERA, Bytes().Chunk(rwID_STRUCT, record).Header(rwID_EXTENSION, 0));
}

// The description of a clump for ClumpChunk, which takes the counts in the clump's record from the
// sizes of these lists. Frames are given as parent indices, -1 for a root, so the default is a
// root with two children. A geometry count of 0 means that atomics have to bring their own.
struct ClumpParts
{
    uint32_t stamp = 0x0C02FFFF;
    std::vector<int32_t> frames = {-1, 0, 0};
    std::vector<RwV3d> positions;
    int geometries = 1;
    std::vector<Bytes> atomics;
    // The index of the light's frame, paired with the finished chunk.
    std::vector<std::pair<int32_t, Bytes>> lights;
    std::vector<int32_t> cameras;
    Bytes camera = CameraChunk(0.5f, 0.1f, 100.0f, 1); // every camera's chunk
    Bytes extension;
};

Bytes ClumpChunk(const ClumpParts& parts)
{
    Bytes counts;
    counts.U32(static_cast<uint32_t>(parts.atomics.size()));
    // Up to version 0x33000 the record is the atomic count alone; later ones add the light and
    // camera counts. A reader that picks the wrong form would take its counts from the wrong
    // bytes.
    if (ChunkStampVersion(parts.stamp) > 0x33000)
        counts.U32(static_cast<uint32_t>(parts.lights.size()))
            .U32(static_cast<uint32_t>(parts.cameras.size()));
    Bytes geometryList;
    geometryList.Chunk(rwID_STRUCT, Bytes().I32(parts.geometries));
    for (int i = 0; i < parts.geometries; ++i)
        geometryList.Append(GeometryChunk());
    Bytes payload;
    // The clump's stamp goes on its record and its outer header. The nested chunks keep the
    // default stamp, so an old clump can be tried without making its contents old too.
    payload.Chunk(rwID_STRUCT, counts, parts.stamp).Append(FrameListChunk(parts.frames, parts.positions));
    payload.Chunk(rwID_GEOMETRYLIST, geometryList);
    for (const Bytes& atomic : parts.atomics)
        payload.Append(atomic);
    // Lights and cameras do not hold a frame index themselves, unlike atomics, so a small record
    // with the index stands before each of them.
    for (const auto& [frame, light] : parts.lights)
        payload.Chunk(rwID_STRUCT, Bytes().I32(frame)).Append(light);
    for (int32_t frame : parts.cameras)
        payload.Chunk(rwID_STRUCT, Bytes().I32(frame)).Append(parts.camera);
    payload.Chunk(rwID_EXTENSION, parts.extension);
    return Bytes().Chunk(rwID_CLUMP, payload, parts.stamp);
}

// Returns null both when no acceptable clump header is found and when the clump fails to read.
// Finding the header consumes it, which leaves the stream at the payload where RpClumpStreamRead
// starts. The caller owns the clump and must destroy it.
RpClump* ReadClump(const std::vector<uint8_t>& bytes)
{
    ReadStream in(bytes);
    if (!RwStreamFindChunk(in, rwID_CLUMP, nullptr, nullptr))
        return nullptr;
    return RpClumpStreamRead(in);
}

// Collects the atomics in the order the clump walks them. Tests index the result as if it were
// file order, so atomics[0] is the first one in the file.
std::vector<RpAtomic*> AtomicsOf(RpClump* clump)
{
    std::vector<RpAtomic*> atomics;
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data)
        {
            static_cast<std::vector<RpAtomic*>*>(data)->push_back(atomic);
            // Returning the atomic keeps the walk going; a null would end it early.
            return atomic;
        },
        &atomics);
    return atomics;
}

std::vector<RpLight*> LightsOf(RpClump* clump)
{
    std::vector<RpLight*> lights;
    RpClumpForAllLights(
        clump,
        [](RpLight* light, void* data)
        {
            static_cast<std::vector<RpLight*>*>(data)->push_back(light);
            return light;
        },
        &lights);
    return lights;
}

class AssetsClumpStreamTest : public AssetEngineTest
{
};

TEST_F(AssetsClumpStreamTest, AtomicsShareTheListedGeometryAndLightsTakeTheirFrames)
{
    ClumpParts parts;
    parts.geometries = 2;
    // Both atomics name geometry 0, so geometry 1 stays unused and must be freed once the list is
    // let go. They stand on frames 1 and 2, and the light and the camera below are checked against
    // those same two frames.
    parts.atomics = {AtomicChunk(1, 0), AtomicChunk(2, 0)};
    parts.lights = {{2, LightChunk(0.5f, 0x810003)}};
    parts.cameras = {1};
    Bytes file = ClumpChunk(parts);
    RpClump* clump = ReadClump(file.Data());
    ASSERT_NE(clump, nullptr);
    std::vector<RpAtomic*> atomics = AtomicsOf(clump);
    ASSERT_EQ(atomics.size(), 2u);
    RwFrame* root = RpClumpGetFrame(clump);
    EXPECT_EQ(RwFrameGetParent(RpAtomicGetFrame(atomics[0])), root);
    EXPECT_NE(RpAtomicGetFrame(atomics[0]), RpAtomicGetFrame(atomics[1]));
    EXPECT_EQ(RpAtomicGetGeometry(atomics[0]), RpAtomicGetGeometry(atomics[1]));
    EXPECT_EQ(RpAtomicGetGeometry(atomics[0])->refCount, 2); // the unused geometry went with the list
    EXPECT_EQ(RpAtomicGetFlags(atomics[0]), 5u);
    std::vector<RpLight*> lights = LightsOf(clump);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(RpLightGetFrame(lights[0]), RpAtomicGetFrame(atomics[1]));
    EXPECT_EQ(RpLightGetType(lights[0]), 0x81);
    EXPECT_EQ(RpLightGetFlags(lights[0]), 3u);
    // Red 0.5 equals the fixed green and blue, so the reader has to mark the light as having no
    // colour of its own.
    EXPECT_TRUE(lights[0]->object.object.privateFlags & rpLIGHTPRIVATENOCHROMA);
    std::vector<RwCamera*> cameras;
    RpClumpForAllCameras(
        clump,
        [](RwCamera* camera, void* data)
        {
            static_cast<std::vector<RwCamera*>*>(data)->push_back(camera);
            return camera;
        },
        &cameras);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(RwCameraGetFrame(cameras[0]), RpAtomicGetFrame(atomics[0]));
    // The height is 0.75 times the width: 0.75 * 0.5 = 0.375.
    EXPECT_FLOAT_EQ(RwCameraGetViewWindow(cameras[0])->y, 0.375f);
    EXPECT_FLOAT_EQ(RwCameraGetViewOffset(cameras[0])->x, 0.25f);
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(cameras[0]), 100.0f);
    EXPECT_FLOAT_EQ(RwCameraGetFogDistance(cameras[0]), 50.05f);
    EXPECT_EQ(RwCameraGetProjection(cameras[0]), rwPERSPECTIVE);

    // Written back (of the size the writer gives) and read again, the light
    // and the camera come back on the same frames with the same values.
    WriteStream out;
    ASSERT_NE(RpClumpStreamWrite(clump, out), nullptr);
    const std::vector<uint8_t> written = out.Finish();
    // RpClumpStreamGetSize counts the payload alone, so the clump's own 12-byte header is added.
    EXPECT_EQ(written.size(), 12u + static_cast<uint32_t>(RpClumpStreamGetSize(clump)));
    RpClump* again = ReadClump(written);
    ASSERT_NE(again, nullptr);
    std::vector<RwCamera*> cameras2;
    RpClumpForAllCameras(
        again,
        [](RwCamera* camera, void* data)
        {
            static_cast<std::vector<RwCamera*>*>(data)->push_back(camera);
            return camera;
        },
        &cameras2);
    ASSERT_EQ(cameras2.size(), 1u);
    ASSERT_EQ(LightsOf(again).size(), 1u);
    const std::vector<RpAtomic*> atomics2 = AtomicsOf(again);
    EXPECT_EQ(RwCameraGetFrame(cameras2[0]), RpAtomicGetFrame(atomics2[0]));
    EXPECT_EQ(RpLightGetFrame(LightsOf(again)[0]), RpAtomicGetFrame(atomics2[1]));
    EXPECT_EQ(memcmp(RwCameraGetViewWindow(cameras2[0]), RwCameraGetViewWindow(cameras[0]), sizeof(RwV2d)),
              0);
    EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(cameras2[0]), 0.1f);
    EXPECT_FLOAT_EQ(RwCameraGetFogDistance(cameras2[0]), 50.05f);
    EXPECT_EQ(RpLightGetType(LightsOf(again)[0]), 0x81);
    RpClumpDestroy(again);
    RpClumpDestroy(clump);
}

TEST_F(AssetsClumpStreamTest, CamerasThatNoViewCanHaveFailTheClumpWithoutLeaks)
{
    const struct
    {
        const char* what;
        Bytes camera;
    } cases[] = {
        {"view window 0", CameraChunk(0.0f, 0.1f, 100.0f, 1)},
        {"near plane 0", CameraChunk(0.5f, 0.0f, 100.0f, 1)},
        {"far before near", CameraChunk(0.5f, 10.0f, 1.0f, 1)},
        {"not a number", CameraChunk(std::nanf(""), 0.1f, 100.0f, 1)},
        {"projection 3", CameraChunk(0.5f, 0.1f, 100.0f, 3)},
        {"record cut short", Bytes().Chunk(rwID_CAMERA, Bytes().Chunk(rwID_STRUCT, Bytes().Zeros(20)))},
    };
    for (const auto& c : cases)
    {
        ClumpParts parts;
        parts.atomics = {AtomicChunk(0, 0)};
        parts.cameras = {0};
        parts.camera = c.camera;
        const std::vector<uint8_t> bytes = ClumpChunk(parts).Data();
        // By the time the camera is reached, the frames, the geometry and the atomic have already
        // been read, so a failure here has all of those to release.
        const size_t before = LiveAllocations();
        EXPECT_EQ(ReadClump(bytes), nullptr) << c.what;
        EXPECT_EQ(LiveAllocations(), before) << c.what;
    }
}

TEST_F(AssetsClumpStreamTest, OldClumpsReadNoLights)
{
    ClumpParts parts;
    // 0x33000 is the last version whose record has just the atomic count.
    parts.stamp = ChunkStampPack(0x33000, 0xFFFF);
    parts.atomics = {AtomicChunk(0, 0)};
    Bytes file = ClumpChunk(parts);
    // A light after the atomics is passed over by the search for the
    // extension.
    std::vector<uint8_t> bytes = file.Data();
    Bytes light = Bytes().Chunk(rwID_STRUCT, Bytes().I32(0)).Append(LightChunk(1, 0x10001));
    // The last 12 bytes are the clump's empty extension, so the light lands between the atomic and
    // that extension.
    bytes.insert(bytes.end() - 12, light.Data().begin(), light.Data().end());
    // Byte 4 is the low byte of the clump's length. The inserted light adds 76: 16 for the record
    // with the frame index and 60 for the light chunk.
    bytes[4] = static_cast<uint8_t>(bytes[4] + light.Size());
    RpClump* clump = ReadClump(bytes);
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(RpClumpGetNumAtomics(clump), 1);
    EXPECT_EQ(RpClumpGetNumLights(clump), 0);
    RpClumpDestroy(clump);
}

TEST_F(AssetsClumpStreamTest, EmptyGeometryListEmbedsEachAtomicsGeometry)
{
    ClumpParts parts;
    parts.geometries = 0;
    // With no listed geometries, index 7 points at nothing and must be ignored in favour of the
    // embedded geometry. The two embedded copies stay separate, each with its atomic as sole
    // owner, hence the reference count of 1 below.
    parts.atomics = {AtomicChunk(0, 7, GeometryChunk()), AtomicChunk(1, 7, GeometryChunk())};
    RpClump* clump = ReadClump(ClumpChunk(parts).Data());
    ASSERT_NE(clump, nullptr);
    std::vector<RpAtomic*> atomics = AtomicsOf(clump);
    ASSERT_EQ(atomics.size(), 2u);
    EXPECT_NE(RpAtomicGetGeometry(atomics[0]), RpAtomicGetGeometry(atomics[1]));
    EXPECT_EQ(RpAtomicGetGeometry(atomics[0])->refCount, 1);
    RpClumpDestroy(clump);
}

TEST_F(AssetsClumpStreamTest, RightToRenderIsKeptAndWrittenBack)
{
    ClumpParts parts;
    parts.atomics = {
        AtomicChunk(0, 0, Bytes(), Bytes().Chunk(rwID_RIGHTTORENDER, Bytes().U32(0x0ABC).U32(9)))};
    RpClump* clump = ReadClump(ClumpChunk(parts).Data());
    ASSERT_NE(clump, nullptr);
    WriteStream out;
    ASSERT_NE(RpClumpStreamWrite(clump, out), nullptr);
    std::vector<uint8_t> bytes = out.Finish();
    RpClumpDestroy(clump);
    bool found = false;
    // Looks at every byte offset for a 12-byte header and its 8-byte payload, 20 bytes in all. The
    // stamp at i + 8 is not compared. Writing the bound as i + 20 <= size keeps it correct for
    // output shorter than 20 bytes, where size - 20 would wrap around.
    for (size_t i = 0; i + 20 <= bytes.size(); ++i)
        found = found || (GetU32(bytes, i) == rwID_RIGHTTORENDER && GetU32(bytes, i + 4) == 8 &&
                          GetU32(bytes, i + 12) == 0x0ABC && GetU32(bytes, i + 16) == 9);
    EXPECT_TRUE(found);
}

TEST_F(AssetsClumpStreamTest, WrittenClumpReadsBackEqual)
{
    RpClump* clump = RpClumpCreate();
    RwFrame* root = RwFrameCreate();
    RwFrame* arm = RwFrameCreate();
    RwFrame* hand = RwFrameCreate();
    // A chain three frames deep, so parent indices other than 0 get written as well: hand refers
    // to arm, not to the root.
    RwFrameAddChild(root, arm);
    RwFrameAddChild(arm, hand);
    RwV3d move = {0, 1, 2};
    RwFrameTranslate(hand, &move, rwCOMBINEREPLACE);
    RpClumpSetFrame(clump, root);
    Bytes geometryFile = GeometryChunk();
    ReadStream geometryIn(geometryFile.Data());
    // The bytes include the geometry's own header, which has to be passed before
    // RpGeometryStreamRead can take the payload.
    ASSERT_TRUE(RwStreamFindChunk(geometryIn, rwID_GEOMETRY, nullptr, nullptr));
    RpGeometry* geometry = RpGeometryStreamRead(geometryIn);
    for (RwFrame* frame : {arm, hand})
    {
        RpAtomic* atomic = RpAtomicCreate();
        RpAtomicSetFrame(atomic, frame);
        RpAtomicSetGeometry(atomic, geometry, 0);
        RpClumpAddAtomic(clump, atomic);
    }
    // Both atomics hold references by now, so this gives up the one from reading and leaves the
    // geometry to them.
    RpGeometryDestroy(geometry);
    RpLight* light = RpLightCreate(2);
    RwRGBAReal color = {0.25f, 0.5f, 0.75f, 1};
    RpLightSetColor(light, &color);
    RpLightSetRadius(light, 12);
    RpLightSetFrame(light, hand);
    RpClumpAddLight(clump, light);

    WriteStream out;
    ASSERT_NE(RpClumpStreamWrite(clump, out), nullptr);
    std::vector<uint8_t> bytes = out.Finish();
    ASSERT_EQ(bytes.size(), 12u + RpClumpStreamGetSize(clump));
    RpClump* back = ReadClump(bytes);
    ASSERT_NE(back, nullptr);
    std::vector<RpAtomic*> atomics = AtomicsOf(back);
    ASSERT_EQ(atomics.size(), 2u);
    // The same pointer, not two equal copies: a shared geometry is written once and both atomics
    // refer to it by index.
    EXPECT_EQ(RpAtomicGetGeometry(atomics[0]), RpAtomicGetGeometry(atomics[1]));
    RwFrame* backHand = RpAtomicGetFrame(atomics[1]);
    // The atomics were added for arm and then hand, so the frame of the second must hang below the
    // frame of the first, and that one below the root.
    EXPECT_EQ(RwFrameGetParent(backHand), RpAtomicGetFrame(atomics[0]));
    EXPECT_EQ(RwFrameGetParent(RpAtomicGetFrame(atomics[0])), RpClumpGetFrame(back));
    EXPECT_EQ(RwFrameGetMatrix(backHand)->pos.z, 2.0f);
    std::vector<RpLight*> lights = LightsOf(back);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(RpLightGetFrame(lights[0]), backHand);
    EXPECT_EQ(memcmp(RpLightGetColor(lights[0]), &color, sizeof color), 0);
    EXPECT_EQ(RpLightGetRadius(lights[0]), 12.0f);
    EXPECT_EQ(RpLightGetType(lights[0]), 2);
    // The cone value is compared with the light that was written, so the source clump has to live
    // until after this line.
    EXPECT_EQ(lights[0]->minusCosAngle, light->minusCosAngle);
    RpClumpDestroy(back);
    RpClumpDestroy(clump);
}

TEST_F(AssetsClumpStreamTest, ClumpWithoutFrameIsNotWritten)
{
    RpClump* clump = RpClumpCreate();
    EXPECT_EQ(RpClumpStreamGetSize(clump), 0);
    WriteStream out;
    EXPECT_EQ(RpClumpStreamWrite(clump, out), nullptr);
    // The missing frame must be noticed before the header goes out, or the stream would be left
    // with a chunk that has no contents.
    EXPECT_TRUE(out.Finish().empty());
    RpClumpDestroy(clump);
}

TEST_F(AssetsClumpStreamTest, ShortLightRecordReadsZeros)
{
    Bytes file;
    // Five of the six words: the one with type and flags is missing and has to read as 0. Blue is
    // 0.6 against 0.5 for the others, so the light counts as coloured. There is no light header,
    // because RpLightStreamRead starts after it.
    file.Chunk(rwID_STRUCT, Bytes().F32(1).F32(0.5f).F32(0.5f).F32(0.6f).F32(0)).Header(rwID_EXTENSION, 0);
    ReadStream in(file.Data());
    RpLight* light = RpLightStreamRead(in);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(RpLightGetType(light), 0);
    EXPECT_EQ(RpLightGetFlags(light), 0u);
    EXPECT_FALSE(light->object.object.privateFlags & rpLIGHTPRIVATENOCHROMA);
    RpLightDestroy(light);
}

// Frames without a parent after frame 0 are further roots, which a clump
// holds through frame 0: they stand where the file puts them and then move
// with the clump, and go with it.
TEST_F(AssetsClumpStreamTest, SecondRootStaysInPlaceUnderTheClumpsFrame)
{
    ClumpParts parts;
    parts.frames = {-1, -1, 1};
    // Frame 0 is moved to x = 3 so that careless linking shows up. The second root at (0, 0, 5)
    // needs the offset (-3, 0, 5) below it to stay in place; linked unchanged, it would carry the
    // hand to (3, 1, 5).
    parts.positions = {{3, 0, 0}, {0, 0, 5}, {0, 1, 0}};
    parts.atomics = {AtomicChunk(2, 0)};
    const size_t before = LiveAllocations();
    const size_t seen = Messages().size();
    RpClump* clump = ReadClump(ClumpChunk(parts).Data());
    ASSERT_NE(clump, nullptr);
    bool told = false;
    // Starts at the number of messages seen before the read, so that an older message cannot
    // satisfy the check.
    for (size_t i = seen; i < Messages().size(); ++i)
        told |= Messages()[i].find("second root") != std::string::npos;
    EXPECT_TRUE(told);
    RwFrame* root = RpClumpGetFrame(clump);
    RwFrame* hand = RpAtomicGetFrame(AtomicsOf(clump)[0]);
    RwFrame* second = RwFrameGetParent(hand);
    EXPECT_EQ(RwFrameGetParent(second), root);
    auto expectAt = [](RwFrame* frame, RwV3d want)
    {
        const RwV3d& pos = RwFrameGetLTM(frame)->pos;
        EXPECT_NEAR(pos.x, want.x, 1e-5f);
        EXPECT_NEAR(pos.y, want.y, 1e-5f);
        EXPECT_NEAR(pos.z, want.z, 1e-5f);
    };
    // The second root's (0, 0, 5) plus the hand's own (0, 1, 0), with nothing of the first root's
    // 3.
    expectAt(hand, {0, 1, 5});
    const RwV3d step{0, 0, -2};
    // Moving the clump's frame by -2 along z must carry the second root too, which takes the hand
    // from z = 5 to 3.
    RwFrameTranslate(root, &step, rwCOMBINEPOSTCONCAT);
    expectAt(hand, {0, 1, 3});
    RpClumpDestroy(clump);
    EXPECT_EQ(LiveAllocations(), before);
}

TEST_F(AssetsClumpStreamTest, BadClumpsFailWithNothingLeftBehind)
{
    // Starts from a valid clump with one atomic on frame 1 and applies a single change, so a case
    // fails for the reason in its name.
    auto with = [](auto change)
    {
        ClumpParts parts;
        parts.atomics = {AtomicChunk(1, 0)};
        change(parts);
        return ClumpChunk(parts);
    };
    // There are three frames and one geometry by default, so frame 3 and geometry 1 are the first
    // indices past the end. The extension cases hold a bare header that claims 40 or 4 bytes which
    // are not in the extension. The case without frames drops its atomic too, or the atomic's
    // frame index would be a second fault.
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"atomic frame beyond the list", with([](ClumpParts& p) { p.atomics.push_back(AtomicChunk(3, 0)); })},
        {"atomic geometry beyond the list",
         with([](ClumpParts& p) { p.atomics.push_back(AtomicChunk(0, 1)); })},
        {"light frame beyond the list", with(
                                            [](ClumpParts& p) {
                                                p.lights = {{5, LightChunk(1, 0x10001)}};
                                            })},
        {"no frames", with(
                          [](ClumpParts& p)
                          {
                              p.frames = {};
                              p.atomics = {};
                          })},
        {"atomic extension that overruns",
         with([](ClumpParts& p)
              { p.atomics.push_back(AtomicChunk(0, 0, Bytes(), Bytes().Header(0x999, 40))); })},
        {"clump extension that overruns",
         with([](ClumpParts& p) { p.extension = Bytes().Header(0x999, 4); })},
        {"missing atomic", with([](ClumpParts& p) { p.atomics = {}; })},
        {"embedded geometry missing", with([](ClumpParts& p) { p.geometries = 0; })},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes = c.file.Data();
        // The clump's header and its record's header take 12 + 12 = 24 bytes, so byte 24 is the
        // low byte of the atomic count. The builder wrote 0 there, as the atomics list is empty.
        if (std::string(c.name) == "missing atomic")
            bytes[24] = 1; // the record claims an atomic that is not there
        ReadStream in(bytes);
        size_t before = LiveAllocations();
        // The outer header is sound in all cases, so finding it must succeed and the error checked
        // below comes from the clump reader.
        ASSERT_TRUE(RwStreamFindChunk(in, rwID_CLUMP, nullptr, nullptr));
        EXPECT_EQ(RpClumpStreamRead(in), nullptr) << c.name;
        EXPECT_EQ(LastError(), E_RW_READ) << c.name;
        EXPECT_EQ(LiveAllocations(), before) << c.name;
    }
}

} // namespace

namespace
{

// Spoils bytes of good files at random (a fixed seed) and reads them: every
// read must end cleanly, released in full whether it fails or not.
TEST_F(AssetsClumpStreamTest, SpoiledFilesNeverCrashOrLeak)
{
    // Two geometries, an atomic with an extension of its own and a light give the spoiled bytes
    // several kinds of record to fall into.
    ClumpParts parts;
    parts.geometries = 2;
    parts.atomics = {AtomicChunk(1, 0),
                     AtomicChunk(2, 1, Bytes(), Bytes().Chunk(rwID_RIGHTTORENDER, Bytes().U32(1).U32(2)))};
    parts.lights = {{2, LightChunk(0.5f, 0x810003)}};
    const std::vector<uint8_t> good = ClumpChunk(parts).Data();
    // The generator's sequence is fixed by the C++ standard and is used directly, not through a
    // library distribution, so a failing round number can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> bytes = good;
        int spoils = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < spoils; ++i)
        {
            size_t at = random() % bytes.size();
            // Half of the changes set a random byte, the others flip the top bit. In a count or an
            // index that flip makes a large value, or a negative one if it hits the highest byte:
            // 1 becomes 0x80000001.
            bytes[at] =
                (random() & 1) ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(bytes[at] ^ 0x80);
        }
        // Every fifth round also cuts the file at a random place, from nothing at all up to one
        // byte less than the full length.
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        ReadStream in(bytes);
        size_t before = LiveAllocations();
        if (RwStreamFindChunk(in, rwID_CLUMP, nullptr, nullptr))
        {
            // A spoiled file may still read, for example when a colour was hit, so either result
            // is accepted. A clump that was read is destroyed before the allocations are counted.
            if (RpClump* clump = RpClumpStreamRead(in))
                RpClumpDestroy(clump);
        }
        EXPECT_EQ(LiveAllocations(), before) << "round " << round;
    }
}

} // namespace
