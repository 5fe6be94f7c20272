#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "platform/kit/draw_backend.h"
#include "platform/kit/kit.h"
#include "platform/kit/rw_draw.h"
#include "platform/os/os.h"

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

// Once uploaded, a texture's pixels live on the device alone; a lock brings
// them back as they were stored, and a texture written again keeps its copy.
TEST_F(KitGlTest, AnUploadedTextureKeepsItsPixelsOnTheDeviceAndLocksFetchThem)
{
    MakeCamera(16, 16);
    const auto texel = [](int level, int i) { return static_cast<RwUInt8>(level * 64 + i * 7 + 1); };
    RwRaster* texture =
        RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP);
    ASSERT_NE(texture, nullptr);
    const kit::RasterStore* store = kit::OwnerStore(texture);
    ASSERT_EQ(RwRasterGetNumLevels(texture), 3);
    for (int level = 0; level < 3; ++level)
    {
        RwUInt8* p = RwRasterLock(texture, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
        ASSERT_NE(p, nullptr);
        for (size_t i = 0; i < store->levelSizes[level]; ++i)
        {
            p[i] = texel(level, static_cast<int>(i));
        }
        RwRasterUnlock(texture);
        EXPECT_EQ(store->levels[level], nullptr) << "level " << level;
    }
    for (int level : {1, 0, 2})
    {
        SCOPED_TRACE(level);
        const RwUInt8* p = RwRasterLock(texture, static_cast<RwUInt8>(level), rwRASTERLOCKREAD);
        ASSERT_NE(p, nullptr);
        for (size_t i = 0; i < store->levelSizes[level]; ++i)
        {
            ASSERT_EQ(p[i], texel(level, static_cast<int>(i))) << "byte " << i;
        }
        RwRasterUnlock(texture);
        EXPECT_EQ(store->levels[level], nullptr) << "freed again after reading";
    }

    // A sub-raster reads its rectangle; an image reads the whole level.
    RwRaster* sub = RwRasterCreate(0, 0, 0, rwRASTERTYPETEXTURE | rwRASTERDONTALLOCATE);
    RwRect rect = {1, 2, 2, 2};
    ASSERT_NE(RwRasterSubRaster(sub, texture, &rect), nullptr);
    const RwUInt8* p = RwRasterLock(sub, 0, rwRASTERLOCKREAD);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], texel(0, (2 * 4 + 1) * 4));
    RwRasterUnlock(sub);
    RwRasterDestroy(sub);
    RwImage* image = RwImageCreate(4, 4, 32);
    ASSERT_TRUE(RwImageAllocatePixels(image));
    ASSERT_NE(RwImageSetFromRaster(image, texture), nullptr);
    EXPECT_EQ(image->cpPixels[0], texel(0, 2)); // R from the stored B, G, R, A
    EXPECT_EQ(image->cpPixels[2], texel(0, 0));
    RwImageDestroy(image);
    EXPECT_EQ(store->levels[0], nullptr);

    // Written again: the copy stays, and the device draws the new pixels.
    RwUInt8* w = RwRasterLock(texture, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        const RwUInt8 red[4] = {0, 0, 255, 255};
        memcpy(w + i * 4, red, 4);
    }
    RwRasterUnlock(texture);
    EXPECT_NE(store->levels[0], nullptr);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
    DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwCameraEndUpdate(m_Camera);
    ExpectColour(ReadPixel(m_Colour, 8, 8), {255, 0, 0, 255});
    RwRasterDestroy(texture);

    // A palettised texture keeps its indices: the device holds only colours.
    RwRaster* indexed =
        RwRasterCreate(2, 2, 8, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL8 | rwRASTERFORMAT8888);
    ASSERT_NE(indexed, nullptr);
    ASSERT_NE(RwRasterLock(indexed, 0, rwRASTERLOCKWRITE), nullptr);
    RwRasterUnlock(indexed);
    EXPECT_NE(kit::OwnerStore(indexed)->levels[0], nullptr);
    RwRasterDestroy(indexed);

    // A compressed texture comes back block for block.
    RwRaster* dxt = RwRasterCreate(4, 4, 16, rwRASTERTYPETEXTURE | rwRASTERDONTALLOCATE | rwRASTERFORMAT565);
    ASSERT_TRUE(_rwD3D8RasterMakeCompressed(dxt, 1, 0));
    const RwUInt8 block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};
    RwUInt8* d = RwRasterLock(dxt, 0, rwRASTERLOCKWRITE);
    ASSERT_NE(d, nullptr);
    memcpy(d, block, 8);
    RwRasterUnlock(dxt);
    d = RwRasterLock(dxt, 0, rwRASTERLOCKREAD);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(memcmp(d, block, 8), 0);
    RwRasterUnlock(dxt);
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

