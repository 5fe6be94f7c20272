// Native geometries and native worlds (their vertices only in the Direct3D 8
// buffers of the file) are drawn as the same objects read the usual way: a
// cube and a two-sector world are turned into native data as the Direct3D 8
// driver lays it out (one flexible vertex format per mesh, indices numbering
// the object's vertices, each mesh's vertices from the lowest it uses),
// written, read back and drawn beside the originals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/chunk_stream.h"
#include "assets/geometry_stream.h"
#include "assets/stream_plugins.h"
#include "assets/texture_stream.h"
#include "assets/world_stream.h"
#include "tests/assets/asset_test_support.h"
#include "tests/platform/kit/objects_gl_fixture.h"

using namespace assets_test;

namespace
{

// The same vertices drawn both ways: only rounding may differ.
constexpr int kTolerance = 3;

// Direct3D 8 flexible vertex format bits and primitive types.
constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfTex1 = 0x100;
constexpr uint32_t kD3DTriangleList = 4;
constexpr uint32_t kD3DTriangleStrip = 5;

// Where an object's vertices come from (null arrays are absent).
struct VertexSource
{
    const RwV3d* positions;
    std::vector<RwV3d> normals;
    const RwRGBA* colours;
    const RwTexCoords* texCoords;
};

// Native data of the meshes over the vertices, laid out as the Direct3D 8
// driver instances them.
RpNativeData* MakeNativeData(const RpMeshHeader* header, const RpMaterialList* materials,
                             const VertexSource& source)
{
    const uint32_t format = kFvfXyz | (source.normals.empty() ? 0 : kFvfNormal) |
                            (source.colours ? kFvfDiffuse : 0) | (source.texCoords ? kFvfTex1 : 0);
    const uint32_t stride =
        12 + (source.normals.empty() ? 0 : 12) + (source.colours ? 4 : 0) + (source.texCoords ? 8 : 0);
    Bytes block;
    Bytes raw;
    block.U16(header->serialNum).U16(header->numMeshes);
    const RpMesh* meshes = RpMeshHeaderGetMeshes(header);
    for (RwUInt32 m = 0; m < header->numMeshes; ++m)
    {
        const RpMesh& mesh = meshes[m];
        const uint32_t low = *std::min_element(mesh.indices, mesh.indices + mesh.numIndices);
        const uint32_t high = *std::max_element(mesh.indices, mesh.indices + mesh.numIndices);
        const uint32_t primitive = (header->flags & 0xFF) == 1 ? kD3DTriangleStrip : kD3DTriangleList;
        block.U32(low).U32(stride).U32(high - low + 1).U32(mesh.numIndices);
        block.U32(static_cast<uint32_t>(_rpMaterialListFindMaterialIndex(materials, mesh.material)));
        block.U32(format).U32(primitive).U32(0).U32(0).U32(0).U8(0).U8(1).U8(0).U8(0);
        for (RwUInt32 i = 0; i < mesh.numIndices; ++i)
            raw.U16(mesh.indices[i]);
        for (uint32_t v = low; v <= high; ++v)
        {
            const RwV3d& p = source.positions[v];
            raw.F32(p.x).F32(p.y).F32(p.z);
            if (!source.normals.empty())
                raw.F32(source.normals[v].x).F32(source.normals[v].y).F32(source.normals[v].z);
            if (source.colours)
            {
                const RwRGBA& c = source.colours[v];
                raw.U8(c.blue).U8(c.green).U8(c.red).U8(c.alpha); // a D3DCOLOR, little-endian
            }
            if (source.texCoords)
                raw.F32(source.texCoords[v].u).F32(source.texCoords[v].v);
        }
    }
    Bytes bytes;
    bytes.U32(block.Size()).Append(block).Append(raw);
    RpNativeData* data = _rpNativeDataCreate(bytes.Size());
    if (data)
        std::memcpy(_rpNativeDataGetBytes(data), bytes.Data().data(), bytes.Size());
    return data;
}

// Offset of the first mesh's vertex format in native data.
constexpr size_t kFirstFormat = 4 + 4 + 20;

// The kit's object-drawing fixture with the game's stream plug-ins.
class NativeDrawGlTest : public objtest::KitObjectsGlTest
{
protected:
    bool AttachMorePlugins() override { return AttachStreamPlugins(); }

