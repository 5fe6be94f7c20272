// Drawing the arena: the render list the court script builds, carried out
// once per drawn frame, and the clipping of the world's sectors by the
// current camera view.
#include "court/court.h"

#include <cstdint>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "camera/camera.h"
#include "court/court_draw.h"
#include "court/flag_cloth.h"
#include "court/scoreboard_display.h"
#include "match/game_state.h"

namespace
{
// Carries out the arena's render list. Render sets the shared render states and lights, hands each
// entry in turn to RenderListEntry, then draws the marks and flashes and switches depth testing
// and writing back on. An entry works with the state that earlier entries left behind, so the
// order of the list decides the picture. A World entry copies the camera's clip settings into the
// court, and RenderWorldSector reads them through s_SectorCourt to draw or skip a sector.
// SetModelRenderFlag changes the flags that Model entries test.
constexpr int32_t SHADOW_LIGHTS = 2;
constexpr int32_t GAME_CAMERA = 0;

using courtdraw::SetState;

// The z of the camera drawing now; 0 without one.
float CurrentCameraZ()
{
    RwCamera* camera = RwCameraGetCurrentCamera();
    RwFrame* frame = camera ? RwCameraGetFrame(camera) : nullptr;
    // The LTM is the frame's world-space matrix, so this z holds even when the camera hangs from a
    // parent frame.
    return frame ? RwFrameGetLTM(frame)->pos.z : 0.0f;
}
} // namespace

// Only camera slot 0 qualifies. Singles, replays and cut scenes are due on each frame, other play
// only on odd ones: frame 7 gives 7 & 1 = 1 and is due, frame 8 is not.
bool CCourt::DofSnapshotDue(int32_t cameraSlot, bool singles, bool replayOrCutScene, uint32_t frame)
{
    if (cameraSlot != GAME_CAMERA)
        return false;
    return singles || replayOrCutScene || (frame & 1) != 0;
}

