// The arena's camera script (CAMERA.INF): its loader, its commands and the
// splines it loads.
#include "camera/camera.h"

#include <cstring>
#include <new>

#include "core/trace.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"
#include "assets/camera_keywords.h"
#include "assets/spline_stream.h"
#include "camera/camera_services.h"
#include "camera/camera_trace.h"

namespace
{
// What a command reads after its keyword.
enum class EArgs : uint8_t
{
    None,
    Word,
    // Value to Values4 must stay consecutive and in this order, because ReadArgs derives the
    // number of values from the distance to Value.
    Value,
    Values2,
    Values3,
    Values4,
    WordValue,
    WordWord,
};

// How the loader treats a view command: what it reads, and what it does
// while no view is being read: the label of its "NOT IN CAMERA BLOCK" line
// (null: silent; "": the line without a label) and whether it reads its
// arguments first. A source keyword also gives the position and target
// sources it sets.
struct CViewCommandRule
{
    int32_t m_Id;
    EArgs m_Args;
    const char* m_Label;
    bool m_ReadsOutside;
    // Read for the source keywords alone. The zeros in the other rows go unused because
    // ReadViewCommand has a case for each of those ids.
    int32_t m_PositionSource;
    int32_t m_TargetSource;
};

// One row for each command that belongs to a view. A new row that is not a source keyword also
// needs its own case in ReadViewCommand, or the default there would overwrite both of the view's
// sources with the row's zeros. CAM_POSITION and CAM_DESTPOSITION say None because what they read
// depends on the view's current source.
constexpr CViewCommandRule VIEW_COMMAND_RULES[] = {
    {CAM_NAME, EArgs::Word, "1", true, 0, 0},
    {CAM_MODE, EArgs::Word, "1", true, 0, 0},
    {CAM_POSITION, EArgs::None, "16", false, 0, 0},
    {CAM_DESTPOSITION, EArgs::None, "17", false, 0, 0},
    {CAM_DESTVECTOR, EArgs::Values3, nullptr, false, 0, 0},
    {CAM_TRANSITION, EArgs::WordValue, "", true, 0, 0},
    {CAM_FOV, EArgs::Values3, "", true, 0, 0},
    {CAM_CLIP, EArgs::Values2, "", true, 0, 0},
    {CAM_CLIPBSP, EArgs::Value, nullptr, true, 0, 0},
    {CAM_CLIPBSPFS, EArgs::Values4, nullptr, true, 0, 0},
    {CAM_SWITCH, EArgs::WordWord, nullptr, true, 0, 0},
    {CAM_ENDGAME, EArgs::Word, nullptr, true, 0, 0},
    {CAM_PREVIOUS, EArgs::Word, nullptr, true, 0, 0},
    {CAM_NEXT, EArgs::Word, nullptr, true, 0, 0},
    {CAM_FIXED, EArgs::None, "2", false, CAMSRC_FIXED, CAMSRC_FIXED},
    {CAM_FIXEDOBJECT, EArgs::None, "3", false, CAMSRC_FIXED, CAMSRC_OBJECT},
    {CAM_OBJECTFIXED, EArgs::None, "4", false, CAMSRC_OBJECT, CAMSRC_FIXED},
    {CAM_OBJECT, EArgs::None, "6", false, CAMSRC_OBJECT, CAMSRC_OBJECT},
    {CAM_OBJECTSPLINE, EArgs::None, "5", false, CAMSRC_OBJECT, CAMSRC_SPLINE},
    {CAM_FIXEDSPLINE, EArgs::None, "7", false, CAMSRC_FIXED, CAMSRC_SPLINE},
    {CAM_SPLINEFIXED, EArgs::None, "8", false, CAMSRC_SPLINE, CAMSRC_FIXED},
    {CAM_SPLINEOBJECT, EArgs::None, "9", false, CAMSRC_SPLINE, CAMSRC_OBJECT},
    {CAM_DUALSPLINE, EArgs::None, "10", false, CAMSRC_SPLINE, CAMSRC_SPLINE},
    {CAM_DEFAULT1, EArgs::None, "11", false, CAMSRC_DEFAULT1, CAMSRC_DEFAULT1},
    {CAM_DEFAULT2, EArgs::None, "12", false, CAMSRC_DEFAULT2, CAMSRC_DEFAULT2},
    {CAM_DEFAULT3, EArgs::None, "13", false, CAMSRC_DEFAULT3, CAMSRC_DEFAULT3},
    {CAM_DEFAULTPRAC, EArgs::None, "13a", false, CAMSRC_DEFAULTPRAC, CAMSRC_DEFAULTPRAC},
    {CAM_CINEMATICWINNER, EArgs::None, "3", false, CAMSRC_CINEMATICWINNER, CAMSRC_TEAM1},
    {CAM_DEFAULTSPLIT1, EArgs::None, "12a", false, CAMSRC_DEFAULTSPLIT1, CAMSRC_PLAYER1},
    {CAM_DEFAULTSPLIT2, EArgs::None, "12b", false, CAMSRC_DEFAULTSPLIT2, CAMSRC_PLAYER2},
    {CAM_DEFAULTSPLIT3, EArgs::None, "12c", false, CAMSRC_DEFAULTSPLIT3, CAMSRC_TEAM1},
    {CAM_DEFAULTSPLIT4, EArgs::None, "12d", false, CAMSRC_DEFAULTSPLIT4, CAMSRC_TEAM2},
    {CAM_DEFAULTCINE, EArgs::None, "12e", false, CAMSRC_FIXED, CAMSRC_DEFAULTCINE},
    {CAM_ONENTER, EArgs::None, nullptr, false, 0, 0},
    {CAM_ONEXIT, EArgs::None, nullptr, false, 0, 0},
    {CAM_ONRENDER, EArgs::None, nullptr, false, 0, 0},
    {CAM_ONPROCESS, EArgs::None, nullptr, false, 0, 0},
    {CAM_DESTXYZ, EArgs::Values4, nullptr, false, 0, 0},
    {CAM_DESTAT, EArgs::Values4, nullptr, false, 0, 0},
};

// Linear search, first match wins. Null means the id is no view command, which ExecuteCommand
// logs.
constexpr const CViewCommandRule* FindViewCommandRule(int32_t id)
{
    for (const CViewCommandRule& rule : VIEW_COMMAND_RULES)
    {
        if (rule.m_Id == id)
            return &rule;
    }
    return nullptr;
}

// The arguments of the event commands.
constexpr EArgs EventCommandArgs(int32_t id)
{
    switch (id)
    {
    case CAM_SHOWDFF:
    case CAM_HIDEDFF:
    case CAM_STARTMENUPAGE:
    case CAM_ENABLELINEJUDGES:
    case CAM_DISABLELINEJUDGES:
    case CAM_ENABLEBALLBOY:
    case CAM_DISABLEBALLBOY:
    case CAM_ENABLEDFF:
    case CAM_DISABLEDFF:
        return EArgs::Word;
    case CAM_ROTATEDFFX:
    case CAM_ROTATEDFFY:
    case CAM_ROTATEDFFZ:
    case CAM_MOVEDFFX:
    case CAM_MOVEDFFY:
    case CAM_MOVEDFFZ:
        return EArgs::WordValue;
    default:
        return EArgs::None;
    }
}

// The event list a list keyword opens.
constexpr ECameraEvent EventOfKeyword(int32_t id)
{
    switch (id)
    {
    case CAM_ONENTER:
        return ECameraEvent::Enter;
    case CAM_ONEXIT:
        return ECameraEvent::Exit;
    case CAM_ONRENDER:
        return ECameraEvent::Render;
    default:
        return ECameraEvent::Process;
    }
}

// The arguments a command read.
struct CArgs
{
    // The members start empty and zero, so whatever a command does not read reaches its handler as
    // "" or 0.
    char m_Word[INF_TOKEN_SIZE] = {};
    char m_Word2[INF_TOKEN_SIZE] = {};
    float m_Values[4] = {};
};

// Copies a view name into a PREVIOUS, NEXT or SWITCH field; a longer name
// is logged and cut.
void CopyViewName(char* field, const char* name)
{
    // A name of exactly CAMERA_VIEW_NAME_MAX characters passes without a log line.
    if (strlen(name) > static_cast<size_t>(CAMERA_VIEW_NAME_MAX))
        Trace(0, TRACE_CAMERA, "Camera view name %s is longer than %d characters: cut\n", name,
              CAMERA_VIEW_NAME_MAX);
    rt::CopyBounded(field, CAMERA_VIEW_NAME_SIZE, name);
}

// The path's arena folder: without its trailing "\CAMERA.INF", else up to
// its last backslash; empty when neither.
void ScriptFolder(const char* path, char* folder, size_t size)
{
    // With "ARENAS\CLAY\CAMERA.INF" the length is 22 and the tail, backslash included, is 11, so
    // the first 11 characters are kept: "ARENAS\CLAY".
    const size_t length = strlen(path);
    const size_t tail = strlen(CAMERA_SCRIPT_NAME) + 1;
    size_t keep = 0;
    if (length >= tail && path[length - tail] == '\\' &&
        rt::StrICmp(path + length - tail + 1, CAMERA_SCRIPT_NAME) == 0)
        keep = length - tail;
    else if (const char* slash = strrchr(path, '\\'))
        keep = static_cast<size_t>(slash - path);
    folder[0] = '\0';
    // The folder needs one byte more than keep for its terminator. When it does not fit it stays
    // empty rather than cut, since a cut path would name some other folder.
    if (keep >= size)
    {
        Trace(0, TRACE_CAMERA, "Camera script folder of %s is too long: no spline folder\n", path);
        return;
    }
    memcpy(folder, path, keep);
    folder[keep] = '\0';
}

// Reads in script order and leaves unread members of out untouched. It does not report a bad
// number: callers test NumberRefused afterwards, before they store anything.
void ReadArgs(CInfFile& reader, EArgs args, CArgs* out)
{
    switch (args)
    {
    case EArgs::None:
        return;
    case EArgs::Word:
        reader.GetToken(out->m_Word);
        return;
    case EArgs::WordWord:
        reader.GetToken(out->m_Word);
        reader.GetToken(out->m_Word2);
        return;
    case EArgs::WordValue:
        reader.GetToken(out->m_Word);
        out->m_Values[0] = reader.GetValue();
        return;
    case EArgs::Value:
    case EArgs::Values2:
    case EArgs::Values3:
    case EArgs::Values4:
    {
        // Values3 lies two places after Value, so the count is 1 + 2 = 3; Values4 gives 4, which
        // just fills m_Values.
        const int32_t count = 1 + static_cast<int32_t>(args) - static_cast<int32_t>(EArgs::Value);
        for (int32_t i = 0; i < count; ++i)
            out->m_Values[i] = reader.GetValue();
        return;
    }
    }
}
} // namespace

