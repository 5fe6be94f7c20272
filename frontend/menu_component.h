// A drawing recipe of the menu scripts (COMPONENT name ... ENDCOMPONENT):
// objects whose OBJECT type is the component's name draw through it. The
// recipe is a list of overlay commands per object state (INIT, ENABLED,
// DISABLED, HILIGHTED, NOTHILIGHTED, ACTIVE, INACTIVE, SELECTED,
// UNSELECTED) and a default list; their numbers can come from the object
// being drawn (OBJX1, OBJW, OBJRED...) combined with a constant.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_node.h"

class CMenuObject;

// One render command of a component.
struct CMenuRenderCommand
{
    int32_t m_Code = 0;
    MenuText m_Text;         // a texture or image name, or the text to draw
    int32_t m_Operand = -1;  // an object operand number, -1 for none
    int32_t m_Operator = -1; // -1 none, 0 "+", 1 "-", 2 "/", 3 "*"
    int32_t m_Value = 0;
    int32_t m_Vertex = 0; // the corner 0..3 of the per-vertex colour commands
    std::unique_ptr<CMenuRenderCommand> m_Next;
};

class CMenuComponent : public CMenuNode
{
public:
    enum List
    {
        LIST_INIT,
        LIST_ENABLED,
        LIST_DISABLED,
        LIST_HILIGHTED,
        LIST_NOTHILIGHTED,
        LIST_ACTIVE,
        LIST_INACTIVE,
        LIST_SELECTED,
        LIST_UNSELECTED,
        LIST_DEFAULT,
        LIST_COUNT,
    };

    CMenuComponent() : CMenuNode(MenuNodeType::Component) {}
    ~CMenuComponent() override;

    // Reads the definition that follows the COMPONENT line; the position ends
    // after ENDCOMPONENT (or at the end of the text).
    bool Parse(const char* text, int32_t* position);
    // Runs INIT, ENABLED, DISABLED (when not enabled), HILIGHTED or
    // NOTHILIGHTED, SELECTED or UNSELECTED, then the default list, on the
    // 2D overlay. ACTIVE and INACTIVE are kept and never drawn.
    void Render(CMenuObject* object) const;

    // The number of a command for an object; colour operands are clamped to
    // 0..255.
    static float GetValue(const CMenuRenderCommand& command, CMenuObject* object, int32_t corner);
    // The object's text for OBJTEXT, else the command's text.
    static const char* GetText(const CMenuRenderCommand& command, CMenuObject* object);
    static void Execute(const CMenuRenderCommand& command, CMenuObject* object);

    const CMenuRenderCommand* GetList(List list) const { return m_Lists[list].get(); }

private:
    static void ParseCommand(CMenuRenderCommand* command, const char* text, int32_t* position);

    std::unique_ptr<CMenuRenderCommand> m_Lists[LIST_COUNT];
};
