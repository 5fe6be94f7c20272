// Runtime helpers shared by the platform and the game: the game's random
// generator, ASCII-only case handling, bounded text and safe number parsing,
// and the platform's log sink. Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt
{

// The game's random generator: the classic 15-bit linear congruential
// sequence (state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF).
// Every place the game draws a random number draws from here, so a fixed seed
// gives a fixed game. Seed 1 gives 41, 18467, 6334, 26500, 19169, ...
inline constexpr int kRandMax = 0x7FFF;
int Rand();             // 0..32767
void SeedRand(uint32_t seed);
uint32_t GetRandState(); // the whole state, for saving and restoring a sequence

// A self-contained generator with the same sequence, for tools and tests
// that must not disturb the game's.
class Random
{
public:
    explicit Random(uint32_t seed = 1) : m_State(seed) {}
    int Next()
    {
        m_State = m_State * 214013u + 2531011u;
        return static_cast<int>((m_State >> 16) & 0x7FFF);
    }

private:
    uint32_t m_State;
};

// ASCII case handling; bytes outside A-Z / a-z are left as they are, whatever
// the locale.
constexpr char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char* StrUpr(char* text); // in place; returns text
char* StrLwr(char* text);
int StrICmp(const char* a, const char* b); // <0, 0, >0 like strcmp, ignoring ASCII case
int StrNICmp(const char* a, const char* b, size_t count);
const char* StrIStr(const char* haystack, const char* needle); // null when absent

// Bounded text. Both always terminate the destination (when size > 0) and
// truncate what does not fit; they return the length written.
size_t CopyBounded(char* dest, size_t size, const char* src);
size_t FormatBounded(char* dest, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
size_t FormatBoundedV(char* dest, size_t size, const char* format, __builtin_va_list args)
    __attribute__((format(printf, 3, 0)));

// A text as a log writes it: UTF-8 with "\n" line ends. A text that is
// valid UTF-8 stays as it is; in any other, each byte from 0x80 up is read as
// Windows-1252 (the game's own texts), and the five bytes Windows-1252 leaves
// undefined become U+FFFD. Carriage returns are dropped. What does not fit
// is cut at a whole character; the destination is always terminated (when
// size > 0). Returns the length written. Three bytes of room per byte of
// text always suffice.
size_t LogTextToUtf8(const char* text, char* dest, size_t size);

// Numbers. The parsers accept optional leading blanks and a sign and fail
// (returning false, leaving *out alone) on no digits, trailing junk or
// overflow.
bool ParseInt(const char* text, int32_t* out);
bool ParseFloat(const char* text, float* out);
// Saturating conversion for every "truncated" of the game: toward zero, NaN
// gives 0, values beyond the int32 range clamp to its ends.
int32_t TruncateToInt(double value);

// The platform's log sink. Platform code reports through PlatformLog; the
// game points the sink at its own log at start-up. The default sink writes
// to the debugger output (standard error).
using LogSink = void (*)(const char* text);
void SetLogSink(LogSink sink);
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace rt
