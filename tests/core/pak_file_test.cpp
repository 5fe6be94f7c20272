/*
 * Checks the archive reader: path lookup, its eight handles, reading and seeking, refusal of
 * damaged archives, and the progress it reports while loading. Images are built in memory, written
 * to a temporary folder and opened from there, so the expected names and bytes are known. A file
 * goes through OpenFile, which gives a handle from 1 to 8 or 0 on failure, then Read, Seek and
 * Tell on that handle, then CloseFile. The loading tests add the global gc_PakFile; its reads
 * drive a redraw counter which, like the listener, is shared by all CPakFile objects and so needs
 * a known state before each test.
 */
#include "core/pak_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/rt/rt.h"
#include "tests/core/pak_fixture.h"

namespace
{
constexpr char LONG_NAME[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"; // 31 characters, the most a name holds

// Keeps zero bytes, since the string is built from a range and not from a terminated pointer; the
// pattern files can then be compared with what ReadAll gives.
std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class AppPakFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Models\Ball.dff and models/net.dff name one directory in two spellings, and the last
        // name has the full 31 characters, so lookups meet differences of case and separator and
        // the length limit.
        pak::PakBuilder builder;
        ASSERT_TRUE(builder.AddFile("ROOT.TXT", std::string_view("root file")));
        ASSERT_TRUE(builder.AddFile("Models\\Ball.dff", std::string_view("the ball")));
        ASSERT_TRUE(builder.AddFile("models/net.dff", std::string_view("the net")));
        ASSERT_TRUE(builder.AddFile("Chars/Players/Deep/Face.txd", PatternBytes(300, 7)));
        ASSERT_TRUE(builder.AddFile("Chars/Big.bin", PatternBytes(30000, 1)));
        ASSERT_TRUE(builder.AddFile("Empty.dat", std::string_view("")));
        ASSERT_TRUE(builder.AddFile(std::string("Long/") + LONG_NAME, std::string_view("long")));
        m_Image = builder.Build();
        m_Path = m_Folder.WriteFile("DATAPC.PAK", m_Image);
        ASSERT_TRUE(m_Pak.Open(m_Path.c_str()));
    }

    // Reads from the handle's current position in pieces of 64 until Read gives 0, and leaves the
    // handle at the end: 300 bytes come as four full pieces, one of 44 and a last empty read.
    std::string ReadAll(int32_t handle)
    {
        std::string text;
        char buffer[64];
        uint32_t n;
        while ((n = m_Pak.Read(buffer, sizeof buffer, handle)) > 0)
            text.append(buffer, n);
        return text;
    }

    CTempFolder m_Folder;
    CCapturedTrace m_Trace;
    std::vector<uint8_t> m_Image;
    std::string m_Path;
    // Declared last, so it is destroyed first, before the folder that holds its file.
    CPakFile m_Pak;
};

TEST_F(AppPakFileTest, PathsInAnyCaseWithEitherSeparatorOpenTheSameFile)
{
    const std::string longPath = std::string("long\\") + LONG_NAME;
    const struct
    {
        const char* m_Path;
        const char* m_Contents;
    } cases[] = {
        {"MODELS\\BALL.DFF", "the ball"}, {"models\\ball.dff", "the ball"},
        {"Models/Ball.Dff", "the ball"},  {"MODELS/NET.DFF", "the net"},
        {"root.txt", "root file"},        {"chars\\players/DEEP\\face.TXD", nullptr},
        {longPath.c_str(), "long"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Path);
        const int32_t handle = m_Pak.OpenFile(c.m_Path, "rb");
        ASSERT_EQ(handle, 1);
        const std::string contents = ReadAll(handle);
        if (c.m_Contents)
            EXPECT_EQ(contents, c.m_Contents);
        else
            EXPECT_EQ(contents, Text(PatternBytes(300, 7)));
        m_Pak.CloseFile(handle);
    }
}

