// What the menu commands reach outside the front end: the sound manager, the
// camera's screen options, the game state, the pads and the save-game
// service. The commands call the installed services; the game's own ones
// forward to gc_Sound, gc_Camera, gc_GameState and gc_GameSaves. Tests
// install their own.
#pragma once

#include <cstdint>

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

    // The save-game service: the console's memory-card vocabulary, kept on
    // the PC, where the card queries answer with fixed values.
    virtual int32_t GetAmountMemoryCards();
    virtual int32_t GetAmountMemoryCardsContainingFile(const char* file, int32_t* count, uint8_t* flag);
    virtual int32_t FindMemoryCard(int32_t card);
    virtual int32_t FindMemoryCardContainingFile(int32_t which);
    virtual bool IsMemoryCardFormatted(int32_t which);
    virtual int32_t FormatMemoryCard(int32_t which);
    virtual bool HasMemoryCardAltered(int32_t port, int32_t slot);
    virtual int32_t GetTotalGameSaves(int32_t which);
    // Slots are 1 to 8.
    virtual const char* GetGameSaveDisplayName(int32_t slot);
    virtual int32_t LoadGameSave(int32_t which, int32_t slot);
    virtual int32_t SaveGameSave(int32_t which, int32_t slot);
    virtual int32_t SaveGameSettings(int32_t which);
    virtual int32_t LoadGameSettings(int32_t which);
};

inline constexpr int32_t MENU_FIRST_SAVE_SLOT = 1;
inline constexpr int32_t MENU_LAST_SAVE_SLOT = 8;

// The installed services (the game's own when none was installed).
CMenuServices& GetMenuServices();
// Installs services (null: the game's own again); not owned.
void SetMenuServices(CMenuServices* services);
