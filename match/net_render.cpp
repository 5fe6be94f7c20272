// The net's mesh, its wobble and its drawing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rt/rt.h"

#include "assets/clumps.h"
#include "camera/camera.h"
#include "core/allocator.h"
#include "core/trace.h"
#include "court/court.h"
#include "match/game_state.h"
#include "match/net.h"
#include "overlay/onscreen.h"

namespace
{
constexpr uint32_t TRACE_NET = 0x4000u;
constexpr int32_t GAMEMODE_NO_NET = 5;
constexpr int32_t NET_SHADOW_IMAGE = 6;

constexpr float MESH_TOP = 1.057f;    // the mesh's top edge at the posts
constexpr float CORD_TOP = 1.067f;    // the top cord at the posts
constexpr float TAPE_BOTTOM = 1.032f; // the tape's lower edge at the posts
constexpr float BAND_BOTTOM = 0.997f; // the top band's and strap's edge at the posts
// The half depths grow from the tape (0.0175) through the strap (0.02) to the top band (0.0375),
// so no two of these parts share a plane and flicker against each other; the mesh rests at z = 0.
constexpr float TAPE_HALF_DEPTH = 0.0175f;
constexpr float BAND_HALF_DEPTH = 0.0375f;
constexpr float STRAP_HALF_WIDTH = 0.0375f;
constexpr float STRAP_HALF_DEPTH = 0.02f;
constexpr float MESH_U_REPEAT = 10.0f; // u of the odd columns of the mesh
constexpr float BAND_U_LENGTH = 15.0f; // metres of top band per repeat of its texture

void SetState(RwRenderState state, intptr_t value)
{
    RwRenderStateSet(state, reinterpret_cast<void*>(value));
}

RwIm3DVertex MakeVertex(float x, float y, float z, RwUInt8 grey, float u, float v)
{
    RwIm3DVertex vertex = {};
    RwIm3DVertexSetPos(&vertex, x, y, z);
    RwIm3DVertexSetNormal(&vertex, 0.0f, 0.0f, 1.0f);
    RwIm3DVertexSetRGBA(&vertex, grey, grey, grey, 255);
    RwIm3DVertexSetU(&vertex, u);
    RwIm3DVertexSetV(&vertex, v);
    return vertex;
}

// Appends vertices to a strip; a face after the first is joined to what
// stands by repeating the last vertex and the face's first one.
class CStripBuilder
{
public:
    CStripBuilder(RwIm3DVertex* vertices, int32_t capacity) : m_Vertices(vertices), m_Capacity(capacity) {}

    void BeginFace() { m_Join = m_Count > 0; }
    void Add(const RwIm3DVertex& vertex)
    {
        // The repeats form triangles with two equal corners, which cover no area, so nothing shows
        // between the faces. Each join costs two vertices: the strap's two faces of four fill 4 +
        // 2 + 4 = 10 slots.
        if (m_Join)
        {
            Put(m_Vertices[m_Count - 1]);
            Put(vertex);
            m_Join = false;
        }
        Put(vertex);
    }
    int32_t Count() const { return m_Count; }

private:
    void Put(const RwIm3DVertex& vertex)
    {
        // A vertex beyond the capacity is dropped silently. Render draws the fixed NET_*_VERTICES
        // counts, so these must match what BuildFaces adds.
        if (m_Count < m_Capacity)
            m_Vertices[m_Count++] = vertex;
    }

    RwIm3DVertex* m_Vertices;
    int32_t m_Capacity;
    int32_t m_Count = 0;
    bool m_Join = false;
};
} // namespace

