/*
 * Draws through COnscreen on a GL device and checks the pixels that come out. A test queues quads
 * or text between Begin2D and End2D, copies the camera's colour raster into m_Picture with
 * ReadPicture, then probes single pixels with At and ExpectColour. The device and the started kit
 * are shared by the whole suite, while the camera, its rasters and the COnscreen are made anew for
 * each test. ReadPicture must follow End2D, and again each further drawing, because At reads the
 * copy and not the raster.
 */
#include "overlay/onscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "camera/camera.h"
#include "tests/overlay/onscreen_fixture.h"

namespace
{

struct Pixel
{
    // Ints rather than bytes, so the font test can add the three channels without wrapping at 255.
    int r, g, b;
};

class CourtOnscreenGlTest : public COnscreenFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_Device = kit::CreateGlDevice();
        StartKit(s_Device.get());
    }

    static void TearDownTestSuite()
    {
        // The kit was started on a bare pointer to the device, so it is stopped before the device
        // is released.
        StopKit();
        s_Device.reset();
    }

    void SetUp() override
    {
        // Has to come first: it creates the camera and m_Onscreen used below, and it sets an image
        // path that the next call replaces with a two-folder one.
        COnscreenFixture::SetUp();
        // The baked fonts lie in the build's font folder.
        RwImageSetPath((m_Images.Path().string() + "/;" VANTOR_FONT_DIR "/").c_str());
        RwRenderStateSet(rwRENDERSTATESRCBLEND, OnscreenState(rwBLENDSRCALPHA));
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, OnscreenState(rwBLENDINVSRCALPHA));
        // With culling off, a quad is drawn whichever way its corners wind.
        RwRenderStateSet(rwRENDERSTATECULLMODE, OnscreenState(rwCULLMODECULLNONE));
        m_Onscreen->Init(640, 448, m_Camera);
    }

    // The camera's picture as B, G, R, A rows, read once after drawing.
    void ReadPicture()
    {
        const RwUInt8* pixels = RwRasterLock(m_Colour, 0, rwRASTERLOCKREAD);
        ASSERT_NE(pixels, nullptr);
        m_Stride = RwRasterGetStride(m_Colour);
        // Sized by the stride, not by width times four, since rows may be padded. The copy stays
        // readable after the unlock.
        m_Picture.assign(pixels, pixels + static_cast<size_t>(m_Stride) * RwRasterGetHeight(m_Colour));
        RwRasterUnlock(m_Colour);
    }

    Pixel At(int x, int y) const
    {
        // Rows are m_Stride bytes apart and texels four. With a stride of 2560, At(150, 125)
        // starts at byte 125 * 2560 + 150 * 4 = 320600. Blue is stored first, so the return
        // statement reverses the order.
        const uint8_t* p = &m_Picture[static_cast<size_t>(y) * m_Stride + x * 4];
        return {p[2], p[1], p[0]};
    }

    static void ExpectColour(Pixel got, Pixel want, const char* where)
    {
        // A channel may be off by 8 of 255, which leaves room for rounding in blending and
        // filtering but still separates the full and zero values the tests use.
        EXPECT_NEAR(got.r, want.r, 8) << where;
        EXPECT_NEAR(got.g, want.g, 8) << where;
        EXPECT_NEAR(got.b, want.b, 8) << where;
    }

    static std::unique_ptr<kit::Device> s_Device;
    std::vector<uint8_t> m_Picture;
    int m_Stride = 0;
};

std::unique_ptr<kit::Device> CourtOnscreenGlTest::s_Device;

TEST_F(CourtOnscreenGlTest, AClippedQuadFillsOnlyTheClipRect)
{
    m_Onscreen->Begin2D();
    m_Onscreen->ClearTexture();
    for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
    {
        corner->emissiveColor = 0xFFFF0000u;
    }
    m_Onscreen->SetClipRect(100, 100, 200, 150);
    // The clip rectangle is given by its edges, but a quad by position and size: this one spans 50
    // to 350 both ways and so overlaps the clip's 100 to 200 by 100 to 150 on every side. The
    // probes sit one or two pixels either side of the clip edges.
    m_Onscreen->SetQuad(50, 50, 300, 300);
    m_Onscreen->AddQuad();
    m_Onscreen->End2D();
    ReadPicture();
    ExpectColour(At(150, 125), {255, 0, 0}, "inside");
    ExpectColour(At(101, 101), {255, 0, 0}, "top-left inside");
    ExpectColour(At(198, 148), {255, 0, 0}, "bottom-right inside");
    ExpectColour(At(98, 125), {0, 0, 0}, "left of the clip");
    ExpectColour(At(150, 98), {0, 0, 0}, "above the clip");
    ExpectColour(At(202, 125), {0, 0, 0}, "right of the clip");
    ExpectColour(At(150, 152), {0, 0, 0}, "below the clip");
}

