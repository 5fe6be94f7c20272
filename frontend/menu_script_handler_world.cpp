// The handler's texture dictionary slots and the backdrop world with its two
// lights, in which the menus' 3D models are drawn.
#include "frontend/menu_script_handler.h"

#include <initializer_list>

#include "platform/kit/kit.h"

#include "core/trace.h"
#include "assets/chunk_stream.h"
#include "assets/texture_stream.h"
#include "assets/world_stream.h"
#include "frontend/menu_services.h"
#include "frontend/menu_trace.h"

namespace
{

// Adds each light to the world or removes it (move is RpWorldAddLight or
// RpWorldRemoveLight); a null world or light is passed over.
void MoveLights(RpWorld* world, RpWorld* (*move)(RpWorld*, RpLight*), std::initializer_list<RpLight*> lights)
{
    // The world is null before Initialize has run and after LoadWorld has failed to read one, so
    // callers pass m_World without testing it first.
    if (!world)
    {
        return;
    }
    for (RpLight* light : lights)
    {
        if (light)
        {
            move(world, light);
        }
    }
}

// The dictionary file of each slot; "" for slots that are filled otherwise.
constexpr const char* kTexDictionaryFiles[MENU_TEX_SLOTS] = {
    "frontend/frontend.txd", "", "frontend/title.txd", "", "", "", "", "",
};

// Guards the array index: slot numbers reach the public methods unchecked, and 8 or -1 would fall
// outside m_TexDictionaries.
bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < MENU_TEX_SLOTS;
}

// A texture dictionary file read through the kit's file functions, or null.
RwTexDictionary* ReadTexDictionaryFile(const char* name)
{
    RwTexDictionary* dictionary = nullptr;
    if (RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, name))
    {
        // RwStreamFindChunk skips over other chunks and leaves the stream at the dictionary's
        // data, which is where RwTexDictionaryStreamRead has to begin.
        if (RwStreamFindChunk(stream, rwID_TEXDICTIONARY, nullptr, nullptr))
        {
            dictionary = RwTexDictionaryStreamRead(stream);
        }
        RwStreamClose(stream, nullptr);
    }
    // One message covers three failures: the file did not open, it held no dictionary chunk, or
    // the chunk could not be read.
    if (!dictionary)
    {
        Trace(0, TRACE_FRONTEND, "Failed to load texture dictionary %s\n", name);
    }
    return dictionary;
}

RwTexture* ListTexture(RwTexture* texture, void* /*data*/)
{
    Trace(0, TRACE_FRONTEND, "    %s\n", RwTextureGetName(texture));
    return texture;
}

// Callback for RwTexDictionaryForAllTextures; data points to the int32_t being counted up. It
// returns the texture because a null result would end the walk early, and the same holds for
// ListTexture.
RwTexture* CountTexture(RwTexture* texture, void* data)
{
    ++*static_cast<int32_t*>(data);
    return texture;
}

// Turns a light's frame by the two angles in degrees: about x, replacing,
// then about y, post-concatenated.
void TurnLightFrame(RwFrame* frame, float xAngle, float yAngle)
{
    const RwV3d xAxis = {1.0f, 0.0f, 0.0f};
    const RwV3d yAxis = {0.0f, 1.0f, 0.0f};
    // Replacing discards the frame's earlier rotation, so repeated calls do not add up: 150
    // degrees followed by a call with 90 gives 90, not 240. The turn about y has to come second,
    // since a replace there would throw the x turn away.
    RwFrameRotate(frame, &xAxis, xAngle, rwCOMBINEREPLACE);
    RwFrameRotate(frame, &yAxis, yAngle, rwCOMBINEPOSTCONCAT);
}

// Destroys a light together with its frame and nulls the caller's pointer, so a second call does
// nothing. The light must be out of its world by then, which DestroyBackdropWorld ensures by
// calling DestroyWorld first.
void DestroyLight(RpLight** light)
{
    if (!*light)
    {
        return;
    }
    // RpLightDestroy leaves the frame alone, so it is destroyed here, after being detached so that
    // the light never refers to a dead frame. The ambient light is given no frame in Initialize
    // and skips this step.
    if (RwFrame* frame = RpLightGetFrame(*light))
    {
        RpLightSetFrame(*light, nullptr);
        RwFrameDestroy(frame);
    }
    RpLightDestroy(*light);
    *light = nullptr;
}

} // namespace

