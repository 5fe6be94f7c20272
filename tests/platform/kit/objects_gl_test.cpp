/*
 * Draws small scenes through the GL device and compares single pixels, read back from the camera's
 * raster, with colours worked out by hand from the lighting, fog, blending and morphing formulas.
 * Each test builds its geometry or world, draws it inside Frame, which clears and brackets the
 * update, and then samples with At, allowing a small tolerance per channel. The fixture's teardown
 * takes the camera out of the fixture's own world, so a test that moves the camera to another
 * world must put it back before it ends.
 */
#include "tests/platform/kit/objects_gl_fixture.h"

namespace
{

using namespace objtest;

TEST_F(KitObjectsGlTest, LitTexturedCubeFollowsTheLightingModel)
{
    // The clump takes over the geometry later in ClumpOf, so the test destroys only the clump. The
    // texture likewise lives on through the material once the local reference is dropped.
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
    // A new frame is unrotated, so the light's at axis is +z. The visible face has the normal -z
    // and receives the directional light in full.
    RwFrame* sunFrame = RwFrameCreate();
    RpLightSetFrame(sun, sunFrame);
    RpWorldAddLight(m_World, ambient);
    RpWorldAddLight(m_World, sun);

    // The light shines along its at axis: first the way the camera looks,
    // onto the face the camera sees, then back toward the camera.
    const RwV3d yAxis{0, 1, 0};
    Frame([&] { RpClumpRender(clump); });
    // The light sums to 0.25 + 0.5 = 0.75, and 0.75 x (255, 128, 64) is about (191, 96, 48).
    ExpectNear(At(32, 32), Pixel{191, 96, 48}, "facing the light: (ambient + directional) x texture");
    // The near face is 2.5 away and half a unit to each side, which is about 6 pixels around the
    // centre, so this corner pixel misses the cube.
    ExpectNear(At(2, 2), Pixel{0, 0, 0}, "background");

    // Now the light travels along -z, the same way as the normal of the visible face, so its share
    // is zero and only a quarter of the texture colour remains.
    RwFrameRotate(sunFrame, &yAxis, 180.0f, rwCOMBINEREPLACE);
    Frame([&] { RpClumpRender(clump); });
    ExpectNear(At(32, 32), Pixel{64, 32, 16}, "away from the light: ambient x texture");

    // Lights leave the world before they are destroyed, and the frame goes last because the sun
    // still refers to it.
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
        // Grey level expected in all three channels: 0.3165 x 255 is about 81, and the soft spot's
        // factor of 0.6008 brings that down to about 48.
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
        // The rotation replaces the matrix left by the previous case, and the translation is then
        // added after it. In the opposite order the replacement would wipe out the position.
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
    // The cube comes back unlocked with white pre-lit colours, so it is locked again for this
    // array before they are overwritten.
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
    // Green is the channel that matters here: 200 x 128 / 255 is about 100. Red and blue are zero
    // in the vertices and stay zero whatever the material holds.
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
    // Fog is complete at the far plane, so bringing it in to 5 gives the short ramp from 0.5 to 5
    // that the expected colour is based on.
    RwCameraSetFarClipPlane(m_Camera, 5.0f);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(1));
    // The colour is packed as alpha, red, green, blue, so this is opaque red. At the face 2.5 /
    // 4.5 = 0.556 of the green stays, about 111, and 0.444 of the red comes in, about 113.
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
    // Vertex 0 has x = -2 in the left sector and x = 0 in the right one, so only the left passes
    // the test. The other is returned without being drawn.
    RpWorldSetSectorRenderCallBack(
        world, [](RpWorldSector* sector)
        { return sector->vertices[0].x < 0.0f ? _rpWorldSectorDefaultRenderCallBack(sector) : sector; });
    RpWorldRemoveCamera(m_World, m_Camera);
    RpWorldAddCamera(world, m_Camera);
    Place(RwV3d{0, 3, 0}, 90.0f); // looking down; world +x on the picture's left
    Frame([&] { RpWorldRender(world); });
    // From a height of 3 with a 90 degree view, 32 pixels cover 3 units. World x = -1 therefore
    // falls near column 32 + 10.7, and x = +1 near 32 - 10.7.
    ExpectNear(At(42, 32), Pixel{255, 0, 0}, "the drawn sector (x < 0)");
    ExpectNear(At(21, 32), Pixel{0, 0, 0}, "the skipped sector (x > 0)");

