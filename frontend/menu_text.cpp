/*
 * Reads the front part of zero-terminated text and ignores what follows. CopyUntil returns where
 * it stopped so that a caller can carry on from there, while the number readers return just a
 * value, 0 when no number leads the text.
 */
#include "frontend/menu_text.h"

#include <cfloat>
#include <charconv>

const char* CopyUntil(const char* text, char stop, char* buffer, size_t size)
{
    size_t length = 0;
    while (*text && *text != stop)
    {
        // One place is kept for the terminator. Text that does not fit is skipped, not copied:
        // with size 4 and stop ',', "HELLO,X" gives "HEL" and a pointer to the comma.
        if (length + 1 < size)
        {
            buffer[length++] = *text;
        }
        ++text;
    }
    if (size > 0)
    {
        buffer[length] = '\0';
    }
    return text;
}

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

int32_t LeadingInt(const char* text)
{
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }
    int64_t value = 0;
    for (; IsDigit(*p); ++p)
    {
        // Digits after the value has passed INT32_MAX are skipped, so the 64-bit sum cannot
        // overflow yet is still clamped: 99999999999 stops at 9999999999 and returns 2147483647.
        if (value <= INT32_MAX)
        {
            value = value * 10 + (*p - '0');
        }
    }
    if (negative)
    {
        value = -value;
    }
    if (value > INT32_MAX)
    {
        return INT32_MAX;
    }
    if (value < INT32_MIN)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

float LeadingReal(const char* text)
{
    const char* start = text;
    const char* p = text;
    if (*p == '+')
    {
        // std::from_chars accepts a leading minus but not a plus, so only the plus is left out of
        // the parsed range.
        start = ++p;
    }
    else if (*p == '-')
    {
        ++p;
    }
    const char* digits = p;
    while (IsDigit(*p))
    {
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        while (IsDigit(*p))
        {
            ++p;
        }
    }
    if (p == digits || (p == digits + 1 && *digits == '.'))
    {
        return 0.0f;
    }
    if (*p == 'e' || *p == 'E')
    {
        const char* exponent = p + 1;
        if (*exponent == '-' || *exponent == '+')
        {
            ++exponent;
        }
        if (IsDigit(*exponent))
        {
            while (IsDigit(*exponent))
            {
                ++exponent;
            }
            // An exponent counts only when it has digits; "2em" reads as 2.
            p = exponent;
        }
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(start, p, value);
    if (result.ec != std::errc())
    {
        return 0.0f;
    }
    // Parsing as double lets a value such as 1e39 be clamped to the float range.
    if (value > FLT_MAX)
    {
        return FLT_MAX;
    }
    if (value < -FLT_MAX)
    {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}