void CMenuScriptHandler::SetFrontendImagePath()
{
    // The path is put in front of the image name as it stands, hence the closing separator. It is
    // an engine-wide setting that stays in force until the next RwImageSetPath.
    RwImageSetPath("FRONTEND\\");
}

bool CMenuScriptHandler::Initialize(RwCamera* camera)
{
    if (camera)
    {
        m_Camera = camera;
    }
    // The world and lights are built once; later calls only take a new camera and set up the view
    // again. DestroyBackdropWorld clears the flag, so the next Initialize builds them anew.
    if (!m_BackdropWorldMade)
    {
        m_BackdropWorldMade = true;
        const RwV3d low = {-10.0f, -10.0f, -10.0f};
        const RwV3d high = {10.0f, 10.0f, 10.0f};
        // The box starts as the single point low and grows to take in high, giving a cube 20 units
        // wide centred on the origin.
        RwBBoxInitialize(&m_WorldBox, &low);
        RwBBoxAddPoint(&m_WorldBox, &high);
        m_World = RpWorldCreate(&m_WorldBox);

        m_AmbientLight = RpLightCreate(rpLIGHTAMBIENT);
        if (m_AmbientLight)
        {
            // A black ambient light adds nothing to the models until SetAmbientColor gives it a
            // colour.
            const RwRGBAReal black = {0.0f, 0.0f, 0.0f, 1.0f};
            RpLightSetColor(m_AmbientLight, &black);
            if (m_World)
            {
                RpWorldAddLight(m_World, m_AmbientLight);
            }
        }
        m_DirectionalLight = RpLightCreate(rpLIGHTDIRECTIONAL);
        if (m_DirectionalLight)
        {
            if (RwFrame* frame = RwFrameCreate())
            {
                // Uses the stored angles, so a SetLightAngles call made before the light existed
                // takes effect here.
                TurnLightFrame(frame, m_LightAngleX, m_LightAngleY);
                RpLightSetFrame(m_DirectionalLight, frame);
            }
            const RwRGBAReal white = {1.0f, 1.0f, 1.0f, 1.0f};
            RpLightSetColor(m_DirectionalLight, &white);
            if (m_World)
            {
                RpWorldAddLight(m_World, m_DirectionalLight);
            }
        }
    }
    if (m_World && m_Camera)
    {
        RpWorldAddCamera(m_World, m_Camera);
    }
    m_WorldOrigin = {0.0f, 0.0f, 0.0f};
    const RwV3d eye = {0.0f, 0.0f, 10.0f};
    GetMenuServices().LookAt(eye, m_WorldOrigin);
    if (m_Camera)
    {
        RwCameraSetNearClipPlane(m_Camera, 0.25f);
        RwCameraSetFarClipPlane(m_Camera, 200.0f);
    }
    return true;
}

void CMenuScriptHandler::DestroyWorld()
{
    if (!m_World)
    {
        return;
    }
    // Lights and camera are unlinked while the world still exists, because they outlive it:
    // LoadWorld puts the same objects into the next world. Destroying the world first would leave
    // them tied to freed memory.
    RemoveLights();
    if (m_Camera)
    {
        RpWorldRemoveCamera(m_World, m_Camera);
    }
    RpWorldDestroy(m_World);
    m_World = nullptr;
}

// Full teardown, where DestroyWorld alone keeps the lights for reuse. The camera is only taken out
// of the world, not destroyed, and m_Camera keeps pointing to it.
void CMenuScriptHandler::DestroyBackdropWorld()
{
    DestroyWorld();
    DestroyLight(&m_AmbientLight);
    DestroyLight(&m_DirectionalLight);
    m_BackdropWorldMade = false;
}

