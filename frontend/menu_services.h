// What the menu commands and the custom screens reach outside the front end:
// the sound manager, the cameras, the game state, the pads, the save-game
// service and the application's match line-up, roster and clocks. The front
// end calls the installed services; the game's own ones forward to gc_Sound,
// gc_Camera, gc_GameState, gc_GameSaves, the main loop and the application
// object. Tests install their own.
#pragma once

#include <cstdint>

#include "platform/kit/rw_math.h"

class CPSXPad;
class CPlayerProfile;
struct CScorePanel;

class CMenuServices
{
public:
    virtual ~CMenuServices() = default;

    // Sound (gc_Sound).
    virtual void PlayMenuSample(int32_t sample, int32_t volumeChannel, int32_t pitch);
    virtual void PlaySample(int32_t sample, float delay, int32_t channel, int32_t volume, float pan,
                            int32_t pitch);
    virtual bool IsChannelPlaying(int32_t channel);
    virtual void PlayCrowdStream(int32_t stream, int32_t volume);
    virtual void PlayCommentary(int32_t line, int32_t level, int32_t a, int32_t b);
    virtual void StopCommentary();
    virtual void PlayMusic();
    virtual void StopMusic();

    // Game and display.
    // The application readies the game for the chosen language (INITIALIZEGAME).
    virtual void InitializeGame(int32_t flag);
    virtual void SkipToGame();
    virtual void SetWidescreen(bool on);
    virtual void SetScreenPosition(int32_t x, int32_t y);
    virtual void SetGamma(int32_t value);
    virtual int32_t GetTotalPads();
    // The front end's camera (slot 1): placed at position looking at target,
    // and its field of view.
    virtual void LookAt(const RwV3d& position, const RwV3d& target);
    virtual void SetFOV(float fov);

    // The application: the match line-up (pad -1 a computer player, court
    // slot 0..3), the roster choices, the roster and the clocks.
    virtual void SetGamePlayers(int16_t pad1, int16_t slot1, int16_t pad2, int16_t slot2, int16_t pad3,
                                int16_t slot3, int16_t pad4, int16_t slot4);
    // -1 for i outside 0..3.
    virtual int16_t GetGamePlayerPad(int32_t i);
    virtual int16_t GetGamePlayerSlot(int32_t i);
    virtual int32_t CountHumanPlayers();
    // The line-up uses neither slot 1 nor slot 2.
    virtual bool IsSinglesLineUp();
    virtual void SetSelectedPlayer(int32_t i, int16_t rosterIndex);
    // -1 for i outside 0..3.
    virtual int16_t GetSelectedPlayer(int32_t i);
    // Roster entry i; null outside the roster.
    virtual const CPlayerProfile* FindPlayerRecord(int32_t i);
    // The application's menu return code: -1 a tournament is being set up,
    // 0 its draw is shown, 1 the human's match was handed over, 2 back from
    // it, 3 a computer match was just decided.
    virtual int32_t GetMenuReturnCode();
    virtual void SetMenuReturnCode(int32_t code);
    // The panel of the match that the game last left for the page after a
    // match, handed over once; false when there is none.
    virtual bool TakeMatchResult(CScorePanel* panel);
    // The motion-blur level the application's frame eases toward.
    virtual void SetBlurAmount(int32_t amount);
    // 0..1, up and down for blinking.
    virtual float GetPulseValue();
    // Frames the main loop has run.
    virtual uint32_t GetFrameCount();
    // The pad's status (99: connected); 0 for a pad outside 0..1.
    virtual int32_t GetPadStatus(int32_t pad);
    // The name of the joystick the pad is bound to; "" when it is bound to
    // none, the joystick gives no name or the pad is outside 0..1.
    virtual const char* GetPadDeviceName(int32_t pad);
    // The pad (0 or 1) plays on its keyboard keys until a joystick is
    // connected.
    virtual void PlayPadOnKeyboard(int32_t pad);

    // The save-game service: the console's memory-card vocabulary, kept on
    // the PC, where the card queries answer with fixed values.
    virtual int32_t GetAmountMemoryCards();
    virtual int32_t GetAmountMemoryCardsContainingFile(const char* file, int32_t* count, uint8_t* flag);
    virtual int32_t FindMemoryCard(int32_t card);
    virtual int32_t FindMemoryCardContainingFile(int32_t which);
    virtual bool IsMemoryCardFormatted(int32_t which);
    virtual int32_t FormatMemoryCard(int32_t which);
    virtual bool HasMemoryCardAltered(int32_t port, int32_t slot);
    // Save slots are 1 to 8 here, in the save commands and in the files'
    // names ("vantor1.sav" to "vantor8.sav").
    virtual int32_t GetTotalGameSaves(int32_t which);
    // The name of a good save; the menus' text MSLOTEMPTY or MSLOTDAMAGED for
    // a slot the last count found empty or damaged; null outside 1..8.
    virtual const char* GetGameSaveDisplayName(int32_t slot);
    virtual int32_t LoadGameSave(int32_t which, int32_t slot);
    virtual int32_t SaveGameSave(int32_t which, int32_t slot);
    virtual int32_t SaveGameSettings(int32_t which);
    virtual int32_t LoadGameSettings(int32_t which);

    // The controls screens: the application's pads (null outside 0..1 or
    // without an application), a pad's control layout (the players driven by
    // it follow), the keyboard key newly pressed since the last poll (-1
    // none) and a pad's joystick directions (-1, 0, +1) with its 32 button
    // states.
    virtual CPSXPad* GetPad(int32_t pad);
    virtual void SetPadControlLayout(int32_t pad, int32_t layout);
    virtual int32_t GetFirstNewKey();
    virtual void GetJoystickDirections(int32_t pad, int16_t* x, int16_t* y, int16_t buttons[32]);
    // Puts back the options of MENU_OPTION_VARIABLES, each setter writing
    // its script variable too.
    virtual void RestoreOptions(const int32_t* options);
};

// The options an options page may change and its cancel puts back, in order.
inline constexpr int32_t MENU_OPTION_COUNT = 17;
inline constexpr const char* MENU_OPTION_VARIABLES[MENU_OPTION_COUNT] = {
    "AUDIOMODE",    "SFXVOLUME", "SPEECHVOLUME",    "MUSICVOLUME", "CROWDVOLUME", "COMMENTARYVOLUME",
    "SCREENX",      "SCREENY",   "GAMMA",           "WIDESCREEN",  "INDICATORS",  "GAMESPEED",
    "SETSPERMATCH", "TIEBREAK",  "DIFFICULTYLEVEL", "GAMESPERSET", "AUTOREPLAY",
};

// The installed services (the game's own when none was installed).
CMenuServices& GetMenuServices();
// Installs services (null: the game's own again); not owned.
void SetMenuServices(CMenuServices* services);