// Replaces the camera's views with those of the script at path. The text is read token by token: a
// known keyword goes to ExecuteCommand, which consumes its arguments, and an unknown one costs the
// rest of its line. Returns false for a null path, a failed load or lack of memory.
bool CCamera::LoadScript(const char* path)
{
    // The current views point into the list that ClearViews empties, so they are dropped first.
    // This happens even when the load then fails.
    for (CCameraBlock*& view : m_CurrentView)
        view = nullptr;
    if (!path || !Load(path))
        return false;
    // Done after Load has succeeded, so a script that cannot be opened does not cost the camera
    // its existing views.
    ClearViews();
    // Set before the first command, as a spline command builds its path from this folder; a
    // CAM_SPLINEDIRECTORY in the script replaces it.
    ScriptFolder(path, m_SplineFolder, sizeof m_SplineFolder);
    char word[INF_TOKEN_SIZE];
    try
    {
        while (m_Position < m_Length)
        {
            GetToken(word);
            const int32_t id = FindCommand(CAMERA_COMMANDS, word);
            if (id != INF_UNKNOWN_COMMAND)
                ExecuteCommand(id);
            else
                SkipLine();
        }
    }
    catch (const std::bad_alloc&)
    {
        // No views rather than some: a script read in part is no script.
        Trace(0, TRACE_CAMERA, "Out of memory reading %s\n", path);
        ClearViews();
        Unload();
        return false;
    }
    // The text can end inside an open block. Clearing both pointers keeps a later load from adding
    // to a view of this one.
    m_ReadingView = nullptr;
    m_ReadingListView = nullptr;
    Unload();
    return true;
}

