/*
 * Points the game camera at a named view of the loaded script and draws the court with its net.
 * Views whose framing depends on the director are placed from fixed numbers here; the others go
 * through the camera's own view change. PrepareNet has to come before DrawArenaFrame, which
 * updates and renders the net it is given.
 */
#include "tools/arena/arena_view.h"

#include <algorithm>

#include "platform/kit/kit.h"

#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "camera/camera.h"
#include "camera/camera_block.h"
#include "court/court.h"
#include "match/net.h"

namespace arena
{
namespace
{
// The broadcast camera's answer with the players at the centre: height,
// distance behind the +z end, field of view, and the point it looks
// toward.
constexpr RwV3d BROADCAST_POSITION = {0.0f, 12.6177f, 36.717f};
constexpr RwV3d BROADCAST_TOWARD = {0.0f, -13.417135f, -37.402320f};
constexpr float BROADCAST_FOV = 0.19377f;
// The practice camera looks from the same place toward this point.
constexpr RwV3d PRACTICE_TOWARD = {0.0f, -14.5524f, -48.200520f};
constexpr float FOLLOW_FOV_LOW = 0.254f;
constexpr float FOLLOW_FOV_HIGH = 0.394f;

// The camera takes a direction, so the start is subtracted from the target: the broadcast pair
// gives about (0, -26.03, -74.12), down and toward -z.
void LookFromTo(const RwV3d& from, const RwV3d& to)
{
    const RwV3d along = {to.x - from.x, to.y - from.y, to.z - from.z};
    gc_Camera.SetFrameLookAlong(&from, &along, 0);
}
} // namespace

bool AimAtView(const char* name)
{
    const CCameraBlock* view = gc_Camera.FindView(name);
    if (!view)
        return false;
    switch (view->m_PositionSource)
    {
    case CAMSRC_DEFAULT1:
        LookFromTo(BROADCAST_POSITION, BROADCAST_TOWARD);
        gc_Camera.SetFOV(BROADCAST_FOV, 0);
        return true;
    case CAMSRC_DEFAULTPRAC:
        LookFromTo(BROADCAST_POSITION, PRACTICE_TOWARD);
        // A view without a positive field of view falls back to the broadcast one.
        gc_Camera.SetFOV(view->m_FOVFrom > 0.0f ? view->m_FOVFrom : BROADCAST_FOV, 0);
        return true;
    case CAMSRC_DEFAULT3:
        LookFromTo(view->m_Position, view->m_Destination);
        // A field of view of 0.5 becomes 0.394, and 0.1 becomes 0.254.
        gc_Camera.SetFOV(std::clamp(view->m_FOVFrom, FOLLOW_FOV_LOW, FOLLOW_FOV_HIGH), 0);
        return true;
    default:
        break;
    }
    gc_Camera.ChangeView(name, false, false, false);
    // A step of zero time applies the new view without moving it on.
    gc_Camera.Process(0.0f);
    return true;
}

const char* StartView()
{
    return gc_Court.m_StartCamera;
}

bool PrepareNet(CNet* net, bool singles)
{
    // Set before LoadTextures, which takes its pictures from this path.
    SetImagePath("TEXTURES");
    net->LoadTextures(0.0f, 0.0f, 0.0f);
    net->SetDoubles(!singles);
    const RwV3d centre = gc_Court.GetCourtCentre();
    net->SetPosition(centre.x, centre.y, centre.z);
    net->LoadPosts();
    return gc_Clumps.FindClump("NETPOSTS.DFF") != nullptr;
}

void DrawArenaFrame(CNet* net)
{
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    gc_Court.SetCamera(camera);
    RwCameraClear(camera, &gc_Court.m_Backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    gc_Camera.BeginUpdate(false);
    gc_Court.Render(0, 0);
    // A fixed step, so the net advances by frames drawn, not by elapsed time.
    net->Update(1.0f / 60.0f);
    net->Render();
    gc_Court.RenderLensFlares();
    gc_Camera.EndUpdate();
}

} // namespace arena
