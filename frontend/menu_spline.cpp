/*
 * Ties a spline's life to its menu node: the constructor reads it and the destructor destroys it.
 */
#include "frontend/menu_spline.h"

#include "platform/kit/rp_spline.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/spline_stream.h"

CMenuSpline::CMenuSpline(const char* name) : CMenuNode(MenuNodeType::Spline)
{
    SetName(name);
    char path[260];
    // A null name is formatted as an empty string, since %s needs a real string.
    rt::FormatBounded(path, sizeof path, "FRONTEND\\SPLINES\\%s", name ? name : "");
    m_Spline = RpSplineRead(path);
    if (!m_Spline)
    {
        DebugPrintf("FAILED TO LOAD SPLINE %s\n", name ? name : "");
    }
}

CMenuSpline::~CMenuSpline()
{
    RpSplineDestroy(m_Spline);
}
