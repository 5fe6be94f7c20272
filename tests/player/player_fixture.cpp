/*
 * Turns a table of move descriptions into sequence records with generated three-key animations,
 * and appends them to the test figure's file so that players can be bound to them and stepped. One
 * stroke pose feeds both the animation keys and the forward kinematics that place the racket, so
 * the recorded contact point agrees with what the figure shows at contact. SetUp fills the file,
 * Bind maps the program's sequences onto it, and MakePlayer builds on both; any change to a
 * record's kind has to come before the binding. The sequence tables, flight table, overlay and
 * game state are shared by the whole process, so the helpers here put them back between tests.
 */
#include "tests/player/player_fixture.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/rt/rt.h"

#include "assets/char_file.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "overlay/onscreen.h"
#include "player/player_sequences.h"

namespace playertest
{

namespace
{
// The serves strike overhead, 2.4 m up.
constexpr CStrokePose SERVE_POSE = {.m_Swing = 180.0f, .m_Wrist = 60.0f};
} // namespace

using chartest::FIGURE_BONES;
using chartest::FIGURE_NUM_BONES;
using chartest::FigureBoneIndex;

// clang-format off
const std::array<CPlayerRecord, PLAYER_NUM_RECORDS> PLAYER_RECORDS = {{
    {.m_Name = "375 - sway", .m_Duration = 0.5f},
    {.m_Name = "wait 02", .m_Duration = 0.5f},
    {.m_Name = "341 - waiting", .m_Duration = 0.5f},
    {.m_Name = "sway", .m_Duration = 0.5f},
    {.m_Name = "375b - sway arm out right", .m_Duration = 0.5f},
    {.m_Name = "289 - ready", .m_Duration = 2.5f},
    {.m_Name = "289 - ready 2", .m_Duration = 1.5f},
    {.m_Name = "420 - wait for partner serve", .m_Duration = 0.5f},
    {.m_Name = "420l - wait for partner serve", .m_Duration = 0.5f},
    {.m_Name = "421 - duck move", .m_Duration = 0.5f},
    {.m_Name = "311 - start run forward", .m_Duration = 0.6f, .m_Events = {0.0f, 0.0f, 0.4f, 0.5f}},
    {.m_Name = "510 - come out of run left", .m_Duration = 0.4f},
    {.m_Name = "511 -  come out of run right", .m_Duration = 0.4f},
    {.m_Name = "come out of run into a puff", .m_Duration = 0.5f},
    {.m_Name = "runleft", .m_Duration = 0.8f, .m_Loops = true, .m_Moving = true, .m_Stride = 1.2f},
    {.m_Name = "runright", .m_Duration = 0.8f, .m_Loops = true, .m_Moving = true, .m_Stride = 1.2f},
    {.m_Name = "280 - fast running left", .m_Duration = 0.6f, .m_Kind = 3, .m_Events = {0.1f, 0.5f}},
    {.m_Name = "280 - fast running rotate", .m_Duration = 0.6f, .m_Kind = 3, .m_Events = {0.1f, 0.5f}},
    {.m_Name = "282 - 180 off right foot", .m_Duration = 0.8f, .m_Kind = 3,
     .m_Events = {0.1f, 0.7f, 0.3f, 0.45f}},
    {.m_Name = "282 - 180 off left foot", .m_Duration = 0.8f, .m_Kind = 3,
     .m_Events = {0.1f, 0.7f, 0.3f, 0.45f}},
    {.m_Name = "346 - sidesteps left", .m_Duration = 0.6f, .m_Loops = true, .m_Moving = true, .m_Stride = 0.6f},
    {.m_Name = "345 - sidesteps right", .m_Duration = 0.6f, .m_Loops = true, .m_Moving = true, .m_Stride = 0.6f},
    {.m_Name = "301 - Bounce", .m_Duration = 0.8f, .m_Window = {0.1f, 0.4f}},
    {.m_Name = "303 - bounce also with racket", .m_Duration = 0.8f},
    {.m_Name = "268 - serve bounce 2", .m_Duration = 1.2f, .m_Kind = 2, .m_Contact = 0.6f, .m_Window = {0.05f, 0.3f},
     .m_Pose = SERVE_POSE},
    {.m_Name = "302 - serve", .m_Duration = 1.2f, .m_Kind = 2, .m_Contact = 0.6f, .m_Window = {0.05f, 0.3f},
     .m_Pose = SERVE_POSE},
    {.m_Name = "316 - forehand mid", .m_Duration = 1.2f, .m_Kind = 2, .m_Events = {0.2f, 0.0f, 0.0f, 0.8f},
     .m_Contact = 0.5f, .m_StartTime = 0.1f, .m_EndTime = 1.1f, .m_Pose = {.m_Swing = -45.0f}},
    {.m_Name = "315 - forehand low", .m_Duration = 1.0f, .m_Kind = 2, .m_Events = {0.2f}, .m_Contact = 0.5f,
     .m_Pose = {.m_Swing = -30.0f, .m_Wrist = 15.0f, .m_Lift = -0.5f}},
    {.m_Name = "317 - forehand high", .m_Duration = 1.0f, .m_Kind = 2, .m_Events = {0.2f}, .m_Contact = 0.5f,
     .m_Pose = {.m_Swing = -130.0f}},
    {.m_Name = "321 - double backhand low", .m_Duration = 1.0f, .m_Kind = 2,
     .m_Events = {0.2f, 0.0f, 0.0f, 0.7f}, .m_Contact = 0.5f, .m_Pose = {.m_Swing = 50.0f, .m_Lift = -0.45f}},
    {.m_Name = "323 - double backhand high", .m_Duration = 1.0f, .m_Kind = 2, .m_Events = {0.2f},
     .m_Contact = 0.5f, .m_Pose = {.m_Swing = 95.0f}},
    {.m_Name = "325 - volley forehand mid", .m_Duration = 0.8f, .m_Kind = 2, .m_Events = {0.15f},
     .m_Contact = 0.35f, .m_Pose = {.m_Swing = -60.0f}},
    {.m_Name = "328 - volley backhand mid", .m_Duration = 0.8f, .m_Kind = 2, .m_Events = {0.15f},
     .m_Contact = 0.35f, .m_Pose = {.m_Swing = 60.0f}},
    {.m_Name = "251 - Smash", .m_Duration = 1.0f, .m_Kind = 2, .m_Events = {0.25f}, .m_Contact = 0.5f,
     .m_Pose = {.m_Swing = 180.0f, .m_Wrist = 60.0f, .m_Lift = 0.2f}},
    {.m_Name = "253 - body shot low", .m_Duration = 0.8f, .m_Kind = 2, .m_Contact = 0.4f,
     .m_Pose = {.m_Lift = -0.3f}},
    {.m_Name = "205 - top fore low run", .m_Duration = 1.0f, .m_Kind = 2, .m_Contact = 0.6f,
     .m_Pose = {.m_Swing = -40.0f, .m_Lift = -0.25f}, .m_RootSpline = true},
    {.m_Name = "344 - forehand dive", .m_Duration = 1.0f, .m_Kind = 2, .m_Events = {0.0f, 0.0f, 0.0f, 0.6f},
     .m_Contact = 0.5f, .m_Pose = {.m_Swing = -60.0f, .m_Lift = -0.7f}},
    {.m_Name = "344 - backhand dive", .m_Duration = 1.0f, .m_Kind = 2, .m_Events = {0.0f, 0.0f, 0.0f, 0.6f},
     .m_Contact = 0.5f, .m_Pose = {.m_Swing = 60.0f, .m_Lift = -0.7f}},
    {.m_Name = "296 - stumble 1", .m_Duration = 1.0f},
    {.m_Name = "296 - stumble 2", .m_Duration = 1.0f},
    {.m_Name = "jump up", .m_Duration = 0.6f},
    {.m_Name = "422 - up from duck", .m_Duration = 0.5f},
    {.m_Name = "410 - look right ball past", .m_Duration = 1.0f},
    {.m_Name = "412 - look left ball past 2", .m_Duration = 1.0f},
    {.m_Name = "triumph 2", .m_Duration = 1.0f},
    {.m_Name = "260 - triumph", .m_Duration = 1.0f},
    {.m_Name = "sway jump 4ward", .m_Duration = 3.5f},
    {.m_Name = "wait", .m_Duration = 1.0f},
    {.m_Name = "aaargh1", .m_Duration = 0.5f, .m_Facial = true},
    {.m_Name = "aaargh2", .m_Duration = 0.5f, .m_Facial = true},
}};
// clang-format on

namespace
{
constexpr RwV3d X_AXIS = {1.0f, 0.0f, 0.0f};
constexpr RwV3d Z_AXIS = {0.0f, 0.0f, 1.0f};
// Bone ids, compared with m_Id. They are not positions in FIGURE_BONES; FigureBoneIndex converts
// an id to a position.
constexpr int32_t RACKET_ARM = 1051;
constexpr int32_t RACKET_HAND = 1058;
constexpr float RACKET_POINT = 0.46f;
// The serves tilt the racket to this at contact (the contact record's c12).
constexpr float SERVE_TILT = 30.0f;

// A bone's rotation in a stroke's pose (null: the rest pose).
RtQuat PoseRotation(int32_t bone, const CStrokePose* pose)
{
    // The identity rotation: a bone other than the racket arm and hand keeps it, as does every
    // bone when there is no pose.
    RtQuat q = {{0.0f, 0.0f, 0.0f}, 1.0f};
    if (pose && bone == RACKET_ARM)
        RtQuatRotate(&q, &Z_AXIS, pose->m_Swing, rwCOMBINEREPLACE);
    if (pose && bone == RACKET_HAND)
        RtQuatRotate(&q, &X_AXIS, pose->m_Wrist, rwCOMBINEREPLACE);
    return q;
}

// A bone's joint relative to its parent in a stroke's pose: the pelvis
// lifted.
RwV3d PoseOffset(const chartest::CFigureBone& bone, const CStrokePose* pose)
{
    // Only the root, the bone without a parent, takes the lift. Its descendants inherit it through
    // the hierarchy, so a lift of -0.5 lowers the whole figure by 0.5 once; added to each bone it
    // would pile up along the chain.
    RwV3d offset = bone.m_Offset;
    if (pose && bone.m_Parent < 0)
        offset.y += pose->m_Lift;
    return offset;
}

// Three keys on the bones first..first + count - 1: at 0, at `middle`
// (in the pose, when there is one) and at the end.
RpHAnimAnimation* MakeRecordAnimation(float duration, float middle, const CStrokePose* pose, int32_t first,
                                      int32_t count)
{
    constexpr int32_t ROUNDS = 3;
    // One key per bone and round: 3 * 34 = 102 for the whole skeleton, 3 * 3 = 9 for a facial
    // record.
    RpHAnimAnimation* animation =
        RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, ROUNDS * count, 0, duration);
    if (!animation)
        return nullptr;
    auto* keys = static_cast<RpHAnimStdKeyFrame*>(animation->pFrames);
    // The times have to ascend, so `middle` must lie between 0 and the duration. The mid forehand
    // gives 0, 0.6 and 1.2.
    const float times[ROUNDS] = {0.0f, middle, duration};
    for (int32_t r = 0; r < ROUNDS; ++r)
    {
        for (int32_t n = 0; n < count; ++n)
        {
            const chartest::CFigureBone& bone = FIGURE_BONES[static_cast<size_t>(first + n)];
            RpHAnimStdKeyFrame& key = keys[r * count + n];
            // Links a key to the same bone's key one round earlier, by index, with -1 for the
            // first round. With 34 bones, bone 2 in round 1 is key 36 and points back to key 2.
            // This relies on the keys being stored round by round.
            key.prevFrame = r == 0 ? -1 : (r - 1) * count + n;
            key.time = times[r];
            // Only the middle round is posed, so a stroke swings from rest into its contact pose
            // and back to rest by the end.
            const CStrokePose* posed = r == 1 ? pose : nullptr;
            key.q = PoseRotation(bone.m_Id, posed);
            key.t = PoseOffset(bone, posed);
        }
    }
    return animation;
}

// Fills a sequence record from its description. Kind 2 decides three things together: which way
// the ball is released, when the middle key falls, and whether there is a contact pose and point.
std::unique_ptr<CSequenceData> MakeRecord(const CPlayerRecord& description)
{
    auto record = std::make_unique<CSequenceData>();
    rt::CopyBounded(record->m_Name, sizeof record->m_Name, description.m_Name);
    record->m_Duration = description.m_Duration;
    record->m_StartTime = description.m_StartTime;
    record->m_EndTime = description.m_EndTime != 0.0f ? description.m_EndTime : description.m_Duration;
    record->m_Kind = description.m_Kind;
    record->m_Loops = description.m_Loops ? 1 : 0;
    record->m_Moving = description.m_Moving ? 1 : 0;
    record->m_Stride = description.m_Stride;
    // Motion and stride come from the same number, so a moving record's travel cannot disagree
    // with its stride.
    if (description.m_Moving)
        record->m_Motion[2] = description.m_Stride;
    // Copies four times; those the description leaves out arrive as 0.
    std::copy(std::begin(description.m_Events), std::end(description.m_Events), record->m_EventTimes);
    record->m_Facial = description.m_Facial ? 1 : 0;
    const bool stroke = description.m_Kind == 2;
    // The default window of 0 to 0 fails this test and leaves the record without a ball window.
    // The serves (0.05 to 0.3) and the bounce (0.1 to 0.4) pass.
    if (description.m_Window[1] > description.m_Window[0])
    {
        // The serves toss the ball up; the bounce throws it down.
        const RwV3d release = stroke ? TOSS_RELEASE : BOUNCE_RELEASE;
        record->m_BallWindowFlag = 1;
        record->m_BallWindows[0] = {.m_Enabled = 1,
                                    .m_StartTime = description.m_Window[0],
                                    .m_EndTime = description.m_Window[1],
                                    .m_Velocity = {release.x, release.y, release.z}};
    }
    // Four evenly spaced control points on a straight line along negative x, the figure's right:
    // 0, -0.5, -1.0 and -1.5.
    if (description.m_RootSpline)
    {
        RwV3d points[4];
        for (int32_t i = 0; i < 4; ++i)
            points[i] = {-RUNNING_STROKE_RUN * static_cast<float>(i) / 3.0f, 0.0f, 0.0f};
        record->m_Spline = RpSplineCreate(4, rpSPLINETYPEOPENLOOPBSPLINE, points);
        record->m_RootSpline = 1;
    }
    float middle = description.m_Duration / 2.0f;
    if (stroke)
    {
        // The contact counts from the start time but key times count from the animation's
        // beginning, so the two are added: 0.1 + 0.5 = 0.6 for the mid forehand. Without the sum
        // the posed key would miss the contact of a stroke that starts late.
        middle = description.m_StartTime + description.m_Contact;
        const RwV3d racket = StrokeRacketPoint(description.m_Pose);
        record->m_Contact.m_Time = description.m_Contact;
        record->m_Contact.m_C12 = SERVE_TILT;
        record->m_Contact.m_Position[0] = racket.x;
        record->m_Contact.m_Position[1] = racket.y;
        record->m_Contact.m_Position[2] = racket.z;
    }
    // A facial record keys three bones in a row from bone 1001, so those bones must stay adjacent
    // in FIGURE_BONES. The other records key the whole skeleton from index 0, and those that are
    // not strokes pass no pose.
    record->m_Animation =
        description.m_Facial
            ? MakeRecordAnimation(description.m_Duration, middle, nullptr, FigureBoneIndex(1001), 3)
            : MakeRecordAnimation(description.m_Duration, middle, stroke ? &description.m_Pose : nullptr, 0,
                                  FIGURE_NUM_BONES);
    return record;
}
} // namespace

