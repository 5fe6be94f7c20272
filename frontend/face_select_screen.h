// Screen 9, the face selection: the players of a match are chosen from the
// roster one game player after another. A highlight moves over a grid of 32
// faces, a card beside it shows the highlighted player's home, year of
// birth, serve speed, surfaces and strengths, and a 3D figure of the player
// appears once the highlight rests. A confirmed face goes to the game, is
// taken for the others and passes the pad on to the next chooser; when all
// have chosen the screen waits 35 frames and opens the page's next page. In
// arcade mode the screen also sets the line-up itself.
#pragma once

#include <cstdint>

#include "frontend/custom_screen.h"

inline constexpr int32_t FACE_COUNT = 32;
inline constexpr int32_t FACE_CHOOSERS = 4;
// Frames a highlight rests before the figure shows its player.
inline constexpr uint32_t FACE_REVEAL_FRAMES = 15;
// The figures' sequences: the one who chooses swings, the others sway.
inline constexpr int32_t FACE_CHOOSING_SEQUENCE = 160;
inline constexpr int32_t FACE_WAITING_SEQUENCE = 31;

enum EChooserState : int32_t
{
    CHOOSER_NONE = 0,
    CHOOSER_WAITING = 1,
    CHOOSER_CHOOSING = 2, // its highlight and card are shown
    CHOOSER_CONFIRMED = 3,
};

// One chooser, in choosing order.
struct FaceChooser
{
    int32_t player = -1; // game player 0..3 of the line-up; -1 none
    int32_t pad = -1;    // the pad that chooses for it
    int32_t slot = -1;   // the game player's court slot
    int32_t state = CHOOSER_NONE;
    int32_t face = 0; // roster entry 0..31 under its highlight
    uint8_t modelShown = 0;
    uint32_t lastMoveFrame = 0; // the frame counter when the face last changed
    uint8_t isHuman = 0;
};

struct FaceSelectState
{
    int32_t running = 0; // 0 stopped, 1 activated (the next update is the first), 2 running
    uint8_t done = 0;    // every chooser confirmed: no event moves or confirms any more
    int32_t humans = 0;
    int32_t picks = 0; // choosers taking part; 0: the screen does nothing
    int32_t revealed = 0;
    uint8_t confirmed[FACE_CHOOSERS] = {};
    int32_t titlePlayer[FACE_CHOOSERS] = {}; // game player of name titles 1 to 4
    FaceChooser chooser[FACE_CHOOSERS];
};

class CFaceSelectScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;
    // Forgets the module-wide objects of its page.
    ~CFaceSelectScreen() override;

    void OnActivate() override;
    void Update() override;
    void OnSelect() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;
    // Stops the screen: cards hidden, figures back to the racket.
    void Call(int32_t n) override;

    // The chooser the event's pad drives, -1 when none (and once done). In
    // arcade doubles a second pad joins as the partner.
    int32_t GetEventChooser();
    // Moves the chooser's highlight by delta faces, past the faces others
    // confirmed.
    void MoveFace(int32_t chooser, int32_t delta);
    // Shows the roster entry's card at (x, y) as card 0..3 (row: its line
    // of cards); nothing for face -1 or an entry outside the roster.
    void ShowPlayerCard(int32_t face, float x, float y, int32_t card, int32_t row, bool compact,
                        bool visible);
    // Shows the next computer chooser's highlight in a single match.
    void RevealNextChooser(int32_t n);

    const FaceSelectState& GetState() const { return m_State; }

private:
    bool IsArcadeDoubles();
    bool IsDoubles();
    // The card position of a chooser in the current layout.
    void CardPosition(int32_t chooser, float* x, float* y);
    bool CompactCards();
    void PlaySequence(int32_t chooser, int32_t sequence);
    void SetTitleIcon(int32_t title, int32_t icon);
    void SetUpTitles();
    void Confirm(int32_t chooser);

    FaceSelectState m_State;
};
