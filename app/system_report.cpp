/*
 * Logs what the machine offers and walks a fixed table of platform components to get one level
 * code. WriteSystemReport calls the helpers in turn; each fills its own struct from the os layer,
 * and a failed query costs only that section's figures, so the next section still runs. The
 * component walk takes its probe as a function pointer, so the same table serves the real platform
 * and a substitute.
 */
#include "app/system_report.h"

#include <cinttypes>

#include "core/trace.h"

namespace
{

struct CProbeStep
{
    os::Component m_Component;
    // Carries its own line end, because the walk logs it unchanged.
    const char* m_FailureLine;
    uint32_t m_Level;
};

// Row order matters: the walk stops at the first failure, so a row is reached only when the rows
// above it passed. The levels do not rise steadily, and Video and Window both give 0x000, so only
// the logged line tells those two apart.
constexpr CProbeStep kProbeSteps[] = {
    {os::Component::Video, "Couldn't start SDL video\r\n", 0x000},
    {os::Component::Display, "Couldn't find a display\r\n", 0x100},
    {os::Component::Joystick, "Couldn't start SDL joystick\r\n", 0x200},
    {os::Component::Window, "Couldn't create a window\r\n", 0x000},
    {os::Component::GlContext, "Couldn't create an OpenGL context\r\n", 0x300},
    {os::Component::Gl33, "Couldn't get OpenGL 3.3\r\n", 0x500},
    {os::Component::Audio, "Couldn't start SDL audio\r\n", 0x600},
    {os::Component::AudioOutput, "Couldn't find an audio output\r\n", 0x601},
    {os::Component::Movie, "Couldn't load libavformat\r\n", 0x700},
    {os::Component::Haptic, "Couldn't start SDL haptic\r\n", 0x800},
};

// Division by these drops the remainder: 1,536 bytes over kKb is logged as 1Kb.
constexpr uint64_t kKb = 1024;
constexpr uint64_t kMb = 1024 * 1024;

void ReportOperatingSystem()
{
    os::OsVersionInfo v;
    if (!os::GetOsVersion(&v))
    {
        Trace(-1, TRACE_GENERAL, "Some utterly unknown operating system detected.\n");
        return;
    }
    Trace(-1, TRACE_GENERAL, "%s %s (%s) detected\n", v.m_Name.c_str(), v.m_Release.c_str(),
          v.m_Machine.c_str());
    Trace(-1, TRACE_GENERAL, "Service pack or OSR: %s\n", v.m_Version.c_str());
}

void ReportProcessor()
{
    os::ProcessorInfo p;
    if (!os::GetProcessorInfo(&p))
    {
        Trace(-1, TRACE_GENERAL, "Processor: unknown\n");
        return;
    }
    Trace(-1, TRACE_GENERAL, "Processor: Level %d, Model %d, Stepping %d\n", p.m_Family, p.m_Model,
          p.m_Stepping);
    Trace(-1, TRACE_GENERAL, "Processor: %s (%s), %d logical\n", p.m_ModelName.c_str(), p.m_Vendor.c_str(),
          p.m_Count);
}

void ReportMemory()
{
    Trace(-1, TRACE_GENERAL, "Querying global memory status...\n");
    os::MemoryInfo m;
    if (os::GetMemoryInfo(&m))
    {
        Trace(-1, TRACE_GENERAL, "Memory load: %" PRIu32 "%%\n", m.m_LoadPercent);
        Trace(-1, TRACE_GENERAL, "Total physical memory: %" PRIu64 "Kb\n", m.m_TotalPhysical / kKb);
        Trace(-1, TRACE_GENERAL, "Available physical memory: %" PRIu64 "Kb\n", m.m_AvailablePhysical / kKb);
        Trace(-1, TRACE_GENERAL, "Total page file: %" PRIu64 "Kb\n", m.m_TotalPageFile / kKb);
        Trace(-1, TRACE_GENERAL, "Available page file: %" PRIu64 "Kb\n", m.m_AvailablePageFile / kKb);
        Trace(-1, TRACE_GENERAL, "Total virtual: %" PRIu64 "Kb\n", m.m_TotalVirtual / kKb);
        Trace(-1, TRACE_GENERAL, "Available virtual: %" PRIu64 "Kb\n", m.m_AvailableVirtual / kKb);
    }
    // Logged even when the query failed, so the opening line still gets its closing one.
    Trace(-1, TRACE_GENERAL, "Memory status dump complete.\n");
}

void ReportDiskSpace()
{
    os::DiskSpace d;
    // A failed query leaves no line at all here, while the other sections still log something.
    if (!os::GetDiskSpace(".", &d))
        return;
    Trace(-1, TRACE_GENERAL,
          "Disk space on drive where current directory (game data) is: %" PRIu64 "Mb free user, %" PRIu64
          "Mb free overall, %" PRIu64 "Mb total.\n",
          d.m_FreeToCaller / kMb, d.m_FreeTotal / kMb, d.m_Total / kMb);
}

void ReportGraphics()
{
    os::GraphicsInfo g;
    if (!os::GetGraphicsInfo(&g))
    {
        Trace(-1, TRACE_GENERAL,
              "SDL video could not start for display enumeration - the game cannot open its "
              "window.\n");
        return;
    }
    Trace(-1, TRACE_GENERAL, "Enumerating installed video adapters:\n");
    for (int32_t i = 0; i < g.m_NumDisplays; ++i)
    {
        const os::DisplayInfo& d = g.m_Displays[i];
        Trace(-1, TRACE_GENERAL, "Adapter #%d:\n", i);
        Trace(-1, TRACE_GENERAL, "Driver: %s\n", g.m_VideoDriver.c_str());
        Trace(-1, TRACE_GENERAL, "Description: %s\n", d.m_Name.c_str());
        Trace(-1, TRACE_GENERAL, "Desktop: %d x %d, %d bits, %d Hz\n", d.m_Width, d.m_Height,
              d.m_BitsPerPixel, d.m_RefreshRate);
        Trace(-1, TRACE_GENERAL, "*************************************************************\n");
    }
    // An empty version string stands for no context; the displays are already logged by then, and
    // only the three driver strings are skipped.
    if (g.m_GlVersion.empty())
    {
        Trace(-1, TRACE_GENERAL, "No OpenGL 3.3 context could be made for the driver report.\n");
        return;
    }
    Trace(-1, TRACE_GENERAL, "OpenGL vendor: %s\n", g.m_GlVendor.c_str());
    Trace(-1, TRACE_GENERAL, "OpenGL renderer: %s\n", g.m_GlRenderer.c_str());
    Trace(-1, TRACE_GENERAL, "OpenGL version: %s\n", g.m_GlVersion.c_str());
}

} // namespace

uint32_t GetDirectXVersion(bool (*probe)(os::Component))
{
    for (const CProbeStep& step : kProbeSteps)
    {
        // With Joystick missing, the first two probes pass, the third fails, its line is logged
        // and 0x200 comes back; Window and the later rows are not probed.
        if (!probe(step.m_Component))
        {
            Trace(-1, 0xFFFFFFFFu, "%s", step.m_FailureLine);
            return step.m_Level;
        }
    }
    return DXVERSION_ALL;
}

uint32_t GetDirectXVersion()
{
    // The argument selects the overload that takes a probe, so this does not call itself.
    return GetDirectXVersion(os::ProbeComponent);
}

void WriteSystemReport()
{
    ReportOperatingSystem();
    ReportProcessor();
    ReportMemory();
    ReportDiskSpace();
    Trace(-1, TRACE_GENERAL,
          "Determining installed DirectX version; this may cause issues if DLLs are missing or "
          "invalid...\n");
    // The walk runs while the arguments are evaluated, so a missing component's line comes before
    // this one in the log. The level is printed in hex without a prefix: 801 when all are present.
    Trace(-1, TRACE_GENERAL, "DirectX version ID: %x\n", GetDirectXVersion());
    ReportGraphics();
}
