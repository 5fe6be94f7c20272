// Marks on the court: scuffs on clay, puffs of dust, ball marks, the ground
// marker, and the worn floor. All are drawn as quads of the court's scratch.
#include "court/court.h"

#include <cmath>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "camera/camera.h"
#include "court/court_draw.h"
#include "overlay/onscreen.h"

namespace
{

using courtdraw::Alpha;
using courtdraw::SetState;
using courtdraw::TEXTURED_COLOURED;

// A scuff is 0.2 m square; a second one this near (x plus z distance)
// restarts the first.
constexpr float SCUFF_HALF = 0.1f;
constexpr float SCUFF_NEAR = 0.2f;
// Age rises by 0.01 per update, so a scuff grows for about 40 updates. At 0.05 each it reaches the
// 0.35 cap in about seven, holds there, then fades over roughly 390 more.
constexpr float SCUFF_AGE_STEP = 0.01f;
constexpr float SCUFF_GROWING_AGE = 0.4f;
constexpr float SCUFF_GROW = 0.05f;
constexpr float SCUFF_FADE = 0.0009f;
constexpr float SCUFF_MOST = 0.35f;
constexpr float SCUFF_GONE = 0.0005f;
// The worn floor's alpha moves in steps of more than this.
constexpr float WEAR_STEP = 4.0f;
// At this rate a step of more than 4 takes about 134 updates, so the floor model is rarely
// touched.
constexpr float WEAR_RATE = 0.03f;
constexpr float WEAR_MOST = 255.0f;

constexpr float DUST_MOST = 1.6f;
constexpr float DUST_MIN = 0.75f;
constexpr float DUST_ALPHA_MOST = 0.7f;
constexpr RwUInt32 DUST_COLOUR = 0xF0F0E6u;

// A splat needs six updates to reach size 1. From the seventh the fade outweighs the brightening,
// a net loss of 0.075 per update, and it is gone after about 15 updates in all.
constexpr float SPLAT_START_SIZE = 0.25f;
constexpr float SPLAT_START_ALPHA = 0.5f;
constexpr float SPLAT_GROW = 0.125f;
constexpr float SPLAT_BRIGHTEN = 0.025f;
constexpr float SPLAT_FADE = 0.1f;
constexpr float SPLAT_HALF = 0.3f; // times the size

constexpr float MARKER_HALF = 0.15f;
// A marker set to alpha 1 lasts about 40 updates.
constexpr float MARKER_FADE = 0.025f;
constexpr int32_t MARKER_IMAGE = 5; // the overlay's "star"

// These colours leave the top byte empty, so the result of Alpha can be combined with them by a
// plain OR.
constexpr RwUInt32 WHITE = 0xFFFFFFu;
constexpr RwUInt32 RED = 0xFF0000u;

} // namespace

void CCourt::SetScratchQuad(int32_t quad, const RwV3d (&corners)[4], RwUInt32 colour)
{
    static constexpr RwTexCoords whole[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    SetScratchQuad(quad, corners, colour, whole);
}

// Fills vertices quad * 4 to quad * 4 + 3, so quad 2 takes 8 to 11. The caller must keep the quad
// within the scratch array. Corners go around the edge, in the order the texture coordinates
// follow.
void CCourt::SetScratchQuad(int32_t quad, const RwV3d (&corners)[4], RwUInt32 colour,
                            const RwTexCoords (&uvs)[4])
{
    for (int32_t c = 0; c < 4; ++c)
    {
        RwIm3DVertex& vertex = m_Scratch[quad * 4 + c];
        vertex.objVertex = corners[c];
        vertex.color = colour;
        vertex.u = uvs[c].u;
        vertex.v = uvs[c].v;
    }
}

// The null matrix means the corners are already in world space. DrawScratch may follow only when
// this returns true, since it ends the immediate mode opened here.
bool CCourt::TransformScratch(int32_t quads, RwUInt32 flags)
{
    return RwIm3DTransform(m_Scratch, static_cast<RwUInt32>(quads * 4), nullptr, flags) != nullptr;
}

// Two triangles, or six indices, per quad. The quads must be packed from 0 with no gaps, which is
// why the render methods count drawn quads and do not use slot numbers.
void CCourt::DrawScratch(int32_t quads)
{
    RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, m_ScratchIndices.data(), quads * 6);
    RwIm3DEnd();
}

