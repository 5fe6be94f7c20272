// The match life cycle: the line-up handed over by the menus, the assets
// every match shares, the start of a match on its court, the arcade rounds
// with their introduction pages, the teardown of a match and the way back to
// the menus.
#include "app/tennis_app.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/allocator.h"
#include "core/trace.h"
#include "assets/char_file.h"
#include "assets/clumps.h"
#include "assets/player_profile.h"
#include "camera/camera.h"
#include "controls/key_names.h"
#include "court/court.h"
#include "overlay/onscreen.h"
#include "frontend/menu_script_handler.h"
#include "frontend/season_screen_state.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"
#include "player/player.h"
#include "player/player_sequences.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"
#include "sound/sound_manager.h"

namespace
{
// The loading screens' totals of the shared assets and of the way back to
// the menus.
constexpr int32_t SHARED_ASSETS_BYTES = 4999999;
constexpr int32_t LEAVE_COURT_BYTES = 5000000;

// Rounds count from 1, so round r is played on ARCADE_COURTS[r - 1]: round 1 in ENGLAND, round 5
// in FRANCE.
constexpr int32_t LAST_ARCADE_ROUND = 5;
constexpr const char* ARCADE_COURTS[LAST_ARCADE_ROUND] = {"ENGLAND", "USA", "BELGIUM", "AUSIE", "FRANCE"};

// The part textures the character models' materials name; each character's
// own dictionaries supply the real pictures.
constexpr const char* PLAYER_TEXTURES[] = {"BSHIRT", "FSHIRT", "BSHORTS", "FSHORTS", "TUFT", "ARM",
                                           "LEG",    "SHOE",   "HAND",    "FACE",    "HAIR", "TOOTH"};
constexpr int32_t PLAYER_TEXTURE_WIDTH = 16;
constexpr int32_t PLAYER_TEXTURE_HEIGHT = 4;
constexpr int32_t PLAYER_TEXTURE_DEPTH = 16;

// The one line a match gets in the log at the default level: its mode, its
// court and its players by side, so that a user's report says where and
// with whom a fault came ("Match: single match at SWEDEN, singles: Dario
// Quelle (1P) v Ann Blake (COM1)").
void LogMatch(int32_t mode, bool demonstration, bool singles, const char* court,
              CPlayer* const (&players)[APP_NUM_PLAYERS])
{
    static constexpr const char* MODE_NAMES[] = {"match",        "practice",         "single match",
                                                 "arcade match", "tournament match", "exhibition"};
    // The demonstration flag wins over the mode, and a mode outside 0 to 5 takes the first name,
    // so the table is not read past its ends.
    const char* modeName = demonstration ? "demonstration"
                           : mode >= 0 && mode < static_cast<int32_t>(std::size(MODE_NAMES))
                               ? MODE_NAMES[mode]
                               : MODE_NAMES[0];
    // Zeroed so that strlen below finds an empty string before a side has its first name.
    char sides[2][160] = {};
    for (int32_t slot = 0; slot < APP_NUM_PLAYERS; ++slot)
    {
        const CPlayer* player = players[slot];
        if (!player)
            continue;
        // In singles the slot is itself the side, which relies on slots 2 and 3 being null;
        // CreatePlayers fills only the first two then. In doubles slots 0 and 1 share side 0, and
        // slots 2 and 3 share side 1.
        char* side = sides[singles ? slot : slot / 2];
        const size_t used = strlen(side);
        // Appends within the room that is left: with 20 characters used, 140 of the 160 remain,
        // and a longer text is cut.
        rt::FormatBounded(side + used, sizeof sides[0] - used, "%s%s (%s)", used ? " & " : "", player->m_Name,
                          player->m_DefaultName);
    }
    Trace(-1, TRACE_APP, "Match: %s at %s, %s: %s%s%s\n", modeName, court[0] ? court : "no court",
          singles ? "singles" : "doubles", sides[0], sides[1][0] ? " v " : "", sides[1]);
}

constexpr const char* POWER_BAR_MODELS[APP_NUM_POWER_BAR_MODELS] = {
    "powercyl.dff", "powercy2.dff", "power1p.dff", "power2p.dff",
    "power3p.dff",  "power4p.dff",  "powercom.dff"};
constexpr const char* INDICATOR_MODELS[APP_NUM_PLAYERS] = {"pind_1.dff", "pind_2.dff", "pind_3.dff",
                                                           "pind_4.dff"};

// The overlay's images in slot order (0 .. 6), each with its mask.
struct COverlayImage
{
    const char* m_Name;
    const char* m_Mask;
};
constexpr COverlayImage OVERLAY_IMAGES[] = {
    {"pows", nullptr},     {"ighud1", "ighud1m"}, {"ighud2", "ighud2m"},   {"footprin", "footprin"},
    {"captions", nullptr}, {"star", "starm"},     {"netshad", "netshadm"},
};

// The debug displays' character sets: foreground and background.
constexpr RwRGBA DEBUG_CHARSET_COLOURS[3][2] = {
    {{255, 255, 255, 255}, {0, 0, 0, 0}},
    {{255, 255, 0, 255}, {0, 0, 0, 0}},
    {{255, 64, 64, 255}, {0, 0, 0, 0}},
};

constexpr float PLAYER_START_X = -6.0f;
constexpr float PLAYER_START_Y = 0.0f;
constexpr float PLAYER_START_Z = 1.0f;
constexpr float PLAYER_START_HEADING = 90.0f;
constexpr int32_t PLAYER_START_SEQUENCE = 31;

constexpr int32_t BALL_RECORD_BYTES = 4096;
// The match camera starts this far above the court centre.
constexpr float CAMERA_LIFT = 2.0f;
// The crowd's cheer as the match starts.
constexpr int32_t START_CHEER = 5;

// "%dP" and "COM%d" with the number, and the terminator.
constexpr size_t PLAYER_ID_SIZE = 8;
// Enough for the stems used here: ARCADEPLAYERNAME has 16 characters, so with one digit and the
// terminator it takes 18.
constexpr size_t VARIABLE_NAME_SIZE = 24;

void SetNumberedVariable(const char* stem, int32_t number, const char* text)
{
    char name[VARIABLE_NAME_SIZE];
    rt::FormatBounded(name, sizeof name, "%s%d", stem, number);
    gc_Frontend.SetVariableString(name, text);
}

// The court's row in the court list (COURTID), -1 for a name not in it.
int32_t CourtRow(const char* court)
{
    for (int32_t row = 0; row < APP_NUM_COURTS; ++row)
    {
        if (court && rt::StrICmp(court, APP_COURT_NAMES[row]) == 0)
            return row;
    }
    return -1;
}
} // namespace

