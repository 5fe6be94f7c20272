#include <gtest/gtest.h>

#include "match/net.h"

TEST(MatchNetTest, PostsAndSagFollowTheWidth)
{
    CNet net;
    EXPECT_FLOAT_EQ(net.GetSagAt(0.0f), 0.156f);
    EXPECT_FLOAT_EQ(net.GetSagAt(5.029f), 0.0f);
    EXPECT_FLOAT_EQ(net.GetSagAt(-5.029f), 0.0f);
    EXPECT_FLOAT_EQ(net.GetPostHalfWidth(false), 5.029f);
    EXPECT_FLOAT_EQ(net.GetPostHalfWidth(true), 5.089f);
    net.SetDoubles(true);
    EXPECT_FLOAT_EQ(net.GetSagAt(6.401f), 0.0f);
    EXPECT_FLOAT_EQ(net.GetSagAt(3.2005f), 0.078f);
    EXPECT_FLOAT_EQ(net.GetPostHalfWidth(false), 6.401f);
    EXPECT_FLOAT_EQ(net.GetPostHalfWidth(true), 6.461f);
    net.SetDoubles(false);
}

TEST(MatchNetTest, EachKindOfContactChangesTheBall)
{
    struct Case
    {
        const char* m_Name;
        int32_t m_Kind;
        RwV3d m_Position;
        RwV3d m_Velocity;
        int32_t m_Side;
        RwV3d m_Expected;
        float m_ExpectedZ;
        bool m_Wobbles;
        float m_WobbleTime;
    };
    const Case cases[] = {
        {"tape, dropping back",
         0,
         {1.0f, 0.95f, 0.0f},
         {2.0f, -4.0f, -20.0f},
         0,
         {1.4f, 2.8f, 2.5f},
         0.07f,
         true,
         0.8f},
        {"tape, rolling over",
         0,
         {4.0f, 1.04f, 0.0f},
         {2.0f, -4.0f, -20.0f},
         0,
         {1.8f, 2.0f, -18.0f},
         0.07f,
         true,
         0.8f},
        {"tape, rising",
         0,
         {4.0f, 1.04f, 0.0f},
         {2.0f, 4.0f, 20.0f},
         1,
         {1.8f, 4.0f, 18.0f},
         -0.07f,
         true,
         0.8f},
        {"centre strap",
         1,
         {0.0f, 0.5f, 0.0f},
         {0.0f, -2.0f, 20.0f},
         1,
         {0.0f, -0.5f, -2.0f},
         -0.045f,
         true,
         0.5f},
        {"net", 2, {2.0f, 0.5f, 0.0f}, {4.0f, -2.0f, -20.0f}, 0, {0.88f, -0.625f, 2.4f}, 0.045f, true, 0.8f},
        {"post", 3, {5.05f, 0.5f, 0.0f}, {1.0f, 2.0f, -20.0f}, 0, {0.8f, 1.8f, 16.0f}, 0.07f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        CNet net;
        RwV3d p = c.m_Position;
        RwV3d v = c.m_Velocity;
        net.BallContact(&p, &v, c.m_Kind, true, c.m_Side);
        EXPECT_NEAR(v.x, c.m_Expected.x, 1e-5f) << c.m_Name;
        EXPECT_NEAR(v.y, c.m_Expected.y, 1e-5f) << c.m_Name;
        EXPECT_NEAR(v.z, c.m_Expected.z, 1e-5f) << c.m_Name;
        EXPECT_FLOAT_EQ(p.z, c.m_ExpectedZ) << c.m_Name;
        EXPECT_EQ(net.IsWobbling(), c.m_Wobbles) << c.m_Name;
        EXPECT_FLOAT_EQ(net.GetWobbleTime(), c.m_WobbleTime) << c.m_Name;
    }
}

TEST(MatchNetTest, AWobblingNetIgnoresFurtherContacts)
{
    CNet net;
    RwV3d p = {1.0f, 0.5f, 0.0f};
    RwV3d v = {0.0f, -1.0f, -20.0f};
    net.BallContact(&p, &v, 2, true, 0);
    ASSERT_TRUE(net.IsWobbling());
    RwV3d p2 = {1.0f, 0.5f, 0.01f};
    RwV3d v2 = {0.0f, -1.0f, -20.0f};
    net.BallContact(&p2, &v2, 2, false, 0);
    EXPECT_EQ(v2.z, -20.0f);
    EXPECT_EQ(p2.z, 0.01f);

    net.Update(0.5f);
    EXPECT_TRUE(net.IsWobbling());
    net.Update(0.31f);
    EXPECT_FALSE(net.IsWobbling());
    EXPECT_EQ(net.GetWobbleTime(), 0.0f);
    net.BallContact(&p2, &v2, 2, false, 0);
    EXPECT_NEAR(v2.z, 2.4f, 1e-5f);
    EXPECT_FALSE(net.IsWobbling()) << "a predicted contact never wobbles";
}
