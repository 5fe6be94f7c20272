// libFuzzer target: any bytes as the program's arguments (split at NUL
// bytes), taken as the game takes its command line: joined and lower-cased,
// split into its table of words, searched for words, its trace level read
// and its options applied to the application. Every word must stay within
// the line and the table, and every option within its field.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/tennis_app.h"
#include "core/trace.h"
#include "tests/fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments = {"vantor"};
    for (size_t start = 0; start <= size && arguments.size() < 64;)
    {
        const uint8_t* end = static_cast<const uint8_t*>(memchr(data + start, 0, size - start));
        const size_t length = end ? static_cast<size_t>(end - (data + start)) : size - start;
        arguments.emplace_back(reinterpret_cast<const char*>(data + start), length);
        start += length + 1;
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::string line = JoinCommandLine(static_cast<int>(arguments.size()), argv.data());
    CommandLineHasWord(line, "-nofrontend");
    CommandLineHasWord(line, "");
    const int32_t level = gc_TraceSettings.m_Level;
    TraceSetLevelFromCommandLine(line.c_str());
    gc_TraceSettings.m_Level = level;

    const char* words[COMMAND_LINE_WORDS] = {};
    const int32_t count = SplitCommandLineWords(line.data(), words);
    if (count < 1 || count > COMMAND_LINE_WORDS)
        abort();
    for (int32_t i = 1; i < count; ++i)
    {
        if (words[i] < line.data() || words[i] + strlen(words[i]) > line.data() + line.size())
            abort();
    }
    CTennisApp* app = GetTennisApp();
    if (!app)
        abort();
    app->ParseCommandLine(count, words);
    if (!memchr(app->m_ScriptsFolder, '\0', sizeof app->m_ScriptsFolder) ||
        !memchr(gc_TraceSettings.m_SecondFileName, '\0', sizeof gc_TraceSettings.m_SecondFileName))
        abort();
    return 0;
}
