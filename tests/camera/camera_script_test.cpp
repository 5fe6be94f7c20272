/*
 * Runs short camera scripts, written as text in the tests, through the camera's loader and checks
 * the views, event lists, splines and log lines that come out. Most tests pass a script, and where
 * needed spline files, to LoadText, then look a view up by name and compare its fields. A
 * successful load replaces the views and splines of the one before, so a test can load several
 * scripts in turn on one camera. Commands are read word by word, and a command that does not read
 * its arguments loses the rest of its line; many tests detect this by what follows on the same
 * line.
 */
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "assets/camera_keywords.h"
#include "tests/camera/camera_fixture.h"

namespace
{

// Four points at height 2, ten apart along z from 20 to -10. The tests here check which spline a
// view gets, not the shape of its path.
const std::vector<RwV3d> LINE = {{0, 2, 20}, {0, 2, 10}, {0, 2, 0}, {0, 2, -10}};

class CameraScriptTest : public CCameraTest
{
protected:
    // Names of the views in list order.
    std::vector<std::string> ViewNames()
    {
        std::vector<std::string> names;
        // The walk only borrows the views: m_NextView is an owning pointer, so the list must not
        // change while this runs. A view without a name becomes "(none)", since a std::string
        // cannot be built from null.
        for (const CCameraBlock* view = m_Camera->GetFirstView(); view; view = view->m_NextView.get())
            names.push_back(view->GetName() ? view->GetName() : "(none)");
        return names;
    }
};

// Pins both the size and the row order of the keyword table. The runs of ids add up to 14 + 24 + 1
// + 24 + 8 = 71 rows, so adding or moving a keyword means changing the expected order here too.
TEST(CameraKeywordsTest, TheTableHoldsItsSeventyOneKeywordsInTheLoadersOrder)
{
    int32_t count = 0;
    // The table is ended by a row with the id INF_END_OF_TABLE, which is not counted.
    for (const CInfCommand* row = CAMERA_COMMANDS; row->m_Id != INF_END_OF_TABLE; ++row)
        ++count;
    EXPECT_EQ(count, CAMERA_COMMAND_COUNT);
    // Ids 0 to 13, 15 to 38, 14, 41 to 64, 71, 72, 65 to 70.
    std::vector<int32_t> order;
    for (int32_t id = 0; id <= 13; ++id)
        order.push_back(id);
    for (int32_t id = 15; id <= 38; ++id)
        order.push_back(id);
    order.push_back(14);
    for (int32_t id = 41; id <= 64; ++id)
        order.push_back(id);
    order.insert(order.end(), {71, 72, 65, 66, 67, 68, 69, 70});
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(CAMERA_COMMANDS[i].m_Id, order[i]) << i;
    // Ids 39 and 40 have no row in the table; looking up such a gap gives null rather than a
    // neighbouring keyword.
    EXPECT_EQ(CameraCommandKeyword(39), nullptr);
    EXPECT_STREQ(CameraCommandKeyword(CAM_CLIPBSPFS), "CLIPBSPFS");
    int32_t events = 0;
    // Asks about the whole id range, the gaps included, so an id wrongly moved into or out of the
    // event group changes the sum.
    for (int32_t id = 0; id <= CAM_LAST_COMMAND; ++id)
        events += IsCameraEventCommand(id) ? 1 : 0;
    EXPECT_EQ(events, 25);
}

TEST_F(CameraScriptTest, ViewsAreMadeInFileOrder)
{
    // Both views stand on one line, which shows that a line break is not needed between commands.
    ASSERT_TRUE(LoadText("CAMERA NAME A END CAMERA NAME B END"));
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(CameraScriptTest, AnEventListsEndLeavesTheViewOpen)
{
    // The first END closes only the ONENTER list, so MODE POINTOVER still reaches view A. The
    // second END closes the view, and MODE REPLAY then finds none open: it is logged with label 1
    // and A keeps POINTOVER.
    ASSERT_TRUE(LoadText("CAMERA NAME A\nONENTER\nSHOWPLAYERS\nEND\nMODE POINTOVER\nEND\nMODE REPLAY\n"));
    CCameraBlock* a = View("A");
    EXPECT_EQ(a->m_Mode, CAMMODE_POINTOVER);
    ASSERT_NE(a->GetEventList(ECameraEvent::Enter), nullptr);
    EXPECT_EQ(a->GetEventList(ECameraEvent::Enter)->GetFirst()->m_Id, CAM_SHOWPLAYERS);
    EXPECT_NE(m_Trace.Take().find("NOT IN CAMERA BLOCK 1\n"), std::string::npos);
}

TEST_F(CameraScriptTest, PositionReadsItsArgumentsByTheSourceAlreadySet)
{
    // The first POSITION comes before a source keyword, so its numbers stay unread and NAME LOST
    // is skipped with the line. After FIXED, POSITION reads three numbers and the words behind
    // them are commands again, so the same view is renamed from A to KEPT.
    ASSERT_TRUE(LoadText("CAMERA NAME A\nPOSITION 1 2 3 NAME LOST\nFIXED\nPOSITION 4 5 6 NAME KEPT\nEND\n"));
    CCameraBlock* kept = View("KEPT");
    EXPECT_V3D_NEAR(kept->m_Position, (RwV3d{4, 5, 6}), 0.0f);
    // A fixed position is stored twice, as the current position and as the start position.
    EXPECT_V3D_NEAR(kept->m_StartPosition, (RwV3d{4, 5, 6}), 0.0f);

    // With no source keyword at all the numbers are dropped: the source stays unset and the
    // position stays at zero.
    ASSERT_TRUE(LoadText("CAMERA NAME A\nPOSITION 1 2 3\nEND\n"));
    EXPECT_EQ(View("A")->m_PositionSource, CAMSRC_UNSET);
    EXPECT_V3D_NEAR(View("A")->m_Position, (RwV3d{0, 0, 0}), 0.0f);
}

TEST_F(CameraScriptTest, SourceKeywordsSetBothSources)
{
    // The expected sources are plain numbers, so renumbering the source constants breaks this test
    // even if the code stays consistent. Among the first nine rows 0 is fixed, 1 is a spline and 2
    // is an object.
    struct Case
    {
        const char* keyword;
        int32_t position;
        int32_t target;
    };
    const Case cases[] = {
        {"FIXED", 0, 0},          {"FIXEDOBJECT", 0, 2},       {"OBJECTFIXED", 2, 0},
        {"OBJECT", 2, 2},         {"OBJECTSPLINE", 2, 1},      {"FIXEDSPLINE", 0, 1},
        {"SPLINEFIXED", 1, 0},    {"SPLINEOBJECT", 1, 2},      {"DUALSPLINE", 1, 1},
        {"DEFAULT1", 18, 18},     {"DEFAULT2", 19, 19},        {"DEFAULT3", 20, 20},
        {"DEFAULTPRAC", 21, 21},  {"CINEMATICWINNER", 28, 14}, {"DEFAULTSPLIT1", 22, 8},
        {"DEFAULTSPLIT2", 23, 9}, {"DEFAULTSPLIT3", 24, 14},   {"DEFAULTSPLIT4", 25, 15},
        {"DEFAULTCINE", 0, 26},
    };
    std::string text;
    // The keyword is written twice. In "CAMERA NAME FIXED FIXED END" the first FIXED is taken as
    // the view's name and only the second sets the sources.
    for (const Case& c : cases)
        text += std::string("CAMERA NAME ") + c.keyword + " " + c.keyword + " END\n";
    ASSERT_TRUE(LoadText(text));
    for (const Case& c : cases)
    {
        CCameraBlock* view = View(c.keyword);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->m_PositionSource, c.position) << c.keyword;
        EXPECT_EQ(view->m_TargetSource, c.target) << c.keyword;
    }
}

// Outside a view each view command logs its label (or nothing) and reads its
// arguments (or leaves them to be skipped with the rest of the line): a
// view opened later on the same line shows which.
TEST_F(CameraScriptTest, ViewCommandsOutsideAViewLogTheirLabelAndReadWhatTheyRead)
{
    // The expected outcome of one command given while no view is open.
    struct Case
    {
        // The command with its arguments, without a line break, so that more words can be put
        // behind it.
        const char* line;
        const char* logged; // null: no NOT IN CAMERA BLOCK line
        // True if the command takes its arguments, or has none, so that the next word on the line
        // is read as a command. False if the rest of the line is skipped.
        bool reads;
    };
    const Case cases[] = {
        {"NAME X", "NOT IN CAMERA BLOCK 1\n", true},
        {"MODE REPLAY", "NOT IN CAMERA BLOCK 1\n", true},
        {"POSITION 1 2 3", "NOT IN CAMERA BLOCK 16\n", false},
        {"DESTPOSITION 1 2 3", "NOT IN CAMERA BLOCK 17\n", false},
        {"TRANSITION CUT 5", "NOT IN CAMERA BLOCK\n", true},
        {"FOV 0.1 0.2 3", "NOT IN CAMERA BLOCK\n", true},
        {"CLIP 1 2", "NOT IN CAMERA BLOCK\n", true},
        {"DESTVECTOR 1 2 3", nullptr, false},
        {"DESTXYZ 1 2 3 4", nullptr, false},
        {"DESTAT 1 2 3 4", nullptr, false},
        {"CLIPBSP 3", nullptr, true},
        {"CLIPBSPFS 1 2 3 4", nullptr, true},
        {"SWITCH 5 V", nullptr, true},
        {"ENDGAME 5", nullptr, true},
        {"PREVIOUS V", nullptr, true},
        {"NEXT V", nullptr, true},
        {"ONENTER", nullptr, true},
        {"ONPROCESS", nullptr, true},
        {"FIXED", "NOT IN CAMERA BLOCK 2\n", true},
        {"FIXEDOBJECT", "NOT IN CAMERA BLOCK 3\n", true},
        {"CINEMATICWINNER", "NOT IN CAMERA BLOCK 3\n", true},
        {"OBJECTFIXED", "NOT IN CAMERA BLOCK 4\n", true},
        {"OBJECTSPLINE", "NOT IN CAMERA BLOCK 5\n", true},
        {"OBJECT", "NOT IN CAMERA BLOCK 6\n", true},
        {"FIXEDSPLINE", "NOT IN CAMERA BLOCK 7\n", true},
        {"SPLINEFIXED", "NOT IN CAMERA BLOCK 8\n", true},
        {"SPLINEOBJECT", "NOT IN CAMERA BLOCK 9\n", true},
        {"DUALSPLINE", "NOT IN CAMERA BLOCK 10\n", true},
        {"DEFAULT1", "NOT IN CAMERA BLOCK 11\n", true},
        {"DEFAULT2", "NOT IN CAMERA BLOCK 12\n", true},
        {"DEFAULTSPLIT1", "NOT IN CAMERA BLOCK 12a\n", true},
        {"DEFAULTSPLIT2", "NOT IN CAMERA BLOCK 12b\n", true},
        {"DEFAULTSPLIT3", "NOT IN CAMERA BLOCK 12c\n", true},
        {"DEFAULTSPLIT4", "NOT IN CAMERA BLOCK 12d\n", true},
        {"DEFAULTCINE", "NOT IN CAMERA BLOCK 12e\n", true},
        {"DEFAULT3", "NOT IN CAMERA BLOCK 13\n", true},
        {"DEFAULTPRAC", "NOT IN CAMERA BLOCK 13a\n", true},
        // Event commands outside a list are read and dropped, silently.
        {"SHOWDFF BOX", nullptr, true},
        {"ROTATEDFFY BOX 5", nullptr, true},
        {"ENABLEBALLBOY 3", nullptr, true},
        {"SHOWPLAYERS", nullptr, true},
        {"END", nullptr, true},
        // Not handled: logged with its id, the line skipped.
        {"TYPE 3", nullptr, false},
    };
    for (const Case& c : cases)
    {
        // Empties the log, so that the count below covers this case alone.
        m_Trace.Take();
        // For "CLIP 1 2" both numbers are read and CAMERA then opens SAME. For "DESTXYZ 1 2 3 4"
        // the line is skipped and SAME is lost with it. NEXTLINE must exist in both cases, since a
        // skip ends at the line break.
        ASSERT_TRUE(LoadText(std::string(c.line) + " CAMERA NAME SAME END\nCAMERA NAME NEXTLINE END\n"));
        const std::string log = m_Trace.Take();
        // Counts the message without its label, so a second line with another label would also
        // fail. The label is compared with its line break, which keeps "1" from matching "13" or
        // "16".
        EXPECT_EQ(CountOf(log, "NOT IN CAMERA BLOCK"), c.logged ? 1u : 0u) << c.line;
        if (c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.line;
        }
        EXPECT_EQ(m_Camera->FindView("SAME") != nullptr, c.reads) << c.line;
        EXPECT_NE(m_Camera->FindView("NEXTLINE"), nullptr) << c.line;
        // Nothing reached a view or a list.
        EXPECT_EQ(m_Camera->FindView("NEXTLINE")->GetEventList(ECameraEvent::Enter), nullptr) << c.line;
    }
    // The number in the message is the command's id, here 5 for TYPE, not its argument 3.
    ASSERT_TRUE(LoadText("TYPE 3\n"));
    EXPECT_NE(m_Trace.Take().find("UNHANDLED INF COMMAND 5\n"), std::string::npos);
}

TEST_F(CameraScriptTest, UnknownWordsSkipTheirLineSilently)
{
    // HELLO is no keyword, so the valid CAMERA command behind it is lost with the line. The line
    // starting with slashes gives no view either.
    ASSERT_TRUE(LoadText("HELLO CAMERA NAME LOST END\n// CAMERA NAME COMMENT END\nCAMERA NAME KEPT END\n"));
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"KEPT"}));
    EXPECT_EQ(m_Trace.Take().find("UNKNOWN"), std::string::npos);
}

