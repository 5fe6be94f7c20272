/*
 * Draws the kit's cameras, rasters and immediate 2D and 3D primitives through an OpenGL 3.3 core
 * context in an SDL window. The device is opened on a window, given a display and mode, then
 * started; programs, buffers and drawing need the started context, and stopping gives it all back.
 * BeginCamera, clears and 2D draws are first recorded as steps, and ShowCamera either skips a
 * frame equal to the last one or replays the steps and presents; other work replays them early
 * through DrawKept. A draw applies the render states first, because the choice of shader variant
 * and the finishing uniforms read the blend state this leaves in the shadow. Camera pictures live
 * in textures with framebuffers, and are copied before drawing samples them where that matters.
 * The free functions at the end reach the same device through one global pointer and share one
 * cache of uniform values.
 */
#include "platform/kit/rw_gl_device.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/kit/detail/gl_primitive.h"
#include "platform/kit/draw_backend.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_draw.h"
#include "platform/os/os.h"
#include "platform/rt/rt.h"

// Picture orientation: every GL render target holds the picture with its top
// row in GL row 0, as uploaded textures do, so camera rasters can be sampled
// like any texture. Presenting flips the picture into the window. A picture
// triangle wound clockwise (Direct3D's front face) is counter-clockwise in GL
// window coordinates, GL's default front face.

namespace kit
{
namespace
{

// GLSL wants the version directive ahead of everything else, so it is joined on in front of each
// source and the shader bodies below carry none. MakePrograms also defines SHADE, which the bodies
// use as the interpolation qualifier.
const char* const kVersion = "#version 330 core\n";

// Positions arrive already projected. Multiplying by w undoes GL's later division, so the pixel
// lands where it was asked for while the colour and texture coordinates are still interpolated
// with perspective. With a view 640 wide, x = 320 gives 320 / 640 * 2 - 1 = 0, the centre. Pixel
// row 0 maps to -1, GL's row 0, which keeps the picture's top in the first row. A reciprocal depth
// of zero or less falls back to w = 1.
const char* const kIm2DVertexBody = R"(
layout(location = 0) in vec4 a_Position; // x, y in pixels, z 0..1, reciprocal view depth
layout(location = 1) in vec4 a_Colour;   // the bytes B, G, R, A of 0xAARRGGBB
layout(location = 2) in vec2 a_TexCoord;
uniform vec2 u_ViewSize;
SHADE out vec4 v_Colour;
out vec2 v_TexCoord;
out float v_Depth;
void main()
{
    float w = a_Position.w > 0.0 ? 1.0 / a_Position.w : 1.0;
    vec3 ndc = vec3(a_Position.x / u_ViewSize.x * 2.0 - 1.0, a_Position.y / u_ViewSize.y * 2.0 - 1.0,
                    a_Position.z * 2.0 - 1.0);
    gl_Position = vec4(ndc * w, w);
    v_Colour = a_Colour.bgra;
    v_TexCoord = a_TexCoord;
    v_Depth = w;
}
)";

// World-space vertices: GL does the projection and the division here. The view depth for fog is
// worked out apart from the clip position, from the plane DrawIm3D sends.
const char* const kIm3DVertexBody = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Colour;
layout(location = 2) in vec2 a_TexCoord;
uniform mat4 u_WorldToClip;
uniform vec4 u_DepthPlane; // depth along the camera's at axis = dot(xyz, p) + w
SHADE out vec4 v_Colour;
out vec2 v_TexCoord;
out float v_Depth;
void main()
{
    gl_Position = u_WorldToClip * vec4(a_Position, 1.0);
    v_Colour = a_Colour.bgra;
    v_TexCoord = a_TexCoord;
    v_Depth = dot(u_DepthPlane.xyz, a_Position) + u_DepthPlane.w;
}
)";

// Shared by the 2D and 3D programs. kitFinish comes from draw::kFragmentFinishGlsl, which has to
// be joined on ahead of this text, and SHADE must expand to the same word here as in the vertex
// shader.
const char* const kFragmentBody = R"(
SHADE in vec4 v_Colour;
in vec2 v_TexCoord;
in float v_Depth;
uniform sampler2D u_Texture;
uniform int u_UseTexture;
out vec4 o_Colour;
void main()
{
    vec4 colour = v_Colour;
    if (u_UseTexture != 0)
        colour *= texture(u_Texture, v_TexCoord);
    o_Colour = kitFinish(colour, v_Depth);
}
)";

// Presenting with a gamma or a shift: one quad over the window that samples
// the camera raster's rectangle (u_Source: its corner and size in the
// texture, whose row 0 is the picture's top).
const char* const kPresentVertexBody = R"(
out vec2 v_Window; // 0..1 across the window, y down
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    v_Window = corner;
    gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0, 0.0, 1.0);
}
)";

// The shift is taken off the window position, so the picture moves by it and the uncovered border
// turns black: a shift of 0.25 in x leaves the left quarter of the window black and starts the
// picture there. Gamma is applied as a power of 1 / gamma; 1 leaves the colour as it is.
const char* const kPresentFragmentBody = R"(
in vec2 v_Window;
uniform sampler2D u_Picture;
uniform vec4 u_Source;
uniform vec2 u_Shift;
uniform float u_InverseGamma;
out vec4 o_Colour;
void main()
{
    vec2 p = v_Window - u_Shift;
    if (p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0)
    {
        o_Colour = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 colour = texture(u_Picture, u_Source.xy + p * u_Source.zw).rgb;
    o_Colour = vec4(pow(colour, vec3(u_InverseGamma)), 1.0);
}
)";

// The program of PresentAdjusted with its uniform locations. It is used only when the gamma or the
// shift is not neutral.
struct PresentProgram
{
    GLuint id = 0;
    GLint source = -1;
    GLint shift = -1;
    GLint inverseGamma = -1;
};

// One immediate program with its uniform locations. The 2D and 3D programs share this struct
// although each lacks some of the uniforms: a missing one has location -1, which UniformCache
// turns into no call at all.
struct Program
{
    GLuint id = 0;
    GLint viewSize = -1;
    GLint worldToClip = -1;
    GLint depthPlane = -1;
    GLint useTexture = -1;
    GLint texture = -1;
};

// Where one program keeps the uniforms of kitFinish, looked up once per program by
// SetFinishUniforms. A variant compiled without the alpha test or fog has -1 for what it dropped.
struct FinishLocations
{
    GLuint program;
    GLint alphaFunc, alphaRef, fogType, fogColour, fogParams;
};

// GL state that the device sets often, so that unchanged values are not set
// again. NO_VALUE matches no GL value (GL_ZERO is 0), so the first setting
// always reaches GL.
constexpr GLenum NO_VALUE = ~GLenum{0};

// The last values handed to GL by SetDepthTest, SetDepthMask, SetBlend and SetCull. It holds only
// as long as this state is changed through those four; a direct glEnable or glDepthMask elsewhere
// would leave a later setting wrongly skipped. The integers are 0 or 1 once set, and -1 while
// unknown.
struct StateShadow
{
    int depthTest = -1;
    GLenum depthFunc = NO_VALUE;
    int depthMask = -1;
    int blend = -1;
    GLenum srcBlend = NO_VALUE;
    GLenum destBlend = NO_VALUE;
    int cull = -1;
    GLenum cullFace = NO_VALUE;

    // Needed with a new context, whose state is GL's default whatever the old one had.
    void Forget() { *this = StateShadow(); }
};

// Fills a buffer that immediate drawing streams through. The buffer is given
// fresh storage first: drawing queued earlier in the frame may still read the
// old contents, and a driver that cannot rename a buffer written in place
// (Mesa's llvmpipe) would otherwise finish all that drawing before the write.
void StreamBufferData(GLenum target, size_t bytes, const void* data)
{
    // The buffer must already be bound to the target. For the index buffer that means the vertex
    // array is bound, since the element buffer binding belongs to it.
    const auto size = static_cast<GLsizeiptr>(bytes);
    glBufferData(target, size, nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, size, data);
}

// Draws sent before the drawing so far is handed to the driver.
constexpr int kDrawsPerFlush = 48;

// The immediate programs come in variants without the finishing work a draw
// does not need: a fragment shader that may discard (the alpha test) keeps
// Mesa's llvmpipe from testing depth before shading and from dropping what
// an opaque draw covers, and fog costs every fragment.
enum FinishVariant : int
{
    // The values are bits and double as the last index of the program tables: alpha test and fog
    // together give 3, so four variants cover every mix.
    kFinishNone = 0,
    kFinishAlphaTest = 1,
    kFinishFog = 2,
    kFinishVariants = 4,
};

// A frame whose drawing is only clears and 2D immediate draws is kept, not
// drawn, until it is presented: one the same as the frame presented last
// (the same cameras, clears, vertices, render states and textures, their
// pixels unchanged) is neither drawn nor presented again, so a menu page that
// stands still costs little. Anything else asked of the device first draws
// what is kept, and the frame is drawn as it comes. A frame is presented at
// least every kMaxFramesKept frames all the same, in case the window lost
// its picture.
constexpr int kMaxFramesKept = 30;

// One kept step of a frame.
struct KeptStep
{
    // A Begin to End pair gives the camera that the Im2D steps between them draw in; a Clear names
    // its own camera.
    enum class Kind : uint8_t
    {
        Begin,
        End,
        Clear,
        Im2D,
    };
    Kind kind = Kind::Begin;
    // Not owned, and compared by address when frames are compared.
    RwCamera* camera = nullptr; // Begin, End, Clear
    RwRGBA colour = {};         // Clear
    RwInt32 mode = 0;           // Clear
    RwPrimitiveType primitive = rwPRIMTYPENAPRIMTYPE;
    draw::RenderStates states; // Im2D
    // The version of the texture's pixels when the draw was kept. The render states hold only the
    // raster's address, so this is what tells a frame with repainted texels from the one before.
    uint64_t textureVersion = 0;
    // A copy, because the replay happens after the caller's call has returned and its array may
    // have been reused.
    std::vector<RwIm2DVertex> vertices;
    // Empty for a draw without indices.
    std::vector<RwImVertexIndex> indices;
};

// Compares field by field, so a render state added to draw::RenderStates has to be added here as
// well: left out, two frames that differ only in it would count as the same and the new one would
// not be shown.
bool SameStates(const draw::RenderStates& a, const draw::RenderStates& b)
{
    return a.textureRaster == b.textureRaster && a.addressU == b.addressU && a.addressV == b.addressV &&
           a.filter == b.filter && a.texturePerspective == b.texturePerspective && a.zTest == b.zTest &&
           a.zWrite == b.zWrite && a.shadeMode == b.shadeMode && a.srcBlend == b.srcBlend &&
           a.destBlend == b.destBlend && a.vertexAlpha == b.vertexAlpha && a.borderColour == b.borderColour &&
           a.fog == b.fog && a.fogColour == b.fogColour && a.fogType == b.fogType &&
           a.fogDensity == b.fogDensity && a.alphaPrimitiveBuffer == b.alphaPrimitiveBuffer &&
           a.cullMode == b.cullMode && a.alphaTestFunction == b.alphaTestFunction &&
           a.alphaTestRef == b.alphaTestRef;
}

// Two steps match only when replaying either would give the same picture. Fields a kind of step
// does not use keep their defaults and so compare equal. Vertices are compared as bytes, which is
// stricter than comparing numbers: 0.0 and -0.0 differ, and the cost is merely a redraw. The test
// for empty vertices keeps null pointers away from memcmp.
bool SameStep(const KeptStep& a, const KeptStep& b)
{
    return a.kind == b.kind && a.camera == b.camera && a.colour.red == b.colour.red &&
           a.colour.green == b.colour.green && a.colour.blue == b.colour.blue &&
           a.colour.alpha == b.colour.alpha && a.mode == b.mode && a.primitive == b.primitive &&
           SameStates(a.states, b.states) && a.textureVersion == b.textureVersion &&
           a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(RwIm2DVertex)) == 0);
}

// Texture levels and camera pictures sent to the driver; draw calls and
// their vertices.
uint64_t g_TextureUploads = 0;
// Raised by draw::CountDeviceDraw and read by GlDrawCount; nothing here sets it back to zero.
GlDrawCounts g_DrawCounts;

