// Striking the ball: the serve and every other stroke. Each decides where the
// ball goes, how fast, how steeply and with which spin, launches it, makes
// the stroke's sound, flash and rumble, and puts the player into the rally;
// a return of serve the rules forbid loses the point.
#include "player/player.h"

#include <algorithm>
#include <cmath>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "controls/psx_pad.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player_sequences.h"
#include "player/strategy_map.h"
#include "sound/sound_manager.h"

namespace
{
constexpr uint32_t TRACE_PLAYER = 0x40000u;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
// A serve struck at the top of a human's meter (km/h).
constexpr float FULL_SERVE_SPEED = 133.0f;
// Effort: trunc((speed - 40) x 0.3) within 10..25, out of 25.
constexpr int32_t EFFORT_MIN = 10;
constexpr int32_t EFFORT_MAX = 25;
// Compared with the level over 25. Level 15 gives 0.6 and keeps the milder face; level 16, reached
// at about 93.3 km/h, is the first to count as loud.
constexpr float EFFORT_LOUD = 0.6f;
constexpr int32_t SAMPLE_EFFORT = 107; // ten cries from here
constexpr int32_t EFFORT_PITCH = 11025;
constexpr int32_t SAMPLE_SERVE_HIT = 101;
constexpr int32_t SERVE_PITCH_MIN = 18000;
constexpr int32_t SERVE_PITCH_MAX = 44100;
// Hit samples by shot type 1..4; a hit above 2 m sounds as a serve.
constexpr int32_t SAMPLE_HITS[4] = {95, 98, 97, 96};
constexpr float HIGH_HIT = 2.0f;
constexpr int32_t SAMPLE_FAULT_CALL = 12; // three calls from here
// A computer server walks back to this depth; in doubles this far across.
constexpr float SERVER_RETURN_Z = 13.0f;
constexpr float SERVER_RETURN_X = 1.2f;
// The serve's launch speed factor, on the km/h of the meter.
constexpr float SERVE_LAUNCH_FACTOR = 1.35f;
constexpr float SERVE_RECOVER_TIME = 0.25f;
// A quick return (a smash, or a ball hit less than 0.35 s ago) goes deep
// down the middle.
constexpr float QUICK_RETURN_TIME = 0.35f;
constexpr float QUICK_RETURN_Z = 7.5f;
// Both sides fall back to this speed: a human on a mishit, the computer on a hurried ball or one
// of the red trail kind.
constexpr float WEAK_RETURN_SPEED = 20.0f;
constexpr float WEAK_RETURN_ANGLE = 20.0f;
constexpr float MISHIT_SWING = 0.15f;
constexpr float SINGLES_WIDTH = 8.384f;
constexpr float DOUBLES_WIDTH = 11.065f;
constexpr float AIM_MAX_Z = 11.88f;
constexpr float FLASH_SPEED = 40.0f;
constexpr int32_t FLASH_FRAMES = 13;
constexpr uint8_t MAX_USE_COUNT = 255;

// At 95 km/h, 55 x 0.3 = 16.5 truncates to 16. Anything under about 73 km/h stays at 10, and a
// full 133 km/h would give 27 but is held at 25.
int32_t EffortLevel(float serveSpeed)
{
    return std::clamp(rt::TruncateToInt((serveSpeed - 40.0f) * 0.3f), EFFORT_MIN, EFFORT_MAX);
}

float Length(const RwV3d& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The narrower limit of an aim's range (degrees) moves outward by the
// difference of the two over k, scaled by tau, and the wider one inward by
// half of that.
void WidenNarrowerLimit(float* narrow, float* wide, float k, float tau)
{
    // Callers pass the limit with the smaller magnitude as narrow, so delta is never negative. The
    // sign of narrow alone picks the direction: with k 2 and tau 1, a narrow of -20 and a wide of
    // 60 give a delta of 20 and become -40 and 70.
    const float delta = (std::fabs(*wide) - std::fabs(*narrow)) / k * tau;
    if (*narrow <= 0.0f)
    {
        *narrow -= delta;
        *wide += delta / 2.0f;
    }
    else
    {
        *narrow += delta;
        *wide -= delta / 2.0f;
    }
}

// The roster's rating, 1.0 without a record.
float Rating(const CPlayerProfile* profile, float CPlayerProfileData::*rating)
{
    return profile ? profile->*rating : 1.0f;
}
} // namespace

// Multiplies the roster's factors for the stroke and the surface, so one low factor pulls down the
// whole result. The stroke is read from the flags stored in the game state, not from m_ShotFlags,
// so the answer depends on whether the call comes before or after SetLastShotFlags.
float CPlayer::GetShotRating() const
{
    const CPlayerProfile* r = m_pProfile;
    if (!r)
        return 1.0f;
    const uint32_t f = gc_GameState.GetLastShotFlags();
    float rating = 1.0f;
    if (f & shotFOREHAND)
        rating = r->m_Forehand;
    else if (f & shotBACKHAND)
        rating = r->m_Backhand;
    if (f & shotSMASH)
        rating *= r->m_Smash;
    if (f & shotLOB)
        rating *= r->m_Lob;
    // Exactly one of the three spin factors applies. Topspin wins if both flags are set, and a
    // stroke with neither flag, such as a serve, is rated as flat.
    if (f & shotTOPSPIN)
        rating *= r->m_TopSpin;
    else if (f & shotSLICE)
        rating *= r->m_Slice;
    else
        rating *= r->m_Flat;
    if (f & shotVOLLEY)
        rating *= r->m_Volley;
    if (f & shotDROP)
        rating *= r->m_DropShot;
    switch (gc_Court.m_SurfaceKind)
    {
    case SURFACE_CLAY:
        rating *= r->m_Clay;
        break;
    case SURFACE_GRASS:
        rating *= r->m_Grass;
        break;
    case SURFACE_CONCRETE:
        rating *= r->m_Hard;
        break;
    case SURFACE_CARPET:
        rating *= r->m_Carpet;
        break;
    default:
        break;
    }
    if (!gc_GameState.IsSingles())
        rating *= r->m_Doubles;
    return rating;
}

// Puts the ball on the racket, picks a target, turns the target and shot type into direction and
// spin, and lets EstimateServeSpeed settle the final speed and angle before the launch. The rest
// prepares the rally: shot count, flags, sound, rumble and state. A missing ball skips the launch
// but not the rest.
void CPlayer::LaunchServe()
{
    Trace(10, TRACE_PLAYER, "CPlayer::LaunchServe() Entered\n");
    // A serve the serve clock started goes at what the meter shows now, as
    // a press would have chosen.
    if (bAutoServe && !bComputerControlled)
        m_ServeSpeed = m_ServeMeter + SERVE_BASE_SPEED;
    RwV3d racket;
    GetRacketPoint(&racket);
    if (m_pBall)
        m_pBall->SetPosition(racket.x, racket.y, racket.z);
    // An exact comparison: only a serve speed of precisely 133 sets the flag, and 132.9 clears it.
    if (CPlayer* receiver = gc_GameState.GetReceiver())
        receiver->bFacingFullServe = m_ServeSpeed == FULL_SERVE_SPEED;

    // Guards the cry so that it sounds once per serve, even if it was already played before the
    // launch.
    if (!bEffortPlayed)
    {
        const float v = static_cast<float>(EffortLevel(m_ServeSpeed)) / EFFORT_MAX;
        gc_Sound.PlaySample3D(SAMPLE_EFFORT + rt::Rand() % 10, m_Position.x, m_Position.y, m_Position.z, 1, v,
                              EFFORT_PITCH);
        const int32_t facial = v > EFFORT_LOUD ? FACIAL_AAARGH2 : FACIAL_AAARGH1;
        SetFacialAnim(GetFacialSequenceIndex(facial), 1.0f, 0.0f);
        bEffortPlayed = true;
    }

    // A partner waiting low is brought back up as the serve goes. One in any other state or
    // sequence is left alone.
    CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
    if (partner && partner->m_State == stateWAITING)
    {
        if (partner->m_Seq == seqDUCK)
            partner->SetSeq(seqUPFROMDUCK, 0.0f, 1.5f, 0.5f, 0.0f, 0.0f);
        else if (partner->m_Seq == seqCROUCH)
            partner->SetSeq(seqSWAY, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
    }

    RwV3d target = m_ServeAimRange;
    if (bComputerControlled)
    {
        float aim[2];
        ChooseAIServeTarget(aim, this, m_pTeam ? m_pTeam->GetOpponent() : nullptr);
        target = {aim[0], m_ServeAimRange.y, aim[1]};
    }
    // An aim x of exactly zero counts as no aim by hand, and the serve then falls back on
    // m_ServeAimRange. A hand aim is already in court coordinates, so it skips the mirroring
    // below.
    const bool aimedByHand = !bComputerControlled && m_AimTarget.x != 0.0f;
    if (aimedByHand)
    {
        RwV3dAdd(&target, &m_AimTarget, &m_AimOffset);
    }
    else
    {
        // The target is in the server's frame: the box diagonally opposite
        // the first side of end 1.
        if (m_CourtEnd == 0)
        {
            target.x = -target.x;
            target.z = -target.z;
        }
        // Both flips of x can apply and cancel out. A range of (2, 5) served from end 0 on side 1
        // becomes (-2, -5) and then (2, -5).
        if (m_ServeSide == 1)
            target.x = -target.x;
    }
    RwV3d direction;
    RwV3dSub(&direction, &target, &racket);
    // With a zero length there is nothing to divide by, and the ball keeps the direction it had.
    const float length = Length(direction);
    if (m_pBall && length > 0.0f)
        m_pBall->SetBallDirectionVector(direction.x / length, direction.z / length);

    if (bComputerControlled)
    {
        // In singles the server returns to the middle. In doubles it takes the side away from its
        // partner: a partner at the same x or lower sends it to +1.2, otherwise to -1.2.
        float x = 0.0f;
        if (!gc_GameState.IsSingles() && partner)
            x = partner->m_Position.x <= m_Position.x ? SERVER_RETURN_X : -SERVER_RETURN_X;
        AIReturnToPosition(x, m_CourtEnd == 1 ? -SERVER_RETURN_Z : SERVER_RETURN_Z);
    }

    // The share of a full serve, 1.0 at 133 km/h. It bends the spin angle of types 2 to 4: at full
    // speed they get 160, 150 and -40 degrees, while a slow serve stays near 180 or, for type 4,
    // near 0.
    const float f = m_ServeSpeed / FULL_SERVE_SPEED;
    float spin = 0.0f;
    float spinAngle = 180.0f;
    switch (m_ShotType)
    {
    case 1:
        spin = 5.0f;
        break;
    case 2:
        spin = 17.5f;
        spinAngle = 180.0f - 20.0f * f;
        break;
    case 3:
        spin = 30.0f;
        spinAngle = 180.0f - 30.0f * f;
        break;
    case 4:
        spin = 4.0f;
        spinAngle = -40.0f * f;
        break;
    default:
        break;
    }

    if (m_pBall)
    {
        // EstimateServeSpeed works on m_ServeSpeed in place, starting from the scaled value (133
        // becomes 179.55). The meter's km/h is put back after the launch because the hit's pitch
        // and the rumble below are computed from it.
        const float kept = m_ServeSpeed;
        m_ServeSpeed = kept * SERVE_LAUNCH_FACTOR;
        float angle = 0.0f;
        EstimateServeSpeed(m_pBall, &m_ServeSpeed, &angle, &spin, &spinAngle, target.x - racket.x,
                           target.z - racket.z, m_CourtEnd > 0 ? 1 : 0);
        Trace(5, TRACE_PLAYER, "Speed = %3.3f; Angle = %3.3f\n", m_ServeSpeed, angle);
        m_pBall->SetCourtScale(true);
        m_pBall->Launch(m_PlayerIndex, angle, m_ServeSpeed, spin, spinAngle, m_CourtEnd, m_ServeSide, 0.0f,
                        LAUNCH_KIND_SERVE);
        m_ServeSpeed = kept;
        bShotSelected = false;
        bSearchingForShot = false;
        bMoving = false;
        bHitTheBallPressed = false;
        m_SwingTime = 0.0f;
    }

    // Ball and racket positions are relative to the court, while the flash and the sound need the
    // court's centre added. Without a ball the racket point stands in.
    const RwV3d& from = m_pBall ? m_pBall->m_Position : racket;
    RwV3dAdd(&m_FlashPos, &from, &gc_Court.GetCourtCentre());
    // Zero marks the next stroke as the return of serve. ReturnBall tests for it when deciding
    // whether the net player was allowed to hit.
    gc_GameState.SetShotsPlayed(0);
    gc_GameState.SetLastShotFlags(shotSERVE);

    // 133 km/h gives 10640 + 18000 = 28640. A pitch outside the range is only reported; the sample
    // is still played with it.
    const int32_t pitch = rt::TruncateToInt(m_ServeSpeed * 80.0f + 18000.0f);
    if (pitch < SERVE_PITCH_MIN || pitch > SERVE_PITCH_MAX)
        DebugPrintf("AUDIO FREQUENCY ERROR!!!\n");
    gc_Sound.PlaySample3D(SAMPLE_SERVE_HIT, m_FlashPos.x, m_FlashPos.y, m_FlashPos.z, -1, 1.0f, pitch);

    // No rumble answers a serve the clock started, since the player pressed nothing. That is why
    // bAutoServe is cleared only after this test.
    if (!bComputerControlled && m_pPad && !bAutoServe)
    {
        const int32_t v = EffortLevel(m_ServeSpeed);
        m_pPad->Vibrate(1, static_cast<uint32_t>(10 * v + 95), static_cast<uint32_t>(v / 2));
        if (m_ServeSpeed > 20.0f)
            m_pPad->Vibrate(0, 255, static_cast<uint32_t>(v / 2));
    }

    bAutoServe = false;
    EnterRally();
    SetState(stateSHOT);
    m_RecoverTime = SERVE_RECOVER_TIME;
    m_ServeMeter = 0.0f;
    // Use counts cover one rally: each serve clears them and ReturnBall counts them up again.
    std::fill(std::begin(m_ShotUseCount), std::end(m_ShotUseCount), uint8_t{0});
    Trace(10, TRACE_PLAYER, "CPlayer::LaunchServe() Exiting\n");
}

// Measures the incoming ball, adjusts the stroke's parameters, aims, works out speed and
// elevation, then relaunches the ball and updates the rally. Human and computer players share this
// frame but have their own aim and elevation methods. No ball, a ball across the net or a sequence
// without parameters ends the call with no stroke played.
void CPlayer::ReturnBall()
{
    const int32_t number = m_PlayerIndex + 1;
    PlayerDebugPrintf(number, "RB. RETURNING BALL!!!\n");
    CBall* ball = m_pBall;
    if (!ball)
        return;
    if ((ball->m_Position.z > 0.0f && m_Position.z < 0.0f) ||
        (ball->m_Position.z <= 0.0f && m_Position.z > 0.0f))
    {
        PlayerDebugPrintf(number,
                          "OH BUGGER, WE ARE TRYING TO RETURN THE BALL WHEN WE ARE ON THE WRONG SIDE!!\n");
        return;
    }
    // Ball age at contact less m_SwingTime, which is how long the swing had. It must be taken
    // before m_SwingTime is zeroed further down.
    const float swing = ball->m_TimeSinceLaunch - m_SwingTime;
    bHitTheBallPressed = false;
    m_TimeToContact = 0.0f;
    // Speed and launch kind describe the opponent's stroke, so both are saved before the ball is
    // relaunched.
    const float incoming = Length(ball->m_Velocity);
    const int32_t incomingKind = ball->m_LaunchKind;

    bool mishit = false;
    if (!bComputerControlled)
    {
        // A serve is too fast to control above a limit that rises with depth: 14 at 6.54 m from
        // the net, 20 at 11.98 m. Type 2 counts only 85% of the speed, so at 11.98 m a serve
        // arriving at 22 is a mishit for other types but passes as 18.7 for type 2.
        const float a = m_ShotType == 2 ? incoming * 0.85f : incoming;
        mishit = (m_ShotFlags & shotDIVE) || swing < MISHIT_SWING || incomingKind == LAUNCH_KIND_RED_TRAIL ||
                 (incomingKind == LAUNCH_KIND_SERVE &&
                  a >= (std::fabs(m_Position.z) - 6.54f) / 5.44f * 6.0f + 14.0f);
    }

    const CShotParameters* found = FindShotParameters(m_Seq);
    if (!found)
    {
        PlayerDebugPrintf(number, "******* THIS SHOT (%s) DOES NOT EXIST, WHAT DO I DO!!!!!!!!! ********\n",
                          GetSequenceName(m_Seq));
        return;
    }
    // Works on a copy, because the additions below would otherwise pile up in the shared table
    // with every stroke. A human return uses only the horizontal limits from it; the speed and
    // power fields serve the computer branch.
    CShotParameters row = *found;
    if (bComputerControlled)
    {
        // At a difficulty progress of 1, p is 0.4: the minimum speed gains 2, the maximum 4, the
        // back factor 0.4 and the front factor 0.2.
        const float p = 0.4f * GetDifficultyProgress(false);
        row.m_MinimumSpeed += 5.0f * p;
        row.m_MaximumSpeed += 10.0f * p;
        row.m_PowerIncreaseBack += p;
        row.m_PowerIncreaseFront += 0.5f * p;
    }
    const float g = GetShotRating();
    row.m_MinimumSpeed += 2.0f * g;
    row.m_MaximumSpeed += 5.0f * g;
    row.m_PowerIncreaseBack += 0.75f * g;
    row.m_PowerIncreaseFront += 0.25f * g;

    RwV3d racket;
    GetRacketPoint(&racket);
    // The contact takes its x from the ball, its depth from the racket and the mean of both
    // heights: a ball at 1.0 m and a racket at 1.4 m meet at 1.2 m. The ball is moved there before
    // any aiming.
    const RwV3d contact = {ball->m_Position.x, (racket.y + ball->m_Position.y) / 2.0f, racket.z};
    ball->SetPosition(contact.x, contact.y, contact.z);
    const float h = contact.y;

    // True for a serve hit before it bounced, or one taken by the net player. It has to be settled
    // before ShotPlayed counts this stroke, and is acted on only after the ball has been sent off.
    const bool forbidden = (ball->m_BounceCount == 0 && ball->m_ShotIndex == 0) ||
                           (gc_GameState.GetShotsPlayed() == 0 && bNetPlayer);

    RwV3d walkTo = m_Position;
    bool lob = false;
    if (m_pOpponent)
    {
        if (bComputerControlled)
            AimComputerReturn(row, contact, incomingKind, &lob, &walkTo);
        else
            AimHumanReturn(row, contact, swing, mishit);
    }

    // 0 at the net, rising to 1 at 14 m and staying there beyond it.
    const float depth = std::min(std::fabs(m_Position.z) / 14.0f, 1.0f);
    float power = 1.0f;
    float speed;
    float verticalAngle = row.m_MaximumVerticalAngle;
    const float rosterPower = Rating(m_pProfile, &CPlayerProfileData::m_Power);
    if (bComputerControlled)
    {
        float lowEnd = row.m_PowerIncreaseFront;
        float floor = 0.82f;
        const bool singles = gc_GameState.IsSingles();
        if (!singles && depth < 0.5f)
        {
            // Close to the net in doubles the computer may play softer. At depth 0.3 the front
            // factor is scaled by 0.8, and the lower speed bound falls to half the row's minimum.
            floor = 0.5f;
            lowEnd = (1.0f - (0.5f - depth)) * row.m_PowerIncreaseFront;
        }
        // Blends from the front factor at the net to the back factor at full depth, then grows by
        // 1.5% per shot played, so ten shots add 15%.
        float k = (row.m_PowerIncreaseBack - lowEnd) * depth + lowEnd;
        k *= static_cast<float>(gc_GameState.GetShotsPlayed()) * 0.015f + 1.0f;
        // The random part lies between -2 and just under 0, so it can only lower k. If k turns
        // negative, the lower speed bound below takes over.
        k += static_cast<float>(rt::Rand() % 16384) / 8192.0f - 2.0f;
        const float t = ball->m_TimeSinceLaunch;
        if (ball->m_BounceCount == 0 && t < 0.5f)
        {
            // A ball taken early in the air is blocked rather than hit. At 0.3 s q is 0.6 and k
            // keeps 40%; from about 0.23 s down q is capped at 0.8. The lowered floor counts only
            // in doubles, as singles uses 92% of the row's minimum.
            const float q = std::min((0.5f - t) * 3.0f, 0.8f);
            floor = 0.1f;
            k *= 1.0f - q;
            verticalAngle *= 1.5f;
        }
        k *= rosterPower;
        speed = k * incoming;
        const float lower = singles ? row.m_MinimumSpeed * 0.92f : floor * row.m_MinimumSpeed;
        if (speed < lower)
            speed = lower;
        else if (speed > row.m_MaximumSpeed)
            speed = row.m_MaximumSpeed;
    }
    else
    {
        // A meter of 255 with a rating of 1 gives power 1, and from full depth a speed of (45 +
        // 26.25) x 0.78, about 55.6. Power can exceed 1 with a higher rating.
        power = static_cast<float>(m_PowerMeter) / 255.0f * rosterPower;
        speed = (power * 45.0f + (depth + 0.75f) * 15.0f) * 0.78f;
    }
    // Stored ahead of the elevation step because HumanElevation calls GetShotRating, which reads
    // these flags.
    gc_GameState.SetLastShotFlags(m_ShotFlags);

    float elevation = 0.0f;
    int32_t launchKind = 0;
    if (!bComputerControlled)
        HumanElevation(depth, power, h, mishit, incomingKind, &elevation, &speed, &launchKind);
    else
        ComputerElevation(depth, verticalAngle, lob, incomingKind, &elevation, &speed, &launchKind);

    bShotSelected = false;
    bSearchingForShot = false;
    bMoving = false;
    // The elevation methods still need m_ShotFlags, so it is cleared only after them. They may
    // also have changed m_ShotSpin and m_ShotSpinAngle, which the relaunch below passes on.
    m_ShotFlags = 0;
    m_SwingTime = 0.0f;
    ball->ReturnBall(m_PlayerIndex, elevation, speed, m_ShotSpin, m_ShotSpinAngle, m_CourtEnd, launchKind);
    gc_GameState.ShotPlayed();
    // The sequence is an index here, hence the range check. The count stops at 255, since one more
    // would wrap the byte to 0.
    if (m_Seq >= 0 && m_Seq < NUM_SEQUENCES && m_ShotUseCount[m_Seq] < MAX_USE_COUNT)
        ++m_ShotUseCount[m_Seq];
    RwV3dAdd(&m_FlashPos, &ball->m_Position, &gc_Court.GetCourtCentre());
    if (speed > FLASH_SPEED)
        m_FlashCountdown = FLASH_FRAMES;
    int32_t sample = m_ShotType >= 1 && m_ShotType <= 4 ? SAMPLE_HITS[m_ShotType - 1] : SAMPLE_HITS[0];
    if (m_FlashPos.y > HIGH_HIT)
        sample = SAMPLE_SERVE_HIT;
    gc_Sound.PlaySample3D(sample, m_FlashPos.x, m_FlashPos.y, m_FlashPos.z, -1, 1.0f,
                          (17 + rt::Rand() % 10) * 1000);
    if (!bComputerControlled && m_pPad)
        m_pPad->Vibrate(
            1, static_cast<uint32_t>(std::clamp(rt::TruncateToInt(power * 191.0f + 64.0f), 64, 255)), 5);

    // The stroke has been played in full, and now the point goes against it. During a replay the
    // call and message still come, but the point is not finished a second time.
    if (forbidden)
    {
        gc_Sound.PlaySample(SAMPLE_FAULT_CALL + rt::Rand() % 3, 0.1f, 0, -1, -2.0f, -1);
        CTennisApp* app = GetTennisApp();
        if (app)
            app->AddScoreMessage(0, SCORE_FAULT, 0, 0.0f, 0, 400, 1.5f);
        if (!app || !app->IsReplayPlaying())
            gc_GameState.PointFinished(m_PlayerIndex, 0, 0.3f);
    }

    EnterRally();
    SetState(stateSHOT);
    CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
    // Both partners may have been going for the ball; once this one has hit it, the other stops
    // trying.
    if (partner && partner->m_State == stateHITTING)
        partner->SetState(stateWAITING);
    if (bComputerControlled)
        AIReturnToPosition(walkTo.x, walkTo.z);
}

// Chooses a target and a spot to walk to, and points the ball at the target. Needs a ball, a
// strategy map and an opponent; ReturnBall checks the first and the last. Without a move position
// walkTo keeps the player's current place.
void CPlayer::AimComputerReturn(const CShotParameters& row, const RwV3d& contact, int32_t incomingKind,
                                bool* lob, RwV3d* walkTo)
{
    m_pStrategyMap->UpdateDifficultyScale();
    RwV3d target;
    if (incomingKind == LAUNCH_KIND_RED_TRAIL || m_pBall->m_TimeSinceLaunch < QUICK_RETURN_TIME)
    {
        target = {0.0f, 0.0f, m_CourtEnd == 1 ? QUICK_RETURN_Z : -QUICK_RETURN_Z};
    }
    else
    {
        CTeam* opponents = m_pTeam ? m_pTeam->GetOpponent() : m_pOpponent->m_pTeam;
        target = *m_pStrategyMap->GetReturnTarget(this, m_ShotFlags, &row, opponents, lob);
    }
    if (const RwV3d* spot = m_pStrategyMap->GetMovePosition(this))
        *walkTo = *spot;
    gc_Court.SetMarkerPosition1(target.x, target.z);
    m_pBall->SetTargetPosition(target.x, target.z);
    // This angle is measured from the x axis and starts at the contact point, unlike the one in
    // AimHumanReturn, which is measured from the line towards the net.
    m_pBall->SetBallDirectionRads(std::atan2(target.z - contact.z, target.x - contact.x));
    const float h = contact.y;
    // A low contact between 0.4 and 0.8 m overrides the chosen spin with 20 at 180 degrees.
    if (h > 0.4f && h < 0.8f)
    {
        m_ShotSpinAngle = 180.0f;
        m_ShotSpin = 20.0f;
    }
}

// Takes the aim as an angle from the player, forces it into the range the stroke allows, keeps the
// result inside the court and points the ball there from the contact point. The offset is added
// into m_AimTarget itself, so the stored target changes.
void CPlayer::AimHumanReturn(const CShotParameters& row, const RwV3d& contact, float swing, bool mishit)
{
    RwV3dAdd(&m_AimTarget, &m_AimTarget, &m_AimOffset);
    RwV3d d;
    RwV3dSub(&d, &m_Position, &m_AimTarget);
    // Zero is straight towards the net, and a target at a smaller x than the player's is positive.
    // A player at x 2 aiming at x -3, 15 m further on, gets atan(5 / 15), about 18.4 degrees.
    const float alpha = std::atan2(d.x, std::fabs(d.z)) * RADIANS_TO_DEGREES;
    const float length = Length(d);
    // The row holds fractions of a right angle with the opposite sign, so 0.5 becomes -45 degrees.
    // Level 3 then narrows the range to 75%, level 1 keeps it whole and other levels take 88%.
    float a1 = -90.0f * row.m_MinimumHorizontalAngle;
    float a2 = -90.0f * row.m_MaximumHorizontalAngle;
    float k = 2.0f;
    const int32_t level = gc_GameState.GetDifficultyLevel();
    if (level == 3)
    {
        a1 *= 0.75f;
        a2 *= 0.75f;
        k = 1.4f;
    }
    else if (level != 1)
    {
        a1 *= 0.88f;
        a2 *= 0.88f;
        k = 1.75f;
    }
    // The narrower side widens with the time the swing had.
    const float tau = std::min(swing / 1.5f, 1.0f);
    // tau reaches its full 1 after a swing of 1.5 s. Limits of equal size are left as they are.
    if (std::fabs(a1) > std::fabs(a2))
        WidenNarrowerLimit(&a2, &a1, k, tau);
    else if (std::fabs(a2) > std::fabs(a1))
        WidenNarrowerLimit(&a1, &a2, k, tau);

    float theta = alpha;
    // Negating the limits also swaps their order: at end 1 a1 is the lower bound and a2 the upper,
    // at the other end the reverse. This relies on the row's minimum not exceeding its maximum.
    if (m_CourtEnd == 1)
    {
        a1 = -a1;
        a2 = -a2;
        if (alpha < a1)
            theta = a1;
        else if (alpha > a2)
            theta = a2;
    }
    else if (alpha < a2)
    {
        theta = a2;
    }
    else if (alpha > a1)
    {
        theta = a1;
    }
    if (theta != alpha)
    {
        // Rebuilds the target at the limiting angle and the same distance. Only a changed angle
        // gets here, so an allowed aim keeps its exact position.
        const float radians = theta / RADIANS_TO_DEGREES;
        m_AimTarget.x = m_Position.x - std::sin(radians) * length;
        m_AimTarget.z = m_CourtEnd == 1 ? m_Position.z + std::cos(radians) * length
                                        : m_Position.z - std::cos(radians) * length;
    }

    const float width = gc_GameState.IsSingles() ? SINGLES_WIDTH : DOUBLES_WIDTH;
    // Keeps the target 0.1 m inside the sidelines: 4.092 m from the centre in singles, 5.4325 m in
    // doubles.
    const float maxX = (width - 0.2f) / 2.0f;
    m_AimTarget.x = std::clamp(m_AimTarget.x, -maxX, maxX);
    m_AimTarget.z = std::clamp(m_AimTarget.z, -AIM_MAX_Z, AIM_MAX_Z);

    RwV3d v;
    RwV3dSub(&v, &m_AimTarget, &contact);
    // A mishit sprays sideways: 1 m across over 10 m becomes 2.5 m, or about 14 degrees instead of
    // 5.7. Only the direction changes, not the target stored with the ball.
    if (mishit)
        v.x *= 2.5f;
    const float vLength = Length(v);
    if (vLength > 0.0f)
        v = {v.x / vLength, v.y / vLength, v.z / vLength};
    m_pBall->SetTargetPosition(m_AimTarget.x, m_AimTarget.z);
    m_pBall->SetBallDirectionVector(v.x, v.z);
}

// Builds an elevation and speed from stick, power and depth, applies the special cases, then
// test-flies the result and corrects it. The order matters, as later steps scale or override
// earlier ones. launchKind is written only for a mishit or a smash.
void CPlayer::HumanElevation(float depth, float power, float contactHeight, bool mishit, int32_t incomingKind,
                             float* elevation, float* speed, int32_t* launchKind)
{
    const float stick = -m_AimStickZ;
    const float z = std::fabs(m_Position.z);
    float e;
    float s = *speed;
    // Captures by reference and overwrites angle, speed and spin, so it has to run after the
    // normal values are worked out.
    const auto miss = [&]
    {
        m_ShotType = 1;
        m_ShotSpin = 5.0f;
        m_ShotSpinAngle = 180.0f;
        *launchKind = 3;
        e = 35.0f;
        s = WEAK_RETURN_SPEED;
    };
    if (m_ShotType == 2)
    {
        s = 10.0f * power + 45.0f;
        float base = 28.5f;
        const float quarter = gc_Court.m_ArenaLength / 4.0f;
        if (z < quarter)
        {
            // In front of a quarter of the arena's length the lob gets flatter and slower. Halfway
            // to the net c is 5, taking 5 degrees and 7.5 of speed.
            const float c = (quarter - z) / quarter * 10.0f;
            base -= c;
            s -= 1.5f * c;
        }
        e = base + stick * (stick <= 0.0f ? 4.0f : 10.0f);
        e += (1.0f - power) * 4.0f;
        // Steeper lobs go slower: 30 degrees costs 10%. The speed is set before the next line
        // lowers the angle near the net.
        s *= 1.0f - (e - 20.0f) / 100.0f;
        e -= (1.0f - depth) * 5.0f;
        if (mishit)
        {
            miss();
        }
        else if (incomingKind == 3)
        {
            s += 15.0f;
            m_ShotSpin = (0.75f * power + 0.75f) * 35.0f;
        }
    }
    else
    {
        // The stick lowers the angle by up to 5 or raises it by up to 15 at full deflection. Depth
        // and a weak hit add more: from full depth 16 degrees without power, 8 at power 1.
        e = stick * (stick < 0.0f ? 5.0f : 15.0f) + (1.0f - power / 2.0f) * depth * 16.0f;
        s *= 1.0f - e / 80.0f;
        if (mishit)
            miss();
        else if (incomingKind == 3)
            s += 15.0f;
        if (contactHeight > 2.0f && !(m_ShotFlags & shotSMASH))
        {
            // A high ball is hit downwards, more so near the net: at 6 m c is 7, and from 20 m it
            // is 0. This also applies after a mishit, whose 35 degrees is cut to at most 10.
            const float c = std::clamp(10.0f - z / 2.0f, 0.0f, 10.0f);
            e -= c;
            e = std::min(e, 10.0f);
        }
        if (depth < 0.55f)
        {
            // Within about 7.7 m of the net the ball is lifted and slowed: depth 0.35 adds 7
            // degrees and takes off 5.
            const float m = 0.55f - depth;
            e += 35.0f * m;
            s -= 25.0f * m;
        }
        if (m_ShotSpinAngle > 45.0f)
            m_ShotSpin *= 3.0f * power + 1.0f;
    }
    if (m_ShotFlags & shotSMASH)
    {
        // Comes last so that a smash sets the launch kind even on a mishit. The speed factor is
        // 2.86 in singles and 2.21 in doubles.
        e -= 20.0f;
        s *= (gc_GameState.IsSingles() ? 2.2f : 1.7f) * 1.3f;
        *launchKind = 1;
    }

    // The landing check: a few trials that lift an out ball and push a ball
    // out of the net.
    s += 0.2f * static_cast<float>(m_pBall->m_ShotIndex);
    float x = 0.0f;
    float landing = 0.0f;
    bool out = false;
    bool net = false;
    const auto trial = [&]
    {
        m_pBall->CalculateReturnBallPosition(e, s, m_ShotSpin, m_ShotSpinAngle, m_CourtEnd, &x, &landing,
                                             &out, &net);
    };
    trial();
    const float g2 = GetShotRating();
    const float p = GetDifficultyProgress(false);
    // A progress of 0.5 and a rating of 1 give 4.5, so 4 passes, or 7 at level 1. Higher progress
    // or rating means fewer corrections, possibly none, though a higher rating makes each one
    // larger.
    int32_t passes = rt::TruncateToInt(7.0f - 5.0f * p * g2);
    if (gc_GameState.GetDifficultyLevel() == 1)
        passes += 3;
    for (; passes > 0; --passes)
    {
        if (out)
        {
            e += 1.5f * g2;
        }
        else if (!net)
        {
            break;
        }
        else
        {
            // A ball that comes down on the player's own half is sped up, one past the net slowed
            // down. At progress 0.5 and rating 1 the step is 3.
            const bool ownHalf = m_CourtEnd == 1 ? landing < 0.0f : landing > 0.0f;
            s += (ownHalf ? 1.0f : -1.0f) * (3.5f - p) * g2;
        }
        // Each correction is flown again so that the next pass judges the new values. When the
        // passes run out the last values stand, even if the ball is still out or in the net.
        trial();
    }
    *elevation = e;
    *speed = s;
}

// Picks one case in order of priority, with smash first, then adds the rally's speed gain and lets
// AdjustReturnShot find the elevation for the vertical angle given. Moving a case changes which
// one wins when several fit.
void CPlayer::ComputerElevation(float depth, float verticalAngle, bool lob, int32_t incomingKind,
                                float* elevation, float* speed, int32_t* launchKind)
{
    float s = *speed;
    float va = verticalAngle;
    if (m_ShotFlags & shotSMASH)
    {
        va -= 10.0f;
        s *= (gc_GameState.IsSingles() ? 2.2f : 1.7f) * 1.1f;
        *launchKind = 1;
    }
    else if (m_pBall->m_TimeSinceLaunch <= QUICK_RETURN_TIME)
    {
        s = WEAK_RETURN_SPEED;
        va += WEAK_RETURN_ANGLE;
    }
    else if (incomingKind == LAUNCH_KIND_RED_TRAIL)
    {
        s = WEAK_RETURN_SPEED;
        va += WEAK_RETURN_ANGLE;
        *launchKind = 3;
    }
    else if (m_ShotType == 2 || lob)
    {
        va = 32.0f;
        s = std::clamp(s, 24.0f, 32.0f);
        // The flag is added so that AdjustReturnShot below knows the stroke as a lob, also when
        // the strategy map asked for it.
        m_ShotFlags |= shotLOB;
    }
    else if (incomingKind == 3)
    {
        s += 15.0f;
    }
    else
    {
        if (depth < 0.55f)
        {
            // The cap of 48 comes before the cut: at depth 0.35 a speed of 60 becomes 48 and then
            // 45, and the angle gains 7 degrees.
            s = std::min(s, 48.0f);
            const float m = 0.55f - depth;
            va += 35.0f * m;
            s -= 15.0f * m;
        }
        const int32_t level = gc_GameState.GetDifficultyLevel();
        if (level == 1)
            va *= 1.15f;
        else if (level == 2)
            va *= 1.07f;
    }
    s += 0.2f * static_cast<float>(m_pBall->m_ShotIndex);
    float e = 0.0f;
    m_pBall->AdjustReturnShot(m_ShotFlags, &s, &e, m_ShotSpin, m_ShotSpinAngle, m_CourtEnd, va,
                              gc_GameState.GetAIDifficultyLevel() == 3);
    *elevation = e;
    *speed = s;
}
