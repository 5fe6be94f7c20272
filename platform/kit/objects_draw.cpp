// Drawing of atomics and world sectors. On the GL device every geometry and
// world sector keeps one static vertex buffer (all morph targets, pre-lit
// colours, the first texture-coordinate set) and one index buffer holding
// its meshes, uploaded when first drawn and again after an unlock; one
// program lights the vertices as the fixed-function pipeline did (see
// light.h) and blends morph targets. Every draw is recorded, so the null
// device reports the same draws.
//
// A world's sectors are drawn in batches: while RpWorldRender walks the
// sector tree the default sector drawing only notes each sector, and at the
// end the meshes that come out opaque are drawn with one draw per material
// over all the sectors noted, from one vertex buffer that holds the whole
// world. Opaque meshes drawn with the depth test and depth writes on give
// the same picture in any order (but for coplanar faces of two materials);
// the other meshes follow, then each sector's material effects, in the
// walk's order.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "platform/kit/detail/gl_primitive.h"
#include "platform/kit/detail/object_shading.h"
#include "platform/kit/anim_internal.h"
#include "platform/kit/draw_backend.h"
#include "platform/kit/objects_internal.h"
#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_render_state.h"
#include "platform/kit/rw_texture.h"
#include "platform/rt/rt.h"

using DrawBuffers = kit::shade::ObjectBuffers;

// Memory for this comes from kitobj::Alloc and no constructor runs, so an all-zero DrawBuffers
// must be a valid "nothing made yet" state until EnsureNames assigns a proper one.
struct RpGeometryInstance
{
    DrawBuffers buffers;
};

// Allocated the same way as RpGeometryInstance, so the same rule about zeroed memory holds.
struct RpWorldSectorInstance
{
    DrawBuffers buffers;
};

namespace
{

// One mesh of a sector as a triangle list of the world buffer's vertices.
struct WorldPiece
{
    // May be null; PieceOpaque then skips the material's colour and texture.
    RpMaterial* material;
    RwUInt32 firstIndex; // into RpWorldInstance::indices
    RwUInt32 numIndices;
    bool opaqueVertices; // every vertex it names has pre-lit alpha 255 (or none)
};

// A sector's place in the world buffer and its pieces, one a mesh of its
// header (a mesh whose indices do not fit has no indices, as it is not
// drawn).
struct WorldSectorEntry
{
    RpWorldSector* sector;
    // Mesh m of the sector is pieces[firstPiece + m]. This holds because BuildWorld adds a piece
    // for each mesh, even one that cannot be drawn.
    RwUInt32 firstPiece;
};

} // namespace

// Unlike the other two instances this one holds vectors, so it is made with new and must be
// released with delete.
struct RpWorldInstance
{
    DrawBuffers buffers; // every sector's vertices; the index buffer holds the batches last drawn
    // Set by BuildWorld even when it finds the world unusable, so that answer also stands until
    // WorldChanged clears the flag.
    bool built = false;  // the pieces describe the world as it is (until an unlock)
    bool usable = false; // the sectors share one vertex layout, so one buffer holds them
    // Whether the vertex buffer matches the pieces. BuildWorld clears it, since new pieces may
    // number the vertices differently.
    bool uploaded = false;
    // Sum over the sectors taken in; while building, it is also the number of the next sector's
    // first vertex.
    RwUInt32 numVertices = 0;
    // Sorted so that FindSector can search by halves. The vertices in the buffer stay in the order
    // of the world's sector list instead.
    std::vector<WorldSectorEntry> sectors; // by sector address
    std::vector<WorldPiece> pieces;
    // Triangle lists with each sector's base already added, so any pieces can be joined into one
    // draw.
    std::vector<RwUInt32> indices;
    // Compared with the next batch's indices, so an unchanged view sends nothing to the device.
    std::vector<RwUInt32> batchIndices; // the batches' indices last sent to the device
    std::vector<RpWorldSector*> queued; // the sectors noted since the batch opened
};

namespace
{

// GLSL wants #version ahead of everything but comments and blanks, so this string has to open the
// shader's source.
const char* const kVertexHead = "#version 330 core\n";

// Positions and normals blend by the same factor: u_Morph 0 gives target 0 and 1 gives target 1.
// Lighting works on world-space values, after the model matrix. v_ViewDepth is the distance along
// the camera's view direction, not the straight distance to the camera.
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

// The inputs must keep the names and types that the vertex stage writes, or the program will not
// link.
const char* const kFragmentHead = R"(#version 330 core
in vec4 v_Colour;
in vec2 v_TexCoord;
in float v_ViewDepth;
uniform sampler2D u_Texture;
uniform int u_Textured;
out vec4 o_Colour;
)";

