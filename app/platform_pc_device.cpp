// The platform object's machine side: debug sink, clock, presenting, memory
// functions and the display choice.
#include "app/platform_pc.h"

#include "core/allocator.h"
#include "app/device_dialog.h"
#include "app/rw_skel.h"
#include "core/trace.h"
#include "platform/os/os.h"

void CPlatformPC::DebugMessageHandler(RwDebugType type, const RwChar* text)
{
    if (type == rwDEBUGASSERT)
        return;
    // The text is passed as an argument, not as the format, so percent signs in it are printed as
    // they are. A null text leaves just the line end.
    Trace(-1, TRACE_GENERAL, "%s", text ? text : "");
    Trace(-1, TRACE_GENERAL, "\n");
}

uint32_t CPlatformPC::GetTimeMs()
{
    return os::GetClock().Milliseconds();
}

bool CPlatformPC::ShowCameraRaster(RwCamera* camera)
{
    return RwCameraShowRaster(camera, m_Window, 0) != nullptr;
}

RwMemoryFunctions* CPlatformPC::GetMemoryFunctions()
{
    // The table is a member, so the returned pointer stays valid as long as the platform object;
    // each call fills in the same four functions.
    m_MemoryFunctions.rwmalloc = GameMalloc;
    m_MemoryFunctions.rwfree = GameFree;
    m_MemoryFunctions.rwrealloc = GameRealloc;
    m_MemoryFunctions.rwcalloc = GameCalloc;
    return &m_MemoryFunctions;
}

bool CPlatformPC::SelectDevice(RwSkel& app)
{
    if (!m_DeviceChooser)
        return false;
    CDeviceDialog dialog(*m_DeviceChooser);
    if (!dialog.ReadSubSystems())
        return false;
    if (m_DeviceChooser->Run(dialog) == 0)
        return false;
    // The driver is set before the mode because mode numbers belong to the current driver.
    if (!RwEngineSetSubSystem(dialog.GetSelectedSubSystem()) ||
        !RwEngineSetVideoMode(dialog.GetSelectedVideoMode()))
        return false;
    RwVideoMode mode;
    if (!RwEngineGetVideoModeInfo(&mode, dialog.GetSelectedVideoMode()))
        return false;
    // An exclusive mode of 1024 x 768 gives the application 1024 x 768, while a windowed mode
    // gives 640 x 448 whatever size it reports.
    if (mode.flags & rwVIDEOMODEEXCLUSIVE)
    {
        app.m_Width = mode.width;
        app.m_Height = mode.height;
        m_FullScreen = 1;
    }
    else
    {
        app.m_Width = 640;
        app.m_Height = 448;
        m_FullScreen = 0;
    }
    return true;
}
