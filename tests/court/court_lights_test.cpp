// The court's light modes, camera lights, cloud shade and pre-lighting, on
// the null device through the real court.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/clumps.h"
#include "match/ball.h"
#include "tests/court/court_props_fixture.h"

namespace courttest
{
namespace
{

// Reads light colours, world membership and pre-lit vertex colours straight from the kit's objects
// after calls on gc_Court, so no picture is needed. A test first gets a court loaded, by LoadProps
// or from a script of its own, and then changes the cloud position, the light mode or the ball and
// looks at what the lights became. Cloud shade reaches the lights through GetShadeFactor, called
// directly or by drawing a frame, while the light mode decides which lights are in the world at
// all. Pre-lighting is done by the time the court is loaded, so those tests only inspect vertices.
// The court, the game state and the model store are globals, which makes the order of steps inside
// a test matter.
class CourtLightsTest : public CCourtPropsFixture
{
protected:
    // One channel stands for the light's brightness: dimming is read as a ratio to the undimmed
    // red, as in 0.9 x 0.7 = 0.63.
    static float Red(RpLight* light) { return RpLightGetColor(light)->red; }
    // Looked up again on each call instead of being kept, so it stays right when a test destroys
    // the court and loads another.
    RpLight* Sun() const { return gc_Court.GetLight(0, nullptr); }
    RpLight* Flood() const { return gc_Court.GetLight(1, nullptr); }
};

// The shade is 0 nearer than a and beyond d, 1 between b and c, and a straight ramp in the two
// gaps. At z = -25 it is (25 - 22.5) / 5 = 0.5, and at -48 it is (50.5 - 48) / 5 = 0.5.
TEST_F(CourtLightsTest, TheShadeFollowsItsBandAndDimsTheLightsOnlyWhenItChanges)
{
    LoadProps();
    // Cloud at 21.5: a = -22.5, b = -27.5, c = -45.5, d = -50.5.
    const struct
    {
        float m_Z;
        float m_Shade;
    } cases[] = {{-22.5f, 0.0f}, {-25.0f, 0.5f}, {-27.5f, 1.0f}, {-36.0f, 1.0f}, {-45.5f, 1.0f},
                 {-48.0f, 0.5f}, {-50.5f, 0.0f}, {-60.0f, 0.0f}, {0.0f, 0.0f}};
    // The second argument 0 asks for the value alone; the lights must still have their loaded
    // colours after the whole loop.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(gc_Court.GetShadeFactor(c.m_Z, 0), c.m_Shade) << c.m_Z;
    EXPECT_EQ(Red(gc_Court.GetAmbientLight()), 0.45f) << "no apply, no dimming";

    EXPECT_EQ(gc_Court.GetShadeFactor(-36.0f, 1), 1.0f);
    // Full shade takes away 30 percent: a light keeps 1 - 0.3 x shade of its own colour, so shade
    // 1 gives 0.7 and shade 0.5 gives 0.85.
    EXPECT_FLOAT_EQ(Red(gc_Court.GetAmbientLight()), 0.45f * 0.7f);
    EXPECT_FLOAT_EQ(Red(Sun()), 0.9f * 0.7f);
    EXPECT_FLOAT_EQ(Red(Flood()), 0.7f) << "spot lights dim too";
    EXPECT_EQ(gc_Court.m_LastShade, 1.0f);
    // The same shade again changes nothing.
    const RwRGBAReal marked = {0.1f, 0.1f, 0.1f, 1.0f};
    // The sun gets a colour that no shade would give it. Since z = -40 has the same shade 1 as the
    // last applied one, the lights are not written and the mark survives.
    RpLightSetColor(Sun(), &marked);
    gc_Court.GetShadeFactor(-40.0f, 1);
    EXPECT_EQ(Red(Sun()), 0.1f);
    // A different shade writes the lights again, starting from the loaded 0.9 and not from the 0.1
    // now in the light. Dimming therefore never adds up over frames.
    gc_Court.GetShadeFactor(-25.0f, 1);
    EXPECT_FLOAT_EQ(Red(Sun()), 0.9f * 0.85f);
    gc_Court.GetShadeFactor(0.0f, 1);
    EXPECT_FLOAT_EQ(Red(Sun()), 0.9f);

    gc_Court.Destroy();
    EXPECT_EQ(gc_Court.m_CloudSpeed, 0.0f);
    // The same z gave full shade before Destroy; with the cloud speed back at 0 the band is not
    // looked at.
    EXPECT_EQ(gc_Court.GetShadeFactor(-36.0f, 0), 0.0f) << "still clouds shade nothing";
}

TEST_F(CourtLightsTest, TheCloudLayerMovesEachDrawnFrameAndStartsAgainOnceItHasPassed)
{
    LoadProps();
    RpClump* clouds = gc_Clumps.FindClump("CLOUDSV.DFF");
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(RwFrameGetMatrix(RpClumpGetFrame(clouds))->pos.z, 21.5f);
    Draw();
    // One drawn frame moves the layer by 0.025, and the model's frame follows the stored position.
    EXPECT_FLOAT_EQ(gc_Court.m_CloudPosition, 21.525f);
    EXPECT_FLOAT_EQ(RwFrameGetMatrix(RpClumpGetFrame(clouds))->pos.z, 21.525f);
    EXPECT_EQ(Red(Sun()), 0.9f) << "the shade at z = -10 is still 0";

    // The full band over z = -10 dims the lights as the clouds pass.
    gc_Court.m_CloudPosition = 50.0f;
    // The band moves with the layer: b lies 49 and c 67 behind it. At about 50 the full shade thus
    // runs from z = 1 to z = -17, which covers z = -10.
    Draw();
    EXPECT_FLOAT_EQ(Red(Sun()), 0.9f * 0.7f);

    gc_Court.m_CloudPosition = 93.49f;
    // The step to 93.515 passes the end of the run, so the same draw puts both the position and
    // the model back at the start, 21.5.
    Draw();
    EXPECT_EQ(gc_Court.m_CloudPosition, 21.5f);
    EXPECT_EQ(RwFrameGetMatrix(RpClumpGetFrame(clouds))->pos.z, 21.5f);
}

TEST_F(CourtLightsTest, WithoutTheCloudLayerTheCloudsStandStillAndNothingDims)
{
    // The script asks for moving clouds but names no cloud model, and borrows the test court's
    // world so that there is something to draw.
    AddScript(std::string("BSPDIRECTORY TESTCOURT\nBSP TESTCOURT\nDIRECT SUN 1 1 1 1 0 0 0\n"
                          "ANIMATECOURTCLOUDS\n"));
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    gc_Court.m_CloudPosition = 50.0f;
    // At position 50 a present layer would shade z = -10 fully, so an unchanged sun shows that no
    // shade was applied.
    Draw();
    EXPECT_EQ(gc_Court.m_CloudPosition, 50.0f);
    EXPECT_EQ(Red(Sun()), 1.0f);
}

TEST_F(CourtLightsTest, LightModesMoveTheirLightsInAndOutOfTheWorld)
{
    LoadProps();
    RpWorld* world = gc_Court.m_World;
    RpLight* ambient = gc_Court.GetAmbientLight();
    // Being in the world is what makes a light count for a mode. The captured world pointer holds
    // only until the court is destroyed below.
    auto inWorld = [world](RpLight* light) { return RpLightGetWorld(light) == world; };
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_COURT);
    EXPECT_TRUE(inWorld(ambient) && inWorld(Sun()));
    EXPECT_FALSE(inWorld(Flood())) << "a spot light only serves the shadows";
    EXPECT_EQ(gc_Court.GetNumLights(), 2);

