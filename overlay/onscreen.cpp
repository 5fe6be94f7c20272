/*
 * Collects screen quads in one vertex and index buffer and draws them in batches that share a
 * raster. One quad is kept open: the setters write its corners through m_Corner, AddQuad or
 * AddTexturedQuad clips and commits it, and the next four vertices become the open one. Positions
 * become raster pixels by the scale in force when they are set. Drawing runs between Begin2D,
 * which picks scale and render states, and End2D, which draws what is still queued. Choose the
 * raster before the corners, because changing it may flush and move the open quad.
 */
#include "overlay/onscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "assets/clumps.h"
#include "camera/camera.h"

namespace
{

constexpr RwUInt32 kOpaqueWhite = 0xFFFFFFFFu;

void* StateValue(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// The camera rasters' textures are stored at power-of-two sizes with the
// picture in their top-left corner; the copy of the last frame is read from
// such a texture.
int32_t PowerOfTwoAtLeast(int32_t value)
{
    int32_t size = 1;
    // 640 gives 1024, 1024 stays 1024, and zero or a negative value gives 1. The second test stops
    // at 2^30, since one more shift would overflow int32_t.
    while (size < value && size < (1 << 30))
    {
        size <<= 1;
    }
    return size;
}

// Moves corner c onto the edge when beyond it and corrects its texture
// coordinate along the quad edge to its neighbour d. Axis 0 is x and u,
// axis 1 y and v.
void ClipCorner(RwIm2DVertex* c, const RwIm2DVertex* d, int axis, float edge, bool beyond)
{
    if (!beyond)
    {
        return;
    }
    float& pc = axis == 0 ? c->x : c->y;
    float& tc = axis == 0 ? c->u : c->v;
    const float pd = axis == 0 ? d->x : d->y;
    const float td = axis == 0 ? d->u : d->v;
    // A neighbour at the same place gives no direction to correct along.
    if (pd != pc)
    {
        // Linear interpolation along the edge, done before pc is overwritten because it needs the
        // old position. With c at x -10, u 0, its neighbour at x 90, u 1, and the clip edge at 0,
        // u becomes 0 - 1 * -10 / 100 = 0.1.
        tc = tc - (td - tc) * (pc - edge) / (pd - pc);
    }
    pc = edge;
}

} // namespace

COnscreen::COnscreen()
{
    for (RwIm2DVertex& vertex : m_Vertices)
    {
        vertex.z = 0.0f;
        vertex.rhw = 1.0f;
    }
    OpenQuad();
}

COnscreen::~COnscreen()
{
    Trace(0, TRACE_ONSCREEN, "COnscreen destructor!\n");
}

void COnscreen::Init(int32_t width, int32_t height, RwCamera* camera)
{
    m_ScreenWidth = static_cast<float>(width);
    m_ScreenHeight = static_cast<float>(height);
    SetClipRect(0.0f, 0.0f, m_ScreenWidth, m_ScreenHeight);
    m_Camera = camera;

    Rt2dOpen(camera);
    Rt2dDeviceSetFlat(2.5f);
    RwReal metric[4];
    Rt2dDeviceGetMetric(&metric[0], &metric[1], &metric[2], &metric[3]);
    Rt2dDeviceSetCamera(camera);
    if (camera)
    {
        Rt2dCTMPush();
        Rt2dCTMSetIdentity();
        Rt2dPath* path = Rt2dPathCreate();
        if (path)
        {
            Rt2dDeviceGetClippath(path);
            Rt2dPathGetBBox(path, &m_DeviceBBox);
            Rt2dPathDestroy(path);
        }
        Rt2dCTMPop();
    }
    m_Brush = Rt2dBrushCreate();
    SetFrontendScale();
}

void COnscreen::SetUnitScale()
{
    m_ScaleX = 1.0f;
    m_ScaleY = 1.0f;
    m_OffsetX = 0.0f;
    m_OffsetY = 0.0f;
}

void COnscreen::SetFrontendScale(float x, float y)
{
    m_FrontendScaleX = x;
    m_FrontendScaleY = y;
    SetFrontendScale();
}

void COnscreen::SetFrontendScale()
{
    m_ScaleX = m_FrontendScaleX;
    m_ScaleY = m_FrontendScaleY;
    m_OffsetX = 0.0f;
    m_OffsetY = 0.0f;
}

void COnscreen::SetCentredLayout(bool centred)
{
    m_CentredLayout = centred;
}

COnscreenBox COnscreen::GetLayoutBox() const
{
    return m_CentredLayout ? CentredBox(m_ScreenWidth, m_ScreenHeight)
                           : COnscreenBox{0.0f, 0.0f, m_ScreenWidth, m_ScreenHeight};
}

COnscreenBox COnscreen::CentredBox(float width, float height)
{
    // The largest 4:3 box that fits, centred: 1920 x 1080 gives 1440 x 1080 at x 240, and 1280 x
    // 1024 gives 1280 x 960 at y 32. The floor keeps the origin on a whole pixel.
    const float boxWidth = std::min(width, height * 4.0f / 3.0f);
    const float boxHeight = std::min(height, width * 3.0f / 4.0f);
    return {std::floor((width - boxWidth) / 2.0f), std::floor((height - boxHeight) / 2.0f), boxWidth,
            boxHeight};
}

void COnscreen::SetLayoutScale()
{
    if (!m_CentredLayout)
    {
        SetFrontendScale();
        return;
    }
    const COnscreenBox box = GetLayoutBox();
    m_ScaleX = box.m_Width / kVirtualWidth;
    m_ScaleY = box.m_Height / kVirtualHeight;
    m_OffsetX = box.m_X;
    m_OffsetY = box.m_Y;
}

void COnscreen::CoverOutsideLayout()
{
    if (!m_CentredLayout)
        return;
    const COnscreenBox box = GetLayoutBox();
    const float right = box.m_X + box.m_Width;
    const float bottom = box.m_Y + box.m_Height;
    // Left, right, top and bottom bars in raster pixels. On a 1920 x 1080 screen the side bars are
    // 240 wide and the other two have no height, so the loop skips them.
    const COnscreenBox bars[4] = {{0.0f, 0.0f, box.m_X, m_ScreenHeight},
                                  {right, 0.0f, m_ScreenWidth - right, m_ScreenHeight},
                                  {0.0f, 0.0f, m_ScreenWidth, box.m_Y},
                                  {0.0f, bottom, m_ScreenWidth, m_ScreenHeight - bottom}};
    Begin2D();
    // Has to follow Begin2D, which would replace it with the layout scale. The unit scale and the
    // full clip rectangle stay in force after the call.
    SetUnitScale();
    ResetClipRect();
    // Draws quads queued earlier before the blend factors change, because a render state takes
    // effect at the flush and not at AddQuad.
    ClearTexture();
    RwRenderStateSet(rwRENDERSTATESRCBLEND, StateValue(rwBLENDSRCALPHA));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, StateValue(rwBLENDINVSRCALPHA));
    for (const COnscreenBox& bar : bars)
    {
        if (bar.m_Width <= 0.0f || bar.m_Height <= 0.0f)
            continue;
        SetQuad(bar.m_X, bar.m_Y, bar.m_Width, bar.m_Height);
        for (RwIm2DVertex* corner : m_Corner)
            RwIm2DVertexSetIntRGBA(corner, 0, 0, 0, 255);
        AddQuad();
    }
    End2D();
}

