// The sample arenas as the game loads them: every court of the court table
// and the practice gym, singles and doubles, through the court's own load
// (world, models, lights, officials, props, scoreboard, camera script) with
// no missing file, refused line or kit complaint; their court scripts read
// with the court's keyword table; what the set covers together; and what a
// broadcast view has to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"
#include "assets/court_names.h"
#include "camera/camera_block.h"
#include "character/line_judge.h"
#include "court/court_keywords.h"
#include "court/scoreboard.h"
#include "tests/court/court_fixture.h"
#include "tools/camscript/camscript_arenas.h"

namespace
{

// The kit's complaints, which go to its debug channel.
std::vector<std::string> g_KitMessages;

void KeepKitMessage(RwDebugType, const RwChar* text)
{
    g_KitMessages.emplace_back(text ? text : "");
}

struct ArenaFolder
{
    std::string m_Name;
    bool m_Singles;
};

std::vector<ArenaFolder> ArenaFolders()
{
    std::vector<ArenaFolder> folders;
    std::vector<std::string> names(APP_COURT_NAMES, APP_COURT_NAMES + APP_NUM_COURTS);
    names.push_back(camscript::PRACTICE_ARENA);
    for (const std::string& name : names)
    {
        folders.push_back({name, true});
        folders.push_back({name, false});
    }
    return folders;
}

std::string FolderName(const ArenaFolder& folder)
{
    return folder.m_Name + (folder.m_Singles ? "" : ".DBL");
}

// The court table's surfaces (COURTSURFACE's codes), by court.
constexpr int32_t TABLE_SURFACES[APP_NUM_COURTS] = {4, 1, 2, 1, 2, 1, 2, 8, 8, 4, 1, 4, 4, 2};

// Reads a court script's keywords with the court's own table.
class CKeywordReader : public CInfFile
{
public:
    std::vector<int32_t> Ids()
    {
        std::vector<int32_t> ids;
        while (m_Position < m_Length)
        {
            const int32_t id = GetCommand(COURT_KEYWORDS);
            if (id >= 0)
                ids.push_back(id);
            SkipLine();
        }
        return ids;
    }
};

class DataArenasTest : public courttest::CCourtFixture
{
protected:
    void SetUp() override
    {
        StartCourtOnData(nullptr, 640, 448);
        RwDebugSetHandler(KeepKitMessage);
        gc_Court.LoadOfficials();
        g_KitMessages.clear();
        m_Trace.Take();
    }
    void TearDown() override
    {
        RwDebugSetHandler(nullptr);
        CCourtFixture::TearDown();
    }

