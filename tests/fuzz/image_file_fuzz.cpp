// libFuzzer target: any bytes as an image file in the main archive, under
// each name the game reads pictures by (".png", ".bmp", ".tif") and as the
// mask of a texture, read through the kit's image path as textures, menu
// pictures and fonts are: the file read through the archive, the decoder
// chosen by the name, the mask's alpha merged, the raster made (with its
// mip levels). Whatever cannot be read must be refused without reading or
// writing out of bounds, leaking or hanging.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "app/platform_pc.h"
#include "core/pak_file.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/scratch_folder.h"
#include "tools/pak/pak_builder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    if (!RwEngineInit(nullptr, 0, 0) || !RwEngineOpen(nullptr) || !RwEngineStart() ||
        !RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr) ||
        !RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr) ||
        !RwImageRegisterImageFormat("tif", RtTIFFImageRead, nullptr) || !RwImageSetPath("IMG\\"))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string s_Archive = ScratchFolder("vantor_image_file_fuzz_XXXXXX") + "/DATAPC.PAK";
    const std::vector<uint8_t> bytes(data, data + size);
    pak::PakBuilder builder;
    if (!builder.AddFile("IMG\\T.png", bytes) || !builder.AddFile("IMG\\B.bmp", bytes) ||
        !builder.AddFile("IMG\\F.tif", bytes) || !builder.AddFile("IMG\\M.bmp", bytes) ||
        !builder.Write(s_Archive) || !gc_PakFile.Open(s_Archive.c_str()) ||
        !gc_PlatformPC.InstallFileSystem())
        abort();
    for (const char* name : {"T.png", "B.bmp", "F.tif"})
    {
        if (RwImage* image = RwImageRead(name))
        {
            if (RwImageGetWidth(image) < 1 || RwImageGetHeight(image) < 1 ||
                RwImageGetStride(image) < RwImageGetWidth(image) * RwImageGetDepth(image) / 8)
                abort();
            RwImageDestroy(image);
        }
    }
    RwTextureSetMipmapping(size % 2 == 0);
    RwTextureSetAutoMipmapping(size % 2 == 0);
    for (const char* name : {"T", "B", "F"})
    {
        if (RwTexture* texture = RwTextureRead(name, "M"))
            RwTextureDestroy(texture);
    }
    gc_PlatformPC.RemoveFileSystem();
    gc_PakFile.Close();
    return 0;
}
