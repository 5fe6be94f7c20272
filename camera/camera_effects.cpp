// The camera manager's extra rasters and the screen effect: the
// front-buffer texture raster (the game camera's picture as a texture), the
// split and inset cameras of the cut-scenes (slots 2 to 4 on rectangles of
// the game camera's rasters), and the transition that copies the picture of
// the moment and lays it over the next frames, fading it out or flying it
// away from the camera.
#include "camera/camera.h"

#include <algorithm>
#include <cstdint>

#include "core/trace.h"
#include "platform/kit/kit.h"
#include "camera/camera_services.h"
#include "camera/camera_trace.h"
#include "overlay/onscreen.h"

namespace
{
// The effect's own camera: a square picture, drawn close up.
constexpr int32_t EFFECT_SIZE = 512;
constexpr float EFFECT_NEAR = 0.001f;
constexpr float EFFECT_FAR = 100.0f;
constexpr float EFFECT_VIEW_WINDOW = 0.012f;
// An effect runs this long past its duration (seconds).
constexpr float EFFECT_EXTRA_SECONDS = 0.25f;
constexpr int32_t EFFECT_STYLE_FADE = 1;
// The highest style StartScreenEffect accepts, and also what sizes FLIGHTS. A new style needs this
// raised and its own row there, since the style is the row index.
constexpr int32_t EFFECT_STYLE_LAST = 7;
// The redraw of the front buffer into the effect raster: a quad of this
// size (effect raster pixels).
constexpr float REDRAW_WIDTH = 256.0f;
constexpr float REDRAW_HEIGHT = 128.0f;
// The flying picture lies on the near plane, moved this far along the
// camera's at axis (metres).
constexpr float CORNER_NUDGE = 0.00001f;

// The split and inset rectangles (raster pixels).
constexpr int32_t SPLIT_SINGLES_BORDER = 8;
// Taken off each half, so the strip between the two pictures is twice this, 4 pixels.
constexpr int32_t SPLIT_DOUBLES_GAP = 2;
constexpr int32_t INSET_OFFSET = 16;
// A 640 by 480 screen gives an inset of 256 by 192 pixels.
constexpr float INSET_DIVISOR = 2.5f;
// The shape of a 4:3 picture cut in two: side by side, 4/3 divided by 2 is 2/3; one above the
// other, 4/3 times 2 is 8/3.
constexpr float SPLIT_SINGLES_ASPECT = 2.0f / 3.0f;
constexpr float SPLIT_DOUBLES_ASPECT = 8.0f / 3.0f;
constexpr float INSET_ASPECT = 1.0f;
constexpr float INSET_SCALE = 0.9f;
constexpr int32_t FIRST_SPLIT_SLOT = 2;
constexpr int32_t INSET_SLOT = 4;

// RwRenderStateSet takes its value as a pointer. The integer is widened to pointer size first, so
// the cast also holds where pointers are wider than RwInt32.
void* StateValue(RwInt32 value)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

RwV3d Scaled(const RwV3d& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

// The per-style steps of the flying picture, d = 1 - progress: translations
// along the camera's at, right and up axes (metres per unit of d) and a turn
// about the at direction (degrees per unit of d).
struct CFlight
{
    float m_At;
    float m_Right;
    float m_Up;
    float m_Turn;
    bool m_Fades; // alpha follows the progress
};
// Indexed by style. Rows 0 and 1 stay empty because style 0 never starts a running effect and
// style 1 is drawn as a flat fade that returns before the table is read.
constexpr CFlight FLIGHTS[EFFECT_STYLE_LAST + 1] = {
    {},
    {},
    {.m_At = 75.0f, .m_Right = 75.0f, .m_Up = 75.0f, .m_Turn = 0.0f, .m_Fades = false},
    {.m_At = 75.0f, .m_Right = -25.0f, .m_Up = 50.0f, .m_Turn = 360.0f, .m_Fades = false},
    {.m_At = 75.0f, .m_Right = 75.0f, .m_Up = 75.0f, .m_Turn = 0.0f, .m_Fades = true},
    {.m_At = 75.0f, .m_Right = 15.0f, .m_Up = 0.0f, .m_Turn = 180.0f, .m_Fades = true},
    {.m_At = 75.0f, .m_Right = -15.0f, .m_Up = 50.0f, .m_Turn = 360.0f, .m_Fades = true},
    {.m_At = 75.0f, .m_Right = 35.0f, .m_Up = 0.0f, .m_Turn = 180.0f, .m_Fades = false},
};
} // namespace

// The raster gets no pixels of its own: it is made unallocated and then laid over the whole camera
// raster, so sampling it reads the game camera's picture without a copy. When a step fails,
// m_FrontBufferRaster stays null and StartScreenEffect declines to start.
void CCamera::CreateFrontAndBackBufferTextureRasters(RwRaster* cameraRaster)
{
    // Releasing the old raster first lets this be called again, and leaves the member null on each
    // failure path below.
    DestroyFrontBufferRaster();
    RwRaster* raster = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERATEXTURE | rwRASTERDONTALLOCATE);
    if (!raster)
    {
        Trace(-1, TRACE_CAMERA,
              "CCamera::CreateFrontAndBackBufferTextureRasters() - couldn't create front texture raster!\n");
        return;
    }
    // Without a camera raster the rectangle is empty, but it is then never used: the test below
    // stops at the null pointer.
    RwRect whole = {0, 0, cameraRaster ? RwRasterGetWidth(cameraRaster) : 0,
                    cameraRaster ? RwRasterGetHeight(cameraRaster) : 0};
    if (!cameraRaster || !RwRasterSubRaster(raster, cameraRaster, &whole))
    {
        Trace(-1, TRACE_CAMERA,
              "CCamera::CreateFrontAndBackBufferTextureRasters() - couldn't RwRasterSubRaster!\n");
        // The member does not hold the raster yet, so nothing else would release it.
        RwRasterDestroy(raster);
        return;
    }
    m_FrontBufferRaster = raster;
}

