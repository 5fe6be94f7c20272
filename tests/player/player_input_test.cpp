// Human control through the fake keyboard, a pad of the default player-1
// keys and the player's action map: the layouts' shot buttons, the stick and
// its limits, presses, the serve's speed and aim, the rally's shot kinds,
// walk and swing aim, and the server's readiness.
#include "player/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "app/tennis_app.h"
#include "character/ball_boy.h"
#include "controls/input_devices.h"
#include "controls/psx_pad.h"
#include "court/court.h"
#include "match/game_state.h"
#include "platform/input/input.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
constexpr float FRAME = 1.0f / 60.0f;
// A key held this many frames gives the full pressure 255.
constexpr int32_t FULL = 16;

class PlayerInputTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        SetInputSystem(&m_System);
        ASSERT_TRUE(InitializeKeyboard());
        m_Pad.SetDefaultBindings(0, false);
        gc_GameState.SetGameMode(2);
    }

    void TearDown() override
    {
        ShutdownInput();
        SetInputSystem(nullptr);
        CPlayerFigureTest::TearDown();
    }

    // A human at end 0 at `at` in `mode`.
    std::unique_ptr<CPlayer> Human(const RwV3d& at, int32_t mode)
    {
        auto player = MakePlayer();
        player->SetComputerControlled(false);
        player->SetCourtEnd(0);
        player->SetPosition(at);
        player->m_StandPosition = at;
        player->bDoneCalculation = false;
        player->m_Mode = mode;
        return player;
    }

    // A server in the middle of its serve.
    std::unique_ptr<CPlayer> Server()
    {
        auto player = Human({2.0f, 0.0f, 12.45f}, modeSERVING);
        player->SetState(stateSERVING);
        player->m_ServeMeterSpeed = 2.0f;
        return player;
    }

    // Input steps with exactly these keys held.
    void Hold(CPlayer& player, std::initializer_list<uint8_t> keys, int32_t frames, CPSXPad* pad = nullptr)
    {
        CPSXPad& used = pad ? *pad : m_Pad;
        for (int32_t i = 0; i < frames; ++i)
        {
            m_System.ReleaseAllKeys();
            for (uint8_t key : keys)
                m_System.SetKey(key, true);
            PollInput();
            used.Read();
            player.ProcessInput(FRAME, &used);
        }
    }

    input::FakeSystem m_System;
    CPSXPad m_Pad;
};

// Layouts 0..3 put the four shot buttons on other pad inputs; a player's
// layout comes from its pad when its controller is set. At the serve the
// buttons give shot types 1..4; a key of no shot button stops nothing.
TEST_F(PlayerInputTest, EachLayoutPutsTheShotButtonsOnItsKeys)
{
    const struct
    {
        int32_t m_Layout;
        uint8_t m_Key;
        int32_t m_Type; // 0: no shot button
    } cases[] = {
        {0, input::kKeyX, 1}, {0, input::kKeyZ, 2},      {0, input::kKeyReturn, 3}, {0, input::kKeyC, 4},
        {1, input::kKeyC, 1}, {1, input::kKeyDelete, 1}, {1, input::kKeyReturn, 2}, {1, input::kKeyZ, 3},
        {1, input::kKeyX, 4}, {2, input::kKeyZ, 1},      {2, input::kKeyX, 2},      {2, input::kKeyReturn, 3},
        {2, input::kKeyC, 4}, {3, input::kKeyReturn, 1}, {3, input::kKeyC, 1},      {3, input::kKeyDelete, 2},
        {3, input::kKeyZ, 0}, {3, input::kKeyX, 0},
    };
    CPSXPad& pad = GetTennisApp()->m_Pads[0];
    pad.SetDefaultBindings(0, false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.m_Layout << " key " << int{c.m_Key});
        auto player = Server();
        pad.SetControlLayout(c.m_Layout);
        player->SetController(0);
        player->m_ShotType = 0;
        Hold(*player, {c.m_Key}, 1, &pad);
        EXPECT_EQ(player->m_ShotType, c.m_Type);
        EXPECT_EQ(player->m_ServeMeterSpeed, c.m_Type == 0 ? 2.0f : 0.0f);
        Hold(*player, {}, 2, &pad);
    }
}

