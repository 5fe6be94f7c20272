// The menus' animated flag (its cell and placing) and the backdrop's motion:
// rings, bars and strips wrap where they should.
#include <gtest/gtest.h>

#include "platform/rt/rt.h"

#include "court/flag_cloth.h"
#include "frontend/menu_animated_flag.h"
#include "frontend/menu_backdrop.h"

namespace
{

// Reads cells from image names through a static call, places a bare flag and inspects its cloth,
// then steps the backdrop by hand. The backdrop tests share a fixture that seeds the random
// numbers before each body. They write rings, bars and strips straight into the arrays, so that a
// single Update carries chosen pieces past an end.
TEST(MenuAnimatedFlagTest, TheImageNameReadsAsTheLeadingNumber)
{
    // Digits are read up to the first other character, so "12B" gives 12 and "B12" gives 0. A sign
    // is not accepted, and a number too large for the cell gives 0 rather than a clamped value.
    const struct
    {
        const char* name;
        int32_t cell;
    } cases[] = {{"7", 7},     {"12B", 12},  {"B12", 0}, {"", 0},
                 {nullptr, 0}, {"0013", 13}, {"-3", 0},  {"99999999999", 0}};
    // A null name is printed as "null", because a null char pointer must not be streamed into the
    // failure message.
    for (const auto& c : cases)
        EXPECT_EQ(CMenuAnimatedFlag::CellOfName(c.name), c.cell) << (c.name ? c.name : "null");
}

TEST(MenuAnimatedFlagTest, ThePositionIsThePoleFootAndTheClothHangsOneHigher)
{
    CMenuAnimatedFlag flag;
    flag.SetPosition(1.0f, 2.0f, 3.0f);
    const CFlagCloth& cloth = flag.GetCloth();
    EXPECT_EQ(cloth.m_Base.x, 1.0f);
    EXPECT_EQ(cloth.m_Base.y, 2.0f);
    EXPECT_EQ(cloth.m_Base.z, 3.0f);
    EXPECT_EQ(cloth.m_HangPoint.x, 1.0f);
    EXPECT_EQ(cloth.m_HangPoint.y, 3.0f);
    EXPECT_EQ(cloth.m_HangPoint.z, 3.0f);
    EXPECT_EQ(flag.GetType(), MenuNodeType::AnimatedFlag);
}

class MenuBackdropTest : public ::testing::Test
{
protected:
    void SetUp() override { rt::SeedRand(5); }
};

TEST_F(MenuBackdropTest, StartsAnimatedWithItsPiecesInTheirRanges)
{
    CMenuBackdrop backdrop;
    EXPECT_TRUE(backdrop.IsAnimated());
    EXPECT_EQ(backdrop.GetType(), MenuNodeType::Backdrop);
    for (int i = 0; i < BACKDROP_RINGS; ++i)
        EXPECT_FLOAT_EQ(backdrop.m_Rings[i].t, 0.25f * static_cast<float>(i));
    for (int i = 0; i < BACKDROP_BARS; ++i)
    {
        EXPECT_GE(backdrop.m_Bars[i].x, 1.5f);
        EXPECT_LT(backdrop.m_Bars[i].x, 2.5f);
        EXPECT_GE(backdrop.m_Bars[i].y, i < 20 ? 0.5f : 0.0f);
        EXPECT_GE(backdrop.m_Bars[i].speed, 0.35f);
    }
    backdrop.DisableAnimation();
    EXPECT_FALSE(backdrop.IsAnimated());
}

TEST_F(MenuBackdropTest, PiecesWrapAtTheirEnds)
{
    CMenuBackdrop backdrop;
    using Dir = CMenuBackdrop::StripDirection;
    // A speed of 0.6 moves a piece 0.6 / 60 = 0.01 in one step. The ring's t goes from 1.295 to
    // 1.305 and wraps by 1.3 to 0.005.
    backdrop.m_Rings[0] = {0.5f, 0.5f, 0.6f, 1.295f, {}, {}};
    backdrop.m_Bars[0] = {-0.495f, 0.7f, 0.6f};
    // Bar 0 drifts left and bar 25 right, so they leave at opposite ends with different wrap
    // lengths: 2.0 for the left one, 1.5 for the right one.
    backdrop.m_Bars[25] = {1.195f, 0.2f, 0.6f};
    backdrop.m_Strips[0] = {0.0f, 1.999f, 0.6f, Dir::Down, 0.013f};
    backdrop.m_Strips[1] = {0.0f, -0.999f, 0.6f, Dir::Up, 0.013f};
    backdrop.m_Strips[2] = {-0.999f, 0.0f, 0.6f, Dir::Left, 0.013f};
    backdrop.m_Strips[3] = {1.999f, 0.0f, 0.6f, Dir::Right, 0.013f};
    backdrop.Update(0.5f); // dt is not used: one 1/60 s step
    EXPECT_NEAR(backdrop.m_Rings[0].t, 0.005f, 1e-5f);
    EXPECT_GE(backdrop.m_Rings[0].speed, 0.1f); // a new place and speed
    EXPECT_NE(backdrop.m_Rings[0].x, 0.5f);
    EXPECT_NEAR(backdrop.m_Bars[0].x, -0.505f + 2.0f, 1e-5f);
    EXPECT_GE(backdrop.m_Bars[0].speed, 0.35f);
    EXPECT_NEAR(backdrop.m_Bars[25].x, 1.205f - 1.5f, 1e-5f);
    // Strips wrap by 2 on their own axis: 1.999 + 0.01 - 2 = 0.009 and -0.999 - 0.01 + 2 = 0.991.
    EXPECT_NEAR(backdrop.m_Strips[0].y, 0.009f, 1e-5f);
    EXPECT_NEAR(backdrop.m_Strips[1].y, 0.991f, 1e-5f);
    EXPECT_NEAR(backdrop.m_Strips[2].x, 0.991f, 1e-5f);
    EXPECT_NEAR(backdrop.m_Strips[3].x, 0.009f, 1e-5f);
}

TEST_F(MenuBackdropTest, EveryRightDriftingBarWrapsOnTheFirstFrame)
{
    CMenuBackdrop backdrop;
    backdrop.Update(0.0f);
    // These bars start at 1.5 to 2.5, already past their right end, so the first step takes off
    // 1.5. The upper bound of 1.01 leaves room for the step itself.
    for (int i = BACKDROP_BARS / 2; i < BACKDROP_BARS; ++i)
    {
        EXPECT_GE(backdrop.m_Bars[i].x, 0.0f) << i;
        EXPECT_LT(backdrop.m_Bars[i].x, 1.01f) << i;
    }
}

} // namespace
