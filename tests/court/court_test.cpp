// The court on the null device, always through CCourt::Load: the script's
// commands, the arena folders, the officials' places and their drivers, the
// render list, the sector clipping, and the teardown.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit/rw_draw.h"

#include "assets/char_file.h"
#include "assets/clumps.h"
#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "character/umpire.h"
#include "court/court_keywords.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "tests/court/court_fixture.h"
#include "tools/chars/char_file_writer.h"

namespace courttest
{
namespace
{

// The world and two models of the test arena, for scripts of their own.
constexpr const char* WORLD = "BSPDIRECTORY TESTCOURT\nBSP TESTCOURT\nDFFDIRECTORY TESTCOURT\n";

// This is a substring search over the whole log text, not a match of full lines. A test can
// therefore pass just the start of a message, such as a file name with its line number, and leave
// the rest open.
bool Has(const std::string& log, const std::string& line)
{
    return log.find(line) != std::string::npos;
}

// Counts matches that do not overlap: the search resumes behind the end of the last match. The
// text looked for must not be empty, or the search would never move on.
int Count(const std::string& log, const std::string& line)
{
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
        ++n;
    return n;
}

// Copies the entry types in list order as plain numbers, so that a test can compare the whole list
// with one vector. Entries past m_NumRenderEntries are left out.
std::vector<uint32_t> RenderTypes()
{
    std::vector<uint32_t> types;
    for (int32_t i = 0; i < gc_Court.m_NumRenderEntries; ++i)
        types.push_back(static_cast<uint32_t>(gc_Court.m_RenderList[i].m_Type));
    return types;
}

// The mesh draws the null device recorded, as vertex counts.
std::vector<int> MeshDraws()
{
    int count = 0;
    const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
    std::vector<int> meshes;
    for (int i = 0; i < count; ++i)
    {
        // Records of another kind are passed over, so an index into the result counts meshes and
        // is not an index into the draw record.
        if (records[i].kind == kit::draw::DrawKind::Mesh)
            meshes.push_back(records[i].vertexCount);
    }
    return meshes;
}

// The name carries the file's extension, as in "CHAIR.DFF", although the scripts write CHAIR.
// Tests hand the result straight to Position, so the model has to be loaded by then.
RpClump* Model(const char* name)
{
    return gc_Clumps.FindClump(name);
}

// Reads the frame's own modelling matrix, so this is the place the script's commands gave the
// clump. It must not be called with a null clump.
RwV3d Position(RpClump* clump)
{
    return RwFrameGetMatrix(RpClumpGetFrame(clump))->pos;
}

class CourtTest : public CCourtFixture
{
protected:
    void SetUp() override { StartCourt(nullptr, 640, 448); }

    // The test arena's script without its HANIM line (animations stay for
    // the whole run, so a reload would keep one more).
    static std::string TestCourtScript(bool singles)
    {
        // The mode picks the folder: TESTCOURT for singles, TESTCOURT.DBL for doubles. If the file
        // cannot be opened the loop below ends at once and the result is an empty script.
        std::ifstream in(TestArenaFolder() / "ARENAS" / (singles ? "TESTCOURT" : "TESTCOURT.DBL") /
                         "COURT.INF");
        std::stringstream text;
        for (std::string line; std::getline(in, line);)
        {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // asks whether the line begins with HANIM. A line that merely mentions the word
            // further on is kept.
            if (line.rfind("HANIM", 0) != 0)
                text << line << '\n';
        }
        return text.str();
    }

