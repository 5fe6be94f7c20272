#include <gtest/gtest.h>

#include <cstring>

#include "platform/rt/rt.h"

TEST(RtTextTest, CaseHelpersAreAsciiOnly)
{
    char text[] = "Court \xE9t\xE9 1-a";
    rt::StrUpr(text);
    EXPECT_STREQ(text, "COURT \xE9T\xE9 1-A");
    rt::StrLwr(text);
    EXPECT_STREQ(text, "court \xE9t\xE9 1-a");

    EXPECT_EQ(rt::StrICmp("MainMenuPC", "MAINMENUPC"), 0);
    EXPECT_LT(rt::StrICmp("abc", "ABD"), 0);
    EXPECT_GT(rt::StrICmp("abcd", "ABC"), 0);
    EXPECT_EQ(rt::StrNICmp("DATAPC.PAK", "datapc.xyz", 7), 0);
    EXPECT_NE(rt::StrICmp("\xE9", "\xC9"), 0); // no locale folding
    EXPECT_STREQ(rt::StrIStr("a -LOG file", "-log"), "-LOG file");
    EXPECT_EQ(rt::StrIStr("abc", "x"), nullptr);
}

TEST(RtTextTest, BoundedCopyAndFormatTruncateAndTerminate)
{
    char buf[8];
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(rt::CopyBounded(buf, sizeof buf, "0123456789"), 7u);
    EXPECT_STREQ(buf, "0123456");
    EXPECT_EQ(rt::CopyBounded(buf, sizeof buf, "ab"), 2u);
    EXPECT_STREQ(buf, "ab");

    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(rt::FormatBounded(buf, sizeof buf, "%d-%s", 12345, "abcdef"), 7u);
    EXPECT_STREQ(buf, "12345-a");
    EXPECT_EQ(rt::FormatBounded(buf, 1, "%s", "abc"), 0u);
    EXPECT_STREQ(buf, "");
}