// Stores the line-up as four pairs in game-player order, where a pad of -1 stands for a computer
// player. The slots also decide between singles and doubles, which the rest of the match set-up
// reads from m_Singles.
void CTennisApp::SetGamePlayers(int16_t pad1, int16_t slot1, int16_t pad2, int16_t slot2, int16_t pad3,
                                int16_t slot3, int16_t pad4, int16_t slot4)
{
    Trace(0, TRACE_APP, "Game Players 1=%d,%d  2=%d,%d  3=%d,%d  4=%d,%d\n", pad1, slot1, pad2, slot2, pad3,
          slot3, pad4, slot4);
    const int16_t pads[APP_NUM_PLAYERS] = {pad1, pad2, pad3, pad4};
    const int16_t slots[APP_NUM_PLAYERS] = {slot1, slot2, slot3, slot4};
    m_Singles = true;
    for (int32_t i = 0; i < APP_NUM_PLAYERS; ++i)
    {
        m_GamePlayerPads[i] = pads[i];
        m_GamePlayerSlots[i] = slots[i];
        // Slots 1 and 2 occur only in doubles: 0, 3, -1, -1 stays singles, while 0, 1, 2, 3 makes
        // doubles.
        if (slots[i] == 1 || slots[i] == 2)
            m_Singles = false;
    }
    if (m_Singles)
        return;
    // A team of one human and one computer player gets its slots in random
    // order.
    for (int16_t first : {int16_t{0}, int16_t{2}})
    {
        // The holders of the team's two slots, first and first + 1; -1 while none is found.
        int32_t a = -1;
        int32_t b = -1;
        for (int32_t i = 0; i < APP_NUM_PLAYERS; ++i)
        {
            if (m_GamePlayerSlots[i] == first)
                a = i;
            else if (m_GamePlayerSlots[i] == first + 1)
                b = i;
        }
        // The two tests are equal when both are human or both are computer players; such a team,
        // or one with a slot nobody holds, keeps its order.
        if (a < 0 || b < 0 || (m_GamePlayerPads[a] == -1) == (m_GamePlayerPads[b] == -1))
            continue;
        // With r = 0 the two keep their slots, with r = 1 they swap: in the team of slots 2 and 3,
        // a then gets 3 and b gets 2.
        const int16_t r = static_cast<int16_t>(rt::Rand() % 2);
        m_GamePlayerSlots[a] = static_cast<int16_t>(first + r);
        m_GamePlayerSlots[b] = static_cast<int16_t>(first + 1 - r);
    }
}

// An index outside the four players is ignored. The roster index is stored unchecked;
// CreatePlayers replaces one outside the roster by 0 before it is used.
void CTennisApp::SetSelectedPlayer(int32_t i, int16_t rosterIndex)
{
    if (i >= 0 && i < APP_NUM_PLAYERS)
        m_SelectedPlayers[i] = rosterIndex;
}

// Gives -1 for an index out of range, the same value that marks a computer player.
int16_t CTennisApp::GetGamePlayerPad(int32_t i) const
{
    return i >= 0 && i < APP_NUM_PLAYERS ? m_GamePlayerPads[i] : int16_t{-1};
}

int16_t CTennisApp::GetGamePlayerSlot(int32_t i) const
{
    return i >= 0 && i < APP_NUM_PLAYERS ? m_GamePlayerSlots[i] : int16_t{-1};
}

// Looks at all four entries even in singles, so the pads of the two unused places must be -1 for
// the count to be right.
int32_t CTennisApp::CountHumanPlayers() const
{
    int32_t count = 0;
    for (const int16_t pad : m_GamePlayerPads)
        count += pad != -1 ? 1 : 0;
    return count;
}

// Picks level 2 or level 0 for each player from the squared distance to the camera times the
// squared field of view, so zooming in counts as coming nearer.
void CTennisApp::UpdatePlayersDetail(const RwV3d& position, float fov)
{
    constexpr float NEAR_DETAIL = 10.0f;
    // During a cut scene, or once the match has a result, every player gets level 2 whatever the
    // distance.
    const bool always = m_CutSceneRunning || gc_GameState.GetMatchResult() != 0;
    for (CPlayer* player : m_Players)
    {
        if (!player)
            continue;
        // Players stand in court space; the camera in the arena's.
        const RwV3d& at = player->m_Position;
        const RwV3d& centre = gc_Court.m_CourtCentre;
        const float dx = at.x + centre.x - position.x;
        const float dy = at.y + centre.y - position.y;
        const float dz = at.z + centre.z - position.z;
        // Both factors are squared, which saves a square root, so the limit of 10 applies to the
        // squared product. At a fov of 0.5 a distance of 6 gives 36 * 0.25 = 9 and level 2; a
        // distance of 7 gives 12.25 and level 0.
        const float near = (dx * dx + dy * dy + dz * dz) * fov * fov;
        player->SelectRosterCharacter(always || near < NEAR_DETAIL ? 2 : 0);
    }
}

