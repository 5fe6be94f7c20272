// The arena's props that react to the match: the serve-speed board, the
// scoreboard's animations, lens flares and light glows, photographers'
// flashes, the cheering crowd and the computer players' aim markers.
#include "court/court.h"

#include <cstring>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "camera/camera.h"
#include "court/court_draw.h"
#include "court/scoreboard.h"
#include "match/game_state.h"
#include "overlay/onscreen.h"

namespace
{

using courtdraw::SetState;
using courtdraw::TEXTURED_COLOURED;

// One ghost of a lens flare: where it sits along the line from the light
// through the screen's centre (1 on the light, 0 at the centre), its size
// in virtual screen units, its texels of "lf" and its colour.
struct FlareElement
{
    float m_T;
    int16_t m_Width;
    int16_t m_Height;
    int16_t m_TexX;
    int16_t m_TexY;
    int16_t m_TexWidth;
    int16_t m_TexHeight;
    uint8_t m_R;
    uint8_t m_G;
    uint8_t m_B;
};

// In drawing order.
constexpr FlareElement FLARE_ELEMENTS[] = {
    {1.0f, 192, 192, 64, 0, 63, 63, 192, 192, 192}, {0.85f, 128, 128, 0, 64, 63, 63, 128, 128, 128},
    {0.8f, 64, 64, 64, 82, 32, 32, 32, 32, 32},     {0.7f, 32, 32, 64, 82, 32, 32, 12, 12, 86},
    {0.65f, 48, 48, 64, 82, 32, 32, 86, 86, 12},    {0.6f, 18, 18, 64, 82, 32, 32, 64, 64, 64},
    {0.5f, 24, 24, 64, 64, 15, 15, 0, 64, 255},     {0.4f, 2, 2, 64, 64, 15, 15, 0, 0, 255},
    {0.25f, 26, 26, 64, 82, 32, 32, 96, 64, 12},    {0.15f, 18, 18, 64, 64, 15, 15, 128, 128, 128},
    {0.0f, 6, 6, 64, 64, 15, 15, 64, 128, 255},     {-0.2f, 12, 12, 64, 82, 32, 32, 255, 128, 0},
    {-0.5f, 16, 16, 64, 82, 32, 32, 0, 128, 0},     {-0.65f, 128, 128, 0, 0, 63, 63, 255, 255, 255},
};

// A flare brightens while its light is within this margin of the picture
// (screen units 0..1) and fades otherwise, by this step a drawn frame.
constexpr float FLARE_MARGIN = 0.1f;
// About five drawn frames take a flare from dark to full or back; the pace follows the frame rate,
// not the clock.
constexpr float FLARE_STEP = 0.2f;
constexpr float GLOW_HALF = 4.5f;
constexpr RwUInt32 GLOW_COLOUR = 0xFFC0C0C0u;
constexpr float FLASH_HALF = 0.6f;
constexpr RwUInt32 FLASH_COLOUR = 0x80F0F0E6u;
// One call in this many shows two flashes while the crowd cheers.
constexpr int FLASH_CHANCE = 13;
constexpr int32_t CROWD_CHEERING = 2;
constexpr int32_t CROWD_QUIET = 0;
// A cheer's half mark lies at most this many frames before its end.
constexpr int32_t CHEER_HALF_MOST = 20;
constexpr int32_t SHOWN_SPEED_MOST = 999;
constexpr float METRIC_SPEED = 1.6f;
constexpr uint32_t SMASH_SHOT = 0x80;

uint8_t Channel(float value)
{
    const int32_t channel = rt::TruncateToInt(value);
    return static_cast<uint8_t>(channel < 0 ? 0 : (channel > 255 ? 255 : channel));
}

// Changes the picture by giving the target texture the source's raster, so what is drawn with the
// target changes without touching any model. Both textures then share one raster. If either is
// null the old picture stays, which lets callers pass failed lookups.
void ShowRaster(RwTexture* target, RwTexture* source)
{
    if (target && source)
        RwTextureSetRaster(target, RwTextureGetRaster(source));
}

// 1 or 3 at random.
int32_t OneOrThree()
{
    return (rt::Rand() & 1) ? 3 : 1;
}

} // namespace