// The window's pixel at (x, y) from its top-left corner, as presented last.
Pixel WindowPixel(int x, int y)
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    uint8_t rgba[4] = {};
    glReadPixels(x, viewport[3] - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Presenting with a gamma and a shift: the picture moves right by a quarter
// of the window, black where it uncovers, and its grey 64 is shown as
// 255 * (64 / 255) ^ (1 / 2). Values out of range are kept in it; the
// defaults present the picture as drawn.
TEST_F(KitGlTest, PresentingAppliesTheGammaAndTheShift)
{
    MakeCamera(64, 64);
    RwRGBA grey = {64, 64, 64, 255};
    RwCameraClear(m_Camera, &grey, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    kit::SetPresentAdjust({2.0f, 0.25f, 0.0f});
    ASSERT_NE(RwCameraShowRaster(m_Camera, nullptr, 0), nullptr);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    ASSERT_GT(width, 8);
    ExpectColour(WindowPixel(width / 8, height / 2), {0, 0, 0, 255});
    ExpectColour(WindowPixel(width * 5 / 8, height / 2), {128, 128, 128, 255});
    // The camera raster itself is untouched.
    ExpectColour(ReadPixel(m_Colour, 5, 5), {64, 64, 64, 255});

    kit::SetPresentAdjust({std::nanf(""), 7.0f, -7.0f});
    EXPECT_FLOAT_EQ(kit::GetPresentAdjust().gamma, 1.0f);
    EXPECT_FLOAT_EQ(kit::GetPresentAdjust().shiftX, 0.5f);
    EXPECT_FLOAT_EQ(kit::GetPresentAdjust().shiftY, -0.5f);
    kit::SetPresentAdjust({});
    ASSERT_NE(RwCameraShowRaster(m_Camera, nullptr, 0), nullptr);
    ExpectColour(WindowPixel(width / 8, height / 2), {64, 64, 64, 255});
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

TEST_F(KitGlTest, CameraPictureSamplesAsATextureThroughASharingSubRaster)
{
    // The last frame as a texture: a camera-texture raster without pixels
    // made a sub-raster of the camera raster. Its texture is the camera
    // raster's power-of-two storage, the picture in its top-left corner.
    MakeCamera(40, 20);
    RwRGBA orange = {255, 128, 0, 255};
    RwCameraClear(m_Camera, &orange, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwRaster* front = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERATEXTURE | rwRASTERDONTALLOCATE);
    RwRect whole = {0, 0, 40, 20};
    ASSERT_NE(RwRasterSubRaster(front, m_Colour, &whole), nullptr);

    RwRaster* target = RwRasterCreate(16, 16, 0, rwRASTERTYPECAMERA);
    RwCamera* other = RwCameraCreate();
    RwCameraSetFrame(other, RwFrameCreate());
    RwCameraSetRaster(other, target);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(other, &black, rwCAMERACLEARIMAGE);
    ASSERT_NE(RwCameraBeginUpdate(other), nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, front);
    // u and v across the picture's part of a 64 x 32 texture.
    DrawQuad(0, 0, 16, 16, 0xFFFFFFFF, 0.0f, 0.0f, 40.0f / 64.0f, 20.0f / 32.0f);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwCameraEndUpdate(other);
    ExpectColour(ReadPixel(target, 8, 8), {255, 128, 0, 255});

    RwFrame* frame = RwCameraGetFrame(other);
    RwCameraDestroy(other);
    RwFrameDestroy(frame);
    RwRasterDestroy(target);
    RwRasterDestroy(front);
}

TEST_F(KitGlTest, ACameraTextureSamplesWhatItsCameraLastDrewHoweverItWasDrawn)
{
    // A camera texture (a shadow's picture, say) drawn by its own camera and
    // sampled by the main camera in between, as a frame does: every change of
    // its picture, by drawing, by a clear alone or by writing its pixels, is
    // what the next sampling sees.
    MakeCamera(16, 16);
    RwRaster* picture = RwRasterCreate(16, 16, 0, rwRASTERTYPECAMERATEXTURE);
    ASSERT_NE(picture, nullptr);
    RwCamera* camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, picture);
    RwRGBA black = {0, 0, 0, 255};
    // The main camera shows the picture over its whole raster.
    auto show = [&]
    {
        RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE);
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, picture);
        DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwCameraEndUpdate(m_Camera);
    };

    RwRGBA red = {255, 0, 0, 255};
    RwCameraClear(camera, &red, rwCAMERACLEARIMAGE);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    DrawQuad(0, 0, 8, 16, 0xFF00FF00);
    RwCameraEndUpdate(camera);
    show();
    ExpectColour(ReadPixel(m_Colour, 4, 8), {0, 255, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 12, 8), {255, 0, 0, 255});

    RwRGBA blue = {0, 0, 255, 255};
    RwCameraClear(camera, &blue, rwCAMERACLEARIMAGE);
    show();
    ExpectColour(ReadPixel(m_Colour, 4, 8), {0, 0, 255, 255});

    RwUInt8* pixels = RwRasterLock(picture, 0, rwRASTERLOCKWRITE);
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            RwUInt8* p = pixels + static_cast<size_t>(y) * RwRasterGetStride(picture) + x * 4;
            p[0] = 0, p[1] = 255, p[2] = 255, p[3] = 255; // B, G, R, A: yellow
        }
    }
    RwRasterUnlock(picture);
    show();
    ExpectColour(ReadPixel(m_Colour, 12, 8), {255, 255, 0, 255});

    // A camera texture only ever written, first sampled in the middle of the
    // main camera's drawing: the draw still lands in the main camera.
    RwRaster* written = RwRasterCreate(16, 16, 0, rwRASTERTYPECAMERATEXTURE);
    ASSERT_NE(written, nullptr);
    pixels = RwRasterLock(written, 0, rwRASTERLOCKWRITE);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 16 * 16; ++i)
    {
        RwUInt8* p = pixels + static_cast<size_t>(i / 16) * RwRasterGetStride(written) + (i % 16) * 4;
        p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255; // magenta
    }
    RwRasterUnlock(written);
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, written);
    DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwCameraEndUpdate(m_Camera);
    ExpectColour(ReadPixel(m_Colour, 8, 8), {255, 0, 255, 255});
    RwRasterDestroy(written);

    // A picture destroyed while its change is still to be copied is simply
    // gone; the next frame draws.
    RwCameraClear(camera, &red, rwCAMERACLEARIMAGE);
    RwFrame* frame = RwCameraGetFrame(camera);
    RwCameraSetRaster(camera, nullptr);
    RwRasterDestroy(picture);
    picture = nullptr;
    RwCameraClear(m_Camera, &blue, rwCAMERACLEARIMAGE);
    ExpectColour(ReadPixel(m_Colour, 8, 8), {0, 0, 255, 255});
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
}