// The saturating factor is passed on only as a source factor and becomes GL_ONE as a destination.
// An unknown value gives GL_ONE for the source and GL_ZERO for the destination, which together
// write the source unchanged.
GLenum GlBlend(RwInt32 blend, bool source)
{
    switch (blend)
    {
    case rwBLENDZERO:
        return GL_ZERO;
    case rwBLENDONE:
        return GL_ONE;
    case rwBLENDSRCCOLOR:
        return GL_SRC_COLOR;
    case rwBLENDINVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case rwBLENDSRCALPHA:
        return GL_SRC_ALPHA;
    case rwBLENDINVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case rwBLENDDESTALPHA:
        return GL_DST_ALPHA;
    case rwBLENDINVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case rwBLENDDESTCOLOR:
        return GL_DST_COLOR;
    case rwBLENDINVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case rwBLENDSRCALPHASAT:
        return source ? GL_SRC_ALPHA_SATURATE : GL_ONE;
    default:
        return source ? GL_ONE : GL_ZERO;
    }
}

// Modes other than 2, 3 and 4 repeat. Mode 4 also needs the border colour, which ApplySampler
// sends.
GLint GlAddress(RwInt32 mode)
{
    switch (mode)
    {
    case 2:
        return GL_MIRRORED_REPEAT;
    case 3:
        return GL_CLAMP_TO_EDGE;
    case 4:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// The smallest power of two not below v: 640 gives 1024, 480 gives 512 and 512 stays 512. Zero and
// negative values give 1. The result must fit an int, so v may be at most 2^30.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
    {
        p <<= 1;
    }
    return p;
}

// A raster whose rectangle is its whole owner: what lies beyond it in the
// device's power-of-two storage is padding no picture shows.
bool CoversItsOwner(const RwRaster* raster)
{
    const RwRaster* owner = raster->parent;
    return raster->nOffsetX == 0 && raster->nOffsetY == 0 && raster->width == owner->width &&
           raster->height == owner->height;
}

bool IsCameraRaster(const RwRaster* raster)
{
    return raster->cType == rwRASTERTYPECAMERA || raster->cType == rwRASTERTYPECAMERATEXTURE;
}

// Tells whether blending may matter for the texture. Formats with alpha bits count as having alpha
// without a look at their pixels, while palettes are searched for an entry that is not opaque. For
// Dxt1 the layout cannot tell, so the flag already in the store is the answer.
bool LayoutHasAlpha(const RasterStore* store)
{
    switch (store->layout)
    {
    case pixels::Layout::A8R8G8B8:
    case pixels::Layout::A1R5G5B5:
    case pixels::Layout::A4R4G4B4:
    case pixels::Layout::Dxt2:
    case pixels::Layout::Dxt3:
    case pixels::Layout::Dxt4:
    case pixels::Layout::Dxt5:
        return true;
    case pixels::Layout::Dxt1:
        return store->alpha;
    case pixels::Layout::P8:
    case pixels::Layout::P4:
        for (int i = 0; i < pixels::PaletteEntries(store->layout); ++i)
        {
            // Four bytes per entry with alpha last: the alpha of entry 2 is byte 11.
            if (store->palette[i * 4 + 3] != 255)
            {
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// Returns 0 after logging the driver's message when compiling fails; the caller owns a shader that
// is returned.
GLuint CompileShader(const char* name, GLenum kind, const std::string& source)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        // The buffer starts zeroed and GL is told it is one byte shorter, so the text is
        // terminated even when the log is cut off.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        rt::PlatformLog("GL device: shader of %s does not compile: %s\n", name, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

class GlDevice;
// Set by Start and cleared by Stop of the same device. The free functions further down use it to
// reach the device and give a neutral answer while it is null.
GlDevice* g_Active = nullptr; // the started GL device
// Counts device starts: GL objects of an earlier start died with its context.
unsigned g_Generation = 0;

// Forgets the GL objects of a raster that an earlier start made.
RasterStore* Fresh(RasterStore* store)
{
    // Every use of a store's GL names goes through here first. The old names are only zeroed and
    // not deleted: they went with their context, and the same numbers may now name other objects
    // of the new one. The sampler memory is reset too, since new textures start with GL's
    // defaults. A null store is passed through for the caller to test.
    if (store != nullptr && store->deviceGeneration != g_Generation)
    {
        store->deviceTexture = store->deviceDepth = store->deviceFramebuffer = store->attachedDepth = 0;
        store->deviceSampled = 0;
        store->sampledStale = false;
        store->sampler = store->sampledSampler = SamplerState();
        store->deviceGeneration = g_Generation;
    }
    return store;
}

// The values last sent to each program's uniforms, by program and location,
// for one device start: a program keeps its uniforms while others are in
// use, so a value it already holds need not be sent again.
class UniformCache
{
public:
    // True (and the values kept) when they differ from those last sent.
    bool Changed(GLuint program, GLint location, const void* values, size_t bytes)
    {
        // A new context gives out program names from the start again, so values remembered under
        // an old name would suppress settings the new program needs.
        if (m_Generation != g_Generation)
        {
            m_Programs.clear();
            m_Generation = g_Generation;
        }
        // GL reports -1 for a uniform that the linked program does not have; there is nothing to
        // send.
        if (location < 0)
        {
            return false;
        }
        std::vector<std::vector<unsigned char>>* slots = nullptr;
        for (ProgramValues& p : m_Programs)
        {
            if (p.program == program)
            {
                slots = &p.slots;
                break;
            }
        }
        if (slots == nullptr)
        {
            m_Programs.push_back({program, {}});
            slots = &m_Programs.back().slots;
        }
        // Locations index the slots directly, so the table grows to the highest one seen. Slots in
        // between stay empty, and an empty slot cannot match a value of one byte or more, so the
        // first value is sent.
        if (slots->size() <= static_cast<size_t>(location))
        {
            slots->resize(static_cast<size_t>(location) + 1);
        }
        std::vector<unsigned char>& slot = (*slots)[static_cast<size_t>(location)];
        const auto* bytesIn = static_cast<const unsigned char*>(values);
        if (slot.size() == bytes && std::memcmp(slot.data(), bytesIn, bytes) == 0)
        {
            return false;
        }
        // The value is recorded before GL has it, so a caller that gets true must send it, with
        // this program in use.
        slot.assign(bytesIn, bytesIn + bytes);
        return true;
    }

private:
    struct ProgramValues
    {
        GLuint program;
        std::vector<std::vector<unsigned char>> slots; // by location
    };
    std::vector<ProgramValues> m_Programs;
    unsigned m_Generation = 0;
};

// Shared by the device and the draw::SetUniform functions, so they all agree on what a program
// holds. A uniform set through these functions must not also be set with a bare glUniform call, or
// the cache would be out of step; the presenting uniforms are set directly each time and stay out
// of it.
UniformCache g_Uniforms;

// The program must be the one in use, since glUniform writes to that one whatever name is passed
// here.
void Uniform1i(GLuint program, GLint location, GLint value)
{
    draw::SetUniformInts(program, location, 1, &value);
}

void Uniform1f(GLuint program, GLint location, GLfloat value)
{
    draw::SetUniformFloats(program, location, 1, 1, &value);
}

// The device and its draw backend in one object. Open picks the window and lists the modes,
// SetSubSystem and SetVideoMode choose among them, Start creates the context, Stop ends it and
// Close lets go of the window. Everything in the DrawBackend part needs the context to exist and
// be current.
class GlDevice final : public Device, public DrawBackend
{
public:
    ~GlDevice() override
    {
        // Stop comes first because it still needs the window, both to end full screen and for the
        // context made on it; Close sets the window pointer to null.
        Stop();
        Close();
    }

    bool Open(void* display) override
    {
        // The display argument is an os::Window that stays the caller's. With null, a 64 by 64
        // window is created and owned here.
        m_Window = static_cast<os::Window*>(display);
        if (m_Window == nullptr)
        {
            m_OwnWindow = os::Window::Create("kit", 64, 64);
            if (m_OwnWindow == nullptr)
            {
                return false;
            }
            m_Window = m_OwnWindow.get();
        }
        // SDL answers with a negative number on failure; display 0 is then taken. The display must
        // be settled before FillModes, which lists that display's modes.
        m_SubSystem = SDL_GetWindowDisplayIndex(Sdl());
        if (m_SubSystem < 0)
        {
            m_SubSystem = 0;
        }
        FillModes();
        return true;
    }

    void Close() override
    {
        m_OwnWindow.reset();
        m_Window = nullptr;
    }

    bool Start() override;
    void Stop() override;

    int GetNumSubSystems() override
    {
        // A failed or empty count is reported as one display, so index 0 can still be chosen.
        const int n = SDL_GetNumVideoDisplays();
        return n > 0 ? n : 1;
    }

    void GetSubSystemInfo(int index, RwSubSystemInfo* info) override
    {
        const char* name = SDL_GetDisplayName(index);
        if (name != nullptr)
        {
            rt::FormatBounded(info->name, sizeof info->name, "OpenGL on %s", name);
        }
        else
        {
            rt::FormatBounded(info->name, sizeof info->name, "OpenGL on display %d", index);
        }
    }

    int GetCurrentSubSystem() override { return m_SubSystem; }

    // Refilling the mode list puts the mode back to 0, so a video mode has to be chosen after the
    // display. A display out of range is refused and changes nothing.
    bool SetSubSystem(int index) override
    {
        if (index < 0 || index >= GetNumSubSystems())
        {
            return false;
        }
        m_SubSystem = index;
        FillModes();
        return true;
    }

    int GetNumVideoModes() override { return static_cast<int>(m_Modes.size()); }
    // The index is not checked here: it must lie in 0 to GetNumVideoModes() - 1.
    void GetVideoModeInfo(int index, RwVideoMode* mode) override { *mode = m_Modes[index]; }
    int GetCurrentVideoMode() override { return m_Mode; }

    bool SetVideoMode(int index) override
    {
        if (index < 0 || index >= GetNumVideoModes())
        {
            return false;
        }
        // Only remembered: the window changes when Start next runs.
        m_Mode = index;
        return true;
    }

    // There is no backend to draw with until Start has made a context, nor after Stop.
    DrawBackend* GetDrawBackend() override { return m_Context != nullptr ? this : nullptr; }

    // ---- DrawBackend ----

    bool CreateRaster(RwRaster* raster) override;
    void DestroyRaster(RwRaster* raster) override;
    bool UploadLevel(RwRaster* raster, int level) override;
    void GenerateMipmaps(RwRaster* raster) override;
    bool ReadsLevels(pixels::Layout layout) const override;
    bool ReadLevel(RwRaster* raster, int level, uint8_t* out) override;
    bool ReadCameraRaster(RwRaster* raster, uint8_t* bgra) override;
    bool WriteCameraRaster(RwRaster* raster, const uint8_t* bgra) override;
    bool BeginCamera(RwCamera* camera) override;
    void EndCamera(RwCamera* camera) override;
    bool ClearCamera(RwCamera* camera, const RwRGBA& colour, RwInt32 mode) override;
    bool ShowCamera(RwCamera* camera) override;
    bool DrawIm2D(RwPrimitiveType primitive, const RwIm2DVertex* vertices, int numVertices,
                  const RwImVertexIndex* indices, int numIndices) override;
    bool DrawIm3D(RwPrimitiveType primitive, const RwIm3DVertex* vertices, int numVertices, RwUInt32 flags,
                  const RwImVertexIndex* indices, int numIndices) override;

    // ---- Shared with the kit's object drawing ----

    bool ApplyRenderStates();
    // Call it with the program in use and after ApplyRenderStates: the alpha test is sent only if
    // that left blending on. NeededFinish has the same need.
    void SetFinishUniforms(GLuint program, bool fogAllowed);
    // The finishing work the draw just applied needs (FinishVariant bits).
    int NeededFinish(bool fogAllowed) const;
    GLuint Compile(const char* name, const char* vertexSource, const char* fragmentSource);

    // ---- Benchmark counts ----

    FragmentCounter BeginFragmentCount();
    bool EndFragmentCount(uint64_t* fragments);

    // Draws what is kept of the frame so far; the rest of the frame is
    // drawn as it comes.
    void DrawKept();

private:
    SDL_Window* Sdl() const { return static_cast<SDL_Window*>(m_Window->NativeHandle()); }
    // The render states a draw takes: those of the kept draw being drawn, or
    // the kit's.
    const draw::RenderStates& States() const
    {
        return m_KeptStates ? *m_KeptStates : draw::GetRenderStates();
    }
    // A new kept step of the frame.
    KeptStep& Keep(KeptStep::Kind kind, RwCamera* camera)
    {
        // The reference holds until the next step is kept, because adding one may move the whole
        // vector.
        KeptStep& step = m_KeptSteps.emplace_back();
        step.kind = kind;
        step.camera = camera;
        return step;
    }
    // Carries out the kept steps.
    void DrawSteps(const std::vector<KeptStep>& steps);
    bool ClearNow(RwCamera* camera, const RwRGBA& colour, RwInt32 mode);
    bool PresentNow(RwCamera* camera);
    bool DrawIm2DNow(RwPrimitiveType primitive, const RwIm2DVertex* vertices, int numVertices,
                     const RwImVertexIndex* indices, int numIndices);
    void FillModes();
    bool MakePrograms();
    // Presents through the present program: the picture shifted and its
    // gamma applied.
    void PresentAdjusted(RwRaster* colour, RwRaster* owner, int width, int height,
                         const PresentAdjust& adjust);
    bool EnsureTexture(RwRaster* owner);
    bool BindCameraTarget(RwCamera* camera);
    GLuint EnsureFramebuffer(RwRaster* owner);
    void SetDepthTest(bool on, GLenum func);
    void SetDepthMask(bool on);
    void SetBlend(bool on, GLenum src, GLenum dest);
    void SetCull(RwInt32 mode);
    void ApplySampler(SamplerState* applied, const draw::RenderStates& states);
    // Notes that a camera raster's picture changed: a camera texture's
    // sampled copy is stale until the copies are next refreshed.
    void PictureChanged(RwRaster* owner);
    // Copies every stale camera texture into its sampled texture.
    void RefreshSampledCopies();
    // Copies the render target's whole storage (bound for reading) into
    // m_TargetCopy; returns it.
    RasterStore* CopyRenderTarget(const RasterStore* target);
    void UpdateMaxLevel(RasterStore* store);
    bool Draw(GLuint vao, GLenum primitive, int numVertices, const RwImVertexIndex* indices, int numIndices);
    template <typename Degenerate>
    bool DropDegenerateTriangles(int numVertices, const RwImVertexIndex** indices, int* numIndices,
                                 Degenerate degenerate);

    os::Window* m_Window = nullptr;
    // Set only when Open was given no window; m_Window then points at it.
    std::unique_ptr<os::Window> m_OwnWindow;
    SDL_GLContext m_Context = nullptr;
    int m_SubSystem = 0;
    std::vector<RwVideoMode> m_Modes;
    // An index into m_Modes; 0, the desktop's own mode, is there after every FillModes.
    int m_Mode = 0;
    bool m_FullScreen = false;
    // Whether compressed levels go to the driver as they are. Without it UploadLevel decodes them,
    // and ReadsLevels refuses to give them back.
    bool m_S3tc = false;
    // Chooses between counting shader runs and counting passed samples in BeginFragmentCount.
    bool m_PipelineStatistics = false;
    GLuint m_FragmentQuery = 0;
    GLenum m_FragmentTarget = 0; // the query counting now; 0 for none

    Program m_Im2D[2][kFinishVariants]; // smooth, flat; by FinishVariant
    Program m_Im3D[2][kFinishVariants];
    PresentProgram m_Present;
    GLuint m_VaoPresent = 0;     // no attributes: the quad comes from gl_VertexID
    GLuint m_PresentSampler = 0; // linear, clamped: leaves the raster's own sampling alone
    GLuint m_Vao2D = 0;
    GLuint m_Vao3D = 0;
    // Both vertex arrays read from this buffer, each with its own vertex layout; every draw
    // replaces the contents.
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    std::vector<FinishLocations> m_Finish;
    std::vector<RwImVertexIndex> m_Kept; // triangle-list indices without degenerate triangles
    // Says what the context is set to, not what the kit asked for: blending, for one, may be off
    // here although the render states ask for it.
    StateShadow m_Shadow;
    // Set by an immediate draw whose vertices all have alpha 255 (read by the
    // next ApplyRenderStates): with an opaque texture or none, blending by
    // source alpha changes nothing and is left off.
    bool m_VerticesOpaque = false;
    // The camera between BeginCamera and EndCamera, or null. While a frame is being kept it only
    // records which camera was begun; no framebuffer has been bound for it yet.
    RwCamera* m_Camera = nullptr;
    // Only the device fields of this store are used: the texture, its size and its sampler memory.
    RasterStore m_TargetCopy;             // a copy of the render target's picture for draws that sample it
    std::vector<RwRaster*> m_StaleCopies; // camera textures drawn into since their sampled copy
    int m_DrawsSinceFlush = 0;
    // The frame kept so far (see KeptStep) while m_Keeping; the frame
    // presented last when it was kept whole, and its camera; the frames
    // presented as that one since it was drawn.
    std::vector<KeptStep> m_KeptSteps;
    // True at the start of each frame and turned off by DrawKept for what remains of it;
    // ShowCamera turns it on again.
    bool m_Keeping = true;
    std::vector<KeptStep> m_Shown;
    RwCamera* m_ShownCamera = nullptr;
    PresentAdjust m_ShownAdjust; // how the frame presented last was shifted and its gamma
    int m_FramesKept = 0;
    // Points into the step being replayed, and is null outside DrawIm2DNow's call from DrawSteps.
    const draw::RenderStates* m_KeptStates = nullptr;
};

// Entry 0 is the desktop's size in a window, with no flags; the display's own modes follow as
// exclusive ones. Start relies on at least this first entry being there.
void GlDevice::FillModes()
{
    m_Modes.clear();
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(m_SubSystem, &desktop) != 0)
    {
        // SDL returns non-zero on failure. The stand-by format has 24 bits per pixel, so it is
        // listed with depth 32.
        desktop.w = 640;
        desktop.h = 480;
        desktop.format = SDL_PIXELFORMAT_RGB888;
    }
    const int desktopDepth = SDL_BITSPERPIXEL(desktop.format) >= 24 ? 32 : 16;
    m_Modes.push_back({desktop.w, desktop.h, desktopDepth, 0, desktop.refresh_rate, 0});
    const int count = SDL_GetNumDisplayModes(m_SubSystem);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(m_SubSystem, i, &mode) != 0)
        {
            continue;
        }
        const int depth = SDL_BITSPERPIXEL(mode.format) >= 24 ? 32 : 16;
        bool seen = false;
        for (const RwVideoMode& m : m_Modes)
        {
            // Modes that differ only in refresh rate are listed once, with the rate of the first
            // SDL reports. The desktop entry has no exclusive flag and so does not hide the
            // full-screen mode of the same size.
            seen = seen || (m.flags == rwVIDEOMODEEXCLUSIVE && m.width == mode.w && m.height == mode.h &&
                            m.depth == depth);
        }
        if (!seen)
        {
            m_Modes.push_back({mode.w, mode.h, depth, rwVIDEOMODEEXCLUSIVE, mode.refresh_rate, 0});
        }
    }
    m_Mode = 0;
}

// Returns 0 when a stage does not compile or the program does not link, with the reason logged.
// The caller owns the program.
GLuint GlDevice::Compile(const char* name, const char* vertexSource, const char* fragmentSource)
{
    GLuint vs = CompileShader(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = CompileShader(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0)
    {
        // One of the two may have compiled. Deleting the name 0 is ignored by GL, so both can be
        // passed.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program holds on to attached shaders, so they can be deleted whether or not linking
    // worked and will go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        rt::PlatformLog("GL device: program %s does not link: %s\n", name, log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Builds two shade modes times four finish variants for 2D and for 3D, 16 programs, and then the
// presenting one. It stops at the first failure; Start answers that with Stop, which deletes the
// programs already made.
bool GlDevice::MakePrograms()
{
    for (int flat = 0; flat < 2; ++flat)
        for (int variant = 0; variant < kFinishVariants; ++variant)
        {
            const std::string shade =
                std::string(kVersion) + "#define SHADE " + (flat ? "flat" : "smooth") + "\n";
            // A variant switches work on, but the shader text knows only defines that leave work
            // out, so each define is added when its bit is missing. Variant 1 keeps the alpha test
            // and gets KIT_NO_FOG only. The finishing text goes ahead of the body, which calls
            // kitFinish.
            const std::string fragment = shade +
                                         (variant & kFinishAlphaTest ? "" : "#define KIT_NO_ALPHA_TEST\n") +
                                         (variant & kFinishFog ? "" : "#define KIT_NO_FOG\n") +
                                         draw::kFragmentFinishGlsl + kFragmentBody;
            for (int kind = 0; kind < 2; ++kind)
            {
                Program& p = kind == 0 ? m_Im2D[flat][variant] : m_Im3D[flat][variant];
                const std::string vertex = shade + (kind == 0 ? kIm2DVertexBody : kIm3DVertexBody);
                p.id = Compile(kind == 0 ? "Im2D" : "Im3D", vertex.c_str(), fragment.c_str());
                if (p.id == 0)
                {
                    return false;
                }
                p.viewSize = glGetUniformLocation(p.id, "u_ViewSize");
                p.worldToClip = glGetUniformLocation(p.id, "u_WorldToClip");
                p.depthPlane = glGetUniformLocation(p.id, "u_DepthPlane");
                p.useTexture = glGetUniformLocation(p.id, "u_UseTexture");
                p.texture = glGetUniformLocation(p.id, "u_Texture");
                // Samplers are pointed at texture unit 0 once, as every draw binds its texture
                // there. A uniform can only be set this way on the program in use.
                glUseProgram(p.id);
                Uniform1i(p.id, p.texture, 0);
            }
        }
    m_Present.id = Compile("Present", (std::string(kVersion) + kPresentVertexBody).c_str(),
                           (std::string(kVersion) + kPresentFragmentBody).c_str());
    if (m_Present.id == 0)
    {
        return false;
    }
    m_Present.source = glGetUniformLocation(m_Present.id, "u_Source");
    m_Present.shift = glGetUniformLocation(m_Present.id, "u_Shift");
    m_Present.inverseGamma = glGetUniformLocation(m_Present.id, "u_InverseGamma");
    glUseProgram(m_Present.id);
    Uniform1i(m_Present.id, glGetUniformLocation(m_Present.id, "u_Picture"), 0);
    return true;
}

// Returns false when there is no window, no context, a GL older than 3.3 or a program that does
// not build. The steps depend on each other: the context must be current before epoxy is asked for
// versions and extensions, and the generation must be raised before the first uniform is sent.
bool GlDevice::Start()
{
    if (m_Window == nullptr)
    {
        return false;
    }
    const RwVideoMode& mode = m_Modes[static_cast<size_t>(m_Mode)];
    if (mode.flags & rwVIDEOMODEEXCLUSIVE)
    {
        // At the display's corner first: a display without a window manager
        // leaves a full-screen window where it stood.
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(m_SubSystem, &bounds) == 0)
        {
            m_Window->SetPosition(bounds.x, bounds.y);
        }
        m_Window->SetClientSize(mode.width, mode.height);
        m_Window->SetBorderless(true);
        m_FullScreen = m_Window->SetFullScreen(true);
    }
    m_Context = SDL_GL_CreateContext(Sdl());
    if (m_Context == nullptr)
    {
        rt::PlatformLog("GL device: cannot create an OpenGL 3.3 core context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(Sdl(), m_Context);
    // Presenting waits for the display's refresh where the driver offers it;
    // adaptive first, so a late frame shows at once instead of a refresh
    // later. The main loop's cadence and steps stay its own either way.
    const char* sync = "adaptive";
    // An interval of -1 asks for adaptive sync. SDL returns 0 on success, so a refusal leads on to
    // plain sync, and a second refusal is logged as off.
    if (SDL_GL_SetSwapInterval(-1) != 0)
        sync = SDL_GL_SetSwapInterval(1) == 0 ? "on" : "off";
    // epoxy packs the version as major times ten plus minor, so 33 stands for 3.3.
    if (epoxy_gl_version() < 33)
    {
        rt::PlatformLog("GL device: OpenGL %d.%d is too old\n", epoxy_gl_version() / 10,
                        epoxy_gl_version() % 10);
        // Only the context exists at this point, so it is deleted directly instead of through
        // Stop, whose other work needs GL objects and functions of a usable version.
        SDL_GL_DeleteContext(m_Context);
        m_Context = nullptr;
        return false;
    }
    m_S3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    m_PipelineStatistics =
        epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    // From here on Fresh and the uniform cache treat all they remember as belonging to an earlier
    // context.
    ++g_Generation;
    rt::PlatformLog("GL device: %s, %s, S3TC %s, vsync %s\n",
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                    reinterpret_cast<const char*>(glGetString(GL_VERSION)), m_S3tc ? "yes" : "no", sync);
    g_Active = this;
    if (!MakePrograms())
    {
        // Stop copes with a half-built device, since GL ignores deleting the name 0.
        Stop();
        return false;
    }
    // Pixel rows are packed without gaps. With GL's default alignment of 4, a row of three 16-bit
    // texels would be read as 8 bytes instead of 6 and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Flat shading takes a primitive's colour from its first vertex, as Direct3D does; GL's
    // default is the last one.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    glGenVertexArrays(1, &m_Vao2D);
    glBindVertexArray(m_Vao2D);
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at that moment, so this
    // has to come before the pointers. The element buffer binding is stored in the vertex array
    // itself, which is why Draw can fill the index buffer without binding it.
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(RwIm2DVertex), nullptr);
    // Normalised bytes: 255 becomes 1.0. In memory the colour lies as B, G, R, A, and the shader
    // puts it back in order.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RwIm2DVertex),
                          reinterpret_cast<void*>(offsetof(RwIm2DVertex, emissiveColor)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(RwIm2DVertex),
                          reinterpret_cast<void*>(offsetof(RwIm2DVertex, u)));
    glGenVertexArrays(1, &m_VaoPresent);
    glGenSamplers(1, &m_PresentSampler);
    glSamplerParameteri(m_PresentSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m_PresentSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_PresentSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_PresentSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &m_Vao3D);
    glBindVertexArray(m_Vao3D);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    // Attribute 1, the colour, is left disabled here, as DrawIm3D turns it on or off for each
    // draw.
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RwIm3DVertex), nullptr);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RwIm3DVertex),
                          reinterpret_cast<void*>(offsetof(RwIm3DVertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(RwIm3DVertex),
                          reinterpret_cast<void*>(offsetof(RwIm3DVertex, u)));
    glBindVertexArray(0);
    // The new context has GL's default state and an empty window, so neither the shadow nor a
    // frame shown earlier may save any work.
    m_Shadow.Forget();
    m_KeptSteps.clear();
    m_Shown.clear();
    m_Keeping = true;
    return true;
}

// Does nothing without a context, so the destructor may call it after an earlier Stop. Names are
// zeroed after deletion and the caches emptied, which leaves the device ready for another Start.
void GlDevice::Stop()
{
    if (m_Context == nullptr)
    {
        return;
    }
    // The textures go with the context: rasters whose pixels only they hold
    // take them back first.
    RestoreReleasedLevels();
    // Both tables are walked through a pointer to their rows, smooth and then flat.
    for (auto* set : {m_Im2D, m_Im3D})
    {
        for (int i = 0; i < 2; ++i)
        {
            for (Program& program : set[i])
            {
                glDeleteProgram(program.id);
                program = Program();
            }
        }
    }
    glDeleteProgram(m_Present.id);
    m_Present = PresentProgram();
    glDeleteVertexArrays(1, &m_VaoPresent);
    glDeleteSamplers(1, &m_PresentSampler);
    m_VaoPresent = m_PresentSampler = 0;
    glDeleteVertexArrays(1, &m_Vao2D);
    glDeleteVertexArrays(1, &m_Vao3D);
    glDeleteBuffers(1, &m_VertexBuffer);
    glDeleteBuffers(1, &m_IndexBuffer);
    m_Vao2D = m_Vao3D = m_VertexBuffer = m_IndexBuffer = 0;
    glDeleteTextures(1, &m_TargetCopy.deviceTexture);
    m_TargetCopy = RasterStore();
    glDeleteQueries(1, &m_FragmentQuery);
    m_FragmentQuery = 0;
    m_FragmentTarget = 0;
    // Steps not yet drawn are dropped, as is the frame shown last: the next context has no picture
    // in its window.
    m_KeptSteps.clear();
    m_Shown.clear();
    m_ShownCamera = nullptr;
    m_StaleCopies.clear();
    // The next context may reuse a program name for a program with other uniform locations, so the
    // looked-up ones must go.
    m_Finish.clear();
    m_Camera = nullptr;
    SDL_GL_DeleteContext(m_Context);
    m_Context = nullptr;
    if (g_Active == this)
    {
        g_Active = nullptr;
    }
    // Needs the window, so Stop has to run before Close.
    if (m_FullScreen && m_Window != nullptr)
    {
        m_Window->SetFullScreen(false);
        m_FullScreen = false;
    }
}

// ---- Rasters ------------------------------------------------------------------

bool GlDevice::CreateRaster(RwRaster* raster)
{
    // When a camera's target is being bound during a replay, keeping is already off and this
    // returns at once.
    DrawKept();
    RasterStore* store = Fresh(raster->store);
    if (raster->cType == rwRASTERTYPEZBUFFER)
    {
        // The raster's own size: a framebuffer is as large as its smallest
        // attachment, so one with depth ends where the picture does and a
        // whole clear fills the picture only.
        store->deviceWidth = raster->width;
        store->deviceHeight = raster->height;
        glGenRenderbuffers(1, &store->deviceDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, store->deviceDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, store->deviceWidth, store->deviceHeight);
        // The answer covers any GL error recorded since glGetError was last read, not only errors
        // of this function; the other results below are made the same way.
        return glGetError() == GL_NO_ERROR;
    }
    if (IsCameraRaster(raster))
    {
        // Power-of-two storage with the picture in its top-left corner, as
        // the overlay's texture coordinates for the last frame expect.
        store->deviceWidth = NextPowerOfTwo(raster->width);
        // A picture of 640 by 480 gets storage of 1024 by 512. Code that samples it must therefore
        // divide by the storage size and not by the picture's.
        store->deviceHeight = NextPowerOfTwo(raster->height);
        glGenTextures(1, &store->deviceTexture);
        glBindTexture(GL_TEXTURE_2D, store->deviceTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, store->deviceWidth, store->deviceHeight, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, nullptr);
        // There is one level only. With GL's default top level, a mipmapping filter would make the
        // texture incomplete and it would sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return glGetError() == GL_NO_ERROR;
    }
    if (!EnsureTexture(raster))
    {
        return false;
    }
    // A level without pixels is refused by UploadLevel, and that is no failure here.
    for (int level = 0; level < store->numLevels; ++level)
    {
        UploadLevel(raster, level);
    }
    // With no level counted as written, UpdateMaxLevel limits sampling to level 0 until others are
    // marked.
    store->writtenLevels = 0;
    UpdateMaxLevel(store);
    return glGetError() == GL_NO_ERROR;
}

// Makes the texture name without storage; UploadLevel gives it its levels. A new texture is left
// bound, but one that already exists is not, so callers bind it themselves.
bool GlDevice::EnsureTexture(RwRaster* owner)
{
    RasterStore* store = Fresh(owner->store);
    if (store->deviceTexture != 0)
    {
        return true;
    }
    glGenTextures(1, &store->deviceTexture);
    glBindTexture(GL_TEXTURE_2D, store->deviceTexture);
    store->deviceWidth = owner->width;
    store->deviceHeight = owner->height;
    // L8 is uploaded as a single red channel, which is repeated into green and blue here. The X
    // formats carry unused bits where alpha would be, so sampling returns 1 for it in both cases.
    const GLint luminance[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    const GLint opaque[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
    switch (store->layout)
    {
    case pixels::Layout::L8:
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, luminance);
        break;
    case pixels::Layout::X8R8G8B8:
    case pixels::Layout::X1R5G5B5:
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, opaque);
        break;
    default:
        break;
    }
    store->sampler = SamplerState();
    return store->deviceTexture != 0;
}

// Kept draws are carried out first, because they refer to the raster and its texture. Fresh then
// zeroes names of an earlier context, so that they are not deleted as if they belonged to this
// one.
void GlDevice::DestroyRaster(RwRaster* raster)
{
    DrawKept();
    RasterStore* store = Fresh(raster->store);
    if (store->deviceFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &store->deviceFramebuffer);
    }
    if (store->deviceTexture != 0)
    {
        glDeleteTextures(1, &store->deviceTexture);
    }
    if (store->deviceDepth != 0)
    {
        glDeleteRenderbuffers(1, &store->deviceDepth);
    }
    if (store->deviceSampled != 0)
    {
        glDeleteTextures(1, &store->deviceSampled);
    }
    store->deviceFramebuffer = store->deviceTexture = store->deviceDepth = store->deviceSampled = 0;
    if (store->sampledStale)
    {
        // RefreshSampledCopies goes through this list and would otherwise visit a raster that is
        // gone.
        m_StaleCopies.erase(std::remove(m_StaleCopies.begin(), m_StaleCopies.end(), raster),
                            m_StaleCopies.end());
        store->sampledStale = false;
    }
}

// Works on the texture currently bound. Only an unbroken run of levels from 0 counts: with levels
// 0, 1 and 3 written the top level is 1, and 3 comes in once 2 is there. Sampling a gap would make
// the texture incomplete.
void GlDevice::UpdateMaxLevel(RasterStore* store)
{
    int contiguous = 0;
    while (contiguous < store->numLevels && (store->writtenLevels & (1u << contiguous)))
    {
        ++contiguous;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, contiguous > 0 ? contiguous - 1 : 0);
}

bool GlDevice::UploadLevel(RwRaster* owner, int level)
{
    // Kept draws must still see the old pixels, so they are drawn before this level is replaced.
    DrawKept();
    RasterStore* store = Fresh(owner->store);
    // Camera rasters get their pixels by drawing or WriteCameraRaster and have no levels to send.
    if (IsCameraRaster(owner) || store->levels[level] == nullptr || !EnsureTexture(owner))
    {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, store->deviceTexture);
    const int w = pixels::LevelExtent(owner->width, level);
    const int h = pixels::LevelExtent(owner->height, level);
    const uint8_t* data = store->levels[level];
    const size_t size = store->levelSizes[level];
    const pixels::Layout layout = store->layout;
    switch (layout)
    {
    case pixels::Layout::A8R8G8B8:
    case pixels::Layout::X8R8G8B8:
        // A 32-bit texel 0xAARRGGBB lies in memory as B, G, R, A on a little-endian machine, hence
        // GL_BGRA.
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
        break;
    case pixels::Layout::R5G6B5:
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB8, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, data);
        break;
    case pixels::Layout::A1R5G5B5:
    case pixels::Layout::X1R5G5B5:
        // The reversed packing puts the one alpha bit on top, where the A format has it. For the X
        // format that bit means nothing, and the swizzle set by EnsureTexture hides it.
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB5_A1, w, h, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, data);
        break;
    case pixels::Layout::A4R4G4B4:
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA4, w, h, 0, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, data);
        break;
    case pixels::Layout::L8:
        glTexImage2D(GL_TEXTURE_2D, level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data);
        break;
    default:
    {
        GLenum compressed = 0;
        // Without the extension the value stays 0 and the level falls through to decoding, as
        // palettes do either way.
        if (m_S3tc)
        {
            if (layout == pixels::Layout::Dxt1)
            {
                // The RGBA kind is chosen so that Dxt1 blocks with a transparent texel keep it.
                compressed = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
            }
            else if (layout == pixels::Layout::Dxt2 || layout == pixels::Layout::Dxt3)
            {
                // Dxt2 and Dxt3 store their blocks alike and differ only in whether the colours
                // are already multiplied by alpha; the same goes for Dxt4 and Dxt5.
                compressed = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
            }
            else if (layout == pixels::Layout::Dxt4 || layout == pixels::Layout::Dxt5)
            {
                compressed = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
            }
        }
        if (compressed != 0)
        {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, compressed, w, h, 0, static_cast<GLsizei>(size),
                                   data);
            break;
        }
        // Palettes, and DXT without S3TC: decoded here.
        auto* rgba = static_cast<uint8_t*>(RwMalloc(static_cast<size_t>(w) * h * 4));
        if (rgba == nullptr)
        {
            return false;
        }
        const bool ok = pixels::DecodeToRgba(layout, data, size, w, h, store->palette, rgba);
        if (ok)
        {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        }
        // Freed before the result is looked at, so a failed decode does not leak the buffer. GL
        // has copied the pixels by the time glTexImage2D returns.
        RwFree(rgba);
        if (!ok)
        {
            return false;
        }
        break;
    }
    }
    ++g_TextureUploads;
    // For compressed layouts the flag in the store is left as it was; for the others it is worked
    // out again, since a palette may have changed with the pixels.
    if (!pixels::IsCompressed(layout))
    {
        store->alpha = LayoutHasAlpha(store);
    }
    UpdateMaxLevel(store);
    return glGetError() == GL_NO_ERROR;
}

