#include "character/line_judge.h"

#include <algorithm>
#include <iterator>

#include "assets/sequence_data.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"

namespace
{
constexpr float POSE_BLEND_TIME = 0.2f; // seconds a new pose fades in
// The next update, as a delay (seconds).
constexpr float NEXT_UPDATE = 0.001f;
// A backward play starts this long (seconds) before the sequence's end.
constexpr float BACKWARD_START_MARGIN = 0.001f;
constexpr float RESET_STEP = 0.0001f;
// A predicted ball this close (metres, measured flat) makes the judge step
// aside; every second step of the flight table is looked at.
constexpr float DODGE_RADIUS = 0.5f;
constexpr int32_t DODGE_STRIDE = 2;

// How each queued pose starts: the play mode and the list entry, played
// from 0 forward or from just before its end backward.
struct CPoseStart
{
    int32_t m_Pose;
    EAnimPlayMode m_Mode;
    int32_t m_Entry;
};
constexpr CPoseStart POSE_STARTS[] = {
    {LJ_POSE_SITTING_DOWN, EAnimPlayMode::Forward, LJ_SEQ_SIT},
    {LJ_POSE_CROUCHING, EAnimPlayMode::Forward, LJ_SEQ_BEND_DOWN},
    {LJ_POSE_RISING_FROM_SEAT, EAnimPlayMode::Backward, LJ_SEQ_SIT},
    {LJ_POSE_RISING_FROM_CROUCH, EAnimPlayMode::Backward, LJ_SEQ_BEND_DOWN},
    {LJ_POSE_STEPPING_ASIDE, EAnimPlayMode::Forward, LJ_SEQ_STEP_LEFT},
};

// The pose each pose's sequence ends in; -1 for the poses that play none.
constexpr int32_t POSE_AFTER_SEQUENCE[] = {
    -1,               // standing
    -1,               // seated
    -1,               // crouched
    LJ_POSE_CROUCHED, // signalling out
    LJ_POSE_SEATED,   // sitting down
    LJ_POSE_CROUCHED, // crouching
    LJ_POSE_STANDING, // rising from the seat
    LJ_POSE_STANDING, // rising from the crouch
    LJ_POSE_CROUCHED, // stepping aside
};
} // namespace

void CLineJudge::InitAnimList()
{
    ResolveSequences(LINE_JUDGE_SEQUENCES, "CLineJudge");
}

bool CLineJudge::OnEndOfSequence(int32_t /*sequence*/)
{
    if (m_QueuedPose != m_Pose)
        m_Delay = NEXT_UPDATE;
    if (m_Pose >= 0 && m_Pose < static_cast<int32_t>(std::size(POSE_AFTER_SEQUENCE)) &&
        POSE_AFTER_SEQUENCE[m_Pose] >= 0)
    {
        m_Pose = POSE_AFTER_SEQUENCE[m_Pose];
        Stop();
    }
    return true;
}

void CLineJudge::Queue(int32_t pose, float delay)
{
    m_QueuedPose = pose;
    m_Delay = delay > 0.0f ? delay : NEXT_UPDATE;
}

void CLineJudge::QueueSit(float delay)
{
    if (m_Pose == LJ_POSE_SITTING_DOWN || m_Pose == LJ_POSE_SEATED)
        return;
    GoHome();
    Queue(LJ_POSE_SITTING_DOWN, delay);
}

void CLineJudge::QueueRelax(float delay)
{
    if (m_Pose == LJ_POSE_SEATED || m_Pose == LJ_POSE_SITTING_DOWN)
        Queue(LJ_POSE_RISING_FROM_SEAT, delay);
    else if (m_Pose == LJ_POSE_CROUCHED || m_Pose == LJ_POSE_CROUCHING)
        Queue(LJ_POSE_RISING_FROM_CROUCH, delay);
}

void CLineJudge::QueueCrouch(float delay)
{
    if (m_Pose != LJ_POSE_CROUCHING && m_Pose != LJ_POSE_CROUCHED)
        Queue(LJ_POSE_CROUCHING, delay);
}

