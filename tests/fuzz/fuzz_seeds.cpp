// fuzz_seeds <folder>: writes, with the game's own writers, the seeds the
// sample data lacks into <folder>/<target>/: texture dictionaries of every
// raster format the native texture reader takes (one a format, and one of
// them all), "settings.cfg", a tournament save (fresh and after a few
// matches) and "Bindings.DAT" with the defaults. scripts/fuzz.sh runs it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/kit/kit.h"
#include "app/game_saves.h"
#include "assets/native_texture.h"
#include "assets/stream_plugins.h"
#include "assets/texture_stream.h"
#include "controls/psx_pad.h"
#include "match/tournament.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace
{
// One row of the seed table: the arguments MakeTexture hands to the kit for one raster.
struct CTextureSpec
{
    // Names both the texture and its file, as in "argb.txd", so it must be unique in the table,
    // differ from "all" and be usable as a file name.
    const char* m_Name;
    // Pixel format with any palette and mipmap flags; the raster type is added on creation.
    RwInt32 m_Format;
    int m_Width;
    int m_Height;
    int m_Depth;
    int m_Compression; // 0, or the DXT number
};

// A new row needs no other change: WriteTextureSeeds gives each one its own file and a place in
// the joint dictionary.
constexpr CTextureSpec kTextures[] = {
    {"argb", rwRASTERFORMAT8888, 8, 8, 32, 0},
    {"rgb565mips", rwRASTERFORMAT565 | rwRASTERFORMATMIPMAP, 16, 8, 16, 0},
    {"lum", rwRASTERFORMATLUM8, 5, 3, 8, 0},
    {"xrgb", rwRASTERFORMAT888 | rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP, 8, 8, 32, 0},
    {"argb1555", rwRASTERFORMAT1555, 4, 4, 16, 0},
    {"pal8", rwRASTERFORMATPAL8 | rwRASTERFORMAT8888, 8, 4, 8, 0},
    {"pal4", rwRASTERFORMATPAL4 | rwRASTERFORMAT8888, 6, 4, 4, 0},
    {"dxt1", rwRASTERFORMAT565 | rwRASTERFORMATMIPMAP, 8, 8, 16, 1},
    {"dxt3", rwRASTERFORMAT4444, 8, 4, 16, 3},
    {"dxt5", rwRASTERFORMAT4444, 12, 4, 16, 5},
};

// A texture of the spec with every level and the palette filled with a
// pattern; null when the kit refuses it.
RwTexture* MakeTexture(const CTextureSpec& spec)
{
    RwRaster* raster = nullptr;
    if (spec.m_Compression == 0)
    {
        raster =
            RwRasterCreate(spec.m_Width, spec.m_Height, spec.m_Depth, rwRASTERTYPETEXTURE | spec.m_Format);
    }
    else
    {
        // Created without pixel storage, since the DXT call below supplies it.
        raster = RwRasterCreate(spec.m_Width, spec.m_Height, spec.m_Depth,
                                rwRASTERTYPETEXTURE | rwRASTERDONTALLOCATE | spec.m_Format);
        if (raster && !_rwD3D8RasterMakeCompressed(raster, spec.m_Compression, 1))
        {
            // No texture owns the raster yet, so it must be freed here.
            RwRasterDestroy(raster);
            return nullptr;
        }
    }
    if (!raster)
        return nullptr;
    if (RwUInt8* palette = RwRasterLockPalette(raster, rwRASTERLOCKWRITE))
    {
        // Four bytes an entry, so 64 bytes are written for a 16-entry palette and 1024 for a
        // 256-entry one.
        const int entries = (spec.m_Format & rwRASTERFORMATPAL4) ? 16 : 256;
        // The value wraps every 256 bytes: byte 0 is 255, byte 255 is 0 and byte 256 is 255 again.
        for (int i = 0; i < entries * 4; ++i)
            palette[i] = static_cast<RwUInt8>(255 - i);
        RwRasterUnlockPalette(raster);
    }
    for (int level = 0; level < RwRasterGetNumLevels(raster); ++level)
    {
        RwUInt8* pixels = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
        if (!pixels)
            break;
        // A wide raster runs out of height before width: 16x8 has heights 8, 4, 2, 1, and then 8
        // >> 4 gives 0, which is raised to 1.
        int rows = std::max(1, spec.m_Height >> level);
        // DXT stores blocks of 4x4 pixels, so rows are counted in blocks, rounded up: heights 8,
        // 4, 2, 1 become 2, 1, 1, 1.
        if (spec.m_Compression)
            rows = (rows + 3) / 4;
        // Taken while the level is locked: the count relies on the stride being this level's, and
        // for DXT that of a whole row of blocks.
        const size_t bytes = static_cast<size_t>(RwRasterGetStride(raster)) * rows;
        // Adding the level shifts the pattern, so levels differ: byte 40 of level 1 is 281, stored
        // as 25.
        for (size_t i = 0; i < bytes; ++i)
            pixels[i] = static_cast<RwUInt8>(i * 7 + level);
        RwRasterUnlock(raster);
    }
    // From here the texture owns the raster, and destroying the texture frees both.
    RwTexture* texture = RwTextureCreate(raster);
    RwTextureSetName(texture, spec.m_Name);
    RwTextureSetMaskName(texture, "mask");
    RwTextureSetFilterMode(texture, rwFILTERLINEARMIPLINEAR);
    RwTextureSetAddressingU(texture, rwTEXTUREADDRESSCLAMP);
    RwTextureSetAddressingV(texture, rwTEXTUREADDRESSMIRROR);
    return texture;
}

bool WriteDictionary(RwTexDictionary* dictionary, const std::string& path)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path.c_str());
    if (!stream)
        return false;
    // The result is kept rather than returned at once, so the stream is closed after a failed
    // write too.
    const bool written = RwTexDictionaryStreamWrite(dictionary, stream) != nullptr;
    return RwStreamClose(stream, nullptr) && written;
}

