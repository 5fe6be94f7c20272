/*
 * Lets up to four pads take places on a court and fills the rest with computer players. Tokens
 * 0..3 are the humans and the following three the computers; a token's place tells whether it is
 * on the court, waiting or off the screen. The event handlers change the human tokens and mark the
 * layout dirty, and the next Update places the computers and then hands the line-up to the menu
 * services. Once every human on the court is locked, ConfirmLayout locks the computers and may
 * swap partners, and a countdown opens the player selection. Human tokens must be filled in order
 * without gaps, because the line-up stops at the first one not on the court.
 */
#include "frontend/join_screen.h"

#include <cstddef>

#include "platform/rt/rt.h"

#include "frontend/menu_custom.h"
#include "frontend/menu_object.h"
#include "frontend/menu_services.h"

namespace
{

struct CPoint
{
    float m_X;
    float m_Y;
};

// Where a token stands: on court place 1..4 before and after it is locked,
// on waiting place -1..-4, off the screen.
constexpr CPoint kCourtPlaces[4] = {{286.0f, 372.0f}, {72.0f, 203.0f}, {310.0f, 136.0f}, {128.0f, 104.0f}};
constexpr CPoint kLockedPlaces[4] = {{212.0f, 356.0f}, {142.0f, 246.0f}, {234.0f, 183.0f}, {182.0f, 155.0f}};
constexpr CPoint kWaitingPlaces[4] = {{416.0f, 230.0f}, {504.0f, 230.0f}, {416.0f, 262.0f}, {504.0f, 262.0f}};
constexpr CPoint kOffScreen = {-100.0f, -40.0f};

// The places a move tries in order, by key and court place 1..4 (0 ends a
// list).
constexpr int32_t kMoves[4][4][2] = {
    {{4, 3}, {4, 3}, {4, 0}, {0, 0}}, // up
    {{0, 0}, {1, 0}, {1, 2}, {1, 2}}, // down
    {{2, 4}, {0, 0}, {2, 4}, {0, 0}}, // left
    {{0, 0}, {3, 1}, {0, 0}, {3, 1}}, // right
};

// The start text and team mode of each set of court places held by humans
// (bit p - 1 for place p).
struct CJoinLayout
{
    const char* m_Define;
    // 1 leads to the singles selection; other values lead to the doubles selection.
    int32_t m_TeamMode;
};
// Indexed by the bit set itself: humans on places 1 and 4 give 1 + 8 = 9, the singles text for two
// players.
constexpr CJoinLayout kLayouts[16] = {
    {"STARTNO", 0},      {"STARTSING1P", 1}, {"STARTDOUB1P", 2}, {"STARTDOUB2PT", 2},
    {"STARTDOUB1P", 2},  {"STARTDOUB2P", 2}, {"STARTDOUB2P", 2}, {"STARTDOUB3P", 2},
    {"STARTSING1P", 1},  {"STARTSING2P", 1}, {"STARTDOUB2P", 2}, {"STARTDOUB3P", 2},
    {"STARTDOUB2PT", 2}, {"STARTDOUB3P", 2}, {"STARTDOUB3P", 2}, {"STARTDOUB4P", 2},
};

bool OnCourt(const JoinToken* token)
{
    return token && token->place >= 1 && token->place <= 4;
}

// Places 1 and 2 are one side, 3 and 4 the other.
bool OnSideA(int32_t place)
{
    return place == 1 || place == 2;
}

int32_t Partner(int32_t place)
{
    // Index 0 is a filler so that places can index directly.
    constexpr int32_t kPartners[5] = {0, 2, 1, 4, 3};
    return place >= 1 && place <= 4 ? kPartners[place] : 0;
}

} // namespace

// Gives null for an index out of range and also for tokens released by FreeResources, so callers
// have to test the result.
JoinToken* CJoinScreen::Token(int32_t i) const
{
    return i >= 0 && i < JOIN_TOKENS ? m_Tokens[i].get() : nullptr;
}

