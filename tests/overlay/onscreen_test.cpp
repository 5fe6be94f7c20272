/*
 * Checks the 2D overlay end to end: the quad batch, its clipping and scaling, images, fonts, and
 * text in 2D and 3D. Callers fill the four corners of an open quad through m_Corner, then AddQuad
 * or AddTexturedQuad clips it and commits it to the batch, and the next four vertices become the
 * open quad. A batch holds quads of one raster, so a raster change, a full batch, Flush or End2D
 * draws what is pending. Tests look at uncommitted corners through m_Corner, at committed ones
 * through Vertex(), and at finished draws through the kit's draw record. Scale, clip rectangle,
 * raster and colour persist between calls, so the order of the set-up calls matters in many tests.
 */
#include "overlay/onscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/rw_draw.h"
#include "camera/camera.h"
#include "overlay/motion_blur.h"
#include "tests/overlay/onscreen_fixture.h"

namespace
{

// Filters the kit's draw record down to one kind and returns copies in the order they were drawn.
// SetUp clears the record, so the result covers the running test alone. A second call in the same
// test still includes the earlier draws, which is why some tests expect the size to grow from 1 to
// 2.
std::vector<kit::draw::DrawRecord> Draws(kit::draw::DrawKind kind)
{
    int count = 0;
    const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
    std::vector<kit::draw::DrawRecord> draws;
    for (int i = 0; i < count; ++i)
    {
        if (records[i].kind == kind)
        {
            draws.push_back(records[i]);
        }
    }
    return draws;
}

// Starts the kit once for the suite instead of once per test, and gives each test a fresh overlay
// through the base fixture. The texture and the font image are made on first use, so tests that
// need neither pay nothing for them.
class CourtOnscreenTest : public COnscreenFixture
{
protected:
    static void SetUpTestSuite() { StartKit(nullptr); }
    static void TearDownTestSuite() { StopKit(); }

    void SetUp() override
    {
        COnscreenFixture::SetUp();
        // Clearing comes after the base set-up so that nothing drawn by an earlier test or by the
        // set-up itself is counted in the test's draws.
        kit::draw::ClearDrawRecord();
    }

    void TearDown() override
    {
        // gc_Camera is global and outlives the test. Resetting the pointer here also covers a test
        // that stops at a failed ASSERT before its own reset, which would otherwise leave the next
        // test with a raster of this one.
        gc_Camera.m_FrontBufferRaster = nullptr;
        RwRasterDestroy(m_Texture);
        COnscreenFixture::TearDown();
    }

