// A character file (.chr): the models (clump records), the characters made of
// them and the animation sequences they share, read from the main archive
// through the kit's streams. Characters and sequence animations load on
// demand and are shared by reference count.
//
// File layout: a chunk stream (little-endian; texts fixed-size NUL-padded
// fields) of four chunks in this order: chrID_VERSION (10 bytes of text, the
// version as a decimal number, "1.30" for 130), chrID_CHARCLUMPDATA
// (version 126 on), chrID_CHARACTERDATA and chrID_SEQUENCEDATA, each an i32
// count and that many records. Which fields a record holds depends on the
// version; see char_file_format.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/character_data.h"
#include "assets/sequence_data.h"

struct RpAtomic;
struct RpClump;
struct RpHAnimAnimation;
struct RwStream;
class CCharLoadHooks;

inline constexpr uint32_t chrID_SEQUENCEDATA = 0x02665A00;
inline constexpr uint32_t chrID_CHARACTERDATA = 0x02665A01;
inline constexpr uint32_t chrID_VERSION = 0x02665A02;
inline constexpr uint32_t chrID_CHARCLUMPDATA = 0x02665A03;

// The newest version read, and the one written.
inline constexpr int32_t CHAR_FILE_VERSION = 130;
inline constexpr int32_t CHAR_VERSION_TEXT_SIZE = 10;
inline constexpr int32_t CHAR_FILE_FOLDER_SIZE = 80;
inline constexpr int32_t CHAR_FILE_PATH_SIZE = 272;
// Bytes of a clump record in the file.
inline constexpr uint32_t CHAR_CLUMP_RECORD_SIZE = 416;
// Most clump records one character of an old file (version 125 and earlier)
// may make.
inline constexpr int32_t CHAR_MAX_OLD_CLUMPS = 16;

class CCharFile
{
public:
    CCharFile() = default;
    virtual ~CCharFile();
    CCharFile(const CCharFile&) = delete;
    CCharFile& operator=(const CCharFile&) = delete;

    // Reads the file at `path` through the kit's file functions. With
    // loadCharacters every character is loaded at once, with loadSequences
    // every sequence's animation (addHeightOffset passed on); those whose
    // assets cannot be read are dropped with a log line. imagePath (may be
    // null) is the image path for textures read meanwhile, else the file's
    // folder + "textures\". False for a missing file or a version above
    // CHAR_FILE_VERSION.
    bool Open(const char* path, bool addHeightOffset, bool loadCharacters, bool loadSequences,
              const char* imagePath);
    // The chunks from the stream's position; what Open does between opening
    // and closing the stream. `folder` is given to the clump records. False
    // also when memory runs out on the way (what was read by then stays).
    bool Read(RwStream* stream, const char* folder);
    // Writes the records as a file of `version` (at most CHAR_FILE_VERSION):
    // the fields that version lacks are left out. Records of files before
    // 126 write the character's first clump record in the character. False
    // when the stream fails.
    bool Write(RwStream* stream, int32_t version = CHAR_FILE_VERSION) const;
    bool Write(const char* path, int32_t version = CHAR_FILE_VERSION) const;

    // Indices by name, ignoring case; -1 when absent.
    int32_t FindChar(const char* name) const;
    int32_t FindSequence(const char* name) const;
    // The character's n-th atomic; null when there is none.
    RpAtomic* GetCharacterAtomic(int32_t character, int32_t n) const;
    // The sequence's animation, read on first use (empty folder, height
    // offset applied); null for an index outside the file or an unreadable
    // file.
    RpHAnimAnimation* GetSequenceAnimation(int32_t sequence);
    // The model of the clump record named `name` (ignoring case), loaded and
    // referenced; null when no record has that name or it cannot be read.
    RpClump* GetClump(const char* name);
    // The first clump record named `name`, ignoring case; null when absent.
    CCharClumpData* FindClumpRecord(const char* name) const;
    // Appends the material slots of the character's clump records, in the
    // order of its clump names, to `out` (at most `capacity` values) and
    // returns how many were written.
    int32_t GetCharMaterialSlots(int32_t character, uint32_t* out, int32_t capacity) const;

    void UnregisterAllChars();
    void RegisterChar(int32_t index); // an index outside the file does nothing
    void RegisterCharByName(const char* name);
    // Destroys the loaded characters that are not registered; with
    // loadRegistered, loads the registered ones not loaded yet (with folder)
    // and adds one reference to each.
    void ClearUnregisteredChars(bool loadRegistered, const char* folder);
    // Every character without references is destroyed when loaded, else
    // taken off the application's loading queue `queue`.
    void ReleaseUnreferencedChars(int32_t queue);

    // The texture folder made current before a character's models load;
    // stored without one trailing '\' or '/'.
    void SetTexturePath(const char* folder);
    // Frees every record, model, animation and spline.
    void Destroy();

    // The application's side of the loading (null: the defaults of
    // char_load_hooks.h). Process-wide, like the loading queue.
    static void SetLoadHooks(CCharLoadHooks* hooks);
    static CCharLoadHooks* GetLoadHooks();

    // Read's work, which may throw std::bad_alloc.
    bool ReadChunks(RwStream* stream, const char* folder);

    char m_TextureFolder[CHAR_FILE_FOLDER_SIZE] = {};
    char m_Path[CHAR_FILE_PATH_SIZE] = {};
    std::vector<std::unique_ptr<CSequenceData>> m_Sequences;
    std::vector<std::unique_ptr<CCharacterData>> m_Characters;
    std::vector<std::unique_ptr<CCharClumpData>> m_ClumpRecords;
};
