/*
 * Keeps a record of the current render states, which callers change and query through a state
 * number and an untyped pointer. RwRenderStateSet decodes the pointer, range-checks enumerated
 * values and writes one structure shared by the file; RwRenderStateGet copies single values out of
 * it, and GetRenderStates exposes the whole of it read-only. Setting a state makes no device call,
 * so a new value matters once the structure is next read.
 */
#include "platform/kit/rw_render_state.h"

#include <cstdint>
#include <cstring>

#include "platform/kit/rw_draw.h"

namespace
{

kit::draw::RenderStates g_States;

// The number travels in the pointer's own bits, not in memory it points to. Going through intptr_t
// allows the narrowing where pointers are wider than 32 bits.
RwInt32 AsInt(void* value)
{
    return static_cast<RwInt32>(reinterpret_cast<intptr_t>(value));
}

bool InRange(RwInt32 v, RwInt32 lo, RwInt32 hi)
{
    return v >= lo && v <= hi;
}

} // namespace

// The reference is to the live structure, so later sets show through it; copy it to keep a
// snapshot.
const kit::draw::RenderStates& kit::draw::GetRenderStates()
{
    return g_States;
}

// Returns 1 once the value is stored and 0 when it is refused. Range checks come before the
// assignments, so a refused value leaves the previous state in place.
RwBool RwRenderStateSet(RwRenderState state, void* value)
{
    const RwInt32 v = AsInt(value);
    switch (state)
    {
    case rwRENDERSTATETEXTURERASTER:
        // A real pointer, stored as given without taking a reference; null is accepted.
        g_States.textureRaster = static_cast<RwRaster*>(value);
        return 1;
    case rwRENDERSTATETEXTUREADDRESS:
        if (!InRange(v, 1, 4))
            return 0;
        // One value drives both axes: 3 here followed by 1 for V alone leaves U at 3 and V at 1.
        g_States.addressU = g_States.addressV = v;
        return 1;
    case rwRENDERSTATETEXTUREADDRESSU:
        if (!InRange(v, 1, 4))
            return 0;
        g_States.addressU = v;
        return 1;
    case rwRENDERSTATETEXTUREADDRESSV:
        if (!InRange(v, 1, 4))
            return 0;
        g_States.addressV = v;
        return 1;
    case rwRENDERSTATETEXTUREPERSPECTIVE:
        // Any nonzero value is reduced to true, so setting 5 reads back as 1.
        g_States.texturePerspective = v != 0;
        return 1;
    case rwRENDERSTATEZTESTENABLE:
        g_States.zTest = v != 0;
        return 1;
    case rwRENDERSTATESHADEMODE:
        if (!InRange(v, 1, 2))
            return 0;
        g_States.shadeMode = v;
        return 1;
    case rwRENDERSTATEZWRITEENABLE:
        g_States.zWrite = v != 0;
        return 1;
    case rwRENDERSTATETEXTUREFILTER:
        if (!InRange(v, 1, 6))
            return 0;
        g_States.filter = v;
        return 1;
    case rwRENDERSTATESRCBLEND:
        if (!InRange(v, 1, 11))
            return 0;
        g_States.srcBlend = v;
        return 1;
    case rwRENDERSTATEDESTBLEND:
        if (!InRange(v, 1, 11))
            return 0;
        g_States.destBlend = v;
        return 1;
    case rwRENDERSTATEVERTEXALPHAENABLE:
        g_States.vertexAlpha = v != 0;
        return 1;
    case rwRENDERSTATEBORDERCOLOR:
        g_States.borderColour = static_cast<RwUInt32>(v);
        return 1;
    case rwRENDERSTATEFOGENABLE:
        g_States.fog = v != 0;
        return 1;
    case rwRENDERSTATEFOGCOLOR:
        g_States.fogColour = static_cast<RwUInt32>(v);
        return 1;
    case rwRENDERSTATEFOGTYPE:
        if (!InRange(v, 1, 3))
            return 0;
        g_States.fogType = v;
        return 1;
    case rwRENDERSTATEFOGDENSITY:
        // The density is passed by address, unlike the integer states, so null must be refused
        // before the read. The number is copied, and the caller's variable need not outlive the
        // call.
        if (value == nullptr)
            return 0;
        g_States.fogDensity = *static_cast<const RwReal*>(value);
        return 1;
    case rwRENDERSTATEALPHAPRIMITIVEBUFFER:
        g_States.alphaPrimitiveBuffer = v != 0;
        return 1;
    case rwRENDERSTATECULLMODE:
        if (!InRange(v, 1, 3))
            return 0;
        g_States.cullMode = v;
        return 1;
    case rwRENDERSTATEALPHATESTFUNCTION:
        if (!InRange(v, 1, 8))
            return 0;
        g_States.alphaTestFunction = v;
        return 1;
    case rwRENDERSTATEALPHATESTFUNCTIONREF:
        if (!InRange(v, 0, 255))
            return 0;
        g_States.alphaTestRef = v;
        return 1;
    default:
        // The stencil and fog table states: no use in this game's drawing.
        return 0;
    }
}

