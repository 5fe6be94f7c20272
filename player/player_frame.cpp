// The player's frame step: the character's animation, getting out of the
// ball's way, the serve clock, recovery, the serve and its power meter, dust
// and scuffs under the feet, the walk to the planned position and the timing
// of the stroke, the racket's contact with the ball, the overlay's fade, the
// swing trail, the court's bounds and the number marker.
#include "player/player.h"

#include <cmath>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "assets/sequence_data.h"
#include "camera/camera.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player_sequences.h"
#include "sound/sound_manager.h"

namespace
{
constexpr uint32_t TRACE_PLAYER = 0x40000u;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
// A computer player this close (metres, across) to the ball's line at its
// depth gets out of the way.
constexpr float IN_THE_WAY = 0.3f;
// Dodges by the ball's height at the player's depth (metres).
constexpr float DODGE_JUMP_BELOW = 0.5f;
constexpr float DODGE_DUCK_ABOVE = 0.95f;
constexpr float DODGE_CROUCH_ABOVE = 1.4f;
// The human serve meter turns at its top and comes back three times as fast.
constexpr float SERVE_METER_TOP = 53.0f;
constexpr float SERVE_METER_RATE = 3.5f;
constexpr float SERVE_METER_RETURN = -3.0f;
// Feet: a foot below this height (metres) is on the ground for dust; dust
// is raised when a planted foot has moved this far.
constexpr float DUST_HEIGHT = 0.04f;
constexpr float DUST_STEP = 0.14f;
// The serves' stamps, as channel times (seconds).
constexpr float SERVE_DUST_BOTH[2][2] = {{1.35f, 1.38f}, {2.13f, 2.22f}};
constexpr float SERVE_DUST_FIRST[2] = {1.73f, 1.76f};
// A foot coming down below this height scuffs at most once every 20 frames.
constexpr float SCUFF_HEIGHT = 0.1f;
constexpr uint32_t SCUFF_FRAMES = 20;
constexpr int32_t SAMPLE_SQUEAK = 106;
constexpr float SQUEAK_VOLUME = 0.2f;
// The arrival radius (metres) in a rally and elsewhere; a computer player
// farther than the run distance runs, nearer it side-runs.
constexpr float NEAR_IN_RALLY = 0.3f;
constexpr float NEAR_ELSEWHERE = 0.6f;
constexpr float RUN_DISTANCE = 0.5f;
constexpr float RUNNING_STROKE_SPEED = 1.25f;
// A backswing starts once it fills this share of the time left.
constexpr float BACKSWING_SHARE = 0.7f;
// The racket reaches the ball within these offsets (metres).
constexpr float REACH_SUM = 1.0f;
constexpr float REACH_AXIS = 0.6f;
// The allowed area while the ball is in play, and its hard edges.
constexpr float BOUND_NET_Z = 0.5f;
constexpr float BOUND_BACK_Z = 18.0f;
constexpr float BOUND_X = 7.9f;
constexpr float HARD_EDGE_X = 6.9f;
// The marker's scale: shrinking to 0.7 in play with INDICATORS on, to
// nothing with them off, back to 1.3 out of play.
constexpr float MARKER_SMALL = 0.7f;
constexpr float MARKER_LARGE = 1.3f;
constexpr int32_t TRAIL_SAMPLES = PLAYER_TRAIL_SAMPLES;
constexpr int32_t FLASH_NONE = 0;

// Zero gives 0, so a ball exactly at z = 0 counts as being on neither half when TestContact
// compares signs.
int32_t Sign(float value)
{
    return (value > 0.0f) - (value < 0.0f);
}

// A range test: the serve sequences must stay contiguous in the enumeration, from seqSERVE to
// seqSERVE4.
bool IsServe(int32_t sequence)
{
    return sequence >= seqSERVE && sequence <= seqSERVE4;
}

bool Within(float t, const float (&range)[2])
{
    return range[0] <= t && t <= range[1];
}

// Height is ignored. Offsets of 0.5 and 0.4 pass with a sum of 0.9; 0.5 and 0.6 fail, since the
// sum is 1.1 though each axis is within its limit.
bool WithinReach(const RwV3d& ball, const RwV3d& racket)
{
    const float dx = std::fabs(ball.x - racket.x);
    const float dz = std::fabs(ball.z - racket.z);
    return dx + dz <= REACH_SUM && dx <= REACH_AXIS && dz <= REACH_AXIS;
}

// The foot's height is dropped, so dust lies at ground level even when the foot bone is slightly
// above it.
void AddDust(const RwV3d& foot)
{
    gc_Court.AddDust(foot.x, 0.0f, foot.z, 0.0f);
}
} // namespace

