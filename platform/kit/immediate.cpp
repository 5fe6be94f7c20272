/*
 * Draws caller-supplied vertices at once, either as 2D screen vertices or as 3D vertices placed in
 * the world first. A 2D call is self-contained: it checks its arguments, records the draw and
 * hands the arrays to the draw backend. A 3D draw takes several calls: RwIm3DTransform copies the
 * vertices into a file-wide buffer and opens it, the render calls draw from that buffer as often
 * as wanted, and RwIm3DEnd closes it. The line and triangle helpers build a small index array and
 * go through the indexed calls. Refused input returns 0 or null and reaches neither the record nor
 * the backend.
 */
#include "platform/kit/rw_im.h"

#include <cstring>

#include "platform/kit/draw_backend.h"
#include "platform/kit/rw_camera.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_error.h"

namespace
{

// Upper bound on one transform. It also keeps the stored count small enough for the casts to
// signed integers in the render calls.
constexpr RwUInt32 kMaxIm3DVertices = 65536;

// The open 3D transform: the vertices in world space.
RwIm3DVertex* g_Im3DVertices = nullptr;
// Vertices the buffer has room for, which may exceed g_Im3DCount: after transforms of 100 and then
// 40 vertices, capacity is 100 and count is 40.
RwUInt32 g_Im3DCapacity = 0;
RwUInt32 g_Im3DCount = 0;
RwUInt32 g_Im3DFlags = 0;
// True from a successful RwIm3DTransform until RwIm3DEnd or the next RwIm3DTransform call. The 3D
// render calls test this flag and not the pointer, because the buffer outlives the transform.
bool g_Im3DOpen = false;

// Checks that each index names an existing vertex, so the backend is not sent past the end of the
// array. With 4 vertices, the indices 0, 1, 3 pass and 0, 1, 4 fail at the last one.
bool IndicesFit(const RwImVertexIndex* indices, RwInt32 numIndices, RwInt32 numVertices)
{
    for (RwInt32 i = 0; i < numIndices; ++i)
    {
        if (indices[i] >= numVertices)
        {
            return false;
        }
    }
    return true;
}

// Notes a draw together with the texture raster and camera current at the time of the call. It
// runs before the backend draws, so a draw that the backend then reports as failed is recorded
// too. An index count of 0 marks a draw without indices.
void Record(kit::draw::DrawKind kind, RwPrimitiveType primitive, RwInt32 vertices, RwInt32 indices)
{
    kit::draw::RecordDraw({kind, primitive, vertices, indices, kit::draw::GetRenderStates().textureRaster,
                           RwCameraGetCurrentCamera(), 0});
}

// A range test, so it relies on the drawable types being numbered without gaps between line list
// and point list.
bool PrimitiveKnown(RwPrimitiveType primitive)
{
    return primitive >= rwPRIMTYPELINELIST && primitive <= rwPRIMTYPEPOINTLIST;
}

} // namespace

RwReal RwIm2DGetNearScreenZ()
{
    return 0.0f;
}

RwReal RwIm2DGetFarScreenZ()
{
    return 1.0f;
}

// Draws the vertices in array order; the null array and 0 passed to the backend mean no indices.
// Drawing needs a current camera.
RwBool RwIm2DRenderPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices)
{
    if (!PrimitiveKnown(primType) || vertices == nullptr || numVertices <= 0 ||
        RwCameraGetCurrentCamera() == nullptr)
    {
        return 0;
    }
    Record(kit::draw::DrawKind::Im2D, primType, numVertices, 0);
    return kit::GetDrawBackend().DrawIm2D(primType, vertices, numVertices, nullptr, 0) ? 1 : 0;
}

RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices,
                                    RwImVertexIndex* indices, RwInt32 numIndices)
{
    // IndicesFit comes last because it reads the index array: the null and count tests before it
    // must have passed.
    if (!PrimitiveKnown(primType) || vertices == nullptr || indices == nullptr || numVertices <= 0 ||
        numIndices <= 0 || RwCameraGetCurrentCamera() == nullptr ||
        !IndicesFit(indices, numIndices, numVertices))
    {
        return 0;
    }
    Record(kit::draw::DrawKind::Im2D, primType, numVertices, numIndices);
    return kit::GetDrawBackend().DrawIm2D(primType, vertices, numVertices, indices, numIndices) ? 1 : 0;
}

RwBool RwIm2DRenderLine(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2)
{
    RwImVertexIndex indices[2] = {static_cast<RwImVertexIndex>(vert1), static_cast<RwImVertexIndex>(vert2)};
    // The signs are tested on the caller's numbers, since a negative value is no longer
    // recognisable once narrowed to the index type. The upper bound is left to IndicesFit in the
    // indexed call.
    if (vert1 < 0 || vert2 < 0)
    {
        return 0;
    }
    return RwIm2DRenderIndexedPrimitive(rwPRIMTYPELINELIST, vertices, numVertices, indices, 2);
}

