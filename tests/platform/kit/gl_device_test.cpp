#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/rw_draw.h"

namespace
{

struct Pixel
{
    int r, g, b, a;
};

void* State(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

class KitGlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Device = kit::CreateGlDevice();
        ASSERT_TRUE(kit::SetDevice(s_Device.get()));
        ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000));
        RwEngineOpenParams params = {nullptr};
        ASSERT_TRUE(RwEngineOpen(&params));
        ASSERT_TRUE(RwEngineStart());
        ASSERT_TRUE(kit::draw::IsGl());
    }

    static void TearDownTestSuite()
    {
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
        kit::SetDevice(nullptr);
        s_Device.reset();
    }

    void SetUp() override
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, State(0));
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, State(0));
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, State(0));
        RwRenderStateSet(rwRENDERSTATECULLMODE, State(rwCULLMODECULLNONE));
        RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, State(rwFILTERNEAREST));
        RwRenderStateSet(rwRENDERSTATEFOGENABLE, State(0));
    }

    void TearDown() override
    {
        if (m_Camera != nullptr)
        {
            RwFrame* frame = RwCameraGetFrame(m_Camera);
            RwCameraDestroy(m_Camera);
            RwFrameDestroy(frame);
        }
        RwRasterDestroy(m_Colour);
        RwRasterDestroy(m_Depth);
    }

    // A camera on its own colour and Z rasters, at the origin looking along +z.
    void MakeCamera(int width, int height)
    {
        m_Colour = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
        ASSERT_NE(m_Colour, nullptr);
        ASSERT_NE(m_Depth, nullptr);
        m_Camera = RwCameraCreate();
        ASSERT_NE(m_Camera, nullptr);
        RwCameraSetFrame(m_Camera, RwFrameCreate());
        RwCameraSetRaster(m_Camera, m_Colour);
        RwCameraSetZRaster(m_Camera, m_Depth);
        RwCameraSetNearClipPlane(m_Camera, 0.1f);
        RwCameraSetFarClipPlane(m_Camera, 100.0f);
    }

    // Reads the camera raster back (A8R8G8B8 rows from the top).
    Pixel ReadPixel(RwRaster* raster, int x, int y)
    {
        const RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
        EXPECT_NE(p, nullptr);
        if (p == nullptr)
        {
            return {-1, -1, -1, -1};
        }
        const RwUInt8* at = p + static_cast<size_t>(y) * RwRasterGetStride(raster) + x * 4;
        Pixel pixel = {at[2], at[1], at[0], at[3]};
        RwRasterUnlock(raster);
        return pixel;
    }

    static void ExpectColour(Pixel got, Pixel want, int tolerance = 3)
    {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
    }

    // An axis-aligned quad as an indexed triangle list.
    static void DrawQuad(float x0, float y0, float x1, float y1, RwUInt32 colour, float u0 = 0, float v0 = 0,
                         float u1 = 1, float v1 = 1)
    {
        RwIm2DVertex v[4] = {{x0, y0, 0, 1, colour, u0, v0},
                             {x1, y0, 0, 1, colour, u1, v0},
                             {x1, y1, 0, 1, colour, u1, v1},
                             {x0, y1, 0, 1, colour, u0, v1}};
        RwImVertexIndex indices[6] = {0, 2, 1, 0, 3, 2};
        EXPECT_TRUE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, v, 4, indices, 6));
    }

    static std::unique_ptr<kit::Device> s_Device;
    RwCamera* m_Camera = nullptr;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
};

std::unique_ptr<kit::Device> KitGlTest::s_Device;

