// Plug-in registries: one per object class. A plug-in registers a block of
// data inside every object of a class, with a constructor, destructor and
// copy callback, and may add stream callbacks for its sub-chunk of the
// class's EXTENSION chunk. Registration happens while plug-ins attach: after
// RwEngineInit, before RwEngineOpen, and before any object of the class
// exists. Registries are emptied by RwEngineTerminate.
#pragma once

#include "platform/kit/rw_types.h"

struct RwStream;

// Chunk types of the kit's data formats.
inline constexpr RwUInt32 rwID_STRUCT = 0x01;
inline constexpr RwUInt32 rwID_STRING = 0x02;
inline constexpr RwUInt32 rwID_EXTENSION = 0x03;
inline constexpr RwUInt32 rwID_CAMERA = 0x05;
inline constexpr RwUInt32 rwID_TEXTURE = 0x06;
inline constexpr RwUInt32 rwID_MATERIAL = 0x07;
inline constexpr RwUInt32 rwID_MATERIALLIST = 0x08;
inline constexpr RwUInt32 rwID_WORLDSECTOR = 0x09;
inline constexpr RwUInt32 rwID_PLANESECTOR = 0x0A;
inline constexpr RwUInt32 rwID_WORLD = 0x0B;
inline constexpr RwUInt32 rwID_SPLINE = 0x0C;
inline constexpr RwUInt32 rwID_FRAMELIST = 0x0E;
inline constexpr RwUInt32 rwID_GEOMETRY = 0x0F;
inline constexpr RwUInt32 rwID_CLUMP = 0x10;
inline constexpr RwUInt32 rwID_LIGHT = 0x12;
inline constexpr RwUInt32 rwID_UNICODESTRING = 0x13;
inline constexpr RwUInt32 rwID_ATOMIC = 0x14;
inline constexpr RwUInt32 rwID_NATIVETEXTURE = 0x15;
inline constexpr RwUInt32 rwID_TEXDICTIONARY = 0x16;
inline constexpr RwUInt32 rwID_GEOMETRYLIST = 0x1A;
inline constexpr RwUInt32 rwID_HANIMANIMATION = 0x1B;
// Plug-in IDs (also the types of their EXTENSION sub-chunks).
inline constexpr RwUInt32 rwID_RIGHTTORENDER = 0x1F;
inline constexpr RwUInt32 rwID_SPLINEPLUGIN = 0x102;
inline constexpr RwUInt32 rwID_LODATOMIC = 0x112;
inline constexpr RwUInt32 rwID_SKIN = 0x116;
inline constexpr RwUInt32 rwID_COLLISION = 0x11D;
inline constexpr RwUInt32 rwID_HANIM = 0x11E;
inline constexpr RwUInt32 rwID_MATFX = 0x120;
inline constexpr RwUInt32 rwID_BINMESH = 0x50E;
inline constexpr RwUInt32 rwID_NATIVEDATA = 0x510;
// The platform ID that opens Direct3D 8 native data; no chunk type.
inline constexpr RwUInt32 rwID_PCD3D8 = 8;

// The object classes that carry plug-in data.
enum RwPluginClass : RwInt32
{
    rwPLUGINCLASSFRAME,
    rwPLUGINCLASSTEXTURE,
    rwPLUGINCLASSTEXDICTIONARY,
    rwPLUGINCLASSCAMERA,
    rwPLUGINCLASSGEOMETRY,
    rwPLUGINCLASSMATERIAL,
    rwPLUGINCLASSATOMIC,
    rwPLUGINCLASSCLUMP,
    rwPLUGINCLASSLIGHT,
    rwPLUGINCLASSWORLD,
    rwPLUGINCLASSWORLDSECTOR,
    rwPLUGINCLASSENGINE,
    rwPLUGINCLASSCOUNT
};

// Object callbacks: each gets the object and the place (byte offset from the
// object's start) and size of the plug-in's data in it. Constructors run in
// registration order on a zero-filled block and return the object, or null
// to fail the creation; destructors run in reverse order; copy callbacks run
// in registration order when an object is cloned.
typedef void* (*RwPluginObjectConstructor)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);
typedef void* (*RwPluginObjectDestructor)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);
typedef void* (*RwPluginObjectCopy)(void* dstObject, const void* srcObject, RwInt32 offsetInObject,
                                    RwInt32 sizeInObject);

// Stream callbacks for the plug-in's sub-chunk of an EXTENSION chunk. Read
// and write return the stream, or null on failure; the size callback gives
// the payload length (0 or less: nothing to write); the always callback runs
// after every read of an object's extension, present or not; the rights
// callback takes over the right to render. Always and rights return non-zero
// on success.
typedef RwStream* (*RwPluginDataChunkReadCallBack)(RwStream* stream, RwInt32 binaryLength, void* object,
                                                   RwInt32 offsetInObject, RwInt32 sizeInObject);
