// The player's markers and displays on the null device, through the kit's
// record of draws: the serve ring's fade and strip, the flash's frames, the
// swing trail and its effort, the number plate, what the player looks at,
// and when a stroke was struck in the replay record.
#include "player/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/kit/rw_draw.h"

#include "app/tennis_app.h"
#include "assets/sequence_data.h"
#include "camera/camera.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"
#include "match/replay_snapshot.h"
#include "match/team.h"
#include "overlay/onscreen.h"
#include "player/player_sequences.h"
#include "tests/player/headless_match.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
using kit::draw::DrawKind;
using kit::draw::DrawRecord;

constexpr float FRAME = 1.0f / 60.0f;
constexpr RwInt32 ANY = -1;

uint32_t Alpha(const RwIm3DVertex& vertex)
{
    return vertex.color >> 24;
}

class PlayerDisplayTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        m_Camera.Create();
        // The overlay's first images, plain white: 0 the flash, 4 the plates.
        m_Images = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(m_Images);
        for (const char* image : {"pows", "ighud1", "ighud2", "footprin", "captions"})
        {
            chartest::MakeSolidTexture(image, 255, 255, 255, m_Images);
            gc_2DRender.LoadImage(image, nullptr);
        }
        RwTexDictionarySetCurrent(m_ModelTextures);
        ASSERT_NE(gc_2DRender.GetImageRaster(0), nullptr);
        ASSERT_NE(gc_2DRender.GetImageRaster(4), nullptr);
        ASSERT_NE(RwCameraBeginUpdate(gc_Camera.GetCurrentCamera()), nullptr);
    }

    void TearDown() override
    {
        RwCameraEndUpdate(gc_Camera.GetCurrentCamera());
        ResetOverlay();
        RwTexDictionaryDestroy(m_Images);
        m_Camera.Destroy();
        CPlayerFigureTest::TearDown();
    }

    // A player of the figure at the origin, facing the camera.
    std::unique_ptr<CPlayer> Figure()
    {
        auto player = MakePlayer();
        player->SetCourtEnd(1);
        player->SetPosition(0.0f, 0.0f, 0.0f);
        return player;
    }

    // The draws of one RenderOverlay.
    static std::vector<DrawRecord> Drawn(CPlayer& player)
    {
        kit::draw::ClearDrawRecord();
        player.RenderOverlay();
        int count = 0;
        const DrawRecord* records = kit::draw::GetDrawRecord(&count);
        return {records, records + count};
    }

    static int32_t Count(const std::vector<DrawRecord>& drawn, DrawKind kind, RwPrimitiveType primitive,
                         RwInt32 vertices, RwRaster* raster = nullptr)
    {
        int32_t n = 0;
        for (const DrawRecord& record : drawn)
            n += record.kind == kind && record.primitive == primitive &&
                         (vertices == ANY || record.vertexCount == vertices) &&
                         (!raster || record.textureRaster == raster)
                     ? 1
                     : 0;
        return n;
    }

    chartest::CFigureCamera m_Camera;
    RwTexDictionary* m_Images = nullptr;
};

// The ring fades in by 32 a frame to 224, then shows fully; it fades out by
// 32 to 31, then goes; it is one strip of 54 vertices while serving.
TEST_F(PlayerDisplayTest, TheServeRingFadesInAndOut)
{
    auto player = Figure();
    player->m_Mode = modeSERVING;
    player->m_ServeRingAlpha = 0;
    player->m_ServeRingFade = 1;
    std::vector<int32_t> alphas;
    for (int32_t frame = 0; frame < 9; ++frame)
    {
        const std::vector<DrawRecord> drawn = Drawn(*player);
        EXPECT_EQ(Count(drawn, DrawKind::Im3D, rwPRIMTYPETRISTRIP, 54), 1);
        alphas.push_back(player->m_ServeRingAlpha);
    }
    EXPECT_EQ(alphas, (std::vector<int32_t>{32, 64, 96, 128, 160, 192, 224, 255, 255}));
    EXPECT_EQ(player->m_ServeRingFade, 0);

    player->m_ServeRingFade = -1;
    alphas.clear();
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        player->RenderOverlay();
        alphas.push_back(player->m_ServeRingAlpha);
    }
    EXPECT_EQ(alphas, (std::vector<int32_t>{223, 191, 159, 127, 95, 63, 31, 0, 0, 0}));
    EXPECT_EQ(player->m_ServeRingFade, 0);

    // Not serving: no ring.
    player->m_Mode = modeRALLY;
    EXPECT_EQ(Count(Drawn(*player), DrawKind::Im3D, rwPRIMTYPETRISTRIP, 54), 0);
}

