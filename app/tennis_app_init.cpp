// The application object's start-up and shutdown: construction, the kit
// plug-ins, the engine and archive start, the command-line options, the
// frame's quit check and the pads.
#include "app/tennis_app.h"

#include "app/allocator.h"
#include "app/main_loop.h"
#include "app/pak_file.h"
#include "app/trace.h"
#include "frontend/menu_script_handler.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

CTennisApp::CTennisApp() : RwSkel(640, 448)
{
    m_AppName = "ZUL PS2";
}

CTennisApp::~CTennisApp()
{
    if (m_EngineUp)
    {
        RwSkel::RwTerminate();
        m_EngineUp = false;
    }
    TraceSetSecondFileAllowed(false);
}

namespace
{
struct CPluginAttach
{
    RwBool (*m_Attach)();
    const char* m_Line;
};

// In the order the game's data needs them: the first failure fails the
// engine start.
constexpr CPluginAttach kPlugins[] = {
    {RpWorldPluginAttach, "    RpWorld Plugin Attached\n"},
    {RpSkinPluginAttach, "    RpSkin Plugin Attached\n"},
    {RpSplinePluginAttach, "    RpSpline Plugin Attached\n"},
    {RpCollisionPluginAttach, "    RpCollision Plugin Attached\n"},
    {RpMatFXPluginAttach, "    RpMatFX Plugin Attached\n"},
    {RpHAnimPluginAttach, "    RpHAnim Plugin Attached\n"},
    {RpLODAtomicPluginAttach, "    RpLODAtomic Plugin Attached\n"},
};
} // namespace

bool CTennisApp::PluginAttach()
{
    for (const CPluginAttach& plugin : kPlugins)
    {
        if (!plugin.m_Attach())
            return false;
        DebugPrintf("%s", plugin.m_Line);
    }
    return true;
}

bool CTennisApp::RwInitialise(void* window)
{
    if (!RwSkel::RwInitialise(window))
    {
        Trace(-1, TRACE_APP, "RwSkel::RwInitialise() failed!\n");
        return false;
    }
    m_EngineUp = true;
    TraceSetSecondFileAllowed(true);
    Trace(-1, TRACE_APP, "CTennisApp::RwInitialise() - RenderWare was initialised successfully.\n");
    Trace(-1, TRACE_APP, "Using PAK file - attempting to load it.\n");
    if (!gc_PakFile.Open("DATAPC.PAK"))
    {
        Trace(-1, TRACE_APP, "Couldn't open PAK file!! argh!!\n");
        Trace(-1, TRACE_APP, "Bailing out...\n");
        return false;
    }
    Trace(-1, TRACE_APP, "Opened PAK file.\n");
    CreateCDBuffer();
    DebugPrintf("Allocating Screen\n");
    return true;
}

bool CTennisApp::RwTerminate()
{
    m_EngineUp = false;
    return RwSkel::RwTerminate();
}

bool CTennisApp::Update(float)
{
    if (gc_Frontend.GetVariableInt("GAMEMODE") == 9)
    {
        GetMainLoop().PostQuitMessage(0);
        return false;
    }
    return true;
}

void CTennisApp::ParseCommandLine(int32_t count, const char* const* words)
{
    for (int32_t i = 1; i < count; ++i)
    {
        const char* word = words[i];
        const char* value = i + 1 < count ? words[i + 1] : nullptr;
        if (rt::StrICmp(word, "-scripts") == 0)
        {
            if (!value)
            {
                Trace(0, TRACE_APP, "Command-line argument -SCRIPTS requires directory name\n");
                return;
            }
            rt::CopyBounded(m_ScriptsFolder, sizeof m_ScriptsFolder, value);
            Trace(0, TRACE_APP, "-SCRIPTS %s option set\n", m_ScriptsFolder);
            ++i;
        }
        else if (rt::StrICmp(word, "-buildtd") == 0)
        {
            m_BuildTexDictionaries = true;
            Trace(0, TRACE_APP, "-BUILDTD flag set\n");
        }
        else if (rt::StrICmp(word, "-nofrontend") == 0)
        {
            m_NoFrontend = true;
            Trace(0, TRACE_APP, "-NOFRONTEND flag set\n");
        }
        else if (rt::StrICmp(word, "-usefrontend") == 0)
        {
            m_NoFrontend = false;
            Trace(0, TRACE_APP, "-USEFRONTEND flag set\n");
        }
        else if (rt::StrICmp(word, "-frontend") == 0)
        {
            m_NoFrontend = false;
            Trace(0, TRACE_APP, "-FRONTEND flag set\n");
        }
        else if (rt::StrICmp(word, "-log") == 0)
        {
            TraceSetSecondFile(value);
            if (!value)
                return;
            ++i;
        }
        else if (rt::StrICmp(word, "-framelock") == 0)
        {
            if (!value)
            {
                Trace(0, TRACE_APP, "Command-line argument -FRAMELOCK requires fps\n");
                return;
            }
            Trace(0, TRACE_APP, "-framelock option is deprecated on PC\n");
            ++i;
        }
        else if (rt::StrICmp(word, "-splash") == 0)
        {
            m_Splash = true;
        }
        else if (rt::StrICmp(word, "-nosplash") == 0)
        {
            m_Splash = false;
        }
        else
        {
            char upper[256];
            rt::CopyBounded(upper, sizeof upper, word);
            Trace(0, TRACE_APP, "Argument %s unknown\n", rt::StrUpr(upper));
        }
    }
}

void InitPads()
{
    CTennisApp* app = GetTennisApp();
    if (!app)
        return;
    app->m_PadCount = 0;
    for (int32_t port = 0; port < 2 && app->m_PadCount < 2; ++port)
    {
        for (int32_t slot = 0; slot < 4 && app->m_PadCount < 2; ++slot)
        {
            if (app->m_Pads[app->m_PadCount].Assign(port, slot))
                ++app->m_PadCount;
        }
    }
}