// Carries out one keyword whose arguments are still unread. Script-wide keywords are tried first,
// then event commands, then view commands through their rule. Each path must consume the keyword's
// arguments or leave them on purpose, because LoadScript takes the next token for a keyword.
void CCamera::ExecuteCommand(int32_t id)
{
    CCameraServices& services = GetCameraServices();
    CArgs args;
    switch (id)
    {
    case CAM_SPLINEDIRECTORY:
    {
        ReadArgs(*this, EArgs::Word, &args);
        // The prefix is 7 characters, so a 10-character word needs 18 bytes with the terminator. A
        // word that does not fit leaves the previous folder in force.
        if (strlen("ARENAS\\") + strlen(args.m_Word) >= sizeof m_SplineFolder)
            Trace(0, TRACE_CAMERA, "SPLINEDIRECTORY %s is too long: refused\n", args.m_Word);
        else
            rt::FormatBounded(m_SplineFolder, sizeof m_SplineFolder, "ARENAS%s%s", "\\", args.m_Word);
        return;
    }
    case CAM_SPLINE:
    {
        ReadArgs(*this, EArgs::Word, &args);
        char path[CAMERA_SPLINE_FOLDER_SIZE];
        // The separator and extension add 5 characters: folder "ARENAS\CLAY" and word "PAN1" make
        // 11 + 5 + 4 = 20, and the path needs 21 bytes.
        if (strlen(m_SplineFolder) + strlen("\\.SPL") + strlen(args.m_Word) >= sizeof path)
        {
            Trace(0, TRACE_CAMERA, "Failed to load spline %s\n", args.m_Word);
            return;
        }
        rt::FormatBounded(path, sizeof path, "%s%s%s.SPL", m_SplineFolder, "\\", args.m_Word);
        LoadSpline(path);
        return;
    }
    case CAM_STARTCAMERA:
        ReadArgs(*this, EArgs::Word, &args);
        services.SetStartCamera(args.m_Word);
        return;
    case CAM_CAMERA:
        // Commands that follow apply to this view until its end keyword or the next CAM_CAMERA.
        m_ReadingView = AddView();
        return;
    case CAM_END:
        // The same keyword closes both kinds of block, inner one first: a view with an open event
        // list needs one end for the list and another for itself. An end with nothing open changes
        // nothing.
        if (m_ReadingListView)
            m_ReadingListView = nullptr;
        else
            m_ReadingView = nullptr;
        return;
    case CAM_NUMCINECAMERAS:
        ReadArgs(*this, EArgs::Value, &args);
        if (NumberRefused())
            return;
        services.SetNumCineCameras(rt::TruncateToInt(args.m_Values[0]));
        return;
    default:
        break;
    }
    if (IsCameraEventCommand(id))
    {
        // Read even when no list is open, so that the arguments are not taken for keywords. The
        // command is then dropped without a log line.
        ReadArgs(*this, EventCommandArgs(id), &args);
        if (m_ReadingListView && !NumberRefused())
            m_ReadingListView->AddEventCommand(m_ReadingEvent, id, args.m_Word, args.m_Values[0]);
        return;
    }
    const CViewCommandRule* rule = FindViewCommandRule(id);
    if (!rule)
    {
        Trace(0, TRACE_CAMERA, "UNHANDLED INF COMMAND %d\n", id);
        // The keyword is known but has no handler here, so the length of its arguments is unknown
        // and the whole line goes.
        SkipLine();
        return;
    }
    if (m_ReadingView)
    {
        ReadViewCommand(id);
        return;
    }
    // Where the rule says not to read, the arguments stay in the text. LoadScript then looks up
    // the first of them as a keyword and, if it is unknown, skips the rest of that line.
    if (rule->m_ReadsOutside)
        ReadArgs(*this, rule->m_Args, &args);
    // Label "16" logs "NOT IN CAMERA BLOCK 16"; an empty label leaves out the space as well.
    if (rule->m_Label)
        Trace(0, TRACE_CAMERA, "NOT IN CAMERA BLOCK%s%s\n", rule->m_Label[0] ? " " : "", rule->m_Label);
}

