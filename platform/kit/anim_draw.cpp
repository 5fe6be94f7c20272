// Drawing of skinned atomics and of material effects. A skinned atomic is
// drawn by linear blend skinning in the vertex shader: each vertex is carried
// by up to four bone matrices (a bone's inverse bind matrix followed by its
// node's matrix), weighted; the bone matrices go to the shader in a uniform
// buffer as three rows each. Material effects are passes drawn over the
// material's own: the environment map added by the reflection of the
// surface's normal, seen from the effect's frame (or the camera), and the dual
// texture blended by its blend modes, and the bump map embossed toward the
// light. Every draw is recorded, so the null device reports the same draws.
//
// A skinned model whose materials differ only in their textures (small
// ones, sampled without mip-maps, addressed alike) is drawn in one draw: its
// textures are copied into an atlas, each with a border one texel wide that
// repeats its far edges (or, clamped, extends its own), and the shader finds
// a vertex's texture by its mesh (each mesh has vertices of its own) and
// repeats or clamps the coordinates itself; sampling next to the border
// gives what sampling the texture gives. The record still shows a draw a
// mesh, with the mesh's texture.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/kit/anim_internal.h"
#include "platform/kit/draw_backend.h"
#include "platform/kit/detail/gl_primitive.h"
#include "platform/kit/detail/object_shading.h"
#include "platform/kit/objects_internal.h"
#include "platform/kit/rp_skin.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_render_state.h"
#include "platform/kit/rw_texture.h"
#include "platform/rt/rt.h"

namespace
{

constexpr GLuint kBoneBinding = 3;

// Beyond the shared object attributes.
enum Attribute : GLuint
{
    kBoneIndices = 6,
    kBoneWeights = 7,
    kTexCoord2 = 8,
    kCell = 9,
};

// The most meshes one draw of a skinned model covers, and its atlas's edge.
constexpr RwUInt32 kMaxCells = 16;
constexpr int kAtlasEdge = 512;
// Atlases kept for the models drawn lately.
constexpr size_t kMaxAtlases = 16;

enum Pass : int
{
    kPassBase = 0,
    kPassEnvironment = 1,
    kPassDual = 2,
    kPassBump = 3,
};

const char* const kVertexHead = R"(#version 330 core
layout(location = 6) in uvec4 a_BoneIndices;
layout(location = 7) in vec4 a_BoneWeights;
layout(location = 8) in vec2 a_TexCoord2;
layout(location = 9) in uint a_Cell;
flat out uint v_Cell;
layout(std140) uniform Bones
{
    vec4 u_BoneRows[768];
};
uniform int u_Skinned;
uniform int u_Pass;
uniform mat3 u_EnvRows;
out vec3 v_World;
out vec3 v_Normal;
)";

const char* const kVertexMain = R"(
void main()
{
    vec3 position = mix(a_Position0, a_Position1, u_Morph);
    vec3 normal = mix(a_Normal0, a_Normal1, u_Morph);
    if (u_Skinned != 0)
    {
        vec3 p = vec3(0.0);
        vec3 n = vec3(0.0);
        for (int k = 0; k < 4; ++k)
        {
            float w = a_BoneWeights[k];
            if (w == 0.0)
            {
                continue;
            }
            int b = int(a_BoneIndices[k]) * 3;
            vec4 r0 = u_BoneRows[b];
            vec4 r1 = u_BoneRows[b + 1];
            vec4 r2 = u_BoneRows[b + 2];
            p += w * vec3(dot(r0, vec4(position, 1.0)), dot(r1, vec4(position, 1.0)), dot(r2, vec4(position, 1.0)));
            n += w * vec3(dot(r0.xyz, normal), dot(r1.xyz, normal), dot(r2.xyz, normal));
        }
        position = p;
        normal = n;
    }
    vec4 world = u_Model * vec4(position, 1.0);
    gl_Position = u_WorldToClip * world;
    v_ViewDepth = dot(world.xyz - u_CameraPosition, u_CameraAt);
    normal = kitWorldNormal(normal);
    v_World = world.xyz;
    v_Normal = normal;
    v_Cell = a_Cell;
    if (u_Pass == 1)
    {
        vec3 seen = u_EnvRows * normal;
        v_TexCoord = vec2(0.5 + 0.5 * seen.x, 0.5 - 0.5 * seen.y);
        v_Colour = vec4(1.0);
        return;
    }
    v_TexCoord = u_Pass == 2 ? a_TexCoord2 : a_TexCoord;
    if (u_Pass >= 2)
    {
        v_Colour = vec4(1.0);
        return;
    }
    v_Colour = kitLightVertex(world.xyz, normal, a_Colour);
}
)";

const char* const kFragmentHead = R"(#version 330 core
in vec4 v_Colour;
in vec2 v_TexCoord;
in float v_ViewDepth;
in vec3 v_World;
in vec3 v_Normal;
flat in uint v_Cell;
uniform sampler2D u_Texture;
uniform int u_Textured;
uniform int u_Pass;
uniform float u_EnvCoef;
uniform vec3 u_BumpLight;
uniform float u_BumpTexel;
uniform float u_BumpCoef;
uniform int u_Atlas;
uniform vec4 u_Cells[16];  // per mesh: the texture's place in the atlas and its size (texels)
uniform vec2 u_CellRepeat; // 1 where the coordinates repeat, 0 where they clamp
uniform vec2 u_AtlasTexel; // one texel of the atlas
// The coordinates in the atlas of the mesh's texture's: inside its border.
vec2 AtlasCoord(vec2 uv)
{
    vec4 cell = u_Cells[min(v_Cell, 15u)];
    vec2 f = mix(clamp(uv, 0.0, 1.0), fract(uv), u_CellRepeat);
    return (cell.xy + 1.0 + f * cell.zw) * u_AtlasTexel;
}
out vec4 o_Colour;
)";

const char* const kFragmentMain = R"(
// Embossing: the height map is sampled where the texel one step toward the
// light lies (the surface's texture axes from the screen-space derivatives)
// and the difference brightens or darkens what is drawn (colour = half the
// factor, blended as destination colour times source colour, twice).
vec4 Emboss()
{
    vec3 n = normalize(v_Normal);
    vec3 dp1 = dFdx(v_World);
    vec3 dp2 = dFdy(v_World);
    vec2 duv1 = dFdx(v_TexCoord);
    vec2 duv2 = dFdy(v_TexCoord);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    vec2 shift = vec2(dot(u_BumpLight, t), dot(u_BumpLight, b)) * scale * u_BumpTexel;
    float emboss = texture(u_Texture, v_TexCoord).r - texture(u_Texture, v_TexCoord - shift).r;
    return vec4(vec3(0.5 * clamp(1.0 + u_BumpCoef * emboss, 0.0, 2.0)), 1.0);
}

