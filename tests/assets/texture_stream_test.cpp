/*
 * Checks texture dictionaries, the native textures in them and references to textures by name.
 * MakeTexture fills every level and palette with a known pattern, WriteDictionary and
 * ReadDictionary carry a dictionary through memory, and ExpectSameTexture compares the result.
 * Layout tests look at fixed offsets, while OneTextureDictionary builds small files by hand so
 * that single fields can be made wrong. Failed reads must return null and leave the count of live
 * allocations unchanged. The last test repeats this with random damage to a good file.
 */
#include "assets/texture_stream.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "assets/chunk_stream.h"
#include "assets/native_texture.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

// One kind of raster to build. The compression is 0 for plain pixels; other values go to
// _rwD3D8RasterMakeCompressed.
struct TextureSpec
{
    const char* name;
    RwInt32 format;
    int width;
    int height;
    int depth;
    int compression;
};

// Covers plain, palette and compressed rasters, with and without mip levels. Widths such as 5 and
// 6 give rows that are not a power of two.
const TextureSpec kSpecs[] = {
    {"argb", rwRASTERFORMAT8888, 64, 64, 32, 0},
    {"rgb565mips", rwRASTERFORMAT565 | rwRASTERFORMATMIPMAP, 16, 8, 16, 0},
    {"lum", rwRASTERFORMATLUM8, 5, 3, 8, 0},
    {"xrgb", rwRASTERFORMAT888 | rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP, 8, 8, 32, 0},
    {"pal8", rwRASTERFORMATPAL8 | rwRASTERFORMAT8888, 8, 4, 8, 0},
    {"pal4", rwRASTERFORMATPAL4 | rwRASTERFORMAT8888, 6, 4, 4, 0},
    {"dxt1", rwRASTERFORMAT565 | rwRASTERFORMATMIPMAP, 8, 8, 16, 1},
    {"dxt5", rwRASTERFORMAT4444, 12, 4, 16, 5},
};

// A texture of the spec with every level and the palette filled with a
// pattern; nullptr when the kit refuses it.
RwTexture* MakeTexture(const TextureSpec& spec)
{
    RwRaster* raster = nullptr;
    if (spec.compression == 0)
    {
        raster = RwRasterCreate(spec.width, spec.height, spec.depth, rwRASTERTYPETEXTURE | spec.format);
    }
    else
    {
        // A compressed raster is created without pixels, because its storage is made by the next
        // call in the compressed format.
        raster = RwRasterCreate(spec.width, spec.height, spec.depth,
                                rwRASTERTYPETEXTURE | rwRASTERDONTALLOCATE | spec.format);
        if (raster && !_rwD3D8RasterMakeCompressed(raster, spec.compression, 1))
            return nullptr;
    }
    if (raster == nullptr)
        return nullptr;
    // The lock yields null for a raster without a palette, which skips this block for the other
    // formats.
    if (RwUInt8* palette = RwRasterLockPalette(raster, rwRASTERLOCKWRITE))
    {
        // An entry has 4 bytes, so 16 entries fill 64 bytes and 256 fill 1024, the same sizes
        // ExpectSameTexture compares.
        int entries = (spec.format & rwRASTERFORMATPAL4) ? 16 : 256;
        for (int i = 0; i < entries * 4; ++i)
            palette[i] = static_cast<RwUInt8>(255 - i);
        RwRasterUnlockPalette(raster);
    }
    for (int level = 0; level < RwRasterGetNumLevels(raster); ++level)
    {
        RwUInt8* pixels = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
        // Each level halves the height but keeps at least one row: 8 rows become 4, 2 and 1.
        int rows = std::max(1, spec.height >> level);
        if (spec.compression)
            rows = (rows + 3) / 4;
        // The stride is asked for while the level is locked, so it belongs to this level and not
        // to the largest one.
        size_t bytes = static_cast<size_t>(RwRasterGetStride(raster)) * rows;
        for (size_t i = 0; i < bytes; ++i)
            pixels[i] = static_cast<RwUInt8>(i * 7 + level);
        RwRasterUnlock(raster);
    }
    RwTexture* texture = RwTextureCreate(raster);
    // The names, filter and addressing differ from each other, so a field stored in the wrong
    // place would be noticed. U is clamped and V mirrored for the same reason.
    RwTextureSetName(texture, spec.name);
    RwTextureSetMaskName(texture, "mask");
    RwTextureSetFilterMode(texture, rwFILTERLINEARMIPLINEAR);
    RwTextureSetAddressingU(texture, rwTEXTUREADDRESSCLAMP);
    RwTextureSetAddressingV(texture, rwTEXTUREADDRESSMIRROR);
    return texture;
}

