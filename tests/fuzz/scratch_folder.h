// A folder of its own for a fuzz target's files, made on first use and kept
// for the run. It lies in TMPDIR when that is set (scripts/fuzz.sh points it
// at memory: the readers' safe writes flush to the disk), else in /tmp.
#pragma once

#include <stdlib.h>

#include <string>

// `name` ends in "XXXXXX", as mkdtemp wants ("vantor_txd_fuzz_XXXXXX").
inline const std::string& ScratchFolder(const char* name)
{
    static const std::string folder = [name]
    {
        const char* root = getenv("TMPDIR");
        std::string path = std::string(root && *root ? root : "/tmp") + "/" + name;
        if (!mkdtemp(path.data()))
            abort();
        return path;
    }();
    return folder;
}
