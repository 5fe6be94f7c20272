// The state machine: entering a state starts its sequences and sets the
// movement speed and facing; the ends, events and trigger of the sequences
// continue or leave the state.
#include "player/player.h"

#include <algorithm>
#include <cmath>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "assets/player_profile.h"
#include "character/anim_channel.h"
#include "controls/psx_pad.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player_sequences.h"
#include "player/strategy_map.h"

namespace
{
constexpr uint32_t TRACE_PLAYER = 0x40000u;
// The unnamed "come out of run into a puff".
constexpr int32_t SEQ_RUN_PUFF = 15;
// RandomSway and NetPlayerWaits index this with a random number modulo 4, so its length must match
// those draws.
constexpr int32_t SWAYS[4] = {seqSWAY, seqSWAY1, seqSWAY2, seqSWAYINRALLY};
// A run ending after more than this many metres since its start, sideways to
// the forward angle, comes out of the run.
constexpr float STOP_RUN_DISTANCE = 0.5f;
constexpr float STOP_RUN_MIN_ANGLE = 45.0f;
// Both limits apply to either side of the forward angle. A heading 90 degrees off it comes out of
// the run; one 20 or 160 degrees off does not.
constexpr float STOP_RUN_MAX_ANGLE = 135.0f;
// A net player this far or more off the centre line looks across; closer, it
// ducks.
constexpr float NET_SIDE_X = 1.0f;
// The speed of a net player's sway: 0.9 up to 1.0.
constexpr float NET_SWAY_SPEED = 0.9f;
constexpr float NET_SWAY_SPREAD = 327675.0f;
constexpr float STAND_SLIDE_TIME = 0.2f;
// Where the dash resumes after each turn, and the turns' rotation (degrees).
struct CTurn
{
    int32_t m_Sequence;
    float m_DashStart;
    // OnSequenceEvent adds this to the player's rotation and gives the animation channel the
    // opposite yaw, so its sign must agree with the way the sequence turns.
    float m_Rotation;
};
constexpr CTurn TURNS[] = {
    {seqRUNROTATELEFT, 0.288f, 80.0f},
    {seqRUNROTATERIGHT, 0.58f, -80.0f},
    {seqRUNABOUTTURNLEFT, 0.565f, 170.0f},
    {seqRUNABOUTTURNRIGHT, 0.198f, -170.0f},
};
// The fastest a stroke may be played, by difficulty level 1..3.
constexpr float COMPUTER_SPEED_LIMITS[3] = {2.2f, 2.6f, 3.0f};
// The order is the reverse of the computer's: at level 1 a human may play at up to 3.0 and a
// computer player at 2.2, and at level 3 the two values are swapped.
constexpr float HUMAN_SPEED_LIMITS[3] = {3.0f, 2.6f, 2.2f};
constexpr float MAX_STROKE_BLEND = 0.2f;
constexpr float SWAY_JUMP_RESTART = 2.936f;
// After a stroke a computer player recovers for 1.5 s less its roster speed,
// scaled by its progress.
constexpr float RECOVER_BASE = 1.5f;
constexpr float DASH_PROGRESS_SPEED = 0.3f;
// Rumble of a human's poor stroke and of a dive: motor, strength, duration.
constexpr int32_t RUMBLE_MOTOR = 1;
constexpr uint32_t RUMBLE_STRENGTH = 1;
constexpr uint32_t RUMBLE_POOR_SHOT = 13;
constexpr uint32_t RUMBLE_DIVE = 20;

struct CStateName
{
    int32_t m_State;
    const char* m_Name;
};
constexpr CStateName STATE_NAMES[] = {
    {stateNONE, "stateNONE"},           {stateWAITING, "stateWAITING"},
    {stateWALKING, "stateWALKING"},     {stateSTEPLEFT, "stateSTEPLEFT"},
    {stateSTEPRIGHT, "stateSTEPRIGHT"}, {stateSTARTRUN, "stateSTARTRUN"},
    {stateSTOPPING, "stateSTOPPING"},   {stateBOUNCEBALL, "stateBOUNCEBALL"},
    {stateSERVING, "stateSERVING"},     {stateHITTING, "stateHITTING"},
    {stateMISSED, "stateMISSED"},       {stateSIDERUN, "stateSIDERUN"},
    {stateSHOT, "stateSHOT"},           {stateTRIUMPH, "stateTRIUMPH"},
    {stateRUNTOSHOT, "stateRUNTOSHOT"},
};

bool IsSway(int32_t sequence)
{
    return std::ranges::find(SWAYS, sequence) != std::end(SWAYS);
}

// Returns a pointer into the constant table, or null when the sequence is not one of the turns.
const CTurn* FindTurn(int32_t sequence)
{
    const auto turn = std::ranges::find(TURNS, sequence, &CTurn::m_Sequence);
    return turn == std::end(TURNS) ? nullptr : &*turn;
}

float NetSwaySpeed()
{
    // A draw of 16384 adds about 0.05 and gives a speed of 0.95.
    return NET_SWAY_SPEED + static_cast<float>(rt::Rand() % 65536) / NET_SWAY_SPREAD;
}

float SpeedLimit(bool computer)
{
    int32_t level = gc_GameState.GetDifficultyLevel();
    // The level indexes a three-entry table, so a value outside 1..3 falls back to 2, where both
    // kinds of player have the limit 2.6.
    if (level < 1 || level > 3)
        level = 2;
    return (computer ? COMPUTER_SPEED_LIMITS : HUMAN_SPEED_LIMITS)[level - 1];
}
} // namespace