// Rebuilds the rest mesh only when the width differs from m_BuiltWidth, but puts m_Mesh back at
// its rest positions on every call. Update relies on this: Wobble adds to the positions it finds,
// so without the reset the displacement would pile up from frame to frame.
void CNet::BuildMesh()
{
    const float width = GetWidth();
    if (width != m_BuiltWidth)
    {
        const float half = width * 0.5f;
        for (int32_t band = 1; band <= NET_MESH_BANDS; ++band)
        {
            RwIm3DVertex* strip = &m_RestMesh[(band - 1) * NET_BAND_VERTICES];
            for (int32_t column = 0; column < 5; ++column)
            {
                const float x = -half + static_cast<float>(column) * width * 0.25f;
                // The height is divided per column, so the lowest row stands at 0 and the highest
                // at MESH_TOP minus the sag at that x. Neighbouring bands compute the same height
                // for the edge they share.
                const float height = (MESH_TOP - GetSagAt(x)) / NET_MESH_BANDS;
                // u runs 0, 10, 0, 10, 0 over the five columns: ten repeats in each quarter of the
                // width, mirrored in every second one. This needs the wrap addressing that Render
                // sets.
                const float u = (column % 2 == 0) ? 0.0f : MESH_U_REPEAT;
                strip[1 + column * 2] = MakeVertex(x, height * static_cast<float>(band), 0.0f, 255, u, 0.0f);
                strip[2 + column * 2] =
                    MakeVertex(x, height * static_cast<float>(band - 1), 0.0f, 255, u, 1.0f);
            }
            // The columns fill slots 1 to 10. Doubling the first and last vertex makes triangles
            // without area between bands, so that all bands can be drawn as one strip.
            strip[0] = strip[1];
            strip[NET_BAND_VERTICES - 1] = strip[NET_BAND_VERTICES - 2];
        }
        m_MeshVertexCount = NET_MESH_VERTICES;
        // Colours and texture coordinates reach m_Mesh only here; the loop below restores
        // positions alone.
        std::copy(std::begin(m_RestMesh), std::end(m_RestMesh), std::begin(m_Mesh));
        BuildFaces();
        m_BuiltWidth = width;
    }
    for (int32_t i = 0; i < m_MeshVertexCount; ++i)
        m_Mesh[i].objVertex = m_RestMesh[i].objVertex;
}

void CNet::BuildFaces()
{
    const float width = GetWidth();
    const float half = width * 0.5f;
    // Column 0 lies at -half, column 4 at the centre and column 8 at +half. With a width of 12 the
    // columns are 1.5 apart.
    auto columnX = [&](int32_t column) { return -half + static_cast<float>(column) * width / 8.0f; };

    // The tape: the top cord's two sides, in two greys.
    CStripBuilder tape(m_Tape, NET_TAPE_VERTICES);
    for (const float z : {TAPE_HALF_DEPTH, -TAPE_HALF_DEPTH})
    {
        const RwUInt8 grey = z > 0.0f ? 200 : 180;
        tape.BeginFace();
        for (int32_t column = 0; column < NET_FACE_COLUMNS; ++column)
        {
            const float x = columnX(column);
            const float sag = GetSagAt(x);
            tape.Add(MakeVertex(x, CORD_TOP - sag, z, grey, 0.0f, 0.0f));
            tape.Add(MakeVertex(x, TAPE_BOTTOM - sag, z, grey, 0.0f, 1.0f));
        }
    }

    // The top band: a white cover over the cord, down both sides.
    CStripBuilder band(m_TopBand, NET_TOP_BAND_VERTICES);
    // Faces 0 and 2 hang down at +z and -z; face 1 is the flat top that joins them at cord height.
    for (int32_t face = 0; face < 3; ++face)
    {
        band.BeginFace();
        for (int32_t column = 0; column < NET_FACE_COLUMNS; ++column)
        {
            const float x = columnX(column);
            const float sag = GetSagAt(x);
            // Measured from the left end, so the texture keeps its scale at any width: a net 12
            // wide ends at u = 0.8.
            const float u = (x + half) / BAND_U_LENGTH;
            if (face == 1)
            {
                band.Add(MakeVertex(x, CORD_TOP - sag, BAND_HALF_DEPTH, 255, u, 0.0f));
                band.Add(MakeVertex(x, CORD_TOP - sag, -BAND_HALF_DEPTH, 255, u, 1.0f));
            }
            else
            {
                const float z = face == 0 ? BAND_HALF_DEPTH : -BAND_HALF_DEPTH;
                band.Add(MakeVertex(x, CORD_TOP - sag, z, 255, u, 0.0f));
                band.Add(MakeVertex(x, BAND_BOTTOM - sag, z, 255, u, 1.0f));
            }
        }
    }

    // The centre strap, both sides, from the ground to the top band.
    CStripBuilder strap(m_Strap, NET_STRAP_VERTICES);
    for (const float z : {STRAP_HALF_DEPTH, -STRAP_HALF_DEPTH})
    {
        strap.BeginFace();
        for (const float x : {-STRAP_HALF_WIDTH, STRAP_HALF_WIDTH})
        {
            const float u = x > 0.0f ? 1.0f : 0.0f;
            strap.Add(MakeVertex(x, BAND_BOTTOM - GetSagAt(x), z, 255, u, 0.0f));
            strap.Add(MakeVertex(x, 0.0f, z, 255, u, 1.0f));
        }
    }
}

