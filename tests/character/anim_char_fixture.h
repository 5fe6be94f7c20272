// The test figure of the character tests, shared by the tests of the animated
// characters, the officials and the players.
//
// The figure is a skinned person of 34 bones (a textured box on each), made
// with the project's own writers into a temporary folder:
//   CHARS/FIGURE.DFF  the model: a clump whose root frame carries the bone
//                     hierarchy; one skinned atomic, one material per
//                     texture part (FSHIRT1, ARM1, ...: the part names give
//                     the material slots);
//   CHARS/<name>.ANM  one animation per sequence, keyed on all 34 bones
//                     every 0.05 s (the facial one on the head and its two
//                     face bones only);
//   CHARS/WALK.SPL    the root-motion spline of WALK;
//   FIGURE.CHR        the character file (CCharFile::Write): the clump
//                     record FIGURE, the characters FIGURE and SECOND (the
//                     same model), and the sequences of EFigureSequence.
// Rest pose: standing at the origin facing +z (heading 0), arms hanging,
// feet on the ground; the figure's left is +x.
//
// CFigureTest starts the kit on the null device (or the device a derived
// fixture gives) with every plug-in the game attaches, makes the bump buffer
// and a fresh application object, writes the files and opens the character
// file into m_File, every character loaded and held by one reference (as
// the game's loader holds its registered characters). Extend it by adding records to a CCharFile made by
// AddFigureRecords before writing it (see WriteCharFile).
//
// The officials' tests write files of their own with AddOfficialRecords: the
// figure with its sequences renamed to an official's names. The shadow tests
// light the court with AddCourtLight; the fixture empties the court when the
// test ends.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

#include "assets/char_file.h"
#include "character/anim_char.h"
#include "tests/assets/plugin_asset_test.h"
#include "tests/core/pak_fixture.h"

class CCharTexDictionary;

