// The player's markers and displays: the number marker under a human player,
// the number plate and caption of the menus' figures, the serve-power ring,
// the fast serve's flash, the racket's swing trail with its whoosh and grunt,
// the shot-power meter, what the player looks at, when a stroke was struck in
// the replay record, and the debug views.
#include "player/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "assets/clumps.h"
#include "assets/player_profile.h"
#include "assets/sequence_data.h"
#include "camera/camera.h"
#include "character/anim_channel.h"
#include "character/umpire.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"
#include "match/replay_snapshot.h"
#include "match/team.h"
#include "overlay/onscreen.h"
#include "player/player_sequences.h"
#include "player/shot_candidate.h"
#include "sound/sound_manager.h"

namespace
{
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// The 640 x 448 virtual screen.
constexpr float SCREEN_WIDTH = 640.0f;
constexpr float SCREEN_HEIGHT = 448.0f;
// The overlay's anchor above the player's feet, the point under the plate,
// and the span whose screen height gives the distance scale (metres).
constexpr float OVERLAY_TOP = 1.35f;
constexpr float OVERLAY_MIDDLE = 0.75f;
constexpr float SCALE_SPAN = 2.0f;
constexpr float SCALE_PIXELS = 128.0f;

// The number plate: image 4's cells of 96 x 32 texels, centred 63 left of
// the anchor and kept on the screen.
constexpr int32_t IMAGE_FLASH = 0;
constexpr int32_t IMAGE_PLATES = 4;
constexpr float PLATE_WIDTH = 96.0f;
constexpr float PLATE_HEIGHT = 32.0f;
constexpr float PLATE_LEFT = 63.0f;
constexpr float PLATE_MIN_X = 68.0f;
constexpr float PLATE_MAX_X = 572.0f;
constexpr float PLATE_MIN_Y = 20.0f;
constexpr float PLATE_MAX_Y = 492.0f;
constexpr int32_t CAPTION_FONT = 2;
constexpr float CAPTION_MIN_X = 20.0f;
constexpr float CAPTION_MAX_X = 620.0f;

// The serve ring: 27 spokes over 187.2 degrees, 1.6 m above the player.
constexpr int32_t RING_SPOKES = 27;
constexpr float RING_HEIGHT = 1.6f;
constexpr float RING_INNER = 0.72f;
constexpr float RING_OUTER = 0.915f;
constexpr float RING_FIRST_ANGLE = -67.5f;
constexpr float RING_STEP_ANGLE = -7.2f;
// Spoke i lights once the meter exceeds 2.12 * i, so a meter of 10 lights spokes 0 to 4 (8.48 is
// passed, 10.6 is not).
constexpr float RING_METER_STEP = 2.12f; // meter per lit spoke
constexpr float RING_COLOUR_STEP = 0.04f;
constexpr float RING_BLINK = 2.0f;
constexpr int32_t RING_FADE_STEP = 32;
constexpr float SERVE_METER_TOP = 53.0f;

// The serve flash by frames left (13 down to 1): the inner and outer
// sprites' sizes (pixels before the factor 0.4) and strengths (before 0.5).
struct CFlashFrame
{
    float m_InnerSize;
    float m_InnerStrength;
    float m_OuterSize;
    float m_OuterStrength;
};
constexpr int32_t FLASH_FRAMES = 13;
// Entry 0 is shown first. The inner sprite grows from 16 to 64 and fades out while the outer one,
// absent for the first three frames, takes over. The entry count must stay equal to FLASH_FRAMES,
// because the lookup is computed from it.
constexpr CFlashFrame FLASH_TABLE[FLASH_FRAMES] = {
    {16.0f, 0.15f, 0.0f, 0.0f},   {20.0f, 0.25f, 0.0f, 0.0f},   {24.0f, 0.35f, 0.0f, 0.0f},
    {28.0f, 0.5f, 34.0f, 0.15f},  {32.0f, 0.35f, 36.0f, 0.25f}, {36.0f, 0.25f, 42.0f, 0.35f},
    {40.0f, 0.25f, 48.0f, 0.45f}, {44.0f, 0.15f, 54.0f, 0.55f}, {48.0f, 0.05f, 60.0f, 0.45f},
    {52.0f, 0.0f, 66.0f, 0.35f},  {56.0f, 0.0f, 72.0f, 0.25f},  {60.0f, 0.0f, 78.0f, 0.15f},
    {64.0f, 0.0f, 84.0f, 0.05f},
};
constexpr float FLASH_SIZE = 0.4f;
constexpr float FLASH_STRENGTH = 0.5f;

// The swing trail: 3 segments from 0.4 s before contact, 6 when fast; its
// alpha starts at 52 and fades by 16 a sample.
constexpr float TRAIL_LEAD = 0.4f;
constexpr float TRAIL_FAST = 1.2f;
constexpr int32_t TRAIL_SEGMENTS = 3;
constexpr int32_t TRAIL_FAST_SEGMENTS = 6;
constexpr int32_t TRAIL_ALPHA = 52;
constexpr int32_t TRAIL_FADE = 16;
constexpr int32_t TRAIL_DRAWN_SAMPLES = PLAYER_TRAIL_VERTICES / 4;
// The effort sound 0.1 s before contact: samples 107..116 on channel 1.
constexpr float EFFORT_LEAD = 0.1f;
constexpr int32_t SAMPLE_EFFORT = 107;
constexpr int32_t EFFORT_SAMPLES = 10;
constexpr int32_t EFFORT_CHANNEL = 1;
constexpr int32_t EFFORT_PITCH = 11025;
constexpr float LOUD_EFFORT = 0.65f;

// The power meter falls at most this much a frame.
constexpr int32_t POWER_METER_FALL = 8;

// The effort's volume by the stroke's shot flags, first match.
float EffortVolume(uint32_t flags)
{
    // The order decides for strokes carrying several flags: a stretched smash gets 0.65, not 0.75.
    if (flags & shotSTRETCH)
        return 0.65f;
    if (flags & shotSTEP)
        return 0.7f;
    if (flags & shotSMASH)
        return 0.75f;
    if (flags & shotDIVE)
        return 1.0f;
    return 0.6f;
}

void SetRenderState(RwRenderState state, intptr_t value)
{
    // RenderWare passes render state values as void pointers, so plain numbers go through an
    // integer of pointer size.
    RwRenderStateSet(state, reinterpret_cast<void*>(value));
}

uint8_t Byte(float value)
{
    // Clamping after the truncation makes results outside a byte saturate instead of wrapping: 300
    // becomes 255, not 44.
    return static_cast<uint8_t>(std::clamp(rt::TruncateToInt(value), 0, 255));
}

// The corners of the overlay's open quad in one colour.
void SetQuadColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    for (RwIm2DVertex* corner : gc_2DRender.m_Corner)
        RwIm2DVertexSetIntRGBA(corner, r, g, b, a);
}

