// Drawing helpers shared by the court's sources: render states set from
// plain values, and the alpha byte of an immediate-mode colour.
#pragma once

#include <cstdint>

#include "platform/rt/rt.h"
#include "platform/kit/kit.h"

namespace courtdraw
{

// Texture coordinates and vertex colours: our immediate mode uses the
// colours only when asked to.
inline constexpr RwUInt32 TEXTURED_COLOURED = rwIM3D_VERTEXUV | rwIM3D_VERTEXRGBA;

inline void SetState(RwRenderState state, intptr_t value)
{
    RwRenderStateSet(state, reinterpret_cast<void*>(value));
}

// 0xAA000000 for alpha 0..1 times `scale`, held within 0..255.
inline RwUInt32 Alpha(float alpha, float scale)
{
    const int32_t value = rt::TruncateToInt(alpha * scale);
    return static_cast<RwUInt32>(value < 0 ? 0 : (value > 255 ? 255 : value)) << 24;
}

} // namespace courtdraw
