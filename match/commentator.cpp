/*
 * Turns the match events reported by the rules into spoken lines, cut-scene choices and player
 * moods. The event methods leave ace and point flags behind; CommentBetweenPoints reads them to
 * pick a category and marks the moods stale, and the first GetPlayerMood after it folds them into
 * form and mood through UpdateMood. GetPlayerMood also clears the flags it reports, so the comment
 * on a point has to come before the mood queries. Lines go out at once through PlayCategory or
 * later through the queue that Update drains; both stay silent once a match result is set.
 */
#include "match/commentator.h"

#include <algorithm>

#include "platform/os/os.h"
#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "core/trace.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "player/player.h"
#include "sound/sound_manager.h"

namespace
{
constexpr uint32_t TRACE_COMMENTATOR = 0x40u;
constexpr int32_t GAMEMODE_TOURNAMENT = 4;

// Categories the reactions play.
constexpr int32_t CATEGORY_LOST_BADLY = 1;
constexpr int32_t CATEGORY_LOST_POORLY = 2;
constexpr int32_t CATEGORY_LOST = 3;
constexpr int32_t CATEGORY_WON_BEHIND = 4;
constexpr int32_t CATEGORY_ACE = 5;
constexpr int32_t CATEGORY_GREAT = 6;
constexpr int32_t CATEGORY_SECOND_SET = 7;
constexpr int32_t CATEGORY_SET_LEAD = 8;
constexpr int32_t CATEGORY_WON = 11;
constexpr int32_t CATEGORY_LONG_GAME = 12;
constexpr int32_t CATEGORY_LONG_RALLY = 13;
constexpr int32_t CATEGORY_DOUBLES_LOST = 17;
constexpr int32_t CATEGORY_DOUBLES_WON = 18;
constexpr int32_t CATEGORY_TOURNAMENT_RALLY = 20;
constexpr int32_t CATEGORY_TOURNAMENT_WON = 21;
constexpr int32_t CATEGORY_TOURNAMENT_BEHIND = 23;

// Volume level and the two values the commentary channel is given.
constexpr int32_t LINE_LEVEL = -1;
constexpr int32_t LINE_A = 31;
constexpr int32_t LINE_B = 63;

bool ResultSet()
{
    return gc_GameState.GetMatchResult() != 0;
}

// The application's singles scene flag.
bool AppSingles()
{
    const CTennisApp* app = GetTennisApp();
    return app == nullptr || app->m_Singles;
}

CPlayer* SlotPlayer(int32_t slot)
{
    CTennisApp* app = GetTennisApp();
    if (app == nullptr || slot < 0 || slot >= APP_NUM_PLAYERS)
        return nullptr;
    return app->m_Players[slot];
}

// A player's team index, 0 for an empty slot or a team outside 0..1.
int32_t PlayerTeam(const CPlayer* player)
{
    if (player == nullptr || player->m_TeamIndex < 0 || player->m_TeamIndex > 1)
        return 0;
    return player->m_TeamIndex;
}

float Clamp1(float value)
{
    return std::clamp(value, -1.0f, 1.0f);
}

// True when line time `due` has come at `now`; a signed difference, so a
// clock that wraps through 2^32 milliseconds keeps the order.
bool IsDue(uint32_t due, uint32_t now)
{
    // With due = 5 just after the wrap and now = 0xFFFFFFFE the difference is 7, so the line
    // waits. This holds while the two times lie less than 2^31 ms, about 24 days, apart.
    return static_cast<int32_t>(due - now) <= 0;
}
} // namespace

CCommentator::CCommentator()
{
    int32_t line = 0;
    for (int32_t category = 0; category < SPEECH_CATEGORIES; ++category)
    {
        m_FirstLine[category] = line;
        for (int32_t slot = 0; slot < SPEECH_SLOTS; ++slot)
        {
            if (GetSpeechTableName(category * SPEECH_SLOTS + slot) != nullptr)
                ++m_LineCount[category];
        }
        line += m_LineCount[category];
    }
    // The extra record 27 has no names: its count stays 0, and its first line is the total, 226.
    m_FirstLine[COMMENTARY_CATEGORY_RECORDS - 1] = line;
}

CCommentator::~CCommentator()
{
    // Unlinked one by one, so a long queue is not freed by deep recursion.
    while (m_Pending)
        m_Pending = std::move(m_Pending->m_Next);
}

int32_t CCommentator::GetFirstLine(int32_t category) const
{
    return (category >= 0 && category < COMMENTARY_CATEGORY_RECORDS) ? m_FirstLine[category] : 0;
}