RwBool RwIm2DRenderTriangle(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2,
                            RwInt32 vert3)
{
    RwImVertexIndex indices[3] = {static_cast<RwImVertexIndex>(vert1), static_cast<RwImVertexIndex>(vert2),
                                  static_cast<RwImVertexIndex>(vert3)};
    if (vert1 < 0 || vert2 < 0 || vert3 < 0)
    {
        return 0;
    }
    return RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, vertices, numVertices, indices, 3);
}

// Returns the kit's own buffer, not the caller's array, which is left unchanged. The pointer stays
// valid until a later, larger transform replaces the buffer.
void* RwIm3DTransform(RwIm3DVertex* vertices, RwUInt32 numVertices, RwMatrix* ltm, RwUInt32 flags)
{
    // Closing first means that a refused or failed transform leaves nothing open, so later render
    // calls return 0 instead of drawing the previous vertices again.
    g_Im3DOpen = false;
    if (vertices == nullptr || numVertices == 0 || numVertices > kMaxIm3DVertices ||
        RwCameraGetCurrentCamera() == nullptr)
    {
        return nullptr;
    }
    if (numVertices > g_Im3DCapacity)
    {
        // The new block is obtained before the old one is freed, so a failed allocation leaves
        // buffer and capacity in agreement. The old contents are not carried over because the copy
        // below overwrites them.
        auto* bigger = static_cast<RwIm3DVertex*>(RwMalloc(sizeof(RwIm3DVertex) * numVertices));
        if (bigger == nullptr)
        {
            _rwErrorReport("RwIm3DTransform", 0, E_RW_NOMEM, "%u vertices", numVertices);
            return nullptr;
        }
        RwFree(g_Im3DVertices);
        g_Im3DVertices = bigger;
        g_Im3DCapacity = numVertices;
    }
    // Copies whole vertices to bring over the fields other than position; the loop then replaces
    // the positions. Without a matrix the positions are taken as world space already.
    memcpy(g_Im3DVertices, vertices, sizeof(RwIm3DVertex) * numVertices);
    if (ltm != nullptr)
    {
        for (RwUInt32 i = 0; i < numVertices; ++i)
        {
            RwV3dTransformPoint(&g_Im3DVertices[i].objVertex, &vertices[i].objVertex, ltm);
        }
    }
    g_Im3DCount = numVertices;
    g_Im3DFlags = flags;
    g_Im3DOpen = true;
    return g_Im3DVertices;
}

RwBool RwIm3DRenderPrimitive(RwPrimitiveType primType)
{
    if (!g_Im3DOpen || !PrimitiveKnown(primType))
    {
        return 0;
    }
    // One open transform can serve several render calls, since drawing changes neither the buffer
    // nor the open flag.
    Record(kit::draw::DrawKind::Im3D, primType, static_cast<RwInt32>(g_Im3DCount), 0);
    return kit::GetDrawBackend().DrawIm3D(primType, g_Im3DVertices, static_cast<int>(g_Im3DCount),
                                          g_Im3DFlags, nullptr, 0)
               ? 1
               : 0;
}

RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType primType, RwImVertexIndex* indices, RwInt32 numIndices)
{
    if (!g_Im3DOpen || !PrimitiveKnown(primType) || indices == nullptr || numIndices <= 0 ||
        !IndicesFit(indices, numIndices, static_cast<RwInt32>(g_Im3DCount)))
    {
        return 0;
    }
    Record(kit::draw::DrawKind::Im3D, primType, static_cast<RwInt32>(g_Im3DCount), numIndices);
    return kit::GetDrawBackend().DrawIm3D(primType, g_Im3DVertices, static_cast<int>(g_Im3DCount),
                                          g_Im3DFlags, indices, numIndices)
               ? 1
               : 0;
}

RwBool RwIm3DRenderLine(RwInt32 vert1, RwInt32 vert2)
{
    if (vert1 < 0 || vert2 < 0)
    {
        return 0;
    }
    RwImVertexIndex indices[2] = {static_cast<RwImVertexIndex>(vert1), static_cast<RwImVertexIndex>(vert2)};
    return RwIm3DRenderIndexedPrimitive(rwPRIMTYPELINELIST, indices, 2);
}

RwBool RwIm3DRenderTriangle(RwInt32 vert1, RwInt32 vert2, RwInt32 vert3)
{
    if (vert1 < 0 || vert2 < 0 || vert3 < 0)
    {
        return 0;
    }
    RwImVertexIndex indices[3] = {static_cast<RwImVertexIndex>(vert1), static_cast<RwImVertexIndex>(vert2),
                                  static_cast<RwImVertexIndex>(vert3)};
    return RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, indices, 3);
}

// Returns 1 if a transform was open, so a second call in a row returns 0. The buffer is kept for
// the next transform to reuse.
RwBool RwIm3DEnd()
{
    const bool wasOpen = g_Im3DOpen;
    g_Im3DOpen = false;
    return wasOpen ? 1 : 0;
}
