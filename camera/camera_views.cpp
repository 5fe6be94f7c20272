// The camera manager's views: the list, switching, the view stack, the
// per-frame step and the clip volume of the current view.
#include "camera/camera.h"

#include <cstring>

#include "core/trace.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"
#include "camera/camera_services.h"
#include "camera/camera_trace.h"

namespace
{
// The screen effect of a view change lasts this long (seconds); its style
// is one of these two, by the parity of a random draw.
constexpr float CHANGE_EFFECT_SECONDS = 2.0f;
constexpr int32_t CHANGE_EFFECT_ODD = 5;
constexpr int32_t CHANGE_EFFECT_EVEN = 6;

// Gives the traces a printable string, because passing a null pointer to %s is undefined.
const char* NameOrNull(const CCameraBlock* view)
{
    return view && view->GetName() ? view->GetName() : "NULL";
}
} // namespace

// Appends to a linked list in which m_Views owns the first view and m_NextView owns the one after
// it, while m_PreviousView and m_LastView are plain pointers. The returned view stays owned by the
// list and is destroyed by ClearViews.
CCameraBlock* CCamera::AddView()
{
    auto view = std::make_unique<CCameraBlock>(GetCameraServices().GetCourtCentre());
    // Taken before the moves below, which leave the local pointer empty.
    CCameraBlock* added = view.get();
    view->m_PreviousView = m_LastView;
    if (m_LastView)
        m_LastView->m_NextView = std::move(view);
    else
        m_Views = std::move(view);
    m_LastView = added;
    return added;
}

// Walks the list in the order the views were added, so the first of two views with the same name
// wins. The compare is case-sensitive and unnamed views are passed over. A miss is silent here;
// FindView adds the trace.
CCameraBlock* CCamera::LookUpView(const char* name) const
{
    if (!name)
        return nullptr;
    for (CCameraBlock* view = m_Views.get(); view; view = view->m_NextView.get())
    {
        if (view->GetName() && strcmp(view->GetName(), name) == 0)
            return view;
    }
    return nullptr;
}

CCameraBlock* CCamera::FindView(const char* name) const
{
    if (!name)
        return nullptr;
    CCameraBlock* view = LookUpView(name);
    if (!view)
        Trace(0, TRACE_CAMERA, "Camera not found %s ", name);
    return view;
}

CCameraBlock* CCamera::GetCurrentView(int32_t slot) const
{
    // ResolveSlot receives the slot's address and can change it, so it has to run before slot is
    // used as an index.
    return ResolveSlot(&slot) ? m_CurrentView[slot] : nullptr;
}

const char* CCamera::GetViewName() const
{
    const CCameraBlock* view = m_CurrentView[m_Current];
    return view && view->GetName() ? view->GetName() : "";
}

// Switches the selected slot to a named view. An unknown name returns before anything is saved or
// changed, so the old view and its control mode stay. The old view's Exit events run while it is
// still current, and the new view's Enter events run once it is installed.
void CCamera::ChangeView(const char* name, bool remember, bool effect, bool updateDetail)
{
    if (!name)
        return;
    Trace(10, TRACE_CAMERA, "Changing View To %s\n", name);
    CCameraBlock* view = LookUpView(name);
    CCameraBlock* current = m_CurrentView[m_Current];
    if (!view)
    {
        Trace(0, TRACE_CAMERA, "Camera not found %s (Current = %s)\n", name, NameOrNull(current));
        return;
    }
    // Only slot 0 is remembered, and a second remembered change keeps the first saved view until
    // RestoreView clears it. The control mode has to be copied here because it is overwritten just
    // below.
    if (remember && m_Current == 0 && !m_SavedView)
    {
        m_SavedView = m_CurrentView[0];
        m_SavedControlMode = m_ControlMode[0];
    }
    m_ControlMode[m_Current] = CAMERA_SCRIPT_CONTROL;
    if (view != current && rt::StrICmp(name, "PAUSECAM") != 0)
        Trace(10, TRACE_CAMERA, "Camera ChangeView: Emptying Resource Arena\n");
    CCameraServices& services = GetCameraServices();
    if (current)
    {
        RunEventList(current->GetEventList(ECameraEvent::Exit));
        if (current->m_Mode == CAMMODE_POINTOVER)
            services.SkipToGame();
    }
    if (effect)
        StartScreenEffect(true, (services.Rand() & 1) ? CHANGE_EFFECT_ODD : CHANGE_EFFECT_EVEN,
                          CHANGE_EFFECT_SECONDS);
    // The snap flag is up only for the zero-length step below, which directs the new view without
    // advancing time.
    m_Snap = 1;
    m_CurrentView[m_Current] = view;
    RunEventList(view->GetEventList(ECameraEvent::Enter));
    view->ResetTransitions();
    Process(0.0f);
    if (updateDetail)
    {
        // Read after Process, so that the players' detail is chosen for the new view's position
        // and not the old one's.
        RwV3d position;
        GetPosition(&position);
        services.UpdatePlayersDetail(position, m_FOV[m_Current]);
    }
    m_Snap = 0;
}