    // The court drawn once through the camera.
    void Draw()
    {
        // The record is emptied first so that MeshDraws and the index counts see this one frame.
        // SetCamera comes before the drawing because it ties the camera to the loaded court's
        // world, and a newly loaded court has a new world.
        kit::draw::ClearDrawRecord();
        gc_Court.SetCamera(Camera());
        gc_Camera.BeginUpdate(false);
        gc_Court.Render(0, 0);
        gc_Camera.EndUpdate();
    }
};

// One script with the checks for it. The checks run while the court is still loaded, so they read
// gc_Court directly and get the load's log as their argument.
struct ScriptCase
{
    const char* m_Name;
    std::string m_Script;
    // Used twice, and both uses must agree: it decides whether the script's folder gets the .DBL
    // suffix, and it is the mode handed to Load.
    bool m_Singles;
    std::function<void(const std::string& log)> m_Check;
};

// The scripts share one archive and are loaded one after another. A failed expectation is reported
// with its case's name and the loop goes on, while a load that fails ends the test.
TEST_F(CourtTest, ScriptCommandsDoWhatTheyMeanInFileOrder)
{
    const std::string world = WORLD;
    const std::vector<ScriptCase> cases = {
        {"centre before the world", "COURTCENTRE 3 1 2\n" + world, true,
         [](const std::string&)
         {
             // The script asked for 3 and 2 here. A centre given ahead of the BSP line has no
             // effect on the finished court, so the order of the lines matters.
             EXPECT_EQ(gc_Court.m_CourtCentre.x, 0.0f);
             EXPECT_EQ(gc_Court.m_CourtCentre.z, 0.0f);
         }},
        {"centre after the world", world + "COURTCENTRE 3 1 2\nDFF CHAIR 1 0 0 0\n", true,
         [](const std::string&)
         {
             // The same centre given after the world holds. A model loaded after it is placed
             // relative to it: the chair's own x of 1 plus the centre's 3 gives 4.
             EXPECT_EQ(gc_Court.m_CourtCentre.y, 1.0f);
             EXPECT_EQ(Position(Model("CHAIR.DFF")).x, 4.0f);
         }},
        {"doubles offset in doubles", world + "DFF CHAIR 1 0 2 0.5\n", false,
         [](const std::string& log)
         {
             // The fourth number of DFF is added to x in doubles, 1 + 0.5 = 1.5. The next case
             // loads the same script in singles, where x stays 1.
             EXPECT_FLOAT_EQ(Position(Model("CHAIR.DFF")).x, 1.5f);
             EXPECT_TRUE(Has(log, "Adding Doubles Variable 0.500000\n"));
         }},
        {"no doubles offset in singles", world + "DFF CHAIR 1 0 2 0.5\n", true,
         [](const std::string&) { EXPECT_FLOAT_EQ(Position(Model("CHAIR.DFF")).x, 1.0f); }},
        {"flags, score and scuffs", "RENDERFLAGS\nRENDERSCORE\nRENDERSCUFFS\n", true,
         [](const std::string&) {
             // Three commands make six entries. RENDERFLAGS adds 12, 13 and 9, RENDERSCORE adds 13
             // and 9, and RENDERSCUFFS adds the last 9, which is the scuffs entry.
             EXPECT_EQ(RenderTypes(), (std::vector<uint32_t>{12, 13, 9, 13, 9, 9}));
         }},
        {"cylinders in singles", "COLCYL 0.5 2 7.0325 1 13.98\nDCOLCYL 1 1 0 0 0\nCOLCYL 0.5 2 7.04 0 0\n",
         true,
         [](const std::string&)
         {
             // Two of the three lines count, because DCOLCYL is passed over in singles. An x of
             // 7.0325 is still in court and 7.04 is not, so the pair closes in on the side limit.
             // The top is the cylinder's height added to its base, 2 + 1 = 3.
             ASSERT_EQ(gc_Court.m_NumCollisionCylinders, 2);
             EXPECT_EQ(gc_Court.m_CollisionCylinders[0].m_InCourt, 1.0f);
             EXPECT_EQ(gc_Court.m_CollisionCylinders[0].m_Top, 3.0f);
             EXPECT_EQ(gc_Court.m_CollisionCylinders[1].m_InCourt, 0.0f);
         }},
        {"cylinders in doubles", "COLCYL 0.5 2 0 0 0\nDCOLCYL 1 1 0 0 14\n", false,
         [](const std::string&)
         {
             // In doubles the roles are reversed: COLCYL is passed over and DCOLCYL counts, which
             // the radius of 1 instead of 0.5 shows. Its z of 14 lies just outside the court,
             // where 13.98 was inside in the singles case.
             ASSERT_EQ(gc_Court.m_NumCollisionCylinders, 1);
             EXPECT_EQ(gc_Court.m_CollisionCylinders[0].m_Radius, 1.0f);
             EXPECT_EQ(gc_Court.m_CollisionCylinders[0].m_InCourt, 0.0f);
         }},
        {"lights before the world", "AMBIENT 1 1 1 1\nDIRECT SUN 1 1 1 1 0 0 0\nSPOT S 0 5 5 1 1 1 1 10 30\n",
         true,
         [](const std::string& log)
         {
             // A light needs a world to belong to. Without one the three commands log an error and
             // make nothing, so neither the light count nor the ambient pointer changes.
             EXPECT_TRUE(Has(log, "INF ERROR: (AMBIENT) NO COURT LOADED\n"));
             EXPECT_TRUE(Has(log, "INF ERROR: (DIRECT) NO COURT LOADED\n"));
             EXPECT_TRUE(Has(log, "INF ERROR: (SPOT) NO COURT LOADED\n"));
             EXPECT_EQ(gc_Court.GetNumLights(), 0);
             EXPECT_EQ(gc_Court.m_AmbientLight, nullptr);
         }},
        {"a second ambient light", world + "AMBIENT 0.5 0.5 0.5 1\nAMBIENT 1 1 1 1\n", true,
         [](const std::string& log)
         {
             EXPECT_TRUE(Has(log, "INF ERROR: AMBIENT LIGHT ALREADY EXISTS\n"));
             // The first ambient light wins: red is still 0.5 and not the 1 of the second line,
             // and the light belongs to the court's world.
             EXPECT_EQ(RpLightGetColor(gc_Court.m_AmbientLight)->red, 0.5f);
             EXPECT_EQ(RpLightGetWorld(gc_Court.m_AmbientLight), gc_Court.m_World);
         }},
        {"directional and spot lights",
         world + "DIRECT SUN 1 0.5 0.5 1 90 0 0\nSPOT FLOOD 10 10 0 1 1 1 1 30 0.5\n", true,
         [](const std::string& log)
         {
             // Script order is index order, so SUN is light 0 and FLOOD is light 1. The ambient
             // light has its own pointer and is not counted among these.
             ASSERT_EQ(gc_Court.GetNumLights(), 2);
             char name[COURT_LIGHT_NAME_SIZE];
             EXPECT_EQ(RpLightGetWorld(gc_Court.GetLight(0, name)), gc_Court.m_World);
             EXPECT_STREQ(name, "SUN");
             RpLight* spot = gc_Court.GetLight(1, name);
             EXPECT_STREQ(name, "FLOOD");
             EXPECT_EQ(RpLightGetWorld(spot), nullptr) << "a spot light only serves the shadows";
             EXPECT_EQ(RpLightGetConeAngle(spot), 0.5f);
             // The lamp stands at (10, 10, 0), so the way to the origin is (-10, -10, 0). Divided
             // by its length of about 14.142 that gives -0.7071 for both x and y.
             const RwMatrix* aim = RwFrameGetMatrix(RpLightGetFrame(spot));
             EXPECT_NEAR(aim->at.x, -0.7071f, 1e-4f) << "aimed at the world's origin";
             EXPECT_NEAR(aim->at.y, -0.7071f, 1e-4f);
             // An index past the last light or below zero gives null. With such an index the name
             // buffer may be null as well.
             EXPECT_EQ(gc_Court.GetLight(2, name), nullptr);
             EXPECT_EQ(gc_Court.GetLight(-1, nullptr), nullptr);
             EXPECT_TRUE(Has(log,
                             "SPOT FLOOD, 10.000000 10.000000 0.000000, 1.000000 1.000000 1.000000 1.000000, "
                             "30.000000, 0.500000\n"));
         }},
        {"the end of the file", "UMPIRE 1\n// a comment after the last command\n", true,
         [](const std::string& log)
         {
             // The end of the file arrives as command number -2 and is logged like a command
             // without a handler. That line in a log is therefore normal, and the commands ahead
             // of it have taken effect.
             EXPECT_TRUE(Has(log, "UNHANDLED INF COMMAND -2\n"));
             EXPECT_EQ(gc_Court.m_UmpireWanted, 1);
         }},
        {"unknown and unhandled words", "FOO 1 2 3\nBALLSCALE 2 3\nCROWDDFF A 1 2\nARENASIZE 1\nMETRIC 1\n",
         true,
         [](const std::string& log)
         {
             // FOO is not in the word table and is reported by its name. Two other words are known
             // but have no handler, so they are reported by number. None of this stops the
             // reading: ARENASIZE and METRIC further down still take effect.
             EXPECT_TRUE(Has(log, "*** INF COMMAND FOO UNKNOWN ***"));
             EXPECT_TRUE(Has(log, "UNHANDLED INF COMMAND 47\n"));
             EXPECT_TRUE(Has(log, "UNHANDLED INF COMMAND 42\n"));
             EXPECT_EQ(gc_Court.m_ArenaSize, 1);
             EXPECT_EQ(gc_Court.m_Metric, 1);
         }},
        {"texture commands", "TEXDICTIONARY A\nTEXTUREWITHMASK A B\nTEXTURE A\n", true,
         [](const std::string& log)
         {
             EXPECT_TRUE(Has(log, "INF ERROR: TEXTURE DICTIONARY NOT IMPLEMENTED!!!!!\n"));
             EXPECT_TRUE(Has(log, "INF ERROR: TEXTUREWITHMASK NOT IMPLEMENTED!!!!!\n"));
             EXPECT_TRUE(Has(log, "INF ERROR: TEXTURE NOT IMPLEMENTED!!!!!\n"));
         }},
        {"states and models the list names",
         world + "DFF CHAIR 0 0 0 0\nSTATE SHINY\nSTATE CULLOFF\n"
                 "RENDERDFF NOTHERE\nROTATEDFFY CHAIR 2.5\n",
         true,
         [](const std::string&)
         {
             // The DFF line adds a model but no entry, so the four entries come from the two
             // states and the two model commands. A name that is not known, SHINY or NOTHERE,
             // still takes its place in the list with the index -1, so later entries keep their
             // order.
             ASSERT_EQ(gc_Court.m_NumRenderEntries, 4);
             EXPECT_EQ(gc_Court.m_RenderList[0].m_Index, -1);
             EXPECT_EQ(gc_Court.m_RenderList[1].m_Index, 15);
             EXPECT_EQ(gc_Court.m_RenderList[2].m_Index, -1);
             EXPECT_EQ(gc_Court.m_RenderList[3].m_Type, ECourtRender::RotateY);
             // For a model entry the index is the place in the court's model table, and the chair
             // is the first model loaded.
             EXPECT_EQ(gc_Court.m_RenderList[3].m_Index, 0);
             EXPECT_EQ(gc_Court.m_RenderList[3].m_Value, 2.5f);
         }},
        {"surface, ball colour and the ball boys' model",
         "COURTSURFACE GRASS\nBALLCOLOR 0.5 0.25 1\nBALLBOYMODEL kid\nBACKDROP 10 300 -4 255\n", true,
         [](const std::string& log)
         {
             EXPECT_EQ(gc_Court.m_SurfaceKind, SURFACE_GRASS);
             EXPECT_EQ(gc_Court.m_BallColour[1], 0.25f);
             // The script gives three numbers for the ball's colour, and the fourth component is
             // filled in as 1.
             EXPECT_EQ(gc_Court.m_BallColour[3], 1.0f);
             // The script says kid, yet the model's name is bb after the load. A test that looks
             // for the ball boys' character has to ask for bb.
             EXPECT_STREQ(gc_Court.m_BallBoyModel, "bb");
             // Backdrop parts are held to 0 to 255: 300 becomes 255 and -4 becomes 0. The number
             // is corrected and logged, and the command itself still counts.
             EXPECT_EQ(gc_Court.m_Backdrop.green, 255);
             EXPECT_EQ(gc_Court.m_Backdrop.blue, 0);
             EXPECT_TRUE(Has(log, "INF ERROR: BACKDROP 300 is out of range, using 255\n"));
         }},
        {"a second world", world + "BSP TESTCOURT\n", true,
         [](const std::string& log)
         {
             // The second BSP line is turned down with a message and the first world stays, so one
             // script cannot replace its own world.
             EXPECT_NE(gc_Court.m_World, nullptr);
             EXPECT_TRUE(Has(log, "the court has its world already"));
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // The folder's number is the case's index, which the second loop uses again to form the
        // court's name. Load adds the .DBL ending itself, so the name passed to it is K and the
        // number in both modes.
        const std::string folder = "ARENAS/K" + std::to_string(i) + (cases[i].m_Singles ? "" : ".DBL");
        AddFile(folder + "/COURT.INF", cases[i].m_Script);
    }
    OpenArchive();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].m_Name);
        // Empties the log, so that the case's checks see nothing written before this load.
        m_Trace.Take();
        ASSERT_TRUE(gc_Court.Load(("K" + std::to_string(i)).c_str(), cases[i].m_Singles ? 1 : 0));
        cases[i].m_Check(m_Trace.Take());
        // The cases must not influence each other. Destroy would leave settings such as the metric
        // switch and the surface standing for the next court, so each case ends with Reset.
        gc_Court.Reset();
    }
}

// What a court script's numbers reach, as text: two loads that took the
// same numbers print the same.
std::string CourtState()
{
    // The byte-sized members are cast to int below, since a stream would write them as characters.
    // Numbers have the stream's default six significant digits, so a smaller difference does not
    // show in the text.
    const CCourt& c = gc_Court;
    std::ostringstream out;
    out << "centre " << c.m_CourtCentre.x << ' ' << c.m_CourtCentre.y << ' ' << c.m_CourtCentre.z << " arena "
        << c.m_ArenaWidth << ' ' << c.m_ArenaLength << ' ' << c.m_ReplayCameraHeight << ' ' << int(c.m_Metric)
        << ' ' << c.m_ArenaSize << " backdrop " << int(c.m_Backdrop.red) << ' ' << int(c.m_Backdrop.green)
        << ' ' << int(c.m_Backdrop.blue) << ' ' << int(c.m_Backdrop.alpha) << " ball " << c.m_BallColour[0]
        << ' ' << c.m_BallColour[1] << ' ' << c.m_BallColour[2] << " officials " << int(c.m_UmpireWanted)
        << ' ' << c.m_NumLineJudges << ' ' << c.m_NumBallBoys << ' ' << c.m_LineJudgeOffset << " chairs "
        << c.m_ChairOffset << ' ' << c.m_ChairXOffset << ' ' << c.m_ChairYOffset << " switches "
        << int(c.m_ScoreboardOn) << int(c.m_ServeSpeedOn) << int(c.m_ScuffMarksOn) << " counts "
        << c.m_NumModels << ' ' << c.m_NumRenderEntries << ' ' << c.GetNumLights() << ' '
        << (c.GetAmbientLight() != nullptr) << ' ' << (c.m_Boards != nullptr) << ' ' << c.m_NumFlags << ' '
        << c.m_NumLensFlares << ' ' << c.m_NumLightGlows << ' ' << c.m_NumCameraFlashes << ' '
        << c.m_NumCollisionCylinders << ' ' << c.m_NumDoors;
    for (int32_t i = 0; i < c.m_NumModels; ++i)
    {
        // The diagonal of the matrix and at.x change with the scaling and turning commands, and
        // the position with the moving ones. A damaged ROTATEDFF, SCALEDFF or MOVEDFFZ that got
        // through would show here.
        const RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(c.m_Models[i]));
        out << " model " << m->right.x << ' ' << m->up.y << ' ' << m->at.z << ' ' << m->at.x << ' '
            << m->pos.x << ' ' << m->pos.y << ' ' << m->pos.z;
    }
    return out.str();
}

