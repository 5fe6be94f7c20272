/*
 * Holds what drawing lit, textured meshes with OpenGL needs in common: buffer names and index
 * ranges, vertex attribute setup, the shader program and its uniforms. For one object,
 * SetObjectUniforms sets the matrices, lights and camera once, then ApplyMaterial sets texture,
 * colour and surface before each mesh is drawn, and RestoreTextureStates puts back the render
 * states that ApplyMaterial changed. Buffers and programs carry the device generation they were
 * made in, and IsCurrent tells whether they can still be used. Draw records are made apart from
 * the GL calls, so meshes can be recorded without being drawn.
 */
#include "platform/kit/detail/object_shading.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/kit/detail/gl_primitive.h"
#include "platform/kit/light.h"
#include "platform/kit/rw_render_state.h"
#include "platform/kit/rw_texture.h"
#include "platform/rt/rt.h"

namespace kit::shade
{
namespace
{

// Must equal the [8] sizes of the light arrays in the vertex shader below, since up to this many
// elements are uploaded to each.
constexpr int kMaxLights = 8;

// The lights that reach what is drawn, in world space.
struct LightSet
{
    // Ambient lights are summed here and take no slot. The arrays below run in parallel: element i
    // of each belongs to the same light, and only the first count elements are filled.
    float ambient[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    int type[kMaxLights] = {};
    float colour[kMaxLights][3] = {};
    float position[kMaxLights][3] = {};
    float direction[kMaxLights][3] = {};
    float radius[kMaxLights] = {};
    float cosCone[kMaxLights] = {};
};

// Adds one light to the set if it has a bit of the flag set. An ambient light goes into the sum
// whatever the slot count; the other known types take the next slot.
void AddLight(RpLight* light, RwUInt32 flag, LightSet* set)
{
    if (!(RpLightGetFlags(light) & flag))
    {
        return;
    }
    const RwRGBAReal& c = light->color;
    const RwInt32 type = RpLightGetType(light);
    if (type == rpLIGHTAMBIENT)
    {
        set->ambient[0] += c.red;
        set->ambient[1] += c.green;
        set->ambient[2] += c.blue;
        return;
    }
    RwFrame* frame = RpLightGetFrame(light);
    // When the eight slots are taken, further lights are dropped, so the order of the lists
    // decides which ones count. A light without a frame has no position or direction to use and is
    // left out as well.
    if (set->count == kMaxLights || !frame ||
        (type != rpLIGHTDIRECTIONAL && type != rpLIGHTPOINT && type != rpLIGHTSPOT &&
         type != rpLIGHTSPOTSOFT))
    {
        return;
    }
    const RwMatrix* ltm = RwFrameGetLTM(frame);
    RwV3d at;
    // The shader compares a dot product with this direction against the cone's cosine, which is
    // only right for a unit vector, and the frame's matrix may be scaled.
    RwV3dNormalize(&at, &ltm->at);
    const int i = set->count++;
    set->type[i] = type;
    set->colour[i][0] = c.red;
    set->colour[i][1] = c.green;
    set->colour[i][2] = c.blue;
    set->position[i][0] = ltm->pos.x;
    set->position[i][1] = ltm->pos.y;
    set->position[i][2] = ltm->pos.z;
    set->direction[i][0] = at.x;
    set->direction[i][1] = at.y;
    set->direction[i][2] = at.z;
    set->radius[i] = light->radius;
    // The light stores the negated cosine; the shader wants the plain one. A stored -0.5 becomes
    // 0.5, a cone reaching 60 degrees from its axis.
    set->cosCone[i] = -light->minusCosAngle;
}

// The lights of the world the camera was added to, and of the clumps in it.
void GatherLights(RwCamera* camera, RwUInt32 flag, LightSet* set)
{
    // Without a camera or a world the set stays as it was given: no ambient light and a count of
    // 0.
    RpWorld* world = camera ? RwCameraGetWorld(camera) : nullptr;
    if (!world)
    {
        return;
    }
    kitobj::ListForEach<RpLight>(&world->lightList, offsetof(RpLight, inWorldLink),
                                 [&](RpLight* light)
                                 {
                                     AddLight(light, flag, set);
                                     return true;
                                 });
    kitobj::ListForEach<RpClump>(&world->clumpList, offsetof(RpClump, inWorldLink),
                                 [&](RpClump* clump)
                                 {
                                     kitobj::ListForEach<RpLight>(&clump->lightList,
                                                                  offsetof(RpLight, inClumpLink),
                                                                  [&](RpLight* light)
                                                                  {
                                                                      AddLight(light, flag, set);
                                                                      return true;
                                                                  });
                                     return true;
                                 });
}

// Whether every index of the mesh names one of the vertices.
bool IndicesFit(const RpMesh& mesh, RwUInt32 numVertices)
{
    // A mesh with no indices passes, and then simply adds nothing to the index buffer.
    for (RwUInt32 i = 0; i < mesh.numIndices; ++i)
    {
        if (mesh.indices[i] >= numVertices)
        {
            return false;
        }
    }
    return true;
}

} // namespace

// The shared middle of the vertex shaders: MakeObjectProgram puts a head before it and a main
// after it, so it has no version line of its own. Light types arrive as the raw values from the
// light, so the 1, 128 and 130 tested here must agree with the rpLIGHT constants. Strength falls
// off linearly: radius 10 at distance 4 gives 0.6, and type 130 with cone cosine 0.5 and an along
// of 0.75 halves that to 0.3. The sum is clamped before the material colour multiplies it.
const char* const kObjectVertexGlsl = R"(
layout(location = 0) in vec3 a_Position0;
layout(location = 1) in vec3 a_Normal0;
layout(location = 2) in vec4 a_Colour;
layout(location = 3) in vec2 a_TexCoord;
layout(location = 4) in vec3 a_Position1;
layout(location = 5) in vec3 a_Normal1;
out vec4 v_Colour;
out vec2 v_TexCoord;
out float v_ViewDepth;
uniform mat4 u_WorldToClip;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform float u_Morph;
uniform int u_Lit;
uniform int u_Prelit;
uniform int u_Modulate;
uniform vec4 u_MaterialColour;
uniform vec2 u_Surface;
uniform vec3 u_Ambient;
uniform int u_NumLights;
uniform int u_LightType[8];
uniform vec3 u_LightColour[8];
uniform vec3 u_LightPosition[8];
uniform vec3 u_LightDirection[8];
uniform float u_LightRadius[8];
uniform float u_LightCosCone[8];
uniform vec3 u_CameraPosition;
uniform vec3 u_CameraAt;
vec3 kitWorldNormal(vec3 normal)
{
    normal = u_NormalMatrix * normal;
    float length2 = dot(normal, normal);
    return length2 > 0.0 ? normal * inversesqrt(length2) : vec3(0.0);
}
vec4 kitLightVertex(vec3 world, vec3 normal, vec4 prelit)
{
    vec4 base = u_Prelit != 0 ? prelit : vec4(u_Lit != 0 ? vec3(0.0) : vec3(1.0), 1.0);
    vec3 colour = base.rgb;
    if (u_Lit != 0)
    {
        vec3 light = u_Ambient * u_Surface.x;
        for (int i = 0; i < u_NumLights; ++i)
        {
            vec3 toLight;
            float strength = 1.0;
            if (u_LightType[i] == 1)
            {
                toLight = -u_LightDirection[i];
            }
            else
            {
                vec3 offset = u_LightPosition[i] - world;
                float distance = length(offset);
                toLight = distance > 0.0 ? offset / distance : vec3(0.0);
                strength = u_LightRadius[i] > 0.0 ? max(0.0, 1.0 - distance / u_LightRadius[i]) : 0.0;
                if (u_LightType[i] != 128)
                {
                    float along = dot(-toLight, u_LightDirection[i]);
                    if (along < u_LightCosCone[i])
                    {
                        strength = 0.0;
                    }
                    else if (u_LightType[i] == 130)
                    {
                        strength *= (along - u_LightCosCone[i]) / max(1.0 - u_LightCosCone[i], 1e-4);
                    }
                }
            }
            light += u_LightColour[i] * (max(dot(normal, toLight), 0.0) * strength * u_Surface.y);
        }
        colour += light;
    }
    vec4 result = vec4(clamp(colour, 0.0, 1.0), base.a);
    if (u_Modulate != 0)
    {
        result *= u_MaterialColour;
    }
    return result;
}
)";

bool IsCurrent(const ObjectBuffers& buffers)
{
    // A zero name means the buffers were never made. A different generation means the device has
    // started again since, so the names belong to a context that is gone.
    return buffers.vao != 0 && buffers.generation == kit::draw::DeviceGeneration();
}

void MakeNames(ObjectBuffers* buffers)
{
    // Old names are overwritten without being deleted, so buffers that already have some must go
    // through ReleaseNames first.
    buffers->generation = kit::draw::DeviceGeneration();
    glGenVertexArrays(1, &buffers->vao);
    glGenBuffers(1, &buffers->vbo);
    glGenBuffers(1, &buffers->ibo);
}

void ReleaseNames(ObjectBuffers* buffers)
{
    // Names from an earlier generation are not deleted, because the same numbers may by now name
    // other objects in the new context. The name fields keep their values afterwards, so the
    // caller must reset or free the structure before it is used again.
    if (kit::draw::IsGl() && buffers->generation == kit::draw::DeviceGeneration())
    {
        if (buffers->vao)
        {
            glDeleteVertexArrays(1, &buffers->vao);
        }
        if (buffers->vbo)
        {
            glDeleteBuffers(1, &buffers->vbo);
        }
        if (buffers->ibo)
        {
            glDeleteBuffers(1, &buffers->ibo);
        }
    }
    // The ranges are ordinary memory and are freed whatever state the device is in.
    kitobj::Free(buffers->meshes);
    buffers->meshes = nullptr;
}

// Packs the indices of the header's meshes into one index buffer and notes each mesh's range in
// it. A mesh without indices, or with one beyond numVertices, gets an empty range. Returns false
// only when memory runs out.
bool UploadMeshes(ObjectBuffers* buffers, const RpMeshHeader* header, RwUInt32 numVertices)
{
    kitobj::Free(buffers->meshes);
    buffers->meshes = nullptr;
    // Stays 0 until all ranges are written, so an early return never leaves unfilled ranges
    // counted.
    buffers->numMeshes = 0;
    buffers->meshSerial = header->serialNum;
    if (header->numMeshes == 0)
    {
        return true;
    }
    buffers->meshes = static_cast<MeshRange*>(kitobj::Alloc(sizeof(MeshRange) * header->numMeshes));
    if (!buffers->meshes)
    {
        return false;
    }
    const RpMesh* mesh = RpMeshHeaderGetMeshes(header);
    RwUInt32 total = 0;
    bool* usable = static_cast<bool*>(kitobj::Alloc(header->numMeshes));
    if (!usable)
    {
        return false;
    }
    for (RwUInt32 i = 0; i < header->numMeshes; ++i)
    {
        // The verdict is kept because both loops need it: this one to size the buffer, the next to
        // fill it. If they disagreed, the uploads could run past the end.
        usable[i] = mesh[i].indices && IndicesFit(mesh[i], numVertices);
        if (mesh[i].indices && !usable[i])
        {
            rt::PlatformLog("Mesh %u of mesh header %u names vertices beyond its %u; not drawn\n", i,
                            header->serialNum, numVertices);
        }
        total += usable[i] ? mesh[i].numIndices : 0;
    }
    // The index buffer binding is part of the vertex array object bound at this moment, so the
    // caller must have bound the one that belongs to these buffers.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers->ibo);
    // Null data only reserves the space; the loop below fills it mesh by mesh.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(RwUInt16)), nullptr,
                 GL_STATIC_DRAW);
    RwUInt32 first = 0;
    for (RwUInt32 i = 0; i < header->numMeshes; ++i)
    {
        const RwUInt32 count = usable[i] ? mesh[i].numIndices : 0;
        if (count > 0)
        {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(RwUInt16)),
                            static_cast<GLsizeiptr>(count * sizeof(RwUInt16)), mesh[i].indices);
        }
        // An unusable mesh still gets an entry, so range i always matches mesh i of the header.
        // Meshes of 6, 9 and 12 indices with the second unusable give firsts 0, 6, 6 and counts 6,
        // 0, 12, in a buffer of 18.
        buffers->meshes[i] =
            MeshRange{first, count, kit::GlPrimitive(MeshPrimitive(header->flags)), mesh[i].material};
        first += count;
    }
    kitobj::Free(usable);
    buffers->numMeshes = header->numMeshes;
    return true;
}

