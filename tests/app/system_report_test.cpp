#include "app/system_report.h"

#include <gtest/gtest.h>

#include "tests/core/log_capture.h"

namespace
{
os::Component g_Missing;
bool g_AllPresent = false;
bool MissingOne(os::Component c)
{
    return g_AllPresent || c != g_Missing;
}
} // namespace

TEST(AppSystemReportTest, TheProbeStopsAtTheFirstMissingComponent)
{
    struct Case
    {
        os::Component missing;
        uint32_t level;
        const char* line;
    };
    const Case cases[] = {
        {os::Component::Video, 0x000, "Couldn't start SDL video\r\n"},
        {os::Component::Display, 0x100, "Couldn't find a display\r\n"},
        {os::Component::Joystick, 0x200, "Couldn't start SDL joystick\r\n"},
        {os::Component::Window, 0x000, "Couldn't create a window\r\n"},
        {os::Component::GlContext, 0x300, "Couldn't create an OpenGL context\r\n"},
        {os::Component::Gl33, 0x500, "Couldn't get OpenGL 3.3\r\n"},
        {os::Component::Audio, 0x600, "Couldn't start SDL audio\r\n"},
        {os::Component::AudioOutput, 0x601, "Couldn't find an audio output\r\n"},
        {os::Component::Movie, 0x700, "Couldn't load libavformat\r\n"},
        {os::Component::Haptic, 0x800, "Couldn't start SDL haptic\r\n"},
    };
    g_AllPresent = false;
    for (const Case& c : cases)
    {
        CLogCapture log;
        g_Missing = c.missing;
        EXPECT_EQ(GetDirectXVersion(MissingOne), c.level) << c.line;
        EXPECT_EQ(log.Text(), c.line);
    }
    g_AllPresent = true;
    CLogCapture log;
    EXPECT_EQ(GetDirectXVersion(MissingOne), DXVERSION_ALL);
    EXPECT_EQ(log.Text(), "");
}