// Slots are walked in order and the first that is either near the point or free is taken, so a
// free slot wins over a near scuff further on. With neither, the new scuff is dropped.
void CCourt::AddScuffMark(const RwV3d& point, int32_t /*unused*/)
{
    if (m_SurfaceKind != SURFACE_CLAY)
        return;
    const RwV3d& c = m_CourtCentre;
    for (ScuffMark& scuff : m_ScuffMarks)
    {
        // Every slot's first corner is tested, in use or not.
        const float dx = scuff.m_Corners[0][0] + SCUFF_HALF - c.x - point.x;
        // Corner 0 lies at minus half in x and plus half in z from the scuff's middle, so adding
        // half to x and taking it from z recovers the middle. Subtracting the court centre brings
        // it into the point's own coordinates.
        const float dz = scuff.m_Corners[0][2] - SCUFF_HALF - c.z - point.z;
        if (std::fabs(dx) + std::fabs(dz) < SCUFF_NEAR)
        {
            // The corners are kept, so the restarted scuff shows where the earlier one was and not
            // at the new point.
            scuff.m_Active = 1;
            scuff.m_Alpha = 0.0f;
            scuff.m_Age = 0.0f;
            return;
        }
        if (scuff.m_Active)
            continue;
        const float xs[4] = {-SCUFF_HALF, SCUFF_HALF, SCUFF_HALF, -SCUFF_HALF};
        const float zs[4] = {SCUFF_HALF, SCUFF_HALF, -SCUFF_HALF, -SCUFF_HALF};
        for (int32_t k = 0; k < 4; ++k)
        {
            scuff.m_Corners[k][0] = point.x + xs[k] + c.x;
            // The mark lies at the court centre's height; the point's own y is not used.
            scuff.m_Corners[k][1] = c.y;
            scuff.m_Corners[k][2] = point.z + zs[k] + c.z;
        }
        scuff.m_Active = 1;
        // Starting at zero is fine although zero is below the vanishing limit, because
        // UpdateScuffMarks adds the first 0.05 before it tests.
        scuff.m_Alpha = 0.0f;
        scuff.m_Age = 0.0f;
        return;
    }
}

// Ages the scuffs and, in the same call, wears the floor a little further. The wear runs whether
// or not any scuff is active.
void CCourt::UpdateScuffMarks()
{
    for (ScuffMark& scuff : m_ScuffMarks)
    {
        if (!scuff.m_Active)
            continue;
        scuff.m_Age += SCUFF_AGE_STEP;
        if (scuff.m_Age < SCUFF_GROWING_AGE)
            scuff.m_Alpha += SCUFF_GROW;
        else
            scuff.m_Alpha -= SCUFF_FADE;
        if (scuff.m_Alpha > SCUFF_MOST)
            scuff.m_Alpha = SCUFF_MOST;
        if (scuff.m_Alpha < SCUFF_GONE)
            scuff.m_Active = 0;
    }
    // Wear builds up in small fractions, but the model's vertex alpha is rewritten only after more
    // than 4 has gathered. From 0, a wear of about 4.02 is cut to 4, applied, and becomes the base
    // for the next step.
    if (m_FloorWear - m_FloorWearApplied > WEAR_STEP)
    {
        const float level = std::floor(m_FloorWear);
        if (RpClump* floor = gc_Clumps.FindClump("FLOOR2.DFF"))
            ClumpSetPrelightAlpha(floor, static_cast<uint8_t>(level));
        m_FloorWear = level;
        m_FloorWearApplied = level;
    }
    m_FloorWear += WEAR_RATE;
    // The cap also keeps the level within the single byte that ClumpSetPrelightAlpha is given.
    if (m_FloorWear > WEAR_MOST)
        m_FloorWear = WEAR_MOST;
}

void CCourt::RenderScuffMarks()
{
    if (!m_ScuffMarksOn || !m_ScuffTexture || m_SurfaceKind != SURFACE_CLAY)
        return;
    int32_t quads = 0;
    for (const ScuffMark& scuff : m_ScuffMarks)
    {
        if (!scuff.m_Active)
            continue;
        RwV3d corners[4];
        for (int32_t k = 0; k < 4; ++k)
            corners[k] = {scuff.m_Corners[k][0], scuff.m_Corners[k][1], scuff.m_Corners[k][2]};
        // The strongest scuff, 0.35, becomes 89 of 255, so the colour is 0x59FFFFFF.
        SetScratchQuad(quads++, corners, Alpha(scuff.m_Alpha, 255.0f) | WHITE);
    }
    if (quads == 0)
        return;
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(m_ScuffTexture));
    SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    // Blended marks are kept out of the depth buffer so their transparent parts cannot hide what
    // is drawn later. Depth writing is turned on again at the end.
    SetState(rwRENDERSTATEZWRITEENABLE, 0);
    if (TransformScratch(quads, TEXTURED_COLOURED))
        DrawScratch(quads);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    SetState(rwRENDERSTATEZWRITEENABLE, 1);
}

