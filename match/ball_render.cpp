// The ball's models and its drawing: the model with its visible spin and the
// squash near the ground, its shadows and its trail.
#include <algorithm>
#include <cmath>

#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "assets/clumps.h"
#include "camera/camera.h"
#include "controls/psx_pad.h"
#include "core/trace.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"

namespace
{
constexpr uint32_t TRACE_BALL = 0x2u;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
constexpr float MODEL_SHADOW_SIZE = 0.06043f;
constexpr float NO_MODEL_SHADOW_SIZE = 1.0f;
// Height of the shadows above the court, metres.
constexpr float SHADOW_LIFT = 0.003f;
// |L.y| below this casts no shadow: the light grazes the court.
constexpr float GRAZING_LIGHT = 0.001f;
constexpr float TRAIL_START_WIDTH = 0.04f;
constexpr int32_t TRAIL_START_ALPHA = 48;
// A trail ring has four vertices, and each gap between two rings takes eight triangles, hence 24
// indices and one gap fewer than there are rings.
constexpr int32_t TRAIL_MAX_VERTICES = 4 * MAX_FLIGHT_STEPS;
constexpr int32_t TRAIL_MAX_INDICES = 24 * (MAX_FLIGHT_STEPS - 1);

// Half the edge of a shadow quad before height scaling. Render sets it when the drawn slot
// changes, and RenderShadow uses it for whichever ball comes next.
float s_ShadowSize = 0.1f;
// -1 stands for no model drawn.
int32_t s_LastSlot = -1;
// The trail's and the shadows' vertices and indices, shared by all balls.
RwIm3DVertex s_Vertices[TRAIL_MAX_VERTICES];
// As these arrays are shared, a shadow or trail must be drawn to its RwIm3DEnd before another
// fills them.
RwImVertexIndex s_Indices[TRAIL_MAX_INDICES];

// RenderWare takes render state values as pointers, so plain numbers are cast here in one place.
void SetState(RwRenderState state, intptr_t value)
{
    RwRenderStateSet(state, reinterpret_cast<void*>(value));
}

float HorizontalLength(const RwV3d& v)
{
    return std::hypot(v.x, v.z);
}

RwV3d Normalised(const RwV3d& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negation so that a NaN length is caught as well as zero. RenderShadow then
    // skips the zero vector by its test on l.y.
    if (!(length > 0.0f))
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

// Two triangles that share the diagonal from corner 0 to corner 3. With first = 4 the indices are
// 4, 5, 7 and 4, 7, 6.
void AddQuadIndices(RwImVertexIndex* indices, int32_t first)
{
    const auto at = [first](int32_t corner) { return static_cast<RwImVertexIndex>(first + corner); };
    const RwImVertexIndex quad[6] = {at(0), at(1), at(3), at(0), at(3), at(2)};
    std::copy(std::begin(quad), std::end(quad), indices);
}

// Places the four corners of a shadow quad: centre ± along × l ± across × w,
// at height y.
void PlaceQuad(RwIm3DVertex* corners, const RwV3d& centre, const RwV3d& along, float l, const RwV3d& across,
               float w, float y)
{
    // Bit 1 of the corner number picks the end along the quad and bit 0 the side across it: corner
    // 2 is +l, -w. Only positions are written, so the colours and texture coordinates held in the
    // vertices stay as they were.
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const float a = (corner & 2) ? l : -l;
        const float b = (corner & 1) ? w : -w;
        RwIm3DVertexSetPos(&corners[corner], centre.x + along.x * a + across.x * b, y,
                           centre.z + along.z * a + across.z * b);
    }
}
} // namespace

float CBall::GetShadowSize()
{
    return s_ShadowSize;
}

int32_t CBall::GetLastDrawnSlot()
{
    return s_LastSlot;
}

