/*
 * Keeps a camera's projection settings and derives from them, and from its frame's world matrix,
 * the view matrix, the frustum planes, picking rays and a clip matrix. The planes are cached:
 * setters for values they depend on clear frustumValid, and the next use rebuilds them, while the
 * view matrix is rebuilt on each request. Drawing is bracketed by RwCameraBeginUpdate and
 * RwCameraEndUpdate, which share one current camera and pass control to the draw backend. In all
 * these derivations the picture's left edge lies towards the frame's right axis, so a sign changed
 * in one must change in the others.
 */
#include "platform/kit/rw_camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kit/detail/plugin_registry.h"
#include "platform/kit/draw_backend.h"
#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_raster.h"

namespace
{

RwPluginRegistry* CameraRegistry()
{
    return kit::PluginRegistryFor(rwPLUGINCLASSCAMERA, sizeof(RwCamera));
}

// The camera between a successful begin and its end, null otherwise. There is one for the whole
// program, so updates cannot nest.
RwCamera* g_CurrentCamera = nullptr;

// Given to the frame link as the camera's sync callback. It only marks the planes stale, leaving
// the work to the next UpdateFrustum. The cast relies on the frame link being the first member of
// RwCamera.
RwObjectHasFrame* SyncCamera(RwObjectHasFrame* object)
{
    reinterpret_cast<RwCamera*>(object)->frustumValid = 0;
    return object;
}

RwV3d Scaled(const RwV3d& v, RwReal s)
{
    return {v.x * s, v.y * s, v.z * s};
}

RwV3d Sum(const RwV3d& a, const RwV3d& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

RwReal Dot(const RwV3d& a, const RwV3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A plane through point with the (unnormalised) normal facing inwards.
RwPlane PlaneThrough(const RwV3d& normal, const RwV3d& point)
{
    RwReal length = std::sqrt(Dot(normal, normal));
    // A zero normal stays zero instead of being divided by zero. Otherwise (3, 0, 4) has length 5
    // and becomes (0.6, 0, 0.8).
    if (length <= 0.0f)
    {
        length = 1.0f;
    }
    const RwV3d n = Scaled(normal, 1.0f / length);
    return {n, Dot(n, point)};
}

const RwMatrix* CameraLtm(RwCamera* camera)
{
    RwFrame* frame = _rwObjectHasFrameGetFrame(&camera->object);
    return frame != nullptr ? RwFrameGetLTM(frame) : nullptr;
}

// Without a frame this returns with frustumValid still 0, so callers that may have no frame must
// test the flag before they read the planes.
void UpdateFrustum(RwCamera* camera)
{
    if (camera->frustumValid)
    {
        return;
    }
    const RwMatrix* ltm = CameraLtm(camera);
    if (ltm == nullptr)
    {
        return;
    }
    const RwV3d& R = ltm->right;
    const RwV3d& U = ltm->up;
    const RwV3d& A = ltm->at;
    const RwV3d& P = ltm->pos;
    const RwReal w = camera->viewWindow.x;
    const RwReal h = camera->viewWindow.y;
    const RwReal ox = camera->viewOffset.x;
    const RwReal oy = camera->viewOffset.y;
    RwPlane* planes = camera->frustumPlanes;
    // A point p is inside a plane when Dot(normal, p) - distance >= 0. At the origin looking along
    // +z with near 1 and far 10, a point at z = 4 gives 4 - 1 = 3 here and -4 + 10 = 6 for the far
    // plane, so it passes both; z = 12 gives -2 at the far plane and fails. This takes the at axis
    // to be of unit length.
    planes[0] = {A, Dot(A, P) + camera->nearPlane};
    planes[1] = {Scaled(A, -1.0f), -(Dot(A, P) + camera->farPlane)};
    if (camera->projectionType == rwPARALLEL)
    {
        // A parallel view is a box: the offset moves its middle and the window is half its size,
        // so the distance along right runs from ox - w to ox + w.
        planes[2] = {Scaled(R, -1.0f), -(Dot(R, P) + ox + w)};
        planes[3] = {R, Dot(R, P) + ox - w};
        planes[4] = {Scaled(U, -1.0f), -(Dot(U, P) + oy + h)};
        planes[5] = {U, Dot(U, P) + oy - h};
    }
    else
    {
        // The picture's left edge is where the camera's right axis points.
        planes[2] = PlaneThrough(Sum(Scaled(A, w + ox), Scaled(R, -1.0f)), P);
        // The four side planes meet at the camera position. This one keeps points with right /
        // depth >= ox - w, the one above those with right / depth <= ox + w: for w = 1 and ox =
        // 0.5 the slopes run from -0.5 to 1.5.
        planes[3] = PlaneThrough(Sum(R, Scaled(A, w - ox)), P);
        planes[4] = PlaneThrough(Sum(Scaled(A, h + oy), Scaled(U, -1.0f)), P);
        planes[5] = PlaneThrough(Sum(U, Scaled(A, h - oy)), P);
    }
    camera->frustumValid = 1;
}

} // namespace

RwCamera* RwCameraCreate()
{
    auto* camera = static_cast<RwCamera*>(kit::CreatePluginObject(CameraRegistry(), "RwCameraCreate"));
    if (camera == nullptr)
    {
        return nullptr;
    }
    _rwObjectHasFrameInitialize(&camera->object, rwCAMERA, SyncCamera);
    camera->projectionType = rwPERSPECTIVE;
    camera->viewWindow = {1.0f, 1.0f};
    camera->viewOffset = {0.0f, 0.0f};
    camera->nearPlane = 0.05f;
    camera->farPlane = 10.0f;
    camera->fogPlane = 5.0f;
    // Without a frame RwCameraGetViewMatrix returns the stored matrix as it is, so it needs a
    // defined value from the start.
    RwMatrixSetIdentity(&camera->viewMatrix);
    return camera;
}

RwBool RwCameraDestroy(RwCamera* camera)
{
    if (camera == nullptr)
    {
        return 0;
    }
    // Ends a running update first; otherwise the current camera would point at freed memory and
    // block later updates.
    if (g_CurrentCamera == camera)
    {
        RwCameraEndUpdate(camera);
    }
    // Unhooks the camera from the frame before its memory goes. The frame and the rasters are not
    // destroyed here.
    _rwObjectHasFrameSetFrame(&camera->object, nullptr);
    kit::DestroyPluginObject(CameraRegistry(), camera);
    return 1;
}

RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame)
{
    _rwObjectHasFrameSetFrame(&camera->object, frame);
    camera->frustumValid = 0;
    return camera;
}

RwFrame* RwCameraGetFrame(const RwCamera* camera)
{
    return _rwObjectHasFrameGetFrame(&camera->object);
}

RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster)
{
    camera->frameBuffer = raster;
    return camera;
}

