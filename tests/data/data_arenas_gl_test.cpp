// Every sample arena drawn headless on the GL device through the court's
// render list with the net and its posts, seen as a match starts (its
// STARTCAMERA view), as the broadcast camera shows the rallies (TVCAM) and
// from the high camera over the end (HIGHCAM); the pictures are kept as
// "arena_<NAME>_start.png", "arena_<NAME>_broadcast.png" and
// "arena_<NAME>_high.png" (doubles: "..._broadcast_doubles.png") beside the
// test program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_gl_device.h"

#include "match/net.h"
#include "tests/court/court_fixture.h"
#include "tools/arena/arena_layout.h"
#include "tools/arena/arena_source.h"
#include "tools/arena/arena_view.h"
#include "support/raster_picture.h"

namespace
{

constexpr int WIDTH = 640;
constexpr int HEIGHT = 448;

using Pixel = testsupport::CPixel;

int Luma(const Pixel& p)
{
    return (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
}

struct Signature
{
    double m_Start[3];
    double m_Broadcast[3];
};

std::vector<arena::ArenaSource> Sources()
{
    std::vector<arena::ArenaSource> sources;
    std::string error;
    EXPECT_TRUE(arena::ReadArenaSources(std::filesystem::path(VANTOR_SOURCE_DIR) / "data" / "arenas",
                                        &sources, &error))
        << error;
    return sources;
}

class DataArenasGlTest : public courttest::CCourtFixture
{
protected:
    static void SetUpTestSuite() { s_Device = kit::CreateGlDevice(); }
    static void TearDownTestSuite() { s_Device.reset(); }

    void SetUp() override
    {
        StartCourtOnData(s_Device.get(), WIDTH, HEIGHT);
        gc_Court.LoadOfficials();
    }
    // The net's posts and textures, then the arena (which owns the
    // textures' dictionary and the posts' model).
    void Unload()
    {
        m_Net.DestroyPosts();
        m_Net.ReleaseTextures();
        gc_Court.Destroy();
    }

    // Loads the arena and readies its net.
    void Load(const std::string& name, bool singles)
    {
        GetTennisApp()->m_Singles = singles;
        ASSERT_TRUE(gc_Court.Load(name.c_str(), singles ? 1 : 0));
        ASSERT_TRUE(arena::PrepareNet(&m_Net, singles));
    }

    // Draws the loaded arena from the view and keeps the picture as
    // <name>.png.
    void Shoot(const char* view, const std::string& name)
    {
        ASSERT_TRUE(arena::AimAtView(view)) << view;
        arena::DrawArenaFrame(&m_Net);
        ASSERT_TRUE(m_Picture.Read(m_Colour));
        EXPECT_TRUE(m_Picture.WritePng(name + ".png"));
    }

    // The mean colour of the 2h+1 square of pixels round where the point
    // shows.
    Pixel MeanAt(RwV3d point, int half = 2) const
    {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(Project(point, &x, &y));
        EXPECT_TRUE(x >= half && x < WIDTH - half && y >= half && y < HEIGHT - half)
            << point.x << ", " << point.y << ", " << point.z << " shows at " << x << ", " << y;
        Pixel sum = {0, 0, 0};
        int count = 0;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
            {
                const Pixel p =
                    m_Picture.At(std::clamp(x + dx, 0, WIDTH - 1), std::clamp(y + dy, 0, HEIGHT - 1));
                sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
                ++count;
            }
        return {sum.r / count, sum.g / count, sum.b / count};
    }

    // The brightest luma of the 5 x 5 pixels round where the point shows.
    int Brightest(RwV3d point) const
    {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(Project(point, &x, &y));
        int brightest = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                brightest = std::max(brightest, Luma(m_Picture.At(std::clamp(x + dx, 0, WIDTH - 1),
                                                                  std::clamp(y + dy, 0, HEIGHT - 1))));
        return brightest;
    }

    // The picture's mean colour.
    void Mean(double* out) const
    {
        double sum[3] = {0.0, 0.0, 0.0};
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
            {
                const Pixel p = m_Picture.At(x, y);
                sum[0] += p.r;
                sum[1] += p.g;
                sum[2] += p.b;
            }
        for (int c = 0; c < 3; ++c)
            out[c] = sum[c] / (WIDTH * HEIGHT);
    }

    // How much the luma varies over the 15 x 15 pixels round where the
    // point shows (a crowd varies a lot, a wall little).
    double Variety(RwV3d point) const
    {
        int x = 0;
        int y = 0;
        if (!Project(point, &x, &y) || x < 7 || x >= WIDTH - 7 || y < 7 || y >= HEIGHT - 7)
            return -1.0;
        double sum = 0.0;
        double squares = 0.0;
        for (int dy = -7; dy <= 7; ++dy)
            for (int dx = -7; dx <= 7; ++dx)
            {
                const double l = Luma(m_Picture.At(x + dx, y + dy));
                sum += l;
                squares += l * l;
            }
        const double mean = sum / 225.0;
        return std::sqrt(std::max(0.0, squares / 225.0 - mean * mean));
    }

    static inline std::unique_ptr<kit::Device> s_Device;
    testsupport::CRasterPicture m_Picture;
    CNet m_Net;
};

TEST_F(DataArenasGlTest, EveryArenaShowsItsCourtLinesNetAndCrowd)
{
    std::map<std::string, Signature> signatures;
    for (const arena::ArenaSource& source : Sources())
    {
        SCOPED_TRACE(source.m_Name);
        Load(source.m_Name, true);
        Signature& signature = signatures[source.m_Name];

        // As the match starts: the crowd on a side stand, when there is one.
        Shoot(arena::StartView(), "arena_" + source.m_Name + "_start");
        Mean(signature.m_Start);
        const arena::ArenaLayout layout(source, true);
        if (!source.Practice() && !source.Has("intro"))
            ADD_FAILURE() << "a match court starts with its intro";
        if (source.m_CrowdDensity > 0.0f)
        {
            // The middle row of the first stand in the picture.
            double variety = -1.0;
            for (const bool side : {true, false})
            {
                const arena::StandProfile& stand = side ? layout.Sides() : layout.Ends();
                if (!stand.Present())
                    continue;
                const int32_t row = stand.m_Spec.m_Tiers / 2;
                const float back = (side ? layout.WallX() : layout.WallZ()) + stand.Back(row + 1) - 0.3f;
                const float height = stand.Tread(row) + 0.8f;
                for (const RwV3d& at : {RwV3d{-back, height, 0.0f}, RwV3d{back, height, 0.0f},
                                        RwV3d{0.0f, height, -back}, RwV3d{0.0f, height, back}})
                {
                    if ((side && at.z != 0.0f) || (!side && at.x != 0.0f) || variety >= 0.0)
                        continue;
                    variety = Variety(at);
                }
            }
            EXPECT_GT(variety, 12.0) << "a crowd in the stands";
        }

        // The broadcast camera: the court's own colour inside the lines, the
        // lines white against it just where the rules put them, the net's
        // band white across the middle. (From 37 m back the far baseline is
        // a pixel tall: a line is the brightest of the 5 x 5 pixels round
        // it.)
        Shoot("TVCAM", "arena_" + source.m_Name + "_broadcast");
        Mean(signature.m_Broadcast);
        const Pixel court = MeanAt({2.0f, 0.0f, 4.0f});
        EXPECT_NEAR(court.r, source.m_Court.r, 40);
        EXPECT_NEAR(court.g, source.m_Court.g, 40);
        EXPECT_NEAR(court.b, source.m_Court.b, 40);
        const int courtLuma = Luma(court);
        for (const RwV3d& line :
             {RwV3d{-2.0f, 0.01f, -arena::BASELINE + 0.05f},
              RwV3d{-arena::SINGLES_SIDELINE + 0.025f, 0.01f, 3.0f},
              RwV3d{arena::DOUBLES_SIDELINE - 0.025f, 0.01f, -6.0f},
              RwV3d{1.5f, 0.01f, arena::SERVICE_LINE - 0.025f},
              RwV3d{-1.5f, 0.01f, -arena::SERVICE_LINE + 0.025f}, RwV3d{0.0f, 0.01f, 3.0f}})
        {
            EXPECT_GT(Brightest(line), courtLuma + 45) << "a line at " << line.x << ", " << line.z;
        }
        // Inside the lines, the court again.
        EXPECT_LT(Luma(MeanAt({-2.0f, 0.0f, -arena::BASELINE + 0.8f}, 1)), courtLuma + 30);
        EXPECT_LT(Luma(MeanAt({-arena::SINGLES_SIDELINE + 0.4f, 0.0f, 3.0f}, 1)), courtLuma + 30);
        EXPECT_GT(Brightest({2.0f, 1.03f, 0.0f}), 170) << "the net's band";
        EXPECT_GT(Luma(MeanAt({m_Net.GetPostHalfWidth(true) - 0.07f, 0.5f, 0.0f}, 0)), 120) << "a post";

        // The high camera over the +z end, which the camera button reaches.
        Shoot("HIGHCAM", "arena_" + source.m_Name + "_high");
        EXPECT_NEAR(Luma(MeanAt({2.0f, 0.0f, 4.0f})), courtLuma, 12);
        Unload();
    }

    // No two arenas look alike: their pictures' mean colours differ.
    for (auto a = signatures.begin(); a != signatures.end(); ++a)
        for (auto b = std::next(a); b != signatures.end(); ++b)
        {
            double distance = 0.0;
            for (int c = 0; c < 3; ++c)
                distance += std::pow(a->second.m_Start[c] - b->second.m_Start[c], 2.0) +
                            std::pow(a->second.m_Broadcast[c] - b->second.m_Broadcast[c], 2.0);
            EXPECT_GT(std::sqrt(distance), 12.0) << a->first << " and " << b->first;
        }
}

TEST_F(DataArenasGlTest, InDoublesTheStandsAndTheChairStandFurtherOut)
{
    for (const arena::ArenaSource& source : Sources())
    {
        SCOPED_TRACE(source.m_Name);
        Load(source.m_Name, false);
        Shoot("TVCAM", "arena_" + source.m_Name + "_broadcast_doubles");
        // The doubles alleys are court, and the run-off beside them reaches
        // the doubles walls.
        const arena::ArenaLayout layout(source, false);
        EXPECT_LT(std::abs(Luma(MeanAt({arena::DOUBLES_SIDELINE - 0.6f, 0.0f, -4.0f})) -
                           Luma(MeanAt({arena::SINGLES_SIDELINE - 1.0f, 0.0f, -4.0f}))),
                  30);
        EXPECT_GT(Brightest({arena::DOUBLES_SIDELINE - 0.025f, 0.01f, -6.0f}),
                  Luma(MeanAt({arena::DOUBLES_SIDELINE - 0.6f, 0.0f, -6.0f})) + 45);
        Unload();
    }
}

} // namespace

namespace
{

// The world's sectors in the order a world render walks them from the
// camera at `eye` (back to front, front to back or as the tree stands).
void WalkSectors(const RpWorld* world, const RpSector* sector, const RwV3d& eye,
                 const std::function<void(RpWorldSector*)>& visit)
{
    if (!sector)
        return;
    if (sector->type < 0)
    {
        visit(reinterpret_cast<RpWorldSector*>(const_cast<RpSector*>(sector)));
        return;
    }
    const auto* plane = reinterpret_cast<const RpPlaneSector*>(sector);
    const float at = plane->type == 0 ? eye.x : (plane->type == 4 ? eye.y : eye.z);
    const bool eyeLow = at < plane->value;
    bool lowFirst = true;
    if (world->renderOrder == rpWORLDRENDERFRONT2BACK)
        lowFirst = eyeLow;
    else if (world->renderOrder == rpWORLDRENDERBACK2FRONT)
        lowFirst = !eyeLow;
    WalkSectors(world, lowFirst ? plane->leftSubTree : plane->rightSubTree, eye, visit);
    WalkSectors(world, lowFirst ? plane->rightSubTree : plane->leftSubTree, eye, visit);
}

} // namespace

// An arena's world is drawn in batches, one draw per material of its opaque
// meshes: the picture is the one its sectors give drawn one by one in the
// walk's order (each through the world's own drawing outside a world
// render, where nothing is batched), in far fewer draws.
TEST_F(DataArenasGlTest, TheWorldDrawnInBatchesShowsWhatItsSectorsShow)
{
    for (const char* name : {"USA", "ENGLAND", "SWEDEN"})
    {
        Load(name, true);
        ASSERT_TRUE(arena::AimAtView("TVCAM"));
        RpWorld* world = gc_Court.GetWorld();
        ASSERT_NE(world, nullptr);
        RwCamera* camera = gc_Camera.GetCurrentCamera();
        gc_Court.SetCamera(camera);
        const auto shoot = [&](const std::function<void()>& draw, testsupport::CRasterPicture* picture)
        {
            RwCameraClear(camera, &gc_Court.m_Backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
            gc_Camera.BeginUpdate(false);
            kit::draw::ClearDrawRecord();
            draw();
            int count = 0;
            const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
            int meshes = 0;
            for (int i = 0; i < count; ++i)
                meshes += records[i].kind == kit::draw::DrawKind::Mesh ? 1 : 0;
            gc_Camera.EndUpdate();
            EXPECT_TRUE(picture->Read(m_Colour));
            return meshes;
        };
        testsupport::CRasterPicture batched;
        testsupport::CRasterPicture single;
        const int batches = shoot([&] { RpWorldRender(world); }, &batched);
        const RwV3d eye = RwFrameGetLTM(RwCameraGetFrame(camera))->pos;
        const int sectors =
            shoot([&] { WalkSectors(world, world->rootSector, eye, world->renderCallBack); }, &single);
        EXPECT_TRUE(batched.WritePng(std::string("world_batched_") + name + ".png"));
        EXPECT_TRUE(single.WritePng(std::string("world_sectors_") + name + ".png"));
        int differ = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
            {
                const Pixel a = batched.At(x, y);
                const Pixel b = single.At(x, y);
                differ +=
                    std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8 ? 1 : 0;
            }
        EXPECT_LE(differ, WIDTH * HEIGHT / 1000) << name;
        EXPECT_LT(batches * 3, sectors)
            << name << ": " << batches << " draws in batches, " << sectors << " sector by sector";
        Unload();
    }
}