// Copies one level out, with rows counted as in MakeTexture. The copy is taken before the unlock,
// because the pixel pointer is good only while the lock is held.
std::vector<uint8_t> LevelBytes(RwRaster* raster, int level)
{
    RwUInt8* pixels = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKREAD);
    int rows = std::max(1, RwRasterGetHeight(raster) >> level);
    if (_rwD3D8RasterGetCompression(raster))
        rows = (rows + 3) / 4;
    std::vector<uint8_t> bytes(pixels, pixels + static_cast<size_t>(RwRasterGetStride(raster)) * rows);
    RwRasterUnlock(raster);
    return bytes;
}

// Compares names, sampling state, raster shape, pixels and palette. A failing ASSERT leaves only
// this function, so the calling test goes on with its next texture.
void ExpectSameTexture(RwTexture* want, RwTexture* got)
{
    // Adds the texture's name to each failure below, since one loop checks many textures.
    SCOPED_TRACE(RwTextureGetName(want));
    EXPECT_STREQ(RwTextureGetName(got), RwTextureGetName(want));
    EXPECT_STREQ(RwTextureGetMaskName(got), RwTextureGetMaskName(want));
    EXPECT_EQ(RwTextureGetFilterMode(got), RwTextureGetFilterMode(want));
    EXPECT_EQ(RwTextureGetAddressingU(got), RwTextureGetAddressingU(want));
    EXPECT_EQ(RwTextureGetAddressingV(got), RwTextureGetAddressingV(want));
    RwRaster* a = RwTextureGetRaster(want);
    RwRaster* b = RwTextureGetRaster(got);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(RwRasterGetFormat(b), RwRasterGetFormat(a));
    EXPECT_EQ(RwRasterGetWidth(b), RwRasterGetWidth(a));
    EXPECT_EQ(RwRasterGetHeight(b), RwRasterGetHeight(a));
    EXPECT_EQ(_rwD3D8RasterGetCompression(b), _rwD3D8RasterGetCompression(a));
    // Must hold before the loop, which locks the levels of both rasters by the count of the first.
    ASSERT_EQ(RwRasterGetNumLevels(b), RwRasterGetNumLevels(a));
    for (int level = 0; level < RwRasterGetNumLevels(a); ++level)
        EXPECT_EQ(LevelBytes(b, level), LevelBytes(a, level)) << "level " << level;
    RwUInt8* pa = RwRasterLockPalette(a, rwRASTERLOCKREAD);
    if (pa)
    {
        // 16 or 256 entries of 4 bytes.
        int bytes = (RwRasterGetFormat(a) & rwRASTERFORMATPAL4) ? 64 : 1024;
        // Copied out so that the first palette can be unlocked before the second one is locked.
        std::vector<uint8_t> wantPalette(pa, pa + bytes);
        RwRasterUnlockPalette(a);
        RwUInt8* pb = RwRasterLockPalette(b, rwRASTERLOCKREAD);
        ASSERT_NE(pb, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(pb, pb + bytes), wantPalette);
        RwRasterUnlockPalette(b);
    }
}

// Collects the textures in the order the dictionary lists them. The round trip compares the two
// lists by position, so writer and reader have to keep that order. The pointers stay owned by the
// dictionary.
std::vector<RwTexture*> TexturesOf(RwTexDictionary* dict)
{
    std::vector<RwTexture*> textures;
    RwTexDictionaryForAllTextures(
        dict,
        [](RwTexture* texture, void* data)
        {
            static_cast<std::vector<RwTexture*>*>(data)->push_back(texture);
            // Returning the texture keeps the walk going; null would end it.
            return texture;
        },
        &textures);
    return textures;
}

// Returns the whole chunk with its 12-byte header.
std::vector<uint8_t> WriteDictionary(RwTexDictionary* dict)
{
    WriteStream out;
    EXPECT_NE(RwTexDictionaryStreamWrite(dict, out), nullptr);
    return out.Finish();
}

