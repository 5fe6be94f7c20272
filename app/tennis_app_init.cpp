// The application object's start-up and shutdown: construction, the kit
// plug-ins, the engine and archive start, the front end and camera set-up,
// the command-line options, the destruction order and the pads.
#include "app/tennis_app.h"

#include <cstring>

#include "app/game_services.h"
#include "core/allocator.h"
#include "core/pak_file.h"
#include "core/trace.h"
#include "assets/char_file.h"
#include "assets/clumps.h"
#include "assets/player_profile.h"
#include "assets/stream_plugins.h"
#include "camera/camera.h"
#include "controls/input_devices.h"
#include "court/court.h"
#include "overlay/motion_blur.h"
#include "overlay/onscreen.h"
#include "frontend/menu_image.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"
#include "player/player_sequences.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

// The archive and character-file loaders are given a plain pointer to this object, so they must
// not call it after it is gone: the destructor clears both first. The engine is not started here;
// m_EngineUp turns true only in RwInitialise().
CTennisApp::CTennisApp() : RwSkel(640, 448)
{
    m_AppName = "ZUL PS2";
    CPakFile::SetLoadListener(this);
    CCharFile::SetLoadHooks(this);
}

// Takes things down roughly from user to used: running match, menus, rules lists, balls, models,
// then cameras, court and engine. The parts tied to a running engine are guarded by m_EngineUp,
// because the object may be destroyed after a start that failed early.
CTennisApp::~CTennisApp()
{
    // Cleared before anything is freed, so that a load during the teardown cannot call back into a
    // half-destroyed application.
    CPakFile::SetLoadListener(nullptr);
    CCharFile::SetLoadHooks(nullptr);
    FreePlayerSequenceMaps();
    // A match still running is torn down as leaving the court does (its
    // court models go back to the model registry before it is cleared); then
    // what the shared assets made, which the rules forget first.
    if (m_Players[0])
    {
        // A window closed during a replay or a cut-scene: their copies of
        // the people go first, as when the court is left.
        if (m_ReplayPlaying)
            ExitReplay();
        if (m_CutSceneRunning)
            EndSplitScreen();
        DestroyGame();
    }
    // The menus' models and figures go while the model registry and the move
    // set they use are still here; the front end's dictionaries go last.
    if (m_EngineUp)
        gc_Frontend.FreePages();
    // The rules' lists are emptied before the balls are deleted below, so they never hold pointers
    // to freed balls.
    gc_GameState.ClearTeams();
    gc_GameState.ClearBalls();
    for (CBall** ball : {&m_pReplayBall, &m_pBall})
    {
        if (!*ball)
            continue;
        (*ball)->ReleaseModels();
        // ReleaseModels() has to come before the delete, while the ball still knows its models.
        // The loop runs over the addresses of the two members, so the null written afterwards
        // lands in the member itself.
        delete *ball;
        *ball = nullptr;
    }
    delete m_MoveSetFile;
    m_MoveSetFile = nullptr;
    // The registry destroys only the arena's models: the application's own
    // go here.
    for (RpClump*& model : m_PowerBarModels)
        ReleaseModel(&model);
    // The loop variable is a reference to the array slot, so ReleaseModel() nulls the slot and not
    // a copy. These releases must stay ahead of gc_Clumps.Clear() below, since they go through the
    // same registry.
    for (RpClump*& model : m_IndicatorModels)
        ReleaseModel(&model);
    ReleaseModel(&m_pRacketModel);
    ReleaseModel(&m_pRacketShadowModel);
    ReleaseModel(&m_pBallModel);
    // Charsets are engine objects, so they have to go before Rt2dClose() and RwTerminate().
    for (RtCharset*& charset : m_DebugCharsets)
    {
        if (charset)
            RtCharsetDestroy(charset);
        charset = nullptr;
    }
    // True once the base start succeeded, even if the archive then failed to open, so a
    // half-finished start is also closed here.
    if (m_EngineUp)
    {
        Rt2dClose();
        gc_Clumps.Clear();
        gc_Camera.DestroyScreenEffect();
        gc_Camera.DestroyFrontBufferRaster();
        // The cameras go in the reverse order of their creation in Initialize(). Both draw into
        // the rasters that RwTerminate() destroys, so they must be gone before it runs.
        gc_Camera.Destroy(1);
        gc_Camera.Destroy(0);
        gc_Court.Destroy();
        gc_Court.DestroyCameraLights();
        gc_Court.DestroyOfficials();
        gc_Frontend.Free();
        // Called from a destructor, this runs CTennisApp's own version, which frees the roster and
        // the camera rasters before the base class closes the engine.
        RwTerminate();
    }
    TraceSetSecondFileAllowed(false);
}

