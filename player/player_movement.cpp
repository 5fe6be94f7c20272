// Movement and turning: the speeds, turning toward a heading with dash blends
// and about-turns while running, slides, the arrival at a walk target and the
// allowed area of a human player.
#include "player/player.h"

#include <algorithm>
#include <cmath>

#include "core/trace.h"
#include "assets/char_file.h"
#include "assets/player_profile.h"
#include "character/anim_channel.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player_sequences.h"

namespace
{
// Movement runs from a stored destination to an arrival. SetAITarget records the spot and raises
// bDoneCalculation, and ReachedTarget lowers it, stops the player and lets m_Mode decide what
// follows, which may be a new mode or a second walk. In a rally the arrival is settled by the
// chosen stroke and its time instead. While a run is under way, each new heading may swap the
// running animation for a side dash or an about-turn before the heading reaches the base class.
constexpr uint32_t TRACE_PLAYER = 0x40000u;
// The run speed's factor by difficulty level 1..3; 1.0 at any other level.
constexpr float COMPUTER_RUN_FACTORS[3] = {0.85f, 1.025f, 1.18f};
constexpr float HUMAN_RUN_FACTORS[3] = {0.92f, 0.97f, 1.02f};
// A target speed is capped at this many times the run speed.
constexpr float SPEED_CAP = 1.25f;
// About-turns: only once this far from the run's start (metres) and for
// turns of more than this many degrees.
constexpr float ABOUT_TURN_DISTANCE = 0.5f;
constexpr float ABOUT_TURN_ANGLE = 140.0f;
constexpr float ABOUT_TURN_SPEED = 1.5f;
// Slides: metres per second at most, and the distance refused.
constexpr float MAX_SLIDE_SPEED = 2.0f;
constexpr float MAX_SLIDE_DISTANCE = 2.0f;
constexpr float MIN_SLIDE_TIME = 0.01f;
// Where the walk after a change of ends leads, metres from the net.
constexpr float CHANGE_ENDS_Z = 14.0f;
// The allowed area at end 0 (z > 0); end 1 mirrors z.
constexpr float SERVE_MIN_Z = 12.0f;
constexpr float SERVE_MAX_Z = 14.885f;
constexpr float SERVE_INNER_X = 0.4f;
constexpr float SERVE_OUTER_X = 3.792f;
constexpr float AREA_X = 7.9f;
constexpr float AREA_MIN_Z = 1.0f;
constexpr float AREA_MAX_Z = 18.0f;

bool IsDash(int32_t sequence)
{
    return sequence == seqDASH || sequence == seqDASHLEFT || sequence == seqDASHRIGHT;
}

} // namespace

// The factors multiply, so a missing profile or a level outside 1..3 simply contributes 1.0. At
// level 3 a computer player with a roster speed of 1.0 runs at 1.18 times m_RunningSpeed times the
// game's speed factor, a human at 1.02 times.
float CPlayer::GetRunSpeed() const
{
    const int32_t level = gc_GameState.GetDifficultyLevel();
    float difficulty = 1.0f;
    if (level >= 1 && level <= 3)
        difficulty = (bComputerControlled ? COMPUTER_RUN_FACTORS : HUMAN_RUN_FACTORS)[level - 1];
    const float roster = m_pProfile ? m_pProfile->m_Speed : 1.0f;
    return roster * m_RunningSpeed * gc_GameState.GetSpeedFactor() * difficulty;
}

// Only the upper end is limited: with a run speed of 6, a request for 9 becomes 7.5 and a request
// for 4 passes unchanged.
void CPlayer::SetTargetSpeed(float speed)
{
    Trace(10, TRACE_PLAYER, "CPlayer::SetTargetSpeed() Entered\n");
    SetMoveSpeed(std::min(speed, SPEED_CAP * GetRunSpeed()));
    Trace(10, TRACE_PLAYER, "CPlayer::SetTargetSpeed() Exiting\n");
}

// The animation is touched only in stateSTARTRUN and only while the current sequence is not of
// kind 3. The heading goes to the base class in every case, including after an about-turn has
// started.
void CPlayer::SetTargetRotation(float heading)
{
    Trace(5, TRACE_PLAYER, "SetTargetRotation(%.2f) called for %s\n", heading, GetName());
    const CSequenceData* current = GetSequenceData();
    if (m_State == stateSTARTRUN && !(current && current->m_Kind == 3))
    {
        const float forward = GetForwardAngle();
        // d1 measures the heading against the court's forward angle and selects the dash; d2
        // measures it against where the player faces now and decides on an about-turn.
        const float d1 = WrapHeading(heading - forward);
        const float d2 = WrapHeading(heading - m_CurrentRotation);
        const float run = std::hypot(m_Position.x - m_TurnStartPos.x, m_Position.z - m_TurnStartPos.z);
        // A selected shot rules out an about-turn, as does a run still too short. After 0.6 m a d2
        // of 160 tries one, while 130 only steers the dash.
        const bool keepRunning = bShotSelected || run <= ABOUT_TURN_DISTANCE ||
                                 m_CurrentRotation == forward || heading == forward ||
                                 std::fabs(d2) <= ABOUT_TURN_ANGLE;
        // The order of the tests matters: StartAboutTurn is tried only when the run need not be
        // kept, and the dash is steered only if no turn started.
        if ((keepRunning || !StartAboutTurn(d2, heading)) && IsDash(m_Seq))
            SteerDash(d1);
    }
    CAnimChar::SetTargetRotation(heading, 0.0f);
}