    // The log and the kit's messages since the last call.
    std::string TakeLog()
    {
        std::string log = m_Trace.Take();
        for (const std::string& message : g_KitMessages)
            log += "kit: " + message + "\n";
        g_KitMessages.clear();
        return log;
    }
};

TEST_F(DataArenasTest, EveryArenaLoadsWithEverythingItsScriptNames)
{
    for (const ArenaFolder& folder : ArenaFolders())
    {
        SCOPED_TRACE(FolderName(folder));
        GetTennisApp()->m_Singles = folder.m_Singles;
        ASSERT_TRUE(gc_Court.Load(folder.m_Name.c_str(), folder.m_Singles ? 1 : 0));
        const std::string log = TakeLog();
        for (const char* bad :
             {"not found", "Failed", "FAILED", "UNKNOWN", "UNHANDLED", "INF ERROR", "Cannot find",
              "No umpire", "No line judges", "No ball boys", "NOT LOADED", "ERROR", "E_R"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad << " in:\n" << log;

        EXPECT_NE(gc_Court.m_World, nullptr);
        EXPECT_GT(gc_Court.m_SectorCounter, 8);
        EXPECT_NE(gc_Court.m_LinesModel, nullptr);
        EXPECT_GE(gc_Court.GetNumLights(), 1);
        EXPECT_LE(gc_Court.GetNumLights(), 2);
        EXPECT_NE(gc_Court.m_AmbientLight, nullptr);
        // The models the game finds by name: the net's posts, the trophy.
        EXPECT_NE(gc_Clumps.FindClump("NETPOSTS.DFF"), nullptr);
        EXPECT_NE(gc_Clumps.FindClump("SLVCUP.DFF"), nullptr);
        // The camera script's start view, which the match starts in.
        EXPECT_NE(gc_Camera.FindView(gc_Court.m_StartCamera), nullptr) << gc_Court.m_StartCamera;
        // The walls the ball stops at lie round the whole court.
        EXPECT_GT(gc_Court.m_ArenaWidth / 2.0f, 5.5325f + 3.3f);
        EXPECT_GT(gc_Court.m_ArenaLength / 2.0f, 18.8f);

        const bool practice = folder.m_Name == camscript::PRACTICE_ARENA;
        if (!practice)
        {
            const size_t row = static_cast<size_t>(
                std::find(APP_COURT_NAMES, APP_COURT_NAMES + APP_NUM_COURTS, folder.m_Name) -
                APP_COURT_NAMES);
            EXPECT_EQ(gc_Court.m_SurfaceKind, TABLE_SURFACES[row]);
            EXPECT_NE(gc_Court.GetUmpire(), nullptr);
            EXPECT_NE(gc_Court.GetLineJudge(0), nullptr);
            EXPECT_GT(gc_Court.m_NumCrowdGroups, 0);
            EXPECT_EQ(gc_Court.m_NumCrowdTextures, 4 * gc_Court.m_NumCrowdGroups);
            EXPECT_LE(gc_Court.m_NumFlags, 1);
            EXPECT_GT(gc_Court.m_NumCameraFlashes, 0);
        }
        if (gc_Court.m_ScoreboardOn)
        {
            ASSERT_NE(gc_Court.m_Scoreboard, nullptr);
            EXPECT_GE(gc_Court.m_Scoreboard->GetAnimCount(), 4);
        }
        gc_Court.Destroy();
        TakeLog();
    }
}

// The models the application loads beside the arenas' (the racket and its
// shadow, the markers, the power bars, the ball, the net's posts) read with
// no kit complaint either: a model whose materials share vertices is read
// with an error line.
TEST_F(DataArenasTest, TheApplicationsModelsReadWithoutAComplaint)
{
    for (const char* name : {"NEWRACK1.DFF", "SHADRAK.DFF", "PIND_1.DFF", "PIND_2.DFF", "PIND_3.DFF",
                             "PIND_4.DFF", "ballm.dff", "NETPOSTS.DFF", "power1p.dff", "power2p.dff",
                             "power3p.dff", "power4p.dff", "powercom.dff", "powercy2.dff", "powercyl.dff"})
    {
        SCOPED_TRACE(name);
        const std::string path = std::string("MODELS\\") + name;
        RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path.c_str());
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr));
        RpClump* clump = RpClumpStreamRead(stream);
        RwStreamClose(stream, nullptr);
        ASSERT_NE(clump, nullptr);
        RpClumpDestroy(clump);
        const std::string log = TakeLog();
        EXPECT_EQ(log.find("E_R"), std::string::npos) << log;
    }
}

