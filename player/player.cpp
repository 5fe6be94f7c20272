// The player's identity: construction and teardown, the roster record and
// its character, name, number, court end, computer control and controller.
#include "player/player.h"

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "assets/character_data.h"
#include "assets/player_profile.h"
#include "match/game_state.h"
#include "player/strategy_map.h"

namespace
{
// Sets up and tears down a tennis player and gives it its identity. The constructor stores the
// move-set file before attaching the roster record, because attaching registers and looks up
// models in that file. Init then picks a character from the same record, places the player at the
// stored start position and leaves it waiting, so the start position has to be set before Init.
// Init also clears the court end and turns assistance on, so the court end and computer control
// are set after it.
constexpr uint32_t TRACE_PLAYER = 0x40000u;
// The texture set of a roster record's dictionaries.
constexpr int32_t ROSTER_TEXTURE_SET = 1;
// Details SelectRosterCharacter accepts.
constexpr int32_t MAX_DETAIL = 2;
// Humans are helped in singles below this difficulty level.
constexpr int32_t UNASSISTED_LEVEL = 3;

// The swing trail's triangles: the newest sample's four points make two
// triangles with both faces, and every older sample joins the one before it
// by two quads (racket point to tip, and the two face points), both faces.
void BuildTrailIndices(RwImVertexIndex (&indices)[PLAYER_TRAIL_INDICES])
{
    constexpr RwImVertexIndex FIRST[12] = {0, 3, 1, 0, 1, 2, 0, 2, 1, 0, 1, 3};
    int32_t n = 0;
    for (RwImVertexIndex index : FIRST)
        indices[n++] = index;
    // Each pass adds 24 indices to the first 12, so 192 has room for seven passes: 12 + 7 * 24 =
    // 180. The last pass, sample 7, reaches vertex 4 * 7 + 3 = 31, the highest of the 32 trail
    // vertices, and the final 12 indices keep their zeros.
    for (int32_t sample = 1; n + 24 <= PLAYER_TRAIL_INDICES; ++sample)
    {
        const int32_t previous = 4 * (sample - 1);
        const int32_t current = 4 * sample;
        // Edge 0 pairs points 0 and 1 of a sample, edge 2 points 2 and 3. For sample 1 and edge 2,
        // a, b, c and d are 2, 3, 7 and 6.
        for (int32_t edge : {0, 2})
        {
            const auto a = static_cast<RwImVertexIndex>(previous + edge);
            const auto b = static_cast<RwImVertexIndex>(previous + edge + 1);
            const auto c = static_cast<RwImVertexIndex>(current + edge + 1);
            const auto d = static_cast<RwImVertexIndex>(current + edge);
            // The last two triangles repeat the first two with reversed winding, so the quad shows
            // from behind even with back-face culling.
            for (RwImVertexIndex index : {a, b, c, a, c, d, a, c, b, a, d, c})
                indices[n++] = index;
        }
    }
}
} // namespace

CPlayer::CPlayer(CCharFile* moveSet, int32_t index, CBall* ball, const CPlayerProfile* profile)
{
    Trace(10, TRACE_PLAYER, "CPlayer::CPlayer() Entered\n");
    m_pCharFile = moveSet;
    m_HitterIndex = index;
    m_PlayerIndex = index;
    m_pBall = ball;
    BuildTrailIndices(m_TrailIndices);
    SetRosterRecord(profile, true);
    m_pStrategyMap = std::make_unique<CStrategyMap>();
    Trace(10, TRACE_PLAYER, "CPlayer::CPlayer() Exiting\n");
}

// Defined here because the header only forward declares CStrategyMap, and unique_ptr needs the
// complete type to delete it.
CPlayer::~CPlayer()
{
    Trace(10, TRACE_PLAYER, "CPlayer::~CPlayer() Entered\n");
    Destroy();
    Trace(10, TRACE_PLAYER, "CPlayer::~CPlayer() Exiting\n");
}

void CPlayer::Destroy()
{
    m_Seq = seqNOTAPLAYERSEQUENCE;
    m_pStrategyMap.reset();
    CAnimChar::Destroy();
}

