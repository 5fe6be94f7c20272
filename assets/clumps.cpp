/*
 * Keeps a fixed table of named clumps read from DFF files, and a list of animations. A slot counts
 * as used while its name is set, and the other slot fields mean something only then. LoadClump
 * answers from the table, directly or with a clone, and otherwise reads the file from the folder
 * last given to SetPath. It also stores the clump's first atomic, which RenderClumpIfVisible later
 * uses for its visibility test.
 */
#include "assets/clumps.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/anim_stream.h"
#include "assets/asset_path.h"
#include "assets/chunk_stream.h"
#include "assets/clump_helpers.h"
#include "assets/clump_stream.h"

namespace
{
constexpr uint32_t TRACE_CLUMPS = 0x10u;
constexpr int32_t PATH_SIZE = CLUMPS_FOLDER_SIZE + 256;

// The table keeps its own copy, so the caller's string may go away. `name` must not be null; the
// extra byte takes the terminator.
std::unique_ptr<char[]> CopyName(const char* name)
{
    const size_t length = strlen(name);
    auto copy = std::make_unique<char[]>(length + 1);
    memcpy(copy.get(), name, length + 1);
    return copy;
}
} // namespace

CClumps::CClumps()
{
    rt::CopyBounded(m_Folder, sizeof m_Folder, "MODELS");
}

CClumps::~CClumps()
{
    Trace(0, TRACE_CLUMPS, "CClumps() destructor\n");
    Trace(0, TRACE_CLUMPS, "yay, we got to the end\n");
}

void CClumps::SetPath(const char* folder)
{
    rt::CopyBounded(m_Folder, sizeof m_Folder, folder);
}

RpClump* CClumps::LoadClump(const char* name, int32_t /*animation*/, bool addToWorld, int32_t /*reg*/,
                            bool forceCopy)
{
    if (!name)
        return nullptr;
    RpClump* model = nullptr;
    bool copy = false;
    bool found = false;
    for (int32_t slot = 0; slot < CLUMPS_MAX_CLUMPS; ++slot)
    {
        if (m_Names[slot] && m_Clumps[slot] && strcmp(m_Names[slot].get(), name) == 0)
        {
            // The shared clump is handed out only when the caller wants neither a copy nor a place
            // in the world. Otherwise a clone is made, so the registered clump is left as it is.
            if (!forceCopy && !addToWorld)
                return m_Clumps[slot];
            model = RpClumpClone(m_Clumps[slot]);
            copy = true;
            found = true;
            break;
        }
    }
    if (!found)
    {
        char file[PATH_SIZE];
        char path[PATH_SIZE];
        rt::CopyBounded(file, sizeof file, name);
        // CopyBounded limits the name to the buffer, so the length is tested separately to keep a
        // shortened name from opening another file.
        if (strlen(name) >= sizeof file || !ReplaceExtension(file, sizeof file, "DFF") ||
            !JoinAssetPath(path, sizeof path, m_Folder, file))
        {
            Trace(1, TRACE_CLUMPS, "Failed to load DFF file %s\n", name);
            return nullptr;
        }
        if (RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path))
        {
            if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr))
                model = RpClumpStreamRead(stream);
            RwStreamClose(stream, nullptr);
        }
        if (!model)
            Trace(1, TRACE_CLUMPS, "Failed to load DFF file %s\n", path);
    }
    if (model)
    {
        for (int32_t slot = 0; slot < CLUMPS_MAX_CLUMPS; ++slot)
        {
            if (m_Names[slot])
                continue;
            // A clone is registered under the same name as its source, in a slot of its own.
            // FindClump returns the lowest slot that matches.
            m_Names[slot] = CopyName(name);
            m_Clumps[slot] = model;
            m_CloneFlags[slot] = copy ? 1 : 0;
            m_FirstAtomics[slot] = GetFirstAtomic(model);
            break;
        }
    }
    if (addToWorld && m_World)
    {
        if (!model)
            return nullptr;
        RpWorldAddClump(m_World, model);
    }
    // Gives fresh models and clones the same morph start. A shared clump returned early above
    // keeps its current morph state.
    if (model)
        ClumpResetMorph(model);
    return model;
}

RpClump* CClumps::FindClump(const char* name) const
{
    for (int32_t slot = 0; slot < CLUMPS_MAX_CLUMPS; ++slot)
        if (m_Names[slot] && strcmp(m_Names[slot].get(), name) == 0)
            return m_Clumps[slot];
    return nullptr;
}