TEST_F(CameraScriptTest, EventCommandsOutsideAListAreDropped)
{
    // View A is open but no list is, so SHOWPLAYERS and ROTATEDFFX are dropped. ROTATEDFFX must
    // still read BOX and 5, or ONEXIT on the same line would not be reached. The first END closes
    // the exit list and the second the view.
    ASSERT_TRUE(LoadText("CAMERA NAME A FIXED SHOWPLAYERS ROTATEDFFX BOX 5 ONEXIT HIDEPLAYERS END END\n"));
    CCameraBlock* a = View("A");
    EXPECT_EQ(a->GetEventList(ECameraEvent::Enter), nullptr);
    EXPECT_EQ(a->GetEventList(ECameraEvent::Process), nullptr);
    ASSERT_NE(a->GetEventList(ECameraEvent::Exit), nullptr);
    const CCameraEventCommand* first = a->GetEventList(ECameraEvent::Exit)->GetFirst();
    EXPECT_EQ(first->m_Id, CAM_HIDEPLAYERS);
    EXPECT_EQ(first->m_Next, nullptr);
}

TEST_F(CameraScriptTest, EventCommandsKeepTheirWordAndNumber)
{
    // The quotes around Box.dff are not part of the stored word. ENABLEBALLBOY keeps its 4 as the
    // text "4" and leaves the number at zero, while SHOWPLAYERS has no word and its text is null.
    ASSERT_TRUE(
        LoadText("CAMERA NAME A ONRENDER ROTATEDFFZ \"Box.dff\" -12.5 ENABLEBALLBOY 4 SHOWPLAYERS END\n"
                 "ONRENDER STARTMENUPAGE PCPAUSEMENU END END\n"));
    const CCameraEventCommand* c = View("A")->GetEventList(ECameraEvent::Render)->GetFirst();
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->m_Text.get(), "Box.dff");
    EXPECT_FLOAT_EQ(c->m_Value, -12.5f);
    c = c->m_Next.get();
    EXPECT_STREQ(c->m_Text.get(), "4");
    EXPECT_FLOAT_EQ(c->m_Value, 0.0f);
    c = c->m_Next.get();
    EXPECT_EQ(c->m_Text, nullptr);
    // Opening the list again appends to it.
    c = c->m_Next.get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_Id, CAM_STARTMENUPAGE);
}

