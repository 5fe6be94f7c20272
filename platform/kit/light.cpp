/*
 * Creates, copies and destroys lights and gives access to their settings. Creation and cloning
 * share one allocation step that prepares the frame link and the clump and world list links, then
 * fill in the fields and construct the plug-in data last. Destruction runs the other way: plug-in
 * data, list membership, frame, memory. Colour changes made through RpLightSetColor also refresh a
 * private flag that tells grey lights from coloured ones.
 */
#include "platform/kit/light.h"

#include <cassert>
#include <cmath>

#include "platform/kit/objects_internal.h"

namespace
{

// Sets up the parts that must be valid before a light can be attached or destroyed; the caller
// fills in type, flags and colour. Null when allocation fails.
RpLight* AllocLight()
{
    auto* light = static_cast<RpLight*>(kitobj::AllocObject(kitobj::ObjectClass::Light));
    if (light)
    {
        _rwObjectHasFrameInitialize(&light->object, rpLIGHT, nullptr);
        rwLLLinkInitialize(&light->inClumpLink);
        rwLLLinkInitialize(&light->inWorldLink);
    }
    return light;
}

// Keeps the no-chroma bit in step with the colour and leaves the other private bits alone. The
// comparison is exact: 0.5, 0.5, 0.5 sets the bit, 0.5, 0.5, 0.6 clears it. Code that writes the
// colour directly has to call this afterwards.
void UpdateChroma(RpLight* light)
{
    RwUInt8& flags = light->object.object.privateFlags;
    if (light->color.red == light->color.green && light->color.red == light->color.blue)
    {
        flags = static_cast<RwUInt8>(flags | rpLIGHTPRIVATENOCHROMA);
    }
    else
    {
        flags = static_cast<RwUInt8>(flags & ~rpLIGHTPRIVATENOCHROMA);
    }
}

} // namespace

RpLight* RpLightCreate(RwInt32 type)
{
    RpLight* light = AllocLight();
    if (!light)
    {
        return nullptr;
    }
    // The type is kept in one byte, which is enough for the highest listed code, 0x82.
    light->object.object.subType = static_cast<RwUInt8>(type);
    light->object.object.flags = rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD;
    light->color = RwRGBAReal{1.0f, 1.0f, 1.0f, 1.0f};
    // Stands for a cosine of -1, so RpLightGetConeAngle reports a half angle of pi for a new
    // light.
    light->minusCosAngle = 1.0f;
    UpdateChroma(light);
    if (!kitobj::InitPluginData(kitobj::ObjectClass::Light, light))
    {
        // Plug-in construction failed and the light is in no list and on no frame yet, so freeing
        // the memory is enough.
        kitobj::Free(light);
        return nullptr;
    }
    return light;
}

RwBool RpLightDestroy(RpLight* light)
{
    assert(light);
    // Plug-in destructors run first, while the light still has its frame, clump and world.
    kitobj::DeinitPluginData(kitobj::ObjectClass::Light, light);
    kitobj::LightUnlinkAll(light);
    _rwObjectHasFrameSetFrame(&light->object, nullptr);
    kitobj::Free(light);
    return true;
}

RpLight* RpLightClone(RpLight* light)
{
    RpLight* copy = AllocLight();
    if (!copy)
    {
        return nullptr;
    }
    copy->object.object.subType = light->object.object.subType;
    copy->object.object.flags = light->object.object.flags;
    // The colour is copied as it stands, so the no-chroma bit can be copied too instead of being
    // worked out again.
    copy->object.object.privateFlags = light->object.object.privateFlags;
    copy->radius = light->radius;
    copy->color = light->color;
    copy->minusCosAngle = light->minusCosAngle;
    if (!kitobj::InitPluginData(kitobj::ObjectClass::Light, copy))
    {
        kitobj::Free(copy);
        return nullptr;
    }
    if (!kitobj::CopyPluginData(kitobj::ObjectClass::Light, copy, light))
    {
        // By now the copy's plug-in data has been constructed, so it needs the full destroy and
        // not the plain free used above.
        RpLightDestroy(copy);
        return nullptr;
    }
    return copy;
}

RwInt32 RpLightGetType(const RpLight* light)
{
    return light->object.object.subType;
}

RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color)
{
    // Copied channel by channel so that the light's own alpha survives.
    light->color.red = color->red;
    light->color.green = color->green;
    light->color.blue = color->blue;
    UpdateChroma(light);
    return light;
}

const RwRGBAReal* RpLightGetColor(const RpLight* light)
{
    return &light->color;
}

RpLight* RpLightSetRadius(RpLight* light, RwReal radius)
{
    light->radius = radius;
    return light;
}

RwReal RpLightGetRadius(const RpLight* light)
{
    return light->radius;
}

RpLight* RpLightSetConeAngle(RpLight* light, RwReal angle)
{
    // An angle of 0 is stored as -1, pi/3 as -0.5 and pi/2 as 0.
    light->minusCosAngle = -std::cos(angle);
    return light;
}

RwReal RpLightGetConeAngle(const RpLight* light)
{
    RwReal cosine = -light->minusCosAngle;
    // std::acos gives NaN outside -1..1, so a stored value slightly out of range from rounding is
    // pulled back first.
    cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
    return std::acos(cosine);
}

RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags)
{
    // Replaces the whole flag set and keeps the low eight bits: 0x103 is stored as 0x03.
    light->object.object.flags = static_cast<RwUInt8>(flags);
    return light;
}

RwUInt32 RpLightGetFlags(const RpLight* light)
{
    return light->object.object.flags;
}

RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame)
{
    _rwObjectHasFrameSetFrame(&light->object, frame);
    return light;
}

RwFrame* RpLightGetFrame(const RpLight* light)
{
    return _rwObjectHasFrameGetFrame(&light->object);
}
RpClump* RpLightGetClump(const RpLight* light)
{
    return light->clump;
}
RpWorld* RpLightGetWorld(const RpLight* light)
{
    return light->world;
}

RwInt32 RpLightRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                              RwPluginObjectDestructor destructor, RwPluginObjectCopy copy)
{
    return kitobj::RegisterPlugin(kitobj::ObjectClass::Light, size, pluginID, constructor, destructor, copy);
}

RwInt32 RpLightGetPluginOffset(RwUInt32 pluginID)
{
    return kitobj::GetPluginOffset(kitobj::ObjectClass::Light, pluginID);
}
