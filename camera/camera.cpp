/*
 * Keeps a fixed set of cameras in numbered slots, each with its own frame, field of view and
 * control mode, and works on the slot in m_Current unless a call names another. Create fills a
 * slot, BeginUpdate and EndUpdate bracket the drawing into it, and Destroy gives it back. A field
 * of view travels from m_FOV through GetViewWindow, which fits it to the raster's shape, to
 * SetViewWindow, which checks it before the kit sees it. Widescreen, screen position and gamma are
 * shared by the slots and can be written back as variables.
 */
#include "camera/camera.h"

#include <algorithm>
#include <cmath>

#include "core/trace.h"
#include "platform/kit/kit.h"
#include "camera/camera_services.h"
#include "camera/camera_trace.h"
#include "overlay/onscreen.h"

namespace
{
// A direction shorter than this gives no orientation.
constexpr float MIN_AIM_LENGTH = 1e-6f;
constexpr int32_t FRONT_END_SLOT = 1;

bool IsFinite(const RwV3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The current video mode when it is exclusive (full screen).
bool GetExclusiveMode(RwVideoMode* mode)
{
    // The record may be filled in even when the answer is false, for a mode that is not exclusive,
    // so callers go by the result and not by the contents of mode.
    const RwInt32 index = RwEngineGetCurrentVideoMode();
    return index >= 0 && RwEngineGetVideoModeInfo(mode, index) && (mode->flags & rwVIDEOMODEEXCLUSIVE) != 0;
}

// The value within low..high; logged when it was not.
int16_t Clamped(const char* what, int32_t value, int32_t low, int32_t high)
{
    // The value arrives as 32 bits so that it is compared before it is narrowed; low and high must
    // themselves fit in 16 bits.
    const int32_t kept = std::clamp(value, low, high);
    if (kept != value)
        Trace(-1, TRACE_CAMERA, "CCamera: %s %d is outside %d..%d: %d is used\n", what, value, low, high,
              kept);
    return static_cast<int16_t>(kept);
}
} // namespace

CCamera::CCamera() = default;

CCamera::~CCamera()
{
    Trace(10, TRACE_CAMERA, "CCamera destructor!\n");
}

// Turns -1 into the current slot in the caller's own variable, so the caller can index the arrays
// with it afterwards. On false the slot must not be used as an index.
bool CCamera::ResolveSlot(int32_t* slot) const
{
    if (*slot == -1)
        *slot = m_Current;
    return *slot >= 0 && *slot < CAMERA_MAX_CAMERAS;
}

bool CCamera::Create(RwRaster* colour, RwRaster* depth, int32_t slot)
{
    if (slot < 0 || slot >= CAMERA_MAX_CAMERAS)
    {
        Trace(0, TRACE_CAMERA, "Failed to create camera %d\n", slot);
        return false;
    }
    // The slot becomes current before anything can fail, so it stays selected, but empty, when the
    // camera or frame cannot be made. Only a slot out of range leaves the selection alone.
    m_Current = slot;
    // Whatever the slot held is released first, so creating twice in one slot does not leak the
    // earlier camera and frame.
    FreeSlot(slot);
    RwCamera* camera = RwCameraCreate();
    if (!camera)
    {
        Trace(0, TRACE_CAMERA, "Failed to create camera %d\n", slot);
        return false;
    }
    RwFrame* frame = RwFrameCreate();
    if (!frame)
    {
        Trace(0, TRACE_CAMERA, "CCamera::Create() - failed to create frame for camera %d\n", slot);
        // The rasters are the caller's: only the camera goes.
        RwCameraDestroy(camera);
        return false;
    }
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, colour);
    if (depth)
        RwCameraSetZRaster(camera, depth);
    // The slot is filled only once both objects exist, so no slot is left holding a camera without
    // its frame.
    m_Cameras[slot] = camera;
    m_Frames[slot] = frame;
    return true;
}

// Takes the camera apart in the reverse of its use: the open update is closed while the rasters
// are still attached, the frame is detached before it is destroyed, and the camera leaves its
// world before it goes. The rasters are only detached, since they belong to whoever called Create.
// An empty slot is left as it is.
void CCamera::FreeSlot(int32_t slot)
{
    RwCamera* camera = m_Cameras[slot];
    if (!camera)
        return;
    if (m_InUpdate[slot])
        RwCameraEndUpdate(camera);
    m_InUpdate[slot] = 0;
    RwCameraSetFrame(camera, nullptr);
    if (m_Frames[slot])
        RwFrameDestroy(m_Frames[slot]);
    RwCameraSetRaster(camera, nullptr);
    RwCameraSetZRaster(camera, nullptr);
    if (RpWorld* world = RwCameraGetWorld(camera))
        RpWorldRemoveCamera(world, camera);
    RwCameraDestroy(camera);
    m_Cameras[slot] = nullptr;
    m_Frames[slot] = nullptr;
}

