/*
 * Checks the frame hierarchy: linking, local and world matrices, attached objects and cloning.
 * Tests build small trees, change local matrices and read the results through RwFrameGetLTM, which
 * brings stale world matrices up to date when asked. A change marks the frame and those below it
 * dirty and notifies attached objects, once until the matrices are next read, so the order of
 * moves and reads matters in these tests. The clone test registers a plug-in before creating
 * frames and steers its copy callback through globals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/kit.h"

namespace
{

constexpr float kTolerance = 1e-5f;
const RwV3d kYAxis = {0, 1, 0};

void ExpectV3d(const RwV3d& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
    EXPECT_NEAR(actual.z, z, kTolerance);
}

class KitFrameTest : public ::testing::Test
{
protected:
    // Init alone is enough for frames, so the engine is never opened here.
    void SetUp() override { ASSERT_TRUE(RwEngineInit(nullptr, 0, 0)); }
    void TearDown() override { RwEngineTerminate(); }
};

TEST_F(KitFrameTest, NewFrameIsAnOrthonormalIdentityRoot)
{
    RwFrame* frame = RwFrameCreate();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(RwFrameGetParent(frame), nullptr);
    EXPECT_EQ(RwFrameGetRoot(frame), frame);
    const RwMatrix* m = RwFrameGetMatrix(frame);
    EXPECT_EQ(m->flags, rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY);
    ExpectV3d(m->right, 1, 0, 0);
    ExpectV3d(m->at, 0, 0, 1);
    ExpectV3d(RwFrameGetLTM(frame)->up, 0, 1, 0);
    EXPECT_EQ(RwFrameCount(frame), 1);
    RwFrameDestroy(frame);
}

// New children are linked in at the front, so adding 0, 1, 2 lists them as 2, 1, 0.
TEST_F(KitFrameTest, ChildrenGoToTheHeadOfTheList)
{
    RwFrame* root = RwFrameCreate();
    RwFrame* kids[3];
    for (RwFrame*& kid : kids)
    {
        kid = RwFrameCreate();
        ASSERT_EQ(RwFrameAddChild(root, kid), root);
    }
    std::vector<RwFrame*> order;
    RwFrameForAllChildren(
        root,
        [](RwFrame* child, void* data)
        {
            static_cast<std::vector<RwFrame*>*>(data)->push_back(child);
            // Returning the child keeps the walk going.
            return child;
        },
        &order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], kids[2]);
    EXPECT_EQ(order[1], kids[1]);
    EXPECT_EQ(order[2], kids[0]);
    EXPECT_EQ(RwFrameGetParent(kids[1]), root);
    // The count includes the frame itself: the root and three children make 4.
    EXPECT_EQ(RwFrameCount(root), 4);

    // Moving a child to another parent takes it off the first.
    RwFrame* other = RwFrameCreate();
    RwFrameAddChild(other, kids[1]);
    EXPECT_EQ(RwFrameCount(root), 3);
    EXPECT_EQ(RwFrameGetParent(kids[1]), other);
    RwFrameRemoveChild(kids[1]);
    EXPECT_EQ(RwFrameGetParent(kids[1]), nullptr);
    EXPECT_EQ(RwFrameCount(other), 1);

    // No cycles.
    RwFrameAddChild(kids[0], other);
    // By now other sits below kids[0], which sits below root, so hanging root under other would
    // close a loop. The refusal must leave the tree as it was.
    EXPECT_EQ(RwFrameAddChild(other, root), nullptr);
    EXPECT_EQ(RwFrameAddChild(root, root), nullptr);
    EXPECT_EQ(RwFrameGetRoot(other), root);

    RwFrameDestroyHierarchy(root);
    // This child was detached above, so destroying the root's hierarchy does not reach it.
    RwFrameDestroy(kids[1]);
}

TEST_F(KitFrameTest, FrameTransformsUseTheCombineModes)
{
    RwFrame* frame = RwFrameCreate();
    RwV3d move = {1, 0, 0};
    RwFrameRotate(frame, &kYAxis, 90.0f, rwCOMBINEREPLACE);
    // Post-concatenation moves along the parent's axes, so the rotation has no effect and x
    // becomes 1.
    RwFrameTranslate(frame, &move, rwCOMBINEPOSTCONCAT);
    ExpectV3d(RwFrameGetMatrix(frame)->pos, 1, 0, 0);
    // Pre-concatenation moves along the frame's own axes. After the 90 degree turn its x axis
    // points to -z, so the position goes from (1, 0, 0) to (1, 0, -1).
    RwFrameTranslate(frame, &move, rwCOMBINEPRECONCAT);
    ExpectV3d(RwFrameGetMatrix(frame)->pos, 1, 0, -1);
    RwV3d scale = {2, 2, 2};
    // A scale applied first stretches the axes, at going from (1, 0, 0) to (2, 0, 0), and leaves
    // the position alone.
    RwFrameScale(frame, &scale, rwCOMBINEPRECONCAT);
    ExpectV3d(RwFrameGetMatrix(frame)->at, 2, 0, 0);
    ExpectV3d(RwFrameGetLTM(frame)->pos, 1, 0, -1);

    RwMatrix replace;
    RwMatrixSetIdentity(&replace);
    replace.pos = {5, 6, 7};
    RwFrameTransform(frame, &replace, rwCOMBINEREPLACE);
    ExpectV3d(RwFrameGetLTM(frame)->pos, 5, 6, 7);
    ExpectV3d(RwFrameGetLTM(frame)->at, 0, 0, 1);
    RwFrameDestroy(frame);
}

TEST_F(KitFrameTest, WorldMatricesFollowAMovedParentThreeLevelsDown)
{
    RwFrame* root = RwFrameCreate();
    RwFrame* middle = RwFrameCreate();
    RwFrame* leaf = RwFrameCreate();
    RwFrameAddChild(root, middle);
    RwFrameAddChild(middle, leaf);
    RwV3d up = {0, 1, 0}, along = {0, 0, 2};
    RwFrameTranslate(middle, &along, rwCOMBINEREPLACE);
    RwFrameTranslate(leaf, &up, rwCOMBINEREPLACE);
    ExpectV3d(RwFrameGetLTM(leaf)->pos, 0, 1, 2);
    // Reading the leaf's world matrix has just brought it up to date, which makes the dirty checks
    // after the next move meaningful.
    EXPECT_FALSE(RwFrameDirty(leaf));

    // Turning the root carries both below it.
    RwFrameRotate(root, &kYAxis, 90.0f, rwCOMBINEREPLACE);
    EXPECT_TRUE(RwFrameDirty(middle));
    EXPECT_TRUE(RwFrameDirty(leaf));
    // The quarter turn about y takes z to x, so the leaf's (0, 1, 2) becomes (2, 1, 0).
    ExpectV3d(RwFrameGetLTM(leaf)->pos, 2, 1, 0);
    ExpectV3d(RwFrameGetLTM(leaf)->at, 1, 0, 0);
    ExpectV3d(RwFrameGetLTM(middle)->pos, 2, 0, 0);

    // A matrix written by hand counts once the frame is told.
    RwMatrix* m = RwFrameGetMatrix(root);
    m->pos = {10, 0, 0};
    RwMatrixUpdate(m);
    RwFrameUpdateObjects(root);
    // The root's new offset of 10 is added to the leaf's turned position: 2 + 10 = 12.
    ExpectV3d(RwFrameGetLTM(leaf)->pos, 12, 1, 0);

    // Destroying the middle frame makes the leaf a root of its own.
    RwFrameDestroy(middle);
    EXPECT_EQ(RwFrameGetParent(leaf), nullptr);
    // With no parent left, the leaf's world position is just its own translation.
    ExpectV3d(RwFrameGetLTM(leaf)->pos, 0, 1, 0);
    EXPECT_EQ(RwFrameCount(root), 1);
    RwFrameDestroy(root);
    RwFrameDestroy(leaf);
}

// Counting, updating, cloning and destroying must not recurse once per level, since a chain this
// long could exhaust the call stack.
TEST_F(KitFrameTest, DeepHierarchiesNeedNoDeepStack)
{
    // A chain as deep as a data file may describe.
    constexpr int kDepth = 100000;
    RwFrame* root = RwFrameCreate();
    RwFrame* leaf = root;
    RwV3d step = {0, 1, 0};
    for (int i = 1; i < kDepth; ++i)
    {
        RwFrame* next = RwFrameCreate();
        ASSERT_NE(next, nullptr);
        RwFrameTranslate(next, &step, rwCOMBINEREPLACE);
        RwFrameAddChild(leaf, next);
        leaf = next;
    }
    EXPECT_EQ(RwFrameCount(root), kDepth);
    // The root adds nothing and the other 99999 frames add 1 each. Whole numbers of this size are
    // exact in a float, so the small tolerance still holds.
    ExpectV3d(RwFrameGetLTM(leaf)->pos, 0, kDepth - 1, 0);
    RwFrameTranslate(root, &step, rwCOMBINEREPLACE);
    ExpectV3d(RwFrameGetLTM(leaf)->pos, 0, kDepth, 0);

    RwFrame* copy = RwFrameCloneHierarchy(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RwFrameCount(copy), kDepth);
    RwFrameDestroyHierarchy(copy);
    RwFrameDestroyHierarchy(root);
}

// An object hanging on a frame counts the times it is told its frame moved.
struct Hanger
{
    // This has to stay the first member, because CountSync casts the base pointer straight back to
    // a Hanger.
    RwObjectHasFrame base;
    int syncs;
};

RwObjectHasFrame* CountSync(RwObjectHasFrame* object)
{
    ++reinterpret_cast<Hanger*>(object)->syncs;
    return object;
}

TEST_F(KitFrameTest, AttachedObjectsLearnTheirFrameMoved)
{
    RwFrame* root = RwFrameCreate();
    RwFrame* child = RwFrameCreate();
    RwFrameAddChild(root, child);
    Hanger onChild = {}, onRoot = {};
    _rwObjectHasFrameInitialize(&onChild.base, rpATOMIC, CountSync);
    _rwObjectHasFrameInitialize(&onRoot.base, rpLIGHT, CountSync);
    _rwObjectHasFrameSetFrame(&onChild.base, child);
    _rwObjectHasFrameSetFrame(&onRoot.base, root);
    EXPECT_EQ(_rwObjectHasFrameGetFrame(&onChild.base), child);
    EXPECT_EQ(onChild.syncs, 1); // attaching tells it once
    // Reading the world matrix clears the dirty state left by linking and attaching. Otherwise the
    // next move would count as a repeat and notify nobody.
    RwFrameGetLTM(child);

    RwV3d move = {1, 0, 0};
    RwFrameTranslate(root, &move, rwCOMBINEPOSTCONCAT);
    EXPECT_EQ(onChild.syncs, 2);
    EXPECT_EQ(onRoot.syncs, 2);
    // Moving again before anyone looked tells nobody again.
    RwFrameTranslate(root, &move, rwCOMBINEPOSTCONCAT);
    EXPECT_EQ(onChild.syncs, 2);
    ExpectV3d(RwFrameGetLTM(child)->pos, 2, 0, 0);
    RwFrameTranslate(child, &move, rwCOMBINEPOSTCONCAT);
    // The child was read just before this move, so it is told again.
    EXPECT_EQ(onChild.syncs, 3);

    int seen = 0;
    RwFrameForAllObjects(
        root,
        [](RwObject* object, void* data)
        {
            ++*static_cast<int*>(data);
            EXPECT_EQ(object->type, rpLIGHT);
            return object;
        },
        &seen);
    // The walk covers only objects on the root itself, not the one on the child.
    EXPECT_EQ(seen, 1);

    // Destroying frames lets go of their objects.
    RwFrameDestroyHierarchy(root);
    EXPECT_EQ(_rwObjectHasFrameGetFrame(&onChild.base), nullptr);
    EXPECT_EQ(_rwObjectHasFrameGetFrame(&onRoot.base), nullptr);
}

// ---- Cloning with plug-in data -------------------------------------------------

struct BoneTag
{
    RwInt32 id;
    RwInt32 copies;
};
// Set by the clone test when it registers its plug-in. Tag and the data it returns are valid only
// after that.
RwInt32 g_TagOffset = -1;
int g_Copies = 0;
bool g_FailCopy = false;
RwFrame* g_DeepestSource = nullptr;
int g_ClonesFound = 0;

// Copies the id and counts one more copy, so a frame whose callback ran twice would show 2. When
// g_FailCopy is set, the third call fails, with some frames of the tree already copied and others
// not.
void* CopyBoneTag(void* dst, const void* src, RwInt32 offset, RwInt32)
{
    // Every copy exists before the first callback runs.
    if (_rwFrameGetClone(g_DeepestSource) != nullptr)
        ++g_ClonesFound;
    if (g_FailCopy && ++g_Copies > 2)
        return nullptr;
    const BoneTag* from = RWPLUGINOFFSETCONST(BoneTag, src, offset);
    BoneTag* to = RWPLUGINOFFSET(BoneTag, dst, offset);
    to->id = from->id;
    to->copies = from->copies + 1;
    return dst;
}

BoneTag* Tag(RwFrame* frame)
{
    return RWPLUGINOFFSET(BoneTag, frame, g_TagOffset);
}

TEST_F(KitFrameTest, CloneCopiesTheHierarchyAndItsPluginData)
{
    g_TagOffset = RwFrameRegisterPlugin(sizeof(BoneTag), 0x11E, nullptr, nullptr, CopyBoneTag);
    ASSERT_GE(g_TagOffset, 0);
    g_FailCopy = false;

    RwFrame* root = RwFrameCreate();
    RwFrame* a = RwFrameCreate();
    RwFrame* b = RwFrameCreate();
    RwFrame* grandchild = RwFrameCreate();
    RwFrameAddChild(root, a);
    RwFrameAddChild(root, b); // list: b, a
    RwFrameAddChild(a, grandchild);
    Tag(root)->id = 1000;
    Tag(a)->id = 1001;
    Tag(b)->id = 1002;
    Tag(grandchild)->id = 1005;
    RwV3d move = {0, 3, 0};
    RwFrameTranslate(a, &move, rwCOMBINEREPLACE);
    RwFrameTranslate(root, &move, rwCOMBINEREPLACE);

    g_DeepestSource = grandchild;
    g_ClonesFound = 0;
    RwFrame* copy = RwFrameCloneHierarchy(root);
    ASSERT_NE(copy, nullptr);
    // One callback runs for each of the four frames, and each one already found the clone of the
    // deepest frame.
    EXPECT_EQ(g_ClonesFound, 4);
    // The link from a source to its clone lasts only while the cloning runs.
    EXPECT_EQ(_rwFrameGetClone(grandchild), nullptr);
    EXPECT_EQ(RwFrameGetParent(copy), nullptr);
    EXPECT_EQ(RwFrameCount(copy), 4);
    EXPECT_EQ(Tag(copy)->id, 1000);
    // Fresh plug-in data is expected to be zero, so a single copy gives 1.
    EXPECT_EQ(Tag(copy)->copies, 1);
    RwFrame* first = copy->child;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Tag(first)->id, 1002); // order kept
    ASSERT_NE(first->next, nullptr);
    RwFrame* copyA = first->next;
    EXPECT_EQ(Tag(copyA)->id, 1001);
    ASSERT_NE(copyA->child, nullptr);
    EXPECT_EQ(Tag(copyA->child)->id, 1005);
    // The translation of 3 on the root and of 3 on its child add up to 6.
    ExpectV3d(RwFrameGetLTM(copyA->child)->pos, 0, 6, 0);
    EXPECT_NE(copyA->child, grandchild);
    EXPECT_EQ(Tag(copyA->child)->copies, 1);

    // The copy is independent of the original.
    RwFrameTranslate(copy, &move, rwCOMBINEPOSTCONCAT);
    ExpectV3d(RwFrameGetLTM(grandchild)->pos, 0, 6, 0);
    ExpectV3d(RwFrameGetLTM(copyA->child)->pos, 0, 9, 0);

    // A failing copy callback leaves nothing behind.
    g_FailCopy = true;
    g_Copies = 0;
    EXPECT_EQ(RwFrameCloneHierarchy(root), nullptr);
    // After the failure the source frames must not keep links to clones that are gone.
    EXPECT_EQ(_rwFrameGetClone(root), nullptr);
    g_FailCopy = false;

    RwFrameDestroyHierarchy(copy);
    RwFrameDestroyHierarchy(root);
}

} // namespace
