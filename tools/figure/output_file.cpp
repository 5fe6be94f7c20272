/*
 * Wraps a caller's write step in a write-then-rename sequence; WriteBytesSafely supplies that step
 * for a block of memory.
 */
#include "tools/figure/output_file.h"

#include <cstdio>

namespace figure
{

bool WriteFileSafely(const std::filesystem::path& path,
                     const std::function<bool(const std::filesystem::path& temporary)>& write,
                     std::string* error)
{
    std::error_code code;
    // A bare file name has no parent, and there is then no folder to make.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), code);
    std::filesystem::path temporary = path;
    // Appended to the whole name, so out.bin becomes out.bin.part in the same folder and the
    // rename stays within one file system.
    temporary += ".part";
    if (!write(temporary))
    {
        std::filesystem::remove(temporary, code);
        if (error)
            *error = "cannot write " + path.string();
        return false;
    }
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        std::filesystem::remove(temporary, code);
        if (error)
            *error = "cannot put " + path.string() + " in place";
        return false;
    }
    return true;
}

bool WriteBytesSafely(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                      std::string* error)
{
    return WriteFileSafely(
        path,
        [&bytes](const std::filesystem::path& temporary)
        {
            FILE* file = fopen(temporary.string().c_str(), "wb");
            if (!file)
                return false;
            const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            // fclose comes first so the file is closed even after a short write; buffered data may
            // also fail only then.
            return fclose(file) == 0 && written;
        },
        error);
}

} // namespace figure