// The texture scales the lit colour, so a lit value of 0.8 and a texel of 0.5 give 0.4 before
// kitFinish. With u_Textured at 0 the sampler is not read and the vertex colour passes through.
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

// One program shared by atomics, single sectors and world batches, so the uniforms must be set
// again before each object's draws.
kit::shade::ObjectProgram g_Program;

// Cheap enough to call before each draw, as the program is only built when the present one is not
// current. False means that building failed, and the caller must not draw.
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
    // Example with 100 vertices, normals, two targets, colours and texture coordinates: v3 is 1200
    // and targetBytes 2400, so the targets take 4800 bytes, colours start at 4800, texture
    // coordinates at 5200, and the whole is 6000 bytes.
    const size_t v3 = sizeof(RwV3d) * numVertices;
    // The offsets below may move, so attribute pointers set for the earlier layout no longer hold
    // and must be set again.
    buffers->attributesBound = false;
    buffers->numVertices = numVertices;
    buffers->normals = normals;
    buffers->targetBytes = static_cast<RwUInt32>(normals ? 2 * v3 : v3);
    size_t size = static_cast<size_t>(buffers->targetBytes) * static_cast<size_t>(numTargets);
    // Colours come after the targets, so with at least one vertex and one target a real offset is
    // greater than 0.
    buffers->coloursOffset = colours ? static_cast<RwUInt32>(size) : 0;
    size += colours ? sizeof(RwRGBA) * numVertices : 0;
    buffers->texCoordsOffset = texCoords ? static_cast<RwUInt32>(size) : 0;
    size += texCoords ? sizeof(RwTexCoords) * numVertices : 0;
    // Alloc returns zeros, which matters for a target whose writer leaves its block untouched: its
    // positions all become the origin and not stray memory.
    auto* staging = static_cast<unsigned char*>(kitobj::Alloc(size));
    if (!staging)
    {
        return false;
    }
    for (RwInt32 t = 0; t < numTargets; ++t)
    {
        // Blocks are targetBytes apart, so a writer must stay within one block: positions first,
        // then the normals if there are any.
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
    // glBufferData copies the data before it returns, which is why the staging memory can be freed
    // at once.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), staging, GL_STATIC_DRAW);
    kitobj::Free(staging);
    return true;
}

// Returns true when the buffers are new and therefore empty, which tells the caller to upload
// everything. It returns false when the existing ones can be kept.
bool EnsureNames(DrawBuffers* buffers)
{
    if (kit::shade::IsCurrent(*buffers))
    {
        return false;
    }
    // New, or made in a context that is gone: start again.
    kitobj::Free(buffers->meshes);
    *buffers = DrawBuffers{};
    // The vertex array is bound before the index buffer because GL stores the index buffer binding
    // in the vertex array. Later draws then need to bind only the vertex array.
    kit::shade::MakeNames(buffers);
    glBindVertexArray(buffers->vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers->ibo);
    return true;
}

// Brings the geometry's buffers up to date and does nothing more than bind when they already are.
// Vertices and meshes are checked separately, so a change to one does not resend the other. False
// means memory ran out or the meshes could not be uploaded.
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
    // Any lock bit but the polygon one touches vertex data. A lock of polygons alone skips this
    // block and resends only the meshes below.
    if (fresh || (changed & ~static_cast<RwUInt32>(rpGEOMETRYLOCKPOLYGONS)) ||
        buffers->numVertices != static_cast<RwUInt32>(geometry->numVertices))
    {
        // Morph target 0 decides for all targets, since they share one layout and one targetBytes.
        const bool normals = (geometry->flags & rpGEOMETRYNORMALS) && geometry->morphTarget[0].normals;
        // One copy takes positions and normals together, so each target's normals must lie
        // directly behind its positions. 100 vertices make 1200 bytes without normals and 2400
        // with them.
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
    // The serial number also catches a mesh header that was replaced without a polygon lock.
    if (fresh || (changed & rpGEOMETRYLOCKPOLYGONS) || buffers->meshSerial != geometry->mesh->serialNum)
    {
        if (!kit::shade::UploadMeshes(buffers, geometry->mesh, static_cast<RwUInt32>(geometry->numVertices)))
        {
            return false;
        }
    }
    // Cleared only once both uploads have succeeded; after a failure the lock bits stay set and
    // the next draw tries those parts again.
    geometry->lockedSinceLastInst = 0;
    return true;
}