// A lit spoke's colour at g (0..1 green to red through yellow; 2 the blink).
RwRGBA LitColour(float g)
{
    // The exact comparison works because the caller passes RING_BLINK itself, and its other values
    // are capped at 1. The zero alpha in these colours is a filler that the caller overwrites.
    if (g == RING_BLINK)
        return {164, 0, 0, 0};
    // Green climbs from 128 to 255 over the first quarter, red from 0 to 255 over the second, and
    // green falls back to 0 over the second half. The pieces meet at 0.25 and 0.5, so there is no
    // jump in colour.
    if (g < 0.25f)
        return {0, Byte(128.0f + 508.0f * g), 0, 0};
    if (g < 0.5f)
        return {Byte(4.0f * 255.0f * (g - 0.25f)), 255, 0, 0};
    return {255, Byte(255.0f - 510.0f * (g - 0.5f)), 0, 0};
}

// Indexed directly by m_Mode, so the order must match the mode values from modeNONE to modeRALLY.
constexpr const char* MODE_NAMES[] = {"modeNONE",           "modeIDLE",         "modePOINTOVER",
                                      "modeCHANGEENDS",     "modeREADYTOSERVE", "modeSERVING",
                                      "modeREADYTORECEIVE", "modeRALLY"};
} // namespace

// Draws the marker model belonging to the player's number. Computer players, numbers outside 1 to
// APP_NUM_PLAYERS, cut scenes and replays get none.
void CPlayer::RenderIndicator()
{
    CTennisApp* app = GetTennisApp();
    if (bComputerControlled || m_PlayerNumber < 1 || m_PlayerNumber > APP_NUM_PLAYERS || !app ||
        app->IsCutSceneRunning() || app->IsReplayPlaying() || !m_pBall)
        return;
    RpClump* marker = app->m_IndicatorModels[m_PlayerNumber - 1];
    if (!marker)
        return;
    // With depth writes off, the marker leaves no depth behind that could hide things drawn later
    // at the same spot. The state is global, so it must be switched back on afterwards.
    SetRenderState(rwRENDERSTATEZWRITEENABLE, 0);
    gc_Clumps.RenderClumpIfVisible(marker);
    SetRenderState(rwRENDERSTATEZWRITEENABLE, 1);
}

