/*
 * Loads character models and textures and gives them back by reference count. CCharacterData::Load
 * asks the owner for a record per clump name; the record reads its file for the first user and
 * keeps the model, and the character works on clones of it. LoadTextures then fills the texture
 * dictionaries. Destroy goes the other way: hierarchy and clones, then the references on the
 * records, then the dictionaries. The image path and the current texture dictionary are kit-wide
 * state that these steps change.
 */
#include "assets/character_data.h"

#include <algorithm>
#include <cstring>

#include "platform/kit/kit.h"
#include "platform/kit/rp_hanim.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/char_file.h"
#include "assets/char_load_hooks.h"
#include "assets/char_tex_dictionary.h"
#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"

namespace
{
constexpr uint32_t TRACE_CHARFILE = 0x8u;

struct CTexturePart
{
    const char* m_Name;
    // These numbers are not ECharTexturePart values: FSHIRT is 2 here and 0 there, so the two must
    // not be mixed as indexes.
    uint32_t m_Slot;
};

// A material belongs to the first part whose name starts its texture's
// name, ignoring case; slot 0 is no part.
constexpr CTexturePart s_TextureParts[] = {
    {"BSHIRT", 1}, {"FSHIRT", 2}, {"BSHORTS", 3}, {"FSHORTS", 4}, {"TUFT", 7},  {"ARM", 5},
    {"LEG", 6},    {"SHOE", 8},   {"HAND", 9},    {"FACE", 10},   {"HAIR", 11}, {"TOOTH", 12},
};

uint32_t MaterialPartSlot(const RpMaterial* material)
{
    const RwTexture* texture = RpMaterialGetTexture(material);
    const char* name = texture ? RwTextureGetName(texture) : nullptr;
    if (!name)
        return 0;
    // The whole part name must match: "bshorts2" gives 3, while "BSHORT2" differs at the seventh
    // character and gives 0. No part name starts another, so table order does not matter.
    for (const CTexturePart& part : s_TextureParts)
        if (rt::StrNICmp(name, part.m_Name, strlen(part.m_Name)) == 0)
            return part.m_Slot;
    return 0;
}

// The material's texture is a character part when its name starts with a
// part name (at most six characters compared).
bool IsPartTexture(const char* name)
{
    // Looser than MaterialPartSlot for the two seven-letter names: "BSHORT2" passes here although
    // it has no slot.
    for (const CTexturePart& part : s_TextureParts)
        if (rt::StrNICmp(name, part.m_Name, std::min<size_t>(6, strlen(part.m_Name))) == 0)
            return true;
    return false;
}

RpMaterial* ResetPartTextureCB(RpMaterial* material, void* data)
{
    auto* dictionary = static_cast<RwTexDictionary*>(data);
    RwTexture* old = RpMaterialGetTexture(material);
    const char* name = old ? RwTextureGetName(old) : nullptr;
    if (!name || !IsPartTexture(name))
        return material;
    RwTexture* common = RwTexDictionaryFindNamedTexture(dictionary, name);
    if (!common)
        return material;
    Trace(5, TRACE_CHARFILE,
          "AtomicResetTexturesCB: Going to call RpMaterialSetTexture! texture %x name: %s mask: %s refcount: "
          "%d\n",
          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(common)), RwTextureGetName(common),
          RwTextureGetMaskName(common), RwTextureGetRefCount(common));
    // Logged before the switch, because setting the new texture drops the material's reference to
    // the old one, which may free it and its name.
    Trace(5, TRACE_CHARFILE, "AtomicResetTexturesCB: The old texture is: %x name: %s mask: %s refcount: %d\n",
          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(old)), name, RwTextureGetMaskName(old),
          RwTextureGetRefCount(old));
    RpMaterialSetTexture(material, common);
    return material;
}

RpAtomic* ResetAtomicTexturesCB(RpAtomic* atomic, void* data)
{
    if (RpGeometry* geometry = RpAtomicGetGeometry(atomic))
        RpGeometryForAllMaterials(geometry, ResetPartTextureCB, data);
    return atomic;
}