bool CJoinScreen::HumanAt(int32_t place) const
{
    for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
    {
        if (OnCourt(Token(i)) && Token(i)->place == place)
        {
            return true;
        }
    }
    return false;
}

// Searches computers as well as humans, unlike HumanAt, so a place held by a computer counts as
// taken.
JoinToken* CJoinScreen::TokenAt(int32_t place) const
{
    for (const std::unique_ptr<JoinToken>& token : m_Tokens)
    {
        if (token && token->place == place)
        {
            return token.get();
        }
    }
    return nullptr;
}

void CJoinScreen::AllocateResources()
{
    // Zero makes the next Update treat the pads as new and give token 0 its first place.
    padsSeen = 0;
}

void CJoinScreen::FreeResources()
{
    for (std::unique_ptr<JoinToken>& token : m_Tokens)
    {
        token.reset();
    }
}

void CJoinScreen::SetPlace(JoinToken* token, int32_t place)
{
    if (!token)
    {
        return;
    }
    if (place >= 1 && place <= 4)
    {
        // The lock selects the table, so it must be set before this call. Locking a token where it
        // stands therefore means calling SetPlace again with its own place.
        const CPoint& at = token->locked ? kLockedPlaces[place - 1] : kCourtPlaces[place - 1];
        token->targetX = at.m_X;
        token->targetY = at.m_Y;
    }
    else if (place >= -4 && place <= -1)
    {
        // Going back to a waiting place gives up both the pad and the lock, which makes the token
        // free for another pad.
        token->pad = -1;
        token->locked = 0;
        token->targetX = kWaitingPlaces[-place - 1].m_X;
        token->targetY = kWaitingPlaces[-place - 1].m_Y;
    }
    else if (place == JOIN_OFF_SCREEN)
    {
        token->targetX = kOffScreen.m_X;
        token->targetY = kOffScreen.m_Y;
    }
    // Place 0 marks a token that has not been put anywhere yet. It appears at its target at once
    // instead of gliding in from its initial position.
    if (token->place == 0)
    {
        token->x = token->targetX;
        token->y = token->targetY;
        if (token->caption)
        {
            token->caption->SetPosition(token->x, token->y, 0.0f);
            token->caption->SetVisible(true);
        }
    }
    // Stored last, because the test above needs the old place.
    token->place = place;
}

bool CJoinScreen::PlaceToken(JoinToken* token, int32_t place)
{
    if (!token)
    {
        return false;
    }
    // Here 0 asks for the first free waiting place: with the others on -1 and -3 the token gets
    // -2.
    if (place == 0)
    {
        place = -JOIN_HUMAN_TOKENS;
        for (int32_t waiting = -1; waiting >= -JOIN_HUMAN_TOKENS; --waiting)
        {
            bool held = false;
            for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
            {
                const JoinToken* other = Token(i);
                // The token's own place does not count as held, so a waiting token can stay where
                // it is. The three others cannot fill four places, so a free one turns up.
                held = held || (other && other != token && other->place == waiting);
            }
            if (!held)
            {
                place = waiting;
                break;
            }
        }
    }
    SetPlace(token, place);
    return true;
}

void CJoinScreen::EaseToken(JoinToken* token)
{
    if (!token)
    {
        return;
    }
    if (token->x != token->targetX)
    {
        // Covers an eighth of the remaining way each frame, so the token slows as it nears: 80
        // units away it moves 10, then 8.75. The vertical part uses a tenth and lags a little
        // behind.
        token->x -= (token->x - token->targetX) / 8.0f;
    }
    if (token->y != token->targetY)
    {
        token->y -= (token->y - token->targetY) / 10.0f;
    }
    if (token->caption)
    {
        token->caption->SetPosition(token->x, token->y, 0.0f);
    }
}

