/*
 * Reads and writes single textures and whole texture dictionaries. A single texture is stored as a
 * word of filter and addressing modes, two names and plug-in data, and reading it looks the image
 * up by name through RwTextureRead. A dictionary stores its textures themselves, each as a native
 * chunk followed by plug-in data. Each writer puts a total size in the chunk header before the
 * content, so the size functions must match the writers term by term.
 */
#include "assets/texture_stream.h"

#include <cstring>

#include "assets/chunk_stream.h"
#include "assets/extension_chunks.h"
#include "assets/native_texture.h"
#include "assets/string_stream.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_stream.h"
#include "platform/kit/rw_texture.h"

namespace
{

// Lies above the 16 bits used by the modes. It is set to turn automatic mip-maps off, so a word
// without it allows them.
constexpr RwUInt32 kNoAutoMipmapBit = 0x10000;
constexpr RwUInt32 kNameBufferSize = 128;

// The kit's mip-mapping switches, restored when the guard goes.
class MipmapSwitches
{
public:
    // Takes the current values on construction, so the guard must exist before the switches are
    // changed.
    MipmapSwitches() : m_Mipmapping(RwTextureGetMipmapping()), m_Auto(RwTextureGetAutoMipmapping()) {}
    ~MipmapSwitches()
    {
        RwTextureSetMipmapping(m_Mipmapping);
        RwTextureSetAutoMipmapping(m_Auto);
    }
    // A copy would put the old values back a second time, at the end of its own life.
    MipmapSwitches(const MipmapSwitches&) = delete;
    MipmapSwitches& operator=(const MipmapSwitches&) = delete;

private:
    RwBool m_Mipmapping;
    RwBool m_Auto;
};

// Packs the filter into bits 0 to 7, U into 8 to 11 and V into 12 to 15: filter 6 with U and V
// both 1 gives 0x1106, or 0x11106 with the bit that turns automatic mip-maps off. A texture
// without a raster leaves that bit clear.
RwUInt32 FilterAddressingWord(const RwTexture* texture)
{
    RwUInt32 word = (static_cast<RwUInt32>(RwTextureGetFilterMode(texture)) & 0xFF) |
                    (static_cast<RwUInt32>(RwTextureGetAddressingU(texture)) & 0xF) << 8 |
                    (static_cast<RwUInt32>(RwTextureGetAddressingV(texture)) & 0xF) << 12;
    RwRaster* raster = RwTextureGetRaster(texture);
    if (raster && (RwRasterGetFormat(raster) & rwRASTERFORMATAUTOMIPMAP) == 0)
        word |= kNoAutoMipmapBit;
    return word;
}

// Reads the 4-byte STRUCT word of a TEXTURE (shorter STRUCTs fill its low
// bytes, longer ones have their rest skipped).
bool ReadWord(const RwChar* function, RwStream* stream, RwUInt32* word, RwUInt32* structSize)
{
    RwUInt8 bytes[4];
    if (ChunkReadStruct(function, stream, bytes, sizeof bytes, structSize) == nullptr)
        return false;
    *word = ChunkGetU32(bytes);
    return true;
}

// The data argument points to the caller's write position, which moves on by one with each
// texture. The array must have been sized from CountTextures beforehand.
void CollectTexture(RwTexture* texture, void* data)
{
    auto* list = static_cast<RwTexture***>(data);
    *(*list)++ = texture;
}

RwInt32 CountTextures(const RwTexDictionary* dict)
{
    RwInt32 count = 0;
    RwTexDictionaryForAllTextures(
        dict,
        [](RwTexture* texture, void* data)
        {
            ++*static_cast<RwInt32*>(data);
            // Returning the texture keeps the enumeration going; null would end it early and give
            // too small a count.
            return texture;
        },
        &count);
    return count;
}

// Returns null so that a reader can clean up and fail in a single statement.
RwTexDictionary* FailDictionary(RwTexDictionary* dict)
{
    RwTexDictionaryDestroy(dict);
    return nullptr;
}

} // namespace

textureChunkInfo* _rwTextureChunkInfoRead(RwStream* stream, textureChunkInfo* info, RwInt32* bytesRead)
{
    RwUInt32 word = 0;
    RwUInt32 structSize = 0;
    if (!ReadWord("_rwTextureChunkInfoRead", stream, &word, &structSize))
        return nullptr;
    // Undoes the packing of FilterAddressingWord. A V mode of 0 is reported as it stands, without
    // the fallback to U that RwTextureStreamRead applies.
    info->filtering = static_cast<RwInt32>(word & 0xFF);
    info->addressingU = static_cast<RwInt32>((word >> 8) & 0xF);
    info->addressingV = static_cast<RwInt32>((word >> 12) & 0xF);
    // Counts the STRUCT header too, so a 4-byte STRUCT reports 16.
    if (bytesRead)
        *bytesRead = static_cast<RwInt32>(structSize + rwCHUNKHEADERSIZE);
    return info;
}