    gc_Court.AddCourtLights();
    EXPECT_TRUE(inWorld(ambient)) << "mode 0 stays";
    gc_Court.RemoveCourtLights();
    EXPECT_FALSE(inWorld(ambient) || inWorld(Sun()));
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_NONE);
    // A second removal finds the mode already at none and must leave it there.
    gc_Court.RemoveCourtLights();
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_NONE);
    gc_Court.AddCourtLights();
    EXPECT_TRUE(inWorld(ambient) && inWorld(Sun()));
    EXPECT_FALSE(inWorld(Flood()));

    RpLight* direct = gc_Court.m_CameraDirectLight;
    RpLight* half = gc_Court.m_CameraAmbientLight;
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(half, nullptr);
    // BALLCOLOR 0.9 1.0 0.35: the directional light takes it, the ambient
    // one half of it.
    EXPECT_FLOAT_EQ(RpLightGetColor(direct)->blue, 0.35f);
    EXPECT_FLOAT_EQ(RpLightGetColor(half)->green, 0.5f);
    EXPECT_FLOAT_EQ(RpLightGetColor(half)->blue, 0.175f);
    // Switching to the camera lights takes the court's own lights out first, so the two sets are
    // not in the world together.
    gc_Court.SetCameraLights();
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_CAMERA);
    EXPECT_TRUE(inWorld(direct) && inWorld(half));
    EXPECT_FALSE(inWorld(ambient) || inWorld(Sun()));
    gc_Court.RemoveCourtLights();
    EXPECT_FALSE(inWorld(direct) || inWorld(half));
    // Unlike removal in court mode, which ends in COURT_LIGHTS_NONE, removal here empties the
    // world of the pair but keeps the camera mode.
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_CAMERA);
    gc_Court.SetCameraLights();
    gc_Court.AddCourtLights();
    EXPECT_FALSE(inWorld(direct) || inWorld(half));
    EXPECT_TRUE(inWorld(ambient) && inWorld(Sun()));
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_COURT);

    // The camera lights outlive the court; without them only the court's
    // lights go.
    gc_Court.Destroy();
    EXPECT_EQ(gc_Court.m_CameraDirectLight, direct);
    gc_Court.DestroyCameraLights();
    EXPECT_EQ(gc_Court.m_CameraDirectLight, nullptr);
    LoadProps();
    gc_Court.DestroyCameraLights();
    // Without the camera pair the call still takes the court's lights out, and the mode ends at
    // none because nothing replaced them.
    gc_Court.SetCameraLights();
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_NONE);
}

