/*
 * Pins computer-name cleaning with literal cases, then holds this machine's own name to 15
 * characters and checks that cleaning it again changes nothing.
 */
#include <gtest/gtest.h>

#include "platform/os/os.h"

TEST(OsSystemTest, ComputerNameIsSafeForFileNames)
{
    EXPECT_EQ(os::SanitiseComputerName("box-1.local"), "box-1.local");
    EXPECT_EQ(os::SanitiseComputerName("../etc/passwd"), ".._etc_passwd");
    EXPECT_EQ(os::SanitiseComputerName("a very long host name indeed"), "a_very_long_hos");
    EXPECT_EQ(os::SanitiseComputerName(""), "UNKNOWN");
    const std::string mine = os::GetComputerName();
    EXPECT_LE(mine.size(), 15u);
    EXPECT_EQ(mine, os::SanitiseComputerName(mine.c_str()));
}