// The position is relative to the court centre. A size of 0 asks for a random one, larger sizes
// are capped at 1.6, and the puff is dropped when all slots are in use.
void CCourt::AddDust(float x, float y, float z, float size)
{
    // Without textures there is nothing to draw, and the random choice below would divide by zero.
    if (m_NumDustTextures <= 0)
        return;
    for (DustPuff& puff : m_DustPuffs)
    {
        if (puff.m_Active)
            continue;
        puff.m_Active = 1;
        if (size == 0.0f)
            size = static_cast<float>(rt::Rand() % 26000) / 32768.0f + DUST_MIN;
        puff.m_Size = size > DUST_MOST ? DUST_MOST : size;
        puff.m_Spread = 0.1f;
        puff.m_Scale = 0.2f;
        puff.m_Alpha = 0.2f;
        puff.m_X = x + m_CourtCentre.x;
        puff.m_Y = y + m_CourtCentre.y;
        puff.m_Z = z + m_CourtCentre.z;
        puff.m_Texture = rt::Rand() % m_NumDustTextures;
        return;
    }
}

void CCourt::UpdateDust()
{
    for (DustPuff& puff : m_DustPuffs)
    {
        if (!puff.m_Active)
            continue;
        // Each update turns the spread s into 0.2 + 0.83 s: from 0.1 to 0.283, then 0.435, passing
        // 1 on the tenth. Alpha climbs to 0.7 meanwhile.
        if (puff.m_Spread < 1.0f)
        {
            // Billows out fast, then drifts.
            puff.m_Spread = (1.0f - 0.85f * puff.m_Spread) * 0.2f + puff.m_Spread;
            puff.m_Alpha += 0.1f;
            if (puff.m_Alpha > DUST_ALPHA_MOST)
                puff.m_Alpha = DUST_ALPHA_MOST;
            puff.m_Scale = puff.m_Spread;
            continue;
        }
        // From here the puff widens slowly and loses 0.017 alpha per update, so it lasts about 42
        // more before its slot is freed.
        puff.m_Spread += 0.017f;
        puff.m_Scale += 0.0085f;
        puff.m_Alpha -= 0.017f;
        if (puff.m_Alpha < 0.0f)
        {
            puff.m_Active = 0;
            puff.m_Spread = 0.0f;
            puff.m_Scale = 0.0f;
            puff.m_Alpha = 0.0f;
        }
    }
}

// The raster is a render state, so puffs are drawn in one batch per texture, each batch filling
// the scratch again from quad 0.
void CCourt::RenderDust()
{
    if (m_NumDustTextures <= 0)
        return;
    SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    SetState(rwRENDERSTATEZWRITEENABLE, 0);
    RwV3d at;
    gc_Camera.GetAt(&at);
    for (int32_t slot = 0; slot < COURT_MAX_DUST_TEXTURES; ++slot)
    {
        if (!m_DustTextures[slot])
            continue;
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(m_DustTextures[slot]));
        int32_t quads = 0;
        for (const DustPuff& puff : m_DustPuffs)
        {
            if (!puff.m_Active || puff.m_Texture != slot)
                continue;
            // Faces the camera, standing on the puff's point.
            const float w = puff.m_Size * puff.m_Scale * at.z * 0.5f;
            const float h = puff.m_Scale * 0.5f;
            const float d = at.x * puff.m_Scale * 0.6f;
            const RwV3d corners[4] = {{puff.m_X - w, puff.m_Y + h, puff.m_Z + d},
                                      {puff.m_X + w, puff.m_Y + h, puff.m_Z - d},
                                      {puff.m_X + w, puff.m_Y, puff.m_Z - d},
                                      {puff.m_X - w, puff.m_Y, puff.m_Z + d}};
            // The scale of 150 keeps dust thin: at its strongest, 0.7, alpha is about 105 of 255.
            SetScratchQuad(quads++, corners, Alpha(puff.m_Alpha, 150.0f) | DUST_COLOUR);
        }
        if (quads > 0 && TransformScratch(quads, TEXTURED_COLOURED))
            DrawScratch(quads);
    }
}

// Takes the first free slot, and drops the mark if there is none. Unlike scuffs and dust, the
// position is used as given, without adding the court centre.
void CCourt::AddBallSplat(float x, float z)
{
    for (BallSplat& splat : m_BallSplats)
    {
        if (splat.m_Active)
            continue;
        splat = {1, x, z, SPLAT_START_SIZE, SPLAT_START_ALPHA};
        Trace(1, TRACE_COURT, "Added ball splat\n");
        return;
    }
}

