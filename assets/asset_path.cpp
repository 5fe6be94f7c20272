/*
 * Builds and edits asset paths in the caller's fixed-size buffers, measuring the result first so
 * that a path is written whole or not at all.
 */
#include "assets/asset_path.h"

#include <cstring>

#include "platform/rt/rt.h"

bool JoinAssetPath(char* out, size_t size, const char* folder, const char* name)
{
    const size_t needed = (folder[0] ? strlen(folder) + 1 : 0) + strlen(name);
    // For "data" and "a.inf" needed is 5 + 5 = 10, so the buffer must hold 11 with the terminator.
    if (needed + 1 > size)
    {
        if (size > 0)
            out[0] = '\0';
        return false;
    }
    if (folder[0])
        rt::FormatBounded(out, size, "%s\\%s", folder, name);
    else
        rt::CopyBounded(out, size, name);
    return true;
}

bool ReplaceExtension(char* path, size_t size, const char* extension)
{
    const size_t length = strlen(path);
    if (length == 0)
        return false;
    const size_t keep = length >= 3 ? length - 3 : length;
    if (keep + 3 + 1 > size)
        return false;
    memcpy(path + keep, extension, 3);
    path[keep + 3] = '\0';
    return true;
}
