/*
 * Manages reference-counted textures, the dictionaries that group them by name, and their hold on
 * rasters. RwTextureRead searches the current dictionary, and otherwise turns an image into a
 * raster, wraps it in a texture and files it there. The last RwTextureDestroy unlinks the texture,
 * tears down its plug-in data and then lets go of the raster. The current dictionary, the list of
 * dictionaries and the mip-map switches are global to all callers.
 */
#include "platform/kit/rw_texture.h"

#include <cstring>

#include "platform/kit/detail/plugin_registry.h"
#include "platform/kit/draw_backend.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_image.h"
#include "platform/kit/rw_raster.h"
#include "platform/rt/rt.h"

namespace
{

RwPluginRegistry* TextureRegistry()
{
    return kit::PluginRegistryFor(rwPLUGINCLASSTEXTURE, sizeof(RwTexture));
}

RwPluginRegistry* DictionaryRegistry()
{
    return kit::PluginRegistryFor(rwPLUGINCLASSTEXDICTIONARY, sizeof(RwTexDictionary));
}

// Not an owning pointer; RwTexDictionaryDestroy clears it when its target goes.
RwTexDictionary* g_CurrentDictionary = nullptr;
// An empty list points at itself, so dictionaries can be added without any set-up call.
RwLinkList g_Dictionaries = {{&g_Dictionaries.link, &g_Dictionaries.link}};
bool g_Mipmapping = false;
// Has an effect only while g_Mipmapping is on as well.
bool g_AutoMipmapping = false;

// A texture's hold on its raster: the first texture ever to hold it takes
// over the creator's reference, each further one adds a reference (also one
// that comes after every earlier texture has let go: the reference the
// raster lives on then belongs to someone else).
void HoldRaster(RwRaster* raster)
{
    if (raster == nullptr)
    {
        return;
    }
    kit::RasterStore* store = raster->store;
    if (store != nullptr)
    {
        ++store->textureUsers;
    }
    // Only a raster that is its own parent has a creator's reference to take over; others always
    // gain a new one. With a fresh raster, the first texture leaves the count at 1 and the second
    // makes it 2, so two releases bring it to 0. The creator must therefore not destroy a raster
    // it has given to a texture.
    if (raster->parent == raster && !raster->creatorReferenceTaken)
    {
        raster->creatorReferenceTaken = 1;
        return;
    }
    RwRasterAddRef(raster);
}

void ReleaseRaster(RwRaster* raster)
{
    if (raster == nullptr)
    {
        return;
    }
    // Lowered before RwRasterDestroy, after which the raster and its store may be gone. The test
    // for zero keeps the count from going below it.
    if (raster->store != nullptr && raster->store->textureUsers > 0)
    {
        --raster->store->textureUsers;
    }
    RwRasterDestroy(raster);
}

// A texture raster for an image, with the global mip-map switches.
RwRaster* RasterForImage(RwImage* image)
{
    RwInt32 format = 0;
    if (image->depth == 32)
    {
        format = rwRASTERFORMAT8888;
    }
    else
    {
        // Images of depth 4 get a 16-entry palette format and other depths below 32 the 8-bit one,
        // both with 8888 palette entries.
        format = (image->depth == 4 ? rwRASTERFORMATPAL4 : rwRASTERFORMATPAL8) | rwRASTERFORMAT8888;
    }
    if (g_Mipmapping)
    {
        format |= rwRASTERFORMATMIPMAP;
        if (g_AutoMipmapping)
        {
            format |= rwRASTERFORMATAUTOMIPMAP;
        }
    }
    RwRaster* raster =
        RwRasterCreate(image->width, image->height, image->depth, rwRASTERTYPETEXTURE | format);
    if (raster == nullptr)
    {
        return nullptr;
    }
    if (RwRasterSetFromImage(raster, image) == nullptr)
    {
        // No texture holds the raster yet, so a failed conversion must destroy it here.
        RwRasterDestroy(raster);
        return nullptr;
    }
    return raster;
}

} // namespace

// The caller receives the texture's first reference, and the texture takes its hold on the raster.
// A null raster is allowed.
RwTexture* RwTextureCreate(RwRaster* raster)
{
    auto* texture = static_cast<RwTexture*>(kit::CreatePluginObject(TextureRegistry(), "RwTextureCreate"));
    if (texture == nullptr)
    {
        return nullptr;
    }
    rwLLLinkInitialize(&texture->lInDictionary);
    // One word packs three settings: filter in bits 0 to 7, U addressing in 8 to 11 and V
    // addressing in 12 to 15. Filter value 2 with both addresses 1 would be 0x1102.
    texture->filterAddressing = rwFILTERNEAREST | (rwTEXTUREADDRESSWRAP << 8) | (rwTEXTUREADDRESSWRAP << 12);
    texture->refCount = 1;
    texture->raster = raster;
    HoldRaster(raster);
    return texture;
}