TEST_F(CourtLightsTest, TheCameraLightShinesOnTheBallFromNearTheCamera)
{
    LoadProps();
    RwFrame* frame = RpLightGetFrame(gc_Court.m_CameraDirectLight);
    ASSERT_NE(frame, nullptr);
    // No ball: the light keeps its aim, and the camera lights are in.
    ASSERT_EQ(gc_GameState.GetBall(), nullptr) << "the first ball of the program";
    gc_Court.SetCameraLights();
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_CAMERA);
    EXPECT_EQ(RwFrameGetMatrix(frame)->at.z, 1.0f);

    // Static because the game state keeps this address, which must stay valid after the test body
    // returns.
    static CBall s_Ball(false, false);
    gc_GameState.AddBall(&s_Ball);
    ASSERT_EQ(gc_GameState.GetBall(), &s_Ball);
    s_Ball.m_Position = {0.0f, 1.0f, 0.0f};
    // Going back to the court lights first makes the next call a real change of mode, with the
    // ball now in place to aim at.
    gc_Court.AddCourtLights();
    gc_Court.SetCameraLights();
    const RwMatrix* camera = RwFrameGetMatrix(RwCameraGetFrame(Camera()));
    const RwMatrix* light = RwFrameGetMatrix(frame);
    // Two metres from the ball toward the camera, one to its right, one up.
    const RwV3d toCamera = {camera->pos.x, camera->pos.y - 1.0f, camera->pos.z};
    const float length = RwV3dLength(&toCamera);
    const RwV3d expected = {camera->right.x + camera->up.x + 2.0f * toCamera.x / length,
                            1.0f + camera->right.y + camera->up.y + 2.0f * toCamera.y / length,
                            camera->right.z + camera->up.z + 2.0f * toCamera.z / length};
    EXPECT_NEAR(light->pos.x, expected.x, 1e-4f);
    EXPECT_NEAR(light->pos.y, expected.y, 1e-4f);
    EXPECT_NEAR(light->pos.z, expected.z, 1e-4f);
    // The aim runs from the expected light position to the ball at (0, 1, 0). It is divided by its
    // length because a frame's axes are unit vectors.
    const RwV3d aim = {-expected.x, 1.0f - expected.y, -expected.z};
    const float aimLength = RwV3dLength(&aim);
    EXPECT_NEAR(light->at.x, aim.x / aimLength, 1e-4f);
    EXPECT_NEAR(light->at.y, aim.y / aimLength, 1e-4f);
    EXPECT_NEAR(light->right.y, 0.0f, 1e-5f) << "level right axis";

    // A ball at the camera leaves the aim alone.
    const RwMatrix kept = *light;
    // From a ball at the camera's own position the direction to the camera has zero length and
    // cannot be normalised. The earlier matrix was copied because the light pointer shows the live
    // one.
    s_Ball.m_Position = camera->pos;
    gc_Court.AddCourtLights();
    gc_Court.SetCameraLights();
    EXPECT_EQ(light->pos.x, kept.pos.x);
    EXPECT_EQ(light->at.z, kept.at.z);
    EXPECT_EQ(gc_Court.m_LightMode, COURT_LIGHTS_CAMERA);
}