// The dictionary reader starts behind the chunk header, so the header is searched for and consumed
// first. Files built by hand further down leave it out and go to the reader directly.
RwTexDictionary* ReadDictionary(const std::vector<uint8_t>& bytes)
{
    ReadStream in(bytes);
    if (!RwStreamFindChunk(in, rwID_TEXDICTIONARY, nullptr, nullptr))
        return nullptr;
    return RwTexDictionaryStreamRead(in);
}

class AssetsTextureStreamTest : public AssetEngineTest
{
};

TEST_F(AssetsTextureStreamTest, DictionaryOfEveryStoredFormatRoundTrips)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    for (const TextureSpec& spec : kSpecs)
    {
        RwTexture* texture = MakeTexture(spec);
        ASSERT_NE(texture, nullptr) << spec.name;
        RwTexDictionaryAddTexture(dict, texture);
    }
    std::vector<uint8_t> bytes = WriteDictionary(dict);
    // The reported size leaves out the dictionary's own 12-byte header.
    ASSERT_EQ(bytes.size(), 12u + RwTexDictionaryStreamGetSize(dict));
    RwTexDictionary* back = ReadDictionary(bytes);
    ASSERT_NE(back, nullptr);
    std::vector<RwTexture*> want = TexturesOf(dict);
    std::vector<RwTexture*> got = TexturesOf(back);
    // An ASSERT, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ExpectSameTexture(want[i], got[i]);
    RwTexDictionaryDestroy(back);
    RwTexDictionaryDestroy(dict);
}

TEST_F(AssetsTextureStreamTest, DictionaryBytesFollowTheLayout)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    RwTexture* texture = MakeTexture(kSpecs[0]);
    RwTexDictionaryAddTexture(dict, texture);
    RwInt32 native = 0;
    ASSERT_TRUE(_rwD3D8NativeTextureGetSize(&native, texture));
    // 12 bytes of STRUCT header, an 88-byte record, 4 bytes of level size and 16384 bytes of
    // pixels make 16488.
    EXPECT_EQ(native, 100 + 4 + 64 * 64 * 4);
    // The first 16 are the STRUCT with the texture count. The native texture adds its own header
    // and an empty extension of 12 bytes each, and the dictionary ends with another empty
    // extension.
    EXPECT_EQ(RwTexDictionaryStreamGetSize(dict), 16 + (12 + native + 12) + 12);
    std::vector<uint8_t> bytes = WriteDictionary(dict);
    ASSERT_EQ(bytes.size(), 12u + 16 + 12 + 16488 + 12 + 12);
    EXPECT_EQ(GetU32(bytes, 0), rwID_TEXDICTIONARY);
    EXPECT_EQ(GetU32(bytes, 12), rwID_STRUCT);
    EXPECT_EQ(GetU32(bytes, 24), 1u); // one texture
    EXPECT_EQ(GetU32(bytes, 28), rwID_NATIVETEXTURE);
    // The chunk's length covers the 16488 bytes and the texture's extension header, but not its
    // own header.
    EXPECT_EQ(GetU32(bytes, 32), 16488u + 12);
    EXPECT_EQ(GetU32(bytes, 40), rwID_STRUCT);
    // The size of the native texture includes the STRUCT header, which the STRUCT's own length
    // does not.
    EXPECT_EQ(GetU32(bytes, 44), 16488u - 12);
    // Four headers of 12 bytes and the 4-byte count come before the record.
    const size_t record = 52;
    EXPECT_EQ(GetU32(bytes, record), 8u);          // platform
    // The low byte 6 is the filter, the next four bits 3 are clamp for U and the top four bits 2
    // are mirror for V.
    EXPECT_EQ(GetU32(bytes, record + 4), 0x2306u); // filter, U, V
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[record + 8])), "argb");
    EXPECT_EQ(GetU32(bytes, record + 72), static_cast<uint32_t>(rwRASTERFORMAT8888));
    EXPECT_EQ(GetU32(bytes, record + 80), 64u | 64u << 16);          // width, height
    EXPECT_EQ(GetU32(bytes, record + 84), 32u | 1u << 8 | 4u << 16); // depth, levels, type, none
    // 64 * 64 pixels of 4 bytes.
    EXPECT_EQ(GetU32(bytes, record + 88), 16384u);
    EXPECT_EQ(GetU32(bytes, bytes.size() - 24), rwID_EXTENSION); // the texture's
    EXPECT_EQ(GetU32(bytes, bytes.size() - 12), rwID_EXTENSION); // the dictionary's
    RwTexDictionaryDestroy(dict);
}