TEST_F(KitGlTest, DepthTestAndCullingFollowTheRenderStates)
{
    MakeCamera(16, 16);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, State(1));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, State(1));
    // Near red quad, then a far green one behind it: red stays.
    RwIm2DVertex nearQuad[4] = {{0, 0, 0.2f, 1, 0xFFFF0000, 0, 0},
                                {16, 0, 0.2f, 1, 0xFFFF0000, 0, 0},
                                {16, 16, 0.2f, 1, 0xFFFF0000, 0, 0},
                                {0, 16, 0.2f, 1, 0xFFFF0000, 0, 0}};
    RwIm2DVertex farQuad[4];
    memcpy(farQuad, nearQuad, sizeof farQuad);
    for (RwIm2DVertex& v : farQuad)
    {
        v.z = 0.8f;
        v.emissiveColor = 0xFF00FF00;
    }
    RwImVertexIndex clockwise[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_TRUE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, nearQuad, 4, clockwise, 6));
    EXPECT_TRUE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, farQuad, 4, clockwise, 6));
    // Clockwise on the picture is the front: culling back faces keeps it,
    // culling front faces drops it.
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, State(0));
    RwRenderStateSet(rwRENDERSTATECULLMODE, State(rwCULLMODECULLFRONT));
    EXPECT_TRUE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, farQuad, 4, clockwise, 6));
    RwCameraEndUpdate(m_Camera);
    ExpectColour(ReadPixel(m_Colour, 8, 8), {255, 0, 0, 255});

    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RwRenderStateSet(rwRENDERSTATECULLMODE, State(rwCULLMODECULLBACK));
    EXPECT_TRUE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, farQuad, 4, clockwise, 6));
    RwCameraEndUpdate(m_Camera);
    ExpectColour(ReadPixel(m_Colour, 8, 8), {0, 255, 0, 255});
}