// Each frame first returns the mesh to rest, then bends it for the time that is left. The time
// runs down only while m_Wobbling is set.
void CNet::Update(float dt)
{
    if (m_WobbleTime > 0.0f)
    {
        BuildMesh();
        if (m_Wobbling)
        {
            ProfileTimer("Net Update", 1);
            m_WobbleTime -= dt;
            // The step that uses up the time skips the bending; the block below then sets the time
            // to 0 and restores the rest mesh once.
            if (m_WobbleTime > 0.0f)
                Wobble(m_WobbleTime);
            ProfileTimer("Net Update", 0);
        }
    }
    if (m_WobbleTime <= 0.0f)
    {
        m_WobbleTime = 0.0f;
        if (m_Wobbling)
        {
            BuildMesh();
            m_Wobbling = false;
        }
    }
}

// Displaces m_Mesh, which must be at rest on entry. Contact kinds other than 0 and 2 leave it
// unchanged.
void CNet::Wobble(float timeLeft)
{
    const float a = timeLeft;
    if (m_ContactKind == 0)
    {
        // The tape: the lower mesh shivers upwards, fading along the strip.
        float lift = -a + a * a - a * a * a / 2.0f;
        // The cubic is negative for every positive a, so the mesh rises only while the cosine, at
        // 12 swings a second, is negative too. At a = 0.125 the cubic gives about -0.110 and the
        // cosine -1, so the lift starts near 0.028. A negative start is clamped to 0 below and
        // nothing moves in that frame.
        lift = std::cos(a * std::numbers::pi_v<float> * 24.0f) * lift * 0.25f;
        static constexpr float FACTORS[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        // The bands are stored from the ground up, so counting down starts at the top. The lift is
        // multiplied by a random factor at each vertex it moves; vertices at height 1 or more are
        // passed over and use no random number.
        for (int32_t i = m_MeshVertexCount - 1; i >= 0; --i)
        {
            RwV3d& p = m_Mesh[i].objVertex;
            if (rt::TruncateToInt(p.y) >= 1)
                continue;
            lift *= FACTORS[rt::Rand() % 4];
            lift = std::max(lift, 0.0f);
            p.y += lift;
        }
    }
    else if (m_ContactKind == 2)
    {
        // The net: a bulge around the contact, pushed the way the ball went.
        const float width = GetWidth();
        const RwV3d& c = m_ContactPoint;
        // Only the sign of the z velocity counts. At exactly 0 the mesh is raised but not shifted
        // in z.
        const float push = (m_ContactVelocity.z > 0.0f) ? 1.0f : (m_ContactVelocity.z < 0.0f ? -1.0f : 0.0f);
        for (int32_t i = 0; i < m_MeshVertexCount; ++i)
        {
            RwV3d& p = m_Mesh[i].objVertex;
            // The bulge shrinks as the time runs out and with distance from the contact along x.
            // The height factor reaches zero at about 1.067 / 1.0526 = 1.014, close to the cord.
            // The absolute value keeps f from going below zero, so vertices are never lowered.
            const float f =
                a * 0.65f *
                std::fabs((CORD_TOP - p.y * 1.0526315f) * (1.0f - std::fabs((p.x - c.x) / width)) *
                          std::sin(std::numbers::pi_v<float> * a * 6.0f) *
                          std::cos((std::fabs(p.x) - std::fabs(c.x)) * 6.0f / width));
            p.y += f / 2.0f;
            // The shift in z has the opposite sign to m_ContactVelocity.z.
            float g = -2.0f * f * push;
            if (std::fabs(p.x) <= 1.0f)
            {
                // Holds the mesh back near the centre strap, which does not move with it: no shift
                // up to 0.2 from the centre, half at 0.575 and the full shift at 0.95.
                const float scale = (std::fabs(p.x) - 0.2f) / 0.75f;
                g = scale > 0.0f ? g * scale : 0.0f;
            }
            const bool otherSide = (p.x < 0.0f) != (c.x < 0.0f);
            // The half of the net that was hit moves four times as far as the other.
            p.z += otherSide ? g / 16.0f : g / 4.0f;
        }
    }
}

void CNet::LoadTextures(float x, float y, float z)
{
    BuildMesh();
    SetPosition(x, y, z);
    // Drops the textures of an earlier load before their pointers are overwritten, so loading
    // twice does not leak them.
    ReleaseTextures();
    for (int32_t i = 0; i < NET_MESH_TEXTURES; ++i)
    {
        char name[16];
        char mask[16];
        // Texture 1 is read as "netnew1" with the mask "netnew1o". A failed read leaves a null
        // pointer, and Render then leaves the mesh out.
        rt::FormatBounded(name, sizeof name, "netnew%d", i + 1);
        rt::FormatBounded(mask, sizeof mask, "netnew%do", i + 1);
        m_pMeshTextures[i] = RwTextureRead(name, mask);
    }
    m_pStrapTexture = RwTextureRead("Net_midNEW1a", nullptr);
    if (!m_pStrapTexture)
        Trace(0, TRACE_NET, "Failed To load net Texture Net_midNew1a\n");
    m_pTopTextures[0] = RwTextureRead("NetTop", nullptr);
    if (!m_pTopTextures[0])
        Trace(0, TRACE_NET, "Failed To load net Texture NetTop\n");
    m_pTopTextures[1] = RwTextureRead("NetTop2", nullptr);
    if (!m_pTopTextures[1])
        Trace(0, TRACE_NET, "Failed To load net Texture NetTop2\n");
}

void CNet::ReleaseTextures()
{
    for (RwTexture*& texture : m_pMeshTextures)
    {
        if (texture)
            RwTextureDestroy(texture);
        texture = nullptr;
    }
    for (RwTexture** texture : {&m_pStrapTexture, &m_pTopTextures[0], &m_pTopTextures[1]})
    {
        if (*texture)
            RwTextureDestroy(*texture);
        *texture = nullptr;
    }
}

// Places the posts from the width and m_Position as they are now, so the position must be set
// first, and a later change of either needs another call.
void CNet::LoadPosts()
{
    DestroyPosts();
    RpClump* model = gc_Clumps.FindClump("NETPOSTS.DFF");
    if (!model)
    {
        Trace(-1, TRACE_NET, "No NETPOSTS.DFF\n");
        return;
    }
    const float half = GetWidth() * 0.5f;
    for (int32_t i = 0; i < 2; ++i)
    {
        // Each post is a clone that this object owns and DestroyPosts destroys; the model that was
        // found stays untouched.
        m_pPosts[i] = RpClumpClone(model);
        RwFrame* frame = m_pPosts[i] ? RpClumpGetFrame(m_pPosts[i]) : nullptr;
        if (!frame)
            continue;
        RwMatrix* matrix = RwFrameGetMatrix(frame);
        matrix->pos = {m_Position.x + (i == 0 ? half : -half), m_Position.y, m_Position.z};
        // The matrix was written directly, so RenderWare must be told of the change for the
        // frame's world matrix to be computed again.
        RwMatrixUpdate(matrix);
        RwFrameUpdateObjects(frame);
    }
}

void CNet::DestroyPosts()
{
    for (RpClump*& post : m_pPosts)
    {
        if (post)
            RpClumpDestroy(post);
        post = nullptr;
    }
}

// Grows with the square of the camera's distance from the origin times the field of view, so a
// higher value means a net that looks smaller. At distance 10 and a field of view of 0.5 it is 100
// * 0.25 = 25, which picks the third mesh texture and an alpha of 180.
float CNet::GetDetailLevel()
{
    RwV3d position = {};
    gc_Camera.GetPosition(&position);
    const float fov = gc_Camera.GetFOV(0);
    const float level =
        (position.x * position.x + position.y * position.y + position.z * position.z) * fov * fov;
    return std::clamp(level, 0.0f, 80.0f);
}

RwTexture* CNet::GetMeshTexture(float detail) const
{
    if (detail < 5.0f)
        return m_pMeshTextures[0];
    if (detail < 10.0f)
        return m_pMeshTextures[1];
    if (detail < 50.0f)
        return m_pMeshTextures[2];
    return m_pMeshTextures[3];
}

RwMatrix CNet::PlaceMatrix() const
{
    RwMatrix matrix = {};
    RwMatrixSetIdentity(&matrix);
    matrix.pos = m_Position;
    return matrix;
}

void CNet::DrawStrip(RwIm3DVertex* vertices, int32_t count, RwTexture* texture, RwUInt32 flags)
{
    // A textured strip whose texture failed to load is skipped. An untextured one goes on and
    // clears the raster, or it would be drawn with the texture of the strip before it.
    if (count <= 0 || ((flags & rwIM3D_VERTEXUV) && !texture))
        return;
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture ? RwTextureGetRaster(texture) : nullptr);
    RwMatrix place = PlaceMatrix();
    // RwIm3DEnd may only follow a transform that succeeded.
    if (RwIm3DTransform(vertices, static_cast<RwUInt32>(count), &place, flags))
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
}