// A refused command must leave no trace, not even from those of its numbers that were good. That
// is checked by comparing the court of the damaged script with the court of the base lines alone.
TEST_F(CourtTest, ACommandWithANumberThatIsNotFiniteIsDroppedWithItsPlaceLogged)
{
    // Every command that reads numbers, each number a '#'.
    const std::vector<std::string> commands = {
        "LOADSIZE #",
        "COURTCENTRE # # #",
        "DFF CHAIR # # # #",
        "CLONEDFF SEAT CHAIR # # #",
        "ROTATEDFF CHAIR #",
        "SCALEDFF CHAIR # # #",
        "DOOR CHAIR # #",
        "COLCYL # # # # #",
        "REPLAYCAMERAHEIGHT #",
        "COURTLENGTH #",
        "COURTWIDTH #",
        "METRIC #",
        "ARENASIZE #",
        "BACKDROP # # # #",
        "BALLCOLOR # # #",
        "ADJUSTLINEJUDGE #",
        "PLAYERCHAIRSOFFSET #",
        "PLAYERCHAIRSXOFFSET #",
        "PLAYERCHAIRSYOFFSET #",
        "UMPIRE #",
        "LINEJUDGES #",
        "BALLBOYS #",
        "SCOREBOARD #",
        "SERVESPEED #",
        "SCUFFMARKS #",
        "ZUDADEBOARD # # # # # # # # # #",
        "FLAG # # # # # # #",
        "AMBIENT # # # #",
        "DIRECT SUN # # # # # # #",
        "SPOT LAMP # # # # # # # # #",
        "LENSFLARE # # #",
        "LIGHTGLOW # # # #",
        "CAMFLASH # # #",
        "ROTATEDFFX CHAIR #",
        "MOVEDFFZ CHAIR #",
    };
    const std::string base = std::string(WORLD) + "DFF CHAIR 0.5 0 -1 0\n";
    constexpr int BASE_LINES = 4;
    // Script k holds every command with a k-th number, that number not
    // finite (NaN or an infinity by turns) and the others 2.
    struct CDamaged
    {
        std::string m_Script;
        // The expected start of the message for each damaged line, in the order of the script. Its
        // size is also the number of refusals the load must log.
        std::vector<std::string> m_Logged;
    };
    std::vector<CDamaged> damaged;
    // Ten rounds, because the longest command, ZUDADEBOARD, takes ten numbers. With two bad values
    // a round this makes twenty scripts.
    for (size_t field = 0; field < 10; ++field)
    {
        for (const char* bad : {"nan", "-Infinity"})
        {
            CDamaged script{base, {}};
            // The size before the push is the index this script will have, so the name matches the
            // folder D0, D1 and so on used further down. The log writes paths with backslashes,
            // while the archive's entries are added with forward slashes.
            const std::string name = "ARENAS\\D" + std::to_string(damaged.size()) + "\\COURT.INF";
            for (const std::string& command : commands)
            {
                std::string line = command;
                size_t number = 0;
                // The search starts at the front again each time, which works because the mark
                // just found has been replaced by text without a '#'. Afterwards number holds how
                // many numbers the command takes. For COURTCENTRE and field 2 the line becomes
                // "COURTCENTRE 2 2 nan".
                for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#'), ++number)
                    line.replace(at, 1, number == field ? bad : "2");
                // The command has no number in this position, so its line would hold nothing but
                // good values and would be carried out. It is left out. COURTCENTRE, with three
                // numbers, drops out from field 3 on.
                if (number <= field)
                    continue;
                script.m_Script += line + "\n";
                // One message is noted for each line written, so the messages noted so far give
                // the line number: with none noted it is 4 + 0 + 1 = 5.
                script.m_Logged.push_back(name + " line " +
                                          std::to_string(BASE_LINES + script.m_Logged.size() + 1) + ": " +
                                          command.substr(0, command.find(' ')) + " refused: ");
            }
            damaged.push_back(script);
        }
    }
    AddFile("ARENAS/BASE/COURT.INF", base);
    for (size_t i = 0; i < damaged.size(); ++i)
        AddFile("ARENAS/D" + std::to_string(i) + "/COURT.INF", damaged[i].m_Script);
    OpenArchive();

    // The undamaged base script gives the state that the damaged ones are measured against.
    ASSERT_TRUE(gc_Court.Load("BASE", 1));
    const std::string expected = CourtState();
    gc_Court.Reset();
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        SCOPED_TRACE(damaged[i].m_Script);
        m_Trace.Take();
        // A refused command does not make the load fail. The court comes up with whatever else the
        // script holds.
        ASSERT_TRUE(gc_Court.Load(("D" + std::to_string(i)).c_str(), 1));
        EXPECT_EQ(CourtState(), expected);
        const std::string log = m_Trace.Take();
        for (const std::string& line : damaged[i].m_Logged)
            EXPECT_TRUE(Has(log, line)) << line;
        // Looking for each message shows that none is missing. The count shows that there are no
        // others, so the good base lines were not refused.
        EXPECT_EQ(Count(log, " refused: "), static_cast<int>(damaged[i].m_Logged.size()));
        gc_Court.Reset();
    }
}

// An empty file, comments alone and binary rubbish are read without harm but hold no known
// command, and that makes Load return false. In the last case COURT.INF is a folder, so opening it
// as a file fails.
TEST_F(CourtTest, AScriptWithoutACourtCommandRefusesTheCourt)
{
    const struct
    {
        const char* m_Court;
        // This is a path and not just a name: "COURT.INF/NOTE.TXT" makes COURT.INF a folder inside
        // the archive.
        const char* m_File;
        // A std::string and not a plain pointer, because the JUNK text has zero bytes in it. It is
        // built with its length of 17, as it would otherwise end at the first zero.
        std::string m_Text;
        const char* m_Logged;
    } cases[] = {
        {"EMPTY", "COURT.INF", "", "ARENAS\\EMPTY\\COURT.INF holds no court command\n"},
        {"NOTES", "COURT.INF", "// to do\n/* the whole arena */\n",
         "ARENAS\\NOTES\\COURT.INF holds no court command\n"},
        {"JUNK", "COURT.INF",
         std::string("\x7f"
                     "ELF\x02\x01\0\0 1 2 3\n\xff\xfe",
                     17),
         "ARENAS\\JUNK\\COURT.INF holds no court command\n"},
        {"FOLDER", "COURT.INF/NOTE.TXT", "BSP TESTCOURT\n", "Failed to open file ARENAS\\FOLDER\\COURT.INF"},
    };
    for (const auto& script : cases)
        AddFile(std::string("ARENAS/") + script.m_Court + "/" + script.m_File, script.m_Text);
    OpenArchive();
    for (const auto& script : cases)
    {
        SCOPED_TRACE(script.m_Court);
        m_Trace.Take();
        EXPECT_FALSE(gc_Court.Load(script.m_Court, 1));
        EXPECT_TRUE(Has(m_Trace.Take(), script.m_Logged));
        // A refused court leaves neither a world nor models, and the next court can be loaded
        // after it.
        EXPECT_EQ(gc_Court.m_World, nullptr);
        EXPECT_EQ(gc_Court.m_NumModels, 0);
        gc_Court.Reset();
    }
}

