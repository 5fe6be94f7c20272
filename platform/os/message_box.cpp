/*
 * Shows a text in SDL's simple message box, falling back to the log when SDL reports failure.
 */
#include "platform/os/os.h"

#include <SDL.h>

#include "platform/rt/rt.h"

namespace os
{

void ShowMessageBox(const char* title, const char* text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title ? title : "", text ? text : "", nullptr) !=
        0)
        rt::PlatformLog("%s: %s", title ? title : "", text ? text : "");
}

} // namespace os
