// The test arena of the sample data drawn for real through the court's
// render list on the GL device; each test saves its picture (PNG) beside the
// test program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/rw_gl_device.h"

#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "character/umpire.h"
#include "tests/court/court_fixture.h"
#include "support/raster_picture.h"

namespace courttest
{
namespace
{

constexpr int WIDTH = 640;
constexpr int HEIGHT = 448;
// The arena's points the pictures are read at.
constexpr RwV3d COURT_POINT = {2.0f, 0.0f, -3.0f};
constexpr RwV3d NEAR_BASELINE = {2.0f, 0.01f, 11.98f};
constexpr RwV3d NEAR_COURT = {2.0f, 0.0f, 8.0f};
// Points that show the stand only where singles (x = 12) and only where
// doubles (x = 15) put it: in front of the doubles stand and behind the
// singles stand's back wall.
constexpr RwV3d STAND_SINGLES = {10.8f, 0.75f, 0.0f};
constexpr RwV3d STAND_DOUBLES = {16.8f, 0.75f, 0.0f};

using Pixel = testsupport::CPixel;

bool IsCourtBlue(Pixel p)
{
    return p.b > p.r + 60 && p.b > p.g + 20;
}
bool IsWhite(Pixel p)
{
    return p.r > 200 && p.g > 200 && p.b > 200;
}
bool IsStand(Pixel p)
{
    return p.r > p.g + 40 && p.r > p.b + 40;
}
bool IsRed(Pixel p)
{
    return p.r > 150 && p.g < 90 && p.b < 90;
}

class CourtGlTest : public CCourtFixture
{
protected:
    static void SetUpTestSuite() { s_Device = kit::CreateGlDevice(); }
    static void TearDownTestSuite() { s_Device.reset(); }

    void SetUp() override
    {
        StartCourtOnData(s_Device.get(), WIDTH, HEIGHT);
        gc_Court.LoadOfficials();
    }

