// The player's displays drawn on the GL device over the test figure: the
// serve ring at three meter readings, a fast serve's flash, the racket's
// swing trail and the number plates of the menus' figures. Each test saves
// its picture (PNG) beside the test program and checks colours where the
// displays project.
#include "player/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/kit/rw_gl_device.h"

#include "assets/clump_helpers.h"
#include "camera/camera.h"
#include "match/game_state.h"
#include "overlay/onscreen.h"
#include "player/player_sequences.h"
#include "support/raster_picture.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
using Pixel = testsupport::CPixel;

constexpr RwRGBA BACKDROP = {40, 90, 40, 255};
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// The plate atlas: 2 columns (human, computer) of 4 cells of 96 x 32.
constexpr int32_t CELL_WIDTH = 96;
constexpr int32_t CELL_HEIGHT = 32;

// A cell's colour: humans blue to cyan, computers red to yellow.
RwRGBA CellColour(int32_t column, int32_t row)
{
    const auto shade = static_cast<RwUInt8>(60 * row);
    return column == 0 ? RwRGBA{0, shade, 230, 255} : RwRGBA{230, shade, 0, 255};
}

// A texture of w x h texels named `name`, its texels from `texel`.
RwTexture* MakeTexture(const char* name, int32_t w, int32_t h,
                       const std::function<RwRGBA(int32_t, int32_t)>& texel, RwTexDictionary* dictionary)
{
    RwRaster* raster = RwRasterCreate(w, h, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
    for (int32_t y = 0; y < h; ++y)
    {
        RwUInt8* row = pixels + y * RwRasterGetStride(raster);
        for (int32_t x = 0; x < w; ++x)
        {
            const RwRGBA c = texel(x, y);
            row[4 * x + 0] = c.blue;
            row[4 * x + 1] = c.green;
            row[4 * x + 2] = c.red;
            row[4 * x + 3] = c.alpha;
        }
    }
    RwRasterUnlock(raster);
    RwTexture* texture = RwTextureCreate(raster);
    RwTextureSetName(texture, name);
    RwTextureSetFilterMode(texture, rwFILTERLINEAR);
    RwTexDictionaryAddTexture(dictionary, texture);
    return texture;
}

class PlayerDisplayGlTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        m_Device = kit::CreateGlDevice();
        CPlayerFigureTest::SetUp();
        m_Camera.Create();
        // A broadcast's view from behind the near baseline, a little to the
        // side, onto the figure at the origin.
        const RwV3d eye = {0.8f, 2.3f, 6.0f};
        const RwV3d target = {0.0f, 1.3f, 0.0f};
        FrameLookAlong(RwCameraGetFrame(gc_Camera.GetCurrentCamera()), eye,
                       {target.x - eye.x, target.y - eye.y, target.z - eye.z});
        // The overlay's images: 0 two soft glows (the flash's sprites), 4
        // the plate atlas.
        m_Images = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(m_Images);
        MakeTexture(
            "pows", 64, 128,
            [](int32_t x, int32_t y)
            {
                const float dx = (static_cast<float>(x) - 31.5f) / 32.0f;
                const float dy = (static_cast<float>(y % 64) - 31.5f) / 32.0f;
                const float glow = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                const auto v = static_cast<RwUInt8>(255.0f * glow);
                return RwRGBA{v, v, v, 255};
            },
            m_Images);
        for (const char* name : {"ighud1", "ighud2", "footprin"})
            chartest::MakeSolidTexture(name, 0, 0, 0, m_Images);
        MakeTexture(
            "captions", 2 * CELL_WIDTH, 4 * CELL_HEIGHT,
            [](int32_t x, int32_t y) { return CellColour(x / CELL_WIDTH, y / CELL_HEIGHT); }, m_Images);
        for (const char* name : {"pows", "ighud1", "ighud2", "footprin", "captions"})
            ASSERT_GE(gc_2DRender.LoadImage(name, nullptr), 0) << name;
        RwTexDictionarySetCurrent(m_ModelTextures);
        Bind();
    }

    void TearDown() override
    {
        ResetOverlay();
        RwTexDictionaryDestroy(m_Images);
        m_Camera.Destroy();
        CPlayerFigureTest::TearDown();
        m_Device.reset();
    }

    kit::Device* Device() override { return m_Device.get(); }

    // A figure at (x, 0, 0) facing the camera at end 1.
    std::unique_ptr<CPlayer> Figure(float x)
    {
        auto player = MakePlayer();
        player->SetCourtEnd(1);
        player->SetCurrentRotation(0.0f);
        player->SetPosition(x, 0.0f, 0.0f);
        player->SetSeq(seqSWAY, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        player->Process(1.0f / 60.0f);
        return player;
    }

    // Clears to the backdrop and draws; the picture is kept as <name>.png.
    void Shoot(const std::string& name, const std::function<void()>& draw)
    {
        RwCamera* camera = gc_Camera.GetCurrentCamera();
        RwRGBA backdrop = BACKDROP;
        ASSERT_NE(RwCameraClear(camera, &backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(rwBLENDSRCALPHA));
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(rwBLENDINVSRCALPHA));
        RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(rwCULLMODECULLNONE));
        draw();
        RwCameraEndUpdate(camera);
        ASSERT_TRUE(m_Picture.Read(m_Camera.m_Colour));
        EXPECT_TRUE(m_Picture.WritePng(name + ".png"));
    }

    // Where a world point shows on the picture.
    std::pair<int, int> Where(const RwV3d& point) const
    {
        RwV3d view;
        RwV3dTransformPoint(&view, &point, RwCameraGetViewMatrix(gc_Camera.GetCurrentCamera()));
        return {static_cast<int>(view.x / view.z * static_cast<float>(m_Picture.Width())),
                static_cast<int>(view.y / view.z * static_cast<float>(m_Picture.Height()))};
    }

    Pixel At(int x, int y) const
    {
        EXPECT_TRUE(x >= 0 && x < m_Picture.Width() && y >= 0 && y < m_Picture.Height()) << x << ", " << y;
        return m_Picture.At(std::clamp(x, 0, m_Picture.Width() - 1),
                            std::clamp(y, 0, m_Picture.Height() - 1));
    }

    Pixel AtWorld(const RwV3d& point) const
    {
        const auto [x, y] = Where(point);
        return At(x, y);
    }

    // A point of the serve ring of a player at `feet`: spoke k at radius r.
    static RwV3d RingPoint(const RwV3d& feet, int32_t k, float r)
    {
        RwV3d at;
        gc_Camera.GetAt(&at);
        const float theta = (-67.5f - 7.2f * static_cast<float>(k)) * DEGREES_TO_RADIANS;
        return {feet.x - at.z * r * std::sin(theta), feet.y + 1.6f - r * std::cos(theta),
                feet.z + at.x * r * std::sin(theta)};
    }

    std::unique_ptr<kit::Device> m_Device;
    chartest::CFigureCamera m_Camera;
    RwTexDictionary* m_Images = nullptr;
    testsupport::CRasterPicture m_Picture;
};

