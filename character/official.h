// A court official (umpire, line judge, ball boy): an animated character made
// by the court from an official's character file, standing at a home
// placement and playing the sequences of its class's name table. The court
// sets the world offset (its centre), whether a texture shadow is wanted,
// the loop flag and the hidden flag before Create.
//
// Court space: metres, y up; headings in degrees. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "character/anim_char.h"

class CCharFile;

inline constexpr uint32_t TRACE_OFFICIALS = 0x8000u;
// Look modes of the officials (CAnimChar::m_LookMode).
inline constexpr int32_t OFFICIAL_LOOK_AT_BALL = 1;
inline constexpr int32_t OFFICIAL_LOOK_AT_UMPIRE = 4;

class COfficial : public CAnimChar
{
public:
    COfficial();
    // Releases the references on the normal and alternate characters.
    ~COfficial() override;

    // Resolves the class's sequence names into the sequence list, once; the
    // base has no names.
    virtual void InitAnimList() {}
    // Plays entry `entry` of the class's sequence list (of an official
    // without names, sequence `entry` of the file) from startTime, its speed
    // scaled by speedFactor, faded in over blendTime seconds. An entry
    // outside the list, or one the file lacks, freezes the current pose.
    virtual void PlaySequence(int32_t entry, float startTime, float speedFactor, float blendTime);

    // The home position and rotation.
    void SetPlacement(float x, float y, float z, float rotation);
    // Sets the official up: the file (with `folder` as its texture folder
    // when given), its sequence list, character `character` at the home
    // placement, looping off, standing still 0.05 s into list entry
    // startEntry. With inWorld the model's first atomic joins the court's
    // world.
    void Create(CCharFile* file, int32_t character, int32_t startEntry, bool inWorld, const char* folder);
    // The normal and the alternate character (-1 none); each holds one
    // reference on its character while set.
    void SetCharacterIndices(int32_t normal, int32_t alternate);
    // 0 wears the normal character, 2 the alternate one (posed at once);
    // anything else, or a character of -1, changes nothing.
    void SwitchCharacter(int32_t which);
    // Neither drawn nor shadowed while hidden.
    void Render();
    void RenderShadow();
    // Look mode 1 looks at the match ball, 4 at the umpire's head, while a
    // match is on screen; then the base look.
    bool UpdateLookAt(const RwV3d* target) override;
    // Frees the sequence list, takes the model out of the court's world and
    // destroys the character.
    void Destroy();
    const char* GetName() const override { return "Official"; }

    bool m_InWorld = false; // the first atomic joined the court's world
    RwV3d m_HomePosition = {0.0f, 0.0f, 0.0f};
    float m_HomeRotation = 0.0f;
    int32_t m_CreateCharacter = -1; // the character given to Create
    int32_t m_StartEntry = 0;
    uint8_t m_Hidden = 0;
    int32_t m_NormalCharacter = -1;
    int32_t m_AlternateCharacter = -1;
    // The class's names as sequence indices of the file, -1 where the file
    // lacks the name; empty until InitAnimList.
    std::vector<int32_t> m_SequenceList;

protected:
    // Fills the sequence list from the names (once); a missing name logs
    // "Cannot find sequence '<name>'". className names the trace lines.
    void ResolveSequences(std::span<const char* const> names, const char* className);
    // The sequence of list entry `entry`; -1 outside the list (of an
    // official without names: `entry` itself).
    int32_t ListSequence(int32_t entry) const;
    // Position, current and target rotation back to the home placement.
    void GoHome();
    // The frame step; while stopped, the look and the shadow's pose from the
    // pose held.
    void Step(float dt);

private:
    // Adds (+1) or drops (-1) a reference on character `index` of the file.
    void ChangeReference(int32_t index, int32_t change);
};
