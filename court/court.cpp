/*
 * Brings an arena up from its folder and takes it down again. Load makes the texture dictionary
 * first and then runs the court script through ReadINF; later steps depend on what the script set,
 * such as which officials, boards and scuff marks are wanted. Near the end the dictionary's
 * rasters are recorded so that Destroy can put them back before the dictionary goes. A non-null
 * m_TexDictionary marks a court as loaded, even after a Load that stopped part way, and makes the
 * next Load call Destroy first. LoadBSP reads the world and hooks its sector drawing.
 */
#include "court/court.h"

#include <cstdio>
#include <cstring>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "assets/chunk_stream.h"
#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "assets/world_stream.h"
#include "camera/camera.h"
#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "character/umpire.h"
#include "court/flag_cloth.h"
#include "court/scoreboard.h"
#include "court/scoreboard_display.h"
#include "frontend/menu_script_handler.h"

namespace
{
// The front end's texture-dictionary slot that shows the court dictionary.
constexpr int32_t COURT_DICTIONARY_SLOT = 3;
// Pre-lighting needs more lights than this.
constexpr int32_t PRELIGHT_LIGHTS = 1;
} // namespace

CCourt* CCourt::s_SectorCourt = nullptr;
RpWorldSectorCallBackRender CCourt::s_WorldSectorRender = nullptr;

CCourt::CCourt() = default;

// Only the smart-pointer members free themselves here. The world, the lights, the models and the
// dictionary are raw pointers, which is why Destroy has to come first.
CCourt::~CCourt()
{
    Trace(0, TRACE_COURT, "CCourt destructor!\n");
}

// Runs before ReadINF in Load, so a script command overrides a value set here, and a court whose
// script leaves a setting out does not inherit it from the court before.
void CCourt::SetLoadDefaults()
{
    m_FloorWear = 0.0f;
    m_FloorWearApplied = 0.0f;
    m_ChairOffset = 2.8f;
    m_ChairXOffset = -7.8f;
    m_ChairYOffset = 0.1f;
    m_PlayersVisible = 1;
    m_ArenaSize = 2;
    m_NumCameraFlashes = 0;
    // Half of each is the distance to the walls the ball rebounds from: x = +-10.9865 and z =
    // +-21.17.
    m_ArenaWidth = 21.973f;
    m_ArenaLength = 42.34f;
    m_ReplayCameraHeight = 20.0f;
    m_NumCollisionCylinders = 0;
    m_BallScale = 1.0f;
    m_LinesModel = nullptr;
    DeactivateMarks();
    for (uint8_t& visible : m_LineJudgeVisible)
        visible = 1;
    for (uint8_t& visible : m_BallBoyVisible)
        visible = 1;
    for (float& channel : m_BallColour)
        channel = 1.0f;
}