namespace
{
// One row of the table below: the attach call and the log line printed once it has succeeded.
struct CPluginAttach
{
    RwBool (*m_Attach)();
    const char* m_Line;
};

// In the order the game's data needs them: the first failure fails the
// engine start.
constexpr CPluginAttach kPlugins[] = {
    {RpWorldPluginAttach, "    RpWorld Plugin Attached\n"},
    {RpSkinPluginAttach, "    RpSkin Plugin Attached\n"},
    {RpSplinePluginAttach, "    RpSpline Plugin Attached\n"},
    {RpCollisionPluginAttach, "    RpCollision Plugin Attached\n"},
    {RpMatFXPluginAttach, "    RpMatFX Plugin Attached\n"},
    {RpHAnimPluginAttach, "    RpHAnim Plugin Attached\n"},
    {RpLODAtomicPluginAttach, "    RpLODAtomic Plugin Attached\n"},
};
} // namespace

// RenderWare takes plug-ins only between RwEngineInit and RwEngineOpen, because they extend the
// layout of its objects. This must therefore run inside that window, and a false return means the
// engine must not be opened.
bool CTennisApp::PluginAttach()
{
    for (const CPluginAttach& plugin : kPlugins)
    {
        // The failing plug-in is not named, but the log shows it by what is absent: if RpSpline
        // fails, the last line printed is the one for RpSkin.
        if (!plugin.m_Attach())
            return false;
        DebugPrintf("%s", plugin.m_Line);
    }
    // The data files' own stream callbacks ride on the plug-ins above.
    if (!AttachStreamPlugins())
    {
        Trace(-1, TRACE_APP, "AttachStreamPlugins failed!\n");
        return false;
    }
    return true;
}

bool CTennisApp::RwInitialise(void* window)
{
    // Everything the start brings up (the front end's scripts, sound) reaches
    // its neighbours through the game's own services.
    InstallGameServices();
    // On failure m_EngineUp stays false, and the destructor then leaves out its engine part.
    if (!RwSkel::RwInitialise(window))
    {
        Trace(-1, TRACE_APP, "RwSkel::RwInitialise() failed!\n");
        return false;
    }
    // Set before the archive is tried, so that a missing DATAPC.PAK still gets the engine closed
    // by the destructor.
    m_EngineUp = true;
    TraceSetSecondFileAllowed(true);
    Trace(-1, TRACE_APP, "CTennisApp::RwInitialise() - RenderWare was initialised successfully.\n");
    Trace(-1, TRACE_APP, "Using PAK file - attempting to load it.\n");
    if (!gc_PakFile.Open("DATAPC.PAK"))
    {
        Trace(-1, TRACE_APP, "Couldn't open PAK file!! argh!!\n");
        Trace(-1, TRACE_APP, "Bailing out...\n");
        return false;
    }
    Trace(-1, TRACE_APP, "Opened PAK file.\n");
    CreateCDBuffer();
    DebugPrintf("Allocating Screen\n");
    Initialize();
    return true;
}