// Null without an application, a dictionary or a name, as well as for a texture the application
// does not find.
RwTexture* CCourt::FindCourtTexture(const char* name) const
{
    const CTennisApp* app = GetTennisApp();
    return app && m_TexDictionary && name ? app->FindTexture(name, m_TexDictionary) : nullptr;
}

// The 20 is added before the conversion, in 64 bits so that the sum cannot overflow. A speed of
// 110 gives 130, or 208 in metric, shown as 2, 0, 8; 75 gives 95, shown with its leading zero as
// 0, 9, 5. Results outside 0 to 999 are clamped to fit the faces.
void CCourt::ShowServeSpeed(int32_t speed)
{
    if (!m_ServeSpeedOn || !m_SpeedDigits[0])
        return;
    RwTexture* faces[3] = {FindCourtTexture("SPEEDBA"), FindCourtTexture("SPEEDBB"),
                           FindCourtTexture("SPEEDBC")};
    int64_t shown = int64_t{speed} + 20;
    if (m_Metric)
        shown = static_cast<int64_t>(static_cast<double>(shown) * METRIC_SPEED);
    // The three faces hold one digit each.
    const int32_t n =
        shown < 0 ? 0 : (shown > SHOWN_SPEED_MOST ? SHOWN_SPEED_MOST : static_cast<int32_t>(shown));
    const int32_t digits[3] = {n / 100, n % 100 / 10, n % 10};
    for (int32_t i = 0; i < 3; ++i)
        ShowRaster(faces[i], m_SpeedDigits[digits[i]]);
}

// The order of the tests is the priority: the INTRO1 view comes before a smash, and a smash before
// the test for no shots played. Other cases pick animation 1 or 3 at random.
void CCourt::StartScoreboardAnim()
{
    if (!m_Scoreboard)
        return;
    const CCameraBlock* view = gc_Camera.GetCurrentView(0);
    int32_t anim = 0;
    if (view && view->GetName() && strcmp(view->GetName(), "INTRO1") == 0)
        anim = OneOrThree();
    else if (gc_GameState.GetLastShotFlags() & SMASH_SHOT)
        anim = 2;
    else if (gc_GameState.GetShotsPlayed() == 0)
        anim = 0;
    else
        anim = OneOrThree();
    m_Scoreboard->StartAnim(anim);
}

void CCourt::UpdateScoreboard()
{
    if (!m_Scoreboard)
        return;
    // Update comes before the upload so that the textures carry this call's state, not the last
    // one's.
    m_Scoreboard->Update();
    m_Scoreboard->UploadTextures();
}

bool CCourt::LoadScoreboardAnim(const char* path)
{
    return m_Scoreboard && m_Scoreboard->LoadAnim(path);
}

