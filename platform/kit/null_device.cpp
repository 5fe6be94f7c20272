/*
 * Acts as a device with no hardware behind it: opening and starting only set flags and succeed,
 * and the video modes are a list copied in at construction.
 */
#include "platform/kit/rw_device.h"

#include <iterator>

#include "platform/rt/rt.h"

namespace kit
{
namespace
{

constexpr RwVideoMode kDefaultModes[] = {
    {640, 480, 32, 0, 0, 0},
    {640, 480, 32, rwVIDEOMODEEXCLUSIVE, 60, 0},
    {800, 600, 32, rwVIDEOMODEEXCLUSIVE, 60, 0},
    {1024, 768, 32, rwVIDEOMODEEXCLUSIVE, 60, 0},
};

} // namespace

NullDevice::NullDevice() : NullDevice(kDefaultModes, static_cast<int>(std::size(kDefaultModes))) {}

NullDevice::NullDevice(const RwVideoMode* modes, int count)
{
    // The clamp keeps the copy below inside m_Modes: a negative count gives no modes and one above
    // kMaxModes is cut.
    m_NumModes = count < 0 ? 0 : (count > kMaxModes ? kMaxModes : count);
    for (int i = 0; i < m_NumModes; ++i)
        m_Modes[i] = modes[i];
}

bool NullDevice::Open(void* display)
{
    m_Display = display;
    m_Open = true;
    return true;
}

void NullDevice::Close()
{
    m_Open = false;
    m_Display = nullptr;
}

bool NullDevice::Start()
{
    m_Started = true;
    return true;
}

void NullDevice::Stop()
{
    m_Started = false;
}

void NullDevice::GetSubSystemInfo(int, RwSubSystemInfo* info)
{
    rt::CopyBounded(info->name, sizeof info->name, "Null device");
}

bool NullDevice::SetVideoMode(int index)
{
    // A refused index leaves the current mode as it was.
    if (index < 0 || index >= m_NumModes)
        return false;
    m_CurrentMode = index;
    return true;
}

} // namespace kit
