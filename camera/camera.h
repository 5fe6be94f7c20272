// The camera manager: up to five render cameras of the kit (each with its own
// frame) in numbered slots, the named views of the current arena's camera
// script (CAMERA.INF) with the splines it loads, a stack of saved views, and
// the screen settings the menus and the settings file share.
//
// Slots: 0 the game view (match, pause, replays, single-view cut-scenes),
// 1 the front end, 2 and 3 the halves of a split cut-scene, 4 an inset camera.
// Every per-slot operation acts on the current slot; a slot argument of -1
// means the current slot. Operations on a slot without a camera do nothing.
//
// The camera script is read through the INF reader this class derives from
// (camera_script.cpp); the views live in camera_views.cpp, the event
// commands in camera_events.cpp, the television director in
// camera_director.cpp, the screen effects and the split-scene cameras in
// camera_effects.cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "core/inf_file.h"
#include "platform/kit/rw_math.h"
#include "platform/kit/rw_types.h"
#include "camera/camera_block.h"

class CCameraEventCommand;
class CCameraEventList;
class CPSXPad;
struct RpSpline;
struct RwCamera;
struct RwFrame;
struct RwMatrix;
struct RwRaster;
struct RwTexture;

inline constexpr int32_t CAMERA_MAX_CAMERAS = 5;
inline constexpr int32_t CAMERA_MAX_SPLINES = 32;
inline constexpr int32_t CAMERA_SPLINE_NAME_SIZE = 16;
inline constexpr int32_t CAMERA_STACK_SIZE = 12;
inline constexpr int32_t CAMERA_SPLINE_FOLDER_SIZE = 128;
// The control mode of a slot that follows script views; 0 to 3 are the
// manual modes, which nothing sets.
inline constexpr int32_t CAMERA_SCRIPT_CONTROL = 4;
// The aspect ratio the game's and the front end's views are framed for.
inline constexpr float CAMERA_ASPECT_NORMAL = 4.0f / 3.0f;
// The screen settings: SCREENX and SCREENY move the picture on the screen up
// to CAMERA_SCREEN_SHIFT units of the 640 x 448 screen either way from
// where it stands at their defaults; GAMMA / CAMERA_GAMMA is the picture's
// gamma (128: as drawn).
inline constexpr int16_t CAMERA_SCREEN_X = 96;
inline constexpr int16_t CAMERA_SCREEN_Y = 145;
inline constexpr int16_t CAMERA_SCREEN_SHIFT = 32;
inline constexpr int16_t CAMERA_GAMMA = 128;
inline constexpr int16_t CAMERA_GAMMA_LOW = 64;
inline constexpr int16_t CAMERA_GAMMA_HIGH = 192;
// Clear modes of the kit: colour, depth, both.
inline constexpr int32_t CAMERA_CLEAR_COLOUR = 1;
inline constexpr int32_t CAMERA_CLEAR_DEPTH = 2;
inline constexpr int32_t CAMERA_CLEAR_BOTH = 3;

// The television director's smoothing, one set for every view and slot.
struct CDirectorState
{
    float m_XVelocity = 0.0f;     // metres a frame
    float m_XAcceleration = 0.0f; // metres a frame, a frame
    float m_HeldFOV = 0.0f;
    float m_FOVVelocity = 0.0f; // a frame
};

// The screen effect laid over the picture after a cut.
struct CScreenEffect
{
    bool m_Running = false;
    float m_Duration = 0.0f; // seconds
    int32_t m_Style = 0;     // 1 to 7
    int32_t m_Alpha = 0;     // 0..255, style 1
    float m_Progress = 0.0f; // 1 down to 0, styles 2 to 7
};

class CCamera : public CInfFile
{
public:
    CCamera();
    ~CCamera();

