/*
 * Checks the stream format of material effects, and of the flags that turn effects on for atomics
 * and world sectors. A material payload is an effect type followed by two slots, each starting
 * with its own type word and then the fields of that type. Textures are stored by name and looked
 * up in the current texture dictionary, which the fixture fills before each test. Most tests build
 * payload bytes by hand, read them into a material and check its getters; the round trips also
 * compare the bytes written back.
 */
#include "assets/matfx_stream.h"

#include <string>

#include "assets/chunk_stream.h"
#include "assets/texture_stream.h"
#include "tests/assets/plugin_asset_test.h"

using namespace assets_test;

namespace
{

class MatFXStreamTest : public PluginAssetTest
{
protected:
    void SetUp() override
    {
        PluginAssetTest::SetUp();
        m_Dictionary = RwTexDictionaryCreate();
        for (const char* name : {"base", "chrome", "bumps", "detail"})
        {
            // Width and height differ so that a bump width taken from the wrong side would show
            // up.
            RwRaster* raster = RwRasterCreate(16, 8, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
            RwTexture* texture = RwTextureCreate(raster);
            RwTextureSetName(texture, name);
            RwTexDictionaryAddTexture(m_Dictionary, texture);
        }
        // Reading resolves texture names through the current dictionary, so it has to be set
        // before a payload with textures is read.
        RwTexDictionarySetCurrent(m_Dictionary);
        m_Material = RpMaterialCreate();
        RpMaterialSetTexture(m_Material, Find("base"));
    }
    void TearDown() override
    {
        // The material goes first, as it still refers to a texture of the dictionary; the
        // dictionary stops being current before it is destroyed.
        RpMaterialDestroy(m_Material);
        RwTexDictionarySetCurrent(nullptr);
        RwTexDictionaryDestroy(m_Dictionary);
        PluginAssetTest::TearDown();
    }

    RwTexture* Find(const char* name) const { return RwTexDictionaryFindNamedTexture(m_Dictionary, name); }

    // A texture field naming the texture.
    Bytes Field(const char* name) const
    {
        // Made by the real texture writer, so payloads built from it match what the material
        // writer emits, and the size function is checked along the way.
        WriteStream out;
        EXPECT_NE(_rpMatFXStreamWriteTexture(out, Find(name)), nullptr);
        std::vector<uint8_t> bytes = out.Finish();
        EXPECT_EQ(static_cast<RwInt32>(bytes.size()), _rpMatFXStreamSizeTexture(Find(name)));
        return Bytes().Raw(bytes.data(), bytes.size());
    }

    RwStream* Read(const Bytes& payload, RpMaterial* material)
    {
        ReadStream in(payload.Data());
        return MatFXMaterialStreamRead(in, static_cast<RwInt32>(payload.Size()), material,
                                       RpMaterialGetPluginOffset(rwID_MATFX), 4);
    }

    std::vector<uint8_t> Write(const RpMaterial* material)
    {
        const RwInt32 offset = RpMaterialGetPluginOffset(rwID_MATFX);
        WriteStream out;
        EXPECT_NE(MatFXMaterialStreamWrite(out, MatFXMaterialStreamGetSize(material, offset, 4), material,
                                           offset, 4),
                  nullptr);
        std::vector<uint8_t> bytes = out.Finish();
        EXPECT_EQ(static_cast<RwInt32>(bytes.size()), MatFXMaterialStreamGetSize(material, offset, 4));
        return bytes;
    }

    RwTexDictionary* m_Dictionary = nullptr;
    RpMaterial* m_Material = nullptr;
};

TEST_F(MatFXStreamTest, EnvironmentMapWithoutTextureIsTwentyFourBytes)
{
    Bytes payload;
    // In order: effect 2, slot 0 of type 2, coefficient, frame buffer alpha flag, an empty texture
    // field, and slot 1 of type 0. An absent texture takes one zero word, which gives six words or
    // 24 bytes.
    payload.I32(2).I32(2).F32(0.5f).I32(0).I32(0).I32(0);
    EXPECT_EQ(payload.Size(), 24u);
    ASSERT_NE(Read(payload, m_Material), nullptr);
    EXPECT_EQ(RpMatFXMaterialGetEffects(m_Material), rpMATFXEFFECTENVMAP);
    EXPECT_FLOAT_EQ(RpMatFXMaterialGetEnvMapCoefficient(m_Material), 0.5f);
    EXPECT_FALSE(RpMatFXMaterialGetEnvMapFrameBufferAlpha(m_Material));
    EXPECT_EQ(RpMatFXMaterialGetEnvMapTexture(m_Material), nullptr);
    EXPECT_EQ(Write(m_Material), payload.Data());
}

TEST_F(MatFXStreamTest, EveryEffectTypeRoundTrips)
{
    struct Case
    {
        RwInt32 effect;
        Bytes payload;
    };
    // Effect 3 is the one that fills both slots, with a bump map in slot 0 and an environment map
    // in slot 1. The others fill slot 0 and close with a slot 1 of type 0. A bump slot stores the
    // bumped texture before the bump texture; a dual slot stores the source and destination blend
    // modes before its texture.
    const Case cases[] = {
        {1, Bytes().I32(1).I32(1).F32(0.75f).Append(Field("base")).Append(Field("bumps")).I32(0)},
        {2, Bytes().I32(2).I32(2).F32(0.25f).I32(1).Append(Field("chrome")).I32(0)},
        {3, Bytes()
                .I32(3)
                .I32(1)
                .F32(0.5f)
                .Append(Field("base"))
                .Append(Field("bumps"))
                .I32(2)
                .F32(1.0f)
                .I32(0)
                .Append(Field("chrome"))},
        {4, Bytes().I32(4).I32(4).I32(2).I32(3).Append(Field("detail")).I32(0)},
    };
    for (const Case& c : cases)
    {
        RpMaterial* material = RpMaterialCreate();
        RpMaterialSetTexture(material, Find("base"));
        ASSERT_NE(Read(c.payload, material), nullptr) << c.effect;
        EXPECT_EQ(RpMatFXMaterialGetEffects(material), c.effect);
        // Comparing whole payloads also catches a field that is read correctly but written in
        // another place or form.
        EXPECT_EQ(Write(material), c.payload.Data()) << c.effect;
        RpMaterialDestroy(material);
    }
    // This material has no texture of its own, so the bumped texture "base" can only come from the
    // payload.
    RpMaterial* material = RpMaterialCreate();
    ASSERT_NE(Read(cases[2].payload, material), nullptr);
    EXPECT_EQ(RpMatFXMaterialGetBumpMapTexture(material), Find("bumps"));
    EXPECT_EQ(RpMatFXMaterialGetBumpMapBumpedTexture(material), Find("base"));
    EXPECT_FLOAT_EQ(RpMatFXMaterialGetBumpMapCoefficient(material), 0.5f);
    // The reader derives this from the bump raster, which is 16 wide: 1 / 16.
    EXPECT_FLOAT_EQ(RpMatFXMaterialGetData(material)->slots[0].bump.invBumpWidth, 1.0f / 16.0f);
    EXPECT_EQ(RpMatFXMaterialGetEnvMapTexture(material), Find("chrome"));
    // Read into the same material on purpose: the dual texture has to replace the combined bump
    // and environment effect.
    ASSERT_NE(Read(cases[3].payload, material), nullptr);
    RwInt32 source = 0;
    RwInt32 destination = 0;
    RpMatFXMaterialGetDualBlendModes(material, &source, &destination);
    EXPECT_EQ(source, 2);
    EXPECT_EQ(destination, 3);
    EXPECT_EQ(RpMatFXMaterialGetDualTexture(material), Find("detail"));
    RpMaterialDestroy(material);
}

TEST_F(MatFXStreamTest, ABumpTextureAloneIsAppliedToTheMaterialsTexture)
{
    Bytes payload;
    // The bumped texture field is left empty here, so "base" must be taken from the material,
    // where SetUp put it.
    payload.I32(1).I32(1).F32(2.0f).I32(0).Append(Field("bumps")).I32(0);
    ASSERT_NE(Read(payload, m_Material), nullptr);
    EXPECT_EQ(RpMatFXMaterialGetBumpMapTexture(m_Material), Find("bumps"));
    EXPECT_EQ(RpMatFXMaterialGetBumpMapBumpedTexture(m_Material), Find("base"));
}

TEST_F(MatFXStreamTest, AMissingTextureLeavesItsFieldEmpty)
{
    // Never added to the dictionary, so its name finds nothing when the payload is read. The read
    // still succeeds, and the coefficient stored before the field is kept.
    RwTexture* lost = RwTextureCreate(RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888));
    RwTextureSetName(lost, "nowhere");
    WriteStream out;
    ASSERT_NE(_rpMatFXStreamWriteTexture(out, lost), nullptr);
    RwTextureDestroy(lost);
    const std::vector<uint8_t> field = out.Finish();
    Bytes payload;
    payload.I32(2).I32(2).F32(0.5f).I32(0).Raw(field.data(), field.size()).I32(0);
    ASSERT_NE(Read(payload, m_Material), nullptr);
    EXPECT_EQ(RpMatFXMaterialGetEnvMapTexture(m_Material), nullptr);
    EXPECT_FLOAT_EQ(RpMatFXMaterialGetEnvMapCoefficient(m_Material), 0.5f);
}

// A slot of type 0 or of a type no effect has holds nothing: the material
// keeps its effect as set up by the effect type.
TEST_F(MatFXStreamTest, SlotsThatHoldNothingAreRead)
{
    struct Case
    {
        const char* what;
        RwInt32 effect;
        Bytes payload;
    };
    // Each payload has nothing between the type word of an empty slot and whatever comes next. In
    // the third case slot 0 is a complete bump slot with two empty textures, and the unknown type
    // 7 is the last word.
    const Case cases[] = {
        {"slot type 3 under a dual texture", 4, Bytes().I32(4).I32(3).I32(0)},
        {"no environment slot under an environment map", 2, Bytes().I32(2).I32(0).I32(0)},
        {"slot 1 of type 7 under a bump map", 1, Bytes().I32(1).I32(1).F32(0.5f).I32(0).I32(0).I32(7)},
        {"negative slot type", 2, Bytes().I32(2).I32(-1).I32(0)},
    };
    for (const Case& c : cases)
    {
        RpMaterial* material = RpMaterialCreate();
        // The stream is kept here rather than inside Read so that its position can be checked: a
        // reader that expected fields for an empty slot would run past the end, and one that gave
        // up early would stop short.
        ReadStream in(c.payload.Data());
        EXPECT_NE(MatFXMaterialStreamRead(in, static_cast<RwInt32>(c.payload.Size()), material,
                                          RpMaterialGetPluginOffset(rwID_MATFX), 4),
                  nullptr)
            << c.what;
        EXPECT_EQ(_rwStreamGetPosition(in), c.payload.Size()) << c.what;
        EXPECT_EQ(RpMatFXMaterialGetEffects(material), c.effect) << c.what;
        RpMaterialDestroy(material);
    }
}

TEST_F(MatFXStreamTest, BadEffectsFailTheMaterial)
{
    struct Case
    {
        const char* what;
        Bytes payload;
    };
    // Effect types run from 1 to 4. A slot type that is valid in itself still fails when the
    // effect does not use it there: a bump slot under effect 2, or an environment slot 1 under
    // effect 1, which would need effect 3. The last two payloads end too soon, one before the type
    // of slot 1 and one after two of the coefficient's four bytes.
    const Case cases[] = {
        {"effect type 0", Bytes().I32(0)},
        {"effect type 5", Bytes().I32(5).I32(0).I32(0)},
        {"negative effect type", Bytes().I32(-1).I32(0).I32(0)},
        {"bump slot under an environment map", Bytes().I32(2).I32(1).F32(1.0f).I32(0).I32(0).I32(0)},
        {"environment slot 1 under a bump map", Bytes().I32(1).I32(1).F32(1.0f).I32(0).I32(0).I32(2)},
        {"missing slot 1", Bytes().I32(2).I32(2).F32(0.5f).I32(0).I32(0)},
        {"short coefficient", Bytes().I32(2).I32(2).U16(0)},
    };
    for (const Case& c : cases)
    {
        RpMaterial* material = RpMaterialCreate();
        const size_t before = LiveAllocations();
        EXPECT_EQ(Read(c.payload, material), nullptr) << c.what;
        RpMaterialDestroy(material);
        // The count was taken with the material alive, so textures or effect data left behind by
        // the failed read would push it higher.
        EXPECT_LE(LiveAllocations(), before) << c.what;
    }
}

TEST_F(MatFXStreamTest, AtomicAndSectorFlagsTurnEffectsOn)
{
    for (RwInt32 flag : {0, 1})
    {
        RpAtomic* atomic = RpAtomicCreate();
        const Bytes payload = Bytes().I32(flag);
        ReadStream in(payload.Data());
        ASSERT_NE(MatFXAtomicStreamRead(in, 4, atomic, 0, 0), nullptr);
        EXPECT_EQ(RpMatFXAtomicQueryEffects(atomic) != 0, flag != 0);
        EXPECT_EQ(MatFXAtomicStreamGetSize(atomic, 0, 0), 4);
        WriteStream out;
        ASSERT_NE(MatFXAtomicStreamWrite(out, 4, atomic, 0, 0), nullptr);
        EXPECT_EQ(out.Finish(), payload.Data());
        RpAtomicDestroy(atomic);
    }
    // The upper corner comes first in a bounding box, then the lower one.
    RwBBox box{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    RpWorld* world = RpWorldCreate(&box);
    // A newly created world has a single sector as its root, so the cast reaches a real world
    // sector.
    auto* sector = reinterpret_cast<RpWorldSector*>(world->rootSector);
    // Any non-zero flag turns the effects on, but the value itself is not kept: 7 is read and 1 is
    // written back.
    const Bytes on = Bytes().I32(7);
    ReadStream in(on.Data());
    ASSERT_NE(MatFXWorldSectorStreamRead(in, 4, sector, 0, 0), nullptr);
    EXPECT_TRUE(RpMatFXWorldSectorQueryEffects(sector));
    WriteStream out;
    ASSERT_NE(MatFXWorldSectorStreamWrite(out, 4, sector, 0, 0), nullptr);
    EXPECT_EQ(out.Finish(), Bytes().I32(1).Data());
    // Two bytes where the length promises four: the read has to fail.
    const Bytes cut = Bytes().U16(1);
    ReadStream shortIn(cut.Data());
    EXPECT_EQ(MatFXWorldSectorStreamRead(shortIn, 4, sector, 0, 0), nullptr);
    RpWorldDestroy(world);
}

} // namespace