// Walks the bones in array order, building each world rotation and joint from its parent's. A
// parent must therefore come before its children in FIGURE_BONES, or the walk would read entries
// not yet filled.
RwV3d StrokeRacketPoint(const CStrokePose& pose)
{
    RtQuat world[FIGURE_NUM_BONES];
    RwV3d joint[FIGURE_NUM_BONES];
    for (int32_t i = 0; i < FIGURE_NUM_BONES; ++i)
    {
        const chartest::CFigureBone& bone = FIGURE_BONES[static_cast<size_t>(i)];
        const RtQuat local = PoseRotation(bone.m_Id, &pose);
        const RwV3d posed = PoseOffset(bone, &pose);
        // The root has no parent, so its local values are its world values; going on would index
        // the arrays with a negative number.
        if (bone.m_Parent < 0)
        {
            world[i] = local;
            joint[i] = posed;
            continue;
        }
        RtQuatMultiply(&world[i], &world[bone.m_Parent], &local);
        RwV3d offset;
        // The offset turns with the parent's rotation, not the bone's own: swinging the arm leaves
        // its own joint in place and moves what hangs from it.
        RtQuatTransformVectors(&offset, &posed, 1, &world[bone.m_Parent]);
        RwV3dAdd(&joint[i], &joint[bone.m_Parent], &offset);
    }
    const RwV3d& hand = joint[FigureBoneIndex(1058)];
    RwV3d toward;
    RwV3dSub(&toward, &joint[FigureBoneIndex(1061)], &hand);
    // Made unit length so that RACKET_POINT is a distance in metres, however far apart the two
    // joints are.
    RwV3dNormalize(&toward, &toward);
    RwV3d point = hand;
    RwV3dIncrementScaled(&point, &toward, RACKET_POINT);
    return point;
}

