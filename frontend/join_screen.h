// Screen 3, the start screen: each pad in use moves its caption over a court
// diagram of four places (1 and 4 the singles places, 2 and 3 the doubles
// partners; side A = places 1 and 2, side B = 3 and 4) and confirms one;
// computer players take the places the layout needs. Once every human has
// confirmed, the line-up goes to the game (partners on a side may swap at
// random) and, 35 frames later, the face selection page opens.
//
// Places: 1..4 on the court, -1..-4 the waiting places, -10 off the screen,
// 0 a token made anew. Positions are virtual screen units.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/custom_screen.h"

class CMenuObject;

inline constexpr int32_t JOIN_HUMAN_TOKENS = 4;
inline constexpr int32_t JOIN_TOKENS = 7; // four human tokens (pads 1 to 4), three computer tokens
inline constexpr int32_t JOIN_OFF_SCREEN = -10;

struct JoinToken
{
    int32_t place = 0;
    int32_t pad = -1; // -1 none (computer tokens keep -1)
    float x = 0.0f;
    float y = 0.0f;
    float targetX = 0.0f;
    float targetY = 0.0f;
    uint8_t locked = 0; // the place is confirmed
    CMenuObject* caption = nullptr;
};

class CJoinScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    void AllocateResources() override;
    // Deletes the tokens.
    void FreeResources() override;
    // Makes the tokens anew: humans on their waiting places, computers off
    // the screen.
    void OnActivate() override;
    void Update() override;
    void OnSelect() override;
    void OnCircle() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;
    void OnSpareEvent() override;

    // Token i: human tokens 0..3, computer tokens 4..6; null when not made.
    JoinToken* Token(int32_t i) const;
    void SetPlace(JoinToken* token, int32_t place);
    // Place 0: the first waiting place no other human token holds. False
    // for no token.
    bool PlaceToken(JoinToken* token, int32_t place);
    void EaseToken(JoinToken* token);
    void ShowPlaceHighlight(int32_t place, bool on);
    // The start text, team mode and line-up from the places held.
    void ApplyJoinLayout();

    int32_t padsSeen = 0; // the pad count last acted on
    int32_t teamMode = 1; // 0 nobody placed, 1 singles, 2 doubles

private:
    enum class EMove
    {
        Up,
        Down,
        Left,
        Right,
    };
    void Move(EMove move);
    // The human token of the event's pad; null when none.
    JoinToken* EventToken();
    // The token on the place, or null.
    JoinToken* TokenAt(int32_t place) const;
    bool HumanAt(int32_t place) const;
    void PlaceComputers();
    void ShowFrames(int32_t place, bool on);
    // Locks the computers; on the frame they lock, the partners of a side
    // with one human may swap.
    void ConfirmLayout();

    std::unique_ptr<JoinToken> m_Tokens[JOIN_TOKENS];
};
