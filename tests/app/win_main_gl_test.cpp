#include "app/win_main.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/start_up_failure.h"
#include "frontend/menu_script_handler.h"
#include "platform/os/os.h"
#include "tests/platform/movie/movie_fixture.h"
#include "tools/pak/pak_builder.h"

namespace
{
struct CRunResult
{
    int m_Status = -1;
    std::string m_Log;
    std::string m_Stderr; // what the program wrote to standard error
};

enum class EQuit
{
    Window,   // the window system asks the program to end
    GameMode, // GAMEMODE is 9 when a frame starts
};

enum class EFolder
{
    Data,           // a small "DATAPC.PAK"
    Empty,          // nothing: not the game's data folder
    SoundOnly,      // the sound folder "VOZA" but no archive
    DamagedArchive, // a "DATAPC.PAK" that is no archive
};

struct CRun
{
    EFolder m_Folder = EFolder::Data;
    SDL_Scancode m_ChooserKey = SDL_SCANCODE_RETURN;
    EQuit m_Quit = EQuit::GameMode;
    bool m_NoDisplay = false;   // no display variables, no video driver named
    bool m_DebugOutput = false; // the debugger output on standard error
    bool m_WithMovies = false;  // the two intro movies in "VOZA"
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the whole program in a child process in a fresh folder made as the
// run asks (with the two intro movies when asked), with the player's keys
// queued before it starts: one for the display chooser and, in a folder the
// game cannot start in, a space for the failure screen. The child's status
// is the program's, or 2 when it ran no frame; it is killed if it runs for
// 30 s.
CRunResult RunProgram(const CRun& run)
{
    char folder[] = "/tmp/vantor_run_XXXXXX";
    CRunResult result;
    if (!mkdtemp(folder))
        return result;
    const std::string errors = std::string(folder) + "/stderr.txt";
    const pid_t child = fork();
    if (child == 0)
    {
        if (chdir(folder) != 0)
            _exit(3);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0)
            _exit(6);
        if (run.m_Folder == EFolder::Data)
        {
            pak::PakBuilder builder;
            builder.AddFile("readme.txt", std::string_view("sample"));
            if (!builder.Write("DATAPC.PAK"))
                _exit(4);
        }
        if (run.m_Folder == EFolder::SoundOnly && mkdir("VOZA", 0755) != 0)
            _exit(4);
        if (run.m_Folder == EFolder::DamagedArchive)
        {
            std::ofstream("DATAPC.PAK") << "PK02 and then nothing that holds together";
        }
        if (run.m_NoDisplay)
        {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        if (run.m_WithMovies &&
            (mkdir("VOZA", 0755) != 0 || !movietest::WriteTestMovie("VOZA/zorb-352.mpg") ||
             !movietest::WriteTestMovie("VOZA/vantor-352.mpg")))
            _exit(6);
        os::SetDebugOutputShown(run.m_DebugOutput);
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            _exit(5);
        std::vector<SDL_Scancode> keys = {run.m_ChooserKey};
        if (run.m_Folder != EFolder::Data)
            keys.push_back(SDL_SCANCODE_SPACE);
        for (SDL_Scancode scancode : keys)
        {
            SDL_Event key = {};
            key.type = SDL_KEYDOWN;
            key.key.keysym.scancode = scancode;
            SDL_PushEvent(&key);
        }
        if (run.m_Quit == EQuit::Window)
        {
            SDL_Event request = {};
            request.type = SDL_QUIT;
            SDL_PushEvent(&request);
        }
        else
        {
            gc_Frontend.RunScript("INT GAMEMODE\nSET GAMEMODE, 9\n");
        }
        alarm(30);
        char name[] = "vantor";
        char* argv[] = {name, nullptr};
        const int status = WinMain(1, argv);
        _exit(status != 0 ? status : (GetMainLoop().GetFrameCounter() > 0 ? 0 : 2));
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.m_Status = WEXITSTATUS(status);
    result.m_Log = ReadText(std::string(folder) + "/vantor_pc_" + os::GetComputerName() + ".log");
    result.m_Stderr = ReadText(errors);
    std::string remove = std::string("rm -rf ") + folder;
    if (system(remove.c_str()) != 0)
        result.m_Status = -2;
    return result;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each line after the one before it.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        if (found != std::string::npos)
            at = found;
    }
}
} // namespace

TEST(AppWinMainGlTest, StartsRunsFramesUntilGameMode9AndShutsDownInOrder)
{
    const CRunResult r = RunProgram({});
    EXPECT_EQ(r.m_Status, 0);
    ExpectInOrder(r.m_Log,
                  {"Vantor Velloria (PC) - opened log file.\n", "DirectX version ID: ",
                   "Checking for saves directory...\nDidn't find it! Creating one...\nOk.\n",
                   "Going for RwInitialise...\n", "User clicked ok: ", "Opened PAK file.\n",
                   "RenderWare is now initialised.\n", "psDisplaySplashScreen...\n",
                   "VIDEO PLAYER: Failed to play movie ./voza/zorb-352.mpg.\n",
                   "VIDEO PLAYER: Failed to play movie ./voza/vantor-352.mpg.\n", "InitializeKeyboard...\n",
                   "InitPads...\n", "Getting Rw memory functions...\nSetting rwfree...\nDeleting App...\n",
                   "SOUND_Shutdown...\n", "DestroyWindow...\nClosing log file...\n"});
    EXPECT_TRUE(EndsWith(r.m_Log, "vantor_pc.log - 0 issue(s), 0 dilemma(s)\n")) << r.m_Log;
}

TEST(AppWinMainGlTest, AWindowCloseEndsTheLoop)
{
    const CRunResult r = RunProgram({.m_Quit = EQuit::Window});
    EXPECT_EQ(r.m_Status, 2); // closed before the first frame was due
    EXPECT_TRUE(EndsWith(r.m_Log, "vantor_pc.log - 0 issue(s), 0 dilemma(s)\n")) << r.m_Log;
}

TEST(AppWinMainGlTest, ACloseDuringTheFirstMovieSkipsTheSecondAndShutsDownInOrder)
{
    const CRunResult r = RunProgram({.m_Quit = EQuit::Window, .m_WithMovies = true});
    EXPECT_EQ(r.m_Status, 2); // the main loop took the close before any frame
    ExpectInOrder(r.m_Log,
                  {"psDisplaySplashScreen...\n", "VIDEO PLAYER: Failed to play movie ./voza/zorb-352.mpg.\n",
                   "InitializeKeyboard...\n",
                   "Getting Rw memory functions...\nSetting rwfree...\nDeleting App...\n",
                   "SOUND_Shutdown...\n", "DestroyWindow...\nClosing log file...\n"});
    EXPECT_EQ(r.m_Log.find("vantor-352"), std::string::npos) << r.m_Log;
    EXPECT_TRUE(EndsWith(r.m_Log, "vantor_pc.log - 0 issue(s), 0 dilemma(s)\n")) << r.m_Log;
}

TEST(AppWinMainGlTest, CancelInTheChooserEndsStartUpQuietly)
{
    const CRunResult cancelled = RunProgram({.m_ChooserKey = SDL_SCANCODE_ESCAPE, .m_Quit = EQuit::Window});
    EXPECT_EQ(cancelled.m_Status, 2); // WinMain gave 0 and no frame ran
    EXPECT_NE(cancelled.m_Log.find("User clicked cancel!\nSelectDevice failed!\n"), std::string::npos);
    EXPECT_NE(cancelled.m_Log.find("RwInitialise crashed and burned. D'oh.\n"), std::string::npos);
    EXPECT_EQ(cancelled.m_Log.find("RenderWare is now initialised."), std::string::npos);
    EXPECT_EQ(cancelled.m_Log.find("cannot start"), std::string::npos);
}

TEST(AppWinMainGlTest, AFailedStartUpEndsWithStatusOneAndASentence)
{
    const struct
    {
        CRun run;
        const char* sentence; // the folder's path follows it where it is named
    } cases[] = {
        {{.m_NoDisplay = true},
         "Vantor Velloria cannot start: no display was found (DISPLAY is not set, "
         "WAYLAND_DISPLAY is not set); start it on a desktop, or name a video driver in "
         "SDL_VIDEODRIVER.\n"},
        {{.m_Folder = EFolder::Empty}, "Vantor Velloria cannot start: /tmp/vantor_run_"},
        {{.m_Folder = EFolder::SoundOnly}, "Vantor Velloria cannot start: its archive /tmp/vantor_run_"},
        {{.m_Folder = EFolder::DamagedArchive}, "Vantor Velloria cannot start: its archive /tmp/vantor_run_"},
    };
    for (const auto& c : cases)
    {
        const CRunResult r = RunProgram(c.run);
        EXPECT_EQ(r.m_Status, START_UP_FAILED) << c.sentence;
        // One sentence on standard error, also in the log.
        EXPECT_EQ(r.m_Stderr.rfind(c.sentence, 0), 0u) << r.m_Stderr;
        EXPECT_EQ(std::count(r.m_Stderr.begin(), r.m_Stderr.end(), '\n'), 1) << r.m_Stderr;
        EXPECT_NE(r.m_Log.find(r.m_Stderr), std::string::npos) << r.m_Log;
    }
    EXPECT_NE(
        RunProgram({.m_Folder = EFolder::Empty})
            .m_Stderr.find(" is not its data folder, as it holds no \"DATAPC.PAK\"; start the game in its "
                           "data folder (./play uses build/data).\n"),
        std::string::npos);
    EXPECT_NE(RunProgram({.m_Folder = EFolder::SoundOnly}).m_Stderr.find("/DATAPC.PAK is missing.\n"),
              std::string::npos);
    const CRunResult damaged = RunProgram({.m_Folder = EFolder::DamagedArchive});
    EXPECT_NE(damaged.m_Stderr.find("/DATAPC.PAK cannot be read (its tables of "), std::string::npos)
        << damaged.m_Stderr;
    EXPECT_NE(damaged.m_Stderr.find(" do not fit the file of 41 bytes).\n"), std::string::npos)
        << damaged.m_Stderr;
    EXPECT_NE(damaged.m_Log.find("Couldn't open PAK file!! argh!!\nBailing out...\n"), std::string::npos);
}

TEST(AppWinMainGlTest, TheTerminalHearsNothingOfANormalRun)
{
    const CRunResult quiet = RunProgram({});
    EXPECT_EQ(quiet.m_Status, 0);
    EXPECT_EQ(quiet.m_Stderr, "");
    EXPECT_NE(quiet.m_Log.find("DestroyWindow...\n"), std::string::npos);

    // Asked for, the debugger output is there.
    const CRunResult shown = RunProgram({.m_DebugOutput = true});
    EXPECT_NE(shown.m_Stderr.find("Going for RwInitialise...\n"), std::string::npos);
}