bool CCourt::Load(const char* name, uint8_t singles)
{
    if (m_TexDictionary)
    {
        Trace(0, TRACE_COURT, "A court is loaded: destroying it before loading %s\n", name ? name : "");
        Destroy();
    }
    // Counted before anything can fail, so a refused load raises the number too.
    ++m_NumCourtsLoaded;
    Trace(0, TRACE_COURT, "Times Entered Court is %d\n", m_NumCourtsLoaded);
    SetLoadDefaults();

    // A court named CLAY gives "ARENAS\CLAY\" for singles and "ARENAS\CLAY.DBL\" for doubles. A
    // null name takes the -1 branch and is refused below.
    const int written = name ? snprintf(m_ArenaFolder, sizeof m_ArenaFolder,
                                        singles ? "ARENAS%s%s%s" : "ARENAS%s%s.DBL%s", "\\", name, "\\")
                             : -1;
    // snprintf returns the length the whole text needs, so a result equal to the field's size
    // already means that the last character was cut off.
    if (written < 0 || written >= static_cast<int>(sizeof m_ArenaFolder))
    {
        Trace(0, TRACE_COURT, "Court name %s does not fit an arena folder\n", name ? name : "(null)");
        // A cut-off folder must not stay behind as if it were valid. No dictionary exists yet at
        // this point, so there is nothing else to undo.
        m_ArenaFolder[0] = '\0';
        return false;
    }
    m_Singles = singles;

    m_TexDictionary = RwTexDictionaryCreate();
    if (!m_TexDictionary)
    {
        Trace(0, TRACE_COURT, "Failed to create the court dictionary\n");
        return false;
    }
    // Textures the kit reads go into the current dictionary, so it has to be in place before the
    // script loads models or textures.
    RwTexDictionarySetCurrent(m_TexDictionary);
    SetImagePath(m_ArenaFolder);
    gc_Frontend.SetTexDictionary(COURT_DICTIONARY_SLOT, m_TexDictionary);
    RwTextureSetMipmapping(0);
    RwTextureSetAutoMipmapping(0);

    // The dictionary stays in place on this exit; the next Load or Destroy frees it.
    if (!ReadINF(m_ArenaFolder, singles))
        return false;
    CreateCameraLights();

    // The 16 extra bytes hold the longest file name added here, "CAMERA.INF", with its terminator
    // (11 bytes).
    char path[COURT_FOLDER_SIZE + 16];
    rt::FormatBounded(path, sizeof path, "%sCAMERA.INF", m_ArenaFolder);
    gc_Camera.LoadScript(path);

    LoadCourtTextures();

    // Chosen again before each group of officials, so that each starts with the court dictionary
    // current whatever the step before left selected.
    UseCourtDictionary();
    if (m_UmpireWanted)
        CreateUmpire();
    UseCourtDictionary();
    if (m_NumLineJudges != 0)
        CreateLineJudges();
    UseCourtDictionary();
    if (m_NumBallBoys != 0)
        CreateBallBoys();

    rt::FormatBounded(path, sizeof path, "%sCOURT.TXD", m_ArenaFolder);
    WriteTexDictionary(path, m_TexDictionary);
    // Done after the load steps above, so the textures they added are covered too. The callback
    // returns the texture because a null would end the walk early.
    RwTexDictionaryForAllTextures(
        m_TexDictionary,
        [](RwTexture* texture, void* court) -> RwTexture*
        {
            static_cast<CCourt*>(court)->RecordReplacementTexture(texture);
            return texture;
        },
        this);

    m_CloudPosition = COURT_CLOUD_START;
    m_CloudSpeed = COURT_CLOUD_SPEED;
    if (RpClump* clouds = gc_Clumps.FindClump("CLOUDSV.DFF"))
        ClumpSetPosition(clouds, 0.0f, 0.0f, COURT_CLOUD_START);
    // The lights still have their declared colours, which is what shade 0 stands for (1 - 0.3 x 0
    // = 1). GetShadeFactor compares against this value before it dims them.
    m_LastShade = 0.0f;
    m_LightMode = COURT_LIGHTS_COURT;
    gc_Clumps.SetPath("MODELS");
    if (m_NumLights > PRELIGHT_LIGHTS)
        PrelightArena();

    // The floor's alpha and the wear value go back to 0 together, so the wear that
    // UpdateScuffMarks builds up starts from an unworn floor.
    if (RpClump* floor = gc_Clumps.FindClump("FLOOR2.DFF"))
        ClumpSetPrelightAlpha(floor, 0);
    m_FloorWear = 0.0f;
    return true;
}

// Uses the switches the script set, so it must follow ReadINF. A texture that does not load leaves
// its pointer null and does not fail the court.
void CCourt::LoadCourtTextures()
{
    SetImagePath("textures");
    if (m_ScuffMarksOn)
    {
        m_ScuffTexture = ReadDictionaryTexture("scuff2.bmp", "scuff2.bmp");
        if (!m_ScuffTexture)
            Trace(0, TRACE_COURT, "!!! FAILED TO LOAD BALL SCUFF TEXTURE !!!\n");
    }
    m_FlareTexture = ReadDictionaryTexture("lf", nullptr);
    m_CameraFlashTexture = ReadDictionaryTexture("camflash", nullptr);
    m_BallSplatTexture = ReadDictionaryTexture("bsplat", "bsplat");
    // Either board is enough to load the digits; digit 0 comes from "speed0.bmp".
    if (m_ScoreboardOn || m_ServeSpeedOn)
    {
        for (int32_t digit = 0; digit < COURT_NUM_SPEED_DIGITS; ++digit)
        {
            char name[16];
            rt::FormatBounded(name, sizeof name, "speed%d.bmp", static_cast<int>(digit));
            m_SpeedDigits[digit] = ReadDictionaryTexture(name, nullptr);
        }
    }
    if (m_ScoreboardOn)
        LoadScoreboard();
}

