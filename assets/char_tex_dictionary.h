// A character's reference-counted texture dictionary: made empty by the first
// user, filled by the character loader with the 12 named textures of the
// player's clothing and body parts, destroyed when the last user lets go.
#pragma once

#include <cstdint>

struct RwTexDictionary;
struct RwTexture;

// Texture slots, in the order of m_Textures and m_TextureNames.
enum ECharTexturePart : int32_t
{
    CHARTEX_FSHIRT = 0,
    CHARTEX_BSHIRT,
    CHARTEX_FSHORTS,
    CHARTEX_BSHORTS,
    CHARTEX_ARM,
    CHARTEX_LEG,
    CHARTEX_HAND,
    CHARTEX_SHOE,
    CHARTEX_FACE,
    CHARTEX_HAIR,
    CHARTEX_TEETH,
    CHARTEX_TUFT,
    CHARTEX_NUM_TEXTURES
};

inline constexpr int32_t CHARTEX_NAME_SIZE = 16; // 15 characters + NUL
inline constexpr int32_t CHARTEX_PATH_SIZE = 20; // "chars\%s.txd" with a 9-character name

class CCharTexDictionary
{
public:
    CCharTexDictionary() = default;
    CCharTexDictionary(const CCharTexDictionary&) = delete;
    CCharTexDictionary& operator=(const CCharTexDictionary&) = delete;

    // Adds a reference; the first one makes an empty kit dictionary (a
    // failure is logged and leaves none, the count rises all the same).
    void Create();
    // Forgets the texture pointers and drops a reference; the last one
    // destroys the kit dictionary and its textures. Dropping one that nobody
    // holds only logs.
    void Destroy();

    bool IsCreated() const { return m_Dictionary != nullptr; }

    uint32_t m_Loaded = 0;
    RwTexture* m_Textures[CHARTEX_NUM_TEXTURES] = {};
    char m_TextureNames[CHARTEX_NUM_TEXTURES][CHARTEX_NAME_SIZE] = {};
    char m_Path[CHARTEX_PATH_SIZE] = {}; // for log lines only
    RwTexDictionary* m_Dictionary = nullptr;
    int32_t m_RefCount = 0;
};
