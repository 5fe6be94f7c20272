// The strategy map and the computer's serve target. All three answers are
// worked out with the player's own half at positive z: at end 1 the inputs
// are negated on entry and the answer negated back. Random draws come in the
// order written.
#include "player/strategy_map.h"

#include <algorithm>
#include <cmath>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player.h"

namespace
{
// Trace category shared by the movement and serve messages in this unit.
constexpr uint32_t TRACE_AI_SERVE = 0x4000000u;
// A receiver this close to the centre line stands near it (metres).
constexpr float NEAR_CENTRE = 1.625f;
// A computer return with no one to aim at goes down the middle this deep.
constexpr float CENTRE_TARGET_Z = 7.5f;
// The court's lines as the strategy reads them (metres).
constexpr float BASELINE = 11.98f;
constexpr float NET_ZONE = 3.27f;
constexpr float BACK_ZONE = 9.0f;
constexpr float TARGET_MAX_X = 3.942f;
constexpr float TARGET_MAX_DEPTH = 11.73f;
constexpr float WIDE_BALL_X = 11.165f;
constexpr float OPPONENT_WIDE_X = 2.0f;
constexpr float DOUBLES_HALF = 4.192f;
constexpr float DOUBLES_CENTRE = 2.096f;
constexpr float PARTNER_AT_NET = 7.0f;
constexpr float MAX_SCALE = 2.0f;

// With a non-negative random number the result runs in steps of 1 / divisor from 0 up to just
// below range / divisor: Draw(3000, 1000.0f) gives 0.000 to 2.999. One random number is consumed
// per call, so adding or reordering calls shifts the draws that follow.
float Draw(int32_t range, float divisor)
{
    return static_cast<float>(rt::Rand() % range) / divisor;
}

// The move fraction, or for the singles form the base and the draw range
// too, by DIFFICULTYLEVEL.
struct CMoveSetting
{
    float m_Factor;
    float m_Base;
    int32_t m_Range;
};

// Keyed by GetDifficultyLevel(), while UpdateDifficultyScale() reads GetAIDifficultyLevel(), so
// the two need not agree. Levels other than 1 and 3 get the middle row. The doubles branch of
// GetMovePosition() uses just the factor.
CMoveSetting MoveSetting()
{
    switch (gc_GameState.GetDifficultyLevel())
    {
    case 1:
        return {0.5f, 1.0f, 3000};
    case 3:
        return {1.0f, 0.0f, 2000};
    default:
        return {0.75f, 0.5f, 2200};
    }
}

// Blends along a straight line: factor 0 stays at from and 1 reaches to. From x = 4 toward x = 0
// with factor 0.75 the result is x = 1.
RwV3d MovedToward(const RwV3d& from, const RwV3d& to, float factor)
{
    return {from.x + (to.x - from.x) * factor, from.y + (to.y - from.y) * factor,
            from.z + (to.z - from.z) * factor};
}

// The game state's ball takes precedence over the player's own pointer. The result can still be
// null, which GetReturnTarget() covers by using the origin.
const CBall* CurrentBall(const CPlayer* player)
{
    const CBall* ball = gc_GameState.GetBall();
    return ball ? ball : player->m_pBall;
}

// One opponent's target, in the frame where the opponent's half is z < 0.
RwV3d TargetFor(const RwV3d& ball, const RwV3d& opponent, float scale, bool* lob)
{
    RwV3d target = {0.0f, 0.0f, 0.0f};
    // A ball wider than this leaves target.x at 0, the middle of the court, and uses no random
    // numbers for x.
    if (std::fabs(ball.x) <= WIDE_BALL_X)
    {
        // An opponent more than 2 m off the centre line is aimed at on the side toward the centre.
        // Otherwise two draws in three go toward the ball's side. From opponent x = 3 at scale
        // 1.5, a draw of 2.0 gives 3 - 1.5 * 2.0 = 0.
        float sigma;
        if (ball.x > opponent.x)
        {
            if (opponent.x > OPPONENT_WIDE_X)
                sigma = -1.0f;
            else if (opponent.x < -OPPONENT_WIDE_X)
                sigma = 1.0f;
            else
                sigma = rt::Rand() % 3 == 0 ? -1.0f : 1.0f;
        }
        else if (opponent.x < -OPPONENT_WIDE_X)
        {
            sigma = 1.0f;
        }
        else if (opponent.x > OPPONENT_WIDE_X)
        {
            sigma = -1.0f;
        }
        else
        {
            sigma = rt::Rand() % 3 == 0 ? 1.0f : -1.0f;
        }
        target.x = opponent.x + sigma * scale * Draw(3000, 1000.0f);
    }

    // Against an opponent at the back, depth is measured in from the baseline. Scale 1 gives about
    // -11.36 to -5.11; larger scales reach shorter, and the limit further down stops them near the
    // net.
    if (opponent.z <= -BACK_ZONE)
    {
        target.z = (Draw(1000, 1000.0f) + 0.1f) * scale * 6.25f - BASELINE;
    }
    else if (opponent.z <= -NET_ZONE)
    {
        // Half the draws land behind the opponent and half in front. At scale 1 that is 0.325 to
        // 1.947 m deeper, or 0.263 to 1.136 m shorter.
        if (rt::Rand() & 1)
            target.z = opponent.z - (Draw(500, 1000.0f) + 0.1f) * scale * 3.25f;
        else
            target.z = opponent.z + (Draw(500, 1000.0f) + 0.15f) * scale * 1.75f;
    }
    else
    {
        // q lies in 1.000 to 1.999, so the chance of a lob over an opponent at the net is about
        // scale - 1: one in two at 1.5, and certain at 2.
        const float q = Draw(1000, 1000.0f) + 1.0f;
        if (q <= scale)
        {
            *lob = true;
            target.z = Draw(100, 1000.0f) + 0.15f - BASELINE;
        }
        else
        {
            target.z = opponent.z - (Draw(2000, 1000.0f) + 2.5f) * scale * 3.0f;
        }
    }

    // The margin shrinks as the scale grows: 0.3 m at scale 1 and 0.15 m at 2. A target too wide
    // is thus pulled in to 3.642 or 3.792 m from the centre line.
    const float inside = (3.0f - scale) * 0.15f;
    if (target.x < -TARGET_MAX_X)
        target.x = -TARGET_MAX_X + inside;
    if (target.x > TARGET_MAX_X)
        target.x = TARGET_MAX_X - inside;
    // Keeps the target on the opponent's side, at least 2 m past the net at scale 1 and 1 m at
    // scale 2.
    if (target.z > scale - 3.0f)
        target.z = scale - 3.0f;
    // The deep limit moves outward, past the baseline.
    if (target.z < -TARGET_MAX_DEPTH)
        target.z = -TARGET_MAX_DEPTH - inside;
    return target;
}
} // namespace