// The sector's version of PrepareGeometry. It has one target, and any lock at all resends both
// vertices and meshes, as the bits are not told apart here.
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
                                // Normals start right behind the last position, as UploadVertices
                                // lays out a target's block.
                                RwV3d* n = out + sector->numVertices;
                                for (RwUInt32 i = 0; i < sector->numVertices; ++i)
                                {
                                    const RpVertexNormal& packed = sector->normals[i];
                                    // Packed components are scaled by 128, so 64 becomes 0.5, -128
                                    // becomes -1 and 127 becomes about 0.992.
                                    n[i] = RwV3d{packed.x / 128.0f, packed.y / 128.0f, packed.z / 128.0f};
                                }
                            }))
        {
            return false;
        }
    }
    // lockedSinceLastInst is still set at this point, because it is cleared only after this step;
    // clearing it any earlier would lose the mesh upload.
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
// `only`, when given, names the meshes to draw (non-zero entries).
void DrawMeshes(const DrawBuffers& buffers, bool hasTexCoords, const RwSurfaceProperties* fallback,
                const unsigned char* only = nullptr)
{
    // This has to be a copy, not a reference, because ApplyMaterial changes the live states before
    // they are restored.
    const kit::draw::RenderStates saved = kit::draw::GetRenderStates();
    for (RwUInt32 i = 0; i < buffers.numMeshes; ++i)
    {
        const kit::shade::MeshRange& range = buffers.meshes[i];
        // `only` is indexed by the mesh's place in the header, so the ranges must be in that
        // order, with an empty range kept for a mesh that is not drawn.
        if (range.numIndices == 0 || (only && !only[i]))
        {
            continue;
        }
        kit::shade::ApplyMaterial(g_Program, range.material, hasTexCoords, *fallback);
        kit::shade::DrawRange(range);
    }
    // Unbinding keeps a later index buffer binding from being stored in this object's vertex
    // array.
    glBindVertexArray(0);
    kit::shade::RestoreTextureStates(saved);
}

// ---- World batches ----

// The world whose batch is open; null for none.
RpWorld* s_BatchWorld = nullptr;