// The driver derives the smaller levels in the texture only; the pixels in the store's own level
// arrays are not touched. A raster that has no texture yet is left alone.
void GlDevice::GenerateMipmaps(RwRaster* owner)
{
    DrawKept();
    RasterStore* store = Fresh(owner->store);
    if (store->deviceTexture == 0)
    {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, store->deviceTexture);
    // Marks every level as written: 5 levels give the bits 0x1F. Shifting a 32-bit one by 32 is
    // undefined, so that case is split off. The top level has to be raised before generating,
    // because GL fills levels only up to it.
    store->writtenLevels = (store->numLevels >= 32) ? ~0u : ((1u << store->numLevels) - 1);
    UpdateMaxLevel(store);
    glGenerateMipmap(GL_TEXTURE_2D);
}

bool GlDevice::ReadsLevels(pixels::Layout layout) const
{
    // Levels that went up without conversion come back byte for byte.
    switch (layout)
    {
    case pixels::Layout::A8R8G8B8:
    case pixels::Layout::X8R8G8B8:
        return true;
    case pixels::Layout::Dxt1:
    case pixels::Layout::Dxt2:
    case pixels::Layout::Dxt3:
    case pixels::Layout::Dxt4:
    case pixels::Layout::Dxt5:
        // Without S3TC these levels were decoded on upload, and the original blocks are not in the
        // texture.
        return m_S3tc;
    default:
        return false;
    }
}

