// The officials of the arena: their character files, their creation and
// placement at load, their teardown, and what the application, the rules and
// the cameras ask of them.
#include "court/court.h"

#include <cmath>
#include <iterator>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "character/umpire.h"
#include "match/ball.h"
#include "sound/sound_manager.h"

namespace
{
// Lights at which the officials still cast shadows.
constexpr int32_t SHADOW_LIGHTS = 2;
constexpr int32_t REPLAY_BYTES = 65536;
// The out call: one of four samples from this id.
constexpr int32_t OUT_CALL_SAMPLE = 8;
constexpr int32_t SCORE_OUT = -8;

// A ball boy's home: x in singles and in doubles, z, heading (degrees),
// post (0 at the net, 1 behind a baseline) and starting state.
struct CBallBoyPlace
{
    float m_XSingles;
    float m_XDoubles;
    float m_Z;
    float m_Heading;
    int32_t m_Post;
    // BallBoysReady accepts exactly the states used in this table, 0 and 3, so a new starting
    // state has to be accepted there too.
    int32_t m_State;
};

// The row number is also the index into m_BallBoys and m_BallBoyVisible, and its lowest bit picks
// the turn in UpdateOfficialShadows. CreateBallBoys takes the first m_NumBallBoys rows: two gives
// the net pair only, four adds the pair at positive z.
constexpr CBallBoyPlace BALL_BOY_PLACES[COURT_MAX_BALL_BOYS] = {
    {5.0f, 6.0f, 1.0f, -90.0f, 0, 0},    {-5.0f, -6.0f, -1.0f, 90.0f, 0, 0},
    {-6.5f, -6.5f, 18.8f, 180.0f, 1, 3}, {6.5f, 6.5f, 18.8f, 180.0f, 1, 3},
    {-6.5f, -6.5f, -18.8f, 0.0f, 1, 3},  {6.5f, 6.5f, -18.8f, 0.0f, 1, 3},
};

// The application's switches that draw and update each group; all on
// without an application.
struct COfficialSwitches
{
    bool m_Umpire = true;
    bool m_LineJudges = true;
    bool m_BallBoys = true;
};

COfficialSwitches Switches()
{
    COfficialSwitches switches;
    if (const CTennisApp* app = GetTennisApp())
        switches = {app->m_UmpireOn, app->m_LineJudgesOn, app->m_BallBoysOn};
    return switches;
}

// Zero is a sign of its own, so in CallBallOut a point exactly on x = 0 or z = 0 matches only a
// judge who is on that line too.
int32_t Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// The character's index and its "high" partner's in the file: the named
// model, character 0 when it is not named or not found, and the model
// itself when it has no "high" partner.
void JudgeModels(const CCharFile& file, const char* model, const char* high, int32_t* main, int32_t* partner)
{
    *main = 0;
    *partner = -1;
    if (model[0] != '\0')
    {
        const int32_t found = file.FindChar(model);
        *partner = file.FindChar(high);
        // The named model is taken only when both lookups succeed. Without the partner, main stays
        // 0 and the fallback below makes the partner 0 as well.
        if (found >= 0 && *partner >= 0)
            *main = found;
    }
    if (*partner < 0)
        *partner = *main;
}

// Leaves only the file's "shadow" character registered.
void RegisterShadowOnly(CCharFile& file)
{
    // Registrations left from the previous arena go first; the Create functions then add the
    // models they need before they call ClearUnregisteredChars.
    file.UnregisterAllChars();
    file.RegisterCharByName("shadow");
}
} // namespace