TEST_F(CourtTest, ArenaFoldersFollowTheNameAndTheMode)
{
    AddScript("BSP TESTCOURT\n");
    OpenArchive();
    // There is no script for X. The log gives the path that was tried, which shows that mode 0
    // adds .DBL to the folder's name.
    EXPECT_FALSE(gc_Court.Load("X", 0));
    EXPECT_TRUE(Has(m_Trace.Take(), "ARENAS\\X.DBL\\COURT.INF"));
    EXPECT_NE(gc_Court.m_TexDictionary, nullptr) << "a failed load keeps its dictionary";
    EXPECT_EQ(RwTexDictionaryGetCurrent(), gc_Court.m_TexDictionary);
    // The frontend holds the court's dictionary in slot 3. The slot is emptied again when the
    // court is destroyed.
    EXPECT_EQ(gc_Frontend.GetTexDictionary(3), gc_Court.m_TexDictionary);

    // Without BSPDIRECTORY the world lies under the arena folder, named twice.
    ASSERT_TRUE(gc_Court.Load("T", 1));
    const std::string log = m_Trace.Take();
    // The failed load of X left its dictionary behind and counts as a loaded court, so it is
    // destroyed before T is read.
    EXPECT_TRUE(Has(log, "A court is loaded: destroying it before loading T\n"));
    EXPECT_TRUE(Has(log, "Attempting to load BSP file ARENAS\\ARENAS\\T\\TESTCOURT.BSP\n"));
    EXPECT_TRUE(Has(log, "INF ERROR: Failed to load court ARENAS\\ARENAS\\T\\TESTCOURT.BSP\n"));
    EXPECT_STREQ(gc_Court.m_ArenaFolder, "ARENAS\\T\\");
    EXPECT_EQ(gc_Court.m_World, nullptr);

    // With "ARENAS\" in front and ".DBL\" behind, the folder would be 262 characters long. The
    // name is refused with a message and Load returns false.
    const std::string longName(250, 'N');
    EXPECT_FALSE(gc_Court.Load(longName.c_str(), 0));
    EXPECT_TRUE(Has(m_Trace.Take(), "does not fit an arena folder"));
}

// Court A sets everything and court B next to nothing, so what is found after loading B was either
// carried over from A or set afresh by the load. The script for B must stay this short for the
// test to mean anything.
TEST_F(CourtTest, SettingsOutliveTheirCourtExceptTheUmpire)
{
    AddFile("ARENAS/A/COURT.INF", "SCOREBOARD 1\nSERVESPEED 1\nSCUFFMARKS 1\nCOURTSURFACE CLAY\nMETRIC 1\n"
                                  "BACKDROP 1 2 3 4\nADJUSTLINEJUDGE 0.75\nLINEJUDGEMODEL lj\nUMPIRE 1\n"
                                  "COURTWIDTH 30\nLINEJUDGES 3\n");
    AddFile("ARENAS/B/COURT.INF", "ARENASIZE 1\n");
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("A", 1));
    EXPECT_EQ(gc_Court.m_ArenaWidth, 30.0f);
    // Destroy clears the counts and wishes for officials at once, without waiting for the next
    // load. The switches, surface, backdrop and judges' offset checked below survive it.
    gc_Court.Destroy();
    EXPECT_EQ(gc_Court.m_UmpireWanted, 0);
    EXPECT_EQ(gc_Court.m_NumLineJudges, 0);
    ASSERT_TRUE(gc_Court.Load("B", 1));
    EXPECT_EQ(gc_Court.m_ScoreboardOn, 1);
    EXPECT_EQ(gc_Court.m_ServeSpeedOn, 1);
    EXPECT_EQ(gc_Court.m_ScuffMarksOn, 1);
    EXPECT_EQ(gc_Court.m_SurfaceKind, SURFACE_CLAY);
    EXPECT_EQ(gc_Court.m_Metric, 1);
    EXPECT_EQ(gc_Court.m_Backdrop.alpha, 4);
    EXPECT_EQ(gc_Court.m_LineJudgeOffset, 0.75f);
    EXPECT_STREQ(gc_Court.m_LineJudgeModelHigh, "LJhigh") << "words are read upper-cased";
    EXPECT_EQ(gc_Court.m_UmpireWanted, 0);
    EXPECT_EQ(gc_Court.m_ArenaWidth, 21.973f) << "loads set the arena's size again";
    EXPECT_EQ(gc_Court.m_ArenaSize, 1);
    gc_Court.Destroy();
    ASSERT_TRUE(gc_Court.Load("A", 1));
    // The script for A has no ARENASIZE line. The 1 that B set is gone and the load's own value of
    // 2 is back.
    EXPECT_EQ(gc_Court.m_ArenaSize, 2);
    // Counts the loads made so far, A, B and A again. Destroying a court does not lower it.
    EXPECT_EQ(gc_Court.m_NumCourtsLoaded, 3);
}

TEST_F(CourtTest, OfficialsStandWhereTheModeAndTheirTablesPutThem)
{
    // The singles script moves the judges by 0.5 and the doubles script does not mention them. The
    // second half of the test relies on that difference.
    AddScript(std::string(WORLD) + "UMPIRE 1\nLINEJUDGES 4\nBALLBOYS 6\nADJUSTLINEJUDGE 0.5\n", true);
    AddScript(std::string(WORLD) + "UMPIRE 1\nLINEJUDGES 4\nBALLBOYS 6\n", false);
    OpenArchive();
    // Reads the officials' character files, from which Load then makes the people the script asks
    // for. Without this step the slots stay empty.
    gc_Court.LoadOfficials();
    // The rules still think singles: the court's own flag places the ball
    // boys and the judges.
    gc_GameState.NewMatch(true);
    GetTennisApp()->m_Singles = true;
    ASSERT_TRUE(gc_Court.Load("T", 1));
    const CUmpire* umpire = gc_Court.GetUmpire();
    ASSERT_NE(umpire, nullptr);
    EXPECT_EQ(umpire->m_HomePosition.x, -7.885f);
    EXPECT_EQ(umpire->m_HomePosition.y, 2.253f);
    EXPECT_EQ(umpire->m_HomeRotation, 90.0f);
    EXPECT_EQ(umpire->m_RotationOffset, 90.0f);
    EXPECT_EQ(umpire->m_TargetRotation, 90.0f);
    EXPECT_TRUE(umpire->m_Loop);
    EXPECT_FALSE(umpire->m_TextureShadowWanted);
    // Created at home, carrying the court centre as its offset.
    EXPECT_EQ(umpire->GetPosition()->x, -7.885f);
    EXPECT_EQ(umpire->m_WorldOffset.y, gc_Court.GetCourtCentre().y);
    struct Judge
    {
        float m_X, m_Z, m_Heading;
    };
    // Judges 0 and 1 stand at the positive z end and 2 and 3 at the negative one, with the even
    // ones at positive x. The depth of 17.5 already includes the script's 0.5. The order matters
    // elsewhere too, since an out ball is called by the judge of its quarter.
    const Judge judges[4] = {
        {4.15f, 17.5f, 180.0f}, {-4.15f, 17.5f, 180.0f}, {4.15f, -17.5f, 0.0f}, {-4.15f, -17.5f, 0.0f}};
    const CCharFile* lines = gc_Court.m_LineJudgeFile.get();
    ASSERT_NE(lines, nullptr);
    for (int32_t i = 0; i < 4; ++i)
    {
        const CLineJudge* judge = gc_Court.GetLineJudge(i);
        ASSERT_NE(judge, nullptr);
        EXPECT_FLOAT_EQ(judge->m_HomePosition.x, judges[i].m_X) << i;
        EXPECT_FLOAT_EQ(judge->m_HomePosition.z, judges[i].m_Z) << i;
        EXPECT_EQ(judge->m_HomeRotation, judges[i].m_Heading) << i;
        EXPECT_EQ(judge->m_CurrentRotation, judges[i].m_Heading) << i;
        EXPECT_EQ(judge->m_StartEntry, 4);
        EXPECT_TRUE(judge->m_TextureShadowWanted);
        // Without LINEJUDGEMODEL every judge is character 0, which is its own
        // "high" model.
        EXPECT_EQ(judge->m_NormalCharacter, 0);
        EXPECT_EQ(judge->m_AlternateCharacter, 0);
    }
    // A row holds x, z, heading and post. The first two boys stand by the net with post 0, the
    // other four behind the baselines with post 1.
    const float boys[6][4] = {{5.0f, 1.0f, -90.0f, 0},  {-5.0f, -1.0f, 90.0f, 0}, {-6.5f, 18.8f, 180.0f, 1},
                              {6.5f, 18.8f, 180.0f, 1}, {-6.5f, -18.8f, 0.0f, 1}, {6.5f, -18.8f, 0.0f, 1}};
    for (int32_t i = 0; i < 6; ++i)
    {
        const CBallBoy* boy = gc_Court.GetBallBoy(i);
        ASSERT_NE(boy, nullptr);
        EXPECT_EQ(boy->m_HomePosition.x, boys[i][0]) << i;
        EXPECT_EQ(boy->m_HomePosition.z, boys[i][1]) << i;
        EXPECT_EQ(boy->m_HomeRotation, boys[i][2]) << i;
        EXPECT_EQ(boy->m_Post, static_cast<int32_t>(boys[i][3])) << i;
        // The post decides the starting state: boys behind the baselines begin in state 3, those
        // at the net in state 0.
        EXPECT_EQ(boy->m_State, boys[i][3] != 0 ? 3 : 0) << i;
        EXPECT_EQ(boy->m_CreateCharacter, gc_Court.m_BallBoyFile->FindChar("bb"));
    }
    gc_Court.Destroy();

    // The application now says doubles, while the match rules were started as singles and stay so.
    // The umpire moves out by 1.3, from 7.885 to 9.185, and the judges by the same amount, from
    // 4.15 to 5.45.
    GetTennisApp()->m_Singles = false;
    ASSERT_TRUE(gc_Court.Load("T", 0));
    EXPECT_EQ(gc_Court.GetUmpire()->m_HomePosition.x, -9.185f);
    EXPECT_FLOAT_EQ(gc_Court.GetLineJudge(1)->m_HomePosition.x, -5.45f);
    EXPECT_FLOAT_EQ(gc_Court.GetLineJudge(2)->m_HomePosition.z, -17.5f)
        << "ADJUSTLINEJUDGE outlives its court";
    // Of the ball boys, the two at the net move out by 1 in doubles. The last one, behind the
    // baseline, keeps his 6.5.
    EXPECT_EQ(gc_Court.GetBallBoy(0)->m_HomePosition.x, 6.0f);
    EXPECT_EQ(gc_Court.GetBallBoy(1)->m_HomePosition.x, -6.0f);
    EXPECT_EQ(gc_Court.GetBallBoy(5)->m_HomePosition.x, 6.5f);
}

