// The character's model and sequences, its channels and their blend.
#include "character/anim_char.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/tennis_app.h"
#include "tests/character/anim_char_fixture.h"

using namespace chartest;

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

// Tests drive a character through SetAnim, Process and the model calls, then look straight into
// its ring, channels and hierarchies. Key reads one bone of a hierarchy and ExpectSamePose
// compares two such bones, so an expected pose can be worked out by hand beside the one the
// character blended.
class CharacterAnimCharTest : public CFigureTest
{
protected:
    static const RpHAnimStdKeyFrame& Key(RpHAnimHierarchy* hierarchy, int32_t node)
    {
        // The reference points into the hierarchy's own frames, so it shows whatever pose was
        // written last. Copy the key frame to keep it across a Process call.
        return *static_cast<const RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(hierarchy, node));
    }

    // Rotation and translation are both compared by component. The sign is chosen once from the
    // dot product and applied to all four quaternion parts, since flipping them one at a time
    // would let different rotations pass.
    static void ExpectSamePose(const RpHAnimStdKeyFrame& actual, const RpHAnimStdKeyFrame& expected,
                               int32_t node)
    {
        // q and -q are the same rotation.
        const float sign = RtQuatDotProduct(&actual.q, &expected.q) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(actual.q.real, sign * expected.q.real, 1e-4f) << "node " << node;
        EXPECT_NEAR(actual.q.imag.x, sign * expected.q.imag.x, 1e-4f) << "node " << node;
        EXPECT_NEAR(actual.q.imag.y, sign * expected.q.imag.y, 1e-4f) << "node " << node;
        EXPECT_NEAR(actual.q.imag.z, sign * expected.q.imag.z, 1e-4f) << "node " << node;
        EXPECT_NEAR(actual.t.x, expected.t.x, 1e-4f) << "node " << node;
        EXPECT_NEAR(actual.t.y, expected.t.y, 1e-4f) << "node " << node;
        EXPECT_NEAR(actual.t.z, expected.t.z, 1e-4f) << "node " << node;
    }
};

TEST_F(CharacterAnimCharTest, TheRingHoldsFourChannelsAndTheOldestCountsFully)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    const int32_t sequences[] = {SEQ_RUN, SEQ_STROKE, SEQ_TOSS, SEQ_TURN};
    for (int32_t sequence : sequences)
        EXPECT_TRUE(character.SetAnim(sequence, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f));
    // Five sequences opened: the first went, the second is now the oldest.
    EXPECT_EQ(character.m_RingCount, 4);
    // m_RingFirst is the slot of the oldest channel. It moves on when a fifth sequence needs room,
    // so the oldest is not always slot 0.
    const CAnimChannel& oldest = character.m_Channels[character.m_RingFirst];
    EXPECT_EQ(oldest.m_Sequence, SEQ_RUN);
    // The run is now the base of the blend and has nothing beneath it to fade over, so it counts
    // with weight 1 even though no step has run since it was opened.
    EXPECT_EQ(oldest.m_Weight, 1.0f);
    EXPECT_EQ(character.m_Channels[character.GetCurrentChannel()].m_Sequence, SEQ_TURN);
    // A new channel starts its fade at 0. Its weight grows only in Process, which has not been
    // called here.
    EXPECT_EQ(character.m_Channels[character.GetCurrentChannel()].m_Weight, 0.0f);
    EXPECT_TRUE(character.m_Blending);
    EXPECT_EQ(m_File.m_Sequences[SEQ_RUN]->m_UseCount, 1);

    // Stopped, a new sequence takes the ring alone, without a cross-fade.
    character.Stop();
    // The arguments after the sequence are the start time, the speed and the blend time. The blend
    // time of 0.5 has no effect here, because a stopped character has no running pose to fade
    // from.
    character.SetAnim(SEQ_WAVE, 0.25f, 2.0f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(character.m_RingCount, 1);
    EXPECT_FALSE(character.m_Blending);
    const CAnimChannel& alone = character.m_Channels[character.GetCurrentChannel()];
    EXPECT_EQ(alone.m_Time, 0.25f);
    EXPECT_EQ(alone.m_Speed, 2.0f);
    EXPECT_EQ(alone.m_RangeEnd, FIGURE_SEQUENCE_DURATIONS[SEQ_WAVE]);
    // The wave was opened twice, by UseFigure and again just now. Its count stands at 2 although
    // its first channel left the ring earlier.
    EXPECT_EQ(m_File.m_Sequences[SEQ_WAVE]->m_UseCount, 2);
    character.Destroy();
}

