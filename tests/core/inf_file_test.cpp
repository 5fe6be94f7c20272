/*
 * Runs the script reader over small scripts and compares the words, numbers, command ids, log
 * lines and positions it gives. The suite packs the scripts into one archive in a temporary folder
 * and opens it as gc_PakFile, where Load finds them by path. Each test drives its own CTestInf
 * forward through the text: GetCommand picks a line's command, and GetToken or GetValue take the
 * words after it. Take empties m_Trace, so a comparison sees just the lines logged since the Take
 * before.
 */
#include "core/inf_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pak_file.h"
#include "tests/core/pak_fixture.h"

namespace
{
// Exposes the reader's position, as the court and camera loaders read it.
class CTestInf : public CInfFile
{
public:
    int32_t Position() const { return m_Position; }
    int32_t Length() const { return m_Length; }
    const char* Name() const { return m_Name; }
};

struct CWord
{
    std::string m_Text;
    bool m_Quoted;
    bool operator==(const CWord&) const = default;
};

// GoogleTest prints words with this when a comparison fails; the brackets make stray spaces
// visible.
std::ostream& operator<<(std::ostream& out, const CWord& word)
{
    return out << '[' << word.m_Text << (word.m_Quoted ? "] quoted" : "]");
}

// GetCommand returns the number from the table and not the row: SPEED stands in row 2 and gives 7.
const CInfCommand COMMANDS[] = {
    {0, "COURT"},
    {1, "NAME"},
    {7, "SPEED"},
    {INF_END_OF_TABLE, nullptr},
};

// Every test script lives in SCRIPTS\ of a main archive made for the suite.
class AppInfFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new CTempFolder;
        pak::PakBuilder builder;
        for (const auto& [name, text] : Scripts())
            EXPECT_TRUE(builder.AddFile("SCRIPTS\\" + name, std::string_view(text)));
        ASSERT_TRUE(gc_PakFile.Open(s_Folder->WriteFile("DATAPC.PAK", builder.Build()).c_str()));
    }
    static void TearDownTestSuite()
    {
        // The archive is closed first because its file lies in the folder that goes next.
        gc_PakFile.Close();
        delete s_Folder;
        s_Folder = nullptr;
    }

    // Pairs of file name and text. Some tests depend on the exact bytes, such as the length 46 of
    // COMMANDS.INF: 8 + 12 + 10 + 1 + 15, line feeds included.
    static std::vector<std::pair<std::string, std::string>> Scripts()
    {
        return {
            {"SPEC.INF", "court 1.5 // the court's size\n\"Name Here\"\n"},
            {"WORDS.INF", "fLaG= a,b x/y AB\"cd\" (1;2)+3\\4 \xE9z\tq\r\n"},
            {"QUOTE.INF", "\"abc // gone\nnext\" after"},
            {"BLOCK.INF", "ONE /* one\ncomment */ TWO\nTHREE/*c*/ FOUR\nFIVE /**/SIX\"/*q*/r\""},
            {"VALUES.INF", "yes NO 2.5m ABC -3 \"7.25\" 1e2"},
            {"COMMANDS.INF", "COURT 4\nBOGUS 1 2 3\nspeed 2.5\n\nname \"Big One\"\n"},
            {"NOLINEEND.INF", "COURT 1\nSPEED"},
            {"EMPTY.INF", ""},
            {"BLANKS.INF", "  \n\t // only a comment"},
            {"OPENQUOTE.INF", "A \"never closed\nat all"},
            {"OPENBLOCK.INF", "A /* never closed\nB"},
            {"SLASHEND.INF", "A /"},
            {"STAREND.INF", "A /*"},
            {"LONG.INF", std::string(70, 'w') + " NEXT \"" + std::string(80, 'q') + "\" LAST"},
            {"LINES.INF", "first line\nsecond"},
            {"NONFINITE.INF", "COURT 1\nspeed nan 2\n\nSPEED 3 -Inf\nCOURT infinity\nSPEED 1e39 -1e39\n"
                              "court 1e38\n"},
        };
    }

    std::vector<CWord> Words(CTestInf& inf)
    {
        std::vector<CWord> words;
        for (int guard = 0; guard < 100; ++guard)
        {
            char word[INF_TOKEN_SIZE];
            const bool quoted = inf.GetToken(word);
            // An empty word alone does not end the list; the position must have reached the length
            // too. The guard of 100 words stops the loop if the reader makes no progress.
            if (word[0] == '\0' && inf.Position() >= inf.Length())
                break;
            words.push_back(CWord{word, quoted});
        }
        return words;
    }

    static CTempFolder* s_Folder;
    CCapturedTrace m_Trace;
};

CTempFolder* AppInfFileTest::s_Folder = nullptr;