// A centred layout's bars are painted black over whatever the pass drew
// there; the layout box keeps its picture. Without a centred layout
// nothing is painted.
TEST_F(CourtOnscreenGlTest, TheBarsBesideACentredLayoutArePaintedBlack)
{
    // Fills the whole 640 by 448 picture, so that a black pixel afterwards can only come from the
    // bars.
    auto drawWhite = [this]
    {
        m_Onscreen->Begin2D();
        m_Onscreen->SetUnitScale();
        m_Onscreen->ClearTexture();
        m_Onscreen->SetQuad(0, 0, 640, 448);
        for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
            corner->emissiveColor = 0xFFFFFFFFu;
        m_Onscreen->AddQuad();
        m_Onscreen->End2D();
    };
    drawWhite();
    m_Onscreen->CoverOutsideLayout();
    ReadPicture();
    ExpectColour(At(5, 200), {255, 255, 255}, "no bars without a centred layout");

    m_Onscreen->SetCentredLayout(true);
    const COnscreenBox box = m_Onscreen->GetLayoutBox();
    // The probes below depend on this value. With the left edge at 21, the mirrored right edge is
    // at 640 - 21 = 619, so 19 and 620 fall in the bars while 23 and 616 fall in the box.
    ASSERT_FLOAT_EQ(box.m_X, 21.0f);
    drawWhite();
    m_Onscreen->CoverOutsideLayout();
    ReadPicture();
    ExpectColour(At(19, 200), {0, 0, 0}, "left bar");
    ExpectColour(At(23, 200), {255, 255, 255}, "the box's left edge");
    ExpectColour(At(616, 200), {255, 255, 255}, "the box's right edge");
    ExpectColour(At(620, 200), {0, 0, 0}, "right bar");
}

TEST_F(CourtOnscreenGlTest, AColourCarriesAcrossABatchFlush)
{
    m_Onscreen->Begin2D();
    m_Onscreen->ClearTexture();
    for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
    {
        // Set once, before the loop: quads queued after the batch has been flushed must still come
        // out green.
        corner->emissiveColor = 0xFF00FF00u;
    }
    for (int i = 0; i < 600; ++i)
    {
        // Each quad is one pixel wide, so the 600 together cover x 0 to 599 without gaps, and a
        // quad lost at the flush would leave a black column.
        m_Onscreen->SetQuad(static_cast<float>(i), 10.0f, 1.0f, 4.0f);
        m_Onscreen->AddQuad();
    }
    m_Onscreen->End2D();
    ReadPicture();
    ExpectColour(At(10, 12), {0, 255, 0}, "first batch");
    ExpectColour(At(550, 12), {0, 255, 0}, "after the flush");
    ExpectColour(At(599, 12), {0, 255, 0}, "last quad");
    ExpectColour(At(605, 12), {0, 0, 0}, "past the quads");
}

TEST_F(CourtOnscreenGlTest, AnImageSlotDrawsItsTexture)
{
    WriteImage("halves", 64, 64, [](int x, int) { return x < 32 ? 255 : 0; });
    ASSERT_EQ(m_Onscreen->LoadImage("halves", nullptr), 0);
    m_Onscreen->Begin2D();
    m_Onscreen->SetImage(0);
    m_Onscreen->SetQuad(100, 100, 128, 64);
    // Texel coordinates up to the last texel, 63. The quad is 128 wide, so a texel covers about
    // two pixels and the white half ends near x = 164, between the probes at 120 and 210.
    m_Onscreen->SetTexCoords(0, 0, 63, 63);
    m_Onscreen->AddTexturedQuad();
    m_Onscreen->End2D();
    ReadPicture();
    ExpectColour(At(120, 130), {255, 255, 255}, "left half");
    ExpectColour(At(210, 130), {0, 0, 0}, "right half");
    ExpectColour(At(90, 130), {0, 0, 0}, "outside");
}