// Frees what needs a live engine, then closes it. The cameras that use the rasters must already be
// destroyed, as the destructor does.
bool CTennisApp::RwTerminate()
{
    ReleaseRoster();
    // The A rasters are sub-rasters of the B ones and own no pixels, so each A stands ahead of its
    // B in this list and is destroyed first.
    RwRaster** rasters[] = {&m_pRasterA, &m_pZRasterA, &m_pRasterB, &m_pZRasterB};
    for (RwRaster** raster : rasters)
    {
        if (*raster)
            RwRasterDestroy(*raster);
        *raster = nullptr;
    }
    // Keeps the flag in step with the engine, so the destructor does not shut it down a second
    // time.
    m_EngineUp = false;
    return RwSkel::RwTerminate();
}

namespace
{
// A camera raster of the given type over the whole display: A without its
// own pixels (a sub-raster of B), B of the display's size. Failures are
// logged under the raster's name and leave the pointer null.
void CreateCameraRasters(int32_t width, int32_t height, int32_t type, const char* nameA, const char* nameB,
                         RwRaster** a, RwRaster** b)
{
    // Covers the whole of B from its top left corner: a display of 640 by 448 gives {0, 0, 640,
    // 448}.
    RwRect rect = {0, 0, width, height};
    *a = RwRasterCreate(0, 0, 0, type | rwRASTERDONTALLOCATE);
    if (!*a)
    {
        Trace(-1, TRACE_APP, "Failed to create %s.\n", nameA);
        Trace(-1, TRACE_APP, "Rect was all zeroes.\n");
    }
    *b = RwRasterCreate(width, height, 0, type);
    if (!*b)
    {
        Trace(-1, TRACE_APP, "Failed to create %s.\n", nameB);
        Trace(-1, TRACE_APP, "Rect was: %d %d %d %d.\n", rect.x, rect.y, rect.w, rect.h);
    }
    // The null tests come first, so RwRasterSubRaster() is never handed a raster that failed to be
    // created. In that case this message follows the one above.
    if (!*a || !*b || !RwRasterSubRaster(*a, *b, &rect))
    {
        Trace(-1, TRACE_APP, "Failed to subraster %s/%s.\n", nameA, nameB);
        Trace(-1, TRACE_APP, "Rect was: %d %d %d %d.\n", rect.x, rect.y, rect.w, rect.h);
    }
}
} // namespace

