// The arena of a match (gc_Court): loaded from the court's folder in the main
// archive and its script COURT.INF, it owns the arena world, the court models
// and their texture dictionary, the lights, the officials and the props, and
// serves the match code, the cameras and the application while the match
// runs. Sources: court.cpp (loading and teardown), court_script.cpp (the
// script), court_officials.cpp (the officials), court_render.cpp (the render
// list and the world's sector clipping).
//
// Court space: metres, y up, the net in the plane z = 0; positions of the
// script are relative to the court centre (the arena world's origin).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/inf_file.h"
#include "court/court_records.h"
#include "platform/kit/kit.h"

class CAnimChar;
class CBall;
class CBallBoy;
class CCharFile;
class CFlagCloth;
class CLineJudge;
class CPlayer;
class CPSXPad;
class CScoreboard;
class CScoreboardDisplay;
class CUmpire;

inline constexpr uint32_t TRACE_COURT = 0x80u;

// Light modes: which set of lights is in the world.
inline constexpr int32_t COURT_LIGHTS_COURT = 0;
inline constexpr int32_t COURT_LIGHTS_NONE = 1;
inline constexpr int32_t COURT_LIGHTS_CAMERA = 2;

class CCourt : public CInfFile
{
public:
    CCourt();
    // Logs "CCourt destructor!"; the arena must have been destroyed.
    ~CCourt();

    // Loading and teardown.
    // Opens "Umpire.chr", "LinesMen.chr" and "BallBoy.chr" (sequences, no
    // characters) once for the run; a file that does not open is logged and
    // its officials are left out of every court.
    void LoadOfficials();
    // Deletes the three officials' files (at shutdown, after Destroy).
    void DestroyOfficials();
    // Builds the arena of the named court, singles or doubles, destroying a
    // loaded one first. False when COURT.INF cannot be read or holds no
    // court command (the court dictionary then exists and is current), when
    // the folder name does not fit or the dictionary cannot be made.
    bool Load(const char* name, uint8_t singles);
    // Reads "<folder>COURT.INF" and carries out its commands in order; a
    // command with a number that is not finite is dropped (logged). False
    // when the script cannot be read or holds no court command.
    bool ReadINF(const char* folder, uint8_t singles);
    // The arena world of the file, with its sectors numbered and the court's
    // sector clipping installed; null (logged) when it cannot be read.
    RpWorld* LoadBSP(const char* path);
    // Takes the arena down; safe when nothing is loaded.
    void Destroy();
    // Destroys any arena and gives every setting its constructed value (for
    // tests, which share the one court).
    void Reset();
    // A replay recording of 65536 bytes for each official.
    void CreateOfficialReplayBuffers();
    // The court's officials in the order of their recordings (ball boys,
    // line judges, the umpire), at most `capacity`; the count written.
    int32_t GetOfficials(CAnimChar** out, int32_t capacity) const;
    // The camera the world is drawn through: a different one replaces the
    // previous camera in the world.
    void SetCamera(RwCamera* camera);
    void RemoveCamera();
    // The view the match starts in (CAMERA.INF's STARTCAMERA); null is
    // ignored, a name of 32 characters or more is refused (logged).
    void SetStartCamera(const char* name);
    // Keeps the texture's present raster (and a reference on it) so that
    // Destroy can give it back; see m_ReplacedTextures.
    void RecordReplacementTexture(RwTexture* texture);
    // The application's court-file queue, which nothing fills: no effect.
    void LoadQueuedINF(const char* /*path*/) {}
    void LoadQueuedFile1(const char* /*path*/) {}
    void LoadQueuedFile2(const char* /*path*/) {}
    void LoadQueuedFile4(const char* /*path*/) {}

    // The script: one command (a keyword id of court_keywords.h, or
    // INF_END_OF_FILE) with its arguments read from the script.
    void HandleINFCommand(int32_t id, uint8_t singles);

