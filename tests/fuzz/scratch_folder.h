// A folder of its own under /tmp for a fuzz target's files, made on first
// use and kept for the run.
#pragma once

#include <stdlib.h>

#include <string>

// `pattern` ends in "XXXXXX", as mkdtemp wants.
inline const std::string& ScratchFolder(const char* pattern)
{
    static const std::string folder = [pattern]
    {
        std::string path = pattern;
        if (!mkdtemp(path.data()))
            abort();
        return path;
    }();
    return folder;
}