void CCamera::Destroy(int32_t slot)
{
    if (!ResolveSlot(&slot))
        return;
    DestroySplines();
    FreeSlot(slot);
    m_ControlMode[slot] = CAMERA_SCRIPT_CONTROL;
}

// Returns the slot that was current, so a caller can put it back later with a second call. An
// empty or out-of-range slot gives -1 and changes nothing.
int32_t CCamera::Select(int32_t slot)
{
    if (slot < 0 || slot >= CAMERA_MAX_CAMERAS || !m_Cameras[slot])
        return -1;
    const int32_t previous = m_Current;
    m_Current = slot;
    return previous;
}

RwCamera* CCamera::GetCurrentCamera() const
{
    return m_Cameras[m_Current];
}

// Here -1 does not mean the current slot: it is out of range like any other negative number and
// gives null.
RwCamera* CCamera::GetCamera(int32_t slot) const
{
    return slot >= 0 && slot < CAMERA_MAX_CAMERAS ? m_Cameras[slot] : nullptr;
}

void CCamera::BeginUpdate(bool clear)
{
    RwCamera* camera = GetCurrentCamera();
    if (!camera || m_InUpdate[m_Current])
        return;
    // The clear comes before the update is opened. Outside a match the colour is opaque black, and
    // it stays in m_ClearColour for later calls of Clear.
    if (clear)
    {
        CCameraServices& services = GetCameraServices();
        m_ClearColour = services.IsMatchRunning() ? services.GetBackdropColour() : RwRGBA{0, 0, 0, 255};
        RwCameraClear(camera, &m_ClearColour, CAMERA_CLEAR_BOTH);
    }
    // The flag is set only when the kit accepted the update, so EndUpdate never closes one that
    // did not open.
    if (RwCameraBeginUpdate(camera))
        m_InUpdate[m_Current] = 1;
}

void CCamera::EndUpdate()
{
    RwCamera* camera = GetCurrentCamera();
    if (!camera || !m_InUpdate[m_Current])
        return;
    RwCameraEndUpdate(camera);
    m_InUpdate[m_Current] = 0;
}

// Looks at every slot and not just the current one, because Select can move away from a camera
// whose update is still open.
bool CCamera::IsUpdating() const
{
    for (const uint8_t inUpdate : m_InUpdate)
    {
        if (inUpdate)
            return true;
    }
    return false;
}

void CCamera::Clear(int32_t mode)
{
    RwCamera* camera = GetCurrentCamera();
    if (!camera)
        return;
    CCameraServices& services = GetCameraServices();
    // Without a running match, or when colour is not among the things to clear, the last
    // m_ClearColour is kept, unlike in BeginUpdate, which falls back to black.
    if ((mode & CAMERA_CLEAR_COLOUR) && services.IsMatchRunning())
        m_ClearColour = services.GetBackdropColour();
    RwCameraClear(camera, &m_ClearColour, mode);
}

void CCamera::ClearToColour(uint8_t r, uint8_t g, uint8_t b)
{
    m_ClearColour = RwRGBA{r, g, b, 255};
    if (RwCamera* camera = GetCurrentCamera())
        RwCameraClear(camera, &m_ClearColour, CAMERA_CLEAR_BOTH);
}

void CCamera::ShowRaster(int32_t /*flag*/)
{
    if (RwCamera* camera = GetCurrentCamera())
        GetCameraServices().ShowCameraRaster(camera);
}

// The slot must already be in range, as it is used as an index unchecked. A refused window leaves
// the camera with its former one, and the message appears once until a good window arrives for any
// slot, so a bad value repeated each frame does not flood the log.
void CCamera::SetViewWindow(int32_t slot, float width, float height)
{
    RwCamera* camera = m_Cameras[slot];
    if (!camera)
        return;
    // The kit divides by the window: a window of no size (or not a number)
    // would make every later projection meaningless.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height))
    {
        if (!m_BadFOVLogged)
            Trace(0, TRACE_CAMERA, "Camera %d: view window %f x %f refused\n", slot, width, height);
        m_BadFOVLogged = true;
        return;
    }
    m_BadFOVLogged = false;
    const RwV2d window = {width, height};
    RwCameraSetViewWindow(camera, &window);
}

