/*
 * Turns MATERIAL and MATERIALLIST chunks into reference-counted materials and back. Reading a list
 * loads its slot table first, then walks the slots in order, either reading a new material through
 * RpMaterialStreamRead or sharing the one in a lower slot; writing derives such a table with
 * EarlierSlot. The size functions return payload bytes without the chunk's own header, and the
 * writers put that number in the header before the payload goes out, so a size function and its
 * writer must change together. The material and list readers start just past the chunk header,
 * which their caller has consumed.
 */
#include "assets/material_stream.h"

#include <algorithm>
#include <cstdint>

#include "assets/chunk_stream.h"
#include "assets/extension_chunks.h"
#include "assets/texture_stream.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"
#include "platform/kit/rw_texture.h"

namespace
{

// Offsets in the record: 0 flags, 4 to 7 the colour bytes, 8 the unused word, 12 the textured
// word, then the ambient, specular and diffuse coefficients at 16, 20 and 24.
constexpr RwUInt32 kRecordSize = 28;
// A STRUCT of this size ends right before the coefficients, which start at offset 16.
constexpr RwUInt32 kNoCoefficientsSize = 16;

// Hands the STRUCT's size back with the fields because both callers use it to decide whether the
// coefficients came from the stream.
bool ReadRecord(const RwChar* function, RwStream* stream, RpMaterialChunkInfo* info, RwUInt32* structSize)
{
    RwUInt8 record[kRecordSize];
    if (ChunkReadStruct(function, stream, record, kRecordSize, structSize) == nullptr)
        return false;
    info->flags = static_cast<RwInt32>(ChunkGetU32(record));
    info->color = {record[4], record[5], record[6], record[7]};
    info->unused = static_cast<RwInt32>(ChunkGetU32(record + 8));
    info->textured = static_cast<RwInt32>(ChunkGetU32(record + 12));
    info->surfaceProps = {ChunkGetReal(record + 16), ChunkGetReal(record + 20), ChunkGetReal(record + 24)};
    return true;
}

// The slot whose material a writer names for slot index: the nearest earlier
// slot with the same material, or -1.
RwInt32 EarlierSlot(const RpMaterialList* list, RwInt32 index)
{
    // Searching downwards finds the nearest match: slots holding materials A, B, A, A give -1, -1,
    // 0 and 2.
    for (RwInt32 j = index - 1; j >= 0; --j)
    {
        if (list->materials[j] == list->materials[index])
            return j;
    }
    return -1;
}

// Reads the material's texture reference from a TEXTURE chunk of length
// bytes; a texture that cannot be read leaves the material untextured and
// the rest of the chunk is skipped. False when the chunk cannot be passed.
bool ReadTexture(RwStream* stream, RpMaterial* material, RwUInt32 length)
{
    // The position before and after the read tells how much of the chunk was used, whether or not
    // a texture came back.
    RwUInt32 start = _rwStreamGetPosition(stream);
    RwTexture* texture = RwTextureStreamRead(stream);
    if (texture)
    {
        RpMaterialSetTexture(material, texture);
        // Gives up the reference that the read returned, now that the material has been given the
        // texture.
        RwTextureDestroy(texture);
    }
    RwUInt32 consumed = _rwStreamGetPosition(stream) - start;
    // Bytes past the chunk belong to whatever follows it, so the stream can no longer be trusted
    // to stand at a chunk boundary. The texture may already be on the material here; the caller
    // destroys the material on false.
    if (consumed > length)
    {
        _rwErrorReport("RpMaterialStreamRead", 0, E_RW_READ, "texture read past its chunk of %u bytes",
                       static_cast<unsigned>(length));
        return false;
    }
    return consumed == length || RwStreamSkip(stream, length - consumed) != nullptr;
}

// Releases a half-built material and returns null, so that a failing step can leave the reader in
// one statement.
RpMaterial* FailMaterial(RpMaterial* material)
{
    RpMaterialDestroy(material);
    return nullptr;
}

// Material slots read per block at first; later blocks double the table.
constexpr RwInt32 kSlotBlock = 1024;

// Common failure exit of the list reader: frees the slot table and empties the list, including the
// slots filled so far.
RpMaterialList* FailList(RpMaterialList* list, RwInt32* table)
{
    RwFree(table);
    _rpMaterialListDeinitialize(list);
    return nullptr;
}

} // namespace

RpMaterialChunkInfo* _rpMaterialChunkInfoRead(RwStream* stream, RpMaterialChunkInfo* info, RwInt32* bytesRead)
{
    RwUInt32 structSize = 0;
    if (!ReadRecord("_rpMaterialChunkInfoRead", stream, info, &structSize))
        return nullptr;
    // Differs from RpMaterialStreamRead, which leaves a new material's own values in place when
    // the coefficients are missing.
    if (structSize <= kNoCoefficientsSize)
        info->surfaceProps = {1.0f, 1.0f, 1.0f};
    // The header is counted too: a full record gives 28 + 12 = 40.
    if (bytesRead)
        *bytesRead = static_cast<RwInt32>(structSize + rwCHUNKHEADERSIZE);
    return info;
}