    // Slots and frames.
    // Makes the slot current and creates its camera and frame on the
    // rasters (the depth raster may be null). A slot that has a camera
    // already gives up only that camera and frame first. False, logged,
    // when the slot is outside 0..4 or the camera or frame cannot be made;
    // the slot is then empty and the caller keeps its rasters.
    bool Create(RwRaster* colour, RwRaster* depth, int32_t slot);
    // Destroys every loaded spline (views lose their spline pointers), then
    // the slot's frame and camera (its rasters are only let go), and sets
    // the slot's control mode back to script views.
    void Destroy(int32_t slot);
    // Makes the slot current; returns the previous current slot, or -1
    // (nothing changed) for a slot outside 0..4 or without a camera.
    int32_t Select(int32_t slot);
    int32_t GetCurrentIndex() const { return m_Current; }
    // The current slot's kit camera, null when the slot is empty.
    RwCamera* GetCurrentCamera() const;
    // The kit camera of a slot 0..4; null for an empty slot or another number.
    RwCamera* GetCamera(int32_t slot) const;
    // Unless the current slot is in update: with clear, clears colour
    // (black, or the court's backdrop while a match runs) and depth; then
    // begins the kit camera's update. A second call before EndUpdate does
    // nothing.
    void BeginUpdate(bool clear);
    // Ends the current slot's update when it is in one.
    void EndUpdate();
    // True while any slot is in update.
    bool IsUpdating() const;
    // Clears the current camera with a kit mode (1 colour, 2 depth, 3
    // both); with colour while a match runs, the clear colour first becomes
    // the court's backdrop.
    void Clear(int32_t mode);
    // The clear colour becomes (r, g, b, 255); colour and depth are cleared.
    void ClearToColour(uint8_t r, uint8_t g, uint8_t b);
    // Presents the current camera's raster in the game window. The frame
    // passes 1, the loading-screen redraw 0; both present alike.
    void ShowRaster(int32_t flag);

    // The slot's field of view (the view window's half-width at distance 1
    // before the scale) and view window (GetViewWindow). A value of 0 or
    // less, or not a number, is refused: the window stays (logged once).
    void SetFOV(float fov, int32_t slot);
    float GetFOV(int32_t slot) const;
    // The view window of a slot 0..4 for its field of view f, scale s and
    // designed aspect a: (f s, f s / a) as framed for a 4:3 screen. With
    // WIDESCREEN the picture keeps its true proportions instead: the
    // designed window grows sideways on a picture wider than a (up and down
    // on a taller one) to the picture's own proportions; the front end's
    // slot grows so that the overlay's layout box holds the designed window.
    RwV2d GetViewWindow(int32_t slot) const;
    // Fits the slot's sub-rasters to the screen and sets its view window:
    // in a full-screen mode or with WIDESCREEN GetViewWindow; otherwise in a
    // window from the raster's own proportions.
    void UpdateViewWindow(int32_t slot);
    // Both clip planes of the current camera.
    void SetClipPlanes(float nearClip, float farClip);
    // The current view's planes when a view is current, else the camera's.
    float GetNearClip() const;
    float GetFarClip() const;
    // The camera's plane and, when a view is current, the view's too.
    void SetNearClip(float nearClip);
    void SetFarClip(float farClip);
    // The frame of a slot's camera (0..4); null for an empty slot or one
    // outside 0..4.
    RwFrame* GetFrame(int32_t slot) const
    {
        return slot >= 0 && slot < CAMERA_MAX_CAMERAS ? m_Frames[slot] : nullptr;
    }
    // The current camera's frame: its at-vector and position (arena space).
    void GetAt(RwV3d* at) const;
    void GetPosition(RwV3d* position) const;
    // The kit's view matrix of the current camera; null without one.
    RwMatrix* GetViewMatrix() const;
    // -1 when the slot's camera looks towards negative z, else +1.
    int32_t GetViewDirectionSign(int32_t slot) const;
    // Places the slot's camera at position looking at target.
    void LookAt(const RwV3d* position, const RwV3d* target, int32_t slot);
    // Places the slot's camera at position looking along direction, up
    // towards world up. A zero, vertical or not-finite aim keeps the
    // previous placement (logged once).
    void SetFrameLookAlong(const RwV3d* position, const RwV3d* direction, int32_t slot);
    // Reflects the current camera in the ground plane and swaps back- and
    // front-face culling; called twice it restores both. Ends and begins
    // again an update in progress.
    void ToggleMirror();