// The order of the steps matters: bones are read after the base step, DoAIStuff may enter
// stateHITTING before contact is tested in the same frame, and the foot dust is done before
// ScuffFeet overwrites the stored foot positions. Without a model the rest is skipped, timers
// included.
void CPlayer::Process(float dt)
{
    Trace(10, TRACE_PLAYER, "CPlayer::Process(%f) (%s) Entered\n", dt, GetName());
    CAnimChar::Process(dt);
    if (!HasModel())
        return;
    RefreshCollisionBones();

    if (m_AI_ReactionTime > 0.0f)
    {
        m_AI_ReactionTime -= dt;
        if (m_AI_ReactionTime < 0.0f)
            m_AI_ReactionTime = 0.0f;
    }
    GetOutOfTheWay();

    // The clock stands still while the camera is in free mode. It is zeroed before DeclareReady,
    // so the call is not repeated until the clock is set again.
    if (m_ServeClock > 0.0f && !gc_Camera.IsFreeMode())
    {
        m_ServeClock -= dt;
        if (m_ServeClock <= 0.0f)
        {
            m_ServeClock = 0.0f;
            DeclareReady(true);
        }
    }

    // A human is left in stateSHOT when the time runs out; it is the zero m_RecoverTime that lets
    // RallyInput move the player again.
    if (m_State == stateSHOT && m_RecoverTime > 0.0f)
    {
        m_RecoverTime -= dt;
        if (m_RecoverTime < 0.0f)
        {
            m_RecoverTime = 0.0f;
            if (bComputerControlled)
                SetState(stateWAITING);
        }
    }

    if (m_State == stateSERVING)
        StepServe(dt);
    if (gc_GameState.IsSingles() && m_State != stateWALKING && m_State != stateBOUNCEBALL)
        RaiseFootDust();

    DoAIStuff(dt);

    // The serve goes off at the stroke's perfect moment, or as soon as the animation is no longer
    // playing, so a sequence that ends early still launches the ball.
    if (m_Mode == modeSERVING && !bReadyToServe && (!m_Playing || AtPerfectShot(false)))
        LaunchServe();

    if (m_pBall)
    {
        // DoAIStuff has already run this frame, so the walk that bDoneCalculation permits begins
        // on the next one.
        if (m_AI_StartDelay > 0.0f)
        {
            m_AI_StartDelay -= dt;
            if (m_AI_StartDelay <= 0.0f)
                bDoneCalculation = true;
        }
        if (m_State == stateHITTING)
            TestContact();
        else
            bAtContact = false;
    }

    // In a match the overlay is hidden with no ball, with a live ball not called out, or during
    // the serve. It fades out in a quarter of a second (4 per second) and back in over half a
    // second (2 per second).
    if (gc_GameState.IsInMatch() &&
        (!m_pBall || (m_pBall->m_InPlay && m_pBall->m_LineCall == LINE_CALL_IN) || m_Mode == modeSERVING))
    {
        bOverlayShown = false;
        m_OverlayAlpha -= 4.0f * dt;
        if (m_OverlayAlpha < 0.0f)
            m_OverlayAlpha = 0.0f;
    }
    else
    {
        bOverlayShown = true;
        if (m_OverlayAlpha < 1.0f)
        {
            m_OverlayAlpha += 2.0f * dt;
            if (m_OverlayAlpha > 1.0f)
                m_OverlayAlpha = 1.0f;
        }
    }

    // Counts frames, not seconds, and rests at FLASH_NONE.
    if (m_FlashCountdown != FLASH_NONE)
        --m_FlashCountdown;

    // The trail's switch is set when a character is made and nothing clears
    // it, so every frame takes a sample.
    m_TrailIndex = (m_TrailIndex + 1) % TRAIL_SAMPLES;
    // The index has moved on before writing, so m_TrailIndex names the newest sample and the slot
    // after it, wrapping round, the oldest. Each sample holds the racket's tip, the racket hand
    // and two points of the racket's face.
    RwV3d(&sample)[4] = m_Trail[m_TrailIndex];
    GetRacketTipPoint(&sample[0]);
    GetBoneFramePos(&sample[1], m_pAttachFrames[ATTACH_RACKET_HAND]);
    GetRacketFacePoint(&sample[2], true);
    GetRacketFacePoint(&sample[3], false);

    // The flag lasts while a sequence of kind 2 is current, so it is cleared between one such
    // sequence and the next when another kind comes between them.
    const CSequenceData* record = GetSequenceData();
    if (!record || record->m_Kind != 2)
        bEffortPlayed = false;

    // This must follow RaiseFootDust, which compares the feet with m_LastFootPos; run first, it
    // would store this frame's feet there and the distances moved would come out as zero.
    if (gc_GameState.IsSingles())
        ScuffFeet();
    if (m_pBall && m_pBall->m_InPlay && m_pBall->m_LineCall == LINE_CALL_IN)
        KeepInBounds();
    // False leaves Process at once, so a step added below this line would be skipped whenever the
    // marker has shrunk away.
    if (!UpdateMarker())
        return;
    Trace(10, TRACE_PLAYER, "CPlayer::Process() Exiting\n");
}

