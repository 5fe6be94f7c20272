#include "tools/figure/figure_clump.h"

#include <vector>

#include "platform/kit/kit.h"

#include "tools/figure/skeleton.h"

namespace figure
{
namespace
{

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
    RwMatrixUpdate(&m);
    return m;
}

RpMaterial* MakeMaterial(const std::string& textureName)
{
    RpMaterial* material = RpMaterialCreate();
    if (!material)
        return nullptr;
    const RwSurfaceProperties surface{1.0f, 0.0f, 1.0f};
    RpMaterialSetSurfaceProperties(material, &surface);
    RwRaster* raster = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwTexture* texture = raster ? RwTextureCreate(raster) : nullptr;
    if (!texture)
    {
        if (raster)
            RwRasterDestroy(raster);
        RpMaterialDestroy(material);
        return nullptr;
    }
    RwTextureSetName(texture, textureName.c_str());
    RwTextureSetFilterMode(texture, rwFILTERLINEAR);
    RpMaterialSetTexture(material, texture);
    RwTextureDestroy(texture);
    return material;
}

} // namespace

std::array<std::string, kPartCount> PlayerTextureNames()
{
    std::array<std::string, kPartCount> names;
    for (int i = 0; i < kPartCount; ++i)
        names[i] = PartName(static_cast<Part>(i));
    return names;
}

RpClump* MakeFigureClump(const Mesh& mesh, double scale, const std::array<std::string, kPartCount>& textures)
{
    const auto& vertices = mesh.Vertices();
    const auto& triangles = mesh.Triangles();
    RpGeometry* geometry =
        RpGeometryCreate(static_cast<RwInt32>(vertices.size()), static_cast<RwInt32>(triangles.size()),
                         rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYTEXTURED | rpGEOMETRYLIGHT);
    if (!geometry)
        return nullptr;
    RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, 0);
    RwV3d* positions = RpMorphTargetGetVertices(target);
    RwV3d* normals = RpMorphTargetGetVertexNormals(target);
    RwTexCoords* uv = RpGeometryGetVertexTexCoords(geometry, 1);
    std::vector<RwMatrixWeights> weights(vertices.size());
    std::vector<RwUInt32> indices(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vertex& v = vertices[i];
        positions[i] = {static_cast<RwReal>(v.m_Position.x), static_cast<RwReal>(v.m_Position.y),
                        static_cast<RwReal>(v.m_Position.z)};
        normals[i] = {static_cast<RwReal>(v.m_Normal.x), static_cast<RwReal>(v.m_Normal.y),
                      static_cast<RwReal>(v.m_Normal.z)};
        uv[i] = {static_cast<RwReal>(v.m_U), static_cast<RwReal>(v.m_V)};
        RwReal w[4] = {0, 0, 0, 0};
        RwUInt32 packed = 0;
        for (size_t k = 0; k < v.m_Weights.size() && k < 4; ++k)
        {
            w[k] = static_cast<RwReal>(v.m_Weights[k].m_Weight);
            packed |= static_cast<RwUInt32>(v.m_Weights[k].m_Bone & 0xFF) << (8 * k);
        }
        weights[i] = {w[0], w[1], w[2], w[3]};
        indices[i] = packed;
    }
    std::array<RpMaterial*, kPartCount> materials{};
    RpTriangle* tris = RpGeometryGetTriangles(geometry);
    bool ok = true;
    for (size_t i = 0; i < triangles.size() && ok; ++i)
    {
        const Triangle& t = triangles[i];
        RpMaterial*& material = materials[static_cast<int>(t.m_Part)];
        if (!material)
            material = MakeMaterial(textures[static_cast<int>(t.m_Part)]);
        ok = material != nullptr;
        if (ok)
        {
            RpGeometryTriangleSetVertexIndices(geometry, &tris[i], static_cast<RwUInt16>(t.m_A),
                                               static_cast<RwUInt16>(t.m_B), static_cast<RwUInt16>(t.m_C));
            RpGeometryTriangleSetMaterial(geometry, &tris[i], material);
        }
    }
    for (RpMaterial* material : materials)
        if (material)
            RpMaterialDestroy(material);
    RwSphere sphere;
    RpMorphTargetCalcBoundingSphere(target, &sphere);
    RpMorphTargetSetBoundingSphere(target, &sphere);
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
    RpSkinGeometrySetSkin(geometry, SkinCreateSkinData(static_cast<RwInt32>(vertices.size()), rig::kBoneCount,
                                                       weights.data(), indices.data(), inverse.data()));

    RpClump* clump = RpClumpCreate();
    RwFrame* root = RwFrameCreate();
    RpAtomic* atomic = RpAtomicCreate();
    if (!clump || !root || !atomic)
    {
        if (clump)
            RpClumpDestroy(clump);
        if (root)
            RwFrameDestroy(root);
        if (atomic)
            RpAtomicDestroy(atomic);
        RpGeometryDestroy(geometry);
        return nullptr;
    }
    RpClumpSetFrame(clump, root);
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
        RwFrameAddChild(parent < 0 ? root : frames[parent], frames[i]);
        ids[i] = rig::kBones[i].m_Id;
        flags[i] = static_cast<RwUInt32>(rig::NodeFlags(i));
        RpHAnimFrameSetID(frames[i], ids[i]);
    }
    RpHAnimHierarchy* hierarchy =
        RpHAnimHierarchyCreate(rig::kBoneCount, flags.data(), ids.data(), 0, sizeof(RpHAnimStdKeyFrame));
    hierarchy->parentFrame = root;
    RpHAnimFrameSetHierarchy(root, hierarchy);
    RpAtomicSetGeometry(atomic, geometry, 0);
    RpGeometryDestroy(geometry);
    RpAtomicSetFrame(atomic, root);
    RpClumpAddAtomic(clump, atomic);
    SkinAtomicSetup(atomic, rpSKINTYPEGENERIC);
    return clump;
}

} // namespace figure
