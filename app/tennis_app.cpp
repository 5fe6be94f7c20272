/*
 * Creates and destroys the single application object, and holds a few of its small methods and the
 * formula for the computer's strength. The first GetTennisApp call builds the object and later
 * calls return the same pointer. DeleteTennisApp ends it, and pointers taken earlier are then
 * invalid.
 */
#include "app/tennis_app.h"

#include <algorithm>
#include <new>

#include "core/allocator.h"
#include "match/game_state.h"
#include "match/tournament.h"
#include "platform/kit/kit.h"

namespace
{
CTennisApp* s_App = nullptr;
// Remembers a failed allocation, so later calls return null without trying again.
bool s_AppFailed = false;
} // namespace

CTennisApp* GetTennisApp()
{
    if (!s_App && !s_AppFailed)
    {
        // Zero-filled memory, then the constructor.
        void* memory = GameCalloc(1, sizeof(CTennisApp));
        s_App = memory ? new (memory) CTennisApp : nullptr;
        s_AppFailed = s_App == nullptr;
    }
    return s_App;
}

void DeleteTennisApp()
{
    if (!s_App)
        return;
    // Placement new built the object in GameCalloc memory, so the destructor is called by hand
    // before GameFree.
    s_App->~CTennisApp();
    GameFree(s_App);
    s_App = nullptr;
}

void CTennisApp::OnMatchOver(bool flag)
{
    m_MatchOverCode = flag ? 2 : 1;
    gc_GameState.SetArcadeWinnerVariables();
}

RwTexture* CTennisApp::FindTexture(const char* name, RwTexDictionary* dictionary) const
{
    if (!dictionary)
        dictionary = m_CommonTexDictionary;
    return dictionary ? RwTexDictionaryFindNamedTexture(dictionary, name) : nullptr;
}

void CTennisApp::SetCommonTexDictionary()
{
    if (m_CommonTexDictionary)
        RwTexDictionarySetCurrent(m_CommonTexDictionary);
}

void CTennisApp::SetViewPlayer(int32_t view, CPlayer* player)
{
    if (view >= 0 && view < APP_NUM_PLAYERS)
        m_ViewPlayers[view] = player;
}

float GetDifficultyProgress(bool aiFlag)
{
    const float d =
        static_cast<float>(aiFlag ? gc_GameState.GetAIDifficultyLevel() : gc_GameState.GetDifficultyLevel());
    float round = 1.0f;
    float rounds = 1.0f;
    if (gc_GameState.GetGameMode() == 3)
    {
        round = static_cast<float>(gc_GameState.GetArcadeRound());
        rounds = 5.0f;
    }
    else if (gc_GameState.GetGameMode() == 4)
    {
        round = static_cast<float>(CTournament::GetCurrentRound() + 1);
        rounds = 5.0f;
    }
    // A round or a set count below 1 (a missing variable) counts as 1.
    round = std::max(round, 1.0f);
    const float s = static_cast<float>(gc_GameState.GetSetIndex());
    const float sets = static_cast<float>(std::max(gc_GameState.GetSetsPerMatch(), 1));
    // Each difficulty step is worth a third, which the rounds share out and each round's sets
    // divide again. With d 2, round 2 of 5 and set index 1 of 3 sets: 1/3 + 1/15 + 1/45, about
    // 0.42.
    return (d - 1.0f) / 3.0f + (round - 1.0f) / (3.0f * rounds) + s / (3.0f * rounds * sets);
}