// The slots do not follow the attachment numbers: 2 and 3 hold ATTACH_COLLISION_0 and
// ATTACH_COLLISION_1, the two bones that the dust and scuff code treats as the feet.
void CPlayer::RefreshCollisionBones()
{
    GetBoneFramePos(&m_CollisionBones[0], m_pAttachFrames[ATTACH_THIRD]);
    GetBoneFramePos(&m_CollisionBones[1], m_pAttachFrames[ATTACH_COLLISION_2]);
    GetBoneFramePos(&m_CollisionBones[2], m_pAttachFrames[ATTACH_COLLISION_0]);
    GetBoneFramePos(&m_CollisionBones[3], m_pAttachFrames[ATTACH_COLLISION_1]);
}

// Applies to a waiting computer player with no stroke chosen. The ball's flight is followed to the
// player's own depth; if it will pass there later and within 0.3 m across, the player either tries
// to play it or dodges.
void CPlayer::GetOutOfTheWay()
{
    if (!bComputerControlled || m_State != stateWAITING || bShotSelected || !m_pBall)
        return;
    float x = 0.0f;
    float y = 0.0f;
    float t = 0.0f;
    if (!m_pBall->FindFlightPointAtDepth(m_Position.z, &x, &y, &t) || !(t > 0.0f) ||
        !(std::fabs(x - m_Position.x) < IN_THE_WAY))
        return;
    const CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
    // The ball is left alone if this team hit it last or if the partner has already selected a
    // shot for it.
    const bool partnersBall =
        (m_pTeam && m_pTeam->HasPlayer(m_pBall->m_Hitter)) || (partner && partner->bShotSelected);
    if (gc_GameState.IsSingles() || !partnersBall)
    {
        FindLastDitchShot(1, 0);
        m_ShotType = 1;
        return;
    }
    // Crouching is tested before ducking because heights above 1.4 also exceed 0.95. So 0.3 m is
    // jumped, 1.0 ducked, 1.6 crouched under, and 0.7 sidestepped away from the ball: at end 0, a
    // ball at larger x sends the player left, and at end 1, where left and right swap, it sends
    // him right.
    int32_t dodge;
    if (y < DODGE_JUMP_BELOW)
        dodge = seqJUMPUP;
    else if (y > DODGE_CROUCH_ABOVE)
        dodge = seqCROUCH;
    else if (y > DODGE_DUCK_ABOVE)
        dodge = seqDUCK;
    else if ((m_Position.x < x) == (m_CourtEnd == 1))
        dodge = seqSTEPRIGHT;
    else
        dodge = seqSTEPLEFT;
    SetSeq(dodge, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
}

// Runs each frame in stateSERVING. It brings a slowed serve animation up to speed, then waits out
// the meter's delay and moves the meter.
void CPlayer::StepServe(float dt)
{
    const CAnimChannel* channel = CurrentChannel();
    const CSequenceData* record = GetSequenceData();
    // A serve running below normal speed returns to 1 once it reaches the sequence's first event
    // time. Both sides include their start offsets, so they are compared on the same scale.
    if (channel && record && channel->m_Speed < 1.0f &&
        channel->m_Time + channel->m_RangeStart >=
            SequenceSeconds(*record, record->m_EventTimes[0]) + record->m_StartTime)
        SetSpeed(1.0f);

    // A negative delay means the meter is running. At exactly 0 the speed is set but the meter
    // still waits one more frame.
    if (m_ServeMeterDelay >= 0.0f)
    {
        m_ServeMeterDelay -= dt;
        if (m_ServeMeterDelay <= 0.0f)
            m_ServeMeterSpeed = 1.0f;
    }
    if (m_ServeMeterDelay >= 0.0f)
        return;
    // Growth compounds while the meter rises: at 60 frames a second, 1 becomes about 1.058 after
    // one frame. A negative speed is left alone, so the way back is at a constant rate.
    if (m_ServeMeterSpeed > 0.0f)
        m_ServeMeterSpeed += dt * m_ServeMeterSpeed * SERVE_METER_RATE;
    // Whole units are added, rounded toward zero: a speed of 1.9 still moves the meter by 1.
    m_ServeMeter += std::trunc(m_ServeMeterSpeed);
    // The computer's m_ServeSpeed is chosen beforehand and the meter climbs to match it. For a
    // human it works the other way: the button press in ProcessInput derives m_ServeSpeed from the
    // meter.
    if (bComputerControlled)
    {
        if (m_ServeMeter >= m_ServeSpeed - SERVE_BASE_SPEED)
            m_ServeMeterSpeed = 0.0f;
    }
    else if (m_ServeMeter >= SERVE_METER_TOP)
    {
        // A speed of 4.5 at the top turns into -13.5, so the meter falls 53, 40, 27, 14, 1 and
        // then stops at 0.
        m_ServeMeter = SERVE_METER_TOP;
        m_ServeMeterSpeed *= SERVE_METER_RETURN;
    }
    else if (m_ServeMeterSpeed < 0.0f && m_ServeMeter <= 0.0f)
    {
        m_ServeMeter = 0.0f;
        m_ServeMeterSpeed = 0.0f;
    }
}

// Serves raise dust by time windows, the start of a run by foot height, and a stroke by foot
// height and movement; other states raise none.
void CPlayer::RaiseFootDust()
{
    ++m_FootFrame;
    RwV3d foot1;
    RwV3d foot2;
    GetBoneFramePos(&foot1, m_pAttachFrames[ATTACH_COLLISION_0]);
    GetBoneFramePos(&foot2, m_pAttachFrames[ATTACH_COLLISION_1]);
    // Each frame inside a window adds dust, so a window of 0.03 s yields about two puffs per foot
    // at 60 frames a second.
    if (IsServe(m_Seq))
    {
        const float t = GetCurrentTime();
        if (Within(t, SERVE_DUST_BOTH[0]) || Within(t, SERVE_DUST_BOTH[1]))
        {
            AddDust(foot1);
            AddDust(foot2);
        }
        else if (Within(t, SERVE_DUST_FIRST))
        {
            AddDust(foot1);
        }
        return;
    }
    if (m_State == stateSTARTRUN)
    {
        for (const RwV3d* foot : {&foot1, &foot2})
        {
            if (foot->y >= 0.0f && foot->y < DUST_HEIGHT)
                AddDust(*foot);
        }
        return;
    }
    if (m_State != stateHITTING)
        return;
    if (foot1.y < DUST_HEIGHT)
    {
        // These are the positions ScuffFeet stored on its last run, normally the previous frame.
        const RwV3d& last1 = m_LastFootPos[0];
        RwV3d& last2 = m_LastFootPos[1];
        if (last1.y < DUST_HEIGHT)
        {
            if (foot1.x - last1.x > DUST_STEP || foot1.z - last1.z > DUST_STEP)
                AddDust(foot1);
            if (foot2.x - last2.x > DUST_STEP || foot2.z - last2.z > DUST_STEP)
                AddDust(foot2);
            last2 = foot2;
        }
        else
        {
            // The foot was in the air before and has just landed, so no distance is required.
            AddDust(foot1);
        }
    }
    if (foot2.y < DUST_HEIGHT)
        AddDust(foot2);
}

// Called in stateHITTING with a ball present. It decides whether the swing is at its moment and,
// if the racket reaches the ball, returns it.
void CPlayer::TestContact()
{
    // The previous position is kept so that a fast swing that passes the ball between two frames
    // still counts as reaching it.
    m_PrevRacketPos = m_RacketPos;
    GetRacketPoint(&m_RacketPos);
    bAtContact = AtPerfectShot(true);
    if (!bAtContact)
        return;
    // The ball is not heading for this end, so there is nothing to hit and the swing goes straight
    // to its follow-up state.
    if (m_pBall->m_TargetEnd != m_CourtEnd)
    {
        SetState(stateSHOT);
        return;
    }
    if (Sign(m_pBall->m_Position.z) != Sign(m_Position.z))
    {
        PlayerDebugPrintf(m_PlayerIndex + 1,
                          "HELP! %s wants to hit the ball but its on the other side of the court!\n",
                          GetName());
        return;
    }
    if (!WithinReach(m_pBall->m_Position, m_RacketPos) && !WithinReach(m_pBall->m_Position, m_PrevRacketPos))
        return;
    // A human's swing connects only if a shot button was pressed; RallyInput sets the flag.
    if (bComputerControlled || bHitTheBallPressed)
        ReturnBall();
}

// A scuff needs a foot crossing the height limit downward between two stored positions, so a foot
// resting on the ground does not mark again.
void CPlayer::ScuffFeet()
{
    const uint32_t frame = GetMainLoop().GetFrameCounter();
    for (int32_t foot = 0; foot < 2; ++foot)
    {
        RwV3d p;
        GetBoneFramePos(&p, m_pAttachFrames[foot == 0 ? ATTACH_COLLISION_0 : ATTACH_COLLISION_1]);
        // Frame stamps wrap: their difference is taken unsigned.
        if (p.y <= SCUFF_HEIGHT && m_LastFootPos[foot].y >= SCUFF_HEIGHT &&
            frame - m_LastScuffFrame[foot] > SCUFF_FRAMES)
        {
            gc_Court.AddScuffMark(p, 0);
            if (m_Mode == modeRALLY && gc_Court.m_SurfaceKind == SURFACE_CONCRETE)
            {
                const int32_t pitch = (rt::Rand() & 1) ? 21000 : 24000;
                gc_Sound.PlaySample3D(SAMPLE_SQUEAK, p.x, 0.0f, p.z, 0, SQUEAK_VOLUME, pitch);
            }
            m_LastScuffFrame[foot] = frame;
        }
        // Stored whether or not a scuff was made; otherwise the next crossing would be judged
        // against an old position.
        m_LastFootPos[foot] = p;
    }
}

// End 1 lies at negative z and end 0 at positive z, so the net and back limits are mirrored. The
// position is set only if a limit changed it.
void CPlayer::KeepInBounds()
{
    RwV3d p = m_Position;
    if (m_CourtEnd == 1)
    {
        if (p.z > -BOUND_NET_Z)
            p.z = -BOUND_NET_Z;
        if (p.z < -BOUND_BACK_Z)
            p.z = -BOUND_BACK_Z;
    }
    else if (m_CourtEnd == 0)
    {
        if (p.z < BOUND_NET_Z)
            p.z = BOUND_NET_Z;
        if (p.z > BOUND_BACK_Z)
            p.z = BOUND_BACK_Z;
    }
    if (p.x < -BOUND_X)
        p.x = -BOUND_X;
    if (p.x > BOUND_X)
        p.x = BOUND_X;
    if (p.x != m_Position.x || p.z != m_Position.z)
        SetPosition(p);
    // While a side run is coming to a stop, the edge flags keep their earlier values.
    if (m_State == stateWAITING && (m_Seq == seqSTOPRUNLEFT || m_Seq == seqSTOPRUNRIGHT))
        return;
    // Right and left here mean +x and -x at both ends, not the player's own sides. The input code
    // uses these flags to refuse further steps outward, 1 m before the hard clamp.
    bHardRight = p.x >= HARD_EDGE_X;
    bHardLeft = p.x <= -HARD_EDGE_X;
}

// Returns false only when the marker has shrunk away with INDICATORS off; cases where no marker
// applies return true.
bool CPlayer::UpdateMarker()
{
    CTennisApp* app = GetTennisApp();
    // m_PlayerNumber counts from 1, and the range check here guards the array index below.
    if (bComputerControlled || m_PlayerNumber < 1 || m_PlayerNumber > APP_NUM_PLAYERS || !m_pBall || !app ||
        app->IsCutSceneRunning() || app->IsReplayPlaying())
        return true;
    RpClump* marker = app->m_IndicatorModels[m_PlayerNumber - 1];
    if (!marker)
        return true;
    const bool inPlay = m_pBall->m_InPlay;
    // A ball in play that is called out, with INDICATORS on, matches no branch, and the scale
    // holds. The steps are per frame, and the 0.75 and 1.29 thresholds snap to the end values so
    // rounding cannot build up.
    if (inPlay && m_pBall->m_LineCall == LINE_CALL_IN && gc_GameState.GetIndicators())
    {
        m_IndicatorScale -= 0.05f;
        if (m_IndicatorScale <= 0.75f)
            m_IndicatorScale = MARKER_SMALL;
    }
    else if (inPlay && !gc_GameState.GetIndicators())
    {
        if (m_IndicatorScale <= 0.1f)
            return false;
        m_IndicatorScale -= 0.1f;
    }
    else if (!inPlay)
    {
        m_IndicatorScale += 0.1f;
        if (m_IndicatorScale >= 1.29f)
            m_IndicatorScale = MARKER_LARGE;
    }
    const float s = m_IndicatorScale;
    ClumpSetPosition(marker, m_Position.x, 0.0f, m_Position.z);
    ClumpRotateY(marker, m_IndicatorRotation, 0);
    ClumpScale(marker, s, 1.0f, s);
    // The smaller the marker, the faster it spins: 1.5 degrees a frame at scale 1.3 and 3.3 at
    // 0.7.
    m_IndicatorRotation += (1.8f - s) * 3.0f;
    if (m_IndicatorRotation > 360.0f)
        m_IndicatorRotation -= 360.0f;
    return true;
}

// Walking and stroke timing take turns: while bDoneCalculation is set the player heads for the
// destination, and neither the backswing nor the stroke may start.
void CPlayer::DoAIStuff(float dt)
{
    Trace(10, TRACE_PLAYER, "CPlayer::DoAIStuff() Entered\n");
    if (bDoneCalculation)
        MoveToDestination();
    if (m_Mode != modeRALLY)
        m_AI_Time = 0.0f;

    if (m_TimeToContact > 0.0f)
    {
        m_TimeToContact -= dt;
        // For a human this is the deadline for pressing a shot button; passing it without a press
        // turns the swing into a miss.
        if (!bComputerControlled && m_TimeToContact <= 0.0f)
        {
            if (!bHitTheBallPressed)
            {
                PlayerDebugPrintf(m_PlayerIndex + 1, "DAIS. User not pressed shot button. Missing Instead\n");
                SetState(stateMISSED);
            }
            m_TimeToContact = 0.0f;
        }
    }

    // m_AI_Time counts down to the stroke; 0 is none.
    if (m_AI_Time != 0.0f)
    {
        m_AI_Time -= dt;
        // This comes before the expiry test because StartBackswing adds the backswing's length to
        // m_AI_Time, which can lift a count that has just run out back above zero.
        if (!bDoneCalculation && !bBackSwinging && m_BackswingTime > 0.0f)
            StartBackswing();
        if (m_AI_Time <= 0.0f && !bDoneCalculation)
        {
            bMoving = true;
            if (m_State != stateRUNTOSHOT)
                SetState(stateHITTING);
            m_AI_Time = 0.0f;
        }
    }
    Trace(10, TRACE_PLAYER, "CPlayer::DoAIStuff() Exiting\n");
}

// Distances are refreshed first, then the state decides: a standing player sets off or has
// arrived, and a moving one keeps its heading on the target.
void CPlayer::MoveToDestination()
{
    UpdateAIStuff();
    Trace(10, TRACE_PLAYER, "CPlayer::NearEnough() Entered\n");
    const float d = std::sqrt(m_AI_DistSq);
    const bool rally = m_Mode == modeRALLY;
    const bool nearEnough = d < (rally ? NEAR_IN_RALLY : NEAR_ELSEWHERE);
    Trace(10, TRACE_PLAYER, "CPlayer::NearEnough() Exiting\n");
    switch (m_State)
    {
    case stateWAITING:
    case stateSERVING:
        if (nearEnough)
        {
            ReachedTarget();
        }
        else if (!rally)
        {
            SetTargetRotation(m_AI_Heading);
            SetState(stateWALKING);
        }
        else if (!bComputerControlled)
        {
            // A human is not run to the ball from a standstill in a rally; the stick starts the
            // run through RallyMovement.
            ReachedTarget();
        }
        else if (d > RUN_DISTANCE)
        {
            SetState(stateSTARTRUN);
            const CSequenceData* stroke = SequenceRecord(m_ShotSeq);
            if (stroke && stroke->m_Kind == 2 && (stroke->m_ShotFlags & shotRUNNING))
                SetTargetSpeed(GetRunSpeed() * RUNNING_STROKE_SPEED * ShotSpeed);
            SetTargetRotation(m_AI_Heading);
        }
        else
        {
            SetState(stateSIDERUN);
        }
        break;
    case stateWALKING:
    case stateSTARTRUN:
    {
        if (nearEnough)
        {
            ReachedTarget();
            break;
        }
        const CSequenceData* current = GetSequenceData();
        // The heading is left alone during a sequence of kind 3 unless m_AnimationSet is non-zero.
        if ((!current || current->m_Kind != 3 || m_AnimationSet) && m_TargetRotation != m_AI_Heading)
            SetTargetRotation(m_AI_Heading);
        break;
    }
    default:
        break;
    }
}

// The share is the backswing's length over the time left including it. With a 0.5 s backswing and
// m_AI_Time at 0.2, it is 0.5 / 0.7 = 0.714, so the swing starts and m_AI_Time becomes 0.7.
void CPlayer::StartBackswing()
{
    // NUM_SEQUENCES stands for no stroke chosen.
    if (m_ShotSeq == NUM_SEQUENCES)
    {
        PlayerDebugPrintf(m_PlayerIndex + 1, "DAIS. Trying to backswing with no shotseq selected!!!!!!\n");
        return;
    }
    // A stroke already later than its backswing has no share to fill.
    const float left = m_AI_Time + m_BackswingTime;
    if (!(left > 0.0f))
        return;
    const float r = m_BackswingTime / left;
    if (!(r > BACKSWING_SHARE))
        return;
    m_AI_Time += m_BackswingTime;
    SetSeq(m_ShotSeq, 0.0f, r, m_BackswingTime, 0.0f, 0.0f);
    SetTargetRotation(ShotAngle);
    bBackSwinging = true;
    // The remaining distance is covered by a slide lasting as long as the stroke's countdown;
    // height is zeroed so the player stays level.
    RwV3d offset;
    RwV3dSub(&offset, &m_AI_Destination, &m_Position);
    offset.y = 0.0f;
    Slide(m_AI_Time, &offset);
}

void CPlayer::UpdateAIStuff()
{
    Trace(10, TRACE_PLAYER, "CPlayer::UpdateAIStuff() Entered\n");
    RwV3dSub(&m_AI_Delta, &m_AI_Destination, &m_Position);
    m_AI_DistSq = m_AI_Delta.x * m_AI_Delta.x + m_AI_Delta.z * m_AI_Delta.z;
    // With x as the first argument, heading 0 points along +z and 90 along +x.
    m_AI_Heading = WrapHeading(std::atan2(m_AI_Delta.x, m_AI_Delta.z) * RADIANS_TO_DEGREES);
    // Exactly on the target there is no heading to take, as atan2 of two zeros gives 0, so the old
    // direction is kept.
    if (bDoneCalculation && (m_AI_Delta.x != 0.0f || m_AI_Delta.z != 0.0f) &&
        (m_State == stateWALKING || m_State == stateSTARTRUN))
        SetDirection(m_AI_Heading);
    Trace(10, TRACE_PLAYER, "CPlayer::UpdateAIStuff() Exiting\n");
}

// Points into the player, so the value changes as the player moves or is given a new destination.
// A human's stick walk target is not reported; the current position is.
const RwV3d* CPlayer::GetPlannedPosition() const
{
    return bDoneCalculation && bComputerControlled ? &m_AI_Destination : &m_Position;
}
