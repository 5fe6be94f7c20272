/*
 * Fixes the number conversions at their edges: doubles out of range clamp to the int32_t limits,
 * NaN becomes 0, and trailing junk makes a parse fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rt/rt.h"

TEST(RtNumberTest, TruncateToIntSaturates)
{
    struct Case
    {
        double in;
        int32_t out;
    } cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, 2147483647},
        {1e12, std::numeric_limits<int32_t>::max()},
        {-1e12, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::TruncateToInt(c.in), c.out) << c.in;
}

TEST(RtNumberTest, ParsersRejectJunkAndOverflow)
{
    int32_t i = 7;
    EXPECT_TRUE(rt::ParseInt(" -42", &i));
    EXPECT_EQ(i, -42);
    for (const char* bad : {"", "abc", "12x", "99999999999", "--1"})
    {
        // Set again for each text, so the 7 afterwards shows that a failed parse leaves the output
        // untouched.
        i = 7;
        EXPECT_FALSE(rt::ParseInt(bad, &i)) << bad;
        EXPECT_EQ(i, 7);
    }
    float f = 0;
    EXPECT_TRUE(rt::ParseFloat("1.5", &f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_FALSE(rt::ParseFloat("1.5m", &f));
    // 1e99 is beyond float's largest value, about 3.4e38, so it fails although a double could hold
    // it.
    EXPECT_FALSE(rt::ParseFloat("1e99", &f));
}
