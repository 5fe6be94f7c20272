/*
 * Tests the file functions on a real file system: finding names whatever their case or separators,
 * creating files and folders, and replacing a file in one step. Each test works with relative
 * names inside its own temporary folder, which becomes the current directory. For the write
 * failures, FailingCalls builds a table of system calls that fail at the step named by g_FailAt,
 * and the last test installs it and runs through the steps.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/os.h"

namespace
{
// Runs each test in a fresh temporary folder.
class OsFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the chosen name in place of the X's.
        char tmpl[] = "/tmp/vantor_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_Dir = tmpl;
        // The current directory belongs to the whole process, so it is remembered here and
        // restored in TearDown.
        ASSERT_NE(getcwd(m_Old, sizeof m_Old), nullptr);
        ASSERT_EQ(chdir(m_Dir.c_str()), 0);
    }
    void TearDown() override
    {
        // Leaves the folder before deleting it, so that the next test does not start in a
        // directory that is gone.
        ASSERT_EQ(chdir(m_Old), 0);
        std::string cmd = "rm -rf " + m_Dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Replaces whatever the file held. The ASSERT only leaves this function; the calling test goes
    // on.
    static void Touch(const char* path, const char* text = "x")
    {
        FILE* f = fopen(path, "w");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    }

    // The names in a folder, sorted, without "." and "..".
    static std::vector<std::string> Entries(const char* folder = ".")
    {
        std::vector<std::string> names;
        DIR* dir = opendir(folder);
        // A folder that cannot be opened gives an empty list.
        while (dirent* entry = dir ? readdir(dir) : nullptr)
        {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        }
        if (dir)
            closedir(dir);
        // readdir promises no order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_Dir;
    char m_Old[4096];
};
} // namespace

TEST_F(OsFilesTest, ResolvesBackslashesAndMixedCase)
{
    ASSERT_EQ(mkdir("voza", 0755), 0);
    ASSERT_EQ(mkdir("voza/Music", 0755), 0);
    Touch("voza/Music/music.WAV");
    Touch("voza/filelist.txt");

    // The answer carries the names as they are on disk, joined by forward slashes.
    EXPECT_EQ(os::ResolvePath("VOZA\\MUSIC\\Music.wav"), "voza/Music/music.WAV");
    EXPECT_EQ(os::ResolvePath("./voza/FILELIST.TXT"), "./voza/filelist.txt");
    // A doubled separator counts as one.
    EXPECT_EQ(os::ResolvePath("VOZA\\\\filelist.txt"), "voza/filelist.txt");
    EXPECT_TRUE(os::FileExists("Voza\\FileList.Txt"));
    // The name resolves, but to a folder, which is not a file.
    EXPECT_FALSE(os::FileExists("voza"));
}

TEST_F(OsFilesTest, MissingComponentKeepsTheRestAsGiven)
{
    ASSERT_EQ(mkdir("Saves", 0755), 0);
    // "SAVES" is found as "Saves". "NoSuch" is not there, so from it on only the separators
    // change.
    EXPECT_EQ(os::ResolvePath("SAVES\\NoSuch\\Vantor1.sav"), "Saves/NoSuch/Vantor1.sav");
    EXPECT_FALSE(os::FileExists("saves\\nosuch\\vantor1.sav"));
    EXPECT_EQ(os::OpenFile("saves\\nosuch\\vantor1.sav", "rb"), nullptr);
}

TEST_F(OsFilesTest, CreatesFilesAndFoldersUnderResolvedNames)
{
    EXPECT_FALSE(os::FolderExists("saves"));
    ASSERT_TRUE(os::MakeDirectory("Saves"));
    // Must find the existing folder; on a case-sensitive file system a plain mkdir would make a
    // second one.
    ASSERT_TRUE(os::MakeDirectory("SAVES")); // already there, in another case
    EXPECT_TRUE(os::FolderExists("SAVES"));
    FILE* f = os::OpenFile("SAVES\\vantor1.sav", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // Asks the system directly, without name resolution, to show that the file landed in the first
    // folder.
    EXPECT_EQ(access("Saves/vantor1.sav", F_OK), 0);
    EXPECT_FALSE(os::FolderExists("saves\\VANTOR1.SAV"));
}

TEST_F(OsFilesTest, AtomicWriteReplacesWholeOrKeepsOld)
{
    Touch("settings.cfg", "old");
    ASSERT_EQ(os::WriteFileAtomic("Settings.CFG", "new!", 4), os::WriteResult::Written);
    std::string text;
    ASSERT_TRUE(os::ReadWholeFile("settings.cfg", &text));
    EXPECT_EQ(text, "new!");
    // A single entry shows both that the old spelling was kept and that no temporary file stayed
    // behind.
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.cfg"});

    // A write into a folder that does not exist cannot create its file.
    EXPECT_EQ(os::WriteFileAtomic("nofolder/settings.cfg", "x", 1), os::WriteResult::CannotCreate);
    EXPECT_FALSE(os::ReadWholeFile("nofolder/settings.cfg", &text));
    // The failed write did not create the folder either.
    EXPECT_EQ(access("nofolder", F_OK), -1);
}

TEST_F(OsFilesTest, AtomicWriteReachesAFolderInAnotherCase)
{
    ASSERT_EQ(mkdir("Saves", 0755), 0);
    Touch("Saves/VANTOR1.SAV", "old");
    ASSERT_EQ(os::WriteFileAtomic("SAVES\\vantor1.sav", "new", 3), os::WriteResult::Written);
    std::string text;
    ASSERT_TRUE(os::ReadWholeFile("Saves/VANTOR1.SAV", &text));
    EXPECT_EQ(text, "new");
    // The name on disk wins over the one asked for, in the folder and in the file.
    EXPECT_EQ(Entries("Saves"), std::vector<std::string>{"VANTOR1.SAV"});
}

namespace
{
// System calls that fail at one chosen step of a write: the n-th call of the
// given kind (a write that fails after a short one, a sync of the file, a
// close that still releases the descriptor, the rename, the folder).
enum class FailAt
{
    MakeTemp,
    FirstWrite,
    SecondWrite,
    Sync,
    Close,
    Rename,
    OpenFolder,
    SyncFolder,
};

// Globals, because the replaced calls are lambdas without captures. They read the step when
// called, so one table serves all cases.
FailAt g_FailAt;
int g_Syncs;
int g_Writes;

os::FileWriteCalls FailingCalls()
{
    const os::FileWriteCalls& real = os::GetSystemFileWriteCalls();
    // Starts from a copy of the real calls, so whatever is not replaced below still works.
    os::FileWriteCalls calls = real;
    calls.m_MakeTemp = [](char* t) { return g_FailAt == FailAt::MakeTemp ? -1 : mkstemp(t); };
    calls.m_Write = [](int fd, const void* data, size_t size) -> long
    {
        ++g_Writes;
        // For SecondWrite, a 16-byte write first stores 8 bytes, and the call for the rest fails.
        // This leaves a half-written temporary file to clean up.
        if (g_FailAt == FailAt::FirstWrite || (g_FailAt == FailAt::SecondWrite && g_Writes == 2))
            return -1;
        // Before failing, the second kind writes only half of what it is given.
        return write(fd, data, g_FailAt == FailAt::SecondWrite ? size / 2 : size);
    };
    calls.m_Sync = [](int fd)
    {
        ++g_Syncs;
        // The file is flushed first and its folder second, after the rename, so the count tells
        // them apart.
        if ((g_FailAt == FailAt::Sync && g_Syncs == 1) || (g_FailAt == FailAt::SyncFolder && g_Syncs == 2))
            return -1;
        return fsync(fd);
    };
    calls.m_Close = [](int fd)
    {
        // Closes for real even when failure is reported, so no descriptor leaks from the test.
        const int result = close(fd);
        return g_FailAt == FailAt::Close ? -1 : result;
    };
    calls.m_Rename = [](const char* from, const char* to)
    { return g_FailAt == FailAt::Rename ? -1 : rename(from, to); };
    calls.m_OpenFolder = [](const char* path)
    { return g_FailAt == FailAt::OpenFolder ? -1 : open(path, O_RDONLY | O_DIRECTORY); };
    return calls;
}
} // namespace

// Every step that can fail before the rename leaves the old file byte for
// byte and no temporary file; once renamed, a folder that cannot be flushed
// still leaves the whole new file.
TEST_F(OsFilesTest, EachFailingStepOfAWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    struct Case
    {
        FailAt failAt;
        os::WriteResult result;
        const char* after;
    };
    const Case cases[] = {
        {FailAt::MakeTemp, os::WriteResult::CannotCreate, "old contents"},
        {FailAt::FirstWrite, os::WriteResult::WriteFailed, "old contents"},
        {FailAt::SecondWrite, os::WriteResult::WriteFailed, "old contents"},
        {FailAt::Sync, os::WriteResult::WriteFailed, "old contents"},
        {FailAt::Close, os::WriteResult::WriteFailed, "old contents"},
        {FailAt::Rename, os::WriteResult::WriteFailed, "old contents"},
        {FailAt::OpenFolder, os::WriteResult::Written, "the new contents"},
        {FailAt::SyncFolder, os::WriteResult::Written, "the new contents"},
    };
    const os::FileWriteCalls calls = FailingCalls();
    os::SetFileWriteCalls(&calls);
    for (const Case& c : cases)
    {
        // Written afresh for every case, since a case that succeeds leaves the new contents.
        Touch("save.bin", "old contents");
        g_FailAt = c.failAt;
        // The failing calls are chosen by number, so counting starts again with each write.
        g_Syncs = 0;
        g_Writes = 0;
        EXPECT_EQ(os::WriteFileAtomic("save.bin", "the new contents", 16), c.result)
            << static_cast<int>(c.failAt);
        std::string text;
        ASSERT_TRUE(os::ReadWholeFile("save.bin", &text));
        EXPECT_EQ(text, c.after) << static_cast<int>(c.failAt);
        EXPECT_EQ(Entries(), std::vector<std::string>{"save.bin"}) << static_cast<int>(c.failAt);
    }
    // Taken out before the local table goes out of scope; a failed ASSERT above would skip this.
    os::SetFileWriteCalls(nullptr);
}