// Unlike ChangeView this runs no Exit or Enter events and resets no transitions. Clearing
// m_SavedView at the end lets the next remembered change save again.
void CCamera::RestoreView()
{
    if (!m_SavedView)
        return;
    Trace(10, TRACE_CAMERA, "Camera RestoreView: Emptying Resource Arena\n");
    m_CurrentView[m_Current] = m_SavedView;
    m_ControlMode[m_Current] = m_SavedControlMode;
    m_Snap = 1;
    Process(0.0f);
    RwV3d position;
    GetPosition(&position);
    GetCameraServices().UpdatePlayersDetail(position, m_FOV[m_Current]);
    m_Snap = 0;
    m_SavedView = nullptr;
}

void CCamera::ReturnToGameView()
{
    const CCameraBlock* current = m_CurrentView[m_Current];
    if (!current || current->m_Mode == CAMMODE_PLAYER)
        return;
    for (const CCameraBlock* view = m_Views.get(); view; view = view->m_NextView.get())
    {
        if (view->m_Mode == CAMMODE_PLAYER)
        {
            ChangeView(view->GetName(), false, true, true);
            return;
        }
    }
}

void CCamera::Push()
{
    CCameraBlock* current = m_CurrentView[m_Current];
    // The stack is a ring and m_StackIndex is the next entry to write. A non-null entry there
    // means the ring is full, so the push is refused rather than overwriting the oldest view.
    if (!current || m_ViewStack[m_StackIndex])
    {
        Trace(0, TRACE_CAMERA, "PUSH: UNABLE TO SAVE CURRENT CAMERA\n");
        return;
    }
    RunEventList(current->GetEventList(ECameraEvent::Exit));
    m_ViewStack[m_StackIndex] = current;
    m_StackIndex = (m_StackIndex + 1) % CAMERA_STACK_SIZE;
}

void CCamera::Pop(bool snap)
{
    // Adding the size before subtracting keeps the result from going negative: index 0 steps back
    // to CAMERA_STACK_SIZE - 1.
    const int32_t previous = (m_StackIndex + CAMERA_STACK_SIZE - 1) % CAMERA_STACK_SIZE;
    CCameraBlock* view = m_ViewStack[previous];
    if (!view)
    {
        Trace(10, TRACE_CAMERA, "POP: UNABLE TO RESTORE CAMERA STACK No. %d\n", m_StackIndex);
        return;
    }
    m_StackIndex = previous;
    m_CurrentView[m_Current] = view;
    m_ViewStack[previous] = nullptr;
    Trace(10, TRACE_CAMERA, "POP: SUCCESSFUL RESTORE CAMERA STACK No. %d\n", m_StackIndex);
    if (snap)
        m_Snap = 1;
    RunEventList(view->GetEventList(ECameraEvent::Enter));
    view->ResetTransitions();
    Process(0.0f);
    RwV3d position;
    GetPosition(&position);
    GetCameraServices().UpdatePlayersDetail(position, m_FOV[m_Current]);
    SetClipPlanes(view->m_NearClip, view->m_FarClip);
}

