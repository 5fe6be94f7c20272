/*
 * Checks that the credits list has 328 lines, that a newline occurs only as a line's first
 * character, where it marks a heading, and that indexes outside the list give empty text.
 */
#include "app/credits.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(AppCreditsTest, EveryLineOfTheListIsTextAndOthersAreEmpty)
{
    ASSERT_EQ(GetCreditsLineCount(), 328);
    int headings = 0;
    for (int32_t i = 0; i < GetCreditsLineCount(); ++i)
    {
        const char* line = GetCreditsLine(i);
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(strchr(line + (line[0] == '\n' ? 1 : 0), '\n'), nullptr) << i;
        headings += line[0] == '\n' ? 1 : 0;
    }
    EXPECT_GT(headings, 10);
    EXPECT_STREQ(GetCreditsLine(-1), "");
    EXPECT_STREQ(GetCreditsLine(328), "");
}