void COnscreen::Begin2D()
{
    // The layout box is measured on the screen, so it applies only while the screen camera is the
    // current one; rendering through another camera uses the frontend scale without an offset.
    if (m_Camera && RwCameraGetCurrentCamera() == m_Camera)
        SetLayoutScale();
    else
        SetFrontendScale();
    // With depth off, quads cover each other in the order they are added. Blend factors are not
    // set here, so drawing code picks them, as CoverOutsideLayout does.
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(0));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(0));
    RwRenderStateSet(rwRENDERSTATESHADEMODE, StateValue(rwSHADEMODEGOURAUD));
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, StateValue(rwFILTERNEAREST));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATETEXTUREPERSPECTIVE, StateValue(0));
    RwRenderStateSet(rwRENDERSTATEALPHAPRIMITIVEBUFFER, StateValue(0));
    m_ClipTextured = 1;
}

void COnscreen::End2D()
{
    // The queued quads must go out before the states change, or they would be drawn with depth
    // testing and linear filtering. Shade mode, vertex alpha and the primitive buffer setting stay
    // as Begin2D left them.
    Flush();
    RwRenderStateSet(rwRENDERSTATETEXTUREPERSPECTIVE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, StateValue(rwFILTERLINEAR));
}

void COnscreen::Flush()
{
    // With nothing queued the open quad keeps its corners and colour. Otherwise a new one opens at
    // vertex 0, white again and without the corners set so far.
    if (m_QuadCount == 0)
    {
        return;
    }
    if (m_CurrentRaster)
    {
        RwRaster* current = nullptr;
        RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &current);
        if (current != m_CurrentRaster)
        {
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_CurrentRaster);
        }
    }
    else
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    }
    RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, m_Vertices, m_VertexCount, m_Indices, m_IndexCount);
    m_QuadCount = 0;
    m_VertexCount = 0;
    m_IndexCount = 0;
    OpenQuad();
}