    // Views.
    // Reads an arena's camera script ("<arena folder>\CAMERA.INF"): the old
    // views and splines go, the script's are made. False, with everything
    // but the current views unchanged, when the file cannot be loaded; false
    // with no views and no splines when memory runs out partway. The caller's
    // path is not changed.
    bool LoadScript(const char* path);
    // Carries out one command of the script being read, reading its own
    // arguments from it.
    void ExecuteCommand(int32_t id);
    // A new view, holding the court centre, appended to the list.
    CCameraBlock* AddView();
    // The first view named exactly so; null (logged) when none.
    CCameraBlock* FindView(const char* name) const;
    // Switches the current slot to the named view: the old view's ONEXIT,
    // a screen effect with `effect`, the new view's ONENTER, a reset and one
    // step placing the camera. With remember, on slot 0, the view it leaves
    // is saved for RestoreView unless one is saved already.
    void ChangeView(const char* name, bool remember, bool effect, bool updateDetail);
    // Back to the view saved by a remembering ChangeView; no event lists run.
    void RestoreView();
    // Unless the current view is a PLAYER view: the first PLAYER view of the
    // list. Nothing without a current view or a PLAYER view.
    void ReturnToGameView();
    // Saves the current view in the ring of 12 (running its ONEXIT); a full
    // entry refuses (logged).
    void Push();
    // Makes the view pushed last current again (ONENTER, reset, one step,
    // the view's clip planes); with snap the next framing takes up its
    // target at once.
    void Pop(bool snap);
    // The current view's MODE; -1 without one.
    int32_t GetViewMode() const;
    // While a match runs and slot 0 follows a script view: which 0 for
    // DEFAULT1 or DEFAULT2, 1 for DEFAULT1, 2 for DEFAULT2.
    bool IsDefaultView(int32_t which) const;
    // The per-frame step of the current slot's view; dt in seconds.
    void Process(float dt);
    // True while slot 0 is in a manual mode (0 to 3); nothing sets one.
    bool IsFreeMode() const;
    // The camera button: in singles with one human player, the current view
    // gives way to its NEXT view. Returns false.
    bool ProcessFreeCamera(CPSXPad* pad);
    // Deletes every view and the splines; no slot keeps a current view and
    // the stack and the saved view are emptied.
    void ClearViews();
    // Reads a spline file into the next of 32 slots, named from the path
    // ("ARENAS\COURT\TVCAM.SPL" is "\TVCAM"); the slot or -1 (logged).
    int32_t LoadSpline(const char* path);
    // Runs one event command.
    void RunEventCommands(const CCameraEventCommand* command);
    // Runs a whole list in order; null does nothing.
    void RunEventList(const CCameraEventList* list);

    // The current view of a slot; null when none.
    CCameraBlock* GetCurrentView(int32_t slot) const;
    // The name of the current slot's view; "" without one.
    const char* GetViewName() const;
    CCameraBlock* GetFirstView() const { return m_Views.get(); }
    int32_t GetSplineCount() const { return m_SplineCount; }
    RpSpline* GetSpline(int32_t index) const;
    const char* GetSplineName(int32_t index) const;
    const char* GetSplineFolder() const { return m_SplineFolder; }
    // The slot a spline name gives (exact), -1 when none.
    int32_t FindSpline(const char* name) const;
    int32_t GetControlMode(int32_t slot) const;
    int32_t GetStackIndex() const { return m_StackIndex; }
    // Set while a new view must be taken up without smoothing.
    bool IsSnap() const { return m_Snap != 0; }
    void SetSnap(bool on) { m_Snap = on ? 1 : 0; }

    // The clip volume of the current view, read by the court's drawing.
    uint8_t HasClipBSP() const;
    // The clip value, negated with flipped = 1 when the current camera's z
    // is below the court centre's; 0 without a view.
    float GetClipBSP(uint8_t* flipped) const;
    uint8_t HasClipBSPFS() const;
    void GetClipBSPFS(float* a, float* b, float* c, float* d) const;

