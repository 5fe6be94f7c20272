/*
 * Manages shared materials by reference count, and the tables through which geometry refers to
 * them by slot. A material starts with one reference; adding it to a list takes another, and its
 * texture and memory go when the last holder lets go. Lists grow by moving their pointers to a
 * larger table, which leaves the counts alone. New materials take their lighting coefficients from
 * a file-wide default that can be changed and restored.
 */
#include "platform/kit/material.h"

#include <cassert>
#include <cstring>

#include "platform/kit/objects_internal.h"
#include "platform/kit/rw_texture.h"

namespace
{

constexpr RwSurfaceProperties kUnitSurface = {1.0f, 1.0f, 1.0f};
// Copied into each material at creation, so changing it does not affect materials that already
// exist.
RwSurfaceProperties g_DefaultSurface = kUnitSurface;

RpMaterial* AllocMaterial()
{
    return static_cast<RpMaterial*>(kitobj::AllocObject(kitobj::ObjectClass::Material));
}

} // namespace

// The values are copied, so the caller's structure need not outlive the call. The setting lasts
// until the next call, so whoever changes it should pass null when done.
void _rpMaterialSetDefaultSurfaceProperties(const RwSurfaceProperties* properties)
{
    g_DefaultSurface = properties ? *properties : kUnitSurface;
}

RpMaterial* RpMaterialCreate()
{
    RpMaterial* material = AllocMaterial();
    if (!material)
    {
        return nullptr;
    }
    material->color = RwRGBA{255, 255, 255, 255};
    material->surfaceProps = g_DefaultSurface;
    material->refCount = 1;
    // The fields are filled in first, so plug-in constructors see a complete material.
    if (!kitobj::InitPluginData(kitobj::ObjectClass::Material, material))
    {
        kitobj::Free(material);
        return nullptr;
    }
    return material;
}

RwBool RpMaterialDestroy(RpMaterial* material)
{
    // Every call must match one reference. With a count of 2, the first call leaves 1 and returns,
    // and the second tears the material down.
    assert(material && material->refCount > 0);
    if (--material->refCount > 0)
    {
        return true;
    }
    // Plug-in destructors run before the texture is released, so they can still look at it.
    kitobj::DeinitPluginData(kitobj::ObjectClass::Material, material);
    if (material->texture)
    {
        RwTextureDestroy(material->texture);
    }
    kitobj::Free(material);
    return true;
}

RpMaterial* RpMaterialAddRef(RpMaterial* material)
{
    assert(material);
    ++material->refCount;
    return material;
}

// The clone shares the source's texture instead of duplicating it, and has its own plug-in data.
RpMaterial* RpMaterialClone(const RpMaterial* material)
{
    RpMaterial* copy = AllocMaterial();
    if (!copy)
    {
        return nullptr;
    }
    copy->color = material->color;
    copy->surfaceProps = material->surfaceProps;
    // The count belongs to the holders of the source and is not copied: a clone of a material with
    // 5 references starts at 1.
    copy->refCount = 1;
    if (!kitobj::InitPluginData(kitobj::ObjectClass::Material, copy))
    {
        kitobj::Free(copy);
        return nullptr;
    }
    // Done after plug-in construction, so the failure path above has no texture reference to give
    // back. Going through the setter takes the clone's own reference.
    RpMaterialSetTexture(copy, material->texture);
    kitobj::CopyPluginData(kitobj::ObjectClass::Material, copy, material);
    return copy;
}

RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color)
{
    material->color = *color;
    return material;
}

const RwRGBA* RpMaterialGetColor(const RpMaterial* material)
{
    return &material->color;
}

RpMaterial* RpMaterialSetSurfaceProperties(RpMaterial* material, const RwSurfaceProperties* properties)
{
    material->surfaceProps = *properties;
    return material;
}

const RwSurfaceProperties* RpMaterialGetSurfaceProperties(const RpMaterial* material)
{
    return &material->surfaceProps;
}