// Gives up one reference; the texture lives on, still in its dictionary, while others remain.
RwBool RwTextureDestroy(RwTexture* texture)
{
    if (texture == nullptr)
    {
        return 0;
    }
    if (--texture->refCount > 0)
    {
        return 1;
    }
    // Must precede the destruction, or the dictionary's list would keep a link into freed memory.
    RwTexDictionaryRemoveTexture(texture);
    // Fetched now because the texture is gone by the time the raster is released.
    RwRaster* raster = texture->raster;
    kit::DestroyPluginObject(TextureRegistry(), texture);
    // The raster goes after the plug-ins, which may still look at it.
    ReleaseRaster(raster);
    return 1;
}

RwTexture* RwTextureAddRef(RwTexture* texture)
{
    ++texture->refCount;
    return texture;
}

RwInt32 RwTextureGetRefCount(const RwTexture* texture)
{
    return texture->refCount;
}

RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name)
{
    // A name too long for the field is cut, and null is stored as an empty name.
    rt::CopyBounded(texture->name, sizeof texture->name, name ? name : "");
    return texture;
}

RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* maskName)
{
    rt::CopyBounded(texture->mask, sizeof texture->mask, maskName ? maskName : "");
    return texture;
}

const RwChar* RwTextureGetName(const RwTexture* texture)
{
    return texture->name;
}

const RwChar* RwTextureGetMaskName(const RwTexture* texture)
{
    return texture->mask;
}

RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster)
{
    // Setting the same raster must not touch the counts, as HoldRaster might merely take over the
    // creator's reference and the release would then use it up.
    if (raster == texture->raster)
    {
        return texture;
    }
    // Holding the new raster first means that if both share a store, its user count does not drop
    // to zero in between.
    HoldRaster(raster);
    ReleaseRaster(texture->raster);
    texture->raster = raster;
    return texture;
}

RwRaster* RwTextureGetRaster(const RwTexture* texture)
{
    return texture->raster;
}

RwTexDictionary* RwTextureGetDictionary(const RwTexture* texture)
{
    return texture->dict;
}

RwTexture* RwTextureSetFilterMode(RwTexture* texture, RwTextureFilterMode filtering)
{
    // Replaces only the low byte, so both addressing modes survive.
    texture->filterAddressing =
        (texture->filterAddressing & ~0xFFu) | (static_cast<RwUInt32>(filtering) & 0xFF);
    return texture;
}

RwTextureFilterMode RwTextureGetFilterMode(const RwTexture* texture)
{
    return static_cast<RwTextureFilterMode>(texture->filterAddressing & 0xFF);
}

RwTexture* RwTextureSetAddressing(RwTexture* texture, RwTextureAddressMode addressing)
{
    RwTextureSetAddressingU(texture, addressing);
    return RwTextureSetAddressingV(texture, addressing);
}

RwTexture* RwTextureSetAddressingU(RwTexture* texture, RwTextureAddressMode addressing)
{
    // The & 15 keeps an oversized value from spilling into the V bits.
    texture->filterAddressing =
        (texture->filterAddressing & ~0xF00u) | ((static_cast<RwUInt32>(addressing) & 15) << 8);
    return texture;
}

RwTexture* RwTextureSetAddressingV(RwTexture* texture, RwTextureAddressMode addressing)
{
    texture->filterAddressing =
        (texture->filterAddressing & ~0xF000u) | ((static_cast<RwUInt32>(addressing) & 15) << 12);
    return texture;
}

// Reports U alone; where the two directions differ, V has to be asked for separately.
RwTextureAddressMode RwTextureGetAddressing(const RwTexture* texture)
{
    return RwTextureGetAddressingU(texture);
}

RwTextureAddressMode RwTextureGetAddressingU(const RwTexture* texture)
{
    return static_cast<RwTextureAddressMode>((texture->filterAddressing >> 8) & 15);
}

RwTextureAddressMode RwTextureGetAddressingV(const RwTexture* texture)
{
    return static_cast<RwTextureAddressMode>((texture->filterAddressing >> 12) & 15);
}