TEST_F(CharacterAnimCharTest, AnInvalidSequenceFreezesTheCurrentChannel)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
    character.SetTriggerTime(0.3f);
    // One number below the range, the first one past its end and one far beyond. The first pass
    // does the work; the later ones show that a channel already frozen stays as it is.
    for (int32_t bad : {-1, static_cast<int32_t>(FIGURE_NUM_SEQUENCES), 100000})
    {
        // SetAnim reports success for a bad sequence as well, so its result does not tell whether
        // a new channel was opened.
        EXPECT_TRUE(character.SetAnim(bad, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f)) << bad;
        EXPECT_EQ(character.m_RingCount, 1);
        const CAnimChannel& current = character.m_Channels[character.GetCurrentChannel()];
        EXPECT_EQ(current.m_Sequence, SEQ_RUN);
        EXPECT_TRUE(current.m_Frozen);
        EXPECT_EQ(current.m_Weight, 1.0f);
        EXPECT_FALSE(character.m_Blending);
        // The trigger of 0.3 belonged to the sequence that was playing; -1 means that none is set.
        EXPECT_EQ(character.m_TriggerTime, -1.0f);
        // The number is kept as it was asked for, even if it is out of range, so m_LastSequence
        // must not be used as an index unchecked.
        EXPECT_EQ(character.m_LastSequence, bad);
    }
    // Stopped with an invalid sequence: an empty ring, but playing.
    character.Stop();
    // A stopped character has no running channel to freeze, so the ring ends up empty. Playing and
    // having a channel are separate states: the step below returns false while m_Playing is true.
    EXPECT_TRUE(character.SetAnim(-1, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(character.GetCurrentChannel(), -1);
    EXPECT_TRUE(character.m_Playing);
    EXPECT_FALSE(character.Process(FRAME));
    character.Destroy();
}

TEST_F(CharacterAnimCharTest, SequenceOperationsWithoutAChannelChangeNothing)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, -1);
    // The capture has to start before the calls. It is read once after all of them, so the lines
    // below are searched for in one common log.
    CCapturedTrace trace;
    character.AddAnim(SEQ_RUN, 0.5f);
    character.ReplaceAnim(SEQ_RUN);
    character.SetSkelBlendRatio(0.5f);
    character.SetStaticBlend();
    character.SetSpeed(2.0f);
    // Reading the time without a channel returns 0 and also writes a warning, which is why this
    // call comes before the log is taken.
    EXPECT_EQ(character.GetCurrentTime(), 0.0f);
    EXPECT_EQ(character.GetSequenceData(), nullptr);
    EXPECT_FALSE(character.AtPerfectShot(true));
    const std::string log = trace.Take();
    for (const char* line :
         {"WARNING!!! ANIM CHAR: AddAnim. CHANNEL -1\n", "WARNING!!! ANIM CHAR: ReplaceAnim. CHANNEL -1\n",
          "WARNING!!! ANIM CHAR: SetSkelBlendRatio. CHANNEL -1\n",
          "WARNING!!! ANIM CHAR: GetCurrentTime. CHANNEL -1\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(character.m_RingCount, 0);
    character.Destroy();
}

TEST_F(CharacterAnimCharTest, SpeedReplaceAndMixWorkOnTheCurrentChannel)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
    // The sequence's own scale multiplies the requested speed: 1.5 * 2.0 = 3.0. It is changed
    // before SetSpeed because the product is stored in the channel.
    m_File.m_Sequences[SEQ_RUN]->m_TimeScale = 1.5f;
    character.SetSpeed(2.0f);
    // The reference stays good for the rest of the test, as no later call opens a new channel;
    // they all work on this one.
    CAnimChannel& channel = character.m_Channels[character.GetCurrentChannel()];
    EXPECT_FLOAT_EQ(channel.m_Speed, 3.0f);

    character.AddAnim(SEQ_WALK, 0.25f);
    EXPECT_EQ(channel.m_SecondSequence, SEQ_WALK);
    EXPECT_EQ(channel.m_MixRatio, 0.25f);
    character.SetSkelBlendRatio(0.75f);
    EXPECT_EQ(channel.m_MixRatio, 0.75f);
    {
        CCapturedTrace trace;
        // A channel mixes two sequences at most. A third is refused with a message, and the second
        // one and its ratio stay untouched.
        character.AddAnim(SEQ_WAVE, 0.5f);
        EXPECT_NE(trace.Take().find("Cannot have more than 2 animation sequences in one channel\n"),
                  std::string::npos);
        EXPECT_EQ(channel.m_SecondSequence, SEQ_WALK);
        EXPECT_EQ(channel.m_MixRatio, 0.75f);
        // This channel belongs to no character and has no first sequence. There is nothing to mix
        // with, so the new sequence is refused rather than made the first.
        CAnimChannel idle;
        RpAtomic* atomic = character.m_Atomics[0];
        idle.AddSequence(atomic, SEQ_WAVE, 0.5f);
        EXPECT_NE(trace.Take().find("Cannot add extra animation sequences to an empty channel\n"),
                  std::string::npos);
        EXPECT_EQ(idle.m_SecondSequence, -1);
    }

    // The mixed pose is the blend of the two sequences by the ratio.
    character.Process(0.1f);
    // Each of the two sequences is posed in a hierarchy of its own, and the channel's m_pHierarchy
    // receives the blend of both.
    RpHAnimHierarchy* first = channel.m_pMixHierarchies[0];
    RpHAnimHierarchy* second = channel.m_pMixHierarchies[1];
    for (int32_t node : {FigureBoneIndex(1070), FigureBoneIndex(1051)})
    {
        RpHAnimStdKeyFrame expected;
        // A ratio of 0.75 means three quarters of the second sequence and one quarter of the
        // first.
        RpHAnimStdKeyFrameBlend(&expected, &Key(first, node), &Key(second, node), 0.75f);
        ExpectSamePose(Key(channel.m_pHierarchy, node), expected, node);
    }

    // Replacing the first sequence also drops the second and resets the ratio, so a mix has to be
    // added again afterwards.
    character.ReplaceAnim(SEQ_STROKE);
    EXPECT_EQ(channel.m_Sequence, SEQ_STROKE);
    EXPECT_EQ(channel.m_SecondSequence, -1);
    EXPECT_EQ(channel.m_MixRatio, 0.0f);
    EXPECT_EQ(channel.m_pHierarchy->currentAnim.pCurrentAnim, m_File.m_Sequences[SEQ_STROKE]->m_Animation);
    character.Destroy();
}