// A known state returns a constant string and leaves the buffer untouched. An unknown one is
// formatted into the caller's buffer, so the result lasts no longer than that buffer.
const char* CPlayer::GetStateName(int32_t state, char* buffer, size_t size)
{
    const auto named = std::ranges::find(STATE_NAMES, state, &CStateName::m_State);
    if (named != std::end(STATE_NAMES))
        return named->m_Name;
    rt::FormatBounded(buffer, size, "<undefined: %d>", state);
    return buffer;
}

// Asking for the current state does nothing. Code that must run the entry again first sets m_State
// to stateNONE, as WaitingSequenceEnded does.
void CPlayer::SetState(int32_t state)
{
    // Two buffers are needed because both states may be unknown in the same trace call, and a
    // shared one would show the same text twice.
    char requested[PLAYER_STATE_TEXT_SIZE];
    char current[PLAYER_STATE_TEXT_SIZE];
    Trace(10, TRACE_PLAYER, "SetState( %s ) called for %s (previous state %s)\n",
          GetStateName(state, requested, sizeof requested), GetName(),
          GetStateName(m_State, current, sizeof current));
    if (state == m_State)
        return;
    if (state == stateSIDERUN)
        state = stateSTARTRUN;
    const int32_t previous = m_State;
    // The new state is stored before its entry runs because an entry can call SetState itself.
    // EnterHitting may fall back to waiting or stopping, and storing the state afterwards would
    // overwrite that choice.
    m_State = state;
    EnterState(state, previous);
}