    // Screen settings, saved in the settings file. With writeVariable the
    // script variable of the same name is written too.
    int16_t GetScreenX() const { return m_ScreenX; }
    int16_t GetScreenY() const { return m_ScreenY; }
    int16_t GetGamma() const { return m_Gamma; }
    uint8_t IsWidescreen() const { return m_Widescreen; }
    // On (1) every view keeps its true proportions (GetViewWindow) and, in a
    // full-screen mode, the overlay centres its layout; off (0) the pictures
    // framed for 4:3 fill the screen. The slot's sub-rasters are fitted to
    // the screen (UpdateViewWindow); every slot's view window follows.
    void SetWidescreen(uint8_t on, int32_t slot, bool writeVariable);
    // The picture moves on the screen by (x - CAMERA_SCREEN_X,
    // y - CAMERA_SCREEN_Y) units of the 640 x 448 screen at once (presented
    // so); values beyond CAMERA_SCREEN_SHIFT either way are clamped, logged.
    void SetScreenPosition(int16_t x, int16_t y, bool writeVariable);
    // The picture is presented with the gamma value / 128 at once; values
    // outside CAMERA_GAMMA_LOW..CAMERA_GAMMA_HIGH are clamped, logged.
    void SetGamma(int16_t value, bool writeVariable);

    // Depth of field and the court-file queue: nothing on this platform.
    void CreateDOF() {}
    void SnapshotForDOFBlur() {}
    void RenderDOFBlur(float /*x*/, float /*y*/) {}
    void LoadQueuedScript(const char* /*path*/) {}

    // The television director's default framings (camera_director.cpp),
    // placing the current slot's camera: kind 0 DEFAULT1, 1 DEFAULT2, 3
    // DEFAULTPRAC, 4 to 7 DEFAULTSPLIT1 to 4; other kinds do nothing.
    // (px, py, pz) is the view's position, an offset (metres); (dx, dy, dz)
    // its destination; fov its FOV from (kinds 0, 1, 4 to 7) or current FOV
    // (kind 3). A kind the rules leave unanswered keeps the camera's place.
    void DirectDefault(int32_t kind, float px, float py, float pz, float dx, float dy, float dz, float fov);
    const CDirectorState& GetDirectorState() const { return m_Director; }

    // Screen effects and the extra rasters (camera_effects.cpp).
    // The texture raster that shows the game camera's picture: a sub-raster
    // covering the whole given camera raster, sharing its pixels. Logged
    // failures leave none.
    void CreateFrontAndBackBufferTextureRasters(RwRaster* cameraRaster);
    // The front-buffer texture raster when want is set, else null.
    RwRaster* GetFrontBufferRaster(bool want) const { return want ? m_FrontBufferRaster : nullptr; }
    void DestroyFrontBufferRaster();
    // Slots 2 and 3 (the halves of a split cut-scene: side by side in
    // singles, one above the other in doubles) and 4 (an inset) as
    // rectangles of slot 0's colour and depth rasters; slots 2 to 4 that
    // exist are freed first. Slot 4 is current afterwards.
    void Initialise2View();
    // Frees slots 2 to 4 with their rasters (the splines stay).
    void Destroy2View();
    // The effect's own 512 x 512 camera, raster and texture; false (what
    // was made freed) when one cannot be made.
    bool CreateScreenEffect();
    void DestroyScreenEffect();
    // Copies the current slot's picture into the effect and lays it over
    // the next frames for `duration` + 0.25 seconds: style 1 fades it in 16
    // frames, 2 to 7 fly it away from the camera. Style 0 only redraws the
    // effect raster. Nothing without capture, for a style outside 0..7 or
    // without the effect's objects or the front-buffer raster.
    void StartScreenEffect(bool capture, int32_t style, float duration);
    // The effect's countdown (style 1 by frames, the others by dt seconds).
    void UpdateScreenEffect(float dt);
    // Draws the running effect into the camera in update: styles 2 to 7
    // through slot 0, which becomes current; nothing while another slot is
    // in update.
    void RenderScreenEffect();
    const CScreenEffect& GetScreenEffect() const { return m_Effect; }
    // A slot's designed aspect (width / height of its view window on a 4:3
    // screen) and view-window scale.
    float GetAspect(int32_t slot) const;
    float GetViewWindowScale(int32_t slot) const;

