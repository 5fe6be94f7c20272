/*
 * Draws a start-up failure on a text canvas in a window with a GL device, then reads the pixels
 * back to check the colours and where the text lies.
 */
#include "app/start_up_failure.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/kit/kit.h"
#include "platform/os/os.h"
#include "tools/datamake/canvas.h"

TEST(AppStartUpFailureGlTest, TheSentenceReadsWhiteOnDarkRed)
{
    auto window = os::Window::Create("failure", 640, 448);
    ASSERT_NE(window, nullptr);
    auto device = kit::CreateGlDevice();
    kit::SetDevice(device.get());
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    RwEngineOpenParams params{window.get()};
    ASSERT_TRUE(RwEngineOpen(&params));
    {
        // The inner block ends the canvas's life before the engine it draws with is closed.
        CTextCanvas canvas(*window);
        ASSERT_TRUE(canvas.IsReady());
        DrawStartUpFailure(canvas, DescribeStartUpFailure(EStartUpFailure::NoArchive,
                                                          "/home/ann/games/vantor-velloria/DATAPC.PAK"));
        RwRaster* raster = canvas.GetRaster();
        const RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
        ASSERT_NE(pixels, nullptr);
        const int32_t stride = RwRasterGetStride(raster);
        // The stride is in bytes and each pixel takes four of them.
        auto at = [&](int x, int y) { return pixels + y * stride + x * 4; }; // B, G, R, A
        datamake::Canvas shot(640, 448);
        int white = 0;
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 640; ++x)
            {
                const RwUInt8* p = at(x, y);
                shot.Set(x, y, {p[2], p[1], p[0], 255});
                // A pixel counts as white only if all three colours are bright, which the
                // background with its red of 72 is not.
                white += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
            }
        EXPECT_TRUE(shot.WritePng("start_up_failure.png"));
        // The background, and text on the sentence's two lines and the hint.
        const RwUInt8* corner = at(620, 430);
        // The point (620, 430) lies right of the text's margin at 608 and below the last line, so
        // it shows pure background.
        EXPECT_NEAR(corner[2], 72, 2);
        EXPECT_NEAR(corner[1], 16, 2);
        EXPECT_NEAR(corner[0], 16, 2);
        EXPECT_GT(white, 1500);
        // Lines are 16 pixels apart from 64 on: two for the sentence, an empty one at 96 that is
        // left out here, and the hint at 112.
        for (int line : {64, 80, 112})
        {
            int lit = 0;
            for (int y = line; y < line + 8; ++y)
                for (int x = 32; x < 608; ++x)
                    lit += at(x, y)[0] > 200 ? 1 : 0;
            EXPECT_GT(lit, 50) << line;
        }
        RwRasterUnlock(raster);
    }
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}
