/*
 * Drives a commentator through play, queued lines and scene choices, then checks what it said by
 * parsing the trace it writes. The fixture builds a match on a fake clock with seeded random
 * numbers, and a test takes the log after a step, often discarding it first so that setup chatter
 * does not count. Most commentators here are local objects set up by hand, while points won
 * through the rules report to the global one and leave the local state alone. Random choices are
 * checked over many seeds or repeated calls, by bounds or by the set of outcomes.
 */
#include "match/commentator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "player/player.h"
#include "tests/core/pak_fixture.h"

namespace
{

// What the commentary said: the categories and lines from its log.
struct Said
{
    std::vector<int32_t> m_Categories;
    std::vector<int32_t> m_Lines;
    std::vector<int32_t> m_QueuedLines;
    int32_t m_CrowdCheers = 0;
};

// Goes through the log line by line and files each line under the first pattern that fits. Lines
// matching no pattern are skipped, so other trace output may be mixed in.
Said ParseLog(const std::string& log)
{
    Said said;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        // A last line without a newline runs to the end of the log. The start then moves to one
        // past the size, which ends the loop.
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        int category = 0;
        int number = 0;
        unsigned queued = 0;
        // Both numbers must be read for the line to count, which keeps m_Categories and m_Lines
        // the same length, with equal indices belonging to the same remark.
        if (sscanf(line.c_str(), "COMMENTATOR: category %d, line %d", &category, &number) == 2)
        {
            said.m_Categories.push_back(category);
            said.m_Lines.push_back(number);
        }
        else if (sscanf(line.c_str(), "COMMENTATOR: queued line %u", &queued) == 1)
        {
            said.m_QueuedLines.push_back(static_cast<int32_t>(queued));
        }
        else if (line.rfind("At Crowd Cheer", 0) == 0)
        {
            ++said.m_CrowdCheers;
        }
        start = end + 1;
    }
    return said;
}

class MatchCommentatorTest : public ::testing::Test
{
protected:
    // The order matters: the old app goes before StartMatch fills a new one, and the script that
    // declares GAMEMODE runs before the variable is set by name.
    void SetUp() override
    {
        rt::SeedRand(1);
        DeleteTennisApp(); // the next GetTennisApp makes a fresh one
        os::SetClock(&m_Clock);
        gc_Frontend.RunScript("INT GAMEMODE\n");
        gc_Frontend.SetVariableInt("GAMEMODE", 2);
        StartMatch(true, 0);
    }

    void TearDown() override
    {
        CTennisApp* app = GetTennisApp();
        // The players belong to m_Players, so the app's slots are only emptied here. The profile
        // array was allocated by StartMatch and is freed here, before the app is deleted.
        for (CPlayer*& player : app->m_Players)
            player = nullptr;
        delete[] app->m_PlayerRecords;
        app->m_PlayerRecords = nullptr;
        app->m_NumPlayerRecords = 0;
        gc_GameState.ClearTeams();
        gc_GameState.SetInMatch(false);
        DeleteTennisApp();
        gc_Frontend.Free();
        // The fake clock is a fixture member, so it is unhooked while it still exists.
        os::SetClock(nullptr);
    }

