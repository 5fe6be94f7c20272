/*
 * Turns lists of four-cornered quads into world and model files. For a world, BuildWorld() sorts
 * the quads into grid cells by their centres, adds up the memory the tree needs, has one block
 * made of that size, and lets BuildTree() and BuildSector() fill it. For a model, BuildModel()
 * copies the quads into a single geometry. Both take material numbers from CMaterialTable, so
 * materials must be made in the order of its names. WriteWorld() and WriteModel() build, save and
 * free in one call. Failures come back as null or false with a reason in the error string.
 */
#include "tools/arena/arena_writer.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "assets/world_stream.h"
#include "tools/chunkdump/chunk_files.h"
#include "tools/datamake/kit_clump.h"

namespace arena
{
namespace
{

// One material per texture name (the empty name: untextured), in the order
// the names first appear.
class CMaterialTable
{
public:
    explicit CMaterialTable(const std::vector<Quad>& quads)
    {
        for (const Quad& quad : quads)
        {
            // emplace() does nothing for a name already known, so each name takes one number, the
            // place it is about to get in m_Names. Textures "a", "b", "a" give a = 0 and b = 1.
            if (m_Index.emplace(quad.m_Texture, static_cast<RwUInt16>(m_Names.size())).second)
                m_Names.push_back(quad.m_Texture);
        }
    }

    // Throws std::out_of_range for a name that was not among the constructor's quads, so ask only
    // for textures of that same list.
    RwUInt16 Index(const std::string& name) const { return m_Index.at(name); }
    const std::vector<std::string>& Names() const { return m_Names; }

    // A new material (one reference) naming the texture.
    static RpMaterial* Make(const std::string& name)
    {
        RpMaterial* material = RpMaterialCreate();
        if (!material || name.empty())
            return material;
        RwTexture* texture = RwTextureCreate(nullptr);
        if (!texture)
        {
            // Gives back the half-made material, so that a null result leaves the caller nothing
            // to free.
            RpMaterialDestroy(material);
            return nullptr;
        }
        RwTextureSetName(texture, name.c_str());
        RwTextureSetFilterMode(texture, rwFILTERLINEAR);
        RpMaterialSetTexture(material, texture);
        // The material took its own reference in RpMaterialSetTexture(); this drops only the
        // creator's, and the texture lives on with the material.
        RwTextureDestroy(texture);
        return material;
    }

private:
    std::map<std::string, RwUInt16> m_Index;
    std::vector<std::string> m_Names;
};

// One textured quad is enough, because BuildModel() gives texture coordinates to the whole
// geometry or to none of it.
bool Textured(const std::vector<Quad>& quads)
{
    return std::any_of(quads.begin(), quads.end(), [](const Quad& quad) { return !quad.m_Texture.empty(); });
}

// The average of the corners decides the cell, so a quad lands in exactly one sector even when it
// reaches over a split.
RwV3d Centre(const Quad& quad)
{
    RwV3d sum = {0.0f, 0.0f, 0.0f};
    for (const Vertex& corner : quad.m_Corners)
    {
        sum.x += corner.m_Position.x / 4.0f;
        sum.y += corner.m_Position.y / 4.0f;
        sum.z += corner.m_Position.z / 4.0f;
    }
    return sum;
}

// Counts the splits that are less than or equal to the value, so a value on a split belongs to the
// cell after it. With splits {-7, 7}, -10 gives 0, -7 and 0 give 1, and 7 gives 2. The splits must
// ascend; an empty list gives cell 0.
int32_t CellOf(const std::vector<float>& splits, float value)
{
    return static_cast<int32_t>(std::upper_bound(splits.begin(), splits.end(), value) - splits.begin());
}

// The quads of each cell (column-major: cell = column * rows + row).
struct CGrid
{
    // The references and the quad pointers look into the arguments and locals of BuildWorld(), so
    // a grid must not outlive that call.
    const std::vector<float>& m_XSplits;
    const std::vector<float>& m_ZSplits;
    std::vector<std::vector<const Quad*>> m_Cells;
    const CMaterialTable& m_Materials;

