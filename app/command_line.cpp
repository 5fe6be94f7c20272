/*
 * Turns the argument array into one lower-cased string and answers two questions about it: which
 * words it holds, and whether a given one is among them. Both readers use the same break
 * characters, so they agree on what a word is: "-Level=3" joins as "-level=3" and splits into
 * "-level" and "3".
 */
#include "app/command_line.h"

#include <cstring>

#include "core/trace.h"
#include "platform/rt/rt.h"

std::string JoinCommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    for (char& c : line)
        c = rt::ToLower(c);
    return line;
}

namespace
{
constexpr char kBreaks[] = " =,";
} // namespace

// The stored words point into `line`, so the caller's buffer must outlive the table.
int32_t SplitCommandLineWords(char* line, const char* words[COMMAND_LINE_WORDS])
{
    words[0] = "ZULPC.EXE";
    int32_t count = 1;
    int32_t dropped = 0;
    char* save = nullptr;
    for (char* word = line ? strtok_r(line, kBreaks, &save) : nullptr; word;
         word = strtok_r(nullptr, kBreaks, &save))
    {
        if (count < COMMAND_LINE_WORDS)
            words[count++] = word;
        else
            ++dropped;
    }
    if (dropped > 0)
        Trace(-1, TRACE_GENERAL, "Command line: %d word(s) after the 31st ignored.\n", dropped);
    return count;
}

bool CommandLineHasWord(const std::string& line, const char* word)
{
    // strtok_r writes terminators into its input, so the search runs on a copy.
    std::string copy = line;
    char* save = nullptr;
    for (char* at = strtok_r(copy.data(), kBreaks, &save); at; at = strtok_r(nullptr, kBreaks, &save))
    {
        if (rt::StrICmp(at, word) == 0)
            return true;
    }
    return false;
}
