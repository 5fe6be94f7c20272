// The report of the machine that WinMain writes into the log right after
// its opening lines, so that a log sent in by a player tells on what system
// the game ran.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

// The level codes of the component probe, lowest to highest.
inline constexpr uint32_t DXVERSION_NONE = 0x0;
inline constexpr uint32_t DXVERSION_ALL = 0x801;

// Probes the platform layer's components one after the other and returns
// the level reached: the first missing component gives its level (and logs
// its line), all present give 0x801. The order and the levels:
//
//   component                                  missing gives
//   SDL video starts                           0x000
//   SDL reports a display                      0x100
//   SDL joystick starts                        0x200
//   a hidden window can be made                0x000
//   an OpenGL context can be made              0x300
//   the context is OpenGL 3.3 or newer         0x500
//   SDL audio starts                           0x600
//   SDL reports an audio output                0x601
//   FFmpeg's libavformat loads                 0x700
//   SDL haptic (rumble) starts                 0x800
//   all present                                0x801
//
// The probe takes what it tests and releases it again.
uint32_t GetDirectXVersion();
// The same walk over any probe (tests give one that fails where they ask).
uint32_t GetDirectXVersion(bool (*probe)(os::Component));

// Writes the report: operating system, processor, memory, free disk of the
// current folder, the component level, and the displays with the OpenGL
// driver's strings. Nothing in it stops start-up.
void WriteSystemReport();