// May be called again: a file already open is skipped and one that failed earlier is retried. A
// failure leaves that pointer null and does not stop the other files; the matching Create function
// then reports it and makes no officials.
void CCourt::LoadOfficials()
{
    struct COfficialFile
    {
        const char* m_Name;
        std::unique_ptr<CCharFile>* m_File;
        bool m_KeepShadow;
    };
    const COfficialFile files[] = {
        {"Umpire.chr", &m_UmpireFile, false},
        {"LinesMen.chr", &m_LineJudgeFile, true},
        {"BallBoy.chr", &m_BallBoyFile, true},
    };
    for (const COfficialFile& entry : files)
    {
        if (*entry.m_File)
            continue;
        auto file = std::make_unique<CCharFile>();
        if (!file->Open(entry.m_Name, true, false, true, nullptr))
        {
            Trace(0, TRACE_COURT, "Failed to open the officials' file %s\n", entry.m_Name);
            continue;
        }
        const int32_t shadow = entry.m_KeepShadow ? file->FindChar("shadow") : -1;
        if (shadow >= 0)
        {
            // The queue gets the raw pointer before the move below. It stays valid, because moving
            // a unique_ptr hands the object over without changing its address.
            if (CTennisApp* app = GetTennisApp())
                app->QueueCharacterModel(file.get(), 0, shadow);
            ++file->m_Characters[static_cast<size_t>(shadow)]->m_RefCount;
            file->RegisterCharByName("shadow");
        }
        *entry.m_File = std::move(file);
    }
}

// Closes the files only. The figures made from them are torn down by DestroyOfficialsOfCourt,
// which also tidies the files' characters, so that call belongs before this one.
void CCourt::DestroyOfficials()
{
    for (std::unique_ptr<CCharFile>* file : {&m_UmpireFile, &m_LineJudgeFile, &m_BallBoyFile})
    {
        if (!*file)
            continue;
        // Nothing may load from the file once it is gone.
        if (CTennisApp* app = GetTennisApp())
        {
            // Withdraws each index in the file, since no record is kept here of which were queued:
            // LoadOfficials queues the shadow and CreateBallBoys the ball boys' model.
            for (size_t i = 0; i < (*file)->m_Characters.size(); ++i)
                app->UnqueueCharacterModel(file->get(), 0, static_cast<int32_t>(i));
        }
        file->reset();
    }
}

// Stores the umpire in m_Umpire only once he is fully set up; an early return leaves m_Umpire as
// it was. Creating him does not show him: updating and drawing also need m_UmpireWanted, which is
// not set here.
void CCourt::CreateUmpire()
{
    CCharFile* file = m_UmpireFile.get();
    if (!file)
    {
        Trace(0, TRACE_COURT, "No umpire: the umpire's file is not open\n");
        return;
    }
    file->SetTexturePath(m_ArenaFolder);
    file->UnregisterAllChars();
    const int32_t low = file->FindChar("umpire_low");
    int32_t high = file->FindChar("umpire");
    if (low < 0)
    {
        Trace(0, TRACE_COURT, "No umpire: the umpire's file has no character umpire_low\n");
        return;
    }
    if (high < 0)
        high = low;
    file->RegisterChar(low);
    file->RegisterChar(high);
    auto umpire = std::make_unique<CUmpire>();
    if (m_NumLights <= SHADOW_LIGHTS)
        umpire->m_TextureShadowWanted = false;
    umpire->m_WorldOffset = m_CourtCentre;
    const CTennisApp* app = GetTennisApp();
    // The application's flag wins; the court's own m_Singles counts only without an application.
    const bool singles = app ? app->m_Singles : m_Singles != 0;
    umpire->SetPlacement(singles ? -7.885f : -9.185f, 2.253f, 0.008f, 90.0f);
    umpire->Create(file, low, 1, false, m_ArenaFolder);
    umpire->SetCharacterIndices(low, high);
    umpire->SetRotationOffset(90.0f);
    umpire->SetTargetRotation(90.0f, 0);
    umpire->PlaySequence(1, 0.0f, 1.0f, 0.2f);
    umpire->Play(EAnimPlayMode::Forward);
    umpire->SetSpeed(0.1f);
    umpire->m_Loop = true;
    umpire->UpdatePosition();
    m_Umpire = std::move(umpire);
    file->ClearUnregisteredChars(true, m_ArenaFolder);
}

