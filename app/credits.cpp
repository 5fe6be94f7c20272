/*
 * Serves the compiled-in credits lines by index, checks their number at compile time and answers
 * an index out of range with an empty string.
 */
#include "app/credits.h"

#include <iterator>

namespace
{

constexpr const char* kCreditsLines[] = {
#include "app/credits_lines.inc"
};
static_assert(std::size(kCreditsLines) == 328, "data/credits.txt must hold exactly 328 lines");

} // namespace

int32_t GetCreditsLineCount()
{
    return static_cast<int32_t>(std::size(kCreditsLines));
}

const char* GetCreditsLine(int32_t i)
{
    return (i >= 0 && i < GetCreditsLineCount()) ? kCreditsLines[i] : "";
}