// Works without a camera too, giving the designed window. With a size of 0.6 and an aspect of 4:3
// the design is 0.6 x 0.45. In widescreen a 1920 x 1080 raster widens it to 0.8 x 0.45, and a 1280
// x 1024 one heightens it to 0.6 x 0.48.
RwV2d CCamera::GetViewWindow(int32_t slot) const
{
    const float size = m_FOV[slot] * m_ViewWindowScale[slot];
    const RwV2d designed = {size, size / m_Aspect[slot]};
    RwRaster* colour = m_Cameras[slot] ? RwCameraGetRaster(m_Cameras[slot]) : nullptr;
    if (!m_Widescreen || !colour || RwRasterGetWidth(colour) <= 0 || RwRasterGetHeight(colour) <= 0)
        return designed;
    const float width = static_cast<float>(RwRasterGetWidth(colour));
    const float height = static_cast<float>(RwRasterGetHeight(colour));
    if (slot == FRONT_END_SLOT)
    {
        // The menus' models stay where the overlay's layout box shows the
        // 640 x 448 screen; what lies beside the box is seen beyond it.
        if (!gc_2DRender.IsCentredLayout())
            return designed;
        const COnscreenBox box = COnscreen::CentredBox(width, height);
        // Scaling by raster over box makes the designed window cover just the box. If the box is
        // 1440 wide in a raster of 1920, a designed width of 0.6 becomes 0.8.
        return {designed.x * width / box.m_Width, designed.y * height / box.m_Height};
    }
    // The designed picture stays whole: a wider one sees more at the sides,
    // a taller one more above and below, so the views' framings (heads and
    // feet in the close-ups, both baselines from the television views)
    // keep what they show.
    const float aspect = width / height;
    return {designed.x * std::max(1.0f, aspect / m_Aspect[slot]),
            designed.y * std::max(1.0f, m_Aspect[slot] / aspect)};
}

void CCamera::SetFOV(float fov, int32_t slot)
{
    if (!ResolveSlot(&slot))
        return;
    // Stored even when the slot has no camera yet, so a later UpdateViewWindow can apply it.
    m_FOV[slot] = fov;
    const RwV2d window = GetViewWindow(slot);
    SetViewWindow(slot, window.x, window.y);
}

float CCamera::GetFOV(int32_t slot) const
{
    return ResolveSlot(&slot) ? m_FOV[slot] : 0.0f;
}

void CCamera::UpdateViewWindow(int32_t slot)
{
    if (!ResolveSlot(&slot) || !m_Cameras[slot])
        return;
    RwCamera* camera = m_Cameras[slot];
    RwRaster* colour = RwCameraGetRaster(camera);
    RwVideoMode mode = {};
    const bool exclusive = GetExclusiveMode(&mode);
    // An exclusive mode dictates the size; otherwise the colour raster's own size is used, or 0 x
    // 0 without one. In that last case the plain branch below divides 0 by 0, and SetViewWindow
    // refuses the result.
    int32_t width = exclusive ? mode.width : (colour ? RwRasterGetWidth(colour) : 0);
    int32_t height = exclusive ? mode.height : (colour ? RwRasterGetHeight(colour) : 0);
    for (RwRaster* raster : {colour, RwCameraGetZRaster(camera)})
    {
        RwRaster* parent = raster ? RwRasterGetParent(raster) : nullptr;
        // A raster that is its own parent is a top-level one and cannot be re-cut; only
        // sub-rasters are laid out again, colour and depth with the same rectangle. This comes
        // before GetViewWindow, which reads the raster's size.
        if (parent && parent != raster)
        {
            RwRect rect = {0, 0, width, height};
            RwRasterSubRaster(raster, parent, &rect);
        }
    }
    const float size = m_ViewWindowScale[slot] * m_FOV[slot];
    if (exclusive || m_Widescreen)
    {
        const RwV2d window = GetViewWindow(slot);
        SetViewWindow(slot, window.x, window.y);
    }
    else if (width <= height)
        SetViewWindow(slot, static_cast<float>(width) * size / static_cast<float>(height), size);
    else
        SetViewWindow(slot, size, static_cast<float>(height) * size / static_cast<float>(width));
}

void CCamera::SetClipPlanes(float nearClip, float farClip)
{
    RwCamera* camera = GetCurrentCamera();
    if (!camera)
        return;
    RwCameraSetNearClipPlane(camera, nearClip);
    RwCameraSetFarClipPlane(camera, farClip);
}

// The current view's value goes before the camera's own; SetNearClip writes both so that they
// agree.
float CCamera::GetNearClip() const
{
    if (const CCameraBlock* view = m_CurrentView[m_Current])
        return view->m_NearClip;
    const RwCamera* camera = GetCurrentCamera();
    return camera ? RwCameraGetNearClipPlane(camera) : 0.0f;
}