RpAtomic* CollectAtomicCB(RpAtomic* atomic, void* data)
{
    static_cast<std::vector<RpAtomic*>*>(data)->push_back(atomic);
    return atomic;
}

// The hierarchy of the frame, or else of the first frame below it that has
// one, depth first.
RpHAnimHierarchy* FindHierarchy(RwFrame* frame)
{
    if (!frame)
        return nullptr;
    if (RpHAnimHierarchy* hierarchy = RpHAnimFrameGetHierarchy(frame))
        return hierarchy;
    struct CSearch
    {
        RpHAnimHierarchy* m_Found = nullptr;
    } search;
    RwFrameForAllChildren(
        frame,
        [](RwFrame* child, void* data) -> RwFrame*
        {
            auto* found = static_cast<CSearch*>(data);
            found->m_Found = FindHierarchy(child);
            // Returning null ends the kit's walk at the first hit; otherwise the next child would
            // overwrite m_Found.
            return found->m_Found ? nullptr : child;
        },
        &search);
    return search.m_Found;
}

uint32_t LoadedBytes()
{
    CCharLoadHooks* hooks = CCharFile::GetLoadHooks();
    return hooks ? hooks->GetLoadedBytes() : 0;
}

void SetCommonTexDictionary()
{
    if (CCharLoadHooks* hooks = CCharFile::GetLoadHooks())
        hooks->SetCommonTexDictionary();
}
} // namespace

bool SetCharImagePath(const char* folder)
{
    if (CCharLoadHooks* hooks = CCharFile::GetLoadHooks())
        return hooks->SetImagePath(folder);
    char path[CHAR_PATH_SIZE + 2];
    rt::FormatBounded(path, sizeof path, "%s\\", folder);
    return RwImageSetPath(path) != nullptr;
}

// Returns false without taking a reference when the file cannot be opened or yields no clump, so
// Release belongs only to a successful Load.
bool CCharClumpData::Load()
{
    if (m_RefCount == 0 && !m_Model)
    {
        char path[CHAR_PATH_SIZE + CHAR_NAME_SIZE + 8];
        // m_Folder is joined without a separator, so it must be empty or end in one: "DATA\" and
        // "A.DFF" give "DATA\CHARS\A.DFF".
        rt::FormatBounded(path, sizeof path, "%sCHARS\\%s", m_Folder, m_File);
        Trace(5, TRACE_CHARFILE, "Loading clump %s... (Current texture dictionary: 0x%08x)\n", path,
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(RwTexDictionaryGetCurrent())));
        // Must come before the clump is read, since its materials look for their textures along
        // the image path. An empty folder leaves the path alone.
        if (m_Owner && m_Owner->m_TextureFolder[0])
            SetCharImagePath(m_Owner->m_TextureFolder);
        if (RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path))
        {
            if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr))
                m_Model = RpClumpStreamRead(stream);
            RwStreamClose(stream, nullptr);
        }
        if (!m_Model)
        {
            Trace(0, TRACE_CHARFILE, "  Could not load\n");
            return false;
        }
        Trace(0, TRACE_CHARFILE, "  Loaded\n");
        m_MaterialSlotCount = 0;
        std::vector<RpAtomic*> atomics;
        RpClumpForAllAtomics(m_Model, CollectAtomicCB, &atomics);
        for (RpAtomic* atomic : atomics)
        {
            const RpGeometry* geometry = RpAtomicGetGeometry(atomic);
            const int32_t materials = geometry ? RpGeometryGetNumMaterials(geometry) : 0;
            // Slots run on across atomics: with 3 and 2 materials, the second atomic starts at
            // index 3. Materials past CHAR_MAX_MATERIAL_SLOTS are not recorded.
            for (int32_t i = 0; i < materials && m_MaterialSlotCount < CHAR_MAX_MATERIAL_SLOTS; ++i)
                m_MaterialSlots[m_MaterialSlotCount++] = MaterialPartSlot(RpGeometryGetMaterial(geometry, i));
        }
    }
    ++m_RefCount;
    return m_Model != nullptr;
}

