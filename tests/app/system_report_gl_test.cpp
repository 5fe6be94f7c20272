/*
 * Checks the system report and the component probes against the machine's real SDL and OpenGL. The
 * report goes to a captured log that is searched for fixed text, one piece of which names the
 * offscreen video driver.
 */
#include "app/system_report.h"

#include <gtest/gtest.h>

#include "tests/core/log_capture.h"

TEST(AppSystemReportGlTest, TheReportNamesTheMachineAndTheGlDriver)
{
    CLogCapture log;
    WriteSystemReport();
    const std::string text = log.Text();
    // The order of the lines is not checked, and the values that differ between machines are left
    // out.
    for (const char* line : {" detected\n", "Processor: Level ", "Querying global memory status...\n",
                             "Total physical memory: ", "Memory status dump complete.\n",
                             "Disk space on drive where current directory (game data) is: ",
                             "Determining installed DirectX version;",
                             "DirectX version ID: ", "Enumerating installed video adapters:\n",
                             "Adapter #0:\n", "Driver: offscreen\n", "OpenGL renderer: ", "OpenGL version: "})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(AppSystemReportGlTest, AnOpenGl33ContextCanBeMadeOffscreen)
{
    EXPECT_TRUE(os::ProbeComponent(os::Component::Video));
    EXPECT_TRUE(os::ProbeComponent(os::Component::Window));
    EXPECT_TRUE(os::ProbeComponent(os::Component::Gl33));
    EXPECT_TRUE(os::ProbeComponent(os::Component::Movie));
}