TEST_F(CameraScriptTest, ViewCommandsFillTheirFields)
{
    // Set before the load because DEFAULTCINE's look-at source is drawn while the script is read.
    m_Services.m_Rand = 4;
    // The order of the commands matters: POSITION and DESTPOSITION come before DESTXYZ and DESTAT,
    // whose rates are worked out from the points already set.
    ASSERT_TRUE(LoadText("CAMERA NAME A MODE SPLITCAM1 FIXED POSITION 1 2 3 DESTPOSITION 4 5 6\n"
                         "TRANSITION WIPE 7 FOV 0.2 0.4 40 CLIP 0.5 90 CLIPBSP -3 CLIPBSPFS 1 2 3 4\n"
                         "DESTXYZ 5 2 3 10 DESTAT 4 5 -6 20 PREVIOUS P NEXT N ENDGAME 30 SWITCH 12 B END\n"
                         "CAMERA NAME V FIXED DESTVECTOR 0 -1 -2 MODE BOGUS END\n"
                         "CAMERA NAME C DEFAULTCINE DESTPOSITION END\n"
                         "CAMERA NAME U FIXEDOBJECT DESTPOSITION UMPIRECHAIR END\n"
                         "CAMERA NAME O OBJECT POSITION BOGUS DESTPOSITION PLAYER4 END\n"
                         "CAMERA NAME D DEFAULT3 POSITION 0 9 30 DESTPOSITION 0 1 2 END\n"));
    const CCameraBlock* a = View("A");
    EXPECT_EQ(a->m_Mode, CAMMODE_SPLITCAM1);
    EXPECT_V3D_NEAR(a->m_StartDestination, (RwV3d{4, 5, 6}), 0.0f);
    EXPECT_EQ(a->m_TransitionFlag, 1);
    EXPECT_FLOAT_EQ(a->m_TransitionTime, 7.0f);
    // The rate is the change divided by the time: FOV 0.2 0.4 40 gives (0.4 - 0.2) / 40 = 0.005.
    // Loading leaves the current FOV at zero.
    EXPECT_FLOAT_EQ(a->m_FOVRate, 0.2f / 40.0f);
    EXPECT_FLOAT_EQ(a->m_CurrentFOV, 0.0f);
    EXPECT_FLOAT_EQ(a->m_NearClip, 0.5f);
    EXPECT_FLOAT_EQ(a->m_FarClip, 90.0f);
    EXPECT_EQ(a->m_ClipPlaneOn, 1);
    EXPECT_FLOAT_EQ(a->m_ClipValue, -3.0f);
    EXPECT_EQ(a->m_ClipBoxOn, 1);
    EXPECT_FLOAT_EQ(a->m_ClipBox[2], 3.0f);
    EXPECT_EQ(a->m_PositionTransition, 1);
    // DESTXYZ 5 2 3 10 moves the position from 1 2 3 to 5 2 3 in 10 steps of time, so x changes at
    // 4 / 10 = 0.4 and the other axes stand still.
    EXPECT_V3D_NEAR(a->m_PositionRate, (RwV3d{0.4f, 0.0f, 0.0f}), 1e-6f);
    EXPECT_EQ(a->m_DestinationTransition, 1);
    // DESTAT 4 5 -6 20 starts from the look-at point 4 5 6, so z changes at -12 / 20 = -0.6.
    EXPECT_V3D_NEAR(a->m_DestinationRate, (RwV3d{0.0f, 0.0f, -0.6f}), 1e-6f);
    EXPECT_STREQ(a->m_PreviousName, "P");
    EXPECT_STREQ(a->m_NextName, "N");
    EXPECT_EQ(a->m_EndGameCount, 30);
    EXPECT_EQ(a->m_SwitchCondition, 12);
    EXPECT_STREQ(a->m_SwitchView, "B");

    const CCameraBlock* v = View("V");
    // DESTVECTOR stores its three numbers in the same field as a look-at point; this flag tells
    // that they are a direction.
    EXPECT_EQ(v->m_DestinationIsDirection, 1);
    EXPECT_V3D_NEAR(v->m_Destination, (RwV3d{0, -1, -2}), 0.0f);
    // A mode word that is not known does not fail the load; the view ends up in player mode.
    EXPECT_EQ(v->m_Mode, CAMMODE_PLAYER);
    // DEFAULTCINE's look-at source is drawn: 4 % 3 picks the second.
    EXPECT_EQ(View("C")->m_TargetSource, CAMSRC_TEAM2);
    // The umpire's chair is a place to stand.
    EXPECT_EQ(View("U")->m_PositionSource, CAMSRC_UMPIRECHAIR);
    // UMPIRECHAIR was given to DESTPOSITION but changed the position source, so the target is
    // still the object that FIXEDOBJECT chose.
    EXPECT_EQ(View("U")->m_TargetSource, CAMSRC_OBJECT);
    // An unknown word after POSITION leaves the source from OBJECT in place, whereas PLAYER4 after
    // DESTPOSITION replaces it.
    EXPECT_EQ(View("O")->m_PositionSource, CAMSRC_OBJECT);
    EXPECT_EQ(View("O")->m_TargetSource, CAMSRC_PLAYER4);
    // The DEFAULT3 source takes three numbers for each point, just as FIXED does.
    EXPECT_V3D_NEAR(View("D")->m_Position, (RwV3d{0, 9, 30}), 0.0f);
    EXPECT_V3D_NEAR(View("D")->m_Destination, (RwV3d{0, 1, 2}), 0.0f);
}

