/*
 * Finds the triangles of a geometry or a world that a line or a sphere meets, with the help of a
 * binary tree kept in the plugin memory of each geometry or world sector. BuildData sorts triangle
 * indices into small leaves and records split values; WalkTree later uses these to skip parts the
 * query box cannot touch, and TestTriangle decides on the rest. An object without a tree is still
 * searched, triangle by triangle. RpCollisionPluginAttach has to run before trees can be stored,
 * because the getters and setters share the slot offsets it sets.
 */
#include "platform/kit/collision.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/kit/objects_internal.h"
#include "platform/kit/rw_error.h"

namespace
{

constexpr RwInt32 kLeafTriangles = 4;

// Byte offsets of the plugin slots, negative until RpCollisionPluginAttach registers them. While
// they are negative, the getters return null and the setters free what they are given.
RwInt32 g_GeometryOffset = -1;
RwInt32 g_SectorOffset = -1;
RwInt32 g_AtomicOffset = -1;

RpCollisionData*& DataAt(void* object, RwInt32 offset)
{
    return *reinterpret_cast<RpCollisionData**>(static_cast<char*>(object) + offset);
}

void* DataDestructor(void* object, RwInt32 offset, RwInt32)
{
    RpCollisionData*& data = DataAt(object, offset);
    _rpCollisionDataDestroy(data);
    data = nullptr;
    return object;
}

void* DataConstructor(void* object, RwInt32 offset, RwInt32)
{
    DataAt(object, offset) = nullptr;
    return object;
}

RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z};
}
RwV3d Add(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.x + b.x, a.y + b.y, a.z + b.z};
}
RwV3d Scale(const RwV3d& a, RwReal s)
{
    return RwV3d{a.x * s, a.y * s, a.z * s};
}
RwReal Dot(const RwV3d& a, const RwV3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
RwV3d Cross(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The axis code is 0 for x, 4 for y and anything else for z. Build stores 0, 4 or 8 as the branch
// type, and WalkTree passes that value back here.
RwReal AxisOf(const RwV3d& v, RwInt32 type)
{
    return type == 0 ? v.x : (type == 4 ? v.y : v.z);
}

// The query's extent along each axis.
struct QueryBox
{
    RwV3d lo;
    RwV3d hi;
};

// Gives the smallest box around the query. A line from (5, 0, 1) to (2, 3, 1) gives lo (2, 0, 1)
// and hi (5, 3, 1). Other query types return false with the box not filled in, and the
// ForAllIntersections functions then return null.
bool MakeQueryBox(const RpIntersection* intersection, QueryBox* box)
{
    if (intersection->type == rpINTERSECTLINE)
    {
        const RwLine& l = intersection->t.line;
        box->lo =
            RwV3d{std::min(l.start.x, l.end.x), std::min(l.start.y, l.end.y), std::min(l.start.z, l.end.z)};
        box->hi =
            RwV3d{std::max(l.start.x, l.end.x), std::max(l.start.y, l.end.y), std::max(l.start.z, l.end.z)};
        return true;
    }
    if (intersection->type == rpINTERSECTSPHERE)
    {
        const RwSphere& s = intersection->t.sphere;
        RwV3d r{s.radius, s.radius, s.radius};
        box->lo = Sub(s.center, r);
        box->hi = Add(s.center, r);
        return true;
    }
    return false;
}

bool BoxesMeet(const QueryBox& q, const RwBBox& b)
{
    return q.lo.x <= b.sup.x && q.hi.x >= b.inf.x && q.lo.y <= b.sup.y && q.hi.y >= b.inf.y &&
           q.lo.z <= b.sup.z && q.hi.z >= b.inf.z;
}

// Segment against triangle, both faces; the fraction along the segment.
bool LineHit(const RwLine& line, const RwV3d& a, const RwV3d& b, const RwV3d& c, RwReal* t)
{
    // Solves for t together with u and v, where the hit point is a + u*e1 + v*e2. For a line from
    // (0, 0, 1) to (0, 0, -1) and the triangle (-1, -1, 0), (1, -1, 0), (0, 1, 0), det is 8, u is
    // 0.25, v is 0.5 and t is 0.5, which is the origin.
    const RwV3d dir = Sub(line.end, line.start);
    const RwV3d e1 = Sub(b, a);
    const RwV3d e2 = Sub(c, a);
    const RwV3d p = Cross(dir, e2);
    const RwReal det = Dot(e1, p);
    // det nears zero when the segment runs parallel to the plane or the triangle has no area. Its
    // sign depends on which face is met, and fabs lets both through.
    if (std::fabs(det) < 1e-12f)
    {
        return false;
    }
    const RwReal inv = 1.0f / det;
    const RwV3d s = Sub(line.start, a);
    const RwReal u = Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
    {
        return false;
    }
    const RwV3d q = Cross(s, e1);
    const RwReal v = Dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
    {
        return false;
    }
    *t = Dot(e2, q) * inv;
    // t has been written even if it falls outside the segment, so it counts only when the result
    // is true.
    return *t >= 0.0f && *t <= 1.0f;
}

// The point of triangle abc nearest to p.
RwV3d ClosestPoint(const RwV3d& p, const RwV3d& a, const RwV3d& b, const RwV3d& c)
{
    // Space is divided by the nearest feature: three corners, three edges and the inside. The
    // tests run in this order, and the inside case at the end relies on the earlier ones having
    // failed.
    const RwV3d ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
    const RwReal d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        return a;
    }
    const RwV3d bp = Sub(p, b);
    const RwReal d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        return b;
    }
    const RwReal vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // d1 - d3 is the squared length of ab, so the ratio tells how far along ab the point
        // projects. With a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and p (1, -2, 0), d1 is 4 and d3 is
        // -12, giving 0.25 and the point (1, 0, 0).
        return Add(a, Scale(ab, d1 / (d1 - d3)));
    }
    const RwV3d cp = Sub(p, c);
    const RwReal d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        return c;
    }
    const RwReal vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        return Add(a, Scale(ac, d2 / (d2 - d6)));
    }
    const RwReal va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        return Add(b, Scale(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    }
    // Here va, vb and vc are in proportion to the weights of a, b and c; dividing by their sum
    // makes the weights add up to one.
    const RwReal denom = 1.0f / (va + vb + vc);
    return Add(a, Add(Scale(ab, vb * denom), Scale(ac, vc * denom)));
}

