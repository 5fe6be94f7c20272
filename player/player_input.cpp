// Human control: the pad's actions once per input step. The stick steps,
// runs and walks the player and aims the serve and the swing; the four shot
// buttons declare the server ready, stop the serve meter and choose the kind
// and spin of a return. The assistance of the frame step and the shot search
// choose the stroke itself.
#include "player/player.h"

#include <cmath>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/player_profile.h"
#include "assets/sequence_data.h"
#include "camera/camera.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"

namespace
{
constexpr uint32_t TRACE_PLAYER = 0x40000u;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
// The action map's actions.
constexpr int32_t ACTION_UP = 0;
constexpr int32_t ACTION_DOWN = 1;
constexpr int32_t ACTION_LEFT = 2;
constexpr int32_t ACTION_RIGHT = 3;
constexpr int32_t ACTION_SHOT_1 = 4;
constexpr int32_t ACTION_SHOT_2 = 5;
constexpr int32_t ACTION_SHOT_3 = 6;
constexpr int32_t ACTION_SHOT_4 = 7;
// Shot buttons pressed together count in this order.
constexpr int32_t BUTTON_PRIORITY[4] = {ACTION_SHOT_1, ACTION_SHOT_3, ACTION_SHOT_4, ACTION_SHOT_2};
constexpr float FULL_PRESSURE = 255.0f;

// What a shot button asks for, by action 4..7.
struct CShotButton
{
    int32_t m_Type;
    float m_Spin;
    float m_SpinAngle; // degrees
};
constexpr CShotButton SHOT_BUTTONS[4] = {
    {1, 5.0f, 180.0f},
    {2, 35.0f, 180.0f},
    {3, 3.0f, 180.0f},
    {4, 4.0f, 0.0f},
};
// The fourth button volleys within this distance of the net (metres).
constexpr int32_t SHOT_TYPE_VOLLEY = 5;
constexpr float VOLLEY_DEPTH = 1.5f;

// The stick stops at the net's line and the court's sides (metres).
constexpr float NET_LIMIT = 1.0f;
constexpr float SIDE_LIMIT = 7.9f;
// The serve's aim follows the stick by the roster's SERVE rating times these.
constexpr float SERVE_AIM_X = 1.25f;
constexpr float SERVE_AIM_Z = 2.0f;
// A swing's default aim, 6 to 7.5 m beyond the net.
constexpr float SWING_AIM_DEPTH = 6.0f;
// A human keeps running for a ball still this far (seconds) from its depth.
constexpr float KEEP_RUNNING = 0.5f;
// The walk target's distance along the stick (metres) and the run speed's
// factor, 0.8 at rest to 1.2 at a full push.
constexpr float WALK_AHEAD = 5.0f;
constexpr float RUN_FACTOR_BASE = 0.8f;
constexpr float RUN_FACTOR_PUSH = 0.4f;
// The stick must be pushed this far to drop a planned stroke, and this far
// against the stroke's side or along the court.
constexpr float STICK_MOVED = 0.1f;
constexpr float STICK_AGAINST = 0.5f;
// A full push aims a swing this far across (metres).
constexpr float SWING_AIM_SINGLES = 3.8f;
constexpr float SWING_AIM_DOUBLES = 5.1f;

// The shot type of a shot button; in a rally the fourth button volleys
// within VOLLEY_DEPTH of the net.
int32_t ButtonShotType(int32_t action, float z, bool rally)
{
    if (rally && action == ACTION_SHOT_4 && std::fabs(z) <= VOLLEY_DEPTH)
        return SHOT_TYPE_VOLLEY;
    return SHOT_BUTTONS[action - ACTION_SHOT_1].m_Type;
}
} // namespace

