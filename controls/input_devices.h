// The keyboard and the joystick under the pads: polled once per frame by the
// main loop into key and joystick tables that hold this poll's and the
// previous poll's values. The keyboard is required, the joystick optional;
// a force-feedback joystick gets one constant-force effect.
#pragma once

#include <cstdint>

#include "platform/input/input.h"

// Operations of ForceFeedback.
enum EForceFeedbackOp : int32_t
{
    FORCEFEEDBACK_CREATE = 0,
    FORCEFEEDBACK_START = 1, // with a magnitude 0..10000
    FORCEFEEDBACK_STOP_ALL = 2,
    FORCEFEEDBACK_STOP = 3,
    FORCEFEEDBACK_RELEASE = 4,
};

// The input back end InitializeKeyboard opens: the SDL one while none is
// installed. The caller keeps an installed system alive until after
// ShutdownInput; null restores SDL.
void SetInputSystem(input::System* system);

// The main loop's window-active flag, reported here whenever it changes.
// While the window is inactive the key queries report nothing, PollInput
// reads nothing, and the devices lose their input; losing the focus clears
// the key and joystick-button tables. Active until told otherwise.
void SetInputWindowActive(bool active);

// Opens the input system and the keyboard and clears the key tables; false
// (with everything released) when either cannot be opened.
bool InitializeKeyboard();
// Opens the attached joysticks in turn; the last one that takes its ranges
// (x 0..254, y 0..255) and dead zones (2000 on x and y) becomes the joystick
// and gets its rumble effect. True also when none is attached; false before
// InitializeKeyboard.
bool InitializeJoystick();
// One rumble operation (EForceFeedbackOp) on the joystick; nothing without
// one. Starting sets the effect's force to the magnitude, on one axis or
// diagonally on two.
void ForceFeedback(int32_t operation, int32_t magnitude);
// Moves this poll's tables to the previous ones and reads the devices again,
// re-acquiring a device that lost its input. When a controller was plugged
// in or pulled out and the joystick is not connected, the attached ones are
// opened again as at start, so a joystick plugged in while the game runs is
// taken up. Nothing while the window is inactive.
void PollInput();
// Releases the effect, the joystick, the keyboard and the input system.
void ShutdownInput();

// Key queries by DirectInput scan code; codes outside 0..255 are never down.
bool IsKeyDown(int32_t code);
int32_t IsKeyHeld(int32_t code); // 0 or 1
// Down in this poll and up in the previous one.
bool IsKeyJustPressed(int32_t code);
// The lowest code just pressed; -1 when none or while the window is inactive.
int32_t GetFirstNewKey();
// While the window is active a key down, or else a joystick button down.
bool IsAnyInputDown(int32_t slot);
// Joystick button i (0..31) at the previous poll: input::kDown when down.
uint8_t GetJoystickButton(int32_t i);
// The front-end keys just pressed, as pad bits: Escape 0x20, Enter 0x10,
// Space 0x80, Tab 0x40, down 0x8, up 0x4, left 0x1, right 0x2, F1 0x100;
// 0 while the window is inactive.
uint32_t GetFrontEndPadBits();

// The joystick's state at this poll (all zero without a joystick; the first
// hat always reads centred) and its 32 button bytes at the previous poll.
const input::JoystickState& GetJoystickState();
const uint8_t* GetPreviousJoystickButtons();
// True while the joystick has a rumble effect.
bool HasForceFeedbackEffect();
// True while there is a joystick and it is plugged in.
bool IsJoystickConnected();
// The joystick's name ("" without one); kept while it is pulled out.
const char* GetJoystickName();