// Does its work only for a flag of 0. The language chosen in the front end goes into
// g_LanguageIndex before the season and the resources are set up, so that both start with it.
void CTennisApp::InitializeGame(int32_t flag)
{
    if (flag != 0)
        return;
    const int32_t language = gc_Frontend.GetVariableInt("LANGUAGE");
    g_LanguageIndex = language;
    Trace(-1, TRACE_APP, "CTennisApp::InitializeGame() - Selected language: %d\n", language);
    InitSeason();
    gc_Frontend.ReloadResources(false);
    if (!m_NoFrontend)
        gc_Frontend.WriteTexDictionary(2);
    gc_Sound.SetSpeechLanguage(language);
}

// Repeats full drains until the sequence index has passed the last sequence. Waiting models are
// loaded on the way, but only the sequences keep the loop going; without a move-set file nothing
// happens.
void CTennisApp::DrainLoadQueues()
{
    // Each drain either handles every sequence or moves past an ignored one.
    while (m_MoveSetFile && m_SequenceIndex < static_cast<int32_t>(m_MoveSetFile->m_Sequences.size()))
        ProcessLoadingQueue(false);
}

// Loads what all matches share and keeps it between them. The flag is set at the start, so a
// second call returns at once. The common dictionary comes first because the models loaded after
// it look up their textures by name; the queues are drained while the loading screen is still up.
void CTennisApp::LoadSharedGameAssets()
{
    if (m_SharedAssetsLoaded)
        return;
    m_SharedAssetsLoaded = true;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (!m_DebugCharsets[i])
            m_DebugCharsets[i] = RtCharsetCreate(&DEBUG_CHARSET_COLOURS[i][0], &DEBUG_CHARSET_COLOURS[i][1]);
    }
    gc_Sound.LoadGameSounds();
    // RedrawLoadingScreen draws through this same camera.
    gc_Camera.Select(1);
    BeginLoadingScreen(SHARED_ASSETS_BYTES);

    if (!m_CommonTexDictionary)
    {
        m_CommonTexDictionary = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(m_CommonTexDictionary);
        // One raster serves every placeholder: the first texture takes over
        // its creator's reference and each further one adds its own, so the
        // dictionary frees the raster with its last texture.
        RwRaster* raster = RwRasterCreate(PLAYER_TEXTURE_WIDTH, PLAYER_TEXTURE_HEIGHT, PLAYER_TEXTURE_DEPTH,
                                          rwRASTERTYPETEXTURE);
        for (const char* name : PLAYER_TEXTURES)
        {
            // Without a raster every name is logged as failed and the dictionary stays empty, but
            // loading goes on.
            RwTexture* texture = raster ? RwTextureCreate(raster) : nullptr;
            if (!texture)
            {
                Trace(0, TRACE_APP, "Failed to create player texture\n");
                continue;
            }
            RwTextureSetFilterMode(texture, rwFILTERLINEAR);
            RwTextureSetName(texture, name);
            RwTexDictionaryAddTexture(m_CommonTexDictionary, texture);
        }
    }

    // The image path and the current dictionary are set before the models, because a texture a
    // model names is looked for in that dictionary and otherwise read from the path.
    SetImagePath("textures");
    SetCommonTexDictionary();
    for (int32_t i = 0; i < APP_NUM_POWER_BAR_MODELS; ++i)
    {
        if (!m_PowerBarModels[i])
            m_PowerBarModels[i] = gc_Clumps.LoadClump(POWER_BAR_MODELS[i], 0, false, 0, false);
    }
    for (int32_t i = 0; i < APP_NUM_PLAYERS; ++i)
    {
        if (!m_IndicatorModels[i])
            m_IndicatorModels[i] = gc_Clumps.LoadClump(INDICATOR_MODELS[i], 0, false, 0, false);
    }

    // The front end keeps the common dictionary as its dictionary 1 (and
    // frees it with its slots); its own dictionary 0 starts afresh.
    if (gc_Frontend.GetTexDictionary(1) != m_CommonTexDictionary)
    {
        gc_Frontend.SetTexDictionary(1, m_CommonTexDictionary);
        gc_Frontend.LoadTexDictionary(0, false);
    }
    // Set again because the front end has just handled its own dictionaries, and what follows is
    // to load with the common one.
    SetCommonTexDictionary();

    SetImagePath("FRONTEND");
    SetDefaultModelPath();
    SetImagePath("TEXTURES");
    m_Net.LoadTextures(0.0f, 0.0f, 0.0f);
    Trace(0, TRACE_APP, "Net Loaded\n");
    for (const COverlayImage& image : OVERLAY_IMAGES)
    {
        if (gc_2DRender.LoadImage(image.m_Name, image.m_Mask) < 0)
            Trace(0, TRACE_APP, "Failed to load the overlay image %s\n", image.m_Name);
    }

    m_pBallModel = gc_Clumps.LoadClump("ballm.dff", 0, false, 0, false);
    gc_Court.LoadOfficials();

    if (!m_MoveSetFile)
    {
        m_MoveSetFile = new CCharFile();
        LoadPlayerSequenceData();
        // When the file does not open, the object stays in place, so later code can use
        // m_MoveSetFile without a null check. StartGame reads m_MoveSetMissing and gives the match
        // up.
        m_MoveSetMissing = !m_MoveSetFile->Open("Newmoves.chr", true, false, false, nullptr);
        if (m_MoveSetMissing)
            Trace(0, TRACE_APP, "Failed to open the move set Newmoves.chr\n");
    }
    if (!m_pRacketModel)
        m_pRacketModel = gc_Clumps.LoadClump("newrack1.dff", 0, false, 0, false);
    if (!m_pRacketShadowModel)
        m_pRacketShadowModel = gc_Clumps.LoadClump("shadrak.dff", 0, false, 0, false);

    // Created once and registered with the game state once. DestroyGame only resets the ball's
    // replay, so the same ball serves every later match.
    if (!m_pBall)
    {
        SetImagePath("textures");
        RwTexture* shadow = RwTextureRead("shad.bmp", "shadmask.bmp");
        m_pBall = new CBall(false, false);
        m_pBall->SetModels(nullptr, nullptr, "ballm.dff", nullptr, shadow);
        m_pBall->SetNet(&m_Net);
        gc_GameState.AddBall(m_pBall);
        Trace(0, TRACE_APP, "Balls Created\n");
    }

    SetImagePath("FRONTEND");
    gc_Frontend.UseTexDictionary(0, false);
    gc_Frontend.ReloadResources(false);
    if (m_NoFrontend)
        gc_Frontend.LoadDefines("estrings");

    RwTexDictionarySetCurrent(nullptr);
    Trace(0, TRACE_APP, "Gonna whack through all the realtime load files now......\n");
    DrainLoadQueues();
    Trace(0, TRACE_APP, "realtime loading done!\n");
    EndLoadingScreen();

    const int32_t shadow = m_MoveSetFile->FindChar("shadow");
    if (shadow >= 0)
    {
        QueueCharacterModel(m_MoveSetFile, 0, shadow);
        // A reference of the application's own, besides those StartGame adds for each match and
        // DestroyGame gives back, because the shadow model is wanted in every match.
        ++m_MoveSetFile->m_Characters[static_cast<size_t>(shadow)]->m_RefCount;
    }
    m_MoveSetFile->GetClump("BODY_H");
    m_MoveSetFile->GetClump("BODY_L");
    BindSequencesToAnimations(m_MoveSetFile);
}