// Copies over the working tables in place, undoing whatever a test changed in them.
void ResetSequenceTables()
{
    std::ranges::copy(GetSequenceDefinitionTable(), GetPlayerSequenceDefinitions().begin());
    std::ranges::copy(GetShotParameterTable(), GetPlayerShotParameters().begin());
}

void SetFlight(int32_t count, const std::function<RwV3d(int32_t)>& at)
{
    CFlightTable& table = CBall::GetFlightTable();
    // Steps beyond the table's size are dropped and `at` is not called for them. Entries past the
    // new count keep their old contents, so readers must respect m_StepCount.
    table.m_StepCount = std::min(count, MAX_FLIGHT_STEPS);
    for (int32_t i = 0; i < table.m_StepCount; ++i)
        table.m_Steps[i] = {.m_Position = at(i),
                            .m_Velocity = {},
                            .m_Spin = 0.0f,
                            .m_SpinAngle = 0.0f,
                            .m_NetContact = NET_CONTACT_NONE};
}

void ResetOverlay()
{
    for (int32_t slot = 0; slot < COnscreen::kNumImages; ++slot)
    {
        // Gives up the reference held by each slot that has a texture. The slots still hold the
        // old pointers until the object is rebuilt below, so nothing may draw in between.
        if (RwTexture* texture = gc_2DRender.GetImage(slot).m_Texture)
            RwTextureDestroy(texture);
    }
    // Destroys and rebuilds the overlay in the same storage, so code that refers to gc_2DRender
    // goes on finding a live object at the same address.
    gc_2DRender.~COnscreen();
    new (&gc_2DRender) COnscreen();
}

