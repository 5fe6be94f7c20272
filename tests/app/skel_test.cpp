/*
 * Takes the application skeleton through engine start-up and shutdown on the kit's null device,
 * then does the same for parts of the tennis application: plug-ins, command line, frame update and
 * a start without its archive. The skeleton asks the test platform to select a device; that passes
 * the request to a CPlatformPC whose dialog is answered by a scripted chooser. Most checks compare
 * the log, which shows the order of the steps. Engine, kit device, main loop and application
 * object are shared by the process, so each test has to leave them ready for the next.
 */
#include "app/rw_skel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/device_dialog.h"
#include "app/main_loop.h"
#include "app/platform.h"
#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "frontend/menu_script_handler.h"
#include "tests/core/log_capture.h"
#include "platform/kit/kit.h"

namespace
{
// Stands in for the player at the display dialog: takes a resolution item
// (or the default), then OK, or cancels.
class CScriptedChooser : public CDeviceChooser
{
public:
    // Prepares the dialog before choosing anything, as the real one would, and returns 0 if that
    // fails. The run is counted first, so m_Runs includes failed and cancelled runs.
    int32_t Run(CDeviceDialog& dialog) override
    {
        ++m_Runs;
        if (!dialog.OnInitDialog())
            return 0;
        if (m_Cancel)
            return dialog.OnCancel();
        // The default of -1 keeps the resolution that OnInitDialog picked.
        if (m_ResolutionItem >= 0)
            dialog.OnResolutionSelected(m_ResolutionItem);
        return dialog.OnOk();
    }
    // Messages are dropped, so that no test waits for somebody to close a box.
    void ShowMessage(const char*, const char*) override {}

    bool m_Cancel = false;
    int32_t m_ResolutionItem = -1;
    int m_Runs = 0;
};

// A platform whose memory is the C library's and whose file system is the
// kit's own; debug messages are recorded.
class CTestPlatform : public CPlatform
{
public:
    explicit CTestPlatform(CDeviceChooser& chooser) : m_Chooser(chooser) {}
    RwDebugHandler GetDebugMessageHandler() override { return Record; }
    uint32_t GetTimeMs() override { return 0; }
    bool ShowCameraRaster(RwCamera*) override { return true; }
    // The selection code under test is CPlatformPC's own; only the user's answers are scripted.
    // The chooser is set just before each selection.
    bool SelectDevice(RwSkel& app) override
    {
        m_PlatformPC.SetDeviceChooser(&m_Chooser);
        return m_PlatformPC.SelectDevice(app);
    }
    RwMemoryFunctions* GetMemoryFunctions() override { return nullptr; }
    bool InstallFileSystem() override { return true; }
    bool OnInitialised() override
    {
        ++m_Initialised;
        return true;
    }
    // Static because the kit takes a plain function pointer, which is why the list is static too
    // and SetUp clears it. The type number is put before the text, so a message of type 3 is
    // stored as "3RenderWare Application...".
    static void Record(RwDebugType type, const RwChar* text)
    {
        s_Messages.push_back(std::to_string(type) + text);
    }

    static inline std::vector<std::string> s_Messages;
    int m_Initialised = 0;
    CPlatformPC m_PlatformPC;

private:
    CDeviceChooser& m_Chooser;
};

class CFailingPluginSkel : public RwSkel
{
public:
    CFailingPluginSkel() : RwSkel(640, 448) {}
    // Makes start-up fail between engine initialisation and opening.
    bool PluginAttach() override { return false; }
};

class AppSkelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kit::SetDevice(&m_Device);
        CTestPlatform::s_Messages.clear();
        m_Skel.m_Platform = &m_Platform;
    }
    void TearDown() override
    {
        // Runs after every test of this fixture, whatever state the engine is in, so the results
        // are ignored. The tests that end with a bare RwEngineInit rely on it to terminate the
        // engine.
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
        RwDebugSetHandler(nullptr);
        kit::SetDevice(nullptr);
    }

    kit::NullDevice m_Device;
    // Declared before m_Platform, which keeps a reference to it and so has to be destroyed first.
    CScriptedChooser m_Chooser;
    CTestPlatform m_Platform{m_Chooser};
    RwSkel m_Skel{640, 448};
};

