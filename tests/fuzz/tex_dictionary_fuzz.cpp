// libFuzzer target: any bytes as a texture dictionary file (".TXD"), loaded
// as the game loads one (the first dictionary chunk of the file, each native
// texture with its raster). A file the reader cannot use must be refused
// without reading or writing out of bounds, leaking or hanging; a dictionary
// it takes must find its textures by name, write out at the size it states,
// read back from what it wrote, and come down again with every raster.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kit/kit.h"
#include "assets/chunk_stream.h"
#include "assets/stream_plugins.h"
#include "assets/texture_stream.h"
#include "app/tennis_app.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/fuzz_round_trip.h"
#include "tests/fuzz/scratch_folder.h"

namespace
{
bool StartEngine()
{
    return RwEngineInit(nullptr, 0, 0) && AttachStreamPlugins() && RwEngineOpen(nullptr) && RwEngineStart();
}

// Writes the dictionary to memory, checks the stated size and reads the
// copy back; aborts on any disagreement.
void RoundTrip(RwTexDictionary* dictionary)
{
    DestroyTexDictionary(WriteAndReadBack(
        rwID_TEXDICTIONARY, RwTexDictionaryStreamGetSize(dictionary),
        [dictionary](RwStream* out) { return RwTexDictionaryStreamWrite(dictionary, out) != nullptr; },
        RwTexDictionaryStreamRead));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    if (!StartEngine())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string s_Path = ScratchFolder("vantor_txd_fuzz_XXXXXX") + "/T.TXD";
    WriteFuzzFile(s_Path.c_str(), data, size);

    RwTexDictionary* dictionary = LoadTexDictionary(s_Path.c_str());
    if (!dictionary)
        return 0;
    RwTexDictionaryForAllTextures(
        dictionary,
        [](RwTexture* texture, void* owner) -> RwTexture*
        {
            if (strlen(RwTextureGetName(texture)) >= rwTEXTUREBASENAMELENGTH ||
                strlen(RwTextureGetMaskName(texture)) >= rwTEXTUREBASENAMELENGTH ||
                !RwTexDictionaryFindNamedTexture(static_cast<RwTexDictionary*>(owner),
                                                 RwTextureGetName(texture)))
                abort();
            return texture;
        },
        dictionary);
    RoundTrip(dictionary);
    DestroyTexDictionary(dictionary);
    return 0;
}
