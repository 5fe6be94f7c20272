// The court's light modes, the camera lights, the cloud layer and its shade,
// and the pre-lighting of the court models and the world.
#include "court/court.h"

#include <algorithm>
#include <cmath>

#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "camera/camera.h"
#include "match/ball.h"
#include "match/game_state.h"

namespace
{

constexpr int32_t GAME_CAMERA = 0;
// The cloud layer starts again once it has passed the band and this
// margin (metres).
constexpr float CLOUD_PASSED = 65.5f;
// The band's leading edge lies this far behind the cloud model's position.
constexpr float CLOUD_LEAD = 44.0f;
// Where the cloud step measures the shade that dims the lights.
constexpr float SHADE_PROBE_Z = -10.0f;
// Full shade takes this share of the lights' colour.
constexpr float SHADE_DIMMING = 0.3f;
// Pre-lighting: full brightness within NEAR metres of a model's origin (x
// counting 2.2 times), FLOOR from FAR on, a straight ramp between.
constexpr float PRELIGHT_NEAR = 5.0f;
constexpr float PRELIGHT_FAR = 20.0f;
constexpr float PRELIGHT_X_WEIGHT = 2.2f;
constexpr int32_t PRELIGHT_FULL = 255;
constexpr int32_t PRELIGHT_FLOOR = 140;
// The world outside the doubles court keeps half its brightness.
constexpr float DOUBLES_HALF_WIDTH = 5.5325f;
constexpr float DOUBLES_HALF_LENGTH = 11.98f;

// Alpha is scaled along with red, green and blue. The result is a new value, so the stored base
// colour stays unchanged and can be scaled again from full strength.
RwRGBAReal Scaled(const float colour[4], float k)
{
    return {colour[0] * k, colour[1] * k, colour[2] * k, colour[3] * k};
}

} // namespace

// Does nothing while the world or the light is missing, so callers may pass a light that was not
// created.
void CCourt::AddToWorld(RpLight* light)
{
    if (m_World && light)
        RpWorldAddLight(m_World, light);
}

void CCourt::RemoveFromWorld(RpLight* light)
{
    if (m_World && light)
        RpWorldRemoveLight(m_World, light);
}

// Adds the ambient light and the declared lights, leaving out empty slots and spot lights.
// RemoveDeclaredLights must use the same test, so that exactly the lights added here are taken out
// again.
void CCourt::AddDeclaredLights()
{
    AddToWorld(m_AmbientLight);
    for (int32_t i = 0; i < m_NumLights; ++i)
    {
        if (m_Lights[i] && RpLightGetType(m_Lights[i]) != rpLIGHTSPOT)
            AddToWorld(m_Lights[i]);
    }
}

void CCourt::RemoveDeclaredLights()
{
    RemoveFromWorld(m_AmbientLight);
    for (int32_t i = 0; i < m_NumLights; ++i)
    {
        if (m_Lights[i] && RpLightGetType(m_Lights[i]) != rpLIGHTSPOT)
            RemoveFromWorld(m_Lights[i]);
    }
}

// Returning early in court mode keeps the same lights from being added to the world twice. Coming
// from camera mode, the camera pair is taken out first, so the two sets do not light the scene
// together.
void CCourt::AddCourtLights()
{
    if (m_LightMode == COURT_LIGHTS_COURT)
        return;
    if (m_LightMode == COURT_LIGHTS_CAMERA)
    {
        RemoveFromWorld(m_CameraDirectLight);
        RemoveFromWorld(m_CameraAmbientLight);
    }
    AddDeclaredLights();
    m_LightMode = COURT_LIGHTS_COURT;
}

// Takes out whichever set m_LightMode says is in the world. The mode therefore has to be kept in
// step with each add, as AddCourtLights and SetCameraLights do by setting it last.
void CCourt::RemoveCourtLights()
{
    if (m_LightMode == COURT_LIGHTS_COURT)
    {
        RemoveDeclaredLights();
        m_LightMode = COURT_LIGHTS_NONE;
    }
    else if (m_LightMode == COURT_LIGHTS_CAMERA)
    {
        RemoveFromWorld(m_CameraDirectLight);
        RemoveFromWorld(m_CameraAmbientLight);
    }
}

