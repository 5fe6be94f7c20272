#include <gtest/gtest.h>

#include <memory>

#include "platform/kit/rw_gl_device.h"
#include "tests/platform/kit/objects_fixture.h"

namespace
{

constexpr int kSize = 64;
constexpr int kTolerance = 8;

struct Pixel
{
    int r, g, b;
};

// Draws on the GL device into a 64 x 64 camera at (0, 0, -3) looking along
// +z with a 90 degree view; world +x lies on the picture's left.
class KitObjectsGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device = kit::CreateGlDevice();
        ASSERT_TRUE(kit::SetDevice(m_Device.get()));
        ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
        ASSERT_TRUE(RpWorldPluginAttach());
        ASSERT_TRUE(RpCollisionPluginAttach());
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(RwEngineStart());
        m_Raster = RwRasterCreate(kSize, kSize, 0, rwRASTERTYPECAMERA);
        m_ZRaster = RwRasterCreate(kSize, kSize, 0, rwRASTERTYPEZBUFFER);
        m_Frame = RwFrameCreate();
        m_Camera = RwCameraCreate();
        ASSERT_TRUE(m_Raster && m_ZRaster && m_Frame && m_Camera);
        RwCameraSetRaster(m_Camera, m_Raster);
        RwCameraSetZRaster(m_Camera, m_ZRaster);
        RwCameraSetFrame(m_Camera, m_Frame);
        RwCameraSetNearClipPlane(m_Camera, 0.1f);
        RwCameraSetFarClipPlane(m_Camera, 50.0f);
        Place(RwV3d{0, 0, -3}, 0.0f);
        RwBBox box{{10, 10, 10}, {-10, -10, -10}};
        m_World = RpWorldCreate(&box);
        RpWorldAddCamera(m_World, m_Camera);
    }

    void TearDown() override
    {
        RpWorldRemoveCamera(m_World, m_Camera);
        RpWorldDestroy(m_World);
        RwCameraDestroy(m_Camera);
        RwFrameDestroy(m_Frame);
        RwRasterDestroy(m_ZRaster);
        RwRasterDestroy(m_Raster);
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
        kit::SetDevice(nullptr);
    }

    // The camera at eye, turned by pitch degrees about x (90 looks down).
    void Place(RwV3d eye, float pitch)
    {
        const RwV3d xAxis{1, 0, 0};
        RwFrameRotate(m_Frame, &xAxis, pitch, rwCOMBINEREPLACE);
        RwFrameTranslate(m_Frame, &eye, rwCOMBINEPOSTCONCAT);
    }

    // Clears to black and draws through `draw` inside an update.
    template <typename Draw> void Frame(Draw draw)
    {
        RwRGBA black{0, 0, 0, 255};
        ASSERT_NE(RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        draw();
        RwCameraEndUpdate(m_Camera);
    }

    Pixel At(int x, int y)
    {
        RwUInt8* pixels = RwRasterLock(m_Raster, 0, rwRASTERLOCKREAD);
        EXPECT_NE(pixels, nullptr);
        if (!pixels)
        {
            return Pixel{-1, -1, -1};
        }
        const RwUInt8* p = pixels + y * RwRasterGetStride(m_Raster) + x * 4;
        Pixel result{p[2], p[1], p[0]};
        RwRasterUnlock(m_Raster);
        return result;
    }

    static void ExpectNear(const Pixel& actual, const Pixel& expected, const char* what)
    {
        EXPECT_NEAR(actual.r, expected.r, kTolerance) << what;
        EXPECT_NEAR(actual.g, expected.g, kTolerance) << what;
        EXPECT_NEAR(actual.b, expected.b, kTolerance) << what;
    }

    // A clump holding one atomic of the geometry on the clump's frame.
    static RpClump* ClumpOf(RpGeometry* geometry)
    {
        RpClump* clump = RpClumpCreate();
        RwFrame* frame = RwFrameCreate();
        RpClumpSetFrame(clump, frame);
        RpAtomic* atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, geometry, 0);
        RpGeometryDestroy(geometry);
        RpAtomicSetFrame(atomic, frame);
        RpClumpAddAtomic(clump, atomic);
        return clump;
    }

    static RpAtomic* FirstAtomic(RpClump* clump)
    {
        RpAtomic* first = nullptr;
        RpClumpForAllAtomics(
            clump,
            [](RpAtomic* a, void* d) -> RpAtomic*
            {
                *static_cast<RpAtomic**>(d) = a;
                return nullptr;
            },
            &first);
        return first;
    }

    std::unique_ptr<kit::Device> m_Device;
    RwRaster* m_Raster = nullptr;
    RwRaster* m_ZRaster = nullptr;
    RwFrame* m_Frame = nullptr;
    RwCamera* m_Camera = nullptr;
    RpWorld* m_World = nullptr;
};

