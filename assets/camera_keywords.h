// The words of the arenas' camera scripts (CAMERA.INF): the command table
// the camera's loader dispatches on, in its fixed order, and the words some
// commands take. The data tools write scripts from these tables, so a
// script holds no word the loader does not know. Ids 39 and 40 have no
// keyword; ids are also what a view's event commands store.
#pragma once

#include <cstdint>

#include "core/inf_file.h"

enum CameraCommand : int32_t
{
    CAM_SPLINEDIRECTORY = 0,
    CAM_SPLINE = 1,
    CAM_STARTCAMERA = 2,
    CAM_CAMERA = 3,
    CAM_NAME = 4,
    CAM_TYPE = 5,
    CAM_MODE = 6,
    CAM_POSITION = 7,
    CAM_DESTPOSITION = 8,
    CAM_DESTVECTOR = 9,
    CAM_TRANSITION = 10,
    CAM_FOV = 11,
    CAM_CLIP = 12,
    CAM_CLIPBSP = 13,
    CAM_CLIPBSPFS = 14,
    CAM_SWITCH = 15,
    CAM_ENDGAME = 16,
    CAM_PREVIOUS = 17,
    CAM_NEXT = 18,
    CAM_END = 19,
    CAM_FIXED = 20,
    CAM_FIXEDOBJECT = 21,
    CAM_OBJECTFIXED = 22,
    CAM_OBJECT = 23,
    CAM_OBJECTSPLINE = 24,
    CAM_FIXEDSPLINE = 25,
    CAM_SPLINEFIXED = 26,
    CAM_SPLINEOBJECT = 27,
    CAM_DUALSPLINE = 28,
    CAM_DEFAULT1 = 29,
    CAM_DEFAULT2 = 30,
    CAM_DEFAULT3 = 31,
    CAM_DEFAULTPRAC = 32,
    CAM_CINEMATICWINNER = 33,
    CAM_DEFAULTSPLIT1 = 34,
    CAM_DEFAULTSPLIT2 = 35,
    CAM_DEFAULTSPLIT3 = 36,
    CAM_DEFAULTSPLIT4 = 37,
    CAM_DEFAULTCINE = 38,
    CAM_ONENTER = 41,
    CAM_ONEXIT = 42,
    CAM_ONRENDER = 43,
    CAM_ONPROCESS = 44,
    CAM_SHOWDFF = 45,
    CAM_HIDEDFF = 46,
    CAM_ROTATEDFFX = 47,
    CAM_ROTATEDFFY = 48,
    CAM_ROTATEDFFZ = 49,
    CAM_MOVEDFFX = 50,
    CAM_MOVEDFFY = 51,
    CAM_MOVEDFFZ = 52,
    CAM_SHOWPLAYERCAPTIONS = 53,
    CAM_HIDEPLAYERCAPTIONS = 54,
    CAM_SHOWPLAYERS = 55,
    CAM_HIDEPLAYERS = 56,
    CAM_SHOWOVERLAYS = 57,
    CAM_HIDEOVERLAYS = 58,
    CAM_STARTMENUPAGE = 59,
    CAM_ENDMENUPAGE = 60,
    CAM_SHOWREPLAYICON = 61,
    CAM_HIDEREPLAYICON = 62,
    CAM_SKIPTOGAME = 63,
    CAM_NUMCINECAMERAS = 64,
    CAM_ENABLELINEJUDGES = 65,
    CAM_DISABLELINEJUDGES = 66,
    CAM_ENABLEBALLBOY = 67,
    CAM_DISABLEBALLBOY = 68,
    CAM_ENABLEDFF = 69,
    CAM_DISABLEDFF = 70,
    CAM_DESTXYZ = 71,
    CAM_DESTAT = 72,
};

// The highest command id.
inline constexpr int32_t CAM_LAST_COMMAND = CAM_DESTAT;
inline constexpr int32_t CAMERA_COMMAND_COUNT = 71;

