// Texture shadows: the copy of the character that its shadows render, in a
// small world of its own, kept posed like the character; the shadows'
// renewal (only when the pose or the place changed) and drawing.
#include "character/anim_char.h"

#include <cstring>

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "character/char_shadow.h"

namespace
{
// Keeps a second, simpler-to-light character in a private world and lets each CCharShadow render
// from it. The first InitTextureShadow() call builds that world, and later shadows share it.
// UpdateShadowPose() carries the character's pose and held prop over to the copy; UpdateShadows()
// then compares the result with m_ShadowPose and either renews the shadows fully or only their
// intensity, and RenderShadow() draws them. The shadows are given the copy's world and atomic, so
// ReleaseTextureShadow() drops them before it takes the copy apart.
constexpr uint32_t TRACE_ANIMCHAR = 0x1u;
// The copy stands in the middle of its world's floor.
constexpr RwV3d COPY_PLACE = {2.0f, 0.0f, 2.0f};
// The upper corner comes first, then the lower one: the box spans 0 to 4 m on each axis, which
// puts its floor's middle at x = 2, z = 2.
constexpr RwBBox SHADOW_WORLD_BOX = {{4.0f, 4.0f, 4.0f}, {0.0f, 0.0f, 0.0f}};

// Whether two matrices place alike (their flags aside).
bool SamePlace(const RwMatrix& a, const RwMatrix& b)
{
    // Compares the four vectors bit by bit, without a tolerance: the smallest movement counts as a
    // change, and so does 0.0 against -0.0.
    for (const auto axis : {&RwMatrix::right, &RwMatrix::up, &RwMatrix::at, &RwMatrix::pos})
    {
        if (std::memcmp(&(a.*axis), &(b.*axis), sizeof(RwV3d)) != 0)
            return false;
    }
    return true;
}
} // namespace

// Adds one shadow, building the copy if there is none yet. Nothing is added when the copy cannot
// be made or ANIMCHAR_MAX_SHADOWS is reached.
void CAnimChar::InitTextureShadow(RpAtomic* atomic, RpLight* light, int32_t rasterSize)
{
    Trace(10, TRACE_ANIMCHAR, "Entering CAnimChar::InitTextureShadow()\n");
    if ((m_pShadowWorld || MakeShadowCopy(atomic)) &&
        static_cast<int32_t>(m_Shadows.size()) < ANIMCHAR_MAX_SHADOWS)
    {
        m_Shadows.push_back(
            std::make_unique<CCharShadow>(m_pShadowWorld, m_pShadowAtomic, light, rasterSize));
        // An empty pose never matches in TakeShadowPose(), so the next renewal is a full one and
        // the new shadow gets its picture even if the character stands still.
        m_ShadowPose.clear();
    }
    Trace(10, TRACE_ANIMCHAR, "Exiting CAnimChar::InitTextureShadow()\n");
}

// Builds the world, the atomic and its frames. The model comes from the file's "shadow" character
// if there is one, otherwise from `atomic`, while the frames and the hierarchy always come from
// the character itself so that its pose can be carried over.
bool CAnimChar::MakeShadowCopy(RpAtomic* atomic)
{
    if (!m_pCharFile || m_CharacterIndex < 0 ||
        static_cast<size_t>(m_CharacterIndex) >= m_pCharFile->m_Characters.size())
        return false;
    const CCharacterData& character = *m_pCharFile->m_Characters[static_cast<size_t>(m_CharacterIndex)];
    RpAtomic* source = atomic;
    if (const int32_t shadow = m_pCharFile->FindChar("shadow"); shadow >= 0)
    {
        source = m_pCharFile->GetCharacterAtomic(shadow, 0);
        if (!source)
        {
            Trace(0, TRACE_ANIMCHAR, "NO SHADOW ATOMIC FOUND!!!!!\n");
            return false;
        }
    }
    if (!source)
        return false;
    RwBBox box = SHADOW_WORLD_BOX;
    m_pShadowWorld = RpWorldCreate(&box);
    m_pShadowAtomic = m_pShadowWorld ? RpAtomicClone(source) : nullptr;
    RwFrame* frame = m_pShadowAtomic ? character.CloneFrameHierarchy() : nullptr;
    if (!frame)
    {
        DestroyShadowCopy();
        return false;
    }
    // Replaces the root's transform instead of adding to it, so the copy stands at COPY_PLACE
    // wherever the cloned frames were.
    RwFrameTranslate(frame, &COPY_PLACE, rwCOMBINEREPLACE);
    RpAtomicSetFrame(m_pShadowAtomic, frame);
    m_pShadowHierarchy = character.CreateHAnimHierarchy(frame, true);
    if (m_pShadowHierarchy)
        RpSkinAtomicSetHAnimHierarchy(m_pShadowAtomic, m_pShadowHierarchy);
    if (m_pHeldClump)
        MakeShadowProp();
    RpWorldAddAtomic(m_pShadowWorld, m_pShadowAtomic);
    return true;
}

