// The arena builder: its sources read with every fault named by file, line
// and reason; arenas built the same way every time through temporary files;
// sources that would give an arena the game cannot show refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/stream_plugins.h"
#include "platform/kit/kit.h"
#include "tests/core/pak_fixture.h"
#include "tools/arena/arena_builder.h"
#include "tools/arena/arena_source.h"
#include "tools/pak/pak_builder.h"

namespace
{

// A small arena with a stand on every side, a canopy, a scoreboard and an
// intro.
constexpr const char* SOURCE = "// a test arena\n"
                               "title \"TEST TOWN\"\n"
                               "surface clay\n"
                               "court B85A34 BF6238   // inside, run-off\n"
                               "surround 6E6A64\n"
                               "walls 9.4 20.0 1.0 1F5A3A\n"
                               "adverts F2D23C \"VANTOR\" \"TEST\"\n"
                               "sides 6 0.8 0.45 1.2\n"
                               "ends 5 0.8 0.34 1.2\n"
                               "seats 2B2B2B C8A21E\n"
                               "crowd 0.7 2B2B2B F2D23C\n"
                               "roof canopy 4A4E56 15\n"
                               "sky A7B3BE\n"
                               "horizon hills 6A7A6A 5A6A4E\n"
                               "light day 200 40\n"
                               "ball 1 1 0.9\n"
                               "officials 1 4 6 lj lj2\n"
                               "options scoreboard speedkmh flag intro dust\n"
                               "size 2\n";

// The scoreboard script that Build hands to BuildArena: four animations, a to d, of two frames
// each, with text only in the first frame of a.
constexpr const char* SCORE = "ANIM a\nFRAME\nTEXT small 2 2 \"{TITLE}\"\nFRAME\n"
                              "ANIM b\nFRAME\nFRAME\nANIM c\nFRAME\nFRAME\nANIM d\nFRAME\nFRAME\n";

// Names the arena TEST and the file TEST.txt, so a parser fault begins "TEST.txt" and a builder
// fault "TEST: ". The tests below tell the two steps apart by that.
bool Parse(const std::string& text, arena::ArenaSource* source, std::string* error)
{
    source->m_Name = "TEST";
    return arena::ParseArenaSource(text, "TEST.txt", source, error);
}

// The text (the source by default) with one line replaced (by its command
// word) or added.
std::string With(const std::string& command, const std::string& line, std::string text = SOURCE)
{
    const size_t at = text.find("\n" + command + " ");
    if (at == std::string::npos)
        return text + line + "\n";
    // at is the newline before the old line, so the search for its end starts one further on. Both
    // newlines are kept, which leaves the line numbers in the expected messages unchanged. The
    // replaced line must end in a newline: with none, end is npos and substr throws.
    const size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + line + text.substr(end);
}

// Checks a value or two from many of the commands, chosen so that swapped arguments would show.
TEST(ToolsArenaSourceTest, AFullSourceReadsBack)
{
    arena::ArenaSource source;
    std::string error;
    ASSERT_TRUE(Parse(SOURCE, &source, &error)) << error;
    EXPECT_EQ(source.m_Title, "TEST TOWN");
    EXPECT_EQ(source.m_Surface, arena::ESurface::Clay);
    // B85A34 is the inside colour and BF6238 the run-off, so red of the first is B8 and blue of
    // the second 38. The comment that ends that line must not count as arguments.
    EXPECT_EQ(source.m_Court.r, 0xB8);
    EXPECT_EQ(source.m_Runoff.b, 0x38);
    EXPECT_FLOAT_EQ(source.m_WallX, 9.4f);
    EXPECT_EQ(source.m_Adverts, (std::vector<std::string>{"VANTOR", "TEST"}));
    EXPECT_EQ(source.m_Sides.m_Tiers, 6);
    EXPECT_FLOAT_EQ(source.m_Ends.m_Rise, 0.34f);
    // The crowd line's first argument, 0.7, is not a colour; the two after it are.
    EXPECT_EQ(source.m_CrowdColours.size(), 2u);
    EXPECT_EQ(source.m_Roof, arena::ERoof::Canopy);
    EXPECT_FLOAT_EQ(source.m_RoofHeight, 15.0f);
    EXPECT_EQ(source.m_Horizon, arena::EHorizon::Hills);
    EXPECT_EQ(source.m_LineJudges, 4);
    EXPECT_EQ(source.m_LineJudgeModel2, "lj2");
    EXPECT_TRUE(source.Has("intro"));
    // An option the source's line does not list reads as not set.
    EXPECT_FALSE(source.Has("clouds"));
    EXPECT_EQ(source.LightCount(), 1);
}

TEST(ToolsArenaSourceTest, MalformedSourcesAreRefusedWithFileLineAndReason)
{
    // m_Reason need only be a part of the message, so a case may leave out the file and line, as
    // the one for the line-judge model does.
    struct Case
    {
        std::string m_Text;
        const char* m_Reason;
    };
    // Each case spoils one line of a source that otherwise parses. A wrong line is reported by its
    // own number, and a second size line by the number of the repeat, 20. A missing command has no
    // line to name, so the sky case, where a comment takes the command's place, expects the file
    // name alone.
    const Case cases[] = {
        {With("sparkle", "sparkle 3"), "TEST.txt:20: unknown command \"sparkle\""},
        {With("walls", "walls 9.4 20.0 1.0"), "TEST.txt:6: walls takes 4 arguments, not 3"},
        {With("walls", "walls 9.4 twenty 1.0 1F5A3A"), "TEST.txt:6: \"twenty\" is not a number"},
        {With("walls", "walls 9.4 18.0 1.0 1F5A3A"), "TEST.txt:6: walls 18.0 is outside 19.6..26"},
        {With("court", "court B85A34 BF623"), "TEST.txt:4: \"BF623\" is not a colour RRGGBB"},
        {With("sides", "sides 6.5 0.8 0.45 1.2"), "TEST.txt:8: \"6.5\" is not a whole number"},
        {With("title", "title \"TEST TOWN"), "TEST.txt:2: a quote is not closed"},
        {With("surface", "surface sand"), "TEST.txt:3: \"sand\" is none of clay, grass, concrete, carpet"},
        {With("roof", "roof open 4A4E56 12"), "TEST.txt:12: an open roof takes no colour or height"},
        {With("horizon", "horizon hills"), "TEST.txt:14: a horizon takes two colours"},
        {With("options", "options scoreboard sparkles"), "TEST.txt:18: \"sparkles\" is no option"},
        {With("officials", "officials 1 5 6"), "TEST.txt:17: officials 5 is outside 0..4"},
        {With("officials", "officials 1 4 6 line-judge"), "is not a character name"},
        {std::string(SOURCE) + "size 1\n", "TEST.txt:20: size is given twice"},
        {With("sky", "// no sky"), "TEST.txt: no sky line"},
        {With("crowd", "crowd 0.7"), "TEST.txt:11: crowd takes 2 to 9 arguments, not 1"},
    };
    // Source and error are made anew for each case, so nothing read or reported earlier can
    // satisfy a later check.
    for (const Case& c : cases)
    {
        arena::ArenaSource source;
        std::string error;
        EXPECT_FALSE(Parse(c.m_Text, &source, &error)) << c.m_Reason;
        EXPECT_NE(error.find(c.m_Reason), std::string::npos) << error;
    }
}

// Runs the kit around each test, since building an arena uses its worlds, clumps and splines.
class ToolsArenaBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
        // Plug-ins must be attached after RwEngineInit and before RwEngineOpen, because they add
        // their data to the kit's objects and the sizes are fixed once the engine opens. The &&
        // chain keeps that order and stops at the first step that fails.
        ASSERT_TRUE(RpWorldPluginAttach() && RpCollisionPluginAttach() && RpHAnimPluginAttach() &&
                    RpSplinePluginAttach() && AttachStreamPlugins() && RwEngineOpen(nullptr) &&
                    RwEngineStart());
    }
    // Undoes SetUp in reverse: stop, close, terminate.
    void TearDown() override
    {
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
    }

    // Parses and then builds; a source that does not parse never reaches BuildArena. Either step
    // leaves its reason in error.
    bool Build(const std::string& text, const std::filesystem::path& folder, std::string* error)
    {
        arena::ArenaSource source;
        return Parse(text, &source, error) &&
               arena::BuildArena(source, folder, VANTOR_DEJAVU_DIR, SCORE, error);
    }

    CTempFolder m_Folder;
};