// The loader's table, in the order it is searched, ended by INF_END_OF_TABLE.
inline constexpr CInfCommand CAMERA_COMMANDS[CAMERA_COMMAND_COUNT + 1] = {
    {CAM_SPLINEDIRECTORY, "SPLINEDIRECTORY"},
    {CAM_SPLINE, "SPLINE"},
    {CAM_STARTCAMERA, "STARTCAMERA"},
    {CAM_CAMERA, "CAMERA"},
    {CAM_NAME, "NAME"},
    {CAM_TYPE, "TYPE"},
    {CAM_MODE, "MODE"},
    {CAM_POSITION, "POSITION"},
    {CAM_DESTPOSITION, "DESTPOSITION"},
    {CAM_DESTVECTOR, "DESTVECTOR"},
    {CAM_TRANSITION, "TRANSITION"},
    {CAM_FOV, "FOV"},
    {CAM_CLIP, "CLIP"},
    {CAM_CLIPBSP, "CLIPBSP"},
    {CAM_SWITCH, "SWITCH"},
    {CAM_ENDGAME, "ENDGAME"},
    {CAM_PREVIOUS, "PREVIOUS"},
    {CAM_NEXT, "NEXT"},
    {CAM_END, "END"},
    {CAM_FIXED, "FIXED"},
    {CAM_FIXEDOBJECT, "FIXEDOBJECT"},
    {CAM_OBJECTFIXED, "OBJECTFIXED"},
    {CAM_OBJECT, "OBJECT"},
    {CAM_OBJECTSPLINE, "OBJECTSPLINE"},
    {CAM_FIXEDSPLINE, "FIXEDSPLINE"},
    {CAM_SPLINEFIXED, "SPLINEFIXED"},
    {CAM_SPLINEOBJECT, "SPLINEOBJECT"},
    {CAM_DUALSPLINE, "DUALSPLINE"},
    {CAM_DEFAULT1, "DEFAULT1"},
    {CAM_DEFAULT2, "DEFAULT2"},
    {CAM_DEFAULT3, "DEFAULT3"},
    {CAM_DEFAULTPRAC, "DEFAULTPRAC"},
    {CAM_CINEMATICWINNER, "CINEMATICWINNER"},
    {CAM_DEFAULTSPLIT1, "DEFAULTSPLIT1"},
    {CAM_DEFAULTSPLIT2, "DEFAULTSPLIT2"},
    {CAM_DEFAULTSPLIT3, "DEFAULTSPLIT3"},
    {CAM_DEFAULTSPLIT4, "DEFAULTSPLIT4"},
    {CAM_DEFAULTCINE, "DEFAULTCINE"},
    {CAM_CLIPBSPFS, "CLIPBSPFS"},
    {CAM_ONENTER, "ONENTER"},
    {CAM_ONEXIT, "ONEXIT"},
    {CAM_ONRENDER, "ONRENDER"},
    {CAM_ONPROCESS, "ONPROCESS"},
    {CAM_SHOWDFF, "SHOWDFF"},
    {CAM_HIDEDFF, "HIDEDFF"},
    {CAM_ROTATEDFFX, "ROTATEDFFX"},
    {CAM_ROTATEDFFY, "ROTATEDFFY"},
    {CAM_ROTATEDFFZ, "ROTATEDFFZ"},
    {CAM_MOVEDFFX, "MOVEDFFX"},
    {CAM_MOVEDFFY, "MOVEDFFY"},
    {CAM_MOVEDFFZ, "MOVEDFFZ"},
    {CAM_SHOWPLAYERCAPTIONS, "SHOWPLAYERCAPTIONS"},
    {CAM_HIDEPLAYERCAPTIONS, "HIDEPLAYERCAPTIONS"},
    {CAM_SHOWPLAYERS, "SHOWPLAYERS"},
    {CAM_HIDEPLAYERS, "HIDEPLAYERS"},
    {CAM_SHOWOVERLAYS, "SHOWOVERLAYS"},
    {CAM_HIDEOVERLAYS, "HIDEOVERLAYS"},
    {CAM_STARTMENUPAGE, "STARTMENUPAGE"},
    {CAM_ENDMENUPAGE, "ENDMENUPAGE"},
    {CAM_SHOWREPLAYICON, "SHOWREPLAYICON"},
    {CAM_HIDEREPLAYICON, "HIDEREPLAYICON"},
    {CAM_SKIPTOGAME, "SKIPTOGAME"},
    {CAM_NUMCINECAMERAS, "NUMCINECAMERAS"},
    {CAM_DESTXYZ, "DESTXYZ"},
    {CAM_DESTAT, "DESTAT"},
    {CAM_ENABLELINEJUDGES, "ENABLELINEJUDGES"},
    {CAM_DISABLELINEJUDGES, "DISABLELINEJUDGES"},
    {CAM_ENABLEBALLBOY, "ENABLEBALLBOY"},
    {CAM_DISABLEBALLBOY, "DISABLEBALLBOY"},
    {CAM_ENABLEDFF, "ENABLEDFF"},
    {CAM_DISABLEDFF, "DISABLEDFF"},
    {INF_END_OF_TABLE, nullptr},
};

// The keyword of a command id; null for an id without one.
constexpr const char* CameraCommandKeyword(int32_t id)
{
    for (const CInfCommand& row : CAMERA_COMMANDS)
    {
        if (row.m_Id == id && row.m_Id != INF_END_OF_TABLE)
            return row.m_Keyword;
    }
    return nullptr;
}

// The commands that go into a view's event lists (ONENTER ... END).
constexpr bool IsCameraEventCommand(int32_t id)
{
    return id >= CAM_SHOWDFF && id <= CAM_DISABLEDFF && id != CAM_NUMCINECAMERAS;
}