size_t Find(const std::string& text, const char* line)
{
    return text.find(line);
}
} // namespace

TEST_F(AppSkelTest, InitialiseBringsTheEngineUpInOrder)
{
    CLogCapture log;
    ASSERT_TRUE(m_Skel.RwInitialise(nullptr));
    const std::string text = log.Text();
    const size_t init = Find(text, "RwEngineInit...\n");
    const size_t attach = Find(text, "PluginAttach...\n");
    const size_t open = Find(text, "RwEngineOpen...\n");
    const size_t dialog = Find(text, "dialogAddModes...\n");
    const size_t start = Find(text, "RwEngineStart...\n");
    // Only the last line needs this check. A missing line gives npos, the largest size_t, so any
    // earlier one that is absent fails its own EXPECT_LT below.
    ASSERT_NE(start, std::string::npos);
    EXPECT_LT(init, attach);
    EXPECT_LT(attach, open);
    EXPECT_LT(open, dialog);
    EXPECT_LT(dialog, start);
    EXPECT_EQ(m_Chooser.m_Runs, 1);
    EXPECT_EQ(m_Platform.m_Initialised, 1);
    ASSERT_FALSE(CTestPlatform::s_Messages.empty());
    EXPECT_EQ(CTestPlatform::s_Messages[0], "3RenderWare Application: Debugging Initialized");
    // The null device's default is 800 x 600 in full screen.
    EXPECT_EQ(RwEngineGetCurrentVideoMode(), 2);
    // The skeleton was created as 640 x 448; in full screen it takes over the size of the video
    // mode.
    EXPECT_EQ(m_Skel.m_Width, 800);
    EXPECT_EQ(m_Skel.m_Height, 600);
    EXPECT_EQ(m_Platform.m_PlatformPC.m_FullScreen, 1);

    // A second capture, so that the exact comparison covers the messages of the shutdown alone.
    CLogCapture stop;
    gc_TraceSettings.m_Level = 0;
    EXPECT_TRUE(m_Skel.RwTerminate());
    EXPECT_EQ(stop.Text(), "RenderWare Engine Stopped!!!\nRenderWare Engine Closed!!!!1\n"
                           "RenderWare Engine Terminated!!!!!11\n");
    EXPECT_TRUE(RwEngineInit(nullptr, 0, 0)); // terminated: it can start again
}

TEST_F(AppSkelTest, AWindowedModeGivesThe640By448Window)
{
    // Only the desktop in a window is left once the full-screen mode too
    // small to offer is passed over; the empty list falls back to it.
    const RwVideoMode desktopOnly[] = {{1920, 1080, 32, 0, 60, 0},
                                       {600, 400, 32, rwVIDEOMODEEXCLUSIVE, 60, 0}};
    kit::NullDevice desktop(desktopOnly, 2);
    kit::SetDevice(&desktop);
    // A value that cannot be right, so the 640 below must have been set by RwInitialise and is not
    // left from the constructor.
    m_Skel.m_Width = 1;
    ASSERT_TRUE(m_Skel.RwInitialise(nullptr));
    // Mode 0 is the desktop entry, the one without the exclusive flag.
    EXPECT_EQ(RwEngineGetCurrentVideoMode(), 0);
    EXPECT_EQ(m_Skel.m_Width, 640);
    EXPECT_EQ(m_Skel.m_Height, 448);
    EXPECT_EQ(m_Platform.m_PlatformPC.m_FullScreen, 0);
    // The device of this test is gone by the time TearDown runs, so the engine is terminated while
    // it still exists.
    m_Skel.RwTerminate();
}

TEST_F(AppSkelTest, CancellingTheDialogClosesAndTerminatesTheEngine)
{
    m_Chooser.m_Cancel = true;
    CLogCapture log;
    EXPECT_FALSE(m_Skel.RwInitialise(nullptr));
    // Both messages are in one string, which also checks that nothing was logged between them.
    EXPECT_TRUE(log.Contains("User clicked cancel!\nSelectDevice failed!\n"));
    EXPECT_FALSE(log.Contains("RwEngineStart...\n"));
    // The engine can be initialised again, so the failed start-up did not leave it half running.
    EXPECT_TRUE(RwEngineInit(nullptr, 0, 0));
}