// Builds the pair that SetCameraLights puts in the world; nothing is added to the world here. A
// light that already exists is kept, so repeated calls create no duplicates.
void CCourt::CreateCameraLights()
{
    // The member is set only once the light has its frame, because SetCameraLights aims the light
    // through that frame. If the frame cannot be made, the light is destroyed and the member stays
    // null.
    if (!m_CameraDirectLight)
    {
        RpLight* light = RpLightCreate(rpLIGHTDIRECTIONAL);
        RwFrame* frame = light ? RwFrameCreate() : nullptr;
        if (frame)
        {
            RpLightSetFrame(light, frame);
            const RwRGBAReal colour = {m_BallColour[0], m_BallColour[1], m_BallColour[2], m_BallColour[3]};
            RpLightSetColor(light, &colour);
            m_CameraDirectLight = light;
        }
        else if (light)
        {
            RpLightDestroy(light);
        }
    }
    if (!m_CameraAmbientLight)
        m_CameraAmbientLight = RpLightCreate(rpLIGHTAMBIENT);
    // The ambient light needs no frame. It gets half the ball colour, so a channel of 0.8 becomes
    // 0.4, with alpha fixed at 1.
    if (m_CameraAmbientLight)
    {
        const RwRGBAReal half = {m_BallColour[0] * 0.5f, m_BallColour[1] * 0.5f, m_BallColour[2] * 0.5f,
                                 1.0f};
        RpLightSetColor(m_CameraAmbientLight, &half);
    }
}

// Swaps the declared lights for the camera pair and aims the directional one at the ball from near
// the camera. CreateCameraLights has to come first: without the directional light this stops once
// the previous lights are out.
void CCourt::SetCameraLights()
{
    RemoveCourtLights();
    if (!m_CameraDirectLight)
        return;
    RwFrame* cameraFrame = gc_Camera.GetFrame(GAME_CAMERA);
    const CBall* ball = gc_GameState.GetBall();
    if (cameraFrame && ball)
    {
        const RwMatrix* camera = RwFrameGetMatrix(cameraFrame);
        const RwV3d& b = ball->m_Position;
        // Despite its name, this vector runs from the camera to the ball, which is why it is
        // subtracted below to move back towards the camera.
        RwV3d toCamera = {b.x - camera->pos.x, b.y - camera->pos.y, b.z - camera->pos.z};
        const float length = RwV3dLength(&toCamera);
        // With the camera exactly on the ball there is no direction to divide by, so the light
        // keeps its last aim.
        if (length > 0.0f)
        {
            // The light stands two units from the ball towards the camera, then one unit along the
            // camera's right and one along its up. With the ball at the origin, the camera at z
            // -10, right (1,0,0) and up (0,1,0), k is 0.2, the light is at (1,1,-2) and it looks
            // along (-1,-1,2).
            const float k = 2.0f / length;
            const RwV3d light = {b.x + camera->right.x + camera->up.x - toCamera.x * k,
                                 b.y + camera->right.y + camera->up.y - toCamera.y * k,
                                 b.z + camera->right.z + camera->up.z - toCamera.z * k};
            FrameLookAlong(RpLightGetFrame(m_CameraDirectLight), light,
                           {b.x - light.x, b.y - light.y, b.z - light.z});
        }
    }
    AddToWorld(m_CameraDirectLight);
    AddToWorld(m_CameraAmbientLight);
    m_LightMode = COURT_LIGHTS_CAMERA;
}

// The light must not be null. It leaves its world before it is destroyed, and its frame is fetched
// before being detached, since RpLightDestroy does not free the frame and the pointer would
// otherwise be lost.
void CCourt::DestroyLight(RpLight* light)
{
    if (RpWorld* world = RpLightGetWorld(light))
        RpWorldRemoveLight(world, light);
    RwFrame* frame = RpLightGetFrame(light);
    RpLightSetFrame(light, nullptr);
    if (frame)
        RwFrameDestroy(frame);
    RpLightDestroy(light);
}

