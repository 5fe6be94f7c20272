// Drawing: culling against the current camera, the model with its texture
// set's textures put on its materials (at the detail level its size on the
// picture asks for), the held prop, the debug paths and skeleton.
#include "character/anim_char.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/trace.h"
#include "assets/char_file.h"
#include "assets/char_tex_dictionary.h"
#include "camera/camera.h"
#include "court/court.h"
#include "match/game_state.h"

namespace
{
constexpr uint32_t TRACE_ANIMCHAR = 0x1u;
constexpr float SCREEN_WIDTH = 640.0f;
constexpr float SCREEN_HEIGHT = 448.0f;
// A point counts as off screen this far (pixels) beyond the picture's edge.
constexpr float SCREEN_MARGIN = 5.0f;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr float DEBUG_PATH_LIFT = 0.02f;

// The points of a character tested against the picture during a match: the
// feet, the waist, the head and the waist 0.5 m to either side (metres from
// the position).
constexpr RwV3d CULL_POINTS[] = {
    {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {-0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f},
};

// The texture set's entry (CCharTexDictionary slot) of each texture-part
// slot id 1..12 of a material; index 0 (no part) is unused.
constexpr int32_t PART_TEXTURE_ENTRIES[] = {
    -1,
    CHARTEX_BSHIRT,  // 1 BSHIRT
    CHARTEX_FSHIRT,  // 2 FSHIRT
    CHARTEX_BSHORTS, // 3 BSHORTS
    CHARTEX_FSHORTS, // 4 FSHORTS
    CHARTEX_ARM,     // 5 ARM
    CHARTEX_LEG,     // 6 LEG
    CHARTEX_TUFT,    // 7 TUFT
    CHARTEX_SHOE,    // 8 SHOE
    CHARTEX_HAND,    // 9 HAND
    CHARTEX_FACE,    // 10 FACE
    CHARTEX_HAIR,    // 11 HAIR
    CHARTEX_TEETH,   // 12 TOOTH
};
constexpr int32_t NUM_PART_SLOTS = static_cast<int32_t>(std::size(PART_TEXTURE_ENTRIES));

// The skeleton display's lines, shared by every character.
RwIm3DVertex s_SkeletonVertices[ANIMCHAR_SKELETON_VERTICES];

struct CSkeletonLines
{
    int32_t m_Count = 0;
};

RwFrame* AddSkeletonLines(RwFrame* frame, void* data)
{
    auto* lines = static_cast<CSkeletonLines*>(data);
    if (lines->m_Count + 2 > ANIMCHAR_SKELETON_VERTICES)
        return nullptr;
    const RwV3d& from = RwFrameGetLTM(frame)->pos;
    const RwV3d& to = RwFrameGetLTM(RwFrameGetParent(frame))->pos;
    for (const RwV3d* end : {&from, &to})
    {
        RwIm3DVertex& vertex = s_SkeletonVertices[lines->m_Count++];
        vertex = {};
        RwIm3DVertexSetPos(&vertex, end->x, end->y, end->z);
        RwIm3DVertexSetRGBA(&vertex, 255, 255, 255, 255);
    }
    RwFrameForAllChildren(frame, AddSkeletonLines, data);
    return lines->m_Count + 2 > ANIMCHAR_SKELETON_VERTICES ? nullptr : frame;
}

// The figure a detail level's height is measured on (metres).
constexpr float DETAIL_FIGURE_HEIGHT = 1.8f;
// A level is left for a higher one only this much above its height.
constexpr float DETAIL_MARGIN = 1.1f;
constexpr float DETAIL_HEIGHTS[ANIMCHAR_DETAIL_LEVELS - 1] = {ANIMCHAR_DETAIL_MEDIUM_PIXELS,
                                                              ANIMCHAR_DETAIL_LOW_PIXELS};

// The figure's height on the picture of the camera drawing now (pixels of
// its raster), at the atomic's place; 0 when it cannot be told (no camera,
// a parallel projection, the place behind the camera).
float PictureHeight(RpAtomic* atomic)
{
    RwCamera* camera = RwCameraGetCurrentCamera();
    RwFrame* cameraFrame = camera ? RwCameraGetFrame(camera) : nullptr;
    RwFrame* frame = RpAtomicGetFrame(atomic);
    RwRaster* raster = camera ? RwCameraGetRaster(camera) : nullptr;
    if (!cameraFrame || !frame || !raster || RwCameraGetProjection(camera) != rwPERSPECTIVE)
        return 0.0f;
    const RwMatrix* eye = RwFrameGetLTM(cameraFrame);
    RwV3d offset;
    RwV3dSub(&offset, &RwFrameGetLTM(frame)->pos, &eye->pos);
    const float depth = RwV3dDotProduct(&offset, &eye->at);
    const float window = RwCameraGetViewWindow(camera)->y;
    if (depth <= 0.0f || window <= 0.0f)
        return 0.0f;
    return DETAIL_FIGURE_HEIGHT / (2.0f * depth * window) * static_cast<float>(RwRasterGetHeight(raster));
}

// The level-of-detail selection of a body with detail levels: the lowest
// level its height on the picture allows, among those that have a geometry.
RwInt32 SelectDetailLevel(RpAtomic* atomic)
{
    const float height = PictureHeight(atomic);
    const RwInt32 current = RpLODAtomicGetCurrentLOD(atomic);
    RwInt32 level = 0;
    for (RwInt32 k = 1; k < ANIMCHAR_DETAIL_LEVELS && height > 0.0f; ++k)
    {
        if (height < DETAIL_HEIGHTS[k - 1] * (current >= k ? DETAIL_MARGIN : 1.0f))
            level = k;
    }
    while (level > 0 && !RpLODAtomicGetGeometry(atomic, level))
        --level;
    return level;
}

// Whether the geometry's skin can be posed by the hierarchy (one bone a
// node).
bool SkinFits(const RpGeometry* geometry, const RpHAnimHierarchy* hierarchy)
{
    const RpSkin* skin = RpSkinGeometryGetSkin(geometry);
    return skin && hierarchy && static_cast<RwInt32>(RpSkinGetNumBones(skin)) == hierarchy->numNodes;
}

// A render state's value as RwRenderStateSet takes it.
void* StateValue(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// Whether a projected point lies off the picture; a point behind the camera
// does.
bool IsOffScreen(const RwV3d& point, const RwMatrix* view)
{
    RwV3d p;
    RwV3dTransformPoint(&p, &point, view);
    if (p.z <= 0.0f)
        return true;
    const float x = p.x / p.z * SCREEN_WIDTH;
    const float y = p.y / p.z * SCREEN_HEIGHT;
    return x < -SCREEN_MARGIN || x > SCREEN_WIDTH + SCREEN_MARGIN || y < -SCREEN_MARGIN ||
           y > SCREEN_HEIGHT + SCREEN_MARGIN;
}
} // namespace

void CAnimChar::Render()
{
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::Render() Entered\n");
    m_MaterialCounter = 0;
    const CSequenceData* record = GetSequenceData();
    const RwMatrix* view = gc_Camera.GetViewMatrix();
    if (!HasModel() || !record || !view)
        return;
    RwV3d placed;
    RwV3dAdd(&placed, &m_Position, &m_WorldOffset);
    const RwV3d feet = {placed.x, record->m_HeightOffset * m_Scale.y + m_WorldOffset.y, placed.z};
    RwV3d inView;
    RwV3dTransformPoint(&inView, &feet, view);
    if (inView.z < 0.0f)
    {
        Trace(5, TRACE_ANIMCHAR, "Hiding animchar\n");
        return;
    }
    if (gc_GameState.IsInMatch())
    {
        int32_t outside = 0;
        for (const RwV3d& offset : CULL_POINTS)
        {
            RwV3d point;
            RwV3dAdd(&point, &placed, &offset);
            outside += IsOffScreen(point, view) ? 1 : 0;
        }
        if (outside == static_cast<int32_t>(std::size(CULL_POINTS)))
            return;
    }
    RwRenderStateSet(rwRENDERSTATECULLMODE, StateValue(rwCULLMODECULLBACK));
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, StateValue(rwFILTERLINEAR));
    for (RpAtomic* atomic : m_Atomics)
    {
        if (atomic)
            RenderAtomic(atomic);
    }
    RwRenderStateSet(rwRENDERSTATECULLMODE, StateValue(rwCULLMODECULLNONE));
    if (m_pHeldClump)
    {
        PlaceHeldClump();
        RwRenderStateSet(rwRENDERSTATECULLMODE, StateValue(rwCULLMODECULLNONE));
        RpClumpRender(m_pHeldClump);
    }
    if (m_DebugPaths[0])
        RenderDebugPath(false);
    if (m_DebugPaths[1])
        RenderDebugPath(true);
}

void CAnimChar::SetDetailCharacters(const char* medium, const char* low)
{
    const char* names[ANIMCHAR_DETAIL_LEVELS - 1] = {medium, low};
    for (int32_t i = 0; i < ANIMCHAR_DETAIL_LEVELS - 1; ++i)
        m_DetailLevels[static_cast<size_t>(i)].m_Character =
            m_pCharFile && names[i] && names[i][0] != '\0' ? m_pCharFile->FindChar(names[i]) : -1;
}

int32_t CAnimChar::GetDetailLevel() const
{
    RpAtomic* body = FirstAtomic();
    return body && RpLODAtomicGetGeometry(body, 0) ? std::max(RpLODAtomicGetCurrentLOD(body), 0) : 0;
}

void CAnimChar::AttachDetailLevels()
{
    // Only a model of one atomic: the material slots run across atomics.
    RpAtomic* body = m_Atomics.size() == 1 ? m_Atomics[0] : nullptr;
    const int32_t count = m_pCharFile ? static_cast<int32_t>(m_pCharFile->m_Characters.size()) : 0;
    bool any = false;
    for (int32_t i = 0; i < ANIMCHAR_DETAIL_LEVELS - 1; ++i)
    {
        CDetailLevel& level = m_DetailLevels[static_cast<size_t>(i)];
        level.m_InUse = false;
        if (!body || level.m_Character < 0 || level.m_Character >= count ||
            level.m_Character == m_CharacterIndex)
            continue;
        const CCharacterData& character = *m_pCharFile->m_Characters[static_cast<size_t>(level.m_Character)];
        RpGeometry* geometry =
            character.m_Atomics.size() == 1 ? RpAtomicGetGeometry(character.m_Atomics[0]) : nullptr;
        if (!geometry || !SkinFits(geometry, m_pSkinHierarchy) ||
            !RpLODAtomicSetGeometry(body, i + 1, geometry))
            continue;
        level.m_SlotCount = m_pCharFile->GetCharMaterialSlots(level.m_Character, level.m_Slots.data(),
                                                              static_cast<int32_t>(level.m_Slots.size()));
        level.m_InUse = true;
        any = true;
    }
    if (any && RpLODAtomicSetGeometry(body, 0, RpAtomicGetGeometry(body)))
    {
        RpLODAtomicSetLODCallBack(body, SelectDetailLevel);
        LODAtomicHookRender(body);
    }
}

void CAnimChar::RenderAtomic(RpAtomic* atomic)
{
    CCharTexDictionary* set = m_pTextureSets[m_TextureSet];
    if (!m_HasMaterialSlots || !set || !set->m_Dictionary)
    {
        RpAtomicRender(atomic);
        RwTexDictionarySetCurrent(nullptr);
        return;
    }
    RwTexDictionarySetCurrent(set->m_Dictionary);
    RpGeometry* geometry = RpAtomicGetGeometry(atomic);
    const uint32_t* slots = m_MaterialSlots.data();
    int32_t slotCount = m_MaterialSlotCount;
    // A body with detail levels is drawn at the level selected for this
    // picture: its materials take the textures.
    if (RpGeometry* own = RpLODAtomicGetGeometry(atomic, 0); own && atomic == FirstAtomic())
    {
        const RwInt32 level = SelectDetailLevel(atomic);
        geometry = level > 0 ? RpLODAtomicGetGeometry(atomic, level) : own;
        if (level > 0)
        {
            slots = m_DetailLevels[static_cast<size_t>(level - 1)].m_Slots.data();
            slotCount = m_DetailLevels[static_cast<size_t>(level - 1)].m_SlotCount;
        }
    }
    if (!geometry)
    {
        Trace(0, TRACE_ANIMCHAR, "Unable to Get Geometry\n");
        return;
    }
    const int32_t materials = RpGeometryGetNumMaterials(geometry);
    for (int32_t i = 0; i < materials; ++i)
    {
        // Materials past the slot list keep their own textures.
        const int32_t counter = m_MaterialCounter++;
        if (counter >= slotCount)
            continue;
        const uint32_t slot = slots[static_cast<size_t>(counter)];
        if (slot == 0 || slot >= static_cast<uint32_t>(NUM_PART_SLOTS))
            continue;
        const int32_t entry = PART_TEXTURE_ENTRIES[slot];
        RpMaterial* material = RpGeometryGetMaterial(geometry, i);
        RwTexture*& cached = set->m_Textures[entry];
        if (!cached && set->m_TextureNames[entry][0] != '\0')
            cached = RwTexDictionaryFindNamedTexture(RwTexDictionaryGetCurrent(), set->m_TextureNames[entry]);
        if (!cached)
            continue;
        RpMaterialSetTexture(material, cached);
        RwTextureSetFilterMode(cached, rwFILTERLINEAR);
    }
    RpAtomicRender(atomic);
}

void CAnimChar::RenderDebugPath(bool atOwnHeight)
{
    const CAnimChannel* channel = CurrentChannel();
    const CSequenceData* record = channel ? channel->GetSequenceData() : nullptr;
    if (!record || !record->m_Spline || record->m_Duration <= 0.0f)
        return;
    const float length = channel->m_RangeEnd - channel->m_RangeStart;
    // A point every 1/60 s from the range's start to its end (a thousandth of
    // a step of rounding allowed).
    const int32_t count = static_cast<int32_t>(length / FRAME_TIME + 0.001f) + 1;
    if (count < 2 || count > 65536)
        return;
    auto* vertices = static_cast<RwIm3DVertex*>(RwMalloc(sizeof(RwIm3DVertex) * static_cast<size_t>(count)));
    if (!vertices)
        return;
    const RwV3d& centre = gc_Court.GetCourtCentre();
    const float radians = m_Direction * 0.017453292f;
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    RwV3d start = {};
    RpSplineFindPosition(record->m_Spline, rpSPLINEPATHSMOOTH, channel->m_RangeStart / record->m_Duration,
                         &start, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        RwV3d p = {};
        RpSplineFindPosition(
            record->m_Spline, rpSPLINEPATHSMOOTH,
            (channel->m_RangeStart + static_cast<float>(i) * FRAME_TIME) / record->m_Duration, &p, nullptr);
        const float dx = p.x - start.x;
        const float dz = p.z - start.z;
        const float y = atOwnHeight ? p.y : DEBUG_PATH_LIFT;
        RwIm3DVertex& vertex = vertices[i];
        vertex = {};
        RwIm3DVertexSetPos(&vertex, m_Position.x + dx * c + dz * s + centre.x, y + centre.y,
                           m_Position.z + dz * c - dx * s + centre.z);
        if (i % 2 == 0)
            RwIm3DVertexSetRGBA(&vertex, 255, 255, 0, 255);
        else
            RwIm3DVertexSetRGBA(&vertex, 255, 0, 0, 255);
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    if (RwIm3DTransform(vertices, static_cast<RwUInt32>(count), nullptr,
                        rwIM3D_VERTEXRGBA | rwIM3D_VERTEXXYZ))
    {
        RwIm3DRenderPrimitive(rwPRIMTYPEPOLYLINE);
        RwIm3DEnd();
    }
    RwFree(vertices);
}

void CAnimChar::DrawSkeleton()
{
    if (!HasModel() || !m_pRootFrame || RwFrameCount(m_pRootFrame) < 2)
        return;
    CSkeletonLines lines;
    RwFrameForAllChildren(m_pRootFrame, AddSkeletonLines, &lines);
    if (lines.m_Count < 2)
        return;
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(0));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(0));
    if (RwIm3DTransform(s_SkeletonVertices, static_cast<RwUInt32>(lines.m_Count), nullptr,
                        rwIM3D_VERTEXRGBA | rwIM3D_VERTEXXYZ))
    {
        RwIm3DRenderPrimitive(rwPRIMTYPELINELIST);
        RwIm3DEnd();
    }
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(1));
}