TEST_F(AppSkelTest, NoVideoModeFailsTheDeviceSelection)
{
    // An empty mode list: the dialog has nothing to offer, so the selection has to fail.
    kit::NullDevice none(nullptr, 0);
    kit::SetDevice(&none);
    CLogCapture log;
    EXPECT_FALSE(m_Skel.RwInitialise(nullptr));
    EXPECT_TRUE(log.Contains("SelectDevice failed!\n"));
}

TEST_F(AppSkelTest, AFailedPluginAttachStopsBeforeTheEngineOpens)
{
    CFailingPluginSkel skel;
    // SetUp gives the platform to m_Skel only, so this skeleton needs it set by hand.
    skel.m_Platform = &m_Platform;
    CLogCapture log;
    EXPECT_FALSE(skel.RwInitialise(nullptr));
    EXPECT_TRUE(log.Contains("PluginAttach...\nPluginAttach failed!\n"));
    EXPECT_FALSE(log.Contains("RwEngineOpen...\n"));
}

TEST_F(AppSkelTest, SplitCommandLineHandsOnWordsOfAtMost255Characters)
{
    class CRecordingSkel : public RwSkel
    {
    public:
        CRecordingSkel() : RwSkel(640, 448) {}
        bool HandleCommandLineToken(const char* word) override
        {
            // Stored as a copy, so the check does not depend on how long the pointer stays valid.
            m_Words.push_back(word);
            return true;
        }
        std::vector<std::string> m_Words;
    } skel;
    const std::string longWord(300, 'x');
    // Leading, doubled and trailing spaces must not produce empty words. Of the 300 characters the
    // first 255 are handed on, and the other 45 are dropped rather than becoming a fourth word.
    EXPECT_TRUE(skel.SplitCommandLine(("  -log  file " + longWord + " ").c_str()));
    ASSERT_EQ(skel.m_Words.size(), 3u);
    EXPECT_EQ(skel.m_Words[0], "-log");
    EXPECT_EQ(skel.m_Words[1], "file");
    EXPECT_EQ(skel.m_Words[2], std::string(255, 'x'));
    EXPECT_TRUE(skel.SplitCommandLine(nullptr));
}

TEST_F(AppSkelTest, TheApplicationEndsStartUpWithoutTheArchive)
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array. The new
    // folder is empty, which makes sure that no archive is found in it.
    char folder[] = "/tmp/vantor_skel_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);

    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    app->m_Platform = &m_Platform;
    CLogCapture log;
    gc_TraceSettings.m_Level = 0;
    EXPECT_FALSE(app->RwInitialise(nullptr));
    EXPECT_TRUE(log.Contains("CTennisApp::RwInitialise() - RenderWare was initialised successfully.\n"
                             "Using PAK file - attempting to load it.\n"));
    EXPECT_TRUE(log.Contains("Couldn't open PAK file!! argh!!\nBailing out...\n"));
    // Start-up fails only after the engine is running, so the flag has to be set for
    // DeleteTennisApp to know that there is an engine to terminate.
    EXPECT_TRUE(app->m_EngineUp);
    EXPECT_EQ(CTestPlatform::s_Messages[0], "3ZUL PS2: Debugging Initialized");
    DeleteTennisApp(); // terminates the engine
    EXPECT_TRUE(log.Contains("RenderWare Engine Terminated!!!!!11\n"));

    // The process leaves the folder before it is removed.
    EXPECT_EQ(chdir(previous), 0);
    rmdir(folder);
}

