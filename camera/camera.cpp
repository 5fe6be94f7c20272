#include "camera/camera.h"

#include "app/tennis_app.h"
#include "core/trace.h"
#include "frontend/menu_script_handler.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

namespace
{
constexpr uint32_t TRACE_CAMERA = 0x4u;
}

void CCamera::Create(RwRaster* raster, RwRaster* zRaster, int32_t number)
{
    if (number < 0 || number >= CAMERA_MAX_CAMERAS)
        return;
    Destroy(number);
    RwCamera* camera = RwCameraCreate();
    RwFrame* frame = camera ? RwFrameCreate() : nullptr;
    if (!camera || !frame)
    {
        Trace(0, TRACE_CAMERA, "Failed to create camera %d\n", number);
        if (camera)
            RwCameraDestroy(camera);
        return;
    }
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, raster);
    RwCameraSetZRaster(camera, zRaster);
    m_Cameras[number] = camera;
    m_Current = number;
}

void CCamera::Destroy(int32_t number)
{
    if (number < 0 || number >= CAMERA_MAX_CAMERAS || !m_Cameras[number])
        return;
    RwCamera* camera = m_Cameras[number];
    RwFrame* frame = RwCameraGetFrame(camera);
    RwCameraSetFrame(camera, nullptr);
    if (frame)
        RwFrameDestroy(frame);
    RwCameraDestroy(camera);
    m_Cameras[number] = nullptr;
}

void CCamera::SetClipPlanes(float nearClip, float farClip)
{
    RwCamera* camera = GetCurrentCamera();
    if (!camera)
        return;
    RwCameraSetNearClipPlane(camera, nearClip);
    RwCameraSetFarClipPlane(camera, farClip);
}

int32_t CCamera::Select(int32_t index)
{
    if (index < 0 || index >= CAMERA_MAX_CAMERAS || !m_Cameras[index])
        return -1;
    const int32_t previous = m_Current;
    m_Current = index;
    return previous;
}

RwCamera* CCamera::GetCurrentCamera() const
{
    return m_Cameras[m_Current];
}

RwMatrix* CCamera::GetViewMatrix() const
{
    RwCamera* camera = GetCurrentCamera();
    return camera ? RwCameraGetViewMatrix(camera) : nullptr;
}

void CCamera::Clear(int32_t mode)
{
    RwCamera* camera = GetCurrentCamera();
    if (!camera)
        return;
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(camera, &black, mode == 3 ? rwCAMERACLEARIMAGE | rwCAMERACLEARZ : rwCAMERACLEARIMAGE);
}

void CCamera::BeginUpdate(bool /*flag*/)
{
    RwCamera* camera = GetCurrentCamera();
    m_Updating = true;
    if (camera)
        RwCameraBeginUpdate(camera);
}

void CCamera::EndUpdate()
{
    RwCamera* camera = GetCurrentCamera();
    m_Updating = false;
    if (camera)
        RwCameraEndUpdate(camera);
}

void CCamera::ShowRaster(int32_t /*flag*/)
{
    RwCamera* camera = GetCurrentCamera();
    CTennisApp* app = GetTennisApp();
    if (camera && app && app->m_Platform)
        app->ShowCameraRaster(camera);
}

void CCamera::ChangeView(const char* name, int32_t /*a*/, int32_t /*b*/, int32_t /*c*/)
{
    rt::CopyBounded(m_SavedViewName, sizeof m_SavedViewName, m_ViewName);
    rt::CopyBounded(m_ViewName, sizeof m_ViewName, name ? name : "");
}

void CCamera::RestoreView()
{
    rt::CopyBounded(m_ViewName, sizeof m_ViewName, m_SavedViewName);
}

void CCamera::SetWidescreen(bool on, int32_t /*camera*/, bool writeVariable)
{
    m_Widescreen = on ? 1 : 0;
    if (writeVariable)
        gc_Frontend.SetVariableInt("WIDESCREEN", m_Widescreen);
}

void CCamera::SetScreenPosition(int16_t x, int16_t y, bool writeVariable)
{
    m_ScreenX = x;
    m_ScreenY = y;
    if (writeVariable)
    {
        gc_Frontend.SetVariableInt("SCREENX", m_ScreenX);
        gc_Frontend.SetVariableInt("SCREENY", m_ScreenY);
    }
}

void CCamera::SetGamma(int16_t value, bool writeVariable)
{
    m_Gamma = value;
    if (writeVariable)
        gc_Frontend.SetVariableInt("GAMMA", m_Gamma);
}
