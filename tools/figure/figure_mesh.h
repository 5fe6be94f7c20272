// A skinned triangle mesh under construction: vertices with normals,
// texture coordinates and up to four bone weights, triangles tagged with the
// texture part (material) they use.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/figure/rig_math.h"

namespace figure
{

// The texture parts of a character's materials, in the order the game's
// texture-part table lists them; the material's texture takes the part's
// name.
enum class Part : int
{
    kBShirt,
    kFShirt,
    kBShorts,
    kFShorts,
    kTuft,
    kArm,
    kLeg,
    kShoe,
    kHand,
    kFace,
    kHair,
    kTooth,
    kCount
};
inline constexpr int kPartCount = static_cast<int>(Part::kCount);
const char* PartName(Part part);

struct Influence
{
    int m_Bone = 0;
    double m_Weight = 0.0;
};

struct Vertex
{
    rig::Vec3 m_Position;
    rig::Vec3 m_Normal;
    double m_U = 0.0;
    double m_V = 0.0;
    std::vector<Influence> m_Weights; // any number while building; the skin keeps the four largest
    int m_Smooth = 0;                 // vertices of one smoothing group at one place share a normal
};

struct Triangle
{
    int m_A = 0;
    int m_B = 0;
    int m_C = 0;
    Part m_Part = Part::kFace;
};

class Mesh
{
public:
    int AddVertex(const Vertex& vertex);
    // Wound so that the face shows its front to a viewer on the side the
    // right-hand normal of (a, b, c) points away from: the kit's front faces
    // are clockwise on the picture.
    void AddTriangle(int a, int b, int c, Part part);
    // Outward quad a-b-c-d in counter-clockwise order seen from outside.
    void AddQuad(int a, int b, int c, int d, Part part);

    // Normals from the faces around each vertex, shared by the vertices of
    // one smoothing group at the same place (seams do not show).
    void ComputeNormals();
    // Keeps each vertex's four largest weights, summing to 1.
    void NormalizeWeights();

    std::vector<Vertex>& Vertices() { return m_Vertices; }
    const std::vector<Vertex>& Vertices() const { return m_Vertices; }
    const std::vector<Triangle>& Triangles() const { return m_Triangles; }

private:
    std::vector<Vertex> m_Vertices;
    std::vector<Triangle> m_Triangles;
};

} // namespace figure