TEST_F(KitGlTest, ZeroAreaTrianglesDoNotSpoilTheirBatch)
{
    // Two triangles covering the picture, then one of zero area along its
    // bottom edge (as a quad clipped to nothing gives): the whole still draws.
    MakeCamera(16, 16);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    const RwUInt32 white = 0xFFFFFFFF;
    RwIm2DVertex v[9] = {{0, 16, 0, 1, white, 0, 0}, {0, 0, 0, 1, white, 0, 0},   {16, 0, 0, 1, white, 0, 0},
                         {0, 16, 0, 1, white, 0, 0}, {16, 0, 0, 1, white, 0, 0},  {16, 16, 0, 1, white, 0, 0},
                         {0, 16, 0, 1, white, 0, 0}, {16, 16, 0, 1, white, 0, 0}, {0, 16, 0, 1, white, 0, 0}};
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    EXPECT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, 9));
    RwCameraEndUpdate(m_Camera);
    ExpectColour(ReadPixel(m_Colour, 4, 4), {255, 255, 255, 255});
    ExpectColour(ReadPixel(m_Colour, 12, 12), {255, 255, 255, 255});
}

TEST_F(KitGlTest, VectorPathsFillWithTheirBrushColours)
{
    MakeCamera(32, 32);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    ASSERT_TRUE(Rt2dOpen(m_Camera));
    RwReal x, y, w, h;
    Rt2dDeviceGetMetric(&x, &y, &w, &h);
    EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(h, 1.0f);
    Rt2dBrush* brush = Rt2dBrushCreate();
    RwRGBA dark = {0, 0, 0, 255};
    RwRGBA blue = {74, 142, 214, 255};
    Rt2dBrushSetRGBA(brush, &dark, &dark, &dark, &blue);
    Rt2dPath* path = Rt2dPathCreate();
    Rt2dDeviceGetClippath(path);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    ASSERT_NE(Rt2dPathFill(path, brush), nullptr);
    RwCameraEndUpdate(m_Camera);
    // Colour 3 is the top-right corner.
    const Pixel topRight = ReadPixel(m_Colour, 31, 0);
    EXPECT_GT(topRight.b, 180);
    ExpectColour(ReadPixel(m_Colour, 0, 31), {0, 0, 0, 255}, 12);
    Rt2dPathDestroy(path);
    Rt2dBrushDestroy(brush);
    Rt2dClose();
}

TEST_F(KitGlTest, VideoModesStartWithTheDesktopWindowThenFullScreenModes)
{
    EXPECT_GE(RwEngineGetNumSubSystems(), 1);
    RwSubSystemInfo info;
    ASSERT_NE(RwEngineGetSubSystemInfo(&info, 0), nullptr);
    EXPECT_EQ(strncmp(info.name, "OpenGL on ", 10), 0);
    ASSERT_GE(RwEngineGetNumVideoModes(), 2);
    RwVideoMode mode;
    ASSERT_NE(RwEngineGetVideoModeInfo(&mode, 0), nullptr);
    EXPECT_EQ(mode.flags & rwVIDEOMODEEXCLUSIVE, 0u);
    EXPECT_GT(mode.width, 0);
    EXPECT_EQ(RwEngineGetCurrentVideoMode(), 0);
    ASSERT_NE(RwEngineGetVideoModeInfo(&mode, 1), nullptr);
    EXPECT_EQ(mode.flags & rwVIDEOMODEEXCLUSIVE, rwVIDEOMODEEXCLUSIVE);

    kit::GlDriverInfo driver;
    ASSERT_TRUE(kit::GetGlDriverInfo(&driver));
    EXPECT_NE(driver.renderer[0], '\0');
    EXPECT_NE(strstr(driver.version, "4."), nullptr);
}