    // Three splits make four rows, so column 2, row 1 is cell 2 * 4 + 1 = 9.
    int32_t Rows() const { return static_cast<int32_t>(m_ZSplits.size()) + 1; }
};

// Fills one leaf of the tree from the quads of its cell. The arrays come out of the world's block,
// so every take here must be covered by the sum in BuildWorld(). A null result passes up through
// BuildTree(), and BuildWorld() then destroys the whole world.
RpWorldSector* BuildSector(RpWorld* world, const std::vector<const Quad*>& quads, const CGrid& grid)
{
    RpWorldSector* sector = _rpWorldTakeWorldSector(world);
    if (!sector)
        return nullptr;
    const RwUInt32 vertices = static_cast<RwUInt32>(quads.size() * 4);
    const RwUInt32 polygons = static_cast<RwUInt32>(quads.size() * 2);
    // Neither cast loses anything, because BuildWorld() has already turned away cells of more than
    // 65535 vertices.
    sector->numVertices = static_cast<RwUInt16>(vertices);
    sector->numPolygons = static_cast<RwUInt16>(polygons);
    // With base 0 a polygon's material number is a plain position in the world's list, which is
    // what CMaterialTable hands out.
    sector->matListWindowBase = 0;
    // An empty cell still needs its leaf in the tree, but it has no arrays and no corners to
    // compute a box from.
    if (vertices == 0)
    {
        sector->tightBoundingBox = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        return sector;
    }
    sector->vertices = static_cast<RwV3d*>(_rpWorldBlockTake(world, sizeof(RwV3d) * vertices));
    sector->preLitLum = static_cast<RwRGBA*>(_rpWorldBlockTake(world, sizeof(RwRGBA) * vertices));
    sector->texCoords[0] =
        static_cast<RwTexCoords*>(_rpWorldBlockTake(world, sizeof(RwTexCoords) * vertices));
    sector->polygons = static_cast<RpPolygon*>(_rpWorldBlockTake(world, sizeof(RpPolygon) * polygons));
    if (!sector->vertices || !sector->preLitLum || !sector->texCoords[0] || !sector->polygons)
        return nullptr;
    for (size_t q = 0; q < quads.size(); ++q)
    {
        const Quad& quad = *quads[q];
        // Quads share no vertices: quad 3 owns vertices 12 to 15 and becomes triangles 6 and 7,
        // (12, 13, 14) and (12, 14, 15), both wound like the quad itself.
        const RwUInt16 base = static_cast<RwUInt16>(q * 4);
        for (int c = 0; c < 4; ++c)
        {
            sector->vertices[base + c] = quad.m_Corners[c].m_Position;
            sector->preLitLum[base + c] = quad.m_Corners[c].m_Colour;
            sector->texCoords[0][base + c] = quad.m_Corners[c].m_Uv;
        }
        const RwUInt16 material = grid.m_Materials.Index(quad.m_Texture);
        sector->polygons[q * 2] =
            RpPolygon{material, {base, static_cast<RwUInt16>(base + 1), static_cast<RwUInt16>(base + 2)}};
        sector->polygons[q * 2 + 1] =
            RpPolygon{material, {base, static_cast<RwUInt16>(base + 2), static_cast<RwUInt16>(base + 3)}};
    }
    RwBBoxCalculate(&sector->tightBoundingBox, sector->vertices, static_cast<RwInt32>(vertices));
    return sector;
}

// The tree over columns c0..c1 and rows r0..r1 (ends excluded): split in x
// while more than one column is left, then in z.
RpSector* BuildTree(RpWorld* world, const CGrid& grid, int32_t c0, int32_t c1, int32_t r0, int32_t r1)
{
    const bool acrossX = c1 - c0 > 1;
    if (!acrossX && r1 - r0 <= 1)
        return reinterpret_cast<RpSector*>(BuildSector(world, grid.m_Cells[c0 * grid.Rows() + r0], grid));
    RpPlaneSector* plane = _rpWorldTakePlaneSector(world);
    if (!plane)
        return nullptr;
    // Split mid - 1 is the border between cells mid - 1 and mid, the same border CellOf() uses.
    // With 3 columns and 4 rows the root has mid = 1 and splits at m_XSplits[0], leaving column 0
    // and columns 1 to 2; a single column then splits its rows at mid = 2, on m_ZSplits[1].
    const int32_t mid = acrossX ? (c0 + c1) / 2 : (r0 + r1) / 2;
    plane->type = acrossX ? rpSECTORSPLITX : rpSECTORSPLITZ;
    plane->value = acrossX ? grid.m_XSplits[mid - 1] : grid.m_ZSplits[mid - 1];
    // Both halves end exactly at the plane with no overlap recorded, which suits quads cut at the
    // splits.
    plane->leftValue = plane->value;
    plane->rightValue = plane->value;
    plane->leftSubTree =
        acrossX ? BuildTree(world, grid, c0, mid, r0, r1) : BuildTree(world, grid, c0, c1, r0, mid);
    plane->rightSubTree =
        acrossX ? BuildTree(world, grid, mid, c1, r0, r1) : BuildTree(world, grid, c0, c1, mid, r1);
    if (!plane->leftSubTree || !plane->rightSubTree)
        return nullptr;
    return reinterpret_cast<RpSector*>(plane);
}

// Opens the file, hands the stream to the callable, which returns whether it wrote everything, and
// sets the error only on failure. The callable does not run when the file cannot be opened.
template <typename Write> bool WriteFile(const std::filesystem::path& path, Write write, std::string* error)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path.string().c_str());
    if (!stream)
    {
        *error = "cannot write " + path.string();
        return false;
    }
    const bool written = write(stream);
    // The stream is closed even after a failed write, and a close that fails makes the file count
    // as not written.
    const bool closed = RwStreamClose(stream, nullptr) != 0;
    if (!written || !closed)
        *error = "cannot write " + path.string();
    return written && closed;
}

} // namespace

