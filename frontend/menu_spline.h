// A named spline of the menus (SPLINELOAD), read from the archive folder
// "FRONTEND\SPLINES"; menu 3D models follow it.
#pragma once

#include "frontend/menu_node.h"

struct RpSpline;

class CMenuSpline : public CMenuNode
{
public:
    // Reads "FRONTEND\SPLINES\<name>"; on failure the debugger output says
    // so and the node holds no spline.
    explicit CMenuSpline(const char* name);
    ~CMenuSpline() override;

    // Null when the file could not be read.
    RpSpline* GetSpline() const { return m_Spline; }

private:
    RpSpline* m_Spline = nullptr;
};