    // Null brings back the default callback, so the sector skipped before must now appear in its
    // own blue.
    RpWorldSetSectorRenderCallBack(world, nullptr);
    Frame([&] { RpWorldRender(world); });
    ExpectNear(At(21, 32), Pixel{0, 0, 255}, "the default callback draws both");
    RpWorldRemoveCamera(world, m_Camera);
    RpWorldAddCamera(m_World, m_Camera);
    RpWorldDestroy(world);
}

TEST_F(KitObjectsGlTest, WorldColoursEditedAfterUnlockAreDrawnChanged)
{
    // Both sectors get the same red because the sampled centre pixel lies on the seam at x = 0,
    // where either side may cover it.
    RpWorld* world = objtest::MakeTwoSectorWorld(0, RwRGBA{255, 0, 0, 255}, RwRGBA{255, 0, 0, 255});
    Place(RwV3d{0, 3, 0}, 90.0f);
    Frame([&] { RpWorldRender(world); });
    ExpectNear(At(32, 32), Pixel{255, 0, 0}, "as built");

    // A frame has already been drawn from the old colours, so this checks that an edit between
    // lock and unlock reaches the next frame and not just the first.
    RpWorldLock(world);
    RpWorldForAllWorldSectors(
        world,
        [](RpWorldSector* sector, void*)
        {
            for (int i = 0; i < sector->numVertices; ++i)
            {
                // Integer division turns 255 into 127, the red expected below.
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
            // The array is a piece of the world's single block, so clearing the pointer leaks
            // nothing; the memory goes with the world.
            sector->preLitLum = nullptr;
            return sector;
        },
        nullptr);
    RpWorldRemoveCamera(m_World, m_Camera);
    RpWorldAddCamera(world, m_Camera);
    Place(RwV3d{0, 3, 0}, 90.0f);

    RpLight* atomicsOnly = RpLightCreate(rpLIGHTAMBIENT);
    // Leaves out the world flag. The light keeps its full default colour, so if it reached the
    // sectors the pixel would be far brighter than expected.
    RpLightSetFlags(atomicsOnly, rpLIGHTLIGHTATOMICS);
    RpLight* both = RpLightCreate(rpLIGHTDIRECTIONAL);
    const RwRGBAReal half{0.5f, 0.5f, 0.5f, 1.0f};
    // Shining straight down on upward normals, the light counts in full: 0.5 x 255 is about 127.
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
    // The camera goes back to the fixture's world before this one is destroyed, as the teardown
    // expects to find it there.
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
    // The two alphas multiply: 128 x 128 / 255 is about 64, a quarter of full opacity.
    RpMaterialSetColor(RpGeometryGetMaterial(cube, 0), &halfAlpha);
    RpClump* clump = ClumpOf(cube);
    // Without depth writes neither face can hide the other, and with culling off the far face is
    // drawn although it is seen from inside. Over black the first face gives 64 and the second 64
    // + 0.75 x 64 = 112.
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
    // A new geometry has one morph target, so adding one makes indices 0 and 1 valid.
    RpGeometryAddMorphTargets(quad, 1);
    for (int t = 0; t < 2; ++t)
    {
        const float x0 = t == 0 ? -1.5f : 0.5f;
        RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(quad, t));
        v[0] = RwV3d{x0, -0.5f, 0};
        v[1] = RwV3d{x0 + 1, -0.5f, 0};
        v[2] = RwV3d{x0 + 1, 0.5f, 0};
        v[3] = RwV3d{x0, 0.5f, 0};
        // The quad's corners lie 0.707 from its centre, so a radius of 0.75 encloses it. Each
        // target needs its own sphere because the quad stands elsewhere in each.
        const RwSphere sphere{{x0 + 0.5f, 0, 0}, 0.75f};
        RpMorphTargetSetBoundingSphere(RpGeometryGetMorphTarget(quad, t), &sphere);
    }
    for (int i = 0; i < 4; ++i)
    {
        // The colours belong to the geometry rather than to a target, so they are written once for
        // both.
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
    // The interpolator is part of the atomic and goes with it, so it needs no release of its own.
    RpInterpolator* in = RpAtomicGetInterpolator(atomic);
    RpInterpolatorSetStartMorphTarget(in, 0, atomic);
    RpInterpolatorSetEndMorphTarget(in, 1, atomic);

    struct Case
    {
        float value;
        Pixel left, centre, right; // world x +1, 0, -1
    };
    const Pixel white{255, 255, 255}, black{0, 0, 0};
    // At 0.5 the left edge is -1.5 + 0.5 x 2 = -0.5, which centres the quad on x = 0. The black
    // samples on both sides show that the quad has moved as a whole and is not drawn at either
    // target as well.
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