TEST_F(AppInfFileTest, WordsQuotesAndCommentsReadAsWritten)
{
    // Words outside quotes come back in upper case, quoted text keeps its case, and one quoted
    // part marks the whole word: AB"cd" gives ABcd, quoted. Comments are dropped inside quotes as
    // well, so in QUOTE.INF "// gone" vanishes but the line feed after it stays. An unclosed quote
    // or block comment runs to the end of the script.
    const struct
    {
        const char* m_Script;
        std::vector<CWord> m_Words;
    } cases[] = {
        {"SPEC.INF", {{"COURT", false}, {"1.5", false}, {"Name Here", true}}},
        {"WORDS.INF",
         {{"FLAG=", false},
          {"A", false},
          {"B", false},
          {"X", false},
          {"Y", false},
          {"ABcd", true},
          {"1", false},
          {"2", false},
          {"3", false},
          {"4", false},
          {"Z", false},
          {"Q", false}}},
        {"QUOTE.INF", {{"abc \nnext", true}, {"AFTER", false}}},
        {"BLOCK.INF",
         {{"ONE", false},
          {"TWO", false},
          {"THREE", false},
          {"FOUR", false},
          {"FIVE", false},
          {"SIXr", true}}},
        {"OPENQUOTE.INF", {{"A", false}, {"never closed\nat all", true}}},
        {"OPENBLOCK.INF", {{"A", false}}},
        {"SLASHEND.INF", {{"A", false}}},
        {"STAREND.INF", {{"A", false}}},
        {"BLANKS.INF", {}},
        {"EMPTY.INF", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Script);
        CTestInf inf;
        ASSERT_TRUE(inf.Load((std::string("scripts\\") + c.m_Script).c_str()));
        EXPECT_EQ(Words(inf), c.m_Words);
        // The junk shows that GetToken writes an empty string at the end and does not leave the
        // buffer as it was.
        char word[INF_TOKEN_SIZE] = "junk";
        EXPECT_FALSE(inf.GetToken(word));
        EXPECT_STREQ(word, "");
    }
}

TEST_F(AppInfFileTest, LongWordsAreCutAndTheirRestSkipped)
{
    CTestInf inf;
    ASSERT_TRUE(inf.Load("SCRIPTS\\LONG.INF"));
    // Of 70 and 80 characters the first 63 are kept, and the other 7 and 17 do not turn up as
    // words of their own.
    EXPECT_EQ(
        Words(inf),
        (std::vector<CWord>{
            {std::string(63, 'W'), false}, {"NEXT", false}, {std::string(63, 'q'), true}, {"LAST", false}}));
}

TEST_F(AppInfFileTest, ValuesReadYesNoAndLeadingNumbers)
{
    CTestInf inf;
    ASSERT_TRUE(inf.Load("SCRIPTS\\VALUES.INF"));
    // In order: yes, NO, 2.5 with the m ignored, ABC as 0, -3, the quoted number, 1e2 as 100, and
    // 0 once the words have run out.
    for (float expected : {1.0f, 0.0f, 2.5f, 0.0f, -3.0f, 7.25f, 100.0f, 0.0f})
        EXPECT_EQ(inf.GetValue(), expected);
}

TEST_F(AppInfFileTest, NumbersThatAreNotFiniteAreRefusedWithTheirPlace)
{
    CTestInf inf;
    ASSERT_TRUE(inf.Load("SCRIPTS\\NONFINITE.INF"));
    // Drops what Load logged, as the first case expects an empty log.
    m_Trace.Take();
    // Each command's numbers, then whether one was refused.
    const struct
    {
        int32_t m_Command;
        std::vector<float> m_Values;
        bool m_Refused;
        const char* m_Logged;
    } cases[] = {
        {0, {1.0f}, false, ""},
        {7, {0.0f, 2.0f}, true, "SCRIPTS\\NONFINITE.INF line 2: SPEED refused: NAN is not a finite number\n"},
        {7,
         {3.0f, 0.0f},
         true,
         "SCRIPTS\\NONFINITE.INF line 4: SPEED refused: -INF is not a finite number\n"},
        {0, {0.0f}, true, "SCRIPTS\\NONFINITE.INF line 5: COURT refused: INFINITY is not a finite number\n"},
        // Beyond a float's range is infinite too, either way.
        {7,
         {0.0f, 0.0f},
         true,
         "SCRIPTS\\NONFINITE.INF line 6: SPEED refused: 1E39 is not a finite number\n"
         "SCRIPTS\\NONFINITE.INF line 6: SPEED refused: -1E39 is not a finite number\n"},
        {0, {1e38f}, false, ""},
    };
    for (const auto& expected : cases)
    {
        ASSERT_EQ(inf.GetCommand(COMMANDS), expected.m_Command);
        for (float value : expected.m_Values)
            EXPECT_EQ(inf.GetValue(), value);
        // The flag belongs to one command: it stays set when the good 2 follows nan, and is clear
        // again for a later command without a refusal, as the last case shows.
        EXPECT_EQ(inf.NumberRefused(), expected.m_Refused);
        EXPECT_EQ(m_Trace.Take(), expected.m_Logged);
    }
    EXPECT_EQ(inf.GetCommand(COMMANDS), INF_END_OF_FILE);
}