RwTexture* RwTextureStreamRead(RwStream* stream)
{
    static const char* const kFunction = "RwTextureStreamRead";
    RwUInt32 word = 0;
    RwUInt32 structSize = 0;
    if (!ReadWord(kFunction, stream, &word, &structSize))
        return nullptr;
    // A word with no V mode uses the U mode for both: 0x0106 becomes 0x1106.
    if ((word & 0xF000) == 0)
        word |= (word & 0x0F00) << 4;

    RwTexture* texture = nullptr;
    {
        // The guard lives in this inner block, so the switches are back before the plug-in data is
        // read and on each early return.
        MipmapSwitches saved;
        RwUInt32 filter = word & 0xFF;
        // Relies on the mip-mapping filter modes lying next to each other in the enumeration,
        // between these two.
        bool mipmapped = filter >= rwFILTERMIPNEAREST && filter <= rwFILTERLINEARMIPLINEAR;
        RwTextureSetMipmapping(mipmapped);
        RwTextureSetAutoMipmapping(mipmapped && (word & kNoAutoMipmapBit) == 0);

        RwChar name[kNameBufferSize];
        RwChar mask[kNameBufferSize];
        // Name and then mask, the order in which they are written. A text too long for its buffer
        // fails the whole read.
        if (_rwStringStreamFindAndRead(name, sizeof name, stream) == nullptr ||
            _rwStringStreamFindAndRead(mask, sizeof mask, stream) == nullptr)
            return nullptr;
        // Cuts both texts to the length a texture name may have, terminator included.
        name[rwTEXTUREBASENAMELENGTH - 1] = '\0';
        mask[rwTEXTUREBASENAMELENGTH - 1] = '\0';

        texture = RwTextureRead(name, mask);
        if (texture == nullptr)
        {
            RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, kFunction, "texture not found");
            // The texture's extension is still in the stream. Skipping it lets a caller go on with
            // what follows even though this texture was not found.
            _rwPluginRegistrySkipDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSTEXTURE), stream);
            return nullptr;
        }
        // A count of 1 means nobody else holds the texture. One that is already shared keeps its
        // modes, since changing them would affect its other users.
        if (RwTextureGetRefCount(texture) == 1)
        {
            RwTextureSetFilterMode(texture, static_cast<RwTextureFilterMode>(word & 0xFF));
            RwTextureSetAddressingU(texture, static_cast<RwTextureAddressMode>((word >> 8) & 0xF));
            RwTextureSetAddressingV(texture, static_cast<RwTextureAddressMode>((word >> 12) & 0xF));
        }
    }
    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSTEXTURE), stream, texture) ==
        nullptr)
    {
        RwTextureDestroy(texture);
        return nullptr;
    }
    return texture;
}

RwInt32 RwTextureStreamGetSize(const RwTexture* texture)
{
    // The 16 is the STRUCT header and its 4-byte word, and each 12 is a chunk header. A 5-letter
    // name with no mask gives 16 + 20 + 16 + 12 = 64 plus the plug-in data. The TEXTURE header
    // itself is not counted.
    return 16 + (12 + _rwStringStreamGetSize(RwTextureGetName(texture))) +
           (12 + _rwStringStreamGetSize(RwTextureGetMaskName(texture))) +
           (12 + _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSTEXTURE), texture));
}

RwTexture* RwTextureStreamWrite(RwTexture* texture, RwStream* stream)
{
    RwUInt32 word = FilterAddressingWord(texture);
    if (RwStreamWriteChunkHeader(stream, rwID_TEXTURE,
                                 static_cast<RwUInt32>(RwTextureStreamGetSize(texture))) == nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, 4) == nullptr ||
        RwStreamWriteUInt32(stream, &word, 4) == nullptr ||
        _rwStringStreamWrite(RwTextureGetName(texture), stream) == nullptr ||
        _rwStringStreamWrite(RwTextureGetMaskName(texture), stream) == nullptr ||
        _rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSTEXTURE), stream, texture) ==
            nullptr)
        return nullptr;
    return texture;
}

RwTexDictionary* RwTexDictionaryStreamRead(RwStream* stream)
{
    static const char* const kFunction = "RwTexDictionaryStreamRead";
    RwUInt32 count = 0;
    RwUInt32 structSize = 0;
    // Here the whole word is the number of textures.
    if (!ReadWord(kFunction, stream, &count, &structSize))
        return nullptr;
    RwTexDictionary* dict = RwTexDictionaryCreate();
    if (dict == nullptr)
        return nullptr;
    const RwPluginRegistry* textures = _rwPluginRegistryGet(rwPLUGINCLASSTEXTURE);
    for (RwUInt32 i = 0; i < count; ++i)
    {
        RwUInt32 length = 0;
        if (!ChunkFindVersioned(kFunction, stream, rwID_NATIVETEXTURE, &length))
            return FailDictionary(dict);
        // Marks the start of the payload, so that what the native and plug-in readers used can be
        // compared with the chunk's length.
        RwUInt32 start = _rwStreamGetPosition(stream);
        RwTexture* texture = nullptr;
        if (!_rwD3D8NativeTextureRead(stream, &texture, static_cast<RwInt32>(length)) || texture == nullptr)
            return FailDictionary(dict);
        if (_rwPluginRegistryReadDataChunks(textures, stream, texture) == nullptr)
        {
            // The texture is not in the dictionary yet and has to be destroyed by itself. Once it
            // has been added, FailDictionary alone is enough.
            RwTextureDestroy(texture);
            return FailDictionary(dict);
        }
        RwTexDictionaryAddTexture(dict, texture);
        RwUInt32 consumed = _rwStreamGetPosition(stream) - start;
        // Tested before the subtraction below, which is unsigned and would wrap. With a length of
        // 1000 and 960 bytes used, the remaining 40 are skipped so that the next search starts
        // behind this chunk.
        if (consumed > length)
        {
            _rwErrorReport(kFunction, 0, E_RW_READ, "texture \"%s\" overran its chunk of %u bytes",
                           RwTextureGetName(texture), static_cast<unsigned>(length));
            return FailDictionary(dict);
        }
        if (consumed < length && RwStreamSkip(stream, length - consumed) == nullptr)
            return FailDictionary(dict);
    }
    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSTEXDICTIONARY), stream, dict) ==
        nullptr)
        return FailDictionary(dict);
    return dict;
}