float CCamera::GetFarClip() const
{
    if (const CCameraBlock* view = m_CurrentView[m_Current])
        return view->m_FarClip;
    const RwCamera* camera = GetCurrentCamera();
    return camera ? RwCameraGetFarClipPlane(camera) : 0.0f;
}

void CCamera::SetNearClip(float nearClip)
{
    if (RwCamera* camera = GetCurrentCamera())
        RwCameraSetNearClipPlane(camera, nearClip);
    if (CCameraBlock* view = m_CurrentView[m_Current])
        view->SetNearClip(nearClip);
}

void CCamera::SetFarClip(float farClip)
{
    if (RwCamera* camera = GetCurrentCamera())
        RwCameraSetFarClipPlane(camera, farClip);
    if (CCameraBlock* view = m_CurrentView[m_Current])
        view->SetFarClip(farClip);
}

// Without a frame the answer is straight along +z, which matches the 1 that GetViewDirectionSign
// gives in that case.
void CCamera::GetAt(RwV3d* at) const
{
    RwFrame* frame = m_Frames[m_Current];
    *at = frame ? RwFrameGetMatrix(frame)->at : RwV3d{0.0f, 0.0f, 1.0f};
}

void CCamera::GetPosition(RwV3d* position) const
{
    RwFrame* frame = m_Frames[m_Current];
    *position = frame ? RwFrameGetMatrix(frame)->pos : RwV3d{};
}

RwMatrix* CCamera::GetViewMatrix() const
{
    RwCamera* camera = GetCurrentCamera();
    return camera ? RwCameraGetViewMatrix(camera) : nullptr;
}

int32_t CCamera::GetViewDirectionSign(int32_t slot) const
{
    if (!ResolveSlot(&slot) || !m_Frames[slot])
        return 1;
    return RwFrameGetMatrix(m_Frames[slot])->at.z < 0.0f ? -1 : 1;
}

// Two equal points give a direction of no length, which SetFrameLookAlong refuses, leaving the
// frame as it was.
void CCamera::LookAt(const RwV3d* position, const RwV3d* target, int32_t slot)
{
    const RwV3d direction = {target->x - position->x, target->y - position->y, target->z - position->z};
    SetFrameLookAlong(position, &direction, slot);
}

// Builds the axes from the direction and the world's up: for (0, 0, 5), at is (0, 0, 1), up x at
// gives right (1, 0, 0), and at x right gives up (0, 1, 0). A refused aim changes neither
// orientation nor position.
void CCamera::SetFrameLookAlong(const RwV3d* position, const RwV3d* direction, int32_t slot)
{
    if (!ResolveSlot(&slot) || !m_Frames[slot])
        return;
    RwV3d at;
    RwV3d right;
    const RwV3d worldUp = {0.0f, 1.0f, 0.0f};
    const bool finite = IsFinite(*position) && IsFinite(*direction);
    // RwV3dNormalize returns the length before scaling, so one call both fills at and tells
    // whether the direction was long enough. It is skipped for values that are not finite.
    const bool aimed = finite && RwV3dNormalize(&at, direction) > MIN_AIM_LENGTH;
    RwV3d side;
    if (aimed)
        RwV3dCrossProduct(&side, &worldUp, &at);
    // Straight up or down gives no right axis: the frame keeps its
    // orientation rather than taking a degenerate one.
    if (!aimed || RwV3dNormalize(&right, &side) <= MIN_AIM_LENGTH)
    {
        if (!m_BadAimLogged)
            Trace(0, TRACE_CAMERA, "Camera %d: aim (%f, %f, %f) from (%f, %f, %f) refused\n", slot,
                  direction->x, direction->y, direction->z, position->x, position->y, position->z);
        m_BadAimLogged = true;
        return;
    }
    m_BadAimLogged = false;
    RwV3d up;
    RwV3dCrossProduct(&side, &at, &right);
    RwV3dNormalize(&up, &side);
    RwMatrix* matrix = RwFrameGetMatrix(m_Frames[slot]);
    matrix->right = right;
    matrix->up = up;
    matrix->at = at;
    matrix->pos = *position;
    // The fields were written directly, so the matrix has to refresh its own flags, and the frame
    // must be marked as changed before the attached camera picks up the new placement.
    RwMatrixUpdate(matrix);
    RwFrameUpdateObjects(m_Frames[slot]);
}

