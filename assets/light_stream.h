// LIGHT chunks: a STRUCT with radius, colour, cone value, flags and type
// code, then the light's EXTENSION.
#pragma once

#include "platform/kit/light.h"
#include "platform/kit/rw_types.h"

struct RwStream;

// The STRUCT of a LIGHT chunk.
struct RpLightChunkInfo
{
    RwReal radius;
    RwReal red;
    RwReal green;
    RwReal blue;
    RwReal minusCosAngle;
    RwUInt32 typeAndFlags; // flags in bits 0..7, type code in bits 16..23
};

// Reads the payload of a LIGHT chunk into a new light; a shorter STRUCT
// reads its missing fields as 0, a longer one has its rest skipped. Null on
// failure, with the light released.
RpLight* RpLightStreamRead(RwStream* stream);
const RpLight* RpLightStreamWrite(const RpLight* light, RwStream* stream);
RwInt32 RpLightStreamGetSize(const RpLight* light);
RpLightChunkInfo* _rpLightChunkInfoRead(RwStream* stream, RpLightChunkInfo* info, RwInt32* bytesRead);
