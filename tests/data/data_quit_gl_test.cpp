// The whole program on the sample data in a child process, ended by SIGTERM
// (SDL turns it into its quit event) once the menus run: the child must end
// as a normal quit ends, with everything freed, so the leak checker of the
// sanitizer build finds nothing at its exit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/win_main.h"
#include "platform/os/os.h"
#include "tests/data/data_fixture.h"

namespace
{
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DataQuitGlTest, ASigtermInTheMenusFreesWhatANormalQuitFrees)
{
    char folder[] = "/tmp/vantor_quit_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path run = folder;
    std::filesystem::create_symlink(DataDir() / "DATAPC.PAK", run / "DATAPC.PAK");
    std::filesystem::create_directory_symlink(DataDir() / "VOZA", run / "VOZA");
    const std::filesystem::path errors = run / "stderr.txt";
    const std::filesystem::path log = run / ("vantor_pc_" + os::GetComputerName() + ".log");

    const pid_t child = fork();
    if (child == 0)
    {
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder) != 0 || err < 0 || dup2(err, 2) < 0 || SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            _exit(3);
        // Enter for the display chooser, then a key for each intro movie.
        for (SDL_Scancode scancode : {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE})
        {
            SDL_Event key = {};
            key.type = SDL_KEYDOWN;
            key.key.keysym.scancode = scancode;
            SDL_PushEvent(&key);
        }
        alarm(120);
        char name[] = "vantor";
        char* argv[] = {name, nullptr};
        // exit, not _exit: the leak checker runs at exit.
        exit(WinMain(1, argv));
    }
    ASSERT_GT(child, 0);

    // The main loop starts after the settings are read; a few seconds later
    // the menus run.
    bool menus = false;
    for (int i = 0; i < 1200 && !menus; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        menus = ReadText(log).find("PC load configuration file...\n") != std::string::npos;
    }
    EXPECT_TRUE(menus) << ReadText(log);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(child, SIGTERM);

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string stderrText = ReadText(errors);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << stderrText;
    EXPECT_EQ(stderrText.find("detected memory leaks"), std::string::npos) << stderrText;
    EXPECT_NE(ReadText(log).find("DestroyWindow...\n"), std::string::npos);
    std::filesystem::remove_all(run);
}
} // namespace
