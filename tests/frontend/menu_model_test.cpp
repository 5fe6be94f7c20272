// Menu 3D models, splines and selectors on pages of a test archive that
// holds the sample data's front-end models (written by the data tools), on
// the null device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/kit/kit.h"
#include "platform/kit/rp_spline.h"

#include "app/platform_pc.h"
#include "assets/clumps.h"
#include "assets/spline_stream.h"
#include "assets/stream_plugins.h"
#include "frontend/menu_model.h"
#include "frontend/menu_selector.h"
#include "frontend/menu_spline.h"
#include "tests/frontend/custom_screen_fixture.h"
#include "tests/support/kit_session.h"
#include "tools/datamake/menu_models.h"

namespace
{

class MenuModelTest : public CCustomScreenTest
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::StartKit(nullptr, {RpWorldPluginAttach, RpSplinePluginAttach, RpMatFXPluginAttach,
                                        RpCollisionPluginAttach, AttachStreamPlugins});
    }
    static void TearDownTestSuite() { testsupport::StopKit(); }

    void SetUp() override
    {
        CCustomScreenTest::SetUp();
        std::string error;
        ASSERT_TRUE(datamake::WriteMenuModels(m_Files.Path(), &error)) << error;
        ASSERT_TRUE(gc_Frontend.Initialize(nullptr));
    }
    void TearDown() override
    {
        gc_PlatformPC.RemoveFileSystem();
        CCustomScreenTest::TearDown();
        gc_Clumps.SetPath("MODELS");
    }

    // The script as SCRIPTS\TEST.scr in an archive with the models and the
    // spline; the page MAIN entered and its resources taken.
    void EnterWith(const std::string& script)
    {
        pak::PakBuilder builder;
        ASSERT_TRUE(builder.AddFile("SCRIPTS\\TEST.scr", std::string_view(script)));
        ASSERT_TRUE(builder.AddFolder(m_Files.Path()));
        ASSERT_TRUE(gc_PakFile.Open(m_Folder.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
        ASSERT_TRUE(gc_Frontend.LoadScript("TEST"));
        gc_Frontend.ReloadResources(false);
        ASSERT_TRUE(gc_Frontend.GotoMenu("MAIN", 0, false));
    }
    CMenuModel* Model(const char* name) { return static_cast<CMenuModel*>(Object(name)); }
    static RwV3d Position(RpClump* clump) { return RwFrameGetMatrix(RpClumpGetFrame(clump))->pos; }

    CTempFolder m_Files;
};

TEST_F(MenuModelTest, AnImage3DObjectLoadsItsModelAndPlacesIt)
{
    EnterWith("MENU MAIN\nOBJECT IMAGE3D CUP\nIMAGE CUP\nPOSITION3D 1, 2, -5\nEND\n"
              "OBJECT IMAGE3D KEEP\nIMAGE PENNANT\nRESIDENT\nEND\n"
              "OBJECT IMAGE3D NONE\nIMAGE NOSUCHMODEL\nEND\nEND\n");
    CMenuModel* cup = Model("CUP");
    ASSERT_EQ(cup->GetType(), MenuNodeType::Model);
    ASSERT_NE(cup->GetClump(), nullptr);
    EXPECT_TRUE(gc_Clumps.IsRegistered(cup->GetClump()));
    const RwV3d at = Position(cup->GetClump());
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, -5.0f);
    // A model that cannot be read leaves the object without one; it is tried
    // again at the next allocation.
    EXPECT_EQ(Model("NONE")->GetClump(), nullptr);
    EXPECT_NE(m_Trace.Take().find("FRONTEND\\MODELS\\NOSUCHMODEL.DFF"), std::string::npos);

    // Freeing keeps only the resident model.
    gc_Frontend.TrashResources(false);
    EXPECT_EQ(cup->GetClump(), nullptr);
    EXPECT_NE(Model("KEEP")->GetClump(), nullptr);
    // The second turn replaces the first.
    gc_Frontend.ReloadResources(false);
    ASSERT_NE(cup->GetClump(), nullptr);
    cup->SetRotation3D(90.0f, 0.0f, 0.0f);
    cup->SetRotation3D(0.0f, 90.0f, 0.0f);
    const RwMatrix* matrix = RwFrameGetMatrix(RpClumpGetFrame(cup->GetClump()));
    EXPECT_NEAR(matrix->up.y, 1.0f, 1e-5f);
    EXPECT_NEAR(matrix->right.z, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(matrix->pos.x, 1.0f);
}

TEST_F(MenuModelTest, ModelCommandsActOnModelsAndRefuseOtherObjects)
{
    EnterWith("MENU MAIN\nOBJECT IMAGE3D FLAG\nIMAGE PENNANT\nMORPHSPEED 2.5\nENVIROMENTMAP 1, 2\n"
              "BUMPMAP WORD, OTHER\nEND\n"
              "OBJECT TEXT LABEL\nEND\n"
              "OBJECT TEXT GO\nONSELECT\nSETMORPHSPEED FLAG, -1\nSETMORPHSPEED LABEL, 3\n"
              "SETSCALE3D FLAG, 2, 2, 2\nRESETMORPH FLAG\nLIGHTDIRECTIONLINK FLAG, LABEL\n"
              "ENVDIRECTIONLINK FLAG, LABEL\nSETSCALE3D LABEL, 1, 1, 1\nEND\nEND\nEND\n");
    CMenuModel* flag = Model("FLAG");
    EXPECT_FLOAT_EQ(flag->GetMorphSpeed(), 2.5f);
    EXPECT_EQ(flag->GetLight(), nullptr);
    Object("GO")->OnSelect();
    EXPECT_FLOAT_EQ(flag->GetMorphSpeed(), -1.0f);
    ASSERT_NE(flag->GetLight(), nullptr);
    EXPECT_EQ(RpLightGetType(flag->GetLight()), rpLIGHTDIRECTIONAL);
    EXPECT_NEAR(RwFrameGetMatrix(RpClumpGetFrame(flag->GetClump()))->right.x, 2.0f, 1e-5f);
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("  (SETMORPHSPEED) Object LABEL is not a 3D model\n"), std::string::npos);
    EXPECT_NE(log.find("  (SETSCALE3D) Object LABEL is not a 3D model\n"), std::string::npos);
    EXPECT_EQ(log.find("UNKNOWN"), std::string::npos);
    // The model's light takes the directional light's place while it draws.
    CMenuScriptHandler& handler = gc_Frontend;
    handler.ReplaceDirectionalLight(flag->GetLight());
    EXPECT_EQ(RpLightGetWorld(flag->GetLight()), handler.GetWorld());
    EXPECT_EQ(RpLightGetWorld(handler.GetDirectionalLight()), nullptr);
    handler.RestoreDirectionalLight(flag->GetLight());
    EXPECT_EQ(RpLightGetWorld(flag->GetLight()), nullptr);
    EXPECT_EQ(RpLightGetWorld(handler.GetDirectionalLight()), handler.GetWorld());
}

