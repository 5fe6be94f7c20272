// Drawing of native data (RpNativeData): the Direct3D 8 vertex and index
// buffers that native geometries and the sectors of native worlds carry
// from their files. Each mesh's vertices are laid out by a flexible vertex
// format (FVF) code: position, then normal, point size, diffuse and
// specular colours and texture coordinates as the code says. The GL device
// takes the bytes as they stand (attribute pointers into them; the diffuse
// colour's byte order B, G, R, A is GL's BGRA), rebases each mesh's indices
// onto its own vertices and draws with the objects' program, so a native
// mesh is lit, coloured and textured as the same mesh read the usual way.
// Meshes in a form the device cannot draw (a vertex shader instead of a
// format, pre-transformed or blended vertices, indices outside the mesh's
// vertices) are left out, each said once when the data is first drawn.
#include <epoxy/gl.h>

#include <cstring>

#include "platform/kit/detail/object_shading.h"
#include "platform/kit/objects_internal.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/world.h"
#include "platform/rt/rt.h"

namespace
{

constexpr RwUInt32 kRecordSize = 44;

// Direct3D 8 flexible vertex format bits.
constexpr RwUInt32 kFvfReserved0 = 0x001; // set in vertex shader handles, never in a format
constexpr RwUInt32 kFvfPositionMask = 0x00E;
constexpr RwUInt32 kFvfXyz = 0x002;
constexpr RwUInt32 kFvfNormal = 0x010;
constexpr RwUInt32 kFvfPointSize = 0x020;
constexpr RwUInt32 kFvfDiffuse = 0x040;
constexpr RwUInt32 kFvfSpecular = 0x080;
constexpr RwUInt32 kFvfTexCountMask = 0xF00;
constexpr RwUInt32 kFvfTexCountShift = 8;
constexpr RwUInt32 kFvfMaxTexCount = 8;
constexpr RwUInt32 kFvfOtherBits = 0xF000; // last-beta and reserved bits: blended or unknown vertices

// Where a vertex format puts what the objects' program reads; -1 when absent.
struct VertexLayout
{
    RwUInt32 size = 0;
    RwInt32 normal = -1;
    RwInt32 diffuse = -1;
    RwInt32 texCoord = -1;
    GLint texComponents = 0;
};

// The layout of an FVF code, or false for a code this device does not draw.
bool LayoutOf(RwUInt32 fvf, VertexLayout* layout)
{
    if ((fvf & kFvfReserved0) || (fvf & kFvfPositionMask) != kFvfXyz || (fvf & kFvfOtherBits))
    {
        return false;
    }
    const RwUInt32 texCount = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
    if (texCount > kFvfMaxTexCount || (texCount < kFvfMaxTexCount && (fvf >> (16 + 2 * texCount)) != 0))
    {
        return false; // sizes given for sets the code does not have
    }
    RwUInt32 size = 3 * sizeof(RwReal);
    if (fvf & kFvfNormal)
    {
        layout->normal = static_cast<RwInt32>(size);
        size += 3 * sizeof(RwReal);
    }
    size += (fvf & kFvfPointSize) ? sizeof(RwReal) : 0;
    if (fvf & kFvfDiffuse)
    {
        layout->diffuse = static_cast<RwInt32>(size);
        size += sizeof(RwUInt32);
    }
    size += (fvf & kFvfSpecular) ? sizeof(RwUInt32) : 0;
    for (RwUInt32 set = 0; set < texCount; ++set)
    {
        // Size codes 0, 1, 2, 3: two, three, four or one coordinates.
        static const GLint kComponents[4] = {2, 3, 4, 1};
        const GLint components = kComponents[(fvf >> (16 + 2 * set)) & 3];
        if (set == 0)
        {
            layout->texCoord = static_cast<RwInt32>(size);
            layout->texComponents = components < 2 ? components : 2;
        }
        size += static_cast<RwUInt32>(components) * sizeof(RwReal);
    }
    layout->size = size;
    return true;
}

RwUInt32 GetU32(const RwUInt8* bytes)
{
    return RwUInt32{bytes[0]} | RwUInt32{bytes[1]} << 8 | RwUInt32{bytes[2]} << 16 | RwUInt32{bytes[3]} << 24;
}

RwUInt16 GetU16(const RwUInt8* bytes)
{
    return static_cast<RwUInt16>(bytes[0] | bytes[1] << 8);
}

// One mesh's record with where its indices and vertices lie in the data.
struct StoredMesh
{
    RwUInt32 minVertex;
    RwUInt32 stride;
    RwUInt32 numVertices;
    RwUInt32 numIndices;
    RwUInt32 material;
    RwUInt32 format;
    RwUInt32 primitive;
    const RwUInt8* indices;
    const RwUInt8* vertices;
};

// Walks the data's meshes; false (and no further call) when the data does
// not hold what its records describe.
template <typename Visit> bool ForEachStoredMesh(const RpNativeData* data, Visit visit)
{
    const RwUInt8* bytes = _rpNativeDataGetBytes(data);
    const uint64_t size = data->size;
    if (size < 8)
    {
        return false;
    }
    const uint64_t blockSize = GetU32(bytes);
    const RwUInt8* block = bytes + 4;
    if (blockSize < 4 || 4 + blockSize > size)
    {
        return false;
    }
    const RwUInt32 numMeshes = GetU16(block + 2);
    if (4 + uint64_t{numMeshes} * kRecordSize > blockSize)
    {
        return false;
    }
    uint64_t cursor = 4 + blockSize;
    for (RwUInt32 m = 0; m < numMeshes; ++m)
    {
        const RwUInt8* record = block + 4 + m * kRecordSize;
        StoredMesh mesh{GetU32(record),
                        GetU32(record + 4),
                        GetU32(record + 8),
                        GetU32(record + 12),
                        GetU32(record + 16),
                        GetU32(record + 20),
                        GetU32(record + 24),
                        nullptr,
                        nullptr};
        const uint64_t indexBytes = 2 * uint64_t{mesh.numIndices};
        const uint64_t vertexBytes = uint64_t{mesh.stride} * mesh.numVertices;
        if (cursor + indexBytes + vertexBytes > size)
        {
            return false;
        }
        mesh.indices = bytes + cursor;
        mesh.vertices = bytes + cursor + indexBytes;
        cursor += indexBytes + vertexBytes;
        visit(m, mesh);
    }
    return true;
}

GLenum GlPrimitiveOf(RwUInt32 d3dPrimitive)
{
    switch (d3dPrimitive)
    {
    case 1:
        return GL_POINTS;
    case 2:
        return GL_LINES;
    case 3:
        return GL_LINE_STRIP;
    case 4:
        return GL_TRIANGLES;
    case 5:
        return GL_TRIANGLE_STRIP;
    case 6:
        return GL_TRIANGLE_FAN;
    default:
        return GL_NONE;
    }
}

RwPrimitiveType KitPrimitiveOf(RwUInt32 d3dPrimitive)
{
    switch (d3dPrimitive)
    {
    case 1:
        return rwPRIMTYPEPOINTLIST;
    case 2:
        return rwPRIMTYPELINELIST;
    case 3:
        return rwPRIMTYPEPOLYLINE;
    case 5:
        return rwPRIMTYPETRISTRIP;
    case 6:
        return rwPRIMTYPETRIFAN;
    default:
        return rwPRIMTYPETRILIST;
    }
}

// Why the device cannot draw a mesh; null when it can.
const char* Undrawable(const StoredMesh& mesh, const VertexLayout& layout, bool knownLayout,
                       RwInt32 numMaterials)
{
    if (!knownLayout)
    {
        return "a vertex format this device does not draw";
    }
    if (mesh.stride < layout.size || mesh.stride % 4 != 0)
    {
        return "a vertex stride unlike its format's";
    }
    if (GlPrimitiveOf(mesh.primitive) == GL_NONE)
    {
        return "an unknown primitive type";
    }
    if (mesh.material >= static_cast<RwUInt32>(numMaterials))
    {
        return "a material beyond the list";
    }
    for (RwUInt32 i = 0; i < mesh.numIndices; ++i)
    {
        const RwUInt32 index = GetU16(mesh.indices + 2 * i);
        if (index < mesh.minVertex || index - mesh.minVertex >= mesh.numVertices)
        {
            return "indices outside its vertices";
        }
    }
    return nullptr;
}

// A mesh as the device draws it.
struct DeviceMesh
{
    bool drawable;
    GLenum primitive;
    RwUInt32 firstIndex; // in the index buffer; with numIndices 0 the vertices are drawn in order
    RwUInt32 numIndices;
    RwUInt32 numVertices;
    RwUInt32 vertexOffset; // of the mesh's first vertex in the vertex buffer
    RwUInt32 stride;
    RwUInt32 material;
    VertexLayout layout;
};

} // namespace