// The four slots are filled even when the script asks for two judges, but stepping and placing go
// by the number asked for. Each check in this test therefore separates judges 0 and 1 from 2 and
// 3.
TEST_F(CourtTest, TwoLineJudgesStillMakeFourOfWhichTwoAreDriven)
{
    AddScript("LINEJUDGES 2\nLINEJUDGEMODEL lj\nLINEJUDGEMODEL2 lj2\n");
    OpenArchive();
    gc_Court.LoadOfficials();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    const CCharFile& file = *gc_Court.m_LineJudgeFile;
    for (int32_t i = 0; i < 4; ++i)
    {
        const CLineJudge* judge = gc_Court.GetLineJudge(i);
        ASSERT_NE(judge, nullptr) << i;
        // Even judges wear the second model, odd ones the first.
        EXPECT_EQ(judge->m_NormalCharacter, file.FindChar((i & 1) ? "lj" : "lj2")) << i;
        EXPECT_EQ(judge->m_AlternateCharacter, file.FindChar((i & 1) ? "ljhigh" : "lj2high")) << i;
    }
    // A judge's step of 0.1 s sets its step rate (Create's step of 0.05 s
    // left 20); a reset crouches it.
    gc_Court.UpdateOfficials(0.1f, nullptr, nullptr);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(gc_Court.GetLineJudge(i)->m_StepRate, i < 2 ? 10.0f : 20.0f) << i;
    // Placing reaches the two judges asked for. The other pair keeps the pose it had after being
    // created.
    gc_Court.PlaceLineJudges();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(gc_Court.GetLineJudge(i)->m_Pose, i < 2 ? LJ_POSE_CROUCHING : LJ_POSE_RISING_FROM_SEAT)
            << i;
    gc_Court.ResetLineJudges();
    for (int32_t i = 0; i < 4; ++i)
    {
        // Every judge there is takes its seat, within half a second.
        const CLineJudge* judge = gc_Court.GetLineJudge(i);
        EXPECT_EQ(judge->m_QueuedPose, LJ_POSE_SITTING_DOWN) << i;
        EXPECT_GT(judge->m_Delay, 0.0f);
        EXPECT_LT(judge->m_Delay, 0.5f);
    }
    // The application's switch stops the judges.
    GetTennisApp()->m_LineJudgesOn = false;
    // The judge is waiting out a delay after the reset. If that delay is unchanged after a step of
    // a quarter of a second, the step did not reach the judge.
    const float delay = gc_Court.GetLineJudge(0)->m_Delay;
    gc_Court.UpdateOfficials(0.25f, nullptr, nullptr);
    EXPECT_EQ(gc_Court.GetLineJudge(0)->m_Delay, delay);
}

// The test builds its own umpire files, so it packs the archive itself, first without the arena's
// Umpire.chr and then with one made for the case.
TEST_F(CourtTest, AnUmpireNeedsItsLowCharacterAndBorrowsItForTheHighOne)
{
    // Starts from an empty archive. The arena's files are added again with the one exception,
    // because the case's own Umpire.chr is to take that name.
    m_Archive = pak::PakBuilder();
    std::string error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestArenaFolder()))
    {
        const std::string relative = std::filesystem::relative(entry.path(), TestArenaFolder()).string();
        if (entry.is_regular_file() && relative != "Umpire.chr")
        {
            ASSERT_TRUE(m_Archive.AddDiskFile(relative, entry.path(), &error)) << error;
        }
    }
    // The first file has an umpire but no umpire_low, and no umpire is made. The second has
    // umpire_low but no umpire, and umpire_low serves for both forms.
    const struct
    {
        const char* m_Description;
        bool m_Made;
    } cases[] = {
        {"CLUMP body OFFUMP.DFF\nCHARACTER umpire body\n", false},
        {"CLUMP body OFFUMP.DFF\nCHARACTER other body\nCHARACTER umpire_low body\n", true},
    };
    for (const auto& c : cases)
    {
        CCharFile file;
        ASSERT_TRUE(chars::ParseCharDescription(c.m_Description, &file, &error)) << error;
        const std::string path = (m_Folder.Path() / "Umpire.chr").string();
        ASSERT_TRUE(file.Write(path.c_str()));
        // A copy for each case, so that the shared archive never holds an Umpire.chr and the next
        // case can add its own.
        pak::PakBuilder archive = m_Archive;
        ASSERT_TRUE(archive.AddDiskFile("Umpire.chr", path, &error));
        const std::string pakPath = (m_Folder.Path() / "UMPIRE.PAK").string();
        ASSERT_TRUE(archive.Write(pakPath, &error));
        // The archive has to be open and installed as the file system before LoadOfficials, which
        // reads Umpire.chr through it.
        ASSERT_TRUE(gc_PakFile.Open(pakPath.c_str()));
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
        gc_Court.LoadOfficials();
        ASSERT_TRUE(gc_Court.Load("TESTCOURT", 1));
        if (c.m_Made)
        {
            ASSERT_NE(gc_Court.GetUmpire(), nullptr);
            // Characters are numbered in file order: other is 0 and umpire_low is 1. Both indices
            // point at the low one.
            EXPECT_EQ(gc_Court.GetUmpire()->m_NormalCharacter, 1);
            EXPECT_EQ(gc_Court.GetUmpire()->m_AlternateCharacter, 1);
        }
        else
        {
            EXPECT_EQ(gc_Court.GetUmpire(), nullptr);
            EXPECT_TRUE(Has(m_Trace.Take(), "No umpire: the umpire's file has no character umpire_low\n"));
        }
        // Undoes the setup in reverse order: the court goes before the officials' files it was
        // made from, and the file system before the archive under it.
        gc_Court.Reset();
        gc_Court.DestroyOfficials();
        gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
    }
}

// Something may put another raster into a dust texture while a match is on. The court has to put
// its own back before its textures go, or two textures would share one raster at that moment and
// the original would have no owner.
TEST_F(CourtTest, RastersSwappedDuringAMatchComeBackAtDestroy)
{
    AddScript("TEXDIRECTORY \"ARENAS\\TESTCOURT\"\nDUSTTEXTURE dust dust_m\nLOADCROWDTEXTURE crowd\n");
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    RwTexture* dust = gc_Court.m_DustTextures[0];
    RwTexture* crowd = gc_Court.m_CrowdTextures[0];
    ASSERT_NE(dust, nullptr);
    ASSERT_NE(crowd, nullptr);
    RwRaster* original = RwTextureGetRaster(dust);
    // A reference of the test's own keeps the texture beyond its dictionary.
    RwTextureAddRef(dust);
    // Setting a raster does not free the one it replaces. From here on the crowd's raster hangs on
    // both textures and the dust's original on neither.
    RwTextureSetRaster(dust, RwTextureGetRaster(crowd));
    gc_Court.Destroy();
    EXPECT_EQ(RwTextureGetRaster(dust), original);
    EXPECT_EQ(RwRasterGetWidth(original), 32) << "the raster lived through the swap";
    // Gives up the test's own reference, the last one now that the dictionary is gone.
    RwTextureDestroy(dust);
}

