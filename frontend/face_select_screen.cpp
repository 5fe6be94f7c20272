/*
 * Runs a roster grid on which up to four choosers pick a face each. OnActivate looks up the page's
 * objects, works out the choosing order and sets the name titles. The first Update fills the
 * selectors, and every running Update redraws cards, captions and highlights from the chooser
 * states. The input handlers ask GetEventChooser whom the pad drives, then call MoveFace or
 * Confirm; Confirm stores the pick and wakes the next waiting chooser. The object pointers sit in
 * one module-wide table, so OnActivate must run before Update or input, and the table serves one
 * page at a time.
 */
#include "frontend/face_select_screen.h"

#include <algorithm>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "frontend/menu_character.h"
#include "frontend/menu_container.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_player.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_selector.h"
#include "frontend/menu_services.h"

namespace
{

// The objects the screen finds at activation, one set for the program, with
// the page that holds them.
struct CFaceObjects
{
    // The destructor compares this with its own page, so a screen that goes away late does not
    // empty a table another page has filled since.
    const CMenuContainer* m_Page = nullptr;
    CMenuObject* m_Faces[FACE_COUNT] = {};
    CMenuSelector* m_Selectors[FACE_CHOOSERS] = {};
    CMenuObject* m_Highlights[FACE_CHOOSERS] = {};  // "ImageSelectPlayerFace%dP"
    CMenuObject* m_Human[FACE_CHOOSERS] = {};       // "Player%dHuman"
    CMenuObject* m_Captions[FACE_CHOOSERS] = {};    // "Caption%dP", by game player
    // Indexed by a running count of the computer choosers, not by chooser: with choosers 0 and 2
    // human, choosers 1 and 3 use entries 0 and 1.
    CMenuObject* m_ComCaptions[FACE_CHOOSERS] = {}; // "CaptionCOM%d"
    CMenuPlayer* m_Models[FACE_CHOOSERS] = {};      // "%dP"
    CMenuObject* m_Texts[FACE_CHOOSERS] = {};       // "TextPlayerSelect%dP"
};

// Plain pointers that own nothing. They are valid only while the page's objects live, which is why
// activation refills the table and the destructor clears it.
CFaceObjects g_Objects;
// Arcade doubles: the chooser's card is shown.
uint8_t cardVisible[FACE_CHOOSERS] = {};

struct CCardPoint
{
    float m_X;
    float m_Y;
};
// Choosers 0 and 1 share the left column and 2 and 3 the right, which keeps partners together, as
// OnActivate puts the first human's partner second. The rows are 103 apart, so a compact card of
// height 99 fits above the next one.
constexpr CCardPoint kDoublesMatchCards[FACE_CHOOSERS] = {{42, 113}, {42, 216}, {338, 113}, {338, 216}};
constexpr CCardPoint kTwoCards[2] = {{42, 113}, {338, 113}};
constexpr CCardPoint kOneCard = {190, 113};

// The highlight's colour by game player.
constexpr uint8_t kPlayerColours[FACE_CHOOSERS][3] = {
    {255, 0, 0}, {255, 255, 0}, {32, 192, 32}, {0, 32, 192}};
// The surface names by surface bit (1, 2, 4, 8, 16).
constexpr const char* kSurfaceNames[5] = {"CSURFACE20", "CSURFACE21", "CSURFACE22", "CSURFACE23",
                                          "CSURFACE24"};
// Buffer size for a number as text, ending zero included. The serve speed uses it as well as the
// year.
constexpr int32_t kYearSize = 10;

float CellX(int32_t face)
{
    // Sixteen columns of 32: face 0 is at 60, face 15 at 540, and face 16 starts again at 60.
    return static_cast<float>(60 + 32 * (face % 16));
}

float CellY(int32_t face)
{
    // Two rows, 36 apart: faces 0 to 15 are at 339, faces 16 to 31 at 375.
    return static_cast<float>(339 + 36 * (face / 16));
}

bool IsFace(int32_t face)
{
    // The selection is -1 until the first Update has picked a face, so an index into the face
    // table has to pass this test first.
    return face >= 0 && face < FACE_COUNT;
}

void Place(CMenuObject* object, float x, float y)
{
    if (object)
    {
        object->SetPosition(x, y, 0.0f);
    }
}

// The object shows the image (named again only when it changes).
void UseImage(CMenuObject* object, const char* image)
{
    // The comparison ignores case. Update calls this each frame, so the test saves setting the
    // same image over and over.
    if (object && (!object->GetImageName() || rt::StrICmp(object->GetImageName(), image) != 0))
    {
        object->SetImage(image);
    }
}

// The surface name of the lowest bit of the mask, with that bit taken away;
// null for an empty mask.
const char* TakeSurface(uint32_t* mask)
{
    // Called again on the same mask it yields the surfaces one by one: 6 gives CSURFACE21 and
    // leaves 4, then CSURFACE22 and leaves 0, then null.
    for (int32_t bit = 0; bit < 5; ++bit)
    {
        if (*mask & (1u << bit))
        {
            *mask &= ~(1u << bit);
            return kSurfaceNames[bit];
        }
    }
    return nullptr;
}

} // namespace

CFaceSelectScreen::~CFaceSelectScreen()
{
    // Clears the table only if it still holds this page's objects; otherwise the pointers of a
    // page activated later would be lost.
    if (g_Objects.m_Page == m_Owner.GetParent())
    {
        g_Objects = CFaceObjects{};
    }
}