// Applies one command to the open view. ExecuteCommand has already made sure that m_ReadingView is
// set and that the id has a rule, so neither is tested here.
void CCamera::ReadViewCommand(int32_t id)
{
    CCameraBlock* view = m_ReadingView;
    const CViewCommandRule* rule = FindViewCommandRule(id);
    CArgs args;
    ReadArgs(*this, rule->m_Args, &args);
    // One refused number drops the whole command, so a view does not end up with some of its
    // values.
    if (NumberRefused())
        return;
    const float* v = args.m_Values;
    switch (id)
    {
    case CAM_NAME:
        view->SetName(args.m_Word);
        return;
    case CAM_MODE:
        view->m_Mode = CameraWordCode(CAMERA_MODE_WORDS, args.m_Word, view->m_Mode);
        return;
    case CAM_POSITION:
        // Uses the view's position source, so the source keyword must come before this one in the
        // script; the same holds for CAM_DESTPOSITION and the target source.
        ReadPosition();
        return;
    case CAM_DESTPOSITION:
        ReadDestination();
        return;
    case CAM_DESTVECTOR:
        view->m_Destination = {v[0], v[1], v[2]};
        // The start copy is set along with the current one, as in ReadDestination, so the two
        // agree after loading.
        view->m_StartDestination = view->m_Destination;
        view->m_DestinationIsDirection = 1;
        return;
    case CAM_TRANSITION:
        // The word is read to get past it and is not kept; the number alone sets the time.
        view->m_TransitionFlag = 1;
        view->m_TransitionTime = v[0];
        return;
    case CAM_FOV:
        view->SetFOV(v[0], v[1], v[2], false);
        return;
    case CAM_CLIP:
        view->SetClip(v[0], v[1]);
        return;
    case CAM_CLIPBSP:
        view->m_ClipPlaneOn = 1;
        view->m_ClipValue = v[0];
        return;
    case CAM_CLIPBSPFS:
        view->m_ClipBoxOn = 1;
        // Copies as many bytes as m_ClipBox holds, so that member must be no larger than the four
        // floats in CArgs.
        memcpy(view->m_ClipBox, v, sizeof view->m_ClipBox);
        return;
    case CAM_SWITCH:
        // The condition may be a table word or a plain number, so the word's integer value is
        // handed over with it.
        view->m_SwitchCondition =
            CameraWordCode(CAMERA_SWITCH_WORDS, args.m_Word, CameraIntegerValue(args.m_Word));
        CopyViewName(view->m_SwitchView, args.m_Word2);
        return;
    case CAM_ENDGAME:
        view->m_EndGameCount = CameraIntegerValue(args.m_Word);
        return;
    case CAM_PREVIOUS:
        CopyViewName(view->m_PreviousName, args.m_Word);
        return;
    case CAM_NEXT:
        CopyViewName(view->m_NextName, args.m_Word);
        return;
    case CAM_ONENTER:
    case CAM_ONEXIT:
    case CAM_ONRENDER:
    case CAM_ONPROCESS:
    {
        // The list is made when the script opens it, commands or none.
        m_ReadingEvent = EventOfKeyword(id);
        std::unique_ptr<CCameraEventList>& list = view->m_EventLists[static_cast<int32_t>(m_ReadingEvent)];
        // Opening the same list a second time keeps the existing one with its commands.
        if (!list)
            list = std::make_unique<CCameraEventList>();
        m_ReadingListView = view;
        return;
    }
    case CAM_DESTXYZ:
        view->StartPositionTransition({v[0], v[1], v[2]}, v[3]);
        return;
    case CAM_DESTAT:
        view->StartDestinationTransition({v[0], v[1], v[2]}, v[3]);
        return;
    default:
        // The source keywords end here. CAM_SPLINEOBJECT, for instance, sets the position to
        // CAMSRC_SPLINE and the target to CAMSRC_OBJECT, so the next CAM_POSITION reads a spline
        // name and length and the next CAM_DESTPOSITION an object word.
        view->m_PositionSource = rule->m_PositionSource;
        view->m_TargetSource = rule->m_TargetSource;
        return;
    }
}