// Points the attributes at two morph targets, the start and the end of a blend, and returns true
// when they already pointed there. The vertex array object of these buffers must be bound, since
// the pointers are stored in it.
bool BindObjectAttributes(ObjectBuffers* buffers, RwInt32 start, RwInt32 end)
{
    const bool kept = buffers->attributesBound && buffers->boundStart == start && buffers->boundEnd == end;
    if (!kept)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffers->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers->ibo);
        // Each target is a block of targetBytes: all positions, then all normals if there are any.
        // With 100 vertices and a targetBytes of 2400, target 2 has its positions at 4800 and its
        // normals at 6000.
        const size_t v3 = sizeof(RwV3d) * buffers->numVertices;
        auto pointer = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        const size_t startBase = static_cast<size_t>(buffers->targetBytes) * static_cast<size_t>(start);
        const size_t endBase = static_cast<size_t>(buffers->targetBytes) * static_cast<size_t>(end);
        glEnableVertexAttribArray(kPosition0);
        glVertexAttribPointer(kPosition0, 3, GL_FLOAT, GL_FALSE, 0, pointer(startBase));
        glEnableVertexAttribArray(kPosition1);
        glVertexAttribPointer(kPosition1, 3, GL_FLOAT, GL_FALSE, 0, pointer(endBase));
        if (buffers->normals)
        {
            glEnableVertexAttribArray(kNormal0);
            glVertexAttribPointer(kNormal0, 3, GL_FLOAT, GL_FALSE, 0, pointer(startBase + v3));
            glEnableVertexAttribArray(kNormal1);
            glVertexAttribPointer(kNormal1, 3, GL_FLOAT, GL_FALSE, 0, pointer(endBase + v3));
        }
        else
        {
            glDisableVertexAttribArray(kNormal0);
            glDisableVertexAttribArray(kNormal1);
        }
        // An offset of 0 means there are no colours. That is unambiguous because the buffer begins
        // with the positions of target 0. Texture coordinates follow the same rule.
        if (buffers->coloursOffset)
        {
            glEnableVertexAttribArray(kColour);
            glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, pointer(buffers->coloursOffset));
        }
        else
        {
            glDisableVertexAttribArray(kColour);
        }
        if (buffers->texCoordsOffset)
        {
            glEnableVertexAttribArray(kTexCoord);
            glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, 0, pointer(buffers->texCoordsOffset));
        }
        else
        {
            glDisableVertexAttribArray(kTexCoord);
        }
        buffers->attributesBound = true;
        buffers->boundStart = start;
        buffers->boundEnd = end;
    }
    // The constant value of a disabled attribute belongs to the context, not to the vertex array
    // object, so other draws may have changed it. It is therefore set even when the pointers were
    // kept.
    if (!buffers->normals)
    {
        glVertexAttrib3f(kNormal0, 0.0f, 0.0f, 0.0f);
        glVertexAttrib3f(kNormal1, 0.0f, 0.0f, 0.0f);
    }
    if (!buffers->coloursOffset)
    {
        glVertexAttrib4f(kColour, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (!buffers->texCoordsOffset)
    {
        glVertexAttrib2f(kTexCoord, 0.0f, 0.0f);
    }
    return kept;
}

// Records the header's meshes without touching the device. The optional array holds one byte for
// each mesh, and those with 0 are skipped; null records them all.
void RecordMeshes(RwCamera* camera, const RpMeshHeader* header, RwInt32 numVertices, bool hasTexCoords,
                  const unsigned char* only)
{
    const RpMesh* mesh = RpMeshHeaderGetMeshes(header);
    for (RwUInt32 i = 0; i < header->numMeshes; ++i)
    {
        if (!only || only[i])
        {
            RecordMesh(camera, MeshPrimitive(header->flags), numVertices,
                       static_cast<RwInt32>(mesh[i].numIndices), mesh[i].material, hasTexCoords);
        }
    }
}

void RecordMesh(RwCamera* camera, RwPrimitiveType primitive, RwInt32 numVertices, RwInt32 numIndices,
                const RpMaterial* material, bool hasTexCoords)
{
    // The raster is recorded under the same condition as ApplyMaterial uses for the texture: a
    // material and texture coordinates are both needed.
    RwRaster* raster =
        (material && hasTexCoords && material->texture) ? RwTextureGetRaster(material->texture) : nullptr;
    kit::draw::RecordDraw(kit::draw::DrawRecord{kit::draw::DrawKind::Mesh, primitive, numVertices, numIndices,
                                                raster, camera, 0});
}

// The vertex array object with the index buffer must be bound. GL takes the start in bytes while
// the range counts 16-bit indices, so a firstIndex of 6 becomes offset 12.
void DrawRange(const MeshRange& range)
{
    glDrawElements(range.primitive, static_cast<GLsizei>(range.numIndices), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<size_t>(range.firstIndex) * sizeof(RwUInt16)));
    kit::draw::CountDeviceDraw(static_cast<int>(range.numIndices));
}