RwRaster* RwCameraGetRaster(const RwCamera* camera)
{
    return camera->frameBuffer;
}

RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* zRaster)
{
    camera->zBuffer = zRaster;
    return camera;
}

RwRaster* RwCameraGetZRaster(const RwCamera* camera)
{
    return camera->zBuffer;
}

RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow)
{
    // The negated comparisons refuse NaN as well as zero and negatives. The view matrix divides by
    // both values, so zero must not get in.
    if (viewWindow == nullptr || !(viewWindow->x > 0.0f) || !(viewWindow->y > 0.0f))
    {
        _rwErrorReport("RwCameraSetViewWindow", 0, E_RW_BADPARAM, nullptr);
        return nullptr;
    }
    camera->viewWindow = *viewWindow;
    camera->frustumValid = 0;
    return camera;
}

const RwV2d* RwCameraGetViewWindow(const RwCamera* camera)
{
    return &camera->viewWindow;
}

RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset)
{
    camera->viewOffset = *offset;
    camera->frustumValid = 0;
    return camera;
}

const RwV2d* RwCameraGetViewOffset(const RwCamera* camera)
{
    return &camera->viewOffset;
}

RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal nearClip)
{
    // Zero is refused because the perspective depth terms in CameraWorldToClip would then give the
    // same depth for each point.
    if (!(nearClip > 0.0f))
    {
        _rwErrorReport("RwCameraSetNearClipPlane", 0, E_RW_BADPARAM, "%f", nearClip);
        return nullptr;
    }
    camera->nearPlane = nearClip;
    camera->frustumValid = 0;
    return camera;
}

RwReal RwCameraGetNearClipPlane(const RwCamera* camera)
{
    return camera->nearPlane;
}

RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal farClip)
{
    camera->farPlane = farClip;
    camera->frustumValid = 0;
    return camera;
}

RwReal RwCameraGetFarClipPlane(const RwCamera* camera)
{
    return camera->farPlane;
}

RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal fogDistance)
{
    camera->fogPlane = fogDistance;
    return camera;
}

RwReal RwCameraGetFogDistance(const RwCamera* camera)
{
    return camera->fogPlane;
}

RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection)
{
    if (projection != rwPERSPECTIVE && projection != rwPARALLEL)
    {
        return nullptr;
    }
    camera->projectionType = projection;
    camera->frustumValid = 0;
    return camera;
}

RwCameraProjection RwCameraGetProjection(const RwCamera* camera)
{
    return camera->projectionType;
}

RwCamera* RwCameraBeginUpdate(RwCamera* camera)
{
    if (g_CurrentCamera != nullptr || camera->frameBuffer == nullptr || RwCameraGetFrame(camera) == nullptr)
    {
        _rwErrorReport("RwCameraBeginUpdate", 0, E_RW_BADPARAM,
                       g_CurrentCamera ? "another camera is in update" : "camera without frame or raster");
        return nullptr;
    }
    // The matrix and planes are brought up to date before the backend is handed the camera.
    RwCameraGetViewMatrix(camera);
    UpdateFrustum(camera);
    if (!kit::GetDrawBackend().BeginCamera(camera))
    {
        _rwErrorReport("RwCameraBeginUpdate", 0, E_RW_DEVICEERROR, nullptr);
        return nullptr;
    }
    // Set only once the backend has accepted the camera, so a failed begin leaves no current
    // camera and needs no matching end.
    g_CurrentCamera = camera;
    return camera;
}

RwCamera* RwCameraEndUpdate(RwCamera* camera)
{
    // Only the camera that is in update can end it; a second end, or one for another camera,
    // returns null and does nothing.
    if (camera == nullptr || g_CurrentCamera != camera)
    {
        return nullptr;
    }
    kit::GetDrawBackend().EndCamera(camera);
    g_CurrentCamera = nullptr;
    return camera;
}

RwCamera* RwCameraGetCurrentCamera()
{
    return g_CurrentCamera;
}

RwCamera* RwCameraClear(RwCamera* camera, RwRGBA* colour, RwInt32 clearMode)
{
    if (camera == nullptr || camera->frameBuffer == nullptr)
    {
        return nullptr;
    }
    const RwRGBA black = {0, 0, 0, 255};
    // Recorded before the backend runs, so a clear that then fails is still in the record.
    kit::draw::RecordDraw(
        {kit::draw::DrawKind::Clear, rwPRIMTYPENAPRIMTYPE, 0, 0, nullptr, camera, clearMode});
    if (!kit::GetDrawBackend().ClearCamera(camera, colour ? *colour : black, clearMode))
    {
        return nullptr;
    }
    return camera;
}

RwCamera* RwCameraShowRaster(RwCamera* camera, void*, RwUInt32)
{
    if (camera == nullptr || camera->frameBuffer == nullptr)
    {
        return nullptr;
    }
    kit::draw::RecordDraw({kit::draw::DrawKind::Show, rwPRIMTYPENAPRIMTYPE, 0, 0, nullptr, camera, 0});
    return kit::GetDrawBackend().ShowCamera(camera) ? camera : nullptr;
}

namespace kit
{
namespace
{
PresentAdjust g_PresentAdjust;

// Infinities and NaN give the fallback, not a limit: a gamma of 9 becomes 4, but an infinite one
// becomes 1.
float Within(float value, float low, float high, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}
} // namespace

void SetPresentAdjust(const PresentAdjust& adjust)
{
    g_PresentAdjust.gamma = Within(adjust.gamma, 0.25f, 4.0f, 1.0f);
    g_PresentAdjust.shiftX = Within(adjust.shiftX, -0.5f, 0.5f, 0.0f);
    g_PresentAdjust.shiftY = Within(adjust.shiftY, -0.5f, 0.5f, 0.0f);
}

const PresentAdjust& GetPresentAdjust()
{
    return g_PresentAdjust;
}
} // namespace kit

