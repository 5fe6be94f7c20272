/*
 * Checks the trace module through its global gc_TraceSettings: which lines the level and mask let
 * through, how text is cut and re-encoded, and which of the log file, standard error and the
 * second file receive it. The fixture puts a temporary file in place of the log and restores the
 * saved settings afterwards, so a test can change level and mask without affecting the next. Tests
 * write with Trace and its relatives, then compare what Logged() reads back. The last test runs
 * without the fixture and lets the module open and close its own log file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/trace.h"
#include "platform/os/os.h"

namespace
{
// Points the log file at a temporary file and restores the settings after.
class AppTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before m_LogFile is replaced; a later copy would make TearDown restore a pointer
        // to the closed temporary file.
        m_Saved = gc_TraceSettings;
        m_Log = tmpfile();
        ASSERT_NE(m_Log, nullptr);
        gc_TraceSettings.m_LogFile = m_Log;
    }
    void TearDown() override
    {
        if (gc_TraceSettings.m_SecondFile)
            fclose(gc_TraceSettings.m_SecondFile);
        fclose(m_Log);
        gc_TraceSettings = m_Saved;
    }
    // Returns everything in the file, not just what was added since the last call. Reading on to
    // end-of-file leaves the stream positioned for the next trace line to append, and C allows
    // writing after a read that met end-of-file without another seek.
    std::string Logged()
    {
        fflush(m_Log);
        rewind(m_Log);
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, m_Log)) > 0)
            text.append(buf, n);
        return text;
    }

    CTraceSettings m_Saved;
    FILE* m_Log = nullptr;
};

// A file that can't be opened reads as an empty string, so it shows up as a failed comparison in
// the test.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST_F(AppTraceTest, LevelsAndMasksDecideWhatPrints)
{
    Trace(-1, 0x2, "always\n");
    Trace(0, 0x2, "diagnostic\n");
    // A mask of 0 shares no bit with any channel mask, so even level -1 doesn't print it.
    Trace(-1, 0, "no channel\n");
    gc_TraceSettings.m_Mask = 0x2;
    Trace(-1, 0x800, "other channel\n");
    // One common bit is enough: 0x802 & 0x2 is 0x2, while 0x800 & 0x2 above is 0.
    Trace(-1, 0x802, "shared bit\n");
    EXPECT_EQ(Logged(), "always\nshared bit\n");
}

TEST_F(AppTraceTest, VerbosityFromTheCommandLine)
{
    // Values 1 to 4 give levels 0, 4, 8 and 16, so the last step is not 4 like the others. Without
    // the option nothing is logged; 0, an unknown number and a missing number each log a line but
    // leave the level alone.
    struct Case
    {
        const char* commandLine;
        int32_t level;
        const char* line;
    } cases[] = {
        {"zulpc.exe -nosplash", -1, ""},
        {"zulpc.exe traceverbositylevel=0", -1, "traceverbositylevel=0 - Leaving trace level at default.\n"},
        {"zulpc.exe traceverbositylevel=1", 0,
         "traceverbositylevel=1 - Setting trace level to 0 (quite verbose).\n"},
        {"traceverbositylevel=2", 4,
         "traceverbositylevel=2 - Setting trace level to 4 (horrendously verbose!).\n"},
        {"traceverbositylevel=3", 8,
         "traceverbositylevel=3 - Setting trace level to 8 (horrendously verbose!).\n"},
        {"traceverbositylevel=4 x", 16,
         "traceverbositylevel=4 - Setting trace level to 16 (horrendously verbose!).\n"},
        {"traceverbositylevel=7", -1, "traceverbositylevel= - invalid parameter\n"},
        {"traceverbositylevel=", -1, "traceverbositylevel= - invalid parameter\n"},
    };
    for (const Case& c : cases)
    {
        // Without the reset, a row that expects -1 would see the level set by the row before, such
        // as 16 ahead of the invalid 7.
        gc_TraceSettings.m_Level = -1;
        // Truncating empties the file but doesn't move the stream's position. Without the rewind
        // the next line would land at the old offset, behind a gap of zero bytes.
        ASSERT_EQ(ftruncate(fileno(m_Log), 0), 0);
        rewind(m_Log);
        TraceSetLevelFromCommandLine(c.commandLine);
        EXPECT_EQ(gc_TraceSettings.m_Level, c.level) << c.commandLine;
        EXPECT_EQ(Logged(), c.line) << c.commandLine;
    }
    gc_TraceSettings.m_Level = 0;
    Trace(0, 0x1, "now printed\n");
    // Searches instead of comparing, because the log still holds the message of the last table
    // row.
    EXPECT_NE(Logged().find("now printed\n"), std::string::npos);
}

TEST_F(AppTraceTest, LongLinesAreCutAt1023Characters)
{
    const std::string longText(3000, 'a');
    Trace(-1, 0x1, "%s", longText.c_str());
    // Of 3000 characters TRACE_LINE_SIZE - 1 remain, and no newline is added to the cut line.
    EXPECT_EQ(Logged(), std::string(TRACE_LINE_SIZE - 1, 'a'));
}

TEST_F(AppTraceTest, EveryOutputGetsUtf8WithNewlineEnds)
{
    testing::internal::CaptureStderr();
    // The single byte F1 comes out as the two bytes C3 B1, and the carriage return is dropped.
    Trace(-1, 0x1, "%s\r\n", "Espa\xF1ol");
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the
    // "a" of "ais" would become part of the escape.
    DebugPrintf("Fran\xE7"
                "ais\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Espa\xC3\xB1ol\nFran\xC3\xA7"
                                                      "ais\n");
    // The DebugPrintf line is missing here: it goes to standard error but not to the log file.
    EXPECT_EQ(Logged(), "Espa\xC3\xB1ol\n");
}

TEST_F(AppTraceTest, DebuggerOutputReachesStandardErrorOnlyWhenAsked)
{
    // This switch is not part of gc_TraceSettings, so TearDown wouldn't restore it; the test puts
    // it back itself.
    const bool shown = os::IsDebugOutputShown();
    os::SetDebugOutputShown(false);
    testing::internal::CaptureStderr();
    Trace(-1, 0x1, "for the log\n");
    DebugPrintf("for the debugger\n");
    TraceWarning("for the user\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "for the user\n");
    EXPECT_EQ(Logged(), "for the log\nfor the user\n");

    os::SetDebugOutputShown(true);
    testing::internal::CaptureStderr();
    Trace(-1, 0x1, "for the log\n");
    TraceWarning("for the user\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "for the log\nfor the user\n");
    os::SetDebugOutputShown(shown);
}

TEST_F(AppTraceTest, SilentLevelWritesNothingNotEvenWarnings)
{
    const int32_t level = gc_TraceSettings.m_Level;
    // Stops even level -1 lines, and also TraceWarning, which reaches standard error when debugger
    // output is hidden.
    gc_TraceSettings.m_Level = TRACE_LEVEL_SILENT;
    testing::internal::CaptureStderr();
    Trace(-1, 0x1, "a line\n");
    TraceWarning("a warning\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Logged(), "");
    gc_TraceSettings.m_Level = level;
}

TEST_F(AppTraceTest, SecondFileOnlyWhileTheEngineIsUp)
{
    char path[] = "/tmp/vantor_second_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);

    gc_TraceSettings.m_Level = 0;
    TraceSetSecondFile(nullptr); // "-log" without its word changes nothing
    EXPECT_FALSE(gc_TraceSettings.m_SecondFileWanted);
    // Naming the file only marks it as wanted. Lines go there between the two
    // TraceSetSecondFileAllowed calls, so just one of the three below arrives.
    TraceSetSecondFile(path);
    EXPECT_TRUE(gc_TraceSettings.m_SecondFileWanted);
    Trace(-1, 0x1, "before the engine\n");
    TraceSetSecondFileAllowed(true);
    Trace(-1, 0x1, "engine up\n");
    TraceSetSecondFileAllowed(false);
    Trace(-1, 0x1, "after the application\n");

    EXPECT_EQ(ReadFile(path), "engine up\n");
    EXPECT_NE(Logged().find("Command-line argument -LOG requires logfile\n"), std::string::npos);
    unlink(path);
}

TEST(AppTraceLogFileTest, OpensAndClosesWithItsLines)
{
    char dir[] = "/tmp/vantor_log_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The log is created in the working directory under a relative name, so the test moves into
    // its own folder before opening it.
    ASSERT_EQ(chdir(dir), 0);

    TraceOpenLogFile();
    Trace(-1, TRACE_GENERAL, "middle\n");
    TraceCloseLogFile(false);
    EXPECT_EQ(gc_TraceSettings.m_LogFile, nullptr);

    const std::string text = ReadFile(std::string("vantor_pc_") + os::GetComputerName() + ".log");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(text.rfind("Vantor Velloria (PC) - opened log file.\n", 0), 0u);
    EXPECT_NE(text.find("TENNIS_PC_VERSION: 1.0.000    TENNIS_BUILD_DATE: May 27 2002 12:23:51\n"),
              std::string::npos);
    EXPECT_NE(text.find("The current local date and time are: "), std::string::npos);
    const std::string tail = "middle\nClosing log file...\nvantor_pc.log - 0 issue(s), 0 dilemma(s)\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // Goes back before the folder is removed, so the process isn't left in a deleted working
    // directory.
    ASSERT_EQ(chdir(old), 0);
    std::string cmd = std::string("rm -rf ") + dir;
    ASSERT_EQ(system(cmd.c_str()), 0);
}