    // A match of two or four players; bit n of `humans` makes slot n a
    // person's. Player n has roster record n, whose temper is 0.5 + n / 4.
    void StartMatch(bool singles, uint32_t humans, int32_t sets = 5, int32_t games = 6)
    {
        CTennisApp* app = GetTennisApp();
        // Tests call StartMatch again after SetUp has done so. The teams hold raw pointers to the
        // players, so they are cleared before m_Players destroys the old ones.
        gc_GameState.ClearTeams();
        m_Players.clear();
        for (CPlayer*& player : app->m_Players)
            player = nullptr;
        // Releases the array of the previous StartMatch call before a new one takes its place.
        // Four records are made even for singles, though only those of players in the match get a
        // temper.
        delete[] app->m_PlayerRecords;
        app->m_PlayerRecords = new CPlayerProfile[4];
        app->m_NumPlayerRecords = 4;
        app->m_Singles = singles;
        gc_GameState.SetInMatch(true);
        gc_GameState.SetGameMode(2);
        gc_GameState.SetSetsPerMatch(sets, false);
        gc_GameState.SetGamesPerSet(games, false);
        const int32_t count = singles ? 2 : 4;
        for (int32_t i = 0; i < count; ++i)
        {
            m_Players.push_back(std::make_unique<CPlayer>(nullptr, i, nullptr, nullptr));
            CPlayer* player = m_Players.back().get();
            player->m_DefaultNumber = static_cast<int16_t>(i);
            // With humans = 2 only bit 1 is set, so slot 1 is a person and slot 0 is run by the
            // computer.
            player->bComputerControlled = (humans & (1u << i)) == 0;
            app->m_PlayerRecords[i].m_Temper = 0.5f + static_cast<float>(i) / 4.0f;
            app->m_Players[i] = player;
            // In singles the slot is the team. In doubles i / 2 puts slots 0 and 1 in team 0, and
            // slots 2 and 3 in team 1.
            gc_GameState.SetTeamPlayer(singles ? i : i / 2, player);
        }
        // The match is started only once players, teams and lengths are in place.
        gc_GameState.SetFirstServer(0);
        gc_GameState.NewMatch(singles);
        gc_GameState.Start();
    }

    // Team `team` wins `games` games through the rules (which report to the
    // global commentator).
    static void WinGames(int32_t team, int32_t games)
    {
        // Four points in a row take a game from love, so no deuce arises. The count holds only
        // when a game starts at 0-0: WinGames(0, 6) scores 24 points and wins a set 6-0.
        for (int32_t i = 0; i < games * 4; ++i)
            gc_GameState.TeamWonPoint(team);
    }

    // Taking the log also empties it, so each result covers only what was traced since the
    // previous call. A bare Take() throws away what has gathered so far.
    Said Take() { return ParseLog(m_Trace.Take()); }

    os::FakeClock m_Clock;
    CCapturedTrace m_Trace;
    // Owns the players; the app and the teams are handed plain pointers to them.
    std::vector<std::unique_ptr<CPlayer>> m_Players;
};

} // namespace

TEST(MatchCommentaryTableTest, NamedSlotsAreTheLinesInTableOrder)
{
    const int32_t firstLines[SPEECH_CATEGORIES] = {0,   10,  15,  31,  37,  51,  53,  66,  70,
                                                   72,  77,  82,  88,  110, 130, 134, 148, 156,
                                                   164, 178, 184, 187, 203, 205, 206, 213, 214};
    CCommentator commentator;
    int32_t total = 0;
    for (int32_t category = 0; category < SPEECH_CATEGORIES; ++category)
    {
        EXPECT_EQ(commentator.GetFirstLine(category), firstLines[category]) << category;
        // The running total shows that the categories follow one another with no gap or overlap.
        EXPECT_EQ(commentator.GetFirstLine(category), total) << category;
        total += commentator.GetLineCount(category);
    }
    EXPECT_EQ(total, COMMENTARY_LINES);
    EXPECT_EQ(commentator.GetLineCount(COMMENTARY_NO_CATEGORY), 0);

    // A name that stands twice is two lines.
    EXPECT_STREQ(GetCommentaryLineName(94), "KOB64B");
    EXPECT_STREQ(GetCommentaryLineName(95), "KOB64B");
    EXPECT_STREQ(GetSpeechTableName(12 * SPEECH_SLOTS + 6), "KOB64B");
    EXPECT_STREQ(GetCommentaryLineName(0), "KOB07A");
    EXPECT_STREQ(GetCommentaryLineName(205), "foo");
    EXPECT_STREQ(GetCommentaryLineName(225), "KOB153F");
    EXPECT_EQ(GetCommentaryLineName(226), nullptr);
    EXPECT_EQ(GetCommentaryLineName(-1), nullptr);
    // Category 12 has 110 - 88 = 22 lines in slots 0 to 21, so slot 22 is unused and has no name.
    EXPECT_EQ(GetSpeechTableName(12 * SPEECH_SLOTS + 22), nullptr);
    EXPECT_EQ(GetSpeechTableName(SPEECH_ENTRIES), nullptr);
}