TEST_F(DataArenasTest, TheCourtScriptsTogetherUseEveryCommandTheCourtCarriesOut)
{
    std::map<int32_t, int32_t> uses;
    std::map<std::string, int32_t> surfaces;
    int32_t twoLights = 0;
    for (const ArenaFolder& folder : ArenaFolders())
    {
        SCOPED_TRACE(FolderName(folder));
        CKeywordReader reader;
        ASSERT_TRUE(reader.Load(("ARENAS\\" + FolderName(folder) + "\\COURT.INF").c_str()));
        const std::vector<int32_t> ids = reader.Ids();
        // Every line is a command of the table: the reader logs none unknown.
        EXPECT_EQ(m_Trace.Take().find("UNKNOWN"), std::string::npos);
        for (const int32_t id : ids)
            ++uses[id];
        const auto lights = std::count(ids.begin(), ids.end(), static_cast<int32_t>(ECourtKeyword::Direct)) +
                            std::count(ids.begin(), ids.end(), static_cast<int32_t>(ECourtKeyword::Spot));
        twoLights += lights == 2 ? 1 : 0;
    }
    // The commands that only log "UNHANDLED INF COMMAND" or "NOT
    // IMPLEMENTED" are the ones left out.
    std::set<int32_t> unhandled;
    for (const ECourtKeyword id :
         {ECourtKeyword::StartCamera, ECourtKeyword::LoadCrowdAnim, ECourtKeyword::CrowdConfig,
          ECourtKeyword::CrowdPos, ECourtKeyword::CameraSpline, ECourtKeyword::CrowdDff,
          ECourtKeyword::BallScale, ECourtKeyword::DefaultSplit1, ECourtKeyword::DefaultSplit2,
          ECourtKeyword::DefaultSplit3, ECourtKeyword::DefaultSplit4, ECourtKeyword::DefaultCine,
          ECourtKeyword::TexDictionary, ECourtKeyword::TextureWithMask, ECourtKeyword::Texture})
        unhandled.insert(static_cast<int32_t>(id));
    for (const CInfCommand* row = COURT_KEYWORDS; row->m_Id != INF_END_OF_TABLE; ++row)
    {
        if (unhandled.count(row->m_Id) == 0)
            EXPECT_GT(uses[row->m_Id], 0) << row->m_Keyword;
        else
            EXPECT_EQ(uses[row->m_Id], 0) << row->m_Keyword;
    }
    EXPECT_GT(twoLights, 0) << "an arena lit twice";
}

TEST_F(DataArenasTest, EachSurfaceServesTwoCourtsAtLeast)
{
    std::map<int32_t, int32_t> courts;
    for (int32_t row = 0; row < APP_NUM_COURTS; ++row)
    {
        GetTennisApp()->m_Singles = true;
        ASSERT_TRUE(gc_Court.Load(APP_COURT_NAMES[row], 1));
        ++courts[gc_Court.m_SurfaceKind];
        gc_Court.Destroy();
    }
    for (const int32_t surface : {SURFACE_CLAY, SURFACE_GRASS, SURFACE_CONCRETE, SURFACE_CARPET})
        EXPECT_GE(courts[surface], 2) << surface;
}

// Triangles of the world's sectors and of the models the render list draws.
int32_t DrawnTriangles()
{
    int32_t triangles = 0;
    RpWorldForAllWorldSectors(
        gc_Court.m_World,
        [](RpWorldSector* sector, void* count) -> RpWorldSector*
        {
            *static_cast<int32_t*>(count) += sector->numPolygons;
            return sector;
        },
        &triangles);
    for (int32_t i = 0; i < gc_Court.m_NumRenderEntries; ++i)
    {
        const CourtRenderEntry& entry = gc_Court.m_RenderList[i];
        if (entry.m_Type != ECourtRender::Model || entry.m_Index < 0)
            continue;
        RpClumpForAllAtomics(
            gc_Court.m_Models[entry.m_Index],
            [](RpAtomic* atomic, void* count) -> RpAtomic*
            {
                *static_cast<int32_t*>(count) += RpGeometryGetNumTriangles(RpAtomicGetGeometry(atomic));
                return atomic;
            },
            &triangles);
    }
    return triangles;
}

TEST_F(DataArenasTest, EveryArenaDrawsFewerThanFifteenThousandTriangles)
{
    // The whole world and every drawn model: more than any one view sees.
    for (const ArenaFolder& folder : ArenaFolders())
    {
        SCOPED_TRACE(FolderName(folder));
        GetTennisApp()->m_Singles = folder.m_Singles;
        ASSERT_TRUE(gc_Court.Load(folder.m_Name.c_str(), folder.m_Singles ? 1 : 0));
        EXPECT_LT(DrawnTriangles(), 15000);
        gc_Court.Destroy();
    }
}

} // namespace
