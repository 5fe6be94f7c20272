/*
 * Makes and frees a kit texture dictionary by reference count: the first Create makes it, and the
 * Destroy that brings the count back to zero frees it. Neither fills it or makes it current; the
 * caller does both.
 */
#include "assets/char_tex_dictionary.h"

#include "platform/kit/kit.h"

#include "core/trace.h"

namespace
{
constexpr uint32_t TRACE_CHARTEX = 0x800000u;
}

void CCharTexDictionary::Create()
{
    Trace(10, TRACE_CHARTEX, "CCharTexDictionary::Create() entry\n");
    if (m_RefCount == 0)
    {
        Trace(5, TRACE_CHARTEX, "Creating texture dictionary %s\n", m_Path);
        m_Dictionary = RwTexDictionaryCreate();
        if (!m_Dictionary)
            Trace(0, TRACE_CHARTEX, "  Could not create TD (?!?)\n");
    }
    // The count rises after a failure too, and creation is tried only from zero, so another
    // attempt needs the count back at zero.
    ++m_RefCount;
    Trace(10, TRACE_CHARTEX, "CCharTexDictionary::Create() exit\n");
}

void CCharTexDictionary::Destroy()
{
    Trace(10, TRACE_CHARTEX, "CCharTexDictionary::Destroy() entry\n");
    for (RwTexture*& texture : m_Textures)
        texture = nullptr;
    if (m_RefCount == 0)
    {
        Trace(0, TRACE_CHARTEX, "Not destroying texture dictionary %s (it is unreferenced!)\n", m_Path);
    }
    else if (--m_RefCount == 0 && m_Dictionary)
    {
        Trace(5, TRACE_CHARTEX, "Destroying texture dictionary %s (refCount = %d)\n", m_Path, m_RefCount);
        RwTexDictionaryDestroy(m_Dictionary);
        m_Dictionary = nullptr;
    }
    Trace(10, TRACE_CHARTEX, "CCharTexDictionary::Destroy() exit\n");
}