bool IsCurrent(const ObjectProgram& program)
{
    // A program that failed to build has id 0 and so is never current, even in the generation that
    // tried it.
    return program.id != 0 && program.generation == kit::draw::DeviceGeneration();
}

bool MakeObjectProgram(ObjectProgram* program, const char* name, const char* vertexHead,
                       const char* vertexMain, const char* fragmentHead, const char* fragmentMain)
{
    program->generation = kit::draw::DeviceGeneration();
    // The sources are put together in static buffers that each call overwrites, so two calls must
    // not run at the same time. A source longer than its buffer is cut off by snprintf, so longer
    // shader text needs a larger array here.
    static char vertex[16384];
    static char fragment[8192];
    std::snprintf(vertex, sizeof(vertex), "%s%s%s", vertexHead, kObjectVertexGlsl, vertexMain);
    std::snprintf(fragment, sizeof(fragment), "%s%s%s", fragmentHead, kit::draw::kFragmentFinishGlsl,
                  fragmentMain);
    const GLuint id = kit::draw::CompileProgram(name, vertex, fragment);
    // The id is stored before the check, so a failed build replaces any earlier id with 0.
    program->id = id;
    if (id == 0)
    {
        return false;
    }
    ObjectProgram& p = *program;
    // A uniform that the linked program does not use has location -1, which is stored like the
    // rest and is not an error.
    auto at = [id](const char* uniform) { return glGetUniformLocation(id, uniform); };
    p.worldToClip = at("u_WorldToClip");
    p.model = at("u_Model");
    p.normalMatrix = at("u_NormalMatrix");
    p.morph = at("u_Morph");
    p.lit = at("u_Lit");
    p.prelit = at("u_Prelit");
    p.modulate = at("u_Modulate");
    p.materialColour = at("u_MaterialColour");
    p.surface = at("u_Surface");
    p.ambient = at("u_Ambient");
    p.numLights = at("u_NumLights");
    p.lightType = at("u_LightType");
    p.lightColour = at("u_LightColour");
    p.lightPosition = at("u_LightPosition");
    p.lightDirection = at("u_LightDirection");
    p.lightRadius = at("u_LightRadius");
    p.lightCosCone = at("u_LightCosCone");
    p.cameraPosition = at("u_CameraPosition");
    p.cameraAt = at("u_CameraAt");
    p.texture = at("u_Texture");
    p.textured = at("u_Textured");
    return true;
}