// A 2 x 2 texture of one colour.
RwTexture* SolidTexture(RwUInt8 r, RwUInt8 g, RwUInt8 b)
{
    RwRaster* raster = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
    for (int i = 0; i < 4; ++i)
    {
        pixels[4 * i + 0] = b;
        pixels[4 * i + 1] = g;
        pixels[4 * i + 2] = r;
        pixels[4 * i + 3] = 255;
    }
    RwRasterUnlock(raster);
    RwTexture* texture = RwTextureCreate(raster);
    RwTextureSetFilterMode(texture, rwFILTERNEAREST);
    return texture;
}

TEST_F(KitObjectsGlTest, LitTexturedCubeFollowsTheLightingModel)
{
    RpGeometry* cube = objtest::MakeCube(rpGEOMETRYLIGHT);
    RwTexture* texture = SolidTexture(255, 128, 64);
    RpMaterialSetTexture(RpGeometryGetMaterial(cube, 0), texture);
    RwTextureDestroy(texture);
    RpClump* clump = ClumpOf(cube);

    RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
    const RwRGBAReal quarter{0.25f, 0.25f, 0.25f, 1.0f};
    RpLightSetColor(ambient, &quarter);
    RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
    const RwRGBAReal half{0.5f, 0.5f, 0.5f, 1.0f};
    RpLightSetColor(sun, &half);
    RwFrame* sunFrame = RwFrameCreate();
    RpLightSetFrame(sun, sunFrame);
    RpWorldAddLight(m_World, ambient);
    RpWorldAddLight(m_World, sun);

    // The light shines along its at axis: first the way the camera looks,
    // onto the face the camera sees, then back toward the camera.
    const RwV3d yAxis{0, 1, 0};
    Frame([&] { RpClumpRender(clump); });
    ExpectNear(At(32, 32), Pixel{191, 96, 48}, "facing the light: (ambient + directional) x texture");
    ExpectNear(At(2, 2), Pixel{0, 0, 0}, "background");

    RwFrameRotate(sunFrame, &yAxis, 180.0f, rwCOMBINEREPLACE);
    Frame([&] { RpClumpRender(clump); });
    ExpectNear(At(32, 32), Pixel{64, 32, 16}, "away from the light: ambient x texture");

    RpWorldRemoveLight(m_World, sun);
    RpWorldRemoveLight(m_World, ambient);
    RpLightDestroy(sun);
    RpLightDestroy(ambient);
    RwFrameDestroy(sunFrame);
    RpClumpDestroy(clump);
}

