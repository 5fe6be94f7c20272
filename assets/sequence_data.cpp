/*
 * Loads a sequence's animation and root-motion spline on demand, corrects the stored data against
 * what was read, and works out where the ball is met. The pointers double as the loaded state: a
 * null one means the next load reads the file again, which is why destroying the assets also
 * clears them.
 */
#include "assets/sequence_data.h"

#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/rp_hanim.h"
#include "platform/kit/rp_spline.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/anim_stream.h"
#include "assets/asset_path.h"
#include "assets/spline_stream.h"

namespace
{
constexpr uint32_t TRACE_CHARFILE = 0x8u;
// An animation that moves fewer bones than this is a facial animation.
constexpr int32_t BODY_BONES = 34;
constexpr int32_t PATH_SIZE = 512;

// Key frames differ in size by interpolation type, so a key is found by byte offset and not by
// indexing a typed array.
RpHAnimKeyFrameHeader* KeyHeader(RpHAnimAnimation* animation, RwInt32 index)
{
    return reinterpret_cast<RpHAnimKeyFrameHeader*>(
        static_cast<RwUInt8*>(animation->pFrames) +
        static_cast<size_t>(index) * static_cast<size_t>(animation->interpInfo->keyFrameSize));
}

// The path of the sequence's file with the given extension: "<folder>chars\".
bool SequencePath(char* out, size_t size, const char* folder, const char* file, const char* extension)
{
    // The extension is replaced in a copy, leaving the sequence's own file name unchanged.
    char name[SEQUENCE_FILE_SIZE];
    rt::CopyBounded(name, sizeof name, file);
    if (!ReplaceExtension(name, sizeof name, extension))
        return false;
    // A result that fills the buffer counts as cut off, so a path is accepted only with room to
    // spare.
    return rt::FormatBounded(out, size, "%schars\\%s", folder, name) < size - 1;
}
} // namespace

void CSequenceData::LoadAnimation(const char* folder, bool addHeightOffset)
{
    if (!m_Animation)
    {
        char path[PATH_SIZE];
        if (!SequencePath(path, sizeof path, folder, m_File, "ANM"))
        {
            Trace(0, TRACE_CHARFILE, "Bad animation file name '%s' in sequence %s\n", m_File, m_Name);
            return;
        }
        Trace(5, TRACE_CHARFILE, "Reading RpHAnimAnimation file %s\n", path);
        m_Animation = RpHAnimAnimationRead(path);
        if (!m_Animation)
            return;
        // The file's duration wins over the stored one, and GetContactOffset later divides by it.
        if (m_Duration != m_Animation->duration)
        {
            Trace(0, TRACE_CHARFILE, "Reading %s (%s), duration is %.2f (we thought it was %.2f)\n", m_Name,
                  m_Source, m_Animation->duration, m_Duration);
            m_Duration = m_Animation->duration;
        }

        const RwInt32 keys = m_Animation->pFrames ? m_Animation->numFrames : 0;
        int32_t bones = 0;
        // A key without a previous key starts a chain, so counting those keys counts the animated
        // bones.
        for (RwInt32 i = 0; i < keys; ++i)
            if (KeyHeader(m_Animation, i)->prevFrame < 0)
                ++bones;
        if ((keys == 0 || bones < BODY_BONES) && !m_Facial)
        {
            Trace(0, TRACE_CHARFILE,
                  "Reading %s (%s), number of bones is %d and not a facial animation: setting as facial "
                  "animation\n",
                  m_Name, m_Source, bones);
            m_Facial = 1;
        }

        if (addHeightOffset)
        {
            // The root bone's keys: key 0 and every key whose chain of
            // previous keys leads to it. Links name earlier keys only, so
            // one pass in order settles each key.
            if (keys > 0 && m_Animation->interpInfo->typeID == rpHANIMSTDKEYFRAMETYPEID)
            {
                std::vector<uint8_t> root(static_cast<size_t>(keys), 0);
                for (RwInt32 i = 0; i < keys; ++i)
                {
                    const RwInt32 previous = KeyHeader(m_Animation, i)->prevFrame;
                    // With previous links -1, -1, 0, 1, 2 the keys 0, 2 and 4 are marked and 1 and
                    // 3 are not.
                    root[i] = i == 0 || (previous >= 0 && previous < i && root[previous]);
                    if (root[i])
                        reinterpret_cast<RpHAnimStdKeyFrame*>(KeyHeader(m_Animation, i))->t.y +=
                            m_HeightOffset;
                }
            }
            // Raised along with the keys. A call that finds the animation loaded skips this block,
            // so the offset is not added a second time.
            m_Contact.m_Position[1] += m_HeightOffset;
        }
    }

    if (!m_Moving || m_RootSpline)
        m_Animation2 = nullptr;
    // Separate from the animation test, so a spline that is still missing is tried again on later
    // calls.
    if (m_RootSpline && !m_Spline)
    {
        char path[PATH_SIZE];
        if (SequencePath(path, sizeof path, folder, m_File, "spl"))
            m_Spline = RpSplineRead(path);
    }
}

void CSequenceData::GetContactOffset(RwV3d* out)
{
    *out = {m_Contact.m_Position[0], m_Contact.m_Position[1], m_Contact.m_Position[2]};
    if (!m_RootSpline)
        return;
    if (!m_Spline)
        LoadAnimation("", true);
    // A sequence without a playing time moves nowhere along its spline.
    if (!m_Spline || !(m_Duration > 0.0f))
        return;
    RwV3d start;
    RwV3d contact;
    // Spline positions are fractions of the duration. A start of 0.5 s and a contact 0.25 s later
    // in a 2 s sequence give 0.25 and 0.375.
    RpSplineFindPosition(m_Spline, rpSPLINEPATHSMOOTH, m_StartTime / m_Duration, &start, nullptr);
    RpSplineFindPosition(m_Spline, rpSPLINEPATHSMOOTH, (m_Contact.m_Time + m_StartTime) / m_Duration,
                         &contact, nullptr);
    // Only the difference counts, so it does not matter where the spline itself begins.
    out->x += contact.x - start.x;
    out->y += contact.y - start.y;
    out->z += contact.z - start.z;
}

void CSequenceData::DestroyAssets()
{
    RpHAnimHierarchyDestroy(m_Hierarchy);
    m_Hierarchy = nullptr;
    if (m_Animation)
        RpHAnimAnimationDestroy(m_Animation);
    m_Animation = nullptr;
    if (m_Animation2)
        RpHAnimAnimationDestroy(m_Animation2);
    m_Animation2 = nullptr;
    RpSplineDestroy(m_Spline);
    m_Spline = nullptr;
}
