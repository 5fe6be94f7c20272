#include "tools/chars/char_file_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/char_file.h"
#include "tests/core/pak_fixture.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

class ToolsCharFileWriterTest : public AssetTest
{
protected:
    CCapturedTrace m_Trace;
};

TEST_F(ToolsCharFileWriterTest, DescriptionBecomesACharacterFile)
{
    const std::string text =
        "// the umpire\n"
        "CLUMP UMPIRE umpire.dff C:\\art\\umpire.max\n"
        "CLUMP CHAIR chair.dff\n"
        "CHARACTER UMPIRE UMPIRE CHAIR\n"
        "SEQUENCE SIT sit.anm 2.5 start=0.5 end=2 kind=4 moving=1 loops=1 facial=1 rootspline=1\n"
        "SEQUENCE CALL call.anm 1 stride=0.75 spare=2 height=0.1 source=c:\\a.max motion=1,2,3 "
        "contact=0.4,1,1.5,2 values=1,2,3,4,5,6,7,8 events=0.1,0.2,0.3,0.4 window1=0.2,0.6,1,5,-2\n";
    CCharFile file;
    std::string error;
    ASSERT_TRUE(chars::ParseCharDescription(text, &file, &error)) << error;
    WriteStream out;
    ASSERT_TRUE(file.Write(out));
    const std::vector<uint8_t> bytes = out.Finish();
    CCharFile back;
    ReadStream in(bytes);
    ASSERT_TRUE(back.Read(in, ""));

    ASSERT_EQ(back.m_ClumpRecords.size(), 2u);
    EXPECT_STREQ(back.m_ClumpRecords[0]->m_Path, "C:\\art\\umpire.max");
    EXPECT_STREQ(back.m_ClumpRecords[1]->m_File, "chair.dff");
    ASSERT_EQ(back.m_Characters.size(), 1u);
    ASSERT_EQ(back.m_Characters[0]->m_ClumpNames.size(), 2u);
    EXPECT_STREQ(back.m_Characters[0]->m_ClumpNames[1].data(), "CHAIR");
    ASSERT_EQ(back.m_Sequences.size(), 2u);
    const CSequenceData& sit = *back.m_Sequences[0];
    EXPECT_EQ(sit.m_Duration, 2.5f);
    EXPECT_EQ(sit.m_StartTime, 0.5f);
    EXPECT_EQ(sit.m_EndTime, 2.0f);
    EXPECT_EQ(sit.m_Kind, 4);
    EXPECT_EQ(sit.m_Moving + sit.m_Loops + sit.m_Facial + sit.m_RootSpline, 4);
    const CSequenceData& call = *back.m_Sequences[1];
    EXPECT_EQ(call.m_EndTime, 1.0f);
    EXPECT_EQ(call.m_Stride, 0.75f);
    EXPECT_EQ(call.m_Spare, 2.0f);
    EXPECT_EQ(call.m_HeightOffset, 0.1f);
    EXPECT_STREQ(call.m_Source, "c:\\a.max");
    EXPECT_EQ(call.m_Motion[2], 3.0f);
    EXPECT_EQ(call.m_Contact.m_Time, 0.4f);
    EXPECT_EQ(call.m_Contact.m_Position[2], 2.0f);
    EXPECT_EQ(call.m_Contact.m_C4, 1.0f);
    EXPECT_EQ(call.m_Contact.m_C32, 8.0f);
    EXPECT_EQ(call.m_EventTimes[3], 0.4f);
    EXPECT_EQ(call.m_BallWindowFlag, 1);
    EXPECT_EQ(call.m_BallWindows[1].m_Enabled, 1);
    EXPECT_EQ(call.m_BallWindows[1].m_Velocity[2], -2.0f);
    EXPECT_EQ(call.m_BallWindows[0].m_Enabled, 0);
}

TEST_F(ToolsCharFileWriterTest, BadDescriptionsNameTheirLine)
{
    const struct
    {
        const char* m_Text;
        const char* m_Error;
    } cases[] = {
        {"CLUMP A a.dff\nDANCE\n", "line 2: unknown word DANCE"},
        {"CHARACTER A B\n", "line 1: no CLUMP named B"},
        {"SEQUENCE A a.anm x\n", "line 1: bad duration x"},
        {"SEQUENCE A a.anm 1 motion=1,2\n", "line 1: bad sequence field motion=1,2"},
        {"SEQUENCE A a.anm 1 window3=1,2,3,4,5\n", "line 1: bad sequence field window3=1,2,3,4,5"},
        {"SEQUENCE A a.anm 1 kind\n", "line 1: bad sequence field kind"},
        {"CLUMP A\n", "line 1: CLUMP takes a name, a model file and a source path"},
    };
    for (const auto& c : cases)
    {
        CCharFile file;
        std::string error;
        EXPECT_FALSE(chars::ParseCharDescription(c.m_Text, &file, &error)) << c.m_Text;
        EXPECT_EQ(error, c.m_Error);
    }
}

} // namespace
