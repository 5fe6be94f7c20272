/*
 * Builds a waving flag mesh and a square post in vertex arrays and draws both through RenderWare's
 * immediate mode. LoadTextures finds the atlas and then calls Build, which lays out the vertices
 * from the dimensions and sets the counts. Render rewrites the flag's z values from the clock and
 * submits as many vertices as the counts say. Dimension changes therefore wait for a Build, while
 * wind angle, amplitude and positions are read at the next Render.
 */
#include "court/flag_cloth.h"

#include <cmath>
#include <numbers>

#include "platform/os/os.h"
#include "app/tennis_app.h"
#include "court/court_draw.h"
#include "frontend/menu_script_handler.h"
#include "overlay/onscreen.h"

namespace
{

// A strip is 51 pairs, 102 vertices, and five joins add 3 apiece, so Build writes 6 * 102 + 5 * 3
// = 627 vertices. Any new strip or column count must keep that total within
// FLAG_CLOTH_MAX_VERTICES, 900.
constexpr int32_t STRIPS = 6;
constexpr int32_t COLUMNS = 51;
constexpr int32_t POLE_VERTICES = 10;
constexpr float POLE_RADIUS = 0.1f;
// Columns narrow by this factor from the pole outward.
constexpr float COLUMN_NARROWING = 0.965f;
// Vertices this close to the pole never move.
constexpr float PINNED_X = 0.1f;
// The clock wraps at this many milliseconds; the wave runs 64 half-cycles
// a wrap, about one cycle a second.
constexpr uint32_t WAVE_PERIOD_MS = 32768;
constexpr int32_t FRONTEND_DICTIONARIES = 8;
// Positions, texture coordinates and colours of every vertex.
constexpr RwUInt32 TRANSFORM_FLAGS =
    rwIM3D_VERTEXUV | rwIM3D_ALLOPAQUE | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA;
constexpr RwUInt32 WHITE = 0xFFFFFFFFu;

RwIm3DVertex Vertex(float x, float y, float z, float u, float v)
{
    RwIm3DVertex vertex = {};
    vertex.objVertex = {x, y, z};
    vertex.color = WHITE;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

} // namespace

CFlagCloth::CFlagCloth()
{
    SetWindAngle(0.0f);
}

// The length axis is the normal axis turned a quarter about y, so the two stay perpendicular. At
// 90 degrees r is 0, giving normal (1, 0, 0) and length (0, 0, -1).
void CFlagCloth::SetWindAngle(float degrees)
{
    const float r = -(degrees - 90.0f) * std::numbers::pi_v<float> / 180.0f;
    m_NormalAxis = {std::cos(r), 0.0f, -std::sin(r)};
    m_LengthAxis = {m_NormalAxis.z, 0.0f, -m_NormalAxis.x};
}

void CFlagCloth::SetDimensions(float lengthFactor, float flagHeight, float poleHeight)
{
    m_LengthFactor = lengthFactor;
    m_FlagHeight = flagHeight;
    m_PoleHeight = poleHeight;
}

void CFlagCloth::SetScale(float amplitude)
{
    m_Amplitude = amplitude;
}

void CFlagCloth::SetColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const RwUInt32 colour = RwUInt32{a} << 24 | RwUInt32{r} << 16 | RwUInt32{g} << 8 | b;
    for (RwIm3DVertex& vertex : m_FlagVertices)
        vertex.color = colour;
}

void CFlagCloth::LoadTextures(int32_t cell)
{
    // Cleared first so that a search that finds nothing leaves no atlas from an earlier call;
    // Build then leaves both meshes empty.
    m_Atlas = nullptr;
    for (int32_t slot = 0; slot < FRONTEND_DICTIONARIES && !m_Atlas; ++slot)
    {
        if (RwTexDictionary* dictionary = gc_Frontend.GetTexDictionary(slot))
            m_Atlas = RwTexDictionaryFindNamedTexture(dictionary, "flags");
    }
    if (!m_PoleTexture)
        m_PoleTexture = ReadDictionaryTexture("flagpole.bmp", nullptr);
    Build(cell);
}

