// Textures (a raster with a name, a mask name, filtering and addressing) and
// texture dictionaries (named sets of textures, one of them current).
//
// References: a texture starts with one; RwTextureAddRef adds one and
// RwTextureDestroy drops one, the last freeing the texture (it leaves its
// dictionary and drops its raster reference). A dictionary does not hold a
// reference of its own: destroying it destroys each texture in it once.
#pragma once

#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_types.h"

struct RwRaster;
struct RwTexDictionary;

enum RwTextureFilterMode : RwInt32
{
    rwFILTERNAFILTERMODE = 0,
    rwFILTERNEAREST = 1,
    rwFILTERLINEAR = 2,
    rwFILTERMIPNEAREST = 3,
    rwFILTERMIPLINEAR = 4,
    rwFILTERLINEARMIPNEAREST = 5,
    rwFILTERLINEARMIPLINEAR = 6,
};

enum RwTextureAddressMode : RwInt32
{
    rwTEXTUREADDRESSNATEXTUREADDRESS = 0,
    rwTEXTUREADDRESSWRAP = 1,
    rwTEXTUREADDRESSMIRROR = 2,
    rwTEXTUREADDRESSCLAMP = 3,
    rwTEXTUREADDRESSBORDER = 4,
};

// Names hold at most 31 characters; longer ones are cut.
inline constexpr int rwTEXTUREBASENAMELENGTH = 32;

// A texture; plug-in data follows it in the same block.
struct RwTexture
{
    RwRaster* raster;
    RwTexDictionary* dict;
    RwLLLink lInDictionary;
    RwChar name[rwTEXTUREBASENAMELENGTH];
    RwChar mask[rwTEXTUREBASENAMELENGTH];
    // Filter mode in bits 0..7, addressing U in bits 8..11, V in 12..15.
    RwUInt32 filterAddressing;
    RwInt32 refCount;
};

// A dictionary; plug-in data follows it in the same block.
struct RwTexDictionary
{
    RwObject object;
    RwLinkList texturesInDict; // RwTexture::lInDictionary links, newest first
    RwLLLink lInInstance;
};

typedef RwTexture* (*RwTextureCallBack)(RwTexture* texture, void* data);
typedef RwTexDictionary* (*RwTexDictionaryCallBack)(RwTexDictionary* dict, void* data);

// A texture on the raster (which may be null): filter nearest, wrap in both
// directions, empty names, one reference.
RwTexture* RwTextureCreate(RwRaster* raster);
RwBool RwTextureDestroy(RwTexture* texture);
RwTexture* RwTextureAddRef(RwTexture* texture);
RwInt32 RwTextureGetRefCount(const RwTexture* texture);

RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name);
RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* maskName);
const RwChar* RwTextureGetName(const RwTexture* texture);
const RwChar* RwTextureGetMaskName(const RwTexture* texture);
// Replaces the raster (the new one gains a texture reference, the old one
// loses one).
RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster);
RwRaster* RwTextureGetRaster(const RwTexture* texture);
RwTexDictionary* RwTextureGetDictionary(const RwTexture* texture);

RwTexture* RwTextureSetFilterMode(RwTexture* texture, RwTextureFilterMode filtering);
RwTextureFilterMode RwTextureGetFilterMode(const RwTexture* texture);
// Sets both directions.
RwTexture* RwTextureSetAddressing(RwTexture* texture, RwTextureAddressMode addressing);
RwTexture* RwTextureSetAddressingU(RwTexture* texture, RwTextureAddressMode addressing);
RwTexture* RwTextureSetAddressingV(RwTexture* texture, RwTextureAddressMode addressing);
RwTextureAddressMode RwTextureGetAddressing(const RwTexture* texture); // U's mode
RwTextureAddressMode RwTextureGetAddressingU(const RwTexture* texture);
RwTextureAddressMode RwTextureGetAddressingV(const RwTexture* texture);

// Finds or loads a texture by name. The current dictionary is searched first
// (case-blind); a hit gains a reference. Otherwise the image is read
// (RwImageRead: the name as given when it has an extension, else the
// registered extensions in order, through the image path), the mask image's
// intensity becomes its alpha (when maskName is neither null nor empty), a
// texture raster is made (mip-mapped as the global switches say), and the new
// texture (one reference) joins the current dictionary. Null when the image
// cannot be read.
RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName);

// Global switches that RwTextureRead obeys when it makes a raster; both off
// at start.
RwBool RwTextureSetMipmapping(RwBool enable);
RwBool RwTextureGetMipmapping();
RwBool RwTextureSetAutoMipmapping(RwBool enable);
RwBool RwTextureGetAutoMipmapping();

RwInt32 RwTextureRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                                RwPluginObjectDestructor destructCB, RwPluginObjectCopy copyCB);
RwInt32 RwTextureGetPluginOffset(RwUInt32 pluginID);
RwInt32 RwTextureRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                      RwPluginDataChunkWriteCallBack writeCB,
                                      RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RwTextureSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);

// Dictionaries. A new dictionary is empty and not current.
RwTexDictionary* RwTexDictionaryCreate();
// Destroys every texture in it once (RwTextureDestroy), then the dictionary;
// when it was current, no dictionary is current afterwards.
RwBool RwTexDictionaryDestroy(RwTexDictionary* dict);
// Adds the texture at the head (taking it out of any other dictionary first);
// the texture's references are unchanged.
RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dict, RwTexture* texture);
// Takes the texture out of its dictionary; its references are unchanged.
RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture);
// The newest texture of that name (case-blind), or null; null for a null
// dictionary or name.
RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dict, const RwChar* name);
// Calls the callback for each texture, newest first, until it returns null;
// the callback may remove or destroy the texture it gets.
const RwTexDictionary* RwTexDictionaryForAllTextures(const RwTexDictionary* dict,
                                                     RwTextureCallBack fpCallBack, void* data);
// The current dictionary (null allowed) that RwTextureRead searches and fills.
RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dict);
RwTexDictionary* RwTexDictionaryGetCurrent();
// Calls the callback for every existing dictionary until it returns null.
RwBool RwTexDictionaryForAllTexDictionaries(RwTexDictionaryCallBack fpCallBack, void* data);

RwInt32 RwTexDictionaryRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                                      RwPluginObjectDestructor destructCB, RwPluginObjectCopy copyCB);
RwInt32 RwTexDictionaryGetPluginOffset(RwUInt32 pluginID);
RwInt32 RwTexDictionaryRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                            RwPluginDataChunkWriteCallBack writeCB,
                                            RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RwTexDictionarySetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);