// SPLINESTART with 4 s a pass and a delay of 1 s: the model stands for a
// second, then travels the spline once every 4 s (the parameter wraps).
TEST_F(MenuModelTest, AModelFollowsItsSplineAfterItsDelay)
{
    EnterWith("SPLINELOAD BALLLOOP.SPL\nSPLINELOAD MISSING.SPL\n"
              "MENU MAIN\nOBJECT IMAGE3D BALL\nIMAGE MENUBALL\nPOSITION3D 9, 9, 9\nEND\n"
              "OBJECT IMAGE3D LOST\nIMAGE MENUBALL\nEND\nEND\n");
    // The spline commands act on the current page's models.
    gc_Frontend.RunScript(
        "SPLINEATTACH \"ballloop.spl\", BALL\nSPLINEATTACH MISSING.SPL, LOST\nSPLINESTART BALL, 4, 1\n"
        "SPLINESTART LOST, 4, 0\nSPLINESTART NOBODY, 4, 0\n");
    CMenuModel* ball = Model("BALL");
    ASSERT_NE(ball->GetSpline(), nullptr);
    EXPECT_EQ(gc_Frontend.FindSpline("MISSING.SPL")->GetSpline(), nullptr);
    ASSERT_TRUE(ball->IsFollowing());
    const float step = 1.0f / 60.0f;
    for (int frame = 0; frame < 59; ++frame)
        ball->Update(step);
    EXPECT_NEAR(ball->GetModelPosition().x, 9.0f, 1e-6f) << "moved during the delay";
    ball->Update(step); // the delay is used up: the first step of the path
    ball->Update(step);
    RwV3d start;
    RpSplineFindPosition(ball->GetSpline()->GetSpline(), rpSPLINEPATHSMOOTH,
                         ball->GetSplineTime() - step / 4.0f, &start, nullptr);
    EXPECT_NEAR(ball->GetModelPosition().x, start.x, 1e-4f);
    for (int frame = 0; frame < 240; ++frame)
        ball->Update(step);
    EXPECT_GE(ball->GetSplineTime(), 0.0f);
    EXPECT_LT(ball->GetSplineTime(), 1.0f);
    // A spline without a file gives no path; the model stays where it is.
    CMenuModel* lost = Model("LOST");
    const RwV3d before = lost->GetModelPosition();
    lost->Update(step);
    EXPECT_FLOAT_EQ(lost->GetModelPosition().x, before.x);
    // Deleting the spline lets its models go first.
    gc_Frontend.RunScript("SPLINEDELETE BALLLOOP.SPL\n");
    EXPECT_EQ(ball->GetSpline(), nullptr);
    EXPECT_FALSE(ball->IsFollowing());
    EXPECT_EQ(gc_Frontend.FindSpline("BALLLOOP.SPL"), nullptr);
}