TEST_F(KitGlTest, ClearsToAColourAndDepthOnlyKeepsTheColour)
{
    MakeCamera(64, 48);
    RwRGBA teal = {0, 128, 128, 255};
    ASSERT_NE(RwCameraClear(m_Camera, &teal, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
    ExpectColour(ReadPixel(m_Colour, 0, 0), {0, 128, 128, 255});
    ExpectColour(ReadPixel(m_Colour, 63, 47), {0, 128, 128, 255});

    RwRGBA red = {255, 0, 0, 255};
    ASSERT_NE(RwCameraClear(m_Camera, &red, rwCAMERACLEARZ), nullptr);
    ExpectColour(ReadPixel(m_Colour, 10, 10), {0, 128, 128, 255});

    // Inside an update too.
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    ASSERT_NE(RwCameraClear(m_Camera, &red, rwCAMERACLEARIMAGE), nullptr);
    EXPECT_EQ(RwCameraBeginUpdate(m_Camera), nullptr); // strictly paired
    ASSERT_NE(RwCameraEndUpdate(m_Camera), nullptr);
    EXPECT_EQ(RwCameraEndUpdate(m_Camera), nullptr);
    ExpectColour(ReadPixel(m_Colour, 10, 10), {255, 0, 0, 255});
}

TEST_F(KitGlTest, SubRasterClearTouchesOnlyItsRectangle)
{
    MakeCamera(64, 64);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);

    RwRaster* sub = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA | rwRASTERDONTALLOCATE);
    RwRect rect = {16, 8, 20, 10};
    ASSERT_EQ(RwRasterSubRaster(sub, m_Colour, &rect), sub);
    EXPECT_EQ(RwRasterGetParent(sub), m_Colour);
    EXPECT_EQ(RwRasterGetWidth(sub), 20);
    RwCameraSetRaster(m_Camera, sub);
    RwRGBA green = {0, 255, 0, 255};
    RwCameraClear(m_Camera, &green, rwCAMERACLEARIMAGE);
    RwCameraSetRaster(m_Camera, m_Colour);

    ExpectColour(ReadPixel(m_Colour, 16, 8), {0, 255, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 35, 17), {0, 255, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 15, 8), {0, 0, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 36, 17), {0, 0, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 16, 18), {0, 0, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 16, 7), {0, 0, 0, 255});
    // The sub-raster reads its own rectangle.
    ExpectColour(ReadPixel(sub, 0, 0), {0, 255, 0, 255});
    RwRasterDestroy(sub);
}

TEST_F(KitGlTest, TexturedQuadSamplesItsTexelsAndNegativeExtentQuadsDraw)
{
    MakeCamera(64, 64);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);

    // 2 x 2 texture: red, green / blue, white.
    RwRaster* texture = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* p = RwRasterLock(texture, 0, rwRASTERLOCKWRITE);
    ASSERT_NE(p, nullptr);
    const RwUInt8 bgra[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    memcpy(p, bgra, 8);
    memcpy(p + RwRasterGetStride(texture), bgra + 8, 8);
    RwRasterUnlock(texture);

    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
    DrawQuad(0, 0, 32, 32, 0xFFFFFFFF);
    // Drawn from its right edge to its left and bottom to top: still drawn.
    DrawQuad(64, 64, 32, 32, 0xFF808080);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwCameraEndUpdate(m_Camera);

    ExpectColour(ReadPixel(m_Colour, 8, 8), {255, 0, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 24, 8), {0, 255, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 8, 24), {0, 0, 255, 255});
    ExpectColour(ReadPixel(m_Colour, 24, 24), {255, 255, 255, 255});
    // The flipped quad: its (u 0, v 0) corner is at the bottom right.
    ExpectColour(ReadPixel(m_Colour, 56, 56), {128, 0, 0, 255}, 4);
    ExpectColour(ReadPixel(m_Colour, 40, 40), {128, 128, 128, 255}, 4);
    RwRasterDestroy(texture);
}