// Two passes share one texture: flares are flat quads placed in screen units, glows are quads
// standing in the world. Without the texture, or in the default view, both are skipped and the
// flares' intensities stay as they are.
void CCourt::RenderLensFlares()
{
    if (!m_FlareTexture || gc_Camera.IsDefaultView(0))
        return;
    RwRaster* raster = RwTextureGetRaster(m_FlareTexture);
    const RwMatrix* view = gc_Camera.GetViewMatrix();
    if (m_NumLensFlares > 0 && view)
    {
        gc_2DRender.Begin2D();
        gc_2DRender.SetRaster(raster);
        SetState(rwRENDERSTATESRCBLEND, rwBLENDONE);
        SetState(rwRENDERSTATEDESTBLEND, rwBLENDONE);
        SetState(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
        for (int32_t i = 0; i < m_NumLensFlares; ++i)
        {
            LensFlare& flare = m_LensFlares[i];
            const RwV3d position = {flare.m_X, flare.m_Y, flare.m_Z};
            RwV3d screen;
            RwV3dTransformPoints(&screen, &position, 1, view);
            bool inView = false;
            // Only a light in front of the camera is projected; this also keeps the division from
            // meeting zero.
            if (screen.z > 0.0f)
            {
                screen.x /= screen.z;
                screen.y /= screen.z;
                inView = screen.x >= -FLARE_MARGIN && screen.x <= 1.0f + FLARE_MARGIN &&
                         screen.y >= -FLARE_MARGIN && screen.y <= 1.0f + FLARE_MARGIN;
            }
            flare.m_Intensity += inView ? FLARE_STEP : -FLARE_STEP;
            if (flare.m_Intensity > 1.0f)
                flare.m_Intensity = 1.0f;
            if (flare.m_Intensity <= 0.0f)
            {
                flare.m_Intensity = 0.0f;
                continue;
            }
            const float dx = screen.x - 0.5f;
            const float dy = screen.y - 0.5f;
            const float intensity = flare.m_Intensity;
            for (const FlareElement& e : FLARE_ELEMENTS)
            {
                // Places the ghost's centre on the line through the screen's centre, then steps
                // back half its size to the corner. For a light at x 0.9, dx is 0.4: the element
                // with m_T 1 lies at 0.9 of the width, the one with -0.5 at 0.3, across the
                // centre.
                gc_2DRender.SetQuad((dx * e.m_T + 0.5f) * COnscreen::kVirtualWidth - e.m_Width / 2.0f,
                                    (dy * e.m_T + 0.5f) * COnscreen::kVirtualHeight - e.m_Height / 2.0f,
                                    e.m_Width, e.m_Height);
                gc_2DRender.SetTexCoords(e.m_TexX, e.m_TexY, e.m_TexWidth, e.m_TexHeight);
                // Both blend factors are one, so alpha does not fade anything and the colour
                // itself is scaled: at intensity 0.6 a channel of 192 becomes 115.
                const RwUInt32 colour = 0xFF000000u | RwUInt32{Channel(e.m_R * intensity)} << 16 |
                                        RwUInt32{Channel(e.m_G * intensity)} << 8 |
                                        Channel(e.m_B * intensity);
                for (RwIm2DVertex* corner : gc_2DRender.m_Corner)
                    corner->emissiveColor = colour;
                gc_2DRender.AddTexturedQuad();
            }
        }
        // Quads are batched, so they must be flushed while additive blending is still set;
        // restoring it first would draw them with normal blending.
        gc_2DRender.Flush();
        SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
        SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
        gc_2DRender.End2D();
    }
    if (m_NumLightGlows > 0)
    {
        // Sprites facing the camera: the top-right quarter of "lf".
        RwV3d at;
        gc_Camera.GetAt(&at);
        // w and d are half the quad's width laid along the camera's horizontal right, so the
        // sprite turns about the vertical axis only and stays upright. With the camera looking
        // along positive z, at is (0, 0, 1): w is 4.5, d is 0 and the quad spans x from -4.5 to
        // 4.5.
        const float w = at.z * GLOW_HALF;
        const float d = at.x * GLOW_HALF;
        static constexpr RwTexCoords quarter[4] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}};
        for (int32_t i = 0; i < m_NumLightGlows; ++i)
        {
            const LightGlow& g = m_LightGlows[i];
            const RwV3d corners[4] = {{g.m_X - w, g.m_Y + GLOW_HALF, g.m_Z + d},
                                      {g.m_X + w, g.m_Y + GLOW_HALF, g.m_Z - d},
                                      {g.m_X + w, g.m_Y - GLOW_HALF, g.m_Z - d},
                                      {g.m_X - w, g.m_Y - GLOW_HALF, g.m_Z + d}};
            SetScratchQuad(i, corners, GLOW_COLOUR, quarter);
        }
        if (TransformScratch(m_NumLightGlows, TEXTURED_COLOURED))
        {
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
            SetState(rwRENDERSTATESRCBLEND, rwBLENDONE);
            SetState(rwRENDERSTATEDESTBLEND, rwBLENDONE);
            SetState(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
            // With the depth test off, a glow is drawn even where scenery stands before it. Both
            // depth states are put back after the draw.
            SetState(rwRENDERSTATEZTESTENABLE, 0);
            SetState(rwRENDERSTATEZWRITEENABLE, 0);
            DrawScratch(m_NumLightGlows);
            SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
            SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
            SetState(rwRENDERSTATEZWRITEENABLE, 1);
            SetState(rwRENDERSTATEZTESTENABLE, 1);
        }
    }
}