void CPlayer::ProcessInput(float /*dt*/, CPSXPad* pad)
{
    Trace(10, TRACE_PLAYER, "CPlayer::ProcessInput() Entered\n");
    if (bComputerControlled || m_State == stateSTOPPING || gc_Camera.IsFreeMode())
        return;
    m_ActionMap.Update(pad);
    m_pPad = pad;
    const CActionMap& map = m_ActionMap;
    float sx = static_cast<float>(map.GetValue(ACTION_RIGHT) - map.GetValue(ACTION_LEFT)) / FULL_PRESSURE;
    float sz = static_cast<float>(map.GetValue(ACTION_DOWN) - map.GetValue(ACTION_UP)) / FULL_PRESSURE;
    if (bInvertControls)
    {
        sx = -sx;
        sz = -sz;
    }
    const int32_t button = PressedShotButton();

    // No stepping over the net's line or off the court's sides.
    if ((m_CourtEnd == 0 && m_Position.z <= NET_LIMIT && sz < 0.0f) ||
        (m_CourtEnd == 1 && m_Position.z >= -NET_LIMIT && sz > 0.0f))
        sz = 0.0f;
    if ((m_Position.x <= -SIDE_LIMIT && sx < 0.0f) || (m_Position.x >= SIDE_LIMIT && sx > 0.0f))
        sx = 0.0f;
    const bool free = !(bDoneCalculation &&
                        !CanMove(MOVE_POSITIVE_X | MOVE_NEGATIVE_X | MOVE_NEGATIVE_Z | MOVE_POSITIVE_Z));
    if (!bHitTheBallPressed)
    {
        if ((sx > 0.0f && !CanMove(MOVE_POSITIVE_X)) || (sx < 0.0f && !CanMove(MOVE_NEGATIVE_X)))
            sx = 0.0f;
        if ((sz < 0.0f && !CanMove(MOVE_NEGATIVE_Z)) || (sz > 0.0f && !CanMove(MOVE_POSITIVE_Z)))
            sz = 0.0f;
    }

    switch (m_Mode)
    {
    case modeREADYTOSERVE:
        ServerInput(free, button >= 0, sx, sz);
        break;
    case modeSERVING:
        if (m_State != stateSERVING)
        {
            // The serve ended without a stroke.
            m_Mode = modeREADYTOSERVE;
            break;
        }
        if (button >= 0)
        {
            m_ServeSpeed = m_ServeMeter + SERVE_BASE_SPEED;
            m_ServeMeterSpeed = 0.0f;
            bAutoServe = false;
            TakeShotButton(button, false);
        }
        {
            // The aim follows the stick outward and holds when it comes back.
            const float serve = m_pProfile ? m_pProfile->m_Serve : 1.0f;
            if (std::fabs(sx) > std::fabs(m_LastStickX))
                m_AimOffset.x = sx * serve * SERVE_AIM_X;
            if (std::fabs(sz) > std::fabs(m_LastStickZ))
                m_AimOffset.z = sz * serve * SERVE_AIM_Z;
            m_LastStickX = sx;
            m_LastStickZ = sz;
        }
        break;
    case modeREADYTORECEIVE:
        ReceiverInput(free, sx, sz);
        break;
    case modeRALLY:
        RallyInput(button, sx, sz);
        break;
    default:
        break;
    }
    Trace(10, TRACE_PLAYER, "CPlayer::ProcessInput() Exiting\n");
}

int32_t CPlayer::PressedShotButton() const
{
    for (int32_t action : BUTTON_PRIORITY)
    {
        if (m_ActionMap.GetValue(action) != 0 && m_ActionMap.GetPreviousValue(action) == 0)
            return action;
    }
    return -1;
}

void CPlayer::TakeShotButton(int32_t action, bool rally)
{
    const CShotButton& shot = SHOT_BUTTONS[action - ACTION_SHOT_1];
    m_ShotType = ButtonShotType(action, m_Position.z, rally);
    if (rally)
    {
        m_ShotSpin = shot.m_Spin;
        m_ShotSpinAngle = shot.m_SpinAngle;
    }
}

void CPlayer::ServerInput(bool free, bool pressed, float sx, float sz)
{
    // Still walking to its spot and at an edge.
    if (!free)
        return;
    const CTeam* opponents = m_pTeam ? m_pTeam->GetOpponent() : nullptr;
    if (pressed && gc_Court.BallBoysReady() && (!opponents || opponents->ArePlayersReady()))
    {
        DeclareReady(false);
        return;
    }
    const bool end0 = m_CourtEnd == 0;
    int32_t step = stateNONE;
    if (std::fabs(sx) > std::fabs(sz) && sx > 0.0f && !bHardRight)
        step = end0 ? stateSTEPRIGHT : stateSTEPLEFT;
    else if (std::fabs(sx) > std::fabs(sz) && sx < 0.0f && !bHardLeft)
        step = end0 ? stateSTEPLEFT : stateSTEPRIGHT;
    if (step != stateNONE)
    {
        SetState(step);
        SetTargetRotation(GetForwardAngle());
        if (bDoneCalculation &&
            CanMove(MOVE_POSITIVE_X | MOVE_NEGATIVE_X | MOVE_NEGATIVE_Z | MOVE_POSITIVE_Z))
            ReachedTarget();
        return;
    }
    if (!bDoneCalculation)
        SetState(stateBOUNCEBALL);
}

void CPlayer::ReceiverInput(bool free, float sx, float sz)
{
    if (!free)
        return;
    const bool end0 = m_CourtEnd == 0;
    const float forward = GetForwardAngle();
    const float heading = std::atan2(sx, sz) * RADIANS_TO_DEGREES;
    bool moved = false;
    if (std::fabs(sx) > std::fabs(sz))
    {
        if (sx > 0.0f && !bHardRight)
        {
            SetState(end0 ? stateSTEPRIGHT : stateSTEPLEFT);
            SetTargetRotation(forward);
            SetDirection(heading + forward - 90.0f);
            moved = true;
        }
        else if (sx < 0.0f && !bHardLeft)
        {
            SetState(end0 ? stateSTEPLEFT : stateSTEPRIGHT);
            SetTargetRotation(forward);
            SetDirection(heading + forward + 90.0f);
            moved = true;
        }
    }
    else if (sz != 0.0f)
    {
        SetState(stateSTARTRUN);
        SetTargetRotation(heading);
        moved = true;
    }
    if (moved)
    {
        // The walk to the receiving spot ends where the player stands.
        if (bDoneCalculation)
            ReachedTarget();
        return;
    }
    if (!bDoneCalculation)
        SetState(stateWAITING);
}

