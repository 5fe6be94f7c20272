#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/os/os.h"

namespace
{
// Runs each test in a fresh temporary folder.
class OsFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vantor_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_Dir = tmpl;
        ASSERT_NE(getcwd(m_Old, sizeof m_Old), nullptr);
        ASSERT_EQ(chdir(m_Dir.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(m_Old), 0);
        std::string cmd = "rm -rf " + m_Dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    static void Touch(const char* path, const char* text = "x")
    {
        FILE* f = fopen(path, "w");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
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

    EXPECT_EQ(os::ResolvePath("VOZA\\MUSIC\\Music.wav"), "voza/Music/music.WAV");
    EXPECT_EQ(os::ResolvePath("./voza/FILELIST.TXT"), "./voza/filelist.txt");
    EXPECT_EQ(os::ResolvePath("VOZA\\\\filelist.txt"), "voza/filelist.txt");
    EXPECT_TRUE(os::FileExists("Voza\\FileList.Txt"));
    EXPECT_FALSE(os::FileExists("voza"));
}

TEST_F(OsFilesTest, MissingComponentKeepsTheRestAsGiven)
{
    ASSERT_EQ(mkdir("Saves", 0755), 0);
    EXPECT_EQ(os::ResolvePath("SAVES\\NoSuch\\Vantor1.sav"), "Saves/NoSuch/Vantor1.sav");
    EXPECT_FALSE(os::FileExists("saves\\nosuch\\vantor1.sav"));
    EXPECT_EQ(os::OpenFile("saves\\nosuch\\vantor1.sav", "rb"), nullptr);
}

TEST_F(OsFilesTest, CreatesFilesAndFoldersUnderResolvedNames)
{
    EXPECT_FALSE(os::FolderExists("saves"));
    ASSERT_TRUE(os::MakeDirectory("Saves"));
    ASSERT_TRUE(os::MakeDirectory("SAVES")); // already there, in another case
    EXPECT_TRUE(os::FolderExists("SAVES"));
    FILE* f = os::OpenFile("SAVES\\vantor1.sav", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(access("Saves/vantor1.sav", F_OK), 0);
    EXPECT_FALSE(os::FolderExists("saves\\VANTOR1.SAV"));
}

TEST_F(OsFilesTest, AtomicWriteReplacesWholeOrKeepsOld)
{
    Touch("settings.cfg", "old");
    ASSERT_TRUE(os::WriteFileAtomic("Settings.CFG", "new!", 4));
    std::string text;
    ASSERT_TRUE(os::ReadWholeFile("settings.cfg", &text));
    EXPECT_EQ(text, "new!");

    // A write into a folder that does not exist fails and leaves nothing.
    EXPECT_FALSE(os::WriteFileAtomic("nofolder/settings.cfg", "x", 1));
    EXPECT_FALSE(os::ReadWholeFile("nofolder/settings.cfg", &text));
    EXPECT_EQ(access("nofolder", F_OK), -1);
}