// Reads the arguments that fit the view's position source: three numbers, a spline name with a
// length, or an object word. Any other source reads nothing.
void CCamera::ReadPosition()
{
    CCameraBlock* view = m_ReadingView;
    const int32_t source = view->m_PositionSource;
    char word[INF_TOKEN_SIZE];
    // The range test relies on the order of the CAMSRC values: whatever lies between
    // CAMSRC_DEFAULT1 and CAMSRC_DEFAULTCINE takes three numbers.
    if (source == CAMSRC_FIXED || (source >= CAMSRC_DEFAULT1 && source <= CAMSRC_DEFAULTCINE))
    {
        float v[3];
        if (GetValues(v, 3))
            view->SetPosition(v[0], v[1], v[2]);
    }
    else if (source == CAMSRC_SPLINE)
    {
        GetToken(word);
        const float length = GetValue();
        if (NumberRefused())
            return;
        const int32_t slot = FindSpline(word);
        // The name is resolved at once, so it can match just those splines loaded so far. Without
        // a match the view gets a null spline but still takes the length.
        view->m_PositionSpline = slot >= 0 ? m_Splines[slot] : nullptr;
        view->m_PositionSplineLength = length;
    }
    else if (source == CAMSRC_OBJECT)
    {
        GetToken(word);
        // Replaces the general CAMSRC_OBJECT with the code for the word, so a second CAM_POSITION
        // in the same view is read by the new source.
        view->m_PositionSource = CameraWordCode(CAMERA_OBJECT_WORDS, word, source);
    }
}

