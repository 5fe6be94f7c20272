/*
 * Runs the rendering kit's life cycle for an application object and supplies default behaviour
 * that a derived class can override. RwInitialise takes the kit through init, open and start,
 * calling the virtual hooks at the points between them, and RwTerminate goes back down in reverse.
 * Whatever depends on the machine goes through m_Platform, which must be set before RwInitialise,
 * InitDebug, SelectDevice or ShowCameraRaster is called.
 */
#include "app/rw_skel.h"

#include <cstring>

#include "app/platform.h"
#include "core/trace.h"
#include "platform/kit/kit.h"

namespace
{
constexpr RwUInt32 kResourceArenaSize = 0x600000; // 6 MB
constexpr size_t kMaxTokenLength = 255;
} // namespace

RwSkel::RwSkel(int32_t width, int32_t height) : m_Width(width), m_Height(height) {}

bool RwSkel::Resize(const RwRect*)
{
    return true;
}

bool RwSkel::SplitCommandLine(const char* text)
{
    if (!text)
        return true;
    const char* p = text;
    // "  -a  bb " yields "-a" and "bb". Only the blank character separates words, so tabs and
    // quotes stay part of a word.
    while (*p)
    {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        // Reached with an empty word only after trailing blanks; p is then at the terminator and
        // the loop ends.
        if (p == start)
            continue;
        char word[kMaxTokenLength + 1];
        size_t length = static_cast<size_t>(p - start);
        // A word of 300 characters is cut to its first 255. The rest is dropped, not treated as
        // another word, as p is already past it.
        if (length > kMaxTokenLength)
            length = kMaxTokenLength;
        memcpy(word, start, length);
        word[length] = '\0';
        // The word lives in this loop's buffer, so a handler that keeps it must copy the text.
        HandleCommandLineToken(word);
    }
    return true;
}

bool RwSkel::HandleCommandLineToken(const char*)
{
    return true;
}

bool RwSkel::InitDebug()
{
    RwDebugSetHandler(m_Platform->GetDebugMessageHandler());
    RwDebugMessageSend(rwDEBUGMESSAGE, "skelpc", 71, m_AppName, "Debugging Initialized");
    return true;
}

bool RwSkel::PluginAttach()
{
    return true;
}

bool RwSkel::RegisterImageLoaders()
{
    return RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr) &&
           RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr) &&
           RwImageRegisterImageFormat("tif", RtTIFFImageRead, nullptr);
}

bool RwSkel::RwInitialise(void* window)
{
    DebugPrintf("Initializing RenderWare:\n");
    Trace(-1, TRACE_GENERAL, "RwEngineInit...\n");
    if (!RwEngineInit(m_Platform->GetMemoryFunctions(), rwENGINEINITNOFREELISTS, kResourceArenaSize))
    {
        Trace(0, TRACE_GENERAL, "OOPS: Failed to initialize the renderware engine\n");
        return false;
    }
    m_Platform->InstallFileSystem();
    InitDebug();

    Trace(-1, TRACE_GENERAL, "PluginAttach...\n");
    // The kit accepts plug-ins only between RwEngineInit and RwEngineOpen, as they extend its
    // objects.
    if (!PluginAttach())
    {
        Trace(-1, TRACE_GENERAL, "PluginAttach failed!\n");
        return false;
    }

    Trace(-1, TRACE_GENERAL, "RwEngineOpen...\n");
    RwEngineOpenParams params = {window};
    if (!RwEngineOpen(&params))
    {
        Trace(-1, TRACE_GENERAL, "RwEngineOpen failed!\n");
        return false;
    }

    // The drivers can be listed once the engine is open, and the choice must be made before it
    // starts. On failure there is nothing to stop yet, so only the open and the init are undone.
    if (!SelectDevice())
    {
        Trace(-1, TRACE_GENERAL, "SelectDevice failed!\n");
        RwEngineClose();
        RwEngineTerminate();
        return false;
    }

    Trace(-1, TRACE_GENERAL, "RwEngineStart...\n");
    if (!RwEngineStart())
    {
        Trace(-1, TRACE_GENERAL, "RwEngineStart failed!\n");
        RwEngineClose();
        RwEngineTerminate();
        return false;
    }

    // The result is not checked: a reader that fails to register does not fail start-up.
    RegisterImageLoaders();
    m_Platform->OnInitialised();
    return true;
}

bool RwSkel::RwTerminate()
{
    RwEngineStop();
    Trace(0, TRACE_GENERAL, "RenderWare Engine Stopped!!!\n");
    RwEngineClose();
    Trace(0, TRACE_GENERAL, "RenderWare Engine Closed!!!!1\n");
    RwEngineTerminate();
    Trace(0, TRACE_GENERAL, "RenderWare Engine Terminated!!!!!11\n");
    return true;
}

bool RwSkel::SelectDevice()
{
    return m_Platform->SelectDevice(*this);
}

bool RwSkel::Update(float)
{
    return true;
}

bool RwSkel::ShowCameraRaster(RwCamera* camera)
{
    return m_Platform->ShowCameraRaster(camera);
}
