// The device's drawing entry points for the kit's own object code (geometry,
// worlds, effects): the current render states, the camera in update and its
// matrices, the device that draws (GL or null) and the null device's record
// of draws. Not for the game: it calls the Rw functions.
//
// Drawing on the GL device (kit::draw::IsGl()): a caller compiles its
// programs with CompileProgram, puts kFragmentFinishGlsl into its fragment
// shader and ends with `kitFinish(colour, viewDepth)`, and before each draw
// calls ApplyRenderStates (blend, depth, cull, the texture raster bound to
// unit 0 with its filter and addressing) and SetFinishUniforms(program) (alpha
// test and fog). Every draw, on either device, is reported with RecordDraw.
//
// GL state: the device keeps its own record of the depth test and mask, the
// blend enable and factors and face culling, and sets them only through
// ApplyRenderStates; callers must not change those directly. Programs,
// vertex arrays, buffers and texture bindings are bound by every draw that
// uses them, so callers may bind their own freely. Render targets hold the
// picture with its top row in GL row 0 (CameraWorldToClip accounts for it);
// a triangle wound clockwise on the picture is GL's front face.
#pragma once

#include <cstdint>

#include "platform/kit/rw_camera.h"
#include "platform/kit/rw_im.h"
#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_render_state.h"
#include "platform/kit/rw_texture.h"

namespace kit::draw
{

// The current value of every render state.
struct RenderStates
{
    RwRaster* textureRaster = nullptr;
    RwInt32 addressU = rwTEXTUREADDRESSWRAP;
    RwInt32 addressV = rwTEXTUREADDRESSWRAP;
    RwInt32 filter = rwFILTERLINEAR;
    RwBool texturePerspective = 1;
    RwBool zTest = 1;
    RwBool zWrite = 1;
    RwInt32 shadeMode = rwSHADEMODEGOURAUD;
    RwInt32 srcBlend = rwBLENDSRCALPHA;
    RwInt32 destBlend = rwBLENDINVSRCALPHA;
    RwBool vertexAlpha = 0;
    RwUInt32 borderColour = 0;
    RwBool fog = 0;
    RwUInt32 fogColour = 0;
    RwInt32 fogType = rwFOGTYPELINEAR;
    RwReal fogDensity = 1.0f;
    RwBool alphaPrimitiveBuffer = 0;
    RwInt32 cullMode = rwCULLMODECULLNONE;
    RwInt32 alphaTestFunction = rwALPHATESTFUNCTIONGREATER;
    RwInt32 alphaTestRef = 0;
};

const RenderStates& GetRenderStates();

// True while the GL device is started (its context is current).
bool IsGl();

// Counts the GL device's starts. A GL name made under another count belongs to
// a context that is gone: forget it (never delete it: the number may name an
// object of the current context).
unsigned DeviceGeneration();

// The camera in update, or null.
RwCamera* CurrentCamera();
// The column-major 4 x 4 matrix (for glUniformMatrix4fv) that carries world
// points to the device's clip space for the camera, including the device's
// picture orientation. The camera's frame must be set.
void CameraWorldToClip(RwCamera* camera, float clip[16]);

// GL only. Compiles and links a program from GLSL 3.30 core sources; 0 with a
// log line naming the program on failure.
unsigned CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource);
// GL only. Applies the render states for the next draw; true when a texture
// raster is bound (unit 0, to the program's sampler at unit 0).
bool ApplyRenderStates();
// GL only. The device may keep a frame of 2D drawing undrawn until it is
// presented (and not draw it at all when it is the picture presented last):
// a caller that makes GL calls of its own calls this first, which draws what
// is kept; the rest of the frame is then drawn as it comes.
void DrawKept();
// Fragment-shader code (no #version line) that declares the finishing
// uniforms and `vec4 kitFinish(vec4 colour, float viewDepth)`: applies fog by
// the distance along the camera's at axis and discards by the alpha test.
extern const char* const kFragmentFinishGlsl;
// GL only. Sets the finishing uniforms of a program that uses
// kFragmentFinishGlsl (the program must be in use).
void SetFinishUniforms(unsigned program);

// GL only. Set a uniform (values as glUniform*v takes them: `count` elements
// of `components` floats or ints, or one `size` x `size` column-major
// matrix) of the program in use, which must be `program`. The device keeps
// the values each program's uniforms were last given (for the device start)
// and sends only a change, since a program keeps its uniforms while others
// are in use.
void SetUniformFloats(unsigned program, int location, int components, int count, const float* values);
void SetUniformInts(unsigned program, int location, int count, const int* values);
void SetUniformMatrix(unsigned program, int location, int size, const float* values);

// The null device's record of draws (the GL device records too).
enum class DrawKind : uint8_t
{
    Im2D,
    Im3D,
    Clear,
    Show,
    Mesh,
};

struct DrawRecord
{
    DrawKind kind;
    RwPrimitiveType primitive;
    RwInt32 vertexCount;
    RwInt32 indexCount; // 0 for unindexed draws
    RwRaster* textureRaster;
    RwCamera* camera;
    RwInt32 clearMode; // Clear only
};

// GL only: counts a draw call sent to the driver and its vertices (an indexed
// draw's indices), for GlDrawCount; a texture sent, for GlTextureUploadCount.
void CountDeviceDraw(int vertices);
void CountTextureUpload();

// Appends to the record (which keeps at least the last 2048 draws).
void RecordDraw(const DrawRecord& record);
// The draws recorded since the last ClearDrawRecord, oldest first.
const DrawRecord* GetDrawRecord(int* count);
void ClearDrawRecord();

} // namespace kit::draw