bool WriteTextureSeeds(const std::string& folder)
{
    // Plugins must be attached between initialising and opening the engine, hence the order of
    // this chain.
    if (!RwEngineInit(nullptr, 0, 0) || !AttachStreamPlugins() || !RwEngineOpen(nullptr) || !RwEngineStart())
        return false;
    RwTexDictionary* all = RwTexDictionaryCreate();
    bool written = all != nullptr;
    for (const CTextureSpec& spec : kTextures)
    {
        RwTexture* texture = MakeTexture(spec);
        // A texture belongs to one dictionary at a time, so the joint dictionary needs its own
        // copy.
        RwTexture* copy = MakeTexture(spec);
        RwTexDictionary* one = RwTexDictionaryCreate();
        if (!texture || !copy || !one)
        {
            fprintf(stderr, "fuzz_seeds: cannot make the texture %s\n", spec.m_Name);
            // One refused format fails the result, but the loop goes on to write the others.
            written = false;
            RwTextureDestroy(texture);
            RwTextureDestroy(copy);
            RwTexDictionaryDestroy(one);
            continue;
        }
        RwTexDictionaryAddTexture(one, texture);
        RwTexDictionaryAddTexture(all, copy);
        // The call stands before `&& written` so that an earlier failure does not skip it.
        written = WriteDictionary(one, folder + "/" + spec.m_Name + ".txd") && written;
        // Takes its texture with it, so `texture` needs no separate destroy.
        RwTexDictionaryDestroy(one);
    }
    written = all && WriteDictionary(all, folder + "/all.txd") && written;
    RwTexDictionaryDestroy(all);
    // Shut down in the reverse order of the start, once the dictionaries are gone.
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    return written;
}

bool WriteSaveSeeds(const std::string& settings, const std::string& saves)
{
    std::error_code ignored;
    std::filesystem::create_directories(saves + "/Saves", ignored);
    CGameSaves settingsFiles(settings);
    CGameSaves saveFiles(saves);
    bool written = settingsFiles.SaveGameSettings(0) == 1 && saveFiles.SaveGameSave(0, 1) == 1;
    // Advances the tournament state that the first save recorded, so the second save holds a later
    // stage. Prize money is worked out before each step to the next match.
    for (int match = 0; match < 3; ++match)
    {
        CTournament::CalculatePrizeMoney();
        CTournament::NextMatch();
    }
    written = saveFiles.SaveGameSave(0, 2) == 1 && written;
    // Moves both saves up beside each other in the target's folder; the emptied subfolder can then
    // be removed, as remove() takes only an empty one.
    for (const char* name : {"vantor1.sav", "vantor2.sav"})
        std::filesystem::rename(saves + "/Saves/" + name, saves + "/" + name, ignored);
    std::filesystem::remove(saves + "/Saves", ignored);
    return written;
}

bool WriteBindingsSeed(const std::string& folder)
{
    // CheckBindingsFile takes no path, so the working folder is switched for the call and put back
    // afterwards.
    const std::string back = std::filesystem::current_path().string();
    if (chdir(folder.c_str()) != 0)
        return false;
    CPSXPad pad;
    pad.CheckBindingsFile();
    // The working folder is restored before the file is looked for, so `folder` must be an
    // absolute path.
    return chdir(back.c_str()) == 0 && std::filesystem::exists(folder + "/Bindings.DAT");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    QuietLogs();
    // Made absolute because WriteBindingsSeed changes the working folder.
    const std::string root = std::filesystem::absolute(argv[1]).string();
    const std::string textures = root + "/tex_dictionary_fuzz";
    const std::string settings = root + "/settings_fuzz";
    const std::string saves = root + "/game_save_fuzz";
    const std::string bindings = root + "/bindings_fuzz";
    std::error_code error;
    for (const std::string& folder : {textures, settings, saves, bindings})
        std::filesystem::create_directories(folder, error);
    if (error)
    {
        fprintf(stderr, "fuzz_seeds: cannot make the folders in %s\n", root.c_str());
        return 1;
    }
    // Stops at the first failing group: if the textures fail, neither the saves nor the bindings
    // are attempted.
    const bool written =
        WriteTextureSeeds(textures) && WriteSaveSeeds(settings, saves) && WriteBindingsSeed(bindings);
    if (!written)
        fprintf(stderr, "fuzz_seeds: some seeds could not be written in %s\n", root.c_str());
    return written ? 0 : 1;
}
