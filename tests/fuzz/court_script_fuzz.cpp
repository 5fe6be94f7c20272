// libFuzzer target: any bytes as a court script, read by the court's load
// of an arena in a main archive that also holds the test arena (so a BSP
// line can find a world and the lights and models a script names can be
// made). The first byte chooses singles or doubles. Every load must refuse
// what it cannot use without reading or writing out of bounds, leaking or
// hanging, and every arena must come down again.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kit/kit.h"

#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "core/pak_file.h"
#include "court/court.h"
#include "tools/arena/arena_writer.h"
#include "tools/pak/pak_builder.h"
#include "tests/fuzz/fuzz_archive.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/scratch_folder.h"

namespace
{

// The kit as the game starts it, and the archive of the test arena with the
// court "F" in singles and doubles, whose script is the input.
CFuzzArchive& Start()
{
    CTennisApp* app = GetTennisApp();
    if (!app || !RwEngineInit(nullptr, 0, 0) || !app->PluginAttach() || !RwEngineOpen(nullptr) ||
        !RwEngineStart())
        abort();
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
    char folder[] = "/tmp/vantor_court_fuzz_XXXXXX";
    std::string error;
    pak::PakBuilder base;
    if (!mkdtemp(folder) || !arena::WriteTestArena(folder, &error) || !base.AddFolder(folder))
        abort();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    static CFuzzArchive archive(std::move(base), {"ARENAS\\F\\COURT.INF", "ARENAS\\F.DBL\\COURT.INF"},
                                ScratchFolder("vantor_court_fuzz_XXXXXX") + "/DATAPC.PAK");
    return archive;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzArchive& s_Archive = Start();
    if (size == 0)
        return 0;
    s_Archive.Open(data + 1, size - 1);
    if (!gc_PlatformPC.InstallFileSystem())
        abort();
    gc_Court.Load("F", (data[0] & 1) ? 1 : 0);
    gc_Court.Destroy();
    gc_PlatformPC.RemoveFileSystem();
    gc_PakFile.Close();
    return 0;
}