// The copy of the last frame, drawn through the front-buffer slot into a
// second camera, shows the whole picture and nothing beside it.
TEST_F(CourtOnscreenGlTest, TheFrontBufferSlotShowsTheLastFrame)
{
    // The game camera's picture: red left half, blue right half.
    m_Onscreen->Begin2D();
    m_Onscreen->ClearTexture();
    const RwUInt32 colours[2] = {0xFFFF0000u, 0xFF0000FFu};
    for (int half = 0; half < 2; ++half)
    {
        for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
        {
            corner->emissiveColor = colours[half];
        }
        m_Onscreen->SetQuad(320.0f * half, 0, 320, 448);
        m_Onscreen->AddQuad();
    }
    m_Onscreen->End2D();
    // The second camera's update begins below, so this one is closed first; the end of the test
    // opens it again.
    RwCameraEndUpdate(m_Camera);

    // Created without size or pixels of its own; RwRasterSubRaster then makes it a view of the
    // whole of m_Colour.
    RwRaster* copy = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERATEXTURE | rwRASTERDONTALLOCATE);
    RwRect whole = {0, 0, 640, 448};
    ASSERT_NE(RwRasterSubRaster(copy, m_Colour, &whole), nullptr);
    gc_Camera.m_FrontBufferRaster = copy;

    RwRaster* effect = RwRasterCreate(320, 224, 0, rwRASTERTYPECAMERA);
    RwCamera* effectCamera = RwCameraCreate();
    RwCameraSetFrame(effectCamera, RwFrameCreate());
    RwCameraSetRaster(effectCamera, effect);
    // Green occurs in neither half of the picture, so a spot the quad fails to cover shows up in
    // the probes.
    RwRGBA green = {0, 255, 0, 255};
    RwCameraClear(effectCamera, &green, rwCAMERACLEARIMAGE);
    ASSERT_NE(RwCameraBeginUpdate(effectCamera), nullptr);
    m_Onscreen->SetUnitScale();
    m_Onscreen->Begin2D();
    m_Onscreen->SetQuad(0, 0, 320, 224);
    for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
    {
        // White corners leave the texture's colours unchanged.
        corner->emissiveColor = 0xFFFFFFFFu;
    }
    m_Onscreen->SetImage(-1);
    m_Onscreen->AddTexturedQuad();
    m_Onscreen->End2D();
    RwCameraEndUpdate(effectCamera);

    const RwUInt8* pixels = RwRasterLock(effect, 0, rwRASTERLOCKREAD);
    ASSERT_NE(pixels, nullptr);
    const int stride = RwRasterGetStride(effect);
    auto at = [&](int x, int y)
    {
        const RwUInt8* p = pixels + static_cast<size_t>(y) * stride + x * 4;
        return Pixel{p[2], p[1], p[0]};
    };
    // The target is half the size of the source, so the colours meet at x = 160: x = 150 shows
    // source column 300, which is red, and x = 170 shows column 340, which is blue.
    ExpectColour(at(10, 10), {255, 0, 0}, "left half, top");
    ExpectColour(at(150, 220), {255, 0, 0}, "left half, bottom");
    ExpectColour(at(170, 112), {0, 0, 255}, "right half");
    ExpectColour(at(318, 222), {0, 0, 255}, "bottom-right corner");
    RwRasterUnlock(effect);

    // gc_Camera outlives the test, so its pointer and the texture render state are cleared before
    // the raster behind them is destroyed.
    gc_Camera.m_FrontBufferRaster = nullptr;
    m_Onscreen->ClearTexture();
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    // Fetched while the camera still exists, because the frame is destroyed separately after it.
    RwFrame* frame = RwCameraGetFrame(effectCamera);
    RwCameraDestroy(effectCamera);
    RwFrameDestroy(frame);
    RwRasterDestroy(effect);
    RwRasterDestroy(copy);
    // Restores the state SetUp left, with the fixture's camera in update.
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
}

