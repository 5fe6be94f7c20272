#include "platform/os/os.h"

#include <unistd.h>

#include <cstring>

namespace os
{

void OutputDebugString(const char* text)
{
    fputs(text, stderr);
}

std::string SanitiseComputerName(const char* raw)
{
    std::string name;
    for (const char* p = raw; *p && name.size() < 15; ++p)
    {
        const char c = *p;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        name += ok ? c : '_';
    }
    return name.empty() ? std::string("UNKNOWN") : name;
}

std::string GetComputerName()
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return "UNKNOWN";
    return SanitiseComputerName(host);
}

} // namespace os