// Fills all COURT_MAX_LINE_JUDGES slots whatever m_NumLineJudges says. That count limits updating,
// drawing and placing, while CallBallOut and the functions that queue poses go through all the
// slots.
void CCourt::CreateLineJudges()
{
    CCharFile* file = m_LineJudgeFile.get();
    if (!file)
    {
        Trace(0, TRACE_COURT, "No line judges: the line judges' file is not open\n");
        return;
    }
    file->SetTexturePath(m_ArenaFolder);
    RegisterShadowOnly(*file);
    int32_t m1 = 0;
    int32_t h1 = -1;
    JudgeModels(*file, m_LineJudgeModel, m_LineJudgeModelHigh, &m1, &h1);
    int32_t m2 = m1;
    int32_t h2 = h1;
    if (m_LineJudgeModel2[0] != '\0' && file->FindChar(m_LineJudgeModel2) >= 0)
        JudgeModels(*file, m_LineJudgeModel2, m_LineJudgeModel2High, &m2, &h2);
    file->RegisterChar(m1);
    file->RegisterChar(h1);
    if (m2 != m1)
    {
        file->RegisterChar(m2);
        file->RegisterChar(h2);
    }
    const float across = 4.15f + (m_Singles ? 0.0f : 1.3f);
    for (int32_t i = 0; i < COURT_MAX_LINE_JUDGES; ++i)
    {
        auto judge = std::make_unique<CLineJudge>();
        if (m_NumLights <= SHADOW_LIGHTS)
            judge->m_TextureShadowWanted = true;
        judge->m_WorldOffset = m_CourtCentre;
        // The index fixes the place: even judges stand at positive x with the second model pair,
        // odd ones at negative x with the first; 0 and 1 are at positive z, the rest at negative
        // z. In singles with an offset of 1, judge 1 gets x -4.15, z 18, heading 180.
        // ShowLineJudges and HideLineJudges rely on this order.
        const bool even = (i & 1) == 0;
        const bool farEnd = i < 2;
        judge->SetPlacement(even ? across : -across, 0.0f,
                            farEnd ? 17.0f + m_LineJudgeOffset : -17.0f - m_LineJudgeOffset,
                            farEnd ? 180.0f : 0.0f);
        const int32_t main = even ? m2 : m1;
        const int32_t high = even ? h2 : h1;
        judge->Create(file, main, 4, false, m_ArenaFolder);
        judge->SetCharacterIndices(main, high);
        m_LineJudges[i] = std::move(judge);
    }
    file->ClearUnregisteredChars(true, m_ArenaFolder);
}

// Set m_NumBallBoys before this call, to at most COURT_MAX_BALL_BOYS: it indexes both
// BALL_BOY_PLACES and m_BallBoys.
void CCourt::CreateBallBoys()
{
    CCharFile* file = m_BallBoyFile.get();
    if (!file)
    {
        Trace(0, TRACE_COURT, "No ball boys: the ball boys' file is not open\n");
        return;
    }
    file->SetTexturePath(m_ArenaFolder);
    RegisterShadowOnly(*file);
    int32_t index = file->FindChar(m_BallBoyModel);
    if (index < 0)
        index = 0;
    file->RegisterChar(index);
    if (CTennisApp* app = GetTennisApp())
        app->QueueCharacterModel(file, 0, index);
    for (int32_t i = 0; i < m_NumBallBoys; ++i)
    {
        const CBallBoyPlace& place = BALL_BOY_PLACES[i];
        auto ballBoy = std::make_unique<CBallBoy>();
        if (m_NumLights <= SHADOW_LIGHTS)
            ballBoy->m_TextureShadowWanted = true;
        ballBoy->m_WorldOffset = m_CourtCentre;
        ballBoy->SetPlacement(m_Singles ? place.m_XSingles : place.m_XDoubles, 0.0f, place.m_Z,
                              place.m_Heading);
        ballBoy->m_Post = place.m_Post;
        ballBoy->m_State = place.m_State;
        ballBoy->Create(file, index, 1, false, m_ArenaFolder);
        m_BallBoys[i] = std::move(ballBoy);
    }
    file->ClearUnregisteredChars(true, m_ArenaFolder);
}