void CCharClumpData::Release()
{
    Trace(0, TRACE_CHARFILE, "Unloading clump %s\n", m_File);
    if (m_RefCount > 0)
        --m_RefCount;
    if (m_RefCount == 0 && m_Model)
    {
        Trace(0, TRACE_CHARFILE, "  Actually destroying clump %s...\n", m_File);
        RpClumpDestroy(m_Model);
        m_Model = nullptr;
        Trace(0, TRACE_CHARFILE, "    Destroyed\n");
    }
}

// A clump that fails is skipped and the others still load. The folder argument is only logged, as
// each record builds its own path. Results are appended to lists that Destroy empties.
void CCharacterData::Load(const char* folder)
{
    m_LoadSize = 0;
    for (size_t k = 0; k < m_ClumpNames.size(); ++k)
    {
        Trace(5, TRACE_CHARFILE, "Reading clump file %s\n", folder);
        // Subtracting the running total before the read and adding it after leaves the bytes read
        // in between: 1000 before and 1600 after add 600. Without hooks both are 0.
        m_LoadSize -= static_cast<int32_t>(LoadedBytes());
        CCharClumpData* record = m_Owner ? m_Owner->FindClumpRecord(m_ClumpNames[k].data()) : nullptr;
        const bool loaded = record && record->Load();
        m_LoadSize += static_cast<int32_t>(LoadedBytes());
        if (!loaded)
            continue;
        // Noted before cloning, so that Destroy gives the reference back even if the clone fails.
        m_ReferencedRecords.push_back(record);
        RpClump* copy = RpClumpClone(record->m_Model);
        if (!copy)
            continue;
        m_Clump = copy;
        m_WorkingClumps.push_back(copy);
        const size_t before = m_Atomics.size();
        RpClumpForAllAtomics(copy, CollectAtomicCB, &m_Atomics);
        // Only the clump named last can supply the hierarchy, and only if it adds atomics and none
        // is set yet.
        if (m_Atomics.size() > before && !m_Hierarchy && k + 1 == m_ClumpNames.size())
            m_Hierarchy = FindHierarchy(RpClumpGetFrame(copy));
    }
    // One atomic from any clump is enough for success, and an empty name list is not a failure.
    m_LoadFailed = !m_ClumpNames.empty() && m_Atomics.empty();
    if (m_LoadFailed)
        Trace(0, TRACE_CHARFILE, "The character %s cannot be loaded\n", m_Name);
    if (m_LowDictionary)
    {
        if (!m_LowDictionary->IsCreated())
            LoadTextures();
        else if (m_HighDictionary && !m_HighDictionary->IsCreated())
            LoadTextures();
    }
}

void CCharacterData::Destroy()
{
    Trace(10, TRACE_CHARFILE, "CCharacterData::Destroy() entry\n");
    RpHAnimHierarchyDestroy(m_Hierarchy);
    m_Hierarchy = nullptr;
    if (!m_WorkingClumps.empty())
    {
        RwTexDictionary* previous = RwTexDictionaryGetCurrent();
        // Made current only to get its pointer; the previous dictionary is restored after the
        // loop. Without hooks this changes nothing and the current one is used.
        SetCommonTexDictionary();
        RwTexDictionary* common = RwTexDictionaryGetCurrent();
        for (RpClump* clump : m_WorkingClumps)
        {
            // Materials move to the common textures while the character's own dictionaries still
            // exist. Clones share their geometry with the record's model, so its materials change
            // as well.
            if (common)
                RpClumpForAllAtomics(clump, ResetAtomicTexturesCB, common);
            RpClumpDestroy(clump);
        }
        RwTexDictionarySetCurrent(previous);
    }
    m_WorkingClumps.clear();
    m_Clump = nullptr;
    for (CCharClumpData* record : m_ReferencedRecords)
    {
        Trace(5, TRACE_CHARFILE, "Unloading clump %s\n", record->m_Name);
        record->Release();
    }
    m_ReferencedRecords.clear();
    m_Atomics.clear();
    if (m_LowDictionary)
        m_LowDictionary->Destroy();
    if (m_HighDictionary)
        m_HighDictionary->Destroy();
    Trace(10, TRACE_CHARFILE, "CCharacterData::Destroy() exit\n");
}