    // Lights declared by the script (DIRECT and SPOT; the ambient light is
    // not counted). GetLight copies the name (COURT_LIGHT_NAME_SIZE bytes)
    // when given a buffer; null for an index outside 0..count-1.
    int32_t GetNumLights() const { return m_NumLights; }
    RpLight* GetLight(int32_t index, char* name) const;
    // The ambient light of the script (AMBIENT); null when it declares none.
    // The shadows read it.
    RpLight* GetAmbientLight() const { return m_AmbientLight; }
    // Light modes (court_lights.cpp). Back to the court's lights (mode 0).
    void AddCourtLights();
    // Takes the set in the world out: the court's lights (mode 1), or the
    // camera lights (mode 2 stays).
    void RemoveCourtLights();
    // The court's lights out and the two camera lights in (mode 2), the
    // directional one aimed at the ball from two metres toward the game
    // camera, one to its right and one up. Without a ball, or with the ball
    // at the camera, the light keeps its aim.
    void SetCameraLights();
    // At program exit: both camera lights, which outlive every court.
    void DestroyCameraLights();
    // The cloud shade 0..1 at z (court space, metres): 1 in the full band,
    // ramps over the edges, 0 elsewhere and while the clouds stand still.
    // With apply, a shade that differs from the last applied one dims the
    // ambient and every declared light to 1 - 0.3 x shade of its colour.
    float GetShadeFactor(float z, uint8_t apply);
    // Pre-lighting (with more than one declared light). An atomic's pre-lit
    // colours take the hue of its first vertex and a brightness from 255
    // within 5 m of the model's origin (x counting 2.2 times) down to 140
    // from 20 m on; alpha stays. A world sector's vertices outside the
    // doubles court keep half their brightness. Geometry without pre-lit
    // colours or positions is left alone.
    static RpAtomic* PrelightModelAtomic(RpAtomic* atomic, void* data);
    static RpWorldSector* DarkenWorldSector(RpWorldSector* sector, void* data);

    // Drawing: the render list once per drawn frame. leaveMarksOut is set
    // while a replay plays. Nothing without a world.
    void Render(int32_t first, uint8_t leaveMarksOut);
    void RenderListEntry(const CourtRenderEntry& entry);
    // The world's sector drawing: the kept callback for the sectors the
    // current view's clip volume lets through.
    static RpWorldSector* RenderWorldSector(RpWorldSector* sector);
    // Whether a SNAPSHOTFORDOFBLUR entry takes its snapshot: only through
    // camera slot 0, and in a doubles match outside replays and cut-scenes
    // only on odd frames.
    static bool DofSnapshotDue(int32_t cameraSlot, bool singles, bool replayOrCutScene, uint32_t frame);

    // The officials, driven by the application, the rules and the cameras.
    void UpdateOfficials(float seconds, CBall* ball, CPlayer* const* players);
    void UpdateOfficialShadows();
    // The judge of the bounce's quarter signals; the out call and its
    // caption come in any case.
    void CallBallOut(const RwV3d& point);
    void ResetLineJudges();
    void LineJudgesPointOver();
    void LineJudgesGetReady();
    void PlaceLineJudges();
    void PlaceBallBoys();
    void ResetUmpire();
    // Hands the ball to the nearest ball boy of its half at the net (|z| <
    // 8) or behind the baseline; false without ball, ball boys or a choice.
    bool SendBallBoyForBall(CBall* ball);
    // That ball boy for a ball at `at`; null when there is none.
    CBallBoy* NearestBallBoy(const RwV3d& at) const;
    // True when every ball boy is idle (state 0 or 3); true with none.
    bool BallBoysReady() const;
    // 0 the normal characters, 2 the cut-scene ones (umpire, line judges).
    void SetOfficialsAnimSet(int32_t set);
    void SetBallBoysFlag(uint8_t hidden);
    void SetPlayersVisible(uint8_t on) { m_PlayersVisible = on; }
    // End 0: judges 0 and 1, any other end: judges 2 and 3. The next
    // RENDERSHADOWS entry shows every official again.
    void ShowLineJudges(int32_t end);
    void HideLineJudges(int32_t end);
    void ShowBallBoy(int32_t n); // n outside 0..5: nothing
    void HideBallBoy(int32_t n);
    // The model registered as "<name>.DFF", when it is a court model, is
    // drawn (Show) or not; returns the registered model, null when none has
    // the name.
    RpClump* ShowModel(const char* name);
    RpClump* HideModel(const char* name);
    // The registered model of that exact name; null when none.
    RpClump* FindModel(const char* name);
    // A debugging hook that is never switched on.
    void AdjustFiddleOffset(CPSXPad* /*pad*/) {}