void CCamera::DestroyFrontBufferRaster()
{
    if (m_FrontBufferRaster)
        RwRasterDestroy(m_FrontBufferRaster);
    m_FrontBufferRaster = nullptr;
}

// Empties one split slot. The two rasters are reached through the slot's camera, so both pointers
// are taken before FreeSlot runs and the rasters are destroyed after it. An empty slot is left as
// it is.
void CCamera::FreeSplitSlot(int32_t slot)
{
    RwCamera* camera = m_Cameras[slot];
    if (!camera)
        return;
    RwRaster* colour = RwCameraGetRaster(camera);
    RwRaster* depth = RwCameraGetZRaster(camera);
    FreeSlot(slot);
    if (colour)
        RwRasterDestroy(colour);
    if (depth)
        RwRasterDestroy(depth);
}

// Builds slots 2 to 4 as cameras whose colour and depth rasters are windows on the game camera's
// own, so they draw straight into its picture. Each slot is freed before it is rebuilt, which
// allows repeated calls, and a slot that cannot be created is skipped while the others go on.
void CCamera::Initialise2View()
{
    Trace(10, TRACE_CAMERA, "CCamera::Initialise2View...\n");
    CCameraServices& services = GetCameraServices();
    int32_t w = 0;
    int32_t h = 0;
    services.GetScreenSize(&w, &h);
    const bool singles = services.IsSingles();
    RwRect rects[3];
    if (singles)
    {
        const int32_t b = SPLIT_SINGLES_BORDER;
        // On 640 by 480 the left half is 304 by 464 at (8, 8) and the right half starts at x 328
        // and ends at 632: a border of 8 pixels at the edges and 16 between the pictures.
        rects[0] = {b, b, w / 2 - 2 * b, h - 2 * b};
        rects[1] = {w / 2 + b, b, w / 2 - 2 * b, h - 2 * b};
    }
    else
    {
        const int32_t g = SPLIT_DOUBLES_GAP;
        // On 640 by 480 each half is 238 rows high: the upper covers rows 0 to 237, the lower rows
        // 242 to 479.
        rects[0] = {0, 0, w, h / 2 - g};
        rects[1] = {0, h / 2 + g, w, h / 2 - g};
    }
    rects[2] = {INSET_OFFSET, INSET_OFFSET, static_cast<int32_t>(static_cast<float>(w) / INSET_DIVISOR),
                static_cast<int32_t>(static_cast<float>(h) / INSET_DIVISOR)};

    RwCamera* game = m_Cameras[0];
    RwRaster* colourParent = game ? RwCameraGetRaster(game) : nullptr;
    RwRaster* depthParent = game ? RwCameraGetZRaster(game) : nullptr;
    for (int32_t slot = FIRST_SPLIT_SLOT; slot <= INSET_SLOT; ++slot)
    {
        FreeSplitSlot(slot);
        RwRect& rect = rects[slot - FIRST_SPLIT_SLOT];
        RwRaster* colour = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA | rwRASTERDONTALLOCATE);
        if (!colour)
        {
            Trace(0, TRACE_CAMERA, "Failed to create a replay raster thing...\n");
            continue;
        }
        RwRaster* depth = RwRasterCreate(0, 0, 0, rwRASTERTYPEZBUFFER | rwRASTERDONTALLOCATE);
        // Create is given both rasters for the slot. When it fails they still belong to this loop,
        // so both are released before going on to the next slot.
        if (!Create(colour, depth, slot))
        {
            Trace(0, TRACE_CAMERA, "CCamera::Initialise2View() - Failed to create a zraster...\n");
            RwRasterDestroy(colour);
            if (depth)
                RwRasterDestroy(depth);
            continue;
        }
        // The colour raster is attached first, and the first failure skips the remaining steps. A
        // failure is only traced: the slot keeps its camera and still gets its aspect and scale
        // below.
        if (!colourParent || !RwRasterSubRaster(colour, colourParent, &rect) || !depth || !depthParent ||
            !RwRasterSubRaster(depth, depthParent, &rect))
            Trace(0, TRACE_CAMERA, "Subraster thing failed in CCamera::ProcessReplay...\n");
        const bool inset = slot == INSET_SLOT;
        m_Aspect[slot] = inset ? INSET_ASPECT : (singles ? SPLIT_SINGLES_ASPECT : SPLIT_DOUBLES_ASPECT);
        m_ViewWindowScale[slot] = inset ? INSET_SCALE : 1.0f;
    }
}