void CNet::Render()
{
    if (gc_GameState.GetGameMode() == GAMEMODE_NO_NET)
        return;
    RenderShadow();

    const float detail = GetDetailLevel();
    // The detail level stops at 80, so alpha never falls below 255 - 240 = 15 and the mesh does
    // not vanish entirely.
    const int32_t alpha = 255 - std::min(255, 3 * rt::TruncateToInt(detail));
    for (int32_t i = 0; i < m_MeshVertexCount; ++i)
        RwIm3DVertexSetRGBA(&m_Mesh[i], 255, 255, 255, static_cast<RwUInt8>(alpha));

    SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    SetState(rwRENDERSTATETEXTUREADDRESS, rwTEXTUREADDRESSWRAP);
    // Both sides of the net are seen.
    SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);

    if (m_MeshVertexCount > 0)
    {
        if (RwTexture* texture = GetMeshTexture(detail))
        {
            // The mesh is see-through, so it must not write depth, or it would hide things drawn
            // later behind its holes. The opaque parts below need the writes back on.
            SetState(rwRENDERSTATEZWRITEENABLE, 0);
            DrawStrip(m_Mesh, m_MeshVertexCount, texture,
                      rwIM3D_VERTEXUV | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA);
            SetState(rwRENDERSTATEZWRITEENABLE, 1);
        }
    }
    constexpr RwUInt32 OPAQUE_TEXTURED =
        rwIM3D_VERTEXUV | rwIM3D_ALLOPAQUE | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA;
    DrawStrip(m_Strap, NET_STRAP_VERTICES, m_pStrapTexture, OPAQUE_TEXTURED);
    DrawStrip(m_TopBand, NET_TOP_BAND_VERTICES, detail > 20.0f ? m_pTopTextures[1] : m_pTopTextures[0],
              OPAQUE_TEXTURED);
    DrawStrip(m_Tape, NET_TAPE_VERTICES, nullptr, rwIM3D_ALLOPAQUE | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA);

    for (RpClump* post : m_pPosts)
    {
        if (post)
            RpClumpRender(post);
    }
}

