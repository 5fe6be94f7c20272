/*
 * Draws flat 2D shapes into a camera's raster: callers gather points into a path, and fill or
 * stroke turns them into coloured triangles for the immediate-mode renderer. Points stay in the
 * caller's units until drawing, when the top matrix of a small stack takes them to a device space
 * of 0..1 on both axes with y upwards, and the triangle batch scales that to pixels. The camera
 * and the matrix stack are shared by all calls through one global device. Drawing does nothing
 * unless that camera is the one currently being drawn into, so the device needs its camera set and
 * the camera's update begun first.
 */
#include "platform/kit/rt_2d.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/kit/rw_core.h"
#include "platform/kit/rw_im.h"
#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_render_state.h"

// A path is a list of figures laid end to end, each running from a point marked in starts to the
// next mark. Two closed triangles are eight points with starts 1,0,0,0,1,0,0,0. Both arrays are
// owned by the path and indexed together.
struct Rt2dPath
{
    RwV2d* points;
    RwUInt8* starts; // 1 where a point starts a figure
    RwInt32 count;
    RwInt32 capacity;
};

// Colours 0 and 1 lie at the low and high y of the left side, 2 and 3 at the low and high y of the
// right side, when filling; a stroke spreads them over each segment instead.
struct Rt2dBrush
{
    RwRGBA colours[4];
    RwReal width;
};