// The world's sectors read into pieces; false (nothing usable) when its
// sectors differ in their vertex layout.
void BuildWorld(RpWorld* world, RpWorldInstance* batch)
{
    // Set before any early return, so a world with mixed layouts is not scanned again for each
    // batch.
    batch->built = true;
    batch->usable = false;
    batch->uploaded = false;
    batch->sectors.clear();
    batch->pieces.clear();
    batch->indices.clear();
    batch->batchIndices.clear();
    batch->numVertices = 0;
    bool first = true;
    bool normals = false;
    bool colours = false;
    bool texCoords = false;
    for (RpWorldSector* sector = world->firstInBlock; sector; sector = sector->nextInBlock)
    {
        // Such a sector gets no entry. FindSector then returns null for it, and EndWorldBatch
        // leaves its meshes to the single-sector path.
        if (!sector->mesh || sector->numVertices == 0 || !sector->vertices)
        {
            continue;
        }
        const bool n = sector->normals != nullptr;
        const bool c = sector->preLitLum != nullptr;
        const bool t = sector->texCoords[0] != nullptr;
        // The first sector taken in sets the layout that the others must match.
        if (first)
        {
            normals = n;
            colours = c;
            texCoords = t;
            first = false;
        }
        else if (n != normals || c != colours || t != texCoords)
        {
            // Leaves usable false with the lists half filled and unsorted, so callers must check
            // usable before they read sectors or pieces.
            return;
        }
        // Moves the sector's own numbering into the shared buffer: if earlier sectors hold 500
        // vertices, this sector's vertex 7 becomes 507.
        const RwUInt32 base = batch->numVertices;
        batch->sectors.push_back({sector, static_cast<RwUInt32>(batch->pieces.size())});
        const RpMeshHeader* header = sector->mesh;
        const RpMesh* meshes = RpMeshHeaderGetMeshes(header);
        const bool strip = kit::shade::MeshPrimitive(header->flags) == rwPRIMTYPETRISTRIP;
        for (RwUInt32 m = 0; m < header->numMeshes; ++m)
        {
            const RpMesh& mesh = meshes[m];
            WorldPiece piece = {mesh.material, static_cast<RwUInt32>(batch->indices.size()), 0, true};
            // A single index out of range drops the whole mesh, so no triangle can read another
            // sector's vertices.
            bool fits = mesh.indices != nullptr;
            for (RwUInt32 i = 0; fits && i < mesh.numIndices; ++i)
            {
                fits = mesh.indices[i] < sector->numVertices;
            }
            // A strip's triangle k is (k, k + 1, k + 2), its odd ones
            // turned round so that every triangle keeps its winding.
            const RwUInt32 triangles =
                strip ? (mesh.numIndices >= 3 ? mesh.numIndices - 2 : 0) : mesh.numIndices / 3;
            // A strip of 5 indices gives 3 triangles, and one shorter than 3 gives none, without
            // the unsigned subtraction wrapping round. A list of 7 indices gives 2 triangles and
            // the last index is ignored.
            for (RwUInt32 k = 0; fits && k < triangles; ++k)
            {
                RwUInt32 corner[3];
                if (strip)
                {
                    // For strip indices 4, 5, 6, 7 the triangles are (4, 5, 6) and (6, 5, 7).
                    const bool odd = (k & 1) != 0;
                    corner[0] = mesh.indices[odd ? k + 1 : k];
                    corner[1] = mesh.indices[odd ? k : k + 1];
                    corner[2] = mesh.indices[k + 2];
                    // Repeated corners mark triangles that only join strips and cover no area.
                    // Skipping them leaves the winding of the others intact, as k still counts
                    // them.
                    if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
                    {
                        continue;
                    }
                }
                else
                {
                    corner[0] = mesh.indices[k * 3];
                    corner[1] = mesh.indices[k * 3 + 1];
                    corner[2] = mesh.indices[k * 3 + 2];
                }
                for (RwUInt32 v : corner)
                {
                    batch->indices.push_back(base + v);
                    // Looks only at vertices that a kept triangle uses, so a translucent vertex
                    // elsewhere in the sector does not hold the piece back.
                    piece.opaqueVertices = piece.opaqueVertices && (!c || sector->preLitLum[v].alpha == 255);
                }
            }
            piece.numIndices = static_cast<RwUInt32>(batch->indices.size()) - piece.firstIndex;
            // Added even when it has no indices, as firstPiece + m would otherwise point at the
            // wrong mesh.
            batch->pieces.push_back(piece);
        }
        // Bases follow the order of this walk over the world's list, and UploadWorld must copy the
        // vertices in the same order.
        batch->numVertices += sector->numVertices;
    }
    // Only the entries move. Each carries firstPiece as an index, so pieces and indices can stay
    // where they are.
    std::sort(batch->sectors.begin(), batch->sectors.end(),
              [](const WorldSectorEntry& a, const WorldSectorEntry& b) { return a.sector < b.sector; });
    batch->usable = !batch->sectors.empty();
}

// The first piece of a sector, or null when the world's pieces do not hold
// it.
const WorldSectorEntry* FindSector(const RpWorldInstance& batch, const RpWorldSector* sector)
{
    // Needs the sorted list that a completed BuildWorld leaves. The returned pointer leads into
    // the vector and lasts until the world is built again.
    const auto at =
        std::lower_bound(batch.sectors.begin(), batch.sectors.end(), sector,
                         [](const WorldSectorEntry& e, const RpWorldSector* s) { return e.sector < s; });
    return at != batch.sectors.end() && at->sector == sector ? &*at : nullptr;
}

// Every sector's vertices into the world buffer.
bool UploadWorld(RpWorld* world, RpWorldInstance* batch)
{
    DrawBuffers* buffers = &batch->buffers;
    // The result is not needed here, because everything is uploaded whether the buffers are new or
    // not.
    EnsureNames(buffers);
    glBindVertexArray(buffers->vao);
    // front() needs at least one entry, which batch->usable guarantees. Any entry would do for the
    // layout, as all of them match.
    const RpWorldSector* first = batch->sectors.front().sector;
    const bool normals = first->normals != nullptr;
    std::vector<RwRGBA> colours;
    std::vector<RwTexCoords> texCoords;
    // Walks the world's list and not batch->sectors, which is sorted by address. The list order is
    // what the bases in batch->indices were counted in.
    for (const RpWorldSector* sector = world->firstInBlock; sector; sector = sector->nextInBlock)
    {
        if (!FindSector(*batch, sector))
        {
            continue;
        }
        if (sector->preLitLum)
        {
            colours.insert(colours.end(), sector->preLitLum, sector->preLitLum + sector->numVertices);
        }
        if (sector->texCoords[0])
        {
            texCoords.insert(texCoords.end(), sector->texCoords[0],
                             sector->texCoords[0] + sector->numVertices);
        }
    }
    const RwUInt32 total = batch->numVertices;
    return UploadVertices(
        buffers, total, 1, normals, colours.empty() ? nullptr : colours.data(),
        texCoords.empty() ? nullptr : texCoords.data(),
        [&](RwInt32, RwV3d* out)
        {
            // The normals of all sectors form one block behind the positions of all sectors. The
            // pointer is taken before out moves on, and it is not written through when there are
            // no normals.
            RwV3d* normal = out + total;
            for (const RpWorldSector* sector = world->firstInBlock; sector; sector = sector->nextInBlock)
            {
                if (!FindSector(*batch, sector))
                {
                    continue;
                }
                std::memcpy(out, sector->vertices, sizeof(RwV3d) * sector->numVertices);
                out += sector->numVertices;
                for (RwUInt32 i = 0; normals && i < sector->numVertices; ++i)
                {
                    const RpVertexNormal& packed = sector->normals[i];
                    *normal++ = RwV3d{packed.x / 128.0f, packed.y / 128.0f, packed.z / 128.0f};
                }
            }
        });
}

