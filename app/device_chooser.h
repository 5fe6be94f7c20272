// The display dialog shown in the game window: the two lists and the two
// buttons drawn with the kit's debug character set, worked with the
// keyboard (arrows change the focused list, Tab moves the focus, Enter is
// OK, Escape is Cancel) and the left mouse button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/device_dialog.h"
#include "app/text_canvas.h"

namespace os
{
class Window;
}

enum class EChooserAction
{
    None,
    DriverPrevious,
    DriverNext,
    ResolutionPrevious,
    ResolutionNext,
    Ok,
    Cancel,
};

// The dialog's keys, clicks and lines of text, apart from any window.
class CDeviceChooserControls
{
public:
    // Focus: 0 the driver list, 1 the resolution list, 2 OK, 3 Cancel.
    static constexpr int32_t FOCUS_COUNT = 4;

    explicit CDeviceChooserControls(CDeviceDialog& dialog) : m_Dialog(dialog) {}

    // What a key (a DirectInput scan code) asks for; Tab only moves the
    // focus. Enter on Cancel cancels, elsewhere it is OK.
    EChooserAction OnKey(uint8_t key);
    // What a left click at client pixels asks for: the arrows of a list step
    // it, the buttons press; a click on a list's text focuses it.
    EChooserAction OnClick(int32_t x, int32_t y);
    // Carries the action out on the dialog: -1 while the dialog goes on,
    // else the dialog's result (1 OK, 0 Cancel).
    int32_t Apply(EChooserAction action);

    int32_t GetFocus() const { return m_Focus; }

    using CLine = CTextLine;
    // The dialog as text lines for an 8 x 8 character set.
    std::vector<CLine> GetLines() const;

private:
    CDeviceDialog& m_Dialog;
    int32_t m_Focus = 0;
};

// Runs the dialog in the game window: starts the engine in its current
// (windowed) mode to draw, and stops it again before returning, so the
// caller sets the chosen mode on an open engine.
class CWindowDeviceChooser : public CDeviceChooser
{
public:
    explicit CWindowDeviceChooser(os::Window& window) : m_Window(window) {}
    int32_t Run(CDeviceDialog& dialog) override;
    void ShowMessage(const char* title, const char* text) override;
    // True when the last run ended by the player's Cancel (or a close of
    // the window), not by a failure.
    bool WasCancelled() const { return m_Cancelled; }

private:
    os::Window& m_Window;
    bool m_Cancelled = false;
};