// Fills each slot from its name; a null or empty name leaves the slot empty. The old pointers are
// overwritten without being destroyed, so ReleaseModels has to run first if models are loaded.
void CBall::SetModels(const char* name0, const char* name1, const char* name2, const char* name3,
                      RwTexture* shadowTexture)
{
    const char* names[BALL_MODEL_SLOTS] = {name0, name1, name2, name3};
    for (int32_t slot = 0; slot < BALL_MODEL_SLOTS; ++slot)
    {
        CBallModel& model = m_Models[slot];
        model = {};
        if (!names[slot] || !names[slot][0])
            continue;
        model.m_pClump = gc_Clumps.LoadClump(names[slot], 0, false, 1, true);
        model.m_pAtomic = CClumps::GetFirstAtomic(model.m_pClump);
        model.m_pFrame = model.m_pAtomic ? RpAtomicGetFrame(model.m_pAtomic) : nullptr;
    }
    m_pShadowTexture = shadowTexture;
    // The clump in BALL_MODEL_SLOT becomes the one that the placing and UpdateModel work on; the
    // other slots are reached through Render and GetClump.
    SetClump(m_Models[BALL_MODEL_SLOT].m_pClump);
}

// The texture pointer is shared with the source ball, not loaded again. Without a source there is
// none, and RenderShadow then draws nothing.
void CBall::LoadDefaultModels(const CBall* source)
{
    SetModels(nullptr, nullptr, "ballm.dff", nullptr, source ? source->m_pShadowTexture : nullptr);
}

void CBall::ReleaseModels()
{
    for (CBallModel& model : m_Models)
    {
        gc_Clumps.DestroyClump(model.m_pClump);
        model = {};
    }
    // Drops the base's pointer to a clump that has just been destroyed. The shadow texture is left
    // alone, as this ball may share it with another.
    SetClump(nullptr);
}

// Gives null both for a slot out of range and for an empty one.
RpClump* CBall::GetClump(int32_t slot) const
{
    return (slot >= 0 && slot < BALL_MODEL_SLOTS) ? m_Models[slot].m_pClump : nullptr;
}

// Rebuilds the model's matrix from scale, position and spin. The order matters: the scale replaces
// the old matrix, so it has to come before everything else that is put into it.
void CBall::UpdateModel()
{
    if (!m_pFrame)
        return;
    RwV3d scale = {m_Scale, m_Scale, m_Scale};
    const float y = m_Position.y;
    // Within 0.2 of the court the ball is flattened in y and stretched in z. The factors meet at 1
    // when y is 0.2, so there is no jump; at y = 0 they are 0.8 and 1.2.
    if (y < 0.2f)
        scale = {m_Scale, m_Scale * (y + 0.8f), m_Scale * (1.2f - y)};
    RwFrameScale(m_pFrame, &scale, rwCOMBINEREPLACE);
    UpdateFrame(true);
    if (m_pClump)
    {
        // Preconcatenated rotations act on the model before the scale does, so the squash keeps
        // its axes and does not turn with the spin.
        RwFrameRotate(m_pFrame, &m_RotationAxis, m_RotationAngle, rwCOMBINEPRECONCAT);
        const RwV3d up = {0.0f, 1.0f, 0.0f};
        // The heading as a turn about the vertical, in the degrees that RwFrameRotate takes: 0 for
        // a course along +z and 90 for one along +x.
        RwFrameRotate(m_pFrame, &up, std::atan2(m_Direction.x, m_Direction.z) * RADIANS_TO_DEGREES,
                      rwCOMBINEPRECONCAT);
    }
    // The matrix was edited in place, so RenderWare must be told to renew its flags and to bring
    // the frame's objects up to date.
    RwMatrixUpdate(RwFrameGetMatrix(m_pFrame));
    RwFrameUpdateObjects(m_pFrame);
}

RwV3d CBall::GetScreenPosition() const
{
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    if (!camera)
        return {0.0f, 0.0f, 0.0f};
    // m_Position is relative to the court, while the camera works in arena space, so the court's
    // centre is added first.
    const RwV3d arena = {m_Position.x + m_CourtCentre.x, m_Position.y + m_CourtCentre.y,
                         m_Position.z + m_CourtCentre.z};
    RwV3d screen;
    RwV3dTransformPoint(&screen, &arena, RwCameraGetViewMatrix(camera));
    // Divides by depth and scales to a 640 by 448 screen: x = 1 at depth 4 gives 160. For a point
    // level with or behind the camera x and y stay undivided, so a caller must check that z is
    // positive. Without a camera z is 0 too.
    if (screen.z > 0.0f)
    {
        screen.x = screen.x / screen.z * 640.0f;
        screen.y = screen.y / screen.z * 448.0f;
    }
    return screen;
}

