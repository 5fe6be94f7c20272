// Shared by the fuzz targets that read a file from disk: the input written
// as it stands (no flush to the disk: a run writes thousands a second).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/os/os.h"

// Aborts when the file cannot be written: the target cannot run without it.
inline void WriteFuzzFile(const char* gamePath, const uint8_t* data, size_t size)
{
    FILE* file = os::OpenFile(gamePath, "wb");
    if (!file || fwrite(data, 1, size, file) != size || fclose(file) != 0)
        abort();
}