// The stick: right minus left and down minus up over 255, both negated with
// inverted controls; seen through the serve's aim (SERVE rating 1.0).
TEST_F(PlayerInputTest, TheStickIsTheDifferenceOfItsDirections)
{
    const struct
    {
        std::initializer_list<uint8_t> m_Keys;
        bool m_Invert;
        float m_X;
        float m_Z;
    } cases[] = {
        {{input::kKeyRight}, false, 1.25f, 0.0f},
        {{input::kKeyRight}, true, -1.25f, 0.0f},
        {{input::kKeyUp, input::kKeyDown}, false, 0.0f, 0.0f},
        {{input::kKeyLeft, input::kKeyUp}, false, -1.25f, -2.0f},
        {{input::kKeyLeft, input::kKeyUp}, true, 1.25f, 2.0f},
    };
    for (const auto& c : cases)
    {
        auto player = Server();
        player->SetInvertControls(c.m_Invert);
        Hold(*player, c.m_Keys, FULL);
        EXPECT_FLOAT_EQ(player->m_AimOffset.x, c.m_X);
        EXPECT_FLOAT_EQ(player->m_AimOffset.z, c.m_Z);
        Hold(*player, {}, FULL);
    }
}

// The serve's aim follows the stick outward and holds when it comes back.
TEST_F(PlayerInputTest, TheServeAimRatchets)
{
    auto player = Server();
    Hold(*player, {input::kKeyRight}, 8); // 128 of 255
    EXPECT_FLOAT_EQ(player->m_AimOffset.x, 128.0f / 255.0f * 1.25f);
    Hold(*player, {input::kKeyRight}, FULL);
    EXPECT_FLOAT_EQ(player->m_AimOffset.x, 1.25f);
    Hold(*player, {}, 2);
    EXPECT_FLOAT_EQ(player->m_AimOffset.x, 1.25f) << "held while the stick comes back";
    Hold(*player, {}, FULL);
    Hold(*player, {input::kKeyLeft}, FULL);
    EXPECT_FLOAT_EQ(player->m_AimOffset.x, -1.25f);
}

// A press at the full meter serves at 133 km/h with its button's shot type.
TEST_F(PlayerInputTest, AServePressStopsTheMeter)
{
    auto player = Server();
    player->m_ServeMeter = 53.0f;
    player->bAutoServe = true;
    Hold(*player, {input::kKeyReturn}, 1);
    EXPECT_FLOAT_EQ(player->m_ServeSpeed, 133.0f);
    EXPECT_EQ(player->m_ServeMeterSpeed, 0.0f);
    EXPECT_FALSE(player->bAutoServe);
    EXPECT_EQ(player->m_ShotType, 3);

    // A serve that ended without a stroke goes back to the ready mode.
    player->SetState(stateWAITING);
    Hold(*player, {}, 1);
    EXPECT_EQ(player->m_Mode, modeREADYTOSERVE);
}

// The stick cannot step over the net's line or off the sides: the push is
// dropped, and with nothing left the walk stops.
TEST_F(PlayerInputTest, TheStickStopsAtTheNetAndTheSides)
{
    const struct
    {
        const char* m_Case;
        int32_t m_End;
        RwV3d m_At;
        uint8_t m_Key;
        bool m_Walks;
    } cases[] = {
        {"toward the net at 0.9 m, end 0", 0, {0.0f, 0.0f, 0.9f}, input::kKeyUp, false},
        {"toward the net at 3 m, end 0", 0, {0.0f, 0.0f, 3.0f}, input::kKeyUp, true},
        {"toward the net at 0.9 m, end 1", 1, {0.0f, 0.0f, -0.9f}, input::kKeyDown, false},
        {"off the right side", 0, {7.9f, 0.0f, 10.0f}, input::kKeyRight, false},
        {"back from the right side", 0, {7.9f, 0.0f, 10.0f}, input::kKeyLeft, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Case);
        auto player = Human(c.m_At, modeRALLY);
        player->SetCourtEnd(c.m_End);
        player->m_Mode = modeRALLY;
        player->SetPosition(c.m_At);
        player->m_StandPosition = c.m_At;
        player->bDoneCalculation = false;
        Hold(*player, {c.m_Key}, FULL);
        EXPECT_EQ(player->bDoneCalculation, c.m_Walks);
        EXPECT_EQ(player->m_State, c.m_Walks ? stateSTARTRUN : stateWAITING);
        Hold(*player, {}, FULL);
    }
}