TEST_F(CourtTest, ReloadingLeavesNothingBehind)
{
    AddScript(TestCourtScript(true));
    AddScript(TestCourtScript(false), false);
    OpenArchive();
    gc_Court.LoadOfficials();
    // A first round of load, camera and destroy comes before the count is taken. Blocks that are
    // made once and kept for the whole run are then already part of it and do not look like leaks.
    ASSERT_TRUE(gc_Court.Load("T", 1));
    gc_Court.SetCamera(Camera());
    gc_Court.Destroy();
    const int blocks = objtest::g_Live;
    // Doubles, then singles twice, so that both a change of mode and a return to the same mode are
    // covered.
    for (uint8_t singles : {0, 1, 1})
    {
        // A load over a loaded court destroys it first.
        ASSERT_TRUE(gc_Court.Load("T", singles));
        ASSERT_TRUE(gc_Court.Load("T", singles));
        EXPECT_EQ(gc_Court.m_NumModels, 6);
        EXPECT_EQ(gc_Court.GetNumLights(), 1);
        gc_Court.SetCamera(Camera());
        EXPECT_EQ(RwCameraGetWorld(Camera()), gc_Court.m_World) << "a new world takes the camera again";
        Draw();
        gc_Court.Destroy();
        // Nothing outside the court may still point at what it owned: the frontend's slot and the
        // clump store's world are cleared, and the number of live blocks is back where it started.
        EXPECT_EQ(gc_Frontend.GetTexDictionary(3), nullptr);
        EXPECT_EQ(gc_Clumps.m_World, nullptr);
        EXPECT_EQ(objtest::g_Live, blocks);
    }
}

TEST_F(CourtTest, TheRenderListDrawsInItsOrderAndLeavesItsStates)
{
    // The models are loaded in the order LINES, CHAIR and drawn in the order chair, world, lines.
    // Drawing in loading order would fail the checks below. The list also names a model that does
    // not exist, which draws nothing.
    AddScript(std::string(WORLD) +
              "DFF LINES 0 0 0 0\nDFF CHAIR 0 0 0 0\n"
              "RENDERDFF CHAIR\nRENDERBSP\nRENDERDFF LINES\nRENDERDFF NOTHERE\n"
              "STATE ADDALPHA\nSTATE CULLON\nSTATE ZWRITEOFF\nSTATE ZTESTOFF\nSTATE FLAT\n"
              "STATE VERTEXALPHAOFF\n");
    AddFile("ARENAS/EMPTY/COURT.INF", "DFFDIRECTORY TESTCOURT\nDFF CHAIR 0 0 0 0\nRENDERDFF CHAIR\n");
    OpenArchive();
    LookAt(Camera(), {0.0f, 80.0f, 10.0f}, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(gc_Court.Load("T", 1));
    Draw();
    const std::vector<int> draws = MeshDraws();
    // The chair, at least one draw for the world and the lines. The checks of the first, the last
    // and the middle rely on these three being there.
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws.front(), 24) << "the chair first";
    const int lines = draws.back();
    EXPECT_GT(lines, 24) << "the lines last";
    for (size_t i = 1; i + 1 < draws.size(); ++i)
        EXPECT_EQ(draws[i] % 4, 0) << "the world's sectors in between";
    const kit::draw::RenderStates& states = kit::draw::GetRenderStates();
    // Blending, culling, shading and vertex alpha stay as the list's last entries set them. The
    // two Z states are the exception: the list turned them off, and they are on again after
    // Render.
    EXPECT_EQ(states.srcBlend, rwBLENDONE);
    EXPECT_EQ(states.destBlend, rwBLENDONE);
    EXPECT_EQ(states.cullMode, rwCULLMODECULLBACK);
    EXPECT_EQ(states.shadeMode, rwSHADEMODEFLAT);
    EXPECT_EQ(states.vertexAlpha, 0);
    EXPECT_EQ(states.zWrite, 1) << "the list ends with the Z buffer on";
    EXPECT_EQ(states.zTest, 1);

    // Hidden models are not drawn; without a world nothing is.
    EXPECT_EQ(gc_Court.HideModel("CHAIR"), Model("CHAIR.DFF"));
    EXPECT_EQ(gc_Court.HideModel("GATE"), nullptr);
    Draw();
    EXPECT_NE(MeshDraws().front(), 24) << "no chair";
    gc_Court.ShowModel("CHAIR");
    EXPECT_EQ(gc_Court.FindModel("LINES.DFF"), gc_Court.m_LinesModel);
    // This court lists the chair for drawing but has no BSP line. Without a world the render list
    // is not drawn, whatever it holds.
    ASSERT_TRUE(gc_Court.Load("EMPTY", 1));
    Draw();
    EXPECT_TRUE(MeshDraws().empty());
}

TEST_F(CourtTest, TheLinesFaceTheCamerasEnd)
{
    AddScript(std::string(WORLD) + "DFF LINES 0 0 0 0\nRENDERDFF LINES\n");
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    for (float z : {-10.0f, 10.0f})
    {
        LookAt(Camera(), {0.0f, 5.0f, z}, {0.0f, 0.0f, 0.0f});
        Draw();
        // The lines are turned by half a turn about the vertical axis when the camera stands at
        // negative z. That flips the signs of right.x and at.z, and the turn is undone when the
        // camera changes ends.
        const RwMatrix* lines = RwFrameGetMatrix(RpClumpGetFrame(gc_Court.m_LinesModel));
        EXPECT_NEAR(lines->right.x, z < 0.0f ? -1.0f : 1.0f, 1e-5f) << z;
        EXPECT_NEAR(lines->at.z, z < 0.0f ? -1.0f : 1.0f, 1e-5f) << z;
    }
}

