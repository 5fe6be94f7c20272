// The model and character records of a character file. A clump record is one
// model file, loaded once and shared by reference count; a character is made
// of one or more clump records and owns working copies of their models, its
// atomics, its skeleton and references on its texture dictionaries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct RpAtomic;
struct RpClump;
struct RpHAnimHierarchy;
struct RwFrame;
class CCharFile;
class CCharTexDictionary;

inline constexpr int32_t CHAR_NAME_SIZE = 80;
inline constexpr int32_t CHAR_PATH_SIZE = 256;
// Material slots recorded per model, and per character across its models.
inline constexpr int32_t CHAR_MAX_MATERIAL_SLOTS = 24;

using CCharName = std::array<char, CHAR_NAME_SIZE>;

class CCharClumpData
{
public:
    CCharClumpData() = default;
    CCharClumpData(const CCharClumpData&) = delete;
    CCharClumpData& operator=(const CCharClumpData&) = delete;

    // Adds a reference, reading the model "<folder>CHARS\<file>" on the
    // first one. False (no reference added) when the model cannot be read.
    bool Load();
    // Drops a reference; the last one destroys the model.
    void Release();

    char m_Name[CHAR_NAME_SIZE] = {}; // the name characters refer to
    char m_File[CHAR_NAME_SIZE] = {}; // the model file, below the folder CHARS
    char m_Path[CHAR_PATH_SIZE] = {}; // the model's source path, kept only
    RpClump* m_Model = nullptr;
    int32_t m_RefCount = 0;
    char m_Folder[CHAR_PATH_SIZE] = {}; // the character file's folder, with its separator
    CCharFile* m_Owner = nullptr;
    // Texture-part slot of each material, in atomic and material order.
    uint32_t m_MaterialSlots[CHAR_MAX_MATERIAL_SLOTS] = {};
    int16_t m_MaterialSlotCount = 0;
};

class CCharacterData
{
public:
    CCharacterData() = default;
    CCharacterData(const CCharacterData&) = delete;
    CCharacterData& operator=(const CCharacterData&) = delete;

    // Loads the character's models in the order of its clump names (each
    // clump record loaded once and referenced), makes its own working copy
    // of each, collects their atomics and the skeleton of the last one, then
    // loads the next texture dictionary level that is not made yet. The
    // folder is only logged. A load that gives no atomic sets m_LoadFailed.
    void Load(const char* folder);
    // Frees the working copies (their part textures reset to the common
    // dictionary's first), the skeleton and the atomic list, and drops the
    // references on its clump records and texture dictionaries.
    void Destroy();
    // Drops one reference; the last one destroys the character.
    void Release();
    bool IsLoaded() const { return !m_Atomics.empty(); }

    // Creates and fills the first dictionary not made yet (low before high)
    // with its 12 textures from "TEXTURES\PLOW" or "TEXTURES\PHIGH".
    void LoadTextures();
    // True without a low dictionary; else when the low one is made and the
    // high one is absent or made.
    bool AreTexturesLoaded() const;
    // level 0 or below: the low detail dictionary; 1 or above: the high.
    void SetTexDictionary(CCharTexDictionary* dictionary, int32_t level);
    // A copy of the working clump's frame hierarchy; null when not loaded.
    RwFrame* CloneFrameHierarchy() const;
    // A new skeleton for one animated instance, hanging on parentFrame: a
    // copy of the character's own, or else of the first loaded model of the
    // file with a skeleton of 56 nodes, else of 34 (null when none). With
    // localMatrices its bone matrices are local.
    RpHAnimHierarchy* CreateHAnimHierarchy(RwFrame* parentFrame, bool localMatrices) const;

    char m_Name[CHAR_NAME_SIZE] = {};
    char m_ExtraText[CHAR_NAME_SIZE] = {}; // kept, not interpreted
    int32_t m_ExtraValue = 0;              // kept, not interpreted
    CCharFile* m_Owner = nullptr;
    RpClump* m_Clump = nullptr;            // the working copy of the last model
    std::vector<CCharName> m_ClumpNames;   // names of clump records, in load order
    std::vector<RpClump*> m_WorkingClumps; // every working copy made by the load
    std::vector<RpAtomic*> m_Atomics;
    RpHAnimHierarchy* m_Hierarchy = nullptr;
    CCharTexDictionary* m_LowDictionary = nullptr;
    CCharTexDictionary* m_HighDictionary = nullptr;
    int32_t m_LoadSize = 0; // archive bytes read while its models loaded
    uint8_t m_Registered = 0;
    int32_t m_RefCount = 0;
    // The last load read none of the character's models (a file missing or
    // broken); the data does not change while the game runs.
    bool m_LoadFailed = false;
    // The clump records this load referenced, each released once by Destroy.
    std::vector<CCharClumpData*> m_ReferencedRecords;
};
