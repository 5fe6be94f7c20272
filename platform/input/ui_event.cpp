/*
 * Turns an SDL event, passed as an untyped pointer, into a UiEvent; null and events other than key
 * presses and left clicks give a default-constructed one.
 */
#include "platform/input/input.h"

#include <SDL.h>

namespace input
{

UiEvent DecodeUiEvent(const void* sdlEvent)
{
    UiEvent result;
    if (!sdlEvent)
        return result;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // SDL_Event is a union, so the type must be tested before its key or button member is read.
    if (e.type == SDL_KEYDOWN)
    {
        result.m_Type = UiEvent::Type::KeyDown;
        result.m_Key = KeyCodeFromSdlScancode(e.key.keysym.scancode);
    }
    else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
    {
        result.m_Type = UiEvent::Type::LeftClick;
        result.m_X = e.button.x;
        result.m_Y = e.button.y;
    }
    return result;
}

} // namespace input