    // Draws the loaded court from `from` towards `to` and keeps the picture,
    // saved as <name>.png.
    void Shoot(RwV3d from, RwV3d to, const std::string& name)
    {
        LookAt(Camera(), from, to);
        gc_Court.SetCamera(Camera());
        RwCameraClear(Camera(), &gc_Court.m_Backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        gc_Camera.BeginUpdate(false);
        gc_Court.Render(0, 0);
        gc_Camera.EndUpdate();
        ASSERT_TRUE(m_Picture.Read(m_Colour));
        EXPECT_TRUE(m_Picture.WritePng(name + ".png"));
    }

    Pixel At(int x, int y) const { return m_Picture.At(x, y); }

    // The picture where a point of the arena shows.
    Pixel AtPoint(RwV3d point) const
    {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(Project(point, &x, &y));
        EXPECT_TRUE(x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) << x << ", " << y;
        return At(x < 0 ? 0 : (x >= WIDTH ? WIDTH - 1 : x), y < 0 ? 0 : (y >= HEIGHT ? HEIGHT - 1 : y));
    }

    // The mean colour of the 9 x 9 pixels around where the point shows (the
    // stand's spectators vary pixel by pixel).
    Pixel MeanAtPoint(RwV3d point) const
    {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(Project(point, &x, &y));
        EXPECT_TRUE(x >= 4 && x < WIDTH - 4 && y >= 4 && y < HEIGHT - 4) << x << ", " << y;
        if (x < 4 || x >= WIDTH - 4 || y < 4 || y >= HEIGHT - 4)
            return {0, 0, 0};
        Pixel sum = {0, 0, 0};
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
            {
                const Pixel p = At(x + dx, y + dy);
                sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
            }
        return {sum.r / 81, sum.g / 81, sum.b / 81};
    }

    static std::unique_ptr<kit::Device> s_Device;
    testsupport::CRasterPicture m_Picture;
};

std::unique_ptr<kit::Device> CourtGlTest::s_Device;

TEST_F(CourtGlTest, TheTestCourtLoadsEveryPartOfItsScript)
{
    ASSERT_TRUE(gc_Court.Load("TESTCOURT", 1));
    const std::string log = m_Trace.Take();
    EXPECT_NE(gc_Court.m_World, nullptr);
    EXPECT_EQ(gc_Court.m_SectorCounter, 12);
    EXPECT_EQ(gc_Court.m_NumModels, 6);
    EXPECT_NE(gc_Court.m_LinesModel, nullptr);
    EXPECT_EQ(gc_Court.GetNumLights(), 1);
    EXPECT_NE(gc_Court.m_AmbientLight, nullptr);
    EXPECT_EQ(gc_Court.m_NumDoors, 1);
    EXPECT_EQ(gc_Court.m_NumCollisionCylinders, 1);
    EXPECT_EQ(gc_Court.m_NumDustTextures, 1);
    EXPECT_EQ(gc_Court.m_NumCrowdTextures, 1);
    EXPECT_EQ(gc_Court.m_NumRenderEntries, 48);
    EXPECT_NE(gc_Court.GetUmpire(), nullptr);
    for (int32_t i = 0; i < COURT_MAX_LINE_JUDGES; ++i)
        EXPECT_NE(gc_Court.GetLineJudge(i), nullptr) << i;
    for (int32_t i = 0; i < COURT_MAX_BALL_BOYS; ++i)
        EXPECT_NE(gc_Court.GetBallBoy(i), nullptr) << i;
    EXPECT_NE(log.find("*** INF COMMAND SPARKLE UNKNOWN ***"), std::string::npos);
    EXPECT_NE(log.find("UNHANDLED INF COMMAND 47\n"), std::string::npos);
    EXPECT_EQ(log.find("INF ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to load DFF"), std::string::npos);
    EXPECT_EQ(log.find("Could not load"), std::string::npos) << "the officials' figures are there";
}

TEST_F(CourtGlTest, SinglesAndDoublesShowTheCourtItsLinesAndTheStandWhereItsOffsetPutsIt)
{
    for (uint8_t singles : {1, 0})
    {
        SCOPED_TRACE(singles ? "singles" : "doubles");
        ASSERT_TRUE(gc_Court.Load("TESTCOURT", singles));
        Shoot({0.0f, 11.0f, 33.0f}, {0.0f, 0.0f, 1.0f},
              singles ? "court_testcourt" : "court_testcourt_doubles");
        EXPECT_TRUE(IsCourtBlue(AtPoint(COURT_POINT)));
        EXPECT_TRUE(IsWhite(AtPoint(NEAR_BASELINE)));
        EXPECT_EQ(IsStand(MeanAtPoint(STAND_SINGLES)), singles != 0);
        EXPECT_EQ(IsStand(MeanAtPoint(STAND_DOUBLES)), singles == 0);
        const Pixel sky = At(WIDTH / 2, 4);
        EXPECT_EQ(sky.r, gc_Court.m_Backdrop.red);
        EXPECT_EQ(sky.b, gc_Court.m_Backdrop.blue);
        gc_Court.Destroy();
    }
}

TEST_F(CourtGlTest, TheLinesAreTurnedForACameraAtTheOtherEnd)
{
    ASSERT_TRUE(gc_Court.Load("TESTCOURT", 1));
    // The lines' red mark lies behind the +z baseline; it follows the camera.
    Shoot({0.0f, 11.0f, -33.0f}, {0.0f, 0.0f, -1.0f}, "court_testcourt_other_end");
    EXPECT_TRUE(IsRed(AtPoint({0.0f, 0.01f, -12.58f})));
    EXPECT_TRUE(IsWhite(AtPoint({-2.0f, 0.01f, -11.98f})));
    Shoot({0.0f, 11.0f, 33.0f}, {0.0f, 0.0f, 1.0f}, "court_testcourt_this_end");
    EXPECT_TRUE(IsRed(AtPoint({0.0f, 0.01f, 12.58f})));
}

TEST_F(CourtGlTest, AClippedViewLeavesTheSectorsBeyondItsPlaneEmpty)
{
    ASSERT_TRUE(gc_Court.Load("TESTCOURT", 1));
    // A clip plane at z = 0 seen from +z: the sectors that start at or
    // beyond it (the near half) are not drawn; the models still are.
    SetClipVolume(1, 0.0f);
    Shoot({0.0f, 11.0f, 33.0f}, {0.0f, 0.0f, 1.0f}, "court_testcourt_clipped");
    EXPECT_TRUE(IsCourtBlue(AtPoint(COURT_POINT)));
    const Pixel empty = AtPoint(NEAR_COURT);
    EXPECT_EQ(empty.g, gc_Court.m_Backdrop.green);
    EXPECT_EQ(empty.b, gc_Court.m_Backdrop.blue);
    EXPECT_TRUE(IsWhite(AtPoint(NEAR_BASELINE)));
}

} // namespace
} // namespace courttest
