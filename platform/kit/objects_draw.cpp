// Drawing of atomics and world sectors. On the GL device every geometry and
// world sector keeps one static vertex buffer (all morph targets, pre-lit
// colours, the first texture-coordinate set) and one index buffer holding
// its meshes, uploaded when first drawn and again after an unlock; one
// program lights the vertices as the fixed-function pipeline did (see
// light.h) and blends morph targets. Every draw is recorded, so the null
// device reports the same draws.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/kit/detail/gl_primitive.h"
#include "platform/kit/detail/object_shading.h"
#include "platform/kit/objects_internal.h"
#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_render_state.h"
#include "platform/kit/rw_texture.h"
#include "platform/rt/rt.h"

using DrawBuffers = kit::shade::ObjectBuffers;

struct RpGeometryInstance
{
    DrawBuffers buffers;
};

struct RpWorldSectorInstance
{
    DrawBuffers buffers;
};

namespace
{

const char* const kVertexHead = "#version 330 core\n";

const char* const kVertexMain = R"(
void main()
{
    vec4 world = u_Model * vec4(mix(a_Position0, a_Position1, u_Morph), 1.0);
    gl_Position = u_WorldToClip * world;
    v_ViewDepth = dot(world.xyz - u_CameraPosition, u_CameraAt);
    v_TexCoord = a_TexCoord;
    v_Colour = kitLightVertex(world.xyz, kitWorldNormal(mix(a_Normal0, a_Normal1, u_Morph)), a_Colour);
}
)";

const char* const kFragmentHead = R"(#version 330 core
in vec4 v_Colour;
in vec2 v_TexCoord;
in float v_ViewDepth;
uniform sampler2D u_Texture;
uniform int u_Textured;
out vec4 o_Colour;
)";

const char* const kFragmentMain = R"(
void main()
{
    vec4 colour = v_Colour;
    if (u_Textured != 0)
    {
        colour *= texture(u_Texture, v_TexCoord);
    }
    o_Colour = kitFinish(colour, v_ViewDepth);
}
)";

kit::shade::ObjectProgram g_Program;

bool EnsureProgram()
{
    return kit::shade::IsCurrent(g_Program) ||
           kit::shade::MakeObjectProgram(&g_Program, "objects", kVertexHead, kVertexMain, kFragmentHead,
                                         kFragmentMain);
}

// Vertex data in one buffer: `numTargets` blocks of positions (and normals),
// then colours, then texture coordinates. `writeTarget` fills one target's
// block at the given address.
template <typename WriteTarget>
bool UploadVertices(DrawBuffers* buffers, RwUInt32 numVertices, RwInt32 numTargets, bool normals,
                    const RwRGBA* colours, const RwTexCoords* texCoords, WriteTarget writeTarget)
{
    const size_t v3 = sizeof(RwV3d) * numVertices;
    buffers->attributesBound = false;
    buffers->numVertices = numVertices;
    buffers->normals = normals;
    buffers->targetBytes = static_cast<RwUInt32>(normals ? 2 * v3 : v3);
    size_t size = static_cast<size_t>(buffers->targetBytes) * static_cast<size_t>(numTargets);
    buffers->coloursOffset = colours ? static_cast<RwUInt32>(size) : 0;
    size += colours ? sizeof(RwRGBA) * numVertices : 0;
    buffers->texCoordsOffset = texCoords ? static_cast<RwUInt32>(size) : 0;
    size += texCoords ? sizeof(RwTexCoords) * numVertices : 0;
    auto* staging = static_cast<unsigned char*>(kitobj::Alloc(size));
    if (!staging)
    {
        return false;
    }
    for (RwInt32 t = 0; t < numTargets; ++t)
    {
        writeTarget(t, reinterpret_cast<RwV3d*>(staging + static_cast<size_t>(buffers->targetBytes) * t));
    }
    if (colours)
    {
        std::memcpy(staging + buffers->coloursOffset, colours, sizeof(RwRGBA) * numVertices);
    }
    if (texCoords)
    {
        std::memcpy(staging + buffers->texCoordsOffset, texCoords, sizeof(RwTexCoords) * numVertices);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), staging, GL_STATIC_DRAW);
    kitobj::Free(staging);
    return true;
}

bool EnsureNames(DrawBuffers* buffers)
{
    if (kit::shade::IsCurrent(*buffers))
    {
        return false;
    }
    // New, or made in a context that is gone: start again.
    kitobj::Free(buffers->meshes);
    *buffers = DrawBuffers{};
    kit::shade::MakeNames(buffers);
    glBindVertexArray(buffers->vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers->ibo);
    return true;
}