TEST_F(AssetsTextureStreamTest, EmptyDictionaryReadsItsExtensionOnly)
{
    Bytes file;
    file.Chunk(rwID_STRUCT, Bytes().U32(0)).Header(rwID_EXTENSION, 0);
    ReadStream in(file.Data());
    RwTexDictionary* dict = RwTexDictionaryStreamRead(in);
    ASSERT_NE(dict, nullptr);
    EXPECT_TRUE(TexturesOf(dict).empty());
    // 16 bytes of STRUCT and 12 of extension are all there is; ending anywhere else would put the
    // caller out of step with the stream.
    EXPECT_EQ(_rwStreamGetPosition(in), file.Size());
    RwTexDictionaryDestroy(dict);
}

// A dictionary file of one 4 x 4 A8R8G8B8 texture, with a hook to spoil its
// record before the pixels.
Bytes OneTextureDictionary(uint32_t platform, uint8_t levels, uint8_t compression, uint32_t levelSize,
                           uint32_t dictCount = 1, const Bytes& textureExtension = Bytes(), uint8_t type = 4)
{
    Bytes record;
    // The name takes all 32 bytes of its field with no zero at the end, while the mask name is one
    // letter padded to 32.
    record.U32(platform).U32(0x1102).Text(std::string(32, 'A')).Text("m").Zeros(31);
    record.U32(rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP).U32(1).U16(4).U16(4);
    record.U8(32).U8(levels).U8(type).U8(compression);
    // Every level gets the same size word and as many zero bytes. A first level of 4 x 4 pixels
    // needs 64, so with two levels the second, 2 x 2, is stored with 64 where 16 is right.
    for (int level = 0; level < levels; ++level)
        record.U32(levelSize).Zeros(levelSize);
    Bytes native;
    native.Chunk(rwID_STRUCT, record).Chunk(rwID_EXTENSION, textureExtension);
    Bytes file;
    // The count is written as given, while exactly one texture follows.
    file.Chunk(rwID_STRUCT, Bytes().U32(dictCount))
        .Chunk(rwID_NATIVETEXTURE, native)
        .Header(rwID_EXTENSION, 0);
    return file;
}

TEST_F(AssetsTextureStreamTest, StoredNamesAreCutTo31Characters)
{
    // The name field holds 32 letters and no terminator.
    Bytes file = OneTextureDictionary(8, 1, 0, 64);
    ReadStream in(file.Data());
    RwTexDictionary* dict = RwTexDictionaryStreamRead(in);
    ASSERT_NE(dict, nullptr);
    RwTexture* texture = TexturesOf(dict).at(0);
    // One of the 32 characters gives way to the terminator.
    EXPECT_EQ(std::string(RwTextureGetName(texture)).size(), 31u);
    RwTexDictionaryDestroy(dict);
}

TEST_F(AssetsTextureStreamTest, BadNativeTexturesFailTheDictionaryWithoutLeaks)
{
    struct Case
    {
        const char* name;
        Bytes file;
    };
    Bytes truncated = OneTextureDictionary(8, 1, 0, 64);
    // The last 24 bytes are the two extension headers, so cutting 40 also takes 16 bytes of
    // pixels.
    std::vector<uint8_t> cut(truncated.Data().begin(), truncated.Data().end() - 40);
    // Each file differs from the readable one in StoredNamesAreCutTo31Characters by a field or
    // two. A 4 x 4 raster has at most 3 levels, so 4 are too many. With a count of 2 the reader
    // meets the dictionary's extension where a second texture should be. The header 0x999 claims 8
    // bytes that its extension doesn't hold.
    const Case cases[] = {
        {"platform 9", OneTextureDictionary(9, 1, 0, 64)},
        {"compression 6", OneTextureDictionary(8, 1, 6, 64)},
        {"more levels than the raster", OneTextureDictionary(8, 4, 0, 64)},
        {"mip level of the wrong size", OneTextureDictionary(8, 2, 0, 64)},
        {"wrong level size", OneTextureDictionary(8, 1, 0, 60)},
        {"second texture missing", OneTextureDictionary(8, 1, 0, 64, 2)},
        {"cut short", Bytes().Raw(cut.data(), cut.size())},
        {"texture extension that overruns", OneTextureDictionary(8, 1, 0, 64, 1, Bytes().Header(0x999, 8))},
        {"raster type that allocates nothing", OneTextureDictionary(8, 0, 0, 64, 1, Bytes(), 4 | 0x80)},
        {"raster type with pixels but a flag", OneTextureDictionary(8, 1, 0, 64, 1, Bytes(), 4 | 0x80)},
    };
    for (const Case& c : cases)
    {
        ReadStream in(c.file.Data());
        // Taken after the stream is open, so only the reader's own memory is compared.
        size_t before = LiveAllocations();
        EXPECT_EQ(RwTexDictionaryStreamRead(in), nullptr) << c.name;
        EXPECT_EQ(LiveAllocations(), before) << c.name;
    }
}

