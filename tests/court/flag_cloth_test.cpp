// The flag cloth: its meshes, atlas cells, wind axes, the wave by the clock
// and the overlay form, on the null device with the test arena's atlas in a
// front-end dictionary.
#include "court/flag_cloth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/menu_script_handler.h"
#include "tests/court/court_props_fixture.h"

namespace courttest
{
namespace
{

constexpr int32_t FRONTEND_SLOT = 2;

class CourtFlagClothTest : public CCourtPropsFixture
{
protected:
    void SetUp() override
    {
        CCourtPropsFixture::SetUp();
        OpenArchive();
        os::SetClock(&m_Clock);
    }

    void TearDown() override
    {
        RwTexDictionarySetCurrent(nullptr);
        // The front end destroys the dictionary it held.
        gc_Frontend.SetTexDictionary(FRONTEND_SLOT, nullptr);
        CCourtPropsFixture::TearDown();
    }

    // A front-end dictionary, current, holding the test arena's flag atlas
    // when asked; the pole's picture is read into it from "TEXTURES".
    void GiveDictionary(bool atlas)
    {
        RwTexDictionary* dictionary = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(dictionary);
        gc_Frontend.SetTexDictionary(FRONTEND_SLOT, dictionary);
        if (atlas)
        {
            SetImagePath("ARENAS\\TESTPROPS");
            ASSERT_NE(ReadDictionaryTexture("flags", nullptr), nullptr);
        }
        SetImagePath("TEXTURES");
    }

    // The flag drawn once inside the camera's update.
    static void DrawFlag(CFlagCloth* flag, uint8_t inOverlay)
    {
        kit::draw::ClearDrawRecord();
        gc_Camera.BeginUpdate(false);
        if (inOverlay)
            gc_2DRender.Begin2D();
        flag->Render(inOverlay);
        if (inOverlay)
            gc_2DRender.End2D();
        gc_Camera.EndUpdate();
    }