// The scale must be set before GetReturnTarget() or GetMovePosition() is used, since both read the
// stored value and do not compute it.
void CStrategyMap::UpdateDifficultyScale()
{
    const CBall* ball = gc_GameState.GetBall();
    const float n = static_cast<float>(ball ? ball->m_ShotIndex : 0);
    float scale;
    switch (gc_GameState.GetAIDifficultyLevel())
    {
    // The rally's growth stops at its cap: after 40 shots on levels 1 and 3, after 32 on the
    // others. Level 1 at shot 16 gives 1 + 16 / 160 = 1.1.
    case 1:
        scale = std::min(1.0f + n / 160.0f, 1.25f);
        break;
    case 3:
        scale = std::min(1.5f + n / 80.0f, 2.0f);
        break;
    default:
        scale = std::min(1.25f + n / 80.0f, 1.65f);
        break;
    }
    // The progress bonus is added after the level's own cap, so it can lift level 1 above 1.25.
    // The limit of 2 matters because GetMovePosition() uses 2 - scale as a spread that must not
    // turn negative.
    m_ActiveDifficultyScale = std::min(scale + 0.5f * GetDifficultyProgress(false), MAX_SCALE);
}

const RwV3d* CStrategyMap::GetReturnTarget(CPlayer* player, uint32_t /*shotFlags*/,
                                           const CShotParameters* /*shot*/, CTeam* opposingTeam, bool* lob)
{
    // One vector serves all strategy maps, so a call for another player overwrites it too.
    static RwV3d s_Target;
    *lob = false;
    const float mirror = player->m_CourtEnd == 1 ? -1.0f : 1.0f;
    const bool singles = gc_GameState.IsSingles();
    // Singles looks at one opponent even if the team holds more. A null or empty team gives 0 and
    // takes the middle target below.
    const int32_t opponents = opposingTeam ? std::min(opposingTeam->GetNumPlayers(), singles ? 1 : 2) : 0;
    if (opponents == 0)
    {
        s_Target = {0.0f, 0.0f, -CENTRE_TARGET_Z * mirror};
        return &s_Target;
    }
    const CBall* ball = CurrentBall(player);
    const RwV3d b = ball ? RwV3d{ball->m_Position.x * mirror, 0.0f, ball->m_Position.z * mirror} : RwV3d{};
    // Doubles aims as if 0.25 stronger, still capped at 2: a stored 1.9 becomes 2, not 2.15.
    const float scale =
        singles ? m_ActiveDifficultyScale : std::min(m_ActiveDifficultyScale + 0.25f, MAX_SCALE);
    RwV3d sum = {};
    for (int32_t i = 0; i < opponents; ++i)
    {
        const RwV3d& o = opposingTeam->GetPlayer(i)->m_Position;
        const RwV3d t = TargetFor(b, {o.x * mirror, 0.0f, o.z * mirror}, scale, lob);
        sum.x += t.x;
        sum.z += t.z;
    }
    // In doubles the target is the midpoint of the two opponents' targets. The lob flag stays set
    // if either of them asked for it. Multiplying by mirror again returns the point to court
    // coordinates.
    const float share = 1.0f / static_cast<float>(opponents);
    s_Target = {sum.x * share * mirror, 0.0f, sum.z * share * mirror};
    return &s_Target;
}

