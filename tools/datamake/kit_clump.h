// One-atomic clumps of the data tools' models.
#pragma once

struct RpAtomic;
struct RpClump;
struct RpGeometry;

namespace datamake
{

// A clump of one atomic on the clump's own frame, carrying the geometry,
// which it takes over (and destroys when the kit refuses an object: then
// null). *atomic, when asked for, is the atomic.
RpClump* ClumpOfGeometry(RpGeometry* geometry, RpAtomic** atomic = nullptr);

} // namespace datamake