void CCourt::Render(int32_t /*first*/, uint8_t leaveMarksOut)
{
    // Without a world nothing is drawn and no render state is touched.
    if (!m_World)
        return;
    SetState(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
    SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    UseCourtDictionary();
    gc_Camera.SetClipPlanes(gc_Camera.GetNearClip(), gc_Camera.GetFarClip());
    // The lights go in before the list runs; state codes 11 and 10 take them out and put them back
    // partway through it.
    AddCourtLights();
    for (int32_t i = 0; i < m_NumRenderEntries; ++i)
        RenderListEntry(m_RenderList[i]);
    if (!leaveMarksOut)
    {
        if (gc_GameState.IsSingles())
        {
            RenderBallSplats();
            RenderDust();
        }
        RenderCameraFlashes();
    }
    // State codes 0 and 1 can leave depth testing or depth writing off at the end of the list,
    // which would carry over into whatever is drawn next.
    SetState(rwRENDERSTATEZTESTENABLE, 1);
    SetState(rwRENDERSTATEZWRITEENABLE, 1);
}

void CCourt::RenderListEntry(const CourtRenderEntry& entry)
{
    CTennisApp* app = GetTennisApp();
    // Only these kinds hold a model index in m_Index. A State entry keeps its state code there, so
    // code 5 must not be taken for model 5. An index of -1 leaves the model null.
    const bool modelKind = entry.m_Type == ECourtRender::Model ||
                           (entry.m_Type >= ECourtRender::RotateX && entry.m_Type <= ECourtRender::MoveZ);
    RpClump* model =
        modelKind && entry.m_Index >= 0 && entry.m_Index < m_NumModels ? m_Models[entry.m_Index] : nullptr;
    switch (entry.m_Type)
    {
    case ECourtRender::SnapshotForDofBlur:
    {
        const bool replayOrCutScene = app && (app->IsReplayPlaying() || app->IsCutSceneRunning());
        // Between the two the depth-of-field capture would run; there is none.
        if (DofSnapshotDue(gc_Camera.GetCurrentIndex(), gc_GameState.IsSingles(), replayOrCutScene,
                           GetMainLoop().GetFrameCounter()))
        {
            gc_Camera.EndUpdate();
            gc_Camera.BeginUpdate(false);
        }
        break;
    }
    case ECourtRender::InvertCamera:
        // This toggles instead of setting, so the outcome depends on how many such entries ran
        // before.
        gc_Camera.ToggleMirror();
        break;
    case ECourtRender::State:
        // Codes without a case, among them the -1 of an unknown word, change nothing.
        switch (entry.m_Index)
        {
        case 0:
            SetState(rwRENDERSTATEZTESTENABLE, 0);
            break;
        case 1:
            SetState(rwRENDERSTATEZWRITEENABLE, 0);
            break;
        case 2:
            SetState(rwRENDERSTATEZTESTENABLE, 1);
            break;
        case 3:
            SetState(rwRENDERSTATEZWRITEENABLE, 1);
            break;
        case 4:
            SetState(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
            break;
        case 5:
            SetState(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
            break;
        case 6:
            SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            break;
        case 7:
            SetState(rwRENDERSTATEVERTEXALPHAENABLE, 0);
            break;
        case 10:
            AddCourtLights();
            break;
        case 11:
            RemoveCourtLights();
            break;
        case 12:
            SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
            SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
            break;
        case 13:
            SetState(rwRENDERSTATESRCBLEND, rwBLENDONE);
            SetState(rwRENDERSTATEDESTBLEND, rwBLENDONE);
            break;
        case 14:
            SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
            break;
        case 15:
            SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
            break;
        default:
            break;
        }
        break;
    case ECourtRender::Model:
        if (!model)
            break;
        if (model == m_LinesModel)
        {
            // The lines face the end the camera stands at.
            ClumpSetPosition(model, m_CourtCentre.x, m_CourtCentre.y, m_CourtCentre.z);
            if (CurrentCameraZ() < 0.0f)
                ClumpRotateY(model, 180.0f, 1);
        }
        // The flag is the switch that ShowModel and HideModel set; a model that passes it still
        // has to pass the visibility test of the call below.
        if (m_ModelRenderFlags[entry.m_Index])
            gc_Clumps.RenderClumpIfVisible(model);
        break;
    case ECourtRender::World:
        // RenderWorldSector has no view of its own and reads these members, so they must be filled
        // from the current camera before RpWorldRender walks the sectors.
        m_ClipPlaneOn = gc_Camera.HasClipBSP();
        m_ClipZ = gc_Camera.GetClipBSP(&m_ClipMirrored);
        m_ClipBoxOn = gc_Camera.HasClipBSPFS();
        gc_Camera.GetClipBSPFS(&m_ClipBox[0], &m_ClipBox[1], &m_ClipBox[2], &m_ClipBox[3]);
        if (!RpWorldRender(m_World))
            Trace(0, TRACE_COURT, "Unable to render Court!");
        break;
    case ECourtRender::Shadows:
        RenderGroundMarker();
        // m_NumLights counts the stored DIRECT and SPOT lights but not the ambient one; with three
        // or more the officials' shadows are left out.
        if (m_NumLights <= SHADOW_LIGHTS)
            RenderOfficialShadows();
        if (app && m_PlayersVisible)
            app->RenderPlayerShadows();
        if (app)
            app->RenderBall();
        for (int32_t i = 0; i < m_NumLineJudges; ++i)
            m_LineJudgeVisible[i] = 1;
        for (int32_t i = 0; i < m_NumBallBoys; ++i)
            m_BallBoyVisible[i] = 1;
        break;
    case ECourtRender::Scuffs:
        if (!app || !app->IsReplayPlaying())
            RenderScuffMarks();
        break;
    case ECourtRender::Players:
        if (app && m_PlayersVisible)
            app->RenderPlayerAnimDebug();
        break;
    case ECourtRender::Officials:
        RenderOfficials();
        break;
    case ECourtRender::Flags:
        for (int32_t i = 0; i < m_NumFlags; ++i)
            m_Flags[i].Render(0);
        break;
    case ECourtRender::Boards:
        if (m_Boards)
            m_Boards->Render();
        break;
    case ECourtRender::RotateX:
        ClumpRotateX(model, entry.m_Value, 0);
        break;
    case ECourtRender::RotateY:
        ClumpRotateY(model, entry.m_Value, 0);
        break;
    case ECourtRender::RotateZ:
        ClumpRotateZ(model, entry.m_Value, 0);
        break;
    case ECourtRender::MoveX:
        ClumpMove(model, entry.m_Value, 0.0f, 0.0f);
        break;
    case ECourtRender::MoveY:
        ClumpMove(model, 0.0f, entry.m_Value, 0.0f);
        break;
    case ECourtRender::MoveZ:
        ClumpMove(model, 0.0f, 0.0f, entry.m_Value);
        break;
    case ECourtRender::AnimateClouds:
        AnimateClouds();
        break;
    default:
        // The depth-of-field blur, the floor and crowd passes and the targets
        // draw nothing.
        break;
    }
}

// Passes a sector to the renderer or skips it. With no court, with the clip plane off, or during a
// replay, the sector is drawn without any test.
RpWorldSector* CCourt::RenderWorldSector(RpWorldSector* sector)
{
    const RpWorldSectorCallBackRender draw =
        s_WorldSectorRender ? s_WorldSectorRender : _rpWorldSectorDefaultRenderCallBack;
    const CCourt* court = s_SectorCourt;
    const CTennisApp* app = GetTennisApp();
    if (!court || !court->m_ClipPlaneOn || (app && app->IsReplayPlaying()))
        return draw(sector);
    const RwBBox* box = RpWorldSectorGetBBox(sector);
    bool drawn = false;
    // A sector is kept as soon as part of it lies on the wanted side. With m_ClipZ 2 and a box
    // from z -5 to 3, both the mirrored test (3 > 2) and the plain one (-5 < 2) draw it.
    if (court->m_ClipMirrored)
    {
        drawn = box->sup.z > court->m_ClipZ;
    }
    else
    {
        drawn = box->inf.z < court->m_ClipZ;
        if (drawn && court->m_ClipBoxOn)
        {
            const float* b = court->m_ClipBox;
            // The box test looks only at the sector's low corner: its x must lie in b[0]..b[1],
            // its y at or below b[2] and its z at or below b[3]. With limits -10, 10, 5, 20 the
            // corner (4, 1, 0) passes and (-12, 1, 0) fails.
            drawn = b[0] <= box->inf.x && box->inf.x <= b[1] && box->inf.y <= b[2] && box->inf.z <= b[3];
        }
    }
    // A skipped sector is returned like a drawn one, since a null return is how RenderWare
    // callbacks report failure.
    return drawn ? draw(sector) : sector;
}

// Takes the name without its extension. The loop has no break, so each slot holding this clump
// gets the flag. A clump that is loaded but not in the court's table is still returned, with no
// flag changed.
RpClump* CCourt::SetModelRenderFlag(const char* name, uint8_t flag)
{
    if (!name)
        return nullptr;
    char file[COURT_FOLDER_SIZE];
    rt::FormatBounded(file, sizeof file, "%s.DFF", name);
    RpClump* model = gc_Clumps.FindClump(file);
    for (int32_t i = 0; model && i < m_NumModels; ++i)
    {
        if (m_Models[i] == model)
            m_ModelRenderFlags[i] = flag;
    }
    return model;
}

RpClump* CCourt::ShowModel(const char* name)
{
    return SetModelRenderFlag(name, 1);
}

RpClump* CCourt::HideModel(const char* name)
{
    return SetModelRenderFlag(name, 0);
}

RpClump* CCourt::FindModel(const char* name)
{
    // The name is used as given, so unlike SetModelRenderFlag the caller supplies the extension.
    return name ? gc_Clumps.FindClump(name) : nullptr;
}