// A fast serve's flash is drawn for the 13 frames the frame step counts down,
// as two sprites of image 0; behind the camera neither ring nor flash shows.
TEST_F(PlayerDisplayTest, TheFlashLastsThirteenFrames)
{
    auto player = Figure();
    player->m_Mode = modeRALLY;
    player->m_FlashPos = {0.0f, 2.0f, 0.0f};
    player->m_FlashCountdown = 13;
    RwRaster* flash = gc_2DRender.GetImageRaster(0);
    int32_t frames = 0;
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        frames += Count(Drawn(*player), DrawKind::Im2D, rwPRIMTYPETRILIST, ANY, flash);
        player->Process(FRAME);
    }
    EXPECT_EQ(frames, 13);

    player->SetPosition(0.0f, 0.0f, 10.0f);
    player->m_FlashPos = {0.0f, 2.0f, 10.0f};
    player->m_FlashCountdown = 5;
    player->m_Mode = modeSERVING;
    const std::vector<DrawRecord> behind = Drawn(*player);
    EXPECT_EQ(Count(behind, DrawKind::Im2D, rwPRIMTYPETRILIST, ANY, flash), 0);
    EXPECT_EQ(Count(behind, DrawKind::Im3D, rwPRIMTYPETRISTRIP, 54), 0);
}

// A stroke at channel speed 1.3 shows 6 trail segments from 0.4 s before its
// contact, one at 1.1 shows 3, one at 0.9 none; its samples fade from alpha
// 52. The effort sound and grunt play once per swing, 0.1 s before contact.
TEST_F(PlayerDisplayTest, TheSwingTrailAndTheEffort)
{
    Bind();
    const struct
    {
        float m_Speed;
        int32_t m_Segments;
    } cases[] = {{1.3f, 6}, {1.1f, 3}, {0.9f, 0}};
    RpClump* racket = chartest::MakeRacketClump();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Speed);
        auto player = Figure();
        player->SetHeldClump(racket, EHeldProp::Racket);
        player->SetSeq(seqFOREMID, 0.0f, c.m_Speed, 0.0f, 0.0f, 0.0f);
        player->m_State = stateHITTING;
        // 0.2 s into the stroke: past contact - 0.4, before contact - 0.1.
        Step(*player, 0.2f / c.m_Speed);
        const std::vector<DrawRecord> drawn = Drawn(*player);
        int32_t trails = 0;
        for (const DrawRecord& record : drawn)
        {
            if (record.kind == DrawKind::Im3D && record.primitive == rwPRIMTYPETRILIST)
            {
                ++trails;
                EXPECT_EQ(record.vertexCount, 4 * c.m_Segments);
                EXPECT_EQ(record.indexCount, 24 * c.m_Segments - 12);
            }
        }
        EXPECT_EQ(trails, c.m_Segments > 0 ? 1 : 0);
        EXPECT_EQ(Alpha(player->m_TrailVertices[0]), 62u);
        EXPECT_EQ(Alpha(player->m_TrailVertices[2]), 34u);
        EXPECT_EQ(Alpha(player->m_TrailVertices[4]), 43u);
        EXPECT_EQ(Alpha(player->m_TrailVertices[16]), 0u);
        EXPECT_FALSE(player->bEffortPlayed);
    }
    RpClumpDestroy(racket);

    // The effort: once, with the quieter grunt for a plain forehand.
    auto player = Figure();
    racket = chartest::MakeRacketClump();
    player->SetHeldClump(racket, EHeldProp::Racket);
    RpClumpDestroy(racket);
    player->SetSeq(seqFOREMID, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    player->m_State = stateHITTING;
    Step(*player, 0.42f);
    player->RenderOverlay();
    EXPECT_TRUE(player->bEffortPlayed);
    EXPECT_EQ(player->m_FacialSequence, GetFacialSequenceIndex(FACIAL_AAARGH1));
    player->SetFacialAnim(-1, 1.0f, 0.0f);
    player->RenderOverlay();
    EXPECT_EQ(player->m_FacialSequence, -1) << "once per swing";
}

// The plate of a menu figure: numbers 1..4 and -1..-4 have one; any other
// number, or a match on court, none.
TEST_F(PlayerDisplayTest, OnlyNumberedFiguresOutsideAMatchHavePlates)
{
    RwRaster* plates = gc_2DRender.GetImageRaster(4);
    const struct
    {
        int16_t m_Number;
        bool m_InMatch;
        int32_t m_Plates;
    } cases[] = {{1, false, 1},  {-3, false, 1}, {-4, false, 1}, {5, false, 0},
                 {-5, false, 0}, {0, false, 0},  {2, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Number);
        auto player = Figure();
        player->SetPlayerNumber(c.m_Number);
        gc_GameState.SetInMatch(c.m_InMatch);
        EXPECT_EQ(Count(Drawn(*player), DrawKind::Im2D, rwPRIMTYPETRILIST, 4, plates), c.m_Plates);
        gc_GameState.SetInMatch(false);
    }
}