// Points m_Corner at the four vertices after the committed ones and writes their indices in
// advance; the counts move only in CommitQuad. Both buffers must have room for one more quad.
void COnscreen::OpenQuad()
{
    const int32_t n = m_VertexCount;
    const int32_t i = m_IndexCount;
    for (int corner = 0; corner < 4; ++corner)
    {
        m_Corner[corner] = &m_Vertices[n + corner];
    }
    const RwImVertexIndex base = static_cast<RwImVertexIndex>(n);
    const RwImVertexIndex order[6] = {0, 2, 1, 0, 3, 2};
    for (int k = 0; k < 6; ++k)
    {
        m_Indices[i + k] = static_cast<RwImVertexIndex>(base + order[k]);
    }
    // A colour set once carries from quad to quad within a batch; the first quad of a batch starts
    // opaque white.
    const RwUInt32 colour = n == 0 ? kOpaqueWhite : m_Vertices[n - 4].emissiveColor;
    for (RwIm2DVertex* corner : m_Corner)
    {
        corner->emissiveColor = colour;
    }
}

void COnscreen::CommitQuad()
{
    ++m_QuadCount;
    m_VertexCount += 4;
    m_IndexCount += 6;
    // Flushes as soon as another quad would not fit, so that OpenQuad stays inside the arrays. The
    // colour is read first because Flush reopens with white, and a full buffer must not change the
    // colour in use.
    if (m_VertexCount + 4 > kMaxVertices || m_IndexCount + 6 > kMaxIndices)
    {
        const RwUInt32 colour = m_Vertices[m_VertexCount - 4].emissiveColor;
        Flush();
        for (RwIm2DVertex* corner : m_Corner)
        {
            corner->emissiveColor = colour;
        }
        return;
    }
    OpenQuad();
}

void COnscreen::ChangeRaster(RwRaster* raster)
{
    // Queued quads hold coordinates for the old raster, so they are drawn before it is replaced.
    // Choosing the same raster again lets the batch grow.
    if (raster != m_CurrentRaster && m_QuadCount > 0)
    {
        Flush();
    }
    m_CurrentRaster = raster;
}

void COnscreen::ClearTexture()
{
    Flush();
    m_CurrentRaster = nullptr;
}

void COnscreen::SetTexture(RwTexture* texture)
{
    if (!texture)
    {
        return;
    }
    SetRaster(RwTextureGetRaster(texture));
}

void COnscreen::SetRaster(RwRaster* raster)
{
    if (!raster)
    {
        return;
    }
    ChangeRaster(raster);
    m_TextureWidth = static_cast<float>(RwRasterGetWidth(raster));
    m_TextureHeight = static_cast<float>(RwRasterGetHeight(raster));
}

void COnscreen::SetImage(int32_t slot)
{
    if (slot == -1)
    {
        SetFrontBufferImage(gc_Camera.GetFrontBufferRaster(true));
        return;
    }
    if (slot < 0 || slot >= kNumImages || m_Images[slot].m_Name[0] == '\0' || !m_Images[slot].m_Texture)
    {
        return;
    }
    RwRaster* raster = RwTextureGetRaster(m_Images[slot].m_Texture);
    if (!raster)
    {
        return;
    }
    // Compared before SetTexture, which overwrites m_CurrentRaster. The direct render state call
    // comes after it, once quads of the former raster have been flushed.
    const bool differs = raster != m_CurrentRaster;
    SetTexture(m_Images[slot].m_Texture);
    if (differs)
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    }
}

