// The sample arenas' camera scripts read by the game's loader from the main
// archive: clean loads, the views the match, the replays, the pause page and
// the cut-scenes ask for, and the coverage of the test arena.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "assets/camera_keywords.h"
#include "assets/court_names.h"
#include "camera/camera.h"
#include "camera/camera_services.h"
#include "tests/data/data_engine_fixture.h"
#include "tools/camscript/camscript_arenas.h"

namespace
{

// The game's services, keeping what the script hands to the court and the
// cut-scenes.
class CRecordingServices : public CCameraServices
{
public:
    // The name is copied into a string of its own, so the test can still look the view up after
    // the load, whatever becomes of the caller's buffer. A later call replaces it.
    void SetStartCamera(const char* name) override { m_StartCamera = name; }
    void SetNumCineCameras(int32_t count) override { m_NumCineCameras = count; }

    std::string m_StartCamera;
    int32_t m_NumCineCameras = 0;
};

// Every arena folder of the sample data.
std::vector<std::string> ArenaFolders()
{
    std::vector<std::string> folders;
    std::vector<std::string> arenas(APP_COURT_NAMES, APP_COURT_NAMES + APP_NUM_COURTS);
    arenas.push_back(camscript::PRACTICE_ARENA);
    for (const std::string& arena : arenas)
    {
        folders.push_back(arena);
        // Each court, and the practice arena after them, gives two folders: a court "X" yields "X"
        // and "X.DBL". The test arena is added once below, without a ".DBL" twin, so the list
        // holds 2 * (APP_NUM_COURTS + 1) + 1 folders.
        folders.push_back(arena + ".DBL");
    }
    folders.push_back(camscript::TEST_ARENA);
    return folders;
}

// Puts a recording object in place of the camera services over the archive that the base fixture
// opens, so that a script loaded through m_Camera leaves its start view and cut-scene count in
// m_Services. Set-up goes base first, and tear-down runs the other way round.
class DataCameraTest : public DataEngineTest
{
protected:
    void SetUp() override
    {
        DataEngineTest::SetUp();
        SetCameraServices(&m_Services);
    }
    void TearDown() override
    {
        // The fixture's members outlive TearDown, so the views are dropped here, while the engine
        // and its file system are still up. The services pointer is taken back next, because it
        // points into this fixture.
        m_Camera.ClearViews();
        SetCameraServices(nullptr);
        DataEngineTest::TearDown();
    }