void main()
{
    if (u_Pass == 3)
    {
        o_Colour = Emboss();
        return;
    }
    vec4 colour = v_Colour;
    if (u_Textured != 0)
    {
        colour *= texture(u_Texture, u_Atlas != 0 ? AtlasCoord(v_TexCoord) : v_TexCoord);
    }
    if (u_Pass == 1)
    {
        colour = vec4(colour.rgb * u_EnvCoef, u_EnvCoef);
    }
    o_Colour = kitFinish(colour, v_ViewDepth);
}
)";

// The shared uniforms' locations, then the skin's and effects' own.
struct Program
{
    kit::shade::ObjectProgram object;
    GLint skinned, pass, envRows, envCoef, bumpLight, bumpTexel, bumpCoef;
    GLint atlas, cells, cellRepeat, atlasTexel;
};

// The program and the bone buffer are made together once per device start.
Program g_Program;
GLuint g_BoneBuffer = 0;

// A uniform of the program, which is in use.
void SetInt(GLint location, int value)
{
    kit::draw::SetUniformInts(g_Program.object.id, location, 1, &value);
}

void SetFloat(GLint location, float value)
{
    kit::draw::SetUniformFloats(g_Program.object.id, location, 1, 1, &value);
}

bool EnsureProgram()
{
    if (kit::shade::IsCurrent(g_Program.object))
    {
        return true;
    }
    if (!kit::shade::MakeObjectProgram(&g_Program.object, "skin and effects", kVertexHead, kVertexMain,
                                       kFragmentHead, kFragmentMain))
    {
        return false;
    }
    Program& p = g_Program;
    const GLuint id = p.object.id;
    auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    p.skinned = at("u_Skinned");
    p.pass = at("u_Pass");
    p.envRows = at("u_EnvRows");
    p.envCoef = at("u_EnvCoef");
    p.bumpLight = at("u_BumpLight");
    p.bumpTexel = at("u_BumpTexel");
    p.bumpCoef = at("u_BumpCoef");
    p.atlas = at("u_Atlas");
    p.cells = at("u_Cells");
    p.cellRepeat = at("u_CellRepeat");
    p.atlasTexel = at("u_AtlasTexel");
    const GLuint block = glGetUniformBlockIndex(id, "Bones");
    if (block != GL_INVALID_INDEX)
    {
        glUniformBlockBinding(id, block, kBoneBinding);
    }
    glGenBuffers(1, &g_BoneBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, g_BoneBuffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(float) * 4 * 3 * rpSKINMAXBONES, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return true;
}

using kit::shade::MeshRange;

// Device buffers of one geometry: every morph target's positions (and
// normals), then colours, both texture-coordinate sets, bone indices and
// weights.
struct GeometryData : kit::shade::ObjectBuffers
{
    RwInt32 numTargets;
    RwUInt32 texCoords2Offset; // 0 when none
    RwUInt32 bonesOffset;      // indices (4 bytes a vertex), then weights; 0 when not skinned
    GLuint cellBuffer;         // each vertex's mesh (a byte), for one draw of all meshes; 0 for none
};

// The plug-in slot holding a geometry's device data.
constexpr RwUInt32 kDrawDataID = 0x7FFF0116;

GeometryData** DataSlot(RpGeometry* geometry)
{
    const RwInt32 offset = RpGeometryGetPluginOffset(kDrawDataID);
    return offset < 0 ? nullptr : RWPLUGINOFFSET(GeometryData*, geometry, offset);
}

void FreeData(GeometryData* data)
{
    if (data->cellBuffer && kit::draw::IsGl() && kit::shade::IsCurrent(*data))
    {
        glDeleteBuffers(1, &data->cellBuffer);
    }
    kit::shade::ReleaseNames(data);
    kitobj::Free(data);
}

void* DataConstructor(void* object, RwInt32 offset, RwInt32)
{
    *RWPLUGINOFFSET(GeometryData*, object, offset) = nullptr;
    return object;
}

void* DataDestructor(void* object, RwInt32, RwInt32)
{
    kit::anim::ReleaseGeometryData(static_cast<RpGeometry*>(object));
    return object;
}

// The skin's bone indices for the device: one byte each, an index at or past
// the bones drawn (or the skin's count) given weight 0.
void WriteBones(const RpSkin* skin, RwUInt32 numVertices, RwUInt8* indices, float* weights)
{
    const RwUInt32 limit = std::min<RwUInt32>(skin->boneData.numBones, rpSKINMAXBONES);
    for (RwUInt32 v = 0; v < numVertices; ++v)
    {
        const RwUInt32 packed = skin->vertexMaps.matrixIndices[v];
        const RwMatrixWeights& w = skin->vertexMaps.matrixWeights[v];
        const float source[4] = {w.w0, w.w1, w.w2, w.w3};
        for (int k = 0; k < 4; ++k)
        {
            const RwUInt32 bone = (packed >> (8 * k)) & 0xFFu;
            const bool ok = bone < limit;
            indices[4 * v + k] = ok ? static_cast<RwUInt8>(bone) : 0;
            weights[4 * v + k] = ok ? source[k] : 0.0f;
        }
    }
}

// The device data in the slot, with its vertex array bound: made afresh
// (`*fresh` set) when there is none or an earlier device start made it; null
// when out of memory.
GeometryData* BindData(GeometryData** slot, bool* fresh)
{
    GeometryData*& data = *slot;
    if (data && !kit::shade::IsCurrent(*data))
    {
        // Made on a device that has stopped since.
        kitobj::Free(data->meshes);
        kitobj::Free(data);
        data = nullptr;
    }
    if (!data)
    {
        data = static_cast<GeometryData*>(kitobj::Alloc(sizeof(GeometryData)));
        if (!data)
        {
            return nullptr;
        }
        kit::shade::MakeNames(data);
        *fresh = true;
    }
    glBindVertexArray(data->vao);
    return data;
}

// Each vertex's mesh (the last that names it), for the models drawn in one
// draw; none for a single mesh or more than kMaxCells.
void UploadCells(GeometryData* data, const RpMeshHeader* header, RwUInt32 numVertices)
{
    data->attributesBound = false;
    if (header->numMeshes < 2 || header->numMeshes > kMaxCells)
    {
        return;
    }
    std::vector<RwUInt8> cells(numVertices, 0);
    const RpMesh* meshes = RpMeshHeaderGetMeshes(header);
    for (RwUInt32 m = 0; m < header->numMeshes; ++m)
    {
        for (RwUInt32 i = 0; meshes[m].indices && i < meshes[m].numIndices; ++i)
        {
            if (meshes[m].indices[i] < numVertices)
            {
                cells[meshes[m].indices[i]] = static_cast<RwUInt8>(m);
            }
        }
    }
    if (!data->cellBuffer)
    {
        glGenBuffers(1, &data->cellBuffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, data->cellBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cells.size()), cells.data(), GL_STATIC_DRAW);
}

GeometryData* PrepareGeometry(RpGeometry* geometry, const RpSkin* skin, RwUInt32 changed)
{
    GeometryData** slot = DataSlot(geometry);
    if (!slot)
    {
        return nullptr;
    }
    bool fresh = false;
    GeometryData* data = BindData(slot, &fresh);
    if (!data)
    {
        return nullptr;
    }
    const RwUInt32 n = static_cast<RwUInt32>(geometry->numVertices);
    const bool skinned = skin != nullptr;
    if (fresh || (changed & ~static_cast<RwUInt32>(rpGEOMETRYLOCKPOLYGONS)) || data->numVertices != n ||
        (data->bonesOffset != 0) != skinned)
    {
        const bool normals = (geometry->flags & rpGEOMETRYNORMALS) && geometry->morphTarget[0].normals;
        const size_t v3 = sizeof(RwV3d) * n;
        data->attributesBound = false;
        data->numVertices = n;
        data->numTargets = geometry->numMorphTargets;
        data->normals = normals;
        data->targetBytes = static_cast<RwUInt32>(normals ? 2 * v3 : v3);
        size_t size = static_cast<size_t>(data->targetBytes) * static_cast<size_t>(data->numTargets);
        data->coloursOffset = geometry->preLitLum ? static_cast<RwUInt32>(size) : 0;
        size += geometry->preLitLum ? sizeof(RwRGBA) * n : 0;
        data->texCoordsOffset = geometry->texCoords[0] ? static_cast<RwUInt32>(size) : 0;
        size += geometry->texCoords[0] ? sizeof(RwTexCoords) * n : 0;
        data->texCoords2Offset = geometry->texCoords[1] ? static_cast<RwUInt32>(size) : 0;
        size += geometry->texCoords[1] ? sizeof(RwTexCoords) * n : 0;
        data->bonesOffset = skinned ? static_cast<RwUInt32>(size) : 0;
        size += skinned ? (4 + sizeof(float) * 4) * n : 0;
        auto* staging = static_cast<RwUInt8*>(kitobj::Alloc(size));
        if (!staging)
        {
            return nullptr;
        }
        for (RwInt32 t = 0; t < data->numTargets; ++t)
        {
            const RpMorphTarget& target = geometry->morphTarget[t];
            RwUInt8* out = staging + static_cast<size_t>(data->targetBytes) * static_cast<size_t>(t);
            if (target.verts)
            {
                std::memcpy(out, target.verts, v3);
            }
            if (normals && target.normals)
            {
                std::memcpy(out + v3, target.normals, v3);
            }
        }
        if (geometry->preLitLum)
        {
            std::memcpy(staging + data->coloursOffset, geometry->preLitLum, sizeof(RwRGBA) * n);
        }
        if (geometry->texCoords[0])
        {
            std::memcpy(staging + data->texCoordsOffset, geometry->texCoords[0], sizeof(RwTexCoords) * n);
        }
        if (geometry->texCoords[1])
        {
            std::memcpy(staging + data->texCoords2Offset, geometry->texCoords[1], sizeof(RwTexCoords) * n);
        }
        if (skinned)
        {
            WriteBones(skin, n, staging + data->bonesOffset,
                       reinterpret_cast<float*>(staging + data->bonesOffset + 4 * n));
        }
        glBindBuffer(GL_ARRAY_BUFFER, data->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), staging, GL_STATIC_DRAW);
        kitobj::Free(staging);
    }
    if (fresh || (changed & rpGEOMETRYLOCKPOLYGONS) || data->meshSerial != geometry->mesh->serialNum)
    {
        if (!kit::shade::UploadMeshes(data, geometry->mesh, n))
        {
            return nullptr;
        }
        UploadCells(data, geometry->mesh, n);
    }
    return data;
}