// The expected pose is built as a chain: it starts with the oldest channel, and each newer one is
// blended over the result so far by its own weight. Rings of two, three and four channels are
// tried.
TEST_F(CharacterAnimCharTest, TheCascadeBlendsEachChannelOverTheOnesBefore)
{
    const float weights[] = {1.0f, 0.3f, 0.0f, 0.6f}; // channel 0 always counts fully
    const int32_t sequences[] = {SEQ_WAVE, SEQ_RUN, SEQ_STROKE, SEQ_TOSS};
    for (int32_t count = 2; count <= 4; ++count)
    {
        CAnimChar character;
        UseFigure(&character, FIGURE_CHAR_FIRST, sequences[0]);
        // The blend time of 100 s keeps the fades open, so that every channel stays in the ring.
        // The start times 0.1, 0.2 and 0.3 give the channels different poses.
        for (int32_t k = 1; k < count; ++k)
            character.SetAnim(sequences[k], 0.1f * static_cast<float>(k), 1.0f, 100.0f, 0.0f, 0.0f);
        // The weights are written by hand, counted from the oldest channel and wrapped with % 4,
        // because ring order need not match slot order.
        for (int32_t k = 1; k < count; ++k)
            character.m_Channels[(character.m_RingFirst + k) % 4].m_Weight = weights[k];
        // A step without time poses every channel where it stands.
        character.Process(0.0f);
        ASSERT_EQ(character.m_RingCount, count);
        for (int32_t node = 0; node < FIGURE_NUM_BONES; ++node)
        {
            // A copy, not a reference: the loop below writes into it and must leave the channel's
            // own frames alone.
            RpHAnimStdKeyFrame expected = Key(character.m_Channels[character.m_RingFirst].m_pHierarchy, node);
            for (int32_t k = 1; k < count; ++k)
            {
                // The result so far is copied because the blend writes to the same key frame it
                // would otherwise be reading from.
                const RpHAnimStdKeyFrame source = expected;
                // With four channels the weights 0.3, 0 and 0.6 leave the translation 0.6 of the
                // toss, 0.4 * 0.3 = 0.12 of the run, 0.4 * 0.7 = 0.28 of the wave and nothing of
                // the stroke.
                RpHAnimStdKeyFrameBlend(
                    &expected, &source,
                    &Key(character.m_Channels[(character.m_RingFirst + k) % 4].m_pHierarchy, node),
                    weights[k]);
            }
            ExpectSamePose(Key(character.m_pSkinHierarchy, node), expected, node);
        }
        character.Destroy();
    }
}

