/*
 * Reads, skips, sizes and writes the plug-in data stored behind an object, and carries an atomic's
 * rights from its sub-chunk to a later step. Reading and skipping share WalkExtension, which
 * counts down the bytes left in the chunk and calls a visitor per sub-chunk. Writing asks the size
 * callbacks first, because a header with the length goes out before the data. The rights reader
 * leaves its values in a file-wide variable, so the caller must clear it, read the extension and
 * fetch the values in that order for each atomic.
 */
#include "assets/extension_chunks.h"

#include "assets/chunk_stream.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

// One slot shared by all atomics. Without a clear beforehand, an atomic that has no rights
// sub-chunk would appear to have those of the atomic read before it.
RwRightsPending s_PendingRights = {0, 0};

// Reads the next sub-chunk header of an EXTENSION chunk with remaining bytes
// left and checks that the sub-chunk fits in them.
bool ReadSubChunkHeader(const RwChar* function, RwStream* stream, RwUInt32 remaining, RwUInt32* type,
                        RwUInt32* length)
{
    // This test also keeps the subtraction of the header size below from wrapping under zero.
    if (remaining < rwCHUNKHEADERSIZE)
    {
        _rwErrorReport(function, 0, E_RW_READ, "%u bytes left in the extension, too few for a sub-chunk",
                       static_cast<unsigned>(remaining));
        return false;
    }
    if (!_rwStreamReadChunkHeader(stream, type, length, nullptr, nullptr))
        return false;
    // The header size is subtracted from the remainder instead of being added to the length, since
    // a length near 0xFFFFFFFF would wrap in the addition and pass.
    if (*length > remaining - rwCHUNKHEADERSIZE)
    {
        _rwErrorReport(function, 0, E_RW_READ, "sub-chunk 0x%x of %u bytes overruns the extension (%u left)",
                       static_cast<unsigned>(*type), static_cast<unsigned>(*length),
                       static_cast<unsigned>(remaining - rwCHUNKHEADERSIZE));
        return false;
    }
    return true;
}

// Finds the EXTENSION chunk and hands each sub-chunk's type and payload size
// to visit, which must leave the stream at the sub-chunk's end. False when the
// chunk is missing, a sub-chunk overruns it or visit fails.
template <typename Visit> bool WalkExtension(const RwChar* function, RwStream* stream, Visit visit)
{
    RwUInt32 remaining = 0;
    if (!ChunkFindVersioned(function, stream, rwID_EXTENSION, &remaining))
        return false;
    // At least one header is consumed per round, so the loop ends even when sub-chunks are empty.
    // With 12-byte headers, 40 bytes holding two sub-chunks of 8 go from 40 to 20 to 0.
    while (remaining > 0)
    {
        RwUInt32 type = 0;
        RwUInt32 length = 0;
        if (!ReadSubChunkHeader(function, stream, remaining, &type, &length) || !visit(type, length))
            return false;
        remaining -= rwCHUNKHEADERSIZE + length;
    }
    return true;
}

} // namespace

const RwPluginRegistry* _rwPluginRegistryReadDataChunks(const RwPluginRegistry* registry, RwStream* stream,
                                                        void* object)
{
    static const char* const kFunction = "_rwPluginRegistryReadDataChunks";
    const bool read = WalkExtension(
        kFunction, stream,
        [&](RwUInt32 type, RwUInt32 length)
        {
            const RwPluginEntry* entry = _rwPluginRegistryFindEntry(registry, type);
            // Data of an unknown plug-in is no error: it is passed over, and the rest of the
            // object still loads.
            if (entry == nullptr || entry->readCB == nullptr)
                return RwStreamSkip(stream, length) != nullptr;
            // The callback does not report how much it read, so the amount is taken from the
            // stream position before and after it.
            RwUInt32 start = _rwStreamGetPosition(stream);
            if (entry->readCB(stream, static_cast<RwInt32>(length), object, entry->offset, entry->size) ==
                nullptr)
                return false;
            RwUInt32 consumed = _rwStreamGetPosition(stream) - start;
            // The stream now stands inside the following sub-chunk or beyond the extension, so the
            // next header could not be found and the read has to fail.
            if (consumed > length)
            {
                _rwErrorReport(kFunction, 0, E_RW_READ, "plug-in 0x%x read %u bytes of a %u-byte sub-chunk",
                               static_cast<unsigned>(type), static_cast<unsigned>(consumed),
                               static_cast<unsigned>(length));
                return false;
            }
            return consumed == length || RwStreamSkip(stream, length - consumed) != nullptr;
        });
    if (!read)
        return nullptr;
    // These callbacks wait until the whole extension is read, so they see the data of all plug-ins
    // whatever the order in the stream. They also run for plug-ins that had no sub-chunk, and one
    // refusal fails the object.
    RwInt32 count = _rwPluginRegistryGetNumEntries(registry);
    for (RwInt32 i = 0; i < count; ++i)
    {
        const RwPluginEntry* entry = _rwPluginRegistryGetEntry(registry, i);
        if (entry->alwaysCB && !entry->alwaysCB(object, entry->offset, entry->size))
        {
            _rwErrorReport(kFunction, 0, E_RW_READ, "plug-in 0x%x refused the object",
                           static_cast<unsigned>(entry->pluginID));
            return nullptr;
        }
    }
    return registry;
}