const RwV3d* CStrategyMap::GetMovePosition(CPlayer* player)
{
    static RwV3d s_Position;
    const float s = m_ActiveDifficultyScale;
    const CMoveSetting setting = MoveSetting();
    const RwV3d& p = player->m_Position;
    const bool end1 = player->m_CourtEnd == 1;
    RwV3d target = {};
    if (gc_GameState.IsSingles())
    {
        const CTeam* opponents = player->m_pTeam ? player->m_pTeam->GetOpponent() : nullptr;
        const CPlayer* opponent = opponents ? opponents->GetPlayer(0) : nullptr;
        if (!opponent)
            return nullptr;
        // Distance of the opponent from the net, positive whichever end they hold.
        const float behindNet = end1 ? opponent->m_Position.z : -opponent->m_Position.z;
        // The sideways offset narrows as the scale nears 2 and takes the sign of the player's
        // current x. It therefore needs no mirroring for end 1, unlike z.
        target.x = Draw(setting.m_Range, 1000.0f) * (2.0f - s) + setting.m_Base;
        if (p.x < 0.0f)
            target.x = -target.x;
        // An opponent at the net keeps the player within 2.5 m of the baseline. One behind the
        // baseline draws the player forward, to 2.0 to 3.999 m at scale 1.5. In between, a larger
        // scale allows a spot further in.
        if (behindNet <= NET_ZONE)
            target.z = BASELINE - Draw(2500, 1000.0f);
        else if (behindNet > BASELINE)
            target.z = Draw(2000, 1000.0f) + 2.0f * (2.0f - s) + 1.0f;
        else
            target.z = BASELINE - Draw(3000, 1000.0f) * s;
        if (end1)
            target.z = -target.z;
        s_Position = MovedToward(p, target, setting.m_Factor);
        Trace(0, TRACE_AI_SERVE, "strategy map GetMovePosition() returning (%.2f, %.2f, %.2f)\n",
              s_Position.x, s_Position.y, s_Position.z);
        return &s_Position;
    }

    const CPlayer* partner = player->m_pTeam ? player->m_pTeam->GetPartner(player) : nullptr;
    if (!partner)
        return nullptr;
    const RwV3d& planned = *partner->GetPlannedPosition();
    // Takes the half the partner is not heading for: a planned x of -1 gives 2.096 and +1 gives
    // -2.096. A partner planned outside both halves leaves the centre at 0.
    float centre = 0.0f;
    if (planned.x >= -DOUBLES_HALF && planned.x < 0.0f)
        centre = DOUBLES_CENTRE;
    else if (planned.x >= 0.0f && planned.x <= DOUBLES_HALF)
        centre = -DOUBLES_CENTRE;
    // While the partner's half stays the same there is no new spot, so the random part is not
    // redrawn on each call. Exact comparison works because centre takes one of three constants.
    // The initial formation of -1 lets the first call through even when centre is 0.
    if (m_LastFormation == 0 && centre == m_LastCentreX)
        return nullptr;
    m_LastFormation = 0;
    m_LastCentreX = centre;
    // The pair splits front and back: with the partner planned near the net this player stays
    // within 0.5 m of the baseline, otherwise moves up to 4.75 m at scale 1 or 3.5 m at scale 2.
    if (std::fabs(planned.z) < PARTNER_AT_NET)
        target.z = BASELINE - Draw(500, 1000.0f);
    else
        target.z = (2.0f - s) * 1.25f + 3.5f;
    // The spread around the centre is up to 2 m either way at scale 1 and vanishes at scale 2.
    target.x = (Draw(4000, 1000.0f) - 2.0f) * (2.0f - s) + centre;
    if (end1)
        target.z = -target.z;
    Trace(0, TRACE_AI_SERVE,
          "strategy map GetMovePosition() [before scale] (%.2f, %.2f, %.2f) (centrex=%f, "
          "_ActiveDifficultyScale = %f)\n",
          target.x, target.y, target.z, centre, s);
    s_Position = MovedToward(p, target, setting.m_Factor);
    Trace(0, TRACE_AI_SERVE, "strategy map GetMovePosition() returning      (%.2f, %.2f, %.2f)\n",
          s_Position.x, s_Position.y, s_Position.z);
    return &s_Position;
}