// Builds in order of need: rasters, the two cameras that share them, then the front end and 2D
// drawing, which are handed the current camera. Failures here are logged at most, since nothing is
// returned to RwInitialise().
void CTennisApp::Initialize()
{
    Trace(-1, TRACE_APP, "CTennisApp::Initialize() - going to create some camera rasters - w %d h %d\n",
          m_Width, m_Height);
    CreateCameraRasters(m_Width, m_Height, rwRASTERTYPECAMERA, "m_pRasterA", "m_pRasterB", &m_pRasterA,
                        &m_pRasterB);
    // The depth rasters get the same size as the colour ones, as RenderWare expects of a camera's
    // pair.
    CreateCameraRasters(m_Width, m_Height, rwRASTERTYPEZBUFFER, "m_pZRasterA", "m_pZRasterB", &m_pZRasterA,
                        &m_pZRasterB);

    gc_Camera.CreateScreenEffect();
    gc_Camera.Create(m_pRasterA, m_pZRasterA, 0);
    gc_Camera.SetClipPlanes(0.75f, 200.0f);
    gc_Camera.m_FreeCameraInput = m_FreeCameraInput;
    Trace(0, TRACE_APP, "Main Camera Created\n");
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    // The camera may be null if its creation failed, hence the test before asking for its raster.
    gc_Camera.CreateFrontAndBackBufferTextureRasters(camera ? RwCameraGetRaster(camera) : nullptr);
    if (!CreateMotionBlurQuad(camera))
        Trace(0, TRACE_APP, "Error creating motion-blur raster.\n");

    Trace(-1, TRACE_APP, "CTennisApp::Initialize() - gc_Camera.CreateDOF()...\n");
    gc_Camera.CreateDOF();
    Trace(-1, TRACE_APP, "CTennisApp::Initialize() - Going for gc_Camera.Create()...\n");
    // The second camera uses the same raster pair as the first, so both draw to the same display
    // surface.
    gc_Camera.Create(m_pRasterA, m_pZRasterA, 1);
    gc_Camera.SetClipPlanes(0.75f, 200.0f);

    Trace(-1, TRACE_APP, "CTennisApp::Initialize() - Going for gc_Frontend.Initialize()...\n");
    gc_Frontend.Initialize(gc_Camera.GetCurrentCamera());
    Trace(-1, TRACE_APP, "CTennisApp::Initialize() - Going for gc_2DRender.Init()...\n");
    gc_2DRender.Init(m_Width, m_Height, gc_Camera.GetCurrentCamera());

    gc_Frontend.LoadTexDictionary(2, false);
    gc_Frontend.LoadObjects("Objects");
    gc_Frontend.LoadObjects("ObjExPC");
    gc_Frontend.LoadObjects("ObjPAL");
    gc_Frontend.LoadScript("globals");
    gc_Frontend.SetVariableString("DATE", "");
    gc_Frontend.SetVariableInt("SKY", 0);
    gc_Frontend.LoadScript("titlepc");

    // Has to follow the LoadObjects() calls and the dictionary load, because it searches what they
    // brought in.
    RenameMiscTexture();

    gc_Frontend.ReloadResources(false);
    gc_Frontend.LoadScript("language");
    gc_2DRender.CreateFonts();
    gc_Frontend.GotoMenu("TitleScreen", 0, false);
    m_TitlePagePending = true;

    // The 16 extra bytes hold "/PLAYERS.INF", 12 characters, and the terminator after the folder
    // name. The folder is read here, so -scripts counts only if the command line was parsed before
    // Initialize().
    char path[APP_SCRIPTS_FOLDER_SIZE + 16];
    rt::FormatBounded(path, sizeof path, "%s/PLAYERS.INF", m_ScriptsFolder);
    // Drops an earlier roster, so running Initialize() again does not leak it.
    ReleaseRoster();
    m_NumPlayerRecords =
        LoadPlayersInf(path, &m_PlayerRecords, &m_PlayerSpeeds[0], &m_PlayerSpeeds[1], &m_PlayerSpeeds[2]);
}

// Renames the menu image and its texture together, so the two names still match afterwards. If the
// image is missing it returns before touching any dictionary.
void CTennisApp::RenameMiscTexture()
{
    CMenuImage* image = gc_Frontend.FindImage("miscpc");
    if (!image)
    {
        Trace(-1, TRACE_APP, "ERROR!!! Couldn't find texture 'miscpc' in frontend object.\n");
        return;
    }
    Trace(-1, TRACE_APP, "Found menu texture miscpc - going to rename it.\n");
    image->SetName("misc");
    Trace(-1, TRACE_APP, "Set its name to misc.\n");
    // There is no early exit: every slot is searched, and each dictionary that holds the texture
    // gets it renamed.
    for (int32_t slot = 0; slot < MENU_TEX_SLOTS; ++slot)
    {
        Trace(-1, TRACE_APP, "Looking for texture dictionary %d\n", slot);
        RwTexDictionary* dictionary = gc_Frontend.GetTexDictionary(slot);
        if (!dictionary)
            continue;
        Trace(-1, TRACE_APP, "Found it - looking for texture miscpc...\n");
        if (RwTexture* texture = RwTexDictionaryFindNamedTexture(dictionary, "miscpc"))
        {
            Trace(-1, TRACE_APP, "Found texture miscpc - renaming it to misc.\n");
            RwTextureSetName(texture, "misc");
        }
        else
        {
            Trace(-1, TRACE_APP, "Couldn't find it.\n");
        }
    }
}