TEST_F(AssetsTextureStreamTest, TextureReferenceTakesTheDictionaryTexture)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    RwTexture* known = MakeTexture(kSpecs[0]);
    // Set to something other than the reference asks for, to show that a texture found in the
    // dictionary keeps its own settings.
    RwTextureSetFilterMode(known, rwFILTERNEAREST);
    RwTexDictionaryAddTexture(dict, known);
    RwTexDictionarySetCurrent(dict);
    // These two switches are global; a read has to leave them as it found them, which is checked
    // below.
    RwTextureSetMipmapping(0);
    RwTextureSetAutoMipmapping(1);

    Bytes file;
    file.Chunk(rwID_STRUCT, Bytes().U32(0x00010104))
        .Chunk(rwID_STRING, Bytes().Text("ARGB").Zeros(4))
        .Chunk(rwID_STRING, Bytes().Zeros(4))
        .Chunk(rwID_EXTENSION, Bytes().Chunk(0x999, Bytes().U32(1)));
    ReadStream in(file.Data());
    RwTexture* texture = RwTextureStreamRead(in);
    EXPECT_EQ(texture, known);
    // One reference belongs to the dictionary and one to the caller of the read.
    EXPECT_EQ(RwTextureGetRefCount(known), 2);
    EXPECT_EQ(RwTextureGetFilterMode(known), rwFILTERNEAREST);
    EXPECT_FALSE(RwTextureGetMipmapping());
    EXPECT_TRUE(RwTextureGetAutoMipmapping());
    EXPECT_EQ(_rwStreamGetPosition(in), file.Size());
    // Gives back the reference from the read; the texture itself lives on in the dictionary.
    RwTextureDestroy(texture);
    // The dictionary must stop being the current one before it is destroyed, or later lookups
    // would use a dead pointer.
    RwTexDictionarySetCurrent(nullptr);
    RwTexDictionaryDestroy(dict);
}

TEST_F(AssetsTextureStreamTest, MissingTextureSkipsItsExtension)
{
    Bytes file;
    file.Chunk(rwID_STRUCT, Bytes().U16(0x0102)) // a short STRUCT fills the low bytes
        .Chunk(rwID_STRING, Bytes().Text("nosuchimage").Zeros(1))
        .Chunk(rwID_STRING, Bytes().Zeros(4))
        .Chunk(rwID_EXTENSION, Bytes().Chunk(0x999, Bytes().U32(1)))
        .U32(0xABCD);
    ReadStream in(file.Data());
    size_t before = LiveAllocations();
    EXPECT_EQ(RwTextureStreamRead(in), nullptr);
    // Stops just before the trailing 0xABCD: even with no texture found, the names and the
    // extension are consumed, so that the next read starts at the right place.
    EXPECT_EQ(_rwStreamGetPosition(in), file.Size() - 4);
    EXPECT_EQ(LiveAllocations(), before);

    ReadStream info(file.Data());
    textureChunkInfo unpacked{};
    RwInt32 bytesRead = 0;
    ASSERT_NE(_rwTextureChunkInfoRead(info, &unpacked, &bytesRead), nullptr);
    // The two bytes give 0x0102: filter 2 in the low byte and addressing 1 for U above it.
    EXPECT_EQ(unpacked.filtering, rwFILTERLINEAR);
    EXPECT_EQ(unpacked.addressingU, rwTEXTUREADDRESSWRAP);
    // 12 bytes of header and the 2 bytes that the STRUCT really holds, not the 4 of a full word.
    EXPECT_EQ(bytesRead, 14);
}