struct RpNativeInstance
{
    kit::shade::ObjectBuffers buffers; // names only: no morph targets, no mesh ranges
    RwUInt32 numMeshes;
    DeviceMesh* meshes;
};

namespace
{

void ReleaseInstance(RpNativeInstance* instance)
{
    if (instance)
    {
        kit::shade::ReleaseNames(&instance->buffers);
        kitobj::Free(instance->meshes);
        kitobj::Free(instance);
    }
}

// Uploads the data's vertices and rebased indices; false when memory runs
// out. Data that does not hold what it describes gets no meshes (said once).
bool Upload(RpNativeInstance* instance, const RpNativeData* data, RwInt32 numMaterials)
{
    RwUInt32 numMeshes = 0;
    uint64_t vertexBytes = 0;
    uint64_t numIndices = 0;
    if (!ForEachStoredMesh(data,
                           [&](RwUInt32, const StoredMesh& mesh)
                           {
                               ++numMeshes;
                               vertexBytes += uint64_t{mesh.stride} * mesh.numVertices;
                               numIndices += mesh.numIndices;
                           }))
    {
        rt::PlatformLog("Native data of %u bytes does not hold what its records describe; not drawn\n",
                        static_cast<unsigned>(data->size));
        return true;
    }
    auto* meshes = static_cast<DeviceMesh*>(kitobj::Alloc(sizeof(DeviceMesh) * (numMeshes + 1)));
    auto* vertices = static_cast<RwUInt8*>(kitobj::Alloc(static_cast<size_t>(vertexBytes) + 1));
    auto* indices = static_cast<RwUInt16*>(kitobj::Alloc(sizeof(RwUInt16) * (numIndices + 1)));
    if (!meshes || !vertices || !indices)
    {
        kitobj::Free(meshes);
        kitobj::Free(vertices);
        kitobj::Free(indices);
        return false;
    }
    RwUInt32 vertexCursor = 0;
    RwUInt32 indexCursor = 0;
    ForEachStoredMesh(data,
                      [&](RwUInt32 m, const StoredMesh& stored)
                      {
                          DeviceMesh& mesh = meshes[m];
                          mesh = DeviceMesh{};
                          const bool known = LayoutOf(stored.format, &mesh.layout);
                          const char* why = Undrawable(stored, mesh.layout, known, numMaterials);
                          mesh.drawable = why == nullptr && stored.numVertices > 0;
                          if (why)
                          {
                              rt::PlatformLog("Native mesh %u (format 0x%x) has %s; not drawn\n",
                                              static_cast<unsigned>(m), static_cast<unsigned>(stored.format),
                                              why);
                          }
                          if (!mesh.drawable)
                          {
                              return;
                          }
                          mesh.primitive = GlPrimitiveOf(stored.primitive);
                          mesh.firstIndex = indexCursor;
                          mesh.numIndices = stored.numIndices;
                          mesh.numVertices = stored.numVertices;
                          mesh.vertexOffset = vertexCursor;
                          mesh.stride = stored.stride;
                          mesh.material = stored.material;
                          for (RwUInt32 i = 0; i < stored.numIndices; ++i)
                          {
                              indices[indexCursor++] =
                                  static_cast<RwUInt16>(GetU16(stored.indices + 2 * i) - stored.minVertex);
                          }
                          const RwUInt32 bytes = stored.stride * stored.numVertices;
                          std::memcpy(vertices + vertexCursor, stored.vertices, bytes);
                          vertexCursor += bytes;
                      });
    glBindVertexArray(instance->buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance->buffers.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCursor), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, instance->buffers.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(RwUInt16) * indexCursor), indices,
                 GL_STATIC_DRAW);
    kitobj::Free(vertices);
    kitobj::Free(indices);
    kitobj::Free(instance->meshes);
    instance->meshes = meshes;
    instance->numMeshes = numMeshes;
    return true;
}