TEST_F(CharacterAnimCharTest, CopyPoseByNodeIdMatchesBonesAcrossOrders)
{
    // The two skeletons share only IDs 7 and 9, and in a different order, so a copy by position
    // would give wrong values in the first case.
    const RwInt32 idsIn[3] = {7, 8, 9};
    const RwInt32 idsOut[4] = {9, 5, 7, 6};
    RpHAnimHierarchy* in = RpHAnimHierarchyCreate(3, nullptr, idsIn, 0, sizeof(RpHAnimStdKeyFrame));
    RpHAnimHierarchy* out = RpHAnimHierarchyCreate(4, nullptr, idsOut, 0, sizeof(RpHAnimStdKeyFrame));
    // The x values 1, 2 and 3 mark the source nodes 7, 8 and 9, so each value shows which node it
    // came from.
    for (int32_t i = 0; i < 3; ++i)
        static_cast<RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(in, i))->t = {
            static_cast<float>(i + 1), 0, 0};
    CAnimChar::CopyPoseByNodeID(out, in);
    EXPECT_EQ(Key(out, 0).t.x, 3.0f); // ID 9
    EXPECT_EQ(Key(out, 1).t.x, 0.0f); // ID 5: not in the source
    EXPECT_EQ(Key(out, 2).t.x, 1.0f); // ID 7
    EXPECT_EQ(Key(out, 3).t.x, 0.0f);

    // The same node count copies node by node.
    const RwInt32 idsSame[3] = {9, 8, 7};
    // The IDs are reversed on purpose. With equal counts they are not looked at: node 0 has ID 9
    // here but gets the 1 of ID 7, where a match by ID would give 3. Skeletons of equal size must
    // therefore share their node order.
    RpHAnimHierarchy* same = RpHAnimHierarchyCreate(3, nullptr, idsSame, 0, sizeof(RpHAnimStdKeyFrame));
    CAnimChar::CopyPoseByNodeID(same, in);
    EXPECT_EQ(Key(same, 0).t.x, 1.0f);
    EXPECT_EQ(Key(same, 2).t.x, 3.0f);
    // Without a destination the copy must return without doing anything.
    CAnimChar::CopyPoseByNodeID(nullptr, in);
    for (RpHAnimHierarchy* hierarchy : {in, out, same})
        RpHAnimHierarchyDestroy(hierarchy);
}