TEST(CourtDofTest, SnapshotsOnlyThroughTheGameCameraAndOnOddDoublesFrames)
{
    // Slot 0 in singles is due on an even frame, while doubles skips frame 2 and takes frame 3.
    // During a replay or cut-scene doubles is due on frame 2 as well. Slots 1 and 2 are not due in
    // either mode, not even on odd frames.
    const struct
    {
        int32_t m_Slot;
        bool m_Singles;
        bool m_ReplayOrCutScene;
        uint32_t m_Frame;
        bool m_Due;
    } cases[] = {
        {0, true, false, 2, true}, {0, false, false, 2, false}, {0, false, false, 3, true},
        {0, false, true, 2, true}, {1, true, false, 3, false},  {2, false, false, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCourt::DofSnapshotDue(c.m_Slot, c.m_Singles, c.m_ReplayOrCutScene, c.m_Frame), c.m_Due)
            << c.m_Slot << " " << c.m_Singles << " " << c.m_Frame;
}

// Hiding an official lasts for one pass through the render list. The shadow entry comes after the
// officials' entry and makes everybody visible again, even when no shadows are drawn.
TEST_F(CourtTest, ShadowEntriesShowEveryOfficialAgain)
{
    const std::string officials = "UMPIRE 1\nLINEJUDGES 4\nBALLBOYS 6\nRENDEROFFICIALS\nRENDERSHADOWS\n";
    AddScript(std::string(WORLD) + "DIRECT A 1 1 1 1 0 0 0\n" + officials);
    AddFile("ARENAS/LIT/COURT.INF",
            std::string(WORLD) + "DIRECT A 1 1 1 1 0 0 0\nDIRECT B 1 1 1 1 0 0 0\nDIRECT C 1 1 1 1 0 0 0\n" +
                officials);
    OpenArchive();
    gc_Court.LoadOfficials();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    // Every official's shadow wants renewing.
    const auto dirty = []
    {
        for (int32_t i = 0; i < 4; ++i)
            gc_Court.GetLineJudge(i)->m_ShadowDirty = true;
        for (int32_t i = 0; i < 6; ++i)
            gc_Court.GetBallBoy(i)->m_ShadowDirty = true;
        gc_Court.GetUmpire()->m_ShadowDirty = true;
    };
    // The argument is a pair and not a judge: 0 hides judges 0 and 1, and 1 hides judges 2 and 3.
    gc_Court.HideLineJudges(0);
    gc_Court.HideBallBoy(2);
    // There is no ball boy 7. The call has no effect, and the count of eight further down confirms
    // it.
    gc_Court.HideBallBoy(7);
    m_Trace.Take();
    Draw();
    std::string log = m_Trace.Take();
    // Judges 2 and 3, five ball boys and the umpire: drawn, then shadowed.
    EXPECT_EQ(Count(log, "CAnimChar::Render() Entered\n"), 8);
    EXPECT_EQ(Count(log, "CAnimChar::RenderShadow() Entered\n"), 8);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(gc_Court.m_LineJudgeVisible[i], 1) << i;
    EXPECT_EQ(gc_Court.m_BallBoyVisible[2], 1);
    // Each judge and ball boy renews its shadow every second frame, the
    // umpire every frame.
    dirty();
    // Taken before the update, because the update flips it. With a parity of 0 the first call
    // renews the even judges and boys, and the second call the odd ones.
    const int32_t parity = gc_Court.m_ShadowParity;
    gc_Court.UpdateOfficialShadows();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(gc_Court.GetLineJudge(i)->m_ShadowDirty, (i & 1) != parity) << i;
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(gc_Court.GetBallBoy(i)->m_ShadowDirty, (i & 1) != parity) << i;
    EXPECT_FALSE(gc_Court.GetUmpire()->m_ShadowDirty);
    gc_Court.UpdateOfficialShadows();
    EXPECT_FALSE(gc_Court.GetLineJudge(0)->m_ShadowDirty);
    EXPECT_FALSE(gc_Court.GetLineJudge(1)->m_ShadowDirty);

    // With three lights no official casts a shadow; the flags still return.
    ASSERT_TRUE(gc_Court.Load("LIT", 1));
    gc_Court.HideLineJudges(1);
    m_Trace.Take();
    Draw();
    log = m_Trace.Take();
    // Two judges, six ball boys and the umpire are drawn. The shadow entry is still reached with
    // three lights but casts nothing.
    EXPECT_EQ(Count(log, "CAnimChar::Render() Entered\n"), 9);
    EXPECT_EQ(Count(log, "CAnimChar::RenderShadow() Entered\n"), 0);
    EXPECT_EQ(gc_Court.m_LineJudgeVisible[2], 1);
    dirty();
    const int32_t litParity = gc_Court.m_ShadowParity;
    gc_Court.UpdateOfficialShadows();
    // No shadow is renewed under three lights, so the marks stay, the umpire's included. The
    // parity flips all the same and goes on alternating.
    EXPECT_TRUE(gc_Court.GetLineJudge(0)->m_ShadowDirty);
    EXPECT_TRUE(gc_Court.GetUmpire()->m_ShadowDirty);
    EXPECT_EQ(gc_Court.m_ShadowParity, litParity ^ 1);
}

TEST_F(CourtTest, AnOutBallIsCalledByTheJudgeOfItsQuarter)
{
    AddScript("LINEJUDGES 4\n");
    OpenArchive();
    gc_Court.LoadOfficials();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    // The ball is at positive x and negative z, the quarter of judge 2 at (4.15, -17.5). That
    // judge alone takes pose 3.
    gc_Court.CallBallOut({3.0f, 0.0f, -8.0f});
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(gc_Court.GetLineJudge(i)->m_Pose == 3, i == 2) << i;
    const CTennisApp* app = GetTennisApp();
    auto outCalls = [app]
    {
        int n = 0;
        // Counts the active messages with code -8, the caption of an out call. The first one is
        // still active at the second call, so the count goes from 1 to 2.
        for (const CScoreMessage& message : app->m_ScoreMessages)
            n += message.m_Active && message.m_Code == -8 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(outCalls(), 1);
    // No judge stands at x = 0; the call and its caption still come.
    gc_Court.PlaceLineJudges();
    gc_Court.CallBallOut({0.0f, 0.0f, -8.0f});
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(gc_Court.GetLineJudge(i)->m_Pose, 3) << i;
    EXPECT_EQ(outCalls(), 2);
}

TEST_F(CourtTest, TheNearestBallBoyOfTheBallsHalfAndPostFetchesIt)
{
    AddScript("BALLBOYS 6\n");
    AddFile("ARENAS/TWO/COURT.INF", "BALLBOYS 2\n");
    OpenArchive();
    gc_Court.LoadOfficials();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    // The half and the post come before the distance. For the ball at (2, -3), boy 0 at (5, 1) is
    // closer, but boy 1 at (-5, -1) is on its side of the net and goes. A ball at a depth of 7.9
    // still belongs to the net, one at 9 to the baseline.
    const struct
    {
        RwV3d m_Ball;
        int32_t m_BallBoy; // -1 none
    } cases[] = {
        {{2.0f, 0.0f, -3.0f}, 1}, {{2.0f, 0.0f, 3.0f}, 0},    {{3.0f, 0.0f, 20.0f}, 3},
        {{-3.0f, 0.0f, 9.0f}, 2}, {{-1.0f, 0.0f, -30.0f}, 4}, {{1.0f, 0.0f, -7.9f}, 1},
    };
    CBall ball(false, false);
    for (const auto& c : cases)
    {
        ball.m_Position = c.m_Ball;
        EXPECT_TRUE(gc_Court.SendBallBoyForBall(&ball));
        EXPECT_EQ(gc_Court.NearestBallBoy(c.m_Ball), gc_Court.GetBallBoy(c.m_BallBoy))
            << c.m_Ball.x << " " << c.m_Ball.z;
    }
    EXPECT_FALSE(gc_Court.SendBallBoyForBall(nullptr));
    EXPECT_TRUE(gc_Court.BallBoysReady());
    // One boy in state 1 is enough to make the group not ready. Placing the boys puts him back in
    // his starting state.
    gc_Court.GetBallBoy(4)->m_State = 1;
    EXPECT_FALSE(gc_Court.BallBoysReady());
    gc_Court.PlaceBallBoys();
    EXPECT_TRUE(gc_Court.BallBoysReady());

    ASSERT_TRUE(gc_Court.Load("TWO", 1));
    // The two boys of this court both stand at the net. A ball at z = 20 is one for the baseline,
    // and it is not handed to them instead.
    ball.m_Position = {0.0f, 0.0f, 20.0f};
    EXPECT_FALSE(gc_Court.SendBallBoyForBall(&ball)) << "no ball boy behind a baseline";
}

// The clipping works by whole sectors. The quads are spread so that the number drawn tells which
// sectors passed, with the two outlying quads counting along with their corner sectors.
TEST_F(CourtTest, AViewsClipVolumeChoosesTheSectorsDrawn)
{
    // One quad in each of twelve sectors: columns split at x = -7 and 7,
    // rows at z = -15, 0 and 15; two more far out in the corner sectors
    // (x < -7, z < -15 and x > 7, z > 15).
    std::vector<arena::Quad> quads;
    for (float x : {-10.0f, 0.0f, 10.0f})
        for (float z : {-20.0f, -5.0f, 5.0f, 20.0f})
            quads.push_back(arena::GroundQuad(x - 1.0f, z - 1.0f, x + 1.0f, z + 1.0f, 0.0f, "", 0.0f,
                                              {255, 255, 255, 255}));
    quads.push_back(arena::GroundQuad(-20.0f, -30.0f, -19.0f, -29.0f, 0.0f, "", 0.0f, {255, 255, 255, 255}));
    quads.push_back(arena::GroundQuad(19.0f, 29.0f, 20.0f, 30.0f, 0.0f, "", 0.0f, {255, 255, 255, 255}));
    const std::filesystem::path world = m_Folder.Path() / "CLIP.BSP";
    std::string error;
    ASSERT_TRUE(arena::WriteWorld(world, quads, {-7.0f, 7.0f}, {-15.0f, 0.0f, 15.0f}, &error)) << error;
    ASSERT_TRUE(m_Archive.AddDiskFile("ARENAS/CLIP/CLIP.BSP", world, &error)) << error;
    AddScript("BSPDIRECTORY CLIP\nBSP CLIP\nRENDERBSP\n");
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    // All sectors give 12 + 2 = 14 quads. One side of z = 0 gives two rows of three and one
    // outlying quad, 7. An outer row alone gives 3 + 1 = 4, and the other three rows give 10. The
    // last case repeats the third with a replay playing, and then nothing is clipped.
    const struct
    {
        uint8_t m_Plane;
        float m_Z;
        float m_CameraZ;
        uint8_t m_Box;
        float m_Bounds[4];
        bool m_Replay;
        size_t m_Quads; // of the sectors drawn
    } cases[] = {
        {0, 0.0f, 10.0f, 0, {}, false, 14},
        {1, 0.0f, 10.0f, 0, {}, false, 7},
        {1, -15.0f, 10.0f, 0, {}, false, 4},
        {1, 0.0f, -10.0f, 0, {}, false, 7},
        {1, 15.0f, -10.0f, 0, {}, false, 10},
        {1, 30.5f, 10.0f, 1, {-7.0f, 20.0f, 1.0f, 0.0f}, false, 6},
        {1, 0.0f, 10.0f, 1, {-30.0f, 30.0f, -1.0f, 0.0f}, false, 0},
        {1, -15.0f, 10.0f, 0, {}, true, 14},
    };
    for (const auto& c : cases)
    {
        SetClipVolume(c.m_Plane, c.m_Z, c.m_Box, c.m_Bounds);
        GetTennisApp()->m_ReplayPlaying = c.m_Replay;
        LookAt(Camera(), {0.0f, 120.0f, c.m_CameraZ}, {0.0f, 0.0f, 0.0f});
        Draw();
        // The world's sectors are drawn in one batch: six indices a quad.
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        size_t indices = 0;
        for (int i = 0; i < count; ++i)
            indices +=
                records[i].kind == kit::draw::DrawKind::Mesh ? static_cast<size_t>(records[i].indexCount) : 0;
        // The script draws the world and nothing else, so the mesh indices in the record are the
        // world's. For 14 quads that makes 84, for 7 it makes 42.
        EXPECT_EQ(indices, 6 * c.m_Quads) << "clip " << c.m_Z << " camera " << c.m_CameraZ;
    }
}

// One script overfills each table. What does not fit must be turned down without disturbing the
// entries already there or the commands after it.
TEST_F(CourtTest, TablesRefuseWhatDoesNotFitAndClampCounts)
{
    std::string full = std::string(WORLD) + "TEXDIRECTORY \"ARENAS\\TESTCOURT\"\n";
    for (int i = 0; i < COURT_MAX_MODELS + 1; ++i)
        full += "DFF CHAIR 0 0 0 0\n";
    // Leaves two places free. RENDERFLAGS needs three and is refused as a whole, RENDERSCORE needs
    // two and fills the list, and the RENDERBSP after it finds no room.
    for (int i = 0; i < COURT_MAX_RENDER_ENTRIES - 2; ++i)
        full += "RENDERBSP\n";
    full += "RENDERFLAGS\nRENDERSCORE\nRENDERBSP\n";
    for (int i = 0; i < COURT_MAX_LIGHTS + 1; ++i)
        full += "DIRECT L 1 1 1 1 0 0 0\n";
    for (int i = 0; i < COURT_MAX_LENS_FLARES + 1; ++i)
        full += "LENSFLARE 0 0 0\n";
    for (int i = 0; i < COURT_MAX_LIGHT_GLOWS + 1; ++i)
        full += "LIGHTGLOW 0 0 0 1\n";
    for (int i = 0; i < COURT_MAX_DUST_TEXTURES + 1; ++i)
        full += "DUSTTEXTURE dust dust_m\n";
    for (int i = 0; i < COURT_MAX_CAMERA_FLASHES + 1; ++i)
        full += "CAMFLASH 400 -400 0.019\n";
    for (int i = 0; i < COURT_MAX_CYLINDERS; ++i)
        full += "COLCYL 1 1 0 0 0\n";
    // The only cylinder with a radius of 2, so the record it lands in can be recognised.
    full += "COLCYL 2 1 0 0 0\n";
    full += "BALLBOYS 9\nLINEJUDGES -1\n";
    AddScript(full);
    AddFile("ARENAS/LONG/COURT.INF", std::string(WORLD) +
                                         "DIRECT SIXTEENCHARSLONG 1 1 1 1 0 0 0\n"
                                         "DIRECT FIFTEENCHARSLON 1 1 1 1 0 0 0\n"
                                         "LINEJUDGEMODEL SIXTEENCHARSLONG\nLINEJUDGEMODEL2 ABCDEFGHIJKLMNO\n"
                                         "BALLBOYS 1e12\n");
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    std::string log = m_Trace.Take();
    EXPECT_EQ(gc_Court.m_NumModels, COURT_MAX_MODELS);
    EXPECT_TRUE(Has(log, "INF ERROR: no room for model CHAIR (96 models)\n"));
    EXPECT_EQ(gc_Court.m_NumRenderEntries, COURT_MAX_RENDER_ENTRIES - 2 + 2) << "the flags' three do not fit";
    EXPECT_EQ(gc_Court.m_RenderList[COURT_MAX_RENDER_ENTRIES - 1].m_Type, ECourtRender::Scuffs);
    EXPECT_TRUE(Has(log, "INF ERROR: the render list is full (128 entries)\n"));
    EXPECT_EQ(gc_Court.GetNumLights(), COURT_MAX_LIGHTS);
    EXPECT_EQ(gc_Court.m_NumLensFlares, COURT_MAX_LENS_FLARES);
    EXPECT_EQ(gc_Court.m_NumLightGlows, COURT_MAX_LIGHT_GLOWS);
    EXPECT_EQ(gc_Court.m_NumDustTextures, COURT_MAX_DUST_TEXTURES);
    // A texture read again gives back the reference the read added.
    EXPECT_EQ(gc_Court.m_DustTextures[0], gc_Court.m_DustTextures[7]);
    // The same texture was read more often than the table has places, and each further read was
    // given back. One reference is left, so destroying the dictionary frees it.
    EXPECT_EQ(RwTextureGetRefCount(gc_Court.m_DustTextures[0]), 1);
    EXPECT_EQ(gc_Court.m_NumCameraFlashes, COURT_MAX_CAMERA_FLASHES);
    // The places of the flashes are kept as scaled 16-bit numbers. 400 and -400 go past the range
    // and stop at its ends instead of wrapping round to the other sign, and 0.019 comes out as 1.
    EXPECT_EQ(gc_Court.m_CameraFlashes[0][0], 32767);
    EXPECT_EQ(gc_Court.m_CameraFlashes[0][1], -32768);
    EXPECT_EQ(gc_Court.m_CameraFlashes[0][2], 1);
    EXPECT_EQ(gc_Court.m_NumCollisionCylinders, COURT_MAX_CYLINDERS);
    EXPECT_EQ(gc_Court.m_CollisionCylinders[0].m_Radius, 2.0f) << "a 33rd cylinder takes the first record";
    EXPECT_EQ(gc_Court.m_NumBallBoys, 6);
    EXPECT_EQ(gc_Court.m_NumLineJudges, 0);
    EXPECT_TRUE(Has(log, "INF ERROR: BALLBOYS 9 is out of range, using 6\n"));
    EXPECT_TRUE(Has(log, "INF ERROR: LINEJUDGES -1 is out of range, using 0\n"));
    // Ball boys asked for with no file to make them from: loops pass the
    // empty slots, and empty slots count as ready.
    gc_Court.UpdateOfficials(0.1f, nullptr, nullptr);
    gc_Court.PlaceBallBoys();
    EXPECT_TRUE(gc_Court.BallBoysReady());

    ASSERT_TRUE(gc_Court.Load("LONG", 1));
    log = m_Trace.Take();
    // A light's name may have 15 characters. The first name has 16, and its light is not made at
    // all.
    ASSERT_EQ(gc_Court.GetNumLights(), 1);
    EXPECT_TRUE(Has(log, "INF ERROR: light name SIXTEENCHARSLONG is too long\n"));
    EXPECT_STREQ(gc_Court.m_LineJudgeModel, "") << "a name whose high form does not fit is refused";
    // The models' names need room for "high" behind them. Fifteen characters make 19 and fit,
    // sixteen make 20 and are refused, which leaves the name empty.
    EXPECT_STREQ(gc_Court.m_LineJudgeModel2High, "ABCDEFGHIJKLMNOhigh");
    // 1e12 does not fit in an int. It is held to the limit of 6 like any other number that is too
    // large.
    EXPECT_EQ(gc_Court.m_NumBallBoys, 6);
    // A name of 32 characters does not fit and leaves the start camera as it was, here empty. A
    // null pointer changes nothing either, so the name set before it stays.
    gc_Court.SetStartCamera("A_VIEW_NAME_OF_THIRTY_TWO_CHARS_");
    EXPECT_STREQ(gc_Court.m_StartCamera, "");
    gc_Court.SetStartCamera("TVCAM");
    EXPECT_STREQ(gc_Court.m_StartCamera, "TVCAM");
    gc_Court.SetStartCamera(nullptr);
    EXPECT_STREQ(gc_Court.m_StartCamera, "TVCAM");
}

TEST_F(CourtTest, OfficialsFollowTheSwitchesOfTheCameraCommandsAndCutScenes)
{
    AddScript("UMPIRE 1\nLINEJUDGES 4\nBALLBOYS 3\n");
    OpenArchive();
    gc_Court.LoadOfficials();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    // The officials get their replay buffers in a step of its own after the load, and from then on
    // they record.
    gc_Court.CreateOfficialReplayBuffers();
    ASSERT_NE(gc_Court.GetUmpire()->GetReplay(), nullptr);
    ASSERT_NE(gc_Court.GetBallBoy(2)->GetReplay(), nullptr);
    EXPECT_TRUE(gc_Court.GetLineJudge(3)->m_Recording);
    // The umpire wears "umpire" (character 1) in cut-scenes.
    gc_Court.SetOfficialsAnimSet(2);
    EXPECT_EQ(gc_Court.GetUmpire()->m_CharacterIndex, 1);
    gc_Court.SetOfficialsAnimSet(0);
    EXPECT_EQ(gc_Court.GetUmpire()->m_CharacterIndex, 0);
    gc_Court.SetBallBoysFlag(1);
    EXPECT_EQ(gc_Court.GetBallBoy(1)->m_Hidden, 1);
    // The judges are shown first and the second pair is then hidden. Judge 1 belongs to the first
    // pair and stays visible.
    gc_Court.ShowLineJudges(3);
    gc_Court.HideLineJudges(1);
    EXPECT_EQ(gc_Court.m_LineJudgeVisible[1], 1);
    EXPECT_EQ(gc_Court.m_LineJudgeVisible[2], 0);
    gc_Court.LineJudgesGetReady();
    EXPECT_EQ(gc_Court.GetLineJudge(0)->m_QueuedPose, 5);
    gc_Court.ResetUmpire();
    EXPECT_EQ(gc_Court.GetUmpire()->m_LookMode, OFFICIAL_LOOK_AT_BALL);
    // The umpire's step turns it back to the court's heading.
    gc_Court.GetUmpire()->SetTargetRotation(0.0f, 0.0f);
    gc_Court.UpdateOfficials(0.1f, nullptr, nullptr);
    EXPECT_EQ(gc_Court.GetUmpire()->m_TargetRotation, 90.0f);
    // With three ball boys the last one is number 2. His step rate is one over the step, 1 / 0.1 =
    // 10, so the update reached the end of the row.
    EXPECT_FLOAT_EQ(gc_Court.GetBallBoy(2)->m_StepRate, 10.0f);
}

} // namespace
} // namespace courttest
