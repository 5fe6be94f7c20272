/*
 * Binds one menu object to a screen object picked by id and passes pad and life-cycle events on to
 * it. Each forward checks for a null screen, so an id without one still gets the common parts: the
 * kind, the active flag and the countdown. Render and Update also do the base object's work,
 * before the screen's drawing and after the screen's step.
 */
#include "frontend/menu_custom.h"

#include "frontend/custom_screen.h"

CMenuCustom::CMenuCustom(int32_t id) : CMenuObject(MenuNodeType::Custom)
{
    // Stored before the screen is made, as the factory receives this object and can already ask it
    // for GetScreenId.
    SetKind(static_cast<uint32_t>(id));
    m_Screen = MakeCustomScreen(id, *this);
}

CMenuCustom::~CMenuCustom()
{
    // The screen goes first: it may forget module-wide objects of its own.
    m_Screen.reset();
    ForgetCustomScreenPage(GetParent());
}

void CMenuCustom::AllocateResources()
{
    FreeResources();
    if (m_Screen)
    {
        m_Screen->AllocateResources();
    }
}

void CMenuCustom::FreeResources()
{
    if (m_Screen)
    {
        m_Screen->FreeResources();
    }
}

void CMenuCustom::StartEffectOn()
{
    leaveCountdown = CUSTOM_LEAVE_FRAMES;
    CMenuObject::StartEffectOn();
}

void CMenuCustom::Render()
{
    CMenuObject::Render();
    if (m_Screen)
    {
        m_Screen->Render();
    }
}

bool CMenuCustom::Update(float dt)
{
    if (m_Screen)
    {
        // No dt is passed on: the screen steps once per call, whatever time has passed.
        m_Screen->Update();
    }
    return CMenuObject::Update(dt);
}

void CMenuCustom::OnSelect()
{
    if (m_Screen)
    {
        m_Screen->OnSelect();
    }
}

void CMenuCustom::OnActivate()
{
    // Set ahead of the base call, so an ONACTIVATE block run there already finds the object
    // active.
    isActive = 1;
    CMenuObject::OnActivate();
    leaveCountdown = CUSTOM_LEAVE_FRAMES;
    if (m_Screen)
    {
        m_Screen->OnActivate();
    }
}

void CMenuCustom::OnDeactivate()
{
    isActive = 0;
    if (m_Screen)
    {
        m_Screen->OnDeactivate();
    }
}

void CMenuCustom::OnUp()
{
    if (m_Screen)
    {
        m_Screen->OnUp();
    }
}

void CMenuCustom::OnDown()
{
    if (m_Screen)
    {
        m_Screen->OnDown();
    }
}

void CMenuCustom::OnLeft()
{
    if (m_Screen)
    {
        m_Screen->OnLeft();
    }
}

void CMenuCustom::OnRight()
{
    if (m_Screen)
    {
        m_Screen->OnRight();
    }
}

void CMenuCustom::OnCircle()
{
    if (m_Screen)
    {
        m_Screen->OnCircle();
    }
}

void CMenuCustom::OnSquare()
{
    if (m_Screen)
    {
        m_Screen->OnSquare();
    }
}

void CMenuCustom::OnSpareEvent()
{
    if (m_Screen)
    {
        m_Screen->OnSpareEvent();
    }
}

void CMenuCustom::Call(int32_t n)
{
    if (m_Screen)
    {
        m_Screen->Call(n);
    }
}