// Two orders meet here: m_Players goes by application slot, while pads, chosen characters and
// names go by game player. The array source maps the first to the second, and both loops below
// work through it.
void CTennisApp::CreatePlayers()
{
    // The application slot each game player's player takes: in singles game
    // player i is player i; in doubles the court slot is the application
    // slot, so slots 0 and 1 are team 0 and slots 2 and 3 team 1.
    int32_t source[APP_NUM_PLAYERS] = {0, 1, -1, -1};
    const int32_t count = m_Singles ? 2 : APP_NUM_PLAYERS;
    if (!m_Singles)
    {
        bool used[APP_NUM_PLAYERS] = {};
        // The lowest game player wins a slot claimed twice, and used keeps anyone from being
        // placed twice. With slots 0, 0, 2, 3 this pass leaves slot 1 open, and the next pass
        // gives it to game player 1.
        for (int32_t slot = 0; slot < APP_NUM_PLAYERS; ++slot)
        {
            source[slot] = -1;
            for (int32_t g = 0; g < APP_NUM_PLAYERS && source[slot] < 0; ++g)
            {
                if (!used[g] && m_GamePlayerSlots[g] == slot)
                {
                    source[slot] = g;
                    used[g] = true;
                }
            }
        }
        // Four game players for four slots: a slot nobody holds goes to a
        // game player whose slot was missing or taken.
        for (int32_t slot = 0; slot < APP_NUM_PLAYERS; ++slot)
        {
            for (int32_t g = 0; g < APP_NUM_PLAYERS && source[slot] < 0; ++g)
            {
                if (used[g])
                    continue;
                Trace(0, TRACE_APP, "Court slot %d has no game player: game player %d (slot %d) takes it\n",
                      slot, g, m_GamePlayerSlots[g]);
                source[slot] = g;
                used[g] = true;
            }
        }
    }

    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t g = source[i];
        // A reference, so the 0 written for a bad index also corrects the stored choice. StartGame
        // and AssignTeams read player records by it later, without a check of their own.
        int16_t& selected = m_SelectedPlayers[g];
        if (selected < 0 || selected >= m_NumPlayerRecords)
        {
            Trace(0, TRACE_APP, "Selected player %d is %d, outside the roster of %d - using 0\n", g, selected,
                  m_NumPlayerRecords);
            selected = 0;
        }
        CPlayer* player = new CPlayer(m_MoveSetFile, i, nullptr, &GetPlayerRecord(selected));
        m_Players[i] = player;
        player->SetMovementSpeeds(m_PlayerSpeeds[0], m_PlayerSpeeds[1], m_PlayerSpeeds[2]);
        player->m_TextureShadowWanted = true;
        // Everyone starts as a computer player without a controller; the loop over the game
        // players below hands control to the humans.
        player->SetComputerControlled(true);
        player->SetController(-1);
        // Players move in court space, and this offset places them in the arena, so the court must
        // be loaded by now.
        player->m_WorldOffset = gc_Court.GetCourtCentre();
        player->SetStartPosition(PLAYER_START_X, PLAYER_START_Y, PLAYER_START_Z);
        player->SetTargetRotation(PLAYER_START_HEADING);
        Trace(0, TRACE_APP, "Setting Player %d's racket\n", i);
        player->SetHeldClump(m_pRacketModel, EHeldProp::Racket);
        player->Init(0, PLAYER_START_SEQUENCE);
    }
    // Drops characters nobody has registered, which is why StartGame registers "shadow" before it
    // calls this method.
    m_MoveSetFile->ClearUnregisteredChars(true, "");

    // Names and control in game-player order: "1P", "2P" for the humans,
    // "COM1", "COM2" for the computer players.
    int32_t humans = 0;
    int32_t computers = 0;
    bool anyHuman = false;
    for (int32_t g = 0; g < count; ++g)
    {
        CPlayer* player = nullptr;
        // Searches the map backwards for the slot that game player g was given, so numbering
        // follows the menu's order and not the places on court.
        for (int32_t i = 0; i < count && !player; ++i)
            player = source[i] == g ? m_Players[i] : nullptr;
        if (!player)
            continue;
        const int16_t pad = m_GamePlayerPads[g];
        if (pad != -1)
        {
            // Control is set before the name. SetDefaultName gets a bare number in both branches,
            // so only the player's state can make the difference between "1P" and "COM1".
            player->SetComputerControlled(false);
            player->SetController(pad);
            player->SetDefaultName(++humans);
            anyHuman = true;
        }
        else
        {
            player->SetDefaultName(++computers);
        }
    }
    // A match of computer players only leaves the pads as they are. Pads switched off here are
    // enabled again in LeaveCourt.
    if (anyHuman)
        DisableUnusedPads();
}