    const RwV3d& GetCourtCentre() const { return m_CourtCentre; }
    RpWorld* GetWorld() const { return m_World; }
    CUmpire* GetUmpire() const { return m_Umpire.get(); }
    CLineJudge* GetLineJudge(int32_t i) const;
    CBallBoy* GetBallBoy(int32_t i) const;

    // Surface marks (court_marks.cpp). Positions are court space, metres;
    // marks age once per updated frame. A full table drops a new mark.
    //
    // A scuff on a clay court (nothing on other surfaces); one within 0.2
    // (x plus z distance) of a mark restarts that mark. The second value is
    // not used.
    void AddScuffMark(const RwV3d& point, int32_t unused);
    // Ages the scuffs, then wears the floor ("FLOOR2.DFF" darkens in steps).
    void UpdateScuffMarks();
    void RenderScuffMarks();
    // A puff of dust; size 0 picks one of 0.75..1.54, any size is held at
    // most 1.6. Nothing without dust textures.
    void AddDust(float x, float y, float z, float size);
    void UpdateDust();
    // Leaves Z writing off (Render restores it).
    void RenderDust();
    // A ball mark where the ball landed (used without the court centre).
    void AddBallSplat(float x, float z);
    void UpdateBallSplats();
    void RenderBallSplats();
    // A target or landing point on the ground, white or red, that fades out.
    void SetGroundMarker(float x, float z, uint8_t white);
    // (x, 0, z) of the marker, in a vector the court keeps.
    const RwV3d* GetGroundMarkerPosition();
    void FadeGroundMarker();
    void RenderGroundMarker();
    // Every mark gone (a replay begins).
    void ClearMarks();

    // Props (court_props.cpp).
    // The serve-speed board shows speed + 20 (times 1.6 on a metric court),
    // held within 0..999, one digit a face.
    void ShowServeSpeed(int32_t speed);
    // The arena scoreboard's animation for the point just announced.
    void StartScoreboardAnim();
    void UpdateScoreboard();
    // The scoreboard's animation file; false without a board or a good file.
    bool LoadScoreboardAnim(const char* path);
    // Lens flares and light glows, outside the default match views.
    void RenderLensFlares();
    void RenderCameraFlashes();
    // A crowd block whose court texture `target` swaps through three frames
    // while the crowd cheers and returns to `rest`; names of court textures.
    void AddCrowdGroup(const char* target, const char* rest, const char* frame1, const char* frame2,
                       const char* frame3);
    // A cheer of `frames` frames; the crowd ambience starts at its half mark.
    void StartCrowdCheer(int32_t frames);
    // A cheer in its first half jumps past its half mark.
    void CalmCrowd();
    void UpdateCrowd();
    // BALLCOLOR: r, g, b, a 0..1.
    float* GetBallColour() { return m_BallColour; }
    // The computer players' aim markers (no arena loads them).
    void SetMarkerPosition1(float x, float z);
    void SetMarkerPosition2(float x, float z);
    void SetMarkerPosition3(float x, float z);
    // The texture of that name in the court dictionary; null when none.
    RwTexture* FindCourtTexture(const char* name) const;

    // The arena and its script's settings.
    char m_ArenaFolder[COURT_FOLDER_SIZE] = {}; // "ARENAS\<name>\" or "ARENAS\<name>.DBL\"
    RwV3d m_CourtCentre = {0.0f, 0.0f, 0.0f};
    int32_t m_SectorCounter = 0;
    uint8_t m_UmpireWanted = 0;
    float m_ChairOffset = 2.8f;
    float m_ChairXOffset = -7.8f;
    float m_ChairYOffset = 0.1f;
    uint8_t m_Singles = 1;

