// Shared by the animation tests: the engine started on the counting memory
// table with every plug-in the game attaches, in the game's order.
#pragma once

#include <gtest/gtest.h>

#include "tests/platform/kit/objects_fixture.h"

namespace animtest
{

inline bool AttachPlugins()
{
    return RpWorldPluginAttach() && RpSkinPluginAttach() && RpSplinePluginAttach() &&
           RpCollisionPluginAttach() && RpMatFXPluginAttach() && RpHAnimPluginAttach() &&
           RpLODAtomicPluginAttach();
}

class AnimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RwEngineInit(&objtest::kCountingMemory, 0, 0));
        ASSERT_TRUE(AttachPlugins());
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(RwEngineStart());
        m_Baseline = objtest::g_Live;
    }

    void TearDown() override
    {
        EXPECT_EQ(objtest::g_Live, m_Baseline) << "allocations left behind";
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
    }

    int m_Baseline = 0;
};

// A rotation of `degrees` about the axis.
inline RtQuat Rotation(RwV3d axis, RwReal degrees)
{
    RtQuat q;
    RtQuatRotate(&q, &axis, degrees, rwCOMBINEREPLACE);
    return q;
}

// An animation of the standard scheme holding copies of the keys.
inline RpHAnimAnimation* MakeAnimation(const RpHAnimStdKeyFrame* keys, RwInt32 numKeys, RwReal duration)
{
    RpHAnimAnimation* animation = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, numKeys, 0, duration);
    if (animation)
    {
        auto* out = static_cast<RpHAnimStdKeyFrame*>(animation->pFrames);
        for (RwInt32 i = 0; i < numKeys; ++i)
        {
            out[i] = keys[i];
        }
    }
    return animation;
}

} // namespace animtest