// Gives the copy its own clone of the held prop. A racket uses its shadow model, or the normal
// model if there is none; a two-handed prop gets a frame on each hand, since it is aimed from one
// to the other.
void CAnimChar::MakeShadowProp()
{
    RpClump* source = m_pHeldClump;
    if (m_HeldPropKind == EHeldProp::Racket)
    {
        const CTennisApp* app = GetTennisApp();
        source = app ? (app->GetRacketShadowModel() ? app->GetRacketShadowModel() : app->GetRacketModel())
                     : nullptr;
    }
    if (!source)
        return;
    m_pShadowPropClump = RpClumpClone(source);
    m_pShadowPropFrames[0] = RwFrameCreate();
    if (m_HeldPropKind == EHeldProp::TwoHands)
        m_pShadowPropFrames[1] = RwFrameCreate();
    RwFrame* prop = m_pShadowPropClump ? RpClumpGetFrame(m_pShadowPropClump) : nullptr;
    if (!prop || !m_pShadowPropFrames[0] ||
        (m_HeldPropKind == EHeldProp::TwoHands && !m_pShadowPropFrames[1]))
    {
        // Undoes a partly made prop and clears the pointers, so the copy goes on without a prop
        // and UpdateShadowPose() skips it.
        if (m_pShadowPropClump)
            RpClumpDestroy(m_pShadowPropClump);
        m_pShadowPropClump = nullptr;
        for (RwFrame*& made : m_pShadowPropFrames)
        {
            if (made)
                RwFrameDestroy(made);
            made = nullptr;
        }
        return;
    }
    HangFrameOnBone(m_pShadowHierarchy, m_pShadowPropFrames[0], BONE_RACKET_HAND);
    if (m_HeldPropKind == EHeldProp::TwoHands)
        HangFrameOnBone(m_pShadowHierarchy, m_pShadowPropFrames[1], BONE_BALL_HAND);
    else
        HangRacket(prop, m_pShadowPropFrames[0], m_PropTilt);
    RpWorldAddClump(m_pShadowWorld, m_pShadowPropClump);
}

// Also serves a copy that MakeShadowCopy() left half built, so each part is tested before it is
// released. The world goes last, after the prop and the atomic have been taken out of it.
void CAnimChar::DestroyShadowCopy()
{
    RpHAnimHierarchyDestroy(m_pShadowHierarchy);
    m_pShadowHierarchy = nullptr;
    if (m_pShadowPropClump)
    {
        if (RpWorld* world = RpClumpGetWorld(m_pShadowPropClump))
            RpWorldRemoveClump(world, m_pShadowPropClump);
        if (RwFrame* frame = RpClumpGetFrame(m_pShadowPropClump); frame && RwFrameGetParent(frame))
            RwFrameRemoveChild(frame);
        RpClumpDestroy(m_pShadowPropClump);
        m_pShadowPropClump = nullptr;
    }
    for (RwFrame*& frame : m_pShadowPropFrames)
    {
        if (!frame)
            continue;
        // Must be unhooked before the atomic's frames go: RwFrameDestroyHierarchy() destroys
        // children too and would free a frame still hanging there a second time.
        if (RwFrameGetParent(frame))
            RwFrameRemoveChild(frame);
        RwFrameDestroy(frame);
        frame = nullptr;
    }
    if (m_pShadowAtomic)
    {
        if (RpWorld* world = RpAtomicGetWorld(m_pShadowAtomic))
            RpWorldRemoveAtomic(world, m_pShadowAtomic);
        // Fetched before the atomic lets go of it, because destroying an atomic does not destroy
        // its frame.
        RwFrame* frame = RpAtomicGetFrame(m_pShadowAtomic);
        RpAtomicSetFrame(m_pShadowAtomic, nullptr);
        RpAtomicDestroy(m_pShadowAtomic);
        m_pShadowAtomic = nullptr;
        if (frame)
            RwFrameDestroyHierarchy(frame);
    }
    if (m_pShadowWorld)
        RpWorldDestroy(m_pShadowWorld);
    m_pShadowWorld = nullptr;
}