// Hands the players to the game state by team and names the first server. Needs the game mode set
// and CreatePlayers done. Mode 1 puts only player 0 into a team.
void CTennisApp::AssignTeams()
{
    if (gc_GameState.GetGameMode() == 1)
    {
        gc_GameState.SetTeamPlayer(0, m_Players[0]);
        gc_GameState.SetFirstServer(0);
    }
    else if (m_Singles)
    {
        gc_GameState.SetTeamPlayer(0, m_Players[0]);
        gc_GameState.SetTeamPlayer(1, m_Players[1]);
        // In singles the slot of game player 0 decides the first serve: slot 0 gives it to team 0,
        // any other slot to team 1.
        gc_GameState.SetFirstServer(m_GamePlayerSlots[0] == 0 ? 0 : 1);
    }
    else
    {
        for (int32_t slot = 0; slot < APP_NUM_PLAYERS; ++slot)
            gc_GameState.SetTeamPlayer(slot / 2, m_Players[slot]);
        gc_GameState.SetFirstServer(0);
    }
    // ARCADEMODE serves as the doubles flag in every mode. In an arcade series SetupArcadeIntro
    // reads it back to set up the next round, so it must match the line-up just played.
    if (m_Singles)
    {
        gc_Frontend.SetVariableInt("ARCADEMODE", 0);
        return;
    }
    gc_Frontend.SetVariableString("ARCADEPLAYERNAME3", GetPlayerRecord(m_SelectedPlayers[2]).m_Name);
    gc_Frontend.SetVariableString("ARCADEPLAYERNAME4", GetPlayerRecord(m_SelectedPlayers[3]).m_Name);
    gc_Frontend.SetVariableInt("ARCADEMODE", 1);
}

