// Small text helpers of the menu script readers. Every scan stops at the
// text's NUL.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies text up to `stop` or the end into buffer (cut to size - 1, always
// terminated); returns where the copy stopped (at `stop` or at the NUL).
const char* CopyUntil(const char* text, char stop, char* buffer, size_t size);
// The leading integer of a text ([-+]digits), saturated to int32; 0 for none.
int32_t LeadingInt(const char* text);
// The leading decimal number of a text ([-+]digits[.digits][e[-+]digits]);
// 0 for none. Names such as "INF" or "NAN" are no numbers.
float LeadingReal(const char* text);