// The pre-lit colour of the model's vertex at that model position.
RwRGBA VertexColourAt(RpClump* clump, RwV3d position)
{
    // The kit's callback gets a single pointer, so the wanted position and the answer travel
    // together.
    struct CSearch
    {
        RwV3d m_Position;
        // Keeps its odd starting colour when no vertex matches, so a wrong position fails the
        // comparisons instead of passing as black or white.
        RwRGBA m_Found;
    } search = {position, {1, 2, 3, 4}};
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data) -> RpAtomic*
        {
            auto* s = static_cast<CSearch*>(data);
            RpGeometry* geometry = RpAtomicGetGeometry(atomic);
            // These are model space positions, without the atomic's or the clump's frame. If
            // several vertices share the place, the last one visited gives the answer.
            const RwV3d* positions = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0));
            for (int32_t i = 0; i < RpGeometryGetNumVertices(geometry); ++i)
            {
                const RwV3d& p = positions[i];
                if (std::fabs(p.x - s->m_Position.x) < 1e-4f && std::fabs(p.y - s->m_Position.y) < 1e-4f &&
                    std::fabs(p.z - s->m_Position.z) < 1e-4f)
                    s->m_Found = RpGeometryGetPreLightColors(geometry)[i];
            }
            // Returning the atomic keeps the iteration going; null would end it.
            return atomic;
        },
        &search);
    return search.m_Found;
}