    // A 256 x 256 texture raster of our own.
    RwRaster* Texture()
    {
        // The raster is created once, so repeated calls return the same pointer and tests can
        // compare it with the overlay's current raster. The side of 256 makes texel positions into
        // exact fractions.
        if (!m_Texture)
        {
            m_Texture = RwRasterCreate(256, 256, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
        }
        return m_Texture;
    }

    // A font on a 256 x 256 8-bit texture "fnt" in the first free slot.
    int32_t MakeFont(int32_t spacing, int32_t spaceWidth)
    {
        // Several fonts in one test can use the same image, so it is written to disk once. The
        // pixel value equals the column x, which gives the image 256 different values from left to
        // right.
        if (!m_FontImageWritten)
        {
            WriteImage("fnt", 256, 256, [](int x, int) { return x; });
            m_FontImageWritten = true;
        }
        return m_Onscreen->CreateFont("Test", spacing, spaceWidth, "fnt", 0);
    }

    // A quad takes four consecutive vertices, so corner c of quad 2 is vertex 8 + c. Quads are
    // numbered from the start of the current batch, and the numbering begins again at 0 after a
    // flush.
    const RwIm2DVertex& Vertex(int quad, COnscreen::Corner corner) const
    {
        return m_Onscreen->GetVertices()[quad * 4 + corner];
    }

    RwRaster* m_Texture = nullptr;
    bool m_FontImageWritten = false;
};

TEST_F(CourtOnscreenTest, ANewOverlayHasAnEmptyBatchAndAnOpenWhiteQuad)
{
    EXPECT_EQ(m_Onscreen->GetQuadCount(), 0);
    EXPECT_EQ(m_Onscreen->GetVertexCount(), 0);
    for (int corner = 0; corner < 4; ++corner)
    {
        // The corner pointers lead straight into the vertex array: with an empty batch the open
        // quad is vertices 0 to 3. Writing through m_Corner therefore edits the batch itself.
        EXPECT_EQ(m_Onscreen->m_Corner[corner], &m_Onscreen->GetVertices()[corner]);
        EXPECT_EQ(m_Onscreen->m_Corner[corner]->emissiveColor, 0xFFFFFFFFu);
        EXPECT_EQ(m_Onscreen->m_Corner[corner]->rhw, 1.0f);
    }
    const RwImVertexIndex* indices = m_Onscreen->GetIndices();
    // Two triangles, 0-2-1 and 0-3-2, share the diagonal from vertex 0 to vertex 2. Four vertices
    // and six indices per quad is the ratio the draw counts in later tests rest on.
    EXPECT_EQ((std::vector<int>(indices, indices + 6)), (std::vector<int>{0, 2, 1, 0, 3, 2}));
}

TEST_F(CourtOnscreenTest, Begin2DAndEnd2DSetTheirRenderStates)
{
    auto state = [](RwRenderState which)
    {
        // Starting from -1 makes a state that was never written stand out, since no expected value
        // here is -1.
        RwInt32 value = -1;
        RwRenderStateGet(which, &value);
        return value;
    };
    // Set to 0 first so that the 1 expected below can only come from Begin2D.
    m_Onscreen->m_ClipTextured = 0;
    m_Onscreen->Begin2D();
    EXPECT_EQ(state(rwRENDERSTATEZWRITEENABLE), 0);
    EXPECT_EQ(state(rwRENDERSTATEZTESTENABLE), 0);
    EXPECT_EQ(state(rwRENDERSTATESHADEMODE), rwSHADEMODEGOURAUD);
    EXPECT_EQ(state(rwRENDERSTATETEXTUREFILTER), rwFILTERNEAREST);
    EXPECT_EQ(state(rwRENDERSTATEVERTEXALPHAENABLE), 1);
    EXPECT_EQ(state(rwRENDERSTATETEXTUREPERSPECTIVE), 0);
    EXPECT_EQ(m_Onscreen->m_ClipTextured, 1);
    m_Onscreen->End2D();
    EXPECT_EQ(state(rwRENDERSTATEZWRITEENABLE), 1);
    EXPECT_EQ(state(rwRENDERSTATEZTESTENABLE), 1);
    EXPECT_EQ(state(rwRENDERSTATETEXTUREFILTER), rwFILTERLINEAR);
    EXPECT_EQ(state(rwRENDERSTATETEXTUREPERSPECTIVE), 1);
    // Vertex alpha stays on after End2D, while depth writes, depth tests, filtering and
    // perspective go back to their 3D settings. Code that draws after the overlay inherits
    // blending.
    EXPECT_EQ(state(rwRENDERSTATEVERTEXALPHAENABLE), 1);
}

TEST_F(CourtOnscreenTest, AQuadOverTheCornerIsClampedToTheClipRectAtAnyScale)
{
    for (float scale : {1.0f, 2.0f})
    {
        // The scale has to be set before SetClipRect, because the rectangle is multiplied by the
        // scale when it is stored. In the second pass the quad starts at 630 * 2 = 1260 and would
        // end at 1300, and the clip edge at 640 * 2 = 1280 cuts it. With a clip rectangle still at
        // 640 the whole quad would lie outside.
        m_Onscreen->m_ScaleX = m_Onscreen->m_ScaleY = scale;
        m_Onscreen->SetClipRect(0, 0, 640, 448);
        m_Onscreen->SetQuad(630, 440, 20, 20);
        m_Onscreen->AddQuad();
        // Nothing is flushed between the two passes, so the second quad is number 1 and not 0
        // again.
        const int quad = m_Onscreen->GetQuadCount() - 1;
        EXPECT_FLOAT_EQ(Vertex(quad, COnscreen::TOP_LEFT).x, 630 * scale);
        EXPECT_FLOAT_EQ(Vertex(quad, COnscreen::TOP_LEFT).y, 440 * scale);
        EXPECT_FLOAT_EQ(Vertex(quad, COnscreen::BOTTOM_RIGHT).x, 640 * scale);
        EXPECT_FLOAT_EQ(Vertex(quad, COnscreen::BOTTOM_RIGHT).y, 448 * scale);
        EXPECT_FLOAT_EQ(Vertex(quad, COnscreen::TOP_RIGHT).x, 640 * scale);
        EXPECT_FLOAT_EQ(Vertex(quad, COnscreen::BOTTOM_LEFT).y, 448 * scale);
    }
}

TEST_F(CourtOnscreenTest, ClippingATexturedQuadCutsItsTextureRangeInProportion)
{
    m_Onscreen->SetRaster(Texture());
    m_Onscreen->SetQuad(630, 440, 20, 20);
    m_Onscreen->SetTexCoords(0, 0, 255, 255);
    m_Onscreen->AddTexturedQuad();
    // The quad spans 630 to 650 and the clip edge is 640, so 10 of 20 units remain and the right u
    // drops from 1 to 0.5. Vertically 440 to 460 is cut at 448, which keeps 8 of 20 and gives 0.4.
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_RIGHT).u, 0.5f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).u, 0.5f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).v, 0.4f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_LEFT).v, 0.4f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_LEFT).u, 0.0f);

    // Cutting on the near sides moves the top-left coordinates instead. From -10 to 10 half the
    // width is lost, so u starts at 0.5; from -5 to 15 a quarter of the height is lost, so v
    // starts at 0.25. The right side lies inside and keeps u = 1.
    m_Onscreen->SetQuad(-10, -5, 20, 20);
    m_Onscreen->SetTexCoords(0, 0, 255, 255);
    m_Onscreen->AddTexturedQuad();
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_LEFT).x, 0.0f);
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_LEFT).u, 0.5f);
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_LEFT).v, 0.25f);
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::BOTTOM_RIGHT).u, 1.0f);

    // Unclipped while m_ClipTextured is 0: only the reject test applies.
    m_Onscreen->m_ClipTextured = 0;
    m_Onscreen->SetQuad(630, 440, 20, 20);
    m_Onscreen->AddTexturedQuad();
    EXPECT_FLOAT_EQ(Vertex(2, COnscreen::BOTTOM_RIGHT).x, 650.0f);
    // This quad lies wholly to the right of 640, so it is rejected even with clipping off and the
    // count stays at 3.
    m_Onscreen->SetQuad(700, 0, 20, 20);
    m_Onscreen->AddTexturedQuad();
    EXPECT_EQ(m_Onscreen->GetQuadCount(), 3);
}

TEST_F(CourtOnscreenTest, AQuadTouchingTheClipEdgeIsKeptAndOneBeyondItIsDropped)
{
    // The left edge falls exactly on the clip edge. The test for dropping is strict, so the quad
    // is committed with both sides at 640 and no width left.
    m_Onscreen->SetQuad(640, 0, 10, 10);
    m_Onscreen->AddQuad();
    ASSERT_EQ(m_Onscreen->GetQuadCount(), 1);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_RIGHT).x, 640.0f);
    m_Onscreen->SetQuad(640.01f, 0, 10, 10);
    m_Onscreen->AddQuad();
    EXPECT_EQ(m_Onscreen->GetQuadCount(), 1);
    // The bottom edge is at -20 + 19.9 = -0.1, just above the top of the clip rectangle, so the
    // quad is dropped.
    m_Onscreen->SetQuad(0, -20, 10, 19.9f);
    m_Onscreen->AddQuad();
    EXPECT_EQ(m_Onscreen->GetQuadCount(), 1);
}

TEST_F(CourtOnscreenTest, QuadsOfOneRasterAreOneDrawAndARasterChangeFlushes)
{
    RwRaster* other = RwRasterCreate(64, 64, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    m_Onscreen->Begin2D();
    m_Onscreen->SetRaster(Texture());
    for (int i = 0; i < 20; ++i)
    {
        m_Onscreen->SetQuad(static_cast<float>(i * 10), 0, 10, 10);
        m_Onscreen->AddTexturedQuad();
    }
    // One draw can use only one texture, so selecting a different raster first draws the 20
    // pending quads with the old one. That draw has 20 * 4 = 80 vertices and 20 * 6 = 120 indices.
    m_Onscreen->SetRaster(other);
    m_Onscreen->SetQuad(0, 100, 10, 10);
    m_Onscreen->AddTexturedQuad();
    // The single quad of the second raster is still pending here, and End2D draws it. The current
    // raster survives the flush, as the last check shows.
    m_Onscreen->End2D();
    auto draws = Draws(kit::draw::DrawKind::Im2D);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].vertexCount, 80);
    EXPECT_EQ(draws[0].indexCount, 120);
    EXPECT_EQ(draws[0].textureRaster, Texture());
    EXPECT_EQ(draws[1].vertexCount, 4);
    EXPECT_EQ(draws[1].textureRaster, other);
    EXPECT_EQ(m_Onscreen->GetCurrentRaster(), other);
    RwRasterDestroy(other);
}