void ChooseAIServeTarget(float target[2], CPlayer* server, CTeam* receivingTeam)
{
    const CPlayer* receiver = receivingTeam ? receivingTeam->GetPlayer(0) : nullptr;
    // Without a receiver the box is aimed at as if it stood on the centre line.
    const float receiverX = receiver ? receiver->m_Position.x : 0.0f;
    const int32_t level = gc_GameState.GetDifficultyLevel();
    const int32_t d = std::clamp(level, 0, 3);
    const float serve = server && server->m_pProfile ? server->m_pProfile->m_Serve : 1.0f;
    // A larger v shrinks the box from both sides in x and z. With serve 1 at level 3, v is 0.8 and
    // the box is x -0.2 to 3.2, z 3.2 to 5.5.
    const float v = serve * 0.8f - static_cast<float>(3 - d) * 0.05f;
    const bool nearCentre = std::fabs(receiverX) < NEAR_CENTRE;

    float xMin = v - 1.0f;
    float xMax = 4.0f - v;
    const float zMin = v + 2.4f;
    const float zMax = 6.3f - v;
    // Narrowed by level: when it is, the share of the box's far end kept
    // toward a receiver at the centre, and where the box starts otherwise.
    struct CNarrowing
    {
        float m_Near;
        float m_Far;
    };
    constexpr CNarrowing NARROWINGS[4] = {{0.7f, 0.0f}, {0.5f, 0.5f}, {0.35f, 0.65f}, {0.2f, 0.8f}};
    bool narrowed = false;
    // Chance of narrowing by level: certain at 0, four in five at 1, two in three at 2, one in two
    // at 3. Other levels leave it off, which also keeps the unclamped level a valid index into
    // NARROWINGS.
    switch (level)
    {
    case 0:
        narrowed = true;
        break;
    case 1:
        narrowed = rt::Rand() % 5 != 0;
        break;
    case 2:
        narrowed = rt::Rand() % 3 != 0;
        break;
    case 3:
        narrowed = rt::Rand() % 2 == 0;
        break;
    default:
        break;
    }
    if (narrowed)
    {
        const CNarrowing& narrowing = NARROWINGS[level];
        // At level 3 with xMax 3.2, a receiver near the centre gives x up to 0.64, and one further
        // out gives x from 2.56. Level 0 keeps its full box in the second case; its far share of 0
        // would otherwise move xMin to 0.
        if (nearCentre)
            xMax *= narrowing.m_Near;
        else if (level != 0)
            xMin = xMax * narrowing.m_Far;
    }
    const float x = xMin + (xMax - xMin) * Draw(100, 100.0f);
    const float z = zMin + (zMax - zMin) * Draw(100, 100.0f);
    Trace(0, TRACE_AI_SERVE, "AI Serves to (%f,%f)\n", x, z);
    target[0] = x;
    target[1] = z;
}
