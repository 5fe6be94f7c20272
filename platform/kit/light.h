// Lights and the lighting model.
//
// A vertex of a lit geometry (rpGEOMETRYLIGHT with normals) or of a lit
// world (rpWORLDLIGHT) takes, per colour channel:
//   lit = prelit + ka * sum(ambient colours)
//       + kd * sum over directional, point and spot lights of
//              colour * max(0, N . L) * attenuation
// where prelit is the vertex's pre-lit colour (0 without one), ka and kd the
// material's ambient and diffuse coefficients, N the vertex normal in world
// space and L the unit vector toward the light (a directional light shines
// along its frame's at axis, so L is minus that axis). Point and spot lights
// fade linearly to 0 at their radius; a spot light lights only inside its
// cone, a soft spot fades from full at its axis to 0 at the cone's edge.
// The result is clamped to 0..1 and, with rpGEOMETRYMODULATEMATERIALCOLOR,
// multiplied by the material colour; alpha is the pre-lit alpha (1 without
// one) times, with modulation, the material alpha. Unlit geometry takes its
// pre-lit colour (white without one), modulated the same way. The texture
// then modulates the vertex colour.
//
// Atomics are lit by the lights (rpLIGHTLIGHTATOMICS) of the world that the
// current camera was added to, whether or not the atomic is in that world;
// world sectors by that world's lights with rpLIGHTLIGHTWORLD. A camera in
// no world lights nothing: lit geometry then shows only its pre-lit colours.
#pragma once

#include "platform/kit/atomic.h"

enum RpLightType : RwInt32
{
    rpNALIGHTTYPE = 0,
    rpLIGHTDIRECTIONAL = 1,
    rpLIGHTAMBIENT = 2,
    rpLIGHTPOINT = 0x80,
    rpLIGHTSPOT = 0x81,
    rpLIGHTSPOTSOFT = 0x82,
};

enum RpLightFlag : RwUInt32
{
    rpLIGHTLIGHTATOMICS = 0x01,
    rpLIGHTLIGHTWORLD = 0x02,
};

enum RpLightPrivateFlag : RwUInt8
{
    rpLIGHTPRIVATENOCHROMA = 0x01, // red, green and blue are equal
};

// The type code lives in object.subType, the flags in object.flags and the
// private flags in object.privateFlags.
struct RpLight
{
    RwObjectHasFrame object; // type rpLIGHT; parent is the frame
    RwReal radius;           // point and spot lights: reach in world units
    RwRGBAReal color;        // 0..1 per channel; alpha stays 1
    RwReal minusCosAngle;    // minus the cosine of the spot cone's half angle
    RpClump* clump;
    RwLLLink inClumpLink;
    RpWorld* world;
    RwLLLink inWorldLink;
    // plug-in data of the light registry follows
};

// New light of any type code (not tested): colour 1, 1, 1, 1, cone value
// 1.0, flags 3 (lights atomics and world), radius 0, no frame.
RpLight* RpLightCreate(RwInt32 type);
// Leaves its clump and world; the frame is not destroyed. Always true.
RwBool RpLightDestroy(RpLight* light);
// A copy without frame, clump or world.
RpLight* RpLightClone(RpLight* light);
RwInt32 RpLightGetType(const RpLight* light);
RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color); // alpha ignored
const RwRGBAReal* RpLightGetColor(const RpLight* light);
RpLight* RpLightSetRadius(RpLight* light, RwReal radius);
RwReal RpLightGetRadius(const RpLight* light);
// The cone's half angle in radians (spot lights); stored as minus its cosine.
RpLight* RpLightSetConeAngle(RpLight* light, RwReal angle);
RwReal RpLightGetConeAngle(const RpLight* light);
RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags);
RwUInt32 RpLightGetFlags(const RpLight* light);
RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame); // null detaches
RwFrame* RpLightGetFrame(const RpLight* light);
RpClump* RpLightGetClump(const RpLight* light);
RpWorld* RpLightGetWorld(const RpLight* light);

RwInt32 RpLightRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                              RwPluginObjectDestructor destructor, RwPluginObjectCopy copy);
RwInt32 RpLightGetPluginOffset(RwUInt32 pluginID);
// Stream callbacks for a plug-in already registered with lights
// (the plug-in's data offset, or -1 when it is not registered).
RwInt32 RpLightRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                    RwPluginDataChunkWriteCallBack writeCB,
                                    RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RpLightSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);
