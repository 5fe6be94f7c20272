// A fresh file name in the temporary folder, unique across processes, so
// tests running side by side (ctest -j, several checkouts) never share a file.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport
{
// Creates an empty file "<tmp>/vantor_<stem>_XXXXXX<suffix>" and returns its
// name; the caller removes it.
inline std::string UniqueTempPath(const char* stem, const char* suffix)
{
    std::string pattern = ::testing::TempDir() + "vantor_" + stem + "_XXXXXX" + suffix;
    const int fd = mkstemps(pattern.data(), static_cast<int>(std::string(suffix).size()));
    if (fd >= 0)
        close(fd);
    return pattern;
}
} // namespace testsupport
