/*
 * Opens a character file, hands out its characters, animations and models by name or index, and
 * decides when they are released. Open parses the records through Read and can then load their
 * assets; whatever is not loaded there is fetched later by the accessors or by
 * ClearUnregisteredChars. Characters refer to clump records by name, so those lookups go through
 * FindClumpRecord. For a selective reload, call UnregisterAllChars, then register the wanted
 * characters, then call ClearUnregisteredChars.
 */
#include "assets/char_file.h"

#include <algorithm>
#include <cstring>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/char_load_hooks.h"
#include "assets/chunk_stream.h"

namespace
{
constexpr uint32_t TRACE_CHARFILE = 0x8u;

// Borrowed, not owned: nothing here deletes it, so the object must outlive its use or be replaced
// by null first.
CCharLoadHooks* s_LoadHooks = nullptr;

// The folder part of `path`: up to and including its last '\' or '/',
// empty when it has none.
void FolderOf(const char* path, char* out, size_t size)
{
    const char* back = strrchr(path, '\\');
    const char* slash = strrchr(path, '/');
    const char* last = back > slash ? back : slash;
    // For "data\men.chr" the separator is at index 4, so length is 5 and the copy below is bounded
    // to 6 bytes: "data\" and its terminator.
    const size_t length = last ? static_cast<size_t>(last - path) + 1 : 0;
    rt::CopyBounded(out, std::min(size, length + 1), path);
}
} // namespace

void CCharFile::SetLoadHooks(CCharLoadHooks* hooks)
{
    s_LoadHooks = hooks;
}

CCharLoadHooks* CCharFile::GetLoadHooks()
{
    return s_LoadHooks;
}

CCharFile::~CCharFile()
{
    Destroy();
}

bool CCharFile::Open(const char* path, bool addHeightOffset, bool loadCharacters, bool loadSequences,
                     const char* imagePath)
{
    // Read appends clump records to the list instead of replacing it, so a second Open without
    // this would mix the models of two files.
    if (!m_Characters.empty() || !m_Sequences.empty() || !m_ClumpRecords.empty())
        Destroy();
    rt::CopyBounded(m_Path, sizeof m_Path, path);
    char folder[CHAR_FILE_PATH_SIZE];
    FolderOf(m_Path, folder, sizeof folder);

    if (imagePath)
    {
        // The image path is kit-wide state and is not restored, so it stays in force after Open
        // returns.
        RwImageSetPath(imagePath);
    }
    else
    {
        // The 16 extra bytes take the suffix: a folder of at most 271 characters, 9 for
        // "textures\" and the terminator make 281 of 288.
        char texturePath[CHAR_FILE_PATH_SIZE + 16];
        rt::FormatBounded(texturePath, sizeof texturePath, "%stextures\\", folder);
        RwImageSetPath(texturePath);
    }

    Trace(5, TRACE_CHARFILE, "Opening file %s\n", m_Path);
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, m_Path);
    if (!stream)
        return false;
    const bool read = Read(stream, folder);
    // Closed before the result is looked at, so a failed read does not leak the stream, and before
    // any asset is loaded.
    RwStreamClose(stream, nullptr);
    if (!read)
        return false;
    Trace(5, TRACE_CHARFILE, "Closed stream\n");

    if (loadCharacters)
    {
        // The index moves on only after a success, since an erase brings the next character into
        // the same slot. Dropping one shifts those behind it, so indices are to be looked up after
        // Open.
        for (size_t i = 0; i < m_Characters.size();)
        {
            CCharacterData& character = *m_Characters[i];
            character.Load(folder);
            if (character.IsLoaded())
            {
                ++i;
                continue;
            }
            Trace(0, TRACE_CHARFILE, "Cannot read character: '%s'\n", character.m_Name);
            // Destroy has to come before the erase, which frees the object that `character` refers
            // to.
            character.Destroy();
            m_Characters.erase(m_Characters.begin() + static_cast<ptrdiff_t>(i));
        }
    }
    if (loadSequences)
    {
        for (size_t i = 0; i < m_Sequences.size();)
        {
            CSequenceData& sequence = *m_Sequences[i];
            sequence.LoadAnimation(folder, addHeightOffset);
            if (sequence.m_Animation)
            {
                ++i;
                continue;
            }
            Trace(0, TRACE_CHARFILE, "Cannot read sequence: '%s' (file %s)\n", sequence.m_Name,
                  sequence.m_File);
            sequence.DestroyAssets();
            m_Sequences.erase(m_Sequences.begin() + static_cast<ptrdiff_t>(i));
        }
    }
    return true;
}