void CCourt::DestroyCameraLights()
{
    if (m_CameraDirectLight)
        DestroyLight(m_CameraDirectLight);
    if (m_CameraAmbientLight)
        DestroyLight(m_CameraAmbientLight);
    // Clearing both pointers lets CreateCameraLights build the pair again and makes a second call
    // here harmless.
    m_CameraDirectLight = nullptr;
    m_CameraAmbientLight = nullptr;
}

// Returns how deep z lies in the cloud's shade, 0 for none to 1 for full. With apply set it also
// dims the declared lights to match; without it nothing is changed, so any z can be queried.
float CCourt::GetShadeFactor(float z, uint8_t apply)
{
    float shade = 0.0f;
    if (m_CloudSpeed != 0.0f)
    {
        // Going down in z, the edges are a, b, c and d: shade rises from a to b, is full from b to
        // c and falls off from c to d. With the cloud at 50, a near edge of 4, a band of 10 and a
        // far edge of 5, they are 6, 2, -8 and -13, so z 4 gives 0.5.
        const float a = m_CloudPosition - CLOUD_LEAD;
        const float b = a - m_ShadeNearEdge;
        const float c = b - m_ShadeBand;
        const float d = c - m_ShadeFarEdge;
        // An edge of zero width is never divided by, because its range is then empty and its
        // branch cannot be taken.
        if (c <= z && z <= b)
            shade = 1.0f;
        else if (b < z && z <= a)
            shade = (a - z) / m_ShadeNearEdge;
        else if (d <= z && z < c)
            shade = 1.0f - (c - z) / m_ShadeFarEdge;
        shade = std::clamp(shade, 0.0f, 1.0f);
    }
    // The lights are recoloured only when the shade differs from the one last applied. Each time
    // they start from the stored colours, so dimming does not build up: shade 0.5 gives a factor
    // of 0.85, full shade 0.7, and shade 0 restores the colours.
    if (apply && shade != m_LastShade)
    {
        m_LastShade = shade;
        const float k = 1.0f - SHADE_DIMMING * shade;
        if (m_AmbientLight)
        {
            const RwRGBAReal colour = Scaled(m_AmbientColour, k);
            RpLightSetColor(m_AmbientLight, &colour);
        }
        for (int32_t i = 0; i < m_NumLights; ++i)
        {
            if (!m_Lights[i])
                continue;
            const RwRGBAReal colour = Scaled(m_LightColours[i], k);
            RpLightSetColor(m_Lights[i], &colour);
        }
    }
    return shade;
}

// Moves the cloud by one step per call, so its speed is in distance per call, not per second.
// Without the cloud model neither the position nor the lights change.
void CCourt::AnimateClouds()
{
    RpClump* clouds = gc_Clumps.FindClump("CLOUDSV.DFF");
    if (!clouds)
        return;
    m_CloudPosition += m_CloudSpeed;
    ClumpSetPosition(clouds, 0.0f, 0.0f, m_CloudPosition);
    // At this limit the shade's trailing edge is already beyond z 21.5, which is 65.5 less the
    // lead of 44, so the jump back to the start happens with the shade well past the court's end.
    if (m_ShadeNearEdge + m_ShadeBand + m_ShadeFarEdge + CLOUD_PASSED < m_CloudPosition)
    {
        m_CloudPosition = COURT_CLOUD_START;
        ClumpSetPosition(clouds, 0.0f, 0.0f, m_CloudPosition);
    }
    GetShadeFactor(SHADE_PROBE_Z, 1);
}