namespace
{

// x' = a x + c y + e, y' = b x + d y + f
struct Affine
{
    RwReal a, b, c, d, e, f;
};

constexpr int kStackDepth = 16;
constexpr int kOvalSegments = 48;
constexpr Affine kIdentity = {1, 0, 0, 1, 0, 0};

struct Device
{
    RwCamera* camera = nullptr;
    RwReal flat = 1.0f;
    RwReal layerDepth = 1.0f;
    // Only entry 0 begins as the identity; the others are zero until a push copies the entry below
    // into them.
    Affine stack[kStackDepth] = {kIdentity};
    int top = 0;
};

Device g_Device;

Affine& Ctm()
{
    return g_Device.stack[g_Device.top];
}

// m = m * t (t applied first)
void Concat(const Affine& t)
{
    // The product is built in a separate value because its terms read the old matrix throughout.
    // The newest transform reaches a point first: after a translate by (0.5, 0) and a scale by 2,
    // the point (0.1, 0) goes to 0.2 and then 0.7.
    Affine& m = Ctm();
    const Affine r = {m.a * t.a + m.c * t.b, m.b * t.a + m.d * t.b,       m.a * t.c + m.c * t.d,
                      m.b * t.c + m.d * t.d, m.a * t.e + m.c * t.f + m.e, m.b * t.e + m.d * t.f + m.f};
    m = r;
}

RwV2d Apply(const Affine& m, RwV2d p)
{
    return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

// Fails, leaving out untouched, when the matrix flattens the plane so nearly that dividing by its
// determinant would be meaningless.
bool Invert(const Affine& m, Affine* out)
{
    const RwReal det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f)
    {
        return false;
    }
    const RwReal inv = 1.0f / det;
    *out = {m.d * inv,
            -m.b * inv,
            -m.c * inv,
            m.a * inv,
            (m.c * m.f - m.d * m.e) * inv,
            (m.b * m.e - m.a * m.f) * inv};
    return true;
}

bool AddPoint(Rt2dPath* path, RwReal x, RwReal y, bool start)
{
    if (path->count == path->capacity)
    {
        // Capacity goes 64, 128, 256 and so on, so adding many points costs few reallocations.
        const RwInt32 capacity = path->capacity ? path->capacity * 2 : 64;
        auto* points = static_cast<RwV2d*>(RwRealloc(path->points, sizeof(RwV2d) * capacity));
        if (points == nullptr)
        {
            return false;
        }
        // Stored before the second allocation is tried, since the old block may already be gone.
        // If that one fails, capacity keeps its old value and the path stays usable with the
        // points it had.
        path->points = points;
        auto* starts = static_cast<RwUInt8*>(RwRealloc(path->starts, static_cast<size_t>(capacity)));
        if (starts == nullptr)
        {
            return false;
        }
        path->starts = starts;
        path->capacity = capacity;
    }
    path->points[path->count] = {x, y};
    path->starts[path->count] = start ? 1 : 0;
    ++path->count;
    return true;
}

RwUInt32 Argb(RwReal r, RwReal g, RwReal b, RwReal a)
{
    // Clamps to 0..255 and rounds to nearest by adding a half before truncation, so 127.5 gives
    // 128.
    auto byte = [](RwReal v) { return static_cast<RwUInt32>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5f); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

RwUInt32 Lerp4(const Rt2dBrush* brush, RwReal s, RwReal t)
{
    s = s < 0 ? 0 : s > 1 ? 1 : s;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const RwRGBA* c = brush->colours;
    auto mix = [&](RwUInt8 RwRGBA::*channel)
    {
        const RwReal bottom = c[0].*channel * (1 - s) + c[2].*channel * s;
        const RwReal topRow = c[1].*channel * (1 - s) + c[3].*channel * s;
        return bottom * (1 - t) + topRow * t;
    };
    return Argb(mix(&RwRGBA::red), mix(&RwRGBA::green), mix(&RwRGBA::blue), mix(&RwRGBA::alpha));
}

RwUInt32 Colour(const RwRGBA& c)
{
    return Argb(c.red, c.green, c.blue, c.alpha);
}

// Draws device-space triangles as raster pixels, with vertex alpha and no
// texture, restoring those two states afterwards.
class TriangleBatch
{
public:
    // Reads the raster's size once, so CanDraw has to have passed before a batch is made.
    TriangleBatch()
    {
        RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &m_Raster);
        RwRenderStateGet(rwRENDERSTATEVERTEXALPHAENABLE, &m_VertexAlpha);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
        RwRaster* raster = RwCameraGetRaster(g_Device.camera);
        m_Width = static_cast<RwReal>(RwRasterGetWidth(raster));
        m_Height = static_cast<RwReal>(RwRasterGetHeight(raster));
    }
    ~TriangleBatch()
    {
        // The last triangles must go out before the states are put back, or they would be drawn
        // with the caller's texture and alpha setting.
        Flush();
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_Raster);
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE,
                         reinterpret_cast<void*>(static_cast<intptr_t>(m_VertexAlpha)));
    }
    void Add(RwV2d p, RwUInt32 colour)
    {
        // Raster rows count downwards while device y counts upwards, hence the flip: (0.5, 0.25)
        // on a 640 by 480 raster lands at pixel (320, 360).
        m_Vertices[m_Count++] = {p.x * m_Width, (1.0f - p.y) * m_Height, 0.0f, 1.0f, colour, 0.0f, 0.0f};
        if (m_Count == kCapacity)
        {
            Flush();
        }
    }

private:
    // Has to be a multiple of 3: a flush happens as soon as the array fills, and another size
    // would split a triangle between two draws.
    static constexpr int kCapacity = 600; // whole triangles
    void Flush()
    {
        if (m_Count > 0)
        {
            RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, m_Vertices, m_Count);
        }
        m_Count = 0;
    }
    RwIm2DVertex m_Vertices[kCapacity];
    int m_Count = 0;
    RwReal m_Width = 1.0f;
    RwReal m_Height = 1.0f;
    RwRaster* m_Raster = nullptr;
    RwInt32 m_VertexAlpha = 0;
};

bool CanDraw(const Rt2dPath* path, const Rt2dBrush* brush)
{
    return path != nullptr && brush != nullptr && g_Device.camera != nullptr &&
           RwCameraGetCurrentCamera() == g_Device.camera && RwCameraGetRaster(g_Device.camera) != nullptr;
}

} // namespace

// Drops whatever matrices an earlier session left and starts from a single identity; the camera is
// borrowed, not owned.
RwBool Rt2dOpen(RwCamera* camera)
{
    g_Device = Device();
    g_Device.camera = camera;
    return 1;
}

