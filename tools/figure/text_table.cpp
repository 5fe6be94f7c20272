/*
 * Slurps a whole file into a string and cuts text into rows of words for a callback.
 */
#include "tools/figure/text_table.h"

#include <fstream>
#include <sstream>

namespace figure
{

bool ReadText(const std::filesystem::path& path, std::string* text)
{
    // Binary mode leaves carriage returns in the text; ForEachRow's word split later drops them as
    // blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

bool ForEachRow(const std::string& text, const std::function<bool(int, const std::vector<std::string>&)>& row)
{
    std::stringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank and comment-only lines are skipped, so row gets the line's place in
        // the text, from 1.
        ++number;
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        std::stringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        if (!words.empty() && !row(number, words))
            return false;
    }
    return true;
}

} // namespace figure
