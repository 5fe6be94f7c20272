/*
 * Pure conversions from raw SDL axis values and hat bits to joystick state values, with nothing
 * kept between calls.
 */
#include "platform/input/axis_map.h"

#include <cmath>

namespace input::detail
{

int32_t MapAxis(const AxisMap& map, int32_t raw)
{
    // Each half has its own divisor, so -32768 and 32767 reach exactly -1 and 1.
    double n = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    n = std::fmax(-1.0, std::fmin(1.0, n));
    const double zone = map.deadZone / 10000.0;
    const double magnitude = std::fabs(n);
    // Testing for a zone of 1.0 here keeps the division below from a zero divisor.
    if (magnitude <= zone || zone >= 1.0)
        n = 0.0;
    else
        n = std::copysign((magnitude - zone) / (1.0 - zone), n);
    const double span = static_cast<double>(map.max) - static_cast<double>(map.min);
    // At rest with 0..65535 this is floor(32767.5 + 0.5) = 32768.
    return static_cast<int32_t>(std::floor(map.min + (n + 1.0) * 0.5 * span + 0.5));
}

uint32_t HatFromSdlBits(uint8_t bits)
{
    switch (bits & 0x0F)
    {
    case 0x1:
        return 0;
    case 0x3:
        return 4500;
    case 0x2:
        return 9000;
    case 0x6:
        return 13500;
    case 0x4:
        return 18000;
    case 0xC:
        return 22500;
    case 0x8:
        return 27000;
    case 0x9:
        return 31500;
    default:
        return 0xFFFFFFFFu;
    }
}

} // namespace input::detail
