/*
 * Paints a list of picture specs, turns the pictures into RenderWare textures and writes them as
 * one texture dictionary file. The kit has to be running: StartKit comes first, StopKit last. For
 * each spec WriteTextureDictionary calls Paint, then MakeTexture, which creates a raster in the
 * format named and has the matching Fill function copy the pixels in. The dictionary owns the
 * textures added to it and frees them at the end. An error string that is not empty counts as a
 * failure, so it must be empty on entry.
 */
#include "tools/datamake/texture_dictionary.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "assets/stream_plugins.h"
#include "platform/kit/kit.h"
#include "tools/chunkdump/chunk_files.h"

namespace datamake
{

namespace
{

// Keeps the top 5, 6 and 5 bits and drops the alpha: (200, 100, 50) becomes 25, 25, 6.
uint16_t To565(Rgba c)
{
    return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// Repeats the high bits in the low ones so that 31 gives 255 and not 248. The example above comes
// back as (206, 101, 49).
Rgba From565(uint16_t v)
{
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((b << 3) | (b >> 2)), 255};
}

// Brightness times 1000, in whole numbers; it serves for comparing, so it is not divided back.
int Luma(Rgba c)
{
    return c.r * 299 + c.g * 587 + c.b * 114;
}

// Squared, which keeps the order of distances without a root. Alpha is ignored.
int Distance(Rgba a, Rgba b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The picture and its halvings down to 1 x 1.
std::vector<Canvas> MipChain(const Canvas& top)
{
    // Each level is made from the one before. The loop ends when both sides are 1, so the longer
    // side sets the count: 256 x 64 gives nine levels.
    std::vector<Canvas> levels{top};
    while (levels.back().Width() > 1 || levels.back().Height() > 1)
        levels.push_back(levels.back().HalfSize());
    return levels;
}

bool FillArgb(RwRaster* raster, const Canvas& picture)
{
    const std::vector<Canvas> levels = MipChain(picture);
    const int count = RwRasterGetNumLevels(raster);
    // Stops at the shorter of the raster's levels and the chain.
    for (int level = 0; level < count && level < static_cast<int>(levels.size()); ++level)
    {
        RwUInt8* pixels = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
        if (pixels == nullptr)
            return false;
        const Canvas& c = levels[level];
        // Asked for while the level is locked, because the row length differs from level to level.
        const int stride = RwRasterGetStride(raster);
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
            {
                const Rgba p = c.Get(x, y);
                RwUInt8* out = pixels + static_cast<ptrdiff_t>(y) * stride + x * 4;
                // An 8888 pixel lies in memory as blue, green, red, alpha.
                out[0] = p.b;
                out[1] = p.g;
                out[2] = p.r;
                out[3] = p.a;
            }
        RwRasterUnlock(raster);
    }
    return true;
}

bool FillDxt1(RwRaster* raster, const Canvas& picture)
{
    const std::vector<Canvas> levels = MipChain(picture);
    const int count = RwRasterGetNumLevels(raster);
    for (int level = 0; level < count && level < static_cast<int>(levels.size()); ++level)
    {
        RwUInt8* pixels = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
        if (pixels == nullptr)
            return false;
        const Canvas& c = levels[level];
        const int stride = RwRasterGetStride(raster);
        // Rounded up, so that levels smaller than a block still get one: a side of 2 gives (2 + 3)
        // / 4 = 1.
        const int blocksX = std::max(1, (c.Width() + 3) / 4);
        const int blocksY = std::max(1, (c.Height() + 3) / 4);
        for (int by = 0; by < blocksY; ++by)
            for (int bx = 0; bx < blocksX; ++bx)
            {
                Rgba block[16];
                for (int i = 0; i < 16; ++i)
                    block[i] = c.Get(std::min(bx * 4 + i % 4, c.Width() - 1),
                                     std::min(by * 4 + i / 4, c.Height() - 1));
                // The stride here spans a row of blocks, at 8 bytes a block.
                EncodeDxt1Block(block, pixels + static_cast<ptrdiff_t>(by) * stride + bx * 8);
            }
        RwRasterUnlock(raster);
    }
    return true;
}

bool FillPal8(RwRaster* raster, const Canvas& picture, const std::string& name, std::string* error)
{
    std::map<uint32_t, uint8_t> indices;
    std::vector<Rgba> palette;
    for (const Rgba& p : picture.Pixels())
    {
        // Alpha is part of the key, so equal colours with different alpha take two palette
        // entries.
        const uint32_t key =
            static_cast<uint32_t>(p.r) | p.g << 8 | p.b << 16 | static_cast<uint32_t>(p.a) << 24;
        if (indices.count(key))
            continue;
        // Tested after the lookup, so 256 colours pass and the 257th new one fails.
        if (palette.size() == 256)
        {
            *error = name + ": more than 256 colours for pal8";
            return false;
        }
        indices[key] = static_cast<uint8_t>(palette.size());
        palette.push_back(p);
    }
    RwUInt8* entries = RwRasterLockPalette(raster, rwRASTERLOCKWRITE);
    // Returns false without a message; MakeTexture adds one when the error is still empty.
    if (entries == nullptr)
        return false;
    // Clears the entries that the picture does not use, so the file holds no leftover memory.
    std::memset(entries, 0, 256 * 4);
    for (size_t i = 0; i < palette.size(); ++i)
    {
        // Palette entries are stored red first, unlike the pixels in FillArgb.
        entries[4 * i] = palette[i].r;
        entries[4 * i + 1] = palette[i].g;
        entries[4 * i + 2] = palette[i].b;
        entries[4 * i + 3] = palette[i].a;
    }
    RwRasterUnlockPalette(raster);
    RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
    if (pixels == nullptr)
        return false;
    const int stride = RwRasterGetStride(raster);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
        {
            const Rgba p = picture.Get(x, y);
            const uint32_t key =
                static_cast<uint32_t>(p.r) | p.g << 8 | p.b << 16 | static_cast<uint32_t>(p.a) << 24;
            pixels[static_cast<ptrdiff_t>(y) * stride + x] = indices[key];
        }
    RwRasterUnlock(raster);
    return true;
}

// Returns null with a message on failure. The caller gets a texture that owns its raster.
RwTexture* MakeTexture(const PictureSpec& spec, const Canvas& picture, std::string* error)
{
    RwRaster* raster = nullptr;
    const int w = picture.Width(), h = picture.Height();
    if (spec.m_Format == "argb")
    {
        raster = RwRasterCreate(w, h, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP);
        if (raster && !FillArgb(raster, picture))
            *error = spec.m_Name + ": cannot fill its levels";
    }
    else if (spec.m_Format == "dxt1")
    {
        // Blocks cover 4 x 4 pixels, so the top level has to divide evenly; smaller levels are
        // padded by FillDxt1.
        if (w % 4 != 0 || h % 4 != 0)
        {
            *error = spec.m_Name + ": dxt1 needs sides that are multiples of 4";
            return nullptr;
        }
        // Created without pixel memory, because the next call turns it into a DXT1 raster, which
        // has its own storage.
        raster = RwRasterCreate(
            w, h, 16, rwRASTERTYPETEXTURE | rwRASTERDONTALLOCATE | rwRASTERFORMAT565 | rwRASTERFORMATMIPMAP);
        if (raster && !_rwD3D8RasterMakeCompressed(raster, 1, 0))
        {
            RwRasterDestroy(raster);
            raster = nullptr;
        }
        if (raster && !FillDxt1(raster, picture))
            *error = spec.m_Name + ": cannot fill its blocks";
    }
    else if (spec.m_Format == "pal8")
    {
        raster = RwRasterCreate(w, h, 8, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL8 | rwRASTERFORMAT8888);
        // Keeps the message about too many colours if FillPal8 has set it.
        if (raster && !FillPal8(raster, picture, spec.m_Name, error) && error->empty())
            *error = spec.m_Name + ": cannot fill its palette or pixels";
    }
    else
    {
        *error = spec.m_Name + ": unknown format " + spec.m_Format;
        return nullptr;
    }
    if (raster == nullptr)
    {
        if (error->empty())
            *error = spec.m_Name + ": the kit refused the raster";
        return nullptr;
    }
    // A Fill function failed after the raster was made, so the raster is freed here.
    if (!error->empty())
    {
        RwRasterDestroy(raster);
        return nullptr;
    }
    RwTexture* texture = RwTextureCreate(raster);
    RwTextureSetName(texture, spec.m_Name.c_str());
    // A pal8 raster has one level and so no mipmaps to blend between.
    RwTextureSetFilterMode(texture, spec.m_Format == "pal8" ? rwFILTERLINEAR : rwFILTERLINEARMIPLINEAR);
    RwTextureSetAddressingU(texture, rwTEXTUREADDRESSCLAMP);
    RwTextureSetAddressingV(texture, rwTEXTUREADDRESSCLAMP);
    return texture;
}

} // namespace

// Packs 16 pixels, row by row, into two end colours and a 2-bit index per pixel. The ends are the
// brightest and darkest pixel. Alpha is ignored and the block is opaque.
void EncodeDxt1Block(const Rgba pixels[16], uint8_t out[8])
{
    int darkest = 0, brightest = 0;
    for (int i = 1; i < 16; ++i)
    {
        if (Luma(pixels[i]) < Luma(pixels[darkest]))
            darkest = i;
        if (Luma(pixels[i]) > Luma(pixels[brightest]))
            brightest = i;
    }
    // Brighter does not mean a larger 565 number: pure green is brighter than pure red but gives
    // 0x07E0 against 0xF800, so these two are swapped below.
    uint16_t c0 = To565(pixels[brightest]);
    uint16_t c1 = To565(pixels[darkest]);
    // c0 > c1 selects the four-colour mode; a flat block uses index 0 only.
    if (c0 < c1)
        std::swap(c0, c1);
    // Expanded from the rounded ends, so that pixels are compared with the colours a decoder will
    // produce.
    const Rgba e0 = From565(c0), e1 = From565(c1);
    const Rgba palette[4] = {
        e0,
        e1,
        {static_cast<uint8_t>((2 * e0.r + e1.r) / 3), static_cast<uint8_t>((2 * e0.g + e1.g) / 3),
         static_cast<uint8_t>((2 * e0.b + e1.b) / 3), 255},
        {static_cast<uint8_t>((e0.r + 2 * e1.r) / 3), static_cast<uint8_t>((e0.g + 2 * e1.g) / 3),
         static_cast<uint8_t>((e0.b + 2 * e1.b) / 3), 255}};
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        if (c0 != c1)
        {
            // Between black and white the palette is 255, 0, 170 and 85, so a grey of 100 takes
            // index 3. On a tie the lower index stays.
            for (int k = 1; k < 4; ++k)
                if (Distance(pixels[i], palette[k]) < Distance(pixels[i], palette[best]))
                    best = k;
        }
        // Pixel 0 takes the lowest two bits.
        bits |= static_cast<uint32_t>(best) << (2 * i);
    }
    // Low byte first, for both the end colours and the index bits.
    out[0] = static_cast<uint8_t>(c0);
    out[1] = static_cast<uint8_t>(c0 >> 8);
    out[2] = static_cast<uint8_t>(c1);
    out[3] = static_cast<uint8_t>(c1 >> 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool StartKit(std::string* error)
{
    if (!RwEngineInit(nullptr, 0, 0))
    {
        *error = "the kit does not start";
        return false;
    }
    // Plug-ins must be attached after the init and before the open, since they extend the kit's
    // objects. The chain stops at the first call that fails.
    if (!RpWorldPluginAttach() || !RpSplinePluginAttach() || !RpCollisionPluginAttach() ||
        !AttachStreamPlugins() || !RwEngineOpen(nullptr) || !RwEngineStart())
    {
        *error = "the kit's plug-ins or device do not start";
        RwEngineTerminate();
        return false;
    }
    return true;
}

// Undoes StartKit in reverse order; call it after StartKit has returned true.
void StopKit()
{
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
}

bool WriteTextureDictionary(const std::vector<PictureSpec>& specs, const std::string& fontDir,
                            const std::filesystem::path& output, std::string* error)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    if (dict == nullptr)
    {
        *error = "cannot make a dictionary";
        return false;
    }
    bool ok = true;
    for (const PictureSpec& spec : specs)
    {
        Canvas picture(1, 1);
        if (!Paint(spec, fontDir, &picture, error))
        {
            ok = false;
            // Leaves the loop instead of returning, so that the dictionary is destroyed in one
            // place below.
            break;
        }
        RwTexture* texture = MakeTexture(spec, picture, error);
        if (texture == nullptr)
        {
            ok = false;
            break;
        }
        RwTexDictionaryAddTexture(dict, texture);
    }
    // Nothing is written unless the whole list succeeded.
    if (ok && !WriteTexDictionaryFile(output.string().c_str(), dict))
    {
        *error = "cannot write " + output.string();
        ok = false;
    }
    // Frees the textures added so far along with the dictionary.
    RwTexDictionaryDestroy(dict);
    return ok;
}

} // namespace datamake