// Maps world space to picture coordinates, with x from 0 at the left to 1 at the right and y from
// 0 at the top to 1 at the bottom. In perspective, x and y must still be divided by the third
// output, the depth.
RwMatrix* RwCameraGetViewMatrix(RwCamera* camera)
{
    const RwMatrix* ltm = CameraLtm(camera);
    RwMatrix* view = &camera->viewMatrix;
    if (ltm == nullptr)
    {
        return view;
    }
    const RwV3d& R = ltm->right;
    const RwV3d& U = ltm->up;
    const RwV3d& A = ltm->at;
    const RwV3d& P = ltm->pos;
    const RwReal w = camera->viewWindow.x;
    const RwReal h = camera->viewWindow.y;
    RwV3d vx, vy, vz;
    RwReal cx, cy, cz;
    if (camera->projectionType == rwPARALLEL)
    {
        // With w = 2 and no offset, a point 2 units along the right axis gives -0.5 + 0.5 = 0, the
        // left edge, and one 2 units the other way gives 1.
        vx = Scaled(R, -0.5f / w);
        vy = Scaled(U, -0.5f / h);
        // The third output is a constant 1, so code that divides by it gets the right result for
        // parallel views too.
        vz = {0.0f, 0.0f, 0.0f};
        cx = 0.5f + camera->viewOffset.x * 0.5f / w - Dot(vx, P);
        cy = 0.5f + camera->viewOffset.y * 0.5f / h - Dot(vy, P);
        cz = 1.0f;
    }
    else
    {
        // The half is multiplied by depth so that it survives the later division. With w = 1 and
        // no offset, a point at depth 4 and 2 units along right gives 4 * 0.5 - 2 * 0.5 = 1, and 1
        // / 4 = 0.25 across the picture.
        vx = Sum(Scaled(A, 0.5f + camera->viewOffset.x * 0.5f / w), Scaled(R, -0.5f / w));
        vy = Sum(Scaled(A, 0.5f + camera->viewOffset.y * 0.5f / h), Scaled(U, -0.5f / h));
        vz = A;
        cx = -Dot(vx, P);
        cy = -Dot(vy, P);
        cz = -Dot(vz, P);
    }
    // Row-vector convention: out = in.x * right + in.y * up + in.z * at + pos.
    view->right = {vx.x, vy.x, vz.x};
    view->up = {vx.y, vy.y, vz.y};
    view->at = {vx.z, vy.z, vz.z};
    view->pos = {cx, cy, cz};
    view->flags = 0;
    return view;
}

RwFrustumTestResult RwCameraFrustumTestSphere(RwCamera* camera, const RwSphere* sphere)
{
    UpdateFrustum(camera);
    // A camera without a frame has no planes, and sees nothing.
    if (!camera->frustumValid)
    {
        return rwSPHEREOUTSIDE;
    }
    RwFrustumTestResult result = rwSPHEREINSIDE;
    for (const RwPlane& plane : camera->frustumPlanes)
    {
        // Signed distance of the centre from the plane, positive inside. For radius 2, -3 is
        // outside, 1 crosses the plane and 5 is clear of it.
        const RwReal s = Dot(plane.normal, sphere->center) - plane.distance;
        if (s < -sphere->radius)
        {
            return rwSPHEREOUTSIDE;
        }
        if (s < sphere->radius)
        {
            // The loop goes on, because a later plane may still rule the sphere out. A sphere just
            // off a corner of the frustum can be reported as boundary without touching it.
            result = rwSPHEREBOUNDARY;
        }
    }
    return result;
}

RwLine* RwCameraCalcPixelRay(RwCamera* camera, RwLine* line, const RwV2d* pixel)
{
    const RwMatrix* ltm = CameraLtm(camera);
    if (ltm == nullptr || camera->frameBuffer == nullptr)
    {
        return nullptr;
    }
    // The half pixel aims at the pixel's centre. For width 4 and w = 1 without offset, pixel 0
    // gives sx = 0.125 and along = 0.375 * 2 = 0.75, towards the right axis and so near the left
    // edge.
    const RwReal sx = (pixel->x + 0.5f) / static_cast<RwReal>(camera->frameBuffer->width);
    const RwReal sy = (pixel->y + 0.5f) / static_cast<RwReal>(camera->frameBuffer->height);
    const RwReal along = camera->viewOffset.x + (0.5f - sx) * 2.0f * camera->viewWindow.x;
    const RwReal up = camera->viewOffset.y + (0.5f - sy) * 2.0f * camera->viewWindow.y;
    const RwV3d across = Sum(Scaled(ltm->right, along), Scaled(ltm->up, up));
    if (camera->projectionType == rwPARALLEL)
    {
        const RwV3d base = Sum(ltm->pos, across);
        line->start = Sum(base, Scaled(ltm->at, camera->nearPlane));
        line->end = Sum(base, Scaled(ltm->at, camera->farPlane));
    }
    else
    {
        // Left unnormalised on purpose: its part along the at axis is 1, so scaling by the near
        // and far distances puts the ends exactly on those planes, even for slanted rays.
        const RwV3d direction = Sum(ltm->at, across);
        line->start = Sum(ltm->pos, Scaled(direction, camera->nearPlane));
        line->end = Sum(ltm->pos, Scaled(direction, camera->farPlane));
    }
    return line;
}