void CLineJudge::SignalOut()
{
    m_Pose = LJ_POSE_SIGNALLING_OUT;
    const RwV3d& at = m_Position;
    const bool right = (at.z > 0.0f && at.x > 0.0f) || (at.z < 0.0f && at.x < 0.0f);
    Play(EAnimPlayMode::Forward);
    PlaySequence(right ? LJ_SEQ_SIGNAL_RIGHT : LJ_SEQ_SIGNAL_LEFT, 0.0f, 1.0f, POSE_BLEND_TIME);
}

float CLineJudge::BackwardStart(int32_t entry) const
{
    const CSequenceData* record = GetSequenceRecord(m_pCharFile, ListSequence(entry));
    return record ? std::max(0.0f, record->m_EndTime - record->m_StartTime - BACKWARD_START_MARGIN) : 0.0f;
}

void CLineJudge::StartQueuedPose()
{
    for (const CPoseStart& start : POSE_STARTS)
    {
        if (start.m_Pose != m_QueuedPose)
            continue;
        m_Pose = start.m_Pose;
        Play(start.m_Mode);
        const float from = start.m_Mode == EAnimPlayMode::Backward ? BackwardStart(start.m_Entry) : 0.0f;
        PlaySequence(start.m_Entry, from, 1.0f, POSE_BLEND_TIME);
        return;
    }
}

void CLineJudge::Dodge()
{
    const CBall* ball = gc_GameState.GetBall();
    if (!ball)
        return;
    const CFlightTable& table = CBall::GetFlightTable();
    const int32_t count = std::clamp(table.m_StepCount, 0, MAX_FLIGHT_STEPS);
    // The ball's step now; a time that is not a finite, non-negative count
    // of steps within the table means no flight to dodge.
    const float now = ball->m_TimeSinceLaunch / FLIGHT_STEP_TIME;
    if (!(now >= 0.0f && now < static_cast<float>(count)))
        return;
    const int32_t k0 = static_cast<int32_t>(now);
    for (int32_t k = k0; k < count; k += DODGE_STRIDE)
    {
        const RwV3d& p = table.m_Steps[k].m_Position;
        const float dx = p.x - m_Position.x;
        const float dz = p.z - m_Position.z;
        if (dx * dx + dz * dz >= DODGE_RADIUS * DODGE_RADIUS)
            continue;
        const CSequenceData* step = GetSequenceRecord(m_pCharFile, ListSequence(LJ_SEQ_STEP_LEFT));
        const float duration = step ? step->m_Duration : 0.0f;
        Queue(LJ_POSE_STEPPING_ASIDE, static_cast<float>(k - k0) * FLIGHT_STEP_TIME - duration / 2.0f);
        return;
    }
}

bool CLineJudge::Update(float dt)
{
    if (m_Delay > 0.0f)
    {
        m_Delay -= dt;
        if (m_Delay <= 0.0f)
            StartQueuedPose();
    }
    if (m_Pose == LJ_POSE_CROUCHED && m_QueuedPose != LJ_POSE_STEPPING_ASIDE)
        Dodge();
    Step(dt);
    return true;
}

void CLineJudge::Reset()
{
    Stop();
    m_LookMode = OFFICIAL_LOOK_AT_BALL;
    GoHome();
    const CSequenceData* playing = GetSequenceData();
    PlaySequence(LJ_SEQ_BEND_DOWN, playing ? playing->m_EventTimes[0] : 0.0f, 1.0f, 0.0f);
    Play(EAnimPlayMode::Forward);
    Update(RESET_STEP);
    Stop();
    UpdatePosition();
    m_Pose = LJ_POSE_CROUCHING;
    m_QueuedPose = LJ_POSE_CROUCHING;
    m_Delay = 0.0f;
    if (m_Recording && m_pReplay)
        m_pReplay->Reset();
}