// Returns false before changing anything when the turn has no record, so the caller can still
// steer the dash. The side comes from the current rotation relative to forward; d2 is only traced.
bool CPlayer::StartAboutTurn(float d2, float heading)
{
    Trace(5, TRACE_PLAYER,
          "starting about turn; deltaRot = %.2f, m_Rotation = %.2f, m_TargetRotation = %.2f\n", d2,
          m_CurrentRotation, heading);
    const float e = WrapHeading(m_CurrentRotation - GetForwardAngle());
    const int32_t turn = e < 0.0f ? seqRUNABOUTTURNLEFT : seqRUNABOUTTURNRIGHT;
    const CSequenceData* record = SequenceRecord(turn);
    if (!record)
        return false;
    // Events 2 and 3 of the turn, in seconds, are the two points the entry time is worked out
    // from.
    const float a = SequenceSeconds(*record, record->m_EventTimes[2]);
    const float b = SequenceSeconds(*record, record->m_EventTimes[3]);
    float start = 0.0f;
    float blend = 0.5f;
    // From a run's start or stop there is no stride to match, so the turn is entered straight at
    // event 2 with a short blend.
    if (m_Seq == seqSTARTRUNFORWARD || m_Seq == seqSTOPRUNLEFT || m_Seq == seqSTOPRUNRIGHT)
    {
        SetStaticBlend();
        start = a;
        blend = 0.1f;
    }
    else if (IsDash(m_Seq))
    {
        // Where the dash is in its stride decides where the turn picks up.
        const CAnimChannel* channel = CurrentChannel();
        const CSequenceData* dash = GetSequenceData();
        float phase = 0.0f;
        float duration = 0.0f;
        if (channel && dash)
        {
            duration = dash->m_Duration;
            // A left turn measures the stride from the dash's event 3, a right turn from its event
            // 2.
            const float foot = turn == seqRUNABOUTTURNLEFT ? dash->m_EventTimes[3] : dash->m_EventTimes[2];
            phase = channel->m_Time - SequenceSeconds(*dash, foot);
            phase = duration > 0.0f ? std::fmod(phase, duration) : 0.0f;
            // fmod keeps the sign of its first argument, so a time before the event gives a
            // negative phase; adding one duration brings it back into the cycle.
            if (phase < 0.0f)
                phase += duration;
        }
        const float half = duration / 2.0f;
        // Without a channel or a duration both values are 0, which takes the other branch and
        // avoids dividing by zero.
        if (phase < half)
        {
            // f runs from -0.5 to 0.5 over the half stride, moving the entry from 2b - a up to a.
            // With a = 0.4, b = 0.3, half = 0.4 and phase = 0.1, f is -0.25, start is 0.25 and
            // blend is 0.35.
            const float f = phase / half - 0.5f;
            start = std::max(0.0f, (a - b) * 2.0f * f + b);
            blend = (a - start) + 0.2f;
        }
        else
        {
            // In the other half of the stride the turn plays from its beginning, since start is
            // still 0.
            blend = 0.3f;
        }
    }
    SetSeq(turn, start, ABOUT_TURN_SPEED, blend, 0.0f, 0.0f);
    m_AnimationSet = false;
    // The run is measured afresh from here, so another about-turn needs a further half metre.
    m_TurnStartPos = m_Position;
    return true;
}