TEST_F(CourtOnscreenTest, AfterClearTextureOnlyUntexturedQuadsAreCommitted)
{
    m_Onscreen->SetRaster(Texture());
    m_Onscreen->SetQuad(0, 0, 10, 10);
    m_Onscreen->AddTexturedQuad();
    // Clearing the texture draws the pending quad while its raster is still selected, so the one
    // draw recorded here is the textured quad.
    m_Onscreen->ClearTexture();
    EXPECT_EQ(Draws(kit::draw::DrawKind::Im2D).size(), 1u);
    EXPECT_EQ(m_Onscreen->GetCurrentRaster(), nullptr);
    m_Onscreen->SetQuad(0, 0, 10, 10);
    // Without a raster the textured call commits nothing and leaves the quad open. AddQuad below
    // can therefore commit the same corners without another SetQuad.
    m_Onscreen->AddTexturedQuad();
    EXPECT_EQ(m_Onscreen->GetQuadCount(), 0);
    m_Onscreen->AddQuad();
    EXPECT_EQ(m_Onscreen->GetQuadCount(), 1);
    m_Onscreen->Flush();
    auto draws = Draws(kit::draw::DrawKind::Im2D);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].textureRaster, nullptr);
}

TEST_F(CourtOnscreenTest, TheNextQuadTakesTheTopLeftColourOfTheQuadCommittedLast)
{
    // Four different colours show which corner the next quad copies from. With equal colours, a
    // copy from the wrong corner would go unnoticed.
    const RwUInt32 colours[4] = {0x80102030u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u};
    for (int corner = 0; corner < 4; ++corner)
    {
        m_Onscreen->m_Corner[corner]->emissiveColor = colours[corner];
    }
    m_Onscreen->SetQuad(0, 0, 10, 10);
    m_Onscreen->AddQuad();
    for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
    {
        EXPECT_EQ(corner->emissiveColor, 0x80102030u);
    }
    // A flush starts a new batch whose open quad is white again. Code that wants a colour to last
    // across a flush must set it again, as text printing does.
    m_Onscreen->Flush();
    for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
    {
        EXPECT_EQ(corner->emissiveColor, 0xFFFFFFFFu);
    }
}

TEST_F(CourtOnscreenTest, TextureCoordinatesComeFromTexels)
{
    m_Onscreen->SetRaster(Texture());
    // SetTexCoords takes the last texel inside the range, so 255 on a 256-texel side gives u = 1.
    m_Onscreen->SetTexCoords(0, 0, 255, 255);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_LEFT]->u, 0.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_RIGHT]->u, 1.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_RIGHT]->v, 1.0f);
    // The single-edge setters take the boundary itself and not the last texel: 256 / 256 = 1, 64 /
    // 256 = 0.25, 128 / 256 = 0.5 and 192 / 256 = 0.75. Passing 255 here as for SetTexCoords would
    // fall one texel short.
    m_Onscreen->SetRightU(256);
    m_Onscreen->SetLeftU(64);
    m_Onscreen->SetTopV(128);
    m_Onscreen->SetBottomV(192);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_RIGHT]->u, 1.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_LEFT]->u, 0.25f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_RIGHT]->v, 0.5f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_LEFT]->v, 0.75f);
}

TEST_F(CourtOnscreenTest, TheClipRectIsOrderedAndStoredScaled)
{
    m_Onscreen->m_ScaleX = m_Onscreen->m_ScaleY = 2.0f;
    // The corners are given in reverse order. They are sorted to x 10 to 100 and y 20 to 50, then
    // doubled by the scale to 20 to 200 and 40 to 100.
    m_Onscreen->SetClipRect(100, 50, 10, 20);
    // The quad is far larger than the clip rectangle on all sides, so its committed corners are
    // the stored rectangle itself.
    m_Onscreen->SetQuad(-1000, -1000, 5000, 5000);
    m_Onscreen->AddQuad();
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_LEFT).x, 20.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_LEFT).y, 40.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).x, 200.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).y, 100.0f);
}

TEST_F(CourtOnscreenTest, InitTakesTheRasterSizeAndTheFrontendScale)
{
    m_Onscreen->SetFrontendScale(2.0f, 1.5f);
    // The unit scale is set first so that the 2.0 and 1.5 found after Init must have come from
    // Init applying the stored front-end scale.
    m_Onscreen->SetUnitScale();
    m_Onscreen->Init(1280, 672, m_Camera);
    EXPECT_EQ(m_Onscreen->m_ScaleX, 2.0f);
    EXPECT_EQ(m_Onscreen->m_ScaleY, 1.5f);
    EXPECT_NE(m_Onscreen->m_Brush, nullptr);
    EXPECT_FLOAT_EQ(m_Onscreen->m_DeviceBBox.w, 1.0f);
    // The clip rectangle is the raster, in pixels.
    m_Onscreen->SetQuad(0, 0, 1000, 1000);
    // Scaled, the quad would reach 2000 by 1500 pixels, so both far edges are cut at the raster
    // size. The clip limits are 1280 by 672 and are not multiplied by the scale again.
    m_Onscreen->AddQuad();
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).x, 1280.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).y, 672.0f);
    m_Onscreen->SetUnitScale();
    EXPECT_EQ(m_Onscreen->m_ScaleX, 1.0f);
    // Called without arguments, SetFrontendScale brings back the scale stored by the earlier call
    // with arguments, which SetUnitScale did not overwrite.
    m_Onscreen->SetFrontendScale();
    EXPECT_EQ(m_Onscreen->m_ScaleY, 1.5f);
}