TEST(AppTennisAppTest, CommandLineOptions)
{
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    // The program name comes first, options are in mixed case, and the last -scripts lacks its
    // value. -frontend comes after -nofrontend, and the later one wins.
    const char* words[] = {"ZULPC.EXE", "-SCRIPTS",  "myscripts", "-nofrontend", "-buildtd", "-framelock",
                           "30",        "-nosplash", "bogus",     "-frontend",   "-scripts"};
    CLogCapture log;
    gc_TraceSettings.m_Level = 0;
    app->ParseCommandLine(11, words);
    // The -scripts without a value is reported and leaves the earlier folder in place.
    EXPECT_STREQ(app->m_ScriptsFolder, "myscripts");
    EXPECT_FALSE(app->m_NoFrontend);
    EXPECT_TRUE(app->m_BuildTexDictionaries);
    EXPECT_FALSE(app->m_Splash);
    // The 30 is taken as the value of -framelock, as no line calls it unknown. Options are logged
    // in upper case, but the folder name keeps its own.
    EXPECT_EQ(log.Text(),
              "-SCRIPTS myscripts option set\n-NOFRONTEND flag set\n-BUILDTD flag set\n"
              "-framelock option is deprecated on PC\nArgument BOGUS unknown\n-FRONTEND flag set\n"
              "Command-line argument -SCRIPTS requires directory name\n");

    const std::string longFolder(200, 'f');
    const char* longWords[] = {"ZULPC.EXE", "-scripts", longFolder.c_str(), "-log"};
    CLogCapture second;
    gc_TraceSettings.m_Level = 0;
    app->ParseCommandLine(4, longWords);
    // A name that does not fit is refused rather than cut to another folder.
    EXPECT_STREQ(app->m_ScriptsFolder, "myscripts");
    EXPECT_TRUE(second.Contains("-SCRIPTS folder name too long, keeping myscripts\n"));
    EXPECT_TRUE(second.Contains("Command-line argument -LOG requires logfile\n"));
    // -log comes last without a file name, so no second log file may be requested.
    EXPECT_FALSE(gc_TraceSettings.m_SecondFileWanted);
    DeleteTennisApp();
}

TEST(AppTennisAppTest, GameMode9QuitsAtTheNextFrame)
{
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    // The script declares the variable that the calls below set.
    gc_Frontend.RunScript("INT GAMEMODE\n");
    gc_Frontend.SetVariableInt("GAMEMODE", 2);
    // Any mode but 9 would do here: the update returns true and no quit is posted.
    EXPECT_TRUE(app->Update(0.02f));
    EXPECT_FALSE(GetMainLoop().IsQuitPosted());
    gc_Frontend.SetVariableInt("GAMEMODE", 9);
    EXPECT_FALSE(app->Update(0.02f));
    EXPECT_TRUE(GetMainLoop().IsQuitPosted());
    // The main loop outlives this test, and a posted quit would carry over into later ones.
    GetMainLoop() = CMainLoop{};
    gc_Frontend.Free();
    DeleteTennisApp();
}

TEST(AppPlatformPCMachineTest, TheDebugSinkLogsEverythingButAssertions)
{
    CLogCapture log;
    CPlatformPC::DebugMessageHandler(rwDEBUGASSERT, "assert text");
    // The %s has to appear in the log unchanged, which shows that the text is not used as a format
    // string.
    CPlatformPC::DebugMessageHandler(rwDEBUGERROR, "error %s text");
    CPlatformPC::DebugMessageHandler(rwDEBUGMESSAGE, "message");
    EXPECT_EQ(log.Text(), "error %s text\nmessage\n");

    CPlatformPC platform;
    RwMemoryFunctions* functions = platform.GetMemoryFunctions();
    ASSERT_NE(functions, nullptr);
    void* block = functions->rwcalloc(4, 8);
    ASSERT_NE(block, nullptr);
    // 4 * 8 = 32 bytes, so index 31 is the last one; calloc has to clear the block to its end.
    EXPECT_EQ(static_cast<unsigned char*>(block)[31], 0);
    functions->rwfree(block);
}

TEST(AppTennisAppTest, PluginsAttachInTheGamesOrder)
{
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    // Plug-ins can be attached only between the engine's initialisation and its opening, so it is
    // initialised here and not opened.
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    // The lines are expected on the standard error stream, so that is captured instead of the log.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(app->PluginAttach());
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out,
              "    RpWorld Plugin Attached\n    RpSkin Plugin Attached\n    RpSpline Plugin Attached\n"
              "    RpCollision Plugin Attached\n    RpMatFX Plugin Attached\n    RpHAnim Plugin Attached\n"
              "    RpLODAtomic Plugin Attached\n");
    // The data files' stream callbacks ride along: stored bin meshes and the
    // atomics' right-to-render are read, not skipped.
    EXPECT_GE(RpGeometryGetPluginOffset(rwID_BINMESH), 0);
    EXPECT_GE(RpAtomicGetPluginOffset(rwID_RIGHTTORENDER), 0);
    EXPECT_TRUE(RwEngineTerminate());
    DeleteTennisApp();
}