// Takes the address of the owner's pointer so that it can be nulled, leaving no dangling model
// behind.
void CTennisApp::ReleaseModel(RpClump** model)
{
    gc_Clumps.DestroyClump(*model);
    *model = nullptr;
}

// The array is freed with delete[], so LoadPlayersInf() must hand over memory from new[]. Pointer
// and count are reset together because GetPlayerRecord() passes both on; a repeated call does
// nothing.
void CTennisApp::ReleaseRoster()
{
    delete[] m_PlayerRecords;
    m_PlayerRecords = nullptr;
    m_NumPlayerRecords = 0;
}

// The index is not checked here; GetRosterRecord() gets the count for that. Do not keep the
// reference across ReleaseRoster(), which frees the array.
const CPlayerProfile& CTennisApp::GetPlayerRecord(int32_t i) const
{
    return GetRosterRecord(m_PlayerRecords, m_NumPlayerRecords, i);
}

// Starts at 1 to skip the program name. An option with a value steps i once more: for "game
// -scripts data -nosplash", i is 1 at -scripts, moves to 2 for "data", and the loop goes on at 3.
// Case is ignored, and where options conflict the last one wins.
void CTennisApp::ParseCommandLine(int32_t count, const char* const* words)
{
    for (int32_t i = 1; i < count; ++i)
    {
        const char* word = words[i];
        const char* value = i + 1 < count ? words[i + 1] : nullptr;
        if (rt::StrICmp(word, "-scripts") == 0)
        {
            if (!value)
            {
                Trace(0, TRACE_APP, "Command-line argument -SCRIPTS requires directory name\n");
                // The value is missing only when the option is the last word, so returning skips
                // nothing.
                return;
            }
            ++i;
            // A longer name would be cut and point at another folder.
            if (strlen(value) >= sizeof m_ScriptsFolder)
            {
                Trace(0, TRACE_APP, "-SCRIPTS folder name too long, keeping %s\n", m_ScriptsFolder);
                continue;
            }
            rt::CopyBounded(m_ScriptsFolder, sizeof m_ScriptsFolder, value);
            Trace(0, TRACE_APP, "-SCRIPTS %s option set\n", m_ScriptsFolder);
        }
        else if (rt::StrICmp(word, "-buildtd") == 0)
        {
            m_BuildTexDictionaries = true;
            Trace(0, TRACE_APP, "-BUILDTD flag set\n");
        }
        else if (rt::StrICmp(word, "-nofrontend") == 0)
        {
            m_NoFrontend = true;
            Trace(0, TRACE_APP, "-NOFRONTEND flag set\n");
        }
        else if (rt::StrICmp(word, "-usefrontend") == 0)
        {
            m_NoFrontend = false;
            Trace(0, TRACE_APP, "-USEFRONTEND flag set\n");
        }
        else if (rt::StrICmp(word, "-frontend") == 0)
        {
            m_NoFrontend = false;
            Trace(0, TRACE_APP, "-FRONTEND flag set\n");
        }
        else if (rt::StrICmp(word, "-log") == 0)
        {
            // Called even without a file name: a closing -log passes null.
            TraceSetSecondFile(value);
            if (!value)
                return;
            ++i;
        }
        else if (rt::StrICmp(word, "-framelock") == 0)
        {
            if (!value)
            {
                Trace(0, TRACE_APP, "Command-line argument -FRAMELOCK requires fps\n");
                return;
            }
            Trace(0, TRACE_APP, "-framelock option is deprecated on PC\n");
            // The option has no effect, but its number must still be skipped or it would be
            // reported as an unknown argument.
            ++i;
        }
        else if (rt::StrICmp(word, "-splash") == 0)
        {
            m_Splash = true;
        }
        else if (rt::StrICmp(word, "-nosplash") == 0)
        {
            m_Splash = false;
        }
        else
        {
            // StrUpr() changes its text in place and the words are const, so a copy is used, cut
            // to 256 bytes if need be.
            char upper[256];
            rt::CopyBounded(upper, sizeof upper, word);
            Trace(0, TRACE_APP, "Argument %s unknown\n", rt::StrUpr(upper));
        }
    }
}