void CCamera::Destroy2View()
{
    for (int32_t slot = FIRST_SPLIT_SLOT; slot <= INSET_SLOT; ++slot)
        FreeSplitSlot(slot);
}

// ResolveSlot receives the address of the local copy, so it can replace the index before the array
// is read. An index it refuses gives 0.
float CCamera::GetAspect(int32_t slot) const
{
    return ResolveSlot(&slot) ? m_Aspect[slot] : 0.0f;
}

// Resolves the slot as GetAspect does. Initialise2View stores 0.9 for the inset and 1 for the two
// halves.
float CCamera::GetViewWindowScale(int32_t slot) const
{
    return ResolveSlot(&slot) ? m_ViewWindowScale[slot] : 0.0f;
}

// Makes the raster, frame, camera and texture as a chain in which each step runs only if the one
// before succeeded, so testing the texture alone covers all four. The members are filled in only
// at the end; a failure leaves them null, as DestroyScreenEffect set them.
bool CCamera::CreateScreenEffect()
{
    DestroyScreenEffect();
    RwRaster* raster = RwRasterCreate(EFFECT_SIZE, EFFECT_SIZE, 0, rwRASTERTYPECAMERATEXTURE);
    RwFrame* frame = raster ? RwFrameCreate() : nullptr;
    RwCamera* camera = frame ? RwCameraCreate() : nullptr;
    RwTexture* texture = camera ? RwTextureCreate(raster) : nullptr;
    if (!texture)
    {
        Trace(0, TRACE_CAMERA, "CCamera::CreateScreenEffect() - couldn't create the effect's %s\n",
              !raster   ? "raster"
              : !frame  ? "frame"
              : !camera ? "camera"
                        : "texture");
        // Nothing is attached to anything yet, so each part made so far is destroyed on its own,
        // the raster included, as no texture owns it.
        if (camera)
            RwCameraDestroy(camera);
        if (frame)
            RwFrameDestroy(frame);
        if (raster)
            RwRasterDestroy(raster);
        return false;
    }
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, raster);
    RwCameraSetNearClipPlane(camera, EFFECT_NEAR);
    RwCameraSetFarClipPlane(camera, EFFECT_FAR);
    RwCameraSetProjection(camera, rwPERSPECTIVE);
    const RwV2d window = {EFFECT_VIEW_WINDOW, EFFECT_VIEW_WINDOW};
    RwCameraSetViewWindow(camera, &window);
    m_EffectRaster = raster;
    m_EffectFrame = frame;
    m_EffectCamera = camera;
    m_EffectTexture = texture;
    return true;
}