void CJoinScreen::ShowPlaceHighlight(int32_t place, bool on)
{
    // The pulse value sets the brightness, so a highlight has to be refreshed each frame to throb.
    const uint8_t alpha =
        on ? static_cast<uint8_t>(rt::TruncateToInt(255.0f * GetMenuServices().GetPulseValue()) & 0xFF) : 0;
    for (CMenuObject* object : {FindF("SELECT%d", place), FindF("SELTEXT%d", place)})
    {
        Show(object, on);
        SetColour(object, 255, 255, 255, alpha);
    }
}

void CJoinScreen::ShowFrames(int32_t place, bool on)
{
    Show(FindF("FRAME%dA", place), on);
    Show(FindF("FRAME%dB", place), on);
}

void CJoinScreen::ApplyJoinLayout()
{
    for (const std::unique_ptr<JoinToken>& token : m_Tokens)
    {
        // The line-up below reads tokens without testing them, so it is skipped unless the whole
        // set exists.
        if (!token)
        {
            return;
        }
    }
    uint32_t held = 0;
    for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
    {
        if (OnCourt(Token(i)))
        {
            // Place p sets bit p - 1, which keeps the index within the 16 layouts.
            held |= 1u << (Token(i)->place - 1);
        }
    }
    const CJoinLayout& layout = kLayouts[held];
    teamMode = layout.m_TeamMode;

    // Game player 0 is human token 1; the humans after it while they hold a
    // court place, then the computers in order.
    const JoinToken* players[4] = {Token(0)};
    int32_t count = 1;
    // Stops at the first human off the court; one sitting behind a gap would be left out of the
    // line-up.
    for (int32_t i = 1; i < JOIN_HUMAN_TOKENS && OnCourt(Token(i)); ++i)
    {
        players[count++] = Token(i);
    }
    // Token 0 is counted already, so at most three computers are taken and the index stays within
    // the tokens.
    for (int32_t i = JOIN_HUMAN_TOKENS; count < 4; ++i)
    {
        players[count++] = Token(i);
    }
    auto pad = [&](int32_t i) { return static_cast<int16_t>(players[i]->pad); };
    // Court places 1..4 become slots 0..3.
    auto slot = [&](int32_t i) { return static_cast<int16_t>(players[i]->place - 1); };
    GetMenuServices().SetGamePlayers(pad(0), slot(0), pad(1), slot(1), pad(2), slot(2), pad(3), slot(3));

    if (Find("STARTTEXT"))
    {
        SetFoundText(DefineText(layout.m_Define));
    }
}

void CJoinScreen::OnActivate()
{
    static constexpr const char* kCaptions[JOIN_TOKENS] = {
        "CAPTION1P", "CAPTION2P", "CAPTION3P", "CAPTION4P", "CAPTIONCOM1", "CAPTIONCOM2", "CAPTIONCOM3"};
    for (int32_t i = 0; i < JOIN_TOKENS; ++i)
    {
        std::unique_ptr<JoinToken>& token = m_Tokens[i];
        if (!token)
        {
            // Tokens are reused when the page is entered again; the reset below still clears what
            // they held.
            token = std::make_unique<JoinToken>();
        }
        *token = JoinToken{};
        // The caption has to be looked up after the reset, which would wipe it.
        token->caption = Find(kCaptions[i]);
        Show(token->caption, false);
    }
    for (int32_t i = 0; i < JOIN_TOKENS; ++i)
    {
        SetPlace(Token(i), i < JOIN_HUMAN_TOKENS ? -(i + 1) : JOIN_OFF_SCREEN);
    }
    // Together with the dirty flag this makes the first Update seat token 0 and build the line-up.
    padsSeen = 0;
    m_Owner.layoutDirty = 1;
}

