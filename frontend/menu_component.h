// A drawing recipe of the menu scripts (COMPONENT name ... ENDCOMPONENT):
// objects whose OBJECT type is the component's name draw through it.
#pragma once

#include <cstdint>

#include "frontend/menu_node.h"

class CMenuComponent : public CMenuNode
{
public:
    CMenuComponent() : CMenuNode(MenuNodeType::Component) {}

    // Reads the definition that follows the COMPONENT line; the position ends
    // after ENDCOMPONENT (or at the end of the text). The render commands are
    // passed over for now: components draw nothing yet.
    bool Parse(const char* text, int32_t* position);
};