// Undoes the three Create functions but keeps the files open for the next arena. In each group the
// officials are destroyed before ClearUnregisteredChars runs, so that no figure still uses a
// character being cleared. The zeroed counts must be set again at the next load.
void CCourt::DestroyOfficialsOfCourt()
{
    if (m_Umpire)
    {
        if (m_UmpireFile)
            m_UmpireFile->UnregisterAllChars();
        m_Umpire->Destroy();
        m_Umpire.reset();
    }
    m_UmpireWanted = 0;
    if (m_UmpireFile)
        m_UmpireFile->ClearUnregisteredChars(false, "");

    for (std::unique_ptr<CBallBoy>& ballBoy : m_BallBoys)
    {
        if (ballBoy)
            ballBoy->Destroy();
        ballBoy.reset();
    }
    m_NumBallBoys = 0;
    if (m_BallBoyFile)
    {
        RegisterShadowOnly(*m_BallBoyFile);
        m_BallBoyFile->ClearUnregisteredChars(false, "");
    }

    for (std::unique_ptr<CLineJudge>& judge : m_LineJudges)
    {
        if (judge)
            judge->Destroy();
        judge.reset();
    }
    m_NumLineJudges = 0;
    if (m_LineJudgeFile)
    {
        RegisterShadowOnly(*m_LineJudgeFile);
        m_LineJudgeFile->ClearUnregisteredChars(false, "");
    }
}

CLineJudge* CCourt::GetLineJudge(int32_t i) const
{
    return i >= 0 && i < COURT_MAX_LINE_JUDGES ? m_LineJudges[i].get() : nullptr;
}

CBallBoy* CCourt::GetBallBoy(int32_t i) const
{
    return i >= 0 && i < COURT_MAX_BALL_BOYS ? m_BallBoys[i].get() : nullptr;
}

void CCourt::CreateOfficialReplayBuffers()
{
    CAnimChar* officials[COURT_MAX_BALL_BOYS + COURT_MAX_LINE_JUDGES + 1];
    const int32_t count = GetOfficials(officials, static_cast<int32_t>(std::size(officials)));
    for (int32_t i = 0; i < count; ++i)
        officials[i]->StartRecording(REPLAY_BYTES);
}

// Packs the existing officials into out and returns how many were written: ball boys, line judges,
// then the umpire, even if m_UmpireWanted is 0. Empty slots leave no gap, so a position in out is
// not a slot number. Officials beyond capacity are dropped silently.
int32_t CCourt::GetOfficials(CAnimChar** out, int32_t capacity) const
{
    int32_t count = 0;
    auto add = [&](CAnimChar* official)
    {
        if (official && count < capacity)
            out[count++] = official;
    };
    for (int32_t i = 0; i < m_NumBallBoys; ++i)
        add(m_BallBoys[i].get());
    for (int32_t i = 0; i < m_NumLineJudges; ++i)
        add(m_LineJudges[i].get());
    add(m_Umpire.get());
    return count;
}

// The visibility flags are not consulted here, so an official hidden from a camera goes on moving.
// The umpire also needs m_UmpireWanted.
void CCourt::UpdateOfficials(float seconds, CBall* /*ball*/, CPlayer* const* /*players*/)
{
    const COfficialSwitches switches = Switches();
    if (switches.m_Umpire && m_UmpireWanted && m_Umpire)
        m_Umpire->Update(seconds);
    for (int32_t i = 0; switches.m_LineJudges && i < m_NumLineJudges; ++i)
    {
        if (m_LineJudges[i])
            m_LineJudges[i]->Update(seconds);
    }
    for (int32_t i = 0; switches.m_BallBoys && i < m_NumBallBoys; ++i)
    {
        if (m_BallBoys[i])
            m_BallBoys[i]->Update(seconds);
    }
}

// Spreads the work over two calls: judges and ball boys whose index has the parity of
// m_ShadowParity get their turn now, the others in the next call. With parity 0 that is indices 0,
// 2 and so on. The umpire is not alternated.
void CCourt::UpdateOfficialShadows()
{
    if (m_NumLights <= SHADOW_LIGHTS)
    {
        const COfficialSwitches switches = Switches();
        for (int32_t i = 0; switches.m_LineJudges && i < m_NumLineJudges; ++i)
        {
            if (m_LineJudges[i] && m_LineJudgeVisible[i] && (i & 1) == m_ShadowParity)
                m_LineJudges[i]->UpdateShadows();
        }
        for (int32_t i = 0; switches.m_BallBoys && i < m_NumBallBoys; ++i)
        {
            if (m_BallBoys[i] && m_BallBoyVisible[i] && (i & 1) == m_ShadowParity)
                m_BallBoys[i]->UpdateShadows();
        }
        if (switches.m_Umpire && m_UmpireWanted && m_Umpire)
            m_Umpire->UpdateShadows();
    }
    m_ShadowParity ^= 1;
}

