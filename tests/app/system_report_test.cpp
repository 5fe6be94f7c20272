/*
 * Checks that GetDirectXVersion turns a missing component into one level and one log line. The
 * probe is passed in as a function, so MissingOne can answer for the machine from two globals.
 */
#include "app/system_report.h"

#include <gtest/gtest.h>

#include "tests/core/log_capture.h"

namespace
{
os::Component g_Missing;
bool g_AllPresent = false;
// With g_AllPresent false, g_Missing is the one component reported absent.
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
    // Levels do not simply rise down the table: a missing joystick gives 0x200, a missing window
    // 0x000 again.
    const Case cases[] = {
        {os::Component::Video, 0x000, "Couldn't start SDL video\n"},
        {os::Component::Display, 0x100, "Couldn't find a display\n"},
        {os::Component::Joystick, 0x200, "Couldn't start SDL joystick\n"},
        {os::Component::Window, 0x000, "Couldn't create a window\n"},
        {os::Component::GlContext, 0x300, "Couldn't create an OpenGL context\n"},
        {os::Component::Gl33, 0x500, "Couldn't get OpenGL 3.3\n"},
        {os::Component::Audio, 0x600, "Couldn't start SDL audio\n"},
        {os::Component::AudioOutput, 0x601, "Couldn't find an audio output\n"},
        {os::Component::Movie, 0x700, "Couldn't load libavformat\n"},
        {os::Component::Haptic, 0x800, "Couldn't start SDL haptic\n"},
    };
    // The test ends with this true, which would hide the missing components if it were repeated in
    // the same process.
    g_AllPresent = false;
    for (const Case& c : cases)
    {
        CLogCapture log;
        g_Missing = c.missing;
        EXPECT_EQ(GetDirectXVersion(MissingOne), c.level) << c.line;
        // The probe's "\r\n" reaches the log as "\n".
        EXPECT_EQ(log.Text(), c.line);
    }
    g_AllPresent = true;
    CLogCapture log;
    EXPECT_EQ(GetDirectXVersion(MissingOne), DXVERSION_ALL);
    EXPECT_EQ(log.Text(), "");
}