// The texture is shared: the caller keeps its own reference and must still release it.
RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture)
{
    if (material->texture == texture)
    {
        return material;
    }
    // The new texture is secured before the old one is let go, so releasing the old one cannot
    // take the new one with it.
    if (texture)
    {
        RwTextureAddRef(texture);
    }
    if (material->texture)
    {
        RwTextureDestroy(material->texture);
    }
    material->texture = texture;
    return material;
}

// Lends the pointer without adding a reference; a caller that keeps it must add one.
RwTexture* RpMaterialGetTexture(const RpMaterial* material)
{
    return material->texture;
}

RwInt32 RpMaterialRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                                 RwPluginObjectDestructor destructor, RwPluginObjectCopy copy)
{
    return kitobj::RegisterPlugin(kitobj::ObjectClass::Material, size, pluginID, constructor, destructor,
                                  copy);
}

RwInt32 RpMaterialGetPluginOffset(RwUInt32 pluginID)
{
    return kitobj::GetPluginOffset(kitobj::ObjectClass::Material, pluginID);
}

// Must run before any other list call on raw memory, since those read the counts and the table
// pointer. It releases nothing, so a filled list goes through _rpMaterialListDeinitialize instead.
RpMaterialList* _rpMaterialListInitialize(RpMaterialList* list)
{
    list->materials = nullptr;
    list->numMaterials = 0;
    list->space = 0;
    return list;
}

// Changes the room, not the number of slots in use. On failure the old table and its contents
// remain usable.
RpMaterialList* _rpMaterialListSetSize(RpMaterialList* list, RwInt32 size)
{
    if (size < 0)
    {
        return nullptr;
    }
    if (size <= list->space)
    {
        return list;
    }
    auto* table = static_cast<RpMaterial**>(kitobj::Alloc(sizeof(RpMaterial*) * static_cast<size_t>(size)));
    if (!table)
    {
        return nullptr;
    }
    if (list->materials)
    {
        // Only the slots in use are copied; those above numMaterials hold no valid pointers. The
        // references move along with the pointers, so no count changes.
        std::memcpy(table, list->materials, sizeof(RpMaterial*) * static_cast<size_t>(list->numMaterials));
        kitobj::Free(list->materials);
    }
    list->materials = table;
    list->space = size;
    return list;
}

RpMaterial* _rpMaterialListGetMaterial(const RpMaterialList* list, RwInt32 index)
{
    if (index < 0 || index >= list->numMaterials)
    {
        return nullptr;
    }
    return list->materials[index];
}

RwInt32 _rpMaterialListGetNumMaterials(const RpMaterialList* list)
{
    return list->numMaterials;
}

// The same material may be appended more than once; each slot then holds a reference of its own.
RwInt32 _rpMaterialListAppendMaterial(RpMaterialList* list, RpMaterial* material)
{
    if (list->numMaterials == list->space)
    {
        // Doubling keeps the number of reallocations low: an empty list grows to 4, 8, then 16
        // slots. The minimum of 4 is needed because doubling 0 would stay at 0.
        RwInt32 grown = list->space < 4 ? 4 : list->space * 2;
        if (!_rpMaterialListSetSize(list, grown))
        {
            return -1;
        }
    }
    // The reference is taken after the table has room, so a failed append leaves the material's
    // count unchanged.
    list->materials[list->numMaterials] = RpMaterialAddRef(material);
    return list->numMaterials++;
}

// Compares pointers, not contents, so a clone with equal values is not found.
RwInt32 _rpMaterialListFindMaterialIndex(const RpMaterialList* list, const RpMaterial* material)
{
    for (RwInt32 i = 0; i < list->numMaterials; ++i)
    {
        if (list->materials[i] == material)
        {
            return i;
        }
    }
    return -1;
}

RpMaterialList* _rpMaterialListDeinitialize(RpMaterialList* list)
{
    for (RwInt32 i = 0; i < list->numMaterials; ++i)
    {
        // Drops the list's reference; a material that others still hold lives on.
        RpMaterialDestroy(list->materials[i]);
    }
    if (list->materials)
    {
        kitobj::Free(list->materials);
    }
    // Resetting the fields leaves an empty list that can be filled again, and a second call finds
    // nothing to release.
    return _rpMaterialListInitialize(list);
}
