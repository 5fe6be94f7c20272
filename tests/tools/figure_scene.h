// A small headless stage for the figure tests: the kit on the GL device with
// every plug-in the game attaches, a camera with a depth buffer in a world lit
// by an ambient light and a sun, and the means to pose a skinned figure clump
// through its own animation hierarchy and save the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "assets/stream_plugins.h"
#include "platform/kit/kit.h"
#include "platform/kit/rw_gl_device.h"
#include "tools/datamake/canvas.h"
#include "tools/figure/figure_mesh.h"
#include "tools/figure/player_look.h"
#include "tools/figure/skeleton.h"
#include "tools/figure/texture_painter.h"

namespace figuretest
{

struct Pixel
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// Owns the device, the engine session and the objects of the stage. Start must succeed first; then
// each picture takes LookAt, Clear, Render and Picture in that order. Clumps and textures made by
// a test must be destroyed before the scene, whose destructor shuts the engine down.
class FigureScene
{
public:
    // A picture of width x height; the sky colour clears it.
    bool Start(int width, int height)
    {
        m_Width = width;
        m_Height = height;
        m_Device = kit::CreateGlDevice();
        // The device has to be in place before the engine is initialised on it.
        if (!kit::SetDevice(m_Device.get()) || !RwEngineInit(nullptr, 0, 0))
            return false;
        // Plug-ins can only be attached between RwEngineInit and RwEngineOpen. The chain stops at
        // the first failure.
        if (!RpWorldPluginAttach() || !RpSkinPluginAttach() || !RpSplinePluginAttach() ||
            !RpCollisionPluginAttach() || !RpMatFXPluginAttach() || !RpHAnimPluginAttach() ||
            !RpLODAtomicPluginAttach() || !AttachStreamPlugins() || !RwEngineOpen(nullptr) ||
            !RwEngineStart())
            return false;
        // Tells the destructor that there is a running engine to stop and close.
        m_Started = true;
        m_Raster = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
        m_ZRaster = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
        m_Frame = RwFrameCreate();
        m_Camera = RwCameraCreate();
        if (!m_Raster || !m_ZRaster || !m_Frame || !m_Camera)
            return false;
        RwCameraSetRaster(m_Camera, m_Raster);
        RwCameraSetZRaster(m_Camera, m_ZRaster);
        RwCameraSetFrame(m_Camera, m_Frame);
        RwCameraSetNearClipPlane(m_Camera, 0.1f);
        RwCameraSetFarClipPlane(m_Camera, 100.0f);
        // RwBBox takes its upper corner first, then its lower one.
        RwBBox box{{50, 50, 50}, {-50, -50, -50}};
        m_World = RpWorldCreate(&box);
        RpWorldAddCamera(m_World, m_Camera);
        m_Ambient = RpLightCreate(rpLIGHTAMBIENT);
        const RwRGBAReal ambient{0.45f, 0.45f, 0.48f, 1.0f};
        RpLightSetColor(m_Ambient, &ambient);
        m_Sun = RpLightCreate(rpLIGHTDIRECTIONAL);
        const RwRGBAReal sun{0.75f, 0.72f, 0.66f, 1.0f};
        RpLightSetColor(m_Sun, &sun);
        m_SunFrame = RwFrameCreate();
        // The sun shines down and away from a camera in front of the figure.
        const RwV3d xAxis{1, 0, 0}, yAxis{0, 1, 0};
        // A directional light shines along its frame's at axis. Tilting by 50 degrees about x
        // turns (0, 0, 1) into (0, -0.77, 0.64), and the 150 degrees about y then give about
        // (0.32, -0.77, -0.56). The order matters: turning about y first would leave the light
        // pointing upwards.
        RwFrameRotate(m_SunFrame, &xAxis, 50.0f, rwCOMBINEREPLACE);
        RwFrameRotate(m_SunFrame, &yAxis, 150.0f, rwCOMBINEPOSTCONCAT);
        RpLightSetFrame(m_Sun, m_SunFrame);
        RpWorldAddLight(m_World, m_Ambient);
        RpWorldAddLight(m_World, m_Sun);
        return true;
    }

    // Takes the stage down from the users to what they use: the world lets go of lights and
    // camera, then lights and camera go before their frames and rasters, and the engine last. The
    // null tests let it run after a Start that gave up halfway.
    ~FigureScene()
    {
        if (m_World)
        {
            RpWorldRemoveLight(m_World, m_Sun);
            RpWorldRemoveLight(m_World, m_Ambient);
            RpWorldRemoveCamera(m_World, m_Camera);
            RpWorldDestroy(m_World);
        }
        if (m_Sun)
            RpLightDestroy(m_Sun);
        if (m_SunFrame)
            RwFrameDestroy(m_SunFrame);
        if (m_Ambient)
            RpLightDestroy(m_Ambient);
        if (m_Camera)
            RwCameraDestroy(m_Camera);
        if (m_Frame)
            RwFrameDestroy(m_Frame);
        if (m_ZRaster)
            RwRasterDestroy(m_ZRaster);
        if (m_Raster)
            RwRasterDestroy(m_Raster);
        if (m_Started)
        {
            RwEngineStop();
            RwEngineClose();
        }
        RwEngineTerminate();
        // The body runs before the members are destroyed, so the kit lets go of the device while
        // m_Device still holds it.
        kit::SetDevice(nullptr);
    }

