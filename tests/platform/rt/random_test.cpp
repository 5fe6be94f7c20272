/*
 * Checks the global generator against a fixed sequence for seed 1, then in lockstep with a local
 * one seeded alike, over 10000 draws within 0 to rt::kRandMax.
 */
#include <gtest/gtest.h>

#include "platform/rt/rt.h"

TEST(RtRandomTest, SeedOneGivesTheClassicSequence)
{
    rt::SeedRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected)
        EXPECT_EQ(rt::Rand(), e);
}

TEST(RtRandomTest, LocalGeneratorMatchesAndStaysInRange)
{
    rt::SeedRand(12345);
    rt::Random local(12345);
    for (int i = 0; i < 10000; ++i)
    {
        const int v = rt::Rand();
        ASSERT_EQ(v, local.Next());
        ASSERT_GE(v, 0);
        ASSERT_LE(v, rt::kRandMax);
    }
}
