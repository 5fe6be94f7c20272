// Shared by the kit's animation, skinning and material-effect sources.
// Private to the kit.
#pragma once

#include "platform/kit/atomic_pipeline.h"
#include "platform/kit/rp_matfx.h"

namespace kit::anim
{

// The pipeline of material effects on unskinned atomics.
extern const AtomicPipeline kMatFXPipeline;
// Draws an atomic: skinned when its geometry has skin data and the atomic a
// hierarchy, with its materials' effects when they are enabled on it.
RpAtomic* DrawAtomic(RpAtomic* atomic);
// Releases the device data of a geometry kept by DrawAtomic.
void ReleaseGeometryData(RpGeometry* geometry);
// Registers the geometry data DrawAtomic keeps (once; the skin and effects
// plug-ins both call it). False when it cannot be registered.
bool AttachDrawData();

} // namespace kit::anim