// The base goes first because it provides the file changed here. Old maps are dropped so that the
// next Bind makes new ones for this test's file.
void CPlayerFigureTest::SetUp()
{
    CFigureTest::SetUp();
    FreePlayerSequenceMaps();
    ResetSequenceTables();
    // A fixed seed makes the random choices the same in every run.
    rt::SeedRand(1);
    gc_GameState.SetDifficultyLevel(2, false);
    gc_GameState.SetGameSpeed(1, false);
    // The reference stays good while records are appended below: the vector may move its pointers,
    // but not the sequences they own.
    CSequenceData& run = *m_File.m_Sequences[chartest::SEQ_RUN];
    run.m_EventTimes[2] = RUN_EVENT_2;
    run.m_EventTimes[3] = RUN_EVENT_3;
    // Appended after the figure's own sequences, whose indexes, SEQ_RUN among them, do not shift.
    for (const CPlayerRecord& description : PLAYER_RECORDS)
        m_File.m_Sequences.push_back(MakeRecord(description));
}

// Players owned by a test body are already destroyed here, so the teams are emptied before
// NewMatch starts singles again. The base comes last, after the maps made for its file are gone.
void CPlayerFigureTest::TearDown()
{
    CBall::ClearFlightTable();
    FreePlayerSequenceMaps();
    ResetSequenceTables();
    gc_GameState.ClearTeams();
    gc_GameState.SetGameMode(2);
    gc_GameState.NewMatch(true);
    gc_GameState.SetDifficultyLevel(0, false);
    CFigureTest::TearDown();
}

