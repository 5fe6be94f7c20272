#include "app/win_main.h"

#include <ctime>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/crash_handler.h"
#include "app/device_chooser.h"
#include "app/game_saves.h"
#include "controls/input_devices.h"
#include "app/main_loop.h"
#include "app/movie_player.h"
#include "app/platform_pc.h"
#include "app/start_up_failure.h"
#include "app/system_report.h"
#include "app/tennis_app.h"
#include "core/pak_file.h"
#include "core/trace.h"
#include "app/window_events.h"
#include "court/court.h"
#include "overlay/onscreen.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"
#include "platform/rt/rt.h"
#include "sound/pc_sound.h"
#include "sound/pc_sound_channels.h"
#include "sound/pc_sound_device.h"
#include "sound/sound_manager.h"

namespace
{
void PlatformLogToTrace(const char* text)
{
    Trace(0, TRACE_GENERAL, "%s", text);
}

// The kit's debug sink once the engine is up: assertions and errors go to
// the log on the kit-error channel; other messages are dropped.
void KitDebugHandler(RwDebugType type, const RwChar* text)
{
    if (type == rwDEBUGASSERT || type == rwDEBUGERROR)
        Trace(0, 0x200, "%s\n", text ? text : "");
}

void PrepareSavesFolder()
{
    Trace(-1, TRACE_GENERAL, "Checking for saves directory...\n");
    if (os::FolderExists("Saves"))
    {
        Trace(-1, TRACE_GENERAL, "Found it!\n");
        return;
    }
    Trace(-1, TRACE_GENERAL, "Didn't find it! Creating one...\n");
    if (os::MakeDirectory("Saves"))
        Trace(-1, TRACE_GENERAL, "Ok.\n");
    else
        Trace(-1, TRACE_GENERAL, "Couldn't create saves directory! Tournament mode won't work.\n");
}

// What start-up made, taken down in order at the end of the run.
struct CRun
{
    std::unique_ptr<kit::Device> m_Device;
    std::unique_ptr<os::Window> m_Window;
};

// Ends a start-up that failed after the window was made: the application
// (with the engine, when it is up), the device and the window go.
void AbandonStartUp(CRun& run)
{
    gc_PlatformPC.SetDeviceChooser(nullptr);
    SetCrashApplication(nullptr);
    DeleteTennisApp();
    kit::SetDevice(nullptr);
    run.m_Device.reset();
    gc_PlatformPC.m_Window = nullptr;
    run.m_Window.reset();
}

// Why RwInitialise failed, when the player did not cancel: with the engine
// up it was the archive (in a folder without the sound folder either, the
// folder is the wrong one); else the engine did not start.
std::string DescribeInitialiseFailure(const CTennisApp& app)
{
    if (!app.m_EngineUp)
        return DescribeStartUpFailure(EStartUpFailure::EngineStart, "");
    const std::string archive = os::AbsolutePath("DATAPC.PAK");
    if (os::FileExists("DATAPC.PAK"))
        return DescribeStartUpFailure(EStartUpFailure::ArchiveRefused, archive,
                                      gc_PakFile.GetRefusal()[0] != '\0' ? gc_PakFile.GetRefusal()
                                                                         : "it cannot be opened");
    if (os::FolderExists("VOZA"))
        return DescribeStartUpFailure(EStartUpFailure::NoArchive, archive);
    return DescribeStartUpFailure(EStartUpFailure::NoDataFolder, os::AbsolutePath("."));
}

// After the main loop: the engine's frees are counted and logged from here
// on (and still release the memory, so the program ends holding nothing),
// then the application, sound, input and the window go, and the log closes.
void ShutDown(CRun& run)
{
    os::GetClock().Sleep(1000);
    os::ShowCursor(true);
    GetMainLoop().SetEngineReady(false);
    Trace(-1, TRACE_GENERAL, "Getting Rw memory functions...\n");
    Trace(-1, TRACE_GENERAL, "Setting rwfree...\n");
    RwOsGetMemoryInterface()->rwfree = CountingRelease;
    gc_Court.DestroyCameraLights();
    Trace(-1, TRACE_GENERAL, "Deleting App...\n");
    SetCrashApplication(nullptr);
    DeleteTennisApp();
    Trace(-1, TRACE_GENERAL, "The engine released %d blocks.\n", GetCountingFreeCount());
    kit::SetDevice(nullptr);
    run.m_Device.reset();
    Trace(-1, TRACE_GENERAL, "SOUND_Shutdown...\n");
    SOUND_Shutdown();
    ShutdownInput();
    Trace(-1, TRACE_GENERAL, "DestroyWindow...\n");
    gc_PlatformPC.m_Window = nullptr;
    run.m_Window.reset();
    TraceCloseLogFile(false);
}
} // namespace