TEST_F(AssetsTextureStreamTest, TextureReferenceWritesItsWordNamesAndSize)
{
    RwTexture* texture = MakeTexture(kSpecs[0]);
    RwTextureSetName(texture, "abcd");
    RwTextureSetMaskName(texture, "");
    // 16 for the STRUCT with its word, 20 for "abcd" padded to 8 behind a header, 16 for the empty
    // mask padded to 4, and 12 for an empty extension: 64 in all.
    EXPECT_EQ(RwTextureStreamGetSize(texture), 16 + 20 + 16 + 12);
    WriteStream out;
    ASSERT_NE(RwTextureStreamWrite(texture, out), nullptr);
    std::vector<uint8_t> bytes = out.Finish();
    ASSERT_EQ(bytes.size(), 12u + 64);
    EXPECT_EQ(GetU32(bytes, 0), rwID_TEXTURE);
    // The word lies behind the headers of the texture and of its STRUCT, 12 bytes each.
    EXPECT_EQ(GetU32(bytes, 24), 0x12306u); // no automatic mip levels: bit 16
    RwTextureDestroy(texture);
}

} // namespace

namespace
{

// Spoils bytes of a good dictionary at random (a fixed seed): every read
// ends cleanly and leaves nothing behind.
// A texture whose raster came out as a depth buffer could not be locked,
// drawn or written again.
TEST_F(AssetsTextureStreamTest, TexturesOfAnotherRasterTypeAreRefused)
{
    const Bytes texture = OneTextureDictionary(8, 1, 0, 64);
    // Shows first that the same file with the texture type is accepted, so the refusals below are
    // due to the type.
    ReadStream good(texture.Data());
    RwTexDictionary* read = RwTexDictionaryStreamRead(good);
    ASSERT_NE(read, nullptr);
    RwTexDictionaryDestroy(read);
    for (uint8_t type :
         {rwRASTERTYPENORMAL, rwRASTERTYPEZBUFFER, rwRASTERTYPECAMERA, rwRASTERTYPECAMERATEXTURE})
    {
        // With 0 levels the file holds no pixel data, so a wrong level size can't be what stops
        // the read.
        for (uint8_t levels : {0, 1})
        {
            const Bytes file = OneTextureDictionary(8, levels, 0, 64, 1, Bytes(), type);
            ReadStream in(file.Data());
            const size_t before = LiveAllocations();
            EXPECT_EQ(RwTexDictionaryStreamRead(in), nullptr)
                << "type " << int{type} << ", levels " << int{levels};
            EXPECT_EQ(LiveAllocations(), before) << "type " << int{type};
        }
    }
}

TEST_F(AssetsTextureStreamTest, SpoiledDictionariesNeverCrashOrLeak)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    for (const TextureSpec& spec : kSpecs)
        RwTexDictionaryAddTexture(dict, MakeTexture(spec));
    const std::vector<uint8_t> good = WriteDictionary(dict);
    RwTexDictionaryDestroy(dict);
    // The generator's sequence is fixed by the standard for a given seed, so a failing round
    // number leads back to the same bytes.
    std::mt19937 random(99);
    for (int round = 0; round < 2000; ++round)
    {
        // Starts from the good bytes again, so damage doesn't add up over the rounds.
        std::vector<uint8_t> bytes = good;
        // Spoil the records rather than the pixels: the first 200 bytes of
        // each texture hold its headers.
        int spoils = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < spoils; ++i)
        {
            size_t at = random() % bytes.size();
            // Three draws in four move to the first 120 bytes, which hold the opening headers and
            // the first texture's filter word and names. The others may hit any byte of the file,
            // pixels included.
            if (random() % 4 != 0)
                at = std::min(bytes.size() - 1, static_cast<size_t>(random() % 120));
            bytes[at] = static_cast<uint8_t>(random());
        }
        ReadStream in(bytes);
        size_t before = LiveAllocations();
        // The dictionary's own header may be spoiled too, so not finding the chunk is a valid
        // outcome.
        if (RwStreamFindChunk(in, rwID_TEXDICTIONARY, nullptr, nullptr))
        {
            // Success is allowed as well, for example when only a pixel changed; what was read
            // must then be freed before the count is compared.
            if (RwTexDictionary* read = RwTexDictionaryStreamRead(in))
                RwTexDictionaryDestroy(read);
        }
        EXPECT_EQ(LiveAllocations(), before) << "round " << round;
    }
}

} // namespace
