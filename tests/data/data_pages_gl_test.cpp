// The sample data drawn for real: the front end's dictionaries, fonts and
// title pictures read through the archive onto the GL device, as the pages
// draw them. Each test saves its picture (PNG) beside the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/platform_pc.h"
#include "assets/clump_helpers.h"
#include "assets/clump_stream.h"
#include "assets/clumps.h"
#include "court/flag_cloth.h"
#include "frontend/menu_animated_flag.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_tables.h"
#include "assets/chunk_stream.h"
#include "assets/texture_stream.h"
#include "overlay/onscreen.h"
#include "tests/overlay/onscreen_fixture.h"
#include "tests/data/data_fixture.h"
#include "support/raster_picture.h"

namespace
{

using Pixel = testsupport::CPixel;

class DataPagesGlTest : public COnscreenFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_Device = kit::CreateGlDevice();
        StartKit(s_Device.get());
    }

    static void TearDownTestSuite()
    {
        StopKit();
        s_Device.reset();
    }

    void SetUp() override
    {
        COnscreenFixture::SetUp();
        ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").string().c_str()));
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
        RwImageSetPath("FRONTEND\\");
        RwRenderStateSet(rwRENDERSTATESRCBLEND, OnscreenState(rwBLENDSRCALPHA));
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, OnscreenState(rwBLENDINVSRCALPHA));
        RwRenderStateSet(rwRENDERSTATECULLMODE, OnscreenState(rwCULLMODECULLNONE));
        m_Onscreen->Init(640, 448, m_Camera);
    }

    void TearDown() override
    {
        for (RwTexDictionary* dictionary : m_Loaded)
            RwTexDictionaryDestroy(dictionary);
        RwTexDictionarySetCurrent(m_Dictionary);
        gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
        COnscreenFixture::TearDown();
    }

    // A dictionary of the archive, read by the kit through the archive.
    RwTexDictionary* LoadDictionary(const char* path)
    {
        RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path);
        if (stream == nullptr)
            return nullptr;
        RwTexDictionary* dictionary = nullptr;
        if (RwStreamFindChunk(stream, rwID_TEXDICTIONARY, nullptr, nullptr))
            dictionary = RwTexDictionaryStreamRead(stream);
        RwStreamClose(stream, nullptr);
        if (dictionary)
            m_Loaded.push_back(dictionary);
        return dictionary;
    }

    // Draws a texture's texels (x, y, w, h) over the box (virtual units).
    void DrawPicture(RwTexDictionary* dictionary, const char* name, float u, float v, float w, float h,
                     float x, float y, float width, float height)
    {
        RwTexture* texture = RwTexDictionaryFindNamedTexture(dictionary, name);
        ASSERT_NE(texture, nullptr) << name;
        m_Onscreen->SetTexture(texture);
        m_Onscreen->SetQuad(x, y, width, height);
        m_Onscreen->SetTexCoords(u, v, w, h);
        for (RwIm2DVertex* corner : m_Onscreen->m_Corner)
            RwIm2DVertexSetIntRGBA(corner, 255, 255, 255, 255);
        m_Onscreen->AddTexturedQuad();
    }

    // The camera's picture, and a copy saved as <name>.png.
    void ReadPicture(const std::string& name)
    {
        ASSERT_TRUE(m_Picture.Read(m_Colour));
        EXPECT_TRUE(m_Picture.WritePng(name + ".png"));
    }

    Pixel At(int x, int y) const { return m_Picture.At(x, y); }

    // Pixels of the box that satisfy the test.
    template <typename Test> int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += test(At(x, y)) ? 1 : 0;
        return count;
    }

    static std::unique_ptr<kit::Device> s_Device;
    std::vector<RwTexDictionary*> m_Loaded;
    testsupport::CRasterPicture m_Picture;
};

std::unique_ptr<kit::Device> DataPagesGlTest::s_Device;

TEST_F(DataPagesGlTest, TheTitlePageShowsTheCourtTheNameAndItsText)
{
    RwTexDictionary* title = LoadDictionary("frontend/title.txd");
    ASSERT_NE(title, nullptr);
    m_Onscreen->CreateFonts();
    ASSERT_NE(m_Onscreen->GetFont(1).m_Texture, nullptr);

    m_Onscreen->Begin2D();
    DrawPicture(title, "titleback", 0, 0, 256, 256, 0, 0, 640, 448);
    DrawPicture(title, "titlelogo", 0, 0, 512, 128, 64, 48, 512, 128);
    m_Onscreen->PrintText(1, 320, 360, "Press Enter", 255, 255, 255, 255, 1);
    m_Onscreen->End2D();
    ReadPicture("title_page");

    // Sky above, a green court below, the yellow name, white text.
    const Pixel sky = At(40, 10);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(Count(100, 400, 540, 440, [](Pixel p) { return p.g > p.r && p.g > p.b; }), 5000);
    EXPECT_GT(Count(64, 48, 576, 176, [](Pixel p) { return p.r > 200 && p.g > 200 && p.b < 160; }), 2000);
    EXPECT_GT(Count(240, 355, 400, 385, [](Pixel p) { return p.r > 230 && p.g > 230 && p.b > 230; }), 60);
}