TEST_F(MenuModelTest, AFollowWithoutTimeIsRefusedAndABigStepWraps)
{
    EnterWith("SPLINELOAD BALLLOOP.SPL\nMENU MAIN\nOBJECT IMAGE3D BALL\nIMAGE MENUBALL\nEND\nEND\n");
    gc_Frontend.RunScript("SPLINEATTACH BALLLOOP.SPL, BALL\n");
    CMenuModel* ball = Model("BALL");
    for (float seconds : {0.0f, -2.0f, std::nanf("")})
    {
        ball->FollowSpline(seconds, 0.0f);
        EXPECT_FALSE(ball->IsFollowing()) << seconds;
    }
    EXPECT_NE(m_Trace.Take().find("SPLINESTART BALL: 0.000000 seconds a pass refused"), std::string::npos);
    ball->FollowSpline(0.5f, 0.0f);
    ball->Update(1.3f); // 2.6 passes
    EXPECT_NEAR(ball->GetSplineTime(), 0.6f, 1e-5f);
}

TEST_F(MenuModelTest, TheWorldCameraCommandsPlaceTheFrontEndsCamera)
{
    EnterWith("MENU MAIN\nREAL DEPTH\nOBJECT TEXT GO\nONSELECT\nSET DEPTH, -4\n"
              "SETWORLDCAMERA 1, 2, 3, 0, 0, DEPTH\nSETWORLDCAMERAFOV 1.25\nEND\nEND\nEND\n");
    m_Services.m_LookAts = 0;
    Object("GO")->OnSelect();
    EXPECT_EQ(m_Services.m_LookAts, 1);
    EXPECT_FLOAT_EQ(m_Services.m_Eye.x, 1.0f);
    EXPECT_FLOAT_EQ(m_Services.m_Eye.z, 3.0f);
    EXPECT_FLOAT_EQ(m_Services.m_Target.z, -4.0f); // the page's variable
    EXPECT_FLOAT_EQ(m_Services.m_Fov, 1.25f);
    gc_Frontend.RunScript("RESETWORLDCAMERA\n");
    EXPECT_FLOAT_EQ(m_Services.m_Eye.z, 10.0f);
    EXPECT_FLOAT_EQ(m_Services.m_Target.z, 0.0f);
    EXPECT_FLOAT_EQ(m_Services.m_Fov, 0.8f);
}