bool GlDevice::ReadLevel(RwRaster* owner, int level, uint8_t* out)
{
    // Needs no DrawKept: kept steps draw into camera rasters only, and those are refused here. The
    // out buffer must hold the whole level: four bytes per pixel, or the store's level size for
    // compressed layouts.
    RasterStore* store = Fresh(owner->store);
    if (IsCameraRaster(owner) || store->deviceTexture == 0 || !ReadsLevels(store->layout) ||
        !(store->writtenLevels & (1u << level)))
    {
        return false;
    }
    // Read between draws that keep their own texture bound: put it back.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, store->deviceTexture);
    bool ok = true;
    if (pixels::IsCompressed(store->layout))
    {
        GLint size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        // The driver writes as many bytes as it says the level has, so the size must equal the one
        // the caller allocated by before anything is copied.
        ok = size > 0 && static_cast<size_t>(size) == store->levelSizes[level];
        if (ok)
        {
            glGetCompressedTexImage(GL_TEXTURE_2D, level, out);
        }
    }
    else
    {
        glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, out);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return ok && glGetError() == GL_NO_ERROR;
}

// The framebuffer that has this raster's texture as its colour. A new one is left bound for
// drawing and reading, while an existing one is only returned, so callers bind the result and
// restore what they still need. The texture must exist before the call.
GLuint GlDevice::EnsureFramebuffer(RwRaster* owner)
{
    RasterStore* store = Fresh(owner->store);
    if (store->deviceFramebuffer == 0)
    {
        glGenFramebuffers(1, &store->deviceFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, store->deviceFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, store->deviceTexture, 0);
        store->attachedDepth = 0;
    }
    return store->deviceFramebuffer;
}