// Tests one triangle; fills the collision triangle and distance on a hit.
bool TestTriangle(const RpIntersection* intersection, RwV3d* v0, RwV3d* v1, RwV3d* v2, RwInt32 index,
                  RpCollisionTriangle* out, RwReal* distance)
{
    // The distance depends on the query: for a line it is the fraction from start to end, for a
    // sphere the gap from the centre divided by the radius. A nearest point 0.5 away from the
    // centre of a sphere of radius 2 gives 0.25.
    if (intersection->type == rpINTERSECTLINE)
    {
        RwReal t;
        if (!LineHit(intersection->t.line, *v0, *v1, *v2, &t))
        {
            return false;
        }
        const RwLine& l = intersection->t.line;
        out->point = Add(l.start, Scale(Sub(l.end, l.start), t));
        *distance = t;
    }
    else
    {
        const RwSphere& s = intersection->t.sphere;
        const RwV3d nearest = ClosestPoint(s.center, *v0, *v1, *v2);
        const RwV3d d = Sub(nearest, s.center);
        const RwReal length = std::sqrt(Dot(d, d));
        if (length > s.radius)
        {
            return false;
        }
        out->point = nearest;
        *distance = s.radius > 0.0f ? length / s.radius : 0.0f;
    }
    // The direction follows the winding v0, v1, v2, whichever side the query came from. A triangle
    // with no area gets a zero normal, which avoids dividing by zero.
    RwV3d n = Cross(Sub(*v1, *v0), Sub(*v2, *v0));
    const RwReal length = std::sqrt(Dot(n, n));
    out->normal = length > 0.0f ? Scale(n, 1.0f / length) : RwV3d{0.0f, 0.0f, 0.0f};
    out->index = index;
    // These point into the mesh's own vertex array, so they are valid only as long as that array
    // is.
    out->vertices[0] = v0;
    out->vertices[1] = v1;
    out->vertices[2] = v2;
    return true;
}

