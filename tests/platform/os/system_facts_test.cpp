/*
 * Checks what the system layer reports about the machine and how it ends a process. The processor
 * parser gets fixed texts, so its results can be compared exactly, while the live queries are only
 * checked for values that agree with each other. Handlers and exits run in forked children, whose
 * status the parent reads with waitpid.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/os.h"

TEST(OsSystemFactsTest, CpuInfoGivesTheFirstProcessorAndTheCount)
{
    const char* text = "processor\t: 0\n"
                       "vendor_id\t: GenuineIntel\n"
                       "cpu family\t: 6\n"
                       "model\t\t: 158\n"
                       "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
                       "stepping\t: 10\n"
                       "\n"
                       "processor\t: 1\n"
                       "vendor_id\t: OtherVendor\n"
                       "cpu family\t: 7\n"
                       "model\t\t: 1\n"
                       "stepping\t: 2\n";
    // The second processor has different values, so a parser that let later entries overwrite the
    // first would be caught. Only the count takes in both.
    const os::ProcessorInfo p = os::ParseCpuInfo(text);
    EXPECT_EQ(p.m_Vendor, "GenuineIntel");
    EXPECT_EQ(p.m_ModelName, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(p.m_Family, 6);
    EXPECT_EQ(p.m_Model, 158);
    EXPECT_EQ(p.m_Stepping, 10);
    EXPECT_EQ(p.m_Count, 2);
}

TEST(OsSystemFactsTest, CpuInfoWithoutTheFieldsLeavesThemUnknown)
{
    // Null, empty and malformed text must all leave the numbers at -1; the negative stepping is
    // refused as well and does not come out as -4.
    for (const char* text : {static_cast<const char*>(nullptr), "", "garbage without colons\n",
                             "processor : 0\nmodel : not-a-number\nstepping : -4\n"})
    {
        const os::ProcessorInfo p = os::ParseCpuInfo(text);
        EXPECT_EQ(p.m_Family, -1);
        EXPECT_EQ(p.m_Model, -1);
        EXPECT_EQ(p.m_Stepping, -1);
        EXPECT_TRUE(p.m_Vendor.empty());
    }
    // Other architectures name the processor without x86 fields.
    const os::ProcessorInfo arm = os::ParseCpuInfo("processor : 0\nBogoMIPS : 50.00\nprocessor : 1\n");
    EXPECT_EQ(arm.m_Count, 2);
}

TEST(OsSystemFactsTest, TheMachineAnswers)
{
    os::OsVersionInfo v;
    ASSERT_TRUE(os::GetOsVersion(&v));
    EXPECT_FALSE(v.m_Name.empty());
    os::ProcessorInfo p;
    EXPECT_TRUE(os::GetProcessorInfo(&p));
    EXPECT_GE(p.m_Count, 1);
    os::MemoryInfo m;
    ASSERT_TRUE(os::GetMemoryInfo(&m));
    EXPECT_GT(m.m_TotalPhysical, 0u);
    EXPECT_LE(m.m_AvailablePhysical, m.m_TotalPhysical);
    EXPECT_LE(m.m_LoadPercent, 100u);
    EXPECT_EQ(m.m_TotalVirtual, m.m_TotalPhysical + m.m_TotalPageFile);
    os::DiskSpace d;
    ASSERT_TRUE(os::GetDiskSpace(".", &d));
    // The caller's share can be smaller than the free total, as file systems may reserve blocks.
    EXPECT_LE(d.m_FreeToCaller, d.m_FreeTotal);
    EXPECT_LE(d.m_FreeTotal, d.m_Total);
    EXPECT_FALSE(os::GetDiskSpace("/no/such/folder/here", &d));
    EXPECT_FALSE(os::GetDiskSpace(nullptr, &d));
}

namespace
{
void ExitWithSeven(int)
{
    os::ExitProcessNow(7);
}
} // namespace

TEST(OsSystemFactsTest, SignalHandlerRunsAndExitStatusIsTheLowByte)
{
    EXPECT_FALSE(os::IsDebuggerAttached());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        os::SetSignalHandler(SIGUSR1, ExitWithSeven);
        raise(SIGUSR1);
        // Reached only if the handler did not run; the status would then be 255 instead of 7.
        os::ExitProcessNow(-1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);

    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0)
        os::ExitProcessNow(-1);
    ASSERT_EQ(waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFEXITED(status));
    // Only the low eight bits reach the parent: -1 & 0xFF = 255.
    EXPECT_EQ(WEXITSTATUS(status), 255);
}
