// Helpers that act on any clump's frame, morph targets and materials. Each
// does nothing for a null clump. Angles in degrees; positions in metres.
#pragma once

#include <cstdint>

#include "platform/kit/rw_types.h"

struct RpClump;
struct RwFrame;
struct RwV3d;

// Translates the frame by (x, y, z) after its transform.
void ClumpMove(RpClump* clump, float x, float y, float z);
// The frame becomes a translation to (x, y, z): rotation and scale dropped.
void ClumpSetPosition(RpClump* clump, float x, float y, float z);
void ClumpSetPositionV(RpClump* clump, const RwV3d* position); // nothing for a null vector
// Scales the frame in its own axes (before its transform).
void ClumpScale(RpClump* clump, float x, float y, float z);
// The frame's matrix becomes the 16 words (right, flags, up, pad, at, pad,
// position, pad).
void ClumpSetMatrix(RpClump* clump, const float* matrix);
// The frame's position, in one static vector that the next call overwrites;
// null for a null clump.
const RwV3d* ClumpGetPosition(RpClump* clump);
// The frame becomes a translation to its current position.
void ClumpResetRotation(RpClump* clump);
// The frame stands at `position` looking along `direction`: at = direction
// made unit length, right = (0, 1, 0) x at (for a direction along world up
// (1, 0, 0) x at), up = at x right, each unit length.
void FrameLookAlong(RwFrame* frame, const RwV3d& position, const RwV3d& direction);
// Rotates about the frame's own right (X), up (Y) or at (Z) axis through its
// position; with replace the rotation replaces the frame's orientation.
void ClumpRotateX(RpClump* clump, float angle, uint8_t replace);
void ClumpRotateY(RpClump* clump, float angle, uint8_t replace);
void ClumpRotateZ(RpClump* clump, float angle, uint8_t replace);
// Steps every atomic of two or more morph targets: the interpolator's value
// advances by time x rate, stepping both targets forward (or back) one,
// wrapping round, for each scale it passes.
void ClumpAdvanceMorph(RpClump* clump, float time, float rate);
// Every atomic of two or more morph targets: targets 0 to 1, value 0.
void ClumpResetMorph(RpClump* clump);
// Every material gets the colour, and the geometries modulate by it.
void ClumpSetMaterialColour(RpClump* clump, RwRGBA colour);
// Every pre-lit vertex colour gets red, green and blue; its alpha takes its
// previous red value.
void ClumpSetPrelightColour(RpClump* clump, uint8_t r, uint8_t g, uint8_t b);
void ClumpSetPrelightAlpha(RpClump* clump, uint8_t alpha);
// Every material of every atomic with material effects gets the frame as its
// environment-map frame.
void ClumpSetEnvMapFrame(RpClump* clump, RwFrame* frame);