bool CFaceSelectScreen::IsArcadeDoubles()
{
    CMenuScriptHandler* handler = Handler();
    // Both script variables are needed: GAMEMODE 3 with ARCADEMODE 0 is the arcade game with a
    // single chooser.
    return handler && handler->GetVariableInt("GAMEMODE") == 3 && handler->GetVariableInt("ARCADEMODE") != 0;
}

bool CFaceSelectScreen::IsDoubles()
{
    return !GetMenuServices().IsSinglesLineUp();
}

bool CFaceSelectScreen::CompactCards()
{
    CMenuScriptHandler* handler = Handler();
    // Only this layout stacks two cards in a column, so only here must a card be short.
    return IsDoubles() && handler && handler->GetVariableInt("GAMEMODE") == 2;
}

void CFaceSelectScreen::CardPosition(int32_t chooser, float* x, float* y)
{
    CMenuScriptHandler* handler = Handler();
    const bool match = handler && handler->GetVariableInt("GAMEMODE") == 2;
    // The default holds when neither test below applies, as for an arcade singles game. Both
    // output pointers are written in every case and must not be null.
    CCardPoint at = kOneCard;
    if (IsDoubles() && match)
    {
        at = kDoublesMatchCards[std::clamp(chooser, 0, FACE_CHOOSERS - 1)];
    }
    else if (IsDoubles() || match)
    {
        // Two cards serve a singles match and doubles outside a match. Choosers past the second
        // are clamped to the right-hand card.
        at = kTwoCards[std::clamp(chooser, 0, 1)];
    }
    *x = at.m_X;
    *y = at.m_Y;
}

