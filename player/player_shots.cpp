// The shot search and selection: every stroke sequence is fitted to the
// ball's predicted flight over four frames and scored, each of four
// categories keeps its best candidates, and a chosen one becomes the
// player's plan; the last-ditch stroke when no plan exists, and a human
// player's visible miss.
#include "player/player.h"

#include <cmath>
#include <cstdlib>
#include <span>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "assets/sequence_data.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player_sequences.h"
#include "player/shot_candidate.h"

namespace
{
// Fits strokes to the ball's stepped flight and picks one to play. FindPerfectShot is called
// repeatedly and tries a slice of the strokes each time; TryStroke filters, matches, times and
// scores one stroke, and KeepCandidate holds the best by category. After the last slice one
// candidate of each filled category is drawn, and SelectShotSequence copies one of them into the
// player's shot fields. A computer player left without candidates falls back on FindLastDitchShot,
// which works from the ball's crossing near the player. The working candidate is shared by all
// players, so its content holds only within one attempt.
constexpr float PI = 3.14159265f;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
constexpr float STEPS_PER_SECOND = 60.0f;
// The starting best of an empty category, which a stroke replaces by scoring higher.
constexpr int32_t NO_SCORE = -32000;
constexpr int32_t SMASH_SCORE = 8000;
// The search starts this long after its first slice (four slices).
constexpr float SEARCH_ALLOWANCE = 0.05f;
constexpr int32_t SEARCH_SLICES = 4;
// A computer player runs faster in the search by this much of its progress.
constexpr float COMPUTER_EXTRA_SPEED = 0.3f;
// A turn of more than this many degrees costs this many seconds.
constexpr float TURN_ANGLE = 140.0f;
constexpr float TURN_TIME = 1.2f;
// A human already moving gets this share of the time a stroke needs.
constexpr float LEEWAY_BODY = 0.33f;
constexpr float LEEWAY_RUNNING = 0.8f;
constexpr float LEEWAY_OTHER = 0.5f;
// The ball's flight where a stroke may meet it (metres).
constexpr float SIDE_MARGIN_Z = 0.05f;
constexpr float MIN_DEPTH = 0.4f;
constexpr float MAX_DEPTH = 16.5f;
constexpr float MAX_ACROSS = 7.0f;
constexpr float MIN_HEIGHT = 0.3f;
constexpr float MAX_HEIGHT = 4.5f;
constexpr float MAX_HEIGHT_ERROR = 0.5f;
constexpr float HIGH_CONTACT = 1.5f;
constexpr float HIGH_CONTACT_ERROR = 0.2f;
// A human's racket must pass this close to the ball.
constexpr float HUMAN_REACH_Y = 0.5f;
constexpr float HUMAN_REACH_Z = 0.8f;
constexpr float HUMAN_REACH_X = 1.2f;
constexpr float HUMAN_REACH = 0.7f;
// Running strokes: their run at up to 1.25 x the run speed; a fit along the
// root path within 0.1 m, searched to 0.01 s.
constexpr float RUNNING_SPEED = 1.25f;
constexpr float PATH_FIT = 0.1f;
constexpr float PATH_STEP = 0.01f;
constexpr float PATH_CONTACT_MARGIN = 0.2f;
// Last-ditch strokes.
constexpr float DITCH_NEAR = 0.1f;
constexpr float DITCH_TOWARD_NET = 0.4f;
constexpr float DITCH_BACK = 0.9f;
constexpr float DITCH_FAR = 3.0f;
constexpr float DITCH_LATE = 1.5f;
constexpr float DITCH_BEST = 20.0f;
constexpr float DITCH_BODY_REACH = 0.3f;
constexpr float DITCH_CLOSE = 0.1f;
constexpr float DITCH_FASTEST = 7.5f;
constexpr float DITCH_ACCEPT = 2.5f;
constexpr float DITCH_RUN = 3.0f;
constexpr float DITCH_RUN_PROGRESS = 2.5f;
// MissTheBall's bands of the ball's passing (metres across).
constexpr float MISS_FAR = 8.0f;
constexpr float MISS_DIVE = 5.0f;
constexpr float MISS_SPEED = 3.0f;

// Scores by depth band (0..3) for a volley, a body shot, a slice and any
// other stroke.
constexpr int32_t DEPTH_SCORES[4][4] = {
    {500, 100, -1000, -500},
    {250, 50, -100, -250},
    {-500, -50, 100, 50},
    {-6000, -100, 200, 100},
};
// By lane -1, 0, 1.
constexpr int32_t FOREHAND_LANE_SCORES[3] = {-60, -50, 150};
constexpr int32_t BACKHAND_LANE_SCORES[3] = {165, 150, -50};

// The shared tables, for player indices 0..3.
CShotCandidate s_Working;
// Only the first m_CandidateCount entries of a category belong to the current search; those behind
// them are left from earlier ones.
CShotCandidate s_Tied[SHOT_PLAYERS][SHOT_CATEGORIES][SHOT_TIES];
CShotCandidate s_Chosen[SHOT_PLAYERS][SHOT_CATEGORIES];
// Tells whether the chosen entry may be read. A finished search sets it for each category and
// SelectShotSequence clears all of a player's flags when it takes a plan.
bool s_Available[SHOT_PLAYERS][SHOT_CATEGORIES];
// N: the stroke sequences of the file the maps were counted for.
int32_t s_StrokeCount = 0;
const CCharFile* s_CountedFile = nullptr;
uint32_t s_CountedBindings = 0;
RwV3d s_LastContact = {};

bool InTables(int32_t player, int32_t category)
{
    return player >= 0 && player < SHOT_PLAYERS && category >= 0 && category < SHOT_CATEGORIES;
}

int32_t Sign(float value)
{
    return (value > 0.0f) - (value < 0.0f);
}

float HorizontalDistance(const RwV3d& a, const RwV3d& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Headings (radians) within a quarter turn of straight ahead or behind.
bool AheadOrBehind(float phi)
{
    // The angle is not wrapped: a difference of two atan2 results can run from minus to plus a
    // full turn, which is why there are five bands. Each reaches 45 degrees to either side of its
    // axis, so 1.57 is sideways and 3.2 is behind.
    return phi < -7.0f * PI / 4.0f || (phi > -5.0f * PI / 4.0f && phi < -3.0f * PI / 4.0f) ||
           (phi > -PI / 4.0f && phi < PI / 4.0f) || (phi > 3.0f * PI / 4.0f && phi < 5.0f * PI / 4.0f) ||
           phi > 7.0f * PI / 4.0f;
}

bool OnSide(uint32_t flags, uint32_t side)
{
    // Body strokes and smashes suit either side.
    return (flags & side) != 0 || (flags & (shotBODY | shotSMASH)) != 0;
}

// With one spin asked for: the stroke that has it, a drop shot or
// backhand, the other spin, any other.
int32_t SpinAskedScore(uint32_t flags, uint32_t wanted, uint32_t other)
{
    // The order decides for strokes with several flags. With topspin asked for, a topspin backhand
    // gets 100, a sliced backhand -200, a sliced forehand -133 and a forehand with neither spin
    // -100.
    if (flags & wanted)
        return 100;
    if (flags & (shotDROP | shotBACKHAND))
        return -200;
    return (flags & other) ? -133 : -100;
}

float ContactSeconds(const CSequenceData& record)
{
    return SequenceSeconds(record, record.m_Contact.m_Time);
}

float BackswingSeconds(const CSequenceData& record)
{
    return SequenceSeconds(record, record.m_EventTimes[0]);
}

float GameClock()
{
    const CTennisApp* app = GetTennisApp();
    return app ? app->GetGameTime() : 0.0f;
}

// The first flight step the ball has not passed, held to the table.
int32_t CurrentFlightStep(const CBall& ball, const CFlightTable& table)
{
    // The table holds 60 steps a second: 0.51 seconds after launch gives 30.6, so step 30. A
    // result equal to the step count is allowed and leaves the matching loops without a step to
    // test.
    const int32_t step = rt::TruncateToInt(ball.m_TimeSinceLaunch * STEPS_PER_SECOND);
    if (step < 0)
        return 0;
    return step < table.m_StepCount ? step : table.m_StepCount;
}

// The ball's position at a step lies where a stroke of a player at `end`
// may meet it.
bool OnPlayersSide(const RwV3d& p, int32_t end, bool lowerBound)
{
    // End 1 plays at negative z and the other end at positive z, and the strip beside the net
    // belongs to neither. The lower height bound applies only when asked for: the computer's
    // matching asks for it, the human's does not.
    const bool side = end == 1 ? p.z <= -SIDE_MARGIN_Z : p.z >= SIDE_MARGIN_Z;
    const float depth = std::fabs(p.z);
    return side && depth >= MIN_DEPTH && depth <= MAX_DEPTH && std::fabs(p.x) <= MAX_ACROSS &&
           (!lowerBound || p.y >= MIN_HEIGHT) && p.y <= MAX_HEIGHT;
}

// The turn of a running stroke's offset to the player's side.
void TurnSideways(RwV3d* offset, float* heading, uint32_t flags, float forward)
{
    // Offset and heading turn together by a quarter: for a backhand an offset of (0, 1) in x and z
    // becomes (1, 0) and the heading grows by 90. A stroke with neither flag is left as it is.
    if (flags & shotBACKHAND)
    {
        *offset = {offset->z, offset->y, -offset->x};
        *heading = forward + 90.0f;
    }
    else if (flags & shotFOREHAND)
    {
        *offset = {-offset->z, offset->y, offset->x};
        *heading = forward - 90.0f;
    }
}
} // namespace

const CShotCandidate* GetChosenShot(int32_t player, int32_t category)
{
    // The pointer leads into the shared table, which the player's next finished search overwrites;
    // a caller that needs the candidate longer has to copy it.
    return InTables(player, category) && s_Available[player][category] ? &s_Chosen[player][category]
                                                                       : nullptr;
}

const CShotCandidate* GetTiedShots(int32_t player, int32_t category)
{
    return InTables(player, category) ? s_Tied[player][category] : nullptr;
}

const RwV3d& GetLastShotContactPoint()
{
    return s_LastContact;
}

// Scales the record's offset to the size of the player but does not turn it. Callers turn it to
// the court end themselves.
RwV3d CPlayer::ScaledContactOffset(CSequenceData& record) const
{
    RwV3d offset;
    record.GetContactOffset(&offset);
    return {offset.x * m_Scale.x, offset.y * m_Scale.y, offset.z * m_Scale.z};
}

float CPlayer::SearchRunSpeed() const
{
    return GetRunSpeed() + (bComputerControlled ? COMPUTER_EXTRA_SPEED * GetDifficultyProgress(true) : 0.0f);
}

// Adds the time to contact and the run, charges a large turn, then takes off half the backswing
// and the part of the animation that is skipped. With contact at 0.6, 3 m at speed 5, a backswing
// of 0.2 and no turn or offset it is 0.6 + 0.6 - 0.1 = 1.1 seconds.
float CPlayer::StrokeTimeNeeded(const CShotCandidate& candidate) const
{
    const CSequenceData& record = *candidate.m_pSequence;
    float t = ContactSeconds(record) + candidate.m_Distance / SearchRunSpeed();
    // A player who already faces the forward angle pays nothing for turning, wherever the
    // destination lies.
    if (m_CurrentRotation != GetForwardAngle())
    {
        const float heading =
            std::atan2(candidate.m_Destination.x - m_Position.x, candidate.m_Destination.z - m_Position.z) *
            RADIANS_TO_DEGREES;
        if (std::fabs(WrapHeading(heading - m_CurrentRotation)) > TURN_ANGLE)
            t += TURN_TIME;
    }
    if (record.m_EventTimes[0] != 0.0f)
        t -= BackswingSeconds(record) / 2.0f;
    return t - candidate.m_TimeOffset;
}

// The time left over once the swing and the wait for the search's start are taken off; the run is
// not subtracted. With the ball due in 1.5 seconds, contact at 0.6, offset 0.1, scale 1.25 and
// 0.05 to wait, it is 1.5 - 0.4 - 0.05 = 1.05.
float CPlayer::SpareTime(const CShotCandidate& candidate, float ballTime) const
{
    return ballTime -
           (ContactSeconds(*candidate.m_pSequence) - candidate.m_TimeOffset) / candidate.m_TimeScale -
           (m_SearchStartTime - GameClock());
}

// Returns true only on the call that finishes a search. False means either that slices remain or
// that the player is not to search now, for example because a shot is already selected.
bool CPlayer::FindPerfectShot()
{
    if (!bAssisted || bShotSelected || bNotAttemptingBall || !m_pBall)
        return false;
    const int32_t p = m_PlayerIndex;
    if (p < 0 || p >= SHOT_PLAYERS)
        return false;
    if (!bSearchingForShot)
        StartSearch();

    const CFlightTable& table = CBall::GetFlightTable();
    // Worked out anew on each call, so later slices do not match strokes to steps the ball has
    // passed meanwhile.
    const int32_t first = CurrentFlightStep(*m_pBall, table);
    // Rounded up so that four slices cover all strokes: 50 strokes give a limit of 13, tried as
    // 13, 13, 13 and 11. With no strokes the limit is 0 and the search ends on its first call.
    const int32_t limit = (m_SearchTotal + SEARCH_SLICES - 1) / SEARCH_SLICES;
    int32_t tried = 0;
    int32_t sequence = m_SearchNextSeq;
    for (; sequence < NUM_SEQUENCES && tried < limit; ++sequence)
    {
        CSequenceData* record = SequenceRecord(sequence);
        // Sequences that are not strokes are passed over without using up the slice.
        if (!record || record->m_Kind != 2)
            continue;
        ++tried;
        TryStroke(sequence, record, first, table.m_StepCount);
    }
    m_SearchNextSeq = sequence;
    m_SearchDone += tried;
    // Past the last sequence there is nothing left to try either.
    if (m_SearchDone < m_SearchTotal && sequence < NUM_SEQUENCES)
        return false;

    bSearchingForShot = false;
    for (int32_t category = 0; category < SHOT_CATEGORIES; ++category)
    {
        s_Available[p][category] = false;
        const int32_t count = m_CandidateCount[category];
        if (count > 0)
        {
            // A random draw among equal scores varies the strokes played. The count is above zero
            // here, which the remainder needs.
            s_Chosen[p][category] = s_Tied[p][category][rt::Rand() % count];
            s_Available[p][category] = true;
        }
    }
    return true;
}

void CPlayer::StartSearch()
{
    bSearchingForShot = true;
    for (int32_t category = 0; category < SHOT_CATEGORIES; ++category)
    {
        m_CandidateCount[category] = 0;
        m_CandidateScore[category] = NO_SCORE;
    }
    m_SearchNextSeq = 0;
    // N is counted once for the move set the maps were built for.
    if (s_StrokeCount == 0 || s_CountedFile != m_pCharFile ||
        s_CountedBindings != GetPlayerSequenceBindings())
    {
        s_StrokeCount = 0;
        for (int32_t sequence = 0; sequence < NUM_SEQUENCES; ++sequence)
        {
            const CSequenceData* record = SequenceRecord(sequence);
            if (record && record->m_Kind == 2)
                ++s_StrokeCount;
        }
        s_CountedFile = m_pCharFile;
        s_CountedBindings = GetPlayerSequenceBindings();
    }
    m_SearchTotal = s_StrokeCount;
    m_SearchDone = 0;
    m_SearchStartTime = GameClock() + SEARCH_ALLOWANCE;
    // All slices measure from this snapshot, so candidates found on different calls stay
    // comparable while the player moves.
    m_SearchStartPos = m_Position;
    const float x = m_pBall->GetXAtDepth(m_Position.z);
    // The sides are mirrored between the ends. For a player at x = 1 and a ball passing at x = 2
    // this is a backhand at end 1 and a forehand at end 0; a ball passing level with the player
    // counts as a backhand at both.
    const bool backhand = m_CourtEnd == 1 ? x >= m_Position.x : x <= m_Position.x;
    m_SearchSide = backhand ? shotBACKHAND : shotFOREHAND;
}

// Tests flags first, then matches the flight, then checks the time, so that scoring is reached
// only by strokes that can be played. Each return before the end simply drops the stroke.
void CPlayer::TryStroke(int32_t sequence, CSequenceData* record, int32_t first, int32_t end)
{
    const uint32_t flags = record->m_ShotFlags;
    uint32_t strength = m_pProfile ? m_pProfile->m_Strength : 0;
    // A profile with neither backhand flag, or no profile, counts as having both; otherwise the
    // tests below would refuse its backhands.
    if (!(strength & (PLAYER_STRENGTH_BACKHAND | PLAYER_STRENGTH_DOUBLEBACKHAND)))
        strength |= PLAYER_STRENGTH_BACKHAND | PLAYER_STRENGTH_DOUBLEBACKHAND;
    if (!(strength & PLAYER_STRENGTH_BACKHAND) && (flags & shotBACKHAND))
        return;
    if (!(strength & PLAYER_STRENGTH_DOUBLEBACKHAND) && (flags & shotRESTRICTED) && (flags & shotDIVE) &&
        !(bHitTheBallPressed && m_State == stateSTARTRUN))
        return;
    if (!OnSide(flags, m_SearchSide))
        return;

    CShotCandidate& w = s_Working;
    // Clears what the previous stroke left, since a failed match may have filled some of the
    // fields.
    w = CShotCandidate{};
    w.m_Sequence = sequence;
    w.m_pSequence = record;
    const bool human = !bComputerControlled;
    if (!(human ? MatchHumanContact(&w, first, end) : MatchComputerContact(&w, first, end)))
        return;
    float miss = 0.0f;
    if (human)
    {
        // For a human the matched distance is the gap between racket and ball, not a run. It is
        // kept for the score and zeroed so that StrokeTimeNeeded charges no running time.
        miss = w.m_Distance;
        w.m_Distance = 0.0f;
    }

    // The time from now until the ball reaches the matched step: step 90 with 0.7 seconds since
    // launch gives 1.5 - 0.7 = 0.8.
    const float ballTime = static_cast<float>(w.m_FlightStep) / STEPS_PER_SECOND - m_pBall->m_TimeSinceLaunch;
    float needed = StrokeTimeNeeded(w);
    // Shortens the need only when it would fail. With 1.0 second needed and 0.7 left, a running
    // stroke still needs 0.8 and is refused, while an ordinary one needs 0.5 and passes. The body
    // flag is tested first and gives the largest cut.
    if (human && bMoving && needed > ballTime)
    {
        if (flags & shotBODY)
            needed *= LEEWAY_BODY;
        else if (flags & shotRUNNING)
            needed *= LEEWAY_RUNNING;
        else
            needed *= LEEWAY_OTHER;
    }
    if (!(needed < ballTime))
        return;
    w.m_SpareTime = SpareTime(w, ballTime);
    w.m_Score = ScoreStroke(w, human, miss);
    KeepCandidate(w, StrokeCategory(w, human));
}

// Adds up whole-number parts for depth, closeness, side, height, past use and the kind of shot
// asked for. The sum may be negative; only its order within a category matters.
int32_t CPlayer::ScoreStroke(const CShotCandidate& w, bool human, float miss) const
{
    const uint32_t f = w.m_pSequence->m_ShotFlags;
    int32_t score = (f & shotSMASH) ? SMASH_SCORE : 0;

    // Bands are 4 m deep: a contact at z = -9.7 is cut to 9 and falls in band 2, and 12 m or more
    // is band 3. The cap keeps the index inside the table.
    int32_t band = std::abs(rt::TruncateToInt(w.m_ContactPoint.z)) / 4;
    band = band > 3 ? 3 : band;
    int32_t column = 3;
    if (f & shotVOLLEY)
        column = 0;
    else if (f & shotBODY)
        column = 1;
    else if (f & shotSLICE)
        column = 2;
    score += DEPTH_SCORES[band][column];

    const float near = HorizontalDistance(m_Position, w.m_ContactPoint);
    // Fades from 1000 at the player's position to 0 at 10 m: a contact 2.5 m away adds 750.
    if (near < 10.0f)
        score += rt::TruncateToInt((10.0f - near) / 10.0f * 1000.0f);

    int32_t lane = rt::TruncateToInt(w.m_ContactPoint.x) / 5 - 1;
    lane = lane < -1 ? -1 : (lane > 1 ? 1 : lane);
    if (m_CourtEnd == 1)
        lane = -lane;
    const float forehand = m_pProfile ? m_pProfile->m_Forehand : 1.0f;
    const float backhand = m_pProfile ? m_pProfile->m_Backhand : 1.0f;
    // True when the run is longer than the straight way to the contact point. The penalty is 800
    // on the side with the lower skill and 400 otherwise. Human strokes never take it, as their
    // distance was set to zero.
    const bool awayFromBall = near < w.m_Distance;
    if (f & shotFOREHAND)
    {
        score += FOREHAND_LANE_SCORES[lane + 1];
        if (awayFromBall)
            score += forehand < backhand ? -800 : -400;
    }
    else if (f & shotBACKHAND)
    {
        score += BACKHAND_LANE_SCORES[lane + 1];
        if (awayFromBall)
            score += backhand < forehand ? -800 : -400;
    }

    if (f & shotPOOR)
        score -= 25;
    if (f & shotSTEP)
        score += 175;
    if (f & shotSTRETCH)
        score += 200;
    // A racket 0.1 m off the ball's height gives 225, and the largest error let through, 0.5 m,
    // gives 125.
    score += rt::TruncateToInt((1.0f - std::fabs(w.m_HeightError)) * 250.0f);
    // Each earlier use of the stroke costs 15, so a repeated stroke gives way to others that score
    // about the same.
    score -= 15 * m_ShotUseCount[w.m_Sequence];

    // Types 3 and 4 are the same rule with the two spins exchanged. Other types than these four
    // leave the score alone.
    switch (m_ShotType)
    {
    case 1:
        if (f & (shotLOB | shotDROP | shotVOLLEY))
            score -= 200;
        else if (f & (shotTOPSPIN | shotSLICE))
            score -= 50;
        break;
    case 2:
        if (f & shotLOB)
            score += 100;
        else if (f & shotVOLLEY)
            score -= 100;
        else
            score -= 200;
        break;
    case 3:
        score += SpinAskedScore(f, shotTOPSPIN, shotSLICE);
        break;
    case 4:
        score += SpinAskedScore(f, shotSLICE, shotTOPSPIN);
        break;
    default:
        break;
    }
    // The closer the racket already is, the more is added: a gap of 0.4 m gives 1.6 * 500 = 800.
    if (human)
        score += rt::TruncateToInt(std::fmax(0.0f, 2.0f - miss) * 500.0f);
    return score;
}

// The four slots mean different things for the two kinds of player: for a human the kind of
// stroke, for the computer the direction of the contact from where it stands. SelectShotSequence
// uses a separate order of preference for each.
int32_t CPlayer::StrokeCategory(const CShotCandidate& w, bool human) const
{
    const uint32_t f = w.m_pSequence->m_ShotFlags;
    if (human)
    {
        // Tested before the poor and body flags, so a stroke with flags from both groups falls in
        // category 0.
        if (f & (shotVOLLEY | shotDROP | shotSERVE | shotSMASH))
            return 0;
        if (f & (shotPOOR | shotBODY))
            return 1;
        return 2;
    }
    const float dx = w.m_ContactPoint.x - m_Position.x;
    const float dz = w.m_ContactPoint.z - m_Position.z;
    // Category 0 lies toward +z, 1 toward +x, 2 toward -z and 3 toward -x. With dx = 2 and dz = -1
    // the result is 1; equal amounts go by x.
    if (std::fabs(dz) > std::fabs(dx))
        return dz >= 0.0f ? 0 : 2;
    return dx >= 0.0f ? 1 : 3;
}

// A better score restarts the list and an equal one is appended. Scores 300, 300 and 450 bring the
// count to 1, 2 and back to 1.
void CPlayer::KeepCandidate(const CShotCandidate& w, int32_t category)
{
    CShotCandidate(&tied)[SHOT_TIES] = s_Tied[m_PlayerIndex][category];
    if (w.m_Score > m_CandidateScore[category])
    {
        tied[0] = w;
        m_CandidateScore[category] = w.m_Score;
        // The count goes to zero, not one, because the test below then adds the new best as the
        // first entry.
        m_CandidateCount[category] = 0;
    }
    // Once the list is full, further ties are dropped and the earliest found stay.
    if (w.m_Score == m_CandidateScore[category] && m_CandidateCount[category] < SHOT_TIES)
        tied[m_CandidateCount[category]++] = w;
}

// Walks the remaining flight and keeps the step that asks for the shortest run from the search's
// start position. Returns false when no step qualifies.
bool CPlayer::MatchComputerContact(CShotCandidate* candidate, int32_t firstStep, int32_t endStep)
{
    candidate->m_FlightStep = -1;
    candidate->m_Distance = 100.0f;
    if (!candidate->m_pSequence)
        return false;
    CSequenceData& record = *candidate->m_pSequence;
    const bool running = (record.m_ShotFlags & shotRUNNING) != 0;
    RwV3d o = ScaledContactOffset(record);
    // The destination is the ball minus the offset as it lies on the court, and the code adds a
    // negated offset instead. At end 1 a racket 0.5 to the side and 0.8 ahead puts the player at
    // (1.5, -10.8) for a ball at (2, -10). Running strokes are turned by PlaceRunningShot.
    if (m_CourtEnd == 1 && !running)
    {
        o.x = -o.x;
        o.z = -o.z;
    }
    const CFlightTable& table = CBall::GetFlightTable();
    const int32_t end = endStep < table.m_StepCount ? endStep : table.m_StepCount;
    for (int32_t i = firstStep < 0 ? 0 : firstStep; i < end; ++i)
    {
        const RwV3d& p = table.m_Steps[i].m_Position;
        if (!OnPlayersSide(p, m_CourtEnd, true))
            continue;
        float heading = GetForwardAngle() == 0.0f ? 0.0f : 180.0f;
        float timeOffset = 0.0f;
        float timeScale = 1.0f;
        RwV3d destination;
        float distance;
        if (!running)
        {
            RwV3dAdd(&destination, &p, &o);
            distance = HorizontalDistance(m_SearchStartPos, destination);
        }
        else if (!PlaceRunningShot(candidate, i - firstStep, &p, &heading, &destination, &distance,
                                   &timeScale, &timeOffset))
        {
            continue;
        }
        // Positive when the racket is above the ball. A contact higher than 1.5 m may be at most
        // 0.2 above it: 1.8 against a ball at 1.5 is refused, while 1.4 against 1.1 passes. A ball
        // above the racket is allowed up to 0.5 in both cases.
        const float heightError = o.y - p.y;
        if (std::fabs(heightError) > MAX_HEIGHT_ERROR ||
            !(o.y <= HIGH_CONTACT || heightError <= HIGH_CONTACT_ERROR))
            continue;
        // Strictly shorter, so of equal runs the earliest step stays. A running stroke that needs
        // no run has distance 0, and the first such step stands.
        if (distance < candidate->m_Distance)
        {
            candidate->m_Destination = destination;
            candidate->m_ContactPoint = p;
            candidate->m_Distance = distance;
            candidate->m_FlightStep = i;
            candidate->m_HeightError = heightError;
            candidate->m_Heading = heading;
            candidate->m_TimeOffset = timeOffset;
            candidate->m_TimeScale = timeScale;
        }
    }
    return candidate->m_FlightStep >= 0;
}

// Leaves the player at the search's start position and looks for the step where the ball passes
// closest to the racket of this stroke. Heading, time offset and scale are therefore the same for
// all steps.
bool CPlayer::MatchHumanContact(CShotCandidate* candidate, int32_t firstStep, int32_t endStep)
{
    candidate->m_FlightStep = -1;
    candidate->m_Distance = 100.0f;
    candidate->m_Heading = GetForwardAngle();
    candidate->m_TimeOffset = 0.0f;
    candidate->m_TimeScale = 1.0f;
    if (!candidate->m_pSequence)
        return false;
    CSequenceData& record = *candidate->m_pSequence;
    RwV3d o = ScaledContactOffset(record);
    // The turn is made at the opposite end from the computer's matching because here the offset is
    // added to the player, while there it is taken from the ball.
    if (m_CourtEnd == 0)
    {
        o.x = -o.x;
        o.z = -o.z;
    }
    if (record.m_ShotFlags & shotRUNNING)
        TurnSideways(&o, &candidate->m_Heading, record.m_ShotFlags, GetForwardAngle());
    RwV3d racket;
    RwV3dAdd(&racket, &o, &m_SearchStartPos);

    const CFlightTable& table = CBall::GetFlightTable();
    const int32_t end = endStep < table.m_StepCount ? endStep : table.m_StepCount;
    for (int32_t i = firstStep < 0 ? 0 : firstStep; i < end; ++i)
    {
        const RwV3d& p = table.m_Steps[i].m_Position;
        if (!OnPlayersSide(p, m_CourtEnd, false))
            continue;
        RwV3d d;
        RwV3dSub(&d, &racket, &p);
        // The box is a first test, and the horizontal circle of 0.7 m below is the tighter one:
        // gaps of 0.6 in x and 0.5 in z pass the box, but their length of 0.78 is refused.
        if (std::fabs(d.y) > HUMAN_REACH_Y || std::fabs(d.z) > HUMAN_REACH_Z ||
            std::fabs(d.x) > HUMAN_REACH_X)
            continue;
        const float heightError = d.y;
        d.y = 0.0f;
        const float miss = RwV3dLength(&d);
        if (miss > HUMAN_REACH)
            continue;
        // Past the closest step the ball moves away from the racket.
        if (miss > candidate->m_Distance)
            break;
        candidate->m_DX = d.x;
        candidate->m_DZ = d.z;
        candidate->m_Distance = miss;
        candidate->m_HeightError = heightError;
        candidate->m_FlightStep = i;
        // This is the racket's position; the computer's matching stores the ball's.
        candidate->m_ContactPoint = racket;
        // Moving the player by the gap lays the racket on the ball: racket at x = 2.0 and ball at
        // 2.3 move a start of 1.5 to 1.8.
        RwV3dSub(&candidate->m_Destination, &m_SearchStartPos, &d);
    }
    return candidate->m_FlightStep >= 0;
}

// Has two ways to meet the ball: within reach it enters the stroke's own root path part-way,
// beyond reach it runs to a computed spot first. Both fail when the playback speed needed is
// outside the record's limits.
bool CPlayer::PlaceRunningShot(CShotCandidate* candidate, int32_t steps, const RwV3d* ballPosition,
                               float* heading, RwV3d* destination, float* distance, float* timeScale,
                               float* timeOffset)
{
    CSequenceData& record = *candidate->m_pSequence;
    const uint32_t flags = record.m_ShotFlags;
    const RwV3d& p = *ballPosition;
    const RwV3d& start = m_SearchStartPos;
    // The forehand side lies toward +x at end 0 and toward -x at end 1.
    const bool forehandSide = m_CourtEnd == 1 ? p.x < start.x : p.x > start.x;
    const bool backhandSide = m_CourtEnd == 1 ? p.x > start.x : p.x < start.x;
    // The stroke's hand must be on the side where the ball passes. A ball exactly level with the
    // start is refused for both hands, and a stroke with neither flag is not tested.
    if ((flags & shotFOREHAND) ? !forehandSide : ((flags & shotBACKHAND) && !backhandSide))
        return false;
    // A stroke met at its first step has no time to run.
    if (steps <= 0)
        return false;

    const RwV3d o = ScaledContactOffset(record);
    const RwV3d d = {p.x - start.x, 0.0f, p.z - start.z};
    const float reachToBall = RwV3dLength(&d);
    const float reach = std::hypot(o.x, o.z);
    // Besides choosing the way, this keeps the arcsine below in range: past this point the
    // sideways offset is smaller than the distance to the ball.
    if (reach >= reachToBall)
    {
        if (!FitRunningShotAlongPath(&record, steps, timeOffset, timeScale, heading, &o, &d))
            return false;
        *destination = start;
        *distance = 0.0f;
        return true;
    }

    // Aims so that a straight run along the heading ends with the racket on the ball. With the
    // ball 2 m away at 90 degrees and the racket 1 m to the side, the heading is 90 - 30 = 60
    // degrees.
    const float phi = std::atan2(d.x, d.z) - std::asin(o.x / reachToBall);
    // A running stroke has to run across the court, so headings within 45 degrees of straight
    // ahead or behind are refused.
    if (AheadOrBehind(phi))
        return false;
    *heading = phi * RADIANS_TO_DEGREES;
    // Turns the offset by the heading; the destination is the ball less that turned offset.
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    *destination = {p.x - (o.x * c + o.z * s), p.y, p.z - (o.z * c - o.x * s)};
    *distance = HorizontalDistance(*destination, start);
    *timeScale = (*distance / (GetRunSpeed() * RUNNING_SPEED) + ContactSeconds(record)) /
                 (static_cast<float>(steps) / STEPS_PER_SECOND);
    *timeOffset = 0.0f;
    // The scale is run plus swing over the flight time left. A run of 3 m at run speed 4 takes 3 /
    // 5 = 0.6 seconds; with contact at 0.4 and 60 steps left the scale is 1.0.
    return *timeScale <= record.m_MaxSpeed && *timeScale >= record.m_MinSpeed;
}

// Searches the animation's root path for an entry time from which the racket's remaining offset is
// as long as the way to the ball. The three results are written only on success.
bool CPlayer::FitRunningShotAlongPath(CSequenceData* sequence, int32_t steps, float* timeOffset,
                                      float* timeScale, float* heading, const RwV3d* offset,
                                      const RwV3d* toBall)
{
    if (!sequence || !sequence->m_Spline || !(sequence->m_Duration > 0.0f) || steps <= 0)
        return false;
    const CSequenceData& record = *sequence;
    const float e = record.m_EventTimes[0];
    const float contact = ContactSeconds(record);
    if (!(e > 0.0f || contact > PATH_CONTACT_MARGIN))
        return false;
    const float start = record.m_StartTime;
    float low = start;
    // Entry may be no later than the end of the backswing or, when there is none, 0.2 seconds
    // before contact: a contact at 0.9 allows entry up to 0.7 after the start.
    float high = start + (e != 0.0f ? BackswingSeconds(record) : contact - PATH_CONTACT_MARGIN);
    const float duration = record.m_Duration;
    const float wanted = RwV3dLength(toBall);

    RwV3d p0;
    RpSplineFindPosition(record.m_Spline, rpSPLINEPATHSMOOTH, start / duration, &p0, nullptr);
    float t = start;
    float misfit = wanted;
    RwV3d v = {};
    // Halves the interval on the rule that the remaining offset shrinks as the path goes on, so
    // too long means a later entry. An interval of 0.5 seconds is narrowed below the limit in six
    // passes, and the body runs at least once.
    do
    {
        t = (low + high) / 2.0f;
        RwV3d p;
        RpSplineFindPosition(record.m_Spline, rpSPLINEPATHSMOOTH, t / duration, &p, nullptr);
        // What is left of the contact offset once the root has moved along the path to this time;
        // height is ignored.
        v = {offset->x - (p.x - p0.x), 0.0f, offset->z - (p.z - p0.z)};
        const float length = RwV3dLength(&v);
        misfit = std::fabs(length - wanted);
        if (misfit < PATH_FIT)
            break;
        if (length > wanted)
            low = t;
        else
            high = t;
    } while (high - low >= PATH_STEP);
    // The loop can also end by running out of interval, in which case the last point tried may not
    // fit.
    if (!(misfit < PATH_FIT))
        return false;

    // The turn that brings the remaining offset onto the ball's direction: a ball at 90 degrees
    // and an offset at 10 give a heading of 80.
    const float alpha = std::atan2(toBall->x, toBall->z) - std::atan2(v.x, v.z);
    const bool running = (record.m_ShotFlags & shotRUNNING) != 0;
    // A running stroke must end up turned sideways and any other one ahead or behind.
    if (AheadOrBehind(alpha) == running)
        return false;
    // The animation time left from entry to contact, over the flight time. Contact at 0.8 entered
    // 0.2 after the start leaves 0.6, and with 30 steps, or 0.5 seconds, the scale is 1.2.
    const float scale = (contact - t + start) / (static_cast<float>(steps) / STEPS_PER_SECOND);
    if (!(scale >= record.m_MinSpeed && scale <= record.m_MaxSpeed))
        return false;
    *timeScale = scale;
    *heading = alpha * RADIANS_TO_DEGREES;
    *timeOffset = t - start;
    return true;
}

// Takes the given candidate or, for null, the first one available in the player's order of
// categories, and copies it into the shot fields. NUM_SEQUENCES as the result tells the caller to
// play no stroke.
int32_t CPlayer::SelectShotSequence(CShotCandidate* candidate)
{
    const int32_t number = m_PlayerIndex + 1;
    if (bNotAttemptingBall)
    {
        PlayerDebugPrintf(number, "SSS: Not attempting ball, returning\n");
        return NUM_SEQUENCES;
    }
    const CPlayer* partner = m_pTeam && !gc_GameState.IsSingles() ? m_pTeam->GetPartner(this) : nullptr;
    CShotCandidate chosen;
    if (!candidate)
    {
        static constexpr int32_t HUMAN_ORDER[] = {2, 1, 0};
        static constexpr int32_t COMPUTER_ORDER[] = {1, 3, 0, 2};
        // Leaves before any field is changed when the partner already has a shot.
        if (bComputerControlled && partner && partner->bShotSelected)
            return NUM_SEQUENCES;
        for (int32_t category : bComputerControlled ? std::span<const int32_t>(COMPUTER_ORDER)
                                                    : std::span<const int32_t>(HUMAN_ORDER))
        {
            if (const CShotCandidate* found = GetChosenShot(m_PlayerIndex, category))
            {
                // Works on a copy, so the candidate does not depend on the shared table while the
                // fields are filled.
                chosen = *found;
                candidate = &chosen;
                break;
            }
        }
        if (!candidate)
        {
            if (!bComputerControlled)
            {
                PlayerDebugPrintf(number, "SSS: NO SEQUENCES AVAILABLE IN THE PERFECTSHOT THINGY!\n");
                return NUM_SEQUENCES;
            }
            PlayerDebugPrintf(number, "SSS: NO SHOT FOUND, PERFORMING LAST DITCH!!!\n");
            if (FindLastDitchShot(1, 0))
                PlayerDebugPrintf(number, "SSS: (PLD found shot)\n");
            return m_ShotSeq;
        }
    }

    const CSequenceData* record =
        candidate->m_pSequence ? candidate->m_pSequence : SequenceRecord(candidate->m_Sequence);
    m_ShotSeq = candidate->m_Sequence;
    m_ShotHeightError = candidate->m_HeightError;
    m_AI_Destination = candidate->m_Destination;
    m_AI_Time = candidate->m_SpareTime;
    ShotAngle = candidate->m_Heading;
    ShotTime = candidate->m_TimeOffset;
    ShotSpeed = candidate->m_TimeScale;
    bShotLate = false;
    bBackSwinging = false;
    m_BackswingTime = record ? BackswingSeconds(*record) : 0.0f;
    // The time of the matched step less the flight so far, which makes it count from now.
    m_TimeToContact = static_cast<float>(candidate->m_FlightStep) / STEPS_PER_SECOND -
                      (m_pBall ? m_pBall->m_TimeSinceLaunch : 0.0f);
    s_LastContact = candidate->m_ContactPoint;
    // A finished search serves one selection; after this the player needs a new search to have
    // candidates again.
    if (m_PlayerIndex >= 0 && m_PlayerIndex < SHOT_PLAYERS)
    {
        for (bool& available : s_Available[m_PlayerIndex])
            available = false;
    }
    bShotSelected = true;
    // Only a candidate handed in by the caller can get here with the partner on the ball, since
    // the null case returned earlier.
    if (bComputerControlled && partner && partner->bShotSelected)
    {
        PlayerDebugPrintf(number, "SSS: AI Doubles partner is going for the ball, so not going for it\n");
        return NUM_SEQUENCES;
    }
    PlayerDebugPrintf(number, "SSS: FOUND SHOT (%d)\n", m_ShotSeq);
    return m_ShotSeq;
}

// Looks for a stroke from where the player stands and, unlike the normal search, starts its
// animation at once. The exception is a ball far to the side, for which FindRunningDitchShot only
// fills in a plan.
bool CPlayer::FindLastDitchShot(int32_t shotType, int32_t /*unused*/)
{
    if (!m_pBall || !m_pBall->m_InPlay || m_pBall->m_LineCall != LINE_CALL_IN)
        return false;
    const int32_t number = m_PlayerIndex + 1;
    const float towardNet = m_CourtEnd == 1 ? 1.0f : -1.0f;
    float depth = m_Position.z + towardNet * DITCH_NEAR;
    float x = 0.0f;
    float y = 0.0f;
    float t = 0.0f;
    // Up to three depths are tried: 0.1 m toward the net, then 0.5, then 0.4 behind the player. At
    // end 1 and z = -11 they are -10.9, -10.5 and -11.4.
    bool found = m_pBall->FindFlightPointAtDepth(depth, &x, &y, &t);
    if (!found)
    {
        depth += towardNet * DITCH_TOWARD_NET;
        found = m_pBall->FindFlightPointAtDepth(depth, &x, &y, &t);
    }
    if (!found)
    {
        depth -= towardNet * DITCH_BACK;
        found = m_pBall->FindFlightPointAtDepth(depth, &x, &y, &t);
    }
    if (!found)
    {
        PlayerDebugPrintf(number, "PLD! Ball doesn't reach us or gone past us!\n");
        return false;
    }
    const bool backhand = m_CourtEnd == 1 ? x >= m_Position.x : x <= m_Position.x;
    const uint32_t side = backhand ? shotBACKHAND : shotFOREHAND;

    const float across = std::fabs(x - m_Position.x);
    // More than 3 m to the side is out of reach of a slide, so only a running stroke is tried, and
    // for a human only from the start-run state.
    if (across > DITCH_FAR)
    {
        if ((m_State == stateSTARTRUN || bComputerControlled) && FindRunningDitchShot(side))
            return true;
        PlayerDebugPrintf(number, "PLD: Ball too far away. Dist = %f (time=%f)\n", across, t);
        return false;
    }
    if (t >= DITCH_LATE)
    {
        PlayerDebugPrintf(number, "PLD: Time to hit too much %f\n", t);
        return false;
    }

    // The filters tried in turn: a flag wanted (or, with `without`, refused).
    struct CFilter
    {
        uint32_t m_Flag;
        bool m_Without;
    };
    // The last two filters of this list, and both filters of each list below, split the strokes
    // into those with a flag and those without, so no stroke is left out by its spin if the
    // earlier filters fail.
    static constexpr CFilter LOB_FILTERS[] = {{shotLOB, false}, {shotTOPSPIN, false}, {shotTOPSPIN, true}};
    static constexpr CFilter SLICE_FILTERS[] = {{shotSLICE, false}, {shotSLICE, true}};
    static constexpr CFilter TOPSPIN_FILTERS[] = {{shotTOPSPIN, false}, {shotTOPSPIN, true}};
    std::span<const CFilter> filters = TOPSPIN_FILTERS;
    if (shotType == 2)
        filters = LOB_FILTERS;
    else if (shotType == 4 || shotType == 5)
        filters = SLICE_FILTERS;

    const RwV3d crossing = {x, 0.0f, depth};
    for (const CFilter& filter : filters)
    {
        float best = DITCH_BEST;
        int32_t bestSequence = NUM_SEQUENCES;
        float bestHeading = 0.0f;
        float bestScale = 1.0f;
        RwV3d bestOffset = {};
        for (int32_t sequence = 0; sequence < NUM_SEQUENCES; ++sequence)
        {
            CSequenceData* record = SequenceRecord(sequence);
            if (!record || record->m_Kind != 2)
                continue;
            const uint32_t f = record->m_ShotFlags;
            // The second test skips a stroke whose flag is missing when wanted, or present when
            // refused.
            if (!OnSide(f, side) || ((f & filter.m_Flag) != 0) == filter.m_Without)
                continue;
            RwV3d o = ScaledContactOffset(*record);
            const float contact = ContactSeconds(*record);
            // Since the scale becomes contact over t, this holds it between a half and four: a
            // contact at 0.8 seconds serves crossings from 0.2 to 1.6 seconds away.
            if (std::fabs(o.y - y) > MAX_HEIGHT_ERROR || !(contact / 4.0f <= t && t <= 2.0f * contact))
                continue;
            if (m_CourtEnd == 0)
            {
                o.x = -o.x;
                o.z = -o.z;
            }
            float heading = GetForwardAngle();
            if (f & shotRUNNING)
                TurnSideways(&o, &heading, f, GetForwardAngle());
            RwV3d racket;
            RwV3dAdd(&racket, &o, &m_Position);
            const float m = HorizontalDistance(racket, crossing);
            // Keeps the slide believable: 1.5 m in 0.3 seconds is 5 m a second and passes. Gaps up
            // to 0.1 m pass at any time, and the test for zero comes before the division. Body
            // strokes allow only 0.3 m.
            if (((f & shotBODY) && m > DITCH_BODY_REACH) || !(m < best) ||
                !(m <= DITCH_CLOSE || t == 0.0f || m / t < DITCH_FASTEST))
                continue;
            best = m;
            bestSequence = sequence;
            bestHeading = heading;
            // A crossing due now keeps the stroke's own speed.
            bestScale = t > 0.0f ? contact / t : 1.0f;
            // The ground the racket still lacks; the player slides this far during the time t, so
            // that racket and ball meet.
            bestOffset = {crossing.x - racket.x, 0.0f, crossing.z - racket.z};
        }
        // The next filter is tried only when this one found no stroke within 2.5 m.
        if (bestSequence == NUM_SEQUENCES || !(best < DITCH_ACCEPT))
            continue;
        PlayerDebugPrintf(number, "PLD: Selecting shot %s (time=%.2f, angle=%.2f, speed=%.2f)\n",
                          GetSequenceName(bestSequence), t, bestHeading, bestScale);
        m_ShotSeq = bestSequence;
        m_AI_Time = 0.0f;
        bBackSwinging = false;
        bShotSelected = true;
        bMoving = true;
        SetTargetRotation(bestHeading);
        SetSeq(bestSequence, 0.0f, bestScale, 0.5f, 0.0f, 0.0f);
        Slide(t, &bestOffset);
        bNotAttemptingBall = false;
        m_State = stateHITTING;
        return true;
    }
    return false;
}

// Takes the first running or standing stroke that fits, by sequence number, without scoring. It
// uses the computer's matching for a human as well, and leaves starting the animation to later
// steps.
bool CPlayer::FindRunningDitchShot(uint32_t side)
{
    const CFlightTable& table = CBall::GetFlightTable();
    const int32_t first = CurrentFlightStep(*m_pBall, table);
    for (int32_t sequence = 0; sequence < NUM_SEQUENCES; ++sequence)
    {
        CSequenceData* record = SequenceRecord(sequence);
        if (!record || record->m_Kind != 2 || !OnSide(record->m_ShotFlags, side))
            continue;
        CShotCandidate& w = s_Working;
        w = CShotCandidate{};
        w.m_Sequence = sequence;
        w.m_pSequence = record;
        if (!MatchComputerContact(&w, first, table.m_StepCount))
            continue;
        const float ballTime =
            static_cast<float>(w.m_FlightStep) / STEPS_PER_SECOND - m_pBall->m_TimeSinceLaunch;
        const float needed = StrokeTimeNeeded(w);
        // Looser than the normal search: half the time needed is enough, and the record's minimum
        // speed is not asked for.
        if (!((needed - w.m_TimeOffset) / 2.0f < ballTime) || !(w.m_TimeScale >= 0.0f) ||
            !(w.m_TimeScale <= record->m_MaxSpeed))
            continue;
        if (!bComputerControlled)
        {
            const float run = w.m_Destination.x - m_Position.x;
            // Above difficulty level 1 a human must already be moving toward the ball's side in x.
            if (gc_GameState.GetDifficultyLevel() > 1 && Sign(run) != Sign(m_DirectionVector.x))
                continue;
            // The run a human is granted shrinks with progress: 3 m at 0, 1.75 m at 0.5 and 0.5 m
            // at 1.
            if (HorizontalDistance(w.m_Destination, m_Position) >
                DITCH_RUN - DITCH_RUN_PROGRESS * GetDifficultyProgress(false))
                continue;
        }
        m_ShotSeq = sequence;
        m_AI_Time = SpareTime(w, ballTime);
        m_ShotHeightError = w.m_HeightError;
        m_AI_Destination = w.m_Destination;
        bShotSelected = true;
        bMoving = true;
        bBackSwinging = false;
        ShotAngle = w.m_Heading;
        ShotSpeed = w.m_TimeScale;
        ShotTime = w.m_TimeOffset;
        PlayerDebugPrintf(m_PlayerIndex + 1, "PLD: Selecting a running shot %s, speed = %f, time = %f\n",
                          GetSequenceName(sequence), ShotSpeed, m_AI_Time);
        if (m_PlayerIndex == 0)
            gc_Court.SetMarkerPosition2(w.m_Destination.x, w.m_Destination.z);
        else
            gc_Court.SetMarkerPosition3(w.m_Destination.x, w.m_Destination.z);
        return true;
    }
    return false;
}

// Gives a human a visible swing, dive or stumble at a ball in play that is coming to his end. It
// chooses by the ball's passing distance alone and makes no attempt to meet it.
void CPlayer::MissTheBall()
{
    if (bComputerControlled || m_State == stateSHOT || !m_pBall || !m_pBall->m_InPlay ||
        m_pBall->m_LineCall != LINE_CALL_IN || m_pBall->m_TargetEnd != m_CourtEnd)
        return;
    PlayerDebugPrintf(m_PlayerIndex + 1, "MTB. Missing the ball\n");
    float d = m_pBall->GetXAtDepth(m_Position.z) - m_Position.x;
    // Mirrored so that a negative distance means the backhand side at both ends.
    if (m_CourtEnd == 1)
        d = -d;
    const float forward = GetForwardAngle();
    int32_t sequence;
    float heading = forward;
    float speed = 0.0f;
    // The bands run from far backhand to far forehand: -9 stumbles left, -6 dives, 0 and down to
    // -5 swings a backhand on the spot, and the forehand side mirrors this. Dives and stumbles
    // turn the player sideways and leave the speed as it is.
    if (d < -MISS_FAR)
    {
        sequence = seqSTUMBLELEFT;
        heading = forward + 90.0f;
    }
    else if (d < -MISS_DIVE)
    {
        sequence = seqBACKHANDDIVE;
        heading = forward + 90.0f;
    }
    else if (d <= 0.0f)
    {
        sequence = seqDOUBLEBACKHIGH;
        speed = MISS_SPEED;
    }
    else if (d <= MISS_DIVE)
    {
        sequence = seqFOREHIGH;
        speed = MISS_SPEED;
    }
    else if (d <= MISS_FAR)
    {
        sequence = seqFOREHANDDIVE;
        heading = forward - 90.0f;
    }
    else
    {
        sequence = seqSTUMBLERIGHT;
        heading = forward - 90.0f;
    }
    m_ShotSeq = sequence;
    // Entering this state also stops a second call from choosing another miss.
    SetState(stateSHOT);
    SetTargetRotation(heading);
    if (speed != 0.0f)
        SetSpeed(speed);
    // FindPerfectShot refuses to search while a shot is selected, so the flag is dropped with the
    // rest of the plan to let the next search begin afresh.
    bShotSelected = false;
    bSearchingForShot = false;
    bHitTheBallPressed = false;
}
