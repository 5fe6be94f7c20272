// The menu object of every hard-coded screen (object kinds CUSTOM1 to
// CUSTOM16 and CUSTOMPAUSEINFO, screen ids 3 to 19; any id up to 999 makes
// one). It draws nothing of its own: each event runs the code of its
// screen, which drives the other objects of its page by name. A custom
// object never runs its own event blocks but ONACTIVATE.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_object.h"

class CCustomScreen;

// Frames a finished screen waits before it leaves its page.
inline constexpr int32_t CUSTOM_LEAVE_FRAMES = 35;

class CMenuCustom : public CMenuObject
{
public:
    // id: the screen id (3..999); the ids without a screen of their own run
    // only the common parts of the events.
    explicit CMenuCustom(int32_t id);
    // Forgets every module-wide object pointer into its page.
    ~CMenuCustom() override;

    // FreeResources, then the screen's; the image is not resolved.
    void AllocateResources() override;
    // The screen's only.
    void FreeResources() override;
    // leaveCountdown back to 35, then the base.
    void StartEffectOn() override;
    // The base, then the screen's drawing.
    void Render() override;
    // The screen's step, then the base update (whose result it returns).
    bool Update(float dt) override;
    void OnSelect() override;
    // isActive set, the base (the container's current object, ONACTIVATE),
    // leaveCountdown back to 35, then the screen's.
    void OnActivate() override;
    // isActive cleared, then the screen's; no ONDEACTIVATE block.
    void OnDeactivate() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;
    void OnCircle() override;
    void OnSquare() override;
    void OnSpareEvent() override;
    void Call(int32_t n) override;

    int32_t GetScreenId() const { return static_cast<int32_t>(GetKind()); }
    // The screen's code; null for the ids without one.
    CCustomScreen* GetScreen() const { return m_Screen.get(); }

    // The framework fields the screens share.
    int32_t leaveCountdown = CUSTOM_LEAVE_FRAMES; // frames left before a finished screen leaves
    uint8_t isActive = 0;                         // 1 from activation to deactivation
    // Screen 3: the join tokens changed; screen 19: the information panel
    // is hidden.
    uint8_t layoutDirty = 0;

private:
    std::unique_ptr<CCustomScreen> m_Screen;
};