TEST_F(AppPakFileTest, MissingDirectoriesAndFilesFailWithTheirLogLines)
{
    // The name has 32 characters. The log line cuts it to 31, which then reads like the file that
    // exists, yet the lookup must still fail.
    const std::string tooLong = std::string("LONG\\") + LONG_NAME + "5";
    const struct
    {
        const char* m_Path;
        // A missing directory is logged in upper case, with the rest of the path as written in
        // brackets: chars\nope\x gives NOPE (x). A path that ends at a directory, such as MODELS,
        // is looked up as a file and fails.
        const char* m_Log;
    } cases[] = {
        {"NOPE\\BALL.DFF", "FAILED TO FIND DIRECTORY NOPE (BALL.DFF)\n"},
        {"chars\\nope\\x", "FAILED TO FIND DIRECTORY NOPE (x)\n"},
        {"MODELS\\NONE.DFF", "FAILED TO OPEN FILE NONE.DFF\n"},
        {"MODELS", "FAILED TO OPEN FILE MODELS\n"},
        // A leading or doubled separator makes an empty component.
        {"\\MODELS\\BALL.DFF", "FAILED TO FIND DIRECTORY  (MODELS\\BALL.DFF)\n"},
        {"MODELS\\\\BALL.DFF", "FAILED TO FIND DIRECTORY  (BALL.DFF)\n"},
        {"MODELS\\", "FAILED TO OPEN FILE \n"},
        // One character past what a name holds matches nothing.
        {tooLong.c_str(), "FAILED TO OPEN FILE ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Path);
        EXPECT_EQ(m_Pak.OpenFile(c.m_Path, "rb"), 0);
        EXPECT_EQ(m_Trace.Take(), c.m_Log);
        EXPECT_EQ(m_Pak.GetFileSize(c.m_Path), 0u);
        EXPECT_EQ(m_Trace.Take(), "") << "GetFileSize logs nothing";
    }
    const std::string longDirectory = std::string(200, 'D') + "\\X";
    EXPECT_EQ(m_Pak.OpenFile(longDirectory.c_str(), "rb"), 0);
}

TEST_F(AppPakFileTest, EightHandlesAtOnceAndTheNinthIsRefused)
{
    for (int32_t expected = 1; expected <= 7; ++expected)
        EXPECT_EQ(m_Pak.OpenFile("ROOT.TXT", "rb"), expected);
    EXPECT_EQ(m_Pak.OpenFile("CHARS\\BIG.BIN", "rb"), 8);
    EXPECT_EQ(m_Pak.GetSize(8), 30000u);
    m_Trace.Take();

    EXPECT_EQ(m_Pak.OpenFile("ROOT.TXT", "rb"), 0);
    EXPECT_EQ(m_Trace.Take(), "*** NO FREE FILE SLOTS\n");

    // With slot 3 freed and the other seven still taken, 3 is the only number the next open can
    // give.
    EXPECT_EQ(m_Pak.CloseFile(3), 0);
    EXPECT_EQ(m_Pak.GetSize(3), 0u);
    EXPECT_EQ(m_Pak.OpenFile("MODELS\\NET.DFF", "rb"), 3);
    EXPECT_EQ(ReadAll(3), "the net");
    // The other handles kept their files.
    EXPECT_EQ(ReadAll(2), "root file");
}

TEST_F(AppPakFileTest, InterleavedReadsEachGoOnWhereTheyLeftOff)
{
    const int32_t big = m_Pak.OpenFile("CHARS\\BIG.BIN", "rb");
    const int32_t face = m_Pak.OpenFile("CHARS\\PLAYERS\\DEEP\\FACE.TXD", "rb");
    const std::vector<uint8_t> bigBytes = PatternBytes(30000, 1);
    const std::vector<uint8_t> faceBytes = PatternBytes(300, 7);
    uint8_t buffer[7];
    for (uint32_t i = 0; i < 10; ++i)
    {
        ASSERT_EQ(m_Pak.Read(buffer, 7, big), 7u);
        EXPECT_EQ(memcmp(buffer, &bigBytes[i * 7], 7), 0);
        // Each read is followed by a Tell on the other handle, so a position shared between them
        // would show at once: in round i = 1 the big file moves to 14 while the face stays at 5.
        EXPECT_EQ(m_Pak.Tell(face), static_cast<int32_t>(i * 5));
        ASSERT_EQ(m_Pak.Read(buffer, 5, face), 5u);
        EXPECT_EQ(memcmp(buffer, &faceBytes[i * 5], 5), 0);
        EXPECT_EQ(m_Pak.Tell(big), static_cast<int32_t>((i + 1) * 7));
    }
}

TEST_F(AppPakFileTest, AReadPastTheEndGivesTheRestThenNothing)
{
    const int32_t handle = m_Pak.OpenFile("MODELS\\BALL.DFF", "rb");
    char buffer[100] = {};
    EXPECT_FALSE(m_Pak.Eof(handle));
    EXPECT_EQ(m_Pak.Read(buffer, 5, handle), 5u);
    EXPECT_EQ(m_Pak.Read(buffer, sizeof buffer, handle), 3u);
    EXPECT_EQ(std::string(buffer, 3), "all");
    // Eof is true as soon as nothing is left, unlike feof, which needs a read that came up short:
    // here 5 + 3 bytes have used up all 8.
    EXPECT_TRUE(m_Pak.Eof(handle));
    EXPECT_EQ(m_Pak.Read(buffer, sizeof buffer, handle), 0u);

    const int32_t empty = m_Pak.OpenFile("EMPTY.DAT", "rb");
    EXPECT_EQ(m_Pak.GetSize(empty), 0u);
    EXPECT_TRUE(m_Pak.Eof(empty));
    EXPECT_EQ(m_Pak.Read(buffer, sizeof buffer, empty), 0u);
}

TEST_F(AppPakFileTest, SeekMovesThePositionFromEachOrigin)
{
    const int32_t handle = m_Pak.OpenFile("MODELS\\BALL.DFF", "rb"); // "the ball", 8 bytes
    // The cases run on one handle, each from where the one before left it. After a seek to 4 and
    // one byte read the position is 5, so 2 from origin 1 gives 7; origin 2 counts from the end, 8
    // - 3 = 5. The unknown origin 7 acts like 0.
    const struct
    {
        int32_t m_Offset;
        int32_t m_Origin;
        int32_t m_Position;
        const char* m_Next; // the byte read there, null when nothing is left
    } cases[] = {
        {4, 0, 4, "b"},  {2, 1, 7, "l"},       {-3, 2, 5, "a"},      {0, 2, 8, nullptr},   {3, 7, 3, " "},
        {-2, 1, 2, "e"}, {20, 0, 20, nullptr}, {-1, 0, -1, nullptr}, {-5, 1, -6, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_Offset << " from " << c.m_Origin);
        // Seek succeeds even outside the file and does not clamp: -1, then 5 back from there,
        // gives -6. Such positions count as the end, and the empty read at -1 does not move it.
        EXPECT_EQ(m_Pak.Seek(handle, c.m_Offset, c.m_Origin), 0);
        EXPECT_EQ(m_Pak.Tell(handle), c.m_Position);
        EXPECT_EQ(m_Pak.Eof(handle), c.m_Next == nullptr);
        char byte = 0;
        if (c.m_Next)
        {
            ASSERT_EQ(m_Pak.Read(&byte, 1, handle), 1u);
            EXPECT_EQ(byte, c.m_Next[0]);
        }
        else
        {
            EXPECT_EQ(m_Pak.Read(&byte, 1, handle), 0u);
        }
    }
}

TEST_F(AppPakFileTest, BadHandlesFailEveryOperation)
{
    ASSERT_EQ(m_Pak.OpenFile("ROOT.TXT", "rb"), 1);
    char buffer[8];
    // 0 is what a failed OpenFile gives, and 9 is the first number past the eight slots.
    for (int32_t handle : {0, -1, 9, 1000})
    {
        SCOPED_TRACE(handle);
        EXPECT_EQ(m_Pak.Read(buffer, sizeof buffer, handle), 0u);
        EXPECT_EQ(m_Pak.Seek(handle, 0, 0), -1);
        EXPECT_EQ(m_Pak.Tell(handle), -1);
        EXPECT_EQ(m_Pak.GetSize(handle), 0u);
        EXPECT_TRUE(m_Pak.Eof(handle));
        // CloseFile gives 0 here just as for an open handle, so its result does not tell them
        // apart.
        EXPECT_EQ(m_Pak.CloseFile(handle), 0);
    }
    // A free handle has no size and reads nothing.
    EXPECT_EQ(m_Pak.GetSize(2), 0u);
    EXPECT_EQ(m_Pak.Read(buffer, sizeof buffer, 2), 0u);
    EXPECT_EQ(ReadAll(1), "root file");
}

TEST_F(AppPakFileTest, GetFileSizeFindsFilesWithoutOpeningThem)
{
    EXPECT_EQ(m_Pak.GetFileSize("chars\\big.bin"), 30000u);
    EXPECT_EQ(m_Pak.GetFileSize("EMPTY.DAT"), 0u);
    EXPECT_EQ(m_Pak.GetFileSize("MISSING"), 0u);
    // With all eight slots taken, asking for a size still works, as it needs no handle.
    for (int32_t expected = 1; expected <= 8; ++expected)
        EXPECT_EQ(m_Pak.OpenFile("ROOT.TXT", "rb"), expected);
    EXPECT_EQ(m_Pak.GetFileSize("MODELS/NET.DFF"), 7u);
}

TEST_F(AppPakFileTest, ACloseFreesEveryHandleAndTheArchiveOpensAgain)
{
    ASSERT_EQ(m_Pak.OpenFile("ROOT.TXT", "rb"), 1);
    m_Pak.Close();
    EXPECT_FALSE(m_Pak.IsOpen());
    char buffer[8];
    EXPECT_EQ(m_Pak.Read(buffer, sizeof buffer, 1), 0u);
    EXPECT_EQ(m_Pak.OpenFile("ROOT.TXT", "rb"), 0);
    EXPECT_EQ(m_Trace.Take(), "FAILED TO OPEN FILE ROOT.TXT\n");

    ASSERT_TRUE(m_Pak.Open(m_Path.c_str()));
    ASSERT_EQ(m_Pak.OpenFile("ROOT.TXT", "rb"), 1);
    EXPECT_EQ(ReadAll(1), "root file");
    // A failed Open does not keep the archive that was open before it.
    EXPECT_FALSE(m_Pak.Open((m_Folder.Path() / "NOT_THERE.PAK").c_str()));
    EXPECT_FALSE(m_Pak.IsOpen());
}

// The small archive of the fixture header: the root, "A" and "B", then the
// files "A\\X" and "A\\Y".
class AppPakFileDamageTest : public ::testing::Test
{
protected:
    // Offset of the first file entry: the header, then three directory entries for the root, A and
    // B.
    static constexpr size_t FILES = PAK_HEADER_SIZE + 3 * PAK_DIRECTORY_ENTRY_SIZE;

    void SetUp() override
    {
        m_Image = SmallArchive();
        // Pins the layout that the random damage relies on: two file entries from FILES on, then 5
        // bytes of contents, 3 of them A\Y's.
        ASSERT_EQ(m_Image.size(), FILES + 2 * PAK_FILE_ENTRY_SIZE + 5);
    }

    CTempFolder m_Folder;
    CCapturedTrace m_Trace;
    std::vector<uint8_t> m_Image;
};

TEST_F(AppPakFileDamageTest, TheFixtureIsSound)
{
    CPakFile pak;
    ASSERT_TRUE(pak.Open(m_Folder.WriteFile("OK.PAK", m_Image).c_str()));
    EXPECT_EQ(pak.GetFileSize("A\\Y"), 3u);
    EXPECT_STREQ(pak.GetRefusal(), "");
    EXPECT_EQ(m_Trace.Take(), "");
}

TEST_F(AppPakFileDamageTest, EveryDamageIsRefusedWithALogLineNamingItsReason)
{
    for (const CPakDamage& damage : DamagedArchives())
    {
        SCOPED_TRACE(damage.m_What);
        // The version message is looked for on stderr and not in the trace log. GoogleTest allows
        // one stderr capture at a time, so each round ends its own before the next begins.
        testing::internal::CaptureStderr();
        CPakFile pak;
        const std::string path = m_Folder.WriteFile("BAD.PAK", damage.m_Image);
        EXPECT_FALSE(pak.Open(path.c_str()));
        const std::string debugOutput = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(pak.IsOpen());
        EXPECT_NE(std::string(pak.GetRefusal()).find(damage.m_Reason), std::string::npos) << pak.GetRefusal();
        EXPECT_EQ(m_Trace.Take(), "PAK FILE " + path + " REFUSED: " + pak.GetRefusal() + "\n");
        // Only a wrong magic is a wrong version.
        const bool wrongMagic = std::string(damage.m_Reason) == "(wrong magic)";
        EXPECT_EQ(debugOutput.find("#$#$# INCORRECT PAK FILE VERSION. CANNOT CONTINUE\n") !=
                      std::string::npos,
                  wrongMagic);
        EXPECT_EQ(std::string(pak.GetRefusal()).find("magic") != std::string::npos, wrongMagic);
        // Checked both ways: the wording must be there for damage that expects it and absent for
        // other damage, so one refusal cannot pass for another.
        EXPECT_EQ(std::string(pak.GetRefusal()).find("do not fit") != std::string::npos,
                  std::string(damage.m_Reason).find("do not fit") != std::string::npos);
    }
    // A refusal is forgotten by the next open.
    CPakFile pak;
    EXPECT_FALSE(pak.Open(m_Folder.WriteFile("BAD.PAK", {}).c_str()));
    EXPECT_TRUE(pak.Open(m_Folder.WriteFile("OK.PAK", m_Image).c_str()));
    EXPECT_STREQ(pak.GetRefusal(), "");
}

TEST_F(AppPakFileDamageTest, DirectoriesNestUpTo256Deep)
{
    // 256 nested directories are the last depth accepted and 257 the first refused; a refused
    // archive finds no files, so the size is 0.
    for (const int depth : {256, 257})
    {
        std::string path;
        for (int i = 0; i < depth; ++i)
            path += "D\\";
        pak::PakBuilder builder;
        ASSERT_TRUE(builder.AddFile(path + "F", std::string_view("f")));
        CPakFile pak;
        EXPECT_EQ(pak.Open(m_Folder.WriteFile("DEEP.PAK", builder.Build()).c_str()), depth == 256);
        EXPECT_EQ(pak.GetFileSize((path + "F").c_str()), depth == 256 ? 1u : 0u);
        EXPECT_STREQ(pak.GetRefusal(), depth == 256 ? "" : "its directories nest deeper than 256");
    }
}

TEST_F(AppPakFileDamageTest, RandomDamageToTheTablesIsCaughtOrHarmless)
{
    const char* paths[] = {"A\\X", "A\\Y", "B\\X", "A", "X"};
    rt::Random random(7);
    for (int round = 0; round < 300; ++round)
    {
        std::vector<uint8_t> image = m_Image;
        // One to four bytes of the header and entry tables are overwritten; the contents after
        // them stay as they are.
        for (int flips = 1 + random.Next() % 4; flips > 0; --flips)
            image[random.Next() % (FILES + 2 * PAK_FILE_ENTRY_SIZE)] = static_cast<uint8_t>(random.Next());
        CPakFile pak;
        // Either outcome is accepted. What is tested is that Open returns, and that in an archive
        // it accepts, the lookups and reads below come to an end.
        if (!pak.Open(m_Folder.WriteFile("RANDOM.PAK", image).c_str()))
            continue;
        for (const char* path : paths)
        {
            const int32_t handle = pak.OpenFile(path, "rb");
            char buffer[16];
            while (handle != 0 && pak.Read(buffer, sizeof buffer, handle) > 0)
            {
            }
            pak.CloseFile(handle);
        }
    }
    m_Trace.Take();
}

// Counts what the archive tells the loading screen; a redraw may read the
// main archive itself, as the real one does.
class CCountingListener final : public CPakLoadListener
{
public:
    void AddLoadedBytes(uint32_t bytes) override { m_Bytes.push_back(bytes); }
    void AddLoadingTime(float seconds) override { m_Time += seconds; }
    void RedrawLoadingScreen(int32_t flags) override
    {
        ++m_Redraws;
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(CPakFile::GetRedrawBytes(), 0u) << "the counter restarts before the redraw";
        if (m_ReadDuringRedraw > 0)
        {
            // Reads through the same archive that started the redraw, with a handle of its own, so
            // the reader is entered again from inside its own Read.
            std::vector<uint8_t> buffer(m_ReadDuringRedraw);
            const int32_t handle = gc_PakFile.OpenFile("CHARS\\BIG.BIN", "rb");
            EXPECT_EQ(gc_PakFile.Read(buffer.data(), m_ReadDuringRedraw, handle), m_ReadDuringRedraw);
            gc_PakFile.CloseFile(handle);
        }
    }

    std::vector<uint32_t> m_Bytes;
    float m_Time = 0;
    int m_Redraws = 0;
    uint32_t m_ReadDuringRedraw = 0;
};

class AppPakFileLoadingTest : public AppPakFileTest
{
protected:
    void SetUp() override
    {
        AppPakFileTest::SetUp();
        ASSERT_TRUE(gc_PakFile.Open(m_Path.c_str()));
        // Bring the shared counter to a redraw, so each test starts from 0.
        std::vector<uint8_t> buffer(PAK_REDRAW_BYTES + 1);
        const int32_t handle = gc_PakFile.OpenFile("CHARS\\BIG.BIN", "rb");
        // One read above the limit is enough, whatever count an earlier test left. The counter
        // outlives each archive object, and the listener is set only afterwards, so these bytes do
        // not reach it.
        ASSERT_EQ(gc_PakFile.Read(buffer.data(), PAK_REDRAW_BYTES + 1, handle), PAK_REDRAW_BYTES + 1);
        gc_PakFile.CloseFile(handle);
        ASSERT_EQ(CPakFile::GetRedrawBytes(), 0u);
        CPakFile::SetLoadListener(&m_Listener);
    }
    void TearDown() override
    {
        // m_Listener dies with the fixture while the registered pointer is shared, so it must be
        // taken back first.
        CPakFile::SetLoadListener(nullptr);
        gc_PakFile.Close();
    }

    CCountingListener m_Listener;
};

TEST_F(AppPakFileLoadingTest, ThreeReadsOf8000BytesRedrawOnceAfterTheThird)
{
    std::vector<uint8_t> buffer(8000);
    const int32_t handle = gc_PakFile.OpenFile("CHARS\\BIG.BIN", "rb");
    for (int read = 1; read <= 3; ++read)
    {
        ASSERT_EQ(gc_PakFile.Read(buffer.data(), 8000, handle), 8000u);
        // 16000 bytes are still within the limit and 24000 are past it.
        EXPECT_EQ(m_Listener.m_Redraws, read == 3 ? 1 : 0);
    }
    EXPECT_EQ(CPakFile::GetRedrawBytes(), 0u);
    EXPECT_EQ(m_Listener.m_Time, 1.0f);
    EXPECT_EQ(m_Listener.m_Bytes, (std::vector<uint32_t>{8000, 8000, 8000}));

    // The remaining 6000 bytes count in full; a read at the end counts none.
    EXPECT_EQ(gc_PakFile.Read(buffer.data(), 8000, handle), 6000u);
    EXPECT_EQ(gc_PakFile.Read(buffer.data(), 8000, handle), 0u);
    EXPECT_EQ(CPakFile::GetRedrawBytes(), 6000u);
    EXPECT_EQ(m_Listener.m_Bytes.size(), 4u);
}

TEST_F(AppPakFileLoadingTest, ExactlyTheLimitDoesNotRedraw)
{
    std::vector<uint8_t> buffer(PAK_REDRAW_BYTES);
    const int32_t handle = gc_PakFile.OpenFile("CHARS\\BIG.BIN", "rb");
    ASSERT_EQ(gc_PakFile.Read(buffer.data(), PAK_REDRAW_BYTES, handle), PAK_REDRAW_BYTES);
    EXPECT_EQ(m_Listener.m_Redraws, 0);
    ASSERT_EQ(gc_PakFile.Read(buffer.data(), 1, handle), 1u);
    EXPECT_EQ(m_Listener.m_Redraws, 1);
}

TEST_F(AppPakFileLoadingTest, OtherArchivesCountBytesButNeverRedraw)
{
    std::vector<uint8_t> buffer(30000);
    // m_Pak has the same file open as gc_PakFile, so the difference lies in the object and not in
    // the path.
    const int32_t handle = m_Pak.OpenFile("CHARS\\BIG.BIN", "rb");
    EXPECT_EQ(m_Pak.Read(buffer.data(), 30000, handle), 30000u);
    EXPECT_EQ(m_Listener.m_Redraws, 0);
    EXPECT_EQ(m_Listener.m_Bytes, (std::vector<uint32_t>{30000}));
    EXPECT_EQ(CPakFile::GetRedrawBytes(), 0u);
}

TEST_F(AppPakFileLoadingTest, ReadsDuringARedrawStartNoSecondRedraw)
{
    // 25000 is above the limit by itself, since 24000 already redraws, so a nested redraw would
    // start here if none were held back.
    m_Listener.m_ReadDuringRedraw = 25000;
    std::vector<uint8_t> buffer(PAK_REDRAW_BYTES + 1);
    const int32_t handle = gc_PakFile.OpenFile("MODELS\\BALL.DFF", "rb");
    const int32_t big = gc_PakFile.OpenFile("CHARS\\BIG.BIN", "rb");
    ASSERT_EQ(gc_PakFile.Read(buffer.data(), PAK_REDRAW_BYTES + 1, big), PAK_REDRAW_BYTES + 1);
    EXPECT_EQ(m_Listener.m_Redraws, 1);
    // The redraw's own bytes count toward the next one.
    EXPECT_EQ(CPakFile::GetRedrawBytes(), 25000u);
    // Brings the count to 25001, and as the first redraw is over, this single byte starts the
    // next.
    EXPECT_EQ(gc_PakFile.Read(buffer.data(), 1, handle), 1u);
    EXPECT_EQ(m_Listener.m_Redraws, 2);
}
} // namespace