void CAnimChar::ReleaseTextureShadow()
{
    m_Shadows.clear();
    m_ShadowPose.clear();
    DestroyShadowCopy();
    m_TextureShadowMade = false;
}

// Poses the copy like `hierarchy`, matching bones by node id. The racket is hung again each time
// so that it follows changes of m_PropTilt.
void CAnimChar::UpdateShadowPose(RpHAnimHierarchy* hierarchy)
{
    RwFrame* prop = nullptr;
    if (m_pShadowPropClump)
    {
        prop = RpClumpGetFrame(m_pShadowPropClump);
        if (!prop && (prop = RwFrameCreate()) != nullptr)
            RpClumpSetFrame(m_pShadowPropClump, prop);
        if (prop && m_HeldPropKind == EHeldProp::Racket)
            HangRacket(prop, m_pShadowPropFrames[0], m_PropTilt);
    }
    if (m_TextureShadowMade && hierarchy && m_pShadowHierarchy)
    {
        CopyPoseByNodeID(m_pShadowHierarchy, hierarchy);
        RpHAnimHierarchyUpdateMatrices(m_pShadowHierarchy);
    }
    // Has to follow the matrix update: the prop is aimed by the hands' positions, which would
    // otherwise be those of the previous pose.
    if (prop && m_HeldPropKind == EHeldProp::TwoHands)
    {
        RwV3d hand;
        RwV3d second;
        GetBoneFramePos(&hand, m_pShadowPropFrames[0]);
        GetBoneFramePos(&second, m_pShadowPropFrames[1]);
        AimTwoHanded(prop, hand, second, m_Scale);
    }
}

// Tells whether the copy looks different from the last stored pose, and stores the new one if so.
// The list holds the bone matrices, then the root's placement, then the tilt: with 20 bones it has
// 22 entries, the root at 20 and the tilt at 21.
bool CAnimChar::TakeShadowPose()
{
    const RwInt32 bones =
        m_pShadowHierarchy && m_pShadowHierarchy->pMatrixArray ? m_pShadowHierarchy->numNodes : 0;
    const size_t count = static_cast<size_t>(bones) + 2;
    RwMatrix tilt = {};
    // The tilt travels in an otherwise zero matrix, so SamePlace() can compare it like the rest.
    tilt.right.x = m_PropTilt;
    const RwMatrix* place = m_pRootFrame ? RwFrameGetLTM(m_pRootFrame) : &tilt;
    // The size is tested first, which keeps the indices below valid when the list is empty or the
    // number of bones has changed.
    bool changed = m_ShadowPose.size() != count || !SamePlace(m_ShadowPose[count - 2], *place) ||
                   !SamePlace(m_ShadowPose[count - 1], tilt);
    for (RwInt32 i = 0; i < bones && !changed; ++i)
        changed = !SamePlace(m_ShadowPose[static_cast<size_t>(i)], m_pShadowHierarchy->pMatrixArray[i]);
    if (changed)
    {
        m_ShadowPose.assign(m_pShadowHierarchy && bones ? m_pShadowHierarchy->pMatrixArray : nullptr,
                            m_pShadowHierarchy && bones ? m_pShadowHierarchy->pMatrixArray + bones : nullptr);
        m_ShadowPose.push_back(*place);
        m_ShadowPose.push_back(tilt);
    }
    return changed;
}

void CAnimChar::UpdateShadows()
{
    if (!m_ShadowDirty)
        return;
    m_ShadowDirty = false;
    // Asked once for all shadows: the call stores the new pose, so a second one would report no
    // change and leave the later shadows with an old picture.
    const bool posed = TakeShadowPose();
    for (const std::unique_ptr<CCharShadow>& shadow : m_Shadows)
    {
        if (posed)
            shadow->Update(m_pRootFrame, m_Position);
        else
            shadow->UpdateIntensity(m_Position);
    }
}

void CAnimChar::RenderShadow()
{
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::RenderShadow() Entered\n");
    if (!HasModel())
        return;
    const bool several = m_Shadows.size() > 1;
    for (const std::unique_ptr<CCharShadow>& shadow : m_Shadows)
        shadow->Render(m_Position, several);
}