void CPlayer::Init(int32_t detail, int32_t startSeq)
{
    Trace(0, TRACE_PLAYER, "CPlayer::Init() Entered\n");
    bDoneCalculation = false;
    // -1 matches neither end, so the next SetCourtEnd with 0 or 1 counts as a change and turns the
    // player.
    m_CourtEnd = -1;
    // The character is chosen afresh: the model held so far is let go first,
    // so that its character's reference goes with it.
    DestroyAtomic();
    m_CharacterIndex = -1;
    bBackSwinging = false;
    bReadyToServe = false;
    m_FlashCountdown = 0;
    if (m_pProfile)
        SelectRosterCharacter(detail);
    else
        SetCharacter(0);
    SetPosition(m_StartPosition);
    m_Loop = true;
    SetState(stateWAITING);
    // Comes after SetState, so that startSeq replaces whatever sequence entering the waiting state
    // may have started.
    SetSeq(startSeq, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
    m_Mode = modeNONE;
    if (m_pProfile)
    {
        SetName(m_pProfile->m_Name);
        SetShortName(m_pProfile->m_ShortName);
    }
    Play(EAnimPlayMode::Forward);
    bAssisted = true;
}

void CPlayer::SetRosterRecord(const CPlayerProfile* profile, bool registerModels)
{
    m_pProfile = profile;
    if (!profile)
    {
        m_Scale = {1.0f, 1.0f, 1.0f};
        return;
    }
    // get() only lends the dictionary: the record keeps ownership and must outlive its use here
    // and in the characters below.
    m_pTextureSets[ROSTER_TEXTURE_SET] = profile->m_HighDictionary.get();
    // The horizontal scale serves both x and z: scales of 1.1 and 0.9 give {1.1, 0.9, 1.1}.
    m_Scale = {profile->m_HScale, profile->m_VScale, profile->m_HScale};
    if (!m_pCharFile)
        return;
    if (registerModels)
    {
        m_pCharFile->RegisterCharByName(profile->m_ModelLow);
        m_pCharFile->RegisterCharByName(profile->m_ModelMed);
        m_pCharFile->RegisterCharByName(profile->m_ModelHigh);
    }
    for (const char* model : {profile->m_ModelLow, profile->m_ModelHigh})
    {
        const int32_t index = m_pCharFile->FindChar(model);
        if (index < 0)
            continue;
        // The character belongs to the shared move set, so other players using it see these
        // dictionaries too.
        CCharacterData& character = *m_pCharFile->m_Characters[static_cast<size_t>(index)];
        character.SetTexDictionary(profile->m_LowDictionary.get(), 0);
        character.SetTexDictionary(profile->m_HighDictionary.get(), 1);
    }
}

void CPlayer::SelectRosterCharacter(int32_t detail)
{
    m_RosterDetail = detail;
    // Details 0, 1 and 2 lead to the same models; the value only decides between a character and
    // none.
    if (m_pProfile && detail >= 0 && detail <= MAX_DETAIL)
    {
        SetTextureSet(ROSTER_TEXTURE_SET);
        // A model the data lacks gives way to the record's low model, then
        // its medium one, so that the player still plays. The high model
        // draws as the medium and the low one while the player looks small.
        for (const char* model : {m_pProfile->m_ModelHigh, m_pProfile->m_ModelLow, m_pProfile->m_ModelMed})
        {
            const CCharacterData* character = FindCharacter(model);
            if (character && character->m_LoadFailed)
                continue;
            // Compares addresses, not text, which works because the list holds the record's own
            // pointers.
            if (model == m_pProfile->m_ModelHigh)
                SetDetailCharacters(m_pProfile->m_ModelMed, m_pProfile->m_ModelLow);
            else
                SetDetailCharacters(nullptr, nullptr);
            SetCharacter(model);
            // The pointer leads into the move set, so this second read of m_LoadFailed sees the
            // outcome of SetCharacter. A name without a character has no flag to test and ends the
            // search.
            if (!character || !character->m_LoadFailed)
                return;
            Trace(0, TRACE_PLAYER, "The model %s of %s cannot be loaded\n", model, m_pProfile->m_Name);
        }
        return;
    }
    DestroyAtomic();
    m_CharacterIndex = -1;
}

const CCharacterData* CPlayer::FindCharacter(const char* name) const
{
    const int32_t index = m_pCharFile ? m_pCharFile->FindChar(name) : -1;
    return index < 0 ? nullptr : m_pCharFile->m_Characters[static_cast<size_t>(index)].get();
}

bool CPlayer::HasFailedModel() const
{
    // Without a move-set file the count is 0, so the range test fails before the file pointer is
    // used.
    const int32_t count = m_pCharFile ? static_cast<int32_t>(m_pCharFile->m_Characters.size()) : 0;
    return m_CharacterIndex >= 0 && m_CharacterIndex < count &&
           m_pCharFile->m_Characters[static_cast<size_t>(m_CharacterIndex)]->m_LoadFailed;
}

void CPlayer::SetMovementSpeeds(float walking, float running, float maximum)
{
    m_WalkingSpeed = walking;
    m_RunningSpeed = running;
    m_MaximumSpeed = maximum;
}

void CPlayer::SetPlayerNumber(int16_t number)
{
    m_PlayerNumber = number;
    bOverlayShown = true;
    m_OverlayAlpha = 1.0f;
}

void CPlayer::SetDefaultName(int32_t number)
{
    // Depends on SetComputerControlled having run first. Number 2 gives "COM2" and player number
    // -2 for a computer, "2P" and 2 for a human; m_DefaultNumber stays 2 in both cases.
    if (bComputerControlled)
    {
        rt::FormatBounded(m_DefaultName, sizeof m_DefaultName, "COM%d", number);
        m_PlayerNumber = static_cast<int16_t>(-number);
    }
    else
    {
        rt::FormatBounded(m_DefaultName, sizeof m_DefaultName, "%dP", number);
        m_PlayerNumber = static_cast<int16_t>(number);
    }
    m_DefaultNumber = static_cast<int16_t>(number);
    bOverlayShown = true;
    m_OverlayAlpha = 1.0f;
}

void CPlayer::SetName(const char* name)
{
    Trace(10, TRACE_PLAYER, "CPlayer::SetName() Entered\n");
    rt::CopyBounded(m_Name, sizeof m_Name, name ? name : "");
    Trace(10, TRACE_PLAYER, "CPlayer::SetName() Exiting\n");
}

void CPlayer::SetShortName(const char* name)
{
    rt::CopyBounded(m_ShortName, sizeof m_ShortName, name ? name : "");
}

void CPlayer::SetCaption(const char* caption)
{
    Trace(10, TRACE_PLAYER, "CPlayer::SetCaption() Entered\n");
    rt::CopyBounded(m_Caption, sizeof m_Caption, caption ? caption : "");
    bOverlayShown = true;
    m_OverlayAlpha = 1.0f;
    Trace(10, TRACE_PLAYER, "CPlayer::SetCaption() Exiting\n");
}

void CPlayer::SetCourtEnd(int32_t end)
{
    Trace(5, TRACE_PLAYER, "CPlayer::SetCourtEnd() Entered\n");
    if (end == m_CourtEnd)
        return;
    m_CourtEnd = end;
    SetRotationOffset(end == 0 ? 180.0f : 0.0f);
    // With no mode yet, the player's own position becomes the walk target; in other modes the
    // existing target is kept.
    if (m_Mode == modeNONE)
        SetAITarget(m_Position.x, m_Position.y, m_Position.z, 0.0f);
    // Runs before m_Mode changes, so the state's entry action still sees the previous mode.
    SetState(stateWAITING);
    m_Mode = modeCHANGEENDS;
}

void CPlayer::SetComputerControlled(bool computer)
{
    Trace(10, TRACE_PLAYER, "CPlayer::SetComputerControlled() Entered\n");
    bComputerControlled = computer;
    // Worked out once per call, so a later change of difficulty or match type needs another call.
    // A human in singles is assisted at level 2 but not at 3.
    bAssisted =
        computer || (gc_GameState.GetDifficultyLevel() < UNASSISTED_LEVEL && gc_GameState.IsSingles());
    Trace(10, TRACE_PLAYER, "CPlayer::SetComputerControlled() Exiting\n");
}

void CPlayer::SetController(int32_t pad)
{
    m_Controller = pad;
    CTennisApp* app = GetTennisApp();
    if (pad >= 0 && pad < 2 && app)
        m_ActionMap.SetLayout(app->m_Pads[pad].GetControlLayout());
}

void CPlayer::SetStartPosition(float x, float y, float z)
{
    Trace(10, TRACE_PLAYER, "CPlayer::SetStartPosition() Entered\n");
    m_StartPosition = {x, y, z};
    SetPosition(x, y, z);
    Trace(10, TRACE_PLAYER, "CPlayer::SetStartPosition() Exiting\n");
}
