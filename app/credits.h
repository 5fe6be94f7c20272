// The credits list that the credits screen scrolls: a fixed table of text
// lines in display order, compiled in from data/credits.txt. A line may be
// empty; a line whose first character is a line feed is a heading (the screen
// prints it without the line feed, in its heading font).
#pragma once

#include <cstdint>

// 328: the screen shows lines 0 .. count - 1.
int32_t GetCreditsLineCount();
// Line i of the list; "" for an i outside 0 .. count - 1.
const char* GetCreditsLine(int32_t i);