// Reads the raster's rectangle within its owner as tightly packed four-byte pixels, top row first,
// because the storage holds the top in row 0.
bool GlDevice::ReadCameraRaster(RwRaster* raster, uint8_t* bgra)
{
    DrawKept();
    RwRaster* owner = raster->parent;
    if (Fresh(owner->store) == nullptr || owner->store->deviceTexture == 0)
    {
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, EnsureFramebuffer(owner));
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(raster->nOffsetX, raster->nOffsetY, raster->width, raster->height, GL_BGRA, GL_UNSIGNED_BYTE,
                 bgra);
    // Reading has changed the framebuffer binding, so the camera being drawn gets its target back.
    if (m_Camera != nullptr)
    {
        BindCameraTarget(m_Camera);
    }
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::WriteCameraRaster(RwRaster* raster, const uint8_t* bgra)
{
    DrawKept();
    RwRaster* owner = raster->parent;
    if (Fresh(owner->store) == nullptr || owner->store->deviceTexture == 0)
    {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, owner->store->deviceTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, raster->nOffsetX, raster->nOffsetY, raster->width, raster->height,
                    GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    ++g_TextureUploads;
    // A camera texture changed this way needs its sampled copy renewed just as one that was drawn
    // into.
    PictureChanged(owner);
    return glGetError() == GL_NO_ERROR;
}

// ---- Cameras ------------------------------------------------------------------

bool GlDevice::BindCameraTarget(RwCamera* camera)
{
    // Binds the camera's colour and depth rasters as the render target and limits drawing to its
    // rectangle. It returns false when the colour raster is no camera raster, when its storage
    // cannot be made or when the framebuffer is incomplete.
    RwRaster* colour = camera->frameBuffer;
    RwRaster* owner = colour->parent;
    RasterStore* store = Fresh(owner->store);
    if (store == nullptr || !IsCameraRaster(owner))
    {
        return false;
    }
    // Rasters made before the device started get their storage now.
    if (store->deviceTexture == 0 && !CreateRaster(owner))
    {
        return false;
    }
    // Camera textures drawn (shadows, say) are copied for sampling before a
    // picture that may show them is drawn, all at once.
    if (owner->cType != rwRASTERTYPECAMERATEXTURE)
    {
        RefreshSampledCopies();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, EnsureFramebuffer(owner));
    // Stays 0 for a camera without a depth raster, and attaching 0 removes the depth of a camera
    // that used the same colour raster before.
    GLuint depth = 0;
    if (camera->zBuffer != nullptr && camera->zBuffer->parent->store != nullptr)
    {
        RwRaster* depthOwner = camera->zBuffer->parent;
        if (Fresh(depthOwner->store)->deviceDepth == 0 && depthOwner->cType == rwRASTERTYPEZBUFFER)
        {
            CreateRaster(depthOwner);
            glBindFramebuffer(GL_FRAMEBUFFER, store->deviceFramebuffer);
        }
        depth = depthOwner->store->deviceDepth;
    }
    // Attaching and checking are done only when the depth raster changes; cameras that share a
    // colour raster with different depth rasters will cause it on each switch.
    if (store->attachedDepth != depth)
    {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        store->attachedDepth = depth;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            rt::PlatformLog("GL device: the camera's rasters do not make a complete framebuffer\n");
            return false;
        }
    }
    // The viewport alone does not hold back glClear, so the scissor box is set to the same
    // rectangle for cameras that show part of a raster.
    glViewport(colour->nOffsetX, colour->nOffsetY, colour->width, colour->height);
    glScissor(colour->nOffsetX, colour->nOffsetY, colour->width, colour->height);
    glEnable(GL_SCISSOR_TEST);
    return true;
}

void GlDevice::EndCamera(RwCamera* camera)
{
    if (m_Keeping)
    {
        Keep(KeptStep::Kind::End, camera);
        m_Camera = nullptr;
        return;
    }
    if (camera != nullptr && camera->frameBuffer != nullptr)
    {
        // Marked at the end of drawing, when the picture is final, so one copy serves for all the
        // draws since BeginCamera.
        PictureChanged(camera->frameBuffer->parent);
    }
    m_Camera = nullptr;
}

void GlDevice::PictureChanged(RwRaster* owner)
{
    RasterStore* store = Fresh(owner->store);
    // Only camera textures are sampled through a copy. The flag also ensures that a raster is in
    // the list once, however often it changes.
    if (owner->cType == rwRASTERTYPECAMERATEXTURE && store != nullptr && !store->sampledStale)
    {
        store->sampledStale = true;
        m_StaleCopies.push_back(owner);
    }
}

// Mesa's llvmpipe finishes all queued drawing before a draw that samples a
// texture some framebuffer draws into, so each shadow drawn from its camera
// texture in the middle of a frame would cost a wait for the frame so far.
// Drawing samples a copy instead, made here once for all the camera textures
// drawn since the last copies, before the frame that shows them is drawn.
void GlDevice::RefreshSampledCopies()
{
    if (m_StaleCopies.empty())
    {
        return;
    }
    // ApplyRenderStates may call this in the middle of a camera's drawing, so the bindings in
    // force are put back at the end.
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    for (RwRaster* owner : m_StaleCopies)
    {
        RasterStore* store = Fresh(owner->store);
        store->sampledStale = false;
        if (store->deviceTexture == 0)
        {
            continue;
        }
        // The copy is made on first need, as large as the source, so the same texture coordinates
        // fit both.
        if (store->deviceSampled == 0)
        {
            glGenTextures(1, &store->deviceSampled);
            glBindTexture(GL_TEXTURE_2D, store->deviceSampled);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, store->deviceWidth, store->deviceHeight, 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            store->sampledSampler = SamplerState();
        }
        // glCopyTexSubImage2D reads from the framebuffer bound for reading and writes to the bound
        // texture, so both are set just before it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, EnsureFramebuffer(owner));
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindTexture(GL_TEXTURE_2D, store->deviceSampled);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, store->deviceWidth, store->deviceHeight);
    }
    m_StaleCopies.clear();
    // (A framebuffer made here for a picture only ever written binds itself.)
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

bool GlDevice::BeginCamera(RwCamera* camera)
{
    // While keeping, the answer is true without a look at the rasters. Binding happens at the
    // replay, where a failure leaves no current camera and the draws that follow are skipped.
    if (m_Keeping)
    {
        Keep(KeptStep::Kind::Begin, camera);
        m_Camera = camera;
        return true;
    }
    if (!BindCameraTarget(camera))
    {
        return false;
    }
    m_Camera = camera;
    return true;
}

bool GlDevice::ClearCamera(RwCamera* camera, const RwRGBA& colour, RwInt32 mode)
{
    if (m_Keeping)
    {
        KeptStep& step = Keep(KeptStep::Kind::Clear, camera);
        step.colour = colour;
        step.mode = mode;
        return true;
    }
    return ClearNow(camera, colour, mode);
}

bool GlDevice::ClearNow(RwCamera* camera, const RwRGBA& colour, RwInt32 mode)
{
    // A clear needs no BeginCamera; it binds the target of the camera it is given.
    if (!BindCameraTarget(camera))
    {
        return false;
    }
    GLbitfield bits = 0;
    if (mode & rwCAMERACLEARIMAGE)
    {
        glClearColor(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, colour.alpha / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((mode & rwCAMERACLEARZ) && camera->zBuffer != nullptr)
    {
        // glClear obeys the depth mask, and the last draw may have left it off. Going through
        // SetDepthMask keeps the shadow right, so the next draw sets its own mask again.
        SetDepthMask(true);
        glClearDepth(1.0);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if ((mode & rwCAMERACLEARSTENCIL) && camera->zBuffer != nullptr)
    {
        glClearStencil(0);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // A clear limited by the scissor is drawn as a quad over the picture (in
    // Mesa), one that is not is a plain fill: the scissor goes while the
    // rasters cleared cover their whole rasters (the framebuffer then ends
    // with the picture when it has depth; without, the padding of the
    // colour's storage is filled too).
    const bool whole =
        (!(bits & GL_COLOR_BUFFER_BIT) || CoversItsOwner(camera->frameBuffer)) &&
        (!(bits & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)) || CoversItsOwner(camera->zBuffer));
    if (whole)
    {
        glDisable(GL_SCISSOR_TEST);
    }
    glClear(bits);
    if (whole)
    {
        glEnable(GL_SCISSOR_TEST);
    }
    if (bits & GL_COLOR_BUFFER_BIT)
    {
        PictureChanged(camera->frameBuffer->parent);
    }
    // Another camera was cleared while this one is being drawn: its target goes back in place, or
    // the following draws would land in the wrong picture.
    if (m_Camera != nullptr && m_Camera != camera)
    {
        BindCameraTarget(m_Camera);
    }
    return glGetError() == GL_NO_ERROR;
}

void GlDevice::DrawKept()
{
    if (!m_Keeping)
    {
        return;
    }
    // Turned off before the replay, so that functions called by it see a frame drawn directly, and
    // a nested DrawKept returns at once instead of starting over.
    m_Keeping = false;
    DrawSteps(m_KeptSteps);
    m_KeptSteps.clear();
}

void GlDevice::DrawSteps(const std::vector<KeptStep>& steps)
{
    for (const KeptStep& step : steps)
    {
        switch (step.kind)
        {
        case KeptStep::Kind::Begin:
            // If the target cannot be bound there is no current camera, and DrawIm2DNow then
            // refuses the draws up to the next Begin.
            m_Camera = BindCameraTarget(step.camera) ? step.camera : nullptr;
            break;
        case KeptStep::Kind::End:
            m_Camera = step.camera;
            // Keeping is off during a replay, so this does the real work of EndCamera and does not
            // record a new step.
            EndCamera(step.camera);
            break;
        case KeptStep::Kind::Clear:
            ClearNow(step.camera, step.colour, step.mode);
            break;
        case KeptStep::Kind::Im2D:
            // The kit's render states have moved on since the draw was kept, so States() is
            // pointed at the recorded ones for just this call. The pointer must not outlive the
            // step.
            m_KeptStates = &step.states;
            DrawIm2DNow(step.primitive, step.vertices.data(), static_cast<int>(step.vertices.size()),
                        step.indices.empty() ? nullptr : step.indices.data(),
                        static_cast<int>(step.indices.size()));
            m_KeptStates = nullptr;
            break;
        }
    }
}

bool GlDevice::ShowCamera(RwCamera* camera)
{
    const PresentAdjust& adjust = GetPresentAdjust();
    // The cheap tests come first. The sizes must be equal before std::equal runs, because it reads
    // as many elements of the shown frame as the kept one has. The counter allows 30 skipped
    // frames in a row; the next one is drawn and presented although nothing changed.
    if (m_Keeping && camera == m_ShownCamera && m_FramesKept < kMaxFramesKept &&
        adjust.gamma == m_ShownAdjust.gamma && adjust.shiftX == m_ShownAdjust.shiftX &&
        adjust.shiftY == m_ShownAdjust.shiftY && m_KeptSteps.size() == m_Shown.size() &&
        std::equal(m_KeptSteps.begin(), m_KeptSteps.end(), m_Shown.begin(), SameStep))
    {
        // The picture presented last, again: nothing to draw or present.
        m_KeptSteps.clear();
        ++m_FramesKept;
        return true;
    }
    if (m_Keeping)
    {
        m_Keeping = false;
        DrawSteps(m_KeptSteps);
        // Swapping takes over the drawn steps without copying their vertices. The older frame ends
        // up in m_KeptSteps and is cleared below.
        m_Shown.swap(m_KeptSteps);
        m_ShownCamera = camera;
        m_ShownAdjust = adjust;
    }
    else
    {
        // Part of this frame was drawn directly and is not on record, so there is nothing to
        // compare the next frame with, and that one is drawn in full.
        m_Shown.clear();
        m_ShownCamera = nullptr;
    }
    m_KeptSteps.clear();
    m_FramesKept = 0;
    m_Keeping = true;
    return PresentNow(camera);
}

// Brings the camera's rectangle to the window and swaps. It returns false when the camera raster
// has no storage, that is, nothing was drawn or cleared in it.
bool GlDevice::PresentNow(RwCamera* camera)
{
    RwRaster* colour = camera->frameBuffer;
    RwRaster* owner = colour->parent;
    if (Fresh(owner->store) == nullptr || !IsCameraRaster(owner) || owner->store->deviceTexture == 0)
    {
        return false;
    }
    int width = 0;
    int height = 0;
    // The size in pixels, which can be larger than the window's size on a display with scaling.
    SDL_GL_GetDrawableSize(Sdl(), &width, &height);
    // The scissor box of the last camera would cut the picture in the window; binding a camera
    // target turns it on again.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    const PresentAdjust& adjust = GetPresentAdjust();
    if (adjust.gamma == 1.0f && adjust.shiftX == 0.0f && adjust.shiftY == 0.0f)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, EnsureFramebuffer(owner));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The destination runs from height down to 0, which turns the picture over: the top is row
        // 0 in the raster, but the window's row 0 is at its bottom.
        glBlitFramebuffer(colour->nOffsetX, colour->nOffsetY, colour->nOffsetX + colour->width,
                          colour->nOffsetY + colour->height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    else
    {
        PresentAdjusted(colour, owner, width, height, adjust);
    }
    SDL_GL_SwapWindow(Sdl());
    if (m_Camera != nullptr)
    {
        BindCameraTarget(m_Camera);
    }
    return glGetError() == GL_NO_ERROR;
}

void GlDevice::PresentAdjusted(RwRaster* colour, RwRaster* owner, int width, int height,
                               const PresentAdjust& adjust)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // These go through the shadowed setters, so the next draw knows what has changed and sets its
    // own states again.
    SetDepthTest(false, GL_ALWAYS);
    SetBlend(false, GL_ONE, GL_ZERO);
    SetCull(rwCULLMODECULLNONE);
    glUseProgram(m_Present.id);
    // The storage can be larger than the picture: 640 by 480 inside 1024 by 512 gives a source
    // size of 0.625 by 0.9375. Dividing by the picture's size would bring the padding into the
    // window.
    const float ownerWidth = static_cast<float>(owner->store->deviceWidth);
    const float ownerHeight = static_cast<float>(owner->store->deviceHeight);
    glUniform4f(m_Present.source, static_cast<float>(colour->nOffsetX) / ownerWidth,
                static_cast<float>(colour->nOffsetY) / ownerHeight,
                static_cast<float>(colour->width) / ownerWidth,
                static_cast<float>(colour->height) / ownerHeight);
    glUniform2f(m_Present.shift, adjust.shiftX, adjust.shiftY);
    // Gamma must not be zero here.
    glUniform1f(m_Present.inverseGamma, 1.0f / adjust.gamma);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, owner->store->deviceTexture);
    // A sampler object overrides the texture's own settings without changing them, so what
    // ApplySampler remembers about the texture stays true. It is unbound afterwards, or it would
    // override every later draw's sampling.
    glBindSampler(0, m_PresentSampler);
    glBindVertexArray(m_VaoPresent);
    glViewport(0, 0, width, height);
    // The shader makes the four corners from vertex numbers 0 to 3, and no vertex buffer is read.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindSampler(0, 0);
}

// ---- State --------------------------------------------------------------------

void GlDevice::SetDepthTest(bool on, GLenum func)
{
    if (m_Shadow.depthTest != static_cast<int>(on))
    {
        on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        m_Shadow.depthTest = on;
    }
    // The function is sent only while the test is on. A change asked for while it is off is not
    // recorded either, so it is sent when the test comes back.
    if (on && m_Shadow.depthFunc != func)
    {
        glDepthFunc(func);
        m_Shadow.depthFunc = func;
    }
}

void GlDevice::SetDepthMask(bool on)
{
    if (m_Shadow.depthMask != static_cast<int>(on))
    {
        glDepthMask(on ? GL_TRUE : GL_FALSE);
        m_Shadow.depthMask = on;
    }
}

void GlDevice::SetBlend(bool on, GLenum src, GLenum dest)
{
    if (m_Shadow.blend != static_cast<int>(on))
    {
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        m_Shadow.blend = on;
    }
    if (on && (m_Shadow.srcBlend != src || m_Shadow.destBlend != dest))
    {
        glBlendFunc(src, dest);
        m_Shadow.srcBlend = src;
        m_Shadow.destBlend = dest;
    }
}

void GlDevice::SetCull(RwInt32 mode)
{
    // Any mode other than the two culling ones draws both sides. As with the depth function, the
    // face is sent only while culling is on.
    const bool on = mode == rwCULLMODECULLBACK || mode == rwCULLMODECULLFRONT;
    if (m_Shadow.cull != static_cast<int>(on))
    {
        on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        m_Shadow.cull = on;
    }
    const GLenum face = mode == rwCULLMODECULLFRONT ? GL_FRONT : GL_BACK;
    if (on && m_Shadow.cullFace != face)
    {
        glCullFace(face);
        m_Shadow.cullFace = face;
    }
}

// Changes the texture that is bound, so applied must be that texture's own memory: the raster's,
// its sampled copy's or the target copy's.
void GlDevice::ApplySampler(SamplerState* applied, const draw::RenderStates& states)
{
    if (applied->filter != states.filter)
    {
        static const GLint minFilters[7] = {GL_LINEAR,
                                            GL_NEAREST,
                                            GL_LINEAR,
                                            GL_NEAREST_MIPMAP_NEAREST,
                                            GL_NEAREST_MIPMAP_LINEAR,
                                            GL_LINEAR_MIPMAP_NEAREST,
                                            GL_LINEAR_MIPMAP_LINEAR};
        // Filters run from 1 to 6 and anything else is treated as 2, plain linear. Magnifying has
        // no mipmaps, so it takes only the part within a level: filter 4 blends between levels but
        // picks the nearest texel in each, so it magnifies with GL_NEAREST.
        const int f = states.filter >= 1 && states.filter <= 6 ? states.filter : 2;
        const bool magLinear = f == 2 || f == 5 || f == 6;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilters[f]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        applied->filter = states.filter;
    }
    if (applied->addressU != states.addressU || applied->addressV != states.addressV)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GlAddress(states.addressU));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GlAddress(states.addressV));
        applied->addressU = states.addressU;
        applied->addressV = states.addressV;
    }
    // The border colour is not remembered and is sent for each draw that uses it. It is packed as
    // 0xAARRGGBB: 0x80FF0000 gives red 1.0 and alpha 128 / 255, about 0.5.
    if (states.addressU == 4 || states.addressV == 4)
    {
        const RwUInt32 c = states.borderColour;
        const GLfloat border[4] = {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
                                   ((c >> 24) & 255) / 255.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    }
}