TEST_F(CourtLightsTest, PreLightingShadesModelsByDistanceAndHalvesTheWorldOutsideTheDoublesCourt)
{
    LoadProps();
    RpClump* wall = gc_Clumps.FindClump("WALL.DFF");
    ASSERT_NE(wall, nullptr);
    // Model positions: within 5 m (x counting 2.2 times) 255, from 20 m 140,
    // a straight ramp between; the wall's hue is white.
    const struct
    {
        RwV3d m_Position;
        uint8_t m_Level;
    } cases[] = {{{-0.5f, 0.0f, -0.1f}, 255},
                 {{9.5f, 0.0f, 0.1f}, 140},
                 {{-9.5f, 2.0f, -0.1f}, 140},
                 {{4.5f, 2.0f, 0.1f}, 215},
                 {{2.5f, 2.0f, 0.1f}, 248}};
    // For (4.5, 2, 0.1) the distance is the root of 9.9² + 2² + 0.1², about 10.1. The level is 255
    // - 115 x 5.1 / 15 = 215.9, cut to 215, so height counts in the distance too.
    for (const auto& c : cases)
    {
        const RwRGBA colour = VertexColourAt(wall, c.m_Position);
        EXPECT_EQ(colour.red, c.m_Level) << c.m_Position.x << ", " << c.m_Position.y;
        EXPECT_EQ(colour.green, c.m_Level);
        EXPECT_EQ(colour.blue, c.m_Level);
        EXPECT_EQ(colour.alpha, 255);
    }
    // A black model stays black and keeps its alpha (the cloud layer's
    // shade).
    const RwRGBA cloud = VertexColourAt(gc_Clumps.FindClump("CLOUDSV.DFF"), {-20.0f, 0.06f, -67.0f});
    EXPECT_EQ(cloud.red, 0);
    EXPECT_EQ(cloud.alpha, 110);

    // The world: white inside the doubles court, half outside.
    struct CWorldCount
    {
        int m_Full = 0;
        int m_Half = 0;
        int m_Wrong = 0;
    } counts;
    RpWorldForAllWorldSectors(
        gc_Court.m_World,
        [](RpWorldSector* sector, void* data) -> RpWorldSector*
        {
            auto* c = static_cast<CWorldCount*>(data);
            for (int32_t i = 0; i < sector->numVertices; ++i)
            {
                const RwV3d& p = sector->vertices[i];
                // The limits themselves count as inside, so vertices lying on the court's edge
                // must stay white.
                const bool inside = std::fabs(p.x) <= 5.5325f && std::fabs(p.z) <= 11.98f;
                const uint8_t red = sector->preLitLum[i].red;
                if (inside && red == 255)
                    ++c->m_Full;
                else if (!inside && red == 127 && sector->preLitLum[i].alpha == 255)
                    ++c->m_Half;
                else
                    ++c->m_Wrong;
            }
            return sector;
        },
        &counts);
    // Both groups must occur; otherwise a world with no vertices, or with all of them on one side,
    // would pass with no wrong ones.
    EXPECT_GT(counts.m_Full, 0);
    EXPECT_GT(counts.m_Half, 0);
    EXPECT_EQ(counts.m_Wrong, 0);
}

TEST_F(CourtLightsTest, OneLightPreLightsNothingAndGeometryWithoutColoursIsLeftAlone)
{
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("TESTCOURT", 1));
    int bright = 0;
    RpWorldForAllWorldSectors(
        gc_Court.m_World,
        [](RpWorldSector* sector, void* data) -> RpWorldSector*
        {
            for (int32_t i = 0; i < sector->numVertices; ++i)
                *static_cast<int*>(data) += sector->preLitLum[i].red == 255 ? 0 : 1;
            return sector;
        },
        &bright);
    EXPECT_EQ(bright, 0) << "the test court's one light leaves its world as written";

    // Neither an atomic nor a sector without pre-lit colours is touched.
    RpGeometry* geometry = RpGeometryCreate(3, 0, rpGEOMETRYPOSITIONS);
    ASSERT_NE(geometry, nullptr);
    // A new geometry starts locked and has to be unlocked before it is used. It was created with
    // positions only, so it has no colour array.
    RpGeometryUnlock(geometry);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, geometry, 0);
    EXPECT_EQ(CCourt::PrelightModelAtomic(atomic, nullptr), atomic);
    EXPECT_EQ(RpGeometryGetPreLightColors(geometry), nullptr);
    // The atomic holds its own reference to the geometry, so the creator's reference is released
    // separately afterwards.
    RpAtomicDestroy(atomic);
    RpGeometryDestroy(geometry);
    RpWorldSector bare = {};
    // The vertex and colour pointers are null from the zero initialisation, so a loop over these
    // four vertices would read through null.
    bare.numVertices = 4;
    EXPECT_EQ(CCourt::DarkenWorldSector(&bare, nullptr), &bare);
}

} // namespace
} // namespace courttest