void CFaceSelectScreen::PlaySequence(int32_t chooser, int32_t sequence)
{
    // The index is not checked, so callers must pass 0 to 3. A figure without a character is
    // skipped.
    CMenuPlayer* model = g_Objects.m_Models[chooser];
    if (model && model->GetCharacter())
    {
        model->GetCharacter()->SetSeq(sequence, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
    }
}

void CFaceSelectScreen::SetTitleIcon(int32_t title, int32_t icon)
{
    CMenuObject* object = FindF("PLAYER%dNAMETITLE", title);
    if (!object)
    {
        return;
    }
    // The icon number selects a rectangle of the score icon image, which becomes the title's clip
    // rectangle. SetUpTitles passes player + 1 for humans and negative numbers for computer
    // players.
    int32_t u = 0;
    int32_t v = 0;
    int32_t w = 0;
    int32_t h = 0;
    GetScoreIconRect(icon, &u, &v, &w, &h);
    object->SetClipRect(static_cast<float>(u), static_cast<float>(v), static_cast<float>(w),
                        static_cast<float>(h));
    object->SetVisible(true);
}

void CFaceSelectScreen::ShowPlayerCard(int32_t face, float x, float y, int32_t card, int32_t row,
                                       bool compact, bool visible)
{
    // Leaves the card as it was; it is not hidden. To hide a card, pass a valid entry with visible
    // false, as Call does.
    if (face == -1)
    {
        return;
    }
    const CPlayerProfile* record = GetMenuServices().FindPlayerRecord(face);
    CMenuObject* frame = FindF("SFRAME%d", card);
    if (!record || !frame)
    {
        return;
    }
    const float x0 = x - 2.0f;
    const float y0 = y + 2.0f;
    const float r = static_cast<float>(row * 37);
    // A compact card has no room for the birth and serve lines, so they are moved 640 to the
    // right, far outside the frame's width of 165. They still get their text and visibility.
    const float away = compact ? 640.0f : 0.0f;
    frame->SetPosition(x0, y0, 0.0f);
    frame->SetWidth(165.0f);
    frame->SetHeight(compact ? 99.0f : 199.0f);
    frame->SetVisible(visible);
    // Places an object, sets its visibility and hands it back, so the caller can test for null
    // before setting text. SetFoundText takes no object and works on the one found last, so no
    // other Find may come between the two.
    auto put = [&](CMenuObject* object, float px, float py) -> CMenuObject*
    {
        Place(object, px, py);
        Show(object, visible);
        return object;
    };
    put(FindF("HOME%d", card), x0 + 5.0f, y0 + r + 5.0f);
    if (put(FindF("HOMET%d", card), x0 + 6.0f, y0 + r + 19.0f))
    {
        SetFoundText(DefineText(record->m_Country));
    }
    char number[kYearSize];
    put(FindF("BORN%d", card), x0 + 5.0f + away, y0 + r + 33.0f);
    if (put(FindF("BORNT%d", card), x0 + 6.0f + away, y0 + r + 47.0f))
    {
        rt::FormatBounded(number, sizeof number, "%i", record->m_Year);
        SetFoundText(number);
    }
    put(FindF("SERVE%d", card), x0 + 5.0f + away, y0 + r + 61.0f);
    if (put(FindF("SERVET%d", card), x0 + 6.0f + away, y0 + r + 75.0f))
    {
        rt::FormatBounded(number, sizeof number, "%i", record->m_ServeSpeed);
        SetFoundText(number);
    }
    // On a page without surface lines the strengths move up to offset 33, where the birth line
    // would be. The last caption is then at 75, inside a compact frame of 99. With surface lines
    // they start at 131 and end at 173, inside the full 199.
    float strengths = y0 + r + 33.0f;
    if (FindF("SURFACE%d", card))
    {
        // A copy, because TakeSurface removes bits and the roster record must stay whole.
        uint32_t surfaces = record->m_Surface;
        put(FindF("SURFACE%d", card), x0 + 5.0f, y0 + r + 89.0f);
        if (put(FindF("SURFACET%d", card), x0 + 6.0f, y0 + r + 103.0f))
        {
            const char* name = TakeSurface(&surfaces);
            SetFoundText(name ? DefineText(name) : " ");
        }
        else
        {
            // The first surface is taken even without a line to show it, so that the second line
            // still gets the second surface.
            TakeSurface(&surfaces);
        }
        if (put(FindF("SURFACETT%d", card), x0 + 6.0f, y0 + r + 117.0f))
        {
            // Blanks the line first, or a player with one surface would keep the second surface of
            // the player shown before.
            SetFoundText(" ");
            if (const char* name = TakeSurface(&surfaces))
            {
                SetFoundText(DefineText(name));
            }
        }
        strengths = y0 + r + 131.0f;
    }
    put(FindF("STRENGTH%d", card), x0 + 5.0f, strengths);
    uint32_t mask = record->m_Strength;
    // Each call returns the mask that the next line works from, so the three calls must stay in
    // this order.
    mask = SetSpecialtyCaption(put(FindF("STRENGTHT%d", card), x0 + 6.0f, strengths + 14.0f), mask);
    mask = SetSpecialtyCaption(put(FindF("STRENGTHTT%d", card), x0 + 6.0f, strengths + 28.0f), mask);
    SetSpecialtyCaption(put(FindF("STRENGTHTTT%d", card), x0 + 6.0f, strengths + 42.0f), mask);
}

void CFaceSelectScreen::MoveFace(int32_t chooser, int32_t delta)
{
    // An index out of range falls back to chooser 0 instead of being dropped.
    if (chooser < 0 || chooser >= FACE_CHOOSERS)
    {
        chooser = 0;
    }
    CMenuSelector* selector = g_Objects.m_Selectors[chooser];
    if (!selector)
    {
        return;
    }
    FaceChooser& record = m_State.chooser[chooser];
    // Only confirmed faces count as taken. Two choosers may rest on the same face until one
    // confirms it, and Confirm then moves the other on.
    auto taken = [this](int32_t face)
    {
        for (int32_t i = 0; i < FACE_CHOOSERS; ++i)
        {
            if (m_State.confirmed[i] && m_State.chooser[i].face == face)
            {
                return true;
            }
        }
        return false;
    };
    // At most one pass over the faces.
    for (int32_t tries = 0; tries < std::max(selector->GetCount(), 1); ++tries)
    {
        // Always moves at least once, then repeats the same delta while the face is taken. The
        // limit is the selector's count, or 1 for an empty selector, so the loop ends even if no
        // free face turns up.
        selector->MoveSelection(delta);
        if (!taken(selector->GetCurrentSelection()))
        {
            break;
        }
    }
    record.face = selector->GetCurrentSelection();
    float x = 0.0f;
    float y = 0.0f;
    CardPosition(chooser, &x, &y);
    // cardVisible is set only in arcade doubles. Elsewhere it stays 0, so a move hides the card
    // here and the next Update shows it again from the chooser's state.
    ShowPlayerCard(record.face, x, y, chooser, 0, CompactCards(), cardVisible[chooser] != 0);
    selector->SetCurrentSelection(record.face);
    // Restarts the rest time. The figure is hidden until Update has counted more than
    // FACE_REVEAL_FRAMES frames without another move.
    record.lastMoveFrame = GetMenuServices().GetFrameCount();
    record.modelShown = 0;
    Show(g_Objects.m_Models[chooser], false);
}

void CFaceSelectScreen::RevealNextChooser(int32_t n)
{
    CMenuServices& services = GetMenuServices();
    // Takes a title index from 0, while reveal takes the number from 1 used in object names;
    // computer(1) therefore goes with reveal(2).
    auto computer = [&](int32_t title)
    { return services.GetGamePlayerPad(m_State.titlePlayer[title]) == -1; };
    auto reveal = [this](int32_t chooser)
    {
        Show(FindF("ImageSelectPlayerFace%dP", chooser), true);
        Show(FindF("TextPlayerSelect%dP", chooser), true);
    };
    // Doubles does not read n: what to show is worked out from the confirmed flags on each call.
    // For choosers taking part, the next Update sets the highlight again from the chooser's state.
    if (IsDoubles())
    {
        if (computer(1) && !m_State.confirmed[1] && m_State.confirmed[0])
        {
            reveal(2);
        }
        if (computer(2) && !m_State.confirmed[2])
        {
            reveal(3);
        }
        // The fourth highlight is held back while the third title belongs to a human who has not
        // confirmed yet.
        if (computer(3) && !m_State.confirmed[3] && !(!computer(2) && !m_State.confirmed[2]))
        {
            reveal(4);
        }
    }
    else if (n == 1 && services.GetGamePlayerPad(1) == -1)
    {
        reveal(2);
    }
}

void CFaceSelectScreen::SetUpTitles()
{
    CMenuServices& services = GetMenuServices();
    int32_t* titles = m_State.titlePlayer;
    const int32_t humans = m_State.humans;
    Show(Find("PLAYER1NAMETITLE"), true);
    // The first title always belongs to game player 0; the rest of the method fills titles 2 to 4,
    // or just title 2 in singles.
    titles[0] = 0;
    if (!IsDoubles())
    {
        titles[1] = 1;
        if (humans <= 1)
        {
            SetTitleIcon(2, -1);
            if (Find("TEXTPLAYERSELECT2P"))
            {
                SetFoundText(DefineText("COM1S"));
            }
        }
        else
        {
            SetTitleIcon(2, 2);
            if (Find("TEXTPLAYERSELECT2P"))
            {
                SetFoundText(GetLastDefineText());
            }
        }
        return;
    }
    // With one human at most, the titles follow the game player numbers and no sides need working
    // out.
    if (humans <= 1)
    {
        titles[1] = 1;
        titles[2] = 2;
        titles[3] = 3;
        Show(Find("TEXTPLAYERSELECT2P"), true);
        Show(Find("TEXTPLAYERSELECT4P"), true);
        if (Find("TEXTPLAYERSELECT3P"))
        {
            SetFoundText(GetLastDefineText());
        }
        for (int32_t n = 2; n <= 4; ++n)
        {
            if (FindF("TEXTSELECTCOUNTRY%dP", n))
            {
                SetFoundText(" ");
            }
        }
    }
    else
    {
        // A side is slots 0 and 1 or slots 2 and 3; a game player without a
        // slot is on no side.
        auto side = [&](int32_t player)
        {
            const int32_t slot = services.GetGamePlayerSlot(player);
            return slot >= 0 && slot <= 3 ? slot / 2 : -1;
        };
        // Finds the highest-numbered player from first upwards on the same side as the given
        // player, or -1 if there is none or that player has no slot.
        auto lastOnSide = [&](int32_t first, int32_t of)
        {
            int32_t found = -1;
            for (int32_t p = first; p <= 3; ++p)
            {
                if (side(p) != -1 && side(p) == side(of))
                {
                    found = p;
                }
            }
            return found;
        };
        // Humans have the lowest game player numbers, so the first computer player is number
        // humans. Each title without a known partner takes the next number from here.
        int32_t next = humans;
        titles[1] = -1;
        titles[2] = -1;
        titles[3] = -1;
        // Titles 1 and 2 form one side, so title 2 goes to the partner of player 0. Example with
        // two humans: player 0 in slot 0, player 1 in slot 2, player 2 in slot 1 and player 3 in
        // slot 3 give titles 0, 2, 1, 3.
        titles[1] = lastOnSide(1, 0);
        if (titles[1] == -1)
        {
            titles[1] = next++;
        }
        // Player 1 is a human on the other side here, so that player leads titles 3 and 4 and the
        // partner is looked up from player 2 on.
        if (humans > 1 && titles[1] != 1)
        {
            titles[2] = 1;
            titles[3] = lastOnSide(2, 1);
            if (titles[3] == -1)
            {
                titles[3] = next++;
            }
        }
        // Reached when players 0 and 1 are partners and a third human plays: player 2 leads the
        // other side, with player 3 beside it if both share that side.
        if (humans > 2 && titles[1] != 2 && titles[3] != 2)
        {
            titles[2] = 2;
            titles[3] = side(3) != -1 && side(3) == side(2) ? 3 : next++;
        }
        for (int32_t title = 1; title <= 3; ++title)
        {
            // Fills what the cases above left open. Two humans on one side have titles 0 and 1 so
            // far; next is still 2, so the others become 2 and 3.
            if (titles[title] == -1)
            {
                titles[title] = next++;
            }
        }
    }
    for (int32_t title = 1; title <= 3; ++title)
    {
        // Title players are game players 0..3.
        titles[title] = std::clamp(titles[title], 0, 3);
        const int32_t player = titles[title];
        const bool human = player < humans;
        // Humans get 1 to 4, computer players count down from -1: with one human, players 1, 2 and
        // 3 get -1, -2 and -3.
        SetTitleIcon(title + 1, human ? player + 1 : humans - player - 1);
        Show(FindF("ImageSelectPlayerFace%dP", title + 1), human);
    }
}

void CFaceSelectScreen::OnActivate()
{
    CMenuServices& services = GetMenuServices();
    CMenuScriptHandler* handler = Handler();
    m_State.running = 1;

    // Emptied before the lookups, so an object this page lacks is null and not a pointer left from
    // an earlier page.
    g_Objects = CFaceObjects{};
    g_Objects.m_Page = m_Owner.GetParent();
    for (int32_t face = 0; face < FACE_COUNT; ++face)
    {
        // Object names count from 1, the table from 0: FACE01 is face 0.
        CMenuObject* object = FindF("FACE%02d", face + 1);
        g_Objects.m_Faces[face] = object;
        if (!object)
        {
            continue;
        }
        object->SetPosition(CellX(face), CellY(face), 0.0f);
        object->SetWidth(32.0f);
        object->SetHeight(32.0f);
        UseImage(object, face < 16 ? "heads1c" : "heads1d");
        // Each image holds 16 heads in a 4 by 4 grid of 32 by 32 cells. Face 21 is in the second
        // image, at column 1 and row 1, so its rectangle starts at (32, 32).
        object->SetClipRect(static_cast<float>(32 * (face % 4)), static_cast<float>(32 * ((face / 4) % 4)),
                            32.0f, 32.0f);
    }
    for (int32_t n = 1; n <= FACE_CHOOSERS; ++n)
    {
        const int32_t c = n - 1;
        CMenuObject* selector = FindF("PlayerFaceSelect%dP", n);
        // The type is checked before the cast, as the name alone does not prove that the object is
        // a selector. Update skips a chooser whose entry is null.
        g_Objects.m_Selectors[c] = selector && selector->GetType() == MenuNodeType::Selector
                                       ? static_cast<CMenuSelector*>(selector)
                                       : nullptr;
        g_Objects.m_Highlights[c] = FindF("ImageSelectPlayerFace%dP", n);
        g_Objects.m_Human[c] = FindF("Player%dHuman", n);
        g_Objects.m_Captions[c] = FindF("Caption%dP", n);
        g_Objects.m_ComCaptions[c] = FindF("CaptionCOM%d", n);
        g_Objects.m_Models[c] = AsMenuPlayer(FindF("%dP", n));
        g_Objects.m_Texts[c] = FindF("TextPlayerSelect%dP", n);
        if (CMenuSelector* found = g_Objects.m_Selectors[c])
        {
            // No face yet: ShowPlayerCard ignores -1, so no card is filled before the first Update
            // has drawn a random face.
            found->SetCurrentSelection(-1);
        }
        if (CMenuPlayer* model = g_Objects.m_Models[c])
        {
            model->SetDebugPass(false);
            if (CMenuCharacter* character = model->GetCharacter())
            {
                character->m_RootMotionSuppressed = true;
            }
            model->SetIdleVariety(true);
        }
    }

    m_State.done = 0;
    m_State.humans = services.CountHumanPlayers();
    m_State.revealed = 0;
    for (int32_t c = 0; c < FACE_CHOOSERS; ++c)
    {
        m_State.confirmed[c] = 0;
        m_State.chooser[c] = FaceChooser{};
        cardVisible[c] = 0;
    }

    const int32_t mode = handler ? handler->GetVariableInt("GAMEMODE") : 0;
    if (mode == 2)
    {
        m_State.picks = services.IsSinglesLineUp() ? 2 : 4;
    }
    else if (mode == 3)
    {
        // Arcade starts with the one pad that opened the screen, whatever was counted above. In
        // doubles GetEventChooser raises the number when a second pad joins.
        m_State.humans = 1;
        const auto pad = static_cast<int16_t>(LastEventPad());
        if (!handler || handler->GetVariableInt("ARCADEMODE") == 0)
        {
            m_State.picks = 1;
            // The arguments are pad and slot pairs for game players 0 to 3, with pad -1 for a
            // computer player. The line-up must be set before the choosers are built, because add
            // reads pads and slots back from it.
            services.SetGamePlayers(pad, 0, -1, 3, -1, -1, -1, -1);
            services.SetSelectedPlayer(1, -1);
        }
        else
        {
            m_State.picks = 2;
            // Players 0 and 1 get slots 1 and 0, one side of the court; computer players 2 and 3
            // get slots 3 and 2, the other side.
            services.SetGamePlayers(pad, 1, -1, 0, -1, 3, -1, 2);
            services.SetSelectedPlayer(2, -1);
            services.SetSelectedPlayer(3, -1);
        }
        m_State.picks = std::max(m_State.picks, m_State.humans);
    }

    // The choosing order: the first human, in doubles its partner, then the
    // other humans, then the computer players.
    const int32_t picks = std::min(m_State.picks, FACE_CHOOSERS);
    bool assigned[FACE_CHOOSERS] = {};
    int32_t count = 0;
    // Appends a player to the choosing order. The count must be below FACE_CHOOSERS on entry,
    // since the index is not checked here.
    auto add = [&](int32_t player, int32_t state)
    {
        FaceChooser& chooser = m_State.chooser[count++];
        chooser.player = player;
        chooser.pad = services.GetGamePlayerPad(player);
        chooser.slot = services.GetGamePlayerSlot(player);
        chooser.state = state;
        // Fixed now, while the pad still tells. Confirm later lends a computer chooser a human's
        // pad, and that must not turn it into a human.
        chooser.isHuman = chooser.pad != -1 ? 1 : 0;
        assigned[player] = true;
    };
    for (int32_t p = 0; p < picks; ++p)
    {
        if (services.GetGamePlayerPad(p) != -1)
        {
            // Only the first chooser starts active; everyone else waits until a confirm or, in
            // arcade doubles, a joining pad wakes them.
            add(p, CHOOSER_CHOOSING);
            break;
        }
    }
    if (count == 0)
    {
        DebugPrintf("Player select says: No human players! Help! This is NOT going to work!\n");
        count = 1; // chooser 0 stays empty
    }
    else if (IsDoubles())
    {
        // Slots pair up as 0 with 1 and 2 with 3, so flipping the lowest bit gives the partner's
        // slot: 2 becomes 3, and 3 becomes 2.
        const int32_t partnerSlot = m_State.chooser[0].slot ^ 1;
        for (int32_t p = 0; p < picks; ++p)
        {
            if (!assigned[p] && services.GetGamePlayerSlot(p) == partnerSlot)
            {
                add(p, CHOOSER_WAITING);
                break;
            }
        }
    }
    // Two passes over the players not yet placed, first those with a pad, then the computer
    // players, each in game player order.
    for (bool withPad : {true, false})
    {
        for (int32_t p = 0; p < picks && count < FACE_CHOOSERS; ++p)
        {
            if (!assigned[p] && (services.GetGamePlayerPad(p) != -1) == withPad)
            {
                add(p, CHOOSER_WAITING);
            }
        }
    }
    SetUpTitles();
}

int32_t CFaceSelectScreen::GetEventChooser()
{
    // Update sets done once all have confirmed; from then on input is ignored while the leave
    // countdown runs.
    if (m_State.done)
    {
        return -1;
    }
    const int32_t pad = EventPad();
    // Any input from another pad joins, but only while chooser 1 waits. Once chooser 0 has
    // confirmed, that pad drives chooser 1 and nobody can join.
    if (IsArcadeDoubles() && pad != m_State.chooser[0].pad && m_State.chooser[1].state == CHOOSER_WAITING)
    {
        // A second human joins as the partner.
        CMenuServices& services = GetMenuServices();
        ++m_State.humans;
        FaceChooser& partner = m_State.chooser[1];
        partner.player = 1;
        partner.pad = pad;
        partner.slot = 0;
        partner.state = CHOOSER_CHOOSING;
        partner.isHuman = 1;
        // The same line-up as at activation, except that player 1 now has a pad of its own.
        services.SetGamePlayers(services.GetGamePlayerPad(0), 1, static_cast<int16_t>(pad), 0, -1, 3, -1, 2);
        SetTitleIcon(2, 2);
        if (Find("TEXTPLAYERSELECT2P"))
        {
            SetFoundText(GetLastDefineText());
        }
        if (CMenuPlayer* model = g_Objects.m_Models[1])
        {
            model->SetIdleVariety(true);
        }
        // The joining input also acts for the new chooser, so a press to the left joins and moves
        // at once. Handlers must therefore call this method just once per event.
        return 1;
    }
    int32_t found = -1;
    const int32_t last = IsArcadeDoubles() ? std::min(m_State.picks, FACE_CHOOSERS) : FACE_CHOOSERS;
    for (int32_t c = 0; c < last; ++c)
    {
        const FaceChooser& chooser = m_State.chooser[c];
        if (chooser.state == CHOOSER_CHOOSING && chooser.pad == pad)
        {
            found = c;
            if (!IsArcadeDoubles())
            {
                break;
            }
        }
    }
    return found;
}

void CFaceSelectScreen::Update()
{
    if (m_State.running == 0)
    {
        return;
    }
    CMenuServices& services = GetMenuServices();
    CMenuScriptHandler* handler = Handler();
    const int32_t mode = handler ? handler->GetVariableInt("GAMEMODE") : 0;
    const bool arcadeDoubles = IsArcadeDoubles();
    // Remembered here because running changes to 2 at the end of this same call.
    const bool first = m_State.running == 1;
    for (CMenuObject* face : g_Objects.m_Faces)
    {
        // Dims the whole grid first. The loop below brightens the active faces again, so a face a
        // highlight has left needs no separate reset.
        SetColour(face, 255, 255, 255, 128);
    }
    int32_t computers = 0;
    const int32_t picks = std::min(m_State.picks, FACE_CHOOSERS);
    for (int32_t c = 0; c < picks; ++c)
    {
        FaceChooser& chooser = m_State.chooser[c];
        CMenuSelector* selector = g_Objects.m_Selectors[c];
        CMenuObject* highlight = g_Objects.m_Highlights[c];
        if (!selector || !highlight)
        {
            continue;
        }
        // The selector holds the real selection, and the chooser's copy is refreshed from it on
        // every update.
        chooser.face = selector->GetCurrentSelection();
        float cardX = 0.0f;
        float cardY = 0.0f;
        CardPosition(c, &cardX, &cardY);
        ShowPlayerCard(chooser.face, cardX, cardY, c, 0, CompactCards(), chooser.state >= CHOOSER_CHOOSING);
        if (IsFace(chooser.face))
        {
            if (chooser.state == CHOOSER_CONFIRMED)
            {
                SetColour(g_Objects.m_Faces[chooser.face], 127, 127, 127, 64);
            }
            else if (chooser.state == CHOOSER_CHOOSING)
            {
                SetColour(g_Objects.m_Faces[chooser.face], 255, 255, 255, 255);
            }
        }

        CMenuObject* caption = nullptr;
        if (chooser.isHuman)
        {
            UseImage(g_Objects.m_Human[c], "human");
            Show(g_Objects.m_Human[c], true);
            const uint8_t* colour = kPlayerColours[std::clamp(chooser.player, 0, FACE_CHOOSERS - 1)];
            SetColour(highlight, colour[0], colour[1], colour[2], 255);
            caption = g_Objects.m_Captions[std::clamp(chooser.player, 0, FACE_CHOOSERS - 1)];
        }
        else
        {
            SetColour(highlight, 255, 255, 255, 255);
            UseImage(g_Objects.m_Human[c], "cpu");
            Show(g_Objects.m_Human[c], true);
            caption = g_Objects.m_ComCaptions[computers++];
        }
        if (caption && IsFace(chooser.face))
        {
            const float cellY = CellY(chooser.face);
            // Captions stay clear of the grid: above the cell in the upper row, below it in the
            // lower. Face 3 puts its caption at 324, face 20 at 407.
            caption->SetPosition(CellX(chooser.face), chooser.face < 16 ? cellY - 15.0f : cellY + 32.0f,
                                 0.0f);
            caption->SetVisible(chooser.state >= CHOOSER_CHOOSING);
        }
        highlight->SetVisible(chooser.state == CHOOSER_CHOOSING);

        CMenuPlayer* model = g_Objects.m_Models[c];
        // Runs once per activation. The selector needs its count and cell positions before the
        // random face is set and before its point is read for the highlight below.
        if (!m_State.confirmed[c] && first)
        {
            if (model)
            {
                model->SetIdleVariety(c < m_State.humans);
                PlaySequence(c, c == 0 ? FACE_CHOOSING_SEQUENCE : FACE_WAITING_SEQUENCE);
                model->SetVisible(chooser.modelShown != 0);
                if (IsDoubles())
                {
                    constexpr float kModelPlaces[FACE_CHOOSERS][3] = {{-1.3f, 0.0f, -5.0f},
                                                                      {-1.3f, -2.0f, -5.0f},
                                                                      {4.2f, 0.0f, -5.0f},
                                                                      {4.2f, -2.0f, -5.0f}};
                    // Outside a match the first two figures keep the places the page gave them.
                    if (c >= 2 || mode == 2)
                    {
                        model->SetPosition(kModelPlaces[c][0], kModelPlaces[c][1], kModelPlaces[c][2]);
                    }
                }
            }
            selector->SetCount(FACE_COUNT);
            for (int32_t face = 0; face < FACE_COUNT; ++face)
            {
                selector->SetSelectionPosition(face, CellX(face), CellY(face));
            }
            selector->SetCurrentSelection(rt::Rand() % FACE_COUNT);
            chooser.face = selector->GetCurrentSelection();
        }
        highlight->SetPosition(selector->GetPoint().m_X, selector->GetPoint().m_Y, 0.0f);
        if (arcadeDoubles)
        {
            highlight->SetVisible(chooser.state == CHOOSER_CHOOSING);
            Show(model, chooser.modelShown != 0);
            cardVisible[c] = chooser.state >= CHOOSER_CHOOSING ? 1 : 0;
        }

        const CPlayerProfile* record = services.FindPlayerRecord(selector->GetCurrentSelection());
        if (record)
        {
            if (CMenuObject* text = g_Objects.m_Texts[c])
            {
                text->SetText(record->m_Name);
                text->SetColor(255, 255, 255, 255);
                text->SetVisible(true);
            }
            // Unsigned subtraction, so the result stays right when the frame counter wraps. After
            // a move at frame 100 the figure appears at frame 116, the first with more than 15
            // frames passed.
            const uint32_t frames = services.GetFrameCount() - chooser.lastMoveFrame;
            if (frames > FACE_REVEAL_FRAMES && model && chooser.state >= CHOOSER_CHOOSING)
            {
                model->SetVisible(true);
                chooser.modelShown = 1;
                model->SetPlayerId(selector->GetCurrentSelection());
            }
        }
    }
    // Ends the first-update state, so the random start faces are not drawn again.
    m_State.running = 2;
    if (picks == 0)
    {
        return;
    }
    for (int32_t c = 0; c < picks; ++c)
    {
        if (!m_State.confirmed[c])
        {
            return;
        }
    }
    m_State.done = 1;
    // Counted once per update after the last confirm: a countdown of 2 goes to 1, 0 and -1, and
    // the third update leaves.
    if (--m_Owner.leaveCountdown < 0)
    {
        LeaveToNext();
    }
}

void CFaceSelectScreen::OnLeft()
{
    const int32_t c = GetEventChooser();
    if (c != -1)
    {
        MoveFace(c, -1);
        Click(CLICK_UP_LEFT);
    }
}

void CFaceSelectScreen::OnRight()
{
    const int32_t c = GetEventChooser();
    if (c != -1)
    {
        MoveFace(c, 1);
        Click(CLICK_DOWN_RIGHT);
    }
}

void CFaceSelectScreen::OnUp()
{
    const int32_t c = GetEventChooser();
    if (c != -1)
    {
        // One grid row is 16 faces, so this keeps the column.
        MoveFace(c, -16);
        Click(CLICK_UP_LEFT);
    }
}

void CFaceSelectScreen::OnDown()
{
    const int32_t c = GetEventChooser();
    if (c != -1)
    {
        MoveFace(c, 16);
        Click(CLICK_DOWN_RIGHT);
    }
}

void CFaceSelectScreen::OnSelect()
{
    const int32_t c = GetEventChooser();
    if (c == -1)
    {
        return;
    }
    FaceChooser& chooser = m_State.chooser[c];
    // Puts the last move 20 frames back, beyond the 15 of FACE_REVEAL_FRAMES, so the next Update
    // shows the figure without further waiting even if this confirm is ignored.
    chooser.lastMoveFrame = GetMenuServices().GetFrameCount() - 20;
    CMenuPlayer* model = g_Objects.m_Models[c];
    if (model)
    {
        model->SetDebugPass(false);
        if (chooser.state >= CHOOSER_CHOOSING)
        {
            model->SetVisible(true);
            model->SetPlayerId(chooser.face);
        }
    }
    // A confirm before the figure's model is loaded is ignored.
    if (!model || !model->HasModel() || chooser.state != CHOOSER_CHOOSING)
    {
        return;
    }
    Confirm(c);
    Click(CLICK_CONFIRM);
}

void CFaceSelectScreen::Confirm(int32_t c)
{
    CMenuServices& services = GetMenuServices();
    CMenuScriptHandler* handler = Handler();
    const int32_t mode = handler ? handler->GetVariableInt("GAMEMODE") : 0;
    FaceChooser& chooser = m_State.chooser[c];
    // The state changes first, so the searches for a waiting chooser below cannot pick this one
    // again.
    chooser.state = CHOOSER_CONFIRMED;
    if (mode == 3)
    {
        if (m_State.chooser[1].state == CHOOSER_WAITING)
        {
            m_State.chooser[1].state = CHOOSER_CHOOSING;
            // The first pad goes on to choose for the partner, since no second pad has joined.
            m_State.chooser[1].pad = m_State.chooser[0].pad;
        }
    }
    else if (mode == 2)
    {
        for (int32_t next = c + 1; next < FACE_CHOOSERS; ++next)
        {
            if (m_State.chooser[next].state == CHOOSER_WAITING)
            {
                m_State.chooser[next].state = CHOOSER_CHOOSING;
                // The next chooser in order is driven by the pad that has just confirmed, whatever
                // pad it had before.
                m_State.chooser[next].pad = chooser.pad;
                break;
            }
        }
    }
    // Moves the others off the chosen face, so that no two choosers can confirm the same player.
    for (int32_t other = 0; other < std::min(m_State.picks, FACE_CHOOSERS); ++other)
    {
        if (other != c && !m_State.confirmed[other] && m_State.chooser[other].face == chooser.face)
        {
            MoveFace(other, 1);
        }
    }
    // Stored under the game player number, which can differ from the chooser's place in the order.
    services.SetSelectedPlayer(chooser.player, static_cast<int16_t>(chooser.face));
    m_State.confirmed[c] = 1;

    auto variety = [](int32_t index, bool on)
    {
        if (CMenuPlayer* model = g_Objects.m_Models[index])
        {
            model->SetIdleVariety(on);
        }
    };
    auto showModel = [](int32_t index) { Show(g_Objects.m_Models[index], true); };
    auto humansBelow = [this](int32_t count) { return m_State.humans < count; };
    // Hands the choosing pose on: the figure that has confirmed goes back to the waiting sequence,
    // and the next one starts the choosing sequence and is shown. The last chooser has nobody to
    // hand it to.
    switch (c)
    {
    case 0:
        variety(0, false);
        PlaySequence(0, FACE_WAITING_SEQUENCE);
        variety(1, true);
        PlaySequence(1, FACE_CHOOSING_SEQUENCE);
        showModel(1);
        break;
    case 1:
        Show(Find("ImageSelectPlayerFace2P"), false);
        if (humansBelow(3))
        {
            Show(Find("ImageSelectPlayerFace3P"), true);
        }
        variety(1, false);
        PlaySequence(1, FACE_WAITING_SEQUENCE);
        variety(2, true);
        PlaySequence(2, FACE_CHOOSING_SEQUENCE);
        showModel(2);
        if (IsArcadeDoubles())
        {
            // Chooser 1 is the last to pick in arcade doubles, so both reveal steps run here; the
            // match-only call below does not apply.
            RevealNextChooser(++m_State.revealed);
            RevealNextChooser(++m_State.revealed);
        }
        break;
    case 2:
        Show(Find("ImageSelectPlayerFace3P"), false);
        if (humansBelow(4))
        {
            Show(Find("ImageSelectPlayerFace4P"), true);
        }
        variety(2, false);
        PlaySequence(2, FACE_WAITING_SEQUENCE);
        variety(3, true);
        PlaySequence(3, FACE_CHOOSING_SEQUENCE);
        showModel(3);
        break;
    default:
        Show(Find("ImageSelectPlayerFace4P"), false);
        PlaySequence(3, FACE_WAITING_SEQUENCE);
        break;
    }
    // At most picks - 1 reveals per activation: one in a singles match, and three in doubles,
    // after choosers 1, 2 and 3.
    if (mode == 2 && c >= 1 && m_State.revealed < m_State.picks - 1)
    {
        RevealNextChooser(++m_State.revealed);
    }
}

void CFaceSelectScreen::Call(int32_t /*n*/)
{
    // Makes Update return at once, so it cannot show again the cards hidden below. Only a new
    // OnActivate starts it again.
    m_State.running = 0;
    if (CMenuScriptHandler* handler = Handler())
    {
        handler->m_TrophyFlag = false;
    }
    for (int32_t card = 0; card < FACE_CHOOSERS; ++card)
    {
        // Entry 0 and the position do not matter here. A valid entry is needed because the method
        // returns early for -1 and would leave the card showing.
        ShowPlayerCard(0, 0.0f, 0.0f, card, 0, false, false);
    }
    for (CMenuObject* face : g_Objects.m_Faces)
    {
        SetColour(face, 255, 255, 255, 128);
    }
}