TEST_F(MatchCommentatorTest, ACategoryNeverRepeatsItsLastLine)
{
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        rt::SeedRand(seed);
        CCommentator commentator;
        // The line played last starts as the first: a first draw never
        // gives it.
        commentator.PlayCategory(2);
        const Said first = Take();
        ASSERT_EQ(first.m_Lines.size(), 1u);
        EXPECT_NE(first.m_Lines[0], 15) << "seed " << seed;
        for (int32_t i = 0; i < 30; ++i)
            commentator.PlayCategory(2);
        const Said more = Take();
        ASSERT_EQ(more.m_Lines.size(), 30u);
        // The comparison starts from the line of the earlier call, so the step between the two
        // logs is checked as well.
        int32_t previous = first.m_Lines[0];
        for (int32_t line : more.m_Lines)
        {
            EXPECT_NE(line, previous);
            EXPECT_GE(line, 15);
            EXPECT_LT(line, 31);
            previous = line;
        }
    }

    CCommentator commentator;
    // With one line to choose from, the rule against repeats has to give way, or the category
    // would fall silent after its first play.
    for (int32_t i = 0; i < 3; ++i)
        commentator.PlayCategory(23); // one line: always that one
    EXPECT_EQ(Take().m_Lines, (std::vector<int32_t>{205, 205, 205}));
    // None of these is a playable category: 27 is one past the last index. They must be ignored
    // without a line being logged.
    for (int32_t category : {COMMENTARY_NO_CATEGORY, 27, -1, 29})
        commentator.PlayCategory(category);
    EXPECT_TRUE(Take().m_Lines.empty());
}