void COnscreen::SetFrontBufferImage(RwRaster* copy)
{
    // The coordinates come from the real size of the texture that holds
    // the copy (the kit keeps camera pictures in power-of-two textures,
    // picture at the top left), so windows wider than 1024 pixels work.
    // Without a copy: a texture 1024 texels wide and as high as the screen.
    float copyWidth = 1024.0f;
    float copyHeight = m_ScreenHeight;
    if (copy)
    {
        SetRaster(copy);
        const RwRaster* picture = RwRasterGetParent(copy);
        copyWidth = static_cast<float>(PowerOfTwoAtLeast(RwRasterGetWidth(picture)));
        copyHeight = static_cast<float>(PowerOfTwoAtLeast(RwRasterGetHeight(picture)));
    }
    // Half a texel inside on the left; the right and bottom edges at the
    // screen's size in the copy.
    const float halfTexel = 0.5f / copyWidth;
    const float left = halfTexel;
    // The two half texels cancel: 1280 pixels in a 2048-wide texture give 1280.5 / 2048 - 0.5 /
    // 2048 = 0.625. A height of 960 in 1024 gives 0.9375; the limit of 1 applies when the screen
    // is taller than the copy.
    const float right = (m_ScreenWidth + 0.5f) / copyWidth - halfTexel;
    const float bottom = std::min(m_ScreenHeight / copyHeight, 1.0f);
    m_Corner[TOP_LEFT]->u = m_Corner[BOTTOM_LEFT]->u = left;
    m_Corner[TOP_RIGHT]->u = m_Corner[BOTTOM_RIGHT]->u = right;
    m_Corner[TOP_LEFT]->v = m_Corner[TOP_RIGHT]->v = 0.0f;
    m_Corner[BOTTOM_RIGHT]->v = m_Corner[BOTTOM_LEFT]->v = bottom;
}

RwRaster* COnscreen::GetImageRaster(int32_t slot) const
{
    if (slot < 0 || slot >= kNumImages || m_Images[slot].m_Name[0] == '\0' || !m_Images[slot].m_Texture)
    {
        return nullptr;
    }
    return RwTextureGetRaster(m_Images[slot].m_Texture);
}

int32_t COnscreen::LoadImage(const char* name, const char* mask)
{
    int32_t slot = 0;
    while (slot < kNumImages && m_Images[slot].m_Name[0] != '\0')
    {
        ++slot;
    }
    if (slot == kNumImages)
    {
        Trace(0, TRACE_ONSCREEN, "(COnscreen) Out of images\n");
        return -1;
    }
    COnscreenImage& image = m_Images[slot];
    // Named before the read so that the trace line can print it. A failure, also from a null or
    // empty name, clears the record, and the empty name marks the slot free again.
    rt::CopyBounded(image.m_Name, sizeof(image.m_Name), name ? name : "");
    RwTexture* texture = name && name[0] != '\0' ? RwTextureRead(name, mask) : nullptr;
    if (!texture)
    {
        Trace(0, TRACE_ONSCREEN, "(COnscreen) Failed to open texture %s\n", image.m_Name);
        image = {};
        return -1;
    }
    image.m_Texture = texture;
    RwRaster* raster = RwTextureGetRaster(texture);
    image.m_Width = raster ? static_cast<float>(RwRasterGetWidth(raster)) : 0.0f;
    image.m_Height = raster ? static_cast<float>(RwRasterGetHeight(raster)) : 0.0f;
    return slot;
}

void COnscreen::SetQuad(float x, float y, float w, float h)
{
    const float left = ToRasterX(x);
    const float right = left + w * m_ScaleX;
    const float top = ToRasterY(y);
    const float bottom = top + h * m_ScaleY;
    m_Corner[TOP_LEFT]->x = m_Corner[BOTTOM_LEFT]->x = left;
    m_Corner[TOP_RIGHT]->x = m_Corner[BOTTOM_RIGHT]->x = right;
    m_Corner[TOP_LEFT]->y = m_Corner[TOP_RIGHT]->y = top;
    m_Corner[BOTTOM_LEFT]->y = m_Corner[BOTTOM_RIGHT]->y = bottom;
    // IsRejected tests these bounds and not the corners, so the setters that move corners keep
    // both in step.
    m_QuadLeft = left;
    m_QuadRight = right;
    m_QuadTop = top;
    m_QuadBottom = bottom;
}