// Builds a match from COURTNAME, GAMEMODE and the line-up stored by SetGamePlayers. The order
// matters: shared assets, court, net and ball, players, teams, then the start itself, and
// recording last. The loading screen that a caller such as LeaveCourt has opened is closed here.
void CTennisApp::StartGame()
{
    char court[COURT_FOLDER_SIZE] = {};
    gc_Frontend.ReadVariableString("COURTNAME", court, sizeof court);
    ResetCDBuffer();
    // Stays off until everything stands in its starting place; it is turned on again at the end of
    // this method.
    CReplay::DisableRecording();
    if (!m_SharedAssetsLoaded)
    {
        Trace(0, TRACE_APP, "StartGame without the shared assets - loading them first\n");
        LoadSharedGameAssets();
    }

    SetCommonTexDictionary();
    SetImagePath("textures");
    DrainLoadQueues();

    m_JustLeftCourt = false;
    m_MatchStepSuspended = false;
    m_ShowMarker = false;
    m_PlayerDebugOverlays = true;
    m_ScoreHud = true;
    m_QuitCourtRequest = 0;
    m_MatchOverCode = 0;
    m_MatchResultWaiting = false;
    m_GameTime = 0.0f;
    m_DemoTimer = 0.0f;
    ClearScoreMessages();

    gc_Camera.Select(0);
    // An arena whose script cannot be read or gives no camera view (it could
    // not be watched) is refused.
    const auto loadArena = [this](const char* name)
    {
        if (!gc_Court.Load(name, m_Singles ? 1 : 0))
            return false;
        if (gc_Camera.GetFirstView())
            return true;
        Trace(-1, TRACE_APP, "The arena %s has no camera view\n", name);
        // A court that loaded but has no view is torn down again, so the fallback does not load on
        // top of it.
        gc_Court.Destroy();
        return false;
    };
    const bool courtRefused = !loadArena(court);
    if (courtRefused)
    {
        // A court the data lacks: the match goes to the first court of the
        // table, and without that it is played on no arena at all.
        const char* fallback = APP_COURT_NAMES[0];
        // The fallback is not tried a second time when it is the very court that was refused.
        if (rt::StrICmp(court, fallback) != 0 && loadArena(fallback))
        {
            Trace(-1, TRACE_APP, "The arena %s cannot be loaded - the match is played at %s\n", court,
                  fallback);
            // The local name is changed along with the variable, because COURTID and the log line
            // below are made from it and should name the arena in use.
            rt::CopyBounded(court, sizeof court, fallback);
            gc_Frontend.SetVariableString("COURTNAME", court);
        }
        else
        {
            Trace(-1, TRACE_APP, "The arena %s cannot be loaded - the match is played without one\n", court);
        }
    }

    // Must come before AssignTeams and LogMatch, which ask the game state for the mode.
    gc_GameState.SetGameMode(gc_Frontend.GetVariableInt("GAMEMODE"));
    m_Net.SetDoubles(!m_Singles);
    m_Net.LoadPosts();

    SetCommonTexDictionary();
    const RwV3d& centre = gc_Court.GetCourtCentre();
    if (RwCamera* camera = gc_Camera.GetCurrentCamera())
    {
        const RwV3d lift = {centre.x, centre.y + CAMERA_LIFT, centre.z};
        // Moves the camera from where its frame stands and does not set a position: a centre of
        // (10, 1, 5) shifts it by (10, 3, 5).
        RwFrameTranslate(RwCameraGetFrame(camera), &lift, rwCOMBINEPOSTCONCAT);
    }

    SetImagePath("textures");
    m_pBall->Reset();
    // Ball and net are placed from the court centre, so this has to follow the loading of the
    // arena.
    m_pBall->SetCourtCentre(centre.x, centre.y, centre.z);
    m_Net.SetPosition(centre.x, centre.y, centre.z);
    m_MoveSetFile->RegisterCharByName("shadow");

    gc_GameState.SetSingles(m_Singles);
    CreatePlayers();

    gc_Frontend.SetVariableInt("COURTID", CourtRow(court));
    // Read after CreatePlayers, which has by now replaced any choice outside the roster.
    gc_Frontend.SetVariableString("ARCADEPLAYERNAME1", GetPlayerRecord(m_SelectedPlayers[0]).m_Name);
    gc_Frontend.SetVariableString("ARCADEPLAYERNAME2", GetPlayerRecord(m_SelectedPlayers[1]).m_Name);

    AssignTeams();
    LogMatch(gc_GameState.GetGameMode(), m_DemoRunning, m_Singles, court, m_Players);

    // Takes one reference on each loaded character for the length of the match; DestroyGame gives
    // it back.
    for (const std::unique_ptr<CCharacterData>& character : m_MoveSetFile->m_Characters)
    {
        if (!character->IsLoaded())
            continue;
        Trace(0, TRACE_APP, "Atomic loaded for player char %s\n", character->m_Name);
        ++character->m_RefCount;
    }

    // The page after the match says when the court chosen was refused. A
    // player whose models the data lacks (or the whole move set) cannot
    // move, and the match would stand still: it is left at the first frame,
    // and the page after it says why.
    gc_Frontend.SetVariableString("MATCHMESSAGE",
                                  courtRefused ? gc_Frontend.GetStringDefine("MNOARENA") : " ");
    for (CPlayer* player : m_Players)
    {
        // Having no model yet is not enough to give up: without a missing move set or a failed
        // load, the model may still be on its way through the queue.
        if (!player || player->HasModel() || !(m_MoveSetMissing || player->HasFailedModel()))
            continue;
        Trace(-1, TRACE_APP, "Player %d (%s) has no model that loads - the match cannot be played\n",
              player->m_PlayerIndex, player->m_Name);
        m_QuitCourtRequest = 1;
        gc_Frontend.SetVariableString("MATCHMESSAGE", gc_Frontend.GetStringDefine("MNOPLAYERMODEL"));
    }

    // Called before the in-match state is set. For a match begun from the menus EndLoadingScreen
    // therefore puts m_LoadAtOnce to 1, and models queued during play load step by step.
    EndLoadingScreen();
    DebugPrintf("Set Game onscreen\n");
    gc_GameState.SetInMatch(true);

    if (!m_NoFrontend && !m_CommonTexWritten)
    {
        WriteTexDictionary("frontend/common.txd", m_CommonTexDictionary);
        m_CommonTexWritten = true;
    }

    Trace(0, TRACE_APP, "Trashing FE world!\n");
    gc_Frontend.OnGameStart();
    Trace(0, TRACE_APP, "Starting match...");
    // Needs the teams that AssignTeams filled, and comes before the new match is started with
    // them.
    gc_GameState.RegisterTeamsWithBalls();
    gc_GameState.LinkOpponents();
    gc_Court.ResetLineJudges();
    gc_GameState.NewMatch(m_Singles);
    gc_GameState.Start();

    gc_Camera.Initialise2View();
    gc_Camera.Select(0);
    gc_Camera.ChangeView(gc_Court.m_StartCamera, false, false, true);
    // The court keeps this camera for the match; LeaveCourt has it removed before the court is
    // destroyed.
    gc_Court.SetCamera(gc_Camera.GetCurrentCamera());
    gc_GameState.CrowdCheer(START_CHEER);
    gc_Court.StartScoreboardAnim();

    // Recording begins only now, so the ball, the players and the officials are recorded from
    // their starting state and not while they are being set up.
    CReplay::EnableRecording();
    m_pBall->StartRecording(BALL_RECORD_BYTES);
    for (CPlayer* player : m_Players)
    {
        if (player)
            player->StartRecording(REPLAY_CHARACTER_SIZE);
    }
    gc_Court.CreateOfficialReplayBuffers();
    Trace(0, TRACE_APP, "Memory needed for court: %x\n", GetCDBufferUsed());
}