TEST_F(CameraScriptTest, SwitchAndEndGameNumbersSaturate)
{
    struct Case
    {
        const char* word;
        int32_t condition;
        int32_t endGame;
    };
    // Digits are read up to the first character that does not fit, so 12.9 gives 12 and ABC gives
    // 0. Values beyond 32 bits stop at the nearest limit instead of wrapping. The two SPLINEEND
    // words mean something to SWITCH only; ENDGAME reads them as 0.
    const Case cases[] = {
        {"120", 120, 120},
        {"POSSPLINEEND", CAMSWITCH_POSSPLINEEND, 0},
        {"DESTSPLINEEND", CAMSWITCH_DESTSPLINEEND, 0},
        {"ABC", 0, 0},
        {"-5", -5, -5},
        {"12.9", 12, 12},
        {"99999999999999", INT32_MAX, INT32_MAX},
        {"-99999999999999", INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(
            LoadText(std::string("CAMERA NAME A SWITCH ") + c.word + " B ENDGAME " + c.word + " END\n"));
        EXPECT_EQ(View("A")->m_SwitchCondition, c.condition) << c.word;
        EXPECT_EQ(View("A")->m_EndGameCount, c.endGame) << c.word;
    }
}

TEST_F(CameraScriptTest, ViewNamesLongerThanTheirFieldsAreLoggedAndCut)
{
    // Forty letters are more than the 31 that the next, previous and switch names can hold.
    const std::string name40(40, 'N');
    ASSERT_TRUE(LoadText("CAMERA NAME " + name40 + " NEXT " + name40 + " PREVIOUS " + name40 + " SWITCH 5 " +
                         name40 + " END\n"));
    // The view is still found under all forty letters: its own name is not cut, which is also why
    // the log below holds three messages and not four.
    const CCameraBlock* view = View(name40.c_str());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view->m_NextName), name40.substr(0, 31));
    EXPECT_EQ(std::string(view->m_PreviousName), name40.substr(0, 31));
    EXPECT_EQ(std::string(view->m_SwitchView), name40.substr(0, 31));
    EXPECT_EQ(CountOf(m_Trace.Take(), "longer than 31 characters"), 3u);
}