// Also ends the hiding: an official hidden by HideLineJudges or HideBallBoy is skipped once and
// his flag set back to 1, so hiding must be asked for again for each picture. RenderOfficials and
// UpdateOfficialShadows only read the flags and must run before this function to see them.
void CCourt::RenderOfficialShadows()
{
    const COfficialSwitches switches = Switches();
    for (int32_t i = m_NumLineJudges - 1; switches.m_LineJudges && i >= 0; --i)
    {
        if (!m_LineJudgeVisible[i])
            m_LineJudgeVisible[i] = 1;
        else if (m_LineJudges[i])
            m_LineJudges[i]->RenderShadow();
    }
    for (int32_t i = m_NumBallBoys - 1; switches.m_BallBoys && i >= 0; --i)
    {
        if (!m_BallBoyVisible[i])
            m_BallBoyVisible[i] = 1;
        else if (m_BallBoys[i])
            m_BallBoys[i]->RenderShadow();
    }
    if (switches.m_Umpire && m_UmpireWanted && m_Umpire)
        m_Umpire->RenderShadow();
}

void CCourt::RenderOfficials()
{
    const COfficialSwitches switches = Switches();
    for (int32_t i = m_NumLineJudges - 1; switches.m_LineJudges && i >= 0; --i)
    {
        if (m_LineJudgeVisible[i] && m_LineJudges[i])
            m_LineJudges[i]->Render();
    }
    for (int32_t i = m_NumBallBoys - 1; switches.m_BallBoys && i >= 0; --i)
    {
        if (m_BallBoyVisible[i] && m_BallBoys[i])
            m_BallBoys[i]->Render();
    }
    if (switches.m_Umpire && m_UmpireWanted && m_Umpire)
        m_Umpire->Render();
}

// The first judge whose x and z have the same signs as the point's signals; the sound and the
// message follow even if none matches. With the court centred on the origin, a point at x -3, z 14
// has signs -1 and 1, which fits judge 1.
void CCourt::CallBallOut(const RwV3d& point)
{
    for (const std::unique_ptr<CLineJudge>& judge : m_LineJudges)
    {
        if (!judge)
            continue;
        const RwV3d& at = *judge->GetPosition();
        if (Sign(at.x) == Sign(point.x) && Sign(at.z) == Sign(point.z))
        {
            judge->SignalOut();
            break;
        }
    }
    gc_Sound.PlaySample(OUT_CALL_SAMPLE + rt::Rand() % 4, 0.15f, 0, -1, -2.0f, -1);
    if (CTennisApp* app = GetTennisApp())
        app->AddScoreMessage(0, SCORE_OUT, 0, 0.0f, 0, 400, 1.5f);
}

// Each judge draws his own value from 0 to 255/512, just under a half, so that they do not all get
// the same one. The next two functions do likewise.
void CCourt::ResetLineJudges()
{
    for (const std::unique_ptr<CLineJudge>& judge : m_LineJudges)
    {
        if (judge)
            judge->QueueStand(static_cast<float>(rt::Rand() % 256) / 512.0f);
    }
}

void CCourt::LineJudgesPointOver()
{
    for (const std::unique_ptr<CLineJudge>& judge : m_LineJudges)
    {
        if (judge)
            judge->QueueRelax(static_cast<float>(rt::Rand() % 256) / 512.0f);
    }
}

void CCourt::LineJudgesGetReady()
{
    for (const std::unique_ptr<CLineJudge>& judge : m_LineJudges)
    {
        if (judge)
            judge->QueueCrouch(static_cast<float>(rt::Rand() % 256) / 512.0f);
    }
}

void CCourt::PlaceLineJudges()
{
    for (int32_t i = 0; i < m_NumLineJudges; ++i)
    {
        if (m_LineJudges[i])
            m_LineJudges[i]->Reset();
    }
}