// What a player looks at, by look mode: the ball in a match, the opponents'
// centre, the partner's head, the umpire's head; without its target the
// flag stays clear.
TEST_F(PlayerDisplayTest, LookModesFindTheirTargets)
{
    auto player = Figure();
    auto partner = MakePlayer(1);
    auto opponent = MakePlayer(2);
    partner->SetPosition(2.0f, 0.0f, 0.0f);
    opponent->SetPosition(0.0f, 0.0f, -10.0f);
    CBall& ball = MatchBall();
    const struct
    {
        int32_t m_Mode;
        bool m_Targets;
        bool m_Set;
    } cases[] = {{1, false, false}, {1, true, true}, {2, false, false}, {2, true, true},
                 {3, false, false}, {3, true, true}, {4, false, false}, {0, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.m_Mode << " targets " << c.m_Targets);
        gc_GameState.ClearTeams();
        gc_GameState.SetGameMode(2);
        if (c.m_Targets)
        {
            gc_GameState.SetTeamPlayer(0, player.get());
            gc_GameState.SetTeamPlayer(0, partner.get());
            gc_GameState.SetTeamPlayer(1, opponent.get());
            gc_GameState.AddBall(&ball);
        }
        gc_GameState.NewMatch(!c.m_Targets);
        gc_GameState.SetInMatch(c.m_Targets);
        player->m_LookMode = c.m_Mode;
        player->m_LookTargetSet = !c.m_Set;
        player->UpdateLookAt(nullptr);
        EXPECT_EQ(player->m_LookTargetSet, c.m_Set);
        if (c.m_Set && c.m_Mode == 2)
        {
            EXPECT_FLOAT_EQ(player->m_LookTarget.z, -10.0f);
        }
        if (c.m_Set && c.m_Mode == 3)
        {
            EXPECT_GT(player->m_LookTarget.y, 1.0f) << "the partner's head";
        }
        gc_GameState.SetInMatch(false);
    }
    gc_GameState.ClearTeams();
}

// Where a replay finds a stroke: from the first snapshot of the stroke to
// the last, the contact placed by the sequence's times at the two speeds.
TEST_F(PlayerDisplayTest, ReplayShotTimeFromTheSnapshots)
{
    auto player = Figure();
    player->StartRecording(8192);
    CSequenceData* stroke = Record(seqFOREMID);
    ASSERT_NE(stroke, nullptr);
    const int32_t strokeIndex = GetPlayerSequenceIndex(seqFOREMID);
    const int32_t swayIndex = GetPlayerSequenceIndex(seqSWAY);
    const struct
    {
        float m_Time;
        int32_t m_Sequence;
        float m_Speed;
    } snapshots[] = {{1.0f, swayIndex, 1.0f},
                     {1.1f, strokeIndex, 1.0f},
                     {1.2f, strokeIndex, 1.5f},
                     {1.3f, strokeIndex, 2.0f},
                     {1.4f, swayIndex, 1.0f}};
    for (const auto& s : snapshots)
    {
        CReplaySnapshot snapshot = {};
        snapshot.m_RingCount = 1;
        snapshot.m_Channels[0].m_Sequence = s.m_Sequence;
        snapshot.m_Channels[0].m_Speed = s.m_Speed;
        CReplayPacket packet = {};
        EncodeReplaySnapshot(snapshot, s.m_Time, &packet);
        ASSERT_TRUE(player->GetReplay()->AddPacket(&packet.m_Header));
    }
    // Contact 0.5 s, start 0.1 s, end 1.1 s: d1 = 0.4 / 1.0, d2 = 0.6 / 2.0.
    float start = 0.0f, end = 0.0f, contact = -1.0f;
    player->FindReplayShotTime(stroke->m_ShotFlags, &start, &end, &contact);
    EXPECT_FLOAT_EQ(start, 1.1f);
    EXPECT_FLOAT_EQ(end, 1.3f);
    EXPECT_NEAR(contact, 1.1f + 0.2f * 0.4f / 0.7f, 1e-5f);

    // No stroke of those flags: contact stays, start is the clock.
    GetTennisApp()->m_GameTime = 9.0f;
    contact = -1.0f;
    player->FindReplayShotTime(shotSMASH, &start, &end, &contact);
    EXPECT_EQ(contact, -1.0f);
    EXPECT_EQ(start, 9.0f);
    EXPECT_EQ(end, 0.0f);

    // A stroke with no time around its contact: contact stays.
    stroke->m_StartTime = stroke->m_Contact.m_Time;
    stroke->m_EndTime = stroke->m_Contact.m_Time;
    player->FindReplayShotTime(stroke->m_ShotFlags, &start, &end, &contact);
    EXPECT_EQ(contact, -1.0f);
}

} // namespace
