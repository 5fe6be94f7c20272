// The character's placement and turning, moves in its own frame, the frames
// on its bones, the racket points, the held prop and the screen position.
#include "character/anim_char.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera.h"
#include "match/ball.h"
#include "tests/character/anim_char_fixture.h"

using namespace chartest;

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

// The character plays sequences out of the fixture's character file, so TearDown destroys it
// before the base class takes down the file and the kit. Keep that order in any override.
class CharacterPlacementTest : public CFigureTest
{
protected:
    void TearDown() override
    {
        m_Character.Destroy();
        CFigureTest::TearDown();
    }

    // The figure at rest (the run's first key has no rotation) at `position`.
    void StandAt(const RwV3d& position)
    {
        // The sequence must be running before Process can pose the bones. The zero time step then
        // applies pose and position without advancing the animation, so bone positions can be
        // compared with FigureRestJoint plus `position`.
        UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
        m_Character.SetPosition(position);
        m_Character.Process(0.0f);
    }

    static void ExpectNear(const RwV3d& actual, const RwV3d& expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    }

    static RwV3d Add(const RwV3d& a, const RwV3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

    CAnimChar m_Character;
};

TEST_F(CharacterPlacementTest, AnglesWrapAnd9999KeepsThem)
{
    // Both ends of the range are kept as given, 180 and -180 alike. Up to a couple of turns the
    // angle wraps, 725 - 720 = 5, but far larger ones are reset instead: 1100 would wrap to 20 and
    // -1081 to -1, yet both are stored as 0.
    const struct
    {
        float m_Given;
        float m_Stored;
    } cases[] = {{190.0f, -170.0f}, {-190.0f, 170.0f}, {180.0f, 180.0f}, {-180.0f, -180.0f},
                 {1100.0f, 0.0f},   {-1081.0f, 0.0f},  {725.0f, 5.0f},   {45.0f, 45.0f}};
    for (const auto& c : cases)
    {
        CAnimChar character;
        character.SetCurrentRotation(10.0f);
        character.SetTargetRotation(c.m_Given, 0.0f);
        // One call sets both the target and the direction, and both hold the wrapped value. The
        // comparison is exact because these angles and whole turns have no rounding in float.
        EXPECT_EQ(character.m_TargetRotation, c.m_Stored) << c.m_Given;
        EXPECT_EQ(character.m_Direction, c.m_Stored) << c.m_Given;
        character.SetCurrentRotation(c.m_Given);
        EXPECT_EQ(character.m_CurrentRotation, c.m_Stored) << c.m_Given;
        const float radians = c.m_Stored * 0.017453292f;
        // Heading 0 points along +z and 90 along +x, so the sine goes to x and the cosine to z.
        EXPECT_NEAR(character.m_DirectionVector.x, std::sin(radians), 1e-5f);
        EXPECT_NEAR(character.m_DirectionVector.z, std::cos(radians), 1e-5f);

        // The current rotation equals the stored value by now, so a setter that took the constant
        // for a real angle would show up in the checks below.
        character.SetTargetRotation(ANIMCHAR_KEEP_ANGLE, 0.5f);
        character.SetCurrentRotation(ANIMCHAR_KEEP_ANGLE);
        character.SetDirection(ANIMCHAR_KEEP_ANGLE);
        EXPECT_EQ(character.m_TargetRotation, c.m_Stored);
        EXPECT_EQ(character.m_CurrentRotation, c.m_Stored);
        EXPECT_EQ(character.m_Direction, c.m_Stored);
    }
    // The look heading moves with the rotation.
    CAnimChar character;
    character.m_LookHeading = 170.0f;
    // The look heading takes the same change as the rotation, and is wrapped too: 170 + 30 = 200,
    // which becomes -160.
    character.SetCurrentRotation(30.0f);
    EXPECT_EQ(character.m_LookHeading, -160.0f);
}

TEST_F(CharacterPlacementTest, ATurnWithoutTimeTakesItsShareOf720DegreesASecond)
{
    StandAt({0.0f, 0.0f, 0.0f});
    m_Character.SetTargetRotation(90.0f, 0.0f);
    // 90 degrees at 720 degrees a second take 0.125 s.
    EXPECT_FLOAT_EQ(m_Character.m_TurnTimeLeft, 0.125f);
    m_Character.Process(FRAME);
    // A second call while the turn runs keeps the time left.
    m_Character.SetTargetRotation(45.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_Character.m_TurnTimeLeft, 0.125f - FRAME);
    // A time other than zero replaces the time left, even in the middle of a turn.
    m_Character.SetTargetRotation(45.0f, 2.0f);
    EXPECT_EQ(m_Character.m_TurnTimeLeft, 2.0f);
}

TEST_F(CharacterPlacementTest, MovesAreInTheCharactersOwnFrame)
{
    StandAt({0.0f, 0.0f, 0.0f});
    m_Character.SetDirection(90.0f);
    // The arguments are sideways, then forward. With heading h, forward adds (sin h, cos h) to x
    // and z, and sideways adds (cos h, -sin h). At 90 degrees that is +x for forward and -z for
    // sideways; the moves add up from call to call.
    m_Character.MoveAt(0.0f, 1.0f);
    ExpectNear(*m_Character.GetPosition(), {1.0f, 0.0f, 0.0f}, "forward, facing +x");
    m_Character.MoveAt(1.0f, 0.0f);
    ExpectNear(*m_Character.GetPosition(), {1.0f, 0.0f, -1.0f}, "sideways, facing +x");

    // A turning sequence moves by its root yaw and the rotation instead.
    m_Character.SetAnim(SEQ_TURN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    // The yaw is written straight into the playing channel, so no Process may come between this
    // and the move. The heading is then 150 + 30 = 180, and one metre forward takes z from -1 to
    // -2; the direction of 90 set above would have changed x instead.
    m_Character.m_Channels[m_Character.GetCurrentChannel()].m_RootYaw = 30.0f;
    m_Character.SetCurrentRotation(150.0f);
    m_Character.MoveAt(0.0f, 1.0f);
    ExpectNear(*m_Character.GetPosition(), {1.0f, 0.0f, -2.0f}, "at 180 degrees");
}

TEST_F(CharacterPlacementTest, TheModelFrameCarriesRotationPositionOffsetAndScale)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    // Scale and offset are plain fields, so they are set before the calls that rebuild the model's
    // matrix. The frame is read below without a Process in between.
    m_Character.m_Scale = {1.0f, 1.1f, 1.0f};
    m_Character.m_WorldOffset = {0.0f, 0.0f, 3.0f};
    m_Character.SetCurrentRotation(90.0f);
    m_Character.SetPosition(1.0f, 0.0f, 2.0f);
    const RwMatrix* frame = RwFrameGetLTM(m_Character.GetFrame());
    ExpectNear(frame->pos, {1.0f, 0.0f, 5.0f}, "position plus world offset");
    ExpectNear(frame->at, {1.0f, 0.0f, 0.0f}, "facing +x");
    // The y scale lengthens only the up axis; `at` above keeps length 1.
    EXPECT_NEAR(RwV3dLength(&frame->up), 1.1f, 1e-5f);
}

TEST_F(CharacterPlacementTest, TheRootHeadingComesFromTheBodyBone)
{
    CAnimChar idle;
    idle.SetCurrentRotation(33.0f);
    EXPECT_EQ(idle.GetRootHeading(), 33.0f) << "without a channel";
    StandAt({0.0f, 0.0f, 0.0f});
    for (float rotation : {0.0f, 90.0f, -135.0f})
    {
        m_Character.SetCurrentRotation(rotation);
        // Carries the new rotation down to the bones before the attach frame is read.
        m_Character.UpdatePosition();
        const RwV3d at = RwFrameGetLTM(m_Character.GetAttachFrame(ATTACH_BODY))->at;
        EXPECT_NEAR(at.x, std::sin(rotation * 0.017453292f), 1e-4f);
        // The root heading is measured from another axis than the rotation, and comes out 90
        // degrees lower: rotation 0 gives -90, 90 gives 0, and -135 gives -225, wrapped to 135.
        EXPECT_NEAR(m_Character.GetRootHeading(), WrapHeading(std::atan2(-at.z, at.x) * 57.29578f), 1e-3f);
    }
}

TEST_F(CharacterPlacementTest, FramesHangOnTheirBonesInOrder)
{
    StandAt({2.0f, 0.0f, 1.0f});
    for (int32_t slot = 0; slot < ATTACH_NUM_FRAMES; ++slot)
    {
        RwFrame* frame = m_Character.GetAttachFrame(static_cast<EAttachFrame>(slot));
        ASSERT_NE(frame, nullptr) << slot;
        EXPECT_EQ(RpHAnimFrameGetID(RwFrameGetParent(frame)), ATTACH_FRAME_BONES[static_cast<size_t>(slot)]);
        RwV3d at;
        CAnimChar::GetBoneFramePos(&at, frame);
        // The figure faces heading 0, so its joints need only the standing position added, with no
        // turning.
        ExpectNear(at,
                   Add(FigureRestJoint(ATTACH_FRAME_BONES[static_cast<size_t>(slot)]), {2.0f, 0.0f, 1.0f}),
                   "bone position");
    }
    // A bone the skeleton lacks gets its frame, unattached.
    RwFrame* body = m_Character.GetAttachFrame(ATTACH_BODY);
    // A failed attach also takes the frame off its former bone; the frame itself stays the same
    // object.
    EXPECT_FALSE(m_Character.AttachFrameToBone(ATTACH_BODY, 4242));
    EXPECT_EQ(m_Character.GetAttachFrame(ATTACH_BODY), body);
    EXPECT_EQ(RwFrameGetParent(body), nullptr);
    m_Character.SetCurrentRotation(12.0f);
    EXPECT_EQ(m_Character.GetRootHeading(), 12.0f) << "no body bone: the rotation";
    // A frame on no bone gives its own position.
    RwFrame* loose = RwFrameCreate();
    const RwV3d where = {1.0f, 2.0f, 3.0f};
    RwFrameTranslate(loose, &where, rwCOMBINEREPLACE);
    RwV3d at;
    CAnimChar::GetBoneFramePos(&at, loose);
    ExpectNear(at, where, "a loose frame");
    RwFrameDestroy(loose);
}

TEST_F(CharacterPlacementTest, RacketPointsLieAlongTheRacket)
{
    StandAt({0.0f, 0.0f, 0.0f});
    const RwV3d hand = FigureRestJoint(BONE_RACKET_HAND);
    // At rest the racket head lies straight ahead (+z) of the racket hand.
    RwV3d point;
    m_Character.GetRacketPoint(&point);
    // No racket is held here: the points are laid out from the hand along the line to the racket
    // head. The two face points lie 0.15 m either side of the racket point, 0.46 + 0.15 = 0.61 and
    // 0.46 - 0.15 = 0.31.
    ExpectNear(point, Add(hand, {0.0f, 0.0f, 0.46f}), "racket point");
    m_Character.GetRacketTipPoint(&point);
    ExpectNear(point, Add(hand, {0.0f, 0.0f, 0.68f}), "tip");
    m_Character.GetRacketFacePoint(&point, true);
    ExpectNear(point, Add(hand, {0.0f, 0.0f, 0.61f}), "face, forward");
    m_Character.GetRacketFacePoint(&point, false);
    ExpectNear(point, Add(hand, {0.0f, 0.0f, 0.31f}), "face, backward");
    // Racket head and hand on one bone: the points are the hand's.
    m_Character.AttachFrameToBone(ATTACH_RACKET_HEAD, BONE_RACKET_HAND);
    // With both frames on one joint there is no direction to extend along, so the result must fall
    // back to the hand rather than divide by a zero length.
    m_Character.GetRacketTipPoint(&point);
    ExpectNear(point, hand, "coincident bones");
}

TEST_F(CharacterPlacementTest, TheHeldPropFollowsTheHands)
{
    StandAt({0.0f, 0.0f, 0.0f});
    RpClump* racket = MakeRacketClump();
    m_Character.SetHeldClump(racket, EHeldProp::Racket);
    // The test's own clump goes at once; from here on the prop is reached through m_pHeldClump
    // only.
    RpClumpDestroy(racket);
    m_Character.m_PropTilt = 90.0f;
    m_Character.PlaceHeldClump();
    RwFrame* prop = RpClumpGetFrame(m_Character.m_pHeldClump);
    EXPECT_EQ(RwFrameGetParent(prop), m_Character.GetAttachFrame(ATTACH_RACKET_HAND));
    const RwMatrix* grip = RwFrameGetMatrix(prop);
    ExpectNear(grip->pos, {0.0f, 0.02f, 0.01f}, "grip");
    // The prop's matrix is relative to the hand frame. The tilt is in degrees and turns the
    // racket's length from +z to -y.
    ExpectNear(grip->at, {0.0f, -1.0f, 0.0f}, "tilted 90 degrees about x");

    // Between both hands: from the racket hand toward the other hand.
    RpClump* trophy = MakeRacketClump();
    m_Character.SetHeldClump(trophy, EHeldProp::TwoHands);
    m_Character.PlaceHeldClump();
    // The prop has been replaced, so its frame must be fetched again. This one has no parent,
    // which makes its own matrix a world matrix that compares directly with the joints.
    prop = RpClumpGetFrame(m_Character.m_pHeldClump);
    EXPECT_EQ(RwFrameGetParent(prop), nullptr);
    const RwMatrix* both = RwFrameGetMatrix(prop);
    ExpectNear(both->pos, FigureRestJoint(BONE_RACKET_HAND), "at the racket hand");
    RwV3d toward;
    // The aim is the midpoint between the ball hand and the second hand, not either joint alone.
    const RwV3d middle = {(FigureRestJoint(BONE_BALL_HAND).x + FigureRestJoint(BONE_SECOND_HAND).x) * 0.5f,
                          (FigureRestJoint(BONE_BALL_HAND).y + FigureRestJoint(BONE_SECOND_HAND).y) * 0.5f,
                          (FigureRestJoint(BONE_BALL_HAND).z + FigureRestJoint(BONE_SECOND_HAND).z) * 0.5f};
    RwV3dSub(&toward, &middle, &both->pos);
    RwV3dNormalize(&toward, &toward);
    ExpectNear(both->at, toward, "at the other hand");
    // The right axis stays level, so the prop does not roll however the hands are placed.
    EXPECT_NEAR(both->right.y, 0.0f, 1e-5f);
    EXPECT_NEAR(RwV3dDotProduct(&both->up, &both->at), 0.0f, 1e-5f);

    // Hands that coincide give no axes: the matrix stays.
    const RwMatrix kept = *both;
    m_Character.AttachFrameToBone(ATTACH_BALL_HAND, BONE_RACKET_HAND);
    m_Character.AttachFrameToBone(ATTACH_SECOND_HAND, BONE_RACKET_HAND);
    m_Character.PlaceHeldClump();
    ExpectNear(RwFrameGetMatrix(prop)->at, kept.at, "kept");
    ExpectNear(RwFrameGetMatrix(prop)->pos, kept.pos, "kept");
    RpClumpDestroy(trophy);
}

TEST_F(CharacterPlacementTest, ScreenPositionsProjectThroughTheCurrentCamera)
{
    CFigureCamera camera;
    camera.Create();
    CAnimChar character;
    character.SetPosition(0.0f, 0.0f, 0.0f);
    RwV3d screen;
    // The offset is added to the character's position. One metre up is the camera's own height, so
    // the point lands in the middle of the 640 x 448 picture, and z is its depth of 4 m.
    character.GetScreenPosition(&screen, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(screen.x, 320.0f, 0.01f);
    EXPECT_NEAR(screen.y, 224.0f, 0.01f);
    EXPECT_NEAR(screen.z, 4.0f, 1e-4f);
    // 1 m higher: up by the picture's half height over 1.4 m.
    character.GetScreenPosition(&screen, 0.0f, 2.0f, 0.0f);
    // Screen y grows downward: 224 - 160 = 64.
    EXPECT_NEAR(screen.y, 224.0f - 224.0f / 1.4f, 0.01f);
    EXPECT_NEAR(screen.x, 320.0f, 0.01f);
    // Behind the camera the point stays in camera space.
    character.GetScreenPosition(&screen, 0.5f, 1.0f, 5.0f);
    // The camera stands at z = 4 looking along -z, so z = 5 is behind it. Check the sign of z
    // before using x and y as pixels.
    EXPECT_LT(screen.z, 0.0f);
    EXPECT_LT(std::fabs(screen.x), 10.0f) << "not scaled to pixels";

    camera.Destroy();
}
} // namespace