// Three servers: the meter empty (a faint grey ring), at 26 (green into
// yellow, the rest dark red) and stopped at the top (all red).
TEST_F(PlayerDisplayGlTest, TheServeRingShowsTheMeter)
{
    const float meters[3] = {0.0f, 26.0f, 53.0f};
    std::unique_ptr<CPlayer> players[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        players[i] = Figure(1.9f * static_cast<float>(i - 1));
        CPlayer& player = *players[i];
        player.m_Mode = modeSERVING;
        player.m_ServeRingAlpha = 255;
        player.m_ServeRingFade = 0;
        player.m_ServeMeter = meters[i];
        player.m_ServeMeterSpeed = 0.0f;
    }
    Shoot("player_serve_ring",
          [&]
          {
              for (auto& player : players)
                  player->Render();
              for (auto& player : players)
                  player->RenderOverlay();
          });

    const float outer = 0.89f;
    const auto feet = [&](int32_t i) { return *players[i]->GetPosition(); };
    // Empty: a grey a quarter strong over the backdrop.
    const Pixel empty = AtWorld(RingPoint(feet(0), 13, outer));
    EXPECT_NEAR(empty.r, (32 + 3 * BACKDROP.red) / 4, 12);
    EXPECT_NEAR(empty.g, (32 + 3 * BACKDROP.green) / 4, 12);
    // At 26: the first spokes green, spoke 11 yellow, spoke 20 unlit.
    const Pixel first = AtWorld(RingPoint(feet(1), 1, outer));
    EXPECT_GT(first.g, 110);
    EXPECT_LT(first.r, 60);
    const Pixel yellow = AtWorld(RingPoint(feet(1), 11, outer));
    EXPECT_GT(yellow.r, 150);
    EXPECT_GT(yellow.g, 180);
    EXPECT_LT(yellow.b, 60);
    const Pixel unlit = AtWorld(RingPoint(feet(1), 20, outer));
    EXPECT_LT(unlit.g, BACKDROP.green);
    EXPECT_GT(unlit.r, BACKDROP.red);
    // Full and stopped: red to the last spoke.
    for (int32_t k : {1, 13, 25})
    {
        const Pixel red = AtWorld(RingPoint(feet(2), k, outer));
        EXPECT_GT(red.r, 180) << "spoke " << k;
        EXPECT_LT(red.g, 60) << "spoke " << k;
    }
}

