// The program's command line as the game reads it: the arguments joined
// with blanks and lower-cased, then split into a table of words whose entry
// 0 is the program's name.
#pragma once

#include <cstdint>
#include <string>

// Entry 0 and at most 31 words.
inline constexpr int32_t COMMAND_LINE_WORDS = 32;

// The arguments after the program's name joined with single blanks and
// lower-cased (ASCII).
std::string JoinCommandLine(int argc, char** argv);

// Splits `line` in place at blanks, "=" and "," (runs of them count as one
// break) into `words`: words[0] is "ZULPC.EXE", then the words in order.
// Words past the 31st are not stored; the first call that drops any logs it
// once. Returns the number of entries used, 1 to COMMAND_LINE_WORDS.
int32_t SplitCommandLineWords(char* line, const char* words[COMMAND_LINE_WORDS]);

// True when one of the line's words (split as SplitCommandLineWords splits)
// is `word`, ignoring ASCII case; every word counts, also past the 31st.
bool CommandLineHasWord(const std::string& line, const char* word);