    // The camera at eye looking at target, with a view window of halfWidth
    // (height in proportion) at unit distance.
    void LookAt(RwV3d eye, RwV3d target, float halfWidth)
    {
        // Builds a right-handed set of axes. From (0, 1.1, 4) towards (0, 0.95, 0), at is about
        // (0, -0.04, -1) and right comes out as (-1, 0, 0). The eye must differ from the target
        // and must not lie straight above or below it, or a vector of length zero would be
        // normalised.
        RwV3d at{target.x - eye.x, target.y - eye.y, target.z - eye.z};
        RwV3dNormalize(&at, &at);
        RwV3d up{0, 1, 0};
        RwV3d right;
        RwV3dCrossProduct(&right, &up, &at);
        RwV3dNormalize(&right, &right);
        // The world's up is only a starting guess; this one is square to the tilted view
        // direction.
        RwV3dCrossProduct(&up, &at, &right);
        RwMatrix* m = RwFrameGetMatrix(m_Frame);
        m->right = right;
        m->up = up;
        m->at = at;
        m->pos = eye;
        // The axes were written directly into the matrix, so its cached properties must be worked
        // out again, and the frame marked as changed for the camera to follow.
        RwMatrixUpdate(m);
        RwFrameUpdateObjects(m_Frame);
        // With 360 x 480 and a half width of 0.3 the half height is 0.4, which keeps pixels
        // square.
        const RwV2d window{halfWidth, halfWidth * static_cast<float>(m_Height) / static_cast<float>(m_Width)};
        RwCameraSetViewWindow(m_Camera, &window);
    }

    void Clear(RwRGBA sky) { RwCameraClear(m_Camera, &sky, rwCAMERACLEARIMAGE | rwCAMERACLEARZ); }

    // Runs draw between the camera's begin and end of update. If the update cannot begin, the test
    // is marked as failed and draw is not called, but the caller carries on.
    template <typename Draw> void Render(Draw draw)
    {
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        // Set anew on each call, so a mode chosen by an earlier draw does not carry over.
        RwRenderStateSet(rwRENDERSTATECULLMODE,
                         reinterpret_cast<void*>(static_cast<uintptr_t>(rwCULLMODECULLBACK)));
        draw();
        RwCameraEndUpdate(m_Camera);
    }

    // The picture, read back.
    datamake::Canvas Picture() const
    {
        datamake::Canvas shot(m_Width, m_Height);
        const RwUInt8* pixels = RwRasterLock(m_Raster, 0, rwRASTERLOCKREAD);
        if (!pixels)
            return shot;
        const int stride = RwRasterGetStride(m_Raster);
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                // The stride is in bytes and may exceed four times the width. Pixels lie as blue,
                // green, red and a fourth byte, which is ignored in favour of full opacity.
                const RwUInt8* p = pixels + static_cast<ptrdiff_t>(y) * stride + x * 4;
                shot.Set(x, y, {p[2], p[1], p[0], 255});
            }
        RwRasterUnlock(m_Raster);
        return shot;
    }

    RpWorld* World() const { return m_World; }

private:
    int m_Width = 0;
    int m_Height = 0;
    bool m_Started = false;
    std::unique_ptr<kit::Device> m_Device;
    RwRaster* m_Raster = nullptr;
    RwRaster* m_ZRaster = nullptr;
    RwFrame* m_Frame = nullptr;
    RwCamera* m_Camera = nullptr;
    RpWorld* m_World = nullptr;
    RpLight* m_Ambient = nullptr;
    RpLight* m_Sun = nullptr;
    RwFrame* m_SunFrame = nullptr;
};

