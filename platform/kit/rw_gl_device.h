// The GL device: draws with OpenGL 3.3 core (through libepoxy) in the game
// window. Install it with kit::SetDevice before RwEngineOpen, whose display
// is the os::Window to draw in (null: the device makes a hidden window of its
// own, for tests and tools).
//
// Subsystems are SDL's displays. The video modes of a display are mode 0, a
// window at the desktop's size (the current mode at start), then each of the
// display's full-screen modes (flag rwVIDEOMODEEXCLUSIVE). Starting in an
// exclusive mode makes the window borderless full screen at that size. The
// frame rate is not tied to the display (vertical sync off).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/kit/rw_device.h"

namespace kit
{

std::unique_ptr<Device> CreateGlDevice();

// The GL driver's own strings, for the start-up report.
struct GlDriverInfo
{
    char vendor[128];
    char renderer[128];
    char version[128];
};

// Fills the strings while a GL device is started; false (strings empty)
// otherwise.
bool GetGlDriverInfo(GlDriverInfo* info);

// Counts of the work the GL device hands the driver, for benchmarks: they
// hold whatever the host.

// Texture levels and camera-raster pictures sent to the driver since the
// program started.
uint64_t GlTextureUploadCount();
// The draw calls sent to the driver since the program started, and the
// vertices they sent (an indexed draw's indices).
struct GlDrawCounts
{
    uint64_t draws = 0;
    uint64_t vertices = 0;
};
GlDrawCounts GlDrawCount();

// What BeginFragmentCount counts: the fragments shaded, through GL's pipeline
// statistics query (GL_ARB_pipeline_statistics_query); where the driver has
// no such query, an estimate, the samples that pass the depth test (an
// occlusion query: a fragment shaded and then hidden is not counted); no
// count at all without a started GL device.
enum class FragmentCounter
{
    NotAvailable,
    Shaded,
    Estimated,
};

// Starts counting the fragments of the draws that follow (a count already
// running is ended and dropped).
FragmentCounter BeginFragmentCount();
// Ends the count begun last and waits for its result; false (fragments 0)
// when none runs.
bool EndFragmentCount(uint64_t* fragments);

} // namespace kit