// The registry is not consulted. It is handed back merely to signal success, as in the reading
// function.
const RwPluginRegistry* _rwPluginRegistrySkipDataChunks(const RwPluginRegistry* registry, RwStream* stream)
{
    static const char* const kFunction = "_rwPluginRegistrySkipDataChunks";
    const bool skipped = WalkExtension(kFunction, stream,
                                       [stream](RwUInt32, RwUInt32 length)
                                       { return RwStreamSkip(stream, length) != nullptr; });
    if (!skipped)
        return nullptr;
    return registry;
}

RwInt32 _rwPluginRegistryGetSize(const RwPluginRegistry* registry, const void* object)
{
    RwInt32 total = 0;
    RwInt32 count = _rwPluginRegistryGetNumEntries(registry);
    for (RwInt32 i = 0; i < count; ++i)
    {
        const RwPluginEntry* entry = _rwPluginRegistryGetEntry(registry, i);
        if (entry->getSizeCB == nullptr)
            continue;
        RwInt32 size = entry->getSizeCB(object, entry->offset, entry->size);
        // A plug-in with nothing to store adds no header either. With 12-byte headers, sizes of 8,
        // 0 and 20 add up to 20 + 0 + 32 = 52.
        if (size > 0)
            total += static_cast<RwInt32>(rwCHUNKHEADERSIZE) + size;
    }
    return total;
}

const RwPluginRegistry* _rwPluginRegistryWriteDataChunks(const RwPluginRegistry* registry, RwStream* stream,
                                                         const void* object)
{
    RwInt32 total = _rwPluginRegistryGetSize(registry, object);
    // The header is written even when the total is 0, because the reader fails if it finds no
    // EXTENSION chunk.
    if (RwStreamWriteChunkHeader(stream, rwID_EXTENSION, static_cast<RwUInt32>(total)) == nullptr)
        return nullptr;
    RwInt32 count = _rwPluginRegistryGetNumEntries(registry);
    for (RwInt32 i = 0; i < count; ++i)
    {
        const RwPluginEntry* entry = _rwPluginRegistryGetEntry(registry, i);
        if (entry->getSizeCB == nullptr || entry->writeCB == nullptr)
            continue;
        // The size goes into the sub-chunk header before the callback runs, so the callback must
        // write exactly that many bytes for the next header to be found.
        RwInt32 size = entry->getSizeCB(object, entry->offset, entry->size);
        if (size <= 0)
            continue;
        if (RwStreamWriteChunkHeader(stream, entry->pluginID, static_cast<RwUInt32>(size)) == nullptr)
            return nullptr;
        if (entry->writeCB(stream, size, object, entry->offset, entry->size) == nullptr)
            return nullptr;
    }
    return registry;
}

const RwPluginRegistry* _rwPluginRegistryInvokeRights(const RwPluginRegistry* registry, RwUInt32 pluginID,
                                                      void* object, RwUInt32 extraData)
{
    const RwPluginEntry* entry = _rwPluginRegistryFindEntry(registry, pluginID);
    if (entry == nullptr || entry->rightsCB == nullptr)
        return nullptr;
    return entry->rightsCB(object, entry->offset, entry->size, extraData) ? registry : nullptr;
}

void _rpAtomicRightsClearPending()
{
    s_PendingRights = {0, 0};
}

RwRightsPending _rpAtomicRightsGetPending()
{
    return s_PendingRights;
}

// Reads one or two words depending on the length: 4 to 7 bytes give the ID alone, 8 or more give
// both words. Below 4 bytes nothing is read and the pending values stay as they are. Bytes past
// those read are left for the extension reader to skip.
RwStream* _rpReadAtomicRights(RwStream* stream, RwInt32 length, void* atomic, RwInt32 offset, RwInt32 size)
{
    RwUInt32 words[2] = {0, 0};
    if (length < 4)
        return stream;
    RwUInt32 bytes = length >= 8 ? 8 : 4;
    if (RwStreamReadUInt32(stream, words, bytes) == nullptr)
        return nullptr;
    s_PendingRights.pluginID = words[0];
    // With the ID alone, the extra data keeps its pending value, which is 0 if the slot was
    // cleared beforehand.
    if (bytes == 8)
        s_PendingRights.extraData = words[1];
    // The atomic's own copy is stored only if its plug-in data has room for both words; the
    // pending values are set either way.
    if (size >= static_cast<RwInt32>(sizeof words))
    {
        RwUInt32* data = RWPLUGINOFFSET(RwUInt32, atomic, offset);
        data[0] = s_PendingRights.pluginID;
        data[1] = s_PendingRights.extraData;
    }
    return stream;
}

RwStream* _rpWriteAtomicRights(RwStream* stream, RwInt32, const void* atomic, RwInt32 offset, RwInt32)
{
    const RwUInt32* data = RWPLUGINOFFSETCONST(RwUInt32, atomic, offset);
    return RwStreamWriteUInt32(stream, data, 8);
}

// Returning 0 makes the extension writer leave the sub-chunk out. This is also what keeps
// _rpWriteAtomicRights, which does not look at the size, from reading plug-in data shorter than
// its two words.
RwInt32 _rpSizeAtomicRights(const void* atomic, RwInt32 offset, RwInt32 size)
{
    if (size < 8)
        return 0;
    return RWPLUGINOFFSETCONST(RwUInt32, atomic, offset)[0] != 0 ? 8 : 0;
}