void CBall::ProcessDebugInput(CPSXPad* pad)
{
    if (!pad)
        return;
    // The difference of two opposed pressures as a step per call: a full push against none gives
    // 1/13 for the sideways and depth moves and 1/3 for height.
    const auto push = [](int32_t more, int32_t less, float divisor)
    { return static_cast<float>(more - less) / 255.0f / divisor; };
    m_Position.x += push(pad->GetPressureRight(), pad->GetPressureLeft(), 13.0f);
    m_Position.y += push(pad->GetPressureUp(), pad->GetPressureDown(), 3.0f);
    m_Position.z += push(pad->GetPressure0100(), pad->GetPressure0080(), 13.0f);
    UpdateModel();
    // A position that hits something gets no marker; the model has already been moved by then.
    if (TestCollisions(m_Position, &m_Velocity) != 0)
        return;
    const RwV3d ground = {m_Position.x, 0.0f, m_Position.z};
    // The end tested is the one the ball is over: 1 for z at or below 0, otherwise 0.
    const bool in = gc_GameState.WasBallIn(ground, m_Position.z <= 0.0f ? 1 : 0, -1, 1, 0.0f);
    gc_Court.SetGroundMarker(ground.x, ground.z, in);
}

void CBall::ReportReplay() const
{
    if (m_pReplay)
        m_pReplay->Report();
}

// Draws the model of one slot and notes the slot for the shadow size. An invisible ball changes
// neither.
void CBall::Render(int32_t slot)
{
    Trace(10, TRACE_BALL, "CBall::Render() Entered\n");
    if (m_Visible)
    {
        const CBallModel* model = (slot >= 0 && slot < BALL_MODEL_SLOTS) ? &m_Models[slot] : nullptr;
        const bool hasClump = model && model->m_pClump;
        // Done before the view test, so a ball outside the camera's view still counts as the last
        // one drawn. An empty slot is stored as -1 and gives the larger shadow size.
        if (slot != s_LastSlot)
        {
            s_LastSlot = hasClump ? slot : -1;
            s_ShadowSize = hasClump ? MODEL_SHADOW_SIZE : NO_MODEL_SHADOW_SIZE;
        }
        RwCamera* camera = gc_Camera.GetCurrentCamera();
        // The bounding sphere is tested first, so a ball wholly out of view costs no draw.
        if (hasClump && model->m_pAtomic && camera &&
            RwCameraFrustumTestSphere(camera, RpAtomicGetWorldBoundingSphere(model->m_pAtomic)) !=
                rwSPHEREOUTSIDE)
        {
            SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
            RpAtomicRender(model->m_pAtomic);
        }
    }
    Trace(10, TRACE_BALL, "CBall::Render() Exiting\n");
}

