// The menus' player figures (ZULPLAYER, ZULPLAYERLOW) on the test figure.
#include <gtest/gtest.h>

#include "assets/sequence_data.h"
#include "frontend/menu_character.h"
#include "frontend/menu_model.h"
#include "player/player_sequences.h"
#include "tests/frontend/menu_figure_fixture.h"

namespace
{

using MenuPlayerTest = CMenuFigureTest;

// The two figures differ in type, name, placing and IMAGE, so each value checked later can be
// traced to one script line. 2P has no IMAGE line and OTHER has no POSITION3D line, which leaves
// those to the defaults.
const char* const kFigures = "MENU MAIN\nOBJECT ZULPLAYER 2P\nPOSITION3D 0, 0, -5\nEND\n"
                             "OBJECT ZULPLAYERLOW OTHER\nIMAGE 7\nROTATION3D 0, 45, 0\nEND\n"
                             "OBJECT IMAGE3D CUP\nIMAGE NOSUCHCUP\nEND\nEND\n";

// The detail can be read as soon as the page is entered, but the characters come into being only
// with the first frame, so everything asked of GetCharacter() must follow Frame().
TEST_F(MenuPlayerTest, FiguresAreMadeOnFirstUseWithTheirDetailNumberAndEntry)
{
    Enter(kFigures, "MAIN");
    CMenuPlayer* two = Figure("2P");
    CMenuPlayer* other = Figure("OTHER");
    ASSERT_NE(two, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(two->GetDetail(), 2);
    EXPECT_EQ(other->GetDetail(), 0);
    Frame();
    ASSERT_TRUE(two->IsMade());
    EXPECT_TRUE(two->HasModel());
    EXPECT_EQ(two->GetCharacter()->m_PlayerNumber, 2);
    EXPECT_EQ(other->GetCharacter()->m_PlayerNumber, 0);
    // No entry given: roster entry 2; IMAGE 7 gives 7.
    EXPECT_EQ(two->GetPlayerId(), MENU_PLAYER_DEFAULT_ID);
    EXPECT_EQ(two->GetCharacter()->GetRosterRecord(), &m_App->GetPlayerRecord(2));
    EXPECT_EQ(other->GetCharacter()->GetRosterRecord(), &m_App->GetPlayerRecord(7));
    // Only the middle number of ROTATION3D, the turn about y in degrees, is looked for in the
    // character.
    EXPECT_FLOAT_EQ(other->GetCharacter()->m_RotationOffset, 45.0f);
    EXPECT_FLOAT_EQ(two->GetCharacter()->m_StartPosition.z, -5.0f);
    EXPECT_TRUE(two->GetCharacter()->IsComputerControlled());
    EXPECT_EQ(two->GetCharacter()->GetController(), -1);
    // The trophy flag without a loaded cup: the figure holds its racket.
    EXPECT_EQ(two->GetCharacter()->m_HeldPropKind, EHeldProp::Racket);
}

TEST_F(MenuPlayerTest, TheTrophyFlagWithoutALoadedCupKeepsTheRacket)
{
    Enter(kFigures, "MAIN");
    // The flag goes up before the first frame because that frame makes the figure and decides what
    // it holds. It is taken down again before the check, since gc_Frontend is shared and the flag
    // would otherwise reach later tests.
    gc_Frontend.m_TrophyFlag = true;
    Frame();
    gc_Frontend.m_TrophyFlag = false;
    EXPECT_EQ(Figure("2P")->GetCharacter()->m_HeldPropKind, EHeldProp::Racket);
}

// A new entry goes to a made figure at once while it is visible and is only
// stored while it is hidden; allocating resources forgets the entry.
TEST_F(MenuPlayerTest, AnEntryChangesTheMadeFigureOnlyWhileItIsVisible)
{
    Enter(kFigures, "MAIN");
    CMenuPlayer* figure = Figure("2P");
    Frame();
    figure->SetPlayerId(7);
    EXPECT_EQ(figure->GetCharacter()->GetRosterRecord(), &m_App->GetPlayerRecord(7));
    figure->SetVisible(false);
    figure->SetPlayerId(9);
    EXPECT_EQ(figure->GetPlayerId(), 9);
    // The stored entry is already 9, but the hidden figure still wears record 7 from the change
    // made while it was visible.
    EXPECT_EQ(figure->GetCharacter()->GetRosterRecord(), &m_App->GetPlayerRecord(7));
    figure->AllocateResources();
    EXPECT_EQ(figure->GetCharacter(), nullptr);
    EXPECT_EQ(figure->GetPlayerId(), -1);
    // CALL 1 destroys and forbids the figure; CALL 0 allows it again.
    figure->SetVisible(true);
    figure->Call(1);
    // The character is already gone after AllocateResources, so the effect of CALL 1 shows only in
    // this frame, which would otherwise make a new figure.
    Frame();
    EXPECT_EQ(figure->GetCharacter(), nullptr);
    EXPECT_FALSE(figure->HasModel());
    figure->Call(0);
    Frame();
    EXPECT_TRUE(figure->HasModel());
}

// A position replaces the home as long as the home's x is 0. Here (0, 1, 2) gives way to (0, 3, 4)
// and that to (5, 6, 7); the x of 5 then fixes the home, and (8, 9, 10) only moves the figure.
TEST_F(MenuPlayerTest, TheFirstPositionWithXZeroIsTheHome)
{
    Enter(kFigures, "MAIN");
    CMenuPlayer* figure = Figure("OTHER");
    figure->SetPosition(0.0f, 1.0f, 2.0f);
    figure->SetPosition(0.0f, 3.0f, 4.0f);
    EXPECT_FLOAT_EQ(figure->GetHomePosition().y, 3.0f); // the home x is still 0
    figure->SetPosition(5.0f, 6.0f, 7.0f);
    figure->SetPosition(8.0f, 9.0f, 10.0f);
    EXPECT_FLOAT_EQ(figure->GetHomePosition().x, 5.0f);
    EXPECT_FLOAT_EQ(figure->GetHomePosition().z, 7.0f);
}

// Idle variety plays the middle 1.5 s of a stroke: 2.5 s from 0.5 to 2.0.
TEST_F(MenuPlayerTest, IdleVarietyPlaysTheMiddleOfARandomStroke)
{
    for (int32_t sequence : MENU_IDLE_VARIETY)
    {
        const int32_t index = GetPlayerSequenceIndex(sequence);
        // A negative index means the sequence has no place in the player map, and it must not be
        // used to index the file's sequences.
        if (index < 0)
            continue;
        // Every stroke gets the same times, so the expected range holds whichever one the random
        // draw picks.
        m_File.m_Sequences[static_cast<size_t>(index)]->m_StartTime = 0.0f;
        m_File.m_Sequences[static_cast<size_t>(index)]->m_EndTime = 2.5f;
    }
    CMenuCharacter character(&m_File);
    character.SetCharacter(chartest::FIGURE_CHAR_FIRST);
    character.m_IdleVariety = true;
    for (int draw = 0; draw < 5; ++draw)
    {
        const int32_t before = character.GetSeq();
        EXPECT_TRUE(character.OnEndOfSequence(-1));
        // A draw must not return the stroke already playing, even though the table holds some
        // numbers twice.
        EXPECT_NE(character.GetSeq(), before);
        EXPECT_NE(std::find(MENU_IDLE_VARIETY.begin(), MENU_IDLE_VARIETY.end(), character.GetSeq()),
                  MENU_IDLE_VARIETY.end());
        EXPECT_FLOAT_EQ(character.m_SeqRangeStart, 0.5f);
        EXPECT_FLOAT_EQ(character.m_SeqRangeEnd, 2.0f);
    }
    // With no stroke to play, the draw ends after trying every entry.
    FreePlayerSequenceMaps();
    // With the maps freed no number finds a sequence. The call must still return true and leave
    // the current sequence alone instead of drawing for ever.
    const int32_t playing = character.GetSeq();
    EXPECT_TRUE(character.OnEndOfSequence(-1));
    EXPECT_EQ(character.GetSeq(), playing);
}

TEST_F(MenuPlayerTest, TheIdleTableHoldsTheStrokesNumbers)
{
    // 70 and 72 each stand in the table twice; the order and the repeats are part of what is
    // compared.
    constexpr int32_t kNumbers[29] = {72, 63, 64, 65, 108, 109, 110, 66, 67, 68, 69, 70, 71, 72, 55,
                                      70, 73, 75, 76, 136, 77,  78,  79, 82, 83, 84, 85, 86, 87};
    for (size_t i = 0; i < MENU_IDLE_VARIETY.size(); ++i)
        EXPECT_EQ(MENU_IDLE_VARIETY[i], kNumbers[i]) << i;
}

TEST_F(MenuPlayerTest, TheHeightBouncesBetweenNothingAndFull)
{
    Enter(kFigures, "MAIN");
    CMenuPlayer* figure = Figure("2P");
    Frame();
    // The scale belongs to the character, so it can be set only after a frame has made it. A step
    // of 0.1 from 0.95 would reach 1.05, above full height, so that frame only turns the speed
    // round and the height stays. The next frame takes the step down to 0.85.
    figure->GetCharacter()->m_Scale.y = 0.95f;
    figure->SetScaleSpeed(6.0f); // 0.1 a frame
    Frame();
    EXPECT_FLOAT_EQ(figure->GetScaleSpeed(), -6.0f);
    EXPECT_NEAR(figure->GetCharacter()->m_Scale.y, 0.95f, 1e-5f);
    Frame();
    EXPECT_NEAR(figure->GetCharacter()->m_Scale.y, 0.85f, 1e-5f);
}

} // namespace