bool GlDevice::ApplyRenderStates()
{
    // A software rasterizer (Mesa's llvmpipe) starts on a picture only when
    // it is handed over: handing each run of draws over as the frame is built
    // lets it draw the first part while the rest is still being sent.
    if (++m_DrawsSinceFlush >= kDrawsPerFlush)
    {
        glFlush();
        m_DrawsSinceFlush = 0;
    }
    const draw::RenderStates& states = States();
    // Direct3D writes depth with the test off; GL only with it on.
    if (states.zTest)
    {
        SetDepthTest(true, GL_LEQUAL);
    }
    else
    {
        // With the test off but writing on, the test is enabled with GL_ALWAYS, so every fragment
        // passes and its depth is still stored. With both off the test is disabled.
        SetDepthTest(states.zWrite != 0, GL_ALWAYS);
    }
    SetDepthMask(states.zWrite != 0);
    SetCull(states.cullMode);

    bool textured = false;
    bool textureAlpha = false;
    glActiveTexture(GL_TEXTURE0);
    RwRaster* raster = states.textureRaster;
    if (raster != nullptr && raster->parent->store != nullptr)
    {
        RwRaster* owner = raster->parent;
        RasterStore* store = Fresh(owner->store);
        // Camera rasters get their storage when a camera is bound to them, and depth rasters have
        // no texture to sample, so both are left out.
        if (store->deviceTexture == 0 && !IsCameraRaster(owner) && owner->cType != rwRASTERTYPEZBUFFER)
        {
            // Made before the device started: upload it now.
            EnsureTexture(owner);
            for (int level = 0; level < store->numLevels; ++level)
            {
                UploadLevel(owner, level);
            }
        }
        if (store->deviceTexture != 0)
        {
            // GL leaves a draw that samples the picture it draws into
            // undefined (the overlay shows the last frame in the camera that
            // drew it): such a draw samples a copy made now.
            GLuint texture = store->deviceTexture;
            SamplerState* applied = &store->sampler;
            if (m_Camera != nullptr && m_Camera->frameBuffer != nullptr &&
                m_Camera->frameBuffer->parent == owner)
            {
                // The camera's framebuffer is the one bound for reading here, which
                // CopyRenderTarget depends on. A copy is made for each such draw, since an earlier
                // draw may have changed the picture.
                RasterStore* copy = CopyRenderTarget(store);
                texture = copy->deviceTexture;
                applied = &copy->sampler;
            }
            else if (owner->cType == rwRASTERTYPECAMERATEXTURE)
            {
                if (store->sampledStale)
                {
                    RefreshSampledCopies();
                }
                // Without a copy, as when nothing has been drawn into the raster yet, its own
                // texture is used.
                if (store->deviceSampled != 0)
                {
                    texture = store->deviceSampled;
                    applied = &store->sampledSampler;
                }
            }
            // Has to come before ApplySampler, which changes whatever texture is bound.
            glBindTexture(GL_TEXTURE_2D, texture);
            ApplySampler(applied, states);
            textured = true;
            textureAlpha = store->alpha;
        }
    }
    if (!textured)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    bool blend = states.vertexAlpha || textureAlpha;
    // With source alpha 1 throughout, blending gives source * 1 + destination * 0, the plain
    // source. Turning it off also turns off the alpha test, as NeededFinish and SetFinishUniforms
    // look at the shadow, so the draw gets the cheapest shader.
    if (blend && m_VerticesOpaque && states.srcBlend == rwBLENDSRCALPHA &&
        states.destBlend == rwBLENDINVSRCALPHA && (!textured || RasterTexelsOpaque(raster)))
    {
        blend = false;
    }
    // Valid for one draw: other drawing code calls this function too and must not inherit the
    // answer of the last immediate draw.
    m_VerticesOpaque = false;
    SetBlend(blend, GlBlend(states.srcBlend, true), GlBlend(states.destBlend, false));
    return textured;
}