// Every font of the set prints a line whose ink lies where its cells and
// GetTextWidth put it; the page is kept as "court_test_page.png" in the
// test's folder for reading by eye.
TEST_F(CourtOnscreenGlTest, EachFontPrintsALineWhereItMeasures)
{
    m_Onscreen->CreateFonts();
    struct Line
    {
        int32_t font;
        const char* text;
    };
    const Line lines[] = {
        {0, "Game 40:15 & Set #2 \xC4\xC9\xF1\xFC"},
        {1, "Hello, World! {x+y} \xC4\xDF\xE9\xF1"},
        {2, "The quick brown fox jumps ~ \xBF\xC0\xD1\xDF"},
        {3, "Press [A] @ 30% \xC9\xE7"},
        {4, "Second set: 0123456789 ~!@#"},
        {5, "DIGITAL 2026 Caf\xE9"},
        {6, "15 30 40 @ COMPH A"},
    };
    m_Onscreen->Begin2D();
    for (int i = 0; i < 7; ++i)
    {
        ASSERT_NE(m_Onscreen->GetFont(lines[i].font).m_Texture, nullptr) << lines[i].font;
        m_Onscreen->PrintText(lines[i].font, 20.0f, 20.0f + 60.0f * i, lines[i].text, 255, 255, 255, 255, 0);
    }
    // The button picture, right of the measured lines.
    m_Onscreen->PrintText(3, 570.0f, 370.0f, "^", 255, 255, 255, 255, 0);
    m_Onscreen->End2D();
    ReadPicture();

    fontbake::BakedTexture page;
    page.name = "court_test_page";
    page.width = 640;
    page.height = 448;
    for (int y = 0; y < 448; ++y)
    {
        for (int x = 0; x < 640; ++x)
        {
            Pixel p = At(x, y);
            page.pixels.push_back(static_cast<uint8_t>((p.r + p.g + p.b) / 3));
        }
    }
    const char* build = std::getenv("VANTOR_BUILD_DIR");
    std::string error;
    EXPECT_TRUE(fontbake::WriteGreyPalettePng(std::string(build ? build : ".") + "/court_test_page.png", page,
                                              &error))
        << error;

    for (int i = 0; i < 7; ++i)
    {
        const COnscreenFont& font = m_Onscreen->GetFont(lines[i].font);
        const int top = 20 + 60 * i;
        int cellTop = 1000;
        int cellBottom = -1000;
        for (const char* c = lines[i].text; *c; ++c)
        {
            // Codes such as \xE9 are negative where char is signed and would index before the
            // glyph table. As a byte, 0xE9 is 233 and picks glyph 201.
            const auto code = static_cast<uint8_t>(*c);
            const COnscreenGlyph& glyph = font.m_Glyphs[code - 32];
            if (code != ' ')
            {
                cellTop = std::min(cellTop, glyph.m_YOffset);
                cellBottom = std::max(cellBottom, glyph.m_YOffset + static_cast<int>(glyph.m_Height));
            }
        }
        // Starting values lie outside the scanned area, so a line that printed no ink fails the
        // checks below.
        int left = 640, right = -1, inkTop = 448, inkBottom = -1;
        for (int y = std::max(top - 15, 0); y < std::min(top + 45, 448); ++y)
        {
            // Stops short of the button picture printed at x = 570.
            for (int x = 0; x < 560; ++x)
            {
                Pixel p = At(x, y);
                // Counts as ink only above a mean brightness of 64, which ignores faint glyph
                // edges.
                if (p.r + p.g + p.b > 3 * 64)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
        }
        // The last glyph's cell ends one spacing before the measured width,
        // less the two units per space that printing steps short.
        const int spaces =
            static_cast<int>(std::count(lines[i].text, lines[i].text + std::strlen(lines[i].text), ' '));
        const int textRight =
            20 + m_Onscreen->GetTextWidth(lines[i].font, lines[i].text) - font.m_Spacing - 2 * spaces;
        // A line reaching 560 would run out of the scanned columns, and its right edge would be
        // measured wrongly.
        EXPECT_LT(textRight, 560) << "font " << lines[i].font;
        EXPECT_GE(left, 20) << "font " << lines[i].font;
        EXPECT_LE(left, 24) << "font " << lines[i].font;
        EXPECT_LE(right, textRight) << "font " << lines[i].font;
        // The last glyph's ink lies in its cell.
        const size_t length = std::strlen(lines[i].text);
        const auto last = static_cast<uint8_t>(lines[i].text[length - 1]);
        // With textRight at 300 and a last cell 12 wide, the rightmost ink must lie from 289 to
        // 300.
        EXPECT_GT(right, textRight - static_cast<int>(font.m_Glyphs[last - 32].m_Width))
            << "font " << lines[i].font;
        EXPECT_GE(inkTop, top + cellTop) << "font " << lines[i].font;
        EXPECT_LE(inkBottom, top + cellBottom) << "font " << lines[i].font;
        EXPECT_GE(inkBottom - inkTop, 8) << "font " << lines[i].font;
    }
}

} // namespace