TEST_F(DataPagesGlTest, TheCompressedAndPalettedMenuPicturesDecode)
{
    RwTexDictionary* frontend = LoadDictionary("frontend/frontend.txd");
    ASSERT_NE(frontend, nullptr);
    m_Onscreen->Begin2D();
    DrawPicture(frontend, "menuback", 0, 0, 256, 256, 0, 0, 640, 448);
    // The first pennant (blue with a white band) at four times its size.
    DrawPicture(frontend, "badges", 0, 0, 32, 32, 16, 16, 128, 128);
    DrawPicture(frontend, "miscpc", 0, 64, 128, 64, 400, 16, 128, 64);
    m_Onscreen->End2D();
    ReadPicture("menu_pictures");

    // DXT1: a dark blue backdrop with a lighter court in the lower half.
    const Pixel top = At(320, 20);
    EXPECT_GT(top.b, top.r + 20);
    EXPECT_LT(top.r + top.g + top.b, 200);
    EXPECT_GT(Count(200, 330, 440, 440, [](Pixel p) { return p.b > 90 && p.b > p.r + 40; }), 5000);
    // P8: the pennant's blue above and white band across the middle.
    const Pixel blue = At(80, 30);
    EXPECT_NEAR(blue.r, 30, 12);
    EXPECT_NEAR(blue.g, 60, 12);
    EXPECT_NEAR(blue.b, 160, 12);
    const Pixel band = At(80, 80);
    EXPECT_GT(band.r, 200);
    EXPECT_GT(band.b, 200);
    // A8R8G8B8: the panel's light frame at its edge, dark inside.
    const Pixel inside = At(464, 48);
    EXPECT_LT(inside.r, 80);
}

// The overlay's images as the shared match assets load them (with their
// masks, from "FRONTEND\"), in the slots and sizes the score display uses.
TEST_F(DataPagesGlTest, TheOverlayImagesLoadIntoTheirSlotsAtTheirSizes)
{
    struct Image
    {
        const char* name;
        const char* mask;
        float width;
        float height;
    };
    const Image kImages[] = {{"pows", nullptr, 64, 16},       {"ighud1", "ighud1m", 128, 64},
                             {"ighud2", "ighud2m", 128, 64},  {"footprin", "footprin", 32, 32},
                             {"captions", nullptr, 256, 128}, {"star", "starm", 32, 32},
                             {"netshad", "netshadm", 64, 16}};
    for (int slot = 0; slot < static_cast<int>(std::size(kImages)); ++slot)
    {
        const Image& image = kImages[slot];
        SCOPED_TRACE(image.name);
        EXPECT_EQ(m_Onscreen->LoadImage(image.name, image.mask), slot);
        EXPECT_EQ(m_Onscreen->GetImage(slot).m_Width, image.width);
        EXPECT_EQ(m_Onscreen->GetImage(slot).m_Height, image.height);
    }
    // The number plate "1P" and the serve ball drawn from their cells.
    m_Onscreen->Begin2D();
    m_Onscreen->SetImage(4);
    m_Onscreen->SetQuad(100, 100, 96, 32);
    m_Onscreen->SetTexCoords(0, 0, 96, 32);
    m_Onscreen->AddTexturedQuad();
    m_Onscreen->SetImage(1);
    m_Onscreen->SetQuad(300, 100, 40, 42);
    m_Onscreen->SetTexCoords(107, 37, 20, 21);
    m_Onscreen->AddTexturedQuad();
    m_Onscreen->End2D();
    ReadPicture("overlay_images");
    EXPECT_GT(Count(100, 100, 196, 132, [](Pixel p) { return p.b > 150 && p.r < 120; }), 1000); // blue plate
    EXPECT_GT(Count(100, 100, 196, 132, [](Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; }), 50);
    EXPECT_GT(Count(300, 100, 340, 142, [](Pixel p) { return p.r > 150 && p.g > 180 && p.b < 120; }),
              300); // ball
}

} // namespace

