/*
 * Draws a 3D clump as an object on a menu page. AllocateResources loads the clump and puts it at
 * the stored position, Update moves it along a linked spline, and Render steps out of the 2D pass
 * to draw it, with its own light and environment map when linked. Position is remembered without a
 * clump, but rotation and scale act on the clump alone, so they must follow loading. The model
 * destroys its clump, light and environment frame; the spline and linked objects are only pointed
 * to.
 */
#include "frontend/menu_model.h"

#include <cmath>
#include <cstdint>

#include "platform/kit/kit.h"
#include "platform/kit/rp_spline.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "overlay/onscreen.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_spline.h"
#include "frontend/menu_trace.h"

namespace
{

void* State(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

void SetRenderState(RwRenderState state, intptr_t value, const char* failure)
{
    if (!RwRenderStateSet(state, State(value)))
    {
        Trace(0, TRACE_FRONTEND, "%s", failure);
    }
}

// A zero vector comes back unchanged instead of being divided by zero; (3, 0, 4) has length 5 and
// gives (0.6, 0, 0.8).
RwV3d Normalised(RwV3d v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.0f)
    {
        v = {v.x / length, v.y / length, v.z / length};
    }
    return v;
}

RwV3d Cross(const RwV3d& a, const RwV3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Where a linked object stands in the menu scene: a model's own position,
// any other object's screen position.
RwV3d LinkPosition(CMenuObject* object)
{
    // The type test is what makes the downcast valid.
    if (object->GetType() == MenuNodeType::Model)
    {
        return static_cast<CMenuModel*>(object)->GetModelPosition();
    }
    return {object->m_X, object->m_Y, 0.0f};
}

} // namespace

CMenuModel::CMenuModel() : CMenuObject(MenuNodeType::Model) {}

CMenuModel::~CMenuModel()
{
    if (m_EnvironmentFrame)
    {
        RwFrameDestroy(m_EnvironmentFrame);
    }
    if (m_Light)
    {
        // The frame is detached before it is destroyed, so the light never refers to a freed
        // frame.
        RwFrame* frame = RpLightGetFrame(m_Light);
        RpLightSetFrame(m_Light, nullptr);
        if (frame)
        {
            RwFrameDestroy(frame);
        }
        RpLightDestroy(m_Light);
    }
    DestroyClump();
}

void CMenuModel::DestroyClump()
{
    if (m_Clump)
    {
        gc_Clumps.DestroyClump(m_Clump);
        m_Clump = nullptr;
    }
}

void CMenuModel::AllocateResources()
{
    // An ordinary clump is dropped and loaded afresh, while a resident one survives this call and
    // ends the method below.
    FreeResources();
    if (m_Clump)
    {
        return;
    }
    const char* name = GetImageName() ? GetImageName() : "";
    DebugPrintf("Loading Menu Model %s\n", name);
    if (CMenuScriptHandler* handler = GetHandler())
    {
        handler->UseTexDictionary(m_TexSlot, false);
    }
    gc_Clumps.SetPath("FRONTEND\\MODELS");
    char file[MENU_WORD_SIZE + 8];
    rt::FormatBounded(file, sizeof file, "%s.DFF", name);
    m_Clump = gc_Clumps.LoadClump(file, 0, false, 1, true);
    // The match's models are read from the default folder again.
    SetDefaultModelPath();
    // A new clump knows nothing of positions set earlier, so the stored one is applied; if loading
    // failed this only stores it again.
    SetPosition(m_Position.x, m_Position.y, m_Position.z);
}

void CMenuModel::FreeResources()
{
    if (m_Clump && !(GetFlags() & MENU_FLAG_RESIDENT))
    {
        DestroyClump();
    }
}

void CMenuModel::SetPosition(float x, float y, float z)
{
    m_Position = {x, y, z};
    if (m_Clump)
    {
        ClumpSetPosition(m_Clump, x, y, z);
    }
}

void CMenuModel::SetRotation3D(float x, float y, float z)
{
    if (!m_Clump)
    {
        return;
    }
    // The angles are absolute: earlier rotation is cleared first, then X, Y and Z are applied in
    // that order, which affects the result.
    ClumpResetRotation(m_Clump);
    ClumpRotateX(m_Clump, x, 0);
    ClumpRotateY(m_Clump, y, 0);
    ClumpRotateZ(m_Clump, z, 0);
}

void CMenuModel::SetMatrix(const RwMatrix* matrix)
{
    if (!matrix)
    {
        return;
    }
    m_Position = matrix->pos;
    if (m_Clump)
    {
        ClumpSetMatrix(m_Clump, reinterpret_cast<const float*>(matrix));
    }
}

void CMenuModel::SetScale3D(float x, float y, float z)
{
    if (m_Clump)
    {
        ClumpScale(m_Clump, x, y, z);
    }
}

void CMenuModel::FollowSpline(float seconds, float delay)
{
    if (!m_Spline)
    {
        return;
    }
    // Written as a negation so that NaN is refused along with zero and negatives; Update divides
    // by this value.
    if (!(seconds > 0.0f))
    {
        Trace(0, TRACE_FRONTEND, "SPLINESTART %s: %f seconds a pass refused\n", GetName() ? GetName() : "",
              static_cast<double>(seconds));
        return;
    }
    m_SecondsPerPass = seconds;
    m_Delay = delay;
    m_SplineTime = 0.0f;
    m_Following = true;
}

void CMenuModel::SetSpline(CMenuSpline* spline)
{
    m_Spline = spline;
    // Removing the spline stops the movement, but setting one does not start it: that takes
    // FollowSpline.
    if (!spline)
    {
        m_Following = false;
    }
}

void CMenuModel::SetLightLink(CMenuObject* object)
{
    m_LightLink = object;
    // The light is made once; later calls change only the link. Render uses the light only while
    // the link is set.
    if (m_Light)
    {
        return;
    }
    m_Light = RpLightCreate(rpLIGHTDIRECTIONAL);
    if (!m_Light)
    {
        return;
    }
    if (RwFrame* frame = RwFrameCreate())
    {
        const RwV3d xAxis = {1.0f, 0.0f, 0.0f};
        const RwV3d yAxis = {0.0f, 1.0f, 0.0f};
        // The first rotation replaces the frame's matrix and the second is added to it, so their
        // order matters.
        RwFrameRotate(frame, &xAxis, 150.0f, rwCOMBINEREPLACE);
        RwFrameRotate(frame, &yAxis, 30.0f, rwCOMBINEPOSTCONCAT);
        RpLightSetFrame(m_Light, frame);
    }
    const RwRGBAReal white = {1.0f, 1.0f, 1.0f, 1.0f};
    RpLightSetColor(m_Light, &white);
}

void CMenuModel::ResetMorph()
{
    if (m_Clump)
    {
        ClumpResetMorph(m_Clump);
    }
}

int32_t CMenuModel::ProcessCommand(int32_t code, const char* text, int32_t* position)
{
    switch (code)
    {
    case CMD_MORPHSPEED:
        m_MorphSpeed = ReadNumber(text, position);
        if (m_Echo)
        {
            Trace(0, TRACE_FRONTEND, "MORPHSPEED %f\n", static_cast<double>(m_MorphSpeed));
        }
        return 1;
    case CMD_ENVIROMENTMAP:
        // Both numbers are read only to keep the text position right.
        ReadNumber(text, position);
        ReadNumber(text, position);
        return 1;
    case CMD_BUMPMAP:
    {
        char word[MENU_WORD_SIZE];
        ReadWord(text, position, word, sizeof word);
        ReadWord(text, position, word, sizeof word);
        return 1;
    }
    default:
        return CMenuObject::ProcessCommand(code, text, position);
    }
}

bool CMenuModel::Update(float dt)
{
    if (m_Following)
    {
        if (m_Delay >= dt)
        {
            m_Delay -= dt;
        }
        else
        {
            if (m_Delay > 0.0f)
            {
                m_SplineTime = m_Delay;
                m_Delay = 0.0f;
            }
            RwMatrix matrix;
            const RwV3d up = {0.0f, 1.0f, 0.0f};
            RpSpline* spline = m_Spline ? m_Spline->GetSpline() : nullptr;
            // Only the position is taken from the spline's matrix, so the model keeps its own
            // orientation.
            if (spline && RpSplineFindMatrix(spline, rpSPLINEPATHSMOOTH, m_SplineTime, &up, &matrix))
            {
                SetPosition(matrix.pos.x, matrix.pos.y, matrix.pos.z);
            }
            // Spline time is the fraction of a pass: a step of 1/60 with 4 seconds a pass adds
            // 1/240.
            m_SplineTime += dt / m_SecondsPerPass;
            if (m_SplineTime >= 1.0f)
            {
                // Keeping the remainder makes the loop smooth: 1.02 continues at 0.02.
                m_SplineTime = std::fmod(m_SplineTime, 1.0f);
            }
        }
    }
    return CMenuObject::Update(dt);
}

void CMenuModel::AimEnvironmentFrame()
{
    if (!m_EnvironmentFrame)
    {
        m_EnvironmentFrame = RwFrameCreate();
        if (!m_EnvironmentFrame)
        {
            return;
        }
    }
    const RwV3d target = LinkPosition(m_EnvironmentLink);
    // Builds axes looking from the model to the linked object. With the model at the origin and
    // the target at (0, 0, 5), at is (0, 0, 1), right (1, 0, 0) and up (0, 1, 0).
    const RwV3d at = Normalised({target.x - m_Position.x, target.y - m_Position.y, target.z - m_Position.z});
    const RwV3d right = Normalised(Cross({0.0f, 1.0f, 0.0f}, at));
    const RwV3d up = Normalised(Cross(at, right));
    RwMatrix* matrix = RwFrameGetMatrix(m_EnvironmentFrame);
    matrix->right = right;
    matrix->up = up;
    matrix->at = at;
    matrix->pos = target;
    // The matrix was written directly, so the engine must be told to refresh its flags and then
    // the frame that uses it.
    RwMatrixUpdate(matrix);
    RwFrameUpdateObjects(m_EnvironmentFrame);
    ClumpSetEnvMapFrame(m_Clump, m_EnvironmentFrame);
}

void CMenuModel::Render()
{
    // A hidden model skips both render events; a visible one without a clump still runs
    // OnRenderEnd.
    if (!(GetFlags() & MENU_FLAG_VISIBLE))
    {
        return;
    }
    if (m_Clump)
    {
        if (m_EnvironmentLink)
        {
            AimEnvironmentFrame();
        }
        // The 2D pass must be closed around the 3D drawing and is reopened after it for the page's
        // remaining objects.
        gc_2DRender.End2D();
        SetRenderState(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD,
                       "RwRenderStateSet( rwRENDERSTATESHADEMODE, (void*)rwSHADEMODEGOURAUD ) FAILED\n");
        SetRenderState(rwRENDERSTATEVERTEXALPHAENABLE, 1,
                       "RwRenderStateSet( rwRENDERSTATEVERTEXALPHAENABLE, (void*)TRUE ) FAILED\n");
        SetRenderState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA,
                       "RwRenderStateSet( rwRENDERSTATESRCBLEND) FAILED\n");
        SetRenderState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA,
                       "RwRenderStateSet( rwRENDERSTATEDESTBLEND ) FAILED\n");
        OnRenderBegin();
        CMenuScriptHandler* handler = GetHandler();
        // Decided once, so the replaced light is restored exactly when it was replaced, even if
        // OnRenderBegin or drawing changes the link.
        const bool ownLight = m_LightLink && m_Light && handler;
        if (ownLight)
        {
            handler->ReplaceDirectionalLight(m_Light);
        }
        RwFrame* frame = RpClumpGetFrame(m_Clump);
        RwFrameUpdateObjects(frame);
        // Called for its effect, not its result: it brings the frame's world matrix up to date
        // before drawing.
        RwFrameGetLTM(frame);
        gc_Clumps.RenderClumpIfVisible(m_Clump);
        gc_2DRender.Begin2D();
        // The morph advances here by a fixed frame, after drawing, so it stands still while the
        // model is hidden.
        if (m_MorphSpeed > 0.0f)
        {
            ClumpAdvanceMorph(m_Clump, 1.0f / 60.0f, m_MorphSpeed);
        }
        if (ownLight)
        {
            handler->RestoreDirectionalLight(m_Light);
        }
    }
    OnRenderEnd();
}