void CJoinScreen::PlaceComputers()
{
    // Computers that are not needed keep this value and so leave the court, as when four humans
    // play.
    int32_t computers[3] = {JOIN_OFF_SCREEN, JOIN_OFF_SCREEN, JOIN_OFF_SCREEN};
    bool showSecond = false;
    // Looking at the humans in token order is enough to count them, since they join without gaps.
    const int32_t h1 = OnCourt(Token(0)) ? Token(0)->place : 0;
    const int32_t h2 = OnCourt(Token(1)) ? Token(1)->place : 0;
    if (h1 != 0 && h2 == 0)
    {
        // One human: a singles opponent, or partner and opponents.
        switch (h1)
        {
        // Places 1 and 4 face each other in singles, so a lone human there gets one opponent. On 2
        // or 3 the match is doubles and all three computers come in.
        case 1:
            computers[0] = 4;
            break;
        case 4:
            computers[0] = 1;
            break;
        case 2:
            computers[0] = 1;
            computers[1] = 4;
            computers[2] = 3;
            break;
        // What remains is place 3: partner on 4, opponents on 1 and 2.
        default:
            computers[0] = 4;
            computers[1] = 1;
            computers[2] = 2;
            break;
        }
    }
    else if (h1 != 0 && !OnCourt(Token(2)))
    {
        // Two humans: none for a singles match, else the other side or the
        // partners.
        const bool singles = (h1 == 1 && h2 == 4) || (h1 == 4 && h2 == 1);
        if (!singles && OnSideA(h1) && OnSideA(h2))
        {
            computers[0] = 4;
            computers[1] = 3;
        }
        else if (!singles && !OnSideA(h1) && !OnSideA(h2))
        {
            computers[0] = 1;
            computers[1] = 2;
        }
        else if (!singles)
        {
            // One human on each side: with humans on 1 and 3 the computers take 2 and 4.
            computers[0] = Partner(h1);
            computers[1] = Partner(h2);
            showSecond = true;
        }
    }
    else if (h1 != 0 && !OnCourt(Token(3)))
    {
        // Three humans: the fourth place.
        for (int32_t place : {1, 4, 2, 3})
        {
            if (!HumanAt(place))
            {
                computers[0] = place;
                break;
            }
        }
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        // This also overrides a place a computer received when Move swapped it with a human.
        SetPlace(Token(JOIN_HUMAN_TOKENS + i), computers[i]);
    }
    if (showSecond && Token(JOIN_HUMAN_TOKENS + 1))
    {
        Show(Token(JOIN_HUMAN_TOKENS + 1)->caption, true);
    }
}

void CJoinScreen::ConfirmLayout()
{
    bool lockedNow = false;
    for (int32_t i = JOIN_HUMAN_TOKENS; i < JOIN_TOKENS; ++i)
    {
        JoinToken* token = Token(i);
        // Update calls this on each frame of the countdown, but computers can be locked only once,
        // so the draw below happens once. Without a computer on the court there is nothing to swap
        // and the method ends here.
        if (OnCourt(token) && !token->locked)
        {
            token->locked = 1;
            SetPlace(token, token->place);
            lockedNow = true;
        }
    }
    if (!lockedNow)
    {
        return;
    }
    int32_t sideA = 0;
    int32_t sideB = 0;
    bool middle = false;
    for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
    {
        const JoinToken* token = Token(i);
        if (OnCourt(token))
        {
            (OnSideA(token->place) ? sideA : sideB) += 1;
            // A human on place 2 or 3 means doubles. With humans on 1 or 4 alone there may be no
            // partner, so no swap is made.
            middle = middle || token->place == 2 || token->place == 3;
        }
    }
    // Each side draws its own bit; a side with one human may swap its two
    // places, and the handed-over slots follow: the game players on that
    // side's two slots (whichever they are) exchange them.
    struct CSide
    {
        int32_t m_Humans;
        int32_t m_First; // the side's places are m_First and m_First + 1
    };
    for (const CSide& side : {CSide{sideA, 1}, CSide{sideB, 3}})
    {
        // Drawn before the test, so two random numbers are used whether or not a side can swap.
        const bool odd = (rt::Rand() & 1) != 0;
        if (!odd || !middle || side.m_Humans != 1)
        {
            continue;
        }
        bool moved = false;
        for (const std::unique_ptr<JoinToken>& token : m_Tokens)
        {
            // Each token is visited once, so the two partners trade places without being moved
            // back.
            if (token && (token->place == side.m_First || token->place == side.m_First + 1))
            {
                SetPlace(token.get(), token->place == side.m_First ? side.m_First + 1 : side.m_First);
                moved = true;
            }
        }
        if (moved)
        {
            CMenuServices& services = GetMenuServices();
            int16_t pads[4];
            int16_t slots[4];
            for (int32_t i = 0; i < 4; ++i)
            {
                // The line-up was handed over by ApplyJoinLayout before the swap, so it is read
                // back and corrected here.
                pads[i] = services.GetGamePlayerPad(i);
                slots[i] = services.GetGamePlayerSlot(i);
            }
            // Slots are places less one: side 3 and 4 has slots 2 and 3, and a 2 becomes 3 while a
            // 3 becomes 2.
            const int16_t first = static_cast<int16_t>(side.m_First - 1);
            for (int16_t& slot : slots)
            {
                if (slot == first || slot == first + 1)
                {
                    slot = static_cast<int16_t>(slot == first ? first + 1 : first);
                }
            }
            services.SetGamePlayers(pads[0], slots[0], pads[1], slots[1], pads[2], slots[2], pads[3],
                                    slots[3]);
        }
    }
}