TEST_F(CharacterAnimCharTest, SetCharacterClampsTheIndexBeforeItChoosesAModel)
{
    CAnimChar character;
    character.m_pCharFile = &m_File;
    {
        CCapturedTrace trace;
        // A name that is not found is reported, and the character still gets a model, the same one
        // that index -1 gives below.
        character.SetCharacter("NOBODY");
        EXPECT_NE(trace.Take().find("Unable to find char file NOBODY\n"), std::string::npos);
    }
    EXPECT_EQ(character.m_CharacterIndex, FIGURE_CHAR_SECOND);
    EXPECT_TRUE(character.HasModel());
    // One reference was there before; the character adds the second when it takes the model.
    EXPECT_EQ(m_File.m_Characters[FIGURE_CHAR_SECOND]->m_RefCount, 2);
    // An index past the end becomes 0 and a negative one becomes the last character: 2 and 7 give
    // 0, -1 and -5 give 1.
    const struct
    {
        int32_t m_Asked;
        int32_t m_Chosen;
    } cases[] = {{2, 0}, {-1, 1}, {-5, 1}, {0, 0}, {7, 0}};
    for (const auto& c : cases)
    {
        character.SetCharacter(c.m_Asked);
        EXPECT_EQ(character.m_CharacterIndex, c.m_Chosen) << c.m_Asked;
        EXPECT_TRUE(character.HasModel());
    }
    // The last case left the first character selected, so this is a real switch: the old model's
    // reference is given back and the new one's is taken.
    character.SetCharacter("second");
    EXPECT_EQ(character.m_CharacterIndex, FIGURE_CHAR_SECOND);
    EXPECT_EQ(m_File.m_Characters[FIGURE_CHAR_FIRST]->m_RefCount, 1);
    EXPECT_EQ(m_File.m_Characters[FIGURE_CHAR_SECOND]->m_RefCount, 2);
    character.Destroy();
    EXPECT_EQ(m_File.m_Characters[FIGURE_CHAR_SECOND]->m_RefCount, 1);

    // A file without characters selects nothing.
    CCharFile empty;
    // With no characters there is no index to fall back on, so neither a name nor a number may
    // select one, and the index stays at -1.
    CAnimChar nobody;
    nobody.m_pCharFile = &empty;
    nobody.SetCharacter("FIGURE");
    nobody.SetCharacter(0);
    EXPECT_EQ(nobody.m_CharacterIndex, -1);
    EXPECT_FALSE(nobody.HasModel());
}

// The model arrives in two stages: the app's queue loads it into the file, and the character's
// next Process builds its own from that. Until then the character can be given sequences but
// cannot step.
TEST_F(CharacterAnimCharTest, AQueuedModelIsBuiltByALaterStep)
{
    CCharFile file;
    ASSERT_TRUE(OpenFigure(&file, false));
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    app->m_MoveSetFile = &file;
    app->m_LoadAtOnce = 1; // one step of the queue at a time
    {
        // Both characters live in this inner scope, so they are gone before the file that they
        // point to.
        CAnimChar character;
        character.m_pCharFile = &file;
        character.SetCharacter(FIGURE_CHAR_FIRST);
        EXPECT_FALSE(character.HasModel());
        ASSERT_EQ(app->GetLoadQueueLength(), 1);
        // The entry carries an id that is not 0; it is needed again to take an entry back out of
        // the queue.
        EXPECT_NE(app->GetLoadQueueEntry(0).m_Parameter, 0);
        // The channel is opened while there is no skeleton to pose. It keeps its sequence and is
        // given the animation once the model is built.
        character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        character.Play(EAnimPlayMode::Forward);
        EXPECT_FALSE(character.Process(FRAME));
        EXPECT_FALSE(character.HasModel());
        // Materials look up their textures by name in the current dictionary while a model is
        // read, so it has to be set before the queue runs.
        RwTexDictionarySetCurrent(m_ModelTextures);
        app->ProcessLoadingQueue(true);
        ASSERT_TRUE(file.m_Characters[FIGURE_CHAR_FIRST]->IsLoaded());
        EXPECT_TRUE(character.Process(FRAME));
        EXPECT_TRUE(character.HasModel());
        // The channel opened before the model got its animation with it.
        const CAnimChannel& channel = character.m_Channels[character.GetCurrentChannel()];
        EXPECT_EQ(channel.m_pHierarchy->currentAnim.pCurrentAnim, file.m_Sequences[SEQ_RUN]->m_Animation);
        EXPECT_GT(channel.m_Time, 0.0f);

        // A second character queues under another id.
        CAnimChar other;
        other.m_pCharFile = &file;
        other.SetCharacter(FIGURE_CHAR_SECOND);
        ASSERT_EQ(app->GetLoadQueueLength(), 1);
        // An entry is removed by file, id and character index together. Doing so here empties the
        // queue before the second character goes out of scope.
        app->UnqueueCharacterModel(&file, app->GetLoadQueueEntry(0).m_Parameter, FIGURE_CHAR_SECOND);
        EXPECT_EQ(app->GetLoadQueueLength(), 0);
    }
    // The file is local to this test, so the app must not keep a pointer to it after the test
    // returns.
    app->m_MoveSetFile = nullptr;
}