// Negative angles choose the right dash and positive ones the left. Within 30 degrees of forward,
// or from 150 degrees on, the straight dash plays alone.
void CPlayer::SteerDash(float d1)
{
    // The dash played to one side mixes the straight dash in as the heading
    // nears the forward angle.
    const auto play = [this](int32_t sequence, bool mixStraight)
    {
        const int32_t index = GetPlayerSequenceIndex(sequence);
        // A dash already playing is not restarted, and one without a record leaves m_Seq as it
        // was. That is why the blend ratio is set only after m_Seq is checked again.
        if (m_Seq == sequence || !GetSequenceRecord(m_pCharFile, index))
            return;
        ReplaceAnim(index);
        m_Seq = sequence;
        if (mixStraight)
            AddAnim(GetPlayerSequenceIndex(seqDASH), 0.0f);
    };
    if (d1 > -150.0f && d1 < -30.0f)
    {
        play(seqDASHRIGHT, true);
        // The ratio grows from 0 at -90 degrees to 1 at -30, so a d1 of -60 gives 0.5.
        if (d1 > -90.0f && m_Seq == seqDASHRIGHT)
            SetSkelBlendRatio((d1 + 90.0f) / 60.0f);
    }
    else if (d1 > 30.0f && d1 < 150.0f)
    {
        play(seqDASHLEFT, true);
        if (d1 < 90.0f && m_Seq == seqDASHLEFT)
            SetSkelBlendRatio((90.0f - d1) / 60.0f);
    }
    else
    {
        play(seqDASH, false);
    }
}

void CPlayer::SetDirection(float degrees)
{
    char state[PLAYER_STATE_TEXT_SIZE];
    Trace(10, TRACE_PLAYER, "CPlayer::SetDirection(%.2f) called. m_State == %s\n", degrees,
          GetStateName(m_State, state, sizeof state));
    CAnimChar::SetDirection(degrees);
}

void CPlayer::UpdatePosition()
{
    Trace(10, TRACE_PLAYER, "CPlayer::UpdatePosition() Entered\n");
    CAnimChar::UpdatePosition();
    Trace(10, TRACE_PLAYER, "CPlayer::UpdatePosition() Exiting\n");
}

// Changes the caller's offset too, by clearing its height. A slide that is too fast is given more
// time, while one that is too long is dropped and leaves the previous slide's fields in place.
void CPlayer::Slide(float time, RwV3d* offset)
{
    offset->y = 0.0f;
    const float distance = RwV3dLength(offset);
    // A time of zero or less would break the division below.
    if (time <= 0.0f)
        time = MIN_SLIDE_TIME;
    if (distance / time > MAX_SLIDE_SPEED)
    {
        DebugPrintf("SLIDING VERY QUICKLY (%f) WHY?\n", distance / time);
        // An offset of 1.5 m in 0.5 s would be 3 m/s, so its time is stretched to 0.75 s.
        time = distance / MAX_SLIDE_SPEED;
    }
    if (distance >= MAX_SLIDE_DISTANCE)
    {
        DebugPrintf("Slide(): distance of %f is too much! Aborting slide\n", distance);
        return;
    }
    m_SlideOffset = *offset;
    m_SlideTime = time;
}

void CPlayer::ReachedTarget()
{
    Trace(10, TRACE_PLAYER, "CPlayer::ReachedTarget() Entered\n");
    // This must come before the switch, because the change of ends sets a new target there and
    // raises the flag again.
    bDoneCalculation = false;
    SetMoveSpeed(0.0f);
    const float forward = GetForwardAngle();
    switch (m_Mode)
    {
    case modePOINTOVER:
        SetState(stateWAITING);
        m_Mode = modeIDLE;
        SetRotationOffset(m_CourtEnd == 0 ? 180.0f : 0.0f);
        break;
    // A change of ends takes two arrivals: this one starts a walk to the middle of the player's
    // own end in modePOINTOVER, and the next one makes the player idle.
    case modeCHANGEENDS:
        m_Mode = modePOINTOVER;
        SetState(stateWAITING);
        SetAITarget(0.0f, 0.0f, m_CourtEnd == 0 ? CHANGE_ENDS_Z : -CHANGE_ENDS_Z, 0.0f);
        SetRotationOffset(m_CourtEnd == 0 ? 180.0f : 0.0f);
        break;
    case modeREADYTOSERVE:
        // A computer server reports ready on arrival and leaves the mode. A human stays in
        // modeREADYTOSERVE, which keeps CanMove's serving limits in force, and is reported ready
        // through DeclareReady.
        if (bComputerControlled)
        {
            SetTargetRotation(forward - 45.0f);
            SetState(stateBOUNCEBALL);
            m_Mode = modeIDLE;
            gc_GameState.SetPlayerReady(this, true);
        }
        else
        {
            SetTargetRotation(forward);
            SetState(stateWAITING);
        }
        // NUM_SEQUENCES stands for no stroke chosen; RallyTargetReached tests for it by range.
        m_ShotSeq = NUM_SEQUENCES;
        break;
    case modeREADYTORECEIVE:
        SetTargetRotation(forward);
        SetState(stateWAITING);
        gc_GameState.SetPlayerReady(this, true);
        if (bComputerControlled)
            m_Mode = modeIDLE;
        m_ShotSeq = NUM_SEQUENCES;
        break;
    case modeRALLY:
        RallyTargetReached();
        break;
    default:
        break;
    }
    Trace(10, TRACE_PLAYER, "CPlayer::ReachedTarget() Exiting\n");
}