typedef RwStream* (*RwPluginDataChunkWriteCallBack)(RwStream* stream, RwInt32 binaryLength,
                                                    const void* object, RwInt32 offsetInObject,
                                                    RwInt32 sizeInObject);
typedef RwInt32 (*RwPluginDataChunkGetSizeCallBack)(const void* object, RwInt32 offsetInObject,
                                                    RwInt32 sizeInObject);
typedef RwBool (*RwPluginDataChunkAlwaysCallBack)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);
typedef RwBool (*RwPluginDataChunkRightsCallBack)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject,
                                                  RwUInt32 extraData);

// One plug-in's registration with a class.
struct RwPluginEntry
{
    RwInt32 offset; // from the object's start
    RwInt32 size;
    RwUInt32 pluginID;
    RwPluginObjectConstructor constructCB;
    RwPluginObjectDestructor destructCB;
    RwPluginObjectCopy copyCB;
    RwPluginDataChunkReadCallBack readCB;
    RwPluginDataChunkWriteCallBack writeCB;
    RwPluginDataChunkGetSizeCallBack getSizeCB;
    RwPluginDataChunkAlwaysCallBack alwaysCB;
    RwPluginDataChunkRightsCallBack rightsCB;
};

// The plug-in data of an object: a typed pointer at the offset a
// registration returned.
#define RWPLUGINOFFSET(type, base, offset)                                                                   \
    (reinterpret_cast<type*>(reinterpret_cast<RwUInt8*>(base) + (offset)))
#define RWPLUGINOFFSETCONST(type, base, offset)                                                              \
    (reinterpret_cast<const type*>(reinterpret_cast<const RwUInt8*>(base) + (offset)))

struct RwPluginRegistry;

// The registry of a class; never null.
RwPluginRegistry* _rwPluginRegistryGet(RwPluginClass pluginClass);
// Bytes of one object of the class with every plug-in's data; 0 until the
// class has made its first object or registration.
RwInt32 _rwPluginRegistryGetObjectSize(const RwPluginRegistry* registry);

// Registers size bytes of data in every object of the class: returns the
// data's offset in the object, or -1 (with the error set) when the ID is
// already registered, the registry is full, the size is negative, objects of
// the class exist, the engine is already open or the registry is not set up
// yet (each class sets it up from its own create and register functions).
RwInt32 _rwPluginRegistryAddPlugin(RwPluginRegistry* registry, RwInt32 size, RwUInt32 pluginID,
                                   RwPluginObjectConstructor constructCB, RwPluginObjectDestructor destructCB,
                                   RwPluginObjectCopy copyCB);
// The offset of a plug-in's data, or -1 when the plug-in is not attached to
// the class.
RwInt32 _rwPluginRegistryGetPluginOffset(const RwPluginRegistry* registry, RwUInt32 pluginID);

// Stream callbacks for an attached plug-in; each returns the plug-in's data
// offset, or -1 when no plug-in with that ID is registered with the class (the
// callbacks are then not stored). A later call replaces earlier callbacks.
RwInt32 _rwPluginRegistryAddPluginStream(RwPluginRegistry* registry, RwUInt32 pluginID,
                                         RwPluginDataChunkReadCallBack readCB,
                                         RwPluginDataChunkWriteCallBack writeCB,
                                         RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 _rwPluginRegistryAddPlgnStrmlwysCB(RwPluginRegistry* registry, RwUInt32 pluginID,
                                           RwPluginDataChunkAlwaysCallBack alwaysCB);
RwInt32 _rwPluginRegistryAddPlgnStrmRightsCB(RwPluginRegistry* registry, RwUInt32 pluginID,
                                             RwPluginDataChunkRightsCallBack rightsCB);

// The registrations in registration order, for the EXTENSION reader and
// writer.
RwInt32 _rwPluginRegistryGetNumEntries(const RwPluginRegistry* registry);
const RwPluginEntry* _rwPluginRegistryGetEntry(const RwPluginRegistry* registry, RwInt32 index);
// The registration of a plug-in ID, or null.
const RwPluginEntry* _rwPluginRegistryFindEntry(const RwPluginRegistry* registry, RwUInt32 pluginID);

// Object life: the class allocates a zero-filled block of the object size and
// calls InitObject (null when a constructor failed; those that ran are then
// undone), DeInitObject before freeing it, CopyObject after cloning the
// class's own fields.
const RwPluginRegistry* _rwPluginRegistryInitObject(const RwPluginRegistry* registry, void* object);
const RwPluginRegistry* _rwPluginRegistryDeInitObject(const RwPluginRegistry* registry, void* object);
const RwPluginRegistry* _rwPluginRegistryCopyObject(const RwPluginRegistry* registry, void* dstObject,
                                                    const void* srcObject);
