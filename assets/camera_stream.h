// CAMERA chunks: a STRUCT with the camera's view, then its EXTENSION.
//
// STRUCT, 32 bytes, little-endian: view window x, y; view offset x, y; near
// plane; far plane; fog distance (seven reals); projection (u32: 1
// perspective, 2 parallel). A shorter STRUCT is refused, a longer one has
// its rest skipped.
#pragma once

#include "platform/kit/rw_camera.h"
#include "platform/kit/rw_types.h"

struct RwStream;

// The STRUCT of a CAMERA chunk.
struct RwCameraChunkInfo
{
    RwV2d viewWindow;
    RwV2d viewOffset;
    RwReal nearPlane;
    RwReal farPlane;
    RwReal fogPlane;
    RwUInt32 projection;
};

// Reads the payload of a CAMERA chunk into a new camera (no frame, no
// rasters). A view that no camera can have (a value that is not finite, a
// view window or near plane not above 0, a far plane not beyond the near
// one or an unknown projection) fails with
// E_RW_READ. Null on failure, with the camera released.
RwCamera* RwCameraStreamRead(RwStream* stream);
const RwCamera* RwCameraStreamWrite(const RwCamera* camera, RwStream* stream);
// The CAMERA payload: STRUCT, EXTENSION and the plug-ins' chunks.
RwInt32 RwCameraStreamGetSize(const RwCamera* camera);
RwCameraChunkInfo* RwCameraChunkInfoRead(RwStream* stream, RwCameraChunkInfo* info, RwInt32* bytesRead);
