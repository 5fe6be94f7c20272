/*
 * Collects vertices and part-tagged triangles, then finishes them in place. Triangles refer to
 * vertices by the index AddVertex returned, and these indices are not range-checked.
 * ComputeNormals needs all triangles and final positions, so it runs after building;
 * NormalizeWeights touches only the weights and can run before or after it.
 */
#include "tools/figure/figure_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace figure
{

const char* PartName(Part part)
{
    static constexpr const char* kNames[kPartCount] = {"BSHIRT", "FSHIRT", "BSHORTS", "FSHORTS",
                                                       "TUFT",   "ARM",    "LEG",     "SHOE",
                                                       "HAND",   "FACE",   "HAIR",    "TOOTH"};
    return kNames[static_cast<int>(part)];
}

int Mesh::AddVertex(const Vertex& vertex)
{
    m_Vertices.push_back(vertex);
    return static_cast<int>(m_Vertices.size()) - 1;
}

void Mesh::AddTriangle(int a, int b, int c, Part part)
{
    // Stored reversed: the kit's front faces turn clockwise on the picture.
    m_Triangles.push_back({a, c, b, part});
}

// Splits along the diagonal a-c, so corners 0, 1, 2, 3 are stored as (0, 2, 1) and (0, 3, 2).
void Mesh::AddQuad(int a, int b, int c, int d, Part part)
{
    AddTriangle(a, b, c, part);
    AddTriangle(a, c, d, part);
}

void Mesh::ComputeNormals()
{
    std::vector<rig::Vec3> sums(m_Vertices.size());
    for (const Triangle& t : m_Triangles)
    {
        const rig::Vec3 a = m_Vertices[t.m_A].m_Position;
        const rig::Vec3 b = m_Vertices[t.m_B].m_Position;
        const rig::Vec3 c = m_Vertices[t.m_C].m_Position;
        // Triangles are stored reversed: (a, c, b) is the outward order.
        const rig::Vec3 n = rig::Cross(c - a, b - a);
        sums[t.m_A] = sums[t.m_A] + n;
        sums[t.m_B] = sums[t.m_B] + n;
        sums[t.m_C] = sums[t.m_C] + n;
    }
    // Vertices of one group at one place (seams) share their sums.
    using Key = std::tuple<int, long long, long long, long long>;
    std::map<Key, rig::Vec3> shared;
    auto keyOf = [](const Vertex& v)
    {
        // Rounds to steps of 0.00001, so 0.1234567 becomes 12346 and tiny arithmetic differences
        // along a seam do not split it. The smoothing group leads the key, keeping hard edges
        // between groups.
        return Key{v.m_Smooth, std::llround(v.m_Position.x * 1e5), std::llround(v.m_Position.y * 1e5),
                   std::llround(v.m_Position.z * 1e5)};
    };
    for (size_t i = 0; i < m_Vertices.size(); ++i)
    {
        rig::Vec3& sum = shared[keyOf(m_Vertices[i])];
        sum = sum + sums[i];
    }
    for (Vertex& v : m_Vertices)
        v.m_Normal = rig::Normalize(shared[keyOf(v)], {0.0, 0.0, 1.0});
}

void Mesh::NormalizeWeights()
{
    for (Vertex& v : m_Vertices)
    {
        // Merge repeated bones, keep the four largest.
        std::map<int, double> merged;
        for (const Influence& i : v.m_Weights)
            if (i.m_Weight > 0.0)
                merged[i.m_Bone] += i.m_Weight;
        std::vector<Influence> list;
        for (const auto& [bone, weight] : merged)
            list.push_back({bone, weight});
        // Equal weights keep the map's order, so the lower bone number wins a tie for the last
        // place.
        std::stable_sort(list.begin(), list.end(),
                         [](const Influence& a, const Influence& b) { return a.m_Weight > b.m_Weight; });
        if (list.size() > 4)
            list.resize(4);
        // Summed after the cut, so dropped influences are shared out in proportion: 0.4, 0.2, 0.2,
        // 0.1, 0.1 keeps a total of 0.9, and the first becomes about 0.444.
        double total = 0.0;
        for (const Influence& i : list)
            total += i.m_Weight;
        for (Influence& i : list)
            i.m_Weight = total > 0.0 ? i.m_Weight / total : 0.0;
        // A vertex with no positive weight is tied wholly to bone 0.
        if (list.empty())
            list.push_back({0, 1.0});
        v.m_Weights = list;
    }
}

} // namespace figure