TEST_F(KitObjectsGlTest, PointAndSpotLightsFadeWithDistanceAndCone)
{
    RpClump* clump = ClumpOf(objtest::MakeCube(rpGEOMETRYLIGHT));
    RwFrame* frame = RwFrameCreate();
    struct Case
    {
        RwInt32 type;
        float turn; // degrees about y; 0 points the light along +z, at the cube
        float cone; // radians
        int expected;
    };
    // The light stands 1 in front of the face the camera sees and reaches 2.
    // Vertices are lit: each corner of the face lies 1.2247 from the light,
    // 35.3 degrees off the axis, so it takes (1 - 1.2247 / 2) x cos 35.3 =
    // 0.3165 of a point light's colour, and the face shows that throughout.
    const Case cases[] = {
        {rpLIGHTPOINT, 0.0f, 0.5f, 81},
        {rpLIGHTSPOT, 0.0f, 1.0f, 81},
        {rpLIGHTSPOT, 0.0f, 0.5f, 0}, // the corners lie outside a narrow cone
        {rpLIGHTSPOT, 180.0f, 1.0f, 0},
        // A soft spot fades toward its edge: (0.8165 - cos 1) / (1 - cos 1).
        {rpLIGHTSPOTSOFT, 0.0f, 1.0f, 48},
    };
    for (const Case& c : cases)
    {
        RpLight* light = RpLightCreate(c.type);
        RpLightSetRadius(light, 2.0f);
        RpLightSetConeAngle(light, c.cone);
        const RwV3d yAxis{0, 1, 0};
        const RwV3d place{0, 0, -1.5f};
        RwFrameRotate(frame, &yAxis, c.turn, rwCOMBINEREPLACE);
        RwFrameTranslate(frame, &place, rwCOMBINEPOSTCONCAT);
        RpLightSetFrame(light, frame);
        RpWorldAddLight(m_World, light);
        Frame([&] { RpClumpRender(clump); });
        SCOPED_TRACE(c.type);
        ExpectNear(At(32, 32), Pixel{c.expected, c.expected, c.expected}, "face centre");
        RpWorldRemoveLight(m_World, light);
        RpLightDestroy(light);
    }
    RwFrameDestroy(frame);
    RpClumpDestroy(clump);
}

TEST_F(KitObjectsGlTest, PrelitFaceKeepsItsColourWithoutLights)
{
    RpGeometry* cube = objtest::MakeCube(rpGEOMETRYLIGHT | rpGEOMETRYPRELIT);
    RpGeometryLock(cube, rpGEOMETRYLOCKPRELIGHT);
    RwRGBA* colours = RpGeometryGetPreLightColors(cube);
    for (int i = 0; i < 24; ++i)
    {
        colours[i] = RwRGBA{0, 200, 0, 255};
    }
    RpGeometryUnlock(cube);
    RpClump* clump = ClumpOf(cube);
    Frame([&] { RpClumpRender(clump); });
    ExpectNear(At(32, 32), Pixel{0, 200, 0}, "pre-lit, no light");

    // The same with the material colour modulating it.
    RpGeometrySetFlags(cube, RpGeometryGetFlags(cube) | rpGEOMETRYMODULATEMATERIALCOLOR);
    const RwRGBA halfRed{255, 128, 255, 255};
    RpMaterialSetColor(RpGeometryGetMaterial(cube, 0), &halfRed);
    Frame([&] { RpClumpRender(clump); });
    ExpectNear(At(32, 32), Pixel{0, 100, 0}, "pre-lit times material colour");
    RpClumpDestroy(clump);
}

TEST_F(KitObjectsGlTest, FogFadesObjectsByTheirDepth)
{
    RpGeometry* cube = objtest::MakeCube(rpGEOMETRYPRELIT);
    RpGeometryLock(cube, rpGEOMETRYLOCKPRELIGHT);
    for (int i = 0; i < 24; ++i)
    {
        RpGeometryGetPreLightColors(cube)[i] = RwRGBA{0, 200, 0, 255};
    }
    RpGeometryUnlock(cube);
    RpClump* clump = ClumpOf(cube);
    RwCameraSetFogDistance(m_Camera, 0.5f);
    RwCameraSetFarClipPlane(m_Camera, 5.0f);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(1));
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, reinterpret_cast<void*>(static_cast<intptr_t>(0xFFFF0000)));
    // The face lies 2.5 along the view: (5 - 2.5) / (5 - 0.5) of its colour
    // stays, the rest is fog.
    Frame([&] { RpClumpRender(clump); });
    ExpectNear(At(32, 32), Pixel{113, 111, 0}, "linear fog");
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(0));
    RpClumpDestroy(clump);
}