// The shared attributes, then the second texture coordinates (the first when
// none) and the bones.
void BindAttributes(GeometryData* data, RwInt32 start, RwInt32 end)
{
    const RwUInt32 texCoords2 = data->texCoords2Offset ? data->texCoords2Offset : data->texCoordsOffset;
    if (!kit::shade::BindObjectAttributes(data, start, end))
    {
        auto pointer = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        if (texCoords2)
        {
            glEnableVertexAttribArray(kTexCoord2);
            glVertexAttribPointer(kTexCoord2, 2, GL_FLOAT, GL_FALSE, 0, pointer(texCoords2));
        }
        else
        {
            glDisableVertexAttribArray(kTexCoord2);
        }
        if (data->bonesOffset)
        {
            glEnableVertexAttribArray(kBoneIndices);
            glVertexAttribIPointer(kBoneIndices, 4, GL_UNSIGNED_BYTE, 0, pointer(data->bonesOffset));
            glEnableVertexAttribArray(kBoneWeights);
            glVertexAttribPointer(kBoneWeights, 4, GL_FLOAT, GL_FALSE, 0,
                                  pointer(data->bonesOffset + 4 * static_cast<size_t>(data->numVertices)));
        }
        else
        {
            glDisableVertexAttribArray(kBoneIndices);
            glDisableVertexAttribArray(kBoneWeights);
        }
        if (data->cellBuffer)
        {
            glBindBuffer(GL_ARRAY_BUFFER, data->cellBuffer);
            glEnableVertexAttribArray(kCell);
            glVertexAttribIPointer(kCell, 1, GL_UNSIGNED_BYTE, 0, nullptr);
        }
        else
        {
            glDisableVertexAttribArray(kCell);
        }
    }
    if (!data->cellBuffer)
    {
        glVertexAttribI4ui(kCell, 0, 0, 0, 0);
    }
    if (!texCoords2)
    {
        glVertexAttrib4f(kTexCoord2, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (!data->bonesOffset)
    {
        glVertexAttribI4ui(kBoneIndices, 0, 0, 0, 0);
        glVertexAttrib4f(kBoneWeights, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Uniforms shared by every pass of one object; the lighting ones only for a
// geometry (a world sector draws only effect passes).
void SetObjectUniforms(RwCamera* camera, const RpGeometry* geometry, const RwMatrix* model, bool skinned,
                       float morph)
{
    kit::shade::ObjectSetup setup;
    setup.model = model;
    setup.lit = geometry && (geometry->flags & rpGEOMETRYLIGHT) != 0;
    setup.prelit = geometry && geometry->preLitLum;
    setup.modulate = geometry && (geometry->flags & rpGEOMETRYMODULATEMATERIALCOLOR);
    setup.morph = morph;
    setup.lightFlag = rpLIGHTLIGHTATOMICS;
    kit::shade::SetObjectUniforms(g_Program.object, camera, setup);
    SetInt(g_Program.skinned, skinned ? 1 : 0);
}

// Bone matrices (inverse bind matrix, then the node's matrix) as rows.
void UploadBones(const RpSkin* skin, RpHAnimHierarchy* hierarchy)
{
    static float rows[rpSKINMAXBONES * 12];
    const RwUInt32 count = std::min<RwUInt32>(skin->boneData.numBones, rpSKINMAXBONES);
    const RwMatrix* nodes = hierarchy ? hierarchy->pMatrixArray : nullptr;
    const RwUInt32 numNodes = hierarchy ? static_cast<RwUInt32>(hierarchy->numNodes) : 0;
    for (RwUInt32 b = 0; b < count; ++b)
    {
        RwMatrix bone = skin->boneData.invBoneToSkinMat[b];
        if (nodes && b < numNodes)
        {
            RwMatrixMultiply(&bone, &skin->boneData.invBoneToSkinMat[b], &nodes[b]);
        }
        else
        {
            RwMatrixSetIdentity(&bone);
        }
        float* r = rows + 12 * b;
        const float values[12] = {bone.right.x, bone.up.x, bone.at.x, bone.pos.x,
                                  bone.right.y, bone.up.y, bone.at.y, bone.pos.y,
                                  bone.right.z, bone.up.z, bone.at.z, bone.pos.z};
        std::memcpy(r, values, sizeof(values));
    }
    glBindBuffer(GL_UNIFORM_BUFFER, g_BoneBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(float) * 12 * count), rows);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, kBoneBinding, g_BoneBuffer);
}

using kit::shade::SetState;
using kit::shade::SetTexture;

using kit::shade::DrawRange;

// The rows of the frame the environment is seen from (the camera's when the
// effect names none), for the normal's reflection.
void SetEnvRows(const RpMatFXEnvMapData& env, RwCamera* camera)
{
    RwFrame* frame = env.frame ? env.frame : RwCameraGetFrame(camera);
    RwV3d right{1.0f, 0.0f, 0.0f};
    RwV3d up{0.0f, 1.0f, 0.0f};
    RwV3d at{0.0f, 0.0f, 1.0f};
    if (frame)
    {
        const RwMatrix* m = RwFrameGetLTM(frame);
        RwV3dNormalize(&right, &m->right);
        RwV3dNormalize(&up, &m->up);
        RwV3dNormalize(&at, &m->at);
    }
    const float rows[9] = {right.x, up.x, at.x, right.y, up.y, at.y, right.z, up.z, at.z};
    kit::draw::SetUniformMatrix(g_Program.object.id, g_Program.envRows, 3, rows);
}

// The effect passes of one mesh's material; the caller restores the states.
void DrawEffectPasses(RwCamera* camera, const MeshRange& range, bool hasTexCoords)
{
    const RpMatFXMaterialData* fx = RpMatFXMaterialGetData(range.material);
    if (!fx || range.numIndices == 0)
    {
        return;
    }
    const Program& p = g_Program;
    for (const RpMatFXEffectSlot& slot : fx->slots)
    {
        if (slot.effectType == rpMATFXEFFECTENVMAP && slot.env.texture)
        {
            SetTexture(slot.env.texture);
            SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            SetState(rwRENDERSTATEZWRITEENABLE, 0);
            SetState(rwRENDERSTATESRCBLEND, slot.env.useFrameBufferAlpha ? rwBLENDDESTALPHA : rwBLENDONE);
            SetState(rwRENDERSTATEDESTBLEND, rwBLENDONE);
            glUseProgram(p.object.id);
            const bool textured = kit::draw::ApplyRenderStates();
            kit::draw::SetFinishUniforms(p.object.id);
            SetInt(p.object.textured, textured ? 1 : 0);
            SetInt(p.pass, kPassEnvironment);
            SetFloat(p.envCoef, slot.env.coef);
            SetEnvRows(slot.env, camera);
            DrawRange(range);
        }
        else if (slot.effectType == rpMATFXEFFECTBUMPMAP && slot.bump.bumpTexture && hasTexCoords)
        {
            SetTexture(slot.bump.bumpTexture);
            SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            SetState(rwRENDERSTATEZWRITEENABLE, 0);
            SetState(rwRENDERSTATESRCBLEND, rwBLENDDESTCOLOR);
            SetState(rwRENDERSTATEDESTBLEND, rwBLENDSRCCOLOR);
            glUseProgram(p.object.id);
            kit::draw::ApplyRenderStates();
            SetInt(p.pass, kPassBump);
            // Toward the light: against the at axis of the bump frame, or of
            // the camera (light from the viewer).
            RwFrame* frame = slot.bump.frame ? slot.bump.frame : RwCameraGetFrame(camera);
            RwV3d toLight{0.0f, 0.0f, -1.0f};
            if (frame)
            {
                RwV3dNormalize(&toLight, &RwFrameGetLTM(frame)->at);
                RwV3dNegate(&toLight, &toLight);
            }
            const float towardLight[3] = {toLight.x, toLight.y, toLight.z};
            kit::draw::SetUniformFloats(p.object.id, p.bumpLight, 3, 1, towardLight);
            RwRaster* raster = RwTextureGetRaster(slot.bump.bumpTexture);
            const RwInt32 width = raster ? RwRasterGetWidth(raster) : 0;
            SetFloat(p.bumpTexel, width > 0 ? 1.0f / static_cast<float>(width) : 0.0f);
            SetFloat(p.bumpCoef, slot.bump.coef);
            DrawRange(range);
        }
        else if (slot.effectType == rpMATFXEFFECTDUAL && slot.dual.texture && hasTexCoords)
        {
            SetTexture(slot.dual.texture);
            SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
            SetState(rwRENDERSTATEZWRITEENABLE, 0);
            SetState(rwRENDERSTATESRCBLEND, slot.dual.srcBlendMode);
            SetState(rwRENDERSTATEDESTBLEND, slot.dual.dstBlendMode);
            glUseProgram(p.object.id);
            const bool textured = kit::draw::ApplyRenderStates();
            kit::draw::SetFinishUniforms(p.object.id);
            SetInt(p.object.textured, textured ? 1 : 0);
            SetInt(p.pass, kPassDual);
            DrawRange(range);
        }
    }
}

// Records the effect passes a mesh's material adds.
void RecordEffectPasses(RwCamera* camera, const RpMesh& mesh, RwInt32 numVertices, RwUInt32 headerFlags,
                        bool hasTexCoords)
{
    const RpMatFXMaterialData* fx = RpMatFXMaterialGetData(mesh.material);
    if (!fx)
    {
        return;
    }
    const RwPrimitiveType primitive = kit::shade::MeshPrimitive(headerFlags);
    for (const RpMatFXEffectSlot& slot : fx->slots)
    {
        RwTexture* texture = nullptr;
        if (slot.effectType == rpMATFXEFFECTENVMAP)
        {
            texture = slot.env.texture;
        }
        else if (slot.effectType == rpMATFXEFFECTDUAL && hasTexCoords)
        {
            texture = slot.dual.texture;
        }
        else if (slot.effectType == rpMATFXEFFECTBUMPMAP && hasTexCoords)
        {
            texture = slot.bump.bumpTexture;
        }
        if (texture)
        {
            kit::draw::RecordDraw(kit::draw::DrawRecord{kit::draw::DrawKind::Mesh, primitive, numVertices,
                                                        static_cast<RwInt32>(mesh.numIndices),
                                                        RwTextureGetRaster(texture), camera, 0});
        }
    }
}

void RecordEffects(RwCamera* camera, const RpMeshHeader* header, RwInt32 numVertices, bool hasTexCoords)
{
    const RpMesh* mesh = RpMeshHeaderGetMeshes(header);
    for (RwUInt32 i = 0; i < header->numMeshes; ++i)
    {
        RecordEffectPasses(camera, mesh[i], numVertices, header->flags, hasTexCoords);
    }
}

// One draw of a model's meshes: each mesh's texture, its cell in the atlas
// (the corner of its border, texels) and the textures' sampling.
struct CellPlan
{
    RwUInt32 count = 0;
    RwRaster* rasters[kMaxCells] = {};
    int x[kMaxCells] = {};
    int y[kMaxCells] = {};
    int height = 0; // the atlas's (a power of two); its width is kAtlasEdge
    RwTextureFilterMode filter = rwFILTERLINEAR;
    RwTextureAddressMode u = rwTEXTUREADDRESSWRAP;
    RwTextureAddressMode v = rwTEXTUREADDRESSWRAP;
};

bool Addressable(RwTextureAddressMode mode)
{
    return mode == rwTEXTUREADDRESSWRAP || mode == rwTEXTUREADDRESSCLAMP;
}

// Whether the geometry's meshes can be drawn in one draw, as CellPlan
// tells: two to kMaxCells triangle lists, each with vertices of its own, in
// materials alike but for their textures (each a texture raster of at most
// kAtlasEdge - 2 texels a side with its pixels kept, sampled without
// mip-maps, addressed and blended alike), without material effects, whose
// textures fit one atlas.
bool PlanCells(const RpGeometry* geometry, CellPlan* plan)
{
    const RpMeshHeader* header = geometry->mesh;
    if (!header || header->numMeshes < 2 || header->numMeshes > kMaxCells || !geometry->texCoords[0] ||
        kit::shade::MeshPrimitive(header->flags) != rwPRIMTYPETRILIST)
    {
        return false;
    }
    const RpMesh* meshes = RpMeshHeaderGetMeshes(header);
    const RpMaterial* first = meshes[0].material;
    RwUInt32 low[kMaxCells];
    RwUInt32 high[kMaxCells];
    RwUInt32 order[kMaxCells];
    plan->count = header->numMeshes;
    for (RwUInt32 i = 0; i < plan->count; ++i)
    {
        const RpMaterial* material = meshes[i].material;
        const RwTexture* texture = material ? material->texture : nullptr;
        RwRaster* raster = texture ? RwTextureGetRaster(texture) : nullptr;
        const kit::RasterStore* store = raster && raster->parent == raster ? raster->store : nullptr;
        if (!store || (!store->levels[0] && !(store->releasedLevels & 1u)) ||
            (raster->cType != rwRASTERTYPETEXTURE && raster->cType != rwRASTERTYPENORMAL) ||
            raster->width + 2 > kAtlasEdge || raster->height + 2 > kAtlasEdge ||
            std::memcmp(&material->color, &first->color, sizeof(RwRGBA)) != 0 ||
            std::memcmp(&material->surfaceProps, &first->surfaceProps, sizeof(RwSurfaceProperties)) != 0 ||
            RpMatFXMaterialGetEffects(material) != rpMATFXEFFECTNULL)
        {
            return false;
        }
        const RwTextureFilterMode filter = RwTextureGetFilterMode(texture);
        const RwTextureAddressMode u = RwTextureGetAddressingU(texture);
        const RwTextureAddressMode v = RwTextureGetAddressingV(texture);
        if (i == 0)
        {
            plan->filter = filter;
            plan->u = u;
            plan->v = v;
        }
        else if (filter != plan->filter || u != plan->u || v != plan->v ||
                 store->alpha != plan->rasters[0]->store->alpha)
        {
            return false;
        }
        if ((filter != rwFILTERNEAREST && filter != rwFILTERLINEAR) || !Addressable(u) || !Addressable(v))
        {
            return false;
        }
        plan->rasters[i] = raster;
        low[i] = ~0u;
        high[i] = 0;
        for (RwUInt32 k = 0; meshes[i].indices && k < meshes[i].numIndices; ++k)
        {
            low[i] = std::min<RwUInt32>(low[i], meshes[i].indices[k]);
            high[i] = std::max<RwUInt32>(high[i], meshes[i].indices[k]);
        }
        for (RwUInt32 j = 0; j < i; ++j)
        {
            if (low[i] <= high[j] && low[j] <= high[i])
            {
                return false;
            }
        }
        order[i] = i;
    }
    // Shelves of cells, the tallest first.
    std::sort(order, order + plan->count,
              [&](RwUInt32 a, RwUInt32 b) { return plan->rasters[a]->height > plan->rasters[b]->height; });
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (RwUInt32 k = 0; k < plan->count; ++k)
    {
        const RwRaster* raster = plan->rasters[order[k]];
        const int w = raster->width + 2;
        const int h = raster->height + 2;
        if (x + w > kAtlasEdge)
        {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        if (y + h > kAtlasEdge)
        {
            return false;
        }
        plan->x[order[k]] = x;
        plan->y[order[k]] = y;
        x += w;
        shelf = std::max(shelf, h);
    }
    plan->height = 1;
    while (plan->height < y + shelf)
    {
        plan->height <<= 1;
    }
    return true;
}

// An atlas of the textures of one plan, as they were when it was made.
struct Atlas
{
    RwUInt32 count = 0;
    const RwRaster* rasters[kMaxCells] = {};
    uint64_t versions[kMaxCells] = {};
    RwTextureFilterMode filter = rwFILTERLINEAR;
    RwTextureAddressMode u = rwTEXTUREADDRESSWRAP;
    RwTextureAddressMode v = rwTEXTUREADDRESSWRAP;
    GLuint texture = 0;
    unsigned generation = 0;
    uint64_t lastUse = 0;
};

std::vector<Atlas> g_Atlases;
uint64_t g_AtlasUses = 0;

bool Matches(const Atlas& atlas, const CellPlan& plan)
{
    if (atlas.count != plan.count || atlas.filter != plan.filter || atlas.u != plan.u || atlas.v != plan.v)
    {
        return false;
    }
    for (RwUInt32 i = 0; i < plan.count; ++i)
    {
        if (atlas.rasters[i] != plan.rasters[i] || atlas.versions[i] != plan.rasters[i]->store->version)
        {
            return false;
        }
    }
    return true;
}

// A raster's texels with a border one texel wide that repeats the far
// edges (or extends the near ones where clamped): (w + 2) x (h + 2) RGBA.
bool BorderedTexels(RwRaster* raster, bool repeatU, bool repeatV, std::vector<RwUInt8>* out)
{
    const kit::RasterStore* store = raster->store;
    const int w = raster->width;
    const int h = raster->height;
    std::vector<RwUInt8> rgba(static_cast<size_t>(w) * h * 4);
    if (!kit::RasterTopLevelRgba(raster, rgba.data()))
    {
        return false;
    }
    const bool opaque =
        store->layout == kit::pixels::Layout::X8R8G8B8 || store->layout == kit::pixels::Layout::X1R5G5B5 ||
        store->layout == kit::pixels::Layout::R5G6B5 || store->layout == kit::pixels::Layout::L8;
    out->resize(static_cast<size_t>(w + 2) * (h + 2) * 4);
    for (int y = -1; y <= h; ++y)
    {
        const int sy = y < 0 ? (repeatV ? h - 1 : 0) : (y == h ? (repeatV ? 0 : h - 1) : y);
        for (int x = -1; x <= w; ++x)
        {
            const int sx = x < 0 ? (repeatU ? w - 1 : 0) : (x == w ? (repeatU ? 0 : w - 1) : x);
            const RwUInt8* from = &rgba[(static_cast<size_t>(sy) * w + sx) * 4];
            RwUInt8* to = &(*out)[(static_cast<size_t>(y + 1) * (w + 2) + (x + 1)) * 4];
            std::memcpy(to, from, 4);
            to[3] = opaque ? 255 : to[3];
        }
    }
    return true;
}

// The atlas of the plan, made when none holds its textures as they are;
// null when it cannot be made.
const Atlas* FindAtlas(const CellPlan& plan)
{
    const unsigned generation = kit::draw::DeviceGeneration();
    g_Atlases.erase(std::remove_if(g_Atlases.begin(), g_Atlases.end(),
                                   [&](const Atlas& a) { return a.generation != generation; }),
                    g_Atlases.end());
    for (Atlas& atlas : g_Atlases)
    {
        if (Matches(atlas, plan))
        {
            atlas.lastUse = ++g_AtlasUses;
            return &atlas;
        }
    }
    if (g_Atlases.size() >= kMaxAtlases)
    {
        auto oldest = std::min_element(g_Atlases.begin(), g_Atlases.end(),
                                       [](const Atlas& a, const Atlas& b) { return a.lastUse < b.lastUse; });
        glDeleteTextures(1, &oldest->texture);
        g_Atlases.erase(oldest);
    }
    Atlas atlas;
    atlas.count = plan.count;
    atlas.filter = plan.filter;
    atlas.u = plan.u;
    atlas.v = plan.v;
    atlas.generation = generation;
    glGenTextures(1, &atlas.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasEdge, plan.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const GLint filter = plan.filter == rwFILTERNEAREST ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    std::vector<RwUInt8> texels;
    for (RwUInt32 i = 0; i < plan.count; ++i)
    {
        RwRaster* raster = plan.rasters[i];
        if (!BorderedTexels(raster, plan.u == rwTEXTUREADDRESSWRAP, plan.v == rwTEXTUREADDRESSWRAP, &texels))
        {
            glDeleteTextures(1, &atlas.texture);
            return nullptr;
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, plan.x[i], plan.y[i], raster->width + 2, raster->height + 2,
                        GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        kit::draw::CountTextureUpload();
        atlas.rasters[i] = raster;
        atlas.versions[i] = raster->store->version;
    }
    atlas.lastUse = ++g_AtlasUses;
    g_Atlases.push_back(atlas);
    return &g_Atlases.back();
}

// The base pass of every mesh in one draw through the plan's atlas; false
// (nothing drawn) when the meshes do not lie one after another in the index
// buffer or the atlas cannot be made.
bool DrawMeshesInOne(const RpGeometry* geometry, const GeometryData& data, const CellPlan& plan,
                     bool hasTexCoords)
{
    for (RwUInt32 i = 1; i < data.numMeshes; ++i)
    {
        if (data.meshes[i].firstIndex != data.meshes[i - 1].firstIndex + data.meshes[i - 1].numIndices)
        {
            return false;
        }
    }
    if (data.numMeshes != plan.count || !data.cellBuffer)
    {
        return false;
    }
    const Atlas* atlas = FindAtlas(plan);
    if (!atlas)
    {
        return false;
    }
    const Program& p = g_Program;
    // The first mesh's material sets the states; the atlas takes its
    // texture's place.
    kit::shade::ApplyMaterial(p.object, data.meshes[0].material, hasTexCoords, geometry->surfaceProps);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas->texture);
    float cells[kMaxCells * 4] = {};
    for (RwUInt32 i = 0; i < plan.count; ++i)
    {
        cells[i * 4] = static_cast<float>(plan.x[i]);
        cells[i * 4 + 1] = static_cast<float>(plan.y[i]);
        cells[i * 4 + 2] = static_cast<float>(plan.rasters[i]->width);
        cells[i * 4 + 3] = static_cast<float>(plan.rasters[i]->height);
    }
    kit::draw::SetUniformFloats(p.object.id, p.cells, 4, static_cast<int>(kMaxCells), cells);
    const float repeat[2] = {plan.u == rwTEXTUREADDRESSWRAP ? 1.0f : 0.0f,
                             plan.v == rwTEXTUREADDRESSWRAP ? 1.0f : 0.0f};
    kit::draw::SetUniformFloats(p.object.id, p.cellRepeat, 2, 1, repeat);
    const float texel[2] = {1.0f / static_cast<float>(kAtlasEdge), 1.0f / static_cast<float>(plan.height)};
    kit::draw::SetUniformFloats(p.object.id, p.atlasTexel, 2, 1, texel);
    SetInt(p.atlas, 1);
    SetInt(p.pass, kPassBase);
    const RwUInt32 count = data.meshes[data.numMeshes - 1].firstIndex +
                           data.meshes[data.numMeshes - 1].numIndices - data.meshes[0].firstIndex;
    DrawRange(MeshRange{data.meshes[0].firstIndex, count, data.meshes[0].primitive, data.meshes[0].material});
    SetInt(p.atlas, 0);
    return true;
}

// Draws the meshes: the base pass of a skinned atomic (when `base`), then the
// effect passes when `effects`. The caller's render states are put back.
void DrawMeshes(RwCamera* camera, const RpGeometry* geometry, const GeometryData& data, bool base,
                bool effects)
{
    const kit::draw::RenderStates saved = kit::draw::GetRenderStates();
    const Program& p = g_Program;
    const bool hasTexCoords = data.texCoordsOffset != 0;
    CellPlan plan;
    if (base && geometry && !effects && PlanCells(geometry, &plan) &&
        DrawMeshesInOne(geometry, data, plan, hasTexCoords))
    {
        base = false;
    }
    if (base && geometry)
    {
        for (RwUInt32 i = 0; i < data.numMeshes; ++i)
        {
            const MeshRange& range = data.meshes[i];
            if (range.numIndices == 0)
            {
                continue;
            }
            kit::shade::ApplyMaterial(p.object, range.material, hasTexCoords, geometry->surfaceProps);
            SetInt(p.pass, kPassBase);
            DrawRange(range);
        }
    }
    if (effects)
    {
        for (RwUInt32 i = 0; i < data.numMeshes; ++i)
        {
            DrawEffectPasses(camera, data.meshes[i], hasTexCoords);
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, saved.textureRaster);
            SetState(rwRENDERSTATEVERTEXALPHAENABLE, saved.vertexAlpha);
            SetState(rwRENDERSTATEZWRITEENABLE, saved.zWrite);
            SetState(rwRENDERSTATESRCBLEND, saved.srcBlend);
            SetState(rwRENDERSTATEDESTBLEND, saved.destBlend);
        }
    }
    glBindVertexArray(0);
    kit::shade::RestoreTextureStates(saved);
}

bool HasEffects(const RpMeshHeader* header)
{
    const RpMesh* mesh = RpMeshHeaderGetMeshes(header);
    for (RwUInt32 i = 0; i < header->numMeshes; ++i)
    {
        if (RpMatFXMaterialGetEffects(mesh[i].material) != rpMATFXEFFECTNULL)
        {
            return true;
        }
    }
    return false;
}

RwInt32 SectorDataOffset()
{
    return RpWorldSectorGetPluginOffset(kDrawDataID);
}

// Device buffers of a world sector for its effect passes: positions and
// normals, then both texture-coordinate sets.
GeometryData* PrepareSector(RpWorldSector* sector)
{
    const RwInt32 offset = SectorDataOffset();
    if (offset < 0)
    {
        return nullptr;
    }
    bool fresh = false;
    GeometryData* data = BindData(RWPLUGINOFFSET(GeometryData*, sector, offset), &fresh);
    if (!data)
    {
        return nullptr;
    }
    const RwUInt32 n = sector->numVertices;
    if (fresh || sector->lockedSinceLastInst || data->numVertices != n)
    {
        const size_t v3 = sizeof(RwV3d) * n;
        data->attributesBound = false;
        data->numVertices = n;
        data->numTargets = 1;
        data->normals = sector->normals != nullptr;
        data->targetBytes = static_cast<RwUInt32>(data->normals ? 2 * v3 : v3);
        size_t size = data->targetBytes;
        data->coloursOffset = 0;
        data->texCoordsOffset = sector->texCoords[0] ? static_cast<RwUInt32>(size) : 0;
        size += sector->texCoords[0] ? sizeof(RwTexCoords) * n : 0;
        data->texCoords2Offset = sector->texCoords[1] ? static_cast<RwUInt32>(size) : 0;
        size += sector->texCoords[1] ? sizeof(RwTexCoords) * n : 0;
        data->bonesOffset = 0;
        auto* staging = static_cast<RwUInt8*>(kitobj::Alloc(size));
        if (!staging)
        {
            return nullptr;
        }
        std::memcpy(staging, sector->vertices, v3);
        if (data->normals)
        {
            auto* normals = reinterpret_cast<RwV3d*>(staging + v3);
            for (RwUInt32 i = 0; i < n; ++i)
            {
                const RpVertexNormal& packed = sector->normals[i];
                normals[i] = RwV3d{packed.x / 128.0f, packed.y / 128.0f, packed.z / 128.0f};
            }
        }
        if (sector->texCoords[0])
        {
            std::memcpy(staging + data->texCoordsOffset, sector->texCoords[0], sizeof(RwTexCoords) * n);
        }
        if (sector->texCoords[1])
        {
            std::memcpy(staging + data->texCoords2Offset, sector->texCoords[1], sizeof(RwTexCoords) * n);
        }
        glBindBuffer(GL_ARRAY_BUFFER, data->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), staging, GL_STATIC_DRAW);
        kitobj::Free(staging);
    }
    if (fresh || sector->lockedSinceLastInst || data->meshSerial != sector->mesh->serialNum)
    {
        if (!kit::shade::UploadMeshes(data, sector->mesh, n))
        {
            return nullptr;
        }
    }
    return data;
}

void* SectorDataDestructor(void* object, RwInt32 offset, RwInt32)
{
    GeometryData*& data = *RWPLUGINOFFSET(GeometryData*, object, offset);
    if (data)
    {
        FreeData(data);
        data = nullptr;
    }
    return object;
}

// Makes the skin's bone reaches (RpSkin::boneReach) from the geometry's
// bind-pose vertices; false when the skin cannot be culled.
bool MakeBoneReach(RpSkin* skin, const RpGeometry* geometry)
{
    if (skin->boneReachState != 0)
    {
        return skin->boneReachState > 0;
    }
    skin->boneReachState = -1;
    const RwUInt32 limit = std::min<RwUInt32>(skin->boneData.numBones, rpSKINMAXBONES);
    const RwV3d* verts = geometry->morphTarget[0].verts;
    if (limit == 0 || !verts || !skin->boneData.invBoneToSkinMat || !skin->vertexMaps.matrixWeights)
    {
        return false;
    }
    auto* reach = static_cast<RwReal*>(RwMalloc(sizeof(RwReal) * limit));
    if (!reach)
    {
        return false;
    }
    std::fill(reach, reach + limit, 0.0f);
    for (RwInt32 v = 0; v < skin->numVertices; ++v)
    {
        const RwUInt32 packed = skin->vertexMaps.matrixIndices[v];
        const RwMatrixWeights& w = skin->vertexMaps.matrixWeights[v];
        const float weights[4] = {w.w0, w.w1, w.w2, w.w3};
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            const RwUInt32 bone = (packed >> (8 * k)) & 0xFFu;
            if (weights[k] == 0.0f || bone >= limit)
            {
                continue;
            }
            // Only a blend of the bones' own placings (weights of one sum)
            // stays within their reaches.
            if (weights[k] < 0.0f)
            {
                sum = -1.0f;
                break;
            }
            sum += weights[k];
            RwV3d local;
            RwV3dTransformPoint(&local, &verts[v], &skin->boneData.invBoneToSkinMat[bone]);
            reach[bone] = std::max(reach[bone], RwV3dLength(&local));
        }
        if (std::fabs(sum - 1.0f) > 1e-3f)
        {
            RwFree(reach);
            return false;
        }
    }
    if (skin->boneReach)
    {
        RwFree(skin->boneReach);
    }
    skin->boneReach = reach;
    skin->boneReachState = 1;
    return true;
}

// The most the matrix's 3 x 3 part lengthens a vector: the square root of a
// bound (the largest row sum of the columns' Gram matrix) on its largest
// eigenvalue; the longest column for a rotation with a uniform scale.
RwReal Stretch(const RwMatrix& m)
{
    const RwV3d* columns[3] = {&m.right, &m.up, &m.at};
    RwReal most = 0.0f;
    for (const RwV3d* a : columns)
    {
        RwReal row = 0.0f;
        for (const RwV3d* b : columns)
        {
            row += std::fabs(RwV3dDotProduct(a, b));
        }
        most = std::max(most, row);
    }
    return std::sqrt(most);
}

// Whether the camera may see the skinned atomic as its bones place it: each
// vertex lies within its bones' reaches of their posed origins, so the
// sphere around every bone's origin (of its reach, times its stretch) holds
// the skin; one sphere around those is tested against the view. True when
// it cannot be told.
bool CameraMaySeeSkin(RwCamera* camera, RpAtomic* atomic, RpSkin* skin, const RpHAnimHierarchy* hierarchy,
                      const RwMatrix* model)
{
    const RwUInt32 limit = std::min<RwUInt32>(skin->boneData.numBones, rpSKINMAXBONES);
    if (!hierarchy->pMatrixArray || static_cast<RwUInt32>(hierarchy->numNodes) < limit ||
        !MakeBoneReach(skin, atomic->geometry))
    {
        return true;
    }
    const RwReal modelStretch = model ? Stretch(*model) : 1.0f;
    RwV3d low{0.0f, 0.0f, 0.0f};
    RwV3d high{0.0f, 0.0f, 0.0f};
    bool any = false;
    for (RwUInt32 b = 0; b < limit; ++b)
    {
        const RwMatrix& node = hierarchy->pMatrixArray[b];
        RwV3d centre = node.pos;
        if (model)
        {
            RwV3dTransformPoint(&centre, &node.pos, model);
        }
        const RwReal radius = skin->boneReach[b] * Stretch(node) * modelStretch;
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) ||
            !std::isfinite(radius))
        {
            return true;
        }
        const RwV3d lo{centre.x - radius, centre.y - radius, centre.z - radius};
        const RwV3d hi{centre.x + radius, centre.y + radius, centre.z + radius};
        low = any ? RwV3d{std::min(low.x, lo.x), std::min(low.y, lo.y), std::min(low.z, lo.z)} : lo;
        high = any ? RwV3d{std::max(high.x, hi.x), std::max(high.y, hi.y), std::max(high.z, hi.z)} : hi;
        any = true;
    }
    RwSphere sphere;
    sphere.center = RwV3d{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
    const RwV3d half{(high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f};
    sphere.radius = RwV3dLength(&half);
    return RwCameraFrustumTestSphere(camera, &sphere) != rwSPHEREOUTSIDE;
}

RpAtomic* DrawMatFX(RpAtomic* atomic)
{
    return kit::anim::DrawAtomic(atomic);
}

} // namespace

namespace kit::anim
{

const AtomicPipeline kMatFXPipeline = {rpMATFXEFFECTMAX, DrawMatFX};

RpAtomic* DrawAtomic(RpAtomic* atomic)
{
    RpGeometry* geometry = atomic->geometry;
    RwCamera* camera = kit::draw::CurrentCamera();
    if (!geometry || !geometry->mesh || geometry->numVertices == 0 || !camera)
    {
        return atomic;
    }
    RpSkin* skin = RpSkinGeometryGetSkin(geometry);
    RpHAnimHierarchy* hierarchy = RpSkinAtomicGetHAnimHierarchy(atomic);
    const bool skinned = skin && hierarchy && skin->vertexMaps.matrixIndices &&
                         skin->numVertices == geometry->numVertices &&
                         RpGeometryGetPluginOffset(kDrawDataID) >= 0;
    const bool effects = RpMatFXAtomicQueryEffects(atomic) && HasEffects(geometry->mesh);
    const RwUInt32 changed = geometry->lockedSinceLastInst;
    if (!skinned)
    {
        RpAtomic* drawn = kitobj::DrawAtomic(atomic);
        if (!drawn || !effects || !kitobj::CameraSeesSphere(RpAtomicGetWorldBoundingSphere(atomic)))
        {
            return drawn;
        }
    }
    RwFrame* frame = RpAtomicGetFrame(atomic);
    // World-space bone matrices already place the skin.
    const bool framed = frame && (!skinned || (hierarchy->flags & rpHANIMHIERARCHYLOCALSPACEMATRICES));
    const RwMatrix* model = framed ? RwFrameGetLTM(frame) : nullptr;
    if (skinned && !CameraMaySeeSkin(camera, atomic, skin, hierarchy, model))
    {
        return atomic;
    }
    const bool hasTexCoords = geometry->texCoords[0] != nullptr;
    if (skinned)
    {
        kit::shade::RecordMeshes(camera, geometry->mesh, geometry->numVertices, hasTexCoords);
    }
    if (effects)
    {
        RecordEffects(camera, geometry->mesh, geometry->numVertices, hasTexCoords);
    }
    if (!kit::draw::IsGl())
    {
        return atomic;
    }
    kit::draw::DrawKept();
    GeometryData* data = nullptr;
    if (!EnsureProgram() || !(data = PrepareGeometry(geometry, skinned ? skin : nullptr, changed)))
    {
        return nullptr;
    }
    if (skinned)
    {
        geometry->lockedSinceLastInst = 0;
    }
    const RpInterpolator& in = atomic->interpolator;
    const RwInt32 last = geometry->numMorphTargets - 1;
    const RwInt32 start = std::clamp<RwInt32>(in.startMorphTarget, 0, last);
    const RwInt32 end = std::clamp<RwInt32>(in.endMorphTarget, 0, last);
    const float morph = (skinned || start == end) ? 0.0f : std::clamp(in.position * in.recipTime, 0.0f, 1.0f);
    SetObjectUniforms(camera, geometry, model, skinned, morph);
    if (skinned)
    {
        UploadBones(skin, hierarchy);
    }
    glBindVertexArray(data->vao);
    BindAttributes(data, skinned ? 0 : start, skinned ? 0 : end);
    DrawMeshes(camera, geometry, *data, skinned, effects);
    return atomic;
}

RpWorldSector* DrawSectorEffects(RpWorldSector* sector)
{
    RwCamera* camera = kit::draw::CurrentCamera();
    if (!camera || !sector->mesh || sector->numVertices == 0 || !sector->vertices ||
        !RpMatFXWorldSectorQueryEffects(sector) || !HasEffects(sector->mesh))
    {
        return sector;
    }
    RecordEffects(camera, sector->mesh, sector->numVertices, sector->texCoords[0] != nullptr);
    if (!kit::draw::IsGl())
    {
        return sector;
    }
    kit::draw::DrawKept();
    GeometryData* data = nullptr;
    if (!EnsureProgram() || !(data = PrepareSector(sector)))
    {
        return nullptr;
    }
    SetObjectUniforms(camera, nullptr, nullptr, false, 0.0f);
    glBindVertexArray(data->vao);
    BindAttributes(data, 0, 0);
    DrawMeshes(camera, nullptr, *data, false, true);
    return sector;
}

void ReleaseGeometryData(RpGeometry* geometry)

{
    GeometryData** slot = DataSlot(geometry);
    if (slot && *slot)
    {
        FreeData(*slot);
        *slot = nullptr;
    }
}

bool AttachSectorDrawData()
{
    return SectorDataOffset() >= 0 ||
           RpWorldSectorRegisterPlugin(sizeof(GeometryData*), kDrawDataID, DataConstructor,
                                       SectorDataDestructor, nullptr) >= 0;
}

bool AttachDrawData()
{
    return RpGeometryGetPluginOffset(kDrawDataID) >= 0 ||
           RpGeometryRegisterPlugin(sizeof(GeometryData*), kDrawDataID, DataConstructor, DataDestructor,
                                    nullptr) >= 0;
}

} // namespace kit::anim
