/*
 * Turns one court light into a darkening quad under a character, in two stages that share the
 * camera, the raster and the intensity. Update weighs the light against the others, moves the copy
 * into place, aims the camera and redraws the raster. Render sends rays from the same camera
 * through the raster's corners to find where the quad lies, then blends the raster over the court.
 * Update therefore has to come first, and the camera must not be moved between the two, or picture
 * and quad no longer match.
 */
#include "character/char_shadow.h"

#include <algorithm>
#include <cmath>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/clump_helpers.h"
#include "court/court.h"

namespace
{
constexpr float SHADOW_NEAR = 0.001f;
constexpr float SHADOW_FAR = 100.0f;
// Half the picture's extent at distance 1: a directional light's camera
// stands far off with a narrow view, a local light's near with a wider one.
constexpr RwV2d DIRECTIONAL_WINDOW = {0.012f, 0.012f};
constexpr RwV2d LOCAL_WINDOW = {0.018f, 0.025f};
// At 80 m the half window of 0.012 covers 0.96 m to each side of the aim point, about 1.9 m in
// all. The distance must stay below SHADOW_FAR by enough for the rays to reach the ground behind
// the copy.
constexpr float DIRECTIONAL_DISTANCE = 80.0f; // metres from the copy
// Where the copy stands in its world, and the point the camera aims at.
constexpr RwV3d COPY_FEET = {2.0f, 0.0f, 2.0f};
constexpr RwV3d COPY_AIM = {2.0f, 1.0f, 2.0f};
// Full shade lightens the shadow by this part.
constexpr float SHADE_LIGHTENING = 0.65f;
constexpr float GROUND_LIFT = 0.002f; // metres above the court centre's height
// With several shadows the edge of the texture at pixel x = 0 keeps this
// part of the intensity.
constexpr int32_t FADE_DIVISOR = 3;
constexpr RwPlane GROUND = {{0.0f, 1.0f, 0.0f}, 0.0f};

// Every shadow made in the run takes the next number.
int32_t s_ShadowsMade = 0;

// RwRenderStateSet takes its value as a pointer, so integers and enum values are widened to
// pointer size before the cast.
void* StateValue(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// The range test works because the point, spot and soft spot types have consecutive values above
// the directional and ambient ones.
bool IsLocalLight(const RpLight* light)
{
    const RwInt32 type = RpLightGetType(light);
    return type >= rpLIGHTPOINT && type <= rpLIGHTSPOTSOFT;
}

// Red + green + blue, each 0..1.
float ColourSum(const RpLight* light)
{
    const RwRGBAReal* colour = RpLightGetColor(light);
    return colour->red + colour->green + colour->blue;
}

RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
} // namespace

// Everything is created first and tested once, so a single failure path can undo whatever exists.
// A null world or light also leaves the shadow not ready; a null atomic does not, and Update then
// just skips posing the copy.
CCharShadow::CCharShadow(RpWorld* world, RpAtomic* atomic, RpLight* light, int32_t size)
    : m_World(world), m_Atomic(atomic), m_Light(light), m_RasterSize(size)
{
    m_Raster = RwRasterCreate(size, size, 0, rwRASTERTYPECAMERATEXTURE);
    RwFrame* frame = RwFrameCreate();
    m_Camera = RwCameraCreate();
    m_Texture = m_Raster ? RwTextureCreate(m_Raster) : nullptr;
    if (!m_Raster || !frame || !m_Camera || !m_Texture || !world || !light)
    {
        if (m_Camera)
            RwCameraDestroy(m_Camera);
        if (frame)
            RwFrameDestroy(frame);
        // Destroying the texture takes its raster along, so the raster is destroyed by itself only
        // when no texture was made around it.
        if (m_Texture)
            RwTextureDestroy(m_Texture);
        else if (m_Raster)
            RwRasterDestroy(m_Raster);
        // The null camera makes the destructor return at once, so nothing is destroyed twice.
        m_Camera = nullptr;
        m_Texture = nullptr;
        m_Raster = nullptr;
        return;
    }
    RwCameraSetRaster(m_Camera, m_Raster);
    RwCameraSetZRaster(m_Camera, nullptr);
    RwCameraSetNearClipPlane(m_Camera, SHADOW_NEAR);
    RwCameraSetFarClipPlane(m_Camera, SHADOW_FAR);
    RwCameraSetProjection(m_Camera, rwPERSPECTIVE);
    RwCameraSetViewWindow(m_Camera, IsLocalLight(light) ? &LOCAL_WINDOW : &DIRECTIONAL_WINDOW);
    RwCameraSetFrame(m_Camera, frame);
    RpWorldAddCamera(world, m_Camera);
    // Counted only on success: a shadow that failed uses up no number.
    m_Number = s_ShadowsMade++;
    char name[32];
    rt::FormatBounded(name, sizeof name, "shadow%d", m_Number);
    RwTextureSetName(m_Texture, name);
    m_Ready = true;
}

CCharShadow::~CCharShadow()
{
    if (!m_Camera)
        return;
    // The camera lets go of its frame, raster and world before it is destroyed, so none of them is
    // left tied to a dead camera. The raster itself goes with the texture at the end.
    if (RwFrame* frame = RwCameraGetFrame(m_Camera))
    {
        RwCameraSetFrame(m_Camera, nullptr);
        RwFrameDestroy(frame);
    }
    RwCameraSetRaster(m_Camera, nullptr);
    if (RpWorld* world = RwCameraGetWorld(m_Camera))
        RpWorldRemoveCamera(world, m_Camera);
    RwCameraDestroy(m_Camera);
    RwTextureDestroy(m_Texture);
}

int32_t CCharShadow::RasterSizeFor(int32_t lights)
{
    int32_t size = SHADOW_MAX_RASTER_SIZE;
    // The count is divided as a float so that remainders still matter: 5 gives 1.25, then 0.31,
    // which is two halvings and 32 pixels. Integer division would reach 1 after one step and stop
    // at 64.
    for (float count = static_cast<float>(lights); count > 1.0f && size > 1; count /= 4.0f)
        size /= 2;
    return size;
}

void CCharShadow::UpdateIntensity(const RwV3d& position)
{
    // From 1 without shade down to 0.35 in full shade.
    const float factor = 1.0f - SHADE_LIGHTENING * gc_Court.GetShadeFactor(position.z, 0);
    float other = 0.0f;
    if (const RpLight* ambient = gc_Court.GetAmbientLight())
        other += ColourSum(ambient) / 6.0f;
    // Every other court light, like the ambient one, counts at half the weight of this shadow's
    // own light (a sixth of its colour sum against a third), since it brightens the ground the
    // shadow would darken.
    for (int32_t i = 0; i < gc_Court.GetNumLights(); ++i)
    {
        const RpLight* light = gc_Court.GetLight(i, nullptr);
        if (light && light != m_Light)
            other += ColourSum(light) / 6.0f;
    }
    const float own = m_Light ? ColourSum(m_Light) / 3.0f : 0.0f;
    // No light at all (or colours that add up to nothing) casts no shadow.
    float intensity = 0.0f;
    // Example: a white own light gives own = 1; white ambient and one other white light give other
    // = 0.5 + 0.5 = 1. The others' share is 127.5, cut to 127, so the intensity is 128 without
    // shade and 44 (128 * 0.35 = 44.8) in full shade.
    if (own + other > 0.0f)
        intensity = (255.0f - std::trunc(255.0f * other / (own + other))) * factor;
    // Converting a NaN or an infinity to an integer is undefined and clamp lets NaN through, hence
    // the test first. The clamp keeps the value within the byte Render stores it in.
    m_Intensity = std::isfinite(intensity) ? static_cast<int32_t>(std::clamp(intensity, 0.0f, 255.0f)) : 0;
}

void CCharShadow::Update(RwFrame* frame, const RwV3d& position)
{
    UpdateIntensity(position);
    if (!m_Ready)
    {
        Trace(0, TRACE_SHADOW, "Shadow %x not initialized\n", static_cast<unsigned>(m_Number));
        return;
    }
    if (!frame)
        return;
    const RwMatrix* character = RwFrameGetLTM(frame);
    RwFrame* copy = m_Atomic ? RpAtomicGetFrame(m_Atomic) : nullptr;
    if (copy)
    {
        // The frame stands at the position plus the court centre; the copy
        // at (2, 0, 2) plus the position's own height, above the ground of
        // its world as the character is above the court.
        RwMatrixCopy(RwFrameGetMatrix(copy), character);
        // Added after the rotation, so the copy keeps the character's pose and facing. Example: a
        // frame at (7, 3.5, -4) with position.y = 0.5 gives a shift of (-5, -3, 6) and puts the
        // copy at (2, 0.5, 2).
        const RwV3d shift = {COPY_FEET.x - character->pos.x, position.y - character->pos.y,
                             COPY_FEET.z - character->pos.z};
        RwFrameTranslate(copy, &shift, rwCOMBINEPOSTCONCAT);
        RwFrameUpdateObjects(copy);
    }
    if (!AimCamera(character->pos))
        return;
    RenderTexture();
}

// Reads m_Light unchecked: callers must have tested m_Ready, which is set only with a light.
bool CCharShadow::AimCamera(const RwV3d& characterAt)
{
    RwFrame* lightFrame = RpLightGetFrame(m_Light);
    if (!lightFrame)
        return false;
    const RwMatrix* light = RwFrameGetLTM(lightFrame);
    RwV3d at;
    RwV3d eye;
    if (IsLocalLight(m_Light))
    {
        // The offset from light to character is kept whole, so the camera sees the copy from the
        // same side and distance as the light sees the character. Example: a light at (0, 6, 0)
        // and a character at (3, 0, 4) give the offset (3, -6, 4) and the eye (-1, 7, -2).
        const RwV3d toCharacter = Sub(characterAt, light->pos);
        if (RwV3dNormalize(&at, &toCharacter) == 0.0f)
            return false;
        eye = Sub(COPY_AIM, toCharacter);
    }
    else
    {
        // RwV3dNormalize returns the vector's length, and a zero length leaves no direction to
        // look along.
        if (RwV3dNormalize(&at, &light->at) == 0.0f)
            return false;
        // A directional light has no useful position, so the eye steps back from the aim point
        // against its direction: straight down, (0, -1, 0), puts it at (2, 81, 2).
        eye = {COPY_AIM.x - DIRECTIONAL_DISTANCE * at.x, COPY_AIM.y - DIRECTIONAL_DISTANCE * at.y,
               COPY_AIM.z - DIRECTIONAL_DISTANCE * at.z};
    }
    FrameLookAlong(RwCameraGetFrame(m_Camera), eye, at);
    return true;
}

void CCharShadow::RenderTexture()
{
    RwRGBA white = {255, 255, 255, 0};
    if (!RwCameraClear(m_Camera, &white, rwCAMERACLEARIMAGE))
        DebugPrintf("RwCameraClear failed (shadow %x)\n", static_cast<unsigned>(m_Number));
    if (!RwCameraBeginUpdate(m_Camera))
    {
        DebugPrintf("RwCameraBeginUpdate failed (shadow %x)\n", static_cast<unsigned>(m_Number));
        return;
    }
    RwInt32 srcBlend = rwBLENDSRCALPHA;
    RwInt32 destBlend = rwBLENDINVSRCALPHA;
    RwInt32 vertexAlpha = 0;
    RwRaster* texture = nullptr;
    // These four states are put back at the end. The z test and z write are not saved but simply
    // switched on again.
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &srcBlend);
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &destBlend);
    RwRenderStateGet(rwRENDERSTATEVERTEXALPHAENABLE, &vertexAlpha);
    RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &texture);

    // The copy black on the white clear: blending on, both factors zero.
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(rwBLENDZERO));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(rwBLENDZERO));
    // The camera has no z raster to test against, and drawing order does not matter when every
    // covered pixel turns black.
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(0));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(0));
    RpWorldRender(m_World);

    // One white quad over the raster inverts it: a white silhouette on black.
    const float size = static_cast<float>(m_RasterSize);
    const float z = RwIm2DGetNearScreenZ();
    const float rhw = 1.0f / SHADOW_NEAR;
    RwIm2DVertex quad[4] = {
        {0.0f, 0.0f, z, rhw, 0xFFFFFFFFu, 0.0f, 0.0f},
        {size, 0.0f, z, rhw, 0xFFFFFFFFu, 1.0f, 0.0f},
        {0.0f, size, z, rhw, 0xFFFFFFFFu, 0.0f, 1.0f},
        {size, size, z, rhw, 0xFFFFFFFFu, 1.0f, 1.0f},
    };
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    // The result is white * (1 - destination) + 0: the black copy becomes 1 and the white clear
    // becomes 0.
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(rwBLENDINVDESTCOLOR));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(rwBLENDZERO));
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, quad, 4);

    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(srcBlend));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(destBlend));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, StateValue(vertexAlpha));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
    RwCameraEndUpdate(m_Camera);
}

