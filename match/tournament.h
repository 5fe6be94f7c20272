// The tournament mode's season: ten knock-out tournaments of 32 entrants over
// five rounds (31 matches). Entrant 31 is the human player; entrants 0..30 are
// computer players, each the roster entry of the same number. The human's
// matches are played on court, the others decided at once from the roster
// ratings; winners earn prize money by the round they won. The tournament
// screens drive it; its whole state is one block that the save games store.
// The state is one module-wide record (main thread only).
#pragma once

#include <cstdint>

class CPlayerProfile;

inline constexpr int32_t TOURNAMENT_COUNT = 10; // tournaments of a season; also their court rows 0..9
inline constexpr int32_t TOURNAMENT_MATCHES = 31;
inline constexpr int32_t TOURNAMENT_ENTRANTS = 32;
inline constexpr int32_t TOURNAMENT_HUMAN = 31;
inline constexpr int32_t TOURNAMENT_FINAL = 30;     // match number of the final
inline constexpr int32_t TOURNAMENT_LAST_ROUND = 4; // rounds 0 first, 1 second, 2 quarter, 3 semi, 4 final
inline constexpr int32_t TOURNAMENT_NAME_SIZE = 40; // a bracket name: 39 characters and the NUL
inline constexpr int32_t TOURNAMENT_ENTRANT_NAME_SIZE = 48;
inline constexpr int32_t TOURNAMENT_BLOCK_SIZE = 4184;     // the state as a save game stores it
inline constexpr int32_t TOURNAMENT_DESCRIPTION_SIZE = 64; // a save description with its NUL

// A side byte holds the entrant number in bits 0..5 and these flags; 0xFF is
// an empty place.
inline constexpr uint8_t TOURNAMENT_EMPTY = 0xFF;
inline constexpr uint8_t TOURNAMENT_WON = 0x40;
inline constexpr uint8_t TOURNAMENT_COMPUTER = 0x80;
inline constexpr uint8_t TOURNAMENT_ENTRANT_BITS = 0x3F;

// One match of the draw. Partner bytes are 0xFF unless a partner is present;
// they follow their side through the bracket.
struct CTournamentMatch
{
    uint8_t m_SideA;
    uint8_t m_PartnerA;
    uint8_t m_SideB;
    uint8_t m_PartnerB;
};

// One entrant: the name feeds the bracket; the rank is kept from the roster.
struct CTournamentEntrant
{
    char m_Name[TOURNAMENT_ENTRANT_NAME_SIZE];
    uint16_t m_Reserved;
    uint16_t m_Rank;
};

// The state a save game keeps, in the order of its block. Money in dollars.
// Bracket places: match m's side A is place 2m, side B place 2m + 1.
struct CTournamentState
{
    uint8_t m_Reserved;   // 0 after a new draw
    uint8_t m_Tournament; // 0..9
    uint8_t m_Round;      // 0..4
    uint8_t m_Match;      // 0..30: 0..15 first round, 16..23 second, 24..27 quarter, 28..29 semi, 30 final
    int32_t m_SeasonMoney[TOURNAMENT_ENTRANTS];
    int32_t m_PrizeMoney[TOURNAMENT_ENTRANTS]; // won in the current tournament
    char m_BracketNames[TOURNAMENT_MATCHES][2][TOURNAMENT_NAME_SIZE];
    uint8_t m_Unused0[80];
    uint8_t m_WinnerFlags[TOURNAMENT_MATCHES][2]; // 1 when that side won
    uint8_t m_Unused1[38];
    CTournamentMatch m_Matches[TOURNAMENT_COUNT][TOURNAMENT_MATCHES];
    uint8_t m_Unused2[8];
    int32_t m_MatchCounter; // the human's matches booked in this tournament, shown in the save description
    int32_t m_SetsPerMatch; // in force when the state was last described
    int32_t m_GamesPerSet;
    int32_t m_LastResult; // the human's last match: 0 side A won, 1 side B
};

class CTournament
{
public:
    static int32_t GetCurrentRound();
    static int32_t GetCurrentMatch();

    // For each side of the current tournament's matches that is not empty:
    // its winner flag (1 when it won) and its name from the entrant table.
    static void UpdateBracketNames();
    // When from < current match <= to: for each pair of matches (from + 2k,
    // from + 2k + 1) of the round below `to` that lies below the current
    // match, the winners (without the won flag, with their partners) become
    // sides A and B of match to + k.
    static void AdvanceWinners(int32_t from, int32_t to);
    // The next match: winners move up, the round rises at matches 16, 24, 28
    // and 30, and a match of two computer entrants is decided at once (the
    // winner side is set; CalculatePrizeMoney books it). Nothing, logged,
    // when the final is current already.
    static void NextMatch();
    // Decides the current match at once when it is between two computer
    // entrants (the winner side is set); nothing for the human's match. The
    // first match of a draw is never moved to, so its opening decides it.
    static void DecideCurrentMatch();
    // Books the current match for the winner side: the won flag, and the
    // winner's prize in this tournament set to the round's share of the
    // prize fund. After the final every prize goes into the season money.
    static void CalculatePrizeMoney();
    // The result-and-save step: books the human's last match when its result
    // is pending (the match was handed to the game and not booked since),
    // counting it in the match counter; refreshes the bracket names and
    // stores the match rules in force. `block` (TOURNAMENT_BLOCK_SIZE bytes)
    // receives the state and `text` (TOURNAMENT_DESCRIPTION_SIZE bytes) the
    // save description; either may be null.
    static void GetSaveDescription(char* text, uint8_t* block);

    // Writes the state as a block of TOURNAMENT_BLOCK_SIZE bytes.
    static void WriteBlock(const CTournamentState& state, uint8_t* block);
    // Reads a block of TOURNAMENT_BLOCK_SIZE bytes into *state. False, with a
    // log line naming the field, when a field holds what the game never
    // writes (*state is then unspecified); bracket names are cut to 39
    // characters.
    static bool ReadBlock(const uint8_t* block, CTournamentState* state);

    // The module's record.
    static CTournamentState& GetState();
    // Entrant i, 0..31; entrant 0 for an index outside.
    static CTournamentEntrant& GetEntrant(int32_t i);
    // The roster record of entrant i: the application's roster entry, or its
    // default record when there is no such entry.
    static const CPlayerProfile& GetEntrantRecord(int32_t i);
    // The current match of the current tournament.
    static CTournamentMatch& GetCurrentMatchRecord();
    // 0 side A, 1 side B.
    static int32_t GetWinnerSide();
    static void SetWinnerSide(int32_t side);
    // Set when the final's prizes are booked; cleared by a new draw.
    static bool IsFinished();
    // Above 0 from the hand-over of the human's match until the next
    // GetSaveDescription books it.
    static int32_t GetResultPending();
    static void SetResultPending(int32_t value);
};

// Starts tournament 0..9 (another number is refused, logged): its matches
// emptied, every bracket name "to be decided" (the string define CDECIDE),
// round, match and counter 0, not finished. Unless keepEmpty, the first
// round is drawn at random: the human never on side A of match 0, every
// other place a computer entrant.
void InitTournament(int32_t tournament, bool keepEmpty);
// Restores a saved tournament from a block of TOURNAMENT_BLOCK_SIZE bytes
// and sets the tournament screens up to re-enter it. False, logged, with
// nothing changed, when the block is refused (see ReadBlock).
bool tournamentLoaded(const uint8_t* block);