// Sets what stays the same for all meshes of one object. Material colour, surface and the textured
// flag are left to ApplyMaterial, which must run before each draw.
void SetObjectUniforms(const ObjectProgram& p, RwCamera* camera, const ObjectSetup& setup)
{
    glUseProgram(p.id);
    using kit::draw::SetUniformFloats;
    using kit::draw::SetUniformInts;
    float clip[16];
    kit::draw::CameraWorldToClip(camera, clip);
    kit::draw::SetUniformMatrix(p.id, p.worldToClip, 4, clip);
    // Without a model matrix both stay identity: the vertices are then taken to be in world space
    // already, as DrawNativeSector does for world sectors.
    float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (setup.model)
    {
        const RwMatrix& m = *setup.model;
        // In GL's column order: the three axes and the position each fill one column, with 0, 0,
        // 0, 1 as the bottom row.
        const float columns[16] = {m.right.x, m.right.y, m.right.z, 0, m.up.x,  m.up.y,  m.up.z,  0,
                                   m.at.x,    m.at.y,    m.at.z,    0, m.pos.x, m.pos.y, m.pos.z, 1};
        std::memcpy(model, columns, sizeof(model));
        // The inverse transpose of the 3 x 3 part carries normals.
        RwMatrix inverse;
        RwMatrix linear = m;
        linear.pos = RwV3d{0.0f, 0.0f, 0.0f};
        // When the matrix has no inverse, for example when one axis is scaled to 0, the normals go
        // through the identity matrix instead.
        if (RwMatrixInvert(&inverse, &linear))
        {
            // Each group of three takes one component from all three axes of the inverse, and that
            // is the transposition. A scale of 2 along x becomes 0.5 for the normal's x, which
            // keeps normals perpendicular to the stretched surface; the shader restores their
            // length.
            const float rows[9] = {inverse.right.x, inverse.up.x, inverse.at.x,
                                   inverse.right.y, inverse.up.y, inverse.at.y,
                                   inverse.right.z, inverse.up.z, inverse.at.z};
            std::memcpy(normal, rows, sizeof(normal));
        }
    }
    kit::draw::SetUniformMatrix(p.id, p.model, 4, model);
    kit::draw::SetUniformMatrix(p.id, p.normalMatrix, 3, normal);
    SetUniformFloats(p.id, p.morph, 1, 1, &setup.morph);
    const int flags[3] = {setup.lit ? 1 : 0, setup.prelit ? 1 : 0, setup.modulate ? 1 : 0};
    SetUniformInts(p.id, p.lit, 1, &flags[0]);
    SetUniformInts(p.id, p.prelit, 1, &flags[1]);
    SetUniformInts(p.id, p.modulate, 1, &flags[2]);

    LightSet lights;
    // For an unlit object the lists are not walked. The zero ambient and zero count still go out
    // below, replacing those of the object drawn before.
    if (setup.lit)
    {
        GatherLights(camera, setup.lightFlag, &lights);
    }
    SetUniformFloats(p.id, p.ambient, 3, 1, lights.ambient);
    SetUniformInts(p.id, p.numLights, 1, &lights.count);
    // With no lights the arrays in the program keep their old contents, which does no harm because
    // the shader's loop stops at u_NumLights.
    if (lights.count > 0)
    {
        SetUniformInts(p.id, p.lightType, lights.count, lights.type);
        SetUniformFloats(p.id, p.lightColour, 3, lights.count, &lights.colour[0][0]);
        SetUniformFloats(p.id, p.lightPosition, 3, lights.count, &lights.position[0][0]);
        SetUniformFloats(p.id, p.lightDirection, 3, lights.count, &lights.direction[0][0]);
        SetUniformFloats(p.id, p.lightRadius, 1, lights.count, lights.radius);
        SetUniformFloats(p.id, p.lightCosCone, 1, lights.count, lights.cosCone);
    }
    RwFrame* frame = RwCameraGetFrame(camera);
    const RwMatrix* view = frame ? RwFrameGetLTM(frame) : nullptr;
    const float eye[3] = {view ? view->pos.x : 0.0f, view ? view->pos.y : 0.0f, view ? view->pos.z : 0.0f};
    // Without a camera frame the eye is the origin, looking along positive z.
    RwV3d at{0.0f, 0.0f, 1.0f};
    if (view)
    {
        RwV3dNormalize(&at, &view->at);
    }
    const float towards[3] = {at.x, at.y, at.z};
    SetUniformFloats(p.id, p.cameraPosition, 3, 1, eye);
    SetUniformFloats(p.id, p.cameraAt, 3, 1, towards);
    const int unit = 0;
    SetUniformInts(p.id, p.texture, 1, &unit);
}