void COnscreen::SetQuadCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float xs[4] = {ToRasterX(x0), ToRasterX(x1), ToRasterX(x2), ToRasterX(x3)};
    const float ys[4] = {ToRasterY(y0), ToRasterY(y1), ToRasterY(y2), ToRasterY(y3)};
    for (int corner = 0; corner < 4; ++corner)
    {
        m_Corner[corner]->x = xs[corner];
        m_Corner[corner]->y = ys[corner];
    }
    m_QuadLeft = *std::min_element(xs, xs + 4);
    m_QuadRight = *std::max_element(xs, xs + 4);
    m_QuadTop = *std::min_element(ys, ys + 4);
    m_QuadBottom = *std::max_element(ys, ys + 4);
}

void COnscreen::SetQuadRight(float x)
{
    m_QuadRight = ToRasterX(x);
    m_Corner[TOP_RIGHT]->x = m_Corner[BOTTOM_RIGHT]->x = m_QuadRight;
}

void COnscreen::SetQuadBottom(float y)
{
    m_QuadBottom = ToRasterY(y);
    m_Corner[BOTTOM_RIGHT]->y = m_Corner[BOTTOM_LEFT]->y = m_QuadBottom;
}

void COnscreen::SetQuadWidth(float w)
{
    // Measured from the left corner, which is already in pixels: 100 with width 50 at scale 2
    // gives 200. The offset is part of that corner and is not added again.
    m_QuadRight = m_Corner[TOP_LEFT]->x + w * m_ScaleX;
    m_Corner[TOP_RIGHT]->x = m_Corner[BOTTOM_RIGHT]->x = m_QuadRight;
}

void COnscreen::SetQuadHeight(float h)
{
    m_QuadBottom = m_Corner[TOP_LEFT]->y + h * m_ScaleY;
    m_Corner[BOTTOM_RIGHT]->y = m_Corner[BOTTOM_LEFT]->y = m_QuadBottom;
}

void COnscreen::SetTexCoords(float u, float v, float w, float h)
{
    // Divides by the size minus one, so the last texel index maps to 1: in a 256-wide texture, u 0
    // with w 255 spans 0 to 1.
    const float left = u / (m_TextureWidth - 1.0f);
    const float right = (u + w) / (m_TextureWidth - 1.0f);
    const float top = v / (m_TextureHeight - 1.0f);
    const float bottom = (v + h) / (m_TextureHeight - 1.0f);
    m_Corner[TOP_LEFT]->u = m_Corner[BOTTOM_LEFT]->u = left;
    m_Corner[TOP_RIGHT]->u = m_Corner[BOTTOM_RIGHT]->u = right;
    m_Corner[TOP_LEFT]->v = m_Corner[TOP_RIGHT]->v = top;
    m_Corner[BOTTOM_RIGHT]->v = m_Corner[BOTTOM_LEFT]->v = bottom;
}

// This and the three setters after it divide by the full size, unlike SetTexCoords: 128 in a
// 256-wide texture is exactly 0.5.
void COnscreen::SetLeftU(int32_t u)
{
    m_Corner[TOP_LEFT]->u = m_Corner[BOTTOM_LEFT]->u = static_cast<float>(u) / m_TextureWidth;
}

void COnscreen::SetTopV(int32_t v)
{
    m_Corner[TOP_LEFT]->v = m_Corner[TOP_RIGHT]->v = static_cast<float>(v) / m_TextureHeight;
}

void COnscreen::SetRightU(int32_t u)
{
    m_Corner[TOP_RIGHT]->u = m_Corner[BOTTOM_RIGHT]->u = static_cast<float>(u) / m_TextureWidth;
}

void COnscreen::SetBottomV(int32_t v)
{
    m_Corner[BOTTOM_RIGHT]->v = m_Corner[BOTTOM_LEFT]->v = static_cast<float>(v) / m_TextureHeight;
}

