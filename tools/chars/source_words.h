// The words of one line of the data tools' text sources: blanks separate
// them, "quoted text" is one word (without its quotes), "//" ends the line.
#pragma once

#include <string>
#include <vector>

namespace chars
{

// False for an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>* words);

} // namespace chars