// Each successful call for a name in the current dictionary adds a reference: the first load gives
// a count of 1, a second read of the same name 2. Returns null for an empty name or when any step
// of loading fails.
RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName)
{
    if (name == nullptr || name[0] == '\0')
    {
        return nullptr;
    }
    // Without a current dictionary this finds nothing and the image is loaded anew. The mask name
    // plays no part in the match.
    if (RwTexture* found = RwTexDictionaryFindNamedTexture(g_CurrentDictionary, name))
    {
        return RwTextureAddRef(found);
    }
    RwImage* image = RwImageReadMaskedImage(name, maskName);
    if (image == nullptr)
    {
        char text[300];
        rt::FormatBounded(text, sizeof text, "texture %s not found", name);
        RwDebugMessageSend(rwDEBUGMESSAGE, __FILE__, __LINE__, "RwTextureRead", text);
        return nullptr;
    }
    RwRaster* raster = RasterForImage(image);
    // The raster has its own pixels by now, so the image goes before the test and neither outcome
    // leaks it.
    RwImageDestroy(image);
    if (raster == nullptr)
    {
        return nullptr;
    }
    RwTexture* texture = RwTextureCreate(raster);
    if (texture == nullptr)
    {
        // Texture creation failed before anything took hold of the raster, so it is still ours to
        // destroy.
        RwRasterDestroy(raster);
        return nullptr;
    }
    RwTextureSetName(texture, name);
    RwTextureSetMaskName(texture, maskName);
    // Uses the same switch as RasterForImage, so the filter asks for mip levels only when the
    // raster was created with them.
    RwTextureSetFilterMode(texture, g_Mipmapping ? rwFILTERLINEARMIPLINEAR : rwFILTERLINEAR);
    if (g_CurrentDictionary != nullptr)
    {
        RwTexDictionaryAddTexture(g_CurrentDictionary, texture);
    }
    return texture;
}

RwBool RwTextureSetMipmapping(RwBool enable)
{
    // Affects only textures read from now on; existing rasters and filters keep their settings.
    g_Mipmapping = enable != 0;
    return 1;
}

RwBool RwTextureGetMipmapping()
{
    return g_Mipmapping ? 1 : 0;
}

RwBool RwTextureSetAutoMipmapping(RwBool enable)
{
    g_AutoMipmapping = enable != 0;
    return 1;
}

RwBool RwTextureGetAutoMipmapping()
{
    return g_AutoMipmapping ? 1 : 0;
}

// Textures and dictionaries have separate registries, so an offset obtained for one class must not
// be used on objects of the other.
RwInt32 RwTextureRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                                RwPluginObjectDestructor destructCB, RwPluginObjectCopy copyCB)
{
    return _rwPluginRegistryAddPlugin(TextureRegistry(), size, pluginID, constructCB, destructCB, copyCB);
}

RwInt32 RwTextureGetPluginOffset(RwUInt32 pluginID)
{
    return _rwPluginRegistryGetPluginOffset(TextureRegistry(), pluginID);
}

RwInt32 RwTextureRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                      RwPluginDataChunkWriteCallBack writeCB,
                                      RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(TextureRegistry(), pluginID, readCB, writeCB, getSizeCB);
}

RwInt32 RwTextureSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(TextureRegistry(), pluginID, alwaysCB);
}

RwTexDictionary* RwTexDictionaryCreate()
{
    auto* dict =
        static_cast<RwTexDictionary*>(kit::CreatePluginObject(DictionaryRegistry(), "RwTexDictionaryCreate"));
    if (dict == nullptr)
    {
        return nullptr;
    }
    // The list must be made valid before anything walks it, so this comes ahead of joining the
    // global list.
    rwLinkListInitialize(&dict->texturesInDict);
    rwLinkListAddLLLink(&g_Dictionaries, &dict->lInInstance);
    return dict;
}

RwBool RwTexDictionaryDestroy(RwTexDictionary* dict)
{
    if (dict == nullptr)
    {
        return 0;
    }
    while (!rwLinkListEmpty(&dict->texturesInDict))
    {
        RwTexture* texture =
            rwLLLinkGetData(rwLinkListGetFirstLLLink(&dict->texturesInDict), RwTexture, lInDictionary);
        // Unlinking first guarantees that the loop ends: a texture with further references
        // survives the destroy call, but outside the dictionary.
        RwTexDictionaryRemoveTexture(texture);
        RwTextureDestroy(texture);
    }
    // Otherwise the next RwTextureRead would search a freed dictionary.
    if (g_CurrentDictionary == dict)
    {
        g_CurrentDictionary = nullptr;
    }
    rwLinkListRemoveLLLink(&dict->lInInstance);
    kit::DestroyPluginObject(DictionaryRegistry(), dict);
    return 1;
}

