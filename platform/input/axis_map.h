// Private to platform/input: how a raw axis value becomes the value the game
// asked for through a joystick's range and dead zone.
#pragma once

#include <cstdint>

namespace input::detail
{

struct AxisMap
{
    int32_t min = 0;
    int32_t max = 65535;
    uint32_t deadZone = 0; // 1/10000 of the half range
};

// raw: -32768..32767, 0 at rest. Returns a value in [min, max]; the centre
// (rounded half up) within the dead zone.
int32_t MapAxis(const AxisMap& map, int32_t raw);

// SDL hat bits (up 1, right 2, down 4, left 8) as hundredths of a degree
// clockwise from up; 0xFFFFFFFF when centred.
uint32_t HatFromSdlBits(uint8_t bits);

} // namespace input::detail