// All or nothing: without both side textures the board is taken down again, so a non-null
// m_Scoreboard implies that both were found.
void CCourt::LoadScoreboard()
{
    m_Scoreboard = std::make_unique<CScoreboard>();
    m_Scoreboard->CreateImages();
    m_ScoreboardTextures[0] = ReadDictionaryTexture("SC_LEFTT", nullptr);
    m_ScoreboardTextures[1] = ReadDictionaryTexture("SC_RIGHTT", nullptr);
    if (!m_ScoreboardTextures[0] || !m_ScoreboardTextures[1])
    {
        DebugPrintf("******* ERROR ***********\n");
        // When both are missing, only the left one is reported.
        if (!m_ScoreboardTextures[0])
            DebugPrintf("******* SCOREBOARD SC_LEFTT TEXTURE NOT LOADED!!! ***********\n");
        else
            DebugPrintf("******* SCOREBOARD SC_RIGHTT TEXTURE NOT LOADED!!! ***********\n");
        m_ScoreboardTextures[0] = nullptr;
        m_ScoreboardTextures[1] = nullptr;
        m_Scoreboard->Release();
        m_Scoreboard.reset();
        return;
    }
    char path[COURT_FOLDER_SIZE + 16];
    rt::FormatBounded(path, sizeof path, "%sSCORE.ANI", m_ArenaFolder);
    m_Scoreboard->LoadAnim(path);
}

bool CCourt::UseCourtDictionary() const
{
    if (!m_TexDictionary)
    {
        Trace(0, TRACE_COURT, "Failed to set court dictionary\n");
        return false;
    }
    RwTexDictionarySetCurrent(m_TexDictionary);
    return true;
}

// The image path points at the world's own folder only while the world is read, so that its
// textures are found there, and then changes to m_TexDirectory whether or not the read succeeded.
RpWorld* CCourt::LoadBSP(const char* path)
{
    char folder[COURT_FOLDER_SIZE];
    rt::FormatBounded(folder, sizeof folder, "ARENAS%s%s", "\\", m_BspDirectory);
    SetImagePath(folder);
    Trace(0, TRACE_COURT, "Attempting to load BSP file %s\n", path);
    RpWorld* world = nullptr;
    if (RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path))
    {
        if (RwStreamFindChunk(stream, rwID_WORLD, nullptr, nullptr))
            world = RpWorldStreamRead(stream);
        else
            Trace(0, TRACE_COURT, "   Failed to find BSP chunk\n");
        RwStreamClose(stream, nullptr);
    }
    else
    {
        Trace(0, TRACE_COURT, "   Failed to find BSP file: %s\n", path);
    }
    SetImagePath(m_TexDirectory);
    // Numbering starts at 0 for each world; after a failed read the counter stays 0.
    m_SectorCounter = 0;
    if (!world)
        return nullptr;
    RpWorldForAllWorldSectors(world, NumberWorldSector, this);
    Trace(0, TRACE_COURT, "Total World Sectors = %d\n", m_SectorCounter);
    s_SectorCourt = this;
    // Fetched before the replacement below. In the other order the kept callback would be
    // RenderWorldSector itself, and it would end up calling itself.
    s_WorldSectorRender = RpWorldGetSectorRenderCallBack(world);
    RpWorldSetSectorRenderCallBack(world, RenderWorldSector);
    return world;
}

RpWorldSector* CCourt::NumberWorldSector(RpWorldSector* sector, void* court)
{
    CCourt* self = static_cast<CCourt*>(court);
    // The sector keeps 16 bits of its number, so sector 65536 would get 0 again, while
    // m_SectorCounter goes on to the full total.
    sector->pad = static_cast<RwUInt16>(self->m_SectorCounter);
    ++self->m_SectorCounter;
    return sector;
}

