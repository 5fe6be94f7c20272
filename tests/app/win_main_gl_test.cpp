#include "app/win_main.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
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
};

enum class EQuit
{
    Window,   // the window system asks the program to end
    GameMode, // GAMEMODE is 9 when a frame starts
};

// Runs the whole program in a child process in a fresh folder holding a
// small "DATAPC.PAK" (or none) and, when asked, the two intro movies, with
// the player's key for the display chooser queued before it starts. The
// child's status is the program's, or 2 when it ran no frame; it is killed
// if it runs for 30 s.
CRunResult RunProgram(bool withArchive, SDL_Scancode chooserKey, EQuit quit, bool withMovies = false)
{
    char folder[] = "/tmp/vantor_run_XXXXXX";
    CRunResult result;
    if (!mkdtemp(folder))
        return result;
    const pid_t child = fork();
    if (child == 0)
    {
        if (chdir(folder) != 0)
            _exit(3);
        if (withArchive)
        {
            pak::PakBuilder builder;
            builder.AddFile("readme.txt", std::string_view("sample"));
            if (!builder.Write("DATAPC.PAK"))
                _exit(4);
        }
        if (withMovies && (mkdir("VOZA", 0755) != 0 || !movietest::WriteTestMovie("VOZA/zorb-352.mpg") ||
                           !movietest::WriteTestMovie("VOZA/vantor-352.mpg")))
            _exit(6);
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            _exit(5);
        SDL_Event key = {};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = chooserKey;
        SDL_PushEvent(&key);
        if (quit == EQuit::Window)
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
    const std::string log = std::string(folder) + "/vantor_pc_" + os::GetComputerName() + ".log";
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.m_Log = text.str();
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
    const CRunResult r = RunProgram(true, SDL_SCANCODE_RETURN, EQuit::GameMode);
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
    const CRunResult r = RunProgram(true, SDL_SCANCODE_RETURN, EQuit::Window);
    EXPECT_EQ(r.m_Status, 2); // closed before the first frame was due
    EXPECT_TRUE(EndsWith(r.m_Log, "vantor_pc.log - 0 issue(s), 0 dilemma(s)\n")) << r.m_Log;
}

TEST(AppWinMainGlTest, ACloseDuringTheFirstMovieSkipsTheSecondAndShutsDownInOrder)
{
    const CRunResult r = RunProgram(true, SDL_SCANCODE_RETURN, EQuit::Window, true);
    EXPECT_EQ(r.m_Status, 2); // the main loop took the close before any frame
    ExpectInOrder(r.m_Log,
                  {"psDisplaySplashScreen...\n", "VIDEO PLAYER: Failed to play movie ./voza/zorb-352.mpg.\n",
                   "InitializeKeyboard...\n",
                   "Getting Rw memory functions...\nSetting rwfree...\nDeleting App...\n",
                   "SOUND_Shutdown...\n", "DestroyWindow...\nClosing log file...\n"});
    EXPECT_EQ(r.m_Log.find("vantor-352"), std::string::npos) << r.m_Log;
    EXPECT_TRUE(EndsWith(r.m_Log, "vantor_pc.log - 0 issue(s), 0 dilemma(s)\n")) << r.m_Log;
}

TEST(AppWinMainGlTest, CancelOrAMissingArchiveEndsStartUp)
{
    const CRunResult cancelled = RunProgram(true, SDL_SCANCODE_ESCAPE, EQuit::Window);
    EXPECT_EQ(cancelled.m_Status, 2); // WinMain gave 0 and no frame ran
    EXPECT_NE(cancelled.m_Log.find("User clicked cancel!\nSelectDevice failed!\n"), std::string::npos);
    EXPECT_NE(cancelled.m_Log.find("RwInitialise crashed and burned. D'oh.\n"), std::string::npos);
    EXPECT_EQ(cancelled.m_Log.find("RenderWare is now initialised."), std::string::npos);

    const CRunResult noArchive = RunProgram(false, SDL_SCANCODE_RETURN, EQuit::Window);
    EXPECT_EQ(noArchive.m_Status, 2);
    EXPECT_NE(noArchive.m_Log.find("Couldn't open PAK file!! argh!!\nBailing out...\n"), std::string::npos);
    EXPECT_NE(noArchive.m_Log.find("RwInitialise crashed and burned. D'oh.\n"), std::string::npos);
}
