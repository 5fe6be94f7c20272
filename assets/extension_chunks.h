// EXTENSION chunks: the plug-in data that ends every stored object. One
// sub-chunk per plug-in, typed by its plug-in ID; the object class's plug-in
// registry (rw_plugin.h) holds the read, write, size, always and rights
// callbacks. Sub-chunks of plug-ins without a read callback are skipped.
#pragma once

#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_types.h"

struct RwStream;

// Finds the object's EXTENSION chunk and reads its sub-chunks in any order:
// each registered read callback gets (stream, length, object, offset, size);
// others are skipped. Each sub-chunk must fit in what is left of the chunk; a
// callback that consumes less than its sub-chunk has the rest skipped, one
// that consumes more fails the read. Then every always callback runs in
// registry order. Null on any failure.
const RwPluginRegistry* _rwPluginRegistryReadDataChunks(const RwPluginRegistry* registry, RwStream* stream,
                                                        void* object);
// Finds the EXTENSION chunk and skips every sub-chunk; no callback runs.
const RwPluginRegistry* _rwPluginRegistrySkipDataChunks(const RwPluginRegistry* registry, RwStream* stream);
// Writes the EXTENSION header and one sub-chunk per plug-in, in registry
// order, whose size callback gives more than 0.
const RwPluginRegistry* _rwPluginRegistryWriteDataChunks(const RwPluginRegistry* registry, RwStream* stream,
                                                         const void* object);
// Payload bytes of the object's EXTENSION chunk (without its own header).
RwInt32 _rwPluginRegistryGetSize(const RwPluginRegistry* registry, const void* object);
// Calls the plug-in's rights callback; null when the plug-in is unknown, has
// no rights callback or the callback failed.
const RwPluginRegistry* _rwPluginRegistryInvokeRights(const RwPluginRegistry* registry, RwUInt32 pluginID,
                                                      void* object, RwUInt32 extraData);

// The right-to-render hand-over of an atomic being read: cleared before its
// extension is read, filled by the rwID_RIGHTTORENDER read callback, passed
// to the named plug-in's rights callback afterwards. One atomic is read at a
// time.
struct RwRightsPending
{
    RwUInt32 pluginID; // 0: none
    RwUInt32 extraData;
};
void _rpAtomicRightsClearPending();
RwRightsPending _rpAtomicRightsGetPending();

// The rwID_RIGHTTORENDER stream callbacks of atomics: 8 bytes (pipeline
// plug-in ID, extra data); a 4-byte payload (the ID alone) is read too. An
// atomic's pipeline plug-in ID and extra data live in its plug-in data of
// rwID_RIGHTTORENDER (two RwUInt32); nothing is written when the ID is 0.
RwStream* _rpReadAtomicRights(RwStream* stream, RwInt32 length, void* atomic, RwInt32 offset, RwInt32 size);
RwStream* _rpWriteAtomicRights(RwStream* stream, RwInt32 length, const void* atomic, RwInt32 offset,
                               RwInt32 size);
RwInt32 _rpSizeAtomicRights(const void* atomic, RwInt32 offset, RwInt32 size);