void CMenuScriptHandler::LoadWorld(const char* fileName)
{
    // The old world goes before the file is opened, so a failed read does not bring it back. The
    // lights survive a failure, and the colour and angle setters still work on them.
    DestroyWorld();
    RpWorld* world = nullptr;
    if (RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, fileName ? fileName : ""))
    {
        if (RwStreamFindChunk(stream, rwID_WORLD, nullptr, nullptr))
        {
            world = RpWorldStreamRead(stream);
        }
        RwStreamClose(stream, nullptr);
    }
    if (!world)
    {
        Trace(0, TRACE_FRONTEND, "LoadWorld: no world read from %s\n", fileName ? fileName : "");
        return;
    }
    m_World = world;
    AddLights();
    if (m_Camera)
    {
        RpWorldAddCamera(m_World, m_Camera);
    }
    if (const RwV3d* origin = RpWorldGetOrigin(m_World))
    {
        m_WorldOrigin = *origin;
    }
    // The eye stands one unit higher than in ResetWorldCamera, looking slightly down: for an
    // origin of (5, 0, -3) it is at (5, 1, 7), while ResetWorldCamera puts it at (5, 0, 7).
    const RwV3d eye = {m_WorldOrigin.x, m_WorldOrigin.y + 1.0f, m_WorldOrigin.z + 10.0f};
    GetMenuServices().LookAt(eye, m_WorldOrigin);
}

void CMenuScriptHandler::ResetWorldCamera()
{
    const RwV3d eye = {m_WorldOrigin.x, m_WorldOrigin.y, m_WorldOrigin.z + 10.0f};
    CMenuServices& services = GetMenuServices();
    services.LookAt(eye, m_WorldOrigin);
    services.SetFOV(0.8f);
    if (m_Camera)
    {
        RwCameraSetNearClipPlane(m_Camera, 0.25f);
        RwCameraSetFarClipPlane(m_Camera, 200.0f);
    }
}

void CMenuScriptHandler::SetAmbientColor(float r, float g, float b, float a)
{
    if (m_AmbientLight)
    {
        const RwRGBAReal colour = {r, g, b, a};
        RpLightSetColor(m_AmbientLight, &colour);
    }
}

void CMenuScriptHandler::SetDirectionalColor(float r, float g, float b, float a)
{
    if (m_DirectionalLight)
    {
        const RwRGBAReal colour = {r, g, b, a};
        RpLightSetColor(m_DirectionalLight, &colour);
    }
}

// The angles are stored even when there is no light or frame to turn, so that Initialize can apply
// them later.
void CMenuScriptHandler::SetLightAngles(float xAngle, float yAngle, float /*unused*/)
{
    m_LightAngleX = xAngle;
    m_LightAngleY = yAngle;
    if (m_DirectionalLight)
    {
        if (RwFrame* frame = RpLightGetFrame(m_DirectionalLight))
        {
            TurnLightFrame(frame, xAngle, yAngle);
        }
    }
}

void CMenuScriptHandler::AddLights()
{
    MoveLights(m_World, RpWorldAddLight, {m_AmbientLight, m_DirectionalLight});
}

void CMenuScriptHandler::RemoveLights()
{
    MoveLights(m_World, RpWorldRemoveLight, {m_AmbientLight, m_DirectionalLight});
}

// The ambient light stays in place. The given light is not remembered, so RestoreDirectionalLight
// must be handed the same pointer to take it out again. With a null light the world is left
// without a directional light until then.
void CMenuScriptHandler::ReplaceDirectionalLight(RpLight* light)
{
    MoveLights(m_World, RpWorldRemoveLight, {m_DirectionalLight});
    MoveLights(m_World, RpWorldAddLight, {light});
}

void CMenuScriptHandler::RestoreDirectionalLight(RpLight* light)
{
    MoveLights(m_World, RpWorldRemoveLight, {light});
    MoveLights(m_World, RpWorldAddLight, {m_DirectionalLight});
}

void CMenuScriptHandler::SetTexDictionary(int32_t slot, RwTexDictionary* dictionary)
{
    // Storing the dictionary the slot already holds must do nothing; otherwise it would be
    // destroyed and the slot would keep a dangling pointer.
    if (IsSlot(slot) && m_TexDictionaries[slot] != dictionary)
    {
        DestroyTexDictionary(slot);
        m_TexDictionaries[slot] = dictionary;
    }
}

