/*
 * Checks the net's sagging height, what a touch does to the ball, and how the drawn mesh moves
 * afterwards. A contact goes through BallContact, which rewrites the ball's position and velocity
 * in place and may start a wobble. Update then runs the wobble down while the mesh vertices leave
 * the rest vertices and come back to them. The width is read through the class and not through an
 * object, so a test that switches to doubles switches back before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/rt/rt.h"

#include "match/net.h"

TEST(MatchNetTest, PostsAndSagFollowTheWidth)
{
    CNet net;
    EXPECT_FLOAT_EQ(net.GetSagAt(0.0f), 0.156f);
    EXPECT_FLOAT_EQ(net.GetSagAt(5.029f), 0.0f);
    EXPECT_FLOAT_EQ(net.GetSagAt(-5.029f), 0.0f);
    EXPECT_FLOAT_EQ(net.GetPostHalfWidth(false), 5.029f);
    // The flag widens the half width by 0.06, from 5.029 to 5.089. The post case in the contact
    // test hits at x = 5.05, between the two.
    EXPECT_FLOAT_EQ(net.GetPostHalfWidth(true), 5.089f);
    net.SetDoubles(true);
    EXPECT_FLOAT_EQ(net.GetSagAt(6.401f), 0.0f);
    // Half way to the doubles post the sag is half of the centre's: 0.156 / 2 = 0.078, as a
    // straight line from centre to post gives.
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
        // The ball is set just off the net plane on the side it came from: flying towards -z (side
        // 0) it ends at a positive z, and side 1 is the mirror image. This holds even when it
        // rolls over and keeps its speed towards the far side.
        float m_ExpectedZ;
        bool m_Wobbles;
        float m_WobbleTime;
    };
    // Each result is one factor per axis. Dropping back turns (2, -4, -20) into (1.4, 2.8, 2.5): x
    // and y keep 0.7 with y turned upwards, and z returns at 0.125. The net body keeps 0.22 of x
    // and 0.3125 of y and returns 0.12 of z, while the post returns 0.8 of z.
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
        // A new net for each case, because one still wobbling from the case before would ignore
        // the contact.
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
    // Both values stay as they were passed in; an accepted contact would have given 2.4 and 0.045.
    EXPECT_EQ(v2.z, -20.0f);
    EXPECT_EQ(p2.z, 0.01f);

    net.Update(0.5f);
    EXPECT_TRUE(net.IsWobbling());
    // 0.5 + 0.31 = 0.81 s passes the 0.8 s wobble, and the time left must end at exactly 0 and not
    // at -0.01.
    net.Update(0.31f);
    EXPECT_FALSE(net.IsWobbling());
    EXPECT_EQ(net.GetWobbleTime(), 0.0f);
    net.BallContact(&p2, &v2, 2, false, 0);
    EXPECT_NEAR(v2.z, 2.4f, 1e-5f);
    EXPECT_FALSE(net.IsWobbling()) << "a predicted contact never wobbles";
}

TEST(MatchNetTest, TheMeshIsFiveBandsJoinedIntoOneStripOfSixty)
{
    CNet net;
    for (const bool doubles : {false, true})
    {
        net.SetDoubles(doubles); // rebuilds at once
        const float half = CNet::GetWidth() * 0.5f;
        ASSERT_EQ(net.GetMeshVertexCount(), 60);
        const RwIm3DVertex* mesh = net.GetMeshVertices();
        for (int32_t band = 1; band <= 5; ++band)
        {
            // A band takes 12 vertices: five columns of two, plus one repeated vertex at each end.
            // The top of column c is therefore at index 1 + 2c, which gives 1, 5 and 9 below.
            const RwIm3DVertex* strip = &mesh[(band - 1) * 12];
            // Columns 0, 2 and 4 stand at -W/2, 0 and +W/2: top then bottom.
            struct Column
            {
                int32_t m_Top;
                float m_X;
                float m_Sag;
            };
            for (const Column& c : {Column{1, -half, 0.0f}, Column{5, 0.0f, 0.156f}, Column{9, half, 0.0f}})
            {
                EXPECT_FLOAT_EQ(strip[c.m_Top].objVertex.x, c.m_X);
                // The bands share the local net height equally. At the centre that is (1.057 -
                // 0.156) / 5 = 0.1802 each, so the top of band 5 is at 0.901.
                EXPECT_NEAR(strip[c.m_Top].objVertex.y, (1.057f - c.m_Sag) / 5.0f * band, 1e-5f);
                EXPECT_NEAR(strip[c.m_Top + 1].objVertex.y, (1.057f - c.m_Sag) / 5.0f * (band - 1), 1e-5f);
                EXPECT_EQ(strip[c.m_Top].v, 0.0f);
                EXPECT_EQ(strip[c.m_Top + 1].v, 1.0f);
            }
            EXPECT_EQ(strip[3].u, 10.0f);
            EXPECT_EQ(strip[5].u, 0.0f);
            // The band's first vertex repeats its first top, its last the
            // last bottom, so the bands join without a visible triangle.
            EXPECT_EQ(strip[0].objVertex.y, strip[1].objVertex.y);
            EXPECT_EQ(strip[0].objVertex.x, -half);
            EXPECT_EQ(strip[11].objVertex.y, strip[10].objVertex.y);
            EXPECT_EQ(strip[11].color, 0xFFFFFFFFu);
        }
    }
    net.SetDoubles(false);
}

TEST(MatchNetTest, ATapeContactShiversOnlyTheLowerMeshAndSettles)
{
    // A fixed seed keeps any random part of the shiver the same from run to run.
    rt::SeedRand(3);
    CNet net;
    RwV3d p = {1.0f, 1.04f, 0.0f};
    RwV3d v = {0.0f, -1.0f, -20.0f};
    net.BallContact(&p, &v, 0, true, 0);
    bool lifted = false;
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        net.Update(1.0f / 60.0f);
        for (int32_t i = 0; i < net.GetMeshVertexCount(); ++i)
        {
            const RwV3d& rest = net.GetRestVertices()[i].objVertex;
            const RwV3d& now = net.GetMeshVertices()[i].objVertex;
            EXPECT_GE(now.y, rest.y);
            // At singles width only the mesh tops at the two posts, 1.057 high, reach this limit;
            // the quarter columns top out at 0.979 and the centre at 0.901.
            if (rest.y >= 1.0f)
            {
                EXPECT_EQ(now.y, rest.y) << "vertex " << i << " stands above 1 m";
            }
            EXPECT_EQ(now.x, rest.x);
            EXPECT_EQ(now.z, rest.z);
            // Without this flag a mesh that never moved would pass all the checks in the loop.
            lifted = lifted || now.y > rest.y;
        }
    }
    EXPECT_TRUE(lifted);
    // 0.8 s after the contact the net is still and at rest again.
    EXPECT_FALSE(net.IsWobbling());
    for (int32_t i = 0; i < net.GetMeshVertexCount(); ++i)
        EXPECT_EQ(net.GetMeshVertices()[i].objVertex.y, net.GetRestVertices()[i].objVertex.y);
}

TEST(MatchNetTest, ANetContactBulgesTheMeshAroundIt)
{
    CNet net;
    RwV3d p = {2.0f, 0.3f, 0.0f};
    RwV3d v = {0.0f, -1.0f, -20.0f};
    net.BallContact(&p, &v, 2, true, 0);
    net.Update(0.1f);
    // The most moved vertex of each column: the column by the contact
    // (x = +W/4) moves most, the one across the centre least.
    float moved[5] = {};
    const float quarter = CNet::GetWidth() * 0.25f;
    for (int32_t i = 0; i < net.GetMeshVertexCount(); ++i)
    {
        const RwV3d& rest = net.GetRestVertices()[i].objVertex;
        const RwV3d& now = net.GetMeshVertices()[i].objVertex;
        // Turns x into a column number from 0 to 4: -W/2 gives -2 + 2 = 0 and +W/4 gives 1 + 2 =
        // 3. The contact at x = 2 is nearest to column 3, at about 2.51.
        const int32_t column = static_cast<int32_t>(std::lround(rest.x / quarter)) + 2;
        const float d = std::hypot(now.y - rest.y, now.z - rest.z);
        // Checked before the maximum is taken, since std::max with a NaN as second argument keeps
        // the old value and would hide it.
        EXPECT_TRUE(std::isfinite(d));
        moved[column] = std::max(moved[column], d);
    }
    EXPECT_GT(moved[3], moved[1]);
    EXPECT_GT(moved[3], moved[4]);
    EXPECT_GT(moved[3], 0.01f);

    // A wobbling net takes no further contact; once still, it is at rest.
    net.Update(0.8f);
    EXPECT_FALSE(net.IsWobbling());
    for (int32_t i = 0; i < net.GetMeshVertexCount(); ++i)
        EXPECT_EQ(net.GetMeshVertices()[i].objVertex.z, 0.0f);
}
