// The people tools' plain text tables: whole files read at once, and lines
// of blank-separated words where "//" starts a comment.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace figure
{

// The whole file; false when it cannot be read.
bool ReadText(const std::filesystem::path& path, std::string* text);

// Calls row(line number, words) for every line of the text that has words,
// in order, and stops at the first that returns false; returns whether every
// call returned true.
bool ForEachRow(const std::string& text,
                const std::function<bool(int, const std::vector<std::string>&)>& row);

} // namespace figure