bool CCharShadow::GroundCorner(float x, float y, RwV3d* out)
{
    // The kit's pixel rays pass through pixel centres: half a pixel back is
    // the raster's corner itself.
    const RwV2d pixel = {x - 0.5f, y - 0.5f};
    RwLine ray;
    if (!RwCameraCalcPixelRay(m_Camera, &ray, &pixel))
        return false;
    // The ray runs from the near to the far clip plane and must start on or above the ground and
    // end below it. Clipping then moves its end to the crossing, so both heights have to be tested
    // before the clip.
    if (ray.start.y < 0.0f || ray.end.y >= 0.0f || !RtLineClipPlane(&ray, &GROUND))
        return false;
    *out = Sub(ray.end, COPY_FEET);
    return true;
}

void CCharShadow::Render(const RwV3d& position, bool several)
{
    if (!m_Ready)
        return;
    const float size = static_cast<float>(m_RasterSize);
    // The raster's corners (pixels) in the order of the quad's vertices.
    const RwV2d corners[4] = {{0.0f, 0.0f}, {0.0f, size}, {size, 0.0f}, {size, size}};
    const RwV3d& centre = gc_Court.GetCourtCentre();
    RwIm3DVertex vertices[4] = {};
    for (int32_t i = 0; i < 4; ++i)
    {
        RwV3d corner;
        // One corner without a ground point drops the whole quad, before any render state has been
        // touched.
        if (!GroundCorner(corners[i].x, corners[i].y, &corner))
            return;
        // Example: an intensity of 128 becomes 42 on the x = 0 edge, and Gouraud shading blends it
        // up to 128 across the quad.
        const int32_t grey = several && corners[i].x == 0.0f ? m_Intensity / FADE_DIVISOR : m_Intensity;
        const auto level = static_cast<RwUInt8>(grey);
        // The position's height is left out: the quad stays on the court when the character leaves
        // the ground. The small lift keeps it from flickering against the court surface.
        RwIm3DVertexSetPos(&vertices[i], position.x + corner.x + centre.x, centre.y + GROUND_LIFT,
                           position.z + corner.z + centre.z);
        RwIm3DVertexSetRGBA(&vertices[i], level, level, level, level);
        RwIm3DVertexSetU(&vertices[i], corners[i].x / size);
        RwIm3DVertexSetV(&vertices[i], corners[i].y / size);
    }
    RwRaster* texture = nullptr;
    RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &texture);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATESHADEMODE, StateValue(rwSHADEMODEGOURAUD));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(0));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(rwBLENDZERO));
    // The court is multiplied by (1 - texture * level): black texels leave it unchanged, while
    // white ones at level 128 keep about half its brightness.
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(rwBLENDINVSRCCOLOR));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_Raster);
    if (RwIm3DTransform(vertices, 4, nullptr, rwIM3D_VERTEXUV | rwIM3D_VERTEXRGBA))
    {
        // The vertices are stored column by column, so the fan swaps the last two to walk around
        // the outline; 0, 1, 2, 3 would fold the quad over itself.
        RwImVertexIndex fan[4] = {0, 1, 3, 2};
        RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRIFAN, fan, 4);
        RwIm3DEnd();
    }
    // Fixed values, not the caller's: only the texture raster is saved here, and vertex alpha
    // stays on.
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(rwBLENDSRCALPHA));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(rwBLENDINVSRCALPHA));
    RwRenderStateSet(rwRENDERSTATESHADEMODE, StateValue(rwSHADEMODEGOURAUD));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(1));
}