RwInt32 RwTexDictionaryStreamGetSize(const RwTexDictionary* dict)
{
    // Carries the running total through the callback. It starts at 16, the STRUCT header and the
    // word with the count.
    struct Sum
    {
        RwInt32 size;
        bool ok;
    } sum = {16, true};
    RwTexDictionaryForAllTextures(
        dict,
        [](RwTexture* texture, void* data) -> RwTexture*
        {
            auto* total = static_cast<Sum*>(data);
            RwInt32 native = 0;
            if (!_rwD3D8NativeTextureGetSize(&native, texture))
            {
                // Null ends the enumeration at the first texture that cannot be sized, and ok
                // tells that apart from a normal end.
                total->ok = false;
                return nullptr;
            }
            // The first 12 is the header of the texture's chunk and the second that of its
            // extension.
            total->size += 12 + native + 12 +
                           _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSTEXTURE), texture);
            return texture;
        },
        &sum);
    // 0 can stand for failure because even an empty dictionary takes at least 16 + 12 = 28 bytes.
    if (!sum.ok)
        return 0;
    return sum.size + 12 + _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSTEXDICTIONARY), dict);
}

RwTexDictionary* RwTexDictionaryStreamWrite(RwTexDictionary* dict, RwStream* stream)
{
    static const char* const kFunction = "RwTexDictionaryStreamWrite";
    // Sizing comes before any output, so a dictionary that cannot be sized leaves the stream
    // untouched.
    RwInt32 size = RwTexDictionaryStreamGetSize(dict);
    if (size == 0)
    {
        _rwErrorReport(kFunction, 0, E_RW_BADPARAM, "a texture cannot be sized");
        return nullptr;
    }
    RwInt32 count = CountTextures(dict);
    // The extra element keeps the request above zero bytes for an empty dictionary.
    auto** textures = static_cast<RwTexture**>(RwMalloc(sizeof(RwTexture*) * static_cast<size_t>(count + 1)));
    if (textures == nullptr)
    {
        _rwErrorReport(kFunction, 0, E_RW_NOMEM, "%d textures", static_cast<int>(count));
        return nullptr;
    }
    RwTexture** fill = textures;
    RwTexDictionaryForAllTextures(
        dict,
        [](RwTexture* texture, void* data)
        {
            CollectTexture(texture, data);
            return texture;
        },
        &fill);

    RwUInt32 numTextures = static_cast<RwUInt32>(count);
    bool ok = RwStreamWriteChunkHeader(stream, rwID_TEXDICTIONARY, static_cast<RwUInt32>(size)) != nullptr &&
              RwStreamWriteChunkHeader(stream, rwID_STRUCT, 4) != nullptr &&
              RwStreamWriteUInt32(stream, &numTextures, 4) != nullptr;
    const RwPluginRegistry* registry = _rwPluginRegistryGet(rwPLUGINCLASSTEXTURE);
    // Goes from the last collected texture to the first, so the stream holds them in the reverse
    // of the enumeration order. Turning the loop round would change the order in the file.
    for (RwInt32 i = count - 1; ok && i >= 0; --i)
    {
        RwTexture* texture = textures[i];
        RwInt32 native = 0;
        _rwD3D8NativeTextureGetSize(&native, texture);
        // The same terms RwTexDictionaryStreamGetSize adds for a texture, less the 12 of this
        // chunk's own header.
        RwUInt32 chunkSize = static_cast<RwUInt32>(native + 12 + _rwPluginRegistryGetSize(registry, texture));
        ok = RwStreamWriteChunkHeader(stream, rwID_NATIVETEXTURE, chunkSize) != nullptr &&
             _rwD3D8NativeTextureWrite(stream, texture, native) != nullptr &&
             _rwPluginRegistryWriteDataChunks(registry, stream, texture) != nullptr;
    }
    // Freed before the outcome is tested, so success and failure share one release. The extension
    // below needs just the dictionary.
    RwFree(textures);
    if (!ok || _rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSTEXDICTIONARY), stream,
                                                dict) == nullptr)
        return nullptr;
    return dict;
}