Quad GroundQuad(float x0, float z0, float x1, float z1, float y, const std::string& texture, float tile,
                RwRGBA colour)
{
    // Counter-clockwise seen from above: (x0, z0), (x0, z1), (x1, z1), (x1, z0).
    const float xs[4] = {x0, x0, x1, x1};
    // The quad faces up only while x0 < x1 and z0 < z1; swapping one of the pairs reverses the
    // winding.
    const float zs[4] = {z0, z1, z1, z0};
    Quad quad;
    quad.m_Texture = texture;
    for (int c = 0; c < 4; ++c)
    {
        // With a tile size the coordinates come from the world position, so neighbouring quads
        // continue one pattern: at x = -7 and tile 4 both sides of the edge get u = -1.75. The
        // exact comparisons in the other case work because xs and zs hold unchanged copies of x0
        // and z0.
        const RwTexCoords uv = tile > 0.0f
                                   ? RwTexCoords{xs[c] / tile, zs[c] / tile}
                                   : RwTexCoords{xs[c] == x0 ? 0.0f : 1.0f, zs[c] == z0 ? 0.0f : 1.0f};
        quad.m_Corners[c] = {{xs[c], y, zs[c]}, uv, colour};
    }
    return quad;
}

Quad CornerQuad(const RwV3d& a, const RwV3d& b, const RwV3d& c, const RwV3d& d, const std::string& texture,
                RwRGBA colour)
{
    Quad quad;
    quad.m_Texture = texture;
    // v grows downwards in the picture, so a to b is its bottom edge and d to c its top; start at
    // the lower left corner to see the picture upright.
    quad.m_Corners[0] = {a, {0.0f, 1.0f}, colour};
    quad.m_Corners[1] = {b, {1.0f, 1.0f}, colour};
    quad.m_Corners[2] = {c, {1.0f, 0.0f}, colour};
    quad.m_Corners[3] = {d, {0.0f, 0.0f}, colour};
    return quad;
}