// Reflects the camera in the plane y = 0 by negating the y of all four rows; a second call
// restores it.
void CCamera::ToggleMirror()
{
    RwFrame* frame = m_Frames[m_Current];
    if (!frame)
        return;
    const bool updating = m_InUpdate[m_Current] != 0;
    // The camera takes its view from the frame when an update begins, so an open update is closed
    // around the change. It is reopened without a clear, to keep what has been drawn so far.
    EndUpdate();
    m_Mirrored ^= 1;
    RwMatrix* matrix = RwFrameGetMatrix(frame);
    for (RwV3d* row : {&matrix->right, &matrix->up, &matrix->at, &matrix->pos})
        row->y = -row->y;
    RwMatrixUpdate(matrix);
    RwFrameUpdateObjects(frame);
    if (updating)
        BeginUpdate(false);
    // A reflection reverses the winding of triangles on screen, so front and back culling change
    // places. With culling off the state is set back unchanged.
    RwInt32 cull = rwCULLMODECULLNONE;
    RwRenderStateGet(rwRENDERSTATECULLMODE, &cull);
    if (cull == rwCULLMODECULLBACK)
        cull = rwCULLMODECULLFRONT;
    else if (cull == rwCULLMODECULLFRONT)
        cull = rwCULLMODECULLBACK;
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(static_cast<intptr_t>(cull)));
}

void CCamera::SetWidescreen(uint8_t on, int32_t slot, bool writeVariable)
{
    m_Widescreen = on != 0 ? 1 : 0;
    RwVideoMode mode = {};
    // Set before any window is worked out, because GetViewWindow asks for the centred layout when
    // it handles the front-end slot.
    gc_2DRender.SetCentredLayout(m_Widescreen && GetExclusiveMode(&mode));
    if (ResolveSlot(&slot))
        UpdateViewWindow(slot);
    // ResolveSlot has replaced -1 by the real slot, so the one already done is skipped. The others
    // get a new window only; their rasters are not re-cut.
    for (int32_t other = 0; other < CAMERA_MAX_CAMERAS; ++other)
    {
        if (other != slot && m_Cameras[other])
        {
            const RwV2d window = GetViewWindow(other);
            SetViewWindow(other, window.x, window.y);
        }
    }
    if (writeVariable)
        GetCameraServices().SetVariableInt("WIDESCREEN", m_Widescreen);
}

void CCamera::SetScreenPosition(int16_t x, int16_t y, bool writeVariable)
{
    m_ScreenX =
        Clamped("SCREENX", x, CAMERA_SCREEN_X - CAMERA_SCREEN_SHIFT, CAMERA_SCREEN_X + CAMERA_SCREEN_SHIFT);
    m_ScreenY =
        Clamped("SCREENY", y, CAMERA_SCREEN_Y - CAMERA_SCREEN_SHIFT, CAMERA_SCREEN_Y + CAMERA_SCREEN_SHIFT);
    ApplyPresentAdjust();
    if (writeVariable)
    {
        GetCameraServices().SetVariableInt("SCREENX", m_ScreenX);
        GetCameraServices().SetVariableInt("SCREENY", m_ScreenY);
    }
}

void CCamera::SetGamma(int16_t value, bool writeVariable)
{
    m_Gamma = Clamped("GAMMA", value, CAMERA_GAMMA_LOW, CAMERA_GAMMA_HIGH);
    ApplyPresentAdjust();
    if (writeVariable)
        GetCameraServices().SetVariableInt("GAMMA", m_Gamma);
}

// Turns the settings into relative values for the kit: gamma at CAMERA_GAMMA gives 1, and a
// position at CAMERA_SCREEN_X and CAMERA_SCREEN_Y gives no shift. Shifts are fractions of the
// virtual screen, so they do not depend on the video mode.
void CCamera::ApplyPresentAdjust() const
{
    kit::PresentAdjust adjust;
    adjust.gamma = static_cast<float>(m_Gamma) / static_cast<float>(CAMERA_GAMMA);
    adjust.shiftX = static_cast<float>(m_ScreenX - CAMERA_SCREEN_X) / COnscreen::kVirtualWidth;
    adjust.shiftY = static_cast<float>(m_ScreenY - CAMERA_SCREEN_Y) / COnscreen::kVirtualHeight;
    kit::SetPresentAdjust(adjust);
}

int32_t CCamera::GetControlMode(int32_t slot) const
{
    return ResolveSlot(&slot) ? m_ControlMode[slot] : CAMERA_SCRIPT_CONTROL;
}

// Asks about slot 0 whichever slot is current; modes 0 to 3 count as free.
bool CCamera::IsFreeMode() const
{
    return m_ControlMode[0] >= 0 && m_ControlMode[0] <= 3;
}
