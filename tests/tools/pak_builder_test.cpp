/*
 * Packs small sets of files with the builder and reads the archive back in three ways: with the
 * lister, with the game's own reader and with the command-line programs run through a shell. A
 * test first adds its files, then takes the bytes in memory from Build or has Write put them on
 * disk. Each test makes its own builder and temporary folder, so the tests share no state.
 */
#include "tools/pak/pak_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/pak_file.h"
#include "tests/core/pak_fixture.h"

namespace
{
// Keeps the lister's order, so comparing the result checks the archive's order as well as its
// names.
std::vector<std::string> Paths(const std::vector<pak::PakEntry>& entries)
{
    std::vector<std::string> paths;
    for (const pak::PakEntry& entry : entries)
        paths.push_back(entry.m_Path);
    return paths;
}

// The two builders differ in order, letter case and slashes. Equal bytes therefore need both one
// spelling for a path and an order that doesn't depend on the calls.
TEST(ToolsPakBuilderTest, TheSameFilesInAnyOrderGiveTheSameBytes)
{
    pak::PakBuilder a, b;
    ASSERT_TRUE(a.AddFile("models/ball.dff", std::string_view("1")));
    ASSERT_TRUE(a.AddFile("Chars\\Face.txd", std::string_view("22")));
    ASSERT_TRUE(a.AddFile("ROOT", std::string_view("333")));
    ASSERT_TRUE(b.AddFile("ROOT", std::string_view("333")));
    ASSERT_TRUE(b.AddFile("CHARS/FACE.TXD", std::string_view("22")));
    ASSERT_TRUE(b.AddFile("MODELS\\BALL.DFF", std::string_view("1")));
    EXPECT_EQ(a.Build(), b.Build());
}

TEST(ToolsPakBuilderTest, TheListerReadsBackPathsOffsetsAndSizes)
{
    pak::PakBuilder builder;
    ASSERT_TRUE(builder.AddFile("b/z.txt", std::string_view("zz")));
    ASSERT_TRUE(builder.AddFile("a/deep/er/x.bin", std::string_view("xxxx")));
    ASSERT_TRUE(builder.AddFile("top.inf", std::string_view("")));
    ASSERT_TRUE(builder.AddDirectory("empty/folder"));
    const std::vector<uint8_t> image = builder.Build();
    std::vector<pak::PakEntry> entries;
    std::string error;
    ASSERT_TRUE(pak::ListArchive(image, &entries, &error)) << error;
    // The root's file comes first although it was added third, then the folders by name. The empty
    // folder gives no entry.
    EXPECT_EQ(Paths(entries), (std::vector<std::string>{"TOP.INF", "A\\DEEP\\ER\\X.BIN", "B\\Z.TXT"}));
    for (const pak::PakEntry& entry : entries)
    {
        // Stops the test here if an entry runs past the image, because the iterators below would
        // then be invalid.
        ASSERT_LE(entry.m_Offset + entry.m_Size, image.size());
        const std::string contents(image.begin() + entry.m_Offset,
                                   image.begin() + entry.m_Offset + entry.m_Size);
        // The path's last letter picks the expected fill: X.BIN gives "xxxx" and Z.TXT gives "zz".
        // TOP.INF also picks 'z', but its size of 0 makes that an empty string.
        EXPECT_EQ(contents, std::string(entry.m_Size, entry.m_Path.back() == 'N' ? 'x' : 'z'))
            << entry.m_Path;
    }
    // Directories: root, A, DEEP, ER, B, EMPTY, FOLDER.
    EXPECT_EQ(image[4], 7);
}

TEST(ToolsPakBuilderTest, FilesOfTheSameContentsShareOneCopyThatTheGameReads)
{
    pak::PakBuilder builder;
    const std::string texture(1000, 't');
    ASSERT_TRUE(builder.AddFile("ARENAS/A/lamp.png", texture));
    ASSERT_TRUE(builder.AddFile("ARENAS/A.DBL/lamp.png", texture));
    ASSERT_TRUE(builder.AddFile("ARENAS/B/lamp.png", texture));
    ASSERT_TRUE(builder.AddFile("ARENAS/B/other.png", std::string(1000, 'o')));
    const std::vector<uint8_t> image = builder.Build();
    std::vector<pak::PakEntry> entries;
    ASSERT_TRUE(pak::ListArchive(image, &entries));
    ASSERT_EQ(entries.size(), 4u);
    // Holds the offset of the first LAMP.PNG met; 0 means none has been seen yet.
    uint32_t shared = 0;
    for (const pak::PakEntry& entry : entries)
    {
        if (entry.m_Path.ends_with("LAMP.PNG"))
            shared = shared ? shared : entry.m_Offset;
        // Tests both directions: a lamp must lie at the shared offset and the other picture must
        // not, though it has the same size.
        EXPECT_EQ(entry.m_Offset == shared, entry.m_Path.ends_with("LAMP.PNG")) << entry.m_Path;
    }
    // Two copies of data, not four.
    EXPECT_LT(image.size(), 2100u + PAK_HEADER_SIZE + 6 * PAK_DIRECTORY_ENTRY_SIZE + 4 * PAK_FILE_ENTRY_SIZE);

    // The game reads each name whole.
    CTempFolder folder;
    // Goes through a real file, since the game's reader opens archives by path.
    const std::filesystem::path path = folder.Path() / "DATAPC.PAK";
    ASSERT_TRUE(builder.Write(path));
    CPakFile pak;
    ASSERT_TRUE(pak.Open(path.string().c_str()));
    for (const char* name : {"ARENAS\\A.DBL\\LAMP.PNG", "ARENAS\\B\\LAMP.PNG"})
    {
        const int32_t handle = pak.OpenFile(name, "rb");
        // OpenFile returns 0 when it fails, so any other value is a usable handle.
        ASSERT_NE(handle, 0) << name;
        std::string read(1000, '\0');
        EXPECT_EQ(pak.Read(read.data(), 1000, handle), 1000u);
        EXPECT_EQ(read, texture);
        pak.CloseFile(handle);
    }
}

TEST(ToolsPakBuilderTest, NamesThatDoNotFitAreRefused)
{
    pak::PakBuilder builder;
    std::string error;
    // In turn: an empty path, a trailing separator, a leading one, an empty middle part and a name
    // of 32 characters.
    for (const char* path : {"", "A\\", "\\A", "A//B", "FOLDER\\ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"})
    {
        EXPECT_FALSE(builder.AddFile(path, std::string_view("x"), &error)) << path;
        EXPECT_FALSE(error.empty());
    }
    // 26 letters and 5 digits make 31 characters, the longest name that fits.
    EXPECT_TRUE(builder.AddFile("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", std::string_view("x")));
    EXPECT_TRUE(builder.AddFile("a\\b", std::string_view("x")));
    // This is the path just added as a\b, in another spelling. A second file of one path is
    // refused rather than replacing the first.
    EXPECT_FALSE(builder.AddFile("A/B", std::string_view("y"), &error));
}

TEST(ToolsPakBuilderTest, AFolderOnDiskBecomesTheArchiveTree)
{
    CTempFolder temp;
    std::filesystem::create_directories(temp.Path() / "in" / "Models" / "Sub");
    // The temporary stream closes at the end of its statement, so the contents are on disk before
    // AddFolder reads them.
    std::ofstream(temp.Path() / "in" / "Models" / "ball.dff") << "ball";
    std::ofstream(temp.Path() / "in" / "Models" / "Sub" / "x.txt") << "x";
    std::ofstream(temp.Path() / "in" / "readme") << "r";
    pak::PakBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.AddFolder(temp.Path() / "in", &error)) << error;
    ASSERT_TRUE(builder.Write(temp.Path() / "OUT.PAK", &error)) << error;
    EXPECT_FALSE(builder.AddFolder(temp.Path() / "missing", &error));