TEST_F(AppInfFileTest, CommandsAreLookedUpAndUnknownLinesSkipped)
{
    CTestInf inf;
    ASSERT_TRUE(inf.Load("SCRIPTS\\COMMANDS.INF"));
    EXPECT_EQ(m_Trace.Take(), "SCRIPTS\\COMMANDS.INF file length = 46\n");
    EXPECT_EQ(inf.GetCommand(COMMANDS), 0);
    EXPECT_EQ(inf.GetValue(), 4.0f);
    // BOGUS is followed by 1 2 3, which must not come up as commands: the next call gives SPEED.
    EXPECT_EQ(inf.GetCommand(COMMANDS), INF_UNKNOWN_COMMAND);
    EXPECT_EQ(m_Trace.Take(), "*** INF COMMAND BOGUS UNKNOWN ***\n");
    EXPECT_EQ(inf.GetCommand(COMMANDS), 7);
    EXPECT_EQ(inf.GetValue(), 2.5f);
    EXPECT_EQ(inf.GetCommand(COMMANDS), 1);
    char word[INF_TOKEN_SIZE];
    EXPECT_TRUE(inf.GetToken(word));
    EXPECT_STREQ(word, "Big One");
    EXPECT_EQ(inf.GetCommand(COMMANDS), INF_END_OF_FILE);
    EXPECT_EQ(inf.GetCommand(COMMANDS), INF_END_OF_FILE);
}

TEST_F(AppInfFileTest, TheLastCommandWordCountsWithoutALineEnd)
{
    CTestInf inf;
    ASSERT_TRUE(inf.Load("SCRIPTS\\NOLINEEND.INF"));
    EXPECT_EQ(inf.GetCommand(COMMANDS), 0);
    EXPECT_EQ(inf.GetValue(), 1.0f);
    EXPECT_EQ(inf.GetCommand(COMMANDS), 7);
    EXPECT_EQ(inf.GetCommand(COMMANDS), INF_END_OF_FILE);
}

TEST_F(AppInfFileTest, SkipLineStopsAtTheLineFeed)
{
    CTestInf inf;
    ASSERT_TRUE(inf.Load("SCRIPTS\\LINES.INF"));
    EXPECT_TRUE(inf.SkipLine());
    EXPECT_EQ(inf.Position(), 10);
    EXPECT_TRUE(inf.SkipLine()) << "already on the line feed";
    EXPECT_EQ(inf.Position(), 10);
    char word[INF_TOKEN_SIZE];
    inf.GetToken(word);
    EXPECT_STREQ(word, "SECOND");
    EXPECT_FALSE(inf.SkipLine());
}

TEST_F(AppInfFileTest, EmptyAndMissingScriptsReadAsTheEnd)
{
    CTestInf empty;
    EXPECT_FALSE(empty.Unload());
    // An empty script counts as loaded, so Unload succeeds once; the missing one below never loads
    // and cannot be unloaded.
    ASSERT_TRUE(empty.Load("SCRIPTS\\EMPTY.INF"));
    EXPECT_EQ(empty.GetCommand(COMMANDS), INF_END_OF_FILE);
    EXPECT_FALSE(empty.SkipLine());
    EXPECT_TRUE(empty.Unload());
    EXPECT_FALSE(empty.Unload());
    m_Trace.Take();

    CTestInf missing;
    const std::string longPath = "SCRIPTS\\" + std::string(100, 'M');
    EXPECT_FALSE(missing.Load(longPath.c_str()));
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("Failed to open file " + longPath + ". Error = 0\n"), std::string::npos) << log;
    // The log carries the whole 108-character path, while the stored name is cut.
    EXPECT_EQ(std::string(missing.Name()), longPath.substr(0, INF_NAME_SIZE - 1));
    EXPECT_EQ(missing.GetCommand(COMMANDS), INF_END_OF_FILE);
    EXPECT_EQ(missing.GetValue(), 0.0f);
    EXPECT_FALSE(missing.Unload());
}

TEST_F(AppInfFileTest, ALoadReplacesTheScriptBeforeIt)
{
    CTestInf inf;
    ASSERT_TRUE(inf.Load("SCRIPTS\\COMMANDS.INF"));
    ASSERT_TRUE(inf.Load("SCRIPTS\\LINES.INF"));
    EXPECT_EQ(inf.Length(), 17);
    // The failed load has already let go of LINES.INF, so the length is 0 and nothing is left to
    // unload.
    EXPECT_FALSE(inf.Load("SCRIPTS\\NOTHERE.INF"));
    EXPECT_EQ(inf.Length(), 0);
    EXPECT_FALSE(inf.Unload());
}
} // namespace
