// Private: the GL primitive that draws a kit primitive type.
#pragma once

#include <epoxy/gl.h>

#include "platform/kit/rw_im.h"

namespace kit
{

// Triangle lists for every type GL has no other name for.
inline GLenum GlPrimitive(RwPrimitiveType primitive)
{
    switch (primitive)
    {
    case rwPRIMTYPELINELIST:
        return GL_LINES;
    case rwPRIMTYPEPOLYLINE:
        return GL_LINE_STRIP;
    case rwPRIMTYPETRISTRIP:
        return GL_TRIANGLE_STRIP;
    case rwPRIMTYPETRIFAN:
        return GL_TRIANGLE_FAN;
    case rwPRIMTYPEPOINTLIST:
        return GL_POINTS;
    default:
        return GL_TRIANGLES;
    }
}

} // namespace kit