// The cases are tried in order: a stroke under way, a ball being left, a chosen stroke, and
// finally just waiting.
void CPlayer::RallyTargetReached()
{
    if (m_State == stateHITTING)
    {
        SetTargetRotation(GetForwardAngle());
        return;
    }
    if (bComputerControlled && m_State == stateSTARTRUN && bNotAttemptingBall)
    {
        if (gc_GameState.IsSingles())
        {
            DebugPrintf("RT. Not attempting ball, stopping\n");
            SetState(stateSTOPPING);
            return;
        }
        // In doubles the one farther back stops when both leave the ball.
        const CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
        // The depths are compared without sign so that the test works at both ends.
        if (partner && partner->bNotAttemptingBall &&
            std::fabs(m_Position.z) > std::fabs(partner->m_Position.z))
        {
            DebugPrintf("RT. Doubles, furthest back, Not attempting ball so stopping\n");
            SetState(stateSTOPPING);
            return;
        }
    }
    if (m_ShotSeq >= 0 && m_ShotSeq < NUM_SEQUENCES)
    {
        // A negative time starts the stroke at once, without turning to ShotAngle or clearing the
        // shot flags.
        if (m_AI_Time < 0.0f)
        {
            bMoving = true;
            SetState(stateHITTING);
            return;
        }
        const CSequenceData* stroke = SequenceRecord(m_ShotSeq);
        // A stroke that is not a running one, reached outside stateSTARTRUN, falls through to
        // waiting with m_ShotSeq still set.
        if ((stroke && (stroke->m_ShotFlags & shotRUNNING)) || m_State == stateSTARTRUN)
        {
            SetTargetRotation(ShotAngle);
            bMoving = true;
            SetState(stateHITTING);
            m_AI_Time = 0.0f;
            if (bComputerControlled)
            {
                DebugPrintf("RT. AI Clearing shot selected flags\n");
                bShotSelected = false;
                bSearchingForShot = false;
            }
            return;
        }
    }
    if (m_State != stateWAITING)
    {
        DebugPrintf("RT. Setting state waiting\n");
        SetState(stateWAITING);
    }
}

// Refuses only steps farther out, so a player on or past a limit can still come back in. One
// blocked direction refuses the whole request, diagonals included.
bool CPlayer::CanMove(uint8_t directions) const
{
    // While waiting, the stored standing spot is tested rather than the current position.
    const RwV3d& at = m_State == stateWAITING ? m_StandPosition : m_Position;
    float minX = -AREA_X;
    float maxX = AREA_X;
    float minZ = AREA_MIN_Z;
    float maxZ = AREA_MAX_Z;
    if (m_Mode == modeREADYTOSERVE)
    {
        minZ = SERVE_MIN_Z;
        maxZ = SERVE_MAX_Z;
        // The serving half has negative x for side 1 at end 0 and for side 0 at end 1, matching
        // the sign PlaceAtSpot's callers use.
        const bool leftHalf = (m_CourtEnd == 1 && m_ServeSide == 0) || (m_CourtEnd == 0 && m_ServeSide == 1);
        minX = leftHalf ? -SERVE_OUTER_X : SERVE_INNER_X;
        maxX = leftHalf ? -SERVE_INNER_X : SERVE_OUTER_X;
    }
    if (m_CourtEnd == 1)
    {
        // Mirroring swaps the limits as well as their signs: 12.0..14.885 becomes -14.885..-12.0.
        // The old maxZ is saved in low before it is overwritten.
        const float low = -maxZ;
        maxZ = -minZ;
        minZ = low;
    }
    if (at.z <= minZ && (directions & MOVE_NEGATIVE_Z))
        return false;
    if (at.z >= maxZ && (directions & MOVE_POSITIVE_Z))
        return false;
    if (at.x <= minX && (directions & MOVE_NEGATIVE_X))
        return false;
    if (at.x >= maxX && (directions & MOVE_POSITIVE_X))
        return false;
    return true;
}

// Only records the target and moves nothing, so callers that want the player there at once also
// set the position. The sign of time matters later, when a rally target is reached.
void CPlayer::SetAITarget(float x, float y, float z, float time)
{
    Trace(10, TRACE_PLAYER, "CPlayer::SetAITarget(%.3f, %.3f, %.3f, %.3f) Entered\n", x, y, z, time);
    m_AI_Destination = {x, y, z};
    m_AI_Time = time;
    bDoneCalculation = true;
    Trace(10, TRACE_PLAYER, "CPlayer::SetAITarget() Exiting\n");
}
