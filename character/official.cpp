/*
 * Gives the court's officials their common behaviour on top of CAnimChar: a home placement, a list
 * that maps each class's own entries to the character file's sequences, counted references to two
 * models, and a head that follows the ball or the umpire. Create ties these together by resolving
 * the list, setting the model, going home and playing just enough of the start sequence to strike
 * a pose. A placement must be set before Create or Reset for it to count there, and the character
 * file has to outlive the references held in it.
 */
#include "character/official.h"

#include "core/trace.h"
#include "assets/char_file.h"
#include "character/umpire.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"

namespace
{
// Create poses the official this far into its start sequence, and a switch
// of character poses the new model by one step this long (seconds).
constexpr float CREATE_POSE_TIME = 0.05f;
constexpr float SWITCH_POSE_TIME = 0.0001f;
// SwitchCharacter's sets.
constexpr int32_t SET_NORMAL = 0;
constexpr int32_t SET_ALTERNATE = 2;
} // namespace

COfficial::COfficial()
{
    m_StartEntry = -1;
    m_LookMode = 0;
}

COfficial::~COfficial()
{
    m_SequenceList.clear();
    ChangeReference(m_NormalCharacter, -1);
    ChangeReference(m_AlternateCharacter, -1);
}

void COfficial::ChangeReference(int32_t index, int32_t change)
{
    // An index of -1 stands for no character and is ignored here, so callers need not test their
    // indices.
    if (!m_pCharFile || index < 0 || static_cast<size_t>(index) >= m_pCharFile->m_Characters.size())
        return;
    CCharacterData& character = *m_pCharFile->m_Characters[static_cast<size_t>(index)];
    if (change > 0)
        ++character.m_RefCount;
    else
        character.Release();
}

void COfficial::PlaySequence(int32_t entry, float startTime, float speedFactor, float blendTime)
{
    SetAnim(ListSequence(entry), startTime, speedFactor, blendTime, 0.0f, 0.0f);
}

// Only stores the placement; the official moves there at the next GoHome.
void COfficial::SetPlacement(float x, float y, float z, float rotation)
{
    m_HomePosition = {x, y, z};
    m_HomeRotation = rotation;
}

void COfficial::GoHome()
{
    SetPosition(m_HomePosition);
    SetCurrentRotation(m_HomeRotation);
    // The target is set along with the current rotation, so no earlier turn carries on after the
    // jump home.
    SetTargetRotation(m_HomeRotation, 0.0f);
}

void COfficial::Step(float dt)
{
    Process(dt);
    // A stopped official still turns its head and keeps its shadow in step with its pose.
    if (!m_Playing)
    {
        UpdateLookAt(nullptr);
        UpdateShadowPose(m_pBlendHierarchies[0]);
    }
}

void COfficial::Create(CCharFile* file, int32_t character, int32_t startEntry, bool inWorld,
                       const char* folder)
{
    m_pCharFile = file;
    if (file && folder)
        file->SetTexturePath(folder);
    // Virtual, so the derived class supplies its own names. The file must already be set, because
    // the names are looked up in it, and the list must be ready before PlaySequence uses it.
    InitAnimList();
    m_CreateCharacter = character;
    m_StartEntry = startEntry;
    SetCharacter(character);
    GoHome();
    m_Loop = false;
    PlaySequence(startEntry, 0.0f, 1.0f, 0.0f);
    m_BounceAtEnd = false;
    if (inWorld)
    {
        RpWorld* world = gc_Court.GetWorld();
        RpAtomic* atomic = FirstAtomic();
        // True only when the atomic really was added; Destroy relies on this to know whether there
        // is something to remove.
        m_InWorld = world && atomic && RpWorldAddAtomic(world, atomic);
    }
    Play(EAnimPlayMode::Forward);
    Process(CREATE_POSE_TIME);
    Stop();
    UpdatePosition();
}