void CJoinScreen::Update()
{
    const int32_t pads = GetMenuServices().GetTotalPads();
    // Nobody can join without a pad, so the page gives way to the main menu.
    if (pads == 0)
    {
        LeaveTo("MAINMENU");
        return;
    }
    for (const std::unique_ptr<JoinToken>& token : m_Tokens)
    {
        EaseToken(token.get());
    }
    // A changed pad count sends the humans back to waiting, which also drops their pads and locks.
    if (pads != padsSeen)
    {
        for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
        {
            if (JoinToken* token = Token(i))
            {
                Show(token->caption, pads >= i + 1);
            }
        }
        for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
        {
            PlaceToken(Token(i), 0);
        }
        for (int32_t place = 1; place <= 4; ++place)
        {
            ShowFrames(place, true);
        }
        // Only the first count since the page was entered seats a player by itself; later changes
        // leave the joining to the pads' events.
        if (padsSeen == 0)
        {
            if (JoinToken* first = Token(0))
            {
                // Must follow the loop above, which set the pad to -1. Moving to a court place
                // leaves it alone.
                first->pad = EventPad();
                PlaceToken(first, 1);
            }
        }
        padsSeen = pads;
    }
    if (m_Owner.layoutDirty)
    {
        m_Owner.layoutDirty = 0;
        // The computers go first, because ApplyJoinLayout reads their places.
        PlaceComputers();
        ApplyJoinLayout();
    }

    int32_t placed = 0;
    int32_t locked = 0;
    for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
    {
        const JoinToken* token = Token(i);
        if (OnCourt(token))
        {
            ++placed;
            locked += token->locked ? 1 : 0;
        }
    }
    // Without the first test an empty court would count as fully locked, 0 of 0, and the page
    // would leave.
    if (placed > 0 && locked == placed)
    {
        for (int32_t place = 1; place <= 4; ++place)
        {
            ShowFrames(place, false);
        }
        ConfirmLayout();
        // Counts only on frames where all seated humans are locked, so a player who joins
        // meanwhile holds it up until locked too.
        if (--m_Owner.leaveCountdown <= 0)
        {
            LeaveTo(teamMode == 1 ? "PLAYERSELECTSINGLES" : "PLAYERSELECTDOUBLES");
            return;
        }
    }

    for (int32_t place = 1; place <= 4; ++place)
    {
        // Clearing the four places first makes the one a token has just left go dark.
        ShowPlaceHighlight(place, false);
    }
    for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
    {
        const JoinToken* token = Token(i);
        if (OnCourt(token) && !token->locked)
        {
            ShowPlaceHighlight(token->place, true);
        }
    }
}

