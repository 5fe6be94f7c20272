/*
 * Prepares four white vertices that cover a camera's raster and keeps them private here; the draw
 * call does not use them, so the return value is the only thing a caller sees.
 */
#include "overlay/motion_blur.h"

#include "platform/kit/kit.h"

namespace
{

// The quad, corners top-left, bottom-left, bottom-right, top-right.
RwIm2DVertex s_MotionBlurQuad[4];

} // namespace

bool CreateMotionBlurQuad(RwCamera* camera)
{
    RwRaster* raster = camera ? RwCameraGetRaster(camera) : nullptr;
    if (!raster)
    {
        return false;
    }
    const float w = static_cast<float>(RwRasterGetWidth(raster));
    const float h = static_cast<float>(RwRasterGetHeight(raster));
    const float z = RwIm2DGetNearScreenZ();
    const float rhw = 1.0f / RwCameraGetNearClipPlane(camera);
    // Half a texel in from the corner of the texture: 0.5 / 1024 across and 0.5 / 512 down. A
    // raster 640 pixels wide ends at 640.5 / 1024, about 0.6255.
    const float left = 1.0f / 2048.0f;
    const float top = 1.0f / 1024.0f;
    const float right = (w + 0.5f) / 1024.0f;
    const float bottom = (h + 0.5f) / 512.0f;
    const float corners[4][4] = {
        {0.0f, 0.0f, left, top}, {0.0f, h, left, bottom}, {w, h, right, bottom}, {w, 0.0f, right, top}};
    for (int i = 0; i < 4; ++i)
    {
        s_MotionBlurQuad[i] = {corners[i][0], corners[i][1], z, rhw, 0xFFFFFFFFu,
                               corners[i][2], corners[i][3]};
    }
    return true;
}

void RenderMotionBlurQuad(RwCamera* /*camera*/, int32_t /*level*/) {}