int32_t CCommentator::GetLineCount(int32_t category) const
{
    return (category >= 0 && category < COMMENTARY_CATEGORY_RECORDS) ? m_LineCount[category] : 0;
}

int32_t CCommentator::GetPendingCount() const
{
    int32_t count = 0;
    for (const CPendingLine* line = m_Pending.get(); line; line = line->m_Next.get())
        ++count;
    return count;
}

void CCommentator::Update()
{
    const uint32_t now = os::GetClock().Milliseconds();
    while (m_Pending && IsDue(m_Pending->m_Due, now))
    {
        if (!ResultSet())
        {
            Trace(5, TRACE_COMMENTATOR, "COMMENTATOR: queued line %u\n", m_Pending->m_Line);
            gc_Sound.PlayCommentary(static_cast<int32_t>(m_Pending->m_Line), LINE_LEVEL, LINE_A, LINE_B);
        }
        // Done for unplayed lines as well, so the queue empties after the match. The move takes
        // the rest of the list out before the old node is freed.
        m_Pending = std::move(m_Pending->m_Next);
    }
}

void CCommentator::QueueLine(uint32_t line, uint32_t delay)
{
    auto node = std::make_unique<CPendingLine>();
    node->m_Line = line;
    node->m_Due = os::GetClock().Milliseconds() + delay;
    std::unique_ptr<CPendingLine>* place = &m_Pending;
    // Steps past lines due at the same time too, so equal times play in the order they were
    // queued.
    while (*place && IsDue((*place)->m_Due, node->m_Due))
        place = &(*place)->m_Next;
    // The tail must move into the new node first; assigning to *place before that would free it.
    node->m_Next = std::move(*place);
    *place = std::move(node);
}

void CCommentator::PlayCategory(int32_t category)
{
    // COMMENTARY_NO_CATEGORY is 28 and fails this range check, so callers may pass it without a
    // test of their own.
    if (ResultSet() || category < 0 || category >= COMMENTARY_CATEGORY_RECORDS)
        return;
    const int32_t count = m_LineCount[category];
    if (count <= 0)
        return;
    int32_t index = rt::Rand() % count;
    // A category with one line is left out, as the redraw would never end there. m_LastPlayed
    // starts at 0, so the first draw from a longer category is never its index 0.
    if (count > 1)
    {
        while (index == m_LastPlayed[category])
            index = rt::Rand() % count;
    }
    m_LastPlayed[category] = index;
    Trace(5, TRACE_COMMENTATOR, "COMMENTATOR: category %d, line %d\n", category,
          m_FirstLine[category] + index);
    gc_Sound.PlayCommentary(m_FirstLine[category] + index, LINE_LEVEL, LINE_A, LINE_B);
}

bool CCommentator::IsTournament() const
{
    return gc_Frontend.GetVariableInt("GAMEMODE") == GAMEMODE_TOURNAMENT;
}

bool CCommentator::IsHuman(int32_t slot)
{
    const CPlayer* player = SlotPlayer(slot);
    return player != nullptr && !player->bComputerControlled;
}

int32_t CCommentator::TeamOfSlot(int32_t slot, const char* caller) const
{
    const int32_t team = AppSingles() ? slot : PlayerTeam(SlotPlayer(slot));
    if (slot < 0 || slot > 3 || team < 0 || team > 1)
    {
        Trace(0, TRACE_COMMENTATOR, "COMMENTATOR: %s: no team for slot %d\n", caller, slot);
        return -1;
    }
    return team;
}

void CCommentator::PlayerAced(int32_t slot)
{
    Trace(0, TRACE_COMMENTATOR, "COMMENTATOR: Player %d aced!\n", slot);
    if (slot < 0 || slot > 3)
        return;
    m_AceWinner[slot] = true;
    m_AceLoser[slot] = false;
    if (AppSingles())
    {
        // Slots 0 and 1 give each other; 2 and 3 give a negative number and have no opponent to
        // mark.
        const int32_t other = 1 - slot;
        if (other >= 0)
        {
            m_AceWinner[other] = false;
            m_AceLoser[other] = true;
        }
        return;
    }
    // Flips the lowest bit: 0 pairs with 1 and 2 with 3, so both partners share the ace.
    const int32_t partner = slot ^ 1;
    m_AceWinner[partner] = true;
    m_AceLoser[partner] = false;
    const int32_t firstOpponent = slot < 2 ? 2 : 0;
    for (int32_t opponent = firstOpponent; opponent < firstOpponent + 2; ++opponent)
    {
        m_AceWinner[opponent] = false;
        m_AceLoser[opponent] = true;
    }
}