// Position and target sources of a view: the fixed ones, the spline, the
// object sources that POSITION and DESTPOSITION name with an object word,
// and the automatic framings.
enum CameraSource : int32_t
{
    CAMSRC_UNSET = -1,
    CAMSRC_FIXED = 0,
    CAMSRC_SPLINE = 1,
    CAMSRC_OBJECT = 2,
    CAMSRC_BALL = 3,
    CAMSRC_ACTIVEPLAYER = 4,
    CAMSRC_SERVINGPLAYER = 5,
    CAMSRC_WINNINGPLAYER = 6,
    CAMSRC_LOOSINGPLAYER = 7,
    CAMSRC_PLAYER1 = 8,
    CAMSRC_PLAYER2 = 9,
    CAMSRC_PLAYER3 = 10,
    CAMSRC_PLAYER4 = 11,
    CAMSRC_UMPIRE = 12,
    CAMSRC_UMPIRECHAIR = 13,
    CAMSRC_TEAM1 = 14,
    CAMSRC_TEAM2 = 15,
    CAMSRC_WINNINGTEAM = 16,
    CAMSRC_LOSINGTEAM = 17,
    CAMSRC_DEFAULT1 = 18,
    CAMSRC_DEFAULT2 = 19,
    CAMSRC_DEFAULT3 = 20,
    CAMSRC_DEFAULTPRAC = 21,
    CAMSRC_DEFAULTSPLIT1 = 22,
    CAMSRC_DEFAULTSPLIT2 = 23,
    CAMSRC_DEFAULTSPLIT3 = 24,
    CAMSRC_DEFAULTSPLIT4 = 25,
    CAMSRC_DEFAULTCINE = 26,
    CAMSRC_CINEMATICWINNER = 28,
};

struct CCameraWord
{
    int32_t m_Code;
    const char* m_Word;
};

// The object words of POSITION and DESTPOSITION.
inline constexpr CCameraWord CAMERA_OBJECT_WORDS[] = {
    {CAMSRC_BALL, "BALL"},
    {CAMSRC_ACTIVEPLAYER, "ACTIVEPLAYER"},
    {CAMSRC_SERVINGPLAYER, "SERVINGPLAYER"},
    {CAMSRC_WINNINGPLAYER, "WINNINGPLAYER"},
    {CAMSRC_LOOSINGPLAYER, "LOOSINGPLAYER"},
    {CAMSRC_PLAYER1, "PLAYER1"},
    {CAMSRC_PLAYER2, "PLAYER2"},
    {CAMSRC_PLAYER3, "PLAYER3"},
    {CAMSRC_PLAYER4, "PLAYER4"},
    {CAMSRC_UMPIRE, "UMPIRE"},
    {CAMSRC_UMPIRECHAIR, "UMPIRECHAIR"},
    {CAMSRC_TEAM1, "TEAM1"},
    {CAMSRC_TEAM2, "TEAM2"},
    {CAMSRC_WINNINGTEAM, "WINNINGTEAM"},
    {CAMSRC_LOSINGTEAM, "LOSINGTEAM"},
};

// A view's MODE.
enum CameraViewMode : int32_t
{
    CAMMODE_PLAYER = 0,
    CAMMODE_REPLAY = 2,
    CAMMODE_POINTOVER = 3,
    CAMMODE_SPLITCAM1 = 4,
};

// The words of MODE; REPLAY and INTRO give the same mode.
inline constexpr CCameraWord CAMERA_MODE_WORDS[] = {
    {CAMMODE_PLAYER, "PLAYER"},       {CAMMODE_REPLAY, "REPLAY"},       {CAMMODE_REPLAY, "INTRO"},
    {CAMMODE_POINTOVER, "POINTOVER"}, {CAMMODE_SPLITCAM1, "SPLITCAM1"},
};

// SWITCH's condition words; any other word is a frame count.
inline constexpr int32_t CAMSWITCH_POSSPLINEEND = -1;
inline constexpr int32_t CAMSWITCH_DESTSPLINEEND = -2;
inline constexpr CCameraWord CAMERA_SWITCH_WORDS[] = {
    {CAMSWITCH_POSSPLINEEND, "POSSPLINEEND"},
    {CAMSWITCH_DESTSPLINEEND, "DESTSPLINEEND"},
};

// The ends ENABLELINEJUDGES and DISABLELINEJUDGES name; any other word
// picks the end the camera looks from.
inline constexpr const char* CAMERA_END_BOTTOM = "BOTTOM";
inline constexpr const char* CAMERA_END_TOP = "TOP";

// The code of a word of a table, or `otherwise` when the word is not in it.
template <size_t N>
constexpr int32_t CameraWordCode(const CCameraWord (&table)[N], const char* word, int32_t otherwise)
{
    for (const CCameraWord& row : table)
    {
        const char* a = row.m_Word;
        const char* b = word;
        while (b && *a && *a == *b)
        {
            ++a;
            ++b;
        }
        if (b && *a == '\0' && *b == '\0')
            return row.m_Code;
    }
    return otherwise;
}

// The first word of a table with the code, or null.
template <size_t N> constexpr const char* CameraCodeWord(const CCameraWord (&table)[N], int32_t code)
{
    for (const CCameraWord& row : table)
    {
        if (row.m_Code == code)
            return row.m_Word;
    }
    return nullptr;
}

// Longest view name the PREVIOUS, NEXT and SWITCH fields hold.
inline constexpr int32_t CAMERA_VIEW_NAME_MAX = 31;
// The script's file name within an arena folder.
inline constexpr const char* CAMERA_SCRIPT_NAME = "CAMERA.INF";
