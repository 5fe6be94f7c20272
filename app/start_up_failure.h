// What ends a start-up, told to the person who started the game: one
// sentence naming what is missing and where it was looked for, written to
// standard error and the log and, where the game window is open, shown in
// it until a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/text_canvas.h"

namespace os
{
class Window;
}

enum class EStartUpFailure : int32_t
{
    NoDisplay,      // where: the display variables looked at
    NoWindow,       // where: the display variables looked at
    NoGl33,         // where: the display variables looked at
    NoDataFolder,   // where: the current folder
    NoArchive,      // where: the archive's full path
    ArchiveRefused, // where: the archive's full path; detail: why
    EngineStart,    // the display did not start in the chosen mode
    NoKeyboard,
};

// The process's exit status after a failed start-up.
inline constexpr int32_t START_UP_FAILED = 1;

// The sentence, "Vantor Velloria cannot start: ...", without a line end.
std::string DescribeStartUpFailure(EStartUpFailure failure, const std::string& where,
                                   const std::string& detail = std::string());

// The sentence laid out for the 640-pixel-wide window in the 8 x 8 debug
// character set: wrapped at blanks into lines of at most 72 characters (a
// word too long for a line is cut), then a blank line and the hint that a
// key ends the game.
std::vector<CTextLine> GetStartUpFailureLines(const std::string& sentence);

// Draws those lines, white on dark red, and presents them.
void DrawStartUpFailure(CTextCanvas& canvas, const std::string& sentence);

// Writes the sentence to the log and to standard error. With a window, shows
// it there until a key press, a left click or a close request; when nothing
// can be drawn in the window (no engine), in a message box instead.
// Returns START_UP_FAILED.
int32_t ReportStartUpFailure(const std::string& sentence, os::Window* window);