    CRecordingServices m_Services;
    CCamera m_Camera;
    CCapturedTrace m_Trace;
};

TEST_F(DataCameraTest, EveryArenaScriptLoadsCleanWithTheViewsTheGameAsksFor)
{
    for (const std::string& folder : ArenaFolders())
    {
        SCOPED_TRACE(folder);
        // Assigning a fresh value resets the recorder in place: the registered pointer stays good,
        // and a start view or count left by the previous folder cannot pass for this one's.
        m_Services = CRecordingServices();
        // Taking the log empties it, so the text taken after the load holds only what this
        // folder's script caused.
        m_Trace.Take();
        ASSERT_TRUE(m_Camera.LoadScript(("ARENAS\\" + folder + "\\CAMERA.INF").c_str()));
        const std::string log = m_Trace.Take();
        for (const char* bad : {"NOT IN CAMERA BLOCK", "UNHANDLED INF COMMAND", "Failed to load spline",
                                "No free camera spline slots", "longer than", "too long"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad;
        EXPECT_GE(m_Camera.GetSplineCount(), 2);
        EXPECT_EQ(m_Services.m_NumCineCameras, 2);

        for (const char* name :
             {"CINEMATIC1", "CINEMATIC2", "WINNINGCAM", "SCORECAM", "UMPIRECAM", "PAUSECAM", "Replay Cam"})
            EXPECT_NE(m_Camera.FindView(name), nullptr) << name;
        for (const char* name : {"CINEMATIC1", "CINEMATIC2"})
        {
            // The check by name above goes on after a failure, so the view is looked up again and
            // asserted before it is dereferenced.
            const CCameraBlock* view = m_Camera.FindView(name);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->m_PositionSource, CAMSRC_FIXED) << name;
        }

        // The start view exists, and the camera button's NEXT ring leads
        // back to it.
        const CCameraBlock* start = m_Camera.FindView(m_Services.m_StartCamera.c_str());
        ASSERT_NE(start, nullptr) << m_Services.m_StartCamera;
        EXPECT_EQ(start->m_Mode, CAMMODE_PLAYER);
        const CCameraBlock* view = start;
        std::set<const CCameraBlock*> seen;
        // The body runs before the test because view equals start at the outset. With A to B to A,
        // seen grows to two and the walk ends on A; a lone view that names itself as NEXT ends
        // after one pass.
        do
        {
            EXPECT_TRUE(seen.insert(view).second) << "NEXT loops before the start: " << view->GetName();
            const CCameraBlock* next = m_Camera.FindView(view->m_NextName);
            ASSERT_NE(next, nullptr) << view->GetName() << " NEXT " << view->m_NextName;
            EXPECT_EQ(next->m_Mode, CAMMODE_PLAYER) << view->m_NextName;
            view = next;
        } while (view != start && seen.size() < 64);

        for (const CCameraBlock* v = m_Camera.GetFirstView(); v; v = v->m_NextView.get())
        {
            // A view may have no name, and a std::string must not be built from null.
            const std::string name = v->GetName() ? v->GetName() : "(none)";
            // The broadcast framings take their own field of view; every
            // other view must give one that takes time to change.
            if (v->m_PositionSource != CAMSRC_DEFAULT1 && v->m_PositionSource != CAMSRC_DEFAULT2)
            {
                EXPECT_GT(v->m_FOVTime, 0.0f) << name;
                EXPECT_GT(v->m_FOVFrom, 0.0f) << name;
            }
            if (v->m_PositionSource == CAMSRC_SPLINE)
            {
                EXPECT_NE(v->m_PositionSpline, nullptr) << name;
            }
            if (v->m_TargetSource == CAMSRC_SPLINE)
            {
                EXPECT_NE(v->m_DestinationSpline, nullptr) << name;
            }
            // What hides officials or models is undone every frame.
            for (const ECameraEvent list : {ECameraEvent::Enter, ECameraEvent::Exit, ECameraEvent::Render})
            {
                // A view without commands for an event may return null here, in which case the
                // loop below does nothing.
                const CCameraEventList* commands = v->GetEventList(list);
                for (const CCameraEventCommand* c = commands ? commands->GetFirst() : nullptr; c;
                     c = c->m_Next.get())
                {
                    EXPECT_TRUE(c->m_Id != CAM_DISABLELINEJUDGES && c->m_Id != CAM_DISABLEBALLBOY &&
                                c->m_Id != CAM_DISABLEDFF)
                        << name << " " << CameraCommandKeyword(c->m_Id);
                }
            }
        }
    }
}

// The words of a script, looked up in the command table.
class CWordReader : public CInfFile
{
public:
    // Every word up to the end of the file is compared, arguments and names included, since the
    // script's structure is not parsed. The match is exact and case-sensitive, and the loop ends
    // because GetToken moves m_Position on.
    std::set<int32_t> CommandIds()
    {
        std::set<int32_t> ids;
        char word[INF_TOKEN_SIZE];
        while (m_Position < m_Length)
        {
            GetToken(word);
            for (const CInfCommand* row = CAMERA_COMMANDS; row->m_Id != INF_END_OF_TABLE; ++row)
            {
                if (strcmp(row->m_Keyword, word) == 0)
                    ids.insert(row->m_Id);
            }
        }
        return ids;
    }
};

TEST_F(DataCameraTest, TheTestArenaUsesEveryCommand)
{
    CWordReader reader;
    ASSERT_TRUE(reader.Load("ARENAS\\CAMTEST\\CAMERA.INF"));
    const std::set<int32_t> ids = reader.CommandIds();
    for (int32_t id = 0; id <= CAM_LAST_COMMAND; ++id)
    {
        // Numbers without a keyword are gaps that must not turn up, and CAM_TYPE must be absent
        // although it is left out of the wanted ones by name. A set counts an id as 0 or 1,
        // however often the script uses it.
        const bool wanted = id != CAM_TYPE && CameraCommandKeyword(id) != nullptr;
        EXPECT_EQ(ids.count(id), wanted ? 1u : 0u) << id;
    }

    // Every view kind and event list is there.
    ASSERT_TRUE(m_Camera.LoadScript("ARENAS\\CAMTEST\\CAMERA.INF"));
    std::set<int32_t> positions;
    std::set<int32_t> targets;
    std::set<int32_t> modes;
    std::set<int32_t> events;
    int32_t lists = 0;
    for (const CCameraBlock* v = m_Camera.GetFirstView(); v; v = v->m_NextView.get())
    {
        positions.insert(v->m_PositionSource);
        targets.insert(v->m_TargetSource);
        modes.insert(v->m_Mode);
        for (const ECameraEvent list :
             {ECameraEvent::Enter, ECameraEvent::Exit, ECameraEvent::Render, ECameraEvent::Process})
        {
            const CCameraEventList* commands = v->GetEventList(list);
            // Each kind of list found sets the bit of its enum value. The four together must give
            // 1 + 2 + 4 + 8 = 15, so one missing kind shows in the sum: without the list of value
            // 2 it would be 11.
            lists |= commands ? 1 << static_cast<int32_t>(list) : 0;
            for (const CCameraEventCommand* c = commands ? commands->GetFirst() : nullptr; c;
                 c = c->m_Next.get())
                events.insert(c->m_Id);
        }
    }
    EXPECT_EQ(lists, 15);
    // Distinct commands over all four lists, not their uses: a repeated command adds nothing,
    // while a new kind of event command in the test arena changes this number.
    EXPECT_EQ(events.size(), 25u);
    // The sets must be equal, so a mode beyond these four fails as surely as a missing one.
    EXPECT_EQ(modes,
              (std::set<int32_t>{CAMMODE_PLAYER, CAMMODE_REPLAY, CAMMODE_POINTOVER, CAMMODE_SPLITCAM1}));
    for (int32_t source = CAMSRC_FIXED; source <= CAMSRC_CINEMATICWINNER; ++source)
    {
        // These sources are not demanded, but neither are they forbidden.
        if (source == CAMSRC_OBJECT || source == CAMSRC_DEFAULTCINE || source == 27)
            continue;
        EXPECT_EQ(positions.count(source), 1u) << "position " << source;
    }
    for (const int32_t source :
         {CAMSRC_FIXED, CAMSRC_SPLINE, CAMSRC_BALL, CAMSRC_ACTIVEPLAYER, CAMSRC_SERVINGPLAYER,
          CAMSRC_WINNINGPLAYER, CAMSRC_LOOSINGPLAYER, CAMSRC_PLAYER1, CAMSRC_PLAYER2, CAMSRC_PLAYER3,
          CAMSRC_PLAYER4, CAMSRC_UMPIRE, CAMSRC_TEAM1, CAMSRC_TEAM2, CAMSRC_WINNINGTEAM, CAMSRC_LOSINGTEAM})
        EXPECT_EQ(targets.count(source), 1u) << "target " << source;
}

} // namespace
