/*
 * Tests images, textures, texture dictionaries, rasters, render states and the record of draws,
 * with image files built in memory. The fixture brings the engine up, points five of its file
 * functions at a map of names to bytes, and registers the BMP, PNG and TIFF readers. A test puts
 * files in that map and calls the ordinary load functions, which find them through the replaced
 * table. Many tests are about reference counts: textures hold rasters and dictionaries hold
 * textures, so the order of creating, swapping and destroying matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "platform/kit/kit.h"
#include "platform/kit/rw_draw.h"

namespace
{

// An archive stand-in: files served from memory through the kit's file
// functions; names compare case-blind with either separator.
std::map<std::string, std::vector<uint8_t>> g_Files;
// Keys of the files opened successfully, in order. A test clears it and checks that it stays empty
// to prove that nothing was loaded again.
std::vector<std::string> g_Opened;

struct OpenFile
{
    const std::vector<uint8_t>* data;
    size_t position;
};

// Brings a name to the form used as a key in g_Files: upper case with backslashes, so
// "textures/a.bmp" becomes "TEXTURES\A.BMP". Entries must be stored in that form, or no look-up
// will match them.
std::string Key(const char* name)
{
    std::string key;
    for (const char* p = name; *p; ++p)
    {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which a plain char above 127 may become.
        key += *p == '/' ? '\\' : static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    }
    return key;
}

RwBool MemExists(const RwChar* name)
{
    return g_Files.count(Key(name)) != 0;
}

void* MemOpen(const RwChar* name, const RwChar*)
{
    auto it = g_Files.find(Key(name));
    if (it == g_Files.end())
    {
        return nullptr;
    }
    g_Opened.push_back(Key(name));
    // The engine holds this object as its file pointer and MemClose frees it, so a loader that
    // fails to close its file shows up as a leak.
    return new OpenFile{&it->second, 0};
}

int MemClose(void* file)
{
    delete static_cast<OpenFile*>(file);
    return 0;
}

size_t MemRead(void* addr, size_t size, size_t count, void* fptr)
{
    auto* file = static_cast<OpenFile*>(fptr);
    const size_t left = file->data->size() - file->position;
    // Counts whole items as fread does: with 10 bytes left and a size of 4 it delivers 2 items and
    // moves 8 bytes. The test for size 0 avoids a division by zero.
    const size_t items = size == 0 ? 0 : (left / size < count ? left / size : count);
    memcpy(addr, file->data->data() + file->position, items * size);
    file->position += items * size;
    return items;
}

int MemEof(void* fptr)
{
    auto* file = static_cast<OpenFile*>(fptr);
    return file->position >= file->data->size();
}

class KitTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Init, open and start must run in this order, and TearDown undoes them in reverse.
        ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000));
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(RwEngineStart());
        RwFileFunctions* files = RwOsGetFileInterface();
        // Saved after the engine has started, so it holds the table as the engine set it up. Only
        // the five entries below are replaced; the others know nothing of OpenFile, so loading
        // must get by without seeking.
        m_Saved = *files;
        files->rwfexist = MemExists;
        files->rwfopen = MemOpen;
        files->rwfclose = MemClose;
        files->rwfread = MemRead;
        files->rwfeof = MemEof;
        g_Files.clear();
        g_Opened.clear();
        // The order of registration is also the order in which a name without an extension is
        // tried, and one test depends on BMP being first.
        RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
        RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
        RwImageRegisterImageFormat("tif", RtTIFFImageRead, nullptr);
        RwImageSetPath("");
        // With no current dictionary, a texture that is read belongs to the test, which must
        // destroy it.
        RwTexDictionarySetCurrent(nullptr);
    }

    void TearDown() override
    {
        *RwOsGetFileInterface() = m_Saved;
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
    }

    RwFileFunctions m_Saved{};
};

// 2 x 1 BMP (24 bits): red, then a grey of the given level.
std::vector<uint8_t> Bmp(uint8_t grey)
{
    // BMP stores blue, green, red, so 0, 0, 255 is red. Two pixels take 6 bytes, and the last two
    // zeros pad the row to a multiple of 4.
    return kit_test::MakeBmp(2, 1, 24, {}, {0, 0, 255, grey, grey, grey, 0, 0});
}

TEST_F(KitTextureTest, ImagesOfEachKindLoadThroughTheFileFunctions)
{
    g_Files["TEXTURES\\A.BMP"] = Bmp(10);
    g_Files["TEXTURES\\B.PNG"] = kit_test::MakePng(1, 1, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 4});
    g_Files["TEXTURES\\C.TIF"] = kit_test::MakeTiff(1, 1, {9, 8, 7});
    // The path ends in two backslashes and is expected back with one. It is then put in front of
    // the names read below.
    RwImageSetPath("textures\\\\");
    EXPECT_STREQ(RwImageGetPath(), "textures\\");

    RwImage* bmp = RwImageRead("a");
    ASSERT_NE(bmp, nullptr);
    // The 24-bit file becomes a 32-bit image in red, green, blue, alpha order, so byte 4 is the
    // red of the second pixel.
    EXPECT_EQ(bmp->depth, 32);
    EXPECT_EQ(bmp->cpPixels[0], 255);
    EXPECT_EQ(bmp->cpPixels[4], 10);
    RwImageDestroy(bmp);

    RwImage* png = RwImageRead("b.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->cpPixels[3], 4);
    RwImageDestroy(png);

    RwImage* tif = RwImageRead("C");
    ASSERT_NE(tif, nullptr);
    EXPECT_EQ(tif->cpPixels[0], 9);
    RwImageDestroy(tif);

    // Without an extension the formats are tried in registration order.
    g_Files["TEXTURES\\D.PNG"] = g_Files["TEXTURES\\B.PNG"];
    g_Files["TEXTURES\\D.BMP"] = Bmp(20);
    RwImage* first = RwImageRead("d");
    ASSERT_NE(first, nullptr);
    // D.PNG was added first, yet the grey 20 comes from D.BMP: registration decides, not the
    // files.
    EXPECT_EQ(first->cpPixels[4], 20);
    RwImageDestroy(first);

    EXPECT_EQ(RwImageRead("missing"), nullptr);
    // A.BMP exists, but a name that has an extension is not tried with the registered ones.
    EXPECT_EQ(RwImageRead("a.xyz"), nullptr);
}

TEST_F(KitTextureTest, DamagedImageFailsToLoad)
{
    auto bmp = Bmp(10);
    // The file now ends four bytes early. Loading must give null and not an image with part of its
    // pixels unset, and the texture read has to pass that failure on.
    bmp.resize(bmp.size() - 4);
    g_Files["CUT.BMP"] = bmp;
    EXPECT_EQ(RwImageRead("cut.bmp"), nullptr);
    EXPECT_EQ(RwTextureRead("cut", nullptr), nullptr);
}

TEST_F(KitTextureTest, MaskIntensityBecomesAlpha)
{
    g_Files["BALL.BMP"] = Bmp(255);
    // The first mask pixel has three different channels, so taking any one of them, 30 or 90 for
    // instance, might be told apart from the average of 60.
    g_Files["BALLMASK.BMP"] = kit_test::MakeBmp(2, 1, 24, {}, {30, 60, 90, 0, 0, 0, 0, 0});
    RwTexture* texture = RwTextureRead("ball", "ballmask");
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(RwTextureGetName(texture), "ball");
    EXPECT_STREQ(RwTextureGetMaskName(texture), "ballmask");
    RwRaster* raster = RwTextureGetRaster(texture);
    const RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
    ASSERT_NE(p, nullptr);
    // The raster is stored blue, green, red, alpha, so alpha is at byte 3 and red at byte 2,
    // unlike the red-first order of an image.
    EXPECT_EQ(p[3], 60); // (30 + 60 + 90) / 3
    EXPECT_EQ(p[7], 0);
    EXPECT_EQ(p[2], 255); // red stays
    RwRasterUnlock(raster);
    RwTextureDestroy(texture);
}

TEST_F(KitTextureTest, ReadLooksInTheCurrentDictionaryFirstAndJoinsIt)
{
    g_Files["NET.BMP"] = Bmp(1);
    RwTexDictionary* dict = RwTexDictionaryCreate();
    RwTexDictionarySetCurrent(dict);
    RwTexture* first = RwTextureRead("net", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RwTextureGetDictionary(first), dict);
    // The dictionary and the caller share this single reference: joining the dictionary adds none.
    // The second read raises the count to 2, and the destroy below takes it back to 1 for the
    // dictionary to release.
    EXPECT_EQ(RwTextureGetRefCount(first), 1);
    g_Opened.clear();
    RwTexture* again = RwTextureRead("NET", nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(RwTextureGetRefCount(first), 2);
    EXPECT_TRUE(g_Opened.empty());
    EXPECT_EQ(RwTexDictionaryFindNamedTexture(dict, "nEt"), first);
    // A null dictionary finds nothing, even though "net" is in the current one.
    EXPECT_EQ(RwTexDictionaryFindNamedTexture(nullptr, "net"), nullptr);
    RwTextureDestroy(again);

    // Destroying the dictionary destroys each texture once and leaves no
    // current dictionary.
    RwTexDictionaryDestroy(dict);
    EXPECT_EQ(RwTexDictionaryGetCurrent(), nullptr);
}

TEST_F(KitTextureTest, NamesAreCutAt31AndDictionariesIterateSafely)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    // All three textures use this raster. The first takes over the creator's reference and the
    // other two add their own, so the test never destroys it directly.
    RwRaster* shared = RwRasterCreate(16, 4, 16, rwRASTERTYPETEXTURE);
    ASSERT_NE(shared, nullptr);
    const char* names[] = {"BSHIRT", "FSHIRT", "A_VERY_LONG_TEXTURE_NAME_OF_40_CHARACTERS"};
    for (const char* name : names)
    {
        RwTexture* t = RwTextureCreate(shared);
        RwTextureSetName(t, name);
        RwTextureSetFilterMode(t, rwFILTERLINEAR);
        RwTexDictionaryAddTexture(dict, t);
    }
    // The whole name, in lower case, still finds the texture, although only 31 characters of it
    // were kept.
    RwTexture* longName = RwTexDictionaryFindNamedTexture(dict, "a_very_long_texture_name_of_40_characters");
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(strlen(RwTextureGetName(longName)), 31u);
    EXPECT_EQ(RwTextureGetFilterMode(longName), rwFILTERLINEAR);
    EXPECT_EQ(RwTextureGetAddressingU(longName), rwTEXTUREADDRESSWRAP);

    int count = 0;
    RwTexDictionaryForAllTextures(
        dict,
        [](RwTexture* t, void* data) -> RwTexture*
        {
            ++*static_cast<int*>(data);
            // Removing and destroying the texture being visited takes away its link to the next
            // one, so the walk must already know where to go. Returning the texture lets the walk
            // continue, and a count of 3 shows that none was passed over.
            RwTexDictionaryRemoveTexture(t);
            RwTextureDestroy(t);
            return t;
        },
        &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(RwTexDictionaryFindNamedTexture(dict, "BSHIRT"), nullptr);
    // The shared raster went with its last texture (ASan would see a leak or
    // a double release otherwise).
    RwTexDictionaryDestroy(dict);
}

TEST_F(KitTextureTest, ARasterSwappedOutAndBackLivesOnItsHoldersReferences)
{
    // The texture takes over the creator's reference once; a holder that
    // keeps a reference through a swap and gives it back afterwards leaves
    // the raster with the texture alone.
    RwRaster* face = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwRaster* digit = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(digit, nullptr);
    RwTexture* board = RwTextureCreate(face);
    RwTexture* number = RwTextureCreate(digit);
    // Face goes from 1 reference to 2 here. Swapping digit in takes it down to 1, swapping it back
    // makes it 2, and the RwRasterDestroy below gives up the extra one, leaving the texture's own.
    // Without this call the first swap would free face while it is still needed.
    RwRasterAddRef(face);
    RwTextureSetRaster(board, digit);
    EXPECT_EQ(RwRasterGetWidth(face), 4) << "the holder's reference keeps the swapped-out raster";
    RwTextureSetRaster(board, face);
    RwRasterDestroy(face);
    EXPECT_EQ(RwTextureGetRaster(board), face);
    EXPECT_EQ(RwRasterGetWidth(face), 4);
    // Each raster goes with its last texture (ASan sees a leak or a double
    // release otherwise).
    RwTextureDestroy(board);
    RwTextureDestroy(number);
}

TEST_F(KitTextureTest, ARasterWithoutPixelsGoesWithItsTexture)
{
    // The first texture takes over the creator's reference whether or not
    // the raster has pixels yet; a second texture adds one.
    RwRaster* empty =
        RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERDONTALLOCATE | rwRASTERFORMAT8888);
    ASSERT_NE(empty, nullptr);
    RwTexture* first = RwTextureCreate(empty);
    // The count is read from the struct because it is the point of the test: 1 after the first
    // texture, 2 after the second, then 1 again.
    EXPECT_EQ(empty->refCount, 1);
    RwTexture* second = RwTextureCreate(empty);
    EXPECT_EQ(empty->refCount, 2);
    RwTextureDestroy(second);
    EXPECT_EQ(empty->refCount, 1);
    // The raster goes here (ASan sees the leak otherwise).
    RwTextureDestroy(first);
}

TEST_F(KitTextureTest, RasterLocksCheckTheirLevelAndKeepTheFormatWord)
{
    RwRaster* raster =
        RwRasterCreate(8, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP);
    ASSERT_NE(raster, nullptr);
    // The format keeps the mipmap flag but leaves out the raster type passed in the same flags
    // word.
    EXPECT_EQ(RwRasterGetFormat(raster), rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP);
    EXPECT_EQ(RwRasterGetNumLevels(raster), 4); // 8x4, 4x2, 2x1, 1x1
    EXPECT_NE(RwRasterLock(raster, 3, rwRASTERLOCKWRITE), nullptr);
    // A raster has one lock at a time, even for different levels: level 3 is still held here. It
    // must be unlocked before the next check, so that level 4 fails for its number alone.
    EXPECT_EQ(RwRasterLock(raster, 0, rwRASTERLOCKWRITE), nullptr); // already locked
    RwRasterUnlock(raster);
    EXPECT_EQ(RwRasterLock(raster, 4, rwRASTERLOCKWRITE), nullptr);
    // A 32-bit raster has no palette to lock.
    EXPECT_EQ(RwRasterLockPalette(raster, rwRASTERLOCKWRITE), nullptr);
    RwRasterDestroy(raster);

    // A raster that goes while it is the texture raster state leaves none.
    RwRaster* bound = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, bound);
    RwRasterDestroy(bound);
    // Starts as a value that is not null, so the check below passes only if the get really writes
    // null.
    RwRaster* state = reinterpret_cast<RwRaster*>(1);
    RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &state);
    EXPECT_EQ(state, nullptr);

    RwRaster* empty = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA | rwRASTERDONTALLOCATE);
    ASSERT_NE(empty, nullptr);
    // With depth 0 and no format asked for, the raster still reports 8888. It has no pixels, so
    // the lock that follows has nothing to return.
    EXPECT_EQ(RwRasterGetFormat(empty) & rwRASTERFORMATPIXELFORMATMASK, rwRASTERFORMAT8888);
    EXPECT_EQ(RwRasterLock(empty, 0, rwRASTERLOCKREAD), nullptr);
    RwRasterDestroy(empty);
    EXPECT_EQ(RwRasterCreate(5000, 4, 32, rwRASTERTYPETEXTURE), nullptr);
}

TEST_F(KitTextureTest, EightBitImagesKeepTheirPaletteInTheRaster)
{
    // The font path: an 8-bit raster read into an image, its palette given
    // alpha, written back.
    g_Files["FONT.BMP"] = kit_test::MakeBmp(2, 1, 8, {0, 0, 0, 0, 90, 90, 90, 0}, {1, 0, 0, 0});
    RwTexture* font = RwTextureRead("font", "font");
    ASSERT_NE(font, nullptr);
    RwRaster* raster = RwTextureGetRaster(font);
    EXPECT_EQ(RwRasterGetDepth(raster), 8);
    // The image must have the raster's size and depth, and its pixels allocated, before the raster
    // is copied into it.
    RwImage* image = RwImageCreate(2, 1, 8);
    RwImageAllocatePixels(image);
    ASSERT_NE(RwImageSetFromRaster(image, raster), nullptr);
    EXPECT_EQ(image->cpPixels[0], 1);
    // With an indexed image the mask goes into the palette and the pixels keep their indices:
    // entry 1 has intensity (90 + 90 + 90) / 3 = 90.
    EXPECT_EQ(image->palette[1].alpha, 90); // the mask (the same image) gave it
    image->palette[1].alpha = 200;
    ASSERT_NE(RwRasterSetFromImage(raster, image), nullptr);
    const RwUInt8* palette = RwRasterLockPalette(raster, rwRASTERLOCKREAD);
    // Palette entries take 4 bytes with alpha last, so the alpha of entry 1 is byte 7.
    EXPECT_EQ(palette[1 * 4 + 3], 200);
    RwRasterUnlockPalette(raster);
    RwImageDestroy(image);
    RwTextureDestroy(font);
}

TEST_F(KitTextureTest, RenderStatesKeepTheirValuesAndRefuseBadOnes)
{
    EXPECT_TRUE(RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(rwBLENDSRCCOLOR)));
    EXPECT_TRUE(RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(rwCULLMODECULLFRONT)));
    // 7 is not a cull mode. The call fails and leaves the earlier value in place, as the get below
    // confirms.
    EXPECT_FALSE(RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(7)));
    RwInt32 value = 0;
    EXPECT_TRUE(RwRenderStateGet(rwRENDERSTATESRCBLEND, &value));
    EXPECT_EQ(value, rwBLENDSRCCOLOR);
    EXPECT_TRUE(RwRenderStateGet(rwRENDERSTATECULLMODE, &value));
    EXPECT_EQ(value, rwCULLMODECULLFRONT);
    RwReal density = 0.25f;
    // Most states here travel inside the pointer itself, but the density is a real number and is
    // passed by address.
    EXPECT_TRUE(RwRenderStateSet(rwRENDERSTATEFOGDENSITY, &density));
    RwReal got = 0;
    RwRenderStateGet(rwRENDERSTATEFOGDENSITY, &got);
    EXPECT_EQ(got, 0.25f);
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(rwCULLMODECULLNONE));
}

TEST_F(KitTextureTest, NullDeviceRecordsTheDraws)
{
    RwRaster* colour = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
    RwCamera* camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, colour);
    // Emptied after the set-up, so the count at the end covers only what follows.
    kit::draw::ClearDrawRecord();
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(camera, &black, rwCAMERACLEARIMAGE);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    RwIm2DVertex v[3] = {};
    EXPECT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, 3));
    // With three vertices the valid indices are 0 to 2. The 3 makes the whole call fail, and it
    // must leave no record either.
    RwImVertexIndex bad[3] = {0, 1, 3};
    EXPECT_FALSE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, v, 3, bad, 3));
    RwIm3DVertex v3[2] = {};
    // The transform only prepares the vertices for the line call that follows, and RwIm3DEnd
    // closes what it began. Neither adds a record.
    ASSERT_NE(RwIm3DTransform(v3, 2, nullptr, rwIM3D_VERTEXXYZ), nullptr);
    EXPECT_TRUE(RwIm3DRenderLine(0, 1));
    RwIm3DEnd();
    RwCameraEndUpdate(camera);
    RwCameraShowRaster(camera, nullptr, 0);

    int count = 0;
    const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
    // Clear, the 2D triangle, the 3D line and the show make four. Beginning and ending the update
    // are not recorded.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(records[0].kind, kit::draw::DrawKind::Clear);
    EXPECT_EQ(records[0].clearMode, rwCAMERACLEARIMAGE);
    EXPECT_EQ(records[1].kind, kit::draw::DrawKind::Im2D);
    EXPECT_EQ(records[1].vertexCount, 3);
    EXPECT_EQ(records[2].kind, kit::draw::DrawKind::Im3D);
    // A single line is recorded as a line list with two indices.
    EXPECT_EQ(records[2].primitive, rwPRIMTYPELINELIST);
    EXPECT_EQ(records[2].indexCount, 2);
    EXPECT_EQ(records[3].kind, kit::draw::DrawKind::Show);

    // Fetched while the camera still exists. Destroying the camera frees neither its frame nor its
    // raster, so both are released separately afterwards.
    RwFrame* frame = RwCameraGetFrame(camera);
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
    RwRasterDestroy(colour);
}

} // namespace
