/*
 * Shows a waving flag as a menu object by passing image, colour and position on to a cloth object
 * it owns. AllocateResources hands all three to the cloth when the page loads, and the setters
 * update it at once afterwards. Render draws it only while the object is visible.
 */
#include "frontend/menu_animated_flag.h"

#include "court/flag_cloth.h"

namespace
{

constexpr float kFlagHeight = 1.0f;
constexpr float kPoleHeight = 2.0f;
// Cells beyond this are not read, whatever the name says.
constexpr int32_t kMaxCell = 999;

} // namespace

CMenuAnimatedFlag::CMenuAnimatedFlag()
    : CMenuObject(MenuNodeType::AnimatedFlag), m_Flag(std::make_unique<CFlagCloth>())
{
    m_Flag->SetDimensions(2.0f, kFlagHeight, kPoleHeight);
}

CMenuAnimatedFlag::~CMenuAnimatedFlag() = default;

int32_t CMenuAnimatedFlag::CellOfName(const char* name)
{
    int32_t cell = 0;
    for (const char* c = name; c && *c >= '0' && *c <= '9'; ++c)
    {
        cell = cell * 10 + (*c - '0');
        // Tested after each digit, so the number cannot overflow: "1000" ends here and gives cell
        // 0, not a shortened number.
        if (cell > kMaxCell)
        {
            return 0;
        }
    }
    return cell;
}

void CMenuAnimatedFlag::ApplyColour()
{
    m_Flag->SetColour(m_Red[0], m_Green[0], m_Blue[0], m_Alpha[0]);
}

void CMenuAnimatedFlag::AllocateResources()
{
    m_Flag->LoadTextures(CellOfName(GetImageName()));
    // Passes the stored position to the cloth, which the constructor has not done.
    SetPosition(m_Position[0], m_Position[1], m_Position[2]);
    m_Flag->SetScale(0.1f);
    ApplyColour();
}

void CMenuAnimatedFlag::Render()
{
    if (!(GetFlags() & MENU_FLAG_VISIBLE))
    {
        return;
    }
    OnRenderBegin();
    m_Flag->Render(1);
    OnRenderEnd();
}

void CMenuAnimatedFlag::SetImage(const char* name)
{
    CMenuObject::SetImage(name);
    m_Flag->Build(CellOfName(name));
    ApplyColour();
}

void CMenuAnimatedFlag::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    CMenuObject::SetColor(r, g, b, a);
    ApplyColour();
}

void CMenuAnimatedFlag::SetPosition(float x, float y, float z)
{
    m_Position[0] = x;
    m_Position[1] = y;
    m_Position[2] = z;
    m_Flag->m_Base = {x, y, z};
    // A foot at y = 3 gives 3 + 2 - 1 = 4.
    m_Flag->m_HangPoint = {x, y + kPoleHeight - kFlagHeight, z};
    m_Flag->SetWindAngle(0.0f);
}
