/*
 * Groups triangles by material into meshes, as plain triangle lists or as one stitched strip per
 * material. _rpMeshHeaderBuild first counts the indices for each material slot, then allocates the
 * header, then writes the indices. StripCost has to predict exactly what the writing loop emits,
 * because the index storage is sized from it.
 */
#include <cstring>

#include "platform/kit/geometry.h"
#include "platform/kit/objects_internal.h"

namespace
{

RwUInt16 g_NextSerialNumber = 1;

// Indices a triangle takes in a stitched strip that already holds `length`
// indices: the joining degenerates and the three corners.
RwUInt32 StripCost(RwUInt32 length)
{
    if (length == 0)
    {
        return 3;
    }
    // last, first (and first again to keep the winding) then the corners
    return ((length + 2) % 2 == 0) ? 5 : 6;
}

} // namespace

// Header, mesh table and indices share one allocation, so _rpMeshHeaderDestroy releases them
// together. The mesh count must fit its 16-bit field, and the caller fills in flags and the
// meshes.
RpMeshHeader* _rpMeshHeaderCreate(RwUInt32 numMeshes, RwUInt32 numIndices)
{
    if (numMeshes > 0xFFFF)
    {
        return nullptr;
    }
    size_t size = sizeof(RpMeshHeader) + sizeof(RpMesh) * numMeshes + sizeof(RwUInt16) * numIndices;
    auto* header = static_cast<RpMeshHeader*>(kitobj::Alloc(size));
    if (!header)
    {
        return nullptr;
    }
    header->numMeshes = static_cast<RwUInt16>(numMeshes);
    header->serialNum = g_NextSerialNumber++;
    header->totalIndicesInMesh = numIndices;
    return header;
}

void _rpMeshHeaderDestroy(RpMeshHeader* header)
{
    if (header)
    {
        kitobj::Free(header);
    }
}

// Bits outside the primitive mask are ignored, and an unlisted primitive value gives 0.
RwInt32 _rpMeshHeaderGetPrimType(RwUInt32 flags)
{
    switch (flags & rpMESHHEADERPRIMMASK)
    {
    case rpMESHHEADERTRILIST:
        return 3;
    case rpMESHHEADERTRISTRIP:
        return 4;
    case rpMESHHEADERTRIFAN:
        return 5;
    case rpMESHHEADERLINELIST:
        return 1;
    case rpMESHHEADERPOLYLINE:
        return 2;
    case rpMESHHEADERPOINTLIST:
        return 6;
    default:
        return 0;
    }
}

RpMeshHeader* _rpMeshHeaderBuild(const RpTriangle* triangles, RwInt32 numTriangles,
                                 const RpMaterialList* materials, RwInt32 materialBase, RwBool strips)
{
    // One mesh per material slot used, in slot order; slots are 16-bit.
    RwInt32 numSlots = 0;
    for (RwInt32 t = 0; t < numTriangles; ++t)
    {
        if (triangles[t].matIndex + 1 > numSlots)
        {
            numSlots = triangles[t].matIndex + 1;
        }
    }
    // The loop below adds straight into these counts, so it depends on kitobj::Alloc returning
    // zeroed memory. The extra element avoids a zero-size request when there are no triangles.
    auto* counts =
        static_cast<RwUInt32*>(kitobj::Alloc(sizeof(RwUInt32) * static_cast<size_t>(numSlots + 1)));
    if (!counts)
    {
        return nullptr;
    }
    for (RwInt32 t = 0; t < numTriangles; ++t)
    {
        RwUInt32& count = counts[triangles[t].matIndex];
        // In a strip the first triangle costs 3 indices and the second 6, since 3 + 2 is odd and
        // needs one more repeat, for a total of 9.
        count += strips ? StripCost(count) : 3;
    }
    RwUInt32 numMeshes = 0;
    RwUInt32 numIndices = 0;
    for (RwInt32 s = 0; s < numSlots; ++s)
    {
        if (counts[s] > 0)
        {
            ++numMeshes;
            numIndices += counts[s];
        }
    }
    RpMeshHeader* header = _rpMeshHeaderCreate(numMeshes, numIndices);
    if (!header)
    {
        kitobj::Free(counts);
        return nullptr;
    }
    header->flags = strips ? rpMESHHEADERTRISTRIP : rpMESHHEADERTRILIST;
    RpMesh* mesh = RpMeshHeaderGetMeshes(header);
    RwUInt16* index = RpMeshHeaderGetIndices(header);
    for (RwInt32 s = 0; s < numSlots; ++s)
    {
        if (counts[s] == 0)
        {
            continue;
        }
        mesh->indices = index;
        // matIndex is relative to materialBase, so slot 2 with a base of 10 takes list entry 12.
        mesh->material = _rpMaterialListGetMaterial(materials, materialBase + s);
        RwUInt32 length = 0;
        for (RwInt32 t = 0; t < numTriangles; ++t)
        {
            const RpTriangle& tri = triangles[t];
            if (tri.matIndex != s)
            {
                continue;
            }
            // Triangles (0, 1, 2) and (3, 4, 5) become 0 1 2 2 3 3 3 4 5, with the second one
            // starting at place 6.
            if (strips && length > 0)
            {
                // Repeat the last index and the new first so the joins
                // are zero-area triangles, and start each triangle at an
                // even place so it keeps its winding.
                RwUInt16 last = mesh->indices[length - 1];
                mesh->indices[length++] = last;
                mesh->indices[length++] = tri.vertIndex[0];
                if (length % 2 != 0)
                {
                    mesh->indices[length++] = tri.vertIndex[0];
                }
            }
            mesh->indices[length++] = tri.vertIndex[0];
            mesh->indices[length++] = tri.vertIndex[1];
            mesh->indices[length++] = tri.vertIndex[2];
        }
        mesh->numIndices = length;
        // The next mesh's indices begin right after this one's, which keeps the meshes packed in
        // slot order.
        index += length;
        ++mesh;
    }
    kitobj::Free(counts);
    return header;
}