void SetState(RwRenderState state, RwInt32 value)
{
    // The render state interface takes every value as a pointer, so the number is widened to
    // pointer size and passed as one; it is never dereferenced.
    RwRenderStateSet(state, reinterpret_cast<void*>(static_cast<intptr_t>(value)));
}

// Changes render states only and makes no GL calls of its own. A texture without a raster counts
// as no texture, and then the filter and addressing states keep their values, as nothing is there
// to sample.
void SetTexture(RwTexture* texture)
{
    RwRaster* raster = texture ? RwTextureGetRaster(texture) : nullptr;
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    if (raster)
    {
        SetState(rwRENDERSTATETEXTUREFILTER, RwTextureGetFilterMode(texture));
        SetState(rwRENDERSTATETEXTUREADDRESSU, RwTextureGetAddressingU(texture));
        SetState(rwRENDERSTATETEXTUREADDRESSV, RwTextureGetAddressingV(texture));
    }
}

// Sets up one mesh's material after SetObjectUniforms. The texture goes into the render states
// first, because ApplyRenderStates then puts them into effect and its result decides whether the
// shader samples a texture.
void ApplyMaterial(const ObjectProgram& p, const RpMaterial* material, bool hasTexCoords,
                   const RwSurfaceProperties& fallback)
{
    SetTexture((material && hasTexCoords) ? material->texture : nullptr);
    glUseProgram(p.id);
    const int textured = kit::draw::ApplyRenderStates() ? 1 : 0;
    kit::draw::SetFinishUniforms(p.id);
    kit::draw::SetUniformInts(p.id, p.textured, 1, &textured);
    // A mesh without a material is drawn opaque white, with the surface properties of its owner
    // passed as the fallback. Colour bytes are scaled to 0 to 1, so 51 becomes 0.2.
    const RwRGBA colour = material ? material->color : RwRGBA{255, 255, 255, 255};
    const float materialColour[4] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f,
                                     colour.alpha / 255.0f};
    kit::draw::SetUniformFloats(p.id, p.materialColour, 4, 1, materialColour);
    const RwSurfaceProperties& surface = material ? material->surfaceProps : fallback;
    const float surfaceValues[2] = {surface.ambient, surface.diffuse};
    kit::draw::SetUniformFloats(p.id, p.surface, 2, 1, surfaceValues);
}

// Puts back the four states that SetTexture may change. The copy must be taken before the first
// ApplyMaterial, as DrawNative does, or it would hold a mesh's texture instead of the caller's.
void RestoreTextureStates(const kit::draw::RenderStates& saved)
{
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, saved.textureRaster);
    SetState(rwRENDERSTATETEXTUREFILTER, saved.filter);
    SetState(rwRENDERSTATETEXTUREADDRESSU, saved.addressU);
    SetState(rwRENDERSTATETEXTUREADDRESSV, saved.addressV);
}

RwPrimitiveType MeshPrimitive(RwUInt32 meshFlags)
{
    const RwInt32 type = _rpMeshHeaderGetPrimType(meshFlags);
    // A type of 0 in the flags stands for a triangle list; other values are passed on as they are.
    return type == 0 ? rwPRIMTYPETRILIST : static_cast<RwPrimitiveType>(type);
}

} // namespace kit::shade