TEST_F(KitGlTest, EveryStoredLayoutRoundTripsThroughLockUnlockAndDraw)
{
    MakeCamera(16, 16);
    struct Case
    {
        RwInt32 format;
        int depth;
        std::vector<RwUInt8> texel; // one pixel (4 x 4 for DXT: one block)
        Pixel want;
    } cases[] = {
        {rwRASTERFORMAT8888, 32, {0x30, 0x60, 0x90, 0xFF}, {0x90, 0x60, 0x30, 255}},
        {rwRASTERFORMAT888, 32, {0x30, 0x60, 0x90, 0x00}, {0x90, 0x60, 0x30, 255}},
        {rwRASTERFORMAT565, 16, {0x00, 0xF8}, {255, 0, 0, 255}},
        {rwRASTERFORMAT1555, 16, {0xE0, 0x83}, {0, 255, 0, 255}},
        {rwRASTERFORMAT555, 16, {0x1F, 0x00}, {0, 0, 255, 255}},
        {rwRASTERFORMAT4444, 16, {0x0F, 0xFF}, {255, 0, 255, 255}},
        {rwRASTERFORMATLUM8, 8, {0x80}, {128, 128, 128, 255}},
        {rwRASTERFORMATPAL8 | rwRASTERFORMAT8888, 8, {0x05}, {10, 200, 30, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        RwRaster* texture = RwRasterCreate(1, 1, c.depth, rwRASTERTYPETEXTURE | c.format);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(RwRasterGetFormat(texture), c.format);
        if (c.format & rwRASTERFORMATPAL8)
        {
            RwUInt8* palette = RwRasterLockPalette(texture, rwRASTERLOCKWRITE);
            ASSERT_NE(palette, nullptr);
            const RwUInt8 entry[4] = {10, 200, 30, 255};
            memcpy(palette + 5 * 4, entry, 4);
            RwRasterUnlockPalette(texture);
        }
        RwUInt8* p = RwRasterLock(texture, 0, rwRASTERLOCKWRITE);
        ASSERT_NE(p, nullptr);
        memcpy(p, c.texel.data(), c.texel.size());
        RwRasterUnlock(texture);
        // The CPU copy keeps the stored bytes.
        p = RwRasterLock(texture, 0, rwRASTERLOCKREAD);
        EXPECT_EQ(memcmp(p, c.texel.data(), c.texel.size()), 0);
        RwRasterUnlock(texture);

        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
        DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwCameraEndUpdate(m_Camera);
        ExpectColour(ReadPixel(m_Colour, 8, 8), c.want, 4);
        RwRasterDestroy(texture);
    }

    // DXT1: a block of red and blue texels on a raster made for compression.
    RwRaster* dxt = RwRasterCreate(4, 4, 16, rwRASTERTYPETEXTURE | rwRASTERDONTALLOCATE | rwRASTERFORMAT565);
    ASSERT_TRUE(_rwD3D8RasterMakeCompressed(dxt, 1, 0));
    EXPECT_EQ(_rwD3D8RasterGetCompression(dxt), 1);
    RwUInt8* p = RwRasterLock(dxt, 0, rwRASTERLOCKWRITE);
    ASSERT_NE(p, nullptr);
    const RwUInt8 block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55}; // rows 0-1 red, rows 2-3 blue
    memcpy(p, block, 8);
    RwRasterUnlock(dxt);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, dxt);
    DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwCameraEndUpdate(m_Camera);
    ExpectColour(ReadPixel(m_Colour, 8, 2), {255, 0, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 8, 14), {0, 0, 255, 255});
    RwRasterDestroy(dxt);
}