// The counterpart of ReadPosition for the target, with a shorter set of sources that take three
// numbers and a random choice for CAMSRC_DEFAULTCINE.
void CCamera::ReadDestination()
{
    CCameraBlock* view = m_ReadingView;
    const int32_t source = view->m_TargetSource;
    char word[INF_TOKEN_SIZE];
    if (source == CAMSRC_FIXED || source == CAMSRC_DEFAULT1 || source == CAMSRC_DEFAULT2 ||
        source == CAMSRC_DEFAULT3)
    {
        float v[3];
        if (!GetValues(v, 3))
            return;
        view->m_Destination = {v[0], v[1], v[2]};
        view->m_StartDestination = view->m_Destination;
    }
    else if (source == CAMSRC_SPLINE)
    {
        GetToken(word);
        const float length = GetValue();
        if (NumberRefused())
            return;
        const int32_t slot = FindSpline(word);
        view->m_DestinationSpline = slot >= 0 ? m_Splines[slot] : nullptr;
        view->m_DestinationSplineLength = length;
    }
    else if (source == CAMSRC_OBJECT)
    {
        GetToken(word);
        const int32_t code = CameraWordCode(CAMERA_OBJECT_WORDS, word, source);
        // The umpire's chair is a place to stand, not a thing to look at.
        if (code == CAMSRC_UMPIRECHAIR)
            view->m_PositionSource = CAMSRC_UMPIRECHAIR;
        else
            view->m_TargetSource = code;
    }
    else if (source == CAMSRC_DEFAULTCINE)
    {
        constexpr int32_t LOOKS[3] = {CAMSRC_TEAM1, CAMSRC_TEAM2, CAMSRC_WINNINGTEAM};
        // Drawn once while loading and stored over CAMSRC_DEFAULTCINE, so the view keeps its
        // choice until something sets the source again. A random 7 gives 7 % 3 = 1, CAMSRC_TEAM2.
        view->m_TargetSource = LOOKS[GetCameraServices().Rand() % 3];
    }
}

// Reads a spline into the next free slot and returns the slot, or -1 when the table is full or the
// read fails. The camera owns the spline from then on and frees it in DestroySplines.
int32_t CCamera::LoadSpline(const char* path)
{
    // Tested before reading, so there is no loaded spline to give back when the table is full.
    if (m_SplineCount >= CAMERA_MAX_SPLINES)
    {
        Trace(0, TRACE_CAMERA, "No free camera spline slots\n");
        return -1;
    }
    RpSpline* spline = RpSplineRead(path);
    if (!spline)
    {
        Trace(0, TRACE_CAMERA, "Failed to load spline %s\n", path);
        return -1;
    }
    const int32_t slot = m_SplineCount;
    const char* slash = strrchr(path, '\\');
    char* name = m_SplineNames[slot];
    constexpr size_t NAME_CHARACTERS = 8;
    rt::CopyBounded(name, NAME_CHARACTERS + 1, slash ? slash : path);
    if (char* dot = strrchr(name, '.'))
        *dot = '\0';
    m_Splines[slot] = spline;
    // Raised last: slots below the count are filled, and the lookups rely on that.
    ++m_SplineCount;
    return slot;
}

// Exact, case-sensitive search in load order; of two equal names the earlier slot wins. Returns -1
// for no match.
int32_t CCamera::FindSpline(const char* name) const
{
    for (int32_t i = 0; i < m_SplineCount; ++i)
    {
        if (strcmp(m_SplineNames[i], name) == 0)
            return i;
    }
    return -1;
}

// The camera keeps ownership, and the pointer is valid until DestroySplines. An index out of
// range, such as the -1 of a failed search, gives null.
RpSpline* CCamera::GetSpline(int32_t index) const
{
    return index >= 0 && index < m_SplineCount ? m_Splines[index] : nullptr;
}

const char* CCamera::GetSplineName(int32_t index) const
{
    return index >= 0 && index < m_SplineCount ? m_SplineNames[index] : nullptr;
}

void CCamera::DestroySplines()
{
    // The views borrow these splines, so their pointers are cleared before the splines are freed;
    // otherwise a view could follow a freed one.
    for (CCameraBlock* view = m_Views.get(); view; view = view->m_NextView.get())
    {
        view->m_PositionSpline = nullptr;
        view->m_DestinationSpline = nullptr;
    }
    for (int32_t i = 0; i < m_SplineCount; ++i)
    {
        RpSplineDestroy(m_Splines[i]);
        m_Splines[i] = nullptr;
        m_SplineNames[i][0] = '\0';
    }
    m_SplineCount = 0;
}