// Callback for RpClumpForAllAtomics. It returns the atomic even when there is nothing to light,
// because a null return would end the walk over the clump.
RpAtomic* CCourt::PrelightModelAtomic(RpAtomic* atomic, void* /*data*/)
{
    RpGeometry* geometry = RpAtomicGetGeometry(atomic);
    RpMorphTarget* target = geometry ? RpGeometryGetMorphTarget(geometry, 0) : nullptr;
    RwRGBA* colours = geometry ? RpGeometryGetPreLightColors(geometry) : nullptr;
    RwV3d* positions = target ? RpMorphTargetGetVertices(target) : nullptr;
    const int32_t count = geometry ? RpGeometryGetNumVertices(geometry) : 0;
    // The lock is tried last, so the other early exits leave no geometry locked.
    if (!colours || !positions || count <= 0 ||
        !RpGeometryLock(geometry, rpGEOMETRYLOCKPRELIGHT | rpGEOMETRYLOCKVERTICES))
        return atomic;
    // The hue of the first vertex, its brightest channel made 1.
    const RwRGBA first = colours[0];
    const int32_t brightest = std::max({first.red, first.green, first.blue});
    // A first vertex of (200, 100, 50) gives the hue (1, 0.5, 0.25). A black one gives zero in
    // each channel, which avoids dividing by zero and turns the whole geometry black.
    const float hue[3] = {brightest ? static_cast<float>(first.red) / static_cast<float>(brightest) : 0.0f,
                          brightest ? static_cast<float>(first.green) / static_cast<float>(brightest) : 0.0f,
                          brightest ? static_cast<float>(first.blue) / static_cast<float>(brightest) : 0.0f};
    for (int32_t i = 0; i < count; ++i)
    {
        const RwV3d& p = positions[i];
        const float x = PRELIGHT_X_WEIGHT * p.x;
        const float l = std::sqrt(x * x + p.y * p.y + p.z * p.z);
        int32_t intensity = PRELIGHT_FLOOR;
        // At a weighted distance of 12.5 the ramp is half way: half of 115 is cut to 57, giving
        // 197. With the hue above the vertex becomes (197, 98, 49). Its alpha is left alone.
        if (l <= PRELIGHT_NEAR)
            intensity = PRELIGHT_FULL;
        else if (l < PRELIGHT_FAR)
            intensity = static_cast<int32_t>((1.0f - (l - PRELIGHT_NEAR) / (PRELIGHT_FAR - PRELIGHT_NEAR)) *
                                             (PRELIGHT_FULL - PRELIGHT_FLOOR)) +
                        PRELIGHT_FLOOR;
        intensity = std::clamp(intensity, PRELIGHT_FLOOR, PRELIGHT_FULL);
        const float level = static_cast<float>(intensity);
        colours[i].red = static_cast<RwUInt8>(level * hue[0]);
        colours[i].green = static_cast<RwUInt8>(level * hue[1]);
        colours[i].blue = static_cast<RwUInt8>(level * hue[2]);
    }
    RpGeometryUnlock(geometry);
    return atomic;
}

// Halves the colour of vertices outside the doubles court, with those exactly on the boundary
// kept. The halving works on the current values, so a second pass over the same world would darken
// it again: 200, then 100, then 50.
RpWorldSector* CCourt::DarkenWorldSector(RpWorldSector* sector, void* /*data*/)
{
    if (!sector->preLitLum || !sector->vertices)
        return sector;
    for (int32_t i = 0; i < sector->numVertices; ++i)
    {
        const RwV3d& p = sector->vertices[i];
        if (std::fabs(p.x) <= DOUBLES_HALF_WIDTH && std::fabs(p.z) <= DOUBLES_HALF_LENGTH)
            continue;
        RwRGBA& colour = sector->preLitLum[i];
        colour.red = static_cast<RwUInt8>(colour.red / 2);
        colour.green = static_cast<RwUInt8>(colour.green / 2);
        colour.blue = static_cast<RwUInt8>(colour.blue / 2);
    }
    return sector;
}

// Model colours are rebuilt from distance, but the world's are halved on each call, so run this
// once per loaded world. The world is changed only if its lock succeeds.
void CCourt::PrelightArena()
{
    for (int32_t i = m_NumModels - 1; i >= 0; --i)
    {
        if (m_Models[i])
            RpClumpForAllAtomics(m_Models[i], PrelightModelAtomic, nullptr);
    }
    if (m_World && RpWorldLock(m_World))
    {
        RpWorldForAllWorldSectors(m_World, DarkenWorldSector, nullptr);
        RpWorldUnlock(m_World);
    }
}