void CCourt::RenderCameraFlashes()
{
    // The tests run left to right: the count is known to be positive before it serves as a divisor
    // below, and no random number is used up unless the crowd cheers.
    if (m_NumCameraFlashes <= 0 || m_CrowdState != CROWD_CHEERING || rt::Rand() % FLASH_CHANCE != 0)
        return;
    RwV3d at;
    gc_Camera.GetAt(&at);
    const float w = at.z * FLASH_HALF;
    const float d = at.x * FLASH_HALF;
    for (int32_t k = 0; k < 2; ++k)
    {
        const int16_t* flash = m_CameraFlashes[rt::Rand() % m_NumCameraFlashes];
        // Positions are stored as whole hundredths: 1250 means 12.5. The two picks are independent
        // and may fall on the same place.
        const float x = flash[0] / 100.0f;
        const float y = flash[1] / 100.0f;
        const float z = flash[2] / 100.0f;
        const RwV3d corners[4] = {{x - w, y + FLASH_HALF, z + d},
                                  {x + w, y + FLASH_HALF, z - d},
                                  {x + w, y - FLASH_HALF, z - d},
                                  {x - w, y - FLASH_HALF, z + d}};
        SetScratchQuad(k, corners, FLASH_COLOUR);
    }
    SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    SetState(rwRENDERSTATESRCBLEND, rwBLENDONE);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDONE);
    SetState(rwRENDERSTATEZWRITEENABLE, 0);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER,
                     m_CameraFlashTexture ? RwTextureGetRaster(m_CameraFlashTexture) : nullptr);
    if (TransformScratch(2, TEXTURED_COLOURED))
        DrawScratch(2);
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
}

// Textures not found are stored as null, and ShowRaster later leaves the target alone for them. A
// group beyond the limit is traced and dropped.
void CCourt::AddCrowdGroup(const char* target, const char* rest, const char* frame1, const char* frame2,
                           const char* frame3)
{
    if (m_NumCrowdGroups >= COURT_MAX_CROWD_GROUPS)
    {
        Trace(0, TRACE_COURT, "INF ERROR: no room for crowd group %s (%d groups)\n", target ? target : "",
              COURT_MAX_CROWD_GROUPS);
        return;
    }
    CrowdGroup& group = m_CrowdGroups[m_NumCrowdGroups++];
    group = {};
    group.m_Target = FindCourtTexture(target);
    group.m_Rest = FindCourtTexture(rest);
    group.m_Frames[0] = FindCourtTexture(frame1);
    group.m_Frames[1] = FindCourtTexture(frame2);
    group.m_Frames[2] = FindCourtTexture(frame3);
    group.m_Step = 1;
}

// Restarts the cheer even if one is running. The half mark is half of a short cheer and 20 for a
// longer one: 16 frames give 8, 30 give 20. Groups start with a pause of 12 to 17 and head for 4
// to 6, so the pictures change faster as the cheer builds.
void CCourt::StartCrowdCheer(int32_t frames)
{
    m_CrowdState = CROWD_CHEERING;
    m_CrowdCountdown = frames;
    m_CrowdHalfMark = frames <= CHEER_HALF_MOST ? frames >> 1 : CHEER_HALF_MOST;
    for (int32_t i = m_NumCrowdGroups - 1; i >= 0; --i)
    {
        CrowdGroup& group = m_CrowdGroups[i];
        group.m_Delay = static_cast<int16_t>(rt::Rand() % 6 + 12);
        group.m_Wait = group.m_Delay;
        group.m_TargetDelay = static_cast<int16_t>(rt::Rand() % 3 + 4);
        group.m_Frame = 0;
        group.m_Step = 1;
    }
}