// Whether a piece comes out opaque under the render states now: blended
// (if at all) by its alpha, which is 1 everywhere.
bool PieceOpaque(const RpWorld* world, const WorldPiece& piece, bool texCoords)
{
    // Three sources can lower alpha: the vertices, the material colour and the texture. The piece
    // is opaque only if none of them does. Render states are read at the time of the call, so the
    // answer holds only until they change.
    const kit::draw::RenderStates& states = kit::draw::GetRenderStates();
    // With source alpha 1 this pair of blend factors gives source * 1 + destination * 0, the plain
    // source colour. Any other pair may let the background show, so the piece keeps its place in
    // the walk's order.
    if (states.srcBlend != rwBLENDSRCALPHA || states.destBlend != rwBLENDINVSRCALPHA || !piece.opaqueVertices)
    {
        return false;
    }
    const RpMaterial* material = piece.material;
    // The material's alpha counts only when the world modulates by material colour; otherwise a
    // translucent material colour is no obstacle.
    if (material && (world->flags & rpWORLDMODULATEMATERIALCOLOR) && material->color.alpha != 255)
    {
        return false;
    }
    // Without texture coordinates the texture is not applied, so its texels do not matter.
    const RwRaster* raster =
        (material && texCoords && material->texture) ? RwTextureGetRaster(material->texture) : nullptr;
    return !raster || kit::RasterTexelsOpaque(raster);
}

} // namespace

namespace kitobj
{

// With no current camera everything counts as seen. A sphere that only touches the frustum's edge
// is seen too.
RwBool CameraSeesSphere(const RwSphere* sphere)
{
    RwCamera* camera = kit::draw::CurrentCamera();
    if (!camera)
    {
        return true;
    }
    return RwCameraFrustumTestSphere(camera, sphere) != rwSPHEREOUTSIDE;
}

// Tries the sphere around the box first, which settles boxes well inside or outside. Only a sphere
// that crosses a plane leads to the closer test by planes.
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
    // The radius is half the box's diagonal: a box from (0, 0, 0) to (2, 4, 4) has half sizes 1,
    // 2, 2 and radius 3.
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
        // If even this corner lies behind the plane, the whole box does. A box that passes every
        // plane is taken as seen, though it may still lie just outside where two planes meet.
        if (RwV3dDotProduct(&corner, &plane.normal) < plane.distance)
        {
            return false;
        }
    }
    return true;
}

// On false, for want of a camera or of its frame, *position is left as it was.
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