RwBool Rt2dClose()
{
    g_Device = Device();
    return 1;
}

// Changes the target only; the matrix stack carries over.
RwBool Rt2dDeviceSetCamera(RwCamera* camera)
{
    g_Device.camera = camera;
    return 1;
}

RwCamera* Rt2dDeviceGetCamera()
{
    return g_Device.camera;
}

// Gives the box, in current path units, around the visible area. After a scale by 2 it is 0, 0,
// 0.5, 0.5; under a rotation it is larger than the visible area itself. The outputs are left
// unwritten when no path can be allocated.
RwBool Rt2dDeviceGetMetric(RwReal* x, RwReal* y, RwReal* w, RwReal* h)
{
    Rt2dPath* path = Rt2dPathCreate();
    if (path == nullptr)
    {
        return 0;
    }
    Rt2dBBox box = {0, 0, 1, 1};
    Rt2dDeviceGetClippath(path);
    Rt2dPathGetBBox(path, &box);
    Rt2dPathDestroy(path);
    *x = box.x;
    *y = box.y;
    *w = box.w;
    *h = box.h;
    return 1;
}

RwBool Rt2dDeviceSetFlat(RwReal r)
{
    g_Device.flat = r;
    return 1;
}

RwBool Rt2dDeviceSetLayerDepth(RwReal depth)
{
    g_Device.layerDepth = depth;
    return 1;
}

// Maps the corners of the device square back through the inverse matrix, so filling the result
// covers the whole raster. With a matrix that cannot be inverted it returns null before the path
// is emptied.
Rt2dPath* Rt2dDeviceGetClippath(Rt2dPath* path)
{
    Affine inverse = kIdentity;
    if (!Invert(Ctm(), &inverse))
    {
        return nullptr;
    }
    const RwV2d corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Rt2dPathEmpty(path);
    for (int i = 0; i < 4; ++i)
    {
        const RwV2d p = Apply(inverse, corners[i]);
        AddPoint(path, p.x, p.y, i == 0);
    }
    return Rt2dPathClose(path);
}

RwBool Rt2dCTMPush()
{
    // The base entry counts towards the 16, so at most 15 pushes can be outstanding; a further one
    // fails and changes nothing.
    if (g_Device.top + 1 >= kStackDepth)
    {
        return 0;
    }
    g_Device.stack[g_Device.top + 1] = g_Device.stack[g_Device.top];
    ++g_Device.top;
    return 1;
}

RwBool Rt2dCTMPop()
{
    if (g_Device.top == 0)
    {
        return 0;
    }
    --g_Device.top;
    return 1;
}

// Replaces the top entry only, so a pop still brings back the matrix saved below it.
RwBool Rt2dCTMSetIdentity()
{
    Ctm() = kIdentity;
    return 1;
}

RwBool Rt2dCTMScale(RwReal x, RwReal y)
{
    Concat({x, 0, 0, y, 0, 0});
    return 1;
}

RwBool Rt2dCTMTranslate(RwReal x, RwReal y)
{
    Concat({1, 0, 0, 1, x, y});
    return 1;
}

// Positive angles turn anticlockwise, as y points up: 90 degrees takes (1, 0) to (0, 1).
RwBool Rt2dCTMRotate(RwReal degrees)
{
    const RwReal r = degrees * 3.14159265f / 180.0f;
    Concat({std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0});
    return 1;
}

Rt2dPath* Rt2dPathCreate()
{
    // Zeroed memory is already a valid empty path; the arrays are allocated when the first point
    // is added.
    return static_cast<Rt2dPath*>(RwCalloc(1, sizeof(Rt2dPath)));
}

RwBool Rt2dPathDestroy(Rt2dPath* path)
{
    if (path == nullptr)
    {
        return 0;
    }
    RwFree(path->points);
    RwFree(path->starts);
    RwFree(path);
    return 1;
}

Rt2dPath* Rt2dPathEmpty(Rt2dPath* path)
{
    // Keeps the arrays, so a path reused for each drawing need not allocate again.
    path->count = 0;
    return path;
}