// Seven frames into a fast serve's flash both sprites glow over the
// contact point, warm white, added to what lies under them.
TEST_F(PlayerDisplayGlTest, TheServeFlashGlowsAtTheContact)
{
    auto player = Figure(0.0f);
    player->m_Mode = modeRALLY;
    player->m_FlashPos = {0.7f, 2.5f, 0.0f};
    player->m_FlashCountdown = 7;
    Shoot("player_serve_flash",
          [&]
          {
              player->Render();
              player->RenderOverlay();
          });
    const Pixel centre = AtWorld(player->m_FlashPos);
    EXPECT_GT(centre.r, BACKDROP.red + 60);
    EXPECT_GT(centre.g, BACKDROP.green + 60);
    EXPECT_LT(centre.b - BACKDROP.blue, centre.r - BACKDROP.red) << "warm: less blue";
    const Pixel far = AtWorld({player->m_FlashPos.x + 1.2f, player->m_FlashPos.y, 0.0f});
    EXPECT_NEAR(far.r, BACKDROP.red, 3) << "the glow ends";
}

// A high forehand at speed 1.3 leaves a shaded ribbon behind the racket;
// the same frame without the trail shows the backdrop there.
TEST_F(PlayerDisplayGlTest, TheSwingTrailFollowsTheRacket)
{
    auto player = Figure(0.0f);
    RpClump* racket = chartest::MakeRacketClump();
    player->SetHeldClump(racket, EHeldProp::Racket);
    RpClumpDestroy(racket);
    player->SetSeq(seqFOREHIGH, 0.0f, 1.3f, 0.0f, 0.0f, 0.0f);
    player->m_State = stateHITTING;
    for (int32_t frame = 0; frame < 12; ++frame)
        player->Process(1.0f / 60.0f);
    // Close on the racket, from its side: the racket points along +z from
    // the figure's hand.
    const RwV3d tip = player->m_Trail[player->m_TrailIndex][0];
    const RwV3d eye = {tip.x - 1.8f, tip.y + 0.9f, tip.z + 1.2f};
    FrameLookAlong(RwCameraGetFrame(gc_Camera.GetCurrentCamera()), eye,
                   {tip.x - eye.x, tip.y - 0.2f - eye.y, tip.z - eye.z});
    // Without the trail first.
    player->m_State = stateWAITING;
    Shoot("player_swing_plain",
          [&]
          {
              player->Render();
              player->RenderOverlay();
          });
    const testsupport::CRasterPicture plain = m_Picture;
    player->m_State = stateHITTING;
    Shoot("player_swing_trail",
          [&]
          {
              player->Render();
              player->RenderOverlay();
          });
    int darker = 0;
    int lighter = 0;
    for (int y = 0; y < m_Picture.Height(); ++y)
        for (int x = 0; x < m_Picture.Width(); ++x)
        {
            const Pixel a = plain.At(x, y);
            const Pixel b = m_Picture.At(x, y);
            const int change = (b.r + b.g + b.b) - (a.r + a.g + a.b);
            darker += change < -6 ? 1 : 0;
            lighter += change > 6 ? 1 : 0;
        }
    EXPECT_GT(darker, 2000) << "the ribbon shades what is behind it";
    EXPECT_LT(lighter, darker / 4);
    // Between the newest racket tip and the one before it.
    const RwV3d& newest = player->m_Trail[player->m_TrailIndex][0];
    const RwV3d& older = player->m_Trail[(player->m_TrailIndex + 9) % 10][0];
    const RwV3d between = {(newest.x + older.x) / 2.0f, (newest.y + older.y) / 2.0f,
                           (newest.z + older.z) / 2.0f};
    const auto [x, y] = Where(between);
    const Pixel before = plain.At(x, y);
    const Pixel after = At(x, y);
    EXPECT_LT(after.r + after.g + after.b, before.r + before.g + before.b);
}

// The menus' figures carry their number's plate: player 1 the first human
// cell, computer 3 the cell at (96, 64).
TEST_F(PlayerDisplayGlTest, NumberPlatesShowTheirCells)
{
    gc_GameState.SetInMatch(false);
    auto human = Figure(-1.2f);
    auto computer = Figure(1.2f);
    human->SetPlayerNumber(1);
    computer->SetPlayerNumber(-3);
    Shoot("player_number_plates",
          [&]
          {
              human->Render();
              computer->Render();
              human->RenderOverlay();
              computer->RenderOverlay();
          });
    const struct
    {
        const CPlayer* m_Player;
        RwRGBA m_Cell;
    } cases[] = {{human.get(), CellColour(0, 0)}, {computer.get(), CellColour(1, 2)}};
    for (const auto& c : cases)
    {
        const RwV3d& top = c.m_Player->m_ScreenPosTop;
        const float x = std::trunc(640.0f * top.x / top.z);
        const float y = std::trunc(448.0f * top.y / top.z);
        const float plateX = std::clamp(x - 63.0f, 68.0f, 572.0f);
        const float plateY = std::clamp(y, 20.0f, 492.0f) - 14.0f;
        const Pixel p = At(static_cast<int>(plateX), static_cast<int>(plateY));
        EXPECT_NEAR(p.r, c.m_Cell.red, 10);
        EXPECT_NEAR(p.g, c.m_Cell.green, 10);
        EXPECT_NEAR(p.b, c.m_Cell.blue, 10);
    }
}

} // namespace
