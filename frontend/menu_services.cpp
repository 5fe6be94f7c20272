/*
 * Passes each front-end request on to one of the game's global objects or to the application
 * object. GetMenuServices chooses the receiver on every call: the installed object, or the default
 * one held here. Methods that need the application look it up anew each time; when there is none,
 * they do nothing or return a neutral value such as -1, 0 or null. A few do more than forward:
 * they order camera calls, choose a text for a save slot or hand over a match result once.
 */
#include "frontend/menu_services.h"

#include "app/game_saves.h"
#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "camera/camera.h"
#include "controls/input_devices.h"
#include "controls/psx_pad.h"
#include "frontend/menu_node.h"
#include "frontend/pause_info_screen.h"
#include "match/game_state.h"
#include "sound/sound_manager.h"

namespace
{

CMenuServices g_GameServices;
// Null selects the default object above. An installed object must stay alive until another, or
// null, is set in its place.
CMenuServices* g_Services = nullptr;

} // namespace

CMenuServices& GetMenuServices()
{
    return g_Services ? *g_Services : g_GameServices;
}

void SetMenuServices(CMenuServices* services)
{
    g_Services = services;
}

void CMenuServices::PlayMenuSample(int32_t sample, int32_t volumeChannel, int32_t pitch)
{
    gc_Sound.PlayMenuSample(sample, volumeChannel, pitch);
}

void CMenuServices::PlaySample(int32_t sample, float delay, int32_t channel, int32_t volume, float pan,
                               int32_t pitch)
{
    gc_Sound.PlaySample(sample, delay, channel, volume, pan, pitch);
}

bool CMenuServices::IsChannelPlaying(int32_t channel)
{
    return gc_Sound.IsChannelPlaying(channel);
}

void CMenuServices::PlayCrowdStream(int32_t stream, int32_t volume)
{
    gc_Sound.playcrowdstream(stream, volume);
}

void CMenuServices::PlayCommentary(int32_t line, int32_t level, int32_t a, int32_t b)
{
    gc_Sound.PlayCommentary(line, level, a, b);
}

void CMenuServices::StopCommentary()
{
    gc_Sound.StopCommentary();
}

void CMenuServices::PlayMusic()
{
    gc_Sound.PlayMusic();
}

void CMenuServices::StopMusic()
{
    gc_Sound.StopMusic();
}

void CMenuServices::InitializeGame(int32_t flag)
{
    if (CTennisApp* app = GetTennisApp())
        app->InitializeGame(flag);
}

void CMenuServices::SkipToGame()
{
    gc_GameState.SkipToGame();
    // Camera 0 is selected for the return to the game view, then camera 1, the front end's slot,
    // is left selected whichever was selected before. The order of these calls matters.
    gc_Camera.Select(0);
    gc_Camera.ReturnToGameView();
    gc_Camera.Select(1);
}

void CMenuServices::SetWidescreen(bool on)
{
    // The final false marks a plain change; RestoreOptions passes true in the same place to have
    // the script variable written as well.
    gc_Camera.SetWidescreen(on, 1, false);
}

void CMenuServices::SetScreenPosition(int32_t x, int32_t y)
{
    // The camera takes 16-bit values, so x and y must lie within -32768..32767 to arrive
    // unchanged.
    gc_Camera.SetScreenPosition(static_cast<int16_t>(x), static_cast<int16_t>(y), false);
}

void CMenuServices::SetGamma(int32_t value)
{
    gc_Camera.SetGamma(static_cast<int16_t>(value), false);
}

int32_t CMenuServices::GetTotalPads()
{
    // A fixed answer; no device is asked.
    return 1;
}

void CMenuServices::LookAt(const RwV3d& position, const RwV3d& target)
{
    gc_Camera.LookAt(&position, &target, 1);
}

void CMenuServices::SetFOV(float fov)
{
    gc_Camera.SetFOV(fov, 1);
}

void CMenuServices::SetGamePlayers(int16_t pad1, int16_t slot1, int16_t pad2, int16_t slot2, int16_t pad3,
                                   int16_t slot3, int16_t pad4, int16_t slot4)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetGamePlayers(pad1, slot1, pad2, slot2, pad3, slot3, pad4, slot4);
}

int16_t CMenuServices::GetGamePlayerPad(int32_t i)
{
    const CTennisApp* app = GetTennisApp();
    // The index is passed on unchecked; the -1 here covers just the case without an application.
    // Writing it as int16_t{-1} keeps both branches the same type, so nothing is narrowed on
    // return.
    return app ? app->GetGamePlayerPad(i) : int16_t{-1};
}