TEST_F(CameraScriptTest, SplinesAreNamedByABackslashAndFoundByThatWordOnly)
{
    // A slot name is a backslash and the file name without its extension, cut to eight characters
    // in total: LONGNAME1 becomes a backslash and LONGNAM. A script has to use that cut form, and
    // the word without the backslash finds no spline.
    ASSERT_TRUE(LoadText("SPLINE TVCAM\nSPLINE LONGNAME1\n"
                         "CAMERA NAME QUOTED SPLINEFIXED POSITION \"\\TVCAM\" 100 END\n"
                         "CAMERA NAME BARE SPLINEFIXED POSITION TVCAM 100 END\n"
                         "CAMERA NAME LONG FIXEDSPLINE DESTPOSITION \"\\LONGNAM\" 50 END\n",
                         {{"ARENAS\\TEST\\TVCAM.SPL", SplineFile(LINE, false)},
                          {"ARENAS\\TEST\\LONGNAME1.SPL", SplineFile(LINE, true)}}));
    ASSERT_EQ(m_Camera->GetSplineCount(), 2);
    EXPECT_STREQ(m_Camera->GetSplineName(0), "\\TVCAM");
    EXPECT_STREQ(m_Camera->GetSplineName(1), "\\LONGNAM");
    EXPECT_STREQ(m_Camera->GetSplineFolder(), "ARENAS\\TEST");
    EXPECT_EQ(View("QUOTED")->m_PositionSpline, m_Camera->GetSpline(0));
    // The number behind the spline's name is kept as the view's spline length.
    EXPECT_FLOAT_EQ(View("QUOTED")->m_PositionSplineLength, 100.0f);
    EXPECT_EQ(View("BARE")->m_PositionSpline, nullptr);
    EXPECT_EQ(View("LONG")->m_DestinationSpline, m_Camera->GetSpline(1));
}