Rt2dPath* Rt2dPathMoveto(Rt2dPath* path, RwReal x, RwReal y)
{
    return AddPoint(path, x, y, true) ? path : nullptr;
}

Rt2dPath* Rt2dPathLineto(Rt2dPath* path, RwReal x, RwReal y)
{
    // On an empty path the point has to open a figure, since there is nothing to draw a line from.
    return AddPoint(path, x, y, path->count == 0) ? path : nullptr;
}

// Repeats the first point of the last figure at its end. An empty path, or a last figure of one
// point, is left as it is. No new figure is opened, so a following line continues from the
// repeated point.
Rt2dPath* Rt2dPathClose(Rt2dPath* path)
{
    int start = path->count - 1;
    while (start > 0 && !path->starts[start])
    {
        --start;
    }
    if (start < 0 || start == path->count - 1)
    {
        return path;
    }
    const RwV2d first = path->points[start];
    return AddPoint(path, first.x, first.y, false) ? path : nullptr;
}

Rt2dPath* Rt2dPathRect(Rt2dPath* path, RwReal x, RwReal y, RwReal w, RwReal h)
{
    Rt2dPathMoveto(path, x, y);
    Rt2dPathLineto(path, x, y + h);
    Rt2dPathLineto(path, x + w, y + h);
    Rt2dPathLineto(path, x + w, y);
    return Rt2dPathClose(path);
}

// Approximates the ellipse inside the box by 48 straight segments of 7.5 degrees, starting at the
// middle of the right side; closing adds the 49th point.
Rt2dPath* Rt2dPathOval(Rt2dPath* path, RwReal x, RwReal y, RwReal w, RwReal h)
{
    const RwReal cx = x + w / 2;
    const RwReal cy = y + h / 2;
    for (int i = 0; i < kOvalSegments; ++i)
    {
        const RwReal angle = 2.0f * 3.14159265f * static_cast<RwReal>(i) / kOvalSegments;
        const RwReal px = cx + std::cos(angle) * w / 2;
        const RwReal py = cy + std::sin(angle) * h / 2;
        if (!AddPoint(path, px, py, i == 0))
        {
            return nullptr;
        }
    }
    return Rt2dPathClose(path);
}

Rt2dPath* Rt2dPathFlatten(Rt2dPath* path)
{
    // Nothing to do: a path holds straight segments only, as ovals are split up when they are
    // added.
    return path;
}

// Measures untransformed points, across all figures together.
const Rt2dPath* Rt2dPathGetBBox(const Rt2dPath* path, Rt2dBBox* bbox)
{
    if (path->count == 0)
    {
        *bbox = {0, 0, 0, 0};
        return path;
    }
    RwReal x0 = path->points[0].x, x1 = x0, y0 = path->points[0].y, y1 = y0;
    for (RwInt32 i = 1; i < path->count; ++i)
    {
        const RwV2d& p = path->points[i];
        x0 = p.x < x0 ? p.x : x0;
        x1 = p.x > x1 ? p.x : x1;
        y0 = p.y < y0 ? p.y : y0;
        y1 = p.y > y1 ? p.y : y1;
    }
    *bbox = {x0, y0, x1 - x0, y1 - y0};
    return path;
}

Rt2dPath* Rt2dPathFill(Rt2dPath* path, Rt2dBrush* brush)
{
    if (!CanDraw(path, brush))
    {
        return nullptr;
    }
    Rt2dBBox box;
    Rt2dPathGetBBox(path, &box);
    // A path with no width or height would otherwise divide by zero when colours are placed.
    const RwReal bw = box.w > 0 ? box.w : 1;
    const RwReal bh = box.h > 0 ? box.h : 1;
    // The gradient spans the box of the whole path, so several figures share one blend rather than
    // each having its own.
    auto colourAt = [&](RwV2d p) { return Lerp4(brush, (p.x - box.x) / bw, (p.y - box.y) / bh); };
    TriangleBatch batch;
    RwInt32 start = 0;
    while (start < path->count)
    {
        RwInt32 end = start + 1;
        while (end < path->count && !path->starts[end])
        {
            ++end;
        }
        // Fans triangles out from the figure's first point, which suits convex figures. A closed
        // rectangle has five points and gives three triangles, the last without area because its
        // final point repeats the first. Figures of fewer than three points give none.
        for (RwInt32 i = start + 1; i + 1 < end; ++i)
        {
            for (RwInt32 k : {start, i, i + 1})
            {
                batch.Add(Apply(Ctm(), path->points[k]), colourAt(path->points[k]));
            }
        }
        start = end;
    }
    return path;
}