TEST_F(KitGlTest, MipLevelsSampleOnlyWhatWasStoredOrGenerated)
{
    MakeCamera(16, 16);
    RwRGBA black = {0, 0, 0, 255};
    // Odd columns of the level green when striped, else all one colour.
    auto fill = [](RwRaster* raster, int level, RwUInt8 r, RwUInt8 g, RwUInt8 b, bool striped)
    {
        RwUInt8* p = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
        ASSERT_NE(p, nullptr);
        const int size = 8 >> level;
        for (int i = 0; i < size * size; ++i)
        {
            const bool green = striped && (i % size) % 2 == 1;
            p[i * 4] = green ? 0 : b;
            p[i * 4 + 1] = green ? 255 : g;
            p[i * 4 + 2] = green ? 0 : r;
            p[i * 4 + 3] = 255;
        }
        RwRasterUnlock(raster);
    };
    struct Case
    {
        RwInt32 flags;
        int levelsStored;
        Pixel want;
    } cases[] = {
        {rwRASTERFORMATMIPMAP, 1, {255, 0, 0, 255}}, // fewer levels: level 0 only
        {rwRASTERFORMATMIPMAP, 4, {0, 255, 0, 255}}, // the small levels are green
        {rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP, 1, {128, 128, 0, 255}}, // averaged stripes
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        RwRaster* texture = RwRasterCreate(8, 8, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | c.flags);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(RwRasterGetNumLevels(texture), 4);
        const bool automatic = (c.flags & rwRASTERFORMATAUTOMIPMAP) != 0;
        fill(texture, 0, 255, 0, 0, automatic);
        for (int level = 1; level < c.levelsStored; ++level)
        {
            fill(texture, level, 0, 255, 0, false);
        }
        RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE);
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
        RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, State(rwFILTERMIPNEAREST));
        DrawQuad(0, 0, 2, 2, 0xFFFFFFFF); // an eighth of the size: level 2 or 3
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwCameraEndUpdate(m_Camera);
        ExpectColour(ReadPixel(m_Colour, 1, 1), c.want, 8);
        RwRasterDestroy(texture);
    }
}

TEST_F(KitGlTest, LinearFogBlendsTowardItsColourWithDistance)
{
    MakeCamera(16, 16);
    RwCameraSetFogDistance(m_Camera, 10.0f);
    RwCameraSetFarClipPlane(m_Camera, 30.0f);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, State(1));
    RwRenderStateSet(rwRENDERSTATEFOGTYPE, State(rwFOGTYPELINEAR));
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, State(static_cast<intptr_t>(0xFF0000FFu)));
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    // A red square filling the picture, half way between fog start and end.
    RwIm3DVertex v[4] = {};
    const float z = 20.0f;
    const RwV3d corners[4] = {{-20, -20, z}, {20, -20, z}, {20, 20, z}, {-20, 20, z}};
    for (int i = 0; i < 4; ++i)
    {
        v[i].objVertex = corners[i];
        RwIm3DVertexSetRGBA(&v[i], 255, 0, 0, 255);
    }
    RwImVertexIndex indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_NE(RwIm3DTransform(v, 4, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA), nullptr);
    EXPECT_TRUE(RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, indices, 6));
    RwIm3DEnd();
    RwCameraEndUpdate(m_Camera);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, State(0));
    ExpectColour(ReadPixel(m_Colour, 8, 8), {128, 0, 127, 255}, 4);
}

} // namespace