void CPlayerFigureTest::Bind()
{
    BindSequencesToAnimations(&m_File);
}

// Making a player can bind the sequences, so DropStrokes has to be called before the first player
// is made.
std::unique_ptr<CPlayer> CPlayerFigureTest::MakePlayer(int32_t index)
{
    Bind();
    auto player = std::make_unique<CPlayer>(&m_File, index, nullptr, nullptr);
    player->SetCharacter(chartest::FIGURE_CHAR_FIRST);
    return player;
}

int32_t CPlayerFigureTest::RecordIndex(const char* name) const
{
    return m_File.FindSequence(name);
}

// The record stays in the file with its kind cleared, which keeps the other indexes unchanged.
// Names the file does not have are skipped silently.
void CPlayerFigureTest::DropStrokes(std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        const int32_t index = RecordIndex(name);
        if (index >= 0)
            m_File.m_Sequences[static_cast<size_t>(index)]->m_Kind = 0;
    }
}

// The file keeps ownership. Tests may change the record through this pointer, and the change
// reaches everything that uses the same file.
CSequenceData* CPlayerFigureTest::Record(int32_t sequence) const
{
    const int32_t index = GetPlayerSequenceIndex(sequence);
    return index < 0 ? nullptr : m_File.m_Sequences[static_cast<size_t>(index)].get();
}

void CPlayerFigureTest::Step(CPlayer& player, float dt, int32_t steps)
{
    // The qualified call bypasses the player's own Process and runs the base class's step alone.
    // The time advanced is steps * dt: 4 steps of 0.1 s make 0.4 s.
    for (int32_t i = 0; i < steps; ++i)
        player.CAnimChar::Process(dt);
}

// The teams are filled before NewMatch, whose false argument chooses doubles. Only plain pointers
// are handed over, so both players must outlive their use in the match.
void CPlayerFigureTest::MakeDoublesTeam(CPlayer* first, CPlayer* second)
{
    gc_GameState.ClearTeams();
    gc_GameState.SetGameMode(2);
    gc_GameState.SetTeamPlayer(0, first);
    gc_GameState.SetTeamPlayer(0, second);
    gc_GameState.NewMatch(false);
}

} // namespace playertest