void CFlagCloth::Build(int32_t cell)
{
    m_NumFlagVertices = 0;
    m_NumPoleVertices = 0;
    if (!m_Atlas)
        return;
    // At x = 0 the mesh spans y from 0 to the flag height, so its upper corner meets the pole's
    // top. This overwrites a hang point set before Build.
    m_HangPoint = {m_Base.x, m_Base.y + m_PoleHeight - m_FlagHeight, m_Base.z};
    const float cu = static_cast<float>(cell >> 2) * FLAG_CLOTH_CELL_WIDTH;
    const float cv = static_cast<float>(cell % 4) * FLAG_CLOTH_CELL_HEIGHT;
    const float h = m_FlagHeight;
    int32_t n = 0;
    for (int32_t s = 1; s <= STRIPS; ++s)
    {
        const float y1 = static_cast<float>(s) / STRIPS * h;
        const float y0 = static_cast<float>(s - 1) / STRIPS * h;
        const float v1 = cv + (1.0f - y1 / h) * FLAG_CLOTH_CELL_HEIGHT;
        const float v0 = cv + (1.0f - y0 / h) * FLAG_CLOTH_CELL_HEIGHT;
        float x = 0.0f;
        // The 50 shrinking steps add up to 0.02 * (1 - 0.965^50) / 0.035, about 0.475 times the
        // length factor; the default factor 2 reaches 0.95.
        float step = m_LengthFactor * 0.02f;
        float lastX = 0.0f;
        for (int32_t c = 0; c < COLUMNS; ++c)
        {
            const float f = static_cast<float>(c) / (COLUMNS - 1);
            // The cloth sags with the square root of the column fraction: a quarter of the way
            // through the columns it hangs half its height lower, at the free edge its full
            // height.
            const float droop = std::sqrt(f) * h;
            const float u = cu + f * FLAG_CLOTH_CELL_WIDTH;
            m_FlagVertices[n++] = Vertex(x, y1 - droop, 0.0f, u, v1);
            m_FlagVertices[n++] = Vertex(x, y0 - droop, 0.0f, u, v0);
            lastX = x;
            x += step;
            step *= COLUMN_NARROWING;
        }
        if (s == STRIPS)
            break;
        // Degenerate triangles join this strip to the next.
        const float next = static_cast<float>(s + 1) / STRIPS;
        // Lies on the strip's last vertex, as the third vertex below lies on the next strip's
        // first, so the joining triangles have no area, even after the wave moves them. Three
        // extra vertices flip the next strip's winding, which does not show because Render draws
        // without culling.
        const RwIm3DVertex join = Vertex(lastX, y0 - h, 0.0f, cu + 1.02f * FLAG_CLOTH_CELL_WIDTH, v0);
        m_FlagVertices[n++] = join;
        m_FlagVertices[n++] = join;
        m_FlagVertices[n++] = Vertex(0.0f, next * h, 0.0f, cu, cv + (1.0f - next) * FLAG_CLOTH_CELL_HEIGHT);
    }
    m_NumFlagVertices = static_cast<int16_t>(n);

    // A square post on its corners, as one strip.
    const float p = m_PoleHeight;
    const float r = POLE_RADIUS;
    const RwIm3DVertex pole[POLE_VERTICES] = {
        Vertex(0.0f, 0.0f, -r, 0.0f, 0.0f), Vertex(0.0f, p, -r, 1.0f, 0.0f),
        Vertex(-r, 0.0f, 0.0f, 0.0f, 1.0f), Vertex(-r, p, 0.0f, 1.0f, 1.0f),
        Vertex(0.0f, 0.0f, r, 0.0f, 0.0f),  Vertex(0.0f, p, r, 1.0f, 0.0f),
        Vertex(r, 0.0f, 0.0f, 0.0f, 1.0f),  Vertex(r, p, 0.0f, 1.0f, 1.0f),
        Vertex(0.0f, 0.0f, -r, 0.0f, 0.0f), Vertex(0.0f, p, -r, 1.0f, 0.0f),
    };
    for (int32_t i = 0; i < FLAG_CLOTH_POLE_SLOTS; ++i)
        m_PoleVertices[i] = i < POLE_VERTICES ? pole[i] : Vertex(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    m_NumPoleVertices = POLE_VERTICES;
}

void CFlagCloth::Render(uint8_t inOverlay)
{
    const uint32_t t = os::GetClock().Milliseconds() % WAVE_PERIOD_MS;
    RwInt32 cull = rwCULLMODECULLNONE;
    RwRenderStateGet(rwRENDERSTATECULLMODE, &cull);
    courtdraw::SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);

    constexpr float pi = std::numbers::pi_v<float>;
    // At the wrap the phase has reached 64 pi, 32 whole turns, so the motion continues without a
    // jump.
    const float phase = pi * 64.0f * static_cast<float>(t) / static_cast<float>(WAVE_PERIOD_MS);
    for (int32_t i = 0; i < m_NumFlagVertices; ++i)
    {
        RwV3d& p = m_FlagVertices[i].objVertex;
        // z is computed afresh from x, y and the clock, so nothing accumulates between frames. The
        // x term grows by pi per 0.45 at y = 0.8 and vanishes at y = -0.2.
        p.z = p.x <= PINNED_X
                  ? 0.0f
                  : m_Amplitude * std::sin(p.y / 0.1f + (p.y + 0.2f) * (p.x / 0.45f) * pi + phase);
    }
    if (inOverlay)
        gc_2DRender.End2D();

    RwMatrix matrix;
    RwMatrixSetIdentity(&matrix);
    matrix.right = m_LengthAxis;
    matrix.at = m_NormalAxis;
    matrix.pos = m_HangPoint;
    // Needed after writing the axes directly: RwMatrixSetIdentity marked the matrix as identity,
    // and RenderWare may take shortcuts with such a matrix.
    RwMatrixUpdate(&matrix);
    courtdraw::SetState(rwRENDERSTATETEXTUREADDRESS, rwTEXTUREADDRESSWRAP);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_Atlas ? RwTextureGetRaster(m_Atlas) : nullptr);
    if (RwIm3DTransform(m_FlagVertices, static_cast<RwUInt32>(m_NumFlagVertices), &matrix, TRANSFORM_FLAGS))
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
    if (!inOverlay && m_NumPoleVertices > 0)
    {
        matrix.pos = m_Base;
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER,
                         m_PoleTexture ? RwTextureGetRaster(m_PoleTexture) : nullptr);
        if (RwIm3DTransform(m_PoleVertices, static_cast<RwUInt32>(m_NumPoleVertices), &matrix,
                            TRANSFORM_FLAGS))
        {
            RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
            RwIm3DEnd();
        }
    }
    courtdraw::SetState(rwRENDERSTATECULLMODE, cull);
    if (inOverlay)
        gc_2DRender.Begin2D();
}