// States without a case, such as stateRUNTOSHOT, start no sequence and leave speed and facing as
// they were.
void CPlayer::EnterState(int32_t state, int32_t previous)
{
    switch (state)
    {
    case stateWAITING:
        EnterWaiting(previous);
        break;
    case stateWALKING:
        // The values after the sequence are start position, speed, blend time, and the start and
        // end of the range to play, as the call in EnterHitting shows.
        SetSeq(seqWALK, 0.0f, 0.0f, 0.3f, 0.0f, 0.0f);
        SetTargetSpeed(gc_GameState.GetSpeedFactor() * m_WalkingSpeed);
        break;
    case stateSTEPLEFT:
    case stateSTEPRIGHT:
        SetSeq(state == stateSTEPLEFT ? seqSTEPLEFT : seqSTEPRIGHT, 0.0f, 0.0f, 0.3f, 0.0f, 0.0f);
        SetTargetSpeed(gc_GameState.GetSpeedFactor() * m_WalkingSpeed * 1.5f);
        break;
    case stateSTARTRUN:
    {
        // EnterWaiting measures the length of the run from this point. A run that begins while a
        // stop-run sequence is still playing keeps the earlier start, so the distance goes on
        // counting.
        if (m_Seq != seqSTOPRUNLEFT && m_Seq != seqSTOPRUNRIGHT)
            m_TurnStartPos = m_Position;
        SetSeq(seqSTARTRUNFORWARD, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f);
        // OnAnimTrigger starts the dash.
        if (const CSequenceData* record = SequenceRecord(seqSTARTRUNFORWARD))
            SetTriggerTime(SequenceSeconds(*record, record->m_EventTimes[2]));
        break;
    }
    case stateSTOPPING:
        SetSeq(SEQ_RUN_PUFF, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        bDoneCalculation = false;
        break;
    case stateBOUNCEBALL:
        // The type is added to the first bounce sequence, so the bounce sequences must stay
        // consecutive in the enumeration, in the same order as the serve sequences used below.
        SetSeq(seqBOUNCE + ServeType(), 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        SetTargetRotation(GetForwardAngle());
        // Remembered so that OnEndOfSequence can slide the player back here after a bounce cycle
        // has moved him.
        m_StandPosition = m_Position;
        SetTargetSpeed(0.0f);
        break;
    case stateSERVING:
    {
        const int32_t serve = seqSERVE + ServeType();
        SetSeq(serve, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        // Serve type 1 is played turned 45 degrees from the forward angle; the others face
        // straight ahead.
        SetTargetRotation(GetForwardAngle() - (ServeType() == 1 ? 45.0f : 0.0f));
        SetTargetSpeed(0.0f);
        // The tilt is passed with the time to the ball contact, so it is tied to the moment of the
        // hit rather than to the end of the serve.
        if (const CSequenceData* record = SequenceRecord(serve))
            SetHeldClumpTilt(record->m_Contact.m_C12, SequenceSeconds(*record, record->m_Contact.m_Time));
        break;
    }
    case stateHITTING:
        EnterHitting();
        break;
    case stateMISSED:
        SetStaticBlend();
        SetSeq((m_ShotFlags & shotFOREHAND) ? seqMISSEDRIGHT : seqMISSEDLEFT1, 0.0f, 1.5f, 0.5f, 0.0f, 0.0f);
        SetTargetRotation(GetForwardAngle());
        break;
    case stateSHOT:
        EnterShot(previous);
        break;
    case stateTRIUMPH:
        SetSeq(seqTRIUMPH, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        SetTargetSpeed(0.0f);
        break;
    default:
        break;
    }
}

// Limits the type to 0..3 because it is used as an offset into the sequence numbers; anything else
// becomes type 0.
int32_t CPlayer::ServeType() const
{
    return m_ServeBounceType >= 0 && m_ServeBounceType <= 3 ? m_ServeBounceType : 0;
}

// Coming out of a run may play a stop-run sequence and return early, before the stand position,
// speed and facing are set. When that sequence ends, WaitingSequenceEnded normally enters this
// state again from stateNONE, which skips the run test and reaches the rest.
void CPlayer::EnterWaiting(int32_t previous)
{
    if (previous == stateSTARTRUN)
    {
        PartnerRepositions();
        const float moved = std::hypot(m_Position.x - m_TurnStartPos.x, m_Position.z - m_TurnStartPos.z);
        const float off = WrapHeading(m_Direction - GetForwardAngle());
        // With 2 m covered and a heading 90 degrees from forward, this picks the left stop; at -90
        // degrees the next test picks the right one. A run of 0.3 m takes neither.
        if (moved > STOP_RUN_DISTANCE && off > STOP_RUN_MIN_ANGLE && off < STOP_RUN_MAX_ANGLE)
        {
            SetSeq(seqSTOPRUNLEFT, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f);
            return;
        }
        if (moved > STOP_RUN_DISTANCE && off > -STOP_RUN_MAX_ANGLE && off < -STOP_RUN_MIN_ANGLE)
        {
            SetSeq(seqSTOPRUNRIGHT, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f);
            return;
        }
    }
    // The placeholder sequence tells NetPlayerWaits that the state is being entered and that no
    // sequence has just ended.
    if (!NetPlayerWaits(seqNOTAPLAYERSEQUENCE))
    {
        if ((m_Mode == modeREADYTORECEIVE && !bNetPlayer) ||
            (m_Mode == modeRALLY && m_pBall && !m_pBall->m_InPlay))
            PlayReceiving();
        else
            RandomSway(1.0f, m_Seq == seqSTOPRUNLEFT || m_Seq == seqSTOPRUNRIGHT ? 0.12f : 0.2f);
    }
    m_StandPosition = m_Position;
    SetTargetSpeed(0.0f);
    SetTargetRotation(GetForwardAngle());
}

// Picks the pose of a net player whose partner is serving or about to serve. Returns false without
// changing anything in all other cases, and the caller must then choose a sequence itself.
bool CPlayer::NetPlayerWaits(int32_t ended)
{
    if (!bNetPlayer || !m_pTeam)
        return false;
    const CPlayer* partner = m_pTeam->GetPartner(this);
    if (!partner || (partner->m_Mode != modeSERVING && partner->m_Mode != modeREADYTOSERVE))
        return false;
    const float partnerX = partner->m_Position.x;
    const float x = m_Position.x;
    // Across means that the two partners are on opposite sides of the centre line: with the
    // partner at x = 2, a player at x = -1.5 is across on the left.
    const bool acrossLeft = partnerX > 0.0f && x < -NET_SIDE_X;
    const bool acrossRight = partnerX < 0.0f && x > NET_SIDE_X;
    if (acrossLeft || acrossRight)
    {
        // The same side of the court lies to the player's left at one end and to his right at the
        // other, so the court end decides which look is used.
        const int32_t look = (acrossLeft && m_CourtEnd == 1) || (acrossRight && m_CourtEnd == 0)
                                 ? seqSWAYLOOKLEFT
                                 : seqSWAYLOOKRIGHT;
        // On entry the look comes first, unless it is already playing.
        if (ended == seqNOTAPLAYERSEQUENCE && m_Seq != look)
        {
            SetSeq(look, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        }
        else
        {
            int32_t sway;
            // After some other sequence has ended, the look has one chance in five. After the look
            // itself, or on entry while it plays, a sway is certain, so the look does not directly
            // follow itself.
            if (ended != seqNOTAPLAYERSEQUENCE && ended != look)
            {
                const int32_t pick = rt::Rand() % 5;
                sway = pick < 4 ? SWAYS[pick] : look;
            }
            else
            {
                sway = SWAYS[rt::Rand() % 4];
            }
            SetSeq(sway, 0.0f, NetSwaySpeed(), 0.2f, 0.0f, 0.0f);
        }
    }
    else if (std::fabs(x) < NET_SIDE_X)
    {
        Trace(5, TRACE_PLAYER, "%s ducking\n", GetName());
        SetSeq(seqDUCK, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
    }
    else
    {
        Trace(5, TRACE_PLAYER, "%s starting to crouch\n", GetName());
        // Reached for example with the partner at x = 2 and this player at x = 1.5: both on the
        // same side, and too far out to duck.
        SetSeq(seqCROUCH, -1.2f, 0.0f, 0.2f, 1.25f, 0.0f);
        m_BounceAtEnd = true;
    }
    SetTargetRotation(GetForwardAngle());
    return true;
}

void CPlayer::PlayReceiving()
{
    SetSeq(seqRECEIVING, -1.9f, 0.0f, 0.2f, 1.96f, 2.43f);
    m_BounceAtEnd = true;
}

void CPlayer::RandomSway(float speed, float blendTime)
{
    SetSeq(SWAYS[rt::Rand() % 4], 0.0f, speed, blendTime, 0.0f, 0.0f);
}

void CPlayer::SlideBackToStand(float time)
{
    RwV3d offset;
    // The offset runs from the present position to the stand position. With the stand at x = 3.0
    // and the player at 3.2, he slides by -0.2.
    RwV3dSub(&offset, &m_StandPosition, &m_Position);
    Slide(time, &offset);
}

// Lets a waiting computer partner take a new place when a human in doubles ends a run or starts a
// stroke. It needs a rally, a ball in play and a computed flight; if the strategy map gives no
// spot, the partner keeps his present target.
void CPlayer::PartnerRepositions()
{
    if (bComputerControlled || gc_GameState.IsSingles() || !m_pTeam)
        return;
    CPlayer* partner = m_pTeam->GetPartner(this);
    if (!partner || !partner->bComputerControlled || partner->m_State != stateWAITING ||
        partner->m_Mode != modeRALLY || !partner->m_pStrategyMap)
        return;
    if (!m_pBall || !m_pBall->m_InPlay || CBall::GetFlightTable().m_StepCount <= 0)
        return;
    if (const RwV3d* spot = partner->m_pStrategyMap->GetMovePosition(partner))
        partner->SetAITarget(spot->x, spot->y, spot->z, 0.0f);
}

float CPlayer::DashSpeed() const
{
    // A computer player at progress 0.5 dashes 0.15 faster than his run speed; a human gets no
    // addition.
    return GetRunSpeed() + (bComputerControlled ? DASH_PROGRESS_SPEED * GetDifficultyProgress(true) : 0.0f);
}

// Fits the selected stroke to the ball: t is the time left to the contact, and ratio is the
// playing speed that brings the animation to its contact point in that time. With the contact at
// 0.6 s and m_AI_Time at -0.2, t is 0.4 and the stroke plays at 1.5.
void CPlayer::EnterHitting()
{
    const CSequenceData* record = SequenceRecord(m_ShotSeq);
    if (!record)
    {
        // An unbound stroke counts as none.
        DebugPrintf("SS HITTING. No shot sequence selected. Waiting instead\n");
        // NUM_SEQUENCES marks that no stroke is selected.
        m_ShotSeq = NUM_SEQUENCES;
        SetState(stateWAITING);
        m_AI_Time = 0.0f;
        return;
    }
    PartnerRepositions();
    // A record of another kind is only reported; the stroke is still played.
    if (record->m_Kind != 2)
        DebugPrintf("ERROR.Non-shot sequence %s set in m_ShotSeq\n", GetSequenceName(m_ShotSeq));

    const bool running = (record->m_ShotFlags & shotRUNNING) != 0;
    const float contact = SequenceSeconds(*record, record->m_Contact.m_Time);
    const float late = SequenceSeconds(*record, record->m_EventTimes[0]);
    float t = contact + m_AI_Time;
    // The part of the backswing already played no longer takes up time before the contact.
    if (bBackSwinging)
        t -= m_BackswingTime;
    if (running && ShotTime != 0.0f)
        t -= ShotTime;
    else if (bShotLate)
        t -= late;

    float ratio = 0.0f;
    float blend = 0.0f;
    float rangeStart = record->m_StartTime;
    bool timeLeft = t > 0.0f;
    if (timeLeft)
    {
        if (ShotSpeed == 1.0f || ShotSpeed <= 0.0f)
        {
            ratio = contact / t;
            if (bShotLate)
            {
                // A late stroke skips its opening part, so the range starts later and less
                // animation remains. With the contact at 0.6, late at 0.2 and m_AI_Time at 0, 0.4
                // s of animation fills 0.4 s and the ratio is 1.
                rangeStart += late;
                ratio = (contact - late) / t;
            }
        }
        else
        {
            const float denominator = (contact - ShotTime) / ShotSpeed + m_AI_Time;
            // Tested again because a positive t does not ensure a positive divisor. With 0.6 s of
            // animation at ShotSpeed 2 and m_AI_Time at -0.4, t may be 0.2 while the divisor is
            // -0.1.
            timeLeft = denominator > 0.0f;
            ratio = timeLeft ? (contact - ShotTime) / denominator : 0.0f;
        }
    }
    if (!timeLeft)
    {
        DebugPrintf("SS HITTING. Time to shot is (%f). Waiting instead\n", t);
        SetState(stateWAITING);
    }
    else
    {
        if (bBackSwinging)
        {
            // The stroke is already running, so just the rest up to the contact is timed. With the
            // contact at 0.7 and 0.3 already played, 0.4 s remains.
            ratio = (contact - m_BackswingTime) / t;
            m_BackswingTime = 0.0f;
        }
        else
        {
            // The blend takes at most half of the time to the contact, so the stroke is fully
            // blended in before the hit: 0.15 s when t is 0.3, and 0.2 s when t is 1.
            blend = std::min(MAX_STROKE_BLEND, t / 2.0f);
        }
        // A ratio of 2.5 passes at level 2, but stops a human at level 3, where the limit is 2.2.
        if (ratio > SpeedLimit(bComputerControlled))
        {
            DebugPrintf("SS HITTING. Animation speed too fast (%f). Stopping instead\n", ratio);
            SetState(stateSTOPPING);
            return;
        }
        // The shot type selects which tilt of the contact record is used; the other types set
        // none. The tilt is timed to the contact by t.
        if (m_ShotType == 1)
            SetHeldClumpTilt(record->m_Contact.m_C12, t);
        else if (m_ShotType == 3)
            SetHeldClumpTilt(record->m_Contact.m_C8, t);
        else if (m_ShotType == 4)
            SetHeldClumpTilt(record->m_Contact.m_C4, t);
        SetTargetRotation(running ? ShotAngle : GetForwardAngle());
        if (!bBackSwinging)
        {
            // The slide lasts exactly until the contact, so the player reaches his destination as
            // he hits. Body strokes are left where they stand.
            if (!(record->m_ShotFlags & shotBODY))
            {
                RwV3d offset;
                RwV3dSub(&offset, &m_AI_Destination, &m_Position);
                // The height is dropped so that the slide moves the player over the ground only.
                offset.y = 0.0f;
                Slide(t, &offset);
            }
            SetSeq(m_ShotSeq, running ? ShotTime : 0.0f, ratio, blend, rangeStart, record->m_EndTime);
        }
        else
        {
            // The backswing is part of this stroke, so its speed is changed in place; starting the
            // sequence again would replay the backswing.
            SetSpeed(ratio);
            bBackSwinging = false;
        }
        bStartingShot = true;
    }
    SetTargetSpeed(0.0f);
    // The selection and its timing are used up here, whether the stroke started or the player went
    // back to waiting.
    m_ShotSeq = NUM_SEQUENCES;
    m_AI_Time = 0.0f;
}

// After a hit or a serve, the sequence already playing continues as the follow-through. From other
// states, m_ShotSeq is started here and the recovery lasts as long as its range.
void CPlayer::EnterShot(int32_t previous)
{
    if (previous != stateHITTING && previous != stateSERVING)
    {
        SetSeq(m_ShotSeq, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        const CSequenceData* record = SequenceRecord(m_ShotSeq);
        m_RecoverTime = record ? record->m_EndTime - record->m_StartTime : 0.0f;
    }
    else
    {
        // A profile speed of 0.9 gives 0.6 s. For a computer player at progress 0.5 this is
        // multiplied by 1.1, giving 0.66 s. Without a profile the base is 0.5 s.
        m_RecoverTime = RECOVER_BASE - (m_pProfile ? m_pProfile->m_Speed : 1.0f);
        if (bComputerControlled)
            m_RecoverTime *= 0.8f + 0.6f * GetDifficultyProgress(true);
        // Drops the speed that was chosen to meet the ball, so the follow-through plays at normal
        // pace.
        SetSpeed(1.0f);
    }
    m_ShotSeq = NUM_SEQUENCES;
}

// Decides by state what follows a finished sequence. During a cut scene the end of a sequence
// other than seqWONMATCH asks for the scene to end, and in a replay the state machine is left
// alone.
bool CPlayer::OnEndOfSequence(int32_t animIndex)
{
    Trace(10, TRACE_PLAYER, "CPlayer(%s)::OnEndOfSequence() Entered\n", GetName());
    CTennisApp* app = GetTennisApp();
    if (app && app->IsCutSceneRunning() && m_Seq != seqWONMATCH)
    {
        app->RequestEndCutScene();
        return false;
    }
    if (m_Replaying)
        return false;

    switch (m_State)
    {
    case stateWAITING:
        WaitingSequenceEnded(m_Seq);
        break;
    case stateWALKING:
        SetSeq(seqWALK, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        break;
    case stateSTARTRUN:
    {
        const CSequenceData* record = GetSequenceRecord(m_pCharFile, animIndex);
        const CTurn* turn = FindTurn(m_Seq);
        // After a turn the dash resumes at the point listed for that turn, so the running steps
        // carry on from where the turn leaves the legs.
        if (record && record->m_Kind == 3 && turn)
        {
            SetSeq(seqDASH, turn->m_DashStart, 0.0f, 0.2f, 0.0f, 0.0f);
            SetTargetSpeed(DashSpeed());
        }
        break;
    }
    case stateSTOPPING:
        DebugPrintf("EOS. Finished stopping, waiting\n");
        SetState(stateWAITING);
        break;
    case stateBOUNCEBALL:
        // The serve waits for the end of a bounce cycle, so a request made during the bounce does
        // not cut it off. The other bounce types are followed by the plain bounce.
        if (bReadyToServe)
            BeginServe();
        else if (m_Seq == seqBOUNCE)
            SlideBackToStand(STAND_SLIDE_TIME);
        else
            SetSeq(seqBOUNCE, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        break;
    case stateSERVING:
        SetStaticBlend();
        // A computer player in doubles keeps serving until its strategy walk.
        if (gc_GameState.IsSingles() || !bComputerControlled)
            SetState(stateWAITING);
        break;
    case stateHITTING:
    case stateMISSED:
        // The swing data is cleared for a hit or a miss, and then the clean-up shared with
        // stateSHOT follows.
        m_SwingTime = 0.0f;
        bShotSelected = false;
        bSearchingForShot = false;
        [[fallthrough]];
    case stateSHOT:
        bHitTheBallPressed = false;
        m_RecoverTime = 0.0f;
        SetStaticBlend();
        SetState(stateWAITING);
        bMoving = false;
        break;
    default:
        break;
    }
    Trace(10, TRACE_PLAYER, "CPlayer::OnEndOfSequence() Exiting\n");
    return false;
}

void CPlayer::WaitingSequenceEnded(int32_t ended)
{
    if (!NetPlayerWaits(ended))
    {
        if (ended == seqSTOPRUNLEFT || ended == seqSTOPRUNRIGHT)
        {
            // SetState ignores a request for the current state, so the state is cleared first.
            // EnterWaiting then sees stateNONE as the previous state and does not start another
            // stop-run.
            m_State = stateNONE;
            SetStaticBlend();
            SetState(stateWAITING);
        }
        else if (m_Mode == modeREADYTORECEIVE || (m_Mode == modeRALLY && m_pBall && !m_pBall->m_InPlay))
        {
            // The receiving pose alternates with a random sway while the player waits for the
            // serve.
            if (ended != seqRECEIVING)
                PlayReceiving();
            else
                RandomSway(1.0f, 1.0f);
        }
        else if (IsSway(ended) || ended == seqSWAYHITRIGHT || ended == seqSWAYHITLEFT)
        {
            // When a sway ends without the hit button having been pressed, no new sequence is set
            // here.
            if (bHitTheBallPressed)
                SetSeq(seqSWAYHITRIGHT, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        }
        else
        {
            RandomSway(1.0f, 1.0f);
        }
    }
    // This tests the sequence that ended, not the one just started. Sways and looks return the
    // player to his stand position; after other sequences, the place he has reached becomes the
    // new one.
    if (IsSway(ended) || ended == seqSWAYLOOKRIGHT || ended == seqSWAYLOOKLEFT)
        SlideBackToStand(STAND_SLIDE_TIME);
    else
        m_StandPosition = m_Position;
}

bool CPlayer::OnSequenceEvent(int32_t event, CSequenceData* sequence)
{
    if (!sequence)
        return false;
    if (sequence->m_Kind == 2)
    {
        const uint32_t flags = sequence->m_ShotFlags;
        // Kind 2 is a stroke. A stroke flagged both poor and dive uses the duration of the poor
        // shot.
        if (event == 3 && !bComputerControlled && m_pPad && (flags & (shotPOOR | shotDIVE)))
            m_pPad->Vibrate(RUMBLE_MOTOR, RUMBLE_STRENGTH,
                            (flags & shotPOOR) ? RUMBLE_POOR_SHOT : RUMBLE_DIVE);
    }
    else if (sequence->m_Kind == 3)
    {
        if (event == 0)
        {
            m_AnimationSet = true;
            // The distance tested by EnterWaiting counts from the latest turn, not from the start
            // of the whole run.
            m_TurnStartPos = m_Position;
            const CTurn* turn = FindTurn(m_Seq);
            const float rotation = turn ? turn->m_Rotation : 0.0f;
            SetCurrentRotation(m_CurrentRotation + rotation);
            // The two changes cancel out at this moment, so the model does not snap round. For a
            // left turn from 10 degrees, the player goes to 90 and the channel gets -80.
            if (CAnimChannel* channel = CurrentChannel())
                channel->m_RootYaw = -rotation;
            Trace(5, TRACE_PLAYER, "setting channel rotation to %.2f\n", -rotation);
        }
        else if (event == 1 && m_pCharFile)
        {
            // The turn counts as ended here.
            for (size_t i = 0; i < m_pCharFile->m_Sequences.size(); ++i)
            {
                // The event carries the record, but OnEndOfSequence takes its index in the
                // character file, so the record is looked up by address.
                if (m_pCharFile->m_Sequences[i].get() == sequence)
                {
                    OnEndOfSequence(static_cast<int32_t>(i));
                    break;
                }
            }
        }
    }
    return false;
}

// Fires at the trigger time set on entering stateSTARTRUN and passes from the first steps into the
// dash.
bool CPlayer::OnAnimTrigger(float /*time*/)
{
    if (m_Seq == seqSTARTRUNFORWARD)
    {
        float start = 0.0f;
        float blend = 0.0f;
        if (const CSequenceData* dash = SequenceRecord(seqDASH))
        {
            start = SequenceSeconds(*dash, dash->m_EventTimes[2]);
            // Event 2 of the dash gives its start and event 3 the end of the blend: with events at
            // 0.2 and 0.5 s, it starts at 0.2 and blends for 0.3. Events in reverse order give no
            // blend.
            blend = std::max(0.0f, SequenceSeconds(*dash, dash->m_EventTimes[3]) - start);
        }
        SetSeq(seqDASH, start, 1.0f, blend, 0.0f, 0.0f);
        SetTargetSpeed(DashSpeed());
    }
    else if (m_Seq == seqSWAYJUMPFORWARD)
    {
        // Played again although it plays: SetSeq would keep it running.
        const int32_t index = GetPlayerSequenceIndex(seqSWAYJUMPFORWARD);
        if (GetSequenceRecord(m_pCharFile, index))
            SetAnim(index, SWAY_JUMP_RESTART, 1.5f, 0.2f, 0.0f, 0.0f);
    }
    return false;
}

// Returns false when it has cleared one of the two listed faces, and true for any other facial
// animation, which it leaves as it is.
bool CPlayer::OnEndOfFacialAnim(int32_t facialAnim)
{
    for (int32_t facial : {FACIAL_AAARGH1, FACIAL_AAARGH2})
    {
        const int32_t index = GetFacialSequenceIndex(facial);
        // A negative index must not match, or a facialAnim of -1 could be taken for one of these
        // faces.
        if (index >= 0 && index == facialAnim)
        {
            SetFacialAnim(-1, 1.0f, 0.0f);
            return false;
        }
    }
    return true;
}
