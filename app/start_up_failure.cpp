/*
 * Tells the player why the game could not start. A failure code is turned into one sentence from a
 * table of texts, the sentence is wrapped into positioned lines, and these are drawn in the game
 * window until an event arrives. Reporting falls back by what is available: the log is written in
 * each case, a message box replaces the screen when the canvas is not ready, and without a window
 * the log is all.
 */
#include "app/start_up_failure.h"

#include "app/ui_event_queue.h"
#include "core/trace.h"
#include "platform/os/os.h"

namespace
{
struct CFailureText
{
    EStartUpFailure m_Failure;
    // "{where}" and "{detail}" stand for the arguments.
    const char* m_Text;
};

constexpr CFailureText kFailureTexts[] = {
    {EStartUpFailure::NoDisplay, "no display was found ({where}); start it on a desktop, or name a video "
                                 "driver in SDL_VIDEODRIVER"},
    {EStartUpFailure::NoWindow, "its window could not be opened on the display ({where})"},
    {EStartUpFailure::NoGl33, "no OpenGL 3.3 context could be made on the display ({where}), and the game "
                              "needs OpenGL 3.3 or newer"},
    {EStartUpFailure::NoDataFolder,
     "{where} is not its data folder, as it holds no \"DATAPC.PAK\"; start the "
     "game in its data folder (./play uses build/data)"},
    {EStartUpFailure::NoArchive, "its archive {where} is missing"},
    {EStartUpFailure::ArchiveRefused, "its archive {where} cannot be read ({detail})"},
    {EStartUpFailure::EngineStart,
     "the display could not be started in the chosen mode (the log tells more)"},
    {EStartUpFailure::NoKeyboard, "the keyboard could not be opened"},
};

constexpr int32_t kLeft = 32;
constexpr int32_t kTop = 64;
constexpr int32_t kLineHeight = 16;
// The characters that fit between equal left and right margins on a screen 640 pixels wide, which
// leaves 576 pixels for text.
constexpr size_t kColumns = (640 - 2 * kLeft) / TEXT_CELL;
constexpr char kHint[] = "Press a key to quit.";
// A dark red, so the screen does not pass for the display dialog.
constexpr RwRGBA kBackground = {72, 16, 16, 255};

void ReplaceAll(std::string* text, const char* name, const std::string& value)
{
    const std::string key = name;
    // The search goes on behind the inserted value, so a value that itself contains the name is
    // not replaced again and cannot loop for ever.
    for (size_t at = text->find(key); at != std::string::npos; at = text->find(key, at + value.size()))
        text->replace(at, key.size(), value);
}
} // namespace

std::string DescribeStartUpFailure(EStartUpFailure failure, const std::string& where,
                                   const std::string& detail)
{
    std::string text = "Vantor Velloria cannot start: ";
    for (const CFailureText& entry : kFailureTexts)
    {
        // The table holds the middle of the sentence: NoArchive with where "a.pak" ends it with
        // "its archive a.pak is missing.". A failure without an entry adds nothing.
        if (entry.m_Failure == failure)
            text += entry.m_Text;
    }
    ReplaceAll(&text, "{where}", where);
    ReplaceAll(&text, "{detail}", detail);
    return text + ".";
}

std::vector<CTextLine> GetStartUpFailureLines(const std::string& sentence)
{
    std::vector<CTextLine> lines;
    std::string line;
    auto flush = [&]
    {
        // The row follows from the lines already stored: the first is at y 64, the third at 64 +
        // 16 * 2 = 96.
        lines.push_back({kLeft, kTop + kLineHeight * static_cast<int32_t>(lines.size()), line});
        line.clear();
    };
    size_t at = 0;
    while (at < sentence.size())
    {
        // The last word has no blank behind it; find then gives npos, which is cut to the
        // sentence's end, and at moves past the end to finish the loop.
        const size_t end = std::min(sentence.find(' ', at), sentence.size());
        std::string word = sentence.substr(at, end - at);
        at = end + 1;
        // A word wider than a row, such as a long path, is cut into full rows. What remains fits
        // one row and is placed like any other word.
        while (word.size() > kColumns)
        {
            if (!line.empty())
                flush();
            line = word.substr(0, kColumns);
            word.erase(0, kColumns);
            flush();
        }
        // The 1 is the blank that would join the word to the line.
        if (!line.empty() && line.size() + 1 + word.size() > kColumns)
            flush();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        flush();
    // The line is empty here, so this adds a blank row. After two rows of text at 64 and 80, the
    // blank is at 96 and the hint at 112.
    flush();
    line = kHint;
    flush();
    return lines;
}

void DrawStartUpFailure(CTextCanvas& canvas, const std::string& sentence)
{
    canvas.Draw(GetStartUpFailureLines(sentence), kBackground);
}

int32_t ReportStartUpFailure(const std::string& sentence, os::Window* window)
{
    TraceWarning("%s\n", sentence.c_str());
    if (!window)
        return START_UP_FAILED;
    CTextCanvas canvas(*window);
    if (!canvas.IsReady())
    {
        os::ShowMessageBox("Vantor Velloria", sentence.c_str());
        return START_UP_FAILED;
    }
    window->Show();
    CUiEventQueue events;
    DrawStartUpFailure(canvas, sentence);
    input::UiEvent event;
    // Holds the screen until an event comes; which one it is does not matter, so it is not looked
    // at.
    events.Wait(*window, &event);
    return START_UP_FAILED;
}
