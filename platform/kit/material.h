// Materials and material lists. A material is the colour, the lighting
// coefficients and the texture that the triangles of a geometry or a world
// refer to by slot. Materials are reference counted: every material-list slot
// and every other holder owns one reference, and RpMaterialDestroy drops one.
#pragma once

#include "platform/kit/rw_math.h"
#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_types.h"

struct RwTexture;

// Lighting coefficients of a surface: how much of the ambient and of the
// directional, point and spot light a surface takes (0..1 each); specular is
// kept for the files and not drawn.
struct RwSurfaceProperties
{
    RwReal ambient;
    RwReal specular;
    RwReal diffuse;
};

struct RpMaterial
{
    RwTexture* texture; // one reference held; null for none
    RwRGBA color;       // red, green, blue, alpha as bytes
    RwSurfaceProperties surfaceProps;
    RwInt32 refCount;
    // plug-in data of the material registry follows
};

// A table of material slots; each slot holds one reference to its material.
// A triangle's or polygon's material index is a slot index.
struct RpMaterialList
{
    RpMaterial** materials;
    RwInt32 numMaterials; // slots in use
    RwInt32 space;        // slots allocated
};

// New material with one reference: white, opaque, untextured, with the
// current default coefficients (1, 1, 1 unless a reader set others).
RpMaterial* RpMaterialCreate();
// Drops one reference; the last one releases the texture reference, the
// plug-in data and the material. Always true.
RwBool RpMaterialDestroy(RpMaterial* material);
RpMaterial* RpMaterialAddRef(RpMaterial* material);
// A new material with one reference, copying colour, coefficients, texture
// (one more texture reference) and plug-in data.
RpMaterial* RpMaterialClone(const RpMaterial* material);
RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color);
const RwRGBA* RpMaterialGetColor(const RpMaterial* material);
RpMaterial* RpMaterialSetSurfaceProperties(RpMaterial* material, const RwSurfaceProperties* properties);
const RwSurfaceProperties* RpMaterialGetSurfaceProperties(const RpMaterial* material);
// Takes a reference to the new texture (null allowed) and drops the one to
// the old; setting the texture a material already has changes nothing.
RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture);
RwTexture* RpMaterialGetTexture(const RpMaterial* material);

// The coefficients that new materials take; null restores 1, 1, 1. The
// geometry reader sets a geometry's coefficients while it reads that
// geometry's material list.
void _rpMaterialSetDefaultSurfaceProperties(const RwSurfaceProperties* properties);

// Plug-in data of materials: offset of the plug-in's data in every material,
// or -1 when the engine is already open or the ID is taken.
RwInt32 RpMaterialRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                                 RwPluginObjectDestructor destructor, RwPluginObjectCopy copy);
RwInt32 RpMaterialGetPluginOffset(RwUInt32 pluginID);
// Stream callbacks for a plug-in already registered with materials
// (the plug-in's data offset, or -1 when it is not registered).
RwInt32 RpMaterialRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                       RwPluginDataChunkWriteCallBack writeCB,
                                       RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RpMaterialSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);

// Material lists.
RpMaterialList* _rpMaterialListInitialize(RpMaterialList* list); // empty, no table
// Makes room for `size` slots (never shrinks); NULL when allocation fails or
// the size is negative.
RpMaterialList* _rpMaterialListSetSize(RpMaterialList* list, RwInt32 size);
// The material of slot `index`, or NULL for an index outside the list.
RpMaterial* _rpMaterialListGetMaterial(const RpMaterialList* list, RwInt32 index);
RwInt32 _rpMaterialListGetNumMaterials(const RpMaterialList* list);
// Appends the material to a new slot, taking a reference; the slot index, or
// -1 when the table cannot grow.
RwInt32 _rpMaterialListAppendMaterial(RpMaterialList* list, RpMaterial* material);
// The lowest slot holding the material, or -1.
RwInt32 _rpMaterialListFindMaterialIndex(const RpMaterialList* list, const RpMaterial* material);
// Drops every slot's reference and frees the table; the list is empty after.
RpMaterialList* _rpMaterialListDeinitialize(RpMaterialList* list);