int16_t CMenuServices::GetGamePlayerSlot(int32_t i)
{
    const CTennisApp* app = GetTennisApp();
    return app ? app->GetGamePlayerSlot(i) : int16_t{-1};
}

int32_t CMenuServices::CountHumanPlayers()
{
    const CTennisApp* app = GetTennisApp();
    return app ? app->CountHumanPlayers() : 0;
}

bool CMenuServices::IsSinglesLineUp()
{
    const CTennisApp* app = GetTennisApp();
    // Without an application the line-up counts as singles.
    return !app || app->m_Singles;
}

int32_t CMenuServices::GetMenuReturnCode()
{
    const CTennisApp* app = GetTennisApp();
    // 0 is also a real code (the draw is shown), so a caller cannot tell it from having no
    // application.
    return app ? app->m_MenuReturnCode : 0;
}

void CMenuServices::SetMenuReturnCode(int32_t code)
{
    if (CTennisApp* app = GetTennisApp())
        app->m_MenuReturnCode = code;
}

void CMenuServices::SetBlurAmount(int32_t amount)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetBlurAmount(amount);
}

void CMenuServices::SetSelectedPlayer(int32_t i, int16_t rosterIndex)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetSelectedPlayer(i, rosterIndex);
}

// The panel is written just when true is returned; on false the caller's panel keeps its old
// contents. Clearing the waiting flag is what makes the next call return false until the
// application sets it again.
bool CMenuServices::TakeMatchResult(CScorePanel* panel)
{
    CTennisApp* app = GetTennisApp();
    if (!app || !app->m_MatchResultWaiting)
    {
        return false;
    }
    app->m_MatchResultWaiting = false;
    *panel = app->m_MatchResult;
    return true;
}

int16_t CMenuServices::GetSelectedPlayer(int32_t i)
{
    const CTennisApp* app = GetTennisApp();
    // The range test comes before the array access, and the whole && chain is the condition of the
    // ?:, so a bad index never reaches m_SelectedPlayers.
    return app && i >= 0 && i < APP_NUM_PLAYERS ? app->m_SelectedPlayers[i] : int16_t{-1};
}

const CPlayerProfile* CMenuServices::FindPlayerRecord(int32_t i)
{
    const CTennisApp* app = GetTennisApp();
    // The limit is the roster's current size: with 64 records, 63 is the last valid index and 64
    // gives null. The caller does not own the record.
    return app && i >= 0 && i < app->GetNumPlayerRecords() ? &app->GetPlayerRecord(i) : nullptr;
}

float CMenuServices::GetPulseValue()
{
    const CTennisApp* app = GetTennisApp();
    return app ? app->GetPulseValue() : 0.0f;
}

uint32_t CMenuServices::GetFrameCount()
{
    return GetMainLoop().GetFrameCounter();
}

int32_t CMenuServices::GetPadStatus(int32_t pad)
{
    const CTennisApp* app = GetTennisApp();
    return app && pad >= 0 && pad < 2 ? app->m_Pads[pad].GetStatus() : 0;
}

const char* CMenuServices::GetPadDeviceName(int32_t pad)
{
    const CTennisApp* app = GetTennisApp();
    // GetJoystickName takes no pad number, so the pad only decides whether the name is asked for,
    // not which name comes back.
    return app && pad >= 0 && pad < 2 && app->m_Pads[pad].UsesJoystick() ? GetJoystickName() : "";
}

void CMenuServices::PlayPadOnKeyboard(int32_t pad)
{
    if (CTennisApp* app = GetTennisApp())
        app->PlayPadOnKeyboard(pad);
}

int32_t CMenuServices::GetAmountMemoryCards()
{
    return gc_GameSaves.GetAmountMemoryCards();
}

int32_t CMenuServices::GetAmountMemoryCardsContainingFile(const char* file, int32_t* count, uint8_t* flag)
{
    return gc_GameSaves.GetAmountMemoryCardsContainingFile(file, count, flag);
}

int32_t CMenuServices::FindMemoryCard(int32_t card)
{
    return gc_GameSaves.FindMemoryCard(card);
}

int32_t CMenuServices::FindMemoryCardContainingFile(int32_t which)
{
    return gc_GameSaves.FindMemoryCardContainingFile(which);
}

bool CMenuServices::IsMemoryCardFormatted(int32_t which)
{
    return gc_GameSaves.IsMemoryCardFormatted(which);
}

int32_t CMenuServices::FormatMemoryCard(int32_t which)
{
    return gc_GameSaves.FormatMemoryCard(which);
}

