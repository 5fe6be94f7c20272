// A started kit (null or GL device) with a camera in update, a current
// texture dictionary and an image folder of small grey PNG files, for the
// tests of the 2D overlay.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/kit/kit.h"
#include "overlay/onscreen.h"
#include "tests/core/pak_fixture.h"
#include "tests/support/kit_session.h"
#include "tools/fontbake/font_baker.h"

inline void* OnscreenState(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

class COnscreenFixture : public ::testing::Test
{
protected:
    // Starts the engine on the device (null: the null device).
    static void StartKit(kit::Device* device) { testsupport::StartKit(device); }
    static void StopKit() { testsupport::StopKit(); }

    void SetUp() override
    {
        m_Dictionary = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(m_Dictionary);
        RwImageSetPath((m_Images.Path().string() + "/").c_str());
        MakeCamera(640, 448);
        m_Onscreen = std::make_unique<COnscreen>();
    }

    void TearDown() override
    {
        if (m_Onscreen && m_Onscreen->m_Brush)
        {
            Rt2dBrushDestroy(m_Onscreen->m_Brush);
        }
        m_Onscreen.reset();
        Rt2dClose();
        DestroyCamera();
        RwTexDictionaryDestroy(m_Dictionary);
        RwImageSetPath("");
    }

    // A camera on its own colour and Z rasters, in update, cleared to black.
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
        RwCameraSetNearClipPlane(m_Camera, 0.5f);
        RwCameraSetFarClipPlane(m_Camera, 100.0f);
        RwRGBA black = {0, 0, 0, 255};
        RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    }

    void DestroyCamera()
    {
        if (!m_Camera)
        {
            return;
        }
        if (RwCameraGetCurrentCamera() == m_Camera)
        {
            RwCameraEndUpdate(m_Camera);
        }
        RwFrame* frame = RwCameraGetFrame(m_Camera);
        RwCameraDestroy(m_Camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(m_Colour);
        RwRasterDestroy(m_Depth);
        m_Camera = nullptr;
    }

    // Writes <name>.png into the image folder: an 8-bit grey image whose
    // texel (x, y) is pick(x, y).
    template <typename Pick> void WriteImage(const std::string& name, int width, int height, Pick pick)
    {
        fontbake::BakedTexture texture;
        texture.name = name;
        texture.width = width;
        texture.height = height;
        texture.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                texture.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(pick(x, y));
            }
        }
        std::string error;
        ASSERT_TRUE(
            fontbake::WriteGreyPalettePng((m_Images.Path() / (name + ".png")).string(), texture, &error))
            << error;
    }

    CTempFolder m_Images;
    RwTexDictionary* m_Dictionary = nullptr;
    RwCamera* m_Camera = nullptr;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
    std::unique_ptr<COnscreen> m_Onscreen;
};