// Collects a quad below the ball and one for each usable light in the shared arrays, then draws
// them all in one call. The quads are placed in m_ShadowQuads and copied from there, so their
// stored colours and texture coordinates go along.
void CBall::RenderShadow()
{
    CTennisApp* app = GetTennisApp();
    if (!m_Visible || !m_pShadowTexture || (app && app->IsCutSceneRunning()))
        return;
    SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);

    const RwV3d ball = {m_Position.x + m_CourtCentre.x, m_Position.y + m_CourtCentre.y,
                        m_Position.z + m_CourtCentre.z};
    const float y = m_Position.y;
    const float groundY = m_CourtCentre.y + SHADOW_LIFT;
    int32_t quads = 0;

    // The quad straight below the ball is left out while a replay plays; the lights' shadows are
    // still drawn.
    if (!(app && app->IsReplayPlaying()))
    {
        // Factor 1.2 on the court, down to 1 at a height of 0.2, then up by 0.2 a metre to its cap
        // of 1.75 at 3.95.
        const float g = y < 0.2f ? 1.2f - y : std::min(1.0f + (y - 0.2f) * 0.2f, 1.75f);
        const float h = s_ShadowSize * g;
        PlaceQuad(&m_ShadowQuads[0], ball, {1.0f, 0.0f, 0.0f}, h, {0.0f, 0.0f, 1.0f}, h, groundY);
        std::copy_n(&m_ShadowQuads[0], 4, &s_Vertices[0]);
        AddQuadIndices(&s_Indices[0], 0);
        ++quads;
    }

    const int32_t lights = std::min(gc_Court.GetNumLights(), BALL_SHADOW_LIGHTS);
    for (int32_t i = 0; i < lights; ++i)
    {
        RpLight* light = gc_Court.GetLight(i, nullptr);
        RwFrame* frame = light ? RpLightGetFrame(light) : nullptr;
        // Skipped lights leave a gap in m_ShadowQuads, where the place follows the light's number,
        // but none in s_Vertices, where quads counts those in use.
        if (!frame)
            continue;
        const RwMatrix* ltm = RwFrameGetLTM(frame);
        const RwInt32 type = RpLightGetType(light);
        // The frame's own axis serves as direction except for point and spot lights, where it runs
        // from the light to the ball.
        RwV3d l = ltm->at;
        if (type == rpLIGHTPOINT || type == rpLIGHTSPOT || type == rpLIGHTSPOTSOFT)
            l = Normalised({ball.x - ltm->pos.x, ball.y - ltm->pos.y, ball.z - ltm->pos.z});
        if (!(std::fabs(l.y) >= GRAZING_LIGHT))
            continue;
        const float horizontal = HorizontalLength(l);
        // A light straight above has no horizontal part: its shadow is a
        // square on fixed axes.
        const RwV3d along =
            horizontal > 0.0f ? RwV3d{l.x / horizontal, 0.0f, l.z / horizontal} : RwV3d{1.0f, 0.0f, 0.0f};
        // The level vector at right angles to along, of the same length.
        const RwV3d across = {along.z, 0.0f, -along.x};
        // A low light stretches the shadow along its course by one over the sine of its elevation:
        // at 30 degrees the quad is twice as long as wide, straight above it is square.
        const float elevation = std::atan2(std::fabs(l.y), horizontal);
        // The same 1.2 to 1 near the court as the quad below the ball, but higher up this one
        // shrinks by 0.05 a metre: 0.8 at 4.2.
        const float f = y < 0.2f ? 1.2f - y : 1.0f - (y - 0.2f) * 0.05f;
        const float length = s_ShadowSize / std::sin(elevation) * f;
        const float width = s_ShadowSize * f;
        // Follows the light from the ball down to the court. With l = (0.6, -0.8, 0) and a height
        // of 1.6 the reach is -2, and the centre lies 1.2 further along x than the ball.
        const float reach = y / l.y;
        const RwV3d centre = {ball.x - l.x * reach, 0.0f, ball.z - l.z * reach};
        RwIm3DVertex* corners = &m_ShadowQuads[4 * (i + 1)];
        PlaceQuad(corners, centre, along, length, across, width, groundY);
        std::copy_n(corners, 4, &s_Vertices[4 * quads]);
        AddQuadIndices(&s_Indices[6 * quads], 4 * quads);
        ++quads;
    }
    if (quads == 0)
        return;

    // The corners are already in arena space, so no matrix is passed. The states are set, and
    // RwIm3DEnd called, only if the transform succeeds.
    if (RwIm3DTransform(s_Vertices, static_cast<RwUInt32>(4 * quads), nullptr,
                        rwIM3D_VERTEXUV | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
    {
        // The caller's texture raster is kept and put back after the draw, and shading returns to
        // Gouraud.
        RwRaster* saved = nullptr;
        RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &saved);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(m_pShadowTexture));
        SetState(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
        SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
        SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
        SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
        SetState(rwRENDERSTATETEXTUREADDRESS, rwTEXTUREADDRESSWRAP);
        RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, s_Indices, 6 * quads);
        RwIm3DEnd();
        SetState(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, saved);
    }
}