TEST_F(CameraScriptTest, LoadSplineNamesTheSlotFromThePath)
{
    // The slot name runs from the last backslash, which is included, to the last dot. TV.CAM.SPL
    // has no folder, so its name has no backslash, and only its final extension is removed.
    OpenArchive({{"ARENAS\\X\\LONGNAME1.SPL", SplineFile(LINE, false)},
                 {"TV.CAM.SPL", SplineFile(LINE, false)},
                 {"A\\B.SPL", SplineFile(LINE, false)}});
    EXPECT_EQ(m_Camera->LoadSpline("ARENAS\\X\\LONGNAME1.SPL"), 0);
    EXPECT_EQ(m_Camera->LoadSpline("TV.CAM.SPL"), 1);
    EXPECT_EQ(m_Camera->LoadSpline("A\\B.SPL"), 2);
    EXPECT_STREQ(m_Camera->GetSplineName(0), "\\LONGNAM");
    EXPECT_STREQ(m_Camera->GetSplineName(1), "TV.CAM");
    EXPECT_STREQ(m_Camera->GetSplineName(2), "\\B");
    // A failed load returns -1 and uses up no slot, so the count below stays at 3.
    EXPECT_EQ(m_Camera->LoadSpline("ARENAS\\X\\MISSING.SPL"), -1);
    EXPECT_NE(m_Trace.Take().find("Failed to load spline ARENAS\\X\\MISSING.SPL\n"), std::string::npos);
    EXPECT_EQ(m_Camera->GetSplineCount(), 3);
}

TEST_F(CameraScriptTest, TheThirtyThirdSplineIsRefused)
{
    std::string text;
    std::map<std::string, std::vector<uint8_t>> files;
    // S0 to S31 fill the 32 slots and S32 is one too many. It is logged once, and the script as a
    // whole still loads.
    for (int i = 0; i < 33; ++i)
    {
        text += "SPLINE S" + std::to_string(i) + "\n";
        files["ARENAS\\TEST\\S" + std::to_string(i) + ".SPL"] = SplineFile(LINE, false);
    }
    ASSERT_TRUE(LoadText(text, files));
    EXPECT_EQ(m_Camera->GetSplineCount(), CAMERA_MAX_SPLINES);
    EXPECT_EQ(CountOf(m_Trace.Take(), "No free camera spline slots\n"), 1u);
}