TEST_F(CharacterAnimCharTest, DestroyFreesEverythingAndMayBeCalledAgain)
{
    // Counted after the fixture is set up, so the comparisons below cover only what the characters
    // allocate.
    const size_t before = assets_test::LiveAllocations();
    {
        CAnimChar character;
        UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
        character.SetAnim(SEQ_WAVE, 0.0f, 1.0f, 0.3f, 0.0f, 0.0f);
        RpClump* racket = MakeRacketClump();
        character.SetHeldClump(racket, EHeldProp::Racket);
        // The same clump is given again for another hold without being taken away first, so
        // whatever the first hold allocated must also be gone after Destroy.
        character.SetHeldClump(racket, EHeldProp::TwoHands);
        // The test drops its clump straight away, yet PlaceHeldClump is still called later. The
        // character therefore must not depend on the caller's clump staying alive.
        RpClumpDestroy(racket);
        character.StartRecording(0);
        character.Process(FRAME);
        character.PlaceHeldClump();
        EXPECT_GT(assets_test::LiveAllocations(), before);
        character.Destroy();
        EXPECT_EQ(assets_test::LiveAllocations(), before);
        EXPECT_FALSE(character.HasModel());
        EXPECT_EQ(character.GetReplay(), nullptr);
        EXPECT_EQ(character.m_RingCount, 0);
        EXPECT_EQ(m_File.m_Characters[FIGURE_CHAR_FIRST]->m_RefCount, 1);
        // The second call finds a character that is already empty and must not release anything
        // twice.
        character.Destroy();
    }
    {
        // The destructor destroys a character that is still built.
        CAnimChar character;
        UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
        // There is no Destroy call in this block. The count is taken after the closing brace, when
        // the destructor has run.
        character.Process(FRAME);
    }
    EXPECT_EQ(assets_test::LiveAllocations(), before);
    EXPECT_EQ(m_File.m_Characters[FIGURE_CHAR_FIRST]->m_RefCount, 1);
}

TEST_F(CharacterAnimCharTest, AStrokeIsAtItsContactFromTheWindowOn)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_STROKE);
    CAnimChannel& channel = character.m_Channels[character.GetCurrentChannel()];
    // With a window of 0.09 the cases lie 0.01 to either side of its start: contact - 0.10 is too
    // early for both questions, contact - 0.08 passes only the windowed one. From the contact on
    // both are true, and they stay true 0.2 later.
    const float window = 0.09f;
    const struct
    {
        float m_Time;
        bool m_Plain;
        bool m_Windowed;
    } cases[] = {
        {0.0f, false, false},
        {FIGURE_STROKE_CONTACT - window - 0.01f, false, false},
        {FIGURE_STROKE_CONTACT - window + 0.01f, false, true},
        {FIGURE_STROKE_CONTACT, true, true},
        {FIGURE_STROKE_CONTACT + 0.2f, true, true},
    };
    for (const auto& c : cases)
    {
        // The time is written into the channel directly, so each case lands on its moment without
        // stepping there.
        channel.m_Time = c.m_Time;
        EXPECT_EQ(character.AtPerfectShot(false), c.m_Plain) << c.m_Time;
        EXPECT_EQ(character.AtPerfectShot(true), c.m_Windowed) << c.m_Time;
    }
    // Only strokes have a contact moment.
    character.SetAnim(SEQ_RUN, FIGURE_STROKE_CONTACT, 1.0f, 0.0f, 0.0f, 0.0f);
    // The run was started at the stroke's contact time, so the answer can only come from the kind
    // of sequence and not from the time.
    EXPECT_FALSE(character.AtPerfectShot(true));
    character.Destroy();
}