// Takes apart what StartGame built for one match and keeps the shared assets, so StartGame can
// follow directly for the next arcade round. The players are deleted here, so anything wanted from
// them, such as the score panel, must be read before.
void CTennisApp::DestroyGame()
{
    gc_Camera.Select(0);
    gc_Camera.Destroy2View();
    CReplay::DisableRecording();
    for (CPSXPad& pad : m_Pads)
    {
        if (pad.IsEnabled())
            pad.StopAllVibration();
    }
    m_ReplayRequested = false;
    m_ExitReplayRequested = false;
    m_ReplayPlaying = false;
    m_CutSceneRequested = false;
    m_EndCutSceneRequested = false;
    m_CutSceneRunning = false;

    // Gives back the references StartGame took, while the players that use these characters still
    // exist.
    if (m_MoveSetFile)
    {
        for (const std::unique_ptr<CCharacterData>& character : m_MoveSetFile->m_Characters)
        {
            Trace(2, TRACE_APP, "Player char %s has refcount of %d\n", character->m_Name,
                  character->m_RefCount);
            if (character->IsLoaded())
                character->Release();
        }
    }

    for (CPlayer*& player : m_Players)
    {
        delete player;
        player = nullptr;
    }
    // These are cleared and not deleted, so that no pointer to a player deleted above stays
    // behind.
    std::fill(std::begin(m_ReplayPlayers), std::end(m_ReplayPlayers), nullptr);
    std::fill(std::begin(m_ViewPlayers), std::end(m_ViewPlayers), nullptr);

    gc_GameState.ClearTeams();
    m_Net.DestroyPosts();
    gc_Court.Destroy();
    std::fill(std::begin(m_ReplayOfficials), std::end(m_ReplayOfficials), nullptr);

    if (m_MoveSetFile)
    {
        // The shadow is registered again between the two calls, so the clearing spares it and the
        // next match finds it in place.
        m_MoveSetFile->UnregisterAllChars();
        m_MoveSetFile->RegisterCharByName("shadow");
        m_MoveSetFile->ClearUnregisteredChars(false, "");
    }
    ClearScoreMessages();
    // All four names are blanked because AssignTeams writes names 3 and 4 only for doubles;
    // otherwise they would remain for a singles match after it.
    for (int32_t n = 1; n <= APP_NUM_PLAYERS; ++n)
        SetNumberedVariable("ARCADEPLAYERNAME", n, " ");
    if (m_pBall)
        m_pBall->ResetReplay();
}

// Leaves the court by one of two ways: an arcade match won by team 0 goes straight on to its next
// round, everything else returns to the menus. A running replay or split screen is ended first,
// while its players still exist.
void CTennisApp::LeaveCourt()
{
    m_FadeOutRunning = false;
    m_FadeAlpha = 0;
    if (m_ReplayPlaying)
        ExitReplay();
    if (m_CutSceneRunning)
        EndSplitScreen();

    // The match must have been played to its end, so an arcade match that is lost or left early
    // takes the way to the menus.
    if (gc_GameState.GetGameMode() == 3 && m_MatchOverCode != 0 && gc_GameState.GetWinningTeam() == 0)
    {
        QuitCourt();
        // A win in round 2 gives 3 and starts that round. A win in round 5 gives 6, which is past
        // the last one, so control falls through to the menus and the variable keeps 5.
        const int32_t round = gc_Frontend.GetVariableInt("ARCADEROUND") + 1;
        if (round <= LAST_ARCADE_ROUND)
        {
            gc_Frontend.SetVariableInt("ARCADEROUND", round);
            gc_Sound.StopAllSounds();
            gc_Court.RemoveCamera();
            DestroyGame();
            // In game mode 3 this runs SetupArcadeIntro, which reads ARCADEROUND and chooses the
            // court and the opponents. The new round must therefore be stored before, and
            // StartGame must come after.
            BeginLoadingScreen(0);
            StartGame();
            return;
        }
        Trace(0, TRACE_APP, "Coming out of arcade mode: round = %d\n", round);
    }

    for (CPSXPad& pad : m_Pads)
    {
        if (!pad.IsEnabled())
            pad.Enable();
    }
    // Cleared before the loading screen of the way back, so that EndLoadingScreen sees no match
    // and switches the queue to single steps.
    gc_GameState.SetInMatch(false);
    gc_GameState.ClearMatchStarted();
    gc_Sound.StopAllSounds();
    gc_Court.RemoveCamera();
    // The page after the match shows its result: the panel is read while
    // the players still stand.
    m_MatchResult = ReadScorePanel(m_MatchOverCode != 0);
    DestroyGame();

    // Without this, GAMEMODE still being 3 after an arcade match would make BeginLoadingScreen
    // open an arcade introduction on the way back to the menus.
    m_JustLeftCourt = true;
    BeginLoadingScreen(LEAVE_COURT_BYTES);
    gc_GameState.SetMenuUp(true);
    gc_Court.m_MenuReady = 0;
    m_MatchStepSuspended = false;
    m_QuitCourtRequest = 0;
    m_DemoRunning = false;
    m_DemoCaption = false;
    m_AttractIdleTime = 0.0f;
    m_MenuIdleCounter = 600;
    if (!m_NoFrontend)
    {
        SetDefaultModelPath();
        gc_Frontend.ReloadResources(false);
    }
    Trace(0, TRACE_APP, "Memory needed for frontend: %x\n", GetCDBufferUsed());
    EndLoadingScreen();
    gc_Frontend.SetVariableInt("ARCADEMODE", 0);

    // A demonstration had nobody to show a result to: it ends on the main
    // page.
    const char* page = "MainMenu";
    if (m_DemoMatch)
    {
        page = "MAINMENUPC";
    }
    else if (gc_GameState.GetGameMode() == 1)
    {
        page = "PracticeMenu";
    }
    else if (m_MenuReturnCode == 1)
    {
        // Codes 1 and 11 become 2 and 22, which match neither test. Each sends the player back to
        // its tournament page once, until the code is set anew.
        m_MenuReturnCode = 2;
        page = "VantorTournamentMenu";
    }
    else if (m_MenuReturnCode == 11)
    {
        m_MenuReturnCode = 22;
        page = "VantorMainMenu";
    }
    // Only the main menu gets a result to show; after practice, a demonstration or a tournament
    // match none is left waiting.
    m_MatchResultWaiting = rt::StrICmp(page, "MainMenu") == 0;
    m_DemoMatch = false;
    gc_Frontend.GotoMenu(page, 0, false);
}