TEST_F(CourtOnscreenTest, TheCentredLayoutBoxIsTheLargest4By3BoxInTheMiddle)
{
    struct Case
    {
        float width, height;
        COnscreenBox box;
    };
    // On a screen wider than 4:3 the height decides: 720 * 4 / 3 = 960, and (1280 - 960) / 2 = 160
    // is left at each side. On a taller screen the width decides: 1280 * 3 / 4 = 960, and (1024 -
    // 960) / 2 = 32 is left above and below. At 1024 x 768 the box is the whole screen.
    const Case cases[] = {
        {1280, 720, {160, 0, 960, 720}},
        {1920, 1200, {160, 0, 1600, 1200}},
        {1280, 1024, {0, 32, 1280, 960}},
        {1024, 768, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases)
    {
        const COnscreenBox box = COnscreen::CentredBox(c.width, c.height);
        EXPECT_FLOAT_EQ(box.m_X, c.box.m_X) << c.width;
        EXPECT_FLOAT_EQ(box.m_Y, c.box.m_Y) << c.width;
        EXPECT_FLOAT_EQ(box.m_Width, c.box.m_Width) << c.width;
        EXPECT_FLOAT_EQ(box.m_Height, c.box.m_Height) << c.width;
    }
}

// On a wide screen with a centred layout, the passes on the front end's
// camera (the one given to Init) draw the 640 x 448 units in the middle 4:3
// box: quads, clip edges and text alike. A pass on another camera (the
// match's picture) keeps the whole screen, and without a centred layout the
// front end's passes do too.
TEST_F(CourtOnscreenTest, ACentredLayoutMapsTheFrontEndsPassesIntoTheMiddleBox)
{
    m_Onscreen->Init(1280, 720, m_Camera);
    m_Onscreen->SetFrontendScale(2.0f, 720.0f / 448.0f);
    m_Onscreen->SetCentredLayout(true);
    const int32_t font = MakeFont(0, 10);
    m_Onscreen->DefineGlyph(font, 'W', 0, 0, 25, 20, 0);
    m_Onscreen->m_CurrentFont = font;

    m_Onscreen->Begin2D();
    const float scale = 720.0f / 448.0f;
    // Begin2D replaces the horizontal front-end scale of 2.0 with 960 / 640 = 1.5, the scale of
    // the middle box. The vertical scale is unchanged, since the box has the full height of 720.
    EXPECT_FLOAT_EQ(m_Onscreen->m_ScaleX, 960.0f / 640.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_ScaleY, scale);
    m_Onscreen->SetQuad(0, 0, 640, 448);
    m_Onscreen->AddQuad();
    // Unit x maps to 160 + x * 1.5, so 0 lands on 160 and 640 on 160 + 960 = 1120.
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_LEFT).x, 160.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).x, 1120.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).y, 720.0f);
    // The clip edges go through the same mapping as the quads: 0 becomes 160 and 320 becomes 160 +
    // 480 = 640. The quad overshoots on both sides, so its corners show those edges.
    m_Onscreen->SetClipRect(0, 0, 320, 448);
    m_Onscreen->SetQuad(-100, 0, 1000, 10);
    m_Onscreen->AddQuad();
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_LEFT).x, 160.0f);
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_RIGHT).x, 640.0f);
    // Without the reset the half-width clip rectangle would still apply to the text that follows.
    m_Onscreen->ResetClipRect();
    m_Onscreen->m_TextAlign = 0;
    m_Onscreen->SetQuad(100, 40, 200, 30);
    m_Onscreen->DrawText("W");
    EXPECT_FLOAT_EQ(Vertex(m_Onscreen->GetQuadCount() - 1, COnscreen::TOP_LEFT).x, 160.0f + 150.0f);
    EXPECT_FLOAT_EQ(Vertex(m_Onscreen->GetQuadCount() - 1, COnscreen::TOP_LEFT).y, 40.0f * scale);
    m_Onscreen->End2D();

    // RenderWare updates one camera at a time, so the fixture's pass has to end before another
    // camera can begin its own.
    RwCameraEndUpdate(m_Camera);
    RwCamera* other = RwCameraCreate();
    RwCameraSetFrame(other, RwFrameCreate());
    RwCameraSetRaster(other, m_Colour);
    ASSERT_NE(RwCameraBeginUpdate(other), nullptr);
    m_Onscreen->Begin2D();
    m_Onscreen->SetQuad(0, 0, 640, 448);
    // The quad is not committed, so the open corners are read directly. 640 units reach 1280
    // pixels with no offset, although the centred layout is still switched on.
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_LEFT]->x, 0.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_RIGHT]->x, 1280.0f);
    m_Onscreen->End2D();
    RwCameraEndUpdate(other);
    // The frame is fetched before the camera goes, because destroying a camera does not destroy
    // its frame. The colour raster belongs to the fixture, so it is detached and left alive.
    RwFrame* frame = RwCameraGetFrame(other);
    RwCameraSetRaster(other, nullptr);
    RwCameraDestroy(other);
    RwFrameDestroy(frame);

    // The pass is on the front end's camera again, so the full width seen below comes from
    // switching the centred layout off and not from the camera.
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    m_Onscreen->SetCentredLayout(false);
    m_Onscreen->Begin2D();
    m_Onscreen->SetQuad(0, 0, 640, 448);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_LEFT]->x, 0.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_RIGHT]->x, 1280.0f);
    m_Onscreen->End2D();
}

TEST_F(CourtOnscreenTest, ImagesFillTwentySlotsAndAFailedLoadTakesNone)
{
    CCapturedTrace trace;
    // One more image is written than there are slots. The last load then has a file to open and
    // can fail only for want of a slot.
    for (int i = 0; i <= COnscreen::kNumImages; ++i)
    {
        WriteImage("img" + std::to_string(i), 8, 4, [](int, int) { return 200; });
    }
    // The failed load comes first on purpose: img0 still gets slot 0 in the loop below, so the
    // failure used up no slot.
    EXPECT_EQ(m_Onscreen->LoadImage("nothere", nullptr), -1);
    EXPECT_NE(trace.Take().find("(COnscreen) Failed to open texture nothere\n"), std::string::npos);
    for (int i = 0; i < COnscreen::kNumImages; ++i)
    {
        EXPECT_EQ(m_Onscreen->LoadImage(("img" + std::to_string(i)).c_str(), nullptr), i);
    }
    EXPECT_EQ(m_Onscreen->LoadImage("img20", nullptr), -1);
    EXPECT_NE(trace.Take().find("(COnscreen) Out of images\n"), std::string::npos);
    ASSERT_NE(m_Onscreen->GetImageRaster(0), nullptr);
    EXPECT_EQ(RwRasterGetWidth(m_Onscreen->GetImageRaster(0)), 8);
    EXPECT_EQ(m_Onscreen->GetImage(3).m_Height, 4.0f);
    EXPECT_EQ(m_Onscreen->GetImageRaster(-1), nullptr);
    EXPECT_EQ(m_Onscreen->GetImageRaster(20), nullptr);
}

TEST_F(CourtOnscreenTest, ALongImageNameIsCutToItsSlot)
{
    const std::string name(80, 'q');
    WriteImage(name, 4, 4, [](int, int) { return 1; });
    ASSERT_EQ(m_Onscreen->LoadImage(name.c_str(), nullptr), 0);
    // The name keeps 63 of its 80 characters. The load itself succeeds under the long name, so the
    // cut concerns what the slot stores.
    EXPECT_EQ(std::string(m_Onscreen->GetImage(0).m_Name), name.substr(0, 63));
}