void CPlayer::Render()
{
    if (HasModel())
        CAnimChar::Render();
}

// Projects two points above the feet, then draws the 2D parts between Begin2D and End2D if the
// upper point is in front of the camera. The swing trail comes last and outside that test, since
// it also triggers the effort sound, which must not depend on where the camera looks.
void CPlayer::RenderOverlay()
{
    if (!HasModel())
        return;
    gc_Court.AddCourtLights();

    RwV3d feet = m_Position;
    // The root frame's world matrix gives the place where the model is drawn; m_Position stands in
    // when there is no root frame.
    if (m_pRootFrame)
        feet = *RwMatrixGetPos(RwFrameGetLTM(m_pRootFrame));
    const RwMatrix* view = gc_Camera.GetViewMatrix();
    const RwV3d top = {feet.x, feet.y + OVERLAY_TOP, feet.z};
    const RwV3d middle = {feet.x, feet.y + OVERLAY_MIDDLE, feet.z};
    if (view)
    {
        RwV3dTransformPoints(&m_ScreenPosTop, &top, 1, view);
        RwV3dTransformPoints(&m_ScreenPos, &middle, 1, view);
    }
    // Behind the camera: no plate, ring or flash.
    if (view && m_ScreenPosTop.z > 0.0f)
    {
        // Dividing by the view depth gives a fraction of the screen, which is scaled to virtual
        // pixels and cut to a whole one: x 1 at depth 4 lands on 160.
        const float x = std::trunc(SCREEN_WIDTH * m_ScreenPosTop.x / m_ScreenPosTop.z);
        const float y = std::trunc(SCREEN_HEIGHT * m_ScreenPosTop.y / m_ScreenPosTop.z);
        const RwV3d low = {top.x, top.y - SCALE_SPAN, top.z};
        RwV3d lowView;
        RwV3dTransformPoints(&lowView, &low, 1, view);
        // The scale is the on-screen height of a 2 m span over 128 pixels, at most 1, so 64 pixels
        // give 0.5. If the lower point is behind the camera the division would be meaningless and
        // the scale stays 1.
        float scale = 1.0f;
        if (lowView.z > 0.0f)
            scale = std::clamp((SCREEN_HEIGHT * lowView.y / lowView.z - y) / SCALE_PIXELS, 0.0f, 1.0f);
        gc_2DRender.Begin2D();
        gc_2DRender.SetImage(IMAGE_PLATES);
        RenderPlate(x, y);
        if (m_Mode == modeSERVING)
            RenderServeRing(feet);
        if (m_FlashCountdown > 0)
            RenderServeFlash(scale);
        gc_2DRender.End2D();
    }
    RenderSwingTrail();
}