    RwRaster* m_FrontBufferRaster = nullptr;
    uint8_t m_FreeCameraInput = 0; // the application's flag, copied at start-up

private:
    // -1 becomes the current slot; false for a slot outside 0..4.
    bool ResolveSlot(int32_t* slot) const;
    // Frees the slot's camera and frame only.
    void FreeSlot(int32_t slot);
    // Frees a split or inset slot with its rasters.
    void FreeSplitSlot(int32_t slot);
    // Destroys the splines and clears the views' pointers to them.
    void DestroySplines();
    // The first view named so, without a log line.
    CCameraBlock* LookUpView(const char* name) const;
    // Forgets every current view, the stack and the saved view.
    void ForgetViews();
    void SetViewWindow(int32_t slot, float width, float height);
    // Hands the screen position and gamma to the kit's presenting.
    void ApplyPresentAdjust() const;
    // The loader's view commands, with a view being read.
    void ReadViewCommand(int32_t id);
    void ReadPosition();
    void ReadDestination();

    uint8_t m_Mirrored = 0;
    RwCamera* m_Cameras[CAMERA_MAX_CAMERAS] = {};
    RwFrame* m_Frames[CAMERA_MAX_CAMERAS] = {};
    int32_t m_Current = 0;
    float m_FOV[CAMERA_MAX_CAMERAS] = {0.4f, 0.4f, 0.4f, 0.4f, 0.4f};
    float m_ViewWindowScale[CAMERA_MAX_CAMERAS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_ControlMode[CAMERA_MAX_CAMERAS] = {4, 4, 4, 4, 4};
    uint8_t m_InUpdate[CAMERA_MAX_CAMERAS] = {};
    float m_Aspect[CAMERA_MAX_CAMERAS] = {CAMERA_ASPECT_NORMAL, CAMERA_ASPECT_NORMAL, CAMERA_ASPECT_NORMAL,
                                          CAMERA_ASPECT_NORMAL, CAMERA_ASPECT_NORMAL};
    uint8_t m_Snap = 0;
    int32_t m_SplineCount = 0;
    char m_SplineNames[CAMERA_MAX_SPLINES][CAMERA_SPLINE_NAME_SIZE] = {};
    RpSpline* m_Splines[CAMERA_MAX_SPLINES] = {};
    CCameraBlock* m_CurrentView[CAMERA_MAX_CAMERAS] = {};
    std::unique_ptr<CCameraBlock> m_Views;
    CCameraBlock* m_LastView = nullptr;
    CCameraBlock* m_SavedView = nullptr;
    int32_t m_SavedControlMode = CAMERA_SCRIPT_CONTROL;
    char m_SplineFolder[CAMERA_SPLINE_FOLDER_SIZE] = {};
    int32_t m_StackIndex = 0;
    CCameraBlock* m_ViewStack[CAMERA_STACK_SIZE] = {};
    int16_t m_ScreenX = CAMERA_SCREEN_X;
    int16_t m_ScreenY = CAMERA_SCREEN_Y;
    int16_t m_Gamma = CAMERA_GAMMA;
    uint8_t m_Widescreen = 0;
    // The clear colour: black, or the court's backdrop while a match runs.
    RwRGBA m_ClearColour = {0, 0, 0, 255};
    // The loader's state: the view being read, and the view whose event
    // list is being read (it may be an earlier one) with that list.
    CCameraBlock* m_ReadingView = nullptr;
    CCameraBlock* m_ReadingListView = nullptr;
    ECameraEvent m_ReadingEvent = ECameraEvent::Process;
    CDirectorState m_Director;
    // The screen effect's objects: a 512 x 512 camera-texture raster, a
    // camera with its own frame drawing into it, and a texture on it.
    RwRaster* m_EffectRaster = nullptr;
    RwCamera* m_EffectCamera = nullptr;
    RwFrame* m_EffectFrame = nullptr;
    RwTexture* m_EffectTexture = nullptr;
    CScreenEffect m_Effect;
    // A refused field of view or aim is logged once until a good one comes.
    bool m_BadFOVLogged = false;
    bool m_BadAimLogged = false;
};

extern CCamera gc_Camera;