RasterStore* GlDevice::CopyRenderTarget(const RasterStore* target)
{
    RasterStore& copy = m_TargetCopy;
    // The copy is allocated again only when a target of another size comes along. It covers the
    // whole storage, padding included, so texture coordinates meant for the original fit it
    // unchanged.
    if (copy.deviceTexture == 0 || copy.deviceWidth != target->deviceWidth ||
        copy.deviceHeight != target->deviceHeight)
    {
        if (copy.deviceTexture == 0)
        {
            glGenTextures(1, &copy.deviceTexture);
        }
        glBindTexture(GL_TEXTURE_2D, copy.deviceTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target->deviceWidth, target->deviceHeight, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        copy.deviceWidth = target->deviceWidth;
        copy.deviceHeight = target->deviceHeight;
        copy.sampler = SamplerState();
    }
    glBindTexture(GL_TEXTURE_2D, copy.deviceTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, target->deviceWidth, target->deviceHeight);
    return &copy;
}

int GlDevice::NeededFinish(bool fogAllowed) const
{
    const draw::RenderStates& states = States();
    const int test = states.alphaTestFunction;
    // The alpha test counts only while blending is on. The range leaves out the function that lets
    // everything pass, for which a discarding shader would be wasted.
    const bool alphaTest =
        m_Shadow.blend == 1 && test >= rwALPHATESTFUNCTIONNEVER && test <= rwALPHATESTFUNCTIONGREATEREQUAL;
    const bool fog = fogAllowed && states.fog && m_Camera != nullptr;
    return (alphaTest ? kFinishAlphaTest : 0) | (fog ? kFinishFog : 0);
}

void GlDevice::SetFinishUniforms(GLuint program, bool fogAllowed)
{
    const FinishLocations* found = nullptr;
    for (const FinishLocations& f : m_Finish)
    {
        if (f.program == program)
        {
            found = &f;
            break;
        }
    }
    // First use of this program. The entry stays until Stop; the pointer to it is used only in
    // this call, before the vector can grow again.
    if (found == nullptr)
    {
        m_Finish.push_back(
            {program, glGetUniformLocation(program, "u_AlphaFunc"),
             glGetUniformLocation(program, "u_AlphaRef"), glGetUniformLocation(program, "u_FogType"),
             glGetUniformLocation(program, "u_FogColour"), glGetUniformLocation(program, "u_FogParams")});
        found = &m_Finish.back();
    }
    const draw::RenderStates& states = States();
    const bool blending = m_Shadow.blend == 1;
    // 0 means no alpha test in kitFinish. It has to be sent as well, because a program keeps the
    // function of its last draw.
    Uniform1i(program, found->alphaFunc, blending ? states.alphaTestFunction : 0);
    Uniform1f(program, found->alphaRef, static_cast<float>(states.alphaTestRef));
    const bool fog = fogAllowed && states.fog && m_Camera != nullptr;
    Uniform1i(program, found->fogType, fog ? states.fogType : 0);
    const RwUInt32 c = states.fogColour;
    const GLfloat colour[4] = {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
                               ((c >> 24) & 255) / 255.0f};
    draw::SetUniformFloats(program, found->fogColour, 4, 1, colour);
    // Fog start and end come from the camera. Without one the fog type sent above is 0 and the old
    // parameters are not read.
    if (m_Camera != nullptr)
    {
        const GLfloat params[3] = {m_Camera->fogPlane, m_Camera->farPlane, states.fogDensity};
        draw::SetUniformFloats(program, found->fogParams, 3, 1, params);
    }
}

// ---- Immediate drawing --------------------------------------------------------

bool GlDevice::Draw(GLuint vao, GLenum primitive, int numVertices, const RwImVertexIndex* indices,
                    int numIndices)
{
    // Bound before the indices are streamed, since the vertex array holds the element buffer
    // binding. The vertices must already be in the vertex buffer.
    glBindVertexArray(vao);
    if (indices != nullptr)
    {
        StreamBufferData(GL_ELEMENT_ARRAY_BUFFER, numIndices * sizeof(RwImVertexIndex), indices);
        // The null pointer is an offset of 0 into the bound index buffer, which holds 16-bit
        // indices.
        glDrawElements(primitive, numIndices, GL_UNSIGNED_SHORT, nullptr);
        draw::CountDeviceDraw(numIndices);
    }
    else
    {
        glDrawArrays(primitive, 0, numVertices);
        draw::CountDeviceDraw(numVertices);
    }
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

// Mesa's llvmpipe (22.x) drops a whole triangle list that holds a triangle
// of zero area (as a clipped quad of zero width gives), so such triangles are
// left out before drawing. True when indices now point at the kept ones.
template <typename Degenerate>
bool GlDevice::DropDegenerateTriangles(int numVertices, const RwImVertexIndex** indices, int* numIndices,
                                       Degenerate degenerate)
{
    // Handles lists with and without indices: without them triangle t uses vertices t, t + 1 and t
    // + 2. One or two left over at the end belong to no triangle and are passed over.
    const int count = *indices != nullptr ? *numIndices : numVertices;
    bool any = false;
    for (int t = 0; t + 2 < count && !any; t += 3)
    {
        const int a = *indices ? (*indices)[t] : t;
        const int b = *indices ? (*indices)[t + 1] : t + 1;
        const int c = *indices ? (*indices)[t + 2] : t + 2;
        any = degenerate(a, b, c);
    }
    // The usual case: the first pass found nothing to leave out, so nothing is copied and the
    // caller's arguments stay as they are.
    if (!any)
    {
        return false;
    }
    // Reused between draws, so the pointer handed back holds only until the next call. Indices 0 1
    // 2 2 2 3 come out as 0 1 2 with a count of 3; a list without indices becomes an indexed one.
    m_Kept.clear();
    for (int t = 0; t + 2 < count; t += 3)
    {
        const int a = *indices ? (*indices)[t] : t;
        const int b = *indices ? (*indices)[t + 1] : t + 1;
        const int c = *indices ? (*indices)[t + 2] : t + 2;
        if (!degenerate(a, b, c))
        {
            m_Kept.push_back(static_cast<RwImVertexIndex>(a));
            m_Kept.push_back(static_cast<RwImVertexIndex>(b));
            m_Kept.push_back(static_cast<RwImVertexIndex>(c));
        }
    }
    *indices = m_Kept.data();
    *numIndices = static_cast<int>(m_Kept.size());
    return true;
}

bool GlDevice::DrawIm2D(RwPrimitiveType primitive, const RwIm2DVertex* vertices, int numVertices,
                        const RwImVertexIndex* indices, int numIndices)
{
    // A draw that samples a camera's picture depends on more than its own
    // steps: the frame is drawn as it comes from here.
    const RwRaster* raster = States().textureRaster;
    if (m_Keeping && raster && raster->parent && IsCameraRaster(raster->parent))
    {
        DrawKept();
    }
    if (!m_Keeping)
    {
        return DrawIm2DNow(primitive, vertices, numVertices, indices, numIndices);
    }
    // Outside BeginCamera and EndCamera there is nothing to draw into; the caller learns it at
    // once although the frame is only being kept.
    if (m_Camera == nullptr)
    {
        return false;
    }
    // No camera is stored: the step draws in the camera of the Begin before it.
    KeptStep& step = Keep(KeptStep::Kind::Im2D, nullptr);
    step.primitive = primitive;
    step.states = States();
    step.textureVersion =
        raster && raster->parent && raster->parent->store ? raster->parent->store->version : 0;
    step.vertices.assign(vertices, vertices + numVertices);
    if (indices != nullptr)
    {
        step.indices.assign(indices, indices + numIndices);
    }
    return true;
}

bool GlDevice::DrawIm2DNow(RwPrimitiveType primitive, const RwIm2DVertex* vertices, int numVertices,
                           const RwImVertexIndex* indices, int numIndices)
{
    if (m_Camera == nullptr)
    {
        return false;
    }
    // Must come before ApplyRenderStates, which reads this and resets it. Alpha is the top byte of
    // the packed colour.
    m_VerticesOpaque = std::all_of(vertices, vertices + numVertices,
                                   [](const RwIm2DVertex& v) { return (v.emissiveColor >> 24) == 255; });
    const bool textured = ApplyRenderStates();
    // ApplyRenderStates has to have run by now, since NeededFinish goes by the blend state it has
    // set. 2D drawing asks for a variant without fog.
    const Program& program = m_Im2D[States().shadeMode == rwSHADEMODEFLAT ? 1 : 0][NeededFinish(false)];
    glUseProgram(program.id);
    // The size of the camera's picture and not of its storage: the viewport covers just that
    // rectangle, so pixel (0, 0) is its top left corner.
    const GLfloat viewSize[2] = {static_cast<float>(m_Camera->frameBuffer->width),
                                 static_cast<float>(m_Camera->frameBuffer->height)};
    draw::SetUniformFloats(program.id, program.viewSize, 2, 1, viewSize);
    Uniform1i(program.id, program.useTexture, textured ? 1 : 0);
    SetFinishUniforms(program.id, false);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    StreamBufferData(GL_ARRAY_BUFFER, numVertices * sizeof(RwIm2DVertex), vertices);
    if (primitive == rwPRIMTYPETRILIST)
    {
        DropDegenerateTriangles(numVertices, &indices, &numIndices,
                                [&](int a, int b, int c)
                                {
                                    const RwIm2DVertex& p = vertices[a];
                                    const RwIm2DVertex& q = vertices[b];
                                    const RwIm2DVertex& r = vertices[c];
                                    // Twice the signed area of the triangle on the screen. The
                                    // points (0, 0), (10, 0) and (20, 0) give 10 * 0 - 0 * 20 = 0,
                                    // so that triangle is left out.
                                    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x) == 0.0f;
                                });
        // Every triangle was left out: there is nothing to draw, and that counts as success.
        if (indices != nullptr && numIndices == 0)
        {
            return true;
        }
    }
    return Draw(m_Vao2D, GlPrimitive(primitive), numVertices, indices, numIndices);
}

bool GlDevice::DrawIm3D(RwPrimitiveType primitive, const RwIm3DVertex* vertices, int numVertices,
                        RwUInt32 flags, const RwImVertexIndex* indices, int numIndices)
{
    // 3D draws are not among the kept steps, so the first one in a frame makes the rest of it
    // drawn directly.
    DrawKept();
    if (m_Camera == nullptr)
    {
        return false;
    }
    // Without vertex colours the draw uses opaque white, so it counts as opaque without a look at
    // the vertices.
    m_VerticesOpaque = !(flags & rwIM3D_VERTEXRGBA) ||
                       std::all_of(vertices, vertices + numVertices,
                                   [](const RwIm3DVertex& v) { return (v.color >> 24) == 255; });
    // The order in this line matters: the states must be applied even when the vertices carry no
    // texture coordinates, and with the flag tested first they would be skipped.
    const bool textured = ApplyRenderStates() && (flags & rwIM3D_VERTEXUV);
    const Program& program = m_Im3D[States().shadeMode == rwSHADEMODEFLAT ? 1 : 0][NeededFinish(true)];
    glUseProgram(program.id);
    float clip[16];
    draw::CameraWorldToClip(m_Camera, clip);
    draw::SetUniformMatrix(program.id, program.worldToClip, 4, clip);
    const RwMatrix* ltm = RwFrameGetLTM(RwCameraGetFrame(m_Camera));
    const RwV3d& at = ltm->at;
    // The distance along the view direction is dot(at, p) - dot(at, pos), sent as a plane so the
    // shader needs one dot product. For a camera at z = 5 looking along +z, a point at z = 12 has
    // depth 12 - 5 = 7.
    const GLfloat depthPlane[4] = {at.x, at.y, at.z,
                                   -(at.x * ltm->pos.x + at.y * ltm->pos.y + at.z * ltm->pos.z)};
    draw::SetUniformFloats(program.id, program.depthPlane, 4, 1, depthPlane);
    Uniform1i(program.id, program.useTexture, textured ? 1 : 0);
    SetFinishUniforms(program.id, true);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    StreamBufferData(GL_ARRAY_BUFFER, numVertices * sizeof(RwIm3DVertex), vertices);
    // Whether attribute 1 reads an array is stored in the vertex array object, so it must be bound
    // before the switch below. With the array off, each vertex gets the constant value set by
    // glVertexAttrib4f.
    glBindVertexArray(m_Vao3D);
    if (flags & rwIM3D_VERTEXRGBA)
    {
        glEnableVertexAttribArray(1);
    }
    else
    {
        glDisableVertexAttribArray(1);
        glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (primitive == rwPRIMTYPETRILIST)
    {
        DropDegenerateTriangles(numVertices, &indices, &numIndices,
                                [&](int a, int b, int c)
                                {
                                    const RwV3d& p = vertices[a].objVertex;
                                    const RwV3d& q = vertices[b].objVertex;
                                    const RwV3d& r = vertices[c].objVertex;
                                    const RwV3d u = {q.x - p.x, q.y - p.y, q.z - p.z};
                                    const RwV3d v = {r.x - p.x, r.y - p.y, r.z - p.z};
                                    // The cross product of two edges is zero in all three
                                    // components exactly when the points lie on one line or
                                    // coincide.
                                    return u.y * v.z - u.z * v.y == 0.0f && u.z * v.x - u.x * v.z == 0.0f &&
                                           u.x * v.y - u.y * v.x == 0.0f;
                                });
        if (indices != nullptr && numIndices == 0)
        {
            return true;
        }
    }
    return Draw(m_Vao3D, GlPrimitive(primitive), numVertices, indices, numIndices);
}

FragmentCounter GlDevice::BeginFragmentCount()
{
    // Draws kept so far belong to the time before the count and are sent ahead of it.
    DrawKept();
    uint64_t dropped = 0;
    // Ends a count still running, as GL does not allow a second query to begin on the same target.
    // Its result is thrown away.
    EndFragmentCount(&dropped);
    if (m_FragmentQuery == 0)
    {
        glGenQueries(1, &m_FragmentQuery);
    }
    m_FragmentTarget = m_PipelineStatistics ? GL_FRAGMENT_SHADER_INVOCATIONS_ARB : GL_SAMPLES_PASSED;
    glBeginQuery(m_FragmentTarget, m_FragmentQuery);
    // Passed samples leave out fragments that were shaded and then rejected, which is why that
    // count is reported as an estimate.
    return m_PipelineStatistics ? FragmentCounter::Shaded : FragmentCounter::Estimated;
}

bool GlDevice::EndFragmentCount(uint64_t* fragments)
{
    *fragments = 0;
    if (m_FragmentTarget == 0)
    {
        return false;
    }
    // Draws kept since the count began are sent while the query still runs, or they would be
    // missing from it.
    DrawKept();
    glEndQuery(m_FragmentTarget);
    m_FragmentTarget = 0;
    GLuint64 result = 0;
    // Asking for the result waits until the driver has finished the counted drawing.
    glGetQueryObjectui64v(m_FragmentQuery, GL_QUERY_RESULT, &result);
    *fragments = result;
    return glGetError() == GL_NO_ERROR;
}

} // namespace

// Only builds the object; no window or context exists until Open and Start are called.
std::unique_ptr<Device> CreateGlDevice()
{
    return std::make_unique<GlDevice>();
}

uint64_t GlTextureUploadCount()
{
    return g_TextureUploads;
}

GlDrawCounts GlDrawCount()
{
    return g_DrawCounts;
}

FragmentCounter BeginFragmentCount()
{
    return g_Active != nullptr ? g_Active->BeginFragmentCount() : FragmentCounter::NotAvailable;
}

bool EndFragmentCount(uint64_t* fragments)
{
    if (g_Active == nullptr)
    {
        *fragments = 0;
        return false;
    }
    return g_Active->EndFragmentCount(fragments);
}

// The struct is cleared first, so it holds empty values when false is returned because no device
// is started.
bool GetGlDriverInfo(GlDriverInfo* info)
{
    *info = {};
    if (g_Active == nullptr)
    {
        return false;
    }
    auto copy = [](char* dest, size_t size, GLenum name)
    {
        // glGetString gives null on an error, and the field then gets an empty text.
        const GLubyte* text = glGetString(name);
        rt::CopyBounded(dest, size, text != nullptr ? reinterpret_cast<const char*>(text) : "");
    };
    copy(info->vendor, sizeof info->vendor, GL_VENDOR);
    copy(info->renderer, sizeof info->renderer, GL_RENDERER);
    copy(info->version, sizeof info->version, GL_VERSION);
    return true;
}

namespace draw
{

// Alpha is rounded to a byte before the test so that it compares exactly with a whole reference:
// 0.5 becomes floor(128.0) = 128. Functions 0 and 8 match no line and keep the fragment. For fog,
// f is the share of the original colour: with a start of 100, an end of 300 and a depth of 200,
// linear fog gives (300 - 200) / 200 = 0.5. The small lower limit avoids a division by zero when
// start and end coincide, and alpha is not fogged.
const char* const kFragmentFinishGlsl = R"(
uniform int u_AlphaFunc;  // 0 none, else the alpha test function 1..8
uniform float u_AlphaRef; // 0..255
uniform int u_FogType;    // 0 none, 1 linear, 2 exponential, 3 squared exponential
uniform vec4 u_FogColour;
uniform vec3 u_FogParams; // fog start, fog end (the far plane), density
vec4 kitFinish(vec4 colour, float viewDepth)
{
#ifndef KIT_NO_ALPHA_TEST
    float a = floor(colour.a * 255.0 + 0.5);
    bool keep = true;
    if (u_AlphaFunc == 1) keep = false;
    else if (u_AlphaFunc == 2) keep = a < u_AlphaRef;
    else if (u_AlphaFunc == 3) keep = a == u_AlphaRef;
    else if (u_AlphaFunc == 4) keep = a <= u_AlphaRef;
    else if (u_AlphaFunc == 5) keep = a > u_AlphaRef;
    else if (u_AlphaFunc == 6) keep = a != u_AlphaRef;
    else if (u_AlphaFunc == 7) keep = a >= u_AlphaRef;
    if (!keep)
        discard;
#endif
#ifndef KIT_NO_FOG
    if (u_FogType != 0)
    {
        float f;
        if (u_FogType == 1)
            f = clamp((u_FogParams.y - viewDepth) / max(u_FogParams.y - u_FogParams.x, 1e-6), 0.0, 1.0);
        else if (u_FogType == 2)
            f = exp(-u_FogParams.z * viewDepth);
        else
            f = exp(-(u_FogParams.z * viewDepth) * (u_FogParams.z * viewDepth));
        colour.rgb = mix(u_FogColour.rgb, colour.rgb, f);
    }
#endif
    return colour;
}
)";

bool IsGl()
{
    return g_Active != nullptr;
}

// Lets textures uploaded by other drawing code count in GlTextureUploadCount as well.
void CountTextureUpload()
{
    ++g_TextureUploads;
}

void CountDeviceDraw(int vertices)
{
    ++g_DrawCounts.draws;
    // A negative count adds no vertices, though the draw itself is still counted.
    g_DrawCounts.vertices += static_cast<uint64_t>(vertices > 0 ? vertices : 0);
}

// Code that keeps GL names of its own can store this number with them and drop the names when it
// changes, as Fresh does for rasters.
unsigned DeviceGeneration()
{
    return g_Generation;
}

// The kit's current camera, not the device's m_Camera, which changes while kept steps are
// replayed.
RwCamera* CurrentCamera()
{
    return RwCameraGetCurrentCamera();
}

// Returns 0 without a started device as well as for source that does not build. The program
// belongs to the caller.
unsigned CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource)
{
    return g_Active != nullptr ? g_Active->Compile(name, vertexSource, fragmentSource) : 0;
}