TEST_F(CameraScriptTest, SplineFoldersComeFromThePathAndSplineDirectory)
{
    struct Case
    {
        const char* path;
        const char* folder;
    };
    // The folder is the path up to its last backslash, whatever the case of the file name. A path
    // without a backslash gives an empty folder.
    const Case cases[] = {
        {"ARENAS\\COURT\\CAMERA.INF", "ARENAS\\COURT"},
        {"ARENAS\\COURT\\camera.inf", "ARENAS\\COURT"},
        {"A\\B.INF", "A"},
        {"CAMERA.INF", ""},
    };
    for (const Case& c : cases)
    {
        const std::string text = "CAMERA NAME A END\n";
        OpenArchive({{c.path, std::vector<uint8_t>(text.begin(), text.end())}});
        // The path is passed in a writable copy, so that a loader cutting the string in place
        // would be noticed by the comparison at the end of the loop.
        char path[64];
        strcpy(path, c.path);
        ASSERT_TRUE(m_Camera->LoadScript(path)) << c.path;
        EXPECT_STREQ(m_Camera->GetSplineFolder(), c.folder) << c.path;
        // The caller's buffer is left as it was.
        EXPECT_STREQ(path, c.path);
    }
    // SPLINEDIRECTORY replaces the last folder of the script's path and keeps its parent, so
    // ARENAS\TEST becomes ARENAS\OTHER.
    ASSERT_TRUE(LoadText("SPLINEDIRECTORY OTHER\n"));
    EXPECT_STREQ(m_Camera->GetSplineFolder(), "ARENAS\\OTHER");
}

TEST_F(CameraScriptTest, AnOverflowingSplinePathIsRefused)
{
    const std::string folder(60, 'F');
    const std::string name(60, 'N');
    // The joined path would be 7 + 60 + 1 + 60 + 4 = 132 characters long. It is refused, and the
    // log names the bare word from the script, not the path.
    ASSERT_TRUE(LoadText("SPLINEDIRECTORY " + folder + "\nSPLINE " + name + "\n"));
    EXPECT_EQ(m_Camera->GetSplineCount(), 0);
    EXPECT_NE(m_Trace.Take().find("Failed to load spline " + name + "\n"), std::string::npos);

    // A script folder beyond the buffer leaves no spline folder.
    std::string deep = "ARENAS";
    // Nine folders of 15 letters, each with a backslash, make 6 + 9 * 16 = 150 characters before
    // the file name.
    for (int i = 0; i < 9; ++i)
        deep += "\\" + std::string(15, static_cast<char>('A' + i));
    const std::string text = "SPLINE A\n";
    OpenArchive({{deep + "\\CAMERA.INF", std::vector<uint8_t>(text.begin(), text.end())}});
    m_Trace.Take();
    // Losing the spline folder does not fail the script. The spline is then looked for with an
    // empty folder, which is why the logged path starts with a backslash.
    EXPECT_TRUE(m_Camera->LoadScript((deep + "\\CAMERA.INF").c_str()));
    EXPECT_STREQ(m_Camera->GetSplineFolder(), "");
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("is too long: no spline folder"), std::string::npos);
    EXPECT_NE(log.find("Failed to load spline \\A.SPL\n"), std::string::npos);
}

TEST_F(CameraScriptTest, AFileThatCannotBeLoadedKeepsTheViewsButNoCurrentOne)
{
    ASSERT_TRUE(
        LoadText("SPLINE A\nCAMERA NAME A FIXED POSITION 0 3 9 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n",
                 {{"ARENAS\\TEST\\A.SPL", SplineFile(LINE, false)}}));
    // Makes A the current view first, so that the null current view below is the work of the
    // failed load.
    m_Camera->ChangeView("A", false, false, false);
    // The old views and splines outlive a failed load, but a caller has to choose a view again
    // before one is current.
    EXPECT_FALSE(m_Camera->LoadScript("ARENAS\\NONE\\CAMERA.INF"));
    EXPECT_NE(View("A"), nullptr);
    EXPECT_EQ(m_Camera->GetSplineCount(), 1);
    EXPECT_EQ(m_Camera->GetCurrentView(0), nullptr);
    EXPECT_FALSE(m_Camera->LoadScript(nullptr));
}