bool PrepareGeometry(RpGeometry* geometry)
{
    if (!geometry->instance)
    {
        geometry->instance = static_cast<RpGeometryInstance*>(kitobj::Alloc(sizeof(RpGeometryInstance)));
        if (!geometry->instance)
        {
            return false;
        }
    }
    DrawBuffers* buffers = &geometry->instance->buffers;
    const bool fresh = EnsureNames(buffers);
    glBindVertexArray(buffers->vao);
    const RwUInt32 changed = geometry->lockedSinceLastInst;
    if (fresh || (changed & ~static_cast<RwUInt32>(rpGEOMETRYLOCKPOLYGONS)) ||
        buffers->numVertices != static_cast<RwUInt32>(geometry->numVertices))
    {
        const bool normals = (geometry->flags & rpGEOMETRYNORMALS) && geometry->morphTarget[0].normals;
        const size_t bytes = sizeof(RwV3d) * static_cast<size_t>(geometry->numVertices) * (normals ? 2 : 1);
        if (!UploadVertices(buffers, static_cast<RwUInt32>(geometry->numVertices), geometry->numMorphTargets,
                            normals, geometry->preLitLum, geometry->texCoords[0],
                            [&](RwInt32 t, RwV3d* out)
                            {
                                if (geometry->morphTarget[t].verts)
                                {
                                    std::memcpy(out, geometry->morphTarget[t].verts, bytes);
                                }
                            }))
        {
            return false;
        }
    }
    if (fresh || (changed & rpGEOMETRYLOCKPOLYGONS) || buffers->meshSerial != geometry->mesh->serialNum)
    {
        if (!kit::shade::UploadMeshes(buffers, geometry->mesh, static_cast<RwUInt32>(geometry->numVertices)))
        {
            return false;
        }
    }
    geometry->lockedSinceLastInst = 0;
    return true;
}

bool PrepareSector(RpWorldSector* sector)
{
    if (!sector->instance)
    {
        sector->instance = static_cast<RpWorldSectorInstance*>(kitobj::Alloc(sizeof(RpWorldSectorInstance)));
        if (!sector->instance)
        {
            return false;
        }
    }
    DrawBuffers* buffers = &sector->instance->buffers;
    const bool fresh = EnsureNames(buffers);
    glBindVertexArray(buffers->vao);
    if (fresh || sector->lockedSinceLastInst)
    {
        const bool normals = sector->normals != nullptr;
        if (!UploadVertices(buffers, sector->numVertices, 1, normals, sector->preLitLum, sector->texCoords[0],
                            [&](RwInt32, RwV3d* out)
                            {
                                std::memcpy(out, sector->vertices, sizeof(RwV3d) * sector->numVertices);
                                if (!normals)
                                {
                                    return;
                                }
                                RwV3d* n = out + sector->numVertices;
                                for (RwUInt32 i = 0; i < sector->numVertices; ++i)
                                {
                                    const RpVertexNormal& packed = sector->normals[i];
                                    n[i] = RwV3d{packed.x / 128.0f, packed.y / 128.0f, packed.z / 128.0f};
                                }
                            }))
        {
            return false;
        }
    }
    if (fresh || sector->lockedSinceLastInst || buffers->meshSerial != sector->mesh->serialNum)
    {
        if (!kit::shade::UploadMeshes(buffers, sector->mesh, sector->numVertices))
        {
            return false;
        }
    }
    sector->lockedSinceLastInst = 0;
    return true;
}

// The materials' textures go through the render states; the caller's
// texture states are put back afterwards, so no state is left naming a
// texture the game may release.
void DrawMeshes(const DrawBuffers& buffers, bool hasTexCoords, const RwSurfaceProperties* fallback)
{
    const kit::draw::RenderStates saved = kit::draw::GetRenderStates();
    for (RwUInt32 i = 0; i < buffers.numMeshes; ++i)
    {
        const kit::shade::MeshRange& range = buffers.meshes[i];
        if (range.numIndices == 0)
        {
            continue;
        }
        kit::shade::ApplyMaterial(g_Program, range.material, hasTexCoords, *fallback);
        kit::shade::DrawRange(range);
    }
    glBindVertexArray(0);
    kit::shade::RestoreTextureStates(saved);
}

} // namespace

namespace kitobj
{

RwBool CameraSeesSphere(const RwSphere* sphere)
{
    RwCamera* camera = kit::draw::CurrentCamera();
    if (!camera)
    {
        return true;
    }
    return RwCameraFrustumTestSphere(camera, sphere) != rwSPHEREOUTSIDE;
}

RwBool CameraSeesBox(const RwBBox* box)
{
    RwCamera* camera = kit::draw::CurrentCamera();
    if (!camera)
    {
        return true;
    }
    const RwV3d centre{(box->sup.x + box->inf.x) * 0.5f, (box->sup.y + box->inf.y) * 0.5f,
                       (box->sup.z + box->inf.z) * 0.5f};
    const RwV3d half{(box->sup.x - box->inf.x) * 0.5f, (box->sup.y - box->inf.y) * 0.5f,
                     (box->sup.z - box->inf.z) * 0.5f};
    const RwSphere sphere{centre, std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z)};
    const RwFrustumTestResult result = RwCameraFrustumTestSphere(camera, &sphere);
    if (result != rwSPHEREBOUNDARY)
    {
        return result == rwSPHEREINSIDE;
    }
    // The corner farthest along each plane's inward normal decides.
    for (const RwPlane& plane : camera->frustumPlanes)
    {
        const RwV3d corner{plane.normal.x >= 0.0f ? box->sup.x : box->inf.x,
                           plane.normal.y >= 0.0f ? box->sup.y : box->inf.y,
                           plane.normal.z >= 0.0f ? box->sup.z : box->inf.z};
        if (RwV3dDotProduct(&corner, &plane.normal) < plane.distance)
        {
            return false;
        }
    }
    return true;
}