// Builds one source into two folders and compares them as packed archives, which covers the files'
// contents without listing them.
TEST_F(ToolsArenaBuilderTest, AnArenaIsTheSameBytesEveryTimeAndLeavesNoTemporaryFile)
{
    std::string error;
    ASSERT_TRUE(Build(SOURCE, m_Folder.Path() / "a", &error)) << error;
    ASSERT_TRUE(Build(SOURCE, m_Folder.Path() / "b", &error)) << error;
    pak::PakBuilder first;
    pak::PakBuilder second;
    ASSERT_TRUE(first.AddFolder(m_Folder.Path() / "a"));
    ASSERT_TRUE(second.AddFolder(m_Folder.Path() / "b"));
    EXPECT_EQ(first.Build(), second.Build());
    // Two builds that both lacked a file would still compare equal, so a selection of files is
    // looked for by name, one of them in the TEST.DBL folder.
    for (const char* file : {"TEST/COURT.INF", "TEST/CAMERA.INF", "TEST/INTRO.SPL", "TEST/TEST.BSP",
                             "TEST/LINES.DFF", "TEST/CROWDS.DFF", "TEST/SCORE.ANI", "TEST/NETPOSTS.DFF",
                             "TEST/SLVCUP.DFF", "TEST/crowdA3_o.png", "TEST/flags.png", "TEST.DBL/COURT.INF"})
        EXPECT_TRUE(std::filesystem::exists(m_Folder.Path() / "a" / "ARENAS" / file)) << file;
    // Walks the whole temporary folder, so leftovers of both builds are found. extension()
    // includes the dot.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Folder.Path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// These sources are well formed line by line; what is wrong lies in how their values fit together,
// which BuildArena judges.
TEST_F(ToolsArenaBuilderTest, ArenasTheGameCouldNotShowAreRefused)
{
    struct Case
    {
        std::string m_Text;
        const char* m_Reason;
    };
    // Values are set against lines left as they are in SOURCE: a first row at 0.8 lies below the
    // wall's 1.0, and an empty crowd clashes with the flag option. Where a fault needs two changed
    // lines, the inner With makes the first and the outer one works on its result. Twenty side
    // rows rising 0.6 from 1.2 end above 12 m, which leaves less than 4 m under the 15 m roof.
    const Case cases[] = {
        // The +z end's stand rises into the broadcast camera's sight.
        {With("ends", "ends 12 0.8 0.7 1.2"), "hides the court from the broadcast camera"},
        {With("ends", "ends 12 0.8 0.55 1.2", With("sides", "sides 20 0.8 0.6 1.2")),
         "the roof must stand 4 m over the stands' top row"},
        {With("roof", "roof canopy 4A4E56 13"), "a canopy stands 15 m up at least"},
        {With("sides", "sides 6 0.8 0.45 0.8"), "a stand's first row lies below the wall's top"},
        {With("crowd", "crowd 0 2B2B2B"), "a flag needs a crowd"},
        {With("options", "options scoreboard speedkmh speedmph"), "km/h or mph, not both"},
        {With("options", "options flag intro spot", With("light", "light night 200 40")),
         "at most two lights"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(c.m_Text, m_Folder.Path() / "refused", &error)) << c.m_Reason;
        EXPECT_NE(error.find(c.m_Reason), std::string::npos) << error;
        // The message must start with the arena's name, which shows that the builder refused it; a
        // parser fault would start with "TEST.txt".
        EXPECT_EQ(error.rfind("TEST: ", 0), 0u) << error;
    }
}

} // namespace