    os::FakeClock m_Clock;
};

TEST_F(CourtFlagClothTest, SixStripsOfFiftyOneColumnsJoinIntoOneStripBesideATenVertexPole)
{
    GiveDictionary(true);
    CFlagCloth flag;
    flag.m_Base = {1.0f, 0.0f, 2.0f};
    flag.LoadTextures(0);
    ASSERT_NE(flag.GetAtlas(), nullptr);
    ASSERT_NE(flag.GetPoleTexture(), nullptr);
    EXPECT_EQ(flag.GetFlagVertexCount(), 627);
    EXPECT_EQ(flag.GetPoleVertexCount(), 10);
    EXPECT_EQ(flag.m_HangPoint.y, 1.0f) << "pole height 2 - flag height 1";
    EXPECT_EQ(flag.m_HangPoint.x, 1.0f);

    const RwIm3DVertex* v = flag.GetFlagVertices();
    // The first column of the first strip: its top edge, then its bottom.
    EXPECT_FLOAT_EQ(v[0].objVertex.y, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(v[0].v, 5.0f / 6.0f * FLAG_CLOTH_CELL_HEIGHT);
    EXPECT_EQ(v[1].objVertex.y, 0.0f);
    EXPECT_FLOAT_EQ(v[1].v, FLAG_CLOTH_CELL_HEIGHT);
    // The free end hangs one flag height lower and reaches ~0.475 x 2 out.
    EXPECT_NEAR(v[100].objVertex.x, 0.95f, 0.01f);
    EXPECT_FLOAT_EQ(v[101].objVertex.y, -1.0f);
    // Degenerate joins: twice the last bottom vertex, then the next strip's
    // first.
    EXPECT_EQ(v[102].objVertex.x, v[101].objVertex.x);
    EXPECT_EQ(v[103].objVertex.y, v[101].objVertex.y);
    EXPECT_FLOAT_EQ(v[102].u, 1.02f * FLAG_CLOTH_CELL_WIDTH);
    EXPECT_EQ(v[104].objVertex.x, 0.0f);
    EXPECT_FLOAT_EQ(v[104].objVertex.y, 2.0f / 6.0f);
    EXPECT_EQ(v[105].objVertex.y, v[104].objVertex.y);
    const RwIm3DVertex* pole = flag.GetPoleVertices();
    EXPECT_EQ(pole[1].objVertex.y, 2.0f);
    EXPECT_EQ(pole[9].objVertex.z, -0.1f);
    EXPECT_EQ(pole[15].color, 0xFFFFFFFFu) << "spare slots are white";

    flag.SetColour(10, 20, 30, 40);
    EXPECT_EQ(v[300].color, 0x280A141Eu);
    flag.Build(0);
    EXPECT_EQ(v[300].color, 0xFFFFFFFFu) << "a build makes the cloth white again";
}

TEST_F(CourtFlagClothTest, CellsAndWindAngles)
{
    GiveDictionary(true);
    CFlagCloth flag;
    flag.LoadTextures(5);
    // The last strip starts at 5 x 102 + 5 x 3: its top-left is the cell's
    // corner.
    const RwIm3DVertex& corner = flag.GetFlagVertices()[525];
    EXPECT_EQ(corner.objVertex.x, 0.0f);
    EXPECT_FLOAT_EQ(corner.objVertex.y, 1.0f);
    EXPECT_FLOAT_EQ(corner.u, 0.1953125f);
    EXPECT_FLOAT_EQ(corner.v, 0.203125f);

    const struct
    {
        float m_Angle;
        RwV3d m_Length;
        RwV3d m_Normal;
    } cases[] = {{90.0f, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}},
                 {0.0f, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
                 {180.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    for (const auto& c : cases)
    {
        flag.SetWindAngle(c.m_Angle);
        EXPECT_NEAR(flag.GetLengthAxis().x, c.m_Length.x, 1e-6f) << c.m_Angle;
        EXPECT_NEAR(flag.GetLengthAxis().z, c.m_Length.z, 1e-6f) << c.m_Angle;
        EXPECT_NEAR(flag.GetNormalAxis().x, c.m_Normal.x, 1e-6f) << c.m_Angle;
        EXPECT_NEAR(flag.GetNormalAxis().z, c.m_Normal.z, 1e-6f) << c.m_Angle;
    }
}

TEST_F(CourtFlagClothTest, TheClothWavesByTheClockAndStaysPinnedAtThePole)
{
    GiveDictionary(true);
    CFlagCloth flag;
    flag.LoadTextures(0);
    const RwIm3DVertex* v = flag.GetFlagVertices();
    m_Clock.Advance(1.0);
    DrawFlag(&flag, 0);
    int pinned = 0;
    for (int32_t i = 0; i < flag.GetFlagVertexCount(); ++i)
    {
        if (v[i].objVertex.x <= 0.1f)
        {
            EXPECT_EQ(v[i].objVertex.z, 0.0f) << i;
            ++pinned;
        }
    }
    // Three columns of two vertices in each of six strips, and five joins.
    EXPECT_EQ(pinned, 3 * 2 * 6 + 5);
    const float z = v[60].objVertex.z;
    EXPECT_NE(z, 0.0f);
    EXPECT_LE(std::fabs(z), 0.1f);

    // Half a cycle later the wave has turned over; a whole period later it is
    // where it was.
    m_Clock.Advance(0.512);
    DrawFlag(&flag, 0);
    EXPECT_NEAR(v[60].objVertex.z, -z, 1e-4f);
    m_Clock.Advance(32.768 - 0.512);
    DrawFlag(&flag, 0);
    EXPECT_NEAR(v[60].objVertex.z, z, 1e-4f);
}

TEST_F(CourtFlagClothTest, InTheOverlayThePoleIsLeftOutAndTheTwoDPassGoesOn)
{
    GiveDictionary(true);
    CFlagCloth flag;
    flag.LoadTextures(3);
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(rwCULLMODECULLBACK));
    DrawFlag(&flag, 0);
    std::vector<CIm3DDraw> draws;
    int count = 0;
    const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
    for (int i = 0; i < count; ++i)
        draws.push_back({records[i].vertexCount, records[i].indexCount, records[i].textureRaster});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].m_Vertices, 627);
    EXPECT_EQ(draws[0].m_Raster, RwTextureGetRaster(flag.GetAtlas()));
    EXPECT_EQ(draws[1].m_Vertices, 10);
    EXPECT_EQ(draws[1].m_Raster, RwTextureGetRaster(flag.GetPoleTexture()));
    EXPECT_EQ(kit::draw::GetRenderStates().cullMode, rwCULLMODECULLBACK) << "the cull mode comes back";

    DrawFlag(&flag, 1);
    records = kit::draw::GetDrawRecord(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].vertexCount, 627);
}

TEST_F(CourtFlagClothTest, WithoutTheAtlasNothingIsBuiltOrDrawn)
{
    GiveDictionary(false);
    CFlagCloth flag;
    flag.LoadTextures(0);
    EXPECT_EQ(flag.GetAtlas(), nullptr);
    EXPECT_EQ(flag.GetFlagVertexCount(), 0);
    EXPECT_EQ(flag.GetPoleVertexCount(), 0);
    DrawFlag(&flag, 0);
    int count = 0;
    kit::draw::GetDrawRecord(&count);
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace courttest
