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
// Draws the effect passes of a world sector's materials when its effects are
// on (after its own drawing). Returns the sector, null when drawing failed.
RpWorldSector* DrawSectorEffects(RpWorldSector* sector);
// Releases the device data of a geometry kept by DrawAtomic.
void ReleaseGeometryData(RpGeometry* geometry);
// Registers the geometry data DrawAtomic keeps (once; the skin and effects
// plug-ins both call it). False when it cannot be registered.
bool AttachDrawData();
// The same for world sectors' effect passes (the world plug-in must be
// attached).
bool AttachSectorDrawData();

} // namespace kit::anim