int32_t CCharFile::FindChar(const char* name) const
{
    for (size_t i = 0; i < m_Characters.size(); ++i)
        if (rt::StrICmp(m_Characters[i]->m_Name, name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CCharFile::FindSequence(const char* name) const
{
    for (size_t i = 0; i < m_Sequences.size(); ++i)
        if (rt::StrICmp(m_Sequences[i]->m_Name, name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

RpAtomic* CCharFile::GetCharacterAtomic(int32_t character, int32_t n) const
{
    if (character < 0 || static_cast<size_t>(character) >= m_Characters.size())
        return nullptr;
    const std::vector<RpAtomic*>& atomics = m_Characters[character]->m_Atomics;
    return n >= 0 && static_cast<size_t>(n) < atomics.size() ? atomics[n] : nullptr;
}

// A failed load leaves m_Animation null, so the next call tries the file again.
RpHAnimAnimation* CCharFile::GetSequenceAnimation(int32_t sequence)
{
    if (sequence < 0 || static_cast<size_t>(sequence) >= m_Sequences.size())
        return nullptr;
    CSequenceData& data = *m_Sequences[sequence];
    if (!data.m_Animation)
        data.LoadAnimation("", true);
    return data.m_Animation;
}

CCharClumpData* CCharFile::FindClumpRecord(const char* name) const
{
    for (const auto& record : m_ClumpRecords)
        if (rt::StrICmp(record->m_Name, name) == 0)
            return record.get();
    return nullptr;
}

RpClump* CCharFile::GetClump(const char* name)
{
    CCharClumpData* record = FindClumpRecord(name);
    if (!record)
        return nullptr;
    // Load is called on each request, even when m_Model is already set; use FindClumpRecord to
    // look a record up without that effect.
    record->Load();
    return record->m_Model;
}

int32_t CCharFile::GetCharMaterialSlots(int32_t character, uint32_t* out, int32_t capacity) const
{
    if (character < 0 || static_cast<size_t>(character) >= m_Characters.size())
        return 0;
    int32_t written = 0;
    // Names without a record are skipped. With records of 3 and 2 slots and a capacity of 4, all
    // three of the first and one of the second are written, and 4 is returned.
    for (const CCharName& name : m_Characters[character]->m_ClumpNames)
    {
        const CCharClumpData* record = FindClumpRecord(name.data());
        if (!record)
            continue;
        for (int32_t i = 0; i < record->m_MaterialSlotCount && written < capacity; ++i)
            out[written++] = record->m_MaterialSlots[i];
    }
    return written;
}

void CCharFile::UnregisterAllChars()
{
    for (auto& character : m_Characters)
        character->m_Registered = 0;
}

void CCharFile::RegisterChar(int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_Characters.size())
        m_Characters[index]->m_Registered = 1;
}

void CCharFile::RegisterCharByName(const char* name)
{
    RegisterChar(FindChar(name));
}

void CCharFile::ClearUnregisteredChars(bool loadRegistered, const char* folder)
{
    Trace(10, TRACE_CHARFILE, "CCharFile::ClearUnregisteredChars() entry\n");
    for (auto& character : m_Characters)
    {
        // Registration alone decides here: an unregistered character is destroyed even if its
        // reference count is above zero. A registered one that is already loaded is left alone and
        // gains no reference.
        if (!character->m_Registered)
        {
            if (character->IsLoaded())
            {
                Trace(0, TRACE_CHARFILE, "Destroying unregistered character '%s'\n", character->m_Name);
                character->Destroy();
            }
        }
        else if (loadRegistered && !character->IsLoaded())
        {
            Trace(0, TRACE_CHARFILE, "Loading registered character '%s'\n", character->m_Name);
            character->Load(folder);
            ++character->m_RefCount;
        }
    }
    Trace(10, TRACE_CHARFILE, "CCharFile::ClearUnregisteredChars() exit\n");
}

// Works by reference count and ignores registration. Records stay in the list, so the index given
// to the hooks keeps its meaning throughout the loop.
void CCharFile::ReleaseUnreferencedChars(int32_t queue)
{
    for (size_t i = 0; i < m_Characters.size(); ++i)
    {
        CCharacterData& character = *m_Characters[i];
        if (character.m_RefCount > 0)
        {
            Trace(1, TRACE_CHARFILE, "Character %s is referenced (%d times)\n", character.m_Name,
                  character.m_RefCount);
        }
        else if (character.IsLoaded())
        {
            Trace(1, TRACE_CHARFILE, "Destroying unreferenced character %s\n", character.m_Name);
            character.Destroy();
        }
        else
        {
            // Unreferenced but not loaded: a request for it may still be waiting in the
            // application's queue, and only the hooks can withdraw that.
            Trace(1, TRACE_CHARFILE, "Attempting to unqueue unreferenced character %s\n", character.m_Name);
            if (s_LoadHooks)
                s_LoadHooks->UnqueueCharacterModel(this, queue, static_cast<int32_t>(i));
        }
    }
}

void CCharFile::SetTexturePath(const char* folder)
{
    rt::CopyBounded(m_TextureFolder, sizeof m_TextureFolder, folder);
    const size_t length = strlen(m_TextureFolder);
    // The length test keeps an empty folder from being indexed before its first character.
    if (length > 0 && (m_TextureFolder[length - 1] == '\\' || m_TextureFolder[length - 1] == '/'))
        m_TextureFolder[length - 1] = '\0';
}

// Also run by the destructor and by an Open on a filled object. Characters go before the clump
// records, so the models they are built on still exist while they are taken down.
void CCharFile::Destroy()
{
    Trace(0, TRACE_CHARFILE, "CCharFile::Destroy() entry\n");
    for (auto& sequence : m_Sequences)
        sequence->DestroyAssets();
    m_Sequences.clear();
    for (auto& character : m_Characters)
    {
        Trace(0, TRACE_CHARFILE, "Destroying character %s\n", character->m_Name);
        character->Destroy();
    }
    m_Characters.clear();
    for (auto& record : m_ClumpRecords)
    {
        // References are overridden, not waited for: a model obtained from GetClump is invalid
        // after this.
        record->m_RefCount = 0;
        if (record->m_Model)
            RpClumpDestroy(record->m_Model);
        record->m_Model = nullptr;
    }
    m_ClumpRecords.clear();
    Trace(0, TRACE_CHARFILE, "CCharFile::Destroy() exit\n");
}