namespace
{

TEST(KitGlWindowTest, ExclusiveModeMakesTheGameWindowFullScreenUntilStop)
{
    auto window = os::Window::Create("Vantor Velloria (PC)", 640, 448);
    ASSERT_NE(window, nullptr);
    auto device = kit::CreateGlDevice();
    ASSERT_TRUE(kit::SetDevice(device.get()));
    ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000));
    RwEngineOpenParams params = {window.get()};
    ASSERT_TRUE(RwEngineOpen(&params));
    int exclusive = -1;
    for (int i = 0; i < RwEngineGetNumVideoModes() && exclusive < 0; ++i)
    {
        RwVideoMode mode;
        RwEngineGetVideoModeInfo(&mode, i);
        if (mode.flags & rwVIDEOMODEEXCLUSIVE)
        {
            exclusive = i;
        }
    }
    ASSERT_GE(exclusive, 0);
    ASSERT_TRUE(RwEngineSetVideoMode(exclusive));
    ASSERT_TRUE(RwEngineStart());
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_TRUE(window->IsBorderless());

    // A frame presented in the game window.
    RwRaster* colour = RwRasterCreate(640, 448, 0, rwRASTERTYPECAMERA);
    RwCamera* camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, colour);
    RwRGBA grey = {90, 90, 90, 255};
    EXPECT_NE(RwCameraClear(camera, &grey, rwCAMERACLEARIMAGE), nullptr);
    EXPECT_NE(RwCameraShowRaster(camera, window.get(), 0), nullptr);
    RwFrame* frame = RwCameraGetFrame(camera);
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
    RwRasterDestroy(colour);

    RwEngineStop();
    EXPECT_FALSE(window->IsFullScreen());
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}

TEST(KitGlWindowTest, RastersOutliveDeviceStartsAndGetTheirStorageWhenUsed)
{
    auto device = kit::CreateGlDevice();
    ASSERT_TRUE(kit::SetDevice(device.get()));
    ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000));
    ASSERT_TRUE(RwEngineOpen(nullptr));
    RwRaster* colour = RwRasterCreate(8, 8, 0, rwRASTERTYPECAMERA);
    RwRaster* depth = RwRasterCreate(8, 8, 0, rwRASTERTYPEZBUFFER);
    ASSERT_TRUE(RwEngineStart());
    // Made with GL objects of this start, which die with its context at the
    // stop: the next start must not take them for its own.
    RwRaster* texture = RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* p = RwRasterLock(texture, 0, rwRASTERLOCKWRITE);
    ASSERT_NE(p, nullptr);
    const RwUInt8 cyan[4] = {255, 255, 0, 255};
    memcpy(p, cyan, 4);
    RwRasterUnlock(texture);
    RwEngineStop();
    ASSERT_TRUE(RwEngineStart());

    RwCamera* camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, colour);
    RwCameraSetZRaster(camera, depth);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
    RwIm2DVertex v[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                         {8, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                         {8, 8, 0, 1, 0xFFFFFFFF, 1, 1},
                         {0, 8, 0, 1, 0xFFFFFFFF, 0, 1}};
    EXPECT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRIFAN, v, 4));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwCameraEndUpdate(camera);
    const RwUInt8* pixels = RwRasterLock(colour, 0, rwRASTERLOCKREAD);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[(4 * 8 + 4) * 4 + 0], 255); // B
    EXPECT_EQ(pixels[(4 * 8 + 4) * 4 + 1], 255); // G
    EXPECT_EQ(pixels[(4 * 8 + 4) * 4 + 2], 0);   // R
    RwRasterUnlock(colour);

    RwFrame* frame = RwCameraGetFrame(camera);
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
    RwRasterDestroy(colour);
    RwRasterDestroy(depth);
    RwRasterDestroy(texture);
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}

// The device remembers the blend factors it set; a device that has set none
// yet must still set zero factors (GL's own default is one and zero).
TEST(KitGlWindowTest, ZeroBlendFactorsApplyFromTheFirstDraw)
{
    auto device = kit::CreateGlDevice();
    ASSERT_TRUE(kit::SetDevice(device.get()));
    ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000));
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_TRUE(RwEngineStart());
    RwRaster* colour = RwRasterCreate(8, 8, 0, rwRASTERTYPECAMERA);
    RwCamera* camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, colour);
    RwRGBA white = {255, 255, 255, 255};
    RwCameraClear(camera, &white, rwCAMERACLEARIMAGE);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, State(1));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, State(rwBLENDZERO));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, State(rwBLENDZERO));
    RwIm2DVertex v[4] = {{0, 0, 0, 1, 0xFFFF0000, 0, 0},
                         {8, 0, 0, 1, 0xFFFF0000, 0, 0},
                         {8, 8, 0, 1, 0xFFFF0000, 0, 0},
                         {0, 8, 0, 1, 0xFFFF0000, 0, 0}};
    EXPECT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRIFAN, v, 4));
    RwCameraEndUpdate(camera);
    const RwUInt8* pixels = RwRasterLock(colour, 0, rwRASTERLOCKREAD);
    ASSERT_NE(pixels, nullptr);
    const RwUInt8* middle = pixels + 4 * RwRasterGetStride(colour) + 4 * 4;
    EXPECT_EQ(middle[0], 0); // B
    EXPECT_EQ(middle[1], 0); // G
    EXPECT_EQ(middle[2], 0); // R
    RwRasterUnlock(colour);

    RwRenderStateSet(rwRENDERSTATESRCBLEND, State(rwBLENDSRCALPHA));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, State(rwBLENDINVSRCALPHA));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, State(0));
    RwFrame* frame = RwCameraGetFrame(camera);
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
    RwRasterDestroy(colour);
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}

} // namespace