void CCamera::DestroyScreenEffect()
{
    m_Effect.m_Running = false;
    if (m_EffectCamera)
    {
        // The raster and frame are detached first, so the camera refers to neither when it is
        // destroyed.
        RwCameraSetRaster(m_EffectCamera, nullptr);
        RwCameraSetFrame(m_EffectCamera, nullptr);
        RwCameraDestroy(m_EffectCamera);
    }
    if (m_EffectFrame)
        RwFrameDestroy(m_EffectFrame);
    // The texture holds the raster's one reference.
    if (m_EffectTexture)
        RwTextureDestroy(m_EffectTexture);
    m_EffectCamera = nullptr;
    m_EffectFrame = nullptr;
    m_EffectTexture = nullptr;
    // Only the pointer is cleared: the raster went with the texture, and destroying it here would
    // free it twice.
    m_EffectRaster = nullptr;
}

// Works in two stages: the front buffer is blended into the effect raster, then, for styles above
// 0, the current slot's picture is copied over it and the effect starts running. A refused call
// changes nothing, so an effect already running carries on.
void CCamera::StartScreenEffect(bool capture, int32_t style, float duration)
{
    // RwCameraBeginUpdate stands last so that the update opens only when all other conditions
    // hold; no early return can leave it open.
    if (style < 0 || style > EFFECT_STYLE_LAST || !m_EffectRaster || !m_EffectTexture || !m_EffectCamera ||
        !capture || !m_FrontBufferRaster || !RwCameraBeginUpdate(m_EffectCamera))
        return;

    // The last frame through the overlay into the effect raster. The blend
    // factors are put back afterwards, for the drawing that follows.
    RwInt32 sourceBlend = rwBLENDSRCALPHA;
    RwInt32 destinationBlend = rwBLENDINVSRCALPHA;
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &sourceBlend);
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &destinationBlend);
    gc_2DRender.Begin2D();
    RwRenderStateSet(rwRENDERSTATESHADEMODE, StateValue(rwSHADEMODEGOURAUD));
    // Each channel is weighted by itself: a source of 0.5 over 0.2 gives 0.25 + 0.1 = 0.35. White
    // replaces what is there and black leaves it unchanged.
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(rwBLENDSRCCOLOR));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(rwBLENDINVSRCCOLOR));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATEALPHAPRIMITIVEBUFFER, StateValue(1));
    // The quad is measured in effect raster pixels, so the scale changes before SetQuad and goes
    // back only after Flush.
    gc_2DRender.SetUnitScale();
    gc_2DRender.SetQuad(0.0f, 0.0f, REDRAW_WIDTH, REDRAW_HEIGHT);
    for (RwIm2DVertex* corner : gc_2DRender.m_Corner)
        RwIm2DVertexSetIntRGBA(corner, 255, 255, 255, 255);
    gc_2DRender.SetFrontBufferImage(m_FrontBufferRaster);
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, StateValue(rwFILTERLINEAR));
    gc_2DRender.AddTexturedQuad();
    gc_2DRender.Flush();
    gc_2DRender.SetFrontendScale();
    gc_2DRender.End2D();
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(sourceBlend));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(destinationBlend));
    RwCameraEndUpdate(m_EffectCamera);

    // Style 0 only refreshes the raster. It leaves m_Effect untouched.
    if (style == 0)
        return;
    // The current slot's picture, scaled into the effect raster.
    RwCamera* camera = GetCurrentCamera();
    RwRaster* picture = camera ? RwCameraGetRaster(camera) : nullptr;
    RwImage* image =
        picture ? RwImageCreate(RwRasterGetWidth(picture), RwRasterGetHeight(picture), 32) : nullptr;
    // The steps run in order and stop at the first failure. The resize makes the image match the
    // raster's size before it is written. A failure is only traced, and the effect then starts
    // with whatever the raster holds.
    if (!image || !RwImageAllocatePixels(image) || !RwImageSetFromRaster(image, picture) ||
        !RwImageResize(image, EFFECT_SIZE, EFFECT_SIZE) || !RwRasterSetFromImage(m_EffectRaster, image))
        Trace(0, TRACE_CAMERA, "Couldn't copy image to effect raster\n");
    if (image)
        RwImageDestroy(image);
    // With a duration of 1 second the effect runs 1.25 seconds and progress is still 0.2 when the
    // first second is over. The extra also keeps the divisor in UpdateScreenEffect above zero for
    // a duration of 0.
    m_Effect.m_Duration = duration + EFFECT_EXTRA_SECONDS;
    m_Effect.m_Running = true;
    m_Effect.m_Alpha = 255;
    m_Effect.m_Style = style;
    m_Effect.m_Progress = 1.0f;
    Trace(10, TRACE_CAMERA, "Camera style = %d\n", style);
}

