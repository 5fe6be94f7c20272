// Screen 6 (CUSTOM4), the controller page: the pad of the player who opened
// it flies forward out of the grid of pad models and its buttons are
// labelled; Call applies the layout and vibration the page chose. The same
// object keeps the options pages' undo copy of the pad settings and the
// options: Call 1 or 3 takes it, Call 2 or 4 puts it back.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/custom_screen.h"
#include "frontend/menu_services.h"

inline constexpr int32_t CONTROLLER_SLOTS = 8;
// The application's pads: slots 0 and 1.
inline constexpr int32_t CONTROLLER_PADS = 2;

struct ControllerVector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The undo copy of the pads' settings and the options.
struct ControllerSettingsCopy
{
    int16_t layouts[CONTROLLER_SLOTS] = {};
    int16_t vibration[CONTROLLER_SLOTS] = {}; // 0 or 1
    int32_t options[MENU_OPTION_COUNT] = {};  // MENU_OPTION_VARIABLES' values
};

class CControllerScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    void AllocateResources() override;
    void OnActivate() override;
    void Update() override;
    void OnDeactivate() override;
    void OnUp() override { SpinPadModel(); }
    void OnDown() override { SpinPadModel(); }
    void OnLeft() override { SpinPadModel(); }
    void OnRight() override { SpinPadModel(); }
    void OnSquare() override { SpinPadModel(); }
    void OnSpareEvent() override { SpinPadModel(); }
    // 0 apply CONTROLCONFIG and CONTROLVIBRATE to the edited pad; 1 copy the
    // pads; 2 put the pads back; 3 copy the pads and the options; 4 put both
    // back. Others do nothing.
    void Call(int32_t n) override;

    int32_t GetEditedSlot() const { return m_EditedSlot; }
    const ControllerVector& GetZoomPosition() const { return m_ZoomPosition; }
    const ControllerVector& GetZoomRotation() const { return m_ZoomRotation; }
    const ControllerSettingsCopy* GetSettingsCopy() const { return m_Copy.get(); }
    const ControllerVector& GetSpinVelocity(int32_t slot) const { return m_SpinVelocity[slot]; }

private:
    // Arms a spin of the event pad's slot: a random speed of 5.0..9.9
    // degrees a frame on each axis, 0, forward or back. Nothing while the
    // slot spins. Only the several-pads view (never shown with one pad)
    // turns models by it.
    void SpinPadModel();
    void CopySettings(bool options);
    void RestorePads();

    ControllerVector m_SpinVelocity[CONTROLLER_SLOTS];
    ControllerVector m_SpinAngle[CONTROLLER_SLOTS];
    ControllerVector m_BaseRotation[CONTROLLER_SLOTS];
    uint8_t m_SeveralPads = 0;
    int32_t m_EditedSlot = -1;  // slot shown zoomed, -1 none
    int32_t m_AppliedPad = -1;  // pad Call 0 applies to, -1 none
    bool m_LabelsShown = false; // the zoom has arrived and the labels are up
    ControllerVector m_ZoomPosition;
    ControllerVector m_ZoomPositionStep;
    ControllerVector m_ZoomRotation;
    ControllerVector m_ZoomRotationStep;
    std::unique_ptr<ControllerSettingsCopy> m_Copy;
};