// Draws the plate and its caption outside matches. It relies on the caller having opened the 2D
// batch and selected the plates image.
void CPlayer::RenderPlate(float x, float y)
{
    const CTennisApp* app = GetTennisApp();
    const int32_t number = m_PlayerNumber;
    // The number's size picks the row of the image and its sign the column: -2 gives row 1 in the
    // right column, texels (96, 32). Zero gives cell -1 and is rejected below.
    const int32_t cell = std::abs(number) - 1;
    if (!(m_OverlayAlpha > 0.0f) || m_Replaying || gc_GameState.IsInMatch() || cell < 0 || cell > 3)
        return;
    const float plateX = std::clamp(x - PLATE_LEFT, PLATE_MIN_X, PLATE_MAX_X);
    const float plateY = std::clamp(y, PLATE_MIN_Y, PLATE_MAX_Y);
    // Clamping would pin the plate to the screen's edge; during a cut scene a plate that would
    // need it is left out instead.
    if ((plateX != x - PLATE_LEFT || plateY != y) && app && app->IsCutSceneRunning())
        return;
    const uint8_t alpha = Byte(m_OverlayAlpha * 255.0f);
    gc_2DRender.SetTexCoords(number > 0 ? 0.0f : PLATE_WIDTH, PLATE_HEIGHT * static_cast<float>(cell),
                             PLATE_WIDTH, PLATE_HEIGHT);
    // The quad is centred on plateX, so the limits of 68 and 572 keep it between x 20 and 620, the
    // same span the caption is held to.
    gc_2DRender.SetQuad(plateX - 48.0f, plateY - 30.0f, PLATE_WIDTH, PLATE_HEIGHT);
    SetQuadColour(255, 255, 255, alpha);
    gc_2DRender.AddTexturedQuad();
    if (m_Caption[0] == '\0')
        return;
    // Dividing by the horizontal scale brings the measured text into the virtual units used for
    // the position and the limits.
    const float width =
        static_cast<float>(gc_2DRender.GetTextWidth(CAPTION_FONT, m_Caption)) / gc_2DRender.m_ScaleX;
    // The caption is centred on the unclamped anchor and then held on its own: with x 100 and
    // width 100 it would start at -13 and is moved to 20. The left limit wins if the text is too
    // wide for both.
    const float left =
        std::max(CAPTION_MIN_X, std::min(CAPTION_MAX_X - width, x - PLATE_LEFT - width / 2.0f));
    gc_2DRender.PrintText(CAPTION_FONT, left, plateY + 3.0f, m_Caption, 255, 255, 255, alpha, 0);
}