void CCharacterData::Release()
{
    if (m_RefCount > 0 && --m_RefCount == 0)
        Destroy();
}

// Fills one dictionary per call, low before high, so a character with two empty ones needs two
// calls; AreTexturesLoaded tells when both are made.
void CCharacterData::LoadTextures()
{
    CCharTexDictionary* dictionary = nullptr;
    const char* imagePath = nullptr;
    if (m_LowDictionary && !m_LowDictionary->IsCreated())
    {
        dictionary = m_LowDictionary;
        imagePath = "TEXTURES\\PLOW";
    }
    else if (m_HighDictionary && !m_HighDictionary->IsCreated())
    {
        dictionary = m_HighDictionary;
        imagePath = "TEXTURES\\PHIGH";
    }
    else
    {
        return;
    }
    SetCharImagePath(imagePath);
    dictionary->Create();
    // RwTextureRead adds what it reads to the current dictionary, so the new one must be current
    // during the loop. An unreadable texture leaves null in its entry.
    RwTexDictionarySetCurrent(dictionary->m_Dictionary);
    for (int32_t part = 0; part < CHARTEX_NUM_TEXTURES; ++part)
        dictionary->m_Textures[part] = RwTextureRead(dictionary->m_TextureNames[part], nullptr);
    SetCommonTexDictionary();
}

bool CCharacterData::AreTexturesLoaded() const
{
    if (!m_LowDictionary)
        return true;
    return m_LowDictionary->IsCreated() && (!m_HighDictionary || m_HighDictionary->IsCreated());
}

void CCharacterData::SetTexDictionary(CCharTexDictionary* dictionary, int32_t level)
{
    // Only the pointer is stored; the reference is taken later, when LoadTextures calls Create.
    if (level <= 0)
        m_LowDictionary = dictionary;
    else
        m_HighDictionary = dictionary;
}

RwFrame* CCharacterData::CloneFrameHierarchy() const
{
    RwFrame* frame = m_Clump ? RpClumpGetFrame(m_Clump) : nullptr;
    return frame ? RwFrameCloneHierarchy(frame) : nullptr;
}

// Uses the character's own hierarchy as the pattern, or else one from the owner's loaded records.
// Returns null when there is no pattern or the kit cannot make the copy.
RpHAnimHierarchy* CCharacterData::CreateHAnimHierarchy(RwFrame* parentFrame, bool localMatrices) const
{
    RpHAnimHierarchy* base = m_Hierarchy;
    if (!base && m_Owner)
    {
        // Sizes are the outer loop, so a 56-node hierarchy in any record wins over a 34-node one
        // in an earlier record. Other sizes are passed over.
        for (int32_t nodes : {56, 34})
        {
            for (const auto& record : m_Owner->m_ClumpRecords)
            {
                RpHAnimHierarchy* found =
                    record->m_Model ? FindHierarchy(RpClumpGetFrame(record->m_Model)) : nullptr;
                if (found && found->numNodes == nodes)
                {
                    base = found;
                    break;
                }
            }
            if (base)
                break;
        }
    }
    if (!base)
        return nullptr;
    // Both bits of 0x5000 go on or off together and the other flags come from base: 0x5001 without
    // localMatrices becomes 0x0001.
    const RwInt32 flags = localMatrices ? (base->flags | 0x5000) : (base->flags & ~0x5000);
    RpHAnimHierarchy* made =
        RpHAnimHierarchyCreateFromHierarchy(base, flags, base->currentAnim.maxKeyFrameSize);
    if (!made)
        return nullptr;
    RpHAnimHierarchyAttachFrameIndex(base, 1);
    RpHAnimHierarchySetKeyFrameCallBacks(made, rpHANIMSTDKEYFRAMETYPEID);
    // Has to be set before the attach, which looks for the node frames from parentFrame down.
    made->parentFrame = parentFrame;
    RpHAnimHierarchyAttach(made);
    return made;
}