void CPlayer::RallyInput(int32_t button, float sx, float sz)
{
    CBall* ball = m_pBall;
    const CTeam* opponents = m_pTeam ? m_pTeam->GetOpponent() : nullptr;
    // Only a ball the other side hit may be played.
    const bool playable = !opponents || (ball && opponents->HasPlayer(ball->m_Hitter));
    if (button >= 0 && playable && !bHitTheBallPressed)
    {
        bHitTheBallPressed = true;
        m_LastStickX = 0.0f;
        m_LastStickZ = 0.0f;
        if (m_SwingTime == 0.0f && ball)
            m_SwingTime = ball->m_TimeSinceLaunch;
        bool shot = true;
        if (m_State != stateHITTING && !bShotSelected)
        {
            if (!FindLastDitchShot(ButtonShotType(button, m_Position.z, true), 0))
            {
                shot = false;
                const bool keepRunning = bAssisted && m_State == stateSTARTRUN && ball &&
                                         ball->GetTimeToDepth(m_Position.z) >= KEEP_RUNNING;
                if (!keepRunning)
                    MissTheBall();
            }
        }
        if (shot)
        {
            TakeShotButton(button, true);
            const float end = m_CourtEnd == 1 ? -1.0f : 1.0f;
            const float r = static_cast<float>(rt::Rand() % 1500) / 1000.0f;
            m_AimTarget = {0.0f, 0.0f, -end * (SWING_AIM_DEPTH + r)};
            m_AimOffset = {};
            if ((m_Seq == seqSWAY || m_Seq == seqSWAYINRALLY) && ball)
            {
                const bool left = (ball->GetXAtDepth(m_Position.z) < m_Position.x) == (m_CourtEnd == 0);
                SetSeq(left ? seqSWAYHITLEFT : seqSWAYHITRIGHT, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
            }
        }
    }

    if (!(m_State == stateSHOT && m_RecoverTime != 0.0f))
        RallyMovement(sx, sz);

    if (bHitTheBallPressed)
    {
        m_AimStickZ = bInvertControls ? -sz : sz;
        if (m_State == stateHITTING)
        {
            m_AimOffset.x = 0.0f;
            const float across = gc_GameState.IsSingles() ? SWING_AIM_SINGLES : SWING_AIM_DOUBLES;
            if (sx > 0.0f)
                m_AimOffset.x = (across - m_AimTarget.x) * sx;
            else if (sx < 0.0f)
                m_AimOffset.x = (across + m_AimTarget.x) * sx;
        }
        m_LastStickX = sx;
        m_LastStickZ = sz;
    }
}

void CPlayer::RallyMovement(float sx, float sz)
{
    float m;
    if ((bHardLeft && sx < 0.0f) || (bHardRight && sx > 0.0f))
    {
        sx = 0.0f;
        m = std::fabs(sz);
    }
    else
    {
        m = std::sqrt(sx * sx + sz * sz);
        if (m > 1.0f)
        {
            sx /= m;
            sz /= m;
            m = 1.0f;
        }
    }

    if (m == 0.0f)
    {
        // The stick is let go: the walk stops.
        if (m_State != stateSHOT)
            bDoneCalculation = false;
        if (!bShotSelected && !bHitTheBallPressed && m_State != stateSERVING && m_State != stateHITTING)
            SetState(stateWAITING);
        return;
    }

    const float factor = RUN_FACTOR_BASE + RUN_FACTOR_PUSH * m;
    if (bShotSelected)
    {
        if (!(m > STICK_MOVED) || bHitTheBallPressed)
            return;
        // The stick's side in the player's own frame.
        const bool mirrored = (m_CourtEnd == 1) != bInvertControls;
        const float a = mirrored ? -sx : sx;
        const CSequenceData* record = SequenceRecord(m_State == stateHITTING ? m_Seq : m_ShotSeq);
        if (!record)
            return;
        const uint32_t flags = record->m_ShotFlags;
        bool drop;
        if (flags & shotFOREHAND)
            drop = a < -STICK_AGAINST;
        else if (flags & shotBACKHAND)
            drop = a > STICK_AGAINST;
        else
            drop = std::fabs(sz) > STICK_AGAINST;
        if (drop)
        {
            // The planning starts again.
            m_SwingTime = 0.0f;
            m_TimeToContact = 0.0f;
            bShotSelected = false;
            bSearchingForShot = false;
        }
        return;
    }
    if (m_State == stateHITTING || bHitTheBallPressed)
        return;
    const float ahead = WALK_AHEAD / m;
    SetAITarget(m_Position.x + sx * ahead, m_Position.y, m_Position.z + sz * ahead, 0.0f);
    SetState(stateSTARTRUN);
    SetTargetSpeed(GetRunSpeed() * factor);
}