// Looks the texture up by name, so what is recorded is the court dictionary's texture of that
// name, which need not be the object passed in. It takes the first slot without a texture.
void CCourt::RecordReplacementTexture(RwTexture* texture)
{
    RwTexture* found =
        texture ? RwTexDictionaryFindNamedTexture(m_TexDictionary, RwTextureGetName(texture)) : nullptr;
    for (int32_t slot = 0; found && slot < COURT_MAX_REPLACED_TEXTURES; ++slot)
    {
        if (m_ReplacedTextures[slot])
            continue;
        RwRaster* raster = RwTextureGetRaster(found);
        // The extra reference keeps the load-time raster alive while a match shows another one in
        // its place.
        if (raster)
            RwRasterAddRef(raster);
        m_ReplacedTextures[slot] = found;
        m_ReplacedRasters[slot] = raster;
        return;
    }
    // Also reached when the texture is null or its name is not in the dictionary.
    DebugPrintf("NO FREE REPLACEMENT TEXTURES SLOTS\n");
}

void CCourt::SetCamera(RwCamera* camera)
{
    // Keeps an unchanged camera from being added to the world twice.
    if (camera == m_WorldCamera)
        return;
    if (m_World && m_WorldCamera)
        RpWorldRemoveCamera(m_World, m_WorldCamera);
    // Without a world the camera is only remembered, and a null camera just takes the previous one
    // out.
    m_WorldCamera = camera;
    if (m_World && camera)
        RpWorldAddCamera(m_World, camera);
}

void CCourt::RemoveCamera()
{
    if (m_World && m_WorldCamera)
        RpWorldRemoveCamera(m_World, m_WorldCamera);
    // Forgetting the camera lets SetCamera add the same one again later.
    m_WorldCamera = nullptr;
}

void CCourt::SetStartCamera(const char* name)
{
    if (!name)
        return;
    // The terminator needs a place too: 31 characters fit, 32 do not. A refused name leaves the
    // earlier one standing.
    if (strlen(name) >= sizeof m_StartCamera)
    {
        Trace(0, TRACE_COURT, "Start camera %s: the name is too long\n", name);
        return;
    }
    rt::CopyBounded(m_StartCamera, sizeof m_StartCamera, name);
}

// When the index is out of range the caller's name buffer is left as it was.
RpLight* CCourt::GetLight(int32_t index, char* name) const
{
    if (index < 0 || index >= m_NumLights)
        return nullptr;
    if (name)
        rt::CopyBounded(name, COURT_LIGHT_NAME_SIZE, m_LightNames[index]);
    return m_Lights[index];
}

void CCourt::Destroy()
{
    Trace(0, TRACE_COURT, "Destroying the court!!!!!\n");
    // The front end and the kit let go of the dictionary before it is destroyed below, so neither
    // is left pointing at freed textures.
    gc_Frontend.ReleaseTexDictionary(COURT_DICTIONARY_SLOT);
    RwTexDictionarySetCurrent(nullptr);

    m_NumDoors = 0;
    m_StartCamera[0] = '\0';
    m_NumRenderEntries = 0;

    // Must come before DestroyTexDictionary, since the textures have to exist to get their rasters
    // back. RwRasterDestroy then drops the reference RecordReplacementTexture took.
    for (int32_t slot = 0; slot < COURT_MAX_REPLACED_TEXTURES; ++slot)
    {
        if (m_ReplacedTextures[slot])
            RwTextureSetRaster(m_ReplacedTextures[slot], m_ReplacedRasters[slot]);
        if (m_ReplacedRasters[slot])
            RwRasterDestroy(m_ReplacedRasters[slot]);
        m_ReplacedTextures[slot] = nullptr;
        m_ReplacedRasters[slot] = nullptr;
    }

    m_NumCrowdTextures = 0;
    m_NumCrowdGroups = 0;

    DestroyOfficialsOfCourt();

    m_Flags.reset();
    m_NumFlags = 0;

    m_CloudSpeed = 0.0f;
    DestroyLights();

    for (int32_t i = 0; i < m_NumModels; ++i)
    {
        gc_Clumps.DestroyClump(m_Models[i]);
        m_Models[i] = nullptr;
        m_ModelRenderFlags[i] = 0;
    }
    m_NumModels = 0;
    m_LinesModel = nullptr;

    // The model registry loses its pointer before the world is destroyed, so it never holds a dead
    // one.
    gc_Clumps.m_World = nullptr;
    if (m_World)
        RpWorldDestroy(m_World);
    m_World = nullptr;
    // The camera left the world with it; the next world takes it again.
    m_WorldCamera = nullptr;

    if (m_Scoreboard)
        m_Scoreboard->Release();
    m_Scoreboard.reset();
    m_ScoreboardTextures[0] = nullptr;
    m_ScoreboardTextures[1] = nullptr;
    m_Boards.reset();

    // These pointers are only cleared; the textures themselves belong to the dictionary destroyed
    // below.
    for (RwTexture*& digit : m_SpeedDigits)
        digit = nullptr;
    m_ScuffTexture = nullptr;
    // Unlike m_Models, these are destroyed directly and not through the registry.
    for (RpClump*& marker : m_MarkerModels)
    {
        if (marker)
            RpClumpDestroy(marker);
        marker = nullptr;
    }

    DestroyTexDictionary(m_TexDictionary);
    // From here on Load sees no court to destroy.
    m_TexDictionary = nullptr;

    gc_Camera.ClearViews();

    for (RwTexture*& dust : m_DustTextures)
        dust = nullptr;
    m_NumDustTextures = 0;
    m_FlareTexture = nullptr;
    m_BallSplatTexture = nullptr;
    m_CameraFlashTexture = nullptr;
    m_NumLensFlares = 0;
    m_NumLightGlows = 0;
}

