/*
 * Checks how the program joins its arguments into one lower-case line, splits that line into words
 * and looks a word up in it. The splitter fills a fixed array of COMMAND_LINE_WORDS pointers whose
 * first entry is a program name it supplies itself, so 31 words remain for the line. The lookup is
 * tested apart from the splitter because that limit doesn't apply to it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/log_capture.h"

namespace
{
// Takes the line by value because the splitter gets a writable pointer into it. The words are
// copied into strings before that buffer goes away.
std::vector<std::string> Split(std::string line)
{
    const char* words[COMMAND_LINE_WORDS] = {};
    const int32_t count = SplitCommandLineWords(line.data(), words);
    return std::vector<std::string>(words, words + count);
}
} // namespace

TEST(AppCommandLineTest, JoinsTheArgumentsAndLowerCasesThem)
{
    char a0[] = "vantor", a1[] = "-SCRIPTS", a2[] = "My Folder", a3[] = "TraceVerbosityLevel=2";
    char* argv[] = {a0, a1, a2, a3};
    EXPECT_EQ(JoinCommandLine(4, argv), "-scripts my folder traceverbositylevel=2");
    EXPECT_EQ(JoinCommandLine(1, argv), "");
}

TEST(AppCommandLineTest, SplitsAtBlanksEqualsAndCommas)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {"ZULPC.EXE"}},
        {"   ", {"ZULPC.EXE"}},
        {"-log run.txt", {"ZULPC.EXE", "-log", "run.txt"}},
        {"traceverbositylevel=3", {"ZULPC.EXE", "traceverbositylevel", "3"}},
        {"a,,b == c  ,d", {"ZULPC.EXE", "a", "b", "c", "d"}},
        {",leading and trailing=", {"ZULPC.EXE", "leading", "and", "trailing"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.line), c.words) << c.line;
}

TEST(AppCommandLineTest, KeepsThirtyOneWordsAndLogsTheRestOnce)
{
    std::string line;
    // Of 40 words, 31 fit behind the program name, which leaves 9 to be reported.
    for (int i = 1; i <= 40; ++i)
        line += "w" + std::to_string(i) + " ";
    CLogCapture log;
    const std::vector<std::string> words = Split(line);
    ASSERT_EQ(words.size(), 32u);
    EXPECT_EQ(words[0], "ZULPC.EXE");
    EXPECT_EQ(words[31], "w31");
    const std::string text = log.Text();
    EXPECT_NE(text.find("9 word(s) after the 31st ignored"), std::string::npos);
    // The first and last hits being the same place proves a single message.
    EXPECT_EQ(text.find("ignored"), text.rfind("ignored"));

    std::string exact;
    // Exactly 31 words is the boundary: the array is full but nothing is dropped.
    for (int i = 1; i <= 31; ++i)
        exact += "x ";
    CLogCapture quiet;
    EXPECT_EQ(Split(exact).size(), 32u);
    EXPECT_EQ(quiet.Text().find("ignored"), std::string::npos);
}

TEST(AppCommandLineTest, FindsAWordAnywhereInTheLine)
{
    EXPECT_TRUE(CommandLineHasWord("-log run.txt", "-log"));
    EXPECT_TRUE(CommandLineHasWord("traceverbositylevel=1,-LOG", "-log"));
    EXPECT_FALSE(CommandLineHasWord("-logfile run.txt", "-log"));
    EXPECT_FALSE(CommandLineHasWord("", "-log"));
    std::string longLine;
    for (int i = 1; i <= 40; ++i)
        longLine += "w ";
    EXPECT_TRUE(CommandLineHasWord(longLine + "-log", "-log")); // past the 31st word too
}