// Adds no reference: the dictionary later gives up one that already exists, so a caller who wants
// to keep the texture beyond that needs RwTextureAddRef.
RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dict, RwTexture* texture)
{
    if (dict == nullptr || texture == nullptr)
    {
        return nullptr;
    }
    // A texture has a single link and so can be in only one dictionary; it must leave the old list
    // before joining another.
    RwTexDictionaryRemoveTexture(texture);
    rwLinkListAddLLLink(&dict->texturesInDict, &texture->lInDictionary);
    texture->dict = dict;
    return texture;
}

RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture)
{
    // dict tells whether the link is in a list, which makes removing twice harmless. The reference
    // count does not change.
    if (texture->dict != nullptr)
    {
        rwLinkListRemoveLLLink(&texture->lInDictionary);
        texture->dict = nullptr;
    }
    return texture;
}

// Returns the first match, ignoring case, and adds no reference. Names that differ only after the
// 31st character count as equal.
RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dict, const RwChar* name)
{
    if (dict == nullptr || name == nullptr)
    {
        return nullptr;
    }
    RwLLLink* end = rwLinkListGetTerminator(&dict->texturesInDict);
    for (RwLLLink* link = rwLinkListGetFirstLLLink(&dict->texturesInDict); link != end; link = link->next)
    {
        RwTexture* texture = rwLLLinkGetData(link, RwTexture, lInDictionary);
        // Stored names are cut to 31 characters; so is the one looked for.
        if (rt::StrNICmp(texture->name, name, rwTEXTUREBASENAMELENGTH - 1) == 0)
        {
            return texture;
        }
    }
    return nullptr;
}

const RwTexDictionary* RwTexDictionaryForAllTextures(const RwTexDictionary* dict,
                                                     RwTextureCallBack fpCallBack, void* data)
{
    auto* list = const_cast<RwLinkList*>(&dict->texturesInDict);
    RwLLLink* end = rwLinkListGetTerminator(list);
    for (RwLLLink* link = rwLinkListGetFirstLLLink(list); link != end;)
    {
        // Read before the callback, which may remove or destroy the texture it is given, but not
        // the one after it. A null return from the callback ends the walk.
        RwLLLink* next = link->next;
        if (fpCallBack(rwLLLinkGetData(link, RwTexture, lInDictionary), data) == nullptr)
        {
            break;
        }
        link = next;
    }
    return dict;
}

// Null is allowed; RwTextureRead then neither searches nor files its textures in a dictionary.
RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dict)
{
    g_CurrentDictionary = dict;
    return dict;
}

RwTexDictionary* RwTexDictionaryGetCurrent()
{
    return g_CurrentDictionary;
}

// Returns 1 even if the callback stops the walk early. As with textures, the callback may destroy
// the dictionary it is handed.
RwBool RwTexDictionaryForAllTexDictionaries(RwTexDictionaryCallBack fpCallBack, void* data)
{
    RwLLLink* end = rwLinkListGetTerminator(&g_Dictionaries);
    for (RwLLLink* link = rwLinkListGetFirstLLLink(&g_Dictionaries); link != end;)
    {
        RwLLLink* next = link->next;
        if (fpCallBack(rwLLLinkGetData(link, RwTexDictionary, lInInstance), data) == nullptr)
        {
            break;
        }
        link = next;
    }
    return 1;
}

RwInt32 RwTexDictionaryRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                                      RwPluginObjectDestructor destructCB, RwPluginObjectCopy copyCB)
{
    return _rwPluginRegistryAddPlugin(DictionaryRegistry(), size, pluginID, constructCB, destructCB, copyCB);
}

RwInt32 RwTexDictionaryGetPluginOffset(RwUInt32 pluginID)
{
    return _rwPluginRegistryGetPluginOffset(DictionaryRegistry(), pluginID);
}

RwInt32 RwTexDictionaryRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                            RwPluginDataChunkWriteCallBack writeCB,
                                            RwPluginDataChunkGetSizeCallBack getSizeCB)
{
    return _rwPluginRegistryAddPluginStream(DictionaryRegistry(), pluginID, readCB, writeCB, getSizeCB);
}

// Concerns dictionaries only; a plug-in that also extends textures registers there separately
// under the same ID.
RwInt32 RwTexDictionarySetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB)
{
    return _rwPluginRegistryAddPlgnStrmlwysCB(DictionaryRegistry(), pluginID, alwaysCB);
}
