#include "frontend/menu_component.h"

#include <cstring>

#include "platform/rt/rt.h"

#include "frontend/menu_script_handler.h"

bool CMenuComponent::Parse(const char* text, int32_t* position)
{
    int32_t p = *position;
    char word[MENU_KEYWORD_SIZE];
    while (ReadScriptWord(text, &p, word, sizeof(word)))
    {
        if (std::strcmp(word, "ENDCOMPONENT") == 0)
        {
            *position = p;
            return true;
        }
    }
    *position = p;
    return true;
}