    // The officials.
    std::unique_ptr<CCharFile> m_BallBoyFile;
    std::unique_ptr<CCharFile> m_LineJudgeFile;
    std::unique_ptr<CCharFile> m_UmpireFile;
    std::unique_ptr<CBallBoy> m_BallBoys[COURT_MAX_BALL_BOYS];
    uint8_t m_BallBoyVisible[COURT_MAX_BALL_BOYS] = {};
    std::unique_ptr<CLineJudge> m_LineJudges[COURT_MAX_LINE_JUDGES];
    uint8_t m_LineJudgeVisible[COURT_MAX_LINE_JUDGES] = {};
    std::unique_ptr<CUmpire> m_Umpire;
    float m_LineJudgeOffset = 0.0f; // ADJUSTLINEJUDGE: moves the judges along z

    float m_BallColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_BallScale = 1.0f; // size factor of a launched ball
    float m_FloorWear = 0.0f;
    float m_FloorWearApplied = 0.0f;
    float m_ReplayCameraHeight = 20.0f;
    float m_ArenaWidth = 21.973f; // the ball rebounds from walls at x = +-width / 2
    float m_ArenaLength = 42.34f; // and z = +-length / 2
    RwIm3DVertex m_Scratch[COURT_SCRATCH_VERTICES] = {};
    // Quad q uses the indices 4q, 4q + 1, 4q + 2, 4q, 4q + 2, 4q + 3.
    std::array<RwImVertexIndex, COURT_SCRATCH_INDICES> m_ScratchIndices = CourtQuadIndices();
    uint8_t m_Metric = 0;
    char m_BspDirectory[COURT_DIRECTORY_SIZE] = {};
    char m_DffDirectory[COURT_DIRECTORY_SIZE] = {};
    char m_SplineDirectory[COURT_DIRECTORY_SIZE] = {};
    char m_TexDirectory[COURT_DIRECTORY_SIZE] = {};
    int32_t m_NumModels = 0;
    RpClump* m_Models[COURT_MAX_MODELS] = {}; // registered in gc_Clumps, which destroys them
    uint8_t m_ModelRenderFlags[COURT_MAX_MODELS] = {};
    int32_t m_NumRenderEntries = 0;
    CourtRenderEntry m_RenderList[COURT_MAX_RENDER_ENTRIES] = {};
    RwTexDictionary* m_TexDictionary = nullptr;
    std::unique_ptr<CScoreboard> m_Scoreboard;    // SCOREBOARD
    std::unique_ptr<CScoreboardDisplay> m_Boards; // ZUDADEBOARD
    RwRGBA m_Backdrop = {0, 0, 0, 255};           // the game camera's clear colour during a match
    RpWorld* m_World = nullptr;
    RwCamera* m_WorldCamera = nullptr;
    std::unique_ptr<CFlagCloth[]> m_Flags; // FLAG: one flag
    int32_t m_NumFlags = 0;
    RwTexture* m_ScoreboardTextures[2] = {}; // "SC_LEFTT", "SC_RIGHTT"

    // Lights. Names hold at most 15 characters.
    RpLight* m_AmbientLight = nullptr;
    float m_AmbientColour[4] = {};
    int32_t m_NumLights = 0;
    char m_LightNames[COURT_MAX_LIGHTS][COURT_LIGHT_NAME_SIZE] = {};
    RpLight* m_Lights[COURT_MAX_LIGHTS] = {};
    float m_LightColours[COURT_MAX_LIGHTS][4] = {};
    RpLight* m_CameraDirectLight = nullptr;
    RpLight* m_CameraAmbientLight = nullptr;
    float m_LastShade = 0.0f;
    int32_t m_LightMode = COURT_LIGHTS_COURT;

    int32_t m_SurfaceKind = SURFACE_NONE; // how the ball bounces
    char m_StartCamera[COURT_START_CAMERA_SIZE] = {};
    uint8_t m_ScuffMarksOn = 0;
    int32_t m_NumLineJudges = 0; // 0..4
    int32_t m_NumBallBoys = 0;   // 0..6
    char m_LineJudgeModel[COURT_JUDGE_MODEL_SIZE] = {};
    char m_LineJudgeModel2[COURT_JUDGE_MODEL_SIZE] = {};
    char m_LineJudgeModelHigh[COURT_JUDGE_MODEL_SIZE] = {};
    char m_LineJudgeModel2High[COURT_JUDGE_MODEL_SIZE] = {};
    char m_BallBoyModel[COURT_BALL_BOY_MODEL_SIZE] = "bb";
    uint8_t m_ScoreboardOn = 0;
    uint8_t m_ServeSpeedOn = 0;
    uint8_t m_PlayersVisible = 1;
    RpClump* m_MarkerModels[COURT_NUM_MARKER_MODELS] = {}; // nothing loads them
    RwTexture* m_SpeedDigits[COURT_NUM_SPEED_DIGITS] = {};
    RwTexture* m_ScuffTexture = nullptr;