// A texture of the picture (linear filtering), or null.
inline RwTexture* TextureFromCanvas(const datamake::Canvas& picture)
{
    RwRaster* raster =
        RwRasterCreate(picture.Width(), picture.Height(), 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    if (!raster)
        return nullptr;
    RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
    const int stride = RwRasterGetStride(raster);
    for (int y = 0; pixels && y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
        {
            const datamake::Rgba p = picture.Get(x, y);
            RwUInt8* out = pixels + static_cast<ptrdiff_t>(y) * stride + x * 4;
            // The same blue, green, red order that Picture reads. The picture's own alpha is
            // dropped.
            out[0] = p.b;
            out[1] = p.g;
            out[2] = p.r;
            out[3] = 255;
        }
    RwRasterUnlock(raster);
    // The texture takes over the raster, and the caller owns the texture.
    RwTexture* texture = RwTextureCreate(raster);
    RwTextureSetFilterMode(texture, rwFILTERLINEAR);
    return texture;
}

// Gives every material named by a texture part that part's texture, painted
// from the look.
inline void PaintParts(RpClump* clump, const figure::Look& look)
{
    // The callbacks capture nothing, so the look travels through the void pointer; its const is
    // cast away here and restored inside. Returning the object keeps the iteration going.
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data) -> RpAtomic*
        {
            RpGeometryForAllMaterials(
                RpAtomicGetGeometry(atomic),
                [](RpMaterial* material, void* lookData) -> RpMaterial*
                {
                    const figure::Look& look = *static_cast<const figure::Look*>(lookData);
                    const RwTexture* old = RpMaterialGetTexture(material);
                    for (int p = 0; old && p < figure::kPartCount; ++p)
                    {
                        const auto part = static_cast<figure::Part>(p);
                        if (std::strcmp(RwTextureGetName(old), figure::PartName(part)) != 0)
                            continue;
                        RwTexture* texture =
                            TextureFromCanvas(figure::PaintPart(look, part, figure::TextureLevel::kHigh));
                        RpMaterialSetTexture(material, texture);
                        // The material keeps its own reference, so this only gives up the one from
                        // creation.
                        RwTextureDestroy(texture);
                        // Replacing the texture may have freed the old one, so its name must not
                        // be compared again.
                        break;
                    }
                    return material;
                },
                data);
            return atomic;
        },
        const_cast<figure::Look*>(&look));
}

// Drives a figure clump's own hierarchy (on its root frame) from rig poses.
class PosedFigure
{
public:
    // Expects the hierarchy on the clump's root frame. Without one the object stays unusable and
    // Valid returns false.
    explicit PosedFigure(RpClump* clump) : m_Clump(clump)
    {
        RwFrame* root = RpClumpGetFrame(clump);
        m_Hierarchy = RpHAnimFrameGetHierarchy(root);
        if (!m_Hierarchy)
            return;
        // Bone matrices stay relative to the figure instead of including the root's place in the
        // world, which Place sets separately.
        m_Hierarchy->flags |= rpHANIMHIERARCHYLOCALSPACEMATRICES;
        m_Hierarchy->parentFrame = root;
        RpHAnimHierarchySetKeyFrameCallBacks(m_Hierarchy, rpHANIMSTDKEYFRAMETYPEID);
        RpHAnimHierarchyAttach(m_Hierarchy);
        RpClumpForAllAtomics(
            clump,
            [](RpAtomic* atomic, void* data) -> RpAtomic*
            {
                // A skinned atomic takes its bone matrices from the hierarchy it is given, so each
                // has to be pointed at this one.
                RpSkinAtomicSetHAnimHierarchy(atomic, static_cast<RpHAnimHierarchy*>(data));
                return atomic;
            },
            m_Hierarchy);
    }

    // Apply uses the hierarchy without testing it, so check this first.
    bool Valid() const { return m_Hierarchy != nullptr; }
    RpHAnimHierarchy* Hierarchy() const { return m_Hierarchy; }

    // Writes the pose's keys into the hierarchy and builds its matrices.
    void Apply(const rig::Pose& pose)
    {
        // Node i of the hierarchy is taken to be bone i of the rig; the loop ends at the shorter
        // of the two.
        for (int i = 0; i < rig::kBoneCount && i < m_Hierarchy->numNodes; ++i)
        {
            const rig::Transform key = rig::LocalKey(pose, i);
            auto* frame = static_cast<RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(m_Hierarchy, i));
            frame->q = {{static_cast<RwReal>(key.m_Rotation.x), static_cast<RwReal>(key.m_Rotation.y),
                         static_cast<RwReal>(key.m_Rotation.z)},
                        static_cast<RwReal>(key.m_Rotation.w)};
            frame->t = {static_cast<RwReal>(key.m_Position.x), static_cast<RwReal>(key.m_Position.y),
                        static_cast<RwReal>(key.m_Position.z)};
        }
        // Done once after all the keys are written, since a bone's matrix builds on its parent's.
        RpHAnimHierarchyUpdateMatrices(m_Hierarchy);
    }

    // Places the figure (its root frame) at x, z turned by heading degrees.
    void Place(float x, float z, float heading)
    {
        RwFrame* root = RpClumpGetFrame(m_Clump);
        const RwV3d yAxis{0, 1, 0};
        const RwV3d at{x, 0, z};
        // Replacing discards the previous placement, so calls do not add up. The move comes after
        // the turn and is therefore in world axes: x = 2 with a heading of 90 ends at (2, 0, 0),
        // where moving first would swing it round to (0, 0, -2).
        RwFrameRotate(root, &yAxis, heading, rwCOMBINEREPLACE);
        RwFrameTranslate(root, &at, rwCOMBINEPOSTCONCAT);
        RwFrameUpdateObjects(root);
    }

private:
    // Not owned; the clump must outlive this object's use.
    RpClump* m_Clump;
    RpHAnimHierarchy* m_Hierarchy = nullptr;
};

} // namespace figuretest