void CCommentator::PointWon(int32_t slot)
{
    const int32_t team = TeamOfSlot(slot, "PointWon");
    if (team < 0)
        return;
    m_PointWon[team] = true;
    m_PointWon[1 - team] = false;
    m_PointLost[team] = false;
    m_PointLost[1 - team] = true;
}

void CCommentator::PointLost(int32_t slot)
{
    const int32_t team = TeamOfSlot(slot, "PointLost");
    if (team < 0)
        return;
    m_PointLost[team] = true;
    m_PointLost[1 - team] = false;
    m_PointWon[team] = false;
    m_PointWon[1 - team] = true;
}

void CCommentator::ShotPlayed(int32_t shots)
{
    // Adds the running count, not 1, so long rallies weigh more: one rally reported as 1 to 9 adds
    // 45 and alone passes the 40 that GameWon asks for.
    m_GameEffort += shots;
    // Tests for equality so that a rally is answered at its fifteenth shot and not at each later
    // one.
    if (shots != 15)
        return;
    if (rt::Rand() % 3 != 0)
        PlayCategory(IsTournament() ? CATEGORY_TOURNAMENT_RALLY : CATEGORY_LONG_RALLY);
    gc_GameState.CrowdCheer(0);
}

void CCommentator::GameWon()
{
    int32_t category = COMMENTARY_NO_CATEGORY;
    if (m_GameEffort > 40)
    {
        category = CATEGORY_LONG_GAME;
        // The point flags still describe the point that ended the game, because the rules call
        // PointWon or PointLost before they score it.
        if (IsTournament() && ((IsHuman(0) && m_PointWon[0]) || (IsHuman(1) && m_PointWon[1])))
            category = CATEGORY_TOURNAMENT_WON;
    }
    PlayCategory(category);
    m_GameEffort = 0;
    m_Mood[0] *= 0.9f;
    m_Mood[1] *= 0.9f;
}

void CCommentator::NewGame()
{
    const int32_t set = gc_GameState.GetSetIndex();
    const int32_t sets0 = gc_GameState.GetSetsWon(0);
    const int32_t sets1 = gc_GameState.GetSetsWon(1);
    if (set != m_LastSet)
    {
        m_LastSet = set;
        if (set == 1)
            PlayCategory(CATEGORY_SECOND_SET);
    }
    else if (sets0 != sets1 && (rt::Rand() & 1))
    {
        PlayCategory(CATEGORY_SET_LEAD);
    }

    // Level sets start the forms from 0, so the shifts below show only the games of this set; with
    // a set lead they add up game by game until UpdateMood clamps them.
    if (sets0 == sets1)
    {
        m_Form[0] = 0.0f;
        m_Form[1] = 0.0f;
    }
    if (!AppSingles())
        return;
    const float sets = static_cast<float>(sets1 - sets0);
    if (sets != 0.0f)
    {
        m_Form[0] -= sets / 5.0f;
        m_Form[1] += sets / 5.0f;
    }
    const int32_t games0 = gc_GameState.GetGamesInSet(0, -1);
    const int32_t games1 = gc_GameState.GetGamesInSet(1, -1);
    if (games1 != games0)
    {
        // Team 1 leading 4:1 gives 3 / 6 * 0.5 = 0.25, taken from team 0 and added to team 1.
        const float lead = static_cast<float>(games1 - games0) / 6.0f * 0.5f;
        m_Form[0] -= lead;
        m_Form[1] += lead;
    }
}