    // Surface marks.
    ScuffMark m_ScuffMarks[COURT_MAX_SCUFF_MARKS] = {};
    DustPuff m_DustPuffs[COURT_MAX_DUST_PUFFS] = {};
    RwTexture* m_DustTextures[COURT_MAX_DUST_TEXTURES] = {};
    int32_t m_NumDustTextures = 0;
    BallSplat m_BallSplats[COURT_MAX_BALL_SPLATS] = {};

    // Props.
    LensFlare m_LensFlares[COURT_MAX_LENS_FLARES] = {};
    int32_t m_NumLensFlares = 0;
    LightGlow m_LightGlows[COURT_MAX_LIGHT_GLOWS] = {};
    int32_t m_NumLightGlows = 0;
    RwTexture* m_FlareTexture = nullptr;
    RwTexture* m_BallSplatTexture = nullptr;
    RwTexture* m_CameraFlashTexture = nullptr;
    int32_t m_NumDoors = 0;
    CourtDoor m_Doors[COURT_MAX_DOORS] = {};

    // Textures whose rasters a match may swap, with their rasters at load;
    // each recorded raster holds a reference until Destroy gives it back.
    RwTexture* m_ReplacedTextures[COURT_MAX_REPLACED_TEXTURES] = {};
    RwRaster* m_ReplacedRasters[COURT_MAX_REPLACED_TEXTURES] = {};

    // The crowd.
    int32_t m_CrowdCountdown = 0; // frames of the cheer left
    int32_t m_CrowdHalfMark = 0;
    int32_t m_CrowdState = 0; // 2 cheering, 0 quiet
    RwTexture* m_CrowdTextures[COURT_MAX_CROWD_TEXTURES] = {};
    int32_t m_NumCrowdTextures = 0;
    CrowdGroup m_CrowdGroups[COURT_MAX_CROWD_GROUPS] = {};
    int32_t m_NumCrowdGroups = 0;

    int16_t m_CameraFlashes[COURT_MAX_CAMERA_FLASHES][3] = {}; // centimetres
    int16_t m_NumCameraFlashes = 0;
    float m_ShadeNearEdge = 5.0f;
    float m_ShadeBand = 18.0f;
    float m_ShadeFarEdge = 5.0f;
    float m_CloudPosition = 21.5f;
    float m_CloudSpeed = 0.025f;
    // Read by the sound code: below 2 the indoor samples and rates.
    int32_t m_ArenaSize = 2;
    int32_t m_NumCollisionCylinders = 0;
    CollisionCylinder m_CollisionCylinders[COURT_MAX_CYLINDERS] = {};
    uint8_t m_GroundMarkerWhite = 0;
    float m_GroundMarkerX = 0.0f;
    float m_GroundMarkerZ = 0.0f;
    float m_GroundMarkerAlpha = 0.0f;
    RwV3d m_GroundMarkerPosition = {0.0f, 0.0f, 0.0f};
    RpClump* m_LinesModel = nullptr; // "LINES.DFF", turned to face the camera's end

    int32_t m_NumCourtsLoaded = 0; // raised by every court load
    uint8_t m_MenuReady = 0;       // cleared when the court is left

