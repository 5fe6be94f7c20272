/*
 * Changes and compares ASCII case, copies and formats into bounded buffers, and turns log text
 * into UTF-8. The case-blind comparison and search share one counted loop, and both formatters
 * share one va_list version. The log conversion first validates the whole text, then either copies
 * its sequences or re-encodes its high bytes, checking the room before each write.
 */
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
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        const unsigned char ca = static_cast<unsigned char>(ToLower(a[i]));
        const unsigned char cb = static_cast<unsigned char>(ToLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both texts end here; going on would read past their terminators.
        if (ca == 0)
            return 0;
    }
    return 0;
}

// The largest size_t acts as no limit, so a difference or the terminator ends the comparison.
int StrICmp(const char* a, const char* b) { return StrNICmp(a, b, static_cast<size_t>(-1)); }

const char* StrIStr(const char* haystack, const char* needle)
{
    const size_t n = strlen(needle);
    for (const char* p = haystack; *p; ++p)
        if (StrNICmp(p, needle, n) == 0)
            return p;
    // The loop already finds an empty needle in a non-empty haystack; this covers the case where
    // both are empty.
    return n == 0 ? haystack : nullptr;
}

size_t CopyBounded(char* dest, size_t size, const char* src)
{
    if (size == 0)
        return 0;
    size_t i = 0;
    // Keeps one byte for the terminator: size 4 and "abcdef" give "abc" and return 3.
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
    // A formatting error leaves an empty string, not whatever was partly written.
    if (n < 0)
    {
        dest[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the full text needs. With size 8 and a 20-character result, 7
    // characters were written, so 7 is returned.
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

namespace
{
// Windows-1252's bytes 0x80..0x9F as code points; 0 where it defines none.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
constexpr uint32_t kReplacement = 0xFFFD;

// The length of the UTF-8 sequence at `p`, or 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF are not).
size_t Utf8SequenceLength(const unsigned char* p)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    size_t length = 0;
    uint32_t code = 0;
    if ((c & 0xE0) == 0xC0)
    {
        length = 2;
        code = c & 0x1F;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        length = 3;
        code = c & 0x0F;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        length = 4;
        code = c & 0x07;
    }
    else
    {
        return 0;
    }
    for (size_t i = 1; i < length; ++i)
    {
        // The terminator fails this test too, so a sequence cut off by the end of the text is
        // rejected without reading beyond it.
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // The smallest code point each length may carry, indexed by length. The bytes C1 81 decode to
    // 0x41, which is below 0x80 and fits in one byte, so they are rejected as overlong.
    constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool IsValidUtf8(const unsigned char* p)
{
    while (*p)
    {
        const size_t length = Utf8SequenceLength(p);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

// Writes one code point as UTF-8 at dest[n] when it fits before the
// terminator; returns the bytes written (0 when it does not fit).
size_t PutUtf8(uint32_t code, char* dest, size_t n, size_t size)
{
    // Three bytes are enough because the caller passes nothing above 0xFFFD.
    char bytes[3];
    size_t length = 0;
    if (code < 0x80)
    {
        bytes[length++] = static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        bytes[length++] = static_cast<char>(0xC0 | (code >> 6));
        bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        // For 0x20AC the three bytes come out as E2 82 AC.
        bytes[length++] = static_cast<char>(0xE0 | (code >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    if (n + length + 1 > size)
        return 0;
    for (size_t i = 0; i < length; ++i)
        dest[n + i] = bytes[i];
    return length;
}
} // namespace

size_t LogTextToUtf8(const char* text, char* dest, size_t size)
{
    if (size == 0)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Decided once for the whole text: a single bad sequence makes every high byte count as
    // Windows-1252, including those that form valid UTF-8 elsewhere.
    const bool utf8 = IsValidUtf8(p);
    size_t n = 0;
    while (*p)
    {
        if (*p == '\r')
        {
            ++p;
            continue;
        }
        if (utf8 || *p < 0x80)
        {
            const size_t length = utf8 ? Utf8SequenceLength(p) : 1;
            // Stops at the first character that does not fit, so the result is a prefix with no
            // gaps.
            if (n + length + 1 > size)
                break;
            for (size_t i = 0; i < length; ++i)
                dest[n + i] = static_cast<char>(p[i]);
            n += length;
            p += length;
            continue;
        }
        // From 0xA0 up a Windows-1252 byte equals its code point, so only 0x80 to 0x9F need the
        // table. Byte 0xE9 stays 0xE9 and is written as C3 A9.
        uint32_t code = *p;
        if (code < 0xA0)
            code = kWindows1252High[code - 0x80] ? kWindows1252High[code - 0x80] : kReplacement;
        const size_t written = PutUtf8(code, dest, n, size);
        // Each code point takes at least one byte, so 0 can only mean that the room ran out.
        if (written == 0)
            break;
        n += written;
        ++p;
    }
    dest[n] = '\0';
    return n;
}

} // namespace rt