RwBool CurrentCameraPosition(RwV3d* position)
{
    RwCamera* camera = kit::draw::CurrentCamera();
    RwFrame* frame = camera ? RwCameraGetFrame(camera) : nullptr;
    if (!frame)
    {
        return false;
    }
    *position = RwFrameGetLTM(frame)->pos;
    return true;
}

RpAtomic* DrawAtomic(RpAtomic* atomic)
{
    RpGeometry* geometry = atomic->geometry;
    RwCamera* camera = kit::draw::CurrentCamera();
    if (!geometry || !geometry->mesh || geometry->numVertices == 0 || !camera ||
        !CameraSeesSphere(RpAtomicGetWorldBoundingSphere(atomic)))
    {
        return atomic;
    }
    // A native geometry keeps only the Direct3D 8 buffers of its file.
    if (geometry->flags & rpGEOMETRYNATIVE)
    {
        return DrawNativeAtomic(atomic, camera);
    }
    const bool hasTexCoords = geometry->texCoords[0] != nullptr;
    kit::shade::RecordMeshes(camera, geometry->mesh, geometry->numVertices, hasTexCoords);
    if (!kit::draw::IsGl())
    {
        return atomic;
    }
    if (!EnsureProgram() || !PrepareGeometry(geometry))
    {
        return nullptr;
    }
    const RpInterpolator& in = atomic->interpolator;
    const RwInt32 last = geometry->numMorphTargets - 1;
    const RwInt32 start = std::clamp<RwInt32>(in.startMorphTarget, 0, last);
    const RwInt32 end = std::clamp<RwInt32>(in.endMorphTarget, 0, last);
    kit::shade::ObjectSetup setup;
    RwFrame* frame = RpAtomicGetFrame(atomic);
    setup.model = frame ? RwFrameGetLTM(frame) : nullptr;
    setup.lit = (geometry->flags & rpGEOMETRYLIGHT) != 0;
    setup.prelit = geometry->preLitLum != nullptr;
    setup.modulate = (geometry->flags & rpGEOMETRYMODULATEMATERIALCOLOR) != 0;
    setup.morph = (start == end) ? 0.0f : std::clamp(in.position * in.recipTime, 0.0f, 1.0f);
    setup.lightFlag = rpLIGHTLIGHTATOMICS;
    kit::shade::SetObjectUniforms(g_Program, camera, setup);
    glBindVertexArray(geometry->instance->buffers.vao);
    kit::shade::BindObjectAttributes(&geometry->instance->buffers, start, end);
    DrawMeshes(geometry->instance->buffers, hasTexCoords, &geometry->surfaceProps);
    return atomic;
}

RpWorldSector* DrawWorldSector(RpWorldSector* sector)
{
    RwCamera* camera = kit::draw::CurrentCamera();
    RpWorld* world = sector->world;
    if (camera && (world->flags & rpWORLDNATIVE))
    {
        return DrawNativeSector(sector, camera);
    }
    if (!sector->mesh || sector->numVertices == 0 || !sector->vertices || !camera)
    {
        return sector;
    }
    const bool hasTexCoords = sector->texCoords[0] != nullptr;
    kit::shade::RecordMeshes(camera, sector->mesh, sector->numVertices, hasTexCoords);
    if (!kit::draw::IsGl())
    {
        return sector;
    }
    if (!EnsureProgram() || !PrepareSector(sector))
    {
        return nullptr;
    }
    kit::shade::ObjectSetup setup;
    setup.lit = (world->flags & rpWORLDLIGHT) != 0;
    setup.prelit = sector->preLitLum != nullptr;
    setup.modulate = (world->flags & rpWORLDMODULATEMATERIALCOLOR) != 0;
    setup.lightFlag = rpLIGHTLIGHTWORLD;
    kit::shade::SetObjectUniforms(g_Program, camera, setup);
    glBindVertexArray(sector->instance->buffers.vao);
    kit::shade::BindObjectAttributes(&sector->instance->buffers, 0, 0);
    DrawMeshes(sector->instance->buffers, hasTexCoords, &world->surfaceProps);
    return sector;
}

void ReleaseGeometryInstance(RpGeometry* geometry)
{
    if (geometry->instance)
    {
        kit::shade::ReleaseNames(&geometry->instance->buffers);
        kitobj::Free(geometry->instance);
        geometry->instance = nullptr;
    }
}

const kit::shade::ObjectProgram* ObjectsProgram()
{
    return EnsureProgram() ? &g_Program : nullptr;
}

void ReleaseSectorInstance(RpWorldSector* sector)
{
    if (sector->instance)
    {
        kit::shade::ReleaseNames(&sector->instance->buffers);
        kitobj::Free(sector->instance);
        sector->instance = nullptr;
    }
}

} // namespace kitobj
