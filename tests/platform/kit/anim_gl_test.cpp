/*
 * Draws small scenes on the GL device and compares single pixels with colours that can be worked
 * out by hand, for skinning and for the material effects. A test builds an atomic and its frame,
 * renders it inside Frame, samples the picture through AtWorld, then changes the set-up and draws
 * again. Geometry and textures are counted by reference and let go as soon as an atomic or
 * material holds them. Atomics, frames, hierarchies, lights and worlds are destroyed by hand at
 * the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/kit/anim_fixture.h"
#include "tests/platform/kit/objects_gl_fixture.h"

namespace
{

using objtest::Pixel;
using objtest::SolidTexture;

// Draws on the GL device into the kit objects' 64 x 64 camera at (0, 0, -3)
// looking along +z with a 90 degree view: the picture spans 3 units each way
// at z = 0, world +x on its left.
class KitAnimGlTest : public objtest::KitObjectsGlTest
{
protected:
    // The chain stops at the first plug-in that fails to attach and returns false.
    bool AttachMorePlugins() override
    {
        return RpSkinPluginAttach() && RpSplinePluginAttach() && RpMatFXPluginAttach() &&
               RpHAnimPluginAttach() && RpLODAtomicPluginAttach();
    }

    // The pixel showing the world point (x, y, 0).
    Pixel AtWorld(float x, float y)
    {
        // Both terms are subtracted because world +x lies on the left and rows count down from the
        // top: (-0.75, 0.75) becomes pixel (40, 24). Keep x and y above -3, since -3 itself gives
        // 64, one past the last pixel.
        return At(static_cast<int>(32.0f - x / 3.0f * 32.0f), static_cast<int>(32.0f - y / 3.0f * 32.0f));
    }
};

// A white strip 0.5 wide from y = 0 to y = 2 in skin space, three rows of
// two vertices: the bottom row on bone 0, the middle shared, the top on bone
// 1 (whose joint is at y = 1).
RpGeometry* MakeSkinnedStrip()
{
    // A new geometry starts out locked, so vertices and triangles can be filled in until
    // RpGeometryUnlock below. It has positions only, so the white comes from the material's
    // default colour.
    RpGeometry* strip = RpGeometryCreate(6, 4, rpGEOMETRYPOSITIONS);
    RwV3d* verts = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(strip, 0));
    RpTriangle* tris = RpGeometryGetTriangles(strip);
    for (int row = 0; row < 3; ++row)
    {
        verts[2 * row] = RwV3d{-0.25f, static_cast<float>(row), 0};
        verts[2 * row + 1] = RwV3d{0.25f, static_cast<float>(row), 0};
    }
    RpMaterial* material = RpMaterialCreate();
    for (int row = 0; row < 2; ++row)
    {
        // `b` is the first vertex of the row. Row 1 has b = 2 and makes the triangles 2, 3, 5 and
        // 2, 5, 4, which reach up into row 2.
        const RwUInt16 b = static_cast<RwUInt16>(2 * row);
        RpGeometryTriangleSetVertexIndices(strip, &tris[2 * row], b, static_cast<RwUInt16>(b + 1),
                                           static_cast<RwUInt16>(b + 3));
        RpGeometryTriangleSetVertexIndices(strip, &tris[2 * row + 1], b, static_cast<RwUInt16>(b + 3),
                                           static_cast<RwUInt16>(b + 2));
        RpGeometryTriangleSetMaterial(strip, &tris[2 * row], material);
        RpGeometryTriangleSetMaterial(strip, &tris[2 * row + 1], material);
    }
    // The triangles hold their own references to the material; this gives up only the one from its
    // creation.
    RpMaterialDestroy(material);
    RwSphere sphere;
    RpMorphTargetCalcBoundingSphere(RpGeometryGetMorphTarget(strip, 0), &sphere);
    RpMorphTargetSetBoundingSphere(RpGeometryGetMorphTarget(strip, 0), &sphere);
    RpGeometryUnlock(strip);

    // The weights of each vertex add up to 1. For the middle row the index 0x0100 holds bone 0 in
    // its lowest byte and bone 1 in the next, so each of them gets one half.
    const RwMatrixWeights weights[6] = {{1, 0, 0, 0},       {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0},
                                        {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    // Byte 0 pairs with the first weight: the top row names bone 1 there.
    const RwUInt32 indices[6] = {0, 0, 0x0100, 0x0100, 1, 1};
    RwMatrix inverse[2];
    RwMatrixSetIdentity(&inverse[0]);
    RwMatrixSetIdentity(&inverse[1]);
    // Takes a vertex from skin space into bone 1's space, where the joint is the origin: the top
    // row at y = 2 becomes y = 1. Without it the bone would turn the strip about the wrong point.
    inverse[1].pos = RwV3d{0, -1, 0};
    RpSkinGeometrySetSkin(strip, SkinCreateSkinData(6, 2, weights, indices, inverse));
    return strip;
}

TEST_F(KitAnimGlTest, ASkinnedStripBendsWithItsBone)
{
    RpGeometry* strip = MakeSkinnedStrip();
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, strip, 0);
    // The atomic has its own reference by now, so the geometry lives as long as the atomic does.
    RpGeometryDestroy(strip);
    RwFrame* frame = RwFrameCreate();
    RpAtomicSetFrame(atomic, frame);
    SkinAtomicSetup(atomic, rpSKINTYPEGENERIC);
    ASSERT_EQ(RpSkinAtomicGetType(atomic), rpSKINTYPEGENERIC);

    // Node 1 follows node 0 and so hangs from it; the pop flag marks it as the end of the branch.
    const RwUInt32 flags[2] = {0, rpHANIMPOPPARENTMATRIX};
    RpHAnimHierarchy* bones = RpHAnimHierarchyCreate(2, flags, nullptr, rpHANIMHIERARCHYLOCALSPACEMATRICES,
                                                     sizeof(RpHAnimStdKeyFrame));
    bones->parentFrame = frame;
    RpSkinAtomicSetHAnimHierarchy(atomic, bones);
    auto* root = static_cast<RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(bones, 0));
    auto* joint = static_cast<RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(bones, 1));
    root->t = RwV3d{0, -1, 0}; // the strip stands from y = -1 to 1
    // This offset is relative to the root, so the joint stands at -1 + 1 = 0 in the world. A top
    // vertex goes from y = 2 to 1 in bone space and ends at y = 1.
    joint->t = RwV3d{0, 1, 0};
    // The key frames were written by hand, and drawing uses the matrices made from them, so this
    // has to be called after each change and before the render.
    RpHAnimHierarchyUpdateMatrices(bones);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0, -0.5f), Pixel{255, 255, 255}, "lower half");
    ExpectNear(AtWorld(0, 0.75f), Pixel{255, 255, 255}, "upper half, straight");
    // The upright strip reaches only 0.25 to each side.
    ExpectNear(AtWorld(-0.75f, 0), Pixel{0, 0, 0}, "beside the joint");

    // A quarter turn about z at the joint lays the upper half along -x.
    joint->q = animtest::Rotation(RwV3d{0, 0, 1}, 90.0f);
    // The tip one unit above the joint turns from (0, 1) to (-1, 0), which covers (-0.75, 0). The
    // shared row is the average of both bones: its left vertex is at (-0.25, 0) by bone 0 and at
    // (0, -0.25) by bone 1, and so lands at (-0.125, -0.125).
    RpHAnimHierarchyUpdateMatrices(bones);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0, -0.5f), Pixel{255, 255, 255}, "lower half stays");
    ExpectNear(AtWorld(0, 0.75f), Pixel{0, 0, 0}, "nothing above the joint");
    ExpectNear(AtWorld(-0.75f, 0), Pixel{255, 255, 255}, "upper half, bent");

    // The atomic's frame carries local-space bones.
    const RwV3d right{1, 0, 0};
    // The hierarchy is not updated after this move: its matrices are relative to the atomic, so
    // the frame alone shifts the picture.
    RwFrameTranslate(frame, &right, rwCOMBINEREPLACE);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(1, -0.5f), Pixel{255, 255, 255}, "moved with its frame");
    ExpectNear(AtWorld(0, -0.5f), Pixel{0, 0, 0}, "gone from the old place");

    RpAtomicDestroy(atomic);
    RwFrameDestroy(frame);
    RpHAnimHierarchyDestroy(bones);
}

// No colour is worked out here. The cube is drawn plain, then the same cube is given a skin that
// leaves its vertices in place, and the pixel must not change.
TEST_F(KitAnimGlTest, ASkinnedAtomicIsLitAsAPlainOne)
{
    // The upper corner comes first in an RwBBox.
    RwBBox box{{10, 10, 10}, {-10, -10, -10}};
    RpWorld* world = RpWorldCreate(&box);
    RpWorldAddCamera(world, m_Camera);
    RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
    const RwRGBAReal quarter{0.25f, 0.25f, 0.25f, 1.0f};
    RpLightSetColor(ambient, &quarter);
    RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
    const RwRGBAReal colour{0.5f, 0.25f, 0.125f, 1.0f};
    RpLightSetColor(sun, &colour);
    RwFrame* sunFrame = RwFrameCreate();
    const RwV3d yAxis{0, 1, 0};
    RwFrameRotate(sunFrame, &yAxis, 30.0f, rwCOMBINEREPLACE);
    RpLightSetFrame(sun, sunFrame);
    RpWorldAddLight(world, ambient);
    RpWorldAddLight(world, sun);

    RpGeometry* cube = objtest::MakeCube(rpGEOMETRYLIGHT);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, cube, 0);
    RpGeometryDestroy(cube);
    RwFrame* frame = RwFrameCreate();
    // Cube and sun are turned by different angles, so the shade depends on the normals being
    // carried through the atomic's frame.
    RwFrameRotate(frame, &yAxis, 20.0f, rwCOMBINEREPLACE);
    RpAtomicSetFrame(atomic, frame);
    Frame([&] { RpAtomicRender(atomic); });
    const Pixel plain = AtWorld(0.1f, 0.1f);
    // The ambient light alone gives 0.25 * 255, about 64.
    ASSERT_GT(plain.r, 64) << "lit by more than the ambient light";

    // One bone whose inverse bind matrix undoes its node's offset.
    RwMatrix inverse;
    RwMatrixSetIdentity(&inverse);
    // The bone is moved up by 2 below and this moves down by 2, so together they leave each vertex
    // where it was.
    inverse.pos = RwV3d{0, -2, 0};
    std::vector<RwMatrixWeights> weights(24, RwMatrixWeights{1, 0, 0, 0});
    std::vector<RwUInt32> indices(24, 0);
    // `cube` is still valid after RpGeometryDestroy because the atomic holds a reference. The
    // arrays need one entry for each of its 24 vertices.
    RpSkinGeometrySetSkin(cube, SkinCreateSkinData(24, 1, weights.data(), indices.data(), &inverse));
    SkinAtomicSetup(atomic, rpSKINTYPEGENERIC);
    RpHAnimHierarchy* bone = RpHAnimHierarchyCreate(1, nullptr, nullptr, rpHANIMHIERARCHYLOCALSPACEMATRICES,
                                                    sizeof(RpHAnimStdKeyFrame));
    static_cast<RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(bone, 0))->t = RwV3d{0, 2, 0};
    RpHAnimHierarchyUpdateMatrices(bone);
    RpSkinAtomicSetHAnimHierarchy(atomic, bone);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0.1f, 0.1f), plain, "skinned in its bind pose");

    // Lights and camera are taken out of the world before they or the world are destroyed; the
    // camera belongs to the fixture and is only removed.
    RpWorldRemoveLight(world, sun);
    RpWorldRemoveLight(world, ambient);
    RpLightDestroy(sun);
    RpLightDestroy(ambient);
    RwFrameDestroy(sunFrame);
    RpAtomicDestroy(atomic);
    RwFrameDestroy(frame);
    RpHAnimHierarchyDestroy(bone);
    RpWorldRemoveCamera(world, m_Camera);
    RpWorldDestroy(world);
}

// An unlit cube whose material colour (modulating) is `colour`, one unit in
// front of the camera's target.
RpAtomic* CubeAtomic(RwRGBA colour, RwFrame** frame)
{
    RpGeometry* cube = objtest::MakeCube(rpGEOMETRYMODULATEMATERIALCOLOR);
    RpMaterialSetColor(RpGeometryGetMaterial(cube, 0), &colour);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, cube, 0);
    // Only the atomic keeps the geometry from here on. The caller has to destroy the atomic and
    // also the frame handed back, since RpAtomicDestroy leaves the frame alone.
    RpGeometryDestroy(cube);
    *frame = RwFrameCreate();
    RpAtomicSetFrame(atomic, *frame);
    return atomic;
}

TEST_F(KitAnimGlTest, AnEnvironmentMapAddsItsReflectionByItsCoefficient)
{
    RwFrame* frame = nullptr;
    // A black material adds nothing of its own, so the pixel shows the reflection alone. The map
    // is one solid colour, so it does not matter which texel the reflection hits.
    RpAtomic* atomic = CubeAtomic(RwRGBA{0, 0, 0, 255}, &frame);
    RpMaterial* material = RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), 0);
    RwTexture* env = SolidTexture(0, 200, 0);
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTENVMAP);
    RpMatFXMaterialSetEnvMapTexture(material, env);
    RpMatFXMaterialSetEnvMapCoefficient(material, 1.0f);
    RwTextureDestroy(env);

    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0, 0), Pixel{0, 0, 0}, "effects off: the black material");
    // Setting an effect on the material is not enough; the atomic has to be switched over as well.
    RpMatFXAtomicEnableEffects(atomic);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0, 0), Pixel{0, 200, 0}, "the reflection added");
    // The coefficient scales the map before it is added: 200 * 0.5 = 100.
    RpMatFXMaterialSetEnvMapCoefficient(material, 0.5f);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0, 0), Pixel{0, 100, 0}, "half the reflection");
    ExpectNear(AtWorld(2, 2), Pixel{0, 0, 0}, "background");

    RpAtomicDestroy(atomic);
    RwFrameDestroy(frame);
}

TEST_F(KitAnimGlTest, ADualTextureBlendsByItsModes)
{
    RwFrame* frame = nullptr;
    RpAtomic* atomic = CubeAtomic(RwRGBA{255, 255, 255, 255}, &frame);
    RpMaterial* material = RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), 0);
    RwTexture* second = SolidTexture(255, 64, 0);
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTDUAL);
    RpMatFXMaterialSetDualTexture(material, second);
    // The second texture is multiplied by zero and what is already drawn by the texture's colour:
    // 255 * 64 / 255 = 64 in green, and 0 in blue.
    RpMatFXMaterialSetDualBlendModes(material, rwBLENDZERO, rwBLENDSRCCOLOR);
    RwTextureDestroy(second);
    RpMatFXAtomicEnableEffects(atomic);

    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0, 0), Pixel{255, 64, 0}, "white times the second texture");
    // Source alpha over inverse source alpha: the opaque second texture alone.
    RpMatFXMaterialSetDualBlendModes(material, rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
    // With white underneath, a leak of the first layer would be hard to tell from the texture's
    // red; grey would show. At full alpha the sum is texture * 1 + 100 * 0.
    const RwRGBA grey{100, 100, 100, 255};
    RpMaterialSetColor(material, &grey);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0, 0), Pixel{255, 64, 0}, "the second texture over grey");
    // The atomic's effects stay enabled; it is the material that has none now.
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTNULL);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(0, 0), Pixel{100, 100, 100}, "no effect: the material alone");

    RpAtomicDestroy(atomic);
    RwFrameDestroy(frame);
}

TEST_F(KitAnimGlTest, ABumpMapEmbossesTowardItsLight)
{
    RwFrame* frame = nullptr;
    RpAtomic* atomic = CubeAtomic(RwRGBA{100, 100, 100, 255}, &frame);
    RpMaterial* material = RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), 0);
    // Heights: the texel column nearer world -x high, the other low (the face
    // toward the camera runs u along -x).
    RwRaster* raster = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
    for (int i = 0; i < 4; ++i)
    {
        // Texels 1 and 3 form the column with the higher u, which is the one toward world -x.
        const RwUInt8 h = (i % 2) ? 255 : 0;
        pixels[4 * i + 0] = pixels[4 * i + 1] = pixels[4 * i + 2] = h;
        pixels[4 * i + 3] = 255;
    }
    RwRasterUnlock(raster);
    RwTexture* heights = RwTextureCreate(raster);
    // Nearest filtering keeps the step between the two columns sharp; blended heights would give
    // in-between shades at the sampled points.
    RwTextureSetFilterMode(heights, rwFILTERNEAREST);
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTBUMPMAP);
    RpMatFXMaterialSetBumpMapTexture(material, heights);
    RpMatFXMaterialSetBumpMapCoefficient(material, 0.5f);
    RwTextureDestroy(heights);
    // The light shines along +x, so it stands on the -x side.
    RwFrame* light = RwFrameCreate();
    const RwV3d yAxis{0, 1, 0};
    // A quarter turn about y swings the frame's `at` axis from +z to +x, which the next line
    // confirms.
    RwFrameRotate(light, &yAxis, 90.0f, rwCOMBINEREPLACE);
    ASSERT_NEAR(RwFrameGetLTM(light)->at.x, 1.0f, 1e-5f);
    RpMatFXMaterialSetBumpMapFrame(material, light);
    RpMatFXAtomicEnableEffects(atomic);

    Frame([&] { RpAtomicRender(atomic); });
    // The full height step times 0.5 shifts the grey of 100 by half of itself, up to 150 on the
    // side facing the light and down to 50 on the other.
    ExpectNear(AtWorld(-0.25f, 0), Pixel{150, 150, 150}, "the high side rises toward the light");
    ExpectNear(AtWorld(0.25f, 0), Pixel{50, 50, 50}, "the step down from it is shaded");
    RpMatFXMaterialSetBumpMapCoefficient(material, 0.0f);
    Frame([&] { RpAtomicRender(atomic); });
    ExpectNear(AtWorld(-0.25f, 0), Pixel{100, 100, 100}, "no bumps at coefficient 0");

    // The material refers to the light's frame, so the atomic that keeps the material goes first.
    RpAtomicDestroy(atomic);
    RwFrameDestroy(frame);
    RwFrameDestroy(light);
}

} // namespace
