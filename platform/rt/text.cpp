#include "platform/rt/rt.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace rt
{

char* StrUpr(char* text)
{
    for (char* p = text; *p; ++p)
        *p = ToUpper(*p);
    return text;
}

char* StrLwr(char* text)
{
    for (char* p = text; *p; ++p)
        *p = ToLower(*p);
    return text;
}

int StrNICmp(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char ca = static_cast<unsigned char>(ToLower(a[i]));
        const unsigned char cb = static_cast<unsigned char>(ToLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

int StrICmp(const char* a, const char* b) { return StrNICmp(a, b, static_cast<size_t>(-1)); }

const char* StrIStr(const char* haystack, const char* needle)
{
    const size_t n = strlen(needle);
    for (const char* p = haystack; *p; ++p)
        if (StrNICmp(p, needle, n) == 0)
            return p;
    return n == 0 ? haystack : nullptr;
}

size_t CopyBounded(char* dest, size_t size, const char* src)
{
    if (size == 0)
        return 0;
    size_t i = 0;
    for (; i + 1 < size && src[i]; ++i)
        dest[i] = src[i];
    dest[i] = '\0';
    return i;
}

size_t FormatBoundedV(char* dest, size_t size, const char* format, va_list args)
{
    if (size == 0)
        return 0;
    const int n = vsnprintf(dest, size, format, args);
    if (n < 0)
    {
        dest[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
}

size_t FormatBounded(char* dest, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const size_t n = FormatBoundedV(dest, size, format, args);
    va_end(args);
    return n;
}

} // namespace rt
