// The views' event commands: what is drawn, where arena models stand, which
// menu page is up, and whether the point is cut short.
#include "camera/camera.h"

#include <cstring>

#include "assets/clump_helpers.h"
#include "camera/camera_event_command.h"
#include "camera/camera_services.h"

namespace
{
constexpr int32_t NUM_BALL_BOYS = 6;

// Exact, case-sensitive match. A null text matches nothing, so a command without a word takes the
// caller's fallback branch.
bool IsWord(const char* text, const char* word)
{
    return text && strcmp(text, word) == 0;
}
} // namespace

// A null list is one the script never opened for this view. The successor is read after a command
// has run, so a command must not free the list it belongs to.
void CCamera::RunEventList(const CCameraEventList* list)
{
    if (!list)
        return;
    for (const CCameraEventCommand* command = list->GetFirst(); command; command = command->m_Next.get())
        RunEventCommands(command);
}

// Runs the single command given; RunEventList does the walking. Paired show and hide keywords
// share a case and pass on whether the id is the showing one, so CAM_HIDEPLAYERS passes false.
void CCamera::RunEventCommands(const CCameraEventCommand* command)
{
    CCameraServices& services = GetCameraServices();
    const char* text = command->m_Text.get();
    const float value = command->m_Value;
    switch (command->m_Id)
    {
    // The six model commands look their model up by name on each run, so no clump pointer is kept
    // between runs.
    case CAM_ROTATEDFFX:
        ClumpRotateX(services.FindModel(text), value, 0);
        return;
    case CAM_ROTATEDFFY:
        ClumpRotateY(services.FindModel(text), value, 0);
        return;
    case CAM_ROTATEDFFZ:
        ClumpRotateZ(services.FindModel(text), value, 0);
        return;
    case CAM_MOVEDFFX:
        ClumpMove(services.FindModel(text), value, 0.0f, 0.0f);
        return;
    case CAM_MOVEDFFY:
        ClumpMove(services.FindModel(text), 0.0f, value, 0.0f);
        return;
    case CAM_MOVEDFFZ:
        ClumpMove(services.FindModel(text), 0.0f, 0.0f, value);
        return;
    case CAM_SHOWPLAYERCAPTIONS:
    case CAM_HIDEPLAYERCAPTIONS:
        services.SetPlayerDebugOverlays(command->m_Id == CAM_SHOWPLAYERCAPTIONS);
        return;
    case CAM_SHOWPLAYERS:
    case CAM_HIDEPLAYERS:
        services.SetPlayersVisible(command->m_Id == CAM_SHOWPLAYERS);
        return;
    case CAM_SHOWOVERLAYS:
    case CAM_HIDEOVERLAYS:
        services.SetScoreHud(command->m_Id == CAM_SHOWOVERLAYS);
        return;
    case CAM_STARTMENUPAGE:
        // The page is opened before the menu is marked as up, and CAM_ENDMENUPAGE keeps the same
        // order. A missing word becomes an empty string because GotoMenu is given a string, not
        // null.
        services.GotoMenu(text ? text : "");
        services.SetMenuUp(true);
        return;
    case CAM_ENDMENUPAGE:
        services.EndMenu(0);
        services.SetMenuUp(false);
        return;
    case CAM_SHOWREPLAYICON:
    case CAM_HIDEREPLAYICON:
        services.SetShowMarker(command->m_Id == CAM_SHOWREPLAYICON);
        return;
    case CAM_SKIPTOGAME:
        services.SkipToGame();
        return;
    case CAM_ENABLELINEJUDGES:
        // A named end changes that end alone and leaves the other as it was; the fallback branch
        // below clears both first.
        if (IsWord(text, CAMERA_END_BOTTOM))
        {
            services.ShowLineJudges(0);
        }
        else if (IsWord(text, CAMERA_END_TOP))
        {
            services.ShowLineJudges(1);
        }
        else
        {
            // The pair at the end the camera looks from.
            services.HideLineJudges(0);
            services.HideLineJudges(1);
            RwV3d position;
            GetPosition(&position);
            // End 0 is the side with z at or below zero: a camera at z -12 shows pair 0, one at z
            // 5 shows pair 1, and exactly 0 counts as end 0.
            services.ShowLineJudges(position.z <= 0.0f ? 0 : 1);
        }
        return;
    case CAM_DISABLELINEJUDGES:
        if (IsWord(text, CAMERA_END_BOTTOM))
            services.HideLineJudges(0);
        else if (IsWord(text, CAMERA_END_TOP))
            services.HideLineJudges(1);
        return;
    case CAM_ENABLEBALLBOY:
    case CAM_DISABLEBALLBOY:
    {
        // The word was kept as text by the loader and becomes a number here. "3" picks ball boy 3
        // and "6" is ignored; a missing word reads as 0.
        const int32_t index = CameraIntegerValue(text);
        if (index < 0 || index >= NUM_BALL_BOYS)
            return;
        if (command->m_Id == CAM_ENABLEBALLBOY)
            services.ShowBallBoy(index);
        else
            services.HideBallBoy(index);
        return;
    }
    case CAM_ENABLEDFF:
        // ShowModel and HideModel pass the name on without a null test, unlike FindModel, hence
        // the empty string.
        services.ShowModel(text ? text : "");
        return;
    case CAM_DISABLEDFF:
        services.HideModel(text ? text : "");
        return;
    default:
        // SHOWDFF and HIDEDFF do nothing.
        return;
    }
}