Rt2dPath* Rt2dPathStroke(Rt2dPath* path, Rt2dBrush* brush)
{
    if (!CanDraw(path, brush))
    {
        return nullptr;
    }
    const Affine& m = Ctm();
    // The root of the determinant is the matrix's average scale, so the line width follows the
    // transform yet stays equal in all directions: scaling by 4 and 1 doubles it, and a width of
    // 0.1 gives a half width of 0.1.
    const RwReal half = brush->width * std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) / 2;
    const RwUInt32 c0 = Colour(brush->colours[0]);
    const RwUInt32 c1 = Colour(brush->colours[1]);
    const RwUInt32 c2 = Colour(brush->colours[2]);
    const RwUInt32 c3 = Colour(brush->colours[3]);
    TriangleBatch batch;
    for (RwInt32 i = 0; i + 1 < path->count; ++i)
    {
        // The next point opens another figure, so no line joins the two.
        if (path->starts[i + 1])
        {
            continue;
        }
        const RwV2d p0 = Apply(m, path->points[i]);
        const RwV2d p1 = Apply(m, path->points[i + 1]);
        RwReal nx = -(p1.y - p0.y);
        RwReal ny = p1.x - p0.x;
        const RwReal length = std::sqrt(nx * nx + ny * ny);
        // Repeated points have no direction, and the division below would fail on them.
        if (length <= 0)
        {
            continue;
        }
        nx *= half / length;
        ny *= half / length;
        // The normal points to the left of travel, so the in points are the left edge and the out
        // points the right. Colours 0 and 2 sit at the segment's start, 1 and 3 at its end, and
        // the blend begins anew on each segment.
        const RwV2d in0 = {p0.x + nx, p0.y + ny}, in1 = {p1.x + nx, p1.y + ny};
        const RwV2d out0 = {p0.x - nx, p0.y - ny}, out1 = {p1.x - nx, p1.y - ny};
        batch.Add(in0, c0);
        batch.Add(in1, c1);
        batch.Add(out1, c3);
        batch.Add(in0, c0);
        batch.Add(out1, c3);
        batch.Add(out0, c2);
    }
    return path;
}

// A new brush is opaque white and one path unit wide.
Rt2dBrush* Rt2dBrushCreate()
{
    auto* brush = static_cast<Rt2dBrush*>(RwCalloc(1, sizeof(Rt2dBrush)));
    if (brush == nullptr)
    {
        return nullptr;
    }
    for (RwRGBA& c : brush->colours)
    {
        c = {255, 255, 255, 255};
    }
    brush->width = 1.0f;
    return brush;
}

RwBool Rt2dBrushDestroy(Rt2dBrush* brush)
{
    RwFree(brush);
    return 1;
}

Rt2dBrush* Rt2dBrushSetRGBA(Rt2dBrush* brush, RwRGBA* col0, RwRGBA* col1, RwRGBA* col2, RwRGBA* col3)
{
    RwRGBA* colours[4] = {col0, col1, col2, col3};
    for (int i = 0; i < 4; ++i)
    {
        // A null colour leaves that corner as it was, so corners can be changed singly.
        if (colours[i] != nullptr)
        {
            brush->colours[i] = *colours[i];
        }
    }
    return brush;
}

Rt2dBrush* Rt2dBrushSetWidth(Rt2dBrush* brush, RwReal width)
{
    brush->width = width;
    return brush;
}

RwReal Rt2dBrushGetWidth(const Rt2dBrush* brush)
{
    return brush->width;
}