    CPakFile pak;
    ASSERT_TRUE(pak.Open((temp.Path() / "OUT.PAK").c_str()));
    // Paths start below "in", which is not part of them, and the reader finds them in either case
    // and with either slash.
    EXPECT_EQ(pak.GetFileSize("models\\sub\\x.txt"), 1u);
    EXPECT_EQ(pak.GetFileSize("MODELS/BALL.DFF"), 4u);
    EXPECT_EQ(pak.GetFileSize("README"), 1u);
}

// Returns what the command printed, followed by "exit" and the wait status. Only standard output
// is caught, so callers add 2>&1 to see errors. If the pipe can't be opened the result is empty,
// without the exit part.
std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // pclose gives the raw wait status, in which an exit code of 1 reads as 256.
    output += "exit " + std::to_string(pclose(pipe));
    return output;
}

TEST(ToolsPakBuilderTest, PakbuildPacksAListAndPaklistListsIt)
{
    const std::string tools = VANTOR_PAK_TOOLS_DIR "/";
    CTempFolder temp;
    std::filesystem::create_directories(temp.Path() / "src");
    std::ofstream(temp.Path() / "src" / "a.txt") << "aaa";
    std::ofstream(temp.Path() / "src" / "b.txt") << "b";
    // The list holds a comment, a blank line, a file packed under its own path and one renamed by
    // a second word. Its paths are relative to the list's folder, not to the directory the test
    // runs in.
    std::ofstream(temp.Path() / "files.lst") << "# sample\n\nsrc/a.txt\nsrc/b.txt  Scripts\\Other.inf\n";
    const std::string archive = (temp.Path() / "OUT.PAK").string();

    EXPECT_EQ(RunCommand(tools + "pakbuild " + archive + " -l " + (temp.Path() / "files.lst").string()),
              "exit 0");
    // The columns are size, offset and path. The one byte of OTHER.INF lies at 256, so A.TXT
    // follows at 257 with no gap.
    EXPECT_EQ(RunCommand(tools + "paklist " + archive), "         1        256 SCRIPTS\\OTHER.INF\n"
                                                        "         3        257 SRC\\A.TXT\n"
                                                        "exit 0");
    EXPECT_NE(RunCommand(tools + "paklist " + (temp.Path() / "files.lst").string() + " 2>&1"), "exit 0");
}

TEST(ToolsPakBuilderTest, TheListerRefusesEveryDamagedArchiveNamingTheReason)
{
    const std::string tools = VANTOR_PAK_TOOLS_DIR "/";
    CTempFolder temp;
    for (const CPakDamage& damage : DamagedArchives())
    {
        SCOPED_TRACE(damage.m_What);
        std::vector<pak::PakEntry> entries;
        std::string error;
        EXPECT_FALSE(pak::ListArchive(damage.m_Image, &entries, &error));
        EXPECT_NE(error.find(damage.m_Reason), std::string::npos) << error;
        const std::string archive = temp.WriteFile("BAD.PAK", damage.m_Image);
        // The program must print the library's own error after its name and the archive's path,
        // and exit with code 1.
        EXPECT_EQ(RunCommand(tools + "paklist " + archive + " 2>&1"),
                  "paklist: " + archive + ": " + error + "\nexit 256");
    }
}
} // namespace