namespace chartest
{

// One bone: its node ID, its parent's index in FIGURE_BONES (-1 for the
// root), its joint relative to the parent's (metres), where its box reaches
// from the joint, the box's half width and its material's texture name.
struct CFigureBone
{
    int32_t m_Id;
    int32_t m_Parent;
    RwV3d m_Offset;
    RwV3d m_End;
    float m_HalfWidth;
    const char* m_Texture;
};

inline constexpr int32_t FIGURE_NUM_BONES = 34;
// Depth first, a parent before its children.
extern const std::array<CFigureBone, FIGURE_NUM_BONES> FIGURE_BONES;

// The bone's index in FIGURE_BONES (its node index), -1 when there is none.
int32_t FigureBoneIndex(int32_t id);
// The bone's joint in the rest pose, relative to the model's root frame.
RwV3d FigureRestJoint(int32_t id);

// The figure's sequences, by their index in the character file.
enum EFigureSequence : int32_t
{
    SEQ_WAVE = 0, // 1.0 s, no loop; events at 0.25, 0.5 and 0.75 (the third slot 0: none)
    SEQ_RUN,      // 0.8 s, loops, moving with stride 1.2 and motion (0, 0, 1.2)
    SEQ_WALK,     // 1.0 s, loops, root spline 1.2 m along +z
    SEQ_STROKE,   // 0.6 s, kind 2 (a stroke), contact at 0.3 s
    SEQ_TURN,     // 0.5 s, kind 3 (turns by its own root yaw)
    SEQ_TOSS,     // 0.6 s, ball window 0.1 to 0.4 s releasing (0, 5, 0)
    SEQ_FACE,     // 0.5 s, facial: the jaw opens and shuts
    FIGURE_NUM_SEQUENCES
};
inline constexpr float FIGURE_SEQUENCE_DURATIONS[FIGURE_NUM_SEQUENCES] = {1.0f, 0.8f, 1.0f, 0.6f,
                                                                          0.5f, 0.6f, 0.5f};
inline constexpr int32_t FIGURE_CHAR_FIRST = 0;  // "FIGURE"
inline constexpr int32_t FIGURE_CHAR_SECOND = 1; // "SECOND"
inline constexpr float FIGURE_STRIDE = 1.2f;
inline constexpr float FIGURE_SPLINE_LENGTH = 1.2f;
inline constexpr float FIGURE_STROKE_CONTACT = 0.3f;
// The toss's window and release velocity (m/s).
inline constexpr float FIGURE_TOSS_START = 0.1f;
inline constexpr float FIGURE_TOSS_END = 0.4f;
inline constexpr float FIGURE_TOSS_SPEED = 5.0f;

// The figure's part textures (2 x 2, one plain colour each) by the names
// its materials carry; current while the model is read, so the materials
// keep them.
RwTexDictionary* MakeFigureModelTextures();
// A texture of one colour named `name`, added to the dictionary when given.
RwTexture* MakeSolidTexture(const char* name, RwUInt8 r, RwUInt8 g, RwUInt8 b, RwTexDictionary* dictionary);
// Writes the model, the animations and the spline into <folder>/CHARS.
void WriteFigureAssets(const std::filesystem::path& folder);
// The figure's model with boxes on its first `boxes` bones only (its skin
// keeps every bone), a lower detail of it, written as <folder>/CHARS/<file>.
void WriteLowFigureModel(const std::filesystem::path& folder, const char* file, int32_t boxes);
// A box model of one atomic with `materials` materials (textures "FSHIRT"
// followed by the number, all in the dictionary), written as
// <folder>/CHARS/<file>.
void WritePatchworkModel(const std::filesystem::path& folder, const char* file, int32_t materials,
                         RwTexDictionary* dictionary);
// The records of the figure's character file: its clump record, characters
// and sequences. True unless the description failed to parse.
bool AddFigureRecords(CCharFile* file);
// One sequence of an official's character file: its name and the figure
// sequence whose animation and settings it takes.
struct COfficialSequence
{
    const char* m_Name;
    EFigureSequence m_Figure;
};
// The records of an official's character file: the figure's clump record,
// the characters FIGURE and SECOND, with a shadowModel (a model file in
// <folder>/CHARS, null: none) the character "shadow" wearing it, and the
// given sequences in order. True unless the description failed to parse.
bool AddOfficialRecords(CCharFile* file, const std::vector<COfficialSequence>& sequences,
                        const char* shadowModel);
// A light added to the court's light table (gc_Court): a directional light
// shining along `direction`, or a point or spot light (types 0x80 to 0x82)
// standing at `direction` and aimed at the origin.
RpLight* AddCourtLight(RwInt32 type, RwRGBAReal colour, RwV3d direction);
// Writes the records as <folder>/<name>; returns its path ("" on failure).
std::string WriteCharFile(const CCharFile& file, const std::filesystem::path& folder, const char* name);
// A racket along +z from its grip: a handle and a yellow head, 0.68 m long.
RpClump* MakeRacketClump();
// Fills a texture set: an empty dictionary made by Create, then for every
// texture part a texture of the part's colour named <prefix><part>; the
// shirt parts (front and back) in `shirt`.
void FillTextureSet(CCharTexDictionary* set, const char* prefix, RwRGBA shirt);

// The game's camera 0 (gc_Camera) on rasters of the 640 x 448 virtual
// screen, 4 m in front of the origin at a height of 1 m, looking back along
// -z with a view window of 0.5 x 0.35: at the origin's depth the picture
// spans 4 m across and 2.8 m up.
class CFigureCamera
{
public:
    void Create();
    void Destroy();

    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
};

// A character that counts its callbacks and records their arguments; the
// answers of OnEndOfFacialAnim and an action run inside OnEndOfSequence are
// the test's.
class CCountingChar : public CAnimChar
{
public:
    bool OnSequenceEvent(int32_t event, CSequenceData* sequence) override
    {
        m_Events.push_back(event);
        m_EventSequence = sequence;
        return false;
    }
    bool OnAnimTrigger(float time) override
    {
        ++m_Triggers;
        m_TriggerTimeSeen = time;
        return false;
    }
    bool OnEndOfSequence(int32_t sequence) override
    {
        m_EndedSequences.push_back(sequence);
        return false;
    }
    bool OnEndOfFacialAnim(int32_t facialSequence) override
    {
        ++m_FacialEnds;
        m_FacialEndSequence = facialSequence;
        return m_FacialLoops;
    }
    void OnEndOfSpline(RpSpline* spline) override { m_EndedSplines.push_back(spline); }
    // Gives the character its ball (the players' SetActiveBall).
    void HoldBall(CBall* ball, int32_t hitter)
    {
        m_pBall = ball;
        m_HitterIndex = hitter;
    }

    std::vector<int32_t> m_Events;
    CSequenceData* m_EventSequence = nullptr;
    int32_t m_Triggers = 0;
    float m_TriggerTimeSeen = 0.0f;
    std::vector<int32_t> m_EndedSequences;
    int32_t m_FacialEnds = 0;
    int32_t m_FacialEndSequence = -2;
    bool m_FacialLoops = true;
    std::vector<RpSpline*> m_EndedSplines;
};

class CFigureTest : public assets_test::PluginAssetTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The device the kit starts on; null for the null device.
    virtual kit::Device* Device() { return nullptr; }
    // Opens the figure's character file into `file`, loading every
    // character when asked (sequences always).
    bool OpenFigure(CCharFile* file, bool loadCharacters) const;
    // The same for another character file written with the figure's assets.
    bool OpenCharFile(const std::string& path, CCharFile* file, bool loadCharacters) const;
    // Gives the character the figure's file and character `index`, and
    // starts `sequence` playing forward from 0 (none for -1).
    void UseFigure(CAnimChar* character, int32_t index, int32_t sequence);

    CTempFolder m_Folder;
    std::string m_CharPath; // FIGURE.CHR
    RwTexDictionary* m_ModelTextures = nullptr;
    CCharFile m_File; // opened with every character loaded and referenced once
    CCapturedTrace m_Trace;
};

} // namespace chartest