// Jumps to just past the half mark and gives the groups slow target paces of 16 to 35; at or past
// the mark it does nothing. With a half mark of 1 or more, the jump also passes the equality test
// in UpdateCrowd that starts the ambience.
void CCourt::CalmCrowd()
{
    if (m_CrowdCountdown <= m_CrowdHalfMark)
        return;
    m_CrowdCountdown = m_CrowdHalfMark - 1;
    for (int32_t i = 0; i < m_NumCrowdGroups; ++i)
        m_CrowdGroups[i].m_TargetDelay = static_cast<int16_t>(rt::Rand() % 20 + 16);
}

void CCourt::UpdateCrowd()
{
    if (m_CrowdState != CROWD_CHEERING)
        return;
    // The count stops at 0, but the state stays cheering until each group has finished its current
    // pause and gone back to its rest picture.
    if (--m_CrowdCountdown <= 0)
        m_CrowdCountdown = 0;
    if (m_CrowdCountdown == m_CrowdHalfMark)
        gc_GameState.StartCrowdAmbience();
    bool active = false;
    for (int32_t i = m_NumCrowdGroups - 1; i >= 0; --i)
    {
        CrowdGroup& group = m_CrowdGroups[i];
        // Groups slow down in turn, three updates apart, the highest index first: group 5 at 27,
        // group 1 at 15, group 0 at 12.
        if (m_CrowdCountdown == 3 * i + 12)
            group.m_TargetDelay = static_cast<int16_t>(rt::Rand() % 8 + 16);
        // The wait falls by 2 an update, so a delay of 12 holds a picture for 6 updates.
        group.m_Wait = static_cast<int16_t>(group.m_Wait - 2);
        if (group.m_Wait > 0)
        {
            active = true;
            continue;
        }
        if (m_CrowdCountdown == 0)
        {
            ShowRaster(group.m_Target, group.m_Rest);
            continue;
        }
        // The pace drifts toward its target, never past it.
        if (group.m_Delay < group.m_TargetDelay)
        {
            const int16_t up = static_cast<int16_t>(group.m_Delay + 1 + rt::Rand() % 2);
            group.m_Delay = up < group.m_TargetDelay ? up : group.m_TargetDelay;
        }
        else if (group.m_Delay > group.m_TargetDelay)
        {
            // From 10 toward a target of 5, a largest step of 4 gives 6, and the next is held at
            // 5.
            const int16_t down = static_cast<int16_t>(group.m_Delay - 1 - rt::Rand() % 4);
            group.m_Delay = down > group.m_TargetDelay ? down : group.m_TargetDelay;
        }
        group.m_Wait = group.m_Delay;
        // Once on target, the wait varies by -1 to 1 so that groups of equal pace drift apart.
        if (group.m_Delay == group.m_TargetDelay)
            group.m_Wait = static_cast<int16_t>(group.m_Wait + rt::Rand() % 3 - 1);
        ShowRaster(group.m_Target, group.m_Frames[group.m_Frame]);
        // 0, 1, 2, 1, 0, ...
        group.m_Frame = static_cast<int16_t>(group.m_Frame + group.m_Step);
        if (group.m_Frame == 0)
            group.m_Step = 1;
        else if (group.m_Frame == 2)
            group.m_Step = -1;
        active = true;
    }
    if (m_CrowdCountdown == 0 && !active)
        m_CrowdState = CROWD_QUIET;
}

// x and z are measured from the court's centre, and the height is the centre's own. A marker
// without a model is ignored; the index itself is not checked and must be one of those the three
// setters pass, 0 to 2.
void CCourt::PlaceMarker(int32_t marker, float x, float z)
{
    if (RpClump* model = m_MarkerModels[marker])
    {
        ClumpSetPosition(model, x + m_CourtCentre.x, m_CourtCentre.y, z + m_CourtCentre.z);
        ClumpRotateX(model, 90.0f, 0);
    }
}

void CCourt::SetMarkerPosition1(float x, float z)
{
    PlaceMarker(0, x, z);
}

void CCourt::SetMarkerPosition2(float x, float z)
{
    PlaceMarker(1, x, z);
}

void CCourt::SetMarkerPosition3(float x, float z)
{
    PlaceMarker(2, x, z);
}