TEST_F(CourtOnscreenTest, SetImageSelectsTheSlotTextureAndItsRasterState)
{
    WriteImage("pic", 16, 8, [](int x, int) { return x * 16; });
    ASSERT_EQ(m_Onscreen->LoadImage("pic", nullptr), 0);
    m_Onscreen->SetImage(0);
    RwRaster* raster = m_Onscreen->GetImageRaster(0);
    EXPECT_EQ(m_Onscreen->GetCurrentRaster(), raster);
    RwRaster* state = nullptr;
    RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &state);
    EXPECT_EQ(state, raster);
    // Texel sizes follow the image: 8 texels high.
    m_Onscreen->SetBottomV(4);
    // Texel 4 of 8 gives 0.5. With the size of another image the same call would give a different
    // fraction.
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_LEFT]->v, 0.5f);
    // Empty and outside slots change nothing.
    m_Onscreen->SetRaster(Texture());
    // Slots 1 and 19 are valid but empty, 20 is one past the end, and -2 lies below -1, which is
    // the front buffer slot. In each case the raster selected before stays current.
    for (int slot : {1, 19, 20, -2})
    {
        m_Onscreen->SetImage(slot);
        EXPECT_EQ(m_Onscreen->GetCurrentRaster(), Texture());
    }
}

TEST_F(CourtOnscreenTest, TheFrontBufferSlotSpansTheScreenInTheRealCopy)
{
    // Without a copy: the coordinates for a 1024-texel copy, no raster.
    m_Onscreen->SetImage(-1);
    EXPECT_EQ(m_Onscreen->GetCurrentRaster(), nullptr);
    // Coordinates start half a texel in, and half of 1 / 1024 is 1 / 2048. The right edge is moved
    // by the same half texel: 640.5 / 1024 - 1 / 2048 = 640 / 1024 = 0.625.
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_LEFT]->u, 1.0f / 2048.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_RIGHT]->u, 640.5f / 1024.0f - 1.0f / 2048.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_RIGHT]->v, 1.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_RIGHT]->v, 0.0f);

    // A window wider than 1024 pixels reads its copy from a wider texture.
    DestroyCamera();
    MakeCamera(1100, 600);
    // The copy is created without pixels of its own and becomes a view of the whole colour raster
    // through RwRasterSubRaster. The colour raster must therefore outlive it.
    RwRaster* copy = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERATEXTURE | rwRASTERDONTALLOCATE);
    RwRect whole = {0, 0, 1100, 600};
    ASSERT_NE(RwRasterSubRaster(copy, m_Colour, &whole), nullptr);
    gc_Camera.m_FrontBufferRaster = copy;
    m_Onscreen->Init(1100, 600, m_Camera);
    m_Onscreen->SetImage(-1);
    EXPECT_EQ(m_Onscreen->GetCurrentRaster(), copy);
    // 1100 does not fit in 1024 texels, so the width is measured against 2048 and half a texel is
    // 1 / 4096. The height of 600 is measured against 1024.
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::TOP_LEFT]->u, 1.0f / 4096.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_RIGHT]->u, 1100.0f / 2048.0f);
    EXPECT_FLOAT_EQ(m_Onscreen->m_Corner[COnscreen::BOTTOM_LEFT]->v, 600.0f / 1024.0f);
    // The overlay and the global camera both let go of the copy before it is destroyed, so neither
    // keeps a pointer to a dead raster.
    m_Onscreen->ClearTexture();
    gc_Camera.m_FrontBufferRaster = nullptr;
    RwRasterDestroy(copy);
}

TEST_F(CourtOnscreenTest, AFullBatchFlushesAndTheTextKeepsItsColour)
{
    const int32_t font = MakeFont(0, 10);
    ASSERT_EQ(font, 0);
    // Glyphs one texel wide keep all 600 characters within the 640-unit clip width. With wider
    // ones, part of the string would be dropped and the batch would not fill.
    m_Onscreen->DefineGlyph(font, 'A', 0, 0, 1, 1, 0);
    const std::string text(600, 'A');
    m_Onscreen->Begin2D();
    m_Onscreen->PrintText(font, 0, 0, text.c_str(), 255, 0, 0, 255, 0);
    auto draws = Draws(kit::draw::DrawKind::Im2D);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, COnscreen::kMaxVertices);
    // The batch fills after 500 quads and is drawn once, so 600 - 500 = 100 quads are left in the
    // new batch.
    EXPECT_EQ(m_Onscreen->GetQuadCount(), 100);
    for (int i = 0; i < m_Onscreen->GetVertexCount(); ++i)
    {
        // A flush turns the open quad white, so printing has to put its colour back in the middle
        // of the string. White vertices here would mean the colour was lost at the flush.
        ASSERT_EQ(m_Onscreen->GetVertices()[i].emissiveColor, 0xFFFF0000u) << i;
    }
    // Quad 99 of the new batch is character 599 of the string, and with an advance of 1 it stands
    // at x = 599.
    EXPECT_FLOAT_EQ(Vertex(99, COnscreen::TOP_LEFT).x, 599.0f);
    m_Onscreen->End2D();
    EXPECT_EQ(Draws(kit::draw::DrawKind::Im2D).size(), 2u);
}

TEST_F(CourtOnscreenTest, AnEightBitFontTextureGetsAlphaFromItsBrightness)
{
    CCapturedTrace trace;
    ASSERT_EQ(MakeFont(0, 10), 0);
    const COnscreenFont& font = m_Onscreen->GetFont(0);
    ASSERT_NE(font.m_Texture, nullptr);
    EXPECT_EQ(font.m_TextureWidth, 256);
    RwRaster* raster = RwTextureGetRaster(font.m_Texture);
    const RwUInt8* palette = RwRasterLockPalette(raster, rwRASTERLOCKREAD);
    ASSERT_NE(palette, nullptr);
    for (int entry : {0, 90, 255})
    {
        // A palette entry has four bytes, red, green, blue and alpha, so the fourth is the alpha
        // derived from the brightness.
        EXPECT_EQ(palette[entry * 4 + 3], entry);
    }
    RwRasterUnlockPalette(raster);
    const std::string log = trace.Take();
    EXPECT_NE(log.find("Font fnt is in 8BIT, auto adding alpha\n"), std::string::npos) << log;
    EXPECT_NE(log.find("New Font Depth = 8\n"), std::string::npos) << log;
}

