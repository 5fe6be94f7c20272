/*
 * Parses whole strings into numbers and converts doubles to int32 with clamping. The parsers store
 * a result only after all their checks pass.
 */
#include "platform/rt/rt.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rt
{

bool ParseInt(const char* text, int32_t* out)
{
    if (!text)
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool ParseFloat(const char* text, float* out)
{
    if (!text)
        return false;
    errno = 0;
    char* end = nullptr;
    const float v = strtof(text, &end);
    if (end == text || *end != '\0' || errno == ERANGE)
        return false;
    *out = v;
    return true;
}

int32_t TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The range tests must come before the cast, which is undefined for values that do not fit.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace rt