void CCommentator::CommentBetweenPoints()
{
    m_MoodStale = true;
    m_Flags = 0;
    int32_t category = COMMENTARY_NO_CATEGORY;

    // One time in three the scene is chosen without a word: in singles 19 of 100 of these show
    // both teams, the rest a random one.
    if (rt::Rand() % 3 == 1)
    {
        if (gc_GameState.IsSingles() && rt::Rand() % 100 > 80)
        {
            m_Flags = CUTSCENE_SPLIT | CUTSCENE_TEAM0 | CUTSCENE_TEAM1;
            return;
        }
        m_Flags = CUTSCENE_ONE_TEAM;
        m_SceneTeam = rt::Rand() % 2;
        m_Flags |= m_SceneTeam == 0 ? CUTSCENE_TEAM0 : CUTSCENE_TEAM1;
        return;
    }

    m_Flags = CUTSCENE_ONE_TEAM;
    if (rt::Rand() % 3 == 0)
        m_SceneTeam = 1 - m_SceneTeam;
    const int32_t team = m_SceneTeam;
    m_Flags |= team == 0 ? CUTSCENE_TEAM0 : CUTSCENE_TEAM1;
    const bool singles = AppSingles();
    // In doubles the pair's first player, slot 0 or 2, stands for the team; PlayerAced marks both
    // partners, so either would do.
    const int32_t slot = singles ? team : team * 2;
    const float form = m_Form[team];

    // An ace hides the branches below even when the draw leaves it silent, which is half the time.
    if (m_AceWinner[slot])
    {
        if (rt::Rand() & 1)
            category = (rt::Rand() % 5 != 0) ? CATEGORY_GREAT : CATEGORY_ACE;
    }
    else if (m_PointWon[team])
    {
        if (form < 0.0f)
            category = singles ? CATEGORY_WON_BEHIND : COMMENTARY_NO_CATEGORY;
        else if (form > 0.1f)
            category = singles ? CATEGORY_GREAT : CATEGORY_DOUBLES_WON;
        else
            category = singles ? CATEGORY_WON : COMMENTARY_NO_CATEGORY;
    }
    else if (m_PointLost[team] && form < 0.0f)
    {
        // In singles the worse the form, the harsher the line: -0.7 gives category 1, -0.45
        // category 2 and -0.1 category 3.
        if (!singles)
            category = CATEGORY_DOUBLES_LOST;
        else if (form < -0.6f)
            category = CATEGORY_LOST_BADLY;
        else if (form < -0.3f)
            category = CATEGORY_LOST_POORLY;
        else
            category = CATEGORY_LOST;
    }

    bool replaced = false;
    if (IsTournament() && ((IsHuman(0) && slot == 0) || (IsHuman(1) && slot == 1)))
    {
        if (category == CATEGORY_WON)
        {
            category = CATEGORY_TOURNAMENT_WON;
            replaced = true;
        }
        else if (category == CATEGORY_WON_BEHIND)
        {
            category = CATEGORY_TOURNAMENT_BEHIND;
            replaced = true;
        }
    }
    if (!replaced)
    {
        const int32_t set = gc_GameState.GetSetIndex();
        if (category == CATEGORY_LOST_BADLY && set == 0)
            category = COMMENTARY_NO_CATEGORY;
        if (category == CATEGORY_LOST_POORLY && set == 0 && gc_GameState.GetGameIndex() < 3)
            category = COMMENTARY_NO_CATEGORY;
    }
    PlayCategory(category);
}

void CCommentator::UpdateMood()
{
    // Walks players but changes team values, so in doubles both partners apply the same flags and
    // a point moves the form by 0.02, not 0.01.
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        const CPlayer* player = SlotPlayer(slot);
        if (player == nullptr)
            continue;
        const int32_t team = PlayerTeam(player);
        float& mood = m_Mood[team];
        float& form = m_Form[team];
        // An ace lifts the mood to at least 0.5. From 0.2 it goes to 0.5, and the won point below
        // adds 0.025.
        if (m_AceWinner[slot])
            mood = mood < 0.5f ? 0.5f : mood + 0.1f;
        else if (m_AceLoser[slot])
            mood = mood > -0.5f ? -0.5f : mood - 0.1f;
        if (m_PointWon[team])
        {
            mood = mood < 0.0f ? 0.0f : mood + 0.025f;
            form += 0.01f;
        }
        else if (m_PointLost[team])
        {
            mood = mood > 0.0f ? 0.0f : mood - 0.025f;
            form -= 0.01f;
        }
        form = Clamp1(form);
        mood = Clamp1(mood);
    }
    m_MoodStale = false;
}

void CCommentator::GetPlayerMood(CPlayerMoodRecord* record)
{
    const int32_t slot = record->m_Slot;
    *record = {};
    record->m_Slot = slot;
    const int32_t team = TeamOfSlot(slot, "GetPlayerMood");
    if (team < 0)
        return;
    // The fold covers all players and has to run before the clearing below, which would take the
    // flags away from it.
    if (m_MoodStale)
        UpdateMood();
    record->m_AceWinner = m_AceWinner[slot];
    record->m_AceLoser = m_AceLoser[slot];
    record->m_PointWon = m_PointWon[team];
    record->m_PointLost = m_PointLost[team];
    record->m_Mood = m_Mood[team];
    if (const CPlayer* player = SlotPlayer(slot))
        record->m_Mood *= GetTennisApp()->GetPlayerRecord(player->m_DefaultNumber).m_Temper;
    m_AceWinner[slot] = false;
    m_AceLoser[slot] = false;
    m_PointWon[team] = false;
    m_PointLost[team] = false;
}
