/*
 * Checks the camera script writer and the arena files made with it. The writer tests feed commands
 * to a ScriptWriter and compare its text, or expect it to refuse arguments. The arena tests make
 * the files in memory as a map from path to bytes, compare two runs, look up the scripts' words in
 * the camera command table, and read one spline back through the kit. Nothing is written to disk.
 */
#include "tools/camscript/camscript_arenas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "assets/camera_keywords.h"
#include "assets/spline_stream.h"
#include "tools/camscript/camera_script_writer.h"

namespace
{

// Only initialises the kit, without opening or starting it; reading a spline from memory here
// needs no more.
class CamscriptTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(RwEngineInit(nullptr, 0, 0)); }
    void TearDown() override { RwEngineTerminate(); }
};

TEST_F(CamscriptTest, TheWriterWritesTableWordsOneCommandALine)
{
    camscript::ScriptWriter w;
    w.Command(CAM_CAMERA);
    w.Command(CAM_NAME, {"Replay Cam"});
    w.Command(CAM_POSITION, {camscript::ScriptWriter::SplineRef("ORBIT"), 1500});
    // Numbers are rounded to four decimals and trailing zeros dropped: a third becomes 0.3333.
    // Negative zero and 1e-6 must both come out as a plain 0.
    w.Command(CAM_FOV, {0.1, 1.0 / 3.0, -0.0});
    w.Command(CAM_DESTPOSITION, {w.Object(CAMSRC_UMPIRECHAIR)});
    w.Command(CAM_CLIPBSPFS, {-1.25, 2, 1e-6, 30});
    ASSERT_TRUE(w.Ok()) << w.Error();
    EXPECT_EQ(w.Text(), "CAMERA\nNAME \"Replay Cam\"\nPOSITION \"\\ORBIT\" 1500\nFOV 0.1 0.3333 0\n"
                        "DESTPOSITION UMPIRECHAIR\nCLIPBSPFS -1.25 2 0 30\n");
    // The ids are kept in the order the commands were written.
    EXPECT_EQ(w.Ids(), (std::vector<int32_t>{CAM_CAMERA, CAM_NAME, CAM_POSITION, CAM_FOV, CAM_DESTPOSITION,
                                             CAM_CLIPBSPFS}));
}

TEST_F(CamscriptTest, TheWriterRefusesWhatTheLoaderCouldNotReadBack)
{
    struct Case
    {
        int32_t id;
        std::vector<camscript::Arg> args;
    };
    // Covers a string too long or empty, characters that would end the string or begin a comment
    // when read, and a number that is none.
    const Case cases[] = {
        {39, {}},
        {CAM_NAME, {std::string(32, 'A')}},
        {CAM_NAME, {""}},
        {CAM_NAME, {"SAY \"HI\""}},
        {CAM_NAME, {"A//B"}},
        {CAM_NAME, {"A/*B"}},
        {CAM_SPLINE, {"LONGNAME"}},
        {CAM_FOV, {std::nan(""), 1, 1}},
    };
    for (const Case& c : cases)
    {
        camscript::ScriptWriter w;
        w.Command(c.id, c.args);
        EXPECT_FALSE(w.Ok()) << c.id;
        // A refused command must leave no part of itself in the text.
        EXPECT_TRUE(w.Text().empty()) << c.id;
    }
    // Object alone can put the writer in error, before any command uses the word it returns.
    camscript::ScriptWriter w;
    w.Object(CAMSRC_DEFAULT1);
    EXPECT_FALSE(w.Ok());
    // The longest accepted lengths: 31 characters for a name and 7 for a spline, each one short of
    // a case refused above.
    camscript::ScriptWriter ok;
    ok.Command(CAM_NAME, {std::string(31, 'A')});
    ok.Command(CAM_SPLINE, {"SEVENCH"});
    EXPECT_TRUE(ok.Ok()) << ok.Error();
}

TEST_F(CamscriptTest, EveryArenaIsMadeTheSameWayEachTime)
{
    std::map<std::string, std::vector<uint8_t>> first;
    std::map<std::string, std::vector<uint8_t>> second;
    std::string error;
    ASSERT_TRUE(camscript::AllArenaFiles(&first, &error)) << error;
    ASSERT_TRUE(camscript::AllArenaFiles(&second, &error)) << error;
    // Compares paths as well as bytes, so a file made in only one run also fails.
    EXPECT_EQ(first, second);
    // Fourteen courts and the gym, singles and doubles, and CAMTEST.
    size_t scripts = 0;
    for (const auto& [path, bytes] : first)
        scripts += path.ends_with("\\CAMERA.INF") ? 1 : 0;
    // Fifteen arenas in two forms make 30, and CAMTEST adds one.
    EXPECT_EQ(scripts, 31u);
    EXPECT_TRUE(first.count("ARENAS\\BAHAMAS.DBL\\ORBIT.SPL"));
    EXPECT_TRUE(first.count("ARENAS\\GYM\\FLYBY.SPL"));
    EXPECT_TRUE(first.count("ARENAS\\CAMTEST\\DOLLY.SPL"));
    // Every line is a comment, empty, or a command of the table.
    for (const auto& [path, bytes] : first)
    {
        if (!path.ends_with(".INF"))
            continue;
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.empty() || line.starts_with("//"))
                continue;
            // A command without arguments has no space; find then gives npos and substr takes the
            // whole line.
            const std::string keyword = line.substr(0, line.find(' '));
            bool known = false;
            // The table has no count; its last row is marked by INF_END_OF_TABLE.
            for (const CInfCommand* row = CAMERA_COMMANDS; row->m_Id != INF_END_OF_TABLE; ++row)
                known = known || keyword == row->m_Keyword;
            EXPECT_TRUE(known) << path << ": " << line;
        }
    }
}

TEST_F(CamscriptTest, TheOrbitIsAClosedCircleOfEightPointsHighAboveTheCourt)
{
    std::map<std::string, std::vector<uint8_t>> files;
    std::string error;
    ASSERT_TRUE(camscript::ArenaFiles("AUSIE", false, &files, &error)) << error;
    std::vector<uint8_t>& bytes = files.at("ARENAS\\AUSIE\\ORBIT.SPL");
    // The stream reads straight from the map's bytes, so files must live until it is closed.
    RwMemory memory = {bytes.data(), static_cast<RwUInt32>(bytes.size())};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    ASSERT_NE(stream, nullptr);
    RpSpline* spline = RpSplineStreamReadChunk(stream);
    RwStreamClose(stream, nullptr);
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->nSplineType, rpSPLINETYPECLOSEDLOOPBSPLINE);
    EXPECT_EQ(spline->numCtrlPoints, 8);
    EXPECT_STREQ(spline->caName, "ORBIT");
    // These are control points, 28 from the centre line and 9 up. A B-spline does not pass through
    // them, so the curve itself runs a little inside that circle.
    for (int i = 0; i < spline->numCtrlPoints; ++i)
    {
        const RwV3d& p = spline->ctrlPoints[i];
        EXPECT_NEAR(std::hypot(p.x, p.z), 28.0f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(p.y, 9.0f) << i;
    }
    RpSplineDestroy(spline);
}

} // namespace