TEST_F(KitObjectsGlTest, SectorCallbackDecidesWhatIsDrawn)
{
    RpWorld* world = objtest::MakeTwoSectorWorld(0, RwRGBA{255, 0, 0, 255}, RwRGBA{0, 0, 255, 255});
    RpWorldSetSectorRenderCallBack(
        world, [](RpWorldSector* sector)
        { return sector->vertices[0].x < 0.0f ? _rpWorldSectorDefaultRenderCallBack(sector) : sector; });
    RpWorldRemoveCamera(m_World, m_Camera);
    RpWorldAddCamera(world, m_Camera);
    Place(RwV3d{0, 3, 0}, 90.0f); // looking down; world +x on the picture's left
    Frame([&] { RpWorldRender(world); });
    ExpectNear(At(42, 32), Pixel{255, 0, 0}, "the drawn sector (x < 0)");
    ExpectNear(At(21, 32), Pixel{0, 0, 0}, "the skipped sector (x > 0)");

    RpWorldSetSectorRenderCallBack(world, nullptr);
    Frame([&] { RpWorldRender(world); });
    ExpectNear(At(21, 32), Pixel{0, 0, 255}, "the default callback draws both");
    RpWorldRemoveCamera(world, m_Camera);
    RpWorldAddCamera(m_World, m_Camera);
    RpWorldDestroy(world);
}

TEST_F(KitObjectsGlTest, WorldColoursEditedAfterUnlockAreDrawnChanged)
{
    RpWorld* world = objtest::MakeTwoSectorWorld(0, RwRGBA{255, 0, 0, 255}, RwRGBA{255, 0, 0, 255});
    Place(RwV3d{0, 3, 0}, 90.0f);
    Frame([&] { RpWorldRender(world); });
    ExpectNear(At(32, 32), Pixel{255, 0, 0}, "as built");

    RpWorldLock(world);
    RpWorldForAllWorldSectors(
        world,
        [](RpWorldSector* sector, void*)
        {
            for (int i = 0; i < sector->numVertices; ++i)
            {
                sector->preLitLum[i].red /= 2; // the court darkens its sectors so
            }
            return sector;
        },
        nullptr);
    RpWorldUnlock(world);
    Frame([&] { RpWorldRender(world); });
    ExpectNear(At(32, 32), Pixel{127, 0, 0}, "after the edit");
    RpWorldDestroy(world);
}

TEST_F(KitObjectsGlTest, LitSectorsTakeOnlyTheWorldLights)
{
    // Sectors with normals facing up and no pre-lit colours, lit by the
    // world's lights that are flagged for the world.
    RpWorld* world = objtest::MakeTwoSectorWorld(rpWORLDLIGHT | rpWORLDNORMALS);
    RpWorldForAllWorldSectors(
        world,
        [](RpWorldSector* sector, void*)
        {
            sector->preLitLum = nullptr;
            return sector;
        },
        nullptr);
    RpWorldRemoveCamera(m_World, m_Camera);
    RpWorldAddCamera(world, m_Camera);
    Place(RwV3d{0, 3, 0}, 90.0f);

    RpLight* atomicsOnly = RpLightCreate(rpLIGHTAMBIENT);
    RpLightSetFlags(atomicsOnly, rpLIGHTLIGHTATOMICS);
    RpLight* both = RpLightCreate(rpLIGHTDIRECTIONAL);
    const RwRGBAReal half{0.5f, 0.5f, 0.5f, 1.0f};
    RpLightSetColor(both, &half);
    RwFrame* down = RwFrameCreate();
    const RwV3d xAxis{1, 0, 0};
    RwFrameRotate(down, &xAxis, 90.0f, rwCOMBINEREPLACE); // at axis -y: shining down
    RpLightSetFrame(both, down);
    RpWorldAddLight(world, atomicsOnly);
    RpWorldAddLight(world, both);
    Frame([&] { RpWorldRender(world); });
    ExpectNear(At(32, 32), Pixel{127, 127, 127}, "only the light flagged for the world, on upward normals");

    RpWorldRemoveLight(world, atomicsOnly);
    RpWorldRemoveLight(world, both);
    RpLightDestroy(atomicsOnly);
    RpLightDestroy(both);
    RwFrameDestroy(down);
    RpWorldRemoveCamera(world, m_Camera);
    RpWorldAddCamera(m_World, m_Camera);
    RpWorldDestroy(world);
}