RpWorld* BuildWorld(const std::vector<Quad>& quads, const std::vector<float>& xSplits,
                    const std::vector<float>& zSplits, std::string* error)
{
    const CMaterialTable materials(quads);
    CGrid grid{xSplits, zSplits, {}, materials};
    const int32_t columns = static_cast<int32_t>(xSplits.size()) + 1;
    const int32_t cells = columns * grid.Rows();
    grid.m_Cells.resize(static_cast<size_t>(cells));
    for (const Quad& quad : quads)
    {
        const RwV3d centre = Centre(quad);
        grid.m_Cells[CellOf(xSplits, centre.x) * grid.Rows() + CellOf(zSplits, centre.z)].push_back(&quad);
    }
    // Each material's vertices together, as the drawing pipeline wants them.
    for (auto& cell : grid.m_Cells)
        std::stable_sort(cell.begin(), cell.end(),
                         [&materials](const Quad* a, const Quad* b)
                         { return materials.Index(a->m_Texture) < materials.Index(b->m_Texture); });
    // A binary tree with n leaves has n - 1 inner nodes: 12 cells need 11 planes.
    RwUInt32 blockSize =
        _rpWorldBlockWorldSize() + static_cast<RwUInt32>(cells - 1) * _rpWorldBlockPlaneSize();
    for (const auto& cell : grid.m_Cells)
    {
        const RwUInt32 vertices = static_cast<RwUInt32>(cell.size() * 4);
        // 16383 quads make 65532 vertices and pass; one more makes 65536, which the sector's
        // 16-bit counts and indices cannot hold.
        if (vertices > 65535)
        {
            *error = "a sector would hold " + std::to_string(vertices) + " vertices";
            return nullptr;
        }
        // These pieces mirror the takes in BuildSector() one by one, so a new array there needs
        // its size added here. Two polygons for every four vertices explain the division by 2.
        blockSize += _rpWorldBlockSectorSize() + _rpWorldBlockPieceSize(sizeof(RwV3d) * vertices) +
                     _rpWorldBlockPieceSize(sizeof(RwRGBA) * vertices) +
                     _rpWorldBlockPieceSize(sizeof(RwTexCoords) * vertices) +
                     _rpWorldBlockPieceSize(sizeof(RpPolygon) * vertices / 2);
    }
    RpWorld* world = _rpWorldCreateBlock(blockSize);
    if (!world)
    {
        *error = "the kit cannot make a world";
        return nullptr;
    }
    RpWorldSetFlags(world, rpWORLDPOSITIONS | rpWORLDTEXTURED | rpWORLDPRELIT);
    world->numTexCoordSets = 1;
    // Appending in the order of Names() makes each list position equal to the number that Index()
    // gives the polygons.
    for (const std::string& name : materials.Names())
    {
        RpMaterial* material = CMaterialTable::Make(name);
        if (!material || _rpMaterialListAppendMaterial(&world->matList, material) < 0)
        {
            // Null means that Make() failed; otherwise the append failed and the reference is
            // still held here.
            if (material)
                RpMaterialDestroy(material);
            RpWorldDestroy(world);
            *error = "the kit cannot make a material";
            return nullptr;
        }
        // The world's list keeps its own reference, so the one from Make() is dropped.
        RpMaterialDestroy(material);
    }
    world->rootSector = BuildTree(world, grid, 0, columns, 0, grid.Rows());
    if (!world->rootSector)
    {
        RpWorldDestroy(world);
        *error = "the world's block is too small";
        return nullptr;
    }
    // The bounding boxes are worked out from the finished tree, so these calls follow BuildTree();
    // the unlock, which builds the meshes, comes last.
    _rpWorldRegisterWorld(world);
    _rpWorldFindBBox(world);
    _rpWorldSetupSectorBoundingBoxes(world);
    if (!RpWorldUnlock(world))
    {
        RpWorldDestroy(world);
        *error = "the kit cannot build the world's meshes";
        return nullptr;
    }
    return world;
}

bool WriteWorld(const std::filesystem::path& path, const std::vector<Quad>& quads,
                const std::vector<float>& xSplits, const std::vector<float>& zSplits, std::string* error)
{
    RpWorld* world = BuildWorld(quads, xSplits, zSplits, error);
    if (!world)
        return false;
    const bool written = WriteFile(
        path, [world](RwStream* stream) { return RpWorldStreamWrite(world, stream) != nullptr; }, error);
    RpWorldDestroy(world);
    return written;
}