// The benchmarks' counts: the fragments of the draws between a begin and an
// end, the draw calls with their vertices (indices), and every texture level
// and camera picture sent to the driver. The
// fragments shaded (pipeline statistics) include the helpers of the 2 x 2
// blocks a quad's diagonal cuts (at most 4 per pixel of its width and
// height); the estimate (the samples that pass, here with the depth test
// off) is the pixels drawn. "NoStatistics." runs this again with Mesa's
// statistics query hidden.
TEST_F(KitGlTest, CountsTheFragmentsDrawnAndTheTexturesSent)
{
    MakeCamera(64, 32);
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    const bool statistics =
        epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");

    const kit::GlDrawCounts before = kit::GlDrawCount();
    const kit::FragmentCounter counter = kit::BeginFragmentCount();
    EXPECT_EQ(counter, statistics ? kit::FragmentCounter::Shaded : kit::FragmentCounter::Estimated);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    DrawQuad(0, 0, 64, 32, 0xFFFFFFFF);
    DrawQuad(0, 0, 32, 32, 0xFF808080);
    RwCameraEndUpdate(m_Camera);
    uint64_t fragments = 0;
    ASSERT_TRUE(kit::EndFragmentCount(&fragments));
    const auto expectDrawn = [&](uint64_t pixels, uint64_t sides)
    {
        EXPECT_GE(fragments, pixels);
        EXPECT_LE(fragments, statistics ? pixels + 4 * sides : pixels);
    };
    expectDrawn(64 * 32 + 32 * 32, 64 + 32 + 32 + 32);
    // Nothing runs now; a count begun twice keeps the second.
    EXPECT_FALSE(kit::EndFragmentCount(&fragments));
    EXPECT_EQ(fragments, 0u);
    kit::BeginFragmentCount();
    kit::BeginFragmentCount();
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
    RwCameraEndUpdate(m_Camera);
    ASSERT_TRUE(kit::EndFragmentCount(&fragments));
    expectDrawn(16 * 16, 16 + 16);
    EXPECT_EQ(kit::GlDrawCount().draws - before.draws, 3u);
    EXPECT_EQ(kit::GlDrawCount().vertices - before.vertices, 3u * 6u);

    const uint64_t sent = kit::GlTextureUploadCount();
    RwRaster* texture = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(RwRasterLock(texture, 0, rwRASTERLOCKWRITE), nullptr);
    RwRasterUnlock(texture);
    ASSERT_NE(RwRasterLock(m_Colour, 0, rwRASTERLOCKWRITE), nullptr);
    RwRasterUnlock(m_Colour);
    // Made (its one level sent empty), written, and the camera picture written.
    EXPECT_EQ(kit::GlTextureUploadCount() - sent, 3u);
    RwRasterDestroy(texture);
}