TEST_F(CharacterAnimCharTest, AFaceNeedsAValidSequenceAndAHeadBone)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
    EXPECT_TRUE(character.SetFacialAnim(SEQ_FACE, 2.0f, 0.1f));
    EXPECT_EQ(character.m_pFacialAnimation, m_File.m_Sequences[SEQ_FACE]->m_Animation);
    EXPECT_EQ(character.m_pFacialHierarchy->currentAnim.pCurrentAnim, character.m_pFacialAnimation);
    EXPECT_EQ(character.m_pFacialHierarchy->numNodes, 3);
    // Numbers outside the file are refused and the face that was set stays. -1 is no error: it
    // takes the face away.
    EXPECT_FALSE(character.SetFacialAnim(FIGURE_NUM_SEQUENCES, 1.0f, 0.0f));
    EXPECT_FALSE(character.SetFacialAnim(-2, 1.0f, 0.0f));
    EXPECT_EQ(character.m_FacialSequence, SEQ_FACE);
    EXPECT_TRUE(character.SetFacialAnim(-1, 3.0f, 0.4f));
    EXPECT_EQ(character.m_pFacialAnimation, nullptr);
    EXPECT_EQ(character.m_FacialSequence, -1);
    // Taking the face away ignores the other arguments: speed and time go back to 1 and 0, not to
    // the 3.0 and 0.4 that were passed.
    EXPECT_EQ(character.m_FacialSpeed, 1.0f);
    EXPECT_EQ(character.m_FacialTime, 0.0f);
    EXPECT_TRUE(character.UpdateLookAt(nullptr));
    character.Destroy();

    // A skeleton whose head bone has another ID has no face and no look-at.
    RpHAnimHierarchy* skeleton = m_File.m_Characters[FIGURE_CHAR_FIRST]->m_Hierarchy;
    // The ID is changed in the file's own model, before the character is built from it. The last
    // line of the test puts it back.
    skeleton->pNodeInfo[FigureBoneIndex(BONE_HEAD)].nodeID = 999;
    CAnimChar headless;
    UseFigure(&headless, FIGURE_CHAR_FIRST, SEQ_RUN);
    EXPECT_TRUE(headless.HasModel());
    EXPECT_EQ(headless.m_pFacialHierarchy, nullptr);
    EXPECT_FALSE(headless.SetFacialAnim(SEQ_FACE, 1.0f, 0.0f));
    EXPECT_FALSE(headless.UpdateLookAt(nullptr));
    EXPECT_TRUE(headless.Process(FRAME));
    headless.Destroy();
    skeleton->pNodeInfo[FigureBoneIndex(BONE_HEAD)].nodeID = BONE_HEAD;
}

TEST_F(CharacterAnimCharTest, AFaceSetBeforeTheModelIsRestoredWhenItIsBuilt)
{
    CAnimChar character;
    character.m_pCharFile = &m_File;
    // Accepted although there is no skeleton yet: the sequence and its time are remembered, and
    // SetCharacter applies them to the face hierarchy it builds.
    EXPECT_TRUE(character.SetFacialAnim(SEQ_FACE, 1.0f, 0.2f));
    character.SetCharacter(FIGURE_CHAR_FIRST);
    ASSERT_NE(character.m_pFacialHierarchy, nullptr);
    EXPECT_EQ(character.m_pFacialHierarchy->currentAnim.pCurrentAnim,
              m_File.m_Sequences[SEQ_FACE]->m_Animation);
    EXPECT_FLOAT_EQ(character.m_pFacialHierarchy->currentAnim.currentTime, 0.2f);
    character.Destroy();
}

TEST_F(CharacterAnimCharTest, TheBaseLooksAlongTheHeadsUpAxis)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
    // A step of 0.0 poses the skeleton without moving the sequence; the look-at reads the head
    // from that pose.
    character.Process(0.0f);
    // Upright, the head's up axis is vertical: pitch 90.
    ASSERT_TRUE(character.UpdateLookAt(nullptr));
    EXPECT_NEAR(character.m_LookPitch, 90.0f, 0.5f);
    // Tipped forward by 90 degrees, the head's up axis points along +z.
    RwFrame* root = character.GetFrame();
    const RwV3d x = {1.0f, 0.0f, 0.0f};
    // The rotation replaces the root's matrix. Turning 90 degrees about +x takes the up vector (0,
    // 1, 0) to (0, 0, 1), which is level and straight ahead, so heading and pitch both come out as
    // 0.
    RwFrameRotate(root, &x, 90.0f, rwCOMBINEREPLACE);
    ASSERT_TRUE(character.UpdateLookAt(nullptr));
    EXPECT_NEAR(character.m_LookHeading, 0.0f, 0.5f);
    EXPECT_NEAR(character.m_LookPitch, 0.0f, 0.5f);
    // No name was given to this character, so GetName returns the default text and not an empty
    // one.
    EXPECT_STREQ(character.GetName(), "Unnamed");
    character.Destroy();
}
} // namespace