    // The current frame's sector clipping, fetched at the RENDERBSP entry,
    // and the parity that alternates the officials' shadow updates.
    uint8_t m_ClipPlaneOn = 0;
    float m_ClipZ = 0.0f;
    uint8_t m_ClipMirrored = 0;
    uint8_t m_ClipBoxOn = 0;
    float m_ClipBox[4] = {};
    int32_t m_ShadowParity = 0;

private:
    // Sets the defaults every load starts from.
    void SetLoadDefaults();
    // Load steps: the court's textures, the umpire, the line judges and the
    // ball boys.
    void LoadCourtTextures();
    void CreateUmpire();
    void CreateLineJudges();
    void CreateBallBoys();
    void DestroyOfficialsOfCourt();
    void DestroyLights();
    // Takes the light out of its world and destroys it with its frame.
    static void DestroyLight(RpLight* light);
    // Every ball mark, scuff and puff of dust inactive.
    void DeactivateMarks();
    // Load steps: the scoreboard with its textures and animations.
    void LoadScoreboard();

    // Lights (court_lights.cpp).
    // The camera lights, made at the first load.
    void CreateCameraLights();
    // Puts a light in the world or takes it out; nothing without either.
    void AddToWorld(RpLight* light);
    void RemoveFromWorld(RpLight* light);
    // The ambient light and every declared light that is not a spot light.
    void AddDeclaredLights();
    void RemoveDeclaredLights();
    // The cloud layer's step (ANIMATECOURTCLOUDS).
    void AnimateClouds();
    // Bakes the lights' fall-off into the court models' pre-lit colours and
    // darkens the world outside the doubles court.
    void PrelightArena();

    // The marks' and props' quads in the scratch (court_marks.cpp): quad
    // `quad` gets the corners, one colour and the texture coordinates (0, 0),
    // (1, 0), (1, 1), (0, 1) unless others are given.
    void SetScratchQuad(int32_t quad, const RwV3d (&corners)[4], RwUInt32 colour);
    void SetScratchQuad(int32_t quad, const RwV3d (&corners)[4], RwUInt32 colour,
                        const RwTexCoords (&uvs)[4]);
    // Hands the first `quads` quads to the kit in world space; false when it
    // refuses (no camera in update).
    bool TransformScratch(int32_t quads, RwUInt32 flags);
    // Draws the transformed quads as a triangle list and ends the transform.
    void DrawScratch(int32_t quads);
    // Places aim marker 0..2 (when there is one) at (x, z) of the court.
    void PlaceMarker(int32_t marker, float x, float z);
    // Makes the court dictionary current; false (logged) without one.
    bool UseCourtDictionary() const;

    // Script commands (court_script.cpp).
    void ReadDirectory(char* field, const char* prefix, uint8_t singles);
    void ReadModel(uint8_t singles);
    void ReadClonedModel();
    void ReadCylinder();
    void ReadAmbientLight();
    // A new light of the kit's type with a frame of its own for the next
    // slot of the light table; null (logged) when the table is full, the
    // name does not fit or the kit refuses.
    RpLight* NewNamedLight(RwInt32 type, const char* kind, const char* name);
    // The light takes its declared colour and the next slot with its name.
    void StoreLight(RpLight* light, const char* name, const float colour[4]);
    void ReadDirectLight();
    void ReadSpotLight();
    void ReadDustTexture();
    void ReadCrowdTexture();
    void ReadCameraFlash();
    void ReadCrowdGroup();
    void ReadDisplayBoard();
    void ReadFlag();
    // False (logged) when the name with "high" does not fit its field.
    bool ReadJudgeModel(char* model, char* high, const char* keyword);
    // Appends render entries: every one of them or, when they do not all
    // fit, none (logged).
    void AddRenderEntries(std::initializer_list<CourtRenderEntry> entries);
    // The court model of a script word ("<word>.DFF"); -1 when none.
    int32_t FindCourtModel(const char* word) const;
    // An on/off argument: 1 for any integer but 0.
    void ReadSwitch(uint8_t* out);

    RpClump* SetModelRenderFlag(const char* name, uint8_t flag);

    // The officials' part of the render list (court_officials.cpp).
    void RenderOfficialShadows();
    void RenderOfficials();

    static RpWorldSector* NumberWorldSector(RpWorldSector* sector, void* court);

    // The court whose clipping the sector callback applies, and the world's
    // own sector callback it wraps.
    static CCourt* s_SectorCourt;
    static RpWorldSectorCallBackRender s_WorldSectorRender;
};

extern CCourt gc_Court;