// The glide of a selector, and the values its commands refuse.
TEST_F(MenuModelTest, TheSelectorGlidesAndKeepsItsBounds)
{
    EnterWith("MENU MAIN\nOBJECT SELECTOR SEL\nTOTALSELECTIONS 4\nSELECTION 0, 0, 0\nSELECTION 1, 10, 0\n"
              "SELECTION 2, 0, -1\nSELECTION 3, 30, 40\nSELECTION 4, 99, 99\nSELECTIONSPEED 20.9\n"
              "CURRENTSELECTION 4\nEND\n"
              "OBJECT SELECTOR ODD\nTOTALSELECTIONS -3\nSELECTIONSPEED 0\nEND\nEND\n");
    auto* selector = static_cast<CMenuSelector*>(Object("SEL"));
    ASSERT_EQ(selector->GetType(), MenuNodeType::Selector);
    EXPECT_EQ(selector->GetCount(), 4);
    EXPECT_EQ(selector->GetCurrentSelection(), -1); // 4 is past the count
    EXPECT_FLOAT_EQ(selector->GetSpeed(), 20.0f);
    struct CMove
    {
        int32_t m_From;
        int32_t m_Delta;
        int32_t m_To;
    };
    for (const CMove& move :
         {CMove{3, 1, 0}, CMove{0, -1, 3}, CMove{-1, 1, 0}, CMove{-1, -1, 2}, CMove{1, 5, 2}, CMove{1, 9, 1}})
    {
        selector->SetCurrentSelection(move.m_From);
        selector->MoveSelection(move.m_Delta);
        EXPECT_EQ(selector->GetCurrentSelection(), move.m_To) << move.m_From << " " << move.m_Delta;
    }
    // 10 units at speed 20: steps of 0.6, on the target on the 17th frame.
    selector->SetCurrentSelection(0);
    selector->MoveSelection(1);
    for (int frame = 1; frame <= 16; ++frame)
        selector->Update(1.0f / 60.0f);
    EXPECT_NEAR(selector->GetPoint().m_X, 9.6f, 1e-4f);
    EXPECT_EQ(selector->GetMovingTo(), 1);
    selector->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(selector->GetPoint().m_X, 10.0f);
    EXPECT_EQ(selector->GetMovingTo(), -1);
    // -1 unit at speed 20: a step of +0.05 snaps on the first frame.
    selector->SetCurrentSelection(0);
    selector->MoveSelection(2);
    selector->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(selector->GetPoint().m_Y, -1.0f);
    EXPECT_EQ(selector->GetMovingTo(), -1);
    // A negative count makes none and a speed below 1 is 1; a difference
    // of -0.1 at speed 1 is a step of exactly 0, which snaps that axis
    // instead of stopping off the target.
    auto* odd = static_cast<CMenuSelector*>(Object("ODD"));
    EXPECT_EQ(odd->GetCount(), 0);
    EXPECT_FLOAT_EQ(odd->GetSpeed(), 1.0f);
    odd->MoveSelection(1);
    EXPECT_EQ(odd->GetCurrentSelection(), -1);
    odd->SetCount(2);
    odd->SetSelectionPosition(1, 0.0f, -0.1f);
    odd->SetSelectionPosition(2, 5.0f, 5.0f); // past the count: ignored
    odd->SetCurrentSelection(0);
    odd->MoveSelection(1);
    odd->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(odd->GetPoint().m_Y, -0.1f);
    EXPECT_EQ(odd->GetMovingTo(), -1);
}

} // namespace