TEST_F(KitObjectsGlTest, VertexAlphaBlendsPrelitAlphaTimesMaterialAlpha)
{
    RpGeometry* cube = objtest::MakeCube(rpGEOMETRYPRELIT | rpGEOMETRYMODULATEMATERIALCOLOR);
    RpGeometryLock(cube, rpGEOMETRYLOCKPRELIGHT);
    for (int i = 0; i < 24; ++i)
    {
        RpGeometryGetPreLightColors(cube)[i] = RwRGBA{255, 255, 255, 128};
    }
    RpGeometryUnlock(cube);
    const RwRGBA halfAlpha{255, 255, 255, 128};
    RpMaterialSetColor(RpGeometryGetMaterial(cube, 0), &halfAlpha);
    RpClump* clump = ClumpOf(cube);
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(0));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(1));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(rwBLENDSRCALPHA));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(rwBLENDINVSRCALPHA));
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(rwCULLMODECULLNONE));
    // Near and far faces both blend over black: each keeps a quarter of the
    // white, 1 - (1 - 0.25)^2 = 0.4375 of it in all.
    Frame([&] { RpClumpRender(clump); });
    ExpectNear(At(32, 32), Pixel{112, 112, 112}, "two quarter-alpha faces over black");
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(0));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(1));
    RpClumpDestroy(clump);
}

TEST_F(KitObjectsGlTest, MorphingAtomicStandsBetweenItsTargets)
{
    // A pre-lit white quad at x -1.5..-0.5 in target 0 and 0.5..1.5 in target 1.
    RpGeometry* quad = RpGeometryCreate(4, 2, rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT);
    RpGeometryAddMorphTargets(quad, 1);
    for (int t = 0; t < 2; ++t)
    {
        const float x0 = t == 0 ? -1.5f : 0.5f;
        RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(quad, t));
        v[0] = RwV3d{x0, -0.5f, 0};
        v[1] = RwV3d{x0 + 1, -0.5f, 0};
        v[2] = RwV3d{x0 + 1, 0.5f, 0};
        v[3] = RwV3d{x0, 0.5f, 0};
        const RwSphere sphere{{x0 + 0.5f, 0, 0}, 0.75f};
        RpMorphTargetSetBoundingSphere(RpGeometryGetMorphTarget(quad, t), &sphere);
    }
    for (int i = 0; i < 4; ++i)
    {
        RpGeometryGetPreLightColors(quad)[i] = RwRGBA{255, 255, 255, 255};
    }
    RpTriangle* tris = RpGeometryGetTriangles(quad);
    RpGeometryTriangleSetVertexIndices(quad, &tris[0], 0, 1, 2);
    RpGeometryTriangleSetVertexIndices(quad, &tris[1], 0, 2, 3);
    RpMaterial* material = RpMaterialCreate();
    RpGeometryTriangleSetMaterial(quad, &tris[0], material);
    RpGeometryTriangleSetMaterial(quad, &tris[1], material);
    RpMaterialDestroy(material);
    RpGeometryUnlock(quad);
    RpClump* clump = ClumpOf(quad);
    RpAtomic* atomic = FirstAtomic(clump);
    RpInterpolator* in = RpAtomicGetInterpolator(atomic);
    RpInterpolatorSetStartMorphTarget(in, 0, atomic);
    RpInterpolatorSetEndMorphTarget(in, 1, atomic);

    struct Case
    {
        float value;
        Pixel left, centre, right; // world x +1, 0, -1
    };
    const Pixel white{255, 255, 255}, black{0, 0, 0};
    for (const Case& c :
         {Case{0.0f, black, black, white}, Case{0.5f, black, white, black}, Case{1.0f, white, black, black}})
    {
        RpInterpolatorSetValue(in, c.value);
        Frame([&] { RpClumpRender(clump); });
        SCOPED_TRACE(c.value);
        ExpectNear(At(21, 32), c.left, "world x = +1");
        ExpectNear(At(32, 32), c.centre, "world x = 0");
        ExpectNear(At(43, 32), c.right, "world x = -1");
    }
    RpClumpDestroy(clump);
}

} // namespace