// A diagonal stick walks toward the point 5 m away at 45 degrees at 1.2 x
// the run speed (the stick's length 1.0 after normalising).
TEST_F(PlayerInputTest, ADiagonalStickRunsFiveMetresAhead)
{
    auto player = Human({0.0f, 0.0f, 8.0f}, modeRALLY);
    Hold(*player, {input::kKeyRight, input::kKeyDown}, FULL);
    const RwV3d& to = player->m_AI_Destination;
    const float along = 5.0f / std::sqrt(2.0f);
    EXPECT_NEAR(to.x, along, 1e-5f);
    EXPECT_NEAR(to.z, 8.0f + along, 1e-5f);
    EXPECT_EQ(player->m_AI_Time, 0.0f);
    EXPECT_TRUE(player->bDoneCalculation);
    EXPECT_EQ(player->m_State, stateSTARTRUN);
    EXPECT_FLOAT_EQ(player->m_TargetMoveSpeed, 1.2f * player->GetRunSpeed());

    // Let go: the walk stops and the player waits.
    Hold(*player, {}, FULL);
    EXPECT_FALSE(player->bDoneCalculation);
    EXPECT_EQ(player->m_State, stateWAITING);
}

// In a rally the buttons choose the shot: of two pressed together the first
// of actions 4, 6, 7, 5; the fourth volleys within 1.5 m of the net. A
// second press for the same ball changes nothing.
TEST_F(PlayerInputTest, RallyButtonsChooseTheKindOfShot)
{
    const struct
    {
        const char* m_Case;
        std::initializer_list<uint8_t> m_Keys;
        float m_Z;
        int32_t m_Type;
        float m_Spin;
        float m_SpinAngle;
    } cases[] = {
        {"actions 5 and 6 together", {input::kKeyZ, input::kKeyReturn}, 8.0f, 3, 3.0f, 180.0f},
        {"actions 4 and 7 together", {input::kKeyC, input::kKeyX}, 8.0f, 1, 5.0f, 180.0f},
        {"action 5", {input::kKeyZ}, 8.0f, 2, 35.0f, 180.0f},
        {"action 7 at 1.2 m", {input::kKeyC}, 1.2f, 5, 4.0f, 0.0f},
        {"action 7 at 3 m", {input::kKeyC}, 3.0f, 4, 4.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Case);
        auto player = Human({0.0f, 0.0f, c.m_Z}, modeRALLY);
        player->bShotSelected = true;
        Hold(*player, c.m_Keys, 1);
        EXPECT_TRUE(player->bHitTheBallPressed);
        EXPECT_EQ(player->m_ShotType, c.m_Type);
        EXPECT_FLOAT_EQ(player->m_ShotSpin, c.m_Spin);
        EXPECT_FLOAT_EQ(player->m_ShotSpinAngle, c.m_SpinAngle);
        EXPECT_LE(player->m_AimTarget.z, -6.0f);
        EXPECT_GE(player->m_AimTarget.z, -7.5f);

        Hold(*player, {}, 2);
        Hold(*player, {input::kKeyZ}, 1);
        EXPECT_EQ(player->m_ShotType, c.m_Type) << "a second press";
        Hold(*player, {}, 2);
    }
}