// Calls visit(triangle index) for every triangle the tree may hold inside
// the query box; visit returns false to stop. False when stopped.
template <typename Visit> bool WalkTree(const RpCollisionData* data, const QueryBox& box, Visit visit)
{
    const RpCollTree* tree = data->tree;
    struct Node
    {
        RwUInt8 type;
        RwUInt16 index;
    };
    Node stack[64];
    int depth = 0;
    // A tree with one leaf has no branches, so its root is leaf 0. Otherwise the root is branch 0,
    // because Build takes that slot before it recurses.
    stack[depth++] = tree->numLeafNodes > 1 ? Node{rpCOLLTREEBRANCH, 0} : Node{rpCOLLTREELEAF, 0};
    // A tree visits each of its 2L - 1 nodes at most once; the cap keeps a
    // malformed tree with a cycle from looping.
    RwInt32 budget = 2 * tree->numLeafNodes;
    while (depth > 0 && budget-- > 0)
    {
        const Node node = stack[--depth];
        if (node.type == rpCOLLTREELEAF)
        {
            if (node.index >= tree->numLeafNodes)
            {
                continue;
            }
            const RpCollTreeLeaf& leaf = tree->leafNodes[node.index];
            for (RwInt32 i = 0; i < leaf.numTriangles; ++i)
            {
                const RwInt32 slot = leaf.firstTriangle + i;
                if (slot < data->numTriangles && !visit(data->triangleMap[slot]))
                {
                    return false;
                }
            }
            continue;
        }
        if (node.index >= tree->numLeafNodes - 1)
        {
            continue;
        }
        const RpCollTreeBranch& branch = tree->branchNodes[node.index];
        const RwInt32 axis = branch.type;
        // The sides are tested separately because they may overlap or leave a gap. With leftValue
        // 5 and rightValue 3, a query from 4 to 6 enters both; with 2 and 6, a query from 3 to 5
        // enters neither.
        if (AxisOf(box.lo, axis) <= branch.leftValue && depth < 64)
        {
            stack[depth++] = Node{branch.leftType, branch.leftNode};
        }
        if (AxisOf(box.hi, axis) >= branch.rightValue && depth < 64)
        {
            stack[depth++] = Node{branch.rightType, branch.rightNode};
        }
    }
    return true;
}

// Counts the leaves Build will make, so it must split and stop exactly as Build does, or the leaf
// array would have the wrong size. 9 triangles split into 4 and 5, then the 5 into 2 and 3, which
// makes 3 leaves.
RwInt32 CountLeaves(RwInt32 n)
{
    return n <= kLeafTriangles ? 1 : CountLeaves(n / 2) + CountLeaves(n - n / 2);
}