// Finds the human who owns the pad behind the current event; null means that pad has not joined.
JoinToken* CJoinScreen::EventToken()
{
    const int32_t pad = EventPad();
    for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
    {
        JoinToken* token = Token(i);
        if (token && token->pad == pad)
        {
            return token;
        }
    }
    return nullptr;
}

void CJoinScreen::Move(EMove move)
{
    JoinToken* token = EventToken();
    if (!token || token->locked)
    {
        return;
    }
    const int32_t from = token->place;
    if (from >= 1 && from <= 4)
    {
        // Takes the first listed place not held by a locked token. Up from place 1 tries 4 and, if
        // its holder is locked, 3.
        for (int32_t place : kMoves[static_cast<size_t>(move)][from - 1])
        {
            if (place == 0)
            {
                break;
            }
            // Looked up before the token moves, as afterwards both would stand on the same place.
            JoinToken* holder = TokenAt(place);
            if (holder && holder->locked)
            {
                continue;
            }
            SetPlace(token, place);
            if (holder)
            {
                // The holder takes the vacated place, so two humans trade. For a computer this is
                // provisional, since the dirty layout makes PlaceComputers seat it anew.
                SetPlace(holder, from);
            }
            break;
        }
    }
    m_Owner.layoutDirty = 1;
    Click(move == EMove::Up || move == EMove::Left ? CLICK_UP_LEFT : CLICK_DOWN_RIGHT);
}

void CJoinScreen::OnUp()
{
    Move(EMove::Up);
}

void CJoinScreen::OnDown()
{
    Move(EMove::Down);
}

void CJoinScreen::OnLeft()
{
    Move(EMove::Left);
}

void CJoinScreen::OnRight()
{
    Move(EMove::Right);
}

void CJoinScreen::OnSelect()
{
    JoinToken* token = EventToken();
    if (!token)
    {
        return;
    }
    // Set before SetPlace so that the token glides to the locked position of its place.
    token->locked = 1;
    SetPlace(token, token->place);
    Click(CLICK_CONFIRM);
    if (OnCourt(token))
    {
        ShowFrames(token->place, false);
    }
}

void CJoinScreen::OnCircle()
{
    JoinToken* token = EventToken();
    // A locked player can no longer back out.
    if (!token || token->locked)
    {
        return;
    }
    int32_t first = 0;
    // Ends because EventToken returns only human tokens.
    while (Token(first) != token)
    {
        ++first;
    }
    // Later players leave along with this one, which keeps the seated tokens free of gaps. If the
    // second of three backs out, token 0 stays and the third has to join again.
    for (int32_t i = first; i < JOIN_HUMAN_TOKENS; ++i)
    {
        if (JoinToken* other = Token(i))
        {
            other->pad = -1;
            PlaceToken(other, 0);
        }
        ShowFrames(i + 1, true);
    }
    m_Owner.layoutDirty = 1;
    Click(CLICK_CONFIRM);
}

void CJoinScreen::OnSpareEvent()
{
    for (int32_t i = 0; i < JOIN_HUMAN_TOKENS; ++i)
    {
        JoinToken* token = Token(i);
        // The first token without a pad takes the newcomer, which fills the tokens in order.
        if (!token || token->pad != -1)
        {
            continue;
        }
        for (int32_t place : {1, 4, 2, 3})
        {
            // Places held by computers are not free here. With one human on 1 and the computer
            // opponent on 4, the newcomer gets place 2, and the computers then move to the other
            // side.
            if (!TokenAt(place))
            {
                token->pad = EventPad();
                SetPlace(token, place);
                m_Owner.layoutDirty = 1;
                return;
            }
        }
        // With all four places held the pad does not join, and trying further tokens would not
        // help.
        return;
    }
}
