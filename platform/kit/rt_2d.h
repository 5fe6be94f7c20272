// The small 2D vector toolkit the menus use: paths of lines and ovals, filled
// or stroked with a brush of four corner colours, under a stack of 2D
// transforms, drawn into the camera in update.
//
// Device space: the camera raster's picture is the rectangle (0, 0) - (1, 1)
// with x to the right and y UP (the bottom-left corner at the origin). The
// layer depth and the flattening tolerance are kept but change nothing.
#pragma once

#include "platform/kit/rw_camera.h"
#include "platform/kit/rw_types.h"

struct Rt2dPath;
struct Rt2dBrush;

struct Rt2dBBox
{
    RwReal x;
    RwReal y;
    RwReal w;
    RwReal h;
};

RwBool Rt2dOpen(RwCamera* camera);
RwBool Rt2dClose();
RwBool Rt2dDeviceSetCamera(RwCamera* camera);
RwCamera* Rt2dDeviceGetCamera();
// The device rectangle in current (CTM) coordinates at the layer depth:
// (0, 0, 1, 1) under the identity.
RwBool Rt2dDeviceGetMetric(RwReal* x, RwReal* y, RwReal* w, RwReal* h);
RwBool Rt2dDeviceSetFlat(RwReal r);
RwBool Rt2dDeviceSetLayerDepth(RwReal depth);
// Makes the path the device rectangle (in current coordinates).
Rt2dPath* Rt2dDeviceGetClippath(Rt2dPath* path);

// The current transform (CTM): a stack of up to 16 2D affine matrices.
RwBool Rt2dCTMPush();
RwBool Rt2dCTMPop();
RwBool Rt2dCTMSetIdentity();
RwBool Rt2dCTMScale(RwReal x, RwReal y);
RwBool Rt2dCTMTranslate(RwReal x, RwReal y);
RwBool Rt2dCTMRotate(RwReal degrees);

Rt2dPath* Rt2dPathCreate();
RwBool Rt2dPathDestroy(Rt2dPath* path);
Rt2dPath* Rt2dPathEmpty(Rt2dPath* path);
Rt2dPath* Rt2dPathMoveto(Rt2dPath* path, RwReal x, RwReal y);
Rt2dPath* Rt2dPathLineto(Rt2dPath* path, RwReal x, RwReal y);
Rt2dPath* Rt2dPathClose(Rt2dPath* path);
Rt2dPath* Rt2dPathRect(Rt2dPath* path, RwReal x, RwReal y, RwReal w, RwReal h);
// An ellipse inside the rectangle, as 48 line segments.
Rt2dPath* Rt2dPathOval(Rt2dPath* path, RwReal x, RwReal y, RwReal w, RwReal h);
// Paths are kept flat; this does nothing.
Rt2dPath* Rt2dPathFlatten(Rt2dPath* path);
// The bounding box of the path's points (path coordinates).
const Rt2dPath* Rt2dPathGetBBox(const Rt2dPath* path, Rt2dBBox* bbox);
// Fills each closed figure of the path (as a fan from its first point, so
// convex figures); the brush's corner colours spread over the path's box:
// colour 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
Rt2dPath* Rt2dPathFill(Rt2dPath* path, Rt2dBrush* brush);
// Strokes the path's segments as bands of the brush's width (in current
// coordinates); colours 0 and 1 on the band's inner edge at its start and
// end, 2 and 3 on its outer edge.
Rt2dPath* Rt2dPathStroke(Rt2dPath* path, Rt2dBrush* brush);

// A brush: white corners, width 1.
Rt2dBrush* Rt2dBrushCreate();
RwBool Rt2dBrushDestroy(Rt2dBrush* brush);
Rt2dBrush* Rt2dBrushSetRGBA(Rt2dBrush* brush, RwRGBA* col0, RwRGBA* col1, RwRGBA* col2, RwRGBA* col3);
Rt2dBrush* Rt2dBrushSetWidth(Rt2dBrush* brush, RwReal width);
RwReal Rt2dBrushGetWidth(const Rt2dBrush* brush);
