// Screens 15 and 18, the PC controls. Screen 15 (CUSTOM13) shows the ten
// bindings of the pad PLAYER, captures a new key or joystick input for the
// entry BUTTON (0..9), resets the bindings to the keyboard defaults (BUTTON
// 20), takes the new input away from the other pad and saves the pad's record
// of "Bindings.DAT" (and the other pad's, when it lost an input). Screen 18
// (CUSTOM16) loads the keyboard or joystick defaults into the pad chosen on
// the device page, saves its record and opens "PCControlMenu".
// Both act only when activated; the scripts drive them through PLAYER,
// BUTTON, GETKEY and the device flags.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frontend/custom_screen.h"

struct CPadBinding;

// The shown text of a binding: "" when unbound, the joystick input's name,
// or the language's word for a key and the key's name ("Key #%d" for a key
// without a name). language outside 0..4 reads as 0.
void FormatBindingText(const CPadBinding& binding, int32_t language, char* out, size_t size);

// The capture's own values, one pair for the whole program.
struct KeyCaptureState
{
    uint8_t debounce = 0;        // 1 once the activation that started a capture has passed
    int32_t activationCount = 0; // activations that looked for an input (for the trace)
    // The frame of the activation that started the capture: the page's
    // per-frame activation may follow it in that frame, while the key that
    // started it still reads as newly pressed.
    uint32_t armedFrame = 0;
};
KeyCaptureState& GetKeyCaptureState();

class CKeyRebindScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    void OnActivate() override;

private:
    void ShowBindings(int32_t player);
    // One activation of a running capture of entry `button`.
    void Capture(int32_t player, int32_t button);
};

class CPcControlScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    void OnActivate() override;
};
