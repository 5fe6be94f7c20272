#include "tools/camscript/camscript_arenas.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include "assets/camera_keywords.h"
#include "tools/camscript/camera_script_writer.h"

namespace camscript
{

namespace
{
using Args = std::vector<Arg>;

struct SplineSource
{
    const char* m_Name;
    bool m_Closed;
    std::vector<RwV3d> m_Points;
};

// A closed circuit of the arena, high above the stands: 8 points 28 m from
// the court's centre, 9 m up, starting behind end 0.
std::vector<RwV3d> DefaultOrbit()
{
    constexpr int POINTS = 8;
    constexpr double RADIUS = 28.0;
    constexpr double HEIGHT = 9.0;
    std::vector<RwV3d> points;
    for (int i = 0; i < POINTS; ++i)
    {
        const double angle = i * 2.0 * std::numbers::pi / POINTS;
        points.push_back({static_cast<float>(RADIUS * std::sin(angle)), static_cast<float>(HEIGHT),
                          static_cast<float>(RADIUS * std::cos(angle))});
    }
    return points;
}

// CAMTEST's dolly towards the court along its axis.
SplineSource DollySpline()
{
    return {
        "DOLLY", false, {{0.0f, 3.0f, 30.0f}, {0.0f, 3.5f, 22.0f}, {0.0f, 4.0f, 14.0f}, {0.0f, 4.5f, 6.0f}}};
}

// Seconds of a spline run, as the scripts give it (fiftieths).
constexpr double ORBIT_LENGTH = 1500.0; // 30 s round the arena
constexpr double FLYBY_LENGTH = 400.0;  // 8 s
constexpr double INTRO_LENGTH = 450.0;  // 9 s

void Open(ScriptWriter& w, const std::string& name, int32_t mode, int32_t sourceKeyword)
{
    w.Blank();
    w.Command(CAM_CAMERA);
    w.Command(CAM_NAME, {name});
    w.Command(CAM_MODE, {CameraCodeWord(CAMERA_MODE_WORDS, mode)});
    w.Command(sourceKeyword);
}

// Where a view stands, what it looks at and its field of view: the lines
// most views begin with.
void Aim(ScriptWriter& w, const Args& position, const Args& destination, const Args& fov)
{
    w.Command(CAM_POSITION, position);
    w.Command(CAM_DESTPOSITION, destination);
    w.Command(CAM_FOV, fov);
}

// A list of commands without arguments or with one word.
void List(ScriptWriter& w, int32_t list, const std::vector<Args>& commands, const std::vector<int32_t>& ids)
{
    w.Command(list);
    for (size_t i = 0; i < ids.size(); ++i)
        w.Command(ids[i], commands[i]);
    w.Command(CAM_END);
}

// What every match view does on entry and each frame: the players and the
// score display come back (a popped view's ONEXIT does not run), the replay
// marker goes, and the line judges at the camera's end stand.
void GameViewLists(ScriptWriter& w)
{
    List(w, CAM_ONENTER, {{}, {}, {}}, {CAM_SHOWPLAYERS, CAM_SHOWOVERLAYS, CAM_HIDEREPLAYICON});
    List(w, CAM_ONPROCESS, {{"SIDE"}}, {CAM_ENABLELINEJUDGES});
}

// The player views of a match court, the camera button's ring from the
// start view back to it.
struct Framing
{
    double m_Wide; // field-of-view factor: doubles frame a wider court
};

void WriteSplines(ScriptWriter& w, bool test, bool intro)
{
    w.Command(CAM_SPLINE, {"ORBIT"});
    w.Command(CAM_SPLINE, {"FLYBY"});
    if (test)
        w.Command(CAM_SPLINE, {"DOLLY"});
    if (intro)
        w.Command(CAM_SPLINE, {"INTRO"});
}

Args Point(const RwV3d& p)
{
    return {p.x, p.y, p.z};
}

void TelevisionViews(ScriptWriter& w, const Framing& f, const std::string& last, const ArenaCameras& cameras)
{
    Open(w, "TVCAM", CAMMODE_PLAYER, CAM_DEFAULT1);
    w.Command(CAM_POSITION, {0, 0, 0});
    w.Command(CAM_NEXT, {"LOWCAM"});
    GameViewLists(w);
    w.Command(CAM_END);

    Open(w, "LOWCAM", CAMMODE_PLAYER, CAM_DEFAULT2);
    w.Command(CAM_POSITION, {0, 0, 0});
    w.Command(CAM_PREVIOUS, {"TVCAM"});
    w.Command(CAM_NEXT, {"HIGHCAM"});
    GameViewLists(w);
    w.Command(CAM_END);

    Open(w, "HIGHCAM", CAMMODE_PLAYER, CAM_DEFAULT3);
    Aim(w, Point(cameras.m_HighCam), Point(cameras.m_HighCamAt), {0.3 * f.m_Wide, 0.3 * f.m_Wide, 1});
    w.Command(CAM_PREVIOUS, {"LOWCAM"});
    w.Command(CAM_NEXT, {"BALLCAM"});
    GameViewLists(w);
    w.Command(CAM_END);

    Open(w, "BALLCAM", CAMMODE_PLAYER, CAM_FIXEDOBJECT);
    Aim(w, Point(cameras.m_BallCam), {w.Object(CAMSRC_BALL)}, {0.36 * f.m_Wide, 0.36 * f.m_Wide, 1});
    w.Command(CAM_PREVIOUS, {"HIGHCAM"});
    w.Command(CAM_NEXT, {last});
    GameViewLists(w);
    w.Command(CAM_END);
}

void PracticeView(ScriptWriter& w, const Framing& f)
{
    Open(w, "PRACCAM", CAMMODE_PLAYER, CAM_DEFAULTPRAC);
    w.Command(CAM_POSITION, {0, 0, 0});
    w.Command(CAM_FOV, {0.34 * f.m_Wide, 0.34 * f.m_Wide, 1});
    w.Command(CAM_NEXT, {"TVCAM"});
    GameViewLists(w);
    w.Command(CAM_END);
}

// The flight over the arena a match starts with, ending in the broadcast
// view; leaving it (at its end, or on a skip) starts the first point.
void IntroView(ScriptWriter& w)
{
    w.Blank();
    w.Command(CAM_CAMERA);
    w.Command(CAM_NAME, {"INTRO1"});
    w.Command(CAM_MODE, {"INTRO"});
    w.Command(CAM_SPLINEFIXED);
    Aim(w, {ScriptWriter::SplineRef("INTRO"), INTRO_LENGTH}, {0, 0.5, 0}, {0.5, 0.3, 450});
    w.Command(CAM_SWITCH, {"POSSPLINEEND", "TVCAM"});
    List(w, CAM_ONENTER, {{}, {}}, {CAM_HIDEOVERLAYS, CAM_HIDEREPLAYICON});
    List(w, CAM_ONEXIT, {{}}, {CAM_SKIPTOGAME});
    w.Command(CAM_END);
}

// The views of the pause page, the replays and the cut-scenes.
void SceneViews(ScriptWriter& w, const Framing& f, const ArenaCameras& cameras)
{
    Open(w, "PAUSECAM", CAMMODE_REPLAY, CAM_SPLINEFIXED);
    Aim(w, {ScriptWriter::SplineRef("ORBIT"), ORBIT_LENGTH}, {0, 0.5, 0}, {0.55, 0.55, 1});
    w.Command(CAM_END);

    for (int side = 0; side < 2; ++side)
    {
        Open(w, side == 0 ? "CINEMATIC1" : "CINEMATIC2", CAMMODE_REPLAY, CAM_FIXEDOBJECT);
        Aim(w, {side == 0 ? 4 : -4, 2.5, side == 0 ? 14 : -14},
            {w.Object(side == 0 ? CAMSRC_PLAYER1 : CAMSRC_PLAYER2)}, {0.35, 0.25, 250});
        w.Command(CAM_CLIP, {0.25, 100});
        List(w, CAM_ONENTER, {{}}, {CAM_HIDEOVERLAYS});
        w.Command(CAM_END);
    }

    Open(w, "WINNINGCAM", CAMMODE_REPLAY, CAM_FIXEDOBJECT);
    Aim(w, {0, 4.5, 8}, {w.Object(CAMSRC_WINNINGTEAM)}, {0.3, 0.3, 1});
    List(w, CAM_ONENTER, {{}}, {CAM_HIDEOVERLAYS});
    w.Command(CAM_END);

    Open(w, "SCORECAM", CAMMODE_REPLAY, CAM_SPLINEFIXED);
    Aim(w, {ScriptWriter::SplineRef("FLYBY"), FLYBY_LENGTH}, {0, 1, 0},
        {0.4 * f.m_Wide, 0.3 * f.m_Wide, 240});
    List(w, CAM_ONENTER, {{}}, {CAM_HIDEOVERLAYS});
    w.Command(CAM_END);

    Open(w, "UMPIRECAM", CAMMODE_REPLAY, CAM_OBJECTFIXED);
    Aim(w, {w.Object(CAMSRC_UMPIRECHAIR)}, {0, 1, 0}, {0.42 * f.m_Wide, 0.42 * f.m_Wide, 1});
    List(w, CAM_ONENTER, {{}}, {CAM_HIDEOVERLAYS});
    w.Command(CAM_END);

    Open(w, "Replay Cam", CAMMODE_REPLAY, CAM_FIXEDOBJECT);
    Aim(w, Point(cameras.m_ReplayCam), {w.Object(CAMSRC_BALL)}, {0.2, 0.2, 1});
    w.Command(CAM_CLIP, {1, 64});
    List(w, CAM_ONENTER, {{}}, {CAM_SHOWREPLAYICON});
    w.Command(CAM_END);
}

std::string Finish(const ScriptWriter& w, std::string* error)
{
    if (!w.Ok())
    {
        *error = w.Error();
        return {};
    }
    return w.Text();
}

// CAMTEST's views that look from one object at another: every object word
// once as the position and once as the look-at point.
struct ObjectPair
{
    const char* m_View;
    int32_t m_Position;
    int32_t m_Target;
};

constexpr ObjectPair OBJECT_PAIRS[] = {
    {"BALL_TO_PLAYER1", CAMSRC_BALL, CAMSRC_PLAYER1},
    {"ACTIVE_TO_BALL", CAMSRC_ACTIVEPLAYER, CAMSRC_BALL},
    {"SERVING_TO_PLAYER2", CAMSRC_SERVINGPLAYER, CAMSRC_PLAYER2},
    {"WINNING_TO_PLAYER3", CAMSRC_WINNINGPLAYER, CAMSRC_PLAYER3},
    {"LOOSING_TO_PLAYER4", CAMSRC_LOOSINGPLAYER, CAMSRC_PLAYER4},
    {"PLAYER1_TO_UMPIRE", CAMSRC_PLAYER1, CAMSRC_UMPIRE},
    {"PLAYER2_TO_TEAM1", CAMSRC_PLAYER2, CAMSRC_TEAM1},
    {"PLAYER3_TO_TEAM2", CAMSRC_PLAYER3, CAMSRC_TEAM2},
    {"PLAYER4_TO_WINNINGTEAM", CAMSRC_PLAYER4, CAMSRC_WINNINGTEAM},
    {"UMPIRE_TO_LOSINGTEAM", CAMSRC_UMPIRE, CAMSRC_LOSINGTEAM},
    {"CHAIR_TO_ACTIVE", CAMSRC_UMPIRECHAIR, CAMSRC_ACTIVEPLAYER},
    {"TEAM1_TO_SERVING", CAMSRC_TEAM1, CAMSRC_SERVINGPLAYER},
    {"TEAM2_TO_WINNING", CAMSRC_TEAM2, CAMSRC_WINNINGPLAYER},
    {"WINNINGTEAM_TO_LOOSING", CAMSRC_WINNINGTEAM, CAMSRC_LOOSINGPLAYER},
    {"LOSINGTEAM_TO_BALL", CAMSRC_LOSINGTEAM, CAMSRC_BALL},
    // The chair as a look-at word makes the camera stand at the chair.
    {"CHAIR_BY_LOOKING", CAMSRC_PLAYER2, CAMSRC_UMPIRECHAIR},
};

void TestViews(ScriptWriter& w)
{
    // The view a match starts in: the camera at (0, 5, 10) from the court
    // centre looking at the centre.
    Open(w, "FIXEDCAM", CAMMODE_PLAYER, CAM_FIXED);
    Aim(w, {0, 5, 10}, {0, 0, 0}, {0.4, 0.4, 1});
    w.Command(CAM_TRANSITION, {"CUT", 0});
    w.Command(CAM_PREVIOUS, {"BALLCAM"});
    w.Command(CAM_NEXT, {"TVCAM"});
    GameViewLists(w);
    w.Command(CAM_END);

    // One second of zoom, half a second of travel and look, then after 121
    // frames the start view; leaving it ends the point.
    Open(w, "ZOOMCAM", CAMMODE_POINTOVER, CAM_FIXED);
    Aim(w, {0, 6, 16}, {0, 0, 0}, {0.2, 0.4, 60});
    w.Command(CAM_DESTXYZ, {6, 3, 12, 30});
    w.Command(CAM_DESTAT, {-2, 1, -4, 30});
    w.Command(CAM_SWITCH, {120, "FIXEDCAM"});
    w.Command(CAM_END);

    // A spline of 100 fiftieths: two seconds, then the start view.
    Open(w, "DOLLYCAM", CAMMODE_REPLAY, CAM_SPLINEFIXED);
    Aim(w, {ScriptWriter::SplineRef("DOLLY"), 100}, {0, 0.5, 0}, {0.35, 0.35, 1});
    w.Command(CAM_SWITCH, {"POSSPLINEEND", "FIXEDCAM"});
    w.Command(CAM_END);

    Open(w, "PANCAM", CAMMODE_REPLAY, CAM_FIXEDSPLINE);
    Aim(w, {0, 12, 34}, {ScriptWriter::SplineRef("DOLLY"), 150}, {0.3, 0.3, 1});
    w.Command(CAM_SWITCH, {"DESTSPLINEEND", "FIXEDCAM"});
    w.Command(CAM_END);

    Open(w, "ORBITCAM", CAMMODE_REPLAY, CAM_DUALSPLINE);
    Aim(w, {ScriptWriter::SplineRef("ORBIT"), 600}, {ScriptWriter::SplineRef("DOLLY"), 600}, {0.4, 0.4, 1});
    w.Command(CAM_END);

    Open(w, "SPLINE_TO_BALL", CAMMODE_REPLAY, CAM_SPLINEOBJECT);
    Aim(w, {ScriptWriter::SplineRef("FLYBY"), FLYBY_LENGTH}, {w.Object(CAMSRC_BALL)}, {0.3, 0.3, 1});
    w.Command(CAM_END);

    Open(w, "PLAYER1_TO_SPLINE", CAMMODE_REPLAY, CAM_OBJECTSPLINE);
    Aim(w, {w.Object(CAMSRC_PLAYER1)}, {ScriptWriter::SplineRef("DOLLY"), 300}, {0.35, 0.35, 1});
    w.Command(CAM_END);

    for (const ObjectPair& pair : OBJECT_PAIRS)
    {
        Open(w, pair.m_View, CAMMODE_REPLAY, CAM_OBJECT);
        Aim(w, {w.Object(pair.m_Position)}, {w.Object(pair.m_Target)}, {0.4, 0.4, 1});
        w.Command(CAM_END);
    }

    // Looking along a direction rather than at a point.
    Open(w, "VECTORCAM", CAMMODE_REPLAY, CAM_FIXED);
    w.Command(CAM_POSITION, {0, 4, 14});
    w.Command(CAM_DESTVECTOR, {0, -0.3, -1});
    w.Command(CAM_FOV, {0.4, 0.4, 1});
    w.Command(CAM_END);

    // A clip plane across the court and a clip box.
    Open(w, "CLIPCAM", CAMMODE_REPLAY, CAM_FIXED);
    Aim(w, {0, 8, 24}, {0, 0, 0}, {0.4, 0.4, 1});
    w.Command(CAM_CLIP, {0.5, 120});
    w.Command(CAM_CLIPBSP, {-12});
    w.Command(CAM_CLIPBSPFS, {-20, 20, -30, 30});
    w.Command(CAM_END);

    // Fades out after five seconds.
    Open(w, "ENDCAM", CAMMODE_REPLAY, CAM_FIXED);
    Aim(w, {10, 6, 20}, {0, 0, 0}, {0.4, 0.4, 1});
    w.Command(CAM_ENDGAME, {300});
    w.Command(CAM_END);

    // The split-scene and cut-scene framings.
    const int32_t splits[4] = {CAM_DEFAULTSPLIT1, CAM_DEFAULTSPLIT2, CAM_DEFAULTSPLIT3, CAM_DEFAULTSPLIT4};
    for (int i = 0; i < 4; ++i)
    {
        Open(w, "SPLIT" + std::to_string(i + 1), CAMMODE_SPLITCAM1, splits[i]);
        w.Command(CAM_POSITION, {0, 0, 0});
        w.Command(CAM_FOV, {0.3, 0.3, 1});
        w.Command(CAM_END);
    }
    Open(w, "CINECAM", CAMMODE_REPLAY, CAM_DEFAULTCINE);
    w.Command(CAM_POSITION, {3, 2, 12});
    w.Command(CAM_DESTPOSITION);
    w.Command(CAM_FOV, {0.3, 0.3, 1});
    w.Command(CAM_END);
    Open(w, "WINNERCAM", CAMMODE_REPLAY, CAM_CINEMATICWINNER);
    w.Command(CAM_FOV, {0.25, 0.75, 250});
    w.Command(CAM_END);

    // Every event command, in the four lists, on the arena model TESTBOX.
    // What would open a menu page or end the point is in the list that
    // never runs.
    Open(w, "EVENTCAM", CAMMODE_REPLAY, CAM_FIXED);
    Aim(w, {8, 3, 18}, {6, 0.5, 14}, {0.4, 0.4, 1});
    List(w, CAM_ONENTER, {{"TESTBOX.DFF"}, {}, {}, {}, {}, {"BOTTOM"}, {"0"}, {"TESTBOX"}},
         {CAM_SHOWDFF, CAM_SHOWPLAYERCAPTIONS, CAM_HIDEPLAYERS, CAM_HIDEOVERLAYS, CAM_SHOWREPLAYICON,
          CAM_ENABLELINEJUDGES, CAM_ENABLEBALLBOY, CAM_ENABLEDFF});
    List(w, CAM_ONEXIT, {{"TESTBOX.DFF"}, {}, {}, {}, {}},
         {CAM_HIDEDFF, CAM_HIDEPLAYERCAPTIONS, CAM_SHOWPLAYERS, CAM_SHOWOVERLAYS, CAM_HIDEREPLAYICON});
    List(w, CAM_ONPROCESS,
         {{"TESTBOX.DFF", 0.5}, {"TESTBOX.DFF", 2}, {"TESTBOX.DFF", 1}, {"TOP"}, {"5"}, {"TESTBOX"}},
         {CAM_ROTATEDFFX, CAM_ROTATEDFFY, CAM_ROTATEDFFZ, CAM_DISABLELINEJUDGES, CAM_DISABLEBALLBOY,
          CAM_DISABLEDFF});
    List(w, CAM_ONRENDER,
         {{"TESTBOX.DFF", 1}, {"TESTBOX.DFF", 0.5}, {"TESTBOX.DFF", -1}, {"PCPAUSEMENU"}, {}, {}},
         {CAM_MOVEDFFX, CAM_MOVEDFFY, CAM_MOVEDFFZ, CAM_STARTMENUPAGE, CAM_ENDMENUPAGE, CAM_SKIPTOGAME});
    w.Command(CAM_END);
}

bool AddArena(const std::string& folder, const std::string& script, const std::vector<SplineSource>& splines,
              std::map<std::string, std::vector<uint8_t>>* files, std::string* error)
{
    if (script.empty())
        return false;
    const std::string prefix = "ARENAS\\" + folder + "\\";
    (*files)[prefix + CAMERA_SCRIPT_NAME] = std::vector<uint8_t>(script.begin(), script.end());
    for (const SplineSource& spline : splines)
    {
        std::vector<uint8_t> bytes;
        if (!SplineFileBytes(spline.m_Name, spline.m_Closed, spline.m_Points, &bytes, error))
            return false;
        (*files)[prefix + spline.m_Name + ".SPL"] = std::move(bytes);
    }
    return true;
}
} // namespace

ArenaCameras DefaultCameras(const std::string& arena, bool doubles)
{
    ArenaCameras cameras;
    cameras.m_Arena = arena;
    cameras.m_Doubles = doubles;
    cameras.m_Orbit = DefaultOrbit();
    cameras.m_Flyby = {{-26.0f, 14.0f, -30.0f}, {-30.0f, 10.0f, -14.0f}, {-28.0f, 7.0f, 0.0f},
                       {-24.0f, 5.0f, 12.0f},   {-16.0f, 4.0f, 22.0f},   {-6.0f, 3.5f, 28.0f}};
    return cameras;
}

std::string ArenaScript(const ArenaCameras& cameras, std::string* error)
{
    const bool practice = cameras.m_Arena == PRACTICE_ARENA;
    const bool intro = !cameras.m_Intro.empty();
    const Framing framing = {cameras.m_Doubles ? 1.12 : 1.0};
    ScriptWriter w;
    w.Comment("Cameras of the arena " + cameras.m_Arena + (cameras.m_Doubles ? ", doubles" : ", singles") +
              ". Made by arenamake through camscript.");
    WriteSplines(w, false, intro);
    w.Command(CAM_STARTCAMERA, {intro ? "INTRO1" : (practice ? "PRACCAM" : "TVCAM")});
    w.Command(CAM_NUMCINECAMERAS, {2});
    // The practice view comes first in the gym: leaving a scene goes back
    // to the first player view.
    if (practice)
        PracticeView(w, framing);
    TelevisionViews(w, framing, practice ? "PRACCAM" : "TVCAM", cameras);
    if (!practice)
        PracticeView(w, framing);
    if (intro)
        IntroView(w);
    SceneViews(w, framing, cameras);
    return Finish(w, error);
}

std::string TestArenaScript(std::string* error)
{
    ScriptWriter w;
    w.Comment("The camera test arena: every command of the camera scripts. Made by camscript.");
    w.Command(CAM_SPLINEDIRECTORY, {TEST_ARENA});
    WriteSplines(w, true, false);
    w.Command(CAM_STARTCAMERA, {"FIXEDCAM"});
    w.Command(CAM_NUMCINECAMERAS, {2});
    TestViews(w);
    const Framing framing = {1.0};
    const ArenaCameras cameras = DefaultCameras(TEST_ARENA, false);
    TelevisionViews(w, framing, "FIXEDCAM", cameras);
    PracticeView(w, framing);
    SceneViews(w, framing, cameras);
    return Finish(w, error);
}

bool ArenaFiles(const ArenaCameras& cameras, std::map<std::string, std::vector<uint8_t>>* files,
                std::string* error)
{
    const std::string script = ArenaScript(cameras, error);
    std::vector<SplineSource> splines = {{"ORBIT", true, cameras.m_Orbit}, {"FLYBY", false, cameras.m_Flyby}};
    if (!cameras.m_Intro.empty())
        splines.push_back({"INTRO", false, cameras.m_Intro});
    return AddArena(cameras.m_Arena + (cameras.m_Doubles ? ".DBL" : ""), script, splines, files, error);
}

bool TestArenaFiles(std::map<std::string, std::vector<uint8_t>>* files, std::string* error)
{
    const std::string script = TestArenaScript(error);
    const ArenaCameras cameras = DefaultCameras(TEST_ARENA, false);
    return AddArena(TEST_ARENA, script,
                    {{"ORBIT", true, cameras.m_Orbit}, {"FLYBY", false, cameras.m_Flyby}, DollySpline()},
                    files, error);
}

bool WriteFiles(const std::filesystem::path& root, const std::map<std::string, std::vector<uint8_t>>& files,
                std::string* error)
{
    for (const auto& [name, bytes] : files)
    {
        std::string relative = name;
        for (char& c : relative)
            c = c == '\\' ? '/' : c;
        const std::filesystem::path path = root / relative;
        std::error_code code;
        std::filesystem::create_directories(path.parent_path(), code);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (code || !out)
        {
            *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

} // namespace camscript