// Draws a tapering strip through the table's past positions, from the current step back towards
// the launch.
void CBall::RenderTrail()
{
    const CFlightTable& table = GetFlightTable();
    // Rounds like CurrentStep, so the trail starts at the step the queries call the current one.
    const int32_t k = rt::TruncateToInt((m_TimeSinceLaunch + 0.01f) * 60.0f);
    const float speed =
        std::sqrt(m_Velocity.x * m_Velocity.x + m_Velocity.y * m_Velocity.y + m_Velocity.z * m_Velocity.z);
    // The tests on k and speed also protect the divisions by both below. Replay balls and times
    // past the table get no trail.
    if (k <= 0 || m_ReplayBall || !m_Visible || k >= table.m_StepCount || !(speed > 0.0f))
    {
        Trace(10, TRACE_BALL, "CBall::RenderTrail() Exiting\n");
        return;
    }

    // Each step back narrows the trail by d x 0.04 m and fades it by d x 0.04
    // x 48; as d is at least 1 / k, it never reaches back more than k steps.
    const float d = std::max(6.0f / speed, 1.0f / static_cast<float>(k));
    RwUInt8 red = 255, green = 0, blue = 0;
    if (m_LaunchKind != LAUNCH_KIND_RED_TRAIL)
    {
        // The colour parts are fractions: 1.0 becomes 255.
        const float* colour = gc_Court.GetBallColour();
        red = static_cast<RwUInt8>(rt::TruncateToInt(colour[0] * 255.0f));
        green = static_cast<RwUInt8>(rt::TruncateToInt(colour[1] * 255.0f));
        blue = static_cast<RwUInt8>(rt::TruncateToInt(colour[2] * 255.0f));
    }

    int32_t count = 0;
    for (int32_t n = 0; k - n >= 0; ++n)
    {
        // At a speed of 30, with k at least 5, d is 0.2: the rings have widths 0.04, 0.032, 0.024,
        // 0.016 and 0.008, and the sixth would be 0 and ends the loop. At 60 the trail has up to
        // ten rings, so a faster ball draws a longer one.
        const float step = static_cast<float>(n) * d;
        const float w = TRAIL_START_WIDTH * (1.0f - step);
        if (!(w > 0.0f))
            break;
        // The fade is slight, as step stays below 1: at 0.8 the value is 46.46, giving 46 for
        // corners 0 and 1 and 55 for the other two.
        const float a = std::max(0.0f, TRAIL_START_ALPHA * (1.0f - step * 0.04f));
        const RwUInt8 alpha = static_cast<RwUInt8>(rt::TruncateToInt(a));
        const RwUInt8 sideAlpha = static_cast<RwUInt8>(std::min(255, rt::TruncateToInt(a * 1.2f)));
        // The table is in court coordinates, like m_Position, so the centre is added here as well.
        const RwV3d& p = table.m_Steps[k - n].m_Position;
        const RwV3d at = {p.x + m_CourtCentre.x, p.y + m_CourtCentre.y, p.z + m_CourtCentre.z};
        const RwV3d corners[4] = {
            {at.x, at.y - w, at.z}, {at.x, at.y + w, at.z}, {at.x + w, at.y, at.z}, {at.x - w, at.y, at.z}};
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            RwIm3DVertex& vertex = s_Vertices[count++];
            vertex = {};
            RwIm3DVertexSetPos(&vertex, corners[corner].x, corners[corner].y, corners[corner].z);
            RwIm3DVertexSetRGBA(&vertex, red, green, blue, corner < 2 ? alpha : sideAlpha);
        }
    }

    // At least three rings are needed; shorter trails are not drawn.
    if (count >= 12)
    {
        int32_t indices = 0;
        // Stops before the last ring, which has no next one to join: 12 vertices give two gaps and
        // 48 indices.
        for (int32_t first = 0; first + 4 < count; first += 4)
        {
            // Joins the edges 0-1, 1-2, 2-3 and 3-0 of a ring to the same edges of the next ring,
            // whose corners are 4 to 7, with two triangles each.
            static constexpr int32_t TUBE[24] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5,
                                                 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
            for (const int32_t corner : TUBE)
                s_Indices[indices++] = static_cast<RwImVertexIndex>(first + corner);
        }
        if (RwIm3DTransform(s_Vertices, static_cast<RwUInt32>(count), nullptr,
                            rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
        {
            // The vertices carry no texture coordinates, so the texture last in use is switched
            // off.
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
            SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
            SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
            SetState(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
            SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, s_Indices, indices);
            RwIm3DEnd();
        }
    }
    Trace(10, TRACE_BALL, "CBall::RenderTrail() Exiting\n");
}
