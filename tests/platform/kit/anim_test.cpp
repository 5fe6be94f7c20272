/*
 * Tests the animation, spline, skin, material-effect and level-of-detail plug-ins through their
 * public calls and a few of their internal records. Each test builds small objects by hand, drives
 * the call under test and compares poses, matrices, pointers or reference counts with values
 * worked out on paper. The fixtures build on AnimTest, and several tests depend on releasing
 * whatever they create, because a counting allocator watches for leaks. Drawing tests add a camera
 * on the null device, render inside one camera update and then inspect the recorded draws instead
 * of pixels. Many tests carry state from one step to the next, so the order of table rows and
 * calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/kit/rw_draw.h"
#include "tests/platform/kit/anim_fixture.h"

namespace
{

using animtest::AnimTest;
using animtest::MakeAnimation;
using animtest::Rotation;

using KitHAnimTest = AnimTest;
using KitSplineTest = AnimTest;
using KitSkinTest = AnimTest;
using KitMatFXTest = AnimTest;
using KitLODTest = AnimTest;

// Rotations in these tests share this one axis, so their angles simply add and scale: 30 and 90
// degrees compose to 120, and a quarter of 90 is 22.5.
constexpr RwV3d kY{0, 1, 0};

// Takes the link to the same node's earlier key as an index into the key array, with -1 for a
// node's first key. The argument order follows the struct's field order, which the brace
// initialisation relies on.
RpHAnimStdKeyFrame Key(RwInt32 previous, RwReal time, RtQuat q, RwV3d t)
{
    return RpHAnimStdKeyFrame{previous, time, q, t};
}

RtQuat Identity()
{
    return RtQuat{{0, 0, 0}, 1};
}

// Gives a writable pointer to the interpolated frame of a node, addressed by its index and not by
// its ID. Writing through it poses a node without an animation. The cast is unchecked, so the
// hierarchy must have been created with the size of RpHAnimStdKeyFrame.
RpHAnimStdKeyFrame* Pose(RpHAnimHierarchy* hierarchy, RwInt32 node)
{
    return static_cast<RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(hierarchy, node));
}

// Compares component by component after flipping the sign where the two quaternions lie in
// opposite halves. Length counts as well as direction, so a quaternion that is not of unit length
// fails against a unit one once the difference exceeds the tolerance.
void ExpectQuat(const RtQuat& actual, const RtQuat& expected, float tolerance = 1e-5f)
{
    // q and -q are the same rotation.
    const float sign = RtQuatDotProduct(&actual, &expected) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.imag.x * sign, expected.imag.x, tolerance);
    EXPECT_NEAR(actual.imag.y * sign, expected.imag.y, tolerance);
    EXPECT_NEAR(actual.imag.z * sign, expected.imag.z, tolerance);
    EXPECT_NEAR(actual.real * sign, expected.real, tolerance);
}

void ExpectV3d(const RwV3d& actual, const RwV3d& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A root with one child (IDs 10 and 20).
RpHAnimHierarchy* TwoBones(RwInt32 flags = 0)
{
    // The child takes the matrix computed just before it as its parent, so the root needs no push;
    // the pop on the child ends the chain.
    const RwUInt32 nodeFlags[2] = {0, rpHANIMPOPPARENTMATRIX};
    const RwInt32 ids[2] = {10, 20};
    return RpHAnimHierarchyCreate(2, nodeFlags, ids, flags, sizeof(RpHAnimStdKeyFrame));
}

TEST_F(KitHAnimTest, TwoBonesSlerpAtHalfTimeAndChainTheirMatrices)
{
    RpHAnimHierarchy* hierarchy = TwoBones();
    ASSERT_NE(hierarchy, nullptr);
    // The first keys of both nodes come first, in node order, followed by their second keys, whose
    // links 0 and 1 point back at them. Node 0 turns from 0 to 90 degrees over one second, so time
    // 0.5 must give 45.
    const RpHAnimStdKeyFrame keys[4] = {Key(-1, 0, Identity(), {0, 0, 0}), Key(-1, 0, Identity(), {1, 0, 0}),
                                        Key(0, 1, Rotation(kY, 90), {0, 0, 0}),
                                        Key(1, 1, Identity(), {1, 0, 0})};
    RpHAnimAnimation* animation = MakeAnimation(keys, 4, 1.0f);
    ASSERT_NE(RpHAnimHierarchySetCurrentAnim(hierarchy, animation), nullptr);
    ASSERT_NE(RpHAnimHierarchySetCurrentAnimTime(hierarchy, 0.5f), nullptr);
    const RtQuat half = Rotation(kY, 45);
    ExpectQuat(Pose(hierarchy, 0)->q, half);

    ASSERT_NE(RpHAnimHierarchyUpdateMatrices(hierarchy), nullptr);
    RwV3d expected;
    const RwV3d x{1, 0, 0};
    // The child sits one unit along x from a root turned by 45 degrees, so its position is the
    // turned x axis, with components of about 0.707 in size.
    RtQuatTransformVectors(&expected, &x, 1, &half);
    ExpectV3d(hierarchy->pMatrixArray[1].pos, expected);
    // The child's z axis is the turned x axis moved on by a quarter turn within the xz plane,
    // which maps (x, 0, z) to (-z, 0, x). This saves a second transform.
    ExpectV3d(hierarchy->pMatrixArray[1].at, RwV3d{-expected.z, 0, expected.x});

    RpHAnimAnimationDestroy(animation);
    RpHAnimHierarchyDestroy(hierarchy);
}

TEST_F(KitHAnimTest, KeysCloserThanTheThresholdMixWithPlainLinearWeights)
{
    RpHAnimHierarchy* hierarchy = TwoBones();
    const RtQuat from = Identity();
    const RtQuat to = Rotation(kY, 4); // dot product cos(2 degrees) = 0.99939
    // Guards the premise of the test: the pair must lie above the 0.999 threshold, or the pose
    // would be a slerp and the comparison below would test the wrong branch.
    ASSERT_GE(RtQuatDotProduct(&from, &to), 0.999f);
    const RpHAnimStdKeyFrame keys[4] = {Key(-1, 0, from, {0, 0, 0}), Key(-1, 0, Identity(), {1, 0, 0}),
                                        Key(0, 2, to, {0, 0, 0}), Key(1, 2, Identity(), {1, 0, 0})};
    RpHAnimAnimation* animation = MakeAnimation(keys, 4, 2.0f);
    RpHAnimHierarchySetCurrentAnim(hierarchy, animation);
    RpHAnimHierarchySetCurrentAnimTime(hierarchy, 1.0f);
    // Time 1.0 is halfway between the keys at 0 and 2, so both weights are one half and the mix is
    // the plain average, not normalised.
    const RtQuat linear{
        {(from.imag.x + to.imag.x) / 2, (from.imag.y + to.imag.y) / 2, (from.imag.z + to.imag.z) / 2},
        (from.real + to.real) / 2};
    ExpectQuat(Pose(hierarchy, 0)->q, linear, 1e-6f);
    // The average of two unit quaternions 2 degrees apart in four dimensions has length cos(1
    // degree) = 0.99985. That is 0.00015 short of one, just enough to clear the 0.0001 limit and
    // tell it from a slerp.
    EXPECT_GT(std::fabs(RtQuatModulus(&Pose(hierarchy, 0)->q) - 1.0f), 1e-4f) << "a slerp would stay unit";
    RpHAnimAnimationDestroy(animation);
    RpHAnimHierarchyDestroy(hierarchy);
}

// Node 0 has keys at 0, 1 and 2 (x = 0, 10, 30); node 1 at 0 and 2. The
// third key of node 0 comes after node 1's second, as playback takes them.
class KitHAnimPlaybackTest : public AnimTest
{
protected:
    // The base fixture goes first, since the hierarchy and the animation need a running engine. If
    // the animation is refused, the fatal assertion skips the test body, yet TearDown still runs
    // and releases both.
    void SetUp() override
    {
        AnimTest::SetUp();
        m_Hierarchy = TwoBones();
        // Keys are ordered by the time of the key they follow, not only by their own time. The
        // links 0, 1 and 2 lead to keys at times 0, 0 and 1, so the key for x = 30 must come last
        // although it shares time 2 with the one before it.
        const RpHAnimStdKeyFrame keys[5] = {
            Key(-1, 0, Identity(), {0, 0, 0}), Key(-1, 0, Identity(), {0, 0, 0}),
            Key(0, 1, Identity(), {10, 0, 0}), Key(1, 2, Identity(), {0, 5, 0}),
            Key(2, 2, Identity(), {30, 0, 0})};
        m_Animation = MakeAnimation(keys, 5, 2.0f);
        ASSERT_NE(RpHAnimHierarchySetCurrentAnim(m_Hierarchy, m_Animation), nullptr);
    }
    // Releases in reverse: what the test created goes while the engine is still up, and only then
    // does the base fixture finish.
    void TearDown() override
    {
        RpHAnimAnimationDestroy(m_Animation);
        RpHAnimHierarchyDestroy(m_Hierarchy);
        AnimTest::TearDown();
    }
    float X() { return Pose(m_Hierarchy, 0)->t.x; }

    RpHAnimHierarchy* m_Hierarchy = nullptr;
    RpHAnimAnimation* m_Animation = nullptr;
};

TEST_F(KitHAnimPlaybackTest, TimesForwardBackwardAndPastTheEnd)
{
    // The rows run on one hierarchy, so they cover stepping forward, landing on the last key,
    // going back and stopping exactly on a key. At 1.5, node 0 is halfway from 10 to 30, giving
    // 20, while node 1 is three quarters of the way to 5, giving 3.75. The last row leaves the
    // time at 1.0, where the wrap check below starts.
    const struct
    {
        float time;
        float x;
        float y;
    } cases[] = {{0.5f, 5, 1.25f}, {1.5f, 20, 3.75f}, {2.0f, 30, 5}, {0.25f, 2.5f, 0.625f}, {1.0f, 10, 2.5f}};
    for (const auto& c : cases)
    {
        ASSERT_NE(RpHAnimHierarchySetCurrentAnimTime(m_Hierarchy, c.time), nullptr);
        EXPECT_NEAR(X(), c.x, 1e-4f) << c.time;
        EXPECT_NEAR(Pose(m_Hierarchy, 1)->t.y, c.y, 1e-4f) << c.time;
    }
    // 1.0 + 1.5 passes the 2 s duration and wraps to 0.5.
    ASSERT_NE(RpHAnimHierarchyAddAnimTime(m_Hierarchy, 1.5f), nullptr);
    EXPECT_NEAR(m_Hierarchy->currentAnim.currentTime, 0.5f, 1e-5f);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);
    // A time before the start holds the pose of the first key, x = 0, and does not wrap round from
    // the end.
    RpHAnimHierarchySetCurrentAnimTime(m_Hierarchy, -3.0f);
    EXPECT_NEAR(X(), 0.0f, 1e-6f);
}

TEST_F(KitHAnimTest, AnAnimationWithoutTwoKeysPerNodeOrWithBrokenLinksIsRefused)
{
    RpHAnimHierarchy* hierarchy = TwoBones();
    // The links of the last two keys are swapped: the third key follows node 1 and the fourth node
    // 0. Used whole, this gives the crossed animation; its first three keys alone give the short
    // one.
    const RpHAnimStdKeyFrame keys[4] = {Key(-1, 0, Identity(), {}), Key(-1, 0, Identity(), {}),
                                        Key(1, 1, Identity(), {}), Key(0, 1, Identity(), {})};
    // The same keys with links in node order, so the links are all that separates an accepted
    // animation from the crossed one.
    const RpHAnimStdKeyFrame good[4] = {Key(-1, 0, Identity(), {}), Key(-1, 0, Identity(), {}),
                                        Key(0, 1, Identity(), {}), Key(1, 1, Identity(), {})};
    RpHAnimAnimation* playing = MakeAnimation(good, 4, 1.0f);
    ASSERT_NE(RpHAnimHierarchySetCurrentAnim(hierarchy, playing), nullptr);
    // Two nodes need at least four keys, a start and an end for each; three leave node 1 without a
    // segment to interpolate.
    RpHAnimAnimation* shortOne = MakeAnimation(keys, 3, 1.0f);
    EXPECT_EQ(RpHAnimHierarchySetCurrentAnim(hierarchy, shortOne), nullptr);
    EXPECT_EQ(hierarchy->currentAnim.pCurrentAnim, nullptr) << "the refused one replaces the old";
    // The second keys of the nodes come in the wrong order.
    RpHAnimAnimation* crossed = MakeAnimation(keys, 4, 1.0f);
    EXPECT_EQ(RpHAnimHierarchySetCurrentAnim(hierarchy, crossed), nullptr);
    // The refusals left the hierarchy with no current animation, so setting a time has nothing to
    // play and returns null as well.
    EXPECT_EQ(RpHAnimHierarchySetCurrentAnimTime(hierarchy, 0.5f), nullptr);
    // A refused animation still belongs to the caller, as does the one that was playing before it.
    RpHAnimAnimationDestroy(shortOne);
    RpHAnimAnimationDestroy(crossed);
    RpHAnimAnimationDestroy(playing);
    RpHAnimHierarchyDestroy(hierarchy);
}

TEST_F(KitHAnimTest, BlendAtAQuarterAndCopy)
{
    RpHAnimHierarchy* a = TwoBones();
    RpHAnimHierarchy* b = TwoBones();
    RpHAnimHierarchy* out = TwoBones();
    *Pose(b, 0) = Key(-1, 0, Rotation(kY, 90), {4, 0, 0});
    // The blend factor weighs the second input. Hierarchy a was never posed and stands at identity
    // and zero, so a quarter of b's node 0 remains: 90 degrees becomes 22.5 and x = 4 becomes 1.
    ASSERT_NE(RpHAnimHierarchyBlend(out, a, b, 0.25f), nullptr);
    ExpectQuat(Pose(out, 0)->q, Rotation(kY, 22.5f));
    ExpectV3d(Pose(out, 0)->t, RwV3d{1, 0, 0});
    ExpectQuat(Pose(out, 1)->q, Identity());

    RpHAnimHierarchy* sum = TwoBones();
    *Pose(out, 0) = Key(-1, 0, Rotation(kY, 30), {0, 1, 0});
    ASSERT_NE(RpHAnimHierarchyAddTogether(sum, out, b), nullptr);
    ExpectQuat(Pose(sum, 0)->q, Rotation(kY, 120));
    // The translations are added as they are: (0, 1, 0) and (4, 0, 0) give (4, 1, 0). Turning b's
    // offset by the 30 degrees of the first input would have moved it off the x axis.
    ExpectV3d(Pose(sum, 0)->t, RwV3d{4, 1, 0});
    RpHAnimHierarchyDestroy(sum);

    ASSERT_NE(RpHAnimHierarchyCopy(a, b), nullptr);
    ExpectQuat(Pose(a, 0)->q, Rotation(kY, 90));
    RpHAnimHierarchy* three = RpHAnimHierarchyCreate(3, nullptr, nullptr, 0, sizeof(RpHAnimStdKeyFrame));
    // Copy and blend pair the nodes by index, so a target with three nodes is refused against
    // sources with two.
    EXPECT_EQ(RpHAnimHierarchyCopy(three, a), nullptr);
    EXPECT_EQ(RpHAnimHierarchyBlend(three, a, b, 0.5f), nullptr);
    for (RpHAnimHierarchy* h : {a, b, out, three})
    {
        RpHAnimHierarchyDestroy(h);
    }
}

TEST_F(KitHAnimTest, KeyframesCopyByNodeIDBetweenHierarchiesOfOtherNodeOrders)
{
    // The second hierarchy lists the same IDs in another order with a foreign one, 7, in between,
    // so a copy by plain index would put poses on the wrong nodes.
    const RwInt32 idsA[3] = {1000, 1001, 1005};
    const RwInt32 idsB[4] = {1005, 1000, 7, 1001};
    RpHAnimHierarchy* a = RpHAnimHierarchyCreate(3, nullptr, idsA, 0, sizeof(RpHAnimStdKeyFrame));
    RpHAnimHierarchy* b = RpHAnimHierarchyCreate(4, nullptr, idsB, 0, sizeof(RpHAnimStdKeyFrame));
    for (RwInt32 i = 0; i < 3; ++i)
    {
        *Pose(a, i) = Key(-1, 0, Rotation(kY, 10.0f * (i + 1)), {static_cast<RwReal>(i + 1), 0, 0});
    }
    // An unknown ID gives -1, which must be checked before the result is used as an index, as the
    // loop below does.
    EXPECT_EQ(RpHAnimIDGetIndex(b, 42), -1);
    for (RwInt32 i = 0; i < a->numNodes; ++i)
    {
        const RwInt32 j = RpHAnimIDGetIndex(b, a->pNodeInfo[i].nodeID);
        ASSERT_GE(j, 0);
        // A raw copy is enough because both hierarchies were created with the same keyframe size
        // and the frame holds no pointers.
        std::memcpy(Pose(b, j), Pose(a, i), sizeof(RpHAnimStdKeyFrame));
    }
    EXPECT_EQ(Pose(b, 0)->t.x, 3.0f); // 1005
    EXPECT_EQ(Pose(b, 1)->t.x, 1.0f); // 1000
    EXPECT_EQ(Pose(b, 2)->t.x, 0.0f); // 7 kept its pose
    EXPECT_EQ(Pose(b, 3)->t.x, 2.0f); // 1001
    RpHAnimHierarchyDestroy(a);
    RpHAnimHierarchyDestroy(b);
}

// R -> A -> (A1, A2), R -> B, listed R, A, A1, A2, B.
RpHAnimHierarchy* FiveNodes()
{
    // A node that has a later sibling pushes its parent, and a node that ends a branch pops. A
    // saves R, A1 saves A and at once takes it back for A2, and the pop on A2 brings R back for B.
    // Removing a single flag would give a later node the wrong parent.
    const RwUInt32 flags[5] = {0, rpHANIMPUSHPARENTMATRIX, rpHANIMPUSHPARENTMATRIX | rpHANIMPOPPARENTMATRIX,
                               rpHANIMPOPPARENTMATRIX, rpHANIMPOPPARENTMATRIX};
    const RwInt32 ids[5] = {1, 2, 3, 4, 5};
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(5, flags, ids, 0, sizeof(RpHAnimStdKeyFrame));
    // The offsets differ in axis or size, so a position shows the path that led to it: 100 + 1 on
    // x and 10 on y can only be R, A and A1. Rotations stay at the identity that a new hierarchy
    // starts with.
    const RwV3d offsets[5] = {{100, 0, 0}, {0, 10, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 3}};
    for (RwInt32 i = 0; i < 5; ++i)
    {
        Pose(h, i)->t = offsets[i];
    }
    return h;
}

TEST_F(KitHAnimTest, PushAndPopFlagsGiveEachNodeItsParent)
{
    RpHAnimHierarchy* h = FiveNodes();
    ASSERT_NE(RpHAnimHierarchyUpdateMatrices(h), nullptr);
    ExpectV3d(h->pMatrixArray[2].pos, RwV3d{101, 10, 0}); // A1 on A
    ExpectV3d(h->pMatrixArray[3].pos, RwV3d{102, 10, 0}); // A2 on A
    ExpectV3d(h->pMatrixArray[4].pos, RwV3d{100, 0, 3});  // B on R
    RpHAnimHierarchyDestroy(h);
}

TEST_F(KitHAnimTest, SubHierarchiesShareTheNodesUnderTheirFirst)
{
    RpHAnimHierarchy* h = FiveNodes();
    // The count is the size of the subtree under the start node, found from the push and pop
    // flags: from A it takes in A1 and A2 and stops before B, while a leaf counts only itself.
    const struct
    {
        RwInt32 start;
        RwInt32 count;
    } cases[] = {{0, 5}, {1, 3}, {2, 1}, {3, 1}, {4, 1}};
    for (const auto& c : cases)
    {
        RpHAnimHierarchy* sub = RpHAnimHierarchyCreateSubHierarchy(h, c.start);
        ASSERT_NE(sub, nullptr) << c.start;
        EXPECT_EQ(sub->numNodes, c.count) << c.start;
        // The sub-hierarchy points into the parent's node array and has no copy of it. The parent
        // must therefore outlive it, and destroying the sub-hierarchy must leave the array alone,
        // as the next pass of this loop relies on.
        EXPECT_EQ(sub->pNodeInfo, h->pNodeInfo + c.start);
        EXPECT_TRUE(sub->flags & rpHANIMHIERARCHYSUBHIERARCHY);
        RpHAnimHierarchyDestroy(sub);
    }
    // Valid start indices for five nodes are 0 to 4, so 5 and -1 are the nearest values outside on
    // either side.
    EXPECT_EQ(RpHAnimHierarchyCreateSubHierarchy(h, 5), nullptr);
    EXPECT_EQ(RpHAnimHierarchyCreateSubHierarchy(h, -1), nullptr);

    // The sub-hierarchy of A poses A and its children on R's matrix and
    // leaves B alone.
    RpHAnimHierarchyUpdateMatrices(h);
    // The full update just above is needed first, because A hangs on the matrix of R at (100, 0,
    // 0), which the sub-hierarchy reads but does not compute.
    RpHAnimHierarchy* sub = RpHAnimHierarchyCreateSubHierarchy(h, 1);
    Pose(sub, 0)->t = RwV3d{0, 20, 0};
    Pose(sub, 1)->t = RwV3d{1, 0, 0};
    ASSERT_NE(RpHAnimHierarchyUpdateMatrices(sub), nullptr);
    // R at x = 100 plus A's new offset of 20 on y, then A1 one further along x. B keeps the result
    // of the earlier full update.
    ExpectV3d(h->pMatrixArray[1].pos, RwV3d{100, 20, 0});
    ExpectV3d(h->pMatrixArray[2].pos, RwV3d{101, 20, 0});
    ExpectV3d(h->pMatrixArray[4].pos, RwV3d{100, 0, 3});
    RpHAnimHierarchyDestroy(sub);
    RpHAnimHierarchyDestroy(h);
}

// root (no ID) -> bone 1 -> bone 2.
struct Bones
{
    RwFrame* root;
    RwFrame* one;
    RwFrame* two;
};

// The root is left without an ID so that its lookup can be tested for -1. The three frames form
// one tree, so destroying the hierarchy at the root releases them all.
Bones MakeBones()
{
    Bones b{RwFrameCreate(), RwFrameCreate(), RwFrameCreate()};
    RwFrameAddChild(b.root, b.one);
    RwFrameAddChild(b.one, b.two);
    RpHAnimFrameSetID(b.one, 1);
    RpHAnimFrameSetID(b.two, 2);
    return b;
}

TEST_F(KitHAnimTest, AttachFindsBoneFramesByIDAndModellingMatricesFollowThePose)
{
    Bones b = MakeBones();
    EXPECT_EQ(RpHAnimFrameGetID(b.root), -1);
    const RwInt32 ids[2] = {1, 2};
    const RwUInt32 flags[2] = {0, rpHANIMPOPPARENTMATRIX};
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(
        2, flags, ids, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYLOCALSPACEMATRICES,
        sizeof(RpHAnimStdKeyFrame));
    // Must be set before attaching, since the bone frames are looked up by ID in the tree that
    // starts at this frame.
    h->parentFrame = b.root;
    // Attaching by index fills in a single node and leaves the others null; the full attach below
    // fills in the rest. Index 2 is one past the last node and is refused.
    ASSERT_NE(RpHAnimHierarchyAttachFrameIndex(h, 1), nullptr);
    EXPECT_EQ(h->pNodeInfo[0].pFrame, nullptr);
    EXPECT_EQ(h->pNodeInfo[1].pFrame, b.two);
    EXPECT_EQ(RpHAnimHierarchyAttachFrameIndex(h, 2), nullptr);
    ASSERT_NE(RpHAnimHierarchyAttach(h), nullptr);
    EXPECT_EQ(h->pNodeInfo[0].pFrame, b.one);

    // Moves the root on an axis that the bones do not use, so x shows whether the parent frame was
    // counted and y shows the two bone offsets, 1 + 2 = 3.
    const RwV3d place{5, 0, 0};
    RwFrameTranslate(b.root, &place, rwCOMBINEREPLACE);
    Pose(h, 0)->t = RwV3d{0, 1, 0};
    Pose(h, 1)->t = RwV3d{0, 2, 0};
    RpHAnimHierarchyUpdateMatrices(h);
    // Local-space bone matrices leave the parent frame out; the frames do not.
    ExpectV3d(h->pMatrixArray[1].pos, RwV3d{0, 3, 0});
    ExpectV3d(RwFrameGetLTM(b.two)->pos, RwV3d{5, 3, 0});
    RpHAnimHierarchyDestroy(h);
    RwFrameDestroyHierarchy(b.root);
}

TEST_F(KitHAnimTest, WithoutMatricesOnlyTheBoneFramesFollowThePose)
{
    Bones b = MakeBones();
    const RwInt32 ids[2] = {1, 2};
    const RwUInt32 flags[2] = {0, rpHANIMPOPPARENTMATRIX};
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(
        2, flags, ids, rpHANIMHIERARCHYNOMATRICES | rpHANIMHIERARCHYUPDATEMODELLINGMATRICES,
        sizeof(RpHAnimStdKeyFrame));
    // The flag leaves the hierarchy without a matrix array, so code that reads pMatrixArray has to
    // allow for null.
    EXPECT_EQ(RpHAnimHierarchyGetMatrixArray(h), nullptr);
    h->parentFrame = b.root;
    RpHAnimHierarchyAttach(h);
    Pose(h, 1)->t = RwV3d{0, 0, 2};
    // The update still succeeds without matrices. Only node 1 was moved and the frames above it
    // are at identity, so its world position is its own offset.
    ASSERT_NE(RpHAnimHierarchyUpdateMatrices(h), nullptr);
    ExpectV3d(RwFrameGetLTM(b.two)->pos, RwV3d{0, 0, 2});

    // A frame holding a hierarchy it does not own lets go of it (its bone
    // frames cleared) without destroying it.
    RpHAnimFrameSetHierarchy(b.two, h);
    // This frame holds the hierarchy, but parentFrame names the root. Destroying it only breaks
    // the links, which is why the hierarchy is destroyed by hand below.
    RwFrameDestroy(b.two);
    EXPECT_EQ(h->pNodeInfo[1].pFrame, nullptr);
    EXPECT_EQ(h->extensionFrame, nullptr);
    RpHAnimHierarchyDestroy(h);
    RwFrameDestroyHierarchy(b.root);
}

TEST_F(KitHAnimTest, ClonedFramesCopyTheIDsAndTheHierarchyOnTheClonedBones)
{
    Bones b = MakeBones();
    const RwInt32 ids[2] = {1, 2};
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(2, nullptr, ids, 0, sizeof(RpHAnimStdKeyFrame));
    // Here parentFrame is the very frame that holds the hierarchy, which makes that frame its
    // owner: it is cloned with the frame and destroyed with it.
    h->parentFrame = b.one;
    RpHAnimFrameSetHierarchy(b.one, h);
    RpHAnimHierarchyAttach(h);
    ASSERT_EQ(h->pNodeInfo[1].pFrame, b.two);

    RwFrame* copy = RwFrameCloneHierarchy(b.root);
    ASSERT_NE(copy, nullptr);
    // Each frame in this tree has one child at most, so following the first child reaches the
    // copies of bones 1 and 2 in turn.
    RwFrame* copyOne = copy->child;
    RwFrame* copyTwo = copyOne->child;
    EXPECT_EQ(RpHAnimFrameGetID(copyOne), 1);
    EXPECT_EQ(RpHAnimFrameGetID(copyTwo), 2);
    RpHAnimHierarchy* cloned = RpHAnimFrameGetHierarchy(copyOne);
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned, h);
    // The clone must refer to the copied frames throughout. A pointer left on an original would
    // dangle once the two trees are destroyed separately.
    EXPECT_EQ(cloned->parentFrame, copyOne);
    EXPECT_EQ(cloned->pNodeInfo[0].pFrame, copyOne);
    EXPECT_EQ(cloned->pNodeInfo[1].pFrame, copyTwo);
    EXPECT_EQ(cloned->pNodeInfo[1].nodeID, 2);
    EXPECT_EQ(RpHAnimFrameGetHierarchy(copy), nullptr);

    // A sub-hierarchy is not copied.
    RpHAnimHierarchy* sub = RpHAnimHierarchyCreateSubHierarchy(h, 1);
    RpHAnimFrameSetHierarchy(b.two, sub);
    RwFrame* again = RwFrameCloneHierarchy(b.two);
    EXPECT_EQ(RpHAnimFrameGetHierarchy(again), nullptr);
    // The frame has to let go before the sub-hierarchy is destroyed, or it would still hold a dead
    // pointer when the root's tree is torn down at the end.
    RpHAnimFrameSetHierarchy(b.two, nullptr);
    RwFrameDestroy(again);
    RpHAnimHierarchyDestroy(sub);

    // Destroying the owning frames destroys both hierarchies (the counting
    // allocator sees no leak).
    RwFrameDestroyHierarchy(copy);
    RwFrameDestroyHierarchy(b.root);
}

TEST_F(KitHAnimTest, StandardKeysGoThroughStreamsWithTheirPreviousKeyLinks)
{
    const RpHAnimStdKeyFrame keys[4] = {Key(-1, 0, Identity(), {1, 2, 3}), Key(-1, 0, Rotation(kY, 30), {}),
                                        Key(0, 0.5f, Rotation(kY, 60), {4, 5, 6}),
                                        Key(2, 1, Identity(), {7, 8, 9})};
    RpHAnimAnimation* animation = MakeAnimation(keys, 4, 1.0f);
    // A key takes 36 bytes: 16 for the quaternion, 12 for the translation and 4 each for the time
    // and the link. Four keys make 144.
    EXPECT_EQ(RpHAnimStdKeyFrameStreamGetSize(animation), 144);
    RwMemory written{nullptr, 0};
    RwStream* out = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &written);
    ASSERT_TRUE(animation->interpInfo->keyFrameStreamWriteCB(animation, out));
    RwStreamClose(out, &written);
    ASSERT_EQ(written.length, 144u);
    // Key 3's link is stored as the byte offset 72.
    RwUInt32 link;
    // Key 3 starts at byte 108 and its link fills the last four of its 36 bytes, at 140. It
    // follows key 2, which starts at 2 * 36 = 72.
    std::memcpy(&link, written.start + 3 * 36 + 32, 4);
    EXPECT_EQ(link, 72u);

    RpHAnimAnimation* read = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 4, 0, 1.0f);
    RwStream* in = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &written);
    ASSERT_EQ(read->interpInfo->keyFrameStreamReadCB(in, read), read);
    RwStreamClose(in, nullptr);
    const auto* got = static_cast<const RpHAnimStdKeyFrame*>(read->pFrames);
    for (int i = 0; i < 4; ++i)
    {
        // The byte offsets in the stream have been divided back into key indices. The values go
        // through unchanged, so the comparisons below use a tolerance of zero.
        EXPECT_EQ(got[i].prevFrame, keys[i].prevFrame) << i;
        EXPECT_EQ(got[i].time, keys[i].time) << i;
        ExpectQuat(got[i].q, keys[i].q, 0.0f);
        ExpectV3d(got[i].t, keys[i].t, 0.0f);
    }

    // A link that names no earlier key reads as none; a short stream fails
    // and leaves the keys as they were.
    const RwUInt32 forward = 3 * 36;
    // Key 1 is given a link to byte 108, which is key 3 and so lies ahead of it. Its link field is
    // at 36 + 32 = 68.
    std::memcpy(written.start + 36 + 32, &forward, 4);
    in = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &written);
    RpHAnimStdKeyFrameStreamRead(in, read);
    RwStreamClose(in, nullptr);
    EXPECT_EQ(static_cast<const RpHAnimStdKeyFrame*>(read->pFrames)[1].prevFrame, -1);
    // One hundred bytes hold two whole keys and 28 bytes of the third, so the read breaks off in
    // the middle of a key.
    RwMemory shortBlock{written.start, 100};
    in = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &shortBlock);
    void* before = read->pFrames;
    EXPECT_EQ(RpHAnimStdKeyFrameStreamRead(in, read), nullptr);
    // The same pointer as before shows that a failed read does not swap in a half-filled block.
    EXPECT_EQ(read->pFrames, before);
    RwStreamClose(in, nullptr);

    // A count far beyond what the stream holds fails at the stream's end.
    read->numFrames = 0x40000000;
    in = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &written);
    // The full size, 0x40000000 * 36, is a multiple of 2 to the 32nd, so a product kept in 32 bits
    // would wrap to 0 and the read would seem to need no data at all.
    EXPECT_EQ(RpHAnimStdKeyFrameStreamRead(in, read), nullptr);
    RwStreamClose(in, nullptr);
    // The count is set back so that it matches the four keys that are really there before the
    // animation is destroyed.
    read->numFrames = 4;

    // Closing the write stream handed its buffer to the caller, so the test frees it, and only
    // after the last read stream over it has been closed.
    RwFree(written.start);
    RpHAnimAnimationDestroy(read);
    RpHAnimAnimationDestroy(animation);
}

TEST_F(KitHAnimTest, AnUnregisteredSchemeIsRefusedWithItsError)
{
    ASSERT_NE(RpHAnimGetInterpolatorInfo(1), nullptr);
    EXPECT_EQ(RpHAnimGetInterpolatorInfo(1)->keyFrameSize, 36);
    EXPECT_EQ(RpHAnimGetInterpolatorInfo(2), nullptr);
    EXPECT_EQ(RpHAnimAnimationCreate(2, 4, 0, 1.0f), nullptr);
    RwError error;
    // Has to follow the failing call directly, because a later failure would replace the recorded
    // error.
    RwErrorGet(&error);
    EXPECT_EQ(error.pluginID, rwID_HANIM);
    EXPECT_EQ(error.errorCode, E_RP_HANIM_INTERP_IDUNKNOWN);
    EXPECT_STREQ(_rwErrorGetName(rwID_HANIM, error.errorCode), "E_RP_HANIM_INTERP_IDUNKNOWN");
    RpHAnimHierarchy* h = TwoBones();
    EXPECT_EQ(RpHAnimHierarchySetKeyFrameCallBacks(h, 2), nullptr);
    EXPECT_EQ(RpHAnimHierarchySetKeyFrameCallBacks(h, 1), h);
    RpHAnimHierarchyDestroy(h);
}

// ---- Splines --------------------------------------------------------------------

const RwV3d kPoints[5] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}, {2, -1, 5}};

TEST_F(KitSplineTest, OpenAndClosedSplinesPassThroughTheirControlPoints)
{
    for (RwInt32 type : {rpSPLINETYPEOPENLOOPBSPLINE, rpSPLINETYPECLOSEDLOOPBSPLINE})
    {
        RpSpline* spline = RpSplineCreate(5, type, kPoints);
        ASSERT_NE(spline, nullptr);
        const bool closed = type == rpSPLINETYPECLOSEDLOOPBSPLINE;
        // Both kinds store more points than they are given: five control points become seven for
        // an open curve and eight for a closed one.
        EXPECT_EQ(spline->numCurvePoints, closed ? 8 : 7);
        EXPECT_EQ(spline->object.type, rwID_SPLINE);
        // An open curve through five points has four segments, and a closed one has a fifth
        // leading back to the start. Point i therefore lies at i / 4 or i / 5, which puts the last
        // point at 1.0 or at 0.8.
        const RwReal segments = closed ? 5.0f : 4.0f;
        for (int i = 0; i < 5; ++i)
        {
            RwV3d at;
            RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, static_cast<RwReal>(i) / segments, &at, nullptr);
            ExpectV3d(at, kPoints[i]);
        }
        RwV3d end;
        RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, 1.0f, &end, nullptr);
        ExpectV3d(end, closed ? kPoints[0] : kPoints[4]);
        RwV3d beyond;
        // Past the end, a closed curve goes round again: 1.2 is the same as 0.2, which is point 1
        // at 1 / 5. An open curve stays at its last point however large the parameter is.
        RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, closed ? 1.2f : 7.0f, &beyond, nullptr);
        ExpectV3d(beyond, closed ? kPoints[1] : kPoints[4]);
        RpSplineDestroy(spline);
    }
}

TEST_F(KitSplineTest, TheMatrixLooksAlongThePathWithUpKeptUp)
{
    // Evenly spaced points on a straight line make the result exact: 0.5 is the middle of the
    // second of three segments, at z = 1.5, and with y up and z ahead the right axis is x.
    const RwV3d line[4] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    RpSpline* spline = RpSplineCreate(4, rpSPLINETYPEOPENLOOPBSPLINE, line);
    RwMatrix m;
    const RwV3d up{0, 1, 0};
    RpSplineFindMatrix(spline, rpSPLINEPATHSMOOTH, 0.5f, &up, &m);
    ExpectV3d(m.pos, RwV3d{0, 0, 1.5f});
    ExpectV3d(m.at, RwV3d{0, 0, 1});
    ExpectV3d(m.up, RwV3d{0, 1, 0});
    ExpectV3d(m.right, RwV3d{1, 0, 0});
    RwV3d tangent;
    RwV3d pos;
    RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, 0.5f, &pos, &tangent);
    ExpectV3d(tangent, RwV3d{0, 0, 3}); // three units of path per unit of parameter
    RpSplineDestroy(spline);
}

TEST_F(KitSplineTest, AnotherTypeIsRefusedWithInvalidSplineType)
{
    EXPECT_EQ(RpSplineCreate(5, 3, kPoints), nullptr);
    RwError error;
    RwErrorGet(&error);
    EXPECT_EQ(error.pluginID, rwID_SPLINEPLUGIN);
    EXPECT_EQ(error.errorCode, E_RP_SPLINE_INVTYPE);
    // A single point spans no segment, so the count is refused even with a valid type.
    EXPECT_EQ(RpSplineCreate(1, rpSPLINETYPEOPENLOOPBSPLINE, kPoints), nullptr);
}

// ---- Skin --------------------------------------------------------------------------

TEST_F(KitSkinTest, SkinDataHangsOnTheGeometryAndChoosesTheAtomicsPipeline)
{
    const RwMatrixWeights weights[2] = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    // Each index word packs one bone per byte, the lowest byte going with w0. The value 0x100
    // therefore pairs w0 with bone 0 and w1 with bone 1, and the second vertex follows both bones
    // equally.
    const RwUInt32 indices[2] = {0x00000000, 0x00000100};
    RwMatrix matrices[2];
    RwMatrixSetIdentity(&matrices[0]);
    RwMatrixSetIdentity(&matrices[1]);
    matrices[1].pos = RwV3d{0, -1, 0};
    RpSkin* skin = SkinCreateSkinData(2, 2, weights, indices, matrices);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(RpSkinGetNumBones(skin), 2u);
    // The matrices must start on a 16-byte boundary, wherever the allocator placed the skin's
    // memory.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(skin->boneData.invBoneToSkinMat) % 16, 0u);
    EXPECT_EQ(skin->boneData.invBoneToSkinMat[1].pos.y, -1.0f);
    EXPECT_EQ(skin->vertexMaps.matrixIndices[1], 0x100u);
    EXPECT_EQ(skin->vertexMaps.matrixWeights[1].w1, 0.5f);

    RpGeometry* geometry = objtest::MakeCube(0);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, geometry, 0);
    // Setting up before the geometry has a skin leaves the atomic without a skin type, so the
    // setup has to be repeated once the skin is in place.
    SkinAtomicSetup(atomic, rpSKINTYPEGENERIC);
    EXPECT_EQ(RpSkinAtomicGetType(atomic), rpNASKINTYPE) << "no skin yet";
    RpSkinGeometrySetSkin(geometry, skin);
    EXPECT_EQ(RpSkinGeometryGetSkin(geometry), skin);
    // The effects type is honoured here because its plug-in is attached. The toon type and the
    // unknown value 9 both fall back to generic skinning, and the last row leaves the atomic in
    // that state for the clone check.
    const struct
    {
        RwInt32 asked;
        RwInt32 got;
    } cases[] = {{rpSKINTYPEGENERIC, 1}, {rpSKINTYPEMATFX, 2}, {rpSKINTYPETOON, 1}, {9, 1}};
    for (const auto& c : cases)
    {
        SkinAtomicSetup(atomic, c.asked);
        EXPECT_EQ(RpSkinAtomicGetType(atomic), c.got) << c.asked;
    }
    RpHAnimHierarchy* h = TwoBones();
    RpSkinAtomicSetHAnimHierarchy(atomic, h);
    RpAtomic* clone = RpAtomicClone(atomic);
    // The clone shares the hierarchy pointer and owns nothing, so destroying both atomics leaves
    // the hierarchy to be destroyed once, at the end.
    EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(clone), h);
    EXPECT_EQ(RpSkinAtomicGetType(clone), rpSKINTYPEGENERIC);
    RpAtomicDestroy(clone);
    RpAtomicDestroy(atomic);
    RpGeometryDestroy(geometry);
    RpHAnimHierarchyDestroy(h);
}

TEST_F(KitSkinTest, WithoutMaterialEffectsTheEffectsTypeFallsBackToPlainSkinning)
{
    // Plug-ins can only be attached between initialising and opening the engine, so the one
    // started by the fixture is shut down completely and another is brought up without the
    // material effects.
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    ASSERT_TRUE(RwEngineInit(&objtest::kCountingMemory, 0, 0));
    ASSERT_TRUE(RpWorldPluginAttach() && RpSkinPluginAttach() && RpHAnimPluginAttach());
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_TRUE(RwEngineStart());
    // The live allocation count is taken again, because the earlier one belongs to the engine just
    // shut down, which had other plug-ins attached.
    m_Baseline = objtest::g_Live;
    RpGeometry* geometry = objtest::MakeCube(0);
    RpSkinGeometrySetSkin(geometry, SkinCreateSkinData(24, 1, nullptr, nullptr, nullptr));
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, geometry, 0);
    SkinAtomicSetup(atomic, rpSKINTYPEMATFX);
    EXPECT_EQ(RpSkinAtomicGetType(atomic), rpSKINTYPEGENERIC);
    RpAtomicDestroy(atomic);
    RpGeometryDestroy(geometry);
}

// ---- Material effects ---------------------------------------------------------------

RwTexture* MakeTexture()
{
    // The width of 8 matters to the bump map test, which expects its inverse, 1 / 8, in the effect
    // data.
    RwRaster* raster = RwRasterCreate(8, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    return raster ? RwTextureCreate(raster) : nullptr;
}

TEST_F(KitMatFXTest, EffectTypesSetTheirSlotsAndANewTypeClearsTheOld)
{
    RpMaterial* material = RpMaterialCreate();
    RwTexture* texture = MakeTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(RpMatFXMaterialGetEffects(material), rpMATFXEFFECTNULL);
    // The setter fails as long as the effect type provides no slot for it, so the type must be set
    // before the texture.
    EXPECT_EQ(RpMatFXMaterialSetEnvMapTexture(material, texture), nullptr) << "no environment slot";
    EXPECT_EQ(RpMatFXMaterialSetEffects(material, rpMATFXEFFECTMAX), nullptr);

    ASSERT_NE(RpMatFXMaterialSetEffects(material, rpMATFXEFFECTBUMPENVMAP), nullptr);
    const RpMatFXMaterialData* data = RpMatFXMaterialGetData(material);
    // The combined type occupies both slots, bump first and environment second; a single effect
    // would use only one.
    EXPECT_EQ(data->slots[0].effectType, rpMATFXEFFECTBUMPMAP);
    EXPECT_EQ(data->slots[1].effectType, rpMATFXEFFECTENVMAP);
    ASSERT_NE(RpMatFXMaterialSetEnvMapTexture(material, texture), nullptr);
    RpMatFXMaterialSetEnvMapCoefficient(material, 0.5f);
    // The test holds one reference and the material another. The count falls back to 1 when the
    // change of type below releases the environment slot.
    EXPECT_EQ(texture->refCount, 2);
    EXPECT_EQ(RpMatFXMaterialGetEnvMapTexture(material), texture);
    EXPECT_EQ(RpMatFXMaterialGetEnvMapCoefficient(material), 0.5f);

    // Setting the same type again keeps the data; another type clears it.
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTBUMPENVMAP);
    EXPECT_EQ(RpMatFXMaterialGetEnvMapTexture(material), texture);
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTDUAL);
    EXPECT_EQ(texture->refCount, 1);
    EXPECT_EQ(RpMatFXMaterialGetEnvMapTexture(material), nullptr);
    RwInt32 src = 0;
    RwInt32 dst = 0;
    ASSERT_NE(RpMatFXMaterialGetDualBlendModes(material, &src, &dst), nullptr);
    // These modes were never set: a new dual slot starts with ordinary alpha blending.
    EXPECT_EQ(src, rwBLENDSRCALPHA);
    EXPECT_EQ(dst, rwBLENDINVSRCALPHA);

    RpMatFXMaterialSetDualTexture(material, texture);
    RpMatFXMaterialSetDualBlendModes(material, rwBLENDZERO, rwBLENDSRCCOLOR);
    RpMaterial* copy = RpMaterialClone(material);
    // The test, the material and its clone each hold a reference. Destroying both materials has to
    // bring the count back to the test's own.
    EXPECT_EQ(texture->refCount, 3);
    EXPECT_EQ(RpMatFXMaterialGetDualTexture(copy), texture);
    RpMaterialDestroy(copy);
    RpMaterialDestroy(material);
    EXPECT_EQ(texture->refCount, 1);
    RwTextureDestroy(texture);
}

TEST_F(KitMatFXTest, TheBumpMapTakesTheMaterialsTextureAsTheBumpedOne)
{
    RpMaterial* material = RpMaterialCreate();
    RwTexture* own = MakeTexture();
    RwTexture* bumps = MakeTexture();
    RpMaterialSetTexture(material, own);
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTBUMPMAP);
    ASSERT_NE(RpMatFXMaterialSetBumpMapTexture(material, bumps), nullptr);
    RpMatFXMaterialSetBumpMapCoefficient(material, 2.0f);
    // The test never sets the bumped texture through the effect; the getter returns the one the
    // material already had.
    EXPECT_EQ(RpMatFXMaterialGetBumpMapBumpedTexture(material), own);
    EXPECT_EQ(RpMatFXMaterialGetBumpMapTexture(material), bumps);
    EXPECT_EQ(RpMatFXMaterialGetData(material)->slots[0].bump.invBumpWidth, 1.0f / 8.0f);
    EXPECT_EQ(RpMatFXMaterialGetBumpMapCoefficient(material), 2.0f);
    RpMaterialDestroy(material);
    RwTextureDestroy(own);
    RwTextureDestroy(bumps);
}

// A camera on the null device at the origin looking along +z.
class KitAnimDrawTest : public AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        m_Raster = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
        m_Frame = RwFrameCreate();
        m_Camera = RwCameraCreate();
        RwCameraSetRaster(m_Camera, m_Raster);
        RwCameraSetFrame(m_Camera, m_Frame);
        // Far enough for the level-of-detail test, which puts an atomic at 200 and expects it to
        // be drawn.
        RwCameraSetFarClipPlane(m_Camera, 500.0f);
    }
    void TearDown() override
    {
        // The camera refers to both the frame and the raster, so it is destroyed before them.
        RwCameraDestroy(m_Camera);
        RwFrameDestroy(m_Frame);
        RwRasterDestroy(m_Raster);
        AnimTest::TearDown();
    }
    // Renders the atomic in one camera update; the recorded mesh draws.
    std::vector<kit::draw::DrawRecord> Render(RpAtomic* atomic)
    {
        // Starts from an empty record, so what is counted afterwards comes from this one update.
        kit::draw::ClearDrawRecord();
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // reported here and the function goes on.
        EXPECT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        RpAtomicRender(atomic);
        RwCameraEndUpdate(m_Camera);
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        std::vector<kit::draw::DrawRecord> meshes;
        for (int i = 0; i < count; ++i)
        {
            if (records[i].kind == kit::draw::DrawKind::Mesh)
            {
                // Stores a copy, so the result of one render stays usable after the next call
                // clears the record.
                meshes.push_back(records[i]);
            }
        }
        return meshes;
    }
    // An atomic of the geometry on a new frame at the point.
    static RpAtomic* AtomicAt(RpGeometry* geometry, RwV3d at)
    {
        RpAtomic* atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, geometry, 0);
        RwFrame* frame = RwFrameCreate();
        RwFrameTranslate(frame, &at, rwCOMBINEREPLACE);
        RpAtomicSetFrame(atomic, frame);
        return atomic;
    }
    static void DestroyAtomic(RpAtomic* atomic)
    {
        // The frame is fetched while the atomic still exists, because destroying an atomic does
        // not destroy its frame.
        RwFrame* frame = RpAtomicGetFrame(atomic);
        RpAtomicDestroy(atomic);
        RwFrameDestroy(frame);
    }

    RwRaster* m_Raster = nullptr;
    RwFrame* m_Frame = nullptr;
    RwCamera* m_Camera = nullptr;
};

using KitMatFXDrawTest = KitAnimDrawTest;
using KitLODDrawTest = KitAnimDrawTest;

TEST_F(KitMatFXDrawTest, EnvironmentMappedMaterialsDrawAPassMoreWhenEffectsAreOn)
{
    RpGeometry* geometry = objtest::MakeCube(0);
    RwTexture* env = MakeTexture();
    RpMaterial* material = RpGeometryGetMaterial(geometry, 0);
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTENVMAP);
    RpMatFXMaterialSetEnvMapTexture(material, env);
    RpAtomic* atomic = AtomicAt(geometry, RwV3d{0, 0, 5});
    // The environment map is already set on the material, yet the atomic draws a single pass:
    // effects have to be enabled on each atomic too.
    EXPECT_EQ(Render(atomic).size(), 1u) << "effects off: the material alone";
    RpMatFXAtomicEnableEffects(atomic);
    EXPECT_TRUE(RpMatFXAtomicQueryEffects(atomic));
    const auto draws = Render(atomic);
    ASSERT_EQ(draws.size(), 2u);
    // The second pass draws with the environment map's raster, on top of the material's own pass.
    EXPECT_EQ(draws[1].textureRaster, RwTextureGetRaster(env));
    DestroyAtomic(atomic);
    RpGeometryDestroy(geometry);
    RwTextureDestroy(env);
}

TEST_F(KitMatFXDrawTest, WorldSectorsDrawTheirMaterialsEffectsOnlyWhenEnabled)
{
    RpWorld* world = objtest::MakeTwoSectorWorld(0);
    RwTexture* env = MakeTexture();
    RpMaterial* material = _rpMaterialListGetMaterial(&world->matList, 0);
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTENVMAP);
    RpMatFXMaterialSetEnvMapTexture(material, env);
    const RwV3d eye{0, 1, -10};
    RwFrameTranslate(m_Frame, &eye, rwCOMBINEREPLACE);
    // Renders the world once and counts the draws that use the environment map's raster, so passes
    // of other materials do not affect the result.
    auto draws = [&]
    {
        kit::draw::ClearDrawRecord();
        EXPECT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        RpWorldRender(world);
        RwCameraEndUpdate(m_Camera);
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        int withEnv = 0;
        for (int i = 0; i < count; ++i)
        {
            withEnv += records[i].textureRaster == RwTextureGetRaster(env) ? 1 : 0;
        }
        return withEnv;
    };
    EXPECT_EQ(draws(), 0);
    // The sector comes back from the enabling call and is returned in turn, which keeps the
    // iteration going; a null would end it early.
    RpWorldForAllWorldSectors(
        world, [](RpWorldSector* sector, void*) { return RpMatFXWorldSectorEnableEffects(sector); }, nullptr);
    EXPECT_EQ(draws(), 1) << "only the sector of the environment-mapped material";
    RpWorldDestroy(world);
    RwTextureDestroy(env);
}

using KitSkinDrawTest = KitAnimDrawTest;

// A unit cube skinned to two bones (the first twelve vertices to bone 0, the
// rest to bone 1, bind pose at the origin) is drawn only when the view can
// see it where its bones place it: world-space bone matrices place it
// wherever its atomic's frame stands, local-space ones from that frame.
TEST_F(KitSkinDrawTest, ASkinOutsideTheViewIsNotDrawnAndOneInsideIs)
{
    RpGeometry* geometry = objtest::MakeCube(0);
    RwUInt32 indices[24];
    RwMatrixWeights weights[24];
    for (int v = 0; v < 24; ++v)
    {
        // The index sits in the lowest byte and the whole weight in w0, so each vertex follows
        // exactly one bone.
        indices[v] = v < 12 ? 0u : 1u;
        weights[v] = RwMatrixWeights{1.0f, 0.0f, 0.0f, 0.0f};
    }
    RwMatrix identity[2];
    RwMatrixSetIdentity(&identity[0]);
    RwMatrixSetIdentity(&identity[1]);
    RpSkinGeometrySetSkin(geometry, SkinCreateSkinData(24, 2, weights, indices, identity));
    // The atomic's frame stands behind the camera.
    RpAtomic* atomic = AtomicAt(geometry, RwV3d{0, 0, -50});
    SkinAtomicSetup(atomic, rpSKINTYPEGENERIC);
    const RwInt32 ids[2] = {1, 2};
    const RwUInt32 flags[2] = {0, rpHANIMPOPPARENTMATRIX};
    // The hierarchy is never updated in this test. It only supplies the matrix array, which the
    // loop below fills in directly.
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(2, flags, ids, 0, sizeof(RpHAnimStdKeyFrame));
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->pMatrixArray, nullptr);
    RpSkinAtomicSetHAnimHierarchy(atomic, h);

    // The first rows leave the frame behind the camera at z = -50, so a draw there proves that
    // world-space bones ignore it. In the local rows the bones stay near the origin and the frame
    // alone, at 5 or -5, decides. One bone in view is enough to draw the whole skin.
    const struct
    {
        RwV3d bone0, bone1;
        bool localSpace;
        RwV3d frame;
        size_t draws;
        const char* what;
    } cases[] = {
        {{0, 0, 5}, {0, 1, 5}, false, {0, 0, -50}, 1, "both bones ahead"},
        {{0, 0, -5}, {0, 1, -5}, false, {0, 0, -50}, 0, "both bones behind the camera"},
        {{100, 0, 5}, {100, 1, 5}, false, {0, 0, -50}, 0, "both bones far to the side"},
        {{-100, 0, 5}, {0, 0, 5}, false, {0, 0, -50}, 1, "one bone in view"},
        {{0, 0, 0}, {0, 1, 0}, true, {0, 0, 5}, 1, "local bones on a frame ahead"},
        {{0, 0, 0}, {0, 1, 0}, true, {0, 0, -5}, 0, "local bones on a frame behind"},
    };
    for (const auto& c : cases)
    {
        // Overwrites the flags to switch between the two matrix spaces on the same hierarchy,
        // which works because the matrices are written by hand.
        h->flags = c.localSpace ? rpHANIMHIERARCHYLOCALSPACEMATRICES : 0;
        RwMatrixSetIdentity(&h->pMatrixArray[0]);
        RwMatrixSetIdentity(&h->pMatrixArray[1]);
        h->pMatrixArray[0].pos = c.bone0;
        h->pMatrixArray[1].pos = c.bone1;
        RwFrameTranslate(RpAtomicGetFrame(atomic), &c.frame, rwCOMBINEREPLACE);
        EXPECT_EQ(Render(atomic).size(), c.draws) << c.what;
    }
    // Weights that do not sum to one leave the skin unculled.
    RpSkinGeometryGetSkin(geometry)->boneReachState = 0;
    // Vertex 3 now has weights that add up to 0.5. The state zeroed just above makes the next
    // render take the changed weights into account and not what the earlier draws had worked out.
    RpSkinGeometryGetSkin(geometry)->vertexMaps.matrixWeights[3].w0 = 0.5f;
    h->flags = 0;
    h->pMatrixArray[0].pos = RwV3d{0, 0, -5};
    h->pMatrixArray[1].pos = RwV3d{0, 1, -5};
    // The bones are where the second row of the table had them, behind the camera. That row drew
    // nothing, so the single draw here comes from the weights alone.
    EXPECT_EQ(Render(atomic).size(), 1u) << "not culled";
    RpHAnimHierarchyDestroy(h);
    DestroyAtomic(atomic);
    RpGeometryDestroy(geometry);
}

TEST_F(KitLODDrawTest, TheLevelFollowsTheDistanceInFrontOfTheCamera)
{
    RpGeometry* near = objtest::MakeCube(0);
    RpGeometry* far = objtest::MakeCube(0);
    RpAtomic* atomic = AtomicAt(near, RwV3d{0, 0, 30});
    // Only levels 3 and 9 get a geometry; the others stay empty so that the table below can land
    // on them.
    ASSERT_NE(RpLODAtomicSetGeometry(atomic, 3, near), nullptr);
    ASSERT_NE(RpLODAtomicSetGeometry(atomic, 9, far), nullptr);
    RpLODAtomicSetRange(atomic, 100.0f);
    // Ten levels spread over a range of 100 give 0.1 levels per unit of distance.
    EXPECT_EQ(RpLODAtomicGetCache(atomic)->scale, 0.1f);
    ASSERT_NE(LODAtomicHookRender(atomic), nullptr);

    // The level is the distance times 0.1, cut to a whole number and kept within 0 to 9: 34 gives
    // 3, 200 gives 20 and so 9, and a point behind the camera gives 0. An empty level draws
    // nothing and leaves the previous geometry on the atomic, so -20 still shows far and 25 still
    // shows near. The expected geometry thus depends on the order of the rows.
    const struct
    {
        RwReal z;
        RwInt32 level;
        RpGeometry* geometry;
        size_t draws;
    } cases[] = {{30, 3, near, 1}, {200, 9, far, 1}, {-20, 0, far, 0}, {34, 3, near, 1}, {25, 2, near, 0}};
    for (const auto& c : cases)
    {
        const RwV3d at{0, 0, c.z};
        RwFrameTranslate(RpAtomicGetFrame(atomic), &at, rwCOMBINEREPLACE);
        EXPECT_EQ(Render(atomic).size(), c.draws) << c.z;
        EXPECT_EQ(RpLODAtomicGetCurrentLOD(atomic), c.level) << c.z;
        EXPECT_EQ(RpAtomicGetGeometry(atomic), c.geometry) << c.z;
    }
    // A selection of its own; past the last level means the last.
    RpLODAtomicSetLODCallBack(atomic, [](RpAtomic*) { return 12; });
    // The callback asks for level 12, which is held to 9, the last one, and that level has a
    // geometry to draw.
    EXPECT_EQ(Render(atomic).size(), 1u);
    EXPECT_EQ(RpLODAtomicGetCurrentLOD(atomic), 9);
    RpLODAtomicSetLODCallBack(atomic, nullptr);
    // Passing null does not clear the selection but puts the default one back.
    EXPECT_EQ(RpLODAtomicGetCache(atomic)->lodCallBack, RpLODAtomicDefaultSelectLOD);

    // A clone keeps the levels with references of its own.
    RpAtomic* clone = RpAtomicClone(atomic);
    EXPECT_EQ(RpLODAtomicGetGeometry(clone, 9), far);
    RpAtomicDestroy(clone);
    // Unhooking gives the atomic its default render callback again, in place of the one that picks
    // a level first.
    ASSERT_NE(RpLODAtomicUnHookRender(atomic), nullptr);
    EXPECT_EQ(RpAtomicGetRenderCallBack(atomic), AtomicDefaultRenderCallBack);
    DestroyAtomic(atomic);
    RpGeometryDestroy(near);
    RpGeometryDestroy(far);
}

TEST_F(KitLODTest, ANewRecordHoldsTheDefaults)
{
    // Left uninitialised on purpose of the check: the values compared below can only be relied on
    // if the init call writes them.
    RpLODAtomicCache cache;
    LODAtomicInitCache(&cache);
    EXPECT_EQ(cache.hooked, 0);
    EXPECT_EQ(cache.atomicRender, nullptr);
    EXPECT_EQ(cache.lodCallBack, RpLODAtomicDefaultSelectLOD);
    EXPECT_EQ(cache.farRange, -1.0f);
    EXPECT_EQ(cache.scale, -1.0f);
    EXPECT_EQ(cache.currentLOD, -1);
    for (RpGeometry* geometry : cache.lodGeometry)
    {
        EXPECT_EQ(geometry, nullptr);
    }
    RpAtomic* atomic = RpAtomicCreate();
    // Levels run from 0 to 9, so 10 is the first index that is refused.
    EXPECT_EQ(RpLODAtomicSetGeometry(atomic, 10, nullptr), nullptr);
    // The scale is the number of levels divided by the range, as 10 / 100 gave 0.1 above, so a
    // range of zero has no scale and is refused.
    EXPECT_EQ(RpLODAtomicSetRange(atomic, 0.0f), nullptr);
    RpAtomicDestroy(atomic);
}

} // namespace