    // The picture (red, green, blue a pixel) of what `draw` draws on black.
    template <typename Draw> std::vector<int> Picture(Draw draw)
    {
        Frame(draw);
        std::vector<int> picture;
        for (int y = 0; y < objtest::kSize; ++y)
        {
            for (int x = 0; x < objtest::kSize; ++x)
            {
                const objtest::Pixel p = At(x, y);
                picture.insert(picture.end(), {p.r, p.g, p.b});
            }
        }
        return picture;
    }

    // No pixel of the two pictures differs by more than the tolerance, and
    // the first shows the object.
    static void Compare(const std::vector<int>& usual, const std::vector<int>& native, const char* what)
    {
        ASSERT_EQ(usual.size(), native.size());
        int differing = 0;
        int drawn = 0;
        for (size_t i = 0; i < usual.size(); i += 3)
        {
            bool differs = false;
            for (size_t c = 0; c < 3; ++c)
                differs |= std::abs(usual[i + c] - native[i + c]) > kTolerance;
            differing += differs ? 1 : 0;
            drawn += (usual[i] | usual[i + 1] | usual[i + 2]) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << what;
        EXPECT_GT(drawn, objtest::kSize * objtest::kSize / 32)
            << what << ": the usual drawing shows the object";
    }

    // A clump of the geometry turned to show three faces of a cube.
    static RpClump* TurnedClumpOf(RpGeometry* geometry)
    {
        RpClump* clump = ClumpOf(geometry);
        const RwV3d xAxis{1, 0, 0};
        const RwV3d yAxis{0, 1, 0};
        RwFrameRotate(RpClumpGetFrame(clump), &yAxis, 30.0f, rwCOMBINEREPLACE);
        RwFrameRotate(RpClumpGetFrame(clump), &xAxis, 20.0f, rwCOMBINEPOSTCONCAT);
        return clump;
    }

    static RpGeometry* GeometryOf(RpClump* clump) { return RpAtomicGetGeometry(FirstAtomic(clump)); }

    static bool IsBlack(const std::vector<int>& picture)
    {
        return std::all_of(picture.begin(), picture.end(), [](int c) { return c == 0; });
    }
};

// A 2 x 2 texture of one colour, through a texture dictionary's native
// texture: written and read back.
RwTexDictionary* NativeTextureDictionary(const char* name, RwUInt8 r, RwUInt8 g, RwUInt8 b)
{
    RwTexture* texture = objtest::SolidTexture(r, g, b);
    RwTextureSetName(texture, name);
    RwTexDictionary* written = RwTexDictionaryCreate();
    RwTexDictionaryAddTexture(written, texture);
    WriteStream out;
    EXPECT_NE(RwTexDictionaryStreamWrite(written, out), nullptr);
    RwTexDictionaryDestroy(written);
    const std::vector<uint8_t> bytes = out.Finish();
    ReadStream in(bytes);
    EXPECT_TRUE(RwStreamFindChunk(in, rwID_TEXDICTIONARY, nullptr, nullptr));
    return RwTexDictionaryStreamRead(in);
}

// The geometry written as a native geometry and read back.
RpGeometry* NativeCopy(RpGeometry* geometry)
{
    const RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, 0);
    VertexSource source{RpMorphTargetGetVertices(target),
                        {},
                        RpGeometryGetPreLightColors(geometry),
                        RpGeometryGetVertexTexCoords(geometry, 1)};
    if (const RwV3d* normals = RpMorphTargetGetVertexNormals(target))
        source.normals.assign(normals, normals + geometry->numVertices);
    const RwUInt32 flags = geometry->flags;
    geometry->nativeData = MakeNativeData(geometry->mesh, &geometry->matList, source);
    geometry->flags |= rpGEOMETRYNATIVE;
    WriteStream out;
    EXPECT_NE(RpGeometryStreamWrite(geometry, out), nullptr);
    geometry->flags = flags;
    _rpNativeDataDestroy(geometry->nativeData);
    geometry->nativeData = nullptr;
    const std::vector<uint8_t> bytes = out.Finish();
    ReadStream in(bytes);
    EXPECT_TRUE(RwStreamFindChunk(in, rwID_GEOMETRY, nullptr, nullptr));
    return RpGeometryStreamRead(in);
}

TEST_F(NativeDrawGlTest, NativeGeometryDrawsAsTheGeometryItWasMadeFrom)
{
    RwTexDictionary* dictionary = NativeTextureDictionary("tile", 255, 128, 64);
    ASSERT_NE(dictionary, nullptr);
    RwTexDictionarySetCurrent(dictionary);
    RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
    const RwRGBAReal quarter{0.25f, 0.25f, 0.25f, 1.0f};
    RpLightSetColor(ambient, &quarter);
    RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
    const RwRGBAReal half{0.5f, 0.6f, 0.7f, 1.0f};
    RpLightSetColor(sun, &half);
    RwFrame* sunFrame = RwFrameCreate();
    const RwV3d yAxis{0, 1, 0};
    RwFrameRotate(sunFrame, &yAxis, 35.0f, rwCOMBINEREPLACE);
    RpLightSetFrame(sun, sunFrame);
    RpWorldAddLight(m_World, ambient);
    RpWorldAddLight(m_World, sun);

    struct Case
    {
        const char* what;
        RwUInt32 flags;
    };
    const Case cases[] = {
        {"pre-lit colours times the texture", rpGEOMETRYPRELIT},
        {"lit by the world's lights", rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR},
    };
    for (const Case& c : cases)
    {
        RpGeometry* cube = objtest::MakeCube(c.flags);
        ASSERT_NE(cube, nullptr);
        if (RwRGBA* colours = RpGeometryGetPreLightColors(cube))
            for (int v = 0; v < cube->numVertices; ++v)
                colours[v] = RwRGBA{200, static_cast<RwUInt8>(4 * v), 50, 255};
        RpMaterial* material = RpGeometryGetMaterial(cube, 0);
        RpMaterialSetTexture(material, RwTexDictionaryFindNamedTexture(dictionary, "tile"));
        const RwRGBA tint{255, 200, 150, 255};
        RpMaterialSetColor(material, &tint);
        RpGeometry* native = NativeCopy(cube);
        ASSERT_NE(native, nullptr) << c.what;
        ASSERT_TRUE(RpGeometryGetFlags(native) & rpGEOMETRYNATIVE) << c.what;
        ASSERT_NE(native->nativeData, nullptr) << c.what;
        EXPECT_EQ(RpMaterialGetTexture(RpGeometryGetMaterial(native, 0)),
                  RwTexDictionaryFindNamedTexture(dictionary, "tile"))
            << c.what;
        RpClump* usual = TurnedClumpOf(cube);
        RpClump* copy = TurnedClumpOf(native);
        const std::vector<int> want = Picture([&] { RpClumpRender(usual); });
        Compare(want, Picture([&] { RpClumpRender(copy); }), c.what);
        RpClumpDestroy(copy);

        // The cube's one mesh, left out when its vertices are given by a
        // vertex shader instead of a format, or an index lies outside them.
        const struct
        {
            const char* what;
            size_t offset; // 0: the first index
            RwUInt8 value;
        } undrawable[] = {{"vertex shader", kFirstFormat, 0x13}, {"index past the vertices", 0, 0xFF}};
        for (const auto& u : undrawable)
        {
            RpGeometry* again = NativeCopy(GeometryOf(usual));
            ASSERT_NE(again, nullptr);
            RwUInt8* bytes = _rpNativeDataGetBytes(again->nativeData);
            bytes[u.offset ? u.offset : 4 + GetU32(std::vector<uint8_t>(bytes, bytes + 4), 0)] = u.value;
            RpClump* clump = TurnedClumpOf(again);
            EXPECT_TRUE(IsBlack(Picture([&] { RpClumpRender(clump); }))) << c.what << ", " << u.what;
            RpClumpDestroy(clump);
        }
        RpClumpDestroy(usual);
    }

    RpWorldRemoveLight(m_World, sun);
    RpWorldRemoveLight(m_World, ambient);
    RpLightDestroy(sun);
    RpLightDestroy(ambient);
    RwFrameDestroy(sunFrame);
    RwTexDictionarySetCurrent(nullptr);
    RwTexDictionaryDestroy(dictionary);
}

// The world written as a native world (sectors holding only their records,
// meshes without index lists and native data) and read back.
RpWorld* NativeCopy(RpWorld* world)
{
    std::vector<RpWorldSector*> sectors;
    RpWorldForAllWorldSectors(
        world,
        [](RpWorldSector* sector, void* data)
        {
            static_cast<std::vector<RpWorldSector*>*>(data)->push_back(sector);
            return sector;
        },
        &sectors);
    for (RpWorldSector* sector : sectors)
    {
        VertexSource source{sector->vertices, {}, sector->preLitLum, sector->texCoords[0]};
        for (int v = 0; sector->normals && v < sector->numVertices; ++v)
        {
            const RpVertexNormal& n = sector->normals[v];
            source.normals.push_back(RwV3d{n.x / 128.0f, n.y / 128.0f, n.z / 128.0f});
        }
        sector->nativeData = MakeNativeData(sector->mesh, &world->matList, source);
    }
    const RwUInt32 flags = world->flags;
    world->flags |= rpWORLDNATIVE;
    WriteStream out;
    EXPECT_NE(RpWorldStreamWrite(world, out), nullptr);
    world->flags = flags;
    for (RpWorldSector* sector : sectors)
    {
        _rpNativeDataDestroy(sector->nativeData);
        sector->nativeData = nullptr;
    }
    const std::vector<uint8_t> bytes = out.Finish();
    ReadStream in(bytes);
    EXPECT_TRUE(RwStreamFindChunk(in, rwID_WORLD, nullptr, nullptr));
    return RpWorldStreamRead(in);
}

TEST_F(NativeDrawGlTest, NativeWorldSectorsDrawAsTheSectorsTheyWereMadeFrom)
{
    RpWorld* usual = objtest::MakeTwoSectorWorld(rpWORLDNORMALS | rpWORLDLIGHT | rpWORLDMODULATEMATERIALCOLOR,
                                                 RwRGBA{220, 40, 10, 255}, RwRGBA{10, 90, 230, 255});
    ASSERT_NE(usual, nullptr);
    const RwRGBA tint{255, 128, 255, 255};
    RpMaterialSetColor(RpWorldGetMaterial(usual, 1), &tint);
    RpWorld* native = NativeCopy(usual);
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(RpWorldGetFlags(native) & rpWORLDNATIVE);
    EXPECT_EQ(reinterpret_cast<RpPlaneSector*>(native->rootSector)->type, rpSECTORSPLITX);

    RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
    const RwRGBAReal light{0.4f, 0.3f, 0.2f, 1.0f};
    RpLightSetColor(ambient, &light);
    RpLightSetFlags(ambient, rpLIGHTLIGHTWORLD);
    Place(RwV3d{0.5f, 3, 0}, 90.0f); // looking down at both sectors
    std::vector<int> pictures[2];
    RpWorld* worlds[2] = {usual, native};
    for (int i = 0; i < 2; ++i)
    {
        RpWorldAddLight(worlds[i], ambient);
        RpWorldAddCamera(worlds[i], m_Camera);
        pictures[i] = Picture([&] { RpWorldRender(worlds[i]); });
        RpWorldRemoveLight(worlds[i], ambient);
    }
    RpWorldAddCamera(m_World, m_Camera);
    Compare(pictures[0], pictures[1], "two pre-lit, lit sectors");
    RpLightDestroy(ambient);
    RpWorldDestroy(native);
    RpWorldDestroy(usual);
}

} // namespace
