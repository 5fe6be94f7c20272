// Private: what the GL drawing of atomics, world sectors, skins and material
// effects shares: the device buffers of a geometry or sector and their mesh
// ranges, the vertex lighting of the fixed-function pipeline (see light.h) in
// GLSL, the programs built around it and their uniforms, the lights gathered
// from the camera's world, and the material's texture and colour for a mesh's
// own pass. GL names are kept per device start (kit::draw::DeviceGeneration).
#pragma once

#include <epoxy/gl.h>

#include "platform/kit/objects_internal.h"
#include "platform/kit/rw_draw.h"

namespace kit::shade
{

// Vertex attribute locations every object program declares.
enum ObjectAttribute : GLuint
{
    kPosition0 = 0,
    kNormal0 = 1,
    kColour = 2,
    kTexCoord = 3,
    kPosition1 = 4,
    kNormal1 = 5,
};

// A mesh's run of an index buffer.
struct MeshRange
{
    RwUInt32 firstIndex;
    RwUInt32 numIndices;
    GLenum primitive;
    RpMaterial* material;
};

// Device buffers of one geometry or world sector: a vertex buffer starting
// with every morph target's block of positions (then normals), and an index
// buffer holding its meshes.
struct ObjectBuffers
{
    GLuint vao;
    GLuint vbo;
    GLuint ibo;
    unsigned generation; // the device start that made the names above
    RwUInt32 numVertices;
    RwUInt32 targetBytes; // per morph target: positions, then normals when present
    bool normals;
    RwUInt32 coloursOffset;   // 0 when none
    RwUInt32 texCoordsOffset; // 0 when none
    RwUInt16 meshSerial;
    RwUInt32 numMeshes;
    MeshRange* meshes;
    // The vertex array's attribute pointers name the start and end targets
    // below; cleared whenever the vertex data are uploaded.
    bool attributesBound;
    RwInt32 boundStart, boundEnd;
};

// True when the buffers' names were made since the device last started.
bool IsCurrent(const ObjectBuffers& buffers);
// Makes the vertex array and buffers for the device started now.
void MakeNames(ObjectBuffers* buffers);
// Deletes the names (when the device that made them still runs) and frees
// the mesh ranges.
void ReleaseNames(ObjectBuffers* buffers);

// Index buffer and mesh ranges from a mesh header; a mesh whose indices name
// vertices the owner does not have is logged and left out.
bool UploadMeshes(ObjectBuffers* buffers, const RpMeshHeader* header, RwUInt32 numVertices);

// With the buffers' vertex array bound: points the positions and normals at
// the start and end targets, and the colours and first texture coordinates
// (constant zero normals, white and zero when absent). The vertex array keeps
// its pointers, so they are set only when they change; the constants (GL
// context state, which other draws change) every time. True when the
// pointers were kept.
bool BindObjectAttributes(ObjectBuffers* buffers, RwInt32 start, RwInt32 end);

// Reports a draw of every mesh of the header (those `only` names, when given:
// non-zero entries by mesh) to the device's record.
void RecordMeshes(RwCamera* camera, const RpMeshHeader* header, RwInt32 numVertices, bool hasTexCoords,
                  const unsigned char* only = nullptr);
// Reports one draw of a material's mesh.
void RecordMesh(RwCamera* camera, RwPrimitiveType primitive, RwInt32 numVertices, RwInt32 numIndices,
                const RpMaterial* material, bool hasTexCoords);

void DrawRange(const MeshRange& range);

// A program of the object drawing and its shared uniforms' locations.
struct ObjectProgram
{
    GLuint id = 0;
    unsigned generation = 0; // the device start that made id
    GLint worldToClip, model, normalMatrix, morph, lit, prelit, modulate, materialColour, surface, ambient;
    GLint numLights, lightType, lightColour, lightPosition, lightDirection, lightRadius, lightCosCone;
    GLint cameraPosition, cameraAt, texture, textured;
};

// True when the program was made since the device last started.
bool IsCurrent(const ObjectProgram& program);

// Compiles and links `name` from the vertex head (#version line, then the
// program's own inputs, uniforms and outputs), kObjectVertexGlsl and the
// vertex main, and from the fragment head (which declares `uniform sampler2D
// u_Texture` and `uniform int u_Textured`), kFragmentFinishGlsl and the
// fragment main, and finds its uniforms. False, with id 0, when it does not
// compile.
bool MakeObjectProgram(ObjectProgram* program, const char* name, const char* vertexHead,
                       const char* vertexMain, const char* fragmentHead, const char* fragmentMain);

// Vertex-shader code (no #version line) declaring the attributes at the
// ObjectAttribute locations (a_Position0, a_Normal0, a_Colour, a_TexCoord,
// a_Position1, a_Normal1), the outputs v_Colour, v_TexCoord and v_ViewDepth,
// the uniforms u_WorldToClip, u_Model, u_NormalMatrix, u_Morph,
// u_CameraPosition, u_CameraAt and the lighting ones, and the functions
// `vec3 kitWorldNormal(vec3 normal)` (the model's normal matrix applied, unit
// length or zero) and `vec4 kitLightVertex(vec3 world, vec3 normal, vec4
// prelit)` (the vertex colour: pre-lit, or black when lit and white when not,
// plus every light reaching it, clamped, times the material colour when
// modulating).
extern const char* const kObjectVertexGlsl;

// What the shared uniforms take of one object.
struct ObjectSetup
{
    const RwMatrix* model = nullptr; // object to world; null for the identity
    bool lit = false;
    bool prelit = false;
    bool modulate = false;
    float morph = 0.0f;     // 0 start target .. 1 end target
    RwUInt32 lightFlag = 0; // the light flag that lets a light reach the object
};

// Puts the program in use and sets the shared uniforms but the material's;
// the lights come from the camera's world and its clumps when lit.
void SetObjectUniforms(const ObjectProgram& program, RwCamera* camera, const ObjectSetup& setup);

void SetState(RwRenderState state, RwInt32 value);

// The texture's raster, filter and addressing as render states; a null
// texture unbinds the raster.
void SetTexture(RwTexture* texture);

// Before a mesh's own pass: the material's texture (none without texture
// coordinates) through the render states, applied with the program in use,
// and the finishing, texture and material uniforms. `fallback` stands for a
// missing material's surface.
void ApplyMaterial(const ObjectProgram& program, const RpMaterial* material, bool hasTexCoords,
                   const RwSurfaceProperties& fallback);

// Puts back the texture states of `saved`.
void RestoreTextureStates(const kit::draw::RenderStates& saved);

// The kit primitive type of a mesh header's flags.
RwPrimitiveType MeshPrimitive(RwUInt32 meshFlags);

} // namespace kit::shade