void CCamera::UpdateScreenEffect(float dt)
{
    if (!m_Effect.m_Running)
        return;
    if (m_Effect.m_Style == EFFECT_STYLE_FADE)
    {
        // Three quarters a frame, whatever the time.
        m_Effect.m_Alpha = (3 * m_Effect.m_Alpha) >> 2;
        // The integer steps run 255, 191, 143, 107 and so on down to 1, which ends the fade on its
        // sixteenth update; m_Duration plays no part in this style.
        if (m_Effect.m_Alpha <= 1)
            m_Effect.m_Running = false;
        return;
    }
    // Progress falls from 1 to 0 over the duration: at 1.25 seconds and 60 frames a second it
    // loses about 0.0133 a frame, some 75 frames in all.
    m_Effect.m_Progress -= dt / m_Effect.m_Duration;
    if (m_Effect.m_Progress < 0.0f)
        m_Effect.m_Running = false;
}

// Draws the captured picture without advancing the effect; UpdateScreenEffect does that. The fade
// is a flat quad over the whole virtual screen, the other styles a textured quad placed in the
// world in front of the game camera.
void CCamera::RenderScreenEffect()
{
    if (!m_Effect.m_Running || !m_EffectRaster)
        return;
    // Inside another slot's update (the inset, the split halves) the
    // effect does not belong: it covers the game view.
    if (m_Current != 0 && m_InUpdate[m_Current])
        return;

    if (m_Effect.m_Style == EFFECT_STYLE_FADE)
    {
        const uint8_t alpha = static_cast<uint8_t>(std::clamp(m_Effect.m_Alpha, 0, 255));
        gc_2DRender.Begin2D();
        RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(rwBLENDSRCALPHA));
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(rwBLENDINVSRCALPHA));
        gc_2DRender.SetRaster(m_EffectRaster);
        RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, StateValue(rwFILTERLINEAR));
        gc_2DRender.SetQuad(0.0f, 0.0f, COnscreen::kVirtualWidth, COnscreen::kVirtualHeight);
        // These go round the quad, top-left, top-right, bottom-right, bottom-left, unlike the
        // corner order of the flying picture below.
        const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        for (int32_t i = 0; i < 4; ++i)
        {
            RwIm2DVertex* corner = gc_2DRender.m_Corner[i];
            RwIm2DVertexSetIntRGBA(corner, 255, 255, 255, alpha);
            corner->u = uv[i][0];
            corner->v = uv[i][1];
        }
        gc_2DRender.AddTexturedQuad();
        gc_2DRender.Flush();
        gc_2DRender.End2D();
        return;
    }

    if (!m_Cameras[0])
        return;
    // Slot 0 stays the current slot after this returns.
    m_Current = 0;
    RwCamera* camera = m_Cameras[0];
    const RwRaster* raster = RwCameraGetRaster(camera);
    const RwMatrix* ltm = RwFrameGetLTM(RwCameraGetFrame(camera));
    if (!raster || !ltm)
        return;
    const RwV3d right = ltm->right;
    const RwV3d up = ltm->up;
    const RwV3d at = ltm->at;

    // The picture's corners on the near plane: top-left, bottom-left,
    // top-right, bottom-right pixels of the slot's raster.
    const float w = static_cast<float>(RwRasterGetWidth(raster));
    const float h = static_cast<float>(RwRasterGetHeight(raster));
    const RwV2d pixels[4] = {{1.0f, 1.0f}, {1.0f, h}, {w, 0.0f}, {w, h}};
    const RwPlane nearPlane = {at, RwCameraGetNearClipPlane(camera)};
    RwV3d corners[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        RwLine ray;
        RwCameraCalcPixelRay(camera, &ray, &pixels[i]);
        RtLineClipPlane(&ray, &nearPlane);
        corners[i] = {ray.start.x + at.x * CORNER_NUDGE, ray.start.y + at.y * CORNER_NUDGE,
                      ray.start.z + at.z * CORNER_NUDGE};
    }

    // The flight: translations first, then the turn about an axis through
    // the world origin.
    const CFlight& flight = FLIGHTS[m_Effect.m_Style];
    // 0 when the effect starts, so the picture begins unmoved, and 1 at its end. Style 3 at
    // progress 0.5 has d = 0.5: 37.5 m along at, -12.5 m along right, 25 m along up and a turn of
    // 180 degrees.
    const float d = 1.0f - m_Effect.m_Progress;
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    const RwV3d steps[3] = {Scaled(at, flight.m_At * d), Scaled(right, flight.m_Right * d),
                            Scaled(up, flight.m_Up * d)};
    for (const RwV3d& step : steps)
        RwMatrixTranslate(&m, &step, rwCOMBINEPRECONCAT);
    // Applied after the translations, so the turn also swings the sideways and upward offset round
    // the axis. Turning first would spin the picture but leave its path straight.
    if (flight.m_Turn != 0.0f)
        RwMatrixRotate(&m, &at, flight.m_Turn * d, rwCOMBINEPOSTCONCAT);
    RwV3d moved[4];
    RwV3dTransformPoints(moved, corners, 4, &m);

    // A fading style at progress 0.5 gives 127.5, cut to 127; the other styles stay opaque until
    // the effect stops.
    const float alpha = flight.m_Fades ? 255.0f * m_Effect.m_Progress : 255.0f;
    const uint8_t a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
    enum
    {
        // The order must match pixels above, because these values index moved, which keeps that
        // order.
        TOP_LEFT,
        BOTTOM_LEFT,
        TOP_RIGHT,
        BOTTOM_RIGHT
    };
    struct CCornerUV
    {
        int32_t m_Corner;
        float m_U;
        float m_V;
    };
    // Two triangles sharing the diagonal from top-left to bottom-right. They wind in opposite
    // directions, so with culling on one of them would vanish.
    constexpr CCornerUV TRIANGLES[6] = {
        {TOP_LEFT, 0.0f, 0.0f}, {BOTTOM_LEFT, 0.0f, 1.0f}, {BOTTOM_RIGHT, 1.0f, 1.0f},
        {TOP_LEFT, 0.0f, 0.0f}, {TOP_RIGHT, 1.0f, 0.0f},   {BOTTOM_RIGHT, 1.0f, 1.0f},
    };
    RwIm3DVertex vertices[6];
    for (int32_t i = 0; i < 6; ++i)
    {
        const RwV3d& p = moved[TRIANGLES[i].m_Corner];
        RwIm3DVertexSetPos(&vertices[i], p.x, p.y, p.z);
        // The normals are not among the flags passed to RwIm3DTransform, so zero does here.
        RwIm3DVertexSetNormal(&vertices[i], 0.0f, 0.0f, 0.0f);
        RwIm3DVertexSetU(&vertices[i], TRIANGLES[i].m_U);
        RwIm3DVertexSetV(&vertices[i], TRIANGLES[i].m_V);
        RwIm3DVertexSetRGBA(&vertices[i], 255, 255, 255, a);
    }

    // The overlay's states, alpha blending, and both faces: the picture
    // turns about its own normal only, but a court pass may leave culling on.
    RwInt32 cullMode = rwCULLMODECULLNONE;
    RwRenderStateGet(rwRENDERSTATECULLMODE, &cullMode);
    gc_2DRender.Begin2D();
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(rwBLENDSRCALPHA));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(rwBLENDINVSRCALPHA));
    RwRenderStateSet(rwRENDERSTATECULLMODE, StateValue(rwCULLMODECULLNONE));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_EffectRaster);
    // No matrix is passed because the vertices are already in world space. RwIm3DEnd belongs only
    // to a transform that succeeded, so both calls stay inside the test.
    if (RwIm3DTransform(vertices, 6, nullptr, rwIM3D_VERTEXUV | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
        RwIm3DEnd();
    }
    gc_2DRender.End2D();
    RwRenderStateSet(rwRENDERSTATECULLMODE, StateValue(cullMode));
}