TEST_F(CourtOnscreenTest, FontSlotsGoLowestFirstAndAMissingTextureFreesItsSlot)
{
    CCapturedTrace trace;
    // A font whose named texture can't be loaded gives its slot back, so the next font still
    // receives slot 0. Passing no texture name at all, as below, is not a failure and yields a
    // font without a texture.
    EXPECT_EQ(m_Onscreen->CreateFont("Gone", 0, 10, "nothere", 0), -1);
    EXPECT_NE(trace.Take().find("Failed to load font texture nothere,nothere\n"), std::string::npos);
    const std::string longName(40, 'n');
    EXPECT_EQ(m_Onscreen->CreateFont(longName.c_str(), 0, 10, nullptr, 0), 0);
    EXPECT_EQ(std::string(m_Onscreen->GetFont(0).m_Name), longName.substr(0, 31));
    for (int32_t slot = 1; slot < COnscreen::kNumFonts; ++slot)
    {
        // DeriveFont draws on the same slots as CreateFont, so together they run out, and both
        // then return -1.
        EXPECT_EQ(m_Onscreen->DeriveFont("More", 0, 10, 0), slot);
    }
    EXPECT_EQ(m_Onscreen->CreateFont("Full", 0, 10, nullptr, 0), -1);
    EXPECT_EQ(m_Onscreen->DeriveFont("Full", 0, 10, 0), -1);
}

TEST_F(CourtOnscreenTest, ADerivedFontSharesItsSourceTextureOrHasNone)
{
    ASSERT_EQ(MakeFont(0, 10), 0);
    struct Case
    {
        int32_t source;
        bool textured;
    };
    // Source 0 has a texture, 9 is a slot never filled here, and -1 and 10 lie outside the table.
    // The derived fonts take slots 1 to 4, so slot 9 stays empty through the loop. A bad source
    // still yields a font, but printing with it commits no quads.
    for (const Case& c : {Case{0, true}, Case{9, false}, Case{-1, false}, Case{10, false}})
    {
        const int32_t font = m_Onscreen->DeriveFont("Derived", -2, 10, c.source);
        ASSERT_GE(font, 1);
        EXPECT_EQ(m_Onscreen->GetFont(font).m_Texture != nullptr, c.textured) << c.source;
        EXPECT_EQ(m_Onscreen->GetFont(font).m_TextureHeight, c.textured ? 256 : 0);
        m_Onscreen->DefineGlyph(font, 'A', 0, 0, 8, 8, 0);
        m_Onscreen->PrintText(font, 0, 0, "AAA", 255, 255, 255, 255, 0);
        EXPECT_EQ(m_Onscreen->GetQuadCount(), c.textured ? 3 : 0);
        // Emptying the batch makes the next case count its quads from 0.
        m_Onscreen->Flush();
    }
}

TEST_F(CourtOnscreenTest, DefineGlyphMapsTexelsToTheCellCorners)
{
    ASSERT_EQ(MakeFont(0, 10), 0);
    m_Onscreen->DefineGlyph(0, 'g', 0, 96, 15, 20, 4);
    // The glyph table starts at the space character, code 32, so a character's entry is its code
    // minus 32. Code 31, tried below, would fall before the first entry.
    const COnscreenGlyph& glyph = m_Onscreen->GetFont(0).m_Glyphs['g' - 32];
    // The pairs are u and v, clockwise from the top left. The right edge takes one texel more than
    // the width, 0 + 15 + 1 = 16, while the bottom edge is top plus height, 96 + 20 = 116. The
    // advance stays at the plain width of 15.
    const float want[8] = {0.0f,        96 / 256.0f,  16 / 256.0f, 96 / 256.0f,
                           16 / 256.0f, 116 / 256.0f, 0.0f,        116 / 256.0f};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(glyph.m_TexCoords[i], want[i]) << i;
    }
    EXPECT_EQ(glyph.m_Advance, 15);
    EXPECT_EQ(glyph.m_Height, 20.0f);
    EXPECT_EQ(glyph.m_YOffset, 4);
    // Control codes and fonts outside 0..9 are ignored.
    m_Onscreen->DefineGlyph(0, 31, 0, 0, 5, 5, 0);
    m_Onscreen->DefineGlyph(10, 'g', 0, 0, 5, 5, 0);
    m_Onscreen->DefineGlyph(-1, 'g', 0, 0, 5, 5, 0);
    EXPECT_EQ(m_Onscreen->GetFont(0).m_Glyphs['g' - 32].m_Advance, 15);
}

TEST_F(CourtOnscreenTest, CreateFontsKeepsEveryIndexWhenItsTexturesAreMissing)
{
    CCapturedTrace trace;
    // The textures are absent here, yet the fonts keep their fixed slots, unlike a CreateFont call
    // with a missing texture. Callers that use fonts by number still reach the right metrics.
    m_Onscreen->CreateFonts();
    // "10 Point" stands at both 2 and 4, so a font has to be identified by its index and not by
    // its name.
    const char* const names[] = {"scoreboard", "12 Point", "10 Point", "Quib Button",
                                 "10 Point",   "Digital",  "tvhud"};
    for (int32_t font = 0; font < 7; ++font)
    {
        EXPECT_STREQ(m_Onscreen->GetFont(font).m_Name, names[font]);
        EXPECT_EQ(m_Onscreen->GetFont(font).m_Texture, nullptr);
    }
    EXPECT_EQ(m_Onscreen->GetFont(7).m_Name[0], '\0');
    // The cells still measure: "tvhud" digits are 8 texels wide (spacing 0).
    EXPECT_EQ(m_Onscreen->GetTextWidth(6, "00"), 16);
    EXPECT_EQ(m_Onscreen->GetFont(2).m_Spacing, -2);
    EXPECT_EQ(m_Onscreen->GetFont(6).m_SpaceWidth, 11);
    EXPECT_NE(trace.Take().find("Failed to load font texture scrfntm,scrfntm\n"), std::string::npos);
}

TEST_F(CourtOnscreenTest, TextWidthIsTheWidestLineTimesTheScale)
{
    const int32_t font = MakeFont(-2, 10);
    m_Onscreen->DefineGlyph(font, 'A', 0, 0, 10, 10, 0);
    m_Onscreen->DefineGlyph(font, 'B', 20, 0, 12, 10, 0);
    m_Onscreen->DefineGlyph(font, 'C', 40, 0, 7, 10, 0);
    // Only the horizontal scale is changed, since the width depends on nothing else. The case
    // widths below include it.
    m_Onscreen->m_ScaleX = 1.5f;
    struct Case
    {
        const char* text;
        int32_t width;
    };
    const Case cases[] = {
        {"AB\nC", 27},    // (10 - 2 + 12 - 2) * 1.5
        {"C\nAB", 27},    // the widest line wherever it is
        {"A B", 42},      // a space counts its full width: (8 + 10 + 10) * 1.5
        {"A\x01\tB", 27}, // other control codes count nothing
        {"A~", 9},        // an undefined character adds the spacing alone: (8 - 2) * 1.5
        {"", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Onscreen->GetTextWidth(font, c.text), c.width) << c.text;
    }
    // Null text and font numbers outside the table measure 0 instead of reading a glyph table.
    EXPECT_EQ(m_Onscreen->GetTextWidth(font, nullptr), 0);
    EXPECT_EQ(m_Onscreen->GetTextWidth(10, "AB"), 0);
    EXPECT_EQ(m_Onscreen->GetTextWidth(-1, "AB"), 0);
}