// The bindings file is checked once, through pad 0, before either pad loads its own set from it.
void LoadPadBindings()
{
    CTennisApp* app = GetTennisApp();
    if (!app)
        return;
    app->m_Pads[0].CheckBindingsFile();
    app->m_Pads[0].LoadBindings(0);
    app->m_Pads[1].LoadBindings(1);
}

// Walks two ports of four slots and gives the first two places that accept a pad to m_Pads[0] and
// m_Pads[1]. Then it moves joystick pads to the keyboard if no joystick is connected.
void InitPads()
{
    CTennisApp* app = GetTennisApp();
    if (!app)
        return;
    app->m_PadCount = 0;
    for (int32_t port = 0; port < 2 && app->m_PadCount < 2; ++port)
    {
        for (int32_t slot = 0; slot < 4 && app->m_PadCount < 2; ++slot)
        {
            // m_PadCount is also the index of the next pad to fill, so a refused place is retried
            // with the same pad. If port 0 slot 0 refuses and slot 1 accepts, pad 0 gets slot 1
            // and pad 1 tries slot 2. The tests in both loops stop the index at 2.
            if (app->m_Pads[app->m_PadCount].Assign(port, slot))
                ++app->m_PadCount;
        }
    }
    for (int32_t i = 0; i < app->m_PadCount; ++i)
    {
        CPSXPad& pad = app->m_Pads[i];
        if (pad.UsesJoystick() && !IsJoystickConnected())
        {
            pad.PlayOnKeyboard(i);
            Trace(-1, TRACE_APP,
                  "InitPads() - pad %d is bound to the joystick and none is connected: it plays on "
                  "its keyboard keys\n",
                  i);
        }
    }
}

// The way back from PlayOnKeyboard(): once a joystick is connected, pads that were moved to the
// keyboard return to it. It checks the current state at each call, so it has to be called
// repeatedly to notice a reconnection.
void CTennisApp::FollowPadDevices()
{
    if (!IsJoystickConnected())
        return;
    for (int32_t i = 0; i < 2; ++i)
    {
        if (m_Pads[i].IsOnKeyboard())
        {
            m_Pads[i].TakeBackJoystick();
            Trace(-1, TRACE_APP, "Pad %d plays on the joystick \"%s\" again\n", i, GetJoystickName());
        }
    }
}

// Pad numbers other than 0 and 1 are ignored. FollowPadDevices() ends this state when it finds a
// joystick connected.
void CTennisApp::PlayPadOnKeyboard(int32_t pad)
{
    if (pad < 0 || pad > 1)
        return;
    m_Pads[pad].PlayOnKeyboard(pad);
    Trace(-1, TRACE_APP, "Pad %d plays on its keyboard keys until a joystick is connected\n", pad);
}

void CTennisApp::SetPadControlLayout(int32_t pad, int32_t layout)
{
    if (pad < 0 || pad > 1)
        return;
    m_Pads[pad].SetControlLayout(layout);
    for (CPlayer* player : m_Players)
    {
        // The player gets the number it already has: the point is to run SetController() again
        // after the pad's layout has changed, so the layout must be set first.
        if (player && player->GetController() == pad)
            player->SetController(pad);
    }
}

// Pads that are not enabled are skipped, so Read() is not called on them.
void CTennisApp::UpdatePads()
{
    for (CPSXPad& pad : m_Pads)
    {
        if (pad.IsEnabled())
            pad.Read();
    }
}

// Does no reading itself, so UpdatePads() should have run first. The loop does not stop at the
// first hit, and every enabled pad is asked.
bool CTennisApp::AnyPadButtonPressed()
{
    bool pressed = false;
    for (CPSXPad& pad : m_Pads)
    {
        if (pad.IsEnabled() && pad.AnyButtonPressed(false))
            pressed = true;
    }
    return pressed;
}