void CCourt::UpdateBallSplats()
{
    for (BallSplat& splat : m_BallSplats)
    {
        if (!splat.m_Active)
            continue;
        splat.m_Size += SPLAT_GROW;
        splat.m_Alpha += SPLAT_BRIGHTEN;
        // The size passes 1 again on each later update and is cut back, so this branch keeps
        // running and the fade goes on until alpha drops below zero.
        if (splat.m_Size > 1.0f)
        {
            splat.m_Size = 1.0f;
            splat.m_Alpha -= SPLAT_FADE;
        }
        if (splat.m_Alpha < 0.0f)
        {
            splat.m_Active = 0;
            splat.m_Alpha = 0.0f;
        }
    }
}

// Active splats are packed into the scratch and drawn in one call, flat at height 0. With none
// active it returns before changing any render state.
void CCourt::RenderBallSplats()
{
    if (!m_BallSplatTexture)
        return;
    int32_t quads = 0;
    for (const BallSplat& splat : m_BallSplats)
    {
        if (!splat.m_Active)
            continue;
        const float h = SPLAT_HALF * splat.m_Size;
        const RwV3d corners[4] = {{splat.m_X - h, 0.0f, splat.m_Z - h},
                                  {splat.m_X + h, 0.0f, splat.m_Z - h},
                                  {splat.m_X + h, 0.0f, splat.m_Z + h},
                                  {splat.m_X - h, 0.0f, splat.m_Z + h}};
        SetScratchQuad(quads++, corners, Alpha(splat.m_Alpha, 255.0f) | WHITE);
    }
    if (quads == 0)
        return;
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    SetState(rwRENDERSTATEZWRITEENABLE, 0);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(m_BallSplatTexture));
    if (TransformScratch(quads, TEXTURED_COLOURED))
        DrawScratch(quads);
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    SetState(rwRENDERSTATEZWRITEENABLE, 1);
}

// There is one marker, so a new call replaces the old one and restarts its fade from full alpha.
void CCourt::SetGroundMarker(float x, float z, uint8_t white)
{
    m_GroundMarkerX = x;
    m_GroundMarkerZ = z;
    m_GroundMarkerWhite = white;
    m_GroundMarkerAlpha = 1.0f;
}

// The pointer leads to a member that the next call overwrites, so copy the value to keep it. The
// last position is returned even after the marker has faded.
const RwV3d* CCourt::GetGroundMarkerPosition()
{
    m_GroundMarkerPosition = {m_GroundMarkerX, 0.0f, m_GroundMarkerZ};
    return &m_GroundMarkerPosition;
}

void CCourt::FadeGroundMarker()
{
    if (m_GroundMarkerAlpha <= 0.0f)
        return;
    m_GroundMarkerAlpha -= MARKER_FADE;
    if (m_GroundMarkerAlpha <= 0.0f)
        m_GroundMarkerAlpha = 0.0f;
}

void CCourt::RenderGroundMarker()
{
    const CTennisApp* app = GetTennisApp();
    // A missing app counts as no cut scene. The marker is only hidden here; its alpha changes in
    // FadeGroundMarker.
    if (m_GroundMarkerAlpha <= 0.0f || (app && app->IsCutSceneRunning()))
        return;
    const float x = m_GroundMarkerX;
    const float z = m_GroundMarkerZ;
    const RwV3d corners[4] = {{x - MARKER_HALF, 0.0f, z - MARKER_HALF},
                              {x + MARKER_HALF, 0.0f, z - MARKER_HALF},
                              {x + MARKER_HALF, 0.0f, z + MARKER_HALF},
                              {x - MARKER_HALF, 0.0f, z + MARKER_HALF}};
    SetScratchQuad(0, corners, Alpha(m_GroundMarkerAlpha, 255.0f) | (m_GroundMarkerWhite ? WHITE : RED));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, gc_2DRender.GetImageRaster(MARKER_IMAGE));
    if (!TransformScratch(1, TEXTURED_COLOURED))
        return;
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    SetState(rwRENDERSTATEZWRITEENABLE, 0);
    // With culling off the quad shows from either side, so its corner order does not matter.
    SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
    DrawScratch(1);
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    SetState(rwRENDERSTATEZWRITEENABLE, 1);
}

// Only the flags are cleared. A scuff's old corners stay behind, and AddScuffMark can still match
// them. The ground marker and floor wear are untouched.
void CCourt::DeactivateMarks()
{
    for (BallSplat& splat : m_BallSplats)
        splat.m_Active = 0;
    for (ScuffMark& scuff : m_ScuffMarks)
        scuff.m_Active = 0;
    for (DustPuff& puff : m_DustPuffs)
        puff.m_Active = 0;
}

void CCourt::ClearMarks()
{
    m_GroundMarkerAlpha = 0.0f;
    DeactivateMarks();
}