RwInt32 RwCameraRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                               RwPluginObjectDestructor destructCB, RwPluginObjectCopy copyCB)
{
    return _rwPluginRegistryAddPlugin(CameraRegistry(), size, pluginID, constructCB, destructCB, copyCB);
}

RwInt32 RwCameraGetPluginOffset(RwUInt32 pluginID)
{
    return _rwPluginRegistryGetPluginOffset(CameraRegistry(), pluginID);
}

RwInt32 RwCameraRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                     RwPluginDataChunkWriteCallBack writeCB,
                                     RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(CameraRegistry(), pluginID, readCB, writeCB, getSizeCB);
}

RwInt32 RwCameraSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(CameraRegistry(), pluginID, alwaysCB);
}

// Keeps the part of the line on the side the normal points to, changing the line in place. A point
// on the plane counts as inside. When null is returned the line is unchanged.
RwLine* RtLineClipPlane(RwLine* line, const RwPlane* plane)
{
    const RwReal a = Dot(plane->normal, line->start) - plane->distance;
    const RwReal b = Dot(plane->normal, line->end) - plane->distance;
    if (a < 0.0f && b < 0.0f)
    {
        return nullptr;
    }
    if (a >= 0.0f && b >= 0.0f)
    {
        return line;
    }
    // The ends lie on different sides here, so a - b is not zero. With a = 3 and b = -1, t = 3 / 4
    // and the crossing is three quarters of the way to the end.
    const RwReal t = a / (a - b);
    const RwV3d crossing = Sum(line->start, Scaled(Sum(line->end, Scaled(line->start, -1.0f)), t));
    if (a < 0.0f)
    {
        line->start = crossing;
    }
    else
    {
        line->end = crossing;
    }
    return line;
}

void kit::draw::CameraWorldToClip(RwCamera* camera, float clip[16])
{
    const RwMatrix* ltm = CameraLtm(camera);
    const RwMatrix* view = RwCameraGetViewMatrix(camera);
    // Columns of the view matrix as coefficient rows: x = vx . p + cx, ...
    const RwV3d vx = {view->right.x, view->up.x, view->at.x};
    const RwV3d vy = {view->right.y, view->up.y, view->at.y};
    const RwReal cx = view->pos.x;
    const RwReal cy = view->pos.y;
    // Without a frame the depth is taken along +z from the origin.
    const RwV3d A = ltm ? ltm->at : RwV3d{0.0f, 0.0f, 1.0f};
    const RwReal dA = ltm ? -Dot(A, ltm->pos) : 0.0f;
    const RwReal n = camera->nearPlane;
    // The far setter accepts any value, so a far plane not beyond the near one is replaced to keep
    // f - n above zero.
    const RwReal f = camera->farPlane > n ? camera->farPlane : n + 1.0f;
    RwReal rows[4][4];
    if (camera->projectionType == rwPARALLEL)
    {
        // clip = (2x - 1, 2y - 1, 2 (depth - n) / (f - n) - 1, 1)
        const RwReal s = 2.0f / (f - n);
        const RwReal r[4][4] = {{2 * vx.x, 2 * vx.y, 2 * vx.z, 2 * cx - 1},
                                {2 * vy.x, 2 * vy.y, 2 * vy.z, 2 * cy - 1},
                                {s * A.x, s * A.y, s * A.z, s * (dA - n) - 1},
                                {0, 0, 0, 1}};
        memcpy(rows, r, sizeof rows);
    }
    else
    {
        // clip = (2x - z, 2y - z, a z + b, z) with z the depth along at.
        const RwReal a = (f + n) / (f - n);
        const RwReal b = -2.0f * f * n / (f - n);
        const RwReal r[4][4] = {{2 * vx.x - A.x, 2 * vx.y - A.y, 2 * vx.z - A.z, 2 * cx - dA},
                                {2 * vy.x - A.x, 2 * vy.y - A.y, 2 * vy.z - A.z, 2 * cy - dA},
                                {a * A.x, a * A.y, a * A.z, a * dA + b},
                                {A.x, A.y, A.z, dA}};
        memcpy(rows, r, sizeof rows);
    }
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            // Written column by column, so the constant terms of the rows land in clip[12] to
            // clip[15].
            clip[col * 4 + row] = rows[row][col];
        }
    }
}