// False means either no device or a draw without a texture. It must come before SetFinishUniforms
// for the same draw, which reads the blend state this sets.
bool ApplyRenderStates()
{
    return g_Active != nullptr && g_Active->ApplyRenderStates();
}

// Object drawing that sends its own GL calls needs the kept steps drawn first, or they would come
// after it and cover it.
void DrawKept()
{
    if (g_Active != nullptr)
    {
        g_Active->DrawKept();
    }
}

// Fog is allowed here, as for 3D immediate draws, so the program passed should be one that handles
// it.
void SetFinishUniforms(unsigned program)
{
    if (g_Active != nullptr)
    {
        g_Active->SetFinishUniforms(program, true);
    }
}

// Sends count vectors of the given number of components to the program in use, unless it holds the
// same values already. Two vectors of 3 floats are compared as 24 bytes. A component count other
// than 1, 2 or 3 is sent as 4, so values must then hold four floats per vector.
void SetUniformFloats(unsigned program, int location, int components, int count, const float* values)
{
    const size_t bytes = sizeof(float) * static_cast<size_t>(components) * static_cast<size_t>(count);
    if (count <= 0 || !g_Uniforms.Changed(program, location, values, bytes))
    {
        return;
    }
    switch (components)
    {
    case 1:
        glUniform1fv(location, count, values);
        break;
    case 2:
        glUniform2fv(location, count, values);
        break;
    case 3:
        glUniform3fv(location, count, values);
        break;
    default:
        glUniform4fv(location, count, values);
        break;
    }
}

void SetUniformInts(unsigned program, int location, int count, const int* values)
{
    if (count > 0 && g_Uniforms.Changed(program, location, values, sizeof(int) * static_cast<size_t>(count)))
    {
        glUniform1iv(location, count, values);
    }
}

// One square matrix of size 3 or 4. GL_FALSE means the floats are taken as they lie, column after
// column. Any size other than 3 goes out as 4 by 4 and needs 16 floats.
void SetUniformMatrix(unsigned program, int location, int size, const float* values)
{
    if (g_Uniforms.Changed(program, location, values, sizeof(float) * static_cast<size_t>(size * size)))
    {
        if (size == 3)
        {
            glUniformMatrix3fv(location, 1, GL_FALSE, values);
        }
        else
        {
            glUniformMatrix4fv(location, 1, GL_FALSE, values);
        }
    }
}

} // namespace draw

} // namespace kit