bool COnscreen::IsRejected() const
{
    return m_QuadRight < m_ClipLeft || m_QuadLeft > m_ClipRight || m_QuadBottom < m_ClipTop ||
           m_QuadTop > m_ClipBottom;
}

// Moves corners without correcting texture coordinates, which AddTexturedQuad does. A rejected
// quad is not committed; it stays open and the next setters overwrite it.
void COnscreen::AddQuad()
{
    if (IsRejected())
    {
        return;
    }
    for (RwIm2DVertex* corner : {m_Corner[TOP_LEFT], m_Corner[BOTTOM_LEFT]})
    {
        corner->x = std::max(corner->x, m_ClipLeft);
    }
    for (RwIm2DVertex* corner : {m_Corner[TOP_RIGHT], m_Corner[BOTTOM_RIGHT]})
    {
        corner->x = std::min(corner->x, m_ClipRight);
    }
    for (RwIm2DVertex* corner : {m_Corner[TOP_LEFT], m_Corner[TOP_RIGHT]})
    {
        corner->y = std::max(corner->y, m_ClipTop);
    }
    for (RwIm2DVertex* corner : {m_Corner[BOTTOM_RIGHT], m_Corner[BOTTOM_LEFT]})
    {
        corner->y = std::min(corner->y, m_ClipBottom);
    }
    CommitQuad();
}

void COnscreen::AddTexturedQuad()
{
    if (!m_CurrentRaster || IsRejected())
    {
        return;
    }
    if (m_ClipTextured == 1)
    {
        RwIm2DVertex* tl = m_Corner[TOP_LEFT];
        RwIm2DVertex* tr = m_Corner[TOP_RIGHT];
        RwIm2DVertex* br = m_Corner[BOTTOM_RIGHT];
        RwIm2DVertex* bl = m_Corner[BOTTOM_LEFT];
        // Each call sees the corners as the previous ones left them. A cut corner stays on its old
        // edge line, so cutting the other end still works: after the 0.1 in ClipCorner's example,
        // cutting x 90 back to 50 gives 1 - 0.9 * 40 / 90 = 0.6.
        ClipCorner(tl, tr, 0, m_ClipLeft, tl->x < m_ClipLeft);
        ClipCorner(bl, br, 0, m_ClipLeft, bl->x < m_ClipLeft);
        ClipCorner(tr, tl, 0, m_ClipRight, tr->x > m_ClipRight);
        ClipCorner(br, bl, 0, m_ClipRight, br->x > m_ClipRight);
        ClipCorner(tl, bl, 1, m_ClipTop, tl->y < m_ClipTop);
        ClipCorner(tr, br, 1, m_ClipTop, tr->y < m_ClipTop);
        ClipCorner(br, tr, 1, m_ClipBottom, br->y > m_ClipBottom);
        ClipCorner(bl, tl, 1, m_ClipBottom, bl->y > m_ClipBottom);
    }
    CommitQuad();
}

// Corners may come in either order. The limits are stored in raster pixels using the scale of this
// moment, so a later scale change does not move them.
void COnscreen::SetClipRect(float x0, float y0, float x1, float y1)
{
    m_ClipLeft = ToRasterX(std::min(x0, x1));
    m_ClipRight = ToRasterX(std::max(x0, x1));
    m_ClipTop = ToRasterY(std::min(y0, y1));
    m_ClipBottom = ToRasterY(std::max(y0, y1));
}

void COnscreen::ResetClipRect()
{
    m_ClipLeft = 0.0f;
    m_ClipTop = 0.0f;
    m_ClipRight = m_ScreenWidth;
    m_ClipBottom = m_ScreenHeight;
}

// The single-edge setters do not sort as SetClipRect does, so callers keep left below right and
// top above bottom.
void COnscreen::SetClipLeft(float x)
{
    m_ClipLeft = ToRasterX(x);
}

void COnscreen::SetClipRight(float x)
{
    m_ClipRight = ToRasterX(x);
}

void COnscreen::SetClipTop(float y)
{
    m_ClipTop = ToRasterY(y);
}

void COnscreen::SetClipBottom(float y)
{
    m_ClipBottom = ToRasterY(y);
}

void SetDefaultModelPath()
{
    gc_Clumps.SetPath("MODELS");
}