RpClump* BuildModel(const std::vector<Quad>& quads, std::string* error, bool lit)
{
    const RwInt32 vertices = static_cast<RwInt32>(quads.size() * 4);
    // 16384 quads make 65536 vertices, whose last index, 65535, still fits the 16-bit triangle
    // indices used below.
    if (quads.empty() || vertices > rpGEOMETRYMAXVERTICES)
    {
        *error = "a model holds 1 to 16384 quads, not " + std::to_string(quads.size());
        return nullptr;
    }
    // A model carries either normals or pre-lit colours, not both. The array that was not asked
    // for comes back null, which the checks in the fill loop rely on.
    const RwUInt32 flags =
        rpGEOMETRYPOSITIONS |
        (lit ? RwUInt32{rpGEOMETRYNORMALS | rpGEOMETRYLIGHT} : RwUInt32{rpGEOMETRYPRELIT}) |
        (Textured(quads) ? RwUInt32{rpGEOMETRYTEXTURED} : 0u);
    RpGeometry* geometry = RpGeometryCreate(vertices, vertices / 2, flags);
    if (!geometry)
    {
        *error = "the kit cannot make a geometry";
        return nullptr;
    }
    const CMaterialTable table(quads);
    std::vector<RpMaterial*> materials;
    // A failed material stays in the list as null, so that positions keep matching table.Index();
    // the check below then stops the filling.
    for (const std::string& name : table.Names())
        materials.push_back(CMaterialTable::Make(name));
    RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, 0);
    RwV3d* positions = RpMorphTargetGetVertices(target);
    RwRGBA* colours = RpGeometryGetPreLightColors(geometry);
    RwV3d* normals = RpMorphTargetGetVertexNormals(target);
    RwTexCoords* uvs = (flags & rpGEOMETRYTEXTURED) ? RpGeometryGetVertexTexCoords(geometry, 1) : nullptr;
    RpTriangle* triangles = RpGeometryGetTriangles(geometry);
    bool ok = std::all_of(materials.begin(), materials.end(), [](RpMaterial* m) { return m != nullptr; });
    for (size_t q = 0; ok && q < quads.size(); ++q)
    {
        const Quad& quad = quads[q];
        const RwUInt16 base = static_cast<RwUInt16>(q * 4);
        RwV3d normal = {0.0f, 0.0f, 0.0f};
        if (normals)
        {
            // Counter-clockwise from the front: the normal faces the viewer.
            const RwV3d& a = quad.m_Corners[0].m_Position;
            const RwV3d& b = quad.m_Corners[1].m_Position;
            const RwV3d& c = quad.m_Corners[2].m_Position;
            const RwV3d ab = {b.x - a.x, b.y - a.y, b.z - a.z};
            const RwV3d ac = {c.x - a.x, c.y - a.y, c.z - a.z};
            // Taken from the first three corners and given to all four, so the quad should be
            // flat. For corners (0, 0, 0), (0, 0, 3), (2, 0, 3) the product is (0, 6, 0),
            // normalised to (0, 1, 0): up.
            RwV3dCrossProduct(&normal, &ab, &ac);
            RwV3dNormalize(&normal, &normal);
        }
        for (int c = 0; c < 4; ++c)
        {
            positions[base + c] = quad.m_Corners[c].m_Position;
            if (colours)
                colours[base + c] = quad.m_Corners[c].m_Colour;
            if (normals)
                normals[base + c] = normal;
            if (uvs)
                uvs[base + c] = quad.m_Corners[c].m_Uv;
        }
        RpMaterial* material = materials[table.Index(quad.m_Texture)];
        RpGeometryTriangleSetVertexIndices(geometry, &triangles[q * 2], base, static_cast<RwUInt16>(base + 1),
                                           static_cast<RwUInt16>(base + 2));
        RpGeometryTriangleSetVertexIndices(geometry, &triangles[q * 2 + 1], base,
                                           static_cast<RwUInt16>(base + 2), static_cast<RwUInt16>(base + 3));
        RpGeometryTriangleSetMaterial(geometry, &triangles[q * 2], material);
        RpGeometryTriangleSetMaterial(geometry, &triangles[q * 2 + 1], material);
    }
    // The triangles' materials are held by the geometry by now, so our references go whether or
    // not the filling succeeded.
    for (RpMaterial* material : materials)
    {
        if (material)
            RpMaterialDestroy(material);
    }
    RwSphere sphere;
    RpMorphTargetCalcBoundingSphere(target, &sphere);
    RpMorphTargetSetBoundingSphere(target, &sphere);
    if (!ok || !RpGeometryUnlock(geometry))
    {
        RpGeometryDestroy(geometry);
        *error = "the kit cannot make the model's materials";
        return nullptr;
    }
    RpClump* clump = datamake::ClumpOfGeometry(geometry);
    if (!clump)
        *error = "the kit cannot make a model";
    return clump;
}

bool WriteModel(const std::filesystem::path& path, const std::vector<Quad>& quads, std::string* error)
{
    // The lit argument keeps its default of false, so models written this way are pre-lit.
    RpClump* clump = BuildModel(quads, error);
    if (!clump)
        return false;
    const bool written = WriteClumpFile(path.string().c_str(), clump);
    if (!written)
        *error = "cannot write " + path.string();
    RpClumpDestroy(clump);
    return written;
}

} // namespace arena