// The storage behind value must fit the state: a raster pointer, an RwReal for fog density,
// otherwise an RwInt32.
RwBool RwRenderStateGet(RwRenderState state, void* value)
{
    if (value == nullptr)
    {
        return 0;
    }
    RwInt32 v = 0;
    switch (state)
    {
    case rwRENDERSTATETEXTURERASTER:
        *static_cast<RwRaster**>(value) = g_States.textureRaster;
        return 1;
    case rwRENDERSTATEFOGDENSITY:
        *static_cast<RwReal*>(value) = g_States.fogDensity;
        return 1;
    // The combined query reports U alone; with U at 3 and V at 1 it gives 3.
    case rwRENDERSTATETEXTUREADDRESS:
    case rwRENDERSTATETEXTUREADDRESSU:
        v = g_States.addressU;
        break;
    case rwRENDERSTATETEXTUREADDRESSV:
        v = g_States.addressV;
        break;
    case rwRENDERSTATETEXTUREPERSPECTIVE:
        v = g_States.texturePerspective;
        break;
    case rwRENDERSTATEZTESTENABLE:
        v = g_States.zTest;
        break;
    case rwRENDERSTATESHADEMODE:
        v = g_States.shadeMode;
        break;
    case rwRENDERSTATEZWRITEENABLE:
        v = g_States.zWrite;
        break;
    case rwRENDERSTATETEXTUREFILTER:
        v = g_States.filter;
        break;
    case rwRENDERSTATESRCBLEND:
        v = g_States.srcBlend;
        break;
    case rwRENDERSTATEDESTBLEND:
        v = g_States.destBlend;
        break;
    case rwRENDERSTATEVERTEXALPHAENABLE:
        v = g_States.vertexAlpha;
        break;
    case rwRENDERSTATEBORDERCOLOR:
        v = static_cast<RwInt32>(g_States.borderColour);
        break;
    case rwRENDERSTATEFOGENABLE:
        v = g_States.fog;
        break;
    case rwRENDERSTATEFOGCOLOR:
        v = static_cast<RwInt32>(g_States.fogColour);
        break;
    case rwRENDERSTATEFOGTYPE:
        v = g_States.fogType;
        break;
    case rwRENDERSTATEALPHAPRIMITIVEBUFFER:
        v = g_States.alphaPrimitiveBuffer;
        break;
    case rwRENDERSTATECULLMODE:
        v = g_States.cullMode;
        break;
    case rwRENDERSTATEALPHATESTFUNCTION:
        v = g_States.alphaTestFunction;
        break;
    case rwRENDERSTATEALPHATESTFUNCTIONREF:
        v = g_States.alphaTestRef;
        break;
    default:
        // Leaves before the copy below, so the caller's storage keeps its contents.
        return 0;
    }
    // Writes the full size of an RwInt32 even for on/off states, so a one-byte bool as destination
    // would be overrun.
    memcpy(value, &v, sizeof v);
    return 1;
}
