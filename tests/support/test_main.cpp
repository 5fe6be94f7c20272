// The main of every test program: sets the environment the tests expect
// (unless the caller has set it) and runs the tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/os.h"

// Allocations the GL driver stack makes once per process (Mesa, EGL, LLVM)
// and frees only when the driver unloads; they are not the program's leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libicuuc\n"
           "leak:libdrm\n"
           "leak:libdbus\n";
}

int main(int argc, char** argv)
{
    // Tests read the debugger output from standard error.
    os::SetDebugOutputShown(true);
    setenv("VANTOR_DATA_DIR", VANTOR_TEST_DATA_DIR, 0);
    setenv("VANTOR_BUILD_DIR", VANTOR_TEST_BUILD_DIR, 0);
    if (VANTOR_TEST_GL)
    {
        // Drawing tests run headless on Mesa's software rasteriser.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