RpMaterial* RpMaterialStreamRead(RwStream* stream)
{
    static const char* const kFunction = "RpMaterialStreamRead";
    RpMaterialChunkInfo info{};
    RwUInt32 structSize = 0;
    if (!ReadRecord(kFunction, stream, &info, &structSize))
        return nullptr;
    RpMaterial* material = RpMaterialCreate();
    if (material == nullptr)
        return nullptr;
    RpMaterialSetColor(material, &info.color);
    // With 16 bytes or less the values set by RpMaterialCreate stay; the coefficients in info must
    // not be used then.
    if (structSize > kNoCoefficientsSize)
        RpMaterialSetSurfaceProperties(material, &info.surfaceProps);
    if (info.textured != 0)
    {
        RwUInt32 length = 0;
        if (!ChunkFindVersioned(kFunction, stream, rwID_TEXTURE, &length) ||
            !ReadTexture(stream, material, length))
            return FailMaterial(material);
    }
    // The texture has to be on the material before the plug-in data is read: the material-effects
    // reader falls back on the material's own texture when a bump map comes without a bumped one.
    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSMATERIAL), stream, material) ==
        nullptr)
        return FailMaterial(material);
    return material;
}

// Adds up the STRUCT with its header (12 + 28 = 40), the TEXTURE chunk with its header when there
// is a texture, and 12 for the extension's header plus its contents. The material's own header is
// left to the caller.
RwInt32 RpMaterialStreamGetSize(const RpMaterial* material)
{
    RwInt32 size = static_cast<RwInt32>(rwCHUNKHEADERSIZE + kRecordSize);
    if (RwTexture* texture = RpMaterialGetTexture(material))
        size += static_cast<RwInt32>(rwCHUNKHEADERSIZE) + RwTextureStreamGetSize(texture);
    return size + static_cast<RwInt32>(rwCHUNKHEADERSIZE) +
           _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSMATERIAL), material);
}

const RpMaterial* RpMaterialStreamWrite(const RpMaterial* material, RwStream* stream)
{
    RwTexture* texture = RpMaterialGetTexture(material);
    const RwRGBA* color = RpMaterialGetColor(material);
    const RwSurfaceProperties* props = RpMaterialGetSurfaceProperties(material);
    // Cleared first because the flags at offset 0 and the unused word at offset 8 are never filled
    // in and go out as 0.
    RwUInt8 record[kRecordSize] = {};
    record[4] = color->red;
    record[5] = color->green;
    record[6] = color->blue;
    record[7] = color->alpha;
    ChunkPutU32(record + 12, texture ? 1 : 0);
    ChunkPutReal(record + 16, props->ambient);
    ChunkPutReal(record + 20, props->specular);
    ChunkPutReal(record + 24, props->diffuse);
    if (RwStreamWriteChunkHeader(stream, rwID_MATERIAL,
                                 static_cast<RwUInt32>(RpMaterialStreamGetSize(material))) == nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, kRecordSize) == nullptr ||
        RwStreamWrite(stream, record, kRecordSize) == nullptr)
        return nullptr;
    // The TEXTURE chunk is present exactly when the textured word was written as 1, which is what
    // the reader goes by.
    if (texture && RwTextureStreamWrite(texture, stream) == nullptr)
        return nullptr;
    if (_rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSMATERIAL), stream, material) ==
        nullptr)
        return nullptr;
    return material;
}