// Draws a random character that has not yet appeared in this arcade series and remembers it. The
// choice is limited to the smaller of the loaded records and APP_ARCADE_ROSTER; with no records it
// returns 0.
int16_t CTennisApp::DrawArcadeOpponent()
{
    const int32_t roster = std::min(m_NumPlayerRecords, APP_ARCADE_ROSTER);
    if (roster <= 0)
        return 0;
    auto taken = [this](int32_t id)
    {
        return std::find(m_UsedRandomIds, m_UsedRandomIds + m_NumUsedRandomIds, id) !=
               m_UsedRandomIds + m_NumUsedRandomIds;
    };
    // Counting the free ids first makes sure that the loop below, which draws until it hits a free
    // one, can end.
    int32_t free = 0;
    for (int32_t id = 0; id < roster; ++id)
        free += taken(id) ? 0 : 1;
    if (free == 0)
    {
        Trace(0, TRACE_APP, "Every arcade opponent of the roster of %d has played - drawing again\n", roster);
        // Once all have played, repeats are allowed and the id is not remembered, as it is on the
        // list already.
        return static_cast<int16_t>(rt::Rand() % roster);
    }
    // With a roster of 4 and ids 0 and 2 used, a draw of 0 or 2 is thrown away, and 1 and 3 stay
    // equally likely.
    int32_t id = rt::Rand() % roster;
    while (taken(id))
        id = rt::Rand() % roster;
    RememberArcadeId(static_cast<int16_t>(id));
    return static_cast<int16_t>(id);
}

// Keeps the list free of duplicates and within APP_ARCADE_ROSTER entries; an id that is known, or
// that no longer fits, is passed over silently.
void CTennisApp::RememberArcadeId(int16_t id)
{
    if (m_NumUsedRandomIds < APP_ARCADE_ROSTER &&
        std::find(m_UsedRandomIds, m_UsedRandomIds + m_NumUsedRandomIds, id) ==
            m_UsedRandomIds + m_NumUsedRandomIds)
        m_UsedRandomIds[m_NumUsedRandomIds++] = id;
}

// Prepares an arcade round in place of the plain loading menu. It leaves its choices where
// StartGame looks for them: the court in COURTNAME, the opponents in m_SelectedPlayers. Names and
// ids go to the front end for the introduction page.
void CTennisApp::SetupArcadeIntro(int32_t /*totalBytes*/)
{
    const bool doubles = gc_Frontend.GetVariableInt("ARCADEMODE") != 0;
    const int32_t round = gc_Frontend.GetVariableInt("ARCADEROUND");
    // Round 1 opens a new series, so the used ids are forgotten. The first player's character, and
    // in doubles the partner's, are marked at once so that no opponent is drawn with the same one.
    if (round == 1)
    {
        m_NumUsedRandomIds = 0;
        RememberArcadeId(m_SelectedPlayers[0]);
        if (doubles)
            RememberArcadeId(m_SelectedPlayers[1]);
    }

    const int32_t players = doubles ? APP_NUM_PLAYERS : 2;
    int32_t humans = 0;
    int32_t computers = 0;
    for (int32_t g = 0; g < players; ++g)
    {
        char id[PLAYER_ID_SIZE];
        if (m_GamePlayerPads[g] != -1)
        {
            rt::FormatBounded(id, sizeof id, "%dP", ++humans);
        }
        else
        {
            rt::FormatBounded(id, sizeof id, "COM%d", ++computers);
            // In doubles a computer partner keeps the character chosen for it, and only game
            // players 2 and 3 are drawn. With one human the ids read 1P, COM1, COM2, COM3, where
            // COM1 is the partner.
            if (!doubles || g >= 2)
                m_SelectedPlayers[g] = DrawArcadeOpponent();
        }
        SetNumberedVariable("ARCADEPLAYERID", g + 1, id);
        SetNumberedVariable("ARCADEPLAYERNAME", g + 1, GetPlayerRecord(m_SelectedPlayers[g]).m_Name);
    }
    if (doubles)
        gc_Frontend.SetVariableInt("ARCADEHUMANPARTNER", m_GamePlayerPads[1] != -1 ? 1 : 0);

    // The introduction's court globe aims at the round's court.
    if (round >= 1 && round <= LAST_ARCADE_ROUND)
    {
        gc_Frontend.SetVariableString("COURTNAME", ARCADE_COURTS[round - 1]);
        gc_Frontend.SetVariableInt("COURTID", CourtRow(ARCADE_COURTS[round - 1]));
    }
    else
        Trace(0, TRACE_APP, "Arcade round %d is outside 1..%d: the court stays as it is\n", round,
              LAST_ARCADE_ROUND);

    // When a loading screen is already up, only the variables change and no page is opened;
    // EndLoadingScreen clears the flag set here.
    if (!m_LoadingScreenUp)
        gc_Frontend.GotoMenu(doubles ? "ARCADEMENUDOUBLES" : "ARCADMENUSINGLES", 0, false);
    m_LoadingScreenUp = true;
}