int32_t CCamera::GetViewMode() const
{
    const CCameraBlock* view = m_CurrentView[m_Current];
    return view ? view->m_Mode : -1;
}

// Looks at slot 0 whichever slot is selected. A which of 0 accepts either default source, 1 and 2
// accept just their own, and other values give false.
bool CCamera::IsDefaultView(int32_t which) const
{
    const CCameraBlock* view = m_CurrentView[0];
    if (!GetCameraServices().IsMatchRunning() || m_ControlMode[0] != CAMERA_SCRIPT_CONTROL || !view)
        return false;
    const int32_t source = view->m_PositionSource;
    switch (which)
    {
    case 0:
        return source == CAMSRC_DEFAULT1 || source == CAMSRC_DEFAULT2;
    case 1:
        return source == CAMSRC_DEFAULT1;
    case 2:
        return source == CAMSRC_DEFAULT2;
    default:
        return false;
    }
}

// Steps the selected slot alone, so a caller with several live cameras must Select and Process
// them one by one.
void CCamera::Process(float dt)
{
    Trace(10, TRACE_CAMERA, "CCamera::Process entered\n");
    if (CCameraBlock* view = m_CurrentView[m_Current])
        view->Direct(this, dt);
    Trace(10, TRACE_CAMERA, "CCamera::Process exited\n");
}

bool CCamera::ProcessFreeCamera(CPSXPad* pad)
{
    if (m_ControlMode[0] != CAMERA_SCRIPT_CONTROL)
        return false;
    CCameraServices& services = GetCameraServices();
    if (!services.IsCameraButtonPressed(pad))
        return false;
    const CCameraBlock* current = m_CurrentView[m_Current];
    if (current && services.IsSingles() && services.CountHumanPlayers() == 1)
        ChangeView(current->m_NextName, false, true, true);
    return false;
}

void CCamera::ForgetViews()
{
    for (CCameraBlock*& view : m_CurrentView)
        view = nullptr;
    for (CCameraBlock*& view : m_ViewStack)
        view = nullptr;
    m_StackIndex = 0;
    m_SavedView = nullptr;
}

void CCamera::ClearViews()
{
    // The plain pointers are dropped before the list that owns the views is destroyed. m_LastView
    // must be cleared as well, or the next AddView would append to a destroyed view.
    ForgetViews();
    m_Views.reset();
    m_LastView = nullptr;
    m_ReadingView = nullptr;
    m_ReadingListView = nullptr;
    DestroySplines();
}

uint8_t CCamera::HasClipBSP() const
{
    const CCameraBlock* view = m_CurrentView[m_Current];
    return view ? view->m_ClipPlaneOn : 0;
}

// Mirrors the clip value to the camera's side of the court centre. With m_ClipValue 12, a camera
// at a lower z than the centre gets -12 and flipped 1; at the centre or beyond it gets 12 and 0.
// flipped may be null.
float CCamera::GetClipBSP(uint8_t* flipped) const
{
    if (flipped)
        *flipped = 0;
    const CCameraBlock* view = m_CurrentView[m_Current];
    if (!view)
        return 0.0f;
    RwV3d position;
    GetPosition(&position);
    if (position.z < view->m_CourtCentre.z)
    {
        if (flipped)
            *flipped = 1;
        return -view->m_ClipValue;
    }
    return view->m_ClipValue;
}

uint8_t CCamera::HasClipBSPFS() const
{
    const CCameraBlock* view = m_CurrentView[m_Current];
    return view ? view->m_ClipBoxOn : 0;
}

void CCamera::GetClipBSPFS(float* a, float* b, float* c, float* d) const
{
    const CCameraBlock* view = m_CurrentView[m_Current];
    // Without a current view the four outputs are zero; the output pointers themselves must not be
    // null.
    const float none[4] = {};
    const float* box = view ? view->m_ClipBox : none;
    *a = box[0];
    *b = box[1];
    *c = box[2];
    *d = box[3];
}