RpMaterialList* _rpMaterialListStreamRead(RwStream* stream, RpMaterialList* list)
{
    static const char* const kFunction = "_rpMaterialListStreamRead";
    _rpMaterialListInitialize(list);
    RwUInt32 structSize = 0;
    if (ChunkFindCheckedStruct(kFunction, stream, 0, &structSize) == nullptr)
        return nullptr;
    RwInt32 count = 0;
    if (RwStreamReadInt32(stream, &count, sizeof count) == nullptr)
        return nullptr;
    // Worked out in 64 bits so that a large count cannot wrap: 3 slots need 4 + 12 = 16 bytes. A
    // negative count is taken as 0 here and refused just below.
    uint64_t needed = 4 + 4 * static_cast<uint64_t>(count < 0 ? 0 : count);
    if (count < 0 || needed > structSize)
    {
        _rwErrorReport(kFunction, 0, E_RW_READ, "%d material slots in a block of %u bytes",
                       static_cast<int>(count), static_cast<unsigned>(structSize));
        return nullptr;
    }
    // The slot table is read in growing blocks before any slot is reserved,
    // so a count the stream cannot hold ends in a short read instead of a
    // reservation sized by the count alone.
    RwInt32* table = nullptr;
    for (RwInt32 done = 0; done < count;)
    {
        // The first block has at most 1024 slots, later ones as many as are already read: 5000
        // slots arrive as 1024, 1024, 2048 and 904.
        const RwInt32 block = std::min(count - done, std::max<RwInt32>(done, kSlotBlock));
        auto* grown =
            static_cast<RwInt32*>(RwRealloc(table, sizeof(RwInt32) * static_cast<size_t>(done + block)));
        // The result is kept apart from table until it is known to be non-null, so the failure
        // path still has the old block to free.
        if (grown == nullptr)
        {
            _rwErrorReport(kFunction, 0, E_RW_NOMEM, "%d material slots", static_cast<int>(count));
            return FailList(list, table);
        }
        table = grown;
        if (RwStreamReadInt32(stream, table + done, static_cast<RwUInt32>(block) * 4) == nullptr)
            return FailList(list, table);
        done += block;
    }
    if (count > 0 && _rpMaterialListSetSize(list, count) == nullptr)
    {
        _rwErrorReport(kFunction, 0, E_RW_NOMEM, "%d material slots", static_cast<int>(count));
        return FailList(list, table);
    }
    // Cannot wrap, since needed was checked against structSize. Skipping the surplus puts the
    // stream at the first MATERIAL chunk.
    RwUInt32 rest = structSize - static_cast<RwUInt32>(needed);
    if (rest > 0 && RwStreamSkip(stream, rest) == nullptr)
        return FailList(list, table);

    for (RwInt32 i = 0; i < count; ++i)
    {
        RpMaterial* material = nullptr;
        // Any negative entry, not just -1, means that a MATERIAL chunk for this slot follows in
        // the stream.
        if (table[i] < 0)
        {
            if (!ChunkFindVersioned(kFunction, stream, rwID_MATERIAL, nullptr))
                return FailList(list, table);
            material = RpMaterialStreamRead(stream);
            if (material == nullptr)
                return FailList(list, table);
        }
        else if (table[i] < i)
        {
            // Slots below i are already filled, so a chain resolves by itself: with entries -1,
            // -1, 0, 2 slot 3 takes slot 2's material, which is slot 0's. The added reference
            // balances the release after the append.
            material = RpMaterialAddRef(_rpMaterialListGetMaterial(list, table[i]));
        }
        else
        {
            _rwErrorReport(kFunction, 0, E_RW_READ, "material slot %d names slot %d", static_cast<int>(i),
                           static_cast<int>(table[i]));
            return FailList(list, table);
        }
        RwInt32 slot = _rpMaterialListAppendMaterial(list, material);
        // Either branch left one reference with this function. It is given up before the slot is
        // tested, so a failed append does not leak it.
        RpMaterialDestroy(material);
        if (slot < 0)
            return FailList(list, table);
    }
    RwFree(table);
    return list;
}

RwInt32 _rpMaterialListStreamGetSize(const RpMaterialList* list)
{
    RwInt32 count = _rpMaterialListGetNumMaterials(list);
    // 16 is the STRUCT header (12) and the count (4); each slot adds a 4-byte entry.
    RwInt32 size = 16 + 4 * count;
    for (RwInt32 i = 0; i < count; ++i)
    {
        // Shared materials count once, as in the writer: A, B, A, A adds two materials to 16 + 16
        // bytes.
        if (EarlierSlot(list, i) < 0)
            size += static_cast<RwInt32>(rwCHUNKHEADERSIZE) + RpMaterialStreamGetSize(list->materials[i]);
    }
    return size;
}

const RpMaterialList* _rpMaterialListStreamWrite(const RpMaterialList* list, RwStream* stream)
{
    RwInt32 count = _rpMaterialListGetNumMaterials(list);
    if (RwStreamWriteChunkHeader(stream, rwID_MATERIALLIST,
                                 static_cast<RwUInt32>(_rpMaterialListStreamGetSize(list))) == nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, 4 + 4 * static_cast<RwUInt32>(count)) == nullptr ||
        RwStreamWriteInt32(stream, &count, 4) == nullptr)
        return nullptr;
    // The whole table goes out before the first material, because the reader loads it completely
    // before it looks for a MATERIAL chunk.
    for (RwInt32 i = 0; i < count; ++i)
    {
        RwInt32 entry = EarlierSlot(list, i);
        if (RwStreamWriteInt32(stream, &entry, 4) == nullptr)
            return nullptr;
    }
    for (RwInt32 i = 0; i < count; ++i)
    {
        // Must select the same slots as the table above, those with entry -1, or the reader would
        // pair materials with the wrong slots.
        if (EarlierSlot(list, i) < 0 && RpMaterialStreamWrite(list->materials[i], stream) == nullptr)
            return nullptr;
    }
    return list;
}