namespace
{

// The globe model turned to each country's rest angles, as the globe screen
// turns it, shows that country's spot of its map at the front: the model's
// texture coordinates and the painted map agree with the item table.
TEST_F(DataPagesGlTest, TheGlobeShowsEachCountrysSpotAtItsRestAngles)
{
    RwTexDictionary* frontend = LoadDictionary("frontend/frontend.txd");
    ASSERT_NE(frontend, nullptr);
    ASSERT_NE(RwTexDictionaryFindNamedTexture(frontend, "globe"), nullptr);
    m_Onscreen->Begin2D();
    DrawPicture(frontend, "globe", 0, 0, 512, 256, 0, 0, 640, 448);
    m_Onscreen->End2D();
    ReadPicture("globe_map");

    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "frontend/models/GLOBE.DFF");
    ASSERT_NE(stream, nullptr);
    RpClump* clump =
        RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr) ? RpClumpStreamRead(stream) : nullptr;
    RwStreamClose(stream, nullptr);
    ASSERT_NE(clump, nullptr);
    const RpGeometry* geometry = RpAtomicGetGeometry(CClumps::GetFirstAtomic(clump));
    ASSERT_TRUE(RpGeometryGetFlags(geometry) & rpGEOMETRYTEXTURED);
    const RwV3d* normals = RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(geometry, 0));
    const RwTexCoords* uvs = RpGeometryGetVertexTexCoords(geometry, 1);
    const RwInt32 count = RpGeometryGetNumVertices(geometry);
    for (int item = 0; item < MENU_NUM_GLOBE_ITEMS; ++item)
    {
        SCOPED_TRACE(item);
        ClumpResetRotation(clump);
        ClumpRotateX(clump, MENU_GLOBE_ITEMS[item].restX, 0);
        ClumpRotateY(clump, MENU_GLOBE_ITEMS[item].restY, 0);
        const RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(clump));
        // The model's own direction that faces the camera (world +z).
        const RwV3d d = {m->right.z, m->up.z, m->at.z};
        double u = std::atan2(d.x, d.z) / (2.0 * std::numbers::pi);
        u -= std::floor(u);
        const double v = std::acos(std::clamp(static_cast<double>(d.y), -1.0, 1.0)) / std::numbers::pi;
        // The vertex facing most that way carries about those coordinates.
        RwInt32 best = 0;
        for (RwInt32 i = 1; i < count; ++i)
        {
            const auto facing = [&](RwInt32 k)
            { return normals[k].x * d.x + normals[k].y * d.y + normals[k].z * d.z; };
            if (facing(i) > facing(best))
                best = i;
        }
        const double du = std::fabs(uvs[best].u - u);
        EXPECT_LT(std::min(du, 1.0 - du), 0.03);
        EXPECT_NEAR(uvs[best].v, v, 0.05);
        const Pixel spot =
            At(std::min(639, static_cast<int>(u * 640.0)), std::min(447, static_cast<int>(v * 448.0)));
        EXPECT_GT(spot.r, 180);
        EXPECT_LT(spot.g, 90);
        EXPECT_LT(spot.b, 90);
    }
    RpClumpDestroy(clump);
}

} // namespace

namespace
{

// A menu flag on the sample data's atlas and pole: the cell of its image
// name waves in front of the camera, and a new image shows another country.
TEST_F(DataPagesGlTest, TheMenuFlagShowsTheCellOfItsImage)
{
    RwTexDictionary* frontend = LoadDictionary("frontend/frontend.txd");
    ASSERT_NE(frontend, nullptr);
    gc_Frontend.SetTexDictionary(0, frontend);
    struct Shot
    {
        const char* image;
        bool (*colour)(Pixel);
        int least; // pixels of that colour
        const char* png;
    };
    const Shot shots[] = {
        {"4", [](Pixel p) { return p.b > 100 && p.r < 60; }, 500, "menu_flag_france"}, // the blue band
        {"10B", [](Pixel p) { return p.r > 150 && p.g < 80 && p.b < 80; }, 150, "menu_flag_england"},
    };
    {
        CMenuAnimatedFlag flag;
        flag.SetImage(shots[0].image);
        flag.AllocateResources();
        flag.SetPosition(0.6f, -0.6f, 3.0f);
        for (const Shot& shot : shots)
        {
            SCOPED_TRACE(shot.image);
            flag.SetImage(shot.image);
            RwRGBA black = {0, 0, 0, 255};
            RwCameraEndUpdate(m_Camera);
            RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
            ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
            m_Onscreen->Begin2D();
            flag.Render();
            m_Onscreen->End2D();
            ReadPicture(shot.png);
            EXPECT_GT(Count(0, 0, 640, 448, shot.colour), shot.least);
        }
        EXPECT_GT(flag.GetCloth().GetFlagVertexCount(), 0);
    }
    // The slot's dictionary goes back to this test.
    gc_Frontend.ReleaseTexDictionary(0);
}

} // namespace