// While swinging, a full push aims 3.8 m across in singles and 5.1 m in
// doubles.
TEST_F(PlayerInputTest, TheSwingAimsAcrossTheCourt)
{
    gc_GameState.NewMatch(true);
    auto player = Human({0.0f, 0.0f, 10.0f}, modeRALLY);
    player->bShotSelected = true;
    Hold(*player, {input::kKeyX}, 1);
    ASSERT_TRUE(player->bHitTheBallPressed);
    player->m_AimTarget.x = 0.0f;
    player->m_State = stateHITTING;
    Hold(*player, {input::kKeyRight}, FULL);
    EXPECT_FLOAT_EQ(player->m_AimOffset.x, 3.8f);
    Hold(*player, {input::kKeyLeft}, 2 * FULL);
    EXPECT_FLOAT_EQ(player->m_AimOffset.x, -3.8f);

    auto partner = MakePlayer(1);
    MakeDoublesTeam(player.get(), partner.get());
    player->m_AimTarget.x = 1.0f;
    Hold(*player, {input::kKeyRight}, 2 * FULL);
    EXPECT_FLOAT_EQ(player->m_AimOffset.x, 4.1f) << "to x = 5.1 from 1.0";
}

// A server's press declares it ready only while every ball boy is idle; the
// same press held on later declares nothing, a new press does.
TEST_F(PlayerInputTest, AServerWaitsForTheBallBoys)
{
    auto player = Human({2.0f, 0.0f, 12.45f}, modeREADYTOSERVE);
    gc_GameState.SetTeamPlayer(0, player.get());
    gc_Court.m_BallBoys[0] = std::make_unique<CBallBoy>();
    gc_Court.m_NumBallBoys = 1;
    gc_Court.m_BallBoys[0]->m_State = 1;
    Hold(*player, {input::kKeyX}, 1);
    EXPECT_FALSE(gc_GameState.IsPlayerReady(player.get()));
    gc_Court.m_BallBoys[0]->m_State = 0;
    Hold(*player, {input::kKeyX}, 5);
    EXPECT_FALSE(gc_GameState.IsPlayerReady(player.get()));
    Hold(*player, {}, FULL);
    Hold(*player, {input::kKeyX}, 1);
    EXPECT_TRUE(gc_GameState.IsPlayerReady(player.get()));
}

// The shot-power meter follows the pressure of the button that chose the
// shot at once on the way up and falls by at most 8 a frame; shot type 5
// follows the fourth button. Without a press it reads 0.
TEST_F(PlayerInputTest, ThePowerMeterFollowsTheShotButton)
{
    const struct
    {
        uint8_t m_Key;
        int32_t m_Type;
    } cases[] = {{input::kKeyX, 1}, {input::kKeyC, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Type);
        auto player = Human({0.0f, 0.0f, 10.0f}, modeNONE);
        player->bHitTheBallPressed = true;
        player->m_ShotType = c.m_Type;
        for (int32_t frame = 1; frame <= 13; ++frame)
        {
            Hold(*player, {c.m_Key}, 1);
            player->UpdatePowerMeter();
            EXPECT_EQ(player->m_PowerMeter, 16 * frame);
        }
        for (int32_t frame = 1; frame <= 27; ++frame)
        {
            Hold(*player, {}, 1);
            player->UpdatePowerMeter();
            EXPECT_EQ(player->m_PowerMeter, std::max(0, 208 - 8 * frame));
        }
        Hold(*player, {c.m_Key}, 1);
        player->bHitTheBallPressed = false;
        player->UpdatePowerMeter();
        EXPECT_EQ(player->m_PowerMeter, 0);
        Hold(*player, {}, 2);
    }
}

// A computer player and a stopping one read no pad.
TEST_F(PlayerInputTest, ComputersAndStoppingPlayersIgnoreThePad)
{
    auto computer = Human({0.0f, 0.0f, 8.0f}, modeRALLY);
    computer->SetComputerControlled(true);
    Hold(*computer, {input::kKeyRight}, 4);
    EXPECT_EQ(computer->m_ActionMap.GetValue(3), 0);

    auto stopping = Human({0.0f, 0.0f, 8.0f}, modeRALLY);
    stopping->m_State = stateSTOPPING;
    Hold(*stopping, {input::kKeyRight}, 4);
    EXPECT_EQ(stopping->m_ActionMap.GetValue(3), 0);
    EXPECT_EQ(stopping->m_pPad, nullptr);
}

} // namespace