// The data's device buffers, uploaded when first drawn or when the device
// started again since; null when they cannot be had.
RpNativeInstance* Prepare(RpNativeData* data, RwInt32 numMaterials)
{
    RpNativeInstance*& instance = data->instance;
    if (instance && kit::shade::IsCurrent(instance->buffers))
    {
        return instance;
    }
    if (!instance)
    {
        instance = static_cast<RpNativeInstance*>(kitobj::Alloc(sizeof(RpNativeInstance)));
        if (!instance)
        {
            return nullptr;
        }
    }
    // New, or made for a device that has stopped since: start again.
    kit::shade::ReleaseNames(&instance->buffers);
    kitobj::Free(instance->meshes);
    *instance = RpNativeInstance{};
    kit::shade::MakeNames(&instance->buffers);
    if (!Upload(instance, data, numMaterials))
    {
        ReleaseInstance(instance);
        instance = nullptr;
    }
    return instance;
}

// Points the objects' program's attributes at one mesh's vertices (the end
// morph target's at nothing: the program's blend factor is 0).
void BindMesh(const DeviceMesh& mesh)
{
    using namespace kit::shade;
    auto pointer = [&](RwInt32 offset)
    { return reinterpret_cast<const void*>(static_cast<size_t>(mesh.vertexOffset) + offset); };
    const auto stride = static_cast<GLsizei>(mesh.stride);
    glEnableVertexAttribArray(kPosition0);
    glVertexAttribPointer(kPosition0, 3, GL_FLOAT, GL_FALSE, stride, pointer(0));
    glDisableVertexAttribArray(kPosition1);
    glDisableVertexAttribArray(kNormal1);
    glVertexAttrib3f(kPosition1, 0.0f, 0.0f, 0.0f);
    glVertexAttrib3f(kNormal1, 0.0f, 0.0f, 0.0f);
    if (mesh.layout.normal >= 0)
    {
        glEnableVertexAttribArray(kNormal0);
        glVertexAttribPointer(kNormal0, 3, GL_FLOAT, GL_FALSE, stride, pointer(mesh.layout.normal));
    }
    else
    {
        glDisableVertexAttribArray(kNormal0);
        glVertexAttrib3f(kNormal0, 0.0f, 0.0f, 0.0f);
    }
    if (mesh.layout.diffuse >= 0)
    {
        glEnableVertexAttribArray(kColour);
        glVertexAttribPointer(kColour, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              pointer(mesh.layout.diffuse));
    }
    else
    {
        // Direct3D's diffuse colour without one in the vertices: white.
        glDisableVertexAttribArray(kColour);
        glVertexAttrib4f(kColour, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (mesh.layout.texCoord >= 0)
    {
        glEnableVertexAttribArray(kTexCoord);
        glVertexAttribPointer(kTexCoord, mesh.layout.texComponents, GL_FLOAT, GL_FALSE, stride,
                              pointer(mesh.layout.texCoord));
    }
    else
    {
        glDisableVertexAttribArray(kTexCoord);
        glVertexAttrib2f(kTexCoord, 0.0f, 0.0f);
    }
}

// Reports every stored mesh's draw; the null device draws no more.
void RecordNative(RwCamera* camera, const RpNativeData* data, const RpMaterialList* materials)
{
    ForEachStoredMesh(data,
                      [&](RwUInt32, const StoredMesh& mesh)
                      {
                          VertexLayout layout;
                          const bool textured = LayoutOf(mesh.format, &layout) && layout.texCoord >= 0;
                          const RpMaterial* material =
                              mesh.material < static_cast<RwUInt32>(_rpMaterialListGetNumMaterials(materials))
                                  ? _rpMaterialListGetMaterial(materials, static_cast<RwInt32>(mesh.material))
                                  : nullptr;
                          RwRaster* raster = (textured && material && material->texture)
                                                 ? RwTextureGetRaster(material->texture)
                                                 : nullptr;
                          kit::draw::RecordDraw(kit::draw::DrawRecord{
                              kit::draw::DrawKind::Mesh, KitPrimitiveOf(mesh.primitive),
                              static_cast<RwInt32>(mesh.numVertices), static_cast<RwInt32>(mesh.numIndices),
                              raster, camera, 0});
                      });
}

// Draws native data with the objects' program set up for its owner.
RwBool DrawNative(RpNativeData* data, const RpMaterialList* materials, RwCamera* camera,
                  const kit::shade::ObjectSetup& setup, const RwSurfaceProperties& fallback)
{
    RecordNative(camera, data, materials);
    if (!kit::draw::IsGl())
    {
        return true;
    }
    kit::draw::DrawKept();
    const kit::shade::ObjectProgram* program = kitobj::ObjectsProgram();
    const RwInt32 numMaterials = _rpMaterialListGetNumMaterials(materials);
    RpNativeInstance* instance = program ? Prepare(data, numMaterials) : nullptr;
    if (!instance)
    {
        return false;
    }
    kit::shade::SetObjectUniforms(*program, camera, setup);
    const kit::draw::RenderStates saved = kit::draw::GetRenderStates();
    glBindVertexArray(instance->buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance->buffers.vbo);
    for (RwUInt32 m = 0; m < instance->numMeshes; ++m)
    {
        const DeviceMesh& mesh = instance->meshes[m];
        if (!mesh.drawable || mesh.material >= static_cast<RwUInt32>(numMaterials))
        {
            continue;
        }
        kit::shade::ApplyMaterial(*program,
                                  _rpMaterialListGetMaterial(materials, static_cast<RwInt32>(mesh.material)),
                                  mesh.layout.texCoord >= 0, fallback);
        glBindVertexArray(instance->buffers.vao);
        BindMesh(mesh);
        if (mesh.numIndices > 0)
        {
            glDrawElements(
                mesh.primitive, static_cast<GLsizei>(mesh.numIndices), GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(static_cast<size_t>(mesh.firstIndex) * sizeof(RwUInt16)));
        }
        else
        {
            glDrawArrays(mesh.primitive, 0, static_cast<GLsizei>(mesh.numVertices));
        }
    }
    glBindVertexArray(0);
    kit::shade::RestoreTextureStates(saved);
    return true;
}

} // namespace

RpNativeData* _rpNativeDataCreate(RwUInt32 size)
{
    auto* data = static_cast<RpNativeData*>(kitobj::Alloc(sizeof(RpNativeData) + size_t{size}));
    if (data)
    {
        data->size = size;
    }
    return data;
}

void _rpNativeDataDestroy(RpNativeData* data)
{
    if (data)
    {
        ReleaseInstance(data->instance);
        kitobj::Free(data);
    }
}

namespace kitobj
{

RpAtomic* DrawNativeAtomic(RpAtomic* atomic, RwCamera* camera)
{
    RpGeometry* geometry = atomic->geometry;
    if (!geometry->nativeData)
    {
        return atomic;
    }
    kit::shade::ObjectSetup setup;
    RwFrame* frame = RpAtomicGetFrame(atomic);
    setup.model = frame ? RwFrameGetLTM(frame) : nullptr;
    setup.lit = (geometry->flags & rpGEOMETRYLIGHT) != 0;
    setup.prelit = (geometry->flags & rpGEOMETRYPRELIT) != 0;
    setup.modulate = (geometry->flags & rpGEOMETRYMODULATEMATERIALCOLOR) != 0;
    setup.lightFlag = rpLIGHTLIGHTATOMICS;
    return DrawNative(geometry->nativeData, &geometry->matList, camera, setup, geometry->surfaceProps)
               ? atomic
               : nullptr;
}

RpWorldSector* DrawNativeSector(RpWorldSector* sector, RwCamera* camera)
{
    RpWorld* world = sector->world;
    if (!sector->nativeData)
    {
        return sector;
    }
    kit::shade::ObjectSetup setup;
    setup.lit = (world->flags & rpWORLDLIGHT) != 0;
    setup.prelit = (world->flags & rpWORLDPRELIT) != 0;
    setup.modulate = (world->flags & rpWORLDMODULATEMATERIALCOLOR) != 0;
    setup.lightFlag = rpLIGHTLIGHTWORLD;
    return DrawNative(sector->nativeData, &world->matList, camera, setup, world->surfaceProps) ? sector
                                                                                               : nullptr;
}

} // namespace kitobj