void CCourt::DestroyLights()
{
    for (int32_t i = 0; i < m_NumLights; ++i)
    {
        RpLight* light = m_Lights[i];
        m_LightNames[i][0] = '\0';
        // The table entry is emptied before the light is destroyed, so no slot refers to a dead
        // light.
        m_Lights[i] = nullptr;
        // A spot light was never in the world.
        if (light)
            DestroyLight(light);
    }
    m_NumLights = 0;
    // The ambient light is not counted in m_NumLights, so the loop above does not reach it.
    if (m_AmbientLight)
    {
        DestroyLight(m_AmbientLight);
        m_AmbientLight = nullptr;
    }
}

// Destroy leaves the script's settings as they are, such as the directories, surface and model
// names, so they are put back one by one here.
void CCourt::Reset()
{
    Destroy();
    // The camera lights outlive each court and Destroy does not touch them, so they need a call of
    // their own.
    DestroyCameraLights();
    SetLoadDefaults();
    m_ArenaFolder[0] = '\0';
    m_CourtCentre = {0.0f, 0.0f, 0.0f};
    m_SectorCounter = 0;
    m_Singles = 1;
    m_LineJudgeOffset = 0.0f;
    m_Metric = 0;
    m_BspDirectory[0] = '\0';
    m_DffDirectory[0] = '\0';
    m_SplineDirectory[0] = '\0';
    m_TexDirectory[0] = '\0';
    m_Backdrop = {0, 0, 0, 255};
    m_SurfaceKind = SURFACE_NONE;
    m_ScuffMarksOn = 0;
    m_LineJudgeModel[0] = '\0';
    m_LineJudgeModel2[0] = '\0';
    m_LineJudgeModelHigh[0] = '\0';
    m_LineJudgeModel2High[0] = '\0';
    rt::CopyBounded(m_BallBoyModel, sizeof m_BallBoyModel, "bb");
    m_ScoreboardOn = 0;
    m_ServeSpeedOn = 0;
    m_AmbientColour[0] = m_AmbientColour[1] = m_AmbientColour[2] = m_AmbientColour[3] = 0.0f;
    m_LastShade = 0.0f;
    m_LightMode = COURT_LIGHTS_COURT;
    m_CrowdCountdown = 0;
    m_CrowdHalfMark = 0;
    m_CrowdState = 0;
    m_CloudPosition = COURT_CLOUD_START;
    m_CloudSpeed = COURT_CLOUD_SPEED;
    m_GroundMarkerWhite = 0;
    m_GroundMarkerX = 0.0f;
    m_GroundMarkerZ = 0.0f;
    m_GroundMarkerAlpha = 0.0f;
    m_NumCourtsLoaded = 0;
    m_MenuReady = 0;
    m_ClipPlaneOn = 0;
    m_ClipBoxOn = 0;
    m_ShadowParity = 0;
}