TEST_F(CourtOnscreenTest, PrintedGlyphsFollowAdvanceSpaceAndLineFeed)
{
    const int32_t font = MakeFont(0, 10);
    m_Onscreen->DefineGlyph(font, 'A', 0, 0, 21, 19, 0);
    m_Onscreen->DefineGlyph(font, 'B', 30, 0, 17, 19, 0);
    m_Onscreen->DefineGlyph(font, 'g', 0, 96, 16, 20, 4);
    m_Onscreen->DefineGlyph(font, '*', 60, 0, 9, 9, 0);
    m_Onscreen->PrintText(font, 100, 50, "A Bg\nA", 10, 20, 30, 40, 0);
    // Six characters give four quads: the space and the line feed move the pen without committing
    // anything.
    ASSERT_EQ(m_Onscreen->GetQuadCount(), 4);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_LEFT).x, 100.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).x, 121.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).y, 69.0f);
    // Printing moves the pen by two units less for a space than GetTextWidth counts for it, so 100
    // + 21 + 8 = 129. The next glyph follows at 129 + 17 = 146.
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_LEFT).x, 129.0f); // 21 + a space of 10 - 2
    EXPECT_FLOAT_EQ(Vertex(2, COnscreen::TOP_LEFT).x, 146.0f);
    EXPECT_FLOAT_EQ(Vertex(2, COnscreen::TOP_LEFT).y, 54.0f); // the y offset
    EXPECT_FLOAT_EQ(Vertex(3, COnscreen::TOP_LEFT).x, 100.0f);
    // A line feed returns the pen to the starting x and moves it down by 9 + 5, so 50 + 14 = 64.
    // The height comes from the asterisk's cell and not from the glyphs on the line, so a font
    // needs that cell for its line spacing.
    EXPECT_FLOAT_EQ(Vertex(3, COnscreen::TOP_LEFT).y, 64.0f); // the asterisk's height + 5
    // The cell's texture corners, the right ones 0.01 in.
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_LEFT).u, 30 / 256.0f);
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_RIGHT).u, 48 / 256.0f - 0.01f);
    EXPECT_FLOAT_EQ(Vertex(2, COnscreen::BOTTOM_LEFT).v, 116 / 256.0f);
    // The colour is packed as alpha, red, green, blue: 40, 10, 20 and 30 are 28, 0A, 14 and 1E in
    // hexadecimal.
    EXPECT_EQ(Vertex(2, COnscreen::BOTTOM_RIGHT).emissiveColor, 0x280A141Eu);
}

TEST_F(CourtOnscreenTest, AnUndefinedCharacterPrintsTheAsteriskCell)
{
    const int32_t font = MakeFont(-2, 10);
    m_Onscreen->DefineGlyph(font, '*', 60, 0, 9, 9, 0);
    m_Onscreen->DefineGlyph(font, 'A', 0, 0, 12, 14, 0);
    // The string is split in two because a hex escape takes as many hex digits as follow, and the
    // letter A would be read as part of it. The first character has code 201, which must be
    // handled as unsigned to find its table entry.
    m_Onscreen->PrintText(font, 0, 0,
                          "\xC9"
                          "A",
                          255, 255, 255, 255, 0);
    ASSERT_EQ(m_Onscreen->GetQuadCount(), 2);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_LEFT).u, 60 / 256.0f);
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::BOTTOM_RIGHT).x, 9.0f);
    EXPECT_FLOAT_EQ(Vertex(1, COnscreen::TOP_LEFT).x, 7.0f); // the asterisk's advance - 2
}

TEST_F(CourtOnscreenTest, CentredTextIsCentredOnX)
{
    const int32_t font = MakeFont(0, 10);
    m_Onscreen->DefineGlyph(font, 'W', 0, 0, 50, 20, 0);
    m_Onscreen->PrintText(font, 320, 10, "WW", 255, 255, 255, 255, 1);
    // Two glyphs of 50 make 100 units, so the text starts at 320 - 50 = 270.
    EXPECT_FLOAT_EQ(Vertex(0, COnscreen::TOP_LEFT).x, 270.0f);
    m_Onscreen->m_ScaleX = 2.0f;
    m_Onscreen->PrintText(font, 320, 10, "WW", 255, 255, 255, 255, 1);
    // The measured width already includes the scale, so the centre must be scaled before half of
    // it is taken off: 640 - 200 / 2 = 540. This print's first glyph is quad 2, after the two of
    // the first print.
    EXPECT_FLOAT_EQ(Vertex(2, COnscreen::TOP_LEFT).x, 540.0f);
}

TEST_F(CourtOnscreenTest, DrawTextAlignsInTheOpenQuadWithItsColour)
{
    const int32_t font = MakeFont(0, 10);
    m_Onscreen->DefineGlyph(font, 'W', 0, 0, 25, 20, 0);
    m_Onscreen->m_CurrentFont = font;
    struct Case
    {
        int32_t align;
        float left;
    };
    // The open quad spans 100 to 300 and the text is 50 wide. Alignment 2 ends at the right edge,
    // 300 - 50 = 250; 1 centres, (300 + 100 - 50) / 2 = 175; 0 starts at 100, and so does the
    // unlisted value 7.
    for (const Case& c : {Case{2, 250.0f}, Case{1, 175.0f}, Case{0, 100.0f}, Case{7, 100.0f}})
    {
        m_Onscreen->m_TextAlign = c.align;
        // The open quad serves as the text box and its colour as the text colour. Printing commits
        // quads of its own and moves m_Corner on, so box and colour are set again for each case.
        m_Onscreen->SetQuad(100, 40, 200, 30);
        for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
        {
            corner->emissiveColor = 0x80FF8000u;
        }
        m_Onscreen->DrawText("WW");
        const int quad = m_Onscreen->GetQuadCount() - 2;
        EXPECT_FLOAT_EQ(Vertex(quad, COnscreen::TOP_LEFT).x, c.left) << c.align;
        EXPECT_FLOAT_EQ(Vertex(quad, COnscreen::TOP_LEFT).y, 40.0f);
        EXPECT_EQ(Vertex(quad + 1, COnscreen::BOTTOM_LEFT).emissiveColor, 0x80FF8000u);
    }
    // Centring halves with an arithmetic shift: (301 + 100 - 50) / 2 rounds down.
    m_Onscreen->m_TextAlign = 1;
    m_Onscreen->SetQuad(100, 40, 201, 30);
    m_Onscreen->DrawText("WW");
    EXPECT_FLOAT_EQ(Vertex(m_Onscreen->GetQuadCount() - 2, COnscreen::TOP_LEFT).x, 175.0f);
}

