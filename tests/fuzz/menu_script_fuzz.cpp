// libFuzzer target: any bytes as a menu script, read through a one-file main
// archive as a script, a component file and a string define file. Every
// reader must refuse what it cannot read without reading or writing out of
// bounds, leaking or hanging; the front end is emptied after each run.
#include <cstdlib>

#include "core/pak_file.h"
#include "frontend/menu_script_handler.h"
#include "tests/fuzz/scratch_folder.h"
#include "tests/fuzz/fuzz_archive.h"
#include "tests/fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzArchive s_Archive({}, {"SCRIPTS\\TEST.SCR"},
                                  ScratchFolder("vantor_menu_fuzz_XXXXXX") + "/DATAPC.PAK");
    s_Archive.Open(data, size);
    gc_Frontend.LoadScript("TEST");
    gc_Frontend.LoadObjects("TEST");
    gc_Frontend.LoadDefines("TEST");
    gc_Frontend.Free();
    gc_PakFile.Close();
    return 0;
}