// Advances the ring's fade by one step per call, then builds an upright arc facing the camera as a
// strip of inner and outer vertices.
void CPlayer::RenderServeRing(const RwV3d& position)
{
    if (m_ServeRingFade == 1)
    {
        // Adding 32 to 224 would wrap the byte to 0, so the last step jumps to 255 and ends the
        // fade. From 0 this takes eight calls; the fade out mirrors it, going from 255 down to 31
        // and then to 0.
        if (m_ServeRingAlpha >= 224)
        {
            m_ServeRingAlpha = 255;
            m_ServeRingFade = 0;
        }
        else
        {
            m_ServeRingAlpha = static_cast<uint8_t>(m_ServeRingAlpha + RING_FADE_STEP);
        }
    }
    else if (m_ServeRingFade == -1)
    {
        if (m_ServeRingAlpha <= 31)
        {
            m_ServeRingAlpha = 0;
            m_ServeRingFade = 0;
        }
        else
        {
            m_ServeRingAlpha = static_cast<uint8_t>(m_ServeRingAlpha - RING_FADE_STEP);
        }
    }

    RwV3d at = {0.0f, 0.0f, 1.0f};
    gc_Camera.GetAt(&at);
    // The view direction turned a quarter about the vertical axis, with its height dropped. The
    // arc is spread along this and the world's up axis, so it stays upright when the camera tilts.
    const RwV3d side = {-at.z, 0.0f, at.x};
    const RwV3d centre = {position.x, position.y + RING_HEIGHT, position.z};
    const float meter = m_ServeMeter;
    // An exact comparison: a meter of 52.9 is not full and keeps the graded colours.
    const bool full = meter == SERVE_METER_TOP;
    // Blinks when the meter has stopped at the top, two frames dark red and two frames bright,
    // taken from the low two bits of the frame counter.
    const bool blink = full && m_ServeMeterSpeed == 0.0f && (GetMainLoop().GetFrameCounter() & 3u) >= 2u;
    const uint8_t outerAlpha = static_cast<uint8_t>(m_ServeRingAlpha * 255 / 256);
    const int32_t m = rt::TruncateToInt(meter);

    RwIm3DVertex vertices[2 * RING_SPOKES] = {};
    // A full meter starts at 1, which turns the lit spokes red together. Otherwise the value rises
    // by 0.04 a spoke, lit or not, so a colour belongs to a place on the arc: green at spoke 0,
    // just past yellow at spoke 13.
    float g = full ? 1.0f : 0.0f;
    for (int32_t i = 0; i < RING_SPOKES; ++i)
    {
        const float theta = (RING_FIRST_ANGLE + RING_STEP_ANGLE * static_cast<float>(i)) * DEGREES_TO_RADIANS;
        const float along = std::sin(theta);
        const float up = -std::cos(theta);
        RwRGBA inner;
        RwRGBA outer;
        if (meter > RING_METER_STEP * static_cast<float>(i))
        {
            outer = LitColour(blink ? RING_BLINK : g);
            outer.alpha = outerAlpha;
            inner = outer;
            // An eighth of the outer alpha at the inner edge makes the band fade towards the
            // ring's centre.
            inner.alpha = static_cast<uint8_t>(outerAlpha / 8);
        }
        else if (meter == 0.0f)
        {
            outer = {32, 32, 32, static_cast<uint8_t>(m_ServeRingAlpha / 4)};
            inner = outer;
        }
        else
        {
            // While the meter runs, the unlit spokes brighten with it: at 40 they have red 72 and
            // alpha 104.
            outer = {Byte(32.0f + static_cast<float>(m)), 32, 32, Byte(64.0f + static_cast<float>(m))};
            inner = outer;
        }
        g = std::min(1.0f, g + RING_COLOUR_STEP);
        const float radii[2] = {RING_INNER, RING_OUTER};
        const RwRGBA colours[2] = {inner, outer};
        for (int32_t k = 0; k < 2; ++k)
        {
            // Inner and outer vertices alternate, which is the order the triangle strip needs: 54
            // vertices make 52 triangles.
            RwIm3DVertex& vertex = vertices[2 * i + k];
            const float r = radii[k];
            RwIm3DVertexSetPos(&vertex, centre.x + side.x * r * along, centre.y + r * up,
                               centre.z + side.z * r * along);
            RwIm3DVertexSetRGBA(&vertex, colours[k].red, colours[k].green, colours[k].blue, colours[k].alpha);
        }
    }
    // RwIm3DEnd must pair with a successful transform, so drawing and closing both sit inside this
    // test.
    if (RwIm3DTransform(vertices, 2 * RING_SPOKES, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        SetRenderState(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
        SetRenderState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
}

// Draws two additive sprites at m_FlashPos. The caller must have a view matrix and a countdown
// above 0; at 0 the table index would be 13, one past the end.
void CPlayer::RenderServeFlash(float scale)
{
    const RwMatrix* view = gc_Camera.GetViewMatrix();
    RwV3d flash;
    RwV3dTransformPoints(&flash, &m_FlashPos, 1, view);
    // The flash has its own position, so it can be behind the camera even when the player is in
    // front.
    if (!(flash.z > 0.0f))
        return;
    const float fx = std::trunc(SCREEN_WIDTH * flash.x / flash.z);
    const float fy = std::trunc(SCREEN_HEIGHT * flash.y / flash.z);
    // Countdown 13 gives entry 0 and countdown 1 gives entry 12; a larger countdown is held at
    // entry 0.
    const CFlashFrame& frame = FLASH_TABLE[FLASH_FRAMES - std::min(m_FlashCountdown, FLASH_FRAMES)];
    // A new image flushes what is batched before the blending changes.
    gc_2DRender.SetImage(IMAGE_FLASH);
    // One-to-one blending adds the sprite to the picture and ignores alpha, which is why the
    // strength is multiplied into the colour below. A strength of 0 gives black and adds nothing.
    SetRenderState(rwRENDERSTATESRCBLEND, rwBLENDONE);
    SetRenderState(rwRENDERSTATEDESTBLEND, rwBLENDONE);
    const COnscreenImage& image = gc_2DRender.GetImage(IMAGE_FLASH);
    // The inner sprite uses the upper half of the image and the outer one the lower half.
    const float half = image.m_Height / 2.0f;
    const struct
    {
        float m_Size;
        float m_Strength;
        float m_V;
    } sprites[2] = {{frame.m_InnerSize, frame.m_InnerStrength, 0.0f},
                    {frame.m_OuterSize, frame.m_OuterStrength, half}};
    for (const auto& sprite : sprites)
    {
        // The half size is cut to whole pixels before the distance scale is applied: size 16 gives
        // 6.4, then 6, and at scale 0.5 a quad 6 pixels wide.
        const float e = std::trunc(sprite.m_Size * FLASH_SIZE) * scale;
        const float q = sprite.m_Strength * FLASH_STRENGTH;
        gc_2DRender.SetTexCoords(0.0f, sprite.m_V, image.m_Width, half);
        gc_2DRender.SetQuad(fx - e, fy - e, 2.0f * e, 2.0f * e);
        SetQuadColour(Byte(255.0f * q), Byte(255.0f * q), Byte(164.0f * q), 255);
        gc_2DRender.AddTexturedQuad();
    }
    // The batched quads must be drawn before normal blending is restored, or they would be drawn
    // with it.
    gc_2DRender.Flush();
    SetRenderState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetRenderState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
}

// Rebuilds the trail's vertices from the recorded racket samples, starts the effort sound when it
// is due, and draws the trail if the swing is in its visible phase.
void CPlayer::RenderSwingTrail()
{
    const CSequenceData* record = GetSequenceData();
    const CAnimChannel* channel = CurrentChannel();
    if (!m_pHeldClump || !record || !channel || m_Replaying || record->m_Kind != 2)
        return;
    const float contact = SequenceSeconds(*record, record->m_Contact.m_Time);
    int32_t segments = 0;
    // A swing played below normal speed leaves no trail. The segment count stays 0 then, but the
    // loop below still runs because the sound depends on it.
    if (channel->m_Speed >= 1.0f && m_State == stateHITTING && channel->m_Time >= contact - TRAIL_LEAD)
        segments = channel->m_Speed > TRAIL_FAST ? TRAIL_FAST_SEGMENTS : TRAIL_SEGMENTS;

    int32_t alpha = TRAIL_ALPHA;
    for (int32_t sample = 0; sample < TRAIL_DRAWN_SAMPLES; ++sample)
    {
        // Walks back through the ring of samples from m_TrailIndex. C++ keeps the sign in a
        // remainder, so 1 - 3 = -2 needs the size added and a second remainder to become a valid
        // index.
        const int32_t index =
            ((m_TrailIndex - sample) % PLAYER_TRAIL_SAMPLES + PLAYER_TRAIL_SAMPLES) % PLAYER_TRAIL_SAMPLES;
        const RwV3d(&points)[4] = m_Trail[index];
        for (int32_t k = 0; k < 4; ++k)
        {
            RwIm3DVertex& vertex = m_TrailVertices[4 * sample + k];
            RwIm3DVertexSetPos(&vertex, points[k].x, points[k].y, points[k].z);
            // The first two points are black and the other two grey. Alpha runs 52, 36, 20, 4 and
            // then 0 over the samples, so the first sample gets 62 on the black points and 34 on
            // the grey.
            if (k < 2)
                RwIm3DVertexSetRGBA(&vertex, 0, 0, 0, Byte(1.2f * static_cast<float>(alpha)));
            else
                RwIm3DVertexSetRGBA(&vertex, 128, 128, 128, Byte(static_cast<float>(alpha) / 1.5f));
        }
        alpha = std::max(0, alpha - TRAIL_FADE);
        // Tested once per call, when sample 1 has been read, and sounded from that sample's first
        // point. bEffortPlayed keeps the following frames of the same stroke from repeating it.
        if (sample == 1 && !bEffortPlayed && m_State == stateHITTING &&
            channel->m_Time >= contact - EFFORT_LEAD)
            PlayEffort(points[0]);
    }

    if (segments == 0)
        return;
    if (RwIm3DTransform(m_TrailVertices, 4 * segments, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        SetRenderState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
        SetRenderState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
        SetRenderState(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
        SetRenderState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
        // 3 segments use 60 indices over 12 vertices and 6 use 132 over 24. m_TrailIndices must
        // not refer to a vertex beyond those transformed above.
        RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, m_TrailIndices, 24 * segments - 12);
        RwIm3DEnd();
    }
}

void CPlayer::PlayEffort(const RwV3d& at)
{
    const CSequenceData* record = GetSequenceData();
    const float volume = EffortVolume(record ? record->m_ShotFlags : 0u);
    gc_Sound.PlaySample3D(SAMPLE_EFFORT + rt::Rand() % EFFORT_SAMPLES, at.x, at.y, at.z, EFFORT_CHANNEL,
                          volume, EFFORT_PITCH);
    // The comparison is strict, so a stretch at exactly 0.65 gets the milder face, while step,
    // smash and dive strokes get the stronger one. A negative index means there is no such face to
    // play.
    const int32_t face = GetFacialSequenceIndex(volume > LOUD_EFFORT ? FACIAL_AAARGH2 : FACIAL_AAARGH1);
    if (face >= 0)
        SetFacialAnim(face, 1.0f, 0.0f);
    bEffortPlayed = true;
}

void CPlayer::RenderShotTargets()
{
    Render();
    const CTennisApp* app = GetTennisApp();
    if (!app || app->GetAnimDebugMode() == 0)
        return;
    // A cross at the walk target and at each chosen candidate's contact.
    RwIm3DVertex vertices[4 * (1 + SHOT_CATEGORIES)] = {};
    int32_t count = 0;
    const auto cross = [&](const RwV3d& at, uint8_t r, uint8_t g, uint8_t b)
    {
        constexpr float ARM = 0.2f;
        const RwV3d ends[4] = {{at.x - ARM, at.y, at.z},
                               {at.x + ARM, at.y, at.z},
                               {at.x, at.y, at.z - ARM},
                               {at.x, at.y, at.z + ARM}};
        for (const RwV3d& end : ends)
        {
            RwIm3DVertexSetPos(&vertices[count], end.x, end.y, end.z);
            RwIm3DVertexSetRGBA(&vertices[count], r, g, b, 255);
            ++count;
        }
    };
    if (bDoneCalculation)
        cross(m_AI_Destination, 255, 255, 0);
    for (int32_t category = 0; category < SHOT_CATEGORIES; ++category)
    {
        if (const CShotCandidate* shot = GetChosenShot(m_PlayerIndex, category))
            cross(shot->m_ContactPoint, 255, 64, 64);
    }
    if (count > 0 && RwIm3DTransform(vertices, count, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwIm3DRenderPrimitive(rwPRIMTYPELINELIST);
        RwIm3DEnd();
    }
}

void CPlayer::RenderDebugInfo()
{
    RwV3d at;
    GetScreenPosition(&at, 0.0f, OVERLAY_TOP + OVERLAY_MIDDLE, 0.0f);
    if (!gc_Camera.GetViewMatrix() || !(at.z > 0.0f))
        return;
    char state[PLAYER_STATE_TEXT_SIZE];
    // A mode outside the table prints a placeholder instead of reading past its ends.
    const char* mode = m_Mode >= modeNONE && m_Mode <= modeRALLY ? MODE_NAMES[m_Mode] : "mode?";
    const char* lines[4] = {GetName(), GetStateName(m_State, state, sizeof state), mode,
                            GetSequenceName(m_ShotSeq)};
    constexpr float LINE_HEIGHT = 14.0f;
    gc_2DRender.Begin2D();
    // Starts four lines above the projected point and works down, so the block of text ends at
    // that point.
    float y = at.y - 4.0f * LINE_HEIGHT;
    for (const char* line : lines)
    {
        gc_2DRender.PrintText(0, at.x, y, line, 255, 255, 255, 255, 1);
        y += LINE_HEIGHT;
    }
    gc_2DRender.End2D();
}

// Shows how hard the human is pressing the button of the current shot type; it drops to 0 at once
// when no hit is pressed.
void CPlayer::UpdatePowerMeter()
{
    if (bComputerControlled || !bHitTheBallPressed)
    {
        m_PowerMeter = 0;
        return;
    }
    int32_t action = 4;
    if (m_ShotType == 2)
        action = 5;
    else if (m_ShotType == 3)
        action = 6;
    else if (m_ShotType == 4 || m_ShotType == 5)
        action = 7;
    const int32_t value = m_ActionMap.GetValue(action);
    // Rises are taken over at once, falls are limited: from 100 with an input of 50 it shows 92,
    // then 84, but an input of 95 is shown directly.
    m_PowerMeter = value >= m_PowerMeter - POWER_METER_FALL ? value : m_PowerMeter - POWER_METER_FALL;
    m_PowerMeter = std::max(m_PowerMeter, 0);
}

// Chooses the point to look at by m_LookMode, then hands over to the base class, so the target
// must be set before that call. Clearing the flag first means a mode without a usable target
// leaves none; m_LookTarget then still holds an old point.
bool CPlayer::UpdateLookAt(const RwV3d* target)
{
    m_LookTargetSet = false;
    const bool inMatch = gc_GameState.IsInMatch();
    switch (m_LookMode)
    {
    case 1:
        if (const CBall* ball = gc_GameState.GetBall(); ball && inMatch)
        {
            m_LookTarget = ball->m_Position;
            m_LookTargetSet = true;
        }
        break;
    case 2:
    {
        const CTeam* opponents = m_pTeam ? m_pTeam->GetOpponent() : nullptr;
        if (const RwV3d* centre = opponents ? opponents->GetCentre() : nullptr)
        {
            m_LookTarget = *centre;
            m_LookTargetSet = true;
        }
        break;
    }
    case 3:
    {
        const CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
        if (RwFrame* head = partner ? partner->GetAttachFrame(ATTACH_HEAD) : nullptr)
        {
            GetBoneFramePos(&m_LookTarget, head);
            m_LookTargetSet = true;
        }
        break;
    }
    case 4:
    {
        // Like the ball, the umpire is looked at only during a match; the opponents and the
        // partner have no such condition.
        const CUmpire* umpire = gc_Court.GetUmpire();
        if (RwFrame* head = umpire && inMatch ? umpire->GetAttachFrame(ATTACH_HEAD) : nullptr)
        {
            GetBoneFramePos(&m_LookTarget, head);
            m_LookTargetSet = true;
        }
        break;
    }
    default:
        break;
    }
    return CAnimChar::UpdateLookAt(target);
}

// Scans the replay record for a stroke with exactly these shot flags and estimates when it met the
// ball. Without a replay, start is the current game time and end is 0; contact is written only
// when a complete stroke with usable speeds is found.
void CPlayer::FindReplayShotTime(uint32_t shotFlags, float* start, float* end, float* contact)
{
    const CTennisApp* app = GetTennisApp();
    *start = app ? app->GetGameTime() : 0.0f;
    *end = 0.0f;
    CReplay* replay = GetReplay();
    if (!replay)
        return;
    replay->SetCursor(replay->GetStart());

    const CSequenceData* found = nullptr;
    float speedAtStart = 0.0f;
    float speedAtEnd = 0.0f;
    uint32_t previousFlags = 0;
    float previousTime = 0.0f;
    float previousSpeed = 0.0f;
    CReplayPacket packet;
    CReplaySnapshot snapshot;
    for (int32_t position = replay->GetStart(); position >= 0;)
    {
        const int32_t read = position;
        // GetPacket returns the next position, and a negative one ends the scan without using the
        // packet just read. Other packet kinds and snapshots without animation channels are
        // skipped.
        position = replay->GetPacket(&packet, read);
        if (position < 0 || packet.m_Header.m_Id != static_cast<int32_t>(EReplayPacket::Dump) ||
            !DecodeReplaySnapshot(packet, &snapshot) || snapshot.m_RingCount <= 0)
            continue;
        // The last channel in the ring is taken as the current one: first 2 and count 3 give 4,
        // wrapped to the number of channels.
        const int32_t current = ((snapshot.m_RingFirst + snapshot.m_RingCount - 1) % ANIMCHAR_NUM_CHANNELS +
                                 ANIMCHAR_NUM_CHANNELS) %
                                ANIMCHAR_NUM_CHANNELS;
        const CReplayChannelRecord& channel = snapshot.m_Channels[current];
        const CSequenceData* record = GetSequenceRecord(m_pCharFile, channel.m_Sequence);
        if (!record)
            continue;
        const uint32_t flags = record->m_ShotFlags;
        const float time = packet.m_Header.m_Time;
        // A change into the wanted flags marks the start. Later matches overwrite earlier ones, so
        // the last such stroke in the record wins.
        if (flags != previousFlags && flags == shotFlags)
        {
            *start = time;
            found = record;
            speedAtStart = channel.m_Speed;
        }
        // The change is noticed one snapshot late, so the end takes the time and speed of the
        // previous snapshot, the last one inside the stroke.
        if (flags != previousFlags && previousFlags == shotFlags)
        {
            *end = previousTime;
            speedAtEnd = previousSpeed;
        }
        previousFlags = flags;
        previousTime = time;
        previousSpeed = channel.m_Speed;
    }

    // A zero speed means that an edge was not seen or the animation stood still, and it would be a
    // divisor below.
    if (!found || speedAtStart == 0.0f || speedAtEnd == 0.0f)
        return;
    const float tc = SequenceSeconds(*found, found->m_Contact.m_Time);
    // Splits the recorded span in proportion to the playing time before and after contact. With
    // 0.6 s before at speed 1 and 0.4 s after at speed 2, the parts are 0.6 and 0.2, so a stroke
    // from 10.0 to 10.8 has its contact at 10.6.
    const float d1 = (tc - found->m_StartTime) / speedAtStart;
    const float d2 = (found->m_EndTime - tc) / speedAtEnd;
    // A stroke with no time around its contact leaves the caller's value.
    if (d1 + d2 == 0.0f || !std::isfinite(d1 / (d1 + d2)))
        return;
    *contact = *start + (*end - *start) * d1 / (d1 + d2);
}
