/*
 * Checks that CPlatformPC can swap the kit's file functions for its own, so that kit streams read
 * from the main pak archive, and can put the kit's back. SetUp builds and opens a small archive on
 * disk and copies the function table while the kit's functions are still in it. The table and the
 * archive are shared by the whole process, so TearDown undoes both.
 */
#include "app/platform_pc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/pak_file.h"
#include "platform/kit/kit.h"
#include "tests/core/pak_fixture.h"

namespace
{
// Two tables are the same only if all eleven pointers match, so one replaced function is enough to
// tell them apart.
bool SameTable(const RwFileFunctions& a, const RwFileFunctions& b)
{
    return a.rwfexist == b.rwfexist && a.rwfopen == b.rwfopen && a.rwfclose == b.rwfclose &&
           a.rwfread == b.rwfread && a.rwfwrite == b.rwfwrite && a.rwfgets == b.rwfgets &&
           a.rwfputs == b.rwfputs && a.rwfeof == b.rwfeof && a.rwfseek == b.rwfseek &&
           a.rwfflush == b.rwfflush && a.rwftell == b.rwftell;
}

class AppPlatformPCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pak::PakBuilder builder;
        // Stored in mixed case with a backslash; the tests ask for it in other cases and with a
        // forward slash.
        ASSERT_TRUE(builder.AddFile("Models\\Ball.dff", std::string_view("the ball")));
        ASSERT_TRUE(builder.AddFile("EMPTY.DAT", std::string_view("")));
        ASSERT_TRUE(gc_PakFile.Open(m_Folder.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
        m_KitFunctions = *RwOsGetFileInterface();
    }
    void TearDown() override
    {
        // The hooks come out before the archive they read from is closed. The result is ignored,
        // as a test may have removed them already.
        m_Platform.RemoveFileSystem();
        gc_PakFile.Close();
    }

    CTempFolder m_Folder;
    CCapturedTrace m_Trace;
    CPlatformPC m_Platform;
    RwFileFunctions m_KitFunctions;
};

TEST_F(AppPlatformPCTest, AKitFileNameStreamReadsFromTheMainArchive)
{
    ASSERT_TRUE(m_Platform.InstallFileSystem());
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "models/ball.dff");
    ASSERT_NE(stream, nullptr);
    char buffer[32] = {};
    // 32 bytes are asked for and the file's 8 arrive; the zeroed buffer supplies the terminator
    // for the comparison below.
    EXPECT_EQ(RwStreamRead(stream, buffer, sizeof buffer), 8u);
    EXPECT_STREQ(buffer, "the ball");
    EXPECT_TRUE(RwStreamClose(stream, nullptr));
    EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "MODELS\\NONE.DFF"), nullptr);
}

TEST_F(AppPlatformPCTest, TheHooksServeTheArchiveAndRefuseWrites)
{
    ASSERT_TRUE(m_Platform.InstallFileSystem());
    const RwFileFunctions& f = *RwOsGetFileInterface();
    EXPECT_TRUE(f.rwfexist("MODELS\\BALL.DFF"));
    EXPECT_FALSE(f.rwfexist("EMPTY.DAT")) << "an empty file counts as missing";
    EXPECT_FALSE(f.rwfexist("MISSING"));

    void* file = f.rwfopen("models/ball.dff", "rb");
    ASSERT_NE(file, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(f.rwfread(buffer, 1, 3, file), 3u);
    EXPECT_EQ(std::string(buffer, 3), "the");
    EXPECT_EQ(f.rwftell(file), 3);
    // Origin 2 counts from the end of the file, so the position becomes 8 - 4 = 4, where "ball"
    // begins.
    EXPECT_EQ(f.rwfseek(file, -4, 2), 0);
    // This asks for 2 * 4 = 8 bytes with 4 left. The C library's fread would return 2 whole items
    // here, but the hook counts bytes.
    EXPECT_EQ(f.rwfread(buffer, 2, 4, file), 4u) << "bytes, as many as remain";
    EXPECT_EQ(std::string(buffer, 4), "ball");
    EXPECT_NE(f.rwfeof(file), 0);
    // Empties the trace, so that the next Take holds nothing but the message of the write.
    m_Trace.Take();

    EXPECT_EQ(f.rwfwrite("xy", 1, 2, file), 0u);
    const std::string log = m_Trace.Take();
    // rfind with position 0 tests for a prefix; the address after it differs from run to run and
    // is not compared.
    EXPECT_EQ(log.rfind("Error!! Something tried to write to a pak file! addr=0x", 0), 0u) << log;
    EXPECT_NE(log.find(", size=1, count=2, fptr=0x1\n"), std::string::npos) << log;
    EXPECT_EQ(f.rwfgets(buffer, sizeof buffer, file), nullptr);
    EXPECT_EQ(f.rwfputs("text", file), 0);
    EXPECT_EQ(f.rwfflush(file), 0);
    EXPECT_EQ(f.rwfclose(file), 0);
    EXPECT_EQ(f.rwfopen("NOPE", "rb"), nullptr);
}

TEST_F(AppPlatformPCTest, InstallsAndRemovalsAlternate)
{
    EXPECT_FALSE(m_Platform.RemoveFileSystem()) << "nothing installed";
    ASSERT_TRUE(m_Platform.InstallFileSystem());
    const RwFileFunctions hooks = *RwOsGetFileInterface();
    EXPECT_FALSE(SameTable(hooks, m_KitFunctions));
    // A second install succeeds without stacking up: the single removal below already brings back
    // the kit's table.
    ASSERT_TRUE(m_Platform.InstallFileSystem());
    EXPECT_TRUE(SameTable(*RwOsGetFileInterface(), hooks));
    ASSERT_TRUE(m_Platform.RemoveFileSystem());
    EXPECT_TRUE(SameTable(*RwOsGetFileInterface(), m_KitFunctions)) << "the kit's own functions come back";
    EXPECT_FALSE(m_Platform.RemoveFileSystem());
    ASSERT_TRUE(m_Platform.InstallFileSystem());
    EXPECT_TRUE(SameTable(*RwOsGetFileInterface(), hooks));
}
} // namespace
