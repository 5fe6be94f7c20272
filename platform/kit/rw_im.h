// Immediate-mode drawing: vertices handed over at the moment of drawing, in
// screen space (2D) or world space (3D), drawn with the current render states
// into the camera in update.
#pragma once

#include "platform/kit/rw_math.h"
#include "platform/kit/rw_types.h"

enum RwPrimitiveType : RwInt32
{
    rwPRIMTYPENAPRIMTYPE = 0,
    rwPRIMTYPELINELIST = 1,
    rwPRIMTYPEPOLYLINE = 2,
    rwPRIMTYPETRILIST = 3,
    rwPRIMTYPETRISTRIP = 4,
    rwPRIMTYPETRIFAN = 5,
    rwPRIMTYPEPOINTLIST = 6,
};

typedef RwUInt16 RwImVertexIndex;

// A screen-space vertex: x, y in pixels of the camera's raster from its
// top-left corner, z the depth (0 near .. 1 far), rhw the reciprocal of the
// view distance (perspective-correct texturing), colour 0xAARRGGBB, u, v.
struct RwIm2DVertex
{
    RwReal x;
    RwReal y;
    RwReal z;
    RwReal rhw;
    RwUInt32 emissiveColor;
    RwReal u;
    RwReal v;
};

inline void RwIm2DVertexSetScreenX(RwIm2DVertex* v, RwReal x)
{
    v->x = x;
}
inline void RwIm2DVertexSetScreenY(RwIm2DVertex* v, RwReal y)
{
    v->y = y;
}
inline void RwIm2DVertexSetScreenZ(RwIm2DVertex* v, RwReal z)
{
    v->z = z;
}
inline void RwIm2DVertexSetRecipCameraZ(RwIm2DVertex* v, RwReal rhw)
{
    v->rhw = rhw;
}
inline void RwIm2DVertexSetU(RwIm2DVertex* v, RwReal u, RwReal)
{
    v->u = u;
}
inline void RwIm2DVertexSetV(RwIm2DVertex* v, RwReal vv, RwReal)
{
    v->v = vv;
}
inline void RwIm2DVertexSetIntRGBA(RwIm2DVertex* v, RwUInt8 r, RwUInt8 g, RwUInt8 b, RwUInt8 a)
{
    v->emissiveColor = (RwUInt32{a} << 24) | (RwUInt32{r} << 16) | (RwUInt32{g} << 8) | b;
}

// Screen depths of the near and far planes for RwIm2DVertex::z.
RwReal RwIm2DGetNearScreenZ();
RwReal RwIm2DGetFarScreenZ();
RwBool RwIm2DRenderPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices);
RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices,
                                    RwImVertexIndex* indices, RwInt32 numIndices);
RwBool RwIm2DRenderLine(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2);
RwBool RwIm2DRenderTriangle(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2,
                            RwInt32 vert3);

// A world-space vertex: position, normal (not used by immediate drawing),
// colour 0xAARRGGBB, u, v.
struct RwIm3DVertex
{
    RwV3d objVertex;
    RwV3d objNormal;
    RwUInt32 color;
    RwReal u;
    RwReal v;
};

inline void RwIm3DVertexSetPos(RwIm3DVertex* v, RwReal x, RwReal y, RwReal z)
{
    v->objVertex = {x, y, z};
}
inline void RwIm3DVertexSetNormal(RwIm3DVertex* v, RwReal x, RwReal y, RwReal z)
{
    v->objNormal = {x, y, z};
}
inline void RwIm3DVertexSetU(RwIm3DVertex* v, RwReal u)
{
    v->u = u;
}
inline void RwIm3DVertexSetV(RwIm3DVertex* v, RwReal vv)
{
    v->v = vv;
}
inline void RwIm3DVertexSetRGBA(RwIm3DVertex* v, RwUInt8 r, RwUInt8 g, RwUInt8 b, RwUInt8 a)
{
    v->color = (RwUInt32{a} << 24) | (RwUInt32{r} << 16) | (RwUInt32{g} << 8) | b;
}

enum RwIm3DTransformFlags : RwUInt32
{
    rwIM3D_VERTEXUV = 0x01,   // use the texture coordinates (else none: untextured)
    rwIM3D_ALLOPAQUE = 0x02,  // every vertex alpha is 255
    rwIM3D_NOCLIP = 0x04,     // the vertices need no clipping
    rwIM3D_VERTEXXYZ = 0x08,  // positions given (always)
    rwIM3D_VERTEXRGBA = 0x10, // use the colours (else opaque white)
};

// Takes up to 65536 vertices and the matrix that carries them to world space
// (null: they are in world space); the data is copied. Null for a bad count
// or when no camera is in update. One transform is open at a time: the next
// transform or RwIm3DEnd closes it.
void* RwIm3DTransform(RwIm3DVertex* vertices, RwUInt32 numVertices, RwMatrix* ltm, RwUInt32 flags);
// Draws all the transformed vertices as the primitive.
RwBool RwIm3DRenderPrimitive(RwPrimitiveType primType);
// Draws the primitive through indices into the transformed vertices; indices
// past the vertices fail the call.
RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType primType, RwImVertexIndex* indices, RwInt32 numIndices);
RwBool RwIm3DRenderLine(RwInt32 vert1, RwInt32 vert2);
RwBool RwIm3DRenderTriangle(RwInt32 vert1, RwInt32 vert2, RwInt32 vert3);
RwBool RwIm3DEnd();