void COfficial::SetCharacterIndices(int32_t normal, int32_t alternate)
{
    // The old references are dropped while their indices are still stored. An index used for both
    // sets is counted twice and released twice.
    ChangeReference(m_NormalCharacter, -1);
    ChangeReference(m_AlternateCharacter, -1);
    m_NormalCharacter = normal;
    m_AlternateCharacter = alternate;
    ChangeReference(m_NormalCharacter, 1);
    ChangeReference(m_AlternateCharacter, 1);
}

void COfficial::SwitchCharacter(int32_t which)
{
    // Any value other than the two sets gives -1 and leaves the current model in place, as does a
    // set without a character.
    const int32_t index =
        which == SET_NORMAL ? m_NormalCharacter : (which == SET_ALTERNATE ? m_AlternateCharacter : -1);
    if (index < 0)
        return;
    SetCharacter(index);
    const bool stopped = !m_Playing;
    // A stopped official is played for one tiny step so that the new model takes up the pose, then
    // stopped again; one already playing just carries on.
    if (stopped)
        Play(EAnimPlayMode::Forward);
    Process(SWITCH_POSE_TIME);
    if (stopped)
        Stop();
}

void COfficial::Render()
{
    if (!m_Hidden)
        CAnimChar::Render();
}

void COfficial::RenderShadow()
{
    if (!m_Hidden)
        CAnimChar::RenderShadow();
}

bool COfficial::UpdateLookAt(const RwV3d* target)
{
    // Cleared on each call, so outside a match, or without a ball or umpire, no old target is left
    // standing.
    m_LookTargetSet = false;
    const bool onScreen = gc_GameState.IsInMatch();
    if (m_LookMode == OFFICIAL_LOOK_AT_BALL)
    {
        if (const CBall* ball = gc_GameState.GetBall(); ball && onScreen)
        {
            m_LookTarget = ball->m_Position;
            m_LookTargetSet = true;
        }
    }
    else if (m_LookMode == OFFICIAL_LOOK_AT_UMPIRE)
    {
        if (const CUmpire* umpire = gc_Court.GetUmpire(); umpire && onScreen)
        {
            GetBoneFramePos(&m_LookTarget, umpire->GetAttachFrame(ATTACH_HEAD));
            m_LookTargetSet = true;
        }
    }
    return CAnimChar::UpdateLookAt(target);
}

void COfficial::Destroy()
{
    // ResolveSequences skips a list that is already filled, so it is emptied here to let a later
    // Create look the names up again.
    m_SequenceList.clear();
    if (m_InWorld)
    {
        if (RpAtomic* atomic = FirstAtomic(); atomic && RpAtomicGetWorld(atomic))
            RpWorldRemoveAtomic(RpAtomicGetWorld(atomic), atomic);
        m_InWorld = false;
    }
    CAnimChar::Destroy();
}

void COfficial::ResolveSequences(std::span<const char* const> names, const char* className)
{
    if (!m_SequenceList.empty())
        return;
    Trace(10, TRACE_OFFICIALS, "%s::InitAnimList() Entered\n", className);
    m_SequenceList.reserve(names.size());
    for (const char* name : names)
    {
        const int32_t sequence = m_pCharFile ? m_pCharFile->FindSequence(name) : -1;
        if (sequence < 0)
            Trace(0, TRACE_OFFICIALS, "Cannot find sequence '%s'\n", name);
        // A missing sequence is stored as -1, not skipped, because entries are found by position
        // and a gap would shift all that follow.
        m_SequenceList.push_back(sequence);
    }
    Trace(10, TRACE_OFFICIALS, "%s::InitAnimList() Exiting\n", className);
}

int32_t COfficial::ListSequence(int32_t entry) const
{
    // Without a list the entry is taken as the file's own sequence number. With a list of {14, -1,
    // 9}, entry 2 gives 9, while entry 3 lies outside and gives -1.
    if (m_SequenceList.empty())
        return entry;
    return entry >= 0 && static_cast<size_t>(entry) < m_SequenceList.size()
               ? m_SequenceList[static_cast<size_t>(entry)]
               : -1;
}
