/*
 * Builds a skinned RenderWare clump from a finished mesh in one pass, and MakeFigureClump drives
 * it. Triangles are first sorted into material slots by texture name, and vertices are renumbered
 * slot by slot. That new order then indexes the positions, normals, texture coordinates and skin
 * data alike. Materials come from MakeMaterial, and the geometry is unlocked before the skin and
 * the bone frames are attached. ToMatrix turns the rig's double-precision transforms into kit
 * matrices for both the bind pose and the frames.
 */
#include "tools/figure/figure_clump.h"

#include <map>
#include <vector>

#include "platform/kit/kit.h"

#include "tools/figure/skeleton.h"

namespace figure
{
namespace
{

// Narrows a rig transform to the kit's float matrix. The rotation is converted first and the
// position written after it, so the translation that stays is the transform's own.
RwMatrix ToMatrix(const rig::Transform& t)
{
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    const RtQuat q{{static_cast<RwReal>(t.m_Rotation.x), static_cast<RwReal>(t.m_Rotation.y),
                    static_cast<RwReal>(t.m_Rotation.z)},
                   static_cast<RwReal>(t.m_Rotation.w)};
    RtQuatConvertToMatrix(&q, &m);
    m.pos = {static_cast<RwReal>(t.m_Position.x), static_cast<RwReal>(t.m_Position.y),
             static_cast<RwReal>(t.m_Position.z)};
    // The position was written straight into the struct, so the matrix must be told; otherwise it
    // could keep the identity flag set above and be treated as doing nothing.
    RwMatrixUpdate(&m);
    return m;
}

// Returns a material holding one reference that the caller must release, or null with everything
// made so far destroyed. An empty name gives a material without a texture.
RpMaterial* MakeMaterial(const std::string& textureName)
{
    RpMaterial* material = RpMaterialCreate();
    if (!material)
        return nullptr;
    // Ambient 1, specular 0, diffuse 1.
    const RwSurfaceProperties surface{1.0f, 0.0f, 1.0f};
    RpMaterialSetSurfaceProperties(material, &surface);
    if (textureName.empty())
        return material;
    // The small raster only gives the texture something to hold; what the clump passes on is the
    // texture's name.
    RwRaster* raster = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwTexture* texture = raster ? RwTextureCreate(raster) : nullptr;
    if (!texture)
    {
        // With no texture to own it, the raster has to be destroyed by itself.
        if (raster)
            RwRasterDestroy(raster);
        RpMaterialDestroy(material);
        return nullptr;
    }
    RwTextureSetName(texture, textureName.c_str());
    RwTextureSetFilterMode(texture, rwFILTERLINEAR);
    RpMaterialSetTexture(material, texture);
    // The material took its own reference, so this gives up only the creator's one and the texture
    // lives as long as the material.
    RwTextureDestroy(texture);
    return material;
}

} // namespace

// Element i belongs to part i, the indexing MakeFigureClump expects. The names all differ, so each
// part the mesh uses gets its own material.
std::array<std::string, kPartCount> PlayerTextureNames()
{
    std::array<std::string, kPartCount> names;
    for (int i = 0; i < kPartCount; ++i)
        names[i] = PartName(static_cast<Part>(i));
    return names;
}

// Expects ComputeNormals and NormalizeWeights to have run on the mesh: normals and weights are
// copied as they stand, with no rescaling here.
RpClump* MakeFigureClump(const Mesh& mesh, double scale, const std::array<std::string, kPartCount>& textures)
{
    const auto& vertices = mesh.Vertices();
    const auto& triangles = mesh.Triangles();
    // One material a texture name (parts without textures share a plain
    // one), numbered as the triangles first use them.
    std::map<std::string, int> slotOfName;
    std::vector<std::string> slotNames;
    std::vector<int> slotOfTriangle(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        const std::string& name = textures[static_cast<int>(triangles[i].m_Part)];
        // The size is read before the push, so a new name gets the next free slot and a known one
        // keeps its own. Triangles naming ARM, LEG, ARM get slots 0, 1, 0.
        const auto found = slotOfName.emplace(name, static_cast<int>(slotNames.size()));
        if (found.second)
            slotNames.push_back(name);
        slotOfTriangle[i] = found.first->second;
    }
    // The vertices in material order, each material's in one run of its own
    // (a vertex two materials share is copied), as the kit's sorted meshes
    // want them.
    std::map<std::pair<int, int>, int> newIndex; // (slot, vertex) -> index
    std::vector<int> order;
    std::vector<std::array<int, 3>> corners(triangles.size());
    for (int slot = 0; slot < static_cast<int>(slotNames.size()); ++slot)
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            if (slotOfTriangle[i] != slot)
                continue;
            const Triangle& t = triangles[i];
            const int old[3] = {t.m_A, t.m_B, t.m_C};
            for (int k = 0; k < 3; ++k)
            {
                // If vertex 7 is used in slots 0 and 1, the keys (0, 7) and (1, 7) get separate
                // indices and order lists 7 twice. Within one slot, a repeated corner finds its
                // first index again.
                const auto found = newIndex.emplace(std::pair{slot, old[k]}, static_cast<int>(order.size()));
                if (found.second)
                    order.push_back(old[k]);
                corners[i][k] = found.first->second;
            }
        }
    // Triangle corners are stored as RwUInt16 below. The count is that after copying, so it can
    // exceed the mesh's own vertex count.
    if (order.size() > 65535)
        return nullptr;
    RpGeometry* geometry =
        RpGeometryCreate(static_cast<RwInt32>(order.size()), static_cast<RwInt32>(triangles.size()),
                         rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYTEXTURED | rpGEOMETRYLIGHT);
    if (!geometry)
        return nullptr;
    RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, 0);
    RwV3d* positions = RpMorphTargetGetVertices(target);
    RwV3d* normals = RpMorphTargetGetVertexNormals(target);
    // Texture coordinate sets are numbered from 1, so this is the first and only one.
    RwTexCoords* uv = RpGeometryGetVertexTexCoords(geometry, 1);
    std::vector<RwMatrixWeights> weights(order.size());
    std::vector<RwUInt32> indices(order.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        const Vertex& v = vertices[order[i]];
        positions[i] = {static_cast<RwReal>(v.m_Position.x), static_cast<RwReal>(v.m_Position.y),
                        static_cast<RwReal>(v.m_Position.z)};
        normals[i] = {static_cast<RwReal>(v.m_Normal.x), static_cast<RwReal>(v.m_Normal.y),
                      static_cast<RwReal>(v.m_Normal.z)};
        uv[i] = {static_cast<RwReal>(v.m_U), static_cast<RwReal>(v.m_V)};
        RwReal w[4] = {0, 0, 0, 0};
        RwUInt32 packed = 0;
        // Takes the first four influences, not the largest, which is why the list must already be
        // sorted and cut. Missing ones stay at weight 0, bone 0.
        for (size_t k = 0; k < v.m_Weights.size() && k < 4; ++k)
        {
            w[k] = static_cast<RwReal>(v.m_Weights[k].m_Weight);
            // One byte a bone, the first in the lowest byte: bones 3 and 17 pack to 3 + 17 * 256 =
            // 4355.
            packed |= static_cast<RwUInt32>(v.m_Weights[k].m_Bone & 0xFF) << (8 * k);
        }
        weights[i] = {w[0], w[1], w[2], w[3]};
        indices[i] = packed;
    }
    std::vector<RpMaterial*> materials(slotNames.size(), nullptr);
    bool ok = true;
    // Stops at the first failure, leaving the later entries null for the release loop to skip.
    for (size_t slot = 0; slot < slotNames.size() && ok; ++slot)
    {
        materials[slot] = MakeMaterial(slotNames[slot]);
        ok = materials[slot] != nullptr;
    }
    RpTriangle* tris = RpGeometryGetTriangles(geometry);
    for (size_t i = 0; i < triangles.size() && ok; ++i)
    {
        RpGeometryTriangleSetVertexIndices(geometry, &tris[i], static_cast<RwUInt16>(corners[i][0]),
                                           static_cast<RwUInt16>(corners[i][1]),
                                           static_cast<RwUInt16>(corners[i][2]));
        RpGeometryTriangleSetMaterial(geometry, &tris[i], materials[slotOfTriangle[i]]);
    }
    // Setting a material on a triangle makes the geometry hold it, so our creation references can
    // go. On failure, this same loop frees the materials already made.
    for (RpMaterial* material : materials)
        if (material)
            RpMaterialDestroy(material);
    RwSphere sphere;
    RpMorphTargetCalcBoundingSphere(target, &sphere);
    RpMorphTargetSetBoundingSphere(target, &sphere);
    // The geometry is created locked, and unlocking builds its meshes from the triangles'
    // materials. After a failed material the unlock is skipped, since the triangles were not all
    // filled in.
    if (!ok || !RpGeometryUnlock(geometry))
    {
        RpGeometryDestroy(geometry);
        return nullptr;
    }

    // The skeleton in its rest pose: the bind matrices are the inverses of
    // the bones' rest places.
    const rig::Pose rest = rig::RestPose(scale);
    std::array<rig::Transform, rig::kBoneCount> nodes;
    rig::PoseNodes(rest, &nodes);
    std::vector<RwMatrix> inverse(rig::kBoneCount);
    for (int i = 0; i < rig::kBoneCount; ++i)
        inverse[i] = ToMatrix(rig::Inverse(nodes[i]));
    // The vertex count is that of the reordered list, because the weights and indices were filled
    // in that order.
    RpSkinGeometrySetSkin(geometry, SkinCreateSkinData(static_cast<RwInt32>(order.size()), rig::kBoneCount,
                                                       weights.data(), indices.data(), inverse.data()));

    RpAtomic* atomic = nullptr;
    RpClump* clump = ClumpOfGeometry(geometry, &atomic);
    if (!clump)
        return nullptr;
    RwFrame* root = RpClumpGetFrame(clump);
    std::vector<RwFrame*> frames(rig::kBoneCount);
    std::vector<RwInt32> ids(rig::kBoneCount);
    std::vector<RwUInt32> flags(rig::kBoneCount);
    for (int i = 0; i < rig::kBoneCount; ++i)
    {
        frames[i] = RwFrameCreate();
        const RwMatrix local = ToMatrix(rig::LocalKey(rest, i));
        *RwFrameGetMatrix(frames[i]) = local;
        RwFrameUpdateObjects(frames[i]);
        const int parent = rig::kBones[i].m_Parent;
        // A bone without a parent hangs on the root. Parents must come before their children in
        // kBones, or frames[parent] would still be null here.
        RwFrameAddChild(parent < 0 ? root : frames[parent], frames[i]);
        ids[i] = rig::kBones[i].m_Id;
        flags[i] = static_cast<RwUInt32>(rig::NodeFlags(i));
        // The frame carries the same ID as its hierarchy node, which is how the two are matched.
        RpHAnimFrameSetID(frames[i], ids[i]);
    }
    RpHAnimHierarchy* hierarchy =
        RpHAnimHierarchyCreate(rig::kBoneCount, flags.data(), ids.data(), 0, sizeof(RpHAnimStdKeyFrame));
    hierarchy->parentFrame = root;
    RpHAnimFrameSetHierarchy(root, hierarchy);
    SkinAtomicSetup(atomic, rpSKINTYPEGENERIC);
    return clump;
}

} // namespace figure
