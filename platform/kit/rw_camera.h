// Cameras: a frame (where the camera is and where it looks: its at axis), a
// colour raster and a Z raster to draw into, a view window and clip planes.
// Drawing happens between RwCameraBeginUpdate and RwCameraEndUpdate; one
// camera is in update at a time.
//
// Picture conventions. The camera looks along its frame's at axis; its up
// axis points to the top of the picture and its right axis to the picture's
// LEFT. The view window (w, h) is half the picture's extent at distance 1 in
// front of the camera (perspective) or half its extent in world units
// (parallel); the view offset shifts the window's centre along right and up.
// The view matrix maps a world point p to (x, y, z) with x / z and y / z
// running from 0 to 1 across the picture (left to right, top to bottom) for
// visible points and z the distance along the at axis (parallel: z = 1).
#pragma once

#include "platform/kit/rw_frame.h"
#include "platform/kit/rw_math.h"
#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_types.h"

struct RwRaster;

enum RwCameraClearMode : RwInt32
{
    rwCAMERACLEARIMAGE = 0x1,
    rwCAMERACLEARZ = 0x2,
    rwCAMERACLEARSTENCIL = 0x4,
};

enum RwCameraProjection : RwInt32
{
    rwNACAMERAPROJECTION = 0,
    rwPERSPECTIVE = 1,
    rwPARALLEL = 2,
};

enum RwFrustumTestResult : RwInt32
{
    rwSPHEREOUTSIDE = 0,
    rwSPHEREBOUNDARY = 1,
    rwSPHEREINSIDE = 2,
};

struct RwLine
{
    RwV3d start;
    RwV3d end;
};

// The points p with dot(p, normal) = distance.
struct RwPlane
{
    RwV3d normal;
    RwReal distance;
};

// A camera; plug-in data follows it in the same block.
struct RwCamera
{
    RwObjectHasFrame object; // type rwCAMERA; parent is the frame
    RwCameraProjection projectionType;
    RwV2d viewWindow;
    RwV2d viewOffset;
    RwReal nearPlane;
    RwReal farPlane;
    RwReal fogPlane;
    RwRaster* frameBuffer; // colour raster
    RwRaster* zBuffer;     // Z raster, may be null
    RwMatrix viewMatrix;   // valid after RwCameraGetViewMatrix or a begin of update
    // World-space planes facing into the view volume: near, far, left, right,
    // top, bottom; recomputed when the frame or view changes.
    RwPlane frustumPlanes[6];
    RwBool frustumValid;
};

// A camera without frame or rasters: perspective, view window (1, 1), near
// 0.05, far 10, fog 5.
RwCamera* RwCameraCreate();
// Takes the camera off its frame and frees it; the rasters stay.
RwBool RwCameraDestroy(RwCamera* camera);
RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame);
RwFrame* RwCameraGetFrame(const RwCamera* camera);
RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster);
RwRaster* RwCameraGetRaster(const RwCamera* camera);
RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* zRaster);
RwRaster* RwCameraGetZRaster(const RwCamera* camera);

RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow);
const RwV2d* RwCameraGetViewWindow(const RwCamera* camera);
RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset);
const RwV2d* RwCameraGetViewOffset(const RwCamera* camera);
RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal nearClip);
RwReal RwCameraGetNearClipPlane(const RwCamera* camera);
RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal farClip);
RwReal RwCameraGetFarClipPlane(const RwCamera* camera);
// Distance at which fog starts.
RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal fogDistance);
RwReal RwCameraGetFogDistance(const RwCamera* camera);
RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection);
RwCameraProjection RwCameraGetProjection(const RwCamera* camera);

// Starts drawing into the camera's rasters: the device renders into the
// colour raster's rectangle (a sub-raster draws only into its rectangle of
// the parent) with the camera's view. Null when another camera is in update,
// or the camera has no frame or colour raster.
RwCamera* RwCameraBeginUpdate(RwCamera* camera);
// Ends it; null when the camera is not in update.
RwCamera* RwCameraEndUpdate(RwCamera* camera);
// The camera in update, or null.
RwCamera* RwCameraGetCurrentCamera();
// Clears the camera's rectangle: mode 1 colour (to the colour, black when
// null), 2 depth, 3 both. Works inside and outside an update.
RwCamera* RwCameraClear(RwCamera* camera, RwRGBA* colour, RwInt32 clearMode);
// Presents the colour raster in the device's window (scaled to fill it) and
// keeps the raster's contents. The window argument is not used (the device
// presents in the window the engine was opened on); flags are not used.
RwCamera* RwCameraShowRaster(RwCamera* camera, void* window, RwUInt32 flags);

namespace kit
{
// How RwCameraShowRaster puts the picture in the window: its gamma (the
// window shows colour ^ (1 / gamma); 1 leaves the picture as drawn) and a
// shift of the whole picture, in fractions of the window's width and height
// (positive: right and down). What the shift uncovers is black; what it
// pushes past the edge is cut. Gamma is kept within 0.25..4 and each shift
// within -0.5..0.5; a value that is not a number leaves the default.
struct PresentAdjust
{
    float gamma = 1.0f;
    float shiftX = 0.0f;
    float shiftY = 0.0f;
};
void SetPresentAdjust(const PresentAdjust& adjust);
const PresentAdjust& GetPresentAdjust();
} // namespace kit

// The view matrix (see the conventions above), computed from the frame's
// world matrix and the view window.
RwMatrix* RwCameraGetViewMatrix(RwCamera* camera);
// Where the sphere lies against the view volume.
RwFrustumTestResult RwCameraFrustumTestSphere(RwCamera* camera, const RwSphere* sphere);
// The ray through a pixel of the colour raster (pixel centres at + 0.5):
// start on the near plane, end on the far plane.
RwLine* RwCameraCalcPixelRay(RwCamera* camera, RwLine* line, const RwV2d* pixel);

RwInt32 RwCameraRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                               RwPluginObjectDestructor destructCB, RwPluginObjectCopy copyCB);
RwInt32 RwCameraGetPluginOffset(RwUInt32 pluginID);
RwInt32 RwCameraRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                     RwPluginDataChunkWriteCallBack writeCB,
                                     RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RwCameraSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);

// Keeps the part of the line on the plane's front (dot(p, normal) >=
// distance): an end behind the plane moves onto it. Null when the whole line
// lies behind.
RwLine* RtLineClipPlane(RwLine* line, const RwPlane* plane);
