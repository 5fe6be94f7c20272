/*
 * Splits a line in one pass from left to right, choosing at the start of each word between
 * comment, quoted text and plain word.
 */
#include "tools/chars/source_words.h"

namespace chars
{

bool SplitWords(const std::string& line, std::vector<std::string>* words)
{
    words->clear();
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/')
            break;
        if (c == '"')
        {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            // Two quotes in a row give an empty word, which still counts.
            words->push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t end = i;
        // A quote ends a plain word, but slashes inside one do not: a//b stays whole.
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
               line[end] != '"')
            ++end;
        words->push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

} // namespace chars
