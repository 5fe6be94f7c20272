/*
 * Runs a knockout tournament: it draws the bracket, moves from match to match, decides matches
 * between computer entrants, books prize money and turns the state into a save block and back. All
 * of this works on one shared record, which InitTournament or tournamentLoaded sets up. For each
 * match the winner side has to be known first; CalculatePrizeMoney then marks the winner in the
 * match, and NextMatch carries marked winners into the next round. GetSaveDescription books a
 * pending human result itself before it writes the block. The bracket names are copies, refreshed
 * from the match bytes by UpdateBracketNames.
 */
#include "match/tournament.h"

#include <cstring>
#include <utility>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "court/court_list.h"
#include "frontend/menu_node.h"
#include "frontend/menu_services.h"
#include "frontend/menu_script_handler.h"
#include "frontend/season_screen_state.h"
#include "match/game_state.h"

namespace
{

constexpr uint32_t TRACE_TOURNAMENT = 0x10000000u;

// First match of each round after the first; the round rises when the
// current match reaches one of them.
constexpr int32_t kRoundStarts[] = {16, 24, 28, TOURNAMENT_FINAL};

// The round of match 0..TOURNAMENT_FINAL.
int32_t RoundOfMatch(int32_t match)
{
    // Match 25 has reached 16 and 24 but not 28, so it lies in round 2.
    int32_t round = 0;
    for (int32_t start : kRoundStarts)
        round += match >= start ? 1 : 0;
    return round;
}
// String defines of the round names, by round.
constexpr const char* kRoundDefines[TOURNAMENT_LAST_ROUND + 1] = {"CROUND0", "CROUND1", "CQUARTER", "CSEMI",
                                                                  "CFINAL"};

// Only m_State goes into the save block. The other fields live in memory, and tournamentLoaded
// sets the winner side, the finished flag and the pending result again after a load.
struct CTournamentModule
{
    CTournamentState m_State = {};
    CTournamentEntrant m_Entrants[TOURNAMENT_ENTRANTS] = {};
    // 0 stands for side A of the current match, 1 for side B.
    int32_t m_WinnerSide = 0;
    bool m_Finished = false;
    // Above 0 while a played human match waits to be booked; GetSaveDescription books it and sets
    // this back to 0.
    int32_t m_ResultPending = 0;
};

CTournamentModule g_Tournament;

// A missing define or a null value becomes an empty string, so callers can copy or format the
// result without a test.
const char* DefineText(const char* name)
{
    const CMenuStringDefine* define = FindStringDefine(name);
    const char* text = define ? define->GetValue() : nullptr;
    return text ? text : "";
}

// Money sums wrap as 32-bit integers do, whatever a loaded save holds.
int32_t AddMoney(int32_t a, int32_t b)
{
    // Adding as unsigned gives the wrap; overflow of a signed sum would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A side byte holds the entrant number in its low bits and flags above them. The empty value is
// ruled out first, and a true result means the masked number is a valid index into the entrant and
// money arrays.
bool IsEntrantByte(uint8_t side)
{
    return side != TOURNAMENT_EMPTY && (side & TOURNAMENT_ENTRANT_BITS) < TOURNAMENT_ENTRANTS;
}

// The side of the match that won (its byte and partner), false when neither
// side carries the won flag.
bool FindWinner(const CTournamentMatch& match, uint8_t* side, uint8_t* partner)
{
    // Side A is looked at first. When neither side has won, the outputs keep what they held, so a
    // later match does not lose its bytes.
    for (const auto& [entrant, with] :
         {std::pair{match.m_SideA, match.m_PartnerA}, std::pair{match.m_SideB, match.m_PartnerB}})
    {
        // Only the won flag is taken off: the entrant enters the next round unmarked but is still
        // known as human or computer.
        if (entrant != TOURNAMENT_EMPTY && (entrant & TOURNAMENT_WON) != 0)
        {
            *side = static_cast<uint8_t>(entrant & ~TOURNAMENT_WON);
            *partner = with;
            return true;
        }
    }
    return false;
}

// Every skill of the record, the smash counted twice and the doubles skill
// not at all.
float OverallRating(const CPlayerProfile& p)
{
    return p.m_Stamina + p.m_Power + p.m_Speed + p.m_Serve + p.m_Smash + p.m_Lob + p.m_TopSpin + p.m_Slice +
           p.m_Smash + p.m_Volley + p.m_DropShot + p.m_Flat + p.m_Forehand + p.m_Backhand + p.m_DoubleBack;
}

// The record's skill on a surface type of the court list; false for a type
// without a skill (indoor).
bool SurfaceRating(const CPlayerProfile& p, int16_t surface, float* rating)
{
    // The output is written only when the surface has a skill.
    switch (surface)
    {
    case PLAYER_SURFACE_GRASS:
        *rating = p.m_Grass;
        return true;
    case PLAYER_SURFACE_CLAY:
        *rating = p.m_Clay;
        return true;
    case PLAYER_SURFACE_HARD:
        *rating = p.m_Hard;
        return true;
    case PLAYER_SURFACE_CARPET:
        *rating = p.m_Carpet;
        return true;
    default:
        return false;
    }
}

// Decides a match of two computer entrants into the winner side: by the
// overall rating or, on a rand() draw, by the rating for the surface of the
// court COURTID; the lower rating loses, a tie is drawn by lot. A court
// outside the list or without a surface rating falls back to the overall one.
void DecideComputerMatch(const CTournamentMatch& match)
{
    const CPlayerProfile& a = CTournament::GetEntrantRecord(match.m_SideA & TOURNAMENT_ENTRANT_BITS);
    const CPlayerProfile& b = CTournament::GetEntrantRecord(match.m_SideB & TOURNAMENT_ENTRANT_BITS);
    // Side A wins unless the comparison at the end says otherwise.
    g_Tournament.m_WinnerSide = 0;
    float ratingA = OverallRating(a);
    float ratingB = OverallRating(b);
    // One draw in two tries the surface rating.
    if ((rt::Rand() & 1) != 0)
    {
        // Starts outside the list, so the overall ratings stand if the read leaves it alone.
        int32_t court = -1;
        gc_Frontend.ReadVariableInt("COURTID", &court);
        float surfaceA = 0.0f;
        float surfaceB = 0.0f;
        // Both ratings are replaced together or not at all, so a surface skill is never compared
        // with an overall sum.
        if (court >= 0 && court < COURT_LIST_SIZE &&
            SurfaceRating(a, COURT_SURFACE_TYPES[court], &surfaceA) &&
            SurfaceRating(b, COURT_SURFACE_TYPES[court], &surfaceB))
        {
            ratingA = surfaceA;
            ratingB = surfaceB;
        }
        else
        {
            Trace(0, TRACE_TOURNAMENT, "Court %d has no surface rating: the overall rating decides\n", court);
        }
    }
    if (ratingA < ratingB)
        g_Tournament.m_WinnerSide = 1;
    else if (ratingA == ratingB)
        g_Tournament.m_WinnerSide = rt::Rand() & 1;
}

// The prize of the current round's winner, with F the prize fund.
int32_t RoundPrize(int32_t round, int32_t fund)
{
    // Widened to 64 bits so that the multiplication by 20 below cannot overflow. With a fund of
    // 1000000 the rounds pay 10000, 17500, 75000, 200000 and, in the final, 500000.
    const int64_t f = fund;
    switch (round)
    {
    case 0:
        return static_cast<int32_t>(f / 100);
    case 1:
        return rt::TruncateToInt(static_cast<double>(f) * 1.75) / 100;
    case 2:
        return rt::TruncateToInt(static_cast<double>(f) * 7.5) / 100;
    case 3:
        return static_cast<int32_t>(f * 20 / 100);
    default:
        return static_cast<int32_t>(f / 2);
    }
}

// Little-endian block fields, read and written in order.
class CBlockWriter
{
public:
    // The caller supplies a block with room for everything written, since the pointer just moves
    // along with each field.
    explicit CBlockWriter(uint8_t* out) : m_Out(out) {}
    void Bytes(const void* data, size_t size)
    {
        memcpy(m_Out, data, size);
        m_Out += size;
    }
    void U8(uint8_t value) { *m_Out++ = value; }
    void I32(int32_t value)
    {
        const auto v = static_cast<uint32_t>(value);
        // Lowest byte first on any machine: 0x00012345 is written as 45 23 01 00.
        for (int shift = 0; shift < 32; shift += 8)
            *m_Out++ = static_cast<uint8_t>(v >> shift);
    }

private:
    uint8_t* m_Out;
};

class CBlockReader
{
public:
    explicit CBlockReader(const uint8_t* in) : m_In(in) {}
    void Bytes(void* data, size_t size)
    {
        memcpy(data, m_In, size);
        m_In += size;
    }
    uint8_t U8() { return *m_In++; }
    int32_t I32()
    {
        uint32_t v = 0;
        // Widened before the shift, so a top byte of 0x80 or more does not shift into the sign of
        // an int.
        for (int shift = 0; shift < 32; shift += 8)
            v |= static_cast<uint32_t>(*m_In++) << shift;
        return static_cast<int32_t>(v);
    }

private:
    const uint8_t* m_In;
};

} // namespace

int32_t CTournament::GetCurrentRound()
{
    return g_Tournament.m_State.m_Round;
}

int32_t CTournament::GetCurrentMatch()
{
    return g_Tournament.m_State.m_Match;
}

CTournamentState& CTournament::GetState()
{
    return g_Tournament.m_State;
}

CTournamentEntrant& CTournament::GetEntrant(int32_t i)
{
    // An index out of range gives entrant 0, so the reference is valid for any argument.
    return g_Tournament.m_Entrants[(i >= 0 && i < TOURNAMENT_ENTRANTS) ? i : 0];
}

const CPlayerProfile& CTournament::GetEntrantRecord(int32_t i)
{
    const CTennisApp* app = GetTennisApp();
    return app ? app->GetPlayerRecord(i) : GetRosterRecord(nullptr, 0, i);
}

// Uses both indices as they stand. InitTournament and ReadBlock check them and NextMatch stops at
// the final, and code that writes the state through GetState has to keep the same ranges.
CTournamentMatch& CTournament::GetCurrentMatchRecord()
{
    CTournamentState& state = g_Tournament.m_State;
    return state.m_Matches[state.m_Tournament][state.m_Match];
}

int32_t CTournament::GetWinnerSide()
{
    return g_Tournament.m_WinnerSide;
}

void CTournament::SetWinnerSide(int32_t side)
{
    g_Tournament.m_WinnerSide = side != 0 ? 1 : 0;
}

bool CTournament::IsFinished()
{
    return g_Tournament.m_Finished;
}

int32_t CTournament::GetResultPending()
{
    return g_Tournament.m_ResultPending;
}

void CTournament::SetResultPending(int32_t value)
{
    g_Tournament.m_ResultPending = value;
}

// A tournament number out of range leaves the state untouched. Otherwise only this tournament's
// matches are emptied; those of the other tournaments and the season money carry over.
void InitTournament(int32_t tournament, bool keepEmpty)
{
    Trace(0, TRACE_TOURNAMENT, "InitTournament called \n");
    if (tournament < 0 || tournament >= TOURNAMENT_COUNT)
    {
        Trace(0, TRACE_TOURNAMENT, "There is no tournament %d: nothing drawn\n", tournament);
        return;
    }
    CTournamentState& state = g_Tournament.m_State;
    CTournamentMatch* matches = state.m_Matches[tournament];
    for (int32_t m = 0; m < TOURNAMENT_MATCHES; ++m)
        matches[m] = {TOURNAMENT_EMPTY, TOURNAMENT_EMPTY, TOURNAMENT_EMPTY, TOURNAMENT_EMPTY};
    const char* undecided = DefineText("CDECIDE");
    // Every place shows the undecided text until UpdateBracketNames finds an entrant for it.
    for (auto& names : state.m_BracketNames)
        for (char* name : names)
            rt::CopyBounded(name, TOURNAMENT_NAME_SIZE, undecided);
    state.m_Tournament = static_cast<uint8_t>(tournament);
    state.m_Reserved = 0;
    state.m_Round = 0;
    state.m_Match = 0;
    state.m_MatchCounter = 0;
    g_Tournament.m_Finished = false;
    // The caller gets a reset tournament with an empty bracket and no draw.
    if (keepEmpty)
        return;

    int32_t list[TOURNAMENT_ENTRANTS];
    for (int32_t i = 0; i < TOURNAMENT_ENTRANTS; ++i)
        list[i] = i;
    // Entries are only swapped, so the list still holds each entrant exactly once, which the
    // search for the human and the dealing below rely on.
    for (int pass = 0; pass < 100; ++pass)
        for (int32_t i = 0; i < TOURNAMENT_ENTRANTS; ++i)
            std::swap(list[i], list[rt::Rand() & 31]);

    // The human takes place r of the first round (never place 0); the
    // entrant listed at r moves to the human's old position in the list.
    int32_t humanPosition = 0;
    while (list[humanPosition] != TOURNAMENT_HUMAN)
        ++humanPosition;
    // The remainder is 0..30, so r is 1..31.
    const int32_t r = rt::Rand() % 31 + 1;
    // With the human at position 5 and r = 12, the entrant at 12 moves to 5 and position 12 is
    // marked as used. That leaves every other entrant in the list once and the human nowhere in
    // it.
    list[humanPosition] = list[r];
    bool used[TOURNAMENT_ENTRANTS] = {};
    used[r] = true;
    uint8_t places[TOURNAMENT_ENTRANTS];
    // Stored without the computer flag; this is how DecideCurrentMatch and GetSaveDescription
    // recognise the human's match.
    places[r] = TOURNAMENT_HUMAN;
    int32_t next = 0;
    for (int32_t place = 0; place < TOURNAMENT_ENTRANTS; ++place)
    {
        if (place == r)
            continue;
        // Steps over position r. The unused entries are exactly as many as the places still to
        // fill, so the index stays inside the list.
        while (used[next])
            ++next;
        used[next] = true;
        places[place] = static_cast<uint8_t>(list[next] | TOURNAMENT_COMPUTER);
    }
    // Neighbouring places meet: places 12 and 13 become sides A and B of match 6. The partner
    // bytes stay empty.
    for (int32_t m = 0; m < TOURNAMENT_ENTRANTS / 2; ++m)
    {
        matches[m].m_SideA = places[2 * m];
        matches[m].m_SideB = places[2 * m + 1];
    }
}

void CTournament::UpdateBracketNames()
{
    CTournamentState& state = g_Tournament.m_State;
    for (int32_t m = 0; m < TOURNAMENT_MATCHES; ++m)
    {
        const CTournamentMatch& match = state.m_Matches[state.m_Tournament][m];
        const uint8_t sides[2] = {match.m_SideA, match.m_SideB};
        for (int side = 0; side < 2; ++side)
        {
            // An undecided side keeps the text that InitTournament gave it.
            if (!IsEntrantByte(sides[side]))
                continue;
            state.m_WinnerFlags[m][side] = (sides[side] & TOURNAMENT_WON) != 0 ? 1 : 0;
            // The names come from the entrant table, which has to be filled before this call.
            rt::CopyBounded(state.m_BracketNames[m][side], TOURNAMENT_NAME_SIZE,
                            g_Tournament.m_Entrants[sides[side] & TOURNAMENT_ENTRANT_BITS].m_Name);
        }
    }
}

// Fills the round that starts at match `to` from the pairs of the round that starts at `from`. It
// acts only while the current match lies after `from` and not beyond `to`: once the later round is
// under way, copying again would wipe the won flags of its played matches.
void CTournament::AdvanceWinners(int32_t from, int32_t to)
{
    CTournamentState& state = g_Tournament.m_State;
    const int32_t current = state.m_Match;
    if (from < 0 || to >= TOURNAMENT_MATCHES || !(from < current && current <= to))
        return;
    CTournamentMatch* matches = state.m_Matches[state.m_Tournament];
    // Takes only pairs whose two matches lie before the current one. From 0 to 16 with match 5
    // current, matches 0 and 1 fill 16, matches 2 and 3 fill 17, and the pair 4 and 5 has to wait.
    // Pairs copied by an earlier call are simply copied again.
    for (int32_t k = 0; from + 2 * k + 1 < to && from + 2 * k + 1 < current; ++k)
    {
        CTournamentMatch& target = matches[to + k];
        FindWinner(matches[from + 2 * k], &target.m_SideA, &target.m_PartnerA);
        FindWinner(matches[from + 2 * k + 1], &target.m_SideB, &target.m_PartnerB);
    }
}

// The finished match must already carry its won flag, so CalculatePrizeMoney comes first; without
// it the winner's place in the next round is not filled.
void CTournament::NextMatch()
{
    CTournamentState& state = g_Tournament.m_State;
    if (state.m_Match >= TOURNAMENT_FINAL)
    {
        Trace(0, TRACE_TOURNAMENT, "NextMatch: the final is the current match already\n");
        return;
    }
    // Raised before the winners advance, because AdvanceWinners counts the matches below the
    // current one as played.
    ++state.m_Match;
    // The four ranges do not overlap, so at most one of these calls does anything for a given
    // match.
    AdvanceWinners(0, 16);
    AdvanceWinners(16, 24);
    AdvanceWinners(24, 28);
    AdvanceWinners(28, 30);
    // The match number rises by one at a time, so each round start is met exactly once.
    for (int32_t start : kRoundStarts)
    {
        if (state.m_Match == start)
            ++state.m_Round;
    }
    DecideCurrentMatch();
}

// Sets only the winner side; marking and paying the winner is left to CalculatePrizeMoney.
// InitTournament does not call this, so the first match of a draw needs a call of its own.
void CTournament::DecideCurrentMatch()
{
    const CTournamentMatch& match = GetCurrentMatchRecord();
    // The flag survives the AND only if all four bytes carry it, so one human is enough to leave
    // the match undecided. Empty partner bytes take part too, which means TOURNAMENT_EMPTY has to
    // contain the computer bit.
    if ((match.m_SideA & match.m_PartnerA & match.m_SideB & match.m_PartnerB & TOURNAMENT_COMPUTER) != 0)
        DecideComputerMatch(match);
}

// Meant to run once per match, after the winner side is set: a second run at the final would set
// the winner's prize again and add it to the season money twice.
void CTournament::CalculatePrizeMoney()
{
    CTournamentState& state = g_Tournament.m_State;
    CTournamentMatch& match = GetCurrentMatchRecord();
    // A reference, so that the won flag lands in the match record, where AdvanceWinners looks for
    // it.
    uint8_t& winner = g_Tournament.m_WinnerSide == 1 ? match.m_SideB : match.m_SideA;
    if (IsEntrantByte(winner))
    {
        winner |= TOURNAMENT_WON;
        // Assigned, not added: the prize for a later round replaces that of the round before, and
        // an entrant ends with the prize of the last round won.
        state.m_PrizeMoney[winner & TOURNAMENT_ENTRANT_BITS] =
            RoundPrize(state.m_Round, GetSeasonScreenState().prizeMoney);
    }
    else
    {
        Trace(0, TRACE_TOURNAMENT, "Match %d has no entrant on the winning side: no prize\n", state.m_Match);
    }
    if (state.m_Match == TOURNAMENT_FINAL)
    {
        g_Tournament.m_Finished = true;
        for (int32_t i = 0; i < TOURNAMENT_ENTRANTS; ++i)
        {
            // After the final every entrant's prize moves into the season money and is cleared, so
            // the next tournament starts from 0.
            state.m_SeasonMoney[i] = AddMoney(state.m_SeasonMoney[i], state.m_PrizeMoney[i]);
            state.m_PrizeMoney[i] = 0;
        }
    }
}

// The text and the block may each be null, but the booking and the refresh of names and settings
// happen either way.
void CTournament::GetSaveDescription(char* text, uint8_t* block)
{
    CTournamentState& state = g_Tournament.m_State;
    const char* roundName =
        DefineText(kRoundDefines[state.m_Round <= TOURNAMENT_LAST_ROUND ? state.m_Round : 0]);
    // Only the human's match that was handed to the game, and only once: a
    // save made at another time books nothing, so a match not played yet is
    // never given the last match's result.
    const CTournamentMatch& current = GetCurrentMatchRecord();
    // The whole byte is compared, so a human side that already carries the won flag no longer
    // matches.
    const bool humanMatch = current.m_SideA == TOURNAMENT_HUMAN || current.m_SideB == TOURNAMENT_HUMAN;
    if (g_Tournament.m_ResultPending > 0 && humanMatch)
    {
        state.m_LastResult = GetTournamentMatchWinner() ? 1 : 0;
        // Has to be set before CalculatePrizeMoney, which reads it to find the winning side.
        g_Tournament.m_WinnerSide = state.m_LastResult;
        CalculatePrizeMoney();
        ++state.m_MatchCounter;
        g_Tournament.m_ResultPending = 0;
    }
    // Runs after the booking so that the block holds the new winner flag.
    UpdateBracketNames();
    // Taken from the game just before writing, since tournamentLoaded hands these two back to it.
    state.m_SetsPerMatch = gc_GameState.GetSetsPerMatch();
    state.m_GamesPerSet = gc_GameState.GetGamesPerSet();
    if (block)
        WriteBlock(state, block);
    if (!text)
        return;
    char countryDefine[16];
    // The defines count from 1, so tournament 0 reads DCCOUNTRY1.
    rt::FormatBounded(countryDefine, sizeof countryDefine, "DCCOUNTRY%d", state.m_Tournament + 1);
    const char* tournamentName = DefineText(countryDefine);
    // Includes prizes not yet moved to the season money. After the final they are 0 here, so
    // nothing counts twice.
    const int32_t money =
        AddMoney(state.m_SeasonMoney[TOURNAMENT_HUMAN], state.m_PrizeMoney[TOURNAMENT_HUMAN]);
    // The round text runs straight into MATCH, as the format puts no space between them. The final
    // has no match number.
    if (state.m_Match < TOURNAMENT_FINAL)
        rt::FormatBounded(text, TOURNAMENT_DESCRIPTION_SIZE, "%s, %sMATCH %d, $%d", tournamentName, roundName,
                          state.m_MatchCounter, money);
    else
        rt::FormatBounded(text, TOURNAMENT_DESCRIPTION_SIZE, "%s, %s, $%d", tournamentName, roundName, money);
}

// The order of these calls is the save format, and ReadBlock repeats it field by field; a change
// here needs the same change there. The unused areas are carried through so that the later fields
// keep their offsets.
void CTournament::WriteBlock(const CTournamentState& state, uint8_t* block)
{
    CBlockWriter out(block);
    out.U8(state.m_Reserved);
    out.U8(state.m_Tournament);
    out.U8(state.m_Round);
    out.U8(state.m_Match);
    for (int32_t money : state.m_SeasonMoney)
        out.I32(money);
    for (int32_t money : state.m_PrizeMoney)
        out.I32(money);
    out.Bytes(state.m_BracketNames, sizeof state.m_BracketNames);
    out.Bytes(state.m_Unused0, sizeof state.m_Unused0);
    out.Bytes(state.m_WinnerFlags, sizeof state.m_WinnerFlags);
    out.Bytes(state.m_Unused1, sizeof state.m_Unused1);
    for (const auto& tournament : state.m_Matches)
        for (const CTournamentMatch& match : tournament)
        {
            out.U8(match.m_SideA);
            out.U8(match.m_PartnerA);
            out.U8(match.m_SideB);
            out.U8(match.m_PartnerB);
        }
    out.Bytes(state.m_Unused2, sizeof state.m_Unused2);
    out.I32(state.m_MatchCounter);
    out.I32(state.m_SetsPerMatch);
    out.I32(state.m_GamesPerSet);
    out.I32(state.m_LastResult);
}

// Fills `state` as it goes, even when the result is false, so the caller passes a scratch copy
// rather than the live state.
bool CTournament::ReadBlock(const uint8_t* block, CTournamentState* state)
{
    CBlockReader in(block);
    state->m_Reserved = in.U8();
    state->m_Tournament = in.U8();
    state->m_Round = in.U8();
    state->m_Match = in.U8();
    for (int32_t& money : state->m_SeasonMoney)
        money = in.I32();
    for (int32_t& money : state->m_PrizeMoney)
        money = in.I32();
    in.Bytes(state->m_BracketNames, sizeof state->m_BracketNames);
    in.Bytes(state->m_Unused0, sizeof state->m_Unused0);
    in.Bytes(state->m_WinnerFlags, sizeof state->m_WinnerFlags);
    in.Bytes(state->m_Unused1, sizeof state->m_Unused1);
    bool sidesValid = true;
    for (auto& tournament : state->m_Matches)
        for (CTournamentMatch& match : tournament)
        {
            match.m_SideA = in.U8();
            match.m_PartnerA = in.U8();
            match.m_SideB = in.U8();
            match.m_PartnerB = in.U8();
            // Checks the matches of all tournaments but refuses nothing yet, so the reader stays
            // in step with the block.
            for (uint8_t side : {match.m_SideA, match.m_PartnerA, match.m_SideB, match.m_PartnerB})
                sidesValid = sidesValid && (side == TOURNAMENT_EMPTY || IsEntrantByte(side));
        }
    in.Bytes(state->m_Unused2, sizeof state->m_Unused2);
    state->m_MatchCounter = in.I32();
    state->m_SetsPerMatch = in.I32();
    state->m_GamesPerSet = in.I32();
    state->m_LastResult = in.I32();

    // Names arrive as raw bytes; the forced terminator keeps later string reads inside each array.
    for (auto& names : state->m_BracketNames)
        for (char* name : names)
            name[TOURNAMENT_NAME_SIZE - 1] = '\0';

    // The first field that fails is the one named in the log. The match is checked before the
    // round, because the round must equal the one its match lies in: match 20 is accepted only
    // with round 1.
    const char* field = nullptr;
    if (state->m_Tournament >= TOURNAMENT_COUNT)
        field = "tournament";
    else if (state->m_Match > TOURNAMENT_FINAL)
        field = "match";
    else if (state->m_Round != RoundOfMatch(state->m_Match))
        field = "round"; // a later match would take it past the final's
    else if (!sidesValid)
        field = "draw";
    else if (state->m_SetsPerMatch < 1 || state->m_SetsPerMatch > 5)
        field = "sets per match";
    else if (state->m_GamesPerSet < 1 || state->m_GamesPerSet > MAX_GAMES_PER_SET)
        field = "games per set";
    else if (state->m_LastResult != 0 && state->m_LastResult != 1)
        field = "last result";
    if (field)
    {
        Trace(-1, TRACE_TOURNAMENT, "The saved tournament's %s is out of range: refused\n", field);
        return false;
    }
    return true;
}

bool tournamentLoaded(const uint8_t* block)
{
    // Read into a local first, so a refused block leaves the running tournament as it was.
    CTournamentState loaded;
    if (!CTournament::ReadBlock(block, &loaded))
        return false;
    CTournamentState& state = g_Tournament.m_State;
    state = loaded;
    gc_GameState.SetSetsPerMatch(state.m_SetsPerMatch, true);
    gc_GameState.SetGamesPerSet(state.m_GamesPerSet, true);
    for (const char* name : {"CONTINUE", "MENUON", "INITTOURN", "SETUPTOURNAMENT"})
        gc_Frontend.SetVariable(name, 0);
    gc_Frontend.SetVariable("COURTID", state.m_Tournament);

    SeasonScreenState& screens = GetSeasonScreenState();
    screens.tournamentNumber = state.m_Tournament + 1;
    screens.tournamentDone = 0;
    screens.loadedPending = 0;
    screens.lastCall = 1;
    screens.globePending = 1;
    screens.setupState = 0;
    screens.countdown = 0;
    // A save holds no match awaiting its result: the result step booked it
    // before the save was written.
    g_Tournament.m_ResultPending = 0;
    GetMenuServices().SetMenuReturnCode(-1);
    // Set before NextMatch below, which may replace it when it decides the next match.
    g_Tournament.m_WinnerSide = state.m_LastResult;
    g_Tournament.m_Finished = false;

    const CTournamentMatch& current = CTournament::GetCurrentMatchRecord();
    if (state.m_Match == TOURNAMENT_FINAL)
    {
        g_Tournament.m_Finished = true;
        screens.tournamentDone = 1;
        screens.loadedPending = 1;
        screens.countdown = 1;
    }
    else if ((IsEntrantByte(current.m_SideA) && (current.m_SideA & TOURNAMENT_WON) != 0) ||
             (IsEntrantByte(current.m_SideB) && (current.m_SideB & TOURNAMENT_WON) != 0))
    {
        // A won flag on the current match shows that it was booked before saving, so play moves on
        // to the next one. Without the flag the match is still to be played and stays current.
        CTournament::NextMatch();
    }
    // Comes last so that winners just moved into a new match get their names too.
    CTournament::UpdateBracketNames();
    Trace(0, TRACE_TOURNAMENT, "tournamentLoaded called\n");
    return true;
}
