// The rules' calls into the front end's script variables.
#include "match/game_state.h"

#include "frontend/menu_script_handler.h"

int32_t CGameState::ReadVariable(const char* name)
{
    return gc_Frontend.GetVariableInt(name);
}

void CGameState::WriteVariable(const char* name, int32_t value)
{
    gc_Frontend.SetVariableInt(name, value);
}

void CGameState::WriteVariableText(const char* name, const char* text)
{
    gc_Frontend.SetVariableString(name, text);
}
