// Lines of text drawn in the game window with the kit's 8 x 8 debug
// character set, for the screens the game shows before its own fonts are
// loaded: the display dialog and the start-up failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

namespace os
{
class Window;
}

// Pixels of a character cell of the debug character set.
inline constexpr int32_t TEXT_CELL = 8;

struct CTextLine
{
    int32_t m_X; // pixels of the top-left corner
    int32_t m_Y;
    std::string m_Text;
};

// A camera over the window's client area with the debug character set. The
// engine must be open: the canvas starts it when it is not running and
// stops it again when destroyed; an engine already running is left so.
class CTextCanvas
{
public:
    explicit CTextCanvas(os::Window& window);
    ~CTextCanvas();
    CTextCanvas(const CTextCanvas&) = delete;
    CTextCanvas& operator=(const CTextCanvas&) = delete;

    // False when the engine could not start or the camera or the character
    // set could not be made: nothing can be drawn.
    bool IsReady() const;
    // Clears to the background, prints the lines in white and presents.
    void Draw(const std::vector<CTextLine>& lines, const RwRGBA& background);
    // The camera's colour raster (null when not ready), for reading back.
    RwRaster* GetRaster() const { return m_Colour; }

private:
    bool m_Started = false;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
    RwFrame* m_Frame = nullptr;
    RwCamera* m_Camera = nullptr;
    RtCharset* m_Charset = nullptr;
};