bool CClumps::IsRegistered(const RpClump* clump) const
{
    // Compares the pointer without following it, so a clump that was already destroyed can be
    // asked about. Null gives false.
    for (int32_t slot = 0; clump && slot < CLUMPS_MAX_CLUMPS; ++slot)
        if (m_Names[slot] && m_Clumps[slot] == clump)
            return true;
    return false;
}

RpAtomic* CClumps::GetFirstAtomic(RpClump* clump)
{
    RpAtomic* first = nullptr;
    if (clump)
        RpClumpForAllAtomics(
            clump,
            [](RpAtomic* atomic, void* data) -> RpAtomic*
            {
                *static_cast<RpAtomic**>(data) = atomic;
                // Null ends the walk after the first atomic; a clump without atomics leaves
                // `first` null.
                return nullptr;
            },
            &first);
    return first;
}

void CClumps::RenameClump(RpClump* clump, const char* name)
{
    for (int32_t slot = 0; slot < CLUMPS_MAX_CLUMPS; ++slot)
        if (m_Names[slot] && m_Clumps[slot] == clump)
            m_Names[slot] = CopyName(name);
}

void CClumps::DestroyClump(RpClump* clump)
{
    if (!clump)
        return;
    for (int32_t slot = CLUMPS_MAX_CLUMPS - 1; slot >= 0; --slot)
    {
        if (!m_Names[slot] || m_Clumps[slot] != clump)
            continue;
        // Clearing the name frees the slot for the next LoadClump. A clump that is not in the
        // table is left untouched.
        m_Names[slot].reset();
        RpClumpDestroy(clump);
        m_Clumps[slot] = nullptr;
        m_FirstAtomics[slot] = nullptr;
        m_CloneFlags[slot] = 0;
        return;
    }
}

void CClumps::RenderClumpIfVisible(RpClump* clump)
{
    for (int32_t slot = 0; slot < CLUMPS_MAX_CLUMPS; ++slot)
    {
        if (!m_Names[slot] || m_Clumps[slot] != clump)
            continue;
        RpAtomic* atomic = m_FirstAtomics[slot];
        RwCamera* camera = RwCameraGetCurrentCamera();
        // A current camera exists only while one is being updated, so a call outside that draws
        // nothing.
        if (!atomic || !camera)
            return;
        const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(atomic);
        // The first atomic's sphere stands for the whole clump: when it lies outside the frustum,
        // none of the other atomics are drawn either.
        if (sphere && RwCameraFrustumTestSphere(camera, sphere) != rwSPHEREOUTSIDE)
        {
            // Draws both sides of the triangles; the setting stays in force after the call.
            RwRenderStateSet(rwRENDERSTATECULLMODE,
                             reinterpret_cast<void*>(static_cast<uintptr_t>(rwCULLMODECULLNONE)));
            RpClumpRender(clump);
        }
        return;
    }
}

bool CClumps::LoadAnimation(const char* name)
{
    // Tested before the file is opened, so a full list costs no reading. The name is used with its
    // own extension, unlike in LoadClump.
    if (m_AnimationCount >= CLUMPS_MAX_ANIMATIONS)
        return false;
    char path[PATH_SIZE];
    if (!name || !JoinAssetPath(path, sizeof path, m_Folder, name))
        return false;
    RpHAnimAnimation* animation = RpHAnimAnimationRead(path);
    if (!animation)
        return false;
    m_Animations[m_AnimationCount++] = animation;
    return true;
}

void CClumps::Clear()
{
    if (m_World)
    {
        // Collected first, because removing clumps while RpWorldForAllClumps walks them would
        // change the list under it.
        std::vector<RpClump*> inWorld;
        RpWorldForAllClumps(
            m_World,
            [](RpClump* clump, void* data)
            {
                static_cast<std::vector<RpClump*>*>(data)->push_back(clump);
                return clump;
            },
            &inWorld);
        for (RpClump* clump : inWorld)
        {
            // Taken out of the world before it is destroyed, so the world keeps no pointer to a
            // freed clump.
            RpWorldRemoveClump(m_World, clump);
            RpClumpDestroy(clump);
        }
    }
    // Slots may still point at clumps destroyed above, so the pointers are cleared without being
    // followed.
    for (int32_t slot = 0; slot < CLUMPS_MAX_CLUMPS; ++slot)
    {
        m_Names[slot].reset();
        m_Clumps[slot] = nullptr;
        m_FirstAtomics[slot] = nullptr;
    }
}