TEST_F(KitGlTest, ProjectedPointLandsWhereTheViewMatrixSays)
{
    MakeCamera(64, 48);
    const RwV2d window = {0.5f, 0.375f};
    RwCameraSetViewWindow(m_Camera, &window);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);

    // A point up and to the camera's right, 10 units ahead.
    const RwV3d point = {2.0f, 1.0f, 10.0f};
    RwMatrix* view = RwCameraGetViewMatrix(m_Camera);
    RwV3d s;
    RwV3dTransformPoint(&s, &point, view);
    const float sx = s.x / s.z;
    const float sy = s.y / s.z;
    // The camera's right axis points to the picture's left; up is up.
    EXPECT_NEAR(sx, 0.5f - (2.0f / 10.0f) / (2 * 0.5f), 1e-5f);
    EXPECT_NEAR(sy, 0.5f - (1.0f / 10.0f) / (2 * 0.375f), 1e-5f);

    const int px = static_cast<int>(sx * 64);
    const int py = static_cast<int>(sy * 48);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RwIm3DVertex v[6];
    const float d = 0.5f;
    const RwV3d corners[6] = {{point.x - d, point.y - d, point.z}, {point.x + d, point.y - d, point.z},
                              {point.x + d, point.y + d, point.z}, {point.x - d, point.y - d, point.z},
                              {point.x + d, point.y + d, point.z}, {point.x - d, point.y + d, point.z}};
    for (int i = 0; i < 6; ++i)
    {
        v[i] = {};
        v[i].objVertex = corners[i];
        RwIm3DVertexSetRGBA(&v[i], 255, 255, 0, 255);
    }
    ASSERT_NE(RwIm3DTransform(v, 6, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA), nullptr);
    EXPECT_TRUE(RwIm3DRenderPrimitive(rwPRIMTYPETRILIST));
    EXPECT_TRUE(RwIm3DEnd());
    RwCameraEndUpdate(m_Camera);
    ExpectColour(ReadPixel(m_Colour, px, py), {255, 255, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 63 - px, py), {0, 0, 0, 255});

    RwSphere inside = {point, 0.01f};
    EXPECT_EQ(RwCameraFrustumTestSphere(m_Camera, &inside), rwSPHEREINSIDE);
    RwSphere behind = {{0, 0, -5}, 1};
    EXPECT_EQ(RwCameraFrustumTestSphere(m_Camera, &behind), rwSPHEREOUTSIDE);
    RwSphere edge = {{0, 0, 0.1f}, 0.05f};
    EXPECT_EQ(RwCameraFrustumTestSphere(m_Camera, &edge), rwSPHEREBOUNDARY);
}

TEST_F(KitGlTest, PresentKeepsTheRasterForReadingBack)
{
    MakeCamera(32, 32);
    RwRGBA colour = {200, 100, 50, 255};
    RwCameraClear(m_Camera, &colour, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    ASSERT_NE(RwCameraShowRaster(m_Camera, nullptr, 0), nullptr);
    ExpectColour(ReadPixel(m_Colour, 5, 5), {200, 100, 50, 255});

    RwImage* image = RwImageCreate(32, 32, 32);
    ASSERT_NE(RwImageAllocatePixels(image), nullptr);
    ASSERT_NE(RwImageSetFromRaster(image, m_Colour), nullptr);
    EXPECT_NEAR(image->cpPixels[0], 200, 2);
    EXPECT_NEAR(image->cpPixels[1], 100, 2);
    RwImageDestroy(image);
}

TEST_F(KitGlTest, CharsetPrintsItsDebugFont)
{
    MakeCamera(64, 16);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwRGBA white = {255, 255, 255, 255};
    RtCharset* charset = RtCharsetCreate(&white, &black);
    ASSERT_NE(charset, nullptr);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    ASSERT_NE(RtCharsetPrint(charset, "||", 0, 0), nullptr);
    RwCameraEndUpdate(m_Camera);
    // The bar of '|' is columns 3 and 4 of its cell, rows 0 to 6.
    ExpectColour(ReadPixel(m_Colour, 3, 2), {255, 255, 255, 255});
    ExpectColour(ReadPixel(m_Colour, 11, 2), {255, 255, 255, 255});
    ExpectColour(ReadPixel(m_Colour, 0, 2), {0, 0, 0, 255});
    RtCharsetDestroy(charset);
}

} // namespace