// A camera raster whose storage is padded to powers of two clears without
// drawing (Mesa draws a scissored clear as a quad over the picture); a
// sub-raster's clear stays inside its rectangle.
TEST_F(KitGlTest, AWholeRasterClearsWithoutShadingAndASubRasterOnlyItsRectangle)
{
    MakeCamera(100, 60);
    const RwRGBA blue = {0, 0, 255, 255};
    kit::BeginFragmentCount();
    RwCameraClear(m_Camera, const_cast<RwRGBA*>(&blue), rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraClear(m_Camera, const_cast<RwRGBA*>(&blue), rwCAMERACLEARZ);
    uint64_t fragments = 1;
    ASSERT_TRUE(kit::EndFragmentCount(&fragments));
    EXPECT_EQ(fragments, 0u);
    ExpectColour(ReadPixel(m_Colour, 99, 59), {0, 0, 255, 255});

    RwRaster* sub = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA | rwRASTERDONTALLOCATE);
    RwRect rect = {10, 10, 20, 20};
    ASSERT_EQ(RwRasterSubRaster(sub, m_Colour, &rect), sub);
    RwCameraSetRaster(m_Camera, sub);
    const RwRGBA red = {255, 0, 0, 255};
    RwCameraClear(m_Camera, const_cast<RwRGBA*>(&red), rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraSetRaster(m_Camera, m_Colour);
    ExpectColour(ReadPixel(m_Colour, 10, 10), {255, 0, 0, 255});
    ExpectColour(ReadPixel(m_Colour, 9, 10), {0, 0, 255, 255});
    ExpectColour(ReadPixel(m_Colour, 30, 30), {0, 0, 255, 255});
    RwRasterDestroy(sub);
}

// A frame of clears and 2D draws only is kept until it is presented; one the
// same as the frame presented last, when that was kept too (the same draws,
// states and texture pixels), is neither drawn nor presented again, at most
// 30 times running. Anything else asked of the device (a texture written,
// the picture read) draws what is kept first, and the rest of that frame as
// it comes.
TEST_F(KitGlTest, AFrameTheSameAsTheLastIsNotDrawnAgain)
{
    MakeCamera(32, 32);
    RwRaster* texture = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    ASSERT_NE(texture, nullptr);
    const auto paint = [&](RwUInt8 red)
    {
        RwUInt8* p = RwRasterLock(texture, 0, rwRASTERLOCKWRITE);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 2 * RwRasterGetStride(texture); i += 4)
        {
            const RwUInt8 bgra[4] = {0, 0, red, 255};
            memcpy(p + i, bgra, 4);
        }
        RwRasterUnlock(texture);
    };
    paint(200);
    // One frame: a clear and a textured quad of the vertex colour `shade`;
    // the draws it sent.
    const auto frame = [&](RwUInt32 shade)
    {
        const uint64_t before = kit::GlDrawCount().draws;
        RwRGBA black = {0, 0, 0, 255};
        RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        EXPECT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
        DrawQuad(0, 0, 32, 32, shade);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwCameraEndUpdate(m_Camera);
        EXPECT_NE(RwCameraShowRaster(m_Camera, nullptr, 0), nullptr);
        return kit::GlDrawCount().draws - before;
    };
    EXPECT_EQ(frame(0xFFFFFFFF), 1u) << "after the texture was written";
    EXPECT_EQ(frame(0xFFFFFFFF), 1u) << "kept, after one that was not";
    EXPECT_EQ(frame(0xFFFFFFFF), 0u) << "the same frame";
    EXPECT_EQ(frame(0xFF808080), 1u) << "another colour";
    EXPECT_EQ(frame(0xFF808080), 0u);
    uint64_t none = 0;
    EXPECT_FALSE(kit::EndFragmentCount(&none));
    EXPECT_EQ(frame(0xFF808080), 0u) << "after ending a fragment count that was not running";
    ExpectColour(ReadPixel(m_Colour, 5, 5), {100, 0, 0, 255});
    paint(100);
    frame(0xFF808080);
    EXPECT_EQ(frame(0xFF808080), 1u) << "the texture's pixels changed";
    ExpectColour(ReadPixel(m_Colour, 5, 5), {50, 0, 0, 255});
    frame(0xFF808080);
    int drawn = 0;
    for (int i = 0; i < 31; ++i)
        drawn += static_cast<int>(frame(0xFF808080));
    EXPECT_EQ(drawn, 1) << "presented again after 30 frames kept";

    // Read in the middle of a frame, the picture holds what was drawn so far.
    RwRGBA green = {0, 255, 0, 255};
    RwCameraClear(m_Camera, &green, rwCAMERACLEARIMAGE);
    ExpectColour(ReadPixel(m_Colour, 5, 5), {0, 255, 0, 255});
    EXPECT_NE(RwCameraShowRaster(m_Camera, nullptr, 0), nullptr);
    RwRasterDestroy(texture);
}