// Returns the atomic even when it is culled or has nothing to draw. On the GL path null means that
// the program or the buffers could not be made ready.
RpAtomic* DrawAtomic(RpAtomic* atomic)
{
    RpGeometry* geometry = atomic->geometry;
    RwCamera* camera = kit::draw::CurrentCamera();
    // The geometry checks come first because the bounding sphere depends on the geometry; the
    // order of this test matters.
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
    // The null device stops here, after recording, and so never touches GL objects.
    if (!kit::draw::IsGl())
    {
        return atomic;
    }
    kit::draw::DrawKept();
    if (!EnsureProgram() || !PrepareGeometry(geometry))
    {
        return nullptr;
    }
    const RpInterpolator& in = atomic->interpolator;
    const RwInt32 last = geometry->numMorphTargets - 1;
    // Keeps both targets inside the array: with 3 targets, 5 becomes 2 and -1 becomes 0. At least
    // one target must exist, since std::clamp needs an upper bound no lower than the lower one.
    const RwInt32 start = std::clamp<RwInt32>(in.startMorphTarget, 0, last);
    const RwInt32 end = std::clamp<RwInt32>(in.endMorphTarget, 0, last);
    kit::shade::ObjectSetup setup;
    RwFrame* frame = RpAtomicGetFrame(atomic);
    setup.model = frame ? RwFrameGetLTM(frame) : nullptr;
    setup.lit = (geometry->flags & rpGEOMETRYLIGHT) != 0;
    setup.prelit = geometry->preLitLum != nullptr;
    setup.modulate = (geometry->flags & rpGEOMETRYMODULATEMATERIALCOLOR) != 0;
    // recipTime turns the position into a share of the way: position 0.25 with recipTime 2 gives
    // 0.5. With equal targets there is nothing to blend, so the factor is 0.
    setup.morph = (start == end) ? 0.0f : std::clamp(in.position * in.recipTime, 0.0f, 1.0f);
    setup.lightFlag = rpLIGHTLIGHTATOMICS;
    kit::shade::SetObjectUniforms(g_Program, camera, setup);
    // Attribute pointers are stored in the bound vertex array, so it must be bound before
    // BindObjectAttributes.
    glBindVertexArray(geometry->instance->buffers.vao);
    kit::shade::BindObjectAttributes(&geometry->instance->buffers, start, end);
    DrawMeshes(geometry->instance->buffers, hasTexCoords, &geometry->surfaceProps);
    return atomic;
}

RpWorldSector* DrawWorldSector(RpWorldSector* sector)
{
    return DrawSectorMeshes(sector, nullptr);
}

// `only` holds one entry per mesh, non-zero for those to draw, and null draws them all. The same
// filter goes to the recording and to the drawing, so the two agree.
RpWorldSector* DrawSectorMeshes(RpWorldSector* sector, const unsigned char* only)
{
    RwCamera* camera = kit::draw::CurrentCamera();
    RpWorld* world = sector->world;
    if (camera && (world->flags & rpWORLDNATIVE))
    {
        // The filter is not passed on to this path. EndWorldBatch never batches meshes of a native
        // world, so none is drawn twice.
        return DrawNativeSector(sector, camera);
    }
    if (!sector->mesh || sector->numVertices == 0 || !sector->vertices || !camera)
    {
        return sector;
    }
    const bool hasTexCoords = sector->texCoords[0] != nullptr;
    kit::shade::RecordMeshes(camera, sector->mesh, sector->numVertices, hasTexCoords, only);
    if (!kit::draw::IsGl())
    {
        return sector;
    }
    kit::draw::DrawKept();
    if (!EnsureProgram() || !PrepareSector(sector))
    {
        return nullptr;
    }
    // The model matrix is left at its default, as a sector's vertices are already in world space.
    kit::shade::ObjectSetup setup;
    setup.lit = (world->flags & rpWORLDLIGHT) != 0;
    setup.prelit = sector->preLitLum != nullptr;
    setup.modulate = (world->flags & rpWORLDMODULATEMATERIALCOLOR) != 0;
    setup.lightFlag = rpLIGHTLIGHTWORLD;
    kit::shade::SetObjectUniforms(g_Program, camera, setup);
    glBindVertexArray(sector->instance->buffers.vao);
    kit::shade::BindObjectAttributes(&sector->instance->buffers, 0, 0);
    DrawMeshes(sector->instance->buffers, hasTexCoords, &world->surfaceProps, only);
    return sector;
}

// The GL names must go before the memory that holds them. The pointer is then cleared, so a second
// call does nothing and a later draw starts afresh.
void ReleaseGeometryInstance(RpGeometry* geometry)
{
    if (geometry->instance)
    {
        kit::shade::ReleaseNames(&geometry->instance->buffers);
        kitobj::Free(geometry->instance);
        geometry->instance = nullptr;
    }
}

// Only one batch can be open at a time. False means that another is open or memory ran out.
// EndWorldBatch reads world->instance without a check, so it belongs only after a true result.
bool BeginWorldBatch(RpWorld* world)
{
    if (s_BatchWorld)
    {
        return false;
    }
    if (!world->instance)
    {
        world->instance = new (std::nothrow) RpWorldInstance();
        if (!world->instance)
        {
            return false;
        }
    }
    // Drops sectors left by a batch that ended without a camera, whose queue was not emptied.
    world->instance->queued.clear();
    s_BatchWorld = world;
    return true;
}

