// Shared by the GL drawing tests of the kit's objects: the engine started
// on the GL device with the world and collision plug-ins, a 64 x 64 camera
// in a world, pixels read back, and a texture of one colour.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/kit/rw_gl_device.h"
#include "tests/platform/kit/objects_fixture.h"

namespace objtest
{

inline constexpr int kSize = 64;
inline constexpr int kTolerance = 8;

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
        ASSERT_TRUE(AttachMorePlugins());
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

    // Plug-ins a test attaches after the world and collision plug-ins.
    virtual bool AttachMorePlugins() { return true; }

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
inline RwTexture* SolidTexture(RwUInt8 r, RwUInt8 g, RwUInt8 b)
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

} // namespace objtest