TEST_F(CameraScriptTest, AnotherScriptReplacesTheViewsAndSplines)
{
    ASSERT_TRUE(LoadText("SPLINE A\nCAMERA NAME OLD FIXED END\n",
                         {{"ARENAS\\TEST\\A.SPL", SplineFile(LINE, false)}}));
    // Makes the old view current and pushes it, so that both the current view and the stack refer
    // to a view that the next load removes.
    m_Camera->ChangeView("OLD", true, false, false);
    m_Camera->Push();
    ASSERT_TRUE(LoadText("CAMERA NAME NEW FIXED END\n"));
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"NEW"}));
    EXPECT_EQ(m_Camera->GetSplineCount(), 0);
    EXPECT_EQ(m_Camera->GetStackIndex(), 0);
    // The load has reset the stack, so restoring finds nothing to go back to and must not bring
    // the removed view back.
    m_Camera->RestoreView();
    EXPECT_EQ(m_Camera->GetCurrentView(0), nullptr);
}

TEST_F(CameraScriptTest, StartCameraAndCinematicCamerasGoToTheirOwners)
{
    // The camera hands these two values to its services instead of keeping them in a view. The
    // fraction of 2.7 is dropped, not rounded.
    ASSERT_TRUE(LoadText("STARTCAMERA TVCAM\nNUMCINECAMERAS 2.7\n"));
    EXPECT_EQ(m_Services.m_StartCamera, "TVCAM");
    EXPECT_EQ(m_Services.m_NumCineCameras, 2);
}

// A loading-screen redraw may run inside every archive read the loader
// makes; it selects the front end's camera, draws and presents.
class CRedrawOnEveryRead : public CPakLoadListener
{
public:
    // The camera is borrowed and must outlive the listener.
    explicit CRedrawOnEveryRead(CCamera* camera) : m_Camera(camera) {}
    void AddLoadedBytes(uint32_t /*bytes*/) override
    {
        ++m_Redraws;
        // Select returns the index that was selected before, or -1 if there was none. The last
        // lines of this method use it to leave the selection as it was.
        const int32_t previous = m_Camera->Select(1);
        m_Camera->BeginUpdate(true);
        m_Camera->EndUpdate();
        m_Camera->ShowRaster(0);
        m_Camera->Process(1.0f / 60.0f);
        m_Camera->ReturnToGameView();
        if (previous != -1)
            m_Camera->Select(previous);
    }
    void AddLoadingTime(float /*seconds*/) override {}
    void RedrawLoadingScreen(int32_t /*flags*/) override {}

    CCamera* m_Camera;
    int32_t m_Redraws = 0;
};

TEST_F(CameraScriptTest, ALoadingRedrawOnEveryReadLeavesTheScriptIntact)
{
    // A first script gives the game camera a current view, so the redraws during the second load
    // meet a camera that was already in use.
    ASSERT_TRUE(
        LoadText("CAMERA NAME GAME MODE REPLAY FIXED POSITION 0 3 9 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"));
    m_Camera->ChangeView("GAME", false, false, false);
    CRedrawOnEveryRead redraw(m_Camera.get());
    // The listener is set on the class, not on one file, so it sees the reads of the script and of
    // both splines.
    CPakFile::SetLoadListener(&redraw);
    ASSERT_TRUE(LoadText(
        "SPLINE A\nSPLINE B\nCAMERA NAME V DUALSPLINE POSITION \"\\A\" 100 DESTPOSITION \"\\B\" 80\n"
        "FOV 0.3 0.3 1 END CAMERA NAME W MODE PLAYER FIXED END\n",
        {{"ARENAS\\TEST\\A.SPL", SplineFile(LINE, false)}, {"ARENAS\\TEST\\B.SPL", SplineFile(LINE, true)}}));
    // Taken off here because the listener is a local object and the class would otherwise keep a
    // pointer to it after the test.
    CPakFile::SetLoadListener(nullptr);
    // At least one read for the script and one for each of the two splines; without this check the
    // test could pass with no redraw at all.
    EXPECT_GE(redraw.m_Redraws, 3);
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"V", "W"}));
    EXPECT_EQ(View("V")->m_PositionSpline, m_Camera->GetSpline(0));
    EXPECT_EQ(View("V")->m_DestinationSpline, m_Camera->GetSpline(1));
    // The redraws selected camera 1 and began updates of their own. Afterwards camera 0 is
    // selected again, no update is open, and the view of the replaced script has not come back.
    EXPECT_EQ(m_Camera->GetCurrentIndex(), 0);
    EXPECT_FALSE(m_Camera->IsUpdating());
    EXPECT_EQ(m_Camera->GetCurrentView(0), nullptr);
}

} // namespace