bool CMenuServices::HasMemoryCardAltered(int32_t port, int32_t slot)
{
    return gc_GameSaves.HasMemoryCardAltered(port, slot);
}

int32_t CMenuServices::GetTotalGameSaves(int32_t which)
{
    return gc_GameSaves.GetTotalGameSaves(which);
}

// A null name and the name of a good save are returned as they are. For other states the name is
// replaced by a menu text: Damaged takes MSLOTDAMAGED, and whatever remains takes MSLOTEMPTY.
const char* CMenuServices::GetGameSaveDisplayName(int32_t slot)
{
    const char* name = gc_GameSaves.GetGameSaveDisplayName(slot);
    const ESaveSlotState state = gc_GameSaves.GetSaveSlotState(slot);
    if (!name || state == ESaveSlotState::Good)
        return name;
    const CMenuStringDefine* define =
        FindStringDefineNode(state == ESaveSlotState::Damaged ? "MSLOTDAMAGED" : "MSLOTEMPTY");
    const char* text = define ? define->GetValue() : nullptr;
    // A define that is missing or has no value gives an empty string, so null still means that the
    // save service had no name for the slot.
    return text ? text : "";
}

int32_t CMenuServices::LoadGameSave(int32_t which, int32_t slot)
{
    return gc_GameSaves.LoadGameSave(which, slot);
}

int32_t CMenuServices::SaveGameSave(int32_t which, int32_t slot)
{
    return gc_GameSaves.SaveGameSave(which, slot);
}

int32_t CMenuServices::SaveGameSettings(int32_t which)
{
    return gc_GameSaves.SaveGameSettings(which);
}

int32_t CMenuServices::LoadGameSettings(int32_t which)
{
    return gc_GameSaves.LoadGameSettings(which);
}

CPSXPad* CMenuServices::GetPad(int32_t pad)
{
    CTennisApp* app = GetTennisApp();
    // Points into the application's own pad array, so it must not be freed or kept beyond the
    // application's life.
    return app && pad >= 0 && pad < 2 ? &app->m_Pads[pad] : nullptr;
}

void CMenuServices::SetPadControlLayout(int32_t pad, int32_t layout)
{
    if (CTennisApp* app = GetTennisApp())
    {
        app->SetPadControlLayout(pad, layout);
    }
}

int32_t CMenuServices::GetFirstNewKey()
{
    // The leading :: is needed: without it the name would resolve to this method, which would call
    // itself without end.
    return ::GetFirstNewKey();
}

void CMenuServices::GetJoystickDirections(int32_t pad, int16_t* x, int16_t* y, int16_t buttons[32])
{
    *x = 0;
    *y = 0;
    // x, y and all 32 buttons are cleared before the pad is looked up, so a pad that is not found
    // reads as centred with nothing pressed.
    for (int32_t i = 0; i < 32; ++i)
    {
        buttons[i] = 0;
    }
    if (const CPSXPad* found = GetPad(pad))
    {
        // The pad also reports a third axis; it is received here and dropped.
        int16_t z = 0;
        found->GetJoystickDirections(x, y, &z, buttons);
    }
}

// The array must hold MENU_OPTION_COUNT values in the order of MENU_OPTION_VARIABLES. The calls do
// not follow that order, so match them by index: music is o[3] and is set before speech, o[2]. A
// new option needs its name, the count and a call here changed together.
void CMenuServices::RestoreOptions(const int32_t* o)
{
    gc_Sound.SetAudioMode(o[0], true);
    gc_Sound.SetSfxVolume(o[1], true);
    gc_Sound.SetMusicVolume(o[3], true);
    gc_Sound.SetSpeechVolume(o[2], true);
    gc_Sound.SetCrowdVolume(o[4], true);
    gc_Sound.SetCommentaryVolume(o[5], true);
    gc_Camera.SetScreenPosition(static_cast<int16_t>(o[6]), static_cast<int16_t>(o[7]), true);
    // On/off options are stored as integers, and any nonzero value means on; o[10], o[13] and
    // o[16] are read the same way.
    gc_Camera.SetWidescreen(o[9] != 0, 0, true);
    gc_Camera.SetGamma(static_cast<int16_t>(o[8]), true);
    gc_GameState.SetIndicators(o[10] != 0, true);
    gc_GameState.SetGameSpeed(o[11], true);
    gc_GameState.SetDifficultyLevel(o[14], true);
    gc_GameState.SetSetsPerMatch(o[12], true);
    gc_GameState.SetGamesPerSet(o[15], true);
    gc_GameState.SetTieBreak(o[13] != 0, true);
    gc_GameState.SetAutoReplay(o[16] != 0, true);
}
