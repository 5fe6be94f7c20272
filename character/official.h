// A court official (umpire, line judge, ball boy) as far as the court drives
// it. Until the animated officials come this stands in for them: it keeps
// what the court sets and tells, and draws nothing. Positions in metres in
// court space, headings in degrees.
#pragma once

#include <cstdint>

#include "platform/kit/rw_math.h"

class CCharFile;

class COfficial
{
public:
    virtual ~COfficial() = default;

    // Sets the official up from its character file, posed at its home
    // placement.
    bool Create(CCharFile* file, int32_t character, int32_t startEntry, bool inWorld, const char* folder)
    {
        m_File = file;
        m_Character = character;
        m_StartEntry = startEntry;
        m_InWorld = inWorld;
        m_Folder = folder;
        m_Position = m_HomePosition;
        m_Created = true;
        return true;
    }
    void Destroy() { m_Created = false; }
    // The normal and the alternate character; SwitchCharacter 0 selects the
    // normal one, 2 the alternate.
    void SetCharacterIndices(int32_t normal, int32_t alternate)
    {
        m_NormalCharacter = normal;
        m_AlternateCharacter = alternate;
    }
    void SwitchCharacter(int32_t which) { m_CharacterSet = which; }
    void SetPlacement(float x, float y, float z, float heading)
    {
        m_HomePosition = {x, y, z};
        m_HomeHeading = heading;
    }
    virtual void PlaySequence(int32_t entry, float /*start*/, float speed, float /*blend*/)
    {
        m_Sequence = entry;
        m_SequenceSpeed = speed;
    }
    // Neither drawn nor shadowed while hidden.
    void Render()
    {
        if (!m_Hidden)
            ++m_Renders;
    }
    void RenderShadow()
    {
        if (!m_Hidden)
            ++m_ShadowRenders;
    }

    // What the court asks of the animated character.
    void SetRotationOffset(float degrees) { m_RotationOffset = degrees; }
    void SetTargetRotation(float degrees, int32_t /*turnTime*/) { m_TargetRotation = degrees; }
    void Play(int32_t mode) { m_PlayMode = mode; }
    void SetSpeed(float factor) { m_Speed = factor; }
    void UpdatePosition() {}
    const RwV3d& GetPosition() const { return m_Position; }
    void UpdateShadows() { ++m_ShadowUpdates; }
    void StartRecording(int32_t bytes) { m_RecordingBytes = bytes; }

    // Set by the court before Create.
    RwV3d m_CourtCentre = {0.0f, 0.0f, 0.0f};
    uint8_t m_CastShadows = 0;
    uint8_t m_Loop = 0; // the current sequence repeats
    uint8_t m_Hidden = 0;

    CCharFile* m_File = nullptr;
    const char* m_Folder = nullptr;
    int32_t m_Character = -1;
    int32_t m_StartEntry = 0;
    bool m_InWorld = false;
    bool m_Created = false;
    int32_t m_NormalCharacter = -1;
    int32_t m_AlternateCharacter = -1;
    int32_t m_CharacterSet = 0;
    RwV3d m_HomePosition = {0.0f, 0.0f, 0.0f};
    float m_HomeHeading = 0.0f;
    RwV3d m_Position = {0.0f, 0.0f, 0.0f};
    float m_RotationOffset = 0.0f;
    float m_TargetRotation = 0.0f;
    int32_t m_PlayMode = 0;
    float m_Speed = 1.0f;
    int32_t m_Sequence = -1;
    float m_SequenceSpeed = 1.0f;
    int32_t m_RecordingBytes = 0;
    // What the court has asked since creation.
    int32_t m_Updates = 0;
    int32_t m_Resets = 0;
    int32_t m_Renders = 0;
    int32_t m_ShadowRenders = 0;
    int32_t m_ShadowUpdates = 0;
};