// AddText3D takes no font argument and uses font 5. The set-up fills slots 0 to 4 with untextured
// fonts so that the font with the texture and the glyphs lands in that slot.
class CourtOnscreenText3DTest : public CourtOnscreenTest
{
protected:
    void SetUp() override
    {
        CourtOnscreenTest::SetUp();
        for (int i = 0; i < 5; ++i)
        {
            ASSERT_EQ(m_Onscreen->CreateFont("Other", 0, 10, nullptr, 0), i);
        }
        ASSERT_EQ(MakeFont(0, 10), 5);
        m_Onscreen->DefineGlyph(5, 'A', 0, 117, 16, 22, 0);
        m_Onscreen->DefineGlyph(5, 'B', 16, 117, 16, 22, 0);
        // Code 201 gets a cell so that its absence from 3D text can't be blamed on a missing
        // glyph.
        m_Onscreen->DefineGlyph(5, 201, 192, 141, 16, 22, 0);
    }
};

TEST_F(CourtOnscreenText3DTest, GlyphsAreTwoTrianglesSizedByTheTexelScale)
{
    m_Onscreen->AddText3D(1.0f, 2.0f, 3.0f, 1.0f, "AB", 0);
    ASSERT_EQ(m_Onscreen->GetText3DVertexCount(), 12);
    const RwIm3DVertex* v = m_Onscreen->GetText3DVertices();
    // Top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
    EXPECT_FLOAT_EQ(v[0].objVertex.x, 1.0f);
    EXPECT_FLOAT_EQ(v[0].objVertex.y, 2.0f);
    // At scale 1 a texel measures 0.01 units, so a glyph of 16 by 22 texels spans 0.16 by 0.22.
    // The text hangs down from y: 2 - 0.22 = 1.78. The second glyph runs from 1.16 to 1.32.
    EXPECT_FLOAT_EQ(v[1].objVertex.x, 1.16f);
    EXPECT_FLOAT_EQ(v[2].objVertex.y, 1.78f);
    EXPECT_FLOAT_EQ(v[4].objVertex.x, 1.0f);
    EXPECT_FLOAT_EQ(v[5].objVertex.y, 2.0f);
    EXPECT_FLOAT_EQ(v[6].objVertex.x, 1.16f);
    EXPECT_FLOAT_EQ(v[7].objVertex.x, 1.32f);
    EXPECT_FLOAT_EQ(v[0].objVertex.z, 3.0f);
    EXPECT_EQ(v[3].color, 0xFFFFFF00u);
    // Vertex 7 is the top right of the second glyph, and its u is (16 + 16 + 1) / 256. The right
    // edge isn't pulled in by 0.01 as it is in 2D printing.
    EXPECT_FLOAT_EQ(v[7].u, 33 / 256.0f);
    EXPECT_EQ(m_Onscreen->GetCurrentRaster(), RwTextureGetRaster(m_Onscreen->GetFont(5).m_Texture));
}

TEST_F(CourtOnscreenText3DTest, CentredTextSpansAroundXAndAccentsAreDropped)
{
    m_Onscreen->AddText3D(0.0f, 0.0f, 0.0f, 1.0f,
                          "A\xC9"
                          "B",
                          1);
    // Two glyphs of six vertices remain. The accented letter adds no width either, so the text is
    // 0.32 wide and runs from -0.16 to 0.16.
    ASSERT_EQ(m_Onscreen->GetText3DVertexCount(), 12);
    EXPECT_FLOAT_EQ(m_Onscreen->GetText3DVertices()[0].objVertex.x, -0.16f);
    EXPECT_FLOAT_EQ(m_Onscreen->GetText3DVertices()[7].objVertex.x, 0.16f);
    // The same capital prints in 2D.
    m_Onscreen->PrintText(5, 0, 0, "\xC9", 255, 255, 255, 255, 0);
    EXPECT_EQ(m_Onscreen->GetQuadCount(), 1);
}

TEST_F(CourtOnscreenText3DTest, TheBufferStopsAtItsCapacityAndRenderingEmptiesIt)
{
    const std::string text(100, 'A');
    m_Onscreen->AddText3D(0.0f, 0.0f, 0.0f, 1.0f, text.c_str(), 0);
    // 100 glyphs would need 600 vertices. The buffer stops at 510, which is 85 whole glyphs of six
    // vertices, so no glyph is left half written. A further call adds nothing until the buffer is
    // rendered.
    EXPECT_EQ(m_Onscreen->GetText3DVertexCount(), 510);
    m_Onscreen->AddText3D(0.0f, 0.0f, 0.0f, 1.0f, "A", 0);
    EXPECT_EQ(m_Onscreen->GetText3DVertexCount(), 510);
    RwMatrix matrix;
    RwMatrixSetIdentity(&matrix);
    m_Onscreen->RenderText3D(&matrix);
    EXPECT_EQ(m_Onscreen->GetText3DVertexCount(), 0);
    auto draws = Draws(kit::draw::DrawKind::Im3D);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 510);
    EXPECT_EQ(draws[0].primitive, rwPRIMTYPETRILIST);
    RwInt32 filter = 0;
    RwRenderStateGet(rwRENDERSTATETEXTUREFILTER, &filter);
    EXPECT_EQ(filter, rwFILTERLINEAR);
}

TEST_F(CourtOnscreenTest, TheMotionBlurQuadNeedsACameraRaster)
{
    EXPECT_FALSE(CreateMotionBlurQuad(nullptr));
    EXPECT_TRUE(CreateMotionBlurQuad(m_Camera));
    // The quad was created, yet rendering it here records no 2D draw, so a successful creation
    // alone does not mean the blur is drawn.
    RenderMotionBlurQuad(m_Camera, 8);
    EXPECT_TRUE(Draws(kit::draw::DrawKind::Im2D).empty());
}

} // namespace