TEST_F(MatchCommentatorTest, QueuedLinesPlayInDueOrderAcrossTheClocksWrap)
{
    // 100 ms before the millisecond clock wraps through 2^32.
    m_Clock.Sleep(UINT32_MAX - 99);
    CCommentator commentator;
    commentator.QueueLine(5, 300); // due after the wrap
    commentator.QueueLine(6, 50);
    commentator.QueueLine(7, 300); // after 5, which is due as early
    EXPECT_EQ(commentator.GetPendingCount(), 3);

    commentator.Update();
    // Steps to 49, 50, 299 and 300 ms after queuing, one millisecond before each due time and then
    // exactly on it. A line is due once its full delay has passed, not only after it.
    m_Clock.Sleep(49);
    commentator.Update();
    EXPECT_TRUE(Take().m_QueuedLines.empty());
    m_Clock.Sleep(1);
    commentator.Update();
    EXPECT_EQ(Take().m_QueuedLines, std::vector<int32_t>{6});
    m_Clock.Sleep(249);
    commentator.Update();
    EXPECT_TRUE(Take().m_QueuedLines.empty());
    m_Clock.Sleep(1);
    commentator.Update();
    EXPECT_EQ(Take().m_QueuedLines, (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(commentator.GetPendingCount(), 0);

    // Lines still queued when the commentator goes are freed with it.
    commentator.QueueLine(8, 1000);
    commentator.QueueLine(9, 0);
    commentator.Update();
    EXPECT_EQ(Take().m_QueuedLines, std::vector<int32_t>{9});
    EXPECT_EQ(commentator.GetPendingCount(), 1);
}

TEST_F(MatchCommentatorTest, OnceTheResultIsSetNothingIsSaid)
{
    StartMatch(true, 0, 1, 1);
    WinGames(0, 2);
    ASSERT_NE(gc_GameState.GetMatchResult(), 0);
    // Drops what the finished match logged, so that only the local commentator is heard below.
    Take();

    CCommentator commentator;
    commentator.QueueLine(3, 0);
    commentator.Update();
    EXPECT_EQ(commentator.GetPendingCount(), 0) << "a due line goes unplayed";
    commentator.PlayCategory(2);
    commentator.m_PointWon[0] = commentator.m_PointWon[1] = true;
    // Scenes draw at random, so one silent call would prove little. Thirty seeds make it unlikely
    // that the silence is chance.
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        rt::SeedRand(seed);
        // Cleared each time to show that CommentBetweenPoints sets it again: the mood and the
        // scene flags are still handled when nothing may be said.
        commentator.m_MoodStale = false;
        commentator.CommentBetweenPoints();
        EXPECT_TRUE(commentator.m_MoodStale);
        EXPECT_NE(commentator.GetFlags(), 0u);
    }
    const Said said = Take();
    EXPECT_TRUE(said.m_Lines.empty());
    EXPECT_TRUE(said.m_QueuedLines.empty());
}

TEST_F(MatchCommentatorTest, TheFifteenthShotMayBeSpokenOfAndAlwaysCheers)
{
    struct Case
    {
        int32_t m_GameMode;
        int32_t m_Category;
    };
    for (const Case& c : {Case{2, 13}, Case{4, 20}})
    {
        gc_Frontend.SetVariableInt("GAMEMODE", c.m_GameMode);
        CCommentator commentator;
        int32_t spoken = 0;
        const int32_t rallies = 90;
        for (int32_t rally = 0; rally < rallies; ++rally)
        {
            // Shot 16 brings no cheer, so the cheer depends on the number being exactly 15 and not
            // on reaching it.
            commentator.ShotPlayed(16);
            EXPECT_EQ(Take().m_CrowdCheers, 0);
            commentator.ShotPlayed(15);
            const Said said = Take();
            EXPECT_EQ(said.m_CrowdCheers, 1);
            for (int32_t category : said.m_Categories)
                EXPECT_EQ(category, c.m_Category);
            spoken += static_cast<int32_t>(said.m_Lines.size());
        }
        // Every call adds its shot number to the effort, cheer or not: 16 + 15 = 31 for each
        // rally.
        EXPECT_EQ(commentator.m_GameEffort, rallies * 31);
        // Two rallies in three on average.
        EXPECT_GT(spoken, rallies / 2);
        // With 90 rallies about 60 remarks are expected, and the bounds accept 46 to 74.
        EXPECT_LT(spoken, rallies * 5 / 6);
    }
}

TEST_F(MatchCommentatorTest, ALongGameIsSpokenOfWhenItIsWon)
{
    struct Case
    {
        int32_t m_Effort;
        int32_t m_GameMode;
        uint32_t m_Humans;
        bool m_PointWon0;
        int32_t m_Category; // -1: nothing said
    };
    // An effort of 40 is still silent and 41 is spoken of. Category 21 replaces 12 only where the
    // mode is 4, slot 0 is a person and team 0 won the point; dropping any one of these gives 12
    // again.
    const Case cases[] = {
        {40, 2, 0, false, -1}, {41, 2, 0, false, 12}, {41, 4, 1, true, 21},
        {41, 4, 1, false, 12}, {41, 4, 0, true, 12},  {41, 4, 2, false, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("effort " + std::to_string(c.m_Effort) + " mode " + std::to_string(c.m_GameMode));
        StartMatch(true, c.m_Humans);
        gc_Frontend.SetVariableInt("GAMEMODE", c.m_GameMode);
        Take();
        CCommentator commentator;
        commentator.m_GameEffort = c.m_Effort;
        commentator.m_PointWon[0] = c.m_PointWon0;
        commentator.m_Mood[0] = 0.5f;
        commentator.m_Mood[1] = -1.0f;
        commentator.m_Form[0] = 0.3f;
        commentator.GameWon();
        const Said said = Take();
        if (c.m_Category < 0)
            EXPECT_TRUE(said.m_Categories.empty());
        else
            EXPECT_EQ(said.m_Categories, std::vector<int32_t>{c.m_Category});
        // The effort starts again from 0 even when nothing was said. Moods shrink by a tenth
        // toward 0, from 0.5 to 0.45 and from -1 to -0.9, while the form is left as it was.
        EXPECT_EQ(commentator.m_GameEffort, 0);
        EXPECT_FLOAT_EQ(commentator.m_Mood[0], 0.45f);
        EXPECT_FLOAT_EQ(commentator.m_Mood[1], -0.9f);
        EXPECT_FLOAT_EQ(commentator.m_Form[0], 0.3f);
    }
}

// Between points, from states that give both teams the same standing, so
// the result does not hang on which team the scene looks at.
TEST_F(MatchCommentatorTest, BetweenPointsTheLineFollowsTheSceneTeamsStanding)
{
    enum EOutcome
    {
        WON,
        LOST,
        ACE,
    };
    struct Case
    {
        const char* m_Name;
        bool m_Singles;
        EOutcome m_Outcome;
        float m_Form;
        // Only the value 1 has an effect: team 0 then wins six games to open the second set. With
        // 0 the match stays in the first set.
        int32_t m_Set;
        int32_t m_Games; // games played in the first set
        int32_t m_GameMode;
        uint32_t m_Humans;
        std::set<int32_t> m_Categories; // empty: nothing is said
    };
    // The forms probe the band edges. After a lost point -0.6 still gives category 2 and -0.61
    // gives 1, but in the first set 1 is withheld, and 2 needs three games played. In mode 4 with
    // people playing, category 21 stands in for 11 and 23 for 4, while 6 stays.
    const Case cases[] = {
        {"won, behind", true, WON, -0.2f, 0, 0, 2, 0, {4}},
        {"won, level", true, WON, 0.05f, 0, 0, 2, 0, {11}},
        {"won, ahead", true, WON, 0.2f, 0, 0, 2, 0, {6}},
        {"won, doubles, behind", false, WON, -0.2f, 0, 0, 2, 0, {}},
        {"won, doubles, level", false, WON, 0.05f, 0, 0, 2, 0, {}},
        {"won, doubles, ahead", false, WON, 0.2f, 0, 0, 2, 0, {18}},
        {"lost, ahead", true, LOST, 0.0f, 1, 0, 2, 0, {}},
        {"lost, -0.2", true, LOST, -0.2f, 1, 0, 2, 0, {3}},
        {"lost, -0.6", true, LOST, -0.6f, 1, 0, 2, 0, {2}},
        {"lost, -0.61", true, LOST, -0.61f, 1, 0, 2, 0, {1}},
        {"lost, -0.61, first set", true, LOST, -0.61f, 0, 5, 2, 0, {}},
        {"lost, -0.6, first set, fourth game", true, LOST, -0.6f, 0, 3, 2, 0, {2}},
        {"lost, -0.6, first set, third game", true, LOST, -0.6f, 0, 2, 2, 0, {}},
        {"lost, doubles", false, LOST, -0.7f, 0, 0, 2, 0, {17}},
        {"ace", true, ACE, 0.0f, 0, 0, 2, 0, {5, 6}},
        {"tournament, won, level", true, WON, 0.05f, 0, 0, 4, 3, {21}},
        {"tournament, won, behind", true, WON, -0.2f, 0, 0, 4, 3, {23}},
        {"tournament, won, ahead", true, WON, 0.2f, 0, 0, 4, 3, {6}},
        {"tournament, computers", true, WON, 0.05f, 0, 0, 4, 0, {11}},
        {"single match, humans", true, WON, 0.05f, 0, 0, 2, 3, {11}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        StartMatch(c.m_Singles, c.m_Humans, 5, 6);
        // Teams take turns winning, so five games make 3-2 and the first set stays open.
        for (int32_t game = 0; game < c.m_Games; ++game)
            WinGames(game % 2, 1);
        if (c.m_Set == 1)
        {
            WinGames(0, 6);
            ASSERT_EQ(gc_GameState.GetSetIndex(), 1);
        }
        gc_Frontend.SetVariableInt("GAMEMODE", c.m_GameMode);
        Take();

        std::set<int32_t> said;
        int32_t silent = 0;
        for (uint32_t seed = 1; seed <= 300; ++seed)
        {
            rt::SeedRand(seed);
            // A new commentator for each seed keeps flags and last lines of one scene from
            // reaching the next.
            CCommentator commentator;
            for (int32_t team = 0; team < 2; ++team)
            {
                commentator.m_Form[team] = c.m_Form;
                commentator.m_PointWon[team] = c.m_Outcome == WON;
                commentator.m_PointLost[team] = c.m_Outcome == LOST;
            }
            if (c.m_Outcome == ACE)
                commentator.m_AceWinner[0] = commentator.m_AceWinner[1] = commentator.m_AceWinner[2] = true;
            commentator.CommentBetweenPoints();

            const uint32_t flags = commentator.GetFlags();
            const uint32_t team = commentator.m_SceneTeam == 0 ? CUTSCENE_TEAM0 : CUTSCENE_TEAM1;
            // A split scene names both teams. Otherwise the one team flagged must be the team in
            // m_SceneTeam.
            if (flags & CUTSCENE_SPLIT)
                EXPECT_EQ(flags, CUTSCENE_SPLIT | CUTSCENE_TEAM0 | CUTSCENE_TEAM1);
            else
                EXPECT_EQ(flags, CUTSCENE_ONE_TEAM | team);
            EXPECT_TRUE(c.m_Singles || !(flags & CUTSCENE_SPLIT)) << "a doubles scene splits";

            const Said heard = Take();
            EXPECT_LE(heard.m_Categories.size(), 1u);
            if (heard.m_Categories.empty())
                ++silent;
            for (int32_t category : heard.m_Categories)
            {
                EXPECT_TRUE(c.m_Categories.count(category)) << "category " << category;
                said.insert(category);
            }
        }
        // Equality works both ways: no unexpected category was heard, and each expected one came
        // up in the 300 seeds, such as both 5 and 6 after an ace.
        EXPECT_EQ(said, c.m_Categories);
        // One scene in three says nothing whatever happened.
        EXPECT_GT(silent, 60);
    }
}

TEST_F(MatchCommentatorTest, NewGamesMoveTheFormsBySetsAndGames)
{
    // Singles, team 0 two sets ahead (6-0, 6-0) and a game up in the third.
    CCommentator commentator;
    WinGames(0, 6);
    EXPECT_EQ(gc_GameState.GetSetIndex(), 1);
    Take();
    commentator.NewGame();
    EXPECT_EQ(Take().m_Categories, std::vector<int32_t>{7}) << "the second set begins";
    // A lead of one set moves the forms by 0.2 in opposite directions; the games of the new set
    // are still level and add nothing.
    EXPECT_FLOAT_EQ(commentator.m_Form[0], 0.2f);
    EXPECT_FLOAT_EQ(commentator.m_Form[1], -0.2f);

    WinGames(0, 6);
    WinGames(0, 1);
    ASSERT_EQ(gc_GameState.GetSetIndex(), 2);
    // Both forms are zeroed so that the next values show the step of a single NewGame call.
    commentator.m_Form[0] = commentator.m_Form[1] = 0.0f;
    Take();
    commentator.NewGame();
    // The third set says nothing of its start; two sets up: +0.4, a game
    // up: +1 / 6 x 0.5.
    EXPECT_TRUE(Take().m_Categories.empty());
    EXPECT_FLOAT_EQ(commentator.m_Form[0], 0.4f + 1.0f / 12.0f);
    EXPECT_FLOAT_EQ(commentator.m_Form[1], -0.4f - 1.0f / 12.0f);
    // Further games push on past 1 until a mood update clamps them.
    for (int32_t i = 0; i < 3; ++i)
        commentator.NewGame();
    // Four calls of about 0.483 each bring the form to about 1.93.
    EXPECT_GT(commentator.m_Form[0], 1.0f);
    commentator.UpdateMood();
    EXPECT_FLOAT_EQ(commentator.m_Form[0], 1.0f);
    EXPECT_FLOAT_EQ(commentator.m_Form[1], -1.0f);

    // With the sets level both forms go back to 0; a set lead is spoken of
    // at about every second game.
    StartMatch(true, 0);
    Take();
    // Matches the set index of the new match, so its first game is not taken for the start of
    // another set.
    commentator.m_LastSet = 0;
    commentator.m_Form[0] = 0.7f;
    commentator.m_Form[1] = -0.7f;
    commentator.NewGame();
    EXPECT_FLOAT_EQ(commentator.m_Form[0], 0.0f);
    WinGames(1, 6);
    // The first call after the set changes may announce the new set, as above. Its log is dropped
    // so the loop hears only remarks on the lead.
    commentator.NewGame();
    Take();
    int32_t spoken = 0;
    for (int32_t i = 0; i < 40; ++i)
    {
        commentator.NewGame();
        const Said said = Take();
        for (int32_t category : said.m_Categories)
            EXPECT_EQ(category, 8);
        spoken += static_cast<int32_t>(said.m_Categories.size());
    }
    // About 20 remarks are expected in 40 calls, with wide bounds on either side.
    EXPECT_GT(spoken, 10);
    EXPECT_LT(spoken, 30);

    // In doubles only level sets reset the forms.
    StartMatch(false, 0);
    WinGames(0, 6);
    Take();
    commentator.m_Form[0] = 0.25f;
    commentator.NewGame();
    // Team 0 leads by a set, which in singles would have added 0.2; in doubles the form stays
    // where it was.
    EXPECT_FLOAT_EQ(commentator.m_Form[0], 0.25f);
}

TEST_F(MatchCommentatorTest, MoodsFollowAcesAndPointsAndReachThePlayers)
{
    CCommentator commentator;
    commentator.PlayerAced(0);
    commentator.PointWon(0);
    // One report marks both sides: the winner's flags are set together with the opponent's
    // matching loser flags.
    EXPECT_TRUE(commentator.m_AceWinner[0]);
    EXPECT_TRUE(commentator.m_AceLoser[1]);
    EXPECT_TRUE(commentator.m_PointWon[0]);
    EXPECT_TRUE(commentator.m_PointLost[1]);
    commentator.m_Mood[0] = 0.2f;
    commentator.m_Mood[1] = 0.3f;
    commentator.CommentBetweenPoints();

    // The first question folds the point in: team 0's mood is lifted to 0.5
    // by the ace and gains 0.025 for the point; team 1's drops to -0.5 and
    // loses 0.025.
    const auto ask = [&commentator](int32_t slot)
    {
        CPlayerMoodRecord record{};
        record.m_Slot = slot;
        // The 9 and 7 are filler that GetPlayerMood must overwrite, so a field it left alone would
        // show up in the checks.
        record.m_Mood = 9.0f;
        record.m_AceWinner = 7;
        commentator.GetPlayerMood(&record);
        return record;
    };
    CPlayerMoodRecord record = ask(1);
    // The update runs once for each stale mark. The later question for slot 0 therefore finds the
    // mood still at 0.525 and does not count the point twice.
    EXPECT_FALSE(commentator.m_MoodStale);
    EXPECT_FLOAT_EQ(commentator.m_Mood[0], 0.525f);
    EXPECT_FLOAT_EQ(commentator.m_Mood[1], -0.525f);
    EXPECT_FLOAT_EQ(commentator.m_Form[0], 0.01f);
    // The temper scales only the answer: -0.525 x 0.75 = -0.39375, while the stored mood stays at
    // -0.525.
    EXPECT_FLOAT_EQ(record.m_Mood, -0.525f * 0.75f) << "times the temper of roster record 1";
    EXPECT_EQ(record.m_AceLoser, 1);
    EXPECT_EQ(record.m_AceWinner, 0);
    EXPECT_EQ(record.m_PointLost, 1);
    EXPECT_EQ(record.m_PointWon, 0);
    // The asked slot's ace flags and its team's point flags are cleared.
    EXPECT_FALSE(commentator.m_AceLoser[1]);
    EXPECT_FALSE(commentator.m_PointLost[1]);
    EXPECT_TRUE(commentator.m_AceWinner[0]);
    record = ask(0);
    EXPECT_EQ(record.m_AceWinner, 1);
    EXPECT_EQ(record.m_PointWon, 1);
    EXPECT_FLOAT_EQ(record.m_Mood, 0.525f * 0.5f);
    // A mood of 0.5 or more gains 0.1 at the next ace.
    commentator.PlayerAced(0);
    // Marked by hand because no scene has run since the ace. The earlier question cleared the
    // point flag, so only the ace counts: 0.525 + 0.1 = 0.625.
    commentator.m_MoodStale = true;
    commentator.UpdateMood();
    EXPECT_FLOAT_EQ(commentator.m_Mood[0], 0.625f);

    // Slots outside 0..3 are logged and get zeros; nothing changes.
    for (int32_t slot : {-1, 4, 2})
    {
        // Slot 2 is a valid index, but singles puts no player there, so it is answered with zeros
        // like the two outside the range.
        record = ask(slot);
        EXPECT_EQ(record.m_Slot, slot);
        EXPECT_EQ(record.m_Mood, 0.0f);
        EXPECT_EQ(record.m_AceWinner, 0);
        commentator.PointWon(slot);
        commentator.PointLost(slot);
    }
    EXPECT_NE(m_Trace.Take().find("no team for slot 4"), std::string::npos);
    EXPECT_FALSE(commentator.m_PointWon[0] || commentator.m_PointWon[1]);
}

TEST_F(MatchCommentatorTest, InDoublesTeamsShareAcesAndPointsCountTwice)
{
    StartMatch(false, 0);
    CCommentator commentator;
    commentator.PlayerAced(3);
    // The ace of slot 3 marks its partner in slot 2 as a winner too, and both opponents as losers.
    EXPECT_TRUE(commentator.m_AceWinner[2] && commentator.m_AceWinner[3]);
    EXPECT_TRUE(commentator.m_AceLoser[0] && commentator.m_AceLoser[1]);
    EXPECT_FALSE(commentator.m_AceLoser[2] || commentator.m_AceWinner[0]);
    commentator.PointLost(1); // slot 1 plays for team 0
    EXPECT_TRUE(commentator.m_PointLost[0]);
    EXPECT_TRUE(commentator.m_PointWon[1]);

    commentator.m_MoodStale = true;
    commentator.UpdateMood();
    // Each of the two players folds its team's flags in: the ace lifts the
    // mood to 0.5 and then by 0.1, each point by 0.025.
    EXPECT_FLOAT_EQ(commentator.m_Mood[1], 0.65f);
    EXPECT_FLOAT_EQ(commentator.m_Form[1], 0.02f);
    EXPECT_FLOAT_EQ(commentator.m_Mood[0], -0.65f);
    EXPECT_FLOAT_EQ(commentator.m_Form[0], -0.02f);

    commentator.PlayerAced(7);
    // The ace is logged with the number as given, even though 7 lies beyond the last slot.
    EXPECT_NE(m_Trace.Take().find("COMMENTATOR: Player 7 aced!\n"), std::string::npos);
}