void CCourt::PlaceBallBoys()
{
    for (int32_t i = 0; i < m_NumBallBoys; ++i)
    {
        if (m_BallBoys[i])
            m_BallBoys[i]->Reset();
    }
}

void CCourt::ResetUmpire()
{
    if (m_UmpireWanted && m_Umpire)
        m_Umpire->Reset();
}

bool CCourt::SendBallBoyForBall(CBall* ball)
{
    CBallBoy* chosen = ball ? NearestBallBoy(ball->m_Position) : nullptr;
    if (!chosen)
        return false;
    chosen->FetchBall(ball);
    return true;
}

// Post and side of the net come first, distance second. With the court centred on the origin,
// singles and everyone at home, a ball at x 2, z 10 wants a baseline post at positive z. The two
// there are about 12.2 and 9.9 away, so the one at x 6.5 goes; the net ball boy at x 5, z 1 is
// passed over though only 9.5 away.
CBallBoy* CCourt::NearestBallBoy(const RwV3d& at) const
{
    const bool nearSide = at.z < 0.0f;
    const int32_t post = std::fabs(at.z) < 8.0f ? BALL_BOY_AT_NET : BALL_BOY_AT_BASELINE;
    CBallBoy* chosen = nullptr;
    // Also the limit: a ball boy 100 or more away is not chosen. On a tie the lower index stays.
    float nearest = 100.0f;
    for (int32_t i = 0; i < m_NumBallBoys; ++i)
    {
        CBallBoy* ballBoy = m_BallBoys[i].get();
        if (!ballBoy || ballBoy->m_Post != post || (ballBoy->GetPosition()->z < 0.0f) != nearSide)
            continue;
        const RwV3d& p = *ballBoy->GetPosition();
        const float distance = std::sqrt((p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) +
                                         (p.z - at.z) * (p.z - at.z));
        if (distance < nearest)
        {
            nearest = distance;
            chosen = ballBoy;
        }
    }
    return chosen;
}

// Empty slots do not hold up play, and with no ball boys at all the answer is true.
bool CCourt::BallBoysReady() const
{
    for (int32_t i = 0; i < m_NumBallBoys; ++i)
    {
        if (m_BallBoys[i] && m_BallBoys[i]->m_State != 0 && m_BallBoys[i]->m_State != 3)
            return false;
    }
    return true;
}

// Ball boys are left out: they are created with one character, while the umpire and the judges got
// a pair through SetCharacterIndices.
void CCourt::SetOfficialsAnimSet(int32_t set)
{
    if (m_UmpireWanted && m_Umpire)
        m_Umpire->SwitchCharacter(set);
    for (int32_t i = 0; i < m_NumLineJudges; ++i)
    {
        if (m_LineJudges[i])
            m_LineJudges[i]->SwitchCharacter(set);
    }
}

// Unlike m_BallBoyVisible, this flag is not reset by the drawing functions here; it holds until
// the next call.
void CCourt::SetBallBoysFlag(uint8_t hidden)
{
    for (int32_t i = 0; i < m_NumBallBoys; ++i)
    {
        if (m_BallBoys[i])
            m_BallBoys[i]->m_Hidden = hidden;
    }
}

// End 0 means judges 0 and 1, placed at positive z; any other value means 2 and 3.
void CCourt::ShowLineJudges(int32_t end)
{
    const int32_t first = end == 0 ? 0 : 2;
    m_LineJudgeVisible[first] = 1;
    m_LineJudgeVisible[first + 1] = 1;
}

void CCourt::HideLineJudges(int32_t end)
{
    const int32_t first = end == 0 ? 0 : 2;
    m_LineJudgeVisible[first] = 0;
    m_LineJudgeVisible[first + 1] = 0;
}

void CCourt::ShowBallBoy(int32_t n)
{
    if (n >= 0 && n < COURT_MAX_BALL_BOYS)
        m_BallBoyVisible[n] = 1;
}

void CCourt::HideBallBoy(int32_t n)
{
    if (n >= 0 && n < COURT_MAX_BALL_BOYS)
        m_BallBoyVisible[n] = 0;
}