// Projects the top cord along the direction of the light onto the ground and draws the area
// between that line and the foot of the net. This is done only when the court has exactly one
// light.
void CNet::RenderShadow()
{
    if (gc_Court.GetNumLights() != 1)
        return;
    RpLight* light = gc_Court.GetLight(0, nullptr);
    RwFrame* frame = light ? RpLightGetFrame(light) : nullptr;
    RwRaster* raster = gc_2DRender.GetImageRaster(NET_SHADOW_IMAGE);
    if (!frame || !raster)
        return;

    const float h = m_Singles ? 5.15f : 6.411f;
    const RwV3d a = RwFrameGetLTM(frame)->at;
    // A light that barely falls would throw the shadow to infinity: it is
    // taken as level.
    const float scale = std::fabs(a.y) < 0.01f ? -0.001f : -CORD_TOP / a.y;
    const RwV3d o = {a.x * scale, 0.0f, a.z * scale};
    // The first three corners are the cord's shadow, the last three the foot of the net.
    // m_ShadowIndices and the texture coordinates depend on this order; the coordinates are not
    // written here and must already be in m_ShadowVertices.
    const RwV3d corners[NET_SHADOW_VERTICES] = {{o.x - h, 0.0f, o.z}, {o.x, 0.0f, o.z},
                                                {o.x + h, 0.0f, o.z}, {-h, 0.0f, 0.0f},
                                                {0.0f, 0.0f, 0.0f},   {h, 0.0f, 0.0f}};
    const RwRGBAReal* colour = RpLightGetColor(light);
    const float brightness = std::min(1.0f, (colour->red + colour->green + colour->blue) / 3.0f);
    // Full brightness without shade gives 148; with a shade factor of 1 it gives 148 * 0.35, cut
    // to 51. The clamp below keeps the cast to a byte from wrapping.
    m_ShadowAlpha =
        rt::TruncateToInt(148.0f * brightness * (1.0f - 0.65f * gc_Court.GetShadeFactor(0.0f, 0)));
    for (int32_t i = 0; i < NET_SHADOW_VERTICES; ++i)
    {
        RwIm3DVertexSetPos(&m_ShadowVertices[i], corners[i].x, corners[i].y, corners[i].z);
        RwIm3DVertexSetNormal(&m_ShadowVertices[i], 0.0f, 1.0f, 0.0f);
        RwIm3DVertexSetRGBA(&m_ShadowVertices[i], 0, 0, 0,
                            static_cast<RwUInt8>(std::clamp(m_ShadowAlpha, 0, 255)));
    }

    SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
    SetState(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    SetState(rwRENDERSTATEZWRITEENABLE, 0);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    RwMatrix place = PlaceMatrix();
    if (RwIm3DTransform(m_ShadowVertices, NET_SHADOW_VERTICES, &place,
                        rwIM3D_VERTEXUV | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
    {
        RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, m_ShadowIndices, NET_SHADOW_INDICES);
        RwIm3DEnd();
    }
    SetState(rwRENDERSTATEZWRITEENABLE, 1);
}