// False means that the sector was not noted, because no batch is open or the open one is for
// another world. The queue's order becomes the drawing order of the meshes that are not batched.
bool QueueWorldSector(RpWorldSector* sector)
{
    if (!s_BatchWorld || sector->world != s_BatchWorld)
    {
        return false;
    }
    s_BatchWorld->instance->queued.push_back(sector);
    return true;
}

// Splits the queued meshes into opaque ones, merged by material into a few draws, and the rest,
// which go through DrawSectorMeshes. If the world buffer cannot be used, every mesh counts as the
// rest and the sectors are drawn one by one.
void EndWorldBatch(RpWorld* world)
{
    // Closed before anything else, so an early return does not leave the batch open and block the
    // next BeginWorldBatch.
    s_BatchWorld = nullptr;
    RpWorldInstance* batch = world->instance;
    RwCamera* camera = kit::draw::CurrentCamera();
    if (batch->queued.empty() || !camera)
    {
        return;
    }
    if (!batch->built)
    {
        BuildWorld(world, batch);
    }
    const kit::draw::RenderStates& states = kit::draw::GetRenderStates();
    // Without depth writes (or the test) the order of the meshes shows.
    bool reorder = batch->usable && states.zTest && states.zWrite && !(world->flags & rpWORLDNATIVE);
    // On the null device reorder keeps its value without an upload, so the same batches are formed
    // and recorded.
    if (reorder && kit::draw::IsGl())
    {
        kit::draw::DrawKept();
        DrawBuffers* buffers = &batch->buffers;
        // The buffer is filled again after the context was replaced or the pieces were rebuilt.
        if (EnsureProgram() && (!kit::shade::IsCurrent(*buffers) || !batch->uploaded))
        {
            batch->uploaded = UploadWorld(world, batch);
            // New buffer names come with an empty index buffer, so the remembered indices must not
            // match and suppress the upload.
            batch->batchIndices.clear();
        }
        // A failed program or upload turns batching off for this call, and all meshes go the
        // single-sector way.
        reorder = kit::shade::IsCurrent(g_Program) && batch->uploaded;
    }
    const bool texCoords = batch->usable && batch->sectors.front().sector->texCoords[0] != nullptr;

    // The opaque pieces by material, in the order the materials come.
    std::vector<std::pair<RpMaterial*, std::vector<RwUInt32>>> byMaterial;
    std::vector<unsigned char> rest; // per queued sector's mesh: drawn after the batches
    // One entry more than there are sectors, so sector q's flags run from restStart[q] to
    // restStart[q + 1]. Sectors with 3 and 2 meshes give 0, 3, 5.
    std::vector<RwUInt32> restStart(batch->queued.size() + 1, 0);
    for (size_t q = 0; q < batch->queued.size(); ++q)
    {
        RpWorldSector* sector = batch->queued[q];
        const RwUInt32 meshes = sector->mesh ? sector->mesh->numMeshes : 0;
        restStart[q] = static_cast<RwUInt32>(rest.size());
        const WorldSectorEntry* entry = reorder ? FindSector(*batch, sector) : nullptr;
        for (RwUInt32 m = 0; m < meshes; ++m)
        {
            // Without an entry the piece is null and the mesh joins the rest, which covers both
            // batching turned off and sectors that BuildWorld left out.
            const WorldPiece* piece = entry ? &batch->pieces[entry->firstPiece + m] : nullptr;
            if (!piece || !PieceOpaque(world, *piece, texCoords))
            {
                rest.push_back(1);
                continue;
            }
            rest.push_back(0);
            // A linear search keeps the materials in the order they are first met, which a map
            // sorted by pointer would not.
            auto found = std::find_if(byMaterial.begin(), byMaterial.end(),
                                      [&](const auto& b) { return b.first == piece->material; });
            if (found == byMaterial.end())
            {
                byMaterial.push_back({piece->material, {}});
                found = byMaterial.end() - 1;
            }
            found->second.push_back(entry->firstPiece + m);
        }
    }
    restStart.back() = static_cast<RwUInt32>(rest.size());

    std::vector<RwUInt32> indices;
    std::vector<kit::shade::MeshRange> ranges;
    for (const auto& [material, pieces] : byMaterial)
    {
        // Each material gets one unbroken run: pieces of 30 and 12 indices give a range from 0
        // with 42, and the next material starts at 42.
        const auto first = static_cast<RwUInt32>(indices.size());
        for (RwUInt32 p : pieces)
        {
            const WorldPiece& piece = batch->pieces[p];
            indices.insert(indices.end(), batch->indices.begin() + piece.firstIndex,
                           batch->indices.begin() + piece.firstIndex + piece.numIndices);
        }
        const auto count = static_cast<RwUInt32>(indices.size()) - first;
        // Happens when all of a material's pieces come from meshes without usable triangles; no
        // empty draw is recorded or sent.
        if (count == 0)
        {
            continue;
        }
        ranges.push_back({first, count, GL_TRIANGLES, material});
        kit::shade::RecordMesh(camera, rwPRIMTYPETRILIST, static_cast<RwInt32>(batch->numVertices),
                               static_cast<RwInt32>(count), material, texCoords);
    }
    if (!ranges.empty() && kit::draw::IsGl())
    {
        DrawBuffers* buffers = &batch->buffers;
        {
            glBindVertexArray(buffers->vao);
            // The same sectors in the same order give the same indices, so a still camera skips
            // the upload. The vertex array bound above takes up the index buffer binding.
            if (indices != batch->batchIndices)
            {
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers->ibo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(indices.size() * sizeof(RwUInt32)), indices.data(),
                             GL_DYNAMIC_DRAW);
                // After the swap indices holds the older data. Only ranges is read from here on.
                batch->batchIndices.swap(indices);
            }
            kit::shade::ObjectSetup setup;
            setup.lit = (world->flags & rpWORLDLIGHT) != 0;
            // One sector can speak for all, because BuildWorld accepts only sectors with the same
            // layout.
            setup.prelit = batch->sectors.front().sector->preLitLum != nullptr;
            setup.modulate = (world->flags & rpWORLDMODULATEMATERIALCOLOR) != 0;
            setup.lightFlag = rpLIGHTLIGHTWORLD;
            kit::shade::SetObjectUniforms(g_Program, camera, setup);
            kit::shade::BindObjectAttributes(buffers, 0, 0);
            const kit::draw::RenderStates saved = kit::draw::GetRenderStates();
            for (const kit::shade::MeshRange& range : ranges)
            {
                kit::shade::ApplyMaterial(g_Program, range.material, texCoords, world->surfaceProps);
                // GL takes the start as a byte offset into the bound index buffer: firstIndex 42
                // is byte 168. Indices are 32 bits wide because a whole world can pass 65535
                // vertices.
                glDrawElements(
                    GL_TRIANGLES, static_cast<GLsizei>(range.numIndices), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(static_cast<size_t>(range.firstIndex) * sizeof(RwUInt32)));
                kit::draw::CountDeviceDraw(static_cast<int>(range.numIndices));
            }
            glBindVertexArray(0);
            kit::shade::RestoreTextureStates(saved);
        }
    }

    // The second pass keeps the walk's order, with each sector's effects straight after its
    // remaining meshes. By now the opaque batches have filled the depth buffer.
    for (size_t q = 0; q < batch->queued.size(); ++q)
    {
        RpWorldSector* sector = batch->queued[q];
        const unsigned char* only = rest.data() + restStart[q];
        const unsigned char* end = rest.data() + restStart[q + 1];
        // A sector whose meshes were all batched skips the draw but still gets its effects. If
        // drawing the rest fails, the effects are left out as well.
        if (std::find(only, end, static_cast<unsigned char>(1)) != end && !DrawSectorMeshes(sector, only))
        {
            continue;
        }
        kit::anim::DrawSectorEffects(sector);
    }
    batch->queued.clear();
}

// Only marks the pieces as out of date; the rebuild waits for the next EndWorldBatch that has
// sectors to draw. It must be called when sectors change, as the pieces keep pointers to sectors
// and materials.
void WorldChanged(RpWorld* world)
{
    if (world->instance)
    {
        world->instance->built = false;
    }
}

// The GL names are released first, then delete runs the vectors' destructors, which kitobj::Free
// would not do.
void ReleaseWorldInstance(RpWorld* world)
{
    if (world->instance)
    {
        kit::shade::ReleaseNames(&world->instance->buffers);
        delete world->instance;
        world->instance = nullptr;
    }
}

// Lends the shared program to other drawing code, building it if needed. It returns null if that
// fails. The pointer is to the global itself, so the caller does not own it.
const kit::shade::ObjectProgram* ObjectsProgram()
{
    return EnsureProgram() ? &g_Program : nullptr;
}

// Uses kitobj::Free to match the Alloc in PrepareSector. The next draw of the sector makes a new
// instance and uploads everything.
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