// Builds the tree over T triangles, each given as three vertex indices
// (Triangle: RpTriangle of a geometry or RpPolygon of a world sector).
template <typename Triangle> struct Builder
{
    const RwV3d* verts;
    const Triangle* triangles;
    // Build reorders its triangleMap in place, so that each leaf covers one unbroken run of the
    // map.
    RpCollisionData* data;
    // This count and numLeaves double as the next free slot in their node arrays, so both must
    // start at zero.
    RwInt32 numBranches;
    RwInt32 numLeaves;

    // Sum of the three coordinates, which is three times the real centre. It is only compared with
    // other such sums, so the division can be left out.
    RwReal Centre(RwUInt16 t, RwInt32 axis) const
    {
        const Triangle& tri = triangles[t];
        return AxisOf(verts[tri.vertIndex[0]], axis) + AxisOf(verts[tri.vertIndex[1]], axis) +
               AxisOf(verts[tri.vertIndex[2]], axis);
    }

    // Returns the node made for map entries [begin, end) as (type, index).
    void Build(RwInt32 begin, RwInt32 end, RwUInt8* type, RwUInt16* index)
    {
        // For 9 triangles the root is branch 0, leaf 0 holds map entries 0 to 3, and branch 1
        // splits the rest into leaf 1 with entries 4 and 5 and leaf 2 with entries 6 to 8.
        const RwInt32 count = end - begin;
        RwUInt16* map = data->triangleMap;
        if (count <= kLeafTriangles)
        {
            RpCollTreeLeaf& leaf = data->tree->leafNodes[numLeaves];
            leaf.numTriangles = static_cast<RwUInt16>(count);
            leaf.firstTriangle = static_cast<RwUInt16>(begin);
            *type = rpCOLLTREELEAF;
            *index = static_cast<RwUInt16>(numLeaves++);
            return;
        }
        RwV3d lo{1e30f, 1e30f, 1e30f};
        RwV3d hi{-1e30f, -1e30f, -1e30f};
        for (RwInt32 i = begin; i < end; ++i)
        {
            RwV3d c{Centre(map[i], 0), Centre(map[i], 4), Centre(map[i], 8)};
            lo = RwV3d{std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
            hi = RwV3d{std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
        // The split runs along the axis where the centres spread most. x wins a tie for the
        // largest extent, and y wins one against z.
        const RwV3d extent = Sub(hi, lo);
        RwInt32 axis = 0;
        if (extent.y > extent.x && extent.y >= extent.z)
        {
            axis = 4;
        }
        else if (extent.z > extent.x && extent.z > extent.y)
        {
            axis = 8;
        }
        // Halving by count and not by position keeps the tree shallow even when many centres
        // coincide.
        const RwInt32 mid = begin + count / 2;
        // Ties by index, so the same triangles always give the same tree.
        std::nth_element(map + begin, map + mid, map + end,
                         [&](RwUInt16 a, RwUInt16 b)
                         {
                             const RwReal ca = Centre(a, axis);
                             const RwReal cb = Centre(b, axis);
                             return ca < cb || (ca == cb && a < b);
                         });
        // Taking the slot before the recursion makes the root branch 0, where WalkTree starts.
        const RwInt32 b = numBranches++;
        RpCollTreeBranch& branch = data->tree->branchNodes[b];
        branch.type = static_cast<RwUInt16>(axis);
        // The bounds come from vertices, not centres, because a triangle can reach past the split.
        // leftValue is the highest point of the left half and rightValue the lowest of the right
        // half, so the two halves may overlap.
        RwReal leftValue = -1e30f;
        RwReal rightValue = 1e30f;
        for (RwInt32 i = begin; i < end; ++i)
        {
            const Triangle& tri = triangles[map[i]];
            for (RwUInt16 v : tri.vertIndex)
            {
                const RwReal value = AxisOf(verts[v], axis);
                if (i < mid)
                {
                    leftValue = std::max(leftValue, value);
                }
                else
                {
                    rightValue = std::min(rightValue, value);
                }
            }
        }
        branch.leftValue = leftValue;
        branch.rightValue = rightValue;
        RwUInt8 leftType, rightType;
        RwUInt16 leftNode, rightNode;
        Build(begin, mid, &leftType, &leftNode);
        Build(mid, end, &rightType, &rightNode);
        // The children are numbered only once both recursive calls are done, so the links are
        // filled in last.
        RpCollTreeBranch& done = data->tree->branchNodes[b];
        done.leftType = leftType;
        done.rightType = rightType;
        done.leftNode = leftNode;
        done.rightNode = rightNode;
        *type = rpCOLLTREEBRANCH;
        *index = static_cast<RwUInt16>(b);
    }
};

// The collision data of count triangles over the vertices; null when the
// counts are out of range or allocation fails.
template <typename Triangle>
RpCollisionData* BuildData(const RwV3d* verts, const Triangle* triangles, RwInt32 count)
{
    // The upper limit comes from the map, which stores triangle indices in 16 bits.
    if (!verts || !triangles || count < 1 || count > 0xFFFF)
    {
        return nullptr;
    }
    RpCollisionData* data = _rpCollisionDataCreate(CountLeaves(count), count);
    if (!data)
    {
        return nullptr;
    }
    for (RwInt32 i = 0; i < count; ++i)
    {
        data->triangleMap[i] = static_cast<RwUInt16>(i);
    }
    Builder<Triangle> builder{verts, triangles, data, 0, 0};
    RwUInt8 type;
    RwUInt16 index;
    // The root's type and index are not kept, since WalkTree derives them from the leaf count.
    builder.Build(0, count, &type, &index);
    return data;
}

} // namespace

RwUInt32 _rpCollBSPTreeMemGetSize(RwInt32 numLeafNodes)
{
    if (numLeafNodes < 1)
    {
        return 0;
    }
    const RwUInt32 leaves = static_cast<RwUInt32>(numLeafNodes);
    return static_cast<RwUInt32>(sizeof(RpCollTree) + sizeof(RpCollTreeBranch) * (leaves - 1) +
                                 sizeof(RpCollTreeLeaf) * leaves);
}

// Points the node arrays into the memory right after the header, in the layout that
// _rpCollBSPTreeMemGetSize counts: 3 leaves come after 2 branches. With one leaf, branchNodes is
// null and the leaf follows the header directly. The nodes themselves are not filled in.
RpCollTree* _rpCollBSPTreeInit(RpCollTree* tree, RwInt32 numLeafNodes)
{
    auto* branches = reinterpret_cast<RpCollTreeBranch*>(tree + 1);
    tree->numLeafNodes = numLeafNodes;
    tree->branchNodes = numLeafNodes > 1 ? branches : nullptr;
    tree->leafNodes = reinterpret_cast<RpCollTreeLeaf*>(branches + (numLeafNodes - 1));
    return tree;
}

// Finds how many bytes of the node block are in use. Nodes take 3 bytes each and are numbered from
// 1; node n has children 2n and 2n + 1 when the top bit of its first byte is set. The result
// reaches to the end of the highest node visited, rounded up to a multiple of 4: a lone root gives
// 6, rounded to 8, and a root with two childless children gives 12.
RwInt32 _rpCollSectorFindSize(const RwUInt8* block)
{
    constexpr RwInt32 kNodes = 128; // 384 bytes of 3-byte nodes
    RwInt32 highest = 1;
    RwInt32 stack[kNodes];
    RwInt32 depth = 0;
    stack[depth++] = 1;
    while (depth > 0)
    {
        const RwInt32 node = stack[--depth];
        highest = std::max(highest, node);
        if ((block[3 * node] & 0x80) == 0)
        {
            continue;
        }
        // Children have higher indices, so no node is pushed twice.
        for (RwInt32 child : {2 * node, 2 * node + 1})
        {
            if (child < kNodes && depth < kNodes)
            {
                stack[depth++] = child;
            }
        }
    }
    return (3 * (highest + 1) + 3) & ~3;
}

// Allocates the header, the tree and the triangle map as one block, so a single Free releases them
// all. Both counts must lie between 1 and 0xFFFF, otherwise the result is null. The nodes and map
// entries are left for the caller to fill.
RpCollisionData* _rpCollisionDataCreate(RwInt32 numLeafNodes, RwInt32 numTriangles)
{
    if (numLeafNodes < 1 || numTriangles < 1 || numLeafNodes > 0xFFFF || numTriangles > 0xFFFF)
    {
        return nullptr;
    }
    const size_t treeSize = _rpCollBSPTreeMemGetSize(numLeafNodes);
    const size_t size =
        sizeof(RpCollisionData) + treeSize + sizeof(RwUInt16) * static_cast<size_t>(numTriangles);
    auto* data = static_cast<RpCollisionData*>(kitobj::Alloc(size));
    if (!data)
    {
        _rwErrorReport("_rpCollisionDataCreate", rwID_COLLISION, E_RW_NOMEM, "%zu bytes", size);
        return nullptr;
    }
    auto* tree = reinterpret_cast<RpCollTree*>(data + 1);
    data->tree = _rpCollBSPTreeInit(tree, numLeafNodes);
    data->numTriangles = numTriangles;
    data->triangleMap = reinterpret_cast<RwUInt16*>(reinterpret_cast<RwUInt8*>(tree) + treeSize);
    return data;
}

void _rpCollisionDataDestroy(RpCollisionData* data)
{
    if (data)
    {
        kitobj::Free(data);
    }
}

RpCollisionData* _rpCollisionGeometryGetData(const RpGeometry* geometry)
{
    if (g_GeometryOffset < 0)
    {
        return nullptr;
    }
    return DataAt(const_cast<RpGeometry*>(geometry), g_GeometryOffset);
}

// Takes ownership of the data and destroys what the slot held before; null just clears the slot.
// If the plugin is not attached, the data is destroyed at once, so the caller must not rely on it
// after the call.
void _rpCollisionGeometrySetData(RpGeometry* geometry, RpCollisionData* data)
{
    if (g_GeometryOffset < 0)
    {
        _rpCollisionDataDestroy(data);
        return;
    }
    RpCollisionData*& slot = DataAt(geometry, g_GeometryOffset);
    // Setting the pointer that is already stored must not free it.
    if (slot != data)
    {
        _rpCollisionDataDestroy(slot);
    }
    slot = data;
}

RpCollisionData* _rpCollisionWorldSectorGetData(const RpWorldSector* sector)
{
    if (g_SectorOffset < 0)
    {
        return nullptr;
    }
    return DataAt(const_cast<RpWorldSector*>(sector), g_SectorOffset);
}

void _rpCollisionWorldSectorSetData(RpWorldSector* sector, RpCollisionData* data)
{
    if (g_SectorOffset < 0)
    {
        _rpCollisionDataDestroy(data);
        return;
    }
    RpCollisionData*& slot = DataAt(sector, g_SectorOffset);
    if (slot != data)
    {
        _rpCollisionDataDestroy(slot);
    }
    slot = data;
}

RwInt32 _rpCollisionGeometryDataOffset()
{
    return g_GeometryOffset;
}
RwInt32 _rpCollisionWorldSectorDataOffset()
{
    return g_SectorOffset;
}

// Registers a pointer slot for geometries and sectors, with callbacks that start it at null and
// free its data at the end. All three registrations are tried, and one negative offset is enough
// to make the result 0.
RwBool RpCollisionPluginAttach()
{
    g_GeometryOffset = RpGeometryRegisterPlugin(sizeof(RpCollisionData*), rwID_COLLISION, DataConstructor,
                                                DataDestructor, nullptr);
    g_SectorOffset = RpWorldSectorRegisterPlugin(sizeof(RpCollisionData*), rwID_COLLISION, DataConstructor,
                                                 DataDestructor, nullptr);
    g_AtomicOffset = RpAtomicRegisterPlugin(sizeof(RwInt32), rwID_COLLISION, nullptr, nullptr, nullptr);
    return (g_GeometryOffset >= 0 && g_SectorOffset >= 0 && g_AtomicOffset >= 0) ? 1 : 0;
}

// Builds from the first morph target, the same one the query tests. The tree records positions as
// they are now, so moving the vertices later calls for a rebuild. On failure an earlier tree stays
// in place.
RpGeometry* RpCollisionGeometryBuildData(RpGeometry* geometry, RpCollisionBuildParam*)
{
    if (g_GeometryOffset < 0)
    {
        return nullptr;
    }
    RpCollisionData* data =
        BuildData(geometry->morphTarget[0].verts, geometry->triangles, geometry->numTriangles);
    if (!data)
    {
        return nullptr;
    }
    _rpCollisionGeometrySetData(geometry, data);
    return geometry;
}

RpGeometry* RpCollisionGeometryDestroyData(RpGeometry* geometry)
{
    _rpCollisionGeometrySetData(geometry, nullptr);
    return geometry;
}

RwBool RpCollisionGeometryQueryData(const RpGeometry* geometry)
{
    return _rpCollisionGeometryGetData(geometry) ? 1 : 0;
}

RpWorldSector* RpCollisionWorldSectorBuildData(RpWorldSector* sector, RpCollisionBuildParam*)
{
    if (g_SectorOffset < 0)
    {
        return nullptr;
    }
    RpCollisionData* data = BuildData(sector->vertices, sector->polygons, sector->numPolygons);
    if (!data)
    {
        return nullptr;
    }
    _rpCollisionWorldSectorSetData(sector, data);
    return sector;
}

RwBool RpCollisionWorldSectorQueryData(const RpWorldSector* sector)
{
    return _rpCollisionWorldSectorGetData(sector) != nullptr ? 1 : 0;
}

// Calls back for the triangles the query meets until the callback returns null. The geometry is
// returned even after an early stop or when it has no triangles; null means an unsupported query
// type.
RpGeometry* RpCollisionGeometryForAllIntersections(RpGeometry* geometry, RpIntersection* intersection,
                                                   RpIntersectionCallBackGeometryTriangle callBack,
                                                   void* data)
{
    QueryBox box;
    if (!MakeQueryBox(intersection, &box))
    {
        return nullptr;
    }
    RwV3d* verts = geometry->morphTarget[0].verts;
    if (!verts || !geometry->triangles)
    {
        return geometry;
    }
    auto visit = [&](RwInt32 t)
    {
        // True here means skip this one and go on. The stored tree may have been built for other
        // counts than the geometry has now, so its indices are checked again.
        if (t >= geometry->numTriangles)
        {
            return true;
        }
        const RpTriangle& tri = geometry->triangles[t];
        if (tri.vertIndex[0] >= geometry->numVertices || tri.vertIndex[1] >= geometry->numVertices ||
            tri.vertIndex[2] >= geometry->numVertices)
        {
            return true;
        }
        RpCollisionTriangle hit;
        RwReal distance;
        if (!TestTriangle(intersection, &verts[tri.vertIndex[0]], &verts[tri.vertIndex[1]],
                          &verts[tri.vertIndex[2]], t, &hit, &distance))
        {
            return true;
        }
        return callBack(intersection, &hit, distance, data) != nullptr;
    };
    if (const RpCollisionData* collision = _rpCollisionGeometryGetData(geometry))
    {
        WalkTree(collision, box, visit);
        return geometry;
    }
    // Without a tree the triangles are tested one by one, in index order and not in tree order.
    for (RwInt32 t = 0; t < geometry->numTriangles; ++t)
    {
        if (!visit(t))
        {
            break;
        }
    }
    return geometry;
}

RpWorld* RpCollisionWorldForAllIntersections(RpWorld* world, RpIntersection* intersection,
                                             RpIntersectionCallBackWorldTriangle callBack, void* data)
{
    // The sector callback takes its state through a single context pointer, so everything it needs
    // is gathered here.
    struct Query
    {
        RpIntersection* intersection;
        RpIntersectionCallBackWorldTriangle callBack;
        void* data;
        QueryBox box;
        bool stopped;
    } query{intersection, callBack, data, {}, false};
    if (!MakeQueryBox(intersection, &query.box))
    {
        return nullptr;
    }
    RpWorldForAllWorldSectors(
        world,
        [](RpWorldSector* sector, void* context) -> RpWorldSector*
        {
            auto* q = static_cast<Query*>(context);
            if (!sector->polygons || !sector->vertices || !BoxesMeet(q->box, sector->boundingBox))
            {
                return sector;
            }
            auto visit = [&](RwInt32 p)
            {
                if (p >= sector->numPolygons)
                {
                    return true;
                }
                const RpPolygon& polygon = sector->polygons[p];
                if (polygon.vertIndex[0] >= sector->numVertices ||
                    polygon.vertIndex[1] >= sector->numVertices ||
                    polygon.vertIndex[2] >= sector->numVertices)
                {
                    return true;
                }
                RpCollisionTriangle hit;
                RwReal distance;
                if (!TestTriangle(q->intersection, &sector->vertices[polygon.vertIndex[0]],
                                  &sector->vertices[polygon.vertIndex[1]],
                                  &sector->vertices[polygon.vertIndex[2]], p, &hit, &distance))
                {
                    return true;
                }
                if (!q->callBack(q->intersection, sector, &hit, distance, q->data))
                {
                    // Returning false ends only the walk within this sector; the flag carries the
                    // stop on to the walk over the sectors.
                    q->stopped = true;
                    return false;
                }
                return true;
            };
            if (const RpCollisionData* collision = _rpCollisionWorldSectorGetData(sector))
            {
                WalkTree(collision, q->box, visit);
            }
            else
            {
                for (RwInt32 p = 0; p < sector->numPolygons && visit(p); ++p)
                {
                }
            }
            // Null ends the sector walk, yet the caller still gets the world back, just as after a
            // full search.
            return q->stopped ? nullptr : sector;
        },
        &query);
    return world;
}
