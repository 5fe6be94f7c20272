// Writing the data tools' outputs safely: each file is written under a
// temporary name beside it and renamed into place only when complete, so a
// failed run never leaves a half-made file under the real name.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace figure
{

// write(temporary) makes the file at the temporary path and returns whether
// it succeeded; then the file is renamed to path (its folder made first).
// False with a reason when either step fails; the temporary is removed.
bool WriteFileSafely(const std::filesystem::path& path,
                     const std::function<bool(const std::filesystem::path& temporary)>& write,
                     std::string* error);
bool WriteBytesSafely(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                      std::string* error);

} // namespace figure
