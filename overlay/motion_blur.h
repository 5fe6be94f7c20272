// The screen side of the motion-blur effect: a full-screen quad prepared at
// start-up and a draw hook the frame calls while the blur level is not zero.
// The hook draws nothing, so the effect has no visible result.
#pragma once

#include <cstdint>

struct RwCamera;

// Fills the quad for the camera's raster size (texture coordinates into a
// 1024 x 512 frame texture); false without a camera or raster.
bool CreateMotionBlurQuad(RwCamera* camera);
// Draws nothing and changes nothing.
void RenderMotionBlurQuad(RwCamera* camera, int32_t level);