int WinMain(int argc, char** argv)
{
    std::string commandLine = JoinCommandLine(argc, argv);
    // "-log" also asks for the debugger output on standard error.
    if (CommandLineHasWord(commandLine, "-log"))
        os::SetDebugOutputShown(true);
    InstallCrashHandler();
    rt::SetLogSink(PlatformLogToTrace);
    TraceOpenLogFile();
    WriteSystemReport();
    PrepareSavesFolder();
    rt::SeedRand(static_cast<uint32_t>(time(nullptr)));

    gc_TraceSettings.m_Level = -1;
    TraceSetLevelFromCommandLine(commandLine.c_str());

    CTennisApp* app = GetTennisApp();
    if (!app)
        return 0;
    SetCrashApplication(app);
    LoadPadBindings();

    std::string words = commandLine;
    const char* table[COMMAND_LINE_WORDS] = {};
    const int32_t count = SplitCommandLineWords(words.data(), table);
    app->ParseCommandLine(count, table);
    app->m_Platform = &gc_PlatformPC;

    CRun run;
    // Tells the user why start-up ends, then takes down what it made.
    auto fail = [&run](const std::string& sentence)
    {
        const int32_t status = ReportStartUpFailure(sentence, run.m_Window.get());
        AbandonStartUp(run);
        return status;
    };
    std::string display;
    if (!os::FindDisplay(&display))
        return fail(DescribeStartUpFailure(EStartUpFailure::NoDisplay, display));
    if (!os::ProbeComponent(os::Component::Gl33))
        return fail(DescribeStartUpFailure(EStartUpFailure::NoGl33, display));
    run.m_Window = os::Window::Create("Vantor Velloria (PC)", app->m_Width, app->m_Height);
    if (!run.m_Window)
        return fail(DescribeStartUpFailure(EStartUpFailure::NoWindow, display));
    gc_PlatformPC.m_Window = run.m_Window.get();
    run.m_Device = kit::CreateGlDevice();
    kit::SetDevice(run.m_Device.get());
    CWindowDeviceChooser chooser(*run.m_Window);
    gc_PlatformPC.SetDeviceChooser(&chooser);

    Trace(-1, TRACE_GENERAL, "Going for RwInitialise...\n");
    if (!app->RwInitialise(run.m_Window.get()))
    {
        Trace(-1, TRACE_GENERAL, "RwInitialise crashed and burned. D'oh.\n");
        if (chooser.WasCancelled())
        {
            AbandonStartUp(run);
            return 0;
        }
        return fail(DescribeInitialiseFailure(*app));
    }
    gc_PlatformPC.SetDeviceChooser(nullptr);

    RwDebugSetHandler(KitDebugHandler);
    GetMainLoop().SetEngineReady(true);
    Trace(-1, TRACE_GENERAL, "RenderWare is now initialised.\n");
    Trace(0, TRACE_GENERAL, "Renderware Engine version: %x\n", static_cast<unsigned>(RwEngineGetVersion()));

    if (gc_PlatformPC.m_FullScreen)
    {
        Trace(-1, TRACE_GENERAL, "full screen was selected\n");
        run.m_Window->SetBorderless(true);
        os::ShowCursor(false);
    }
    app->SplitCommandLine(commandLine.c_str());
    app->Resize(nullptr);

    // SDL keeps the screen saver and display power-down off while its video
    // runs, as the game wants while it has the screen.
    run.m_Window->Show();
    // A window just shown has the focus.
    GetMainLoop().SetWindowActive(true);

    Trace(-1, TRACE_GENERAL, "gc_Sound.Initialize...\n");
    gc_Sound.Initialize();
    const CPCSoundDevice* sound = GetSoundDevice();
    if (!sound || !sound->GetDevice() || sound->GetDevice()->IsNull())
        TraceWarning("Vantor Velloria: no sound device was found, so the game runs silent.\n");
    Trace(-1, TRACE_GENERAL, "psDisplaySplashScreen...\n");
    PlayIntroMovies(run.m_Window.get(), app->m_Width, app->m_Height);
    // The title page asked for its music before there was sound.
    if (!gc_Sound.IsChannelPlaying(3))
        gc_Sound.PlayMusic();
    Trace(-1, TRACE_GENERAL, "PCPrecacheSoundFX...\n");
    PCPrecacheSoundFX();

    Trace(-1, TRACE_GENERAL, "InitializeKeyboard...\n");
    if (!InitializeKeyboard())
    {
        Trace(0, TRACE_GENERAL, "Failed to initialize keyboard.\n");
        const std::string sentence = DescribeStartUpFailure(EStartUpFailure::NoKeyboard, "");
        const int32_t status = ReportStartUpFailure(sentence, run.m_Window.get());
        GetMainLoop().SetEngineReady(false);
        SOUND_Shutdown();
        AbandonStartUp(run);
        return status;
    }
    Trace(-1, TRACE_GENERAL, "InitializeJoystick...\n");
    InitializeJoystick();
    Trace(-1, TRACE_GENERAL, "InitPads...\n");
    InitPads();
    Trace(-1, TRACE_GENERAL, "PC load configuration file...\n");
    gc_GameSaves.LoadSettingsAtStart(app->m_Width, app->m_Height, gc_PlatformPC.m_FullScreen != 0);

    GetMainLoop().StartClock();
    const float scaleX = static_cast<float>(app->m_Width) / 640.0f;
    const float scaleY = static_cast<float>(app->m_Height) / 448.0f;
    Trace(0, TRACE_GENERAL, "Frontend scale: %f %f\n", scaleX, scaleY);
    gc_2DRender.SetFrontendScale(scaleX, scaleY);

    // The game draws its own pointer where it needs one: none over the window.
    os::ShowCursor(false);
    CGameWindowEvents events(run.m_Window, true);
    GetMainLoop().Run(events, *app);

    ShutDown(run);
    return 0;
}