void CMenuScriptHandler::LoadTexDictionary(int32_t slot, bool fromFile)
{
    if (!IsSlot(slot))
    {
        return;
    }
    if (fromFile)
    {
        // The new dictionary is read before the old one is destroyed, so a failed read leaves the
        // slot and the engine's current dictionary as they were.
        if (RwTexDictionary* dictionary = ReadTexDictionaryFile(kTexDictionaryFiles[slot]))
        {
            DestroyTexDictionary(slot);
            m_TexDictionaries[slot] = dictionary;
            RwTexDictionarySetCurrent(dictionary);
        }
        return;
    }
    // An empty dictionary needs no file, so the old one goes first. Only the engine's current
    // dictionary changes here; m_CurrentTexSlot is moved by UseTexDictionary.
    DestroyTexDictionary(slot);
    m_TexDictionaries[slot] = RwTexDictionaryCreate();
    RwTexDictionarySetCurrent(m_TexDictionaries[slot]);
    SetFrontendImagePath();
    Trace(-1, TRACE_FRONTEND, "Created frontend texture dictionary\n");
}

void CMenuScriptHandler::UseTexDictionary(int32_t slot, bool list)
{
    if (!IsSlot(slot))
    {
        return;
    }
    // An empty slot is still selected, but the engine's current dictionary then stays as it was,
    // and GetCurrentTexDictionary falls back to that one.
    m_CurrentTexSlot = slot;
    RwTexDictionary* dictionary = m_TexDictionaries[slot];
    if (dictionary)
    {
        RwTexDictionarySetCurrent(dictionary);
    }
    if (list && dictionary)
    {
        int32_t count = 0;
        RwTexDictionaryForAllTextures(dictionary, CountTexture, &count);
        Trace(0, TRACE_FRONTEND, "Files in Tex Dictionary = %d\n", count);
        RwTexDictionaryForAllTextures(dictionary, ListTexture, nullptr);
    }
}

void CMenuScriptHandler::DestroyTexDictionary(int32_t slot)
{
    if (IsSlot(slot) && m_TexDictionaries[slot])
    {
        RwTexDictionaryDestroy(m_TexDictionaries[slot]);
        m_TexDictionaries[slot] = nullptr;
    }
}

void CMenuScriptHandler::ReleaseTexDictionary(int32_t slot)
{
    if (IsSlot(slot))
    {
        m_TexDictionaries[slot] = nullptr;
    }
}

RwTexDictionary* CMenuScriptHandler::GetTexDictionary(int32_t slot) const
{
    return IsSlot(slot) ? m_TexDictionaries[slot] : nullptr;
}

RwTexDictionary* CMenuScriptHandler::GetCurrentTexDictionary() const
{
    // Indexes without a check and so relies on m_CurrentTexSlot staying within 0..7;
    // UseTexDictionary tests the number before storing it.
    RwTexDictionary* dictionary = m_TexDictionaries[m_CurrentTexSlot];
    return dictionary ? dictionary : RwTexDictionaryGetCurrent();
}

void CMenuScriptHandler::ReloadResources(bool skipObjects)
{
    m_CurrentTexSlot = 0;
    RwTexDictionary* previous = nullptr;
    if (m_TexDictionaries[0])
    {
        // Slot 0 is current only while the pages and dialogs acquire their resources. The engine's
        // previous dictionary is put back at the end, though m_CurrentTexSlot stays 0.
        previous = RwTexDictionaryGetCurrent();
        RwTexDictionarySetCurrent(m_TexDictionaries[0]);
    }
    SetFrontendImagePath();
    if (!skipObjects)
    {
        for (CMenuPage* page : m_Pages)
        {
            page->AllocateResources();
        }
        for (CMenuDialog* dialog : m_Dialogs)
        {
            dialog->AllocateResources();
        }
    }
    if (m_TexDictionaries[0])
    {
        RwTexDictionarySetCurrent(previous);
    }
}
