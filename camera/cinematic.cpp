/*
 * Stages a cut-scene of the match: it poses the players, picks camera views for the moment, then
 * steps and draws them until the scene's time is up. Start gives the players a pose and reaction
 * through ChoosePlayerMode, pushes the current view and lets ChooseCameras pick new ones; EndScene
 * pops that view again if the match goes on. m_Flags ties the stages together, since ChooseCameras
 * reads and adds bits that Process and Render then branch on. The slowest reaction speed becomes
 * m_TimeScale, which stretches the whole scene. The camera's selected slot is shared state, so
 * code that selects another slot goes back to slot 0 afterwards.
 */
#include "camera/cinematic.h"

#include <algorithm>
#include <cmath>

#include "core/trace.h"
#include "camera/camera.h"
#include "camera/camera_services.h"

namespace
{
constexpr uint32_t TRACE_CUTSCENE = 0x2000000u;

// Match results of the rules.
constexpr int32_t RESULT_NONE = 0;
constexpr int32_t RESULT_WON = 1;
constexpr int32_t RESULT_FINAL_WON = 2;
// With this result the camera turns to the losing team, which gets its own places on court; with
// the other two results the losers sit at the chairs.
constexpr int32_t RESULT_LOST = -1;
constexpr int32_t GAME_MODE_ARCADE = 3;
constexpr int32_t ARCADE_LAST_ROUND = 5;

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
constexpr float RADIANS_TO_DEGREES = 180.0f / 3.14159265358979f;

// The camera slots of the scenes.
constexpr int32_t GAME_SLOT = 0;
constexpr int32_t SPLIT_SLOT_0 = 2;
constexpr int32_t SPLIT_SLOT_1 = 3;
// SetViewPlayer ignores this slot, so the inset follows no player.
constexpr int32_t INSET_SLOT = 4;

// The ceremony of a won final: the line judges stand in a row across the
// court facing the players, relaxing a moment later.
constexpr float CEREMONY_JUDGE_X = -5.0f;
constexpr float CEREMONY_JUDGE_Z[4] = {0.6f, 1.4f, -0.6f, -1.4f};
constexpr float CEREMONY_RELAX_DELAY = 0.1f;
// Player headings run from +z towards +x, as the atan2(x, z) in ChoosePlayerMode shows, so 90
// degrees looks along +x.
constexpr float FACING_ACROSS = 90.0f;

// The winning camera's zoom (field of view from, to, over frames).
constexpr float WINNING_ZOOM_OUT[3] = {0.25f, 0.75f, 250.0f};
constexpr float WINNING_ZOOM_IN[3] = {0.85f, 0.25f, 250.0f};
constexpr int32_t CHEER_MATCH_OVER = 3;

// Chances out of 100 of the views of a scene between points.
constexpr int32_t CINEMATIC_CHANCE = 95;
constexpr int32_t INSET_FROM = 90;
// The split halves' field of view, by the line-up.
constexpr float SPLIT_FOV_SINGLES = 0.6f;
constexpr float SPLIT_FOV_DOUBLES = 1.0f;
constexpr int32_t HIGH_DETAIL = 2;

// A cinematic view: five metres from the player, 20 to 39 degrees off its
// facing, at one of four heights with its zoom over 250 frames.
constexpr float CINEMATIC_DISTANCE = 5.0f;
constexpr int32_t CINEMATIC_MIN_ANGLE = 20;
constexpr int32_t CINEMATIC_ANGLE_SPREAD = 20;
constexpr float CINEMATIC_ZOOM_FRAMES = 250.0f;
struct CCinematicShot
{
    // Added to the y of the player's root frame, so it is not an absolute height.
    float m_Height;
    float m_FOVFrom;
    float m_FOVTo;
};
constexpr CCinematicShot CINEMATIC_SHOTS[4] = {
    {.m_Height = 2.4f, .m_FOVFrom = 0.35f, .m_FOVTo = 0.25f},
    {.m_Height = 2.6f, .m_FOVFrom = 0.28f, .m_FOVTo = 0.2f},
    {.m_Height = 2.3f, .m_FOVFrom = 0.35f, .m_FOVTo = 0.25f},
    {.m_Height = 2.5f, .m_FOVFrom = 0.25f, .m_FOVTo = 0.45f},
};

// The places of the end of a match (court space, metres).
constexpr RwV3d TROPHY_PLACE = {0.0f, 0.0f, 2.0f};
constexpr RwV3d TROPHY_PARTNER_PLACE = {1.0f, 0.0f, 3.0f};
// Written for court end 1; ChoosePlayerMode negates z for the other end, giving -10. The second
// winner's places are not mirror images, so they need two constants.
constexpr RwV3d FIRST_WINNER_PLACE = {2.5f, 0.0f, 10.0f};
constexpr RwV3d SECOND_WINNER_PLACE_END1 = {-1.0f, 0.0f, 5.5f};
constexpr RwV3d SECOND_WINNER_PLACE_END0 = {-1.0f, 0.0f, -6.0f};
constexpr RwV3d LOSER_PLACE_END1 = {0.0f, 0.0f, 9.5f};
constexpr RwV3d LOSER_PLACE_END0 = {-0.5f, 0.0f, -9.5f};
constexpr float LOSER_HEADING = 35.0f;
constexpr int32_t ARCADE_EXTRA_HEADING = 20;
constexpr float WINNER_END0_HEADING = 140.0f;
constexpr int32_t WINNER_END0_SPREAD = 20;
constexpr float WINNER_END1_HEADING = -5.0f;
constexpr int32_t WINNER_END1_SPREAD = 10;
const char* const TROPHY_MODEL = "SLVCUP.DFF";

// The chairs: doubles sit further out, the higher-numbered partner behind.
constexpr float CHAIR_DOUBLES_X = 1.15f;
constexpr float CHAIR_DOUBLES_Z = 0.9f;

// Between points: the player looks towards a point behind its baseline,
// to one side by whether it won, out of the net's way.
constexpr float LOOK_BEHIND_Z = 11.0f;
constexpr float LOOK_SIDE_X = 1.5f;
constexpr float NET_CLEARANCE = 2.0f;

// Moods (-1..1) above which a player takes a reaction class.
struct CMoodClass
{
    float m_Above;
    uint32_t m_Class;
};
// Must stay in descending order, because the first threshold that the mood exceeds wins. A mood of
// 0.3 fails 0.5 and takes HAPPY at 0.15; -0.5 or less passes none and stays ANGRY.
constexpr CMoodClass MOOD_CLASSES[] = {
    {.m_Above = 0.5f, .m_Class = REACTION_ELATED},
    {.m_Above = 0.15f, .m_Class = REACTION_HAPPY},
    {.m_Above = -0.15f, .m_Class = REACTION_NEUTRAL},
    {.m_Above = -0.5f, .m_Class = REACTION_UNHAPPY},
};

// The end of a scene turns the players back to face the net.
constexpr float END1_RESUME_CURRENT = -90.0f;
// Together with the value above this makes a quarter turn, from -90 to 0 degrees, which is +z. The
// other end turns from 90 to 180, which is -z.
constexpr float END1_RESUME_TARGET = 0.0f;
constexpr float END0_RESUME_CURRENT = 90.0f;
constexpr float END0_RESUME_TARGET = 180.0f;
constexpr float END_EFFECT_SECONDS = 0.75f;
constexpr int32_t END_EFFECT_STYLE = 1;
constexpr int32_t SLOW_MOTION_BLUR = 64;
} // namespace

CCinematic::CCinematic() : m_Camera(&gc_Camera) {}

// The camera is not owned; it must not be null and must outlive this object.
CCinematic::CCinematic(CCamera* camera) : m_Camera(camera) {}

// Replaces the whole set of bits. ChooseCameras adds running and inset bits that EndScene does not
// clear, so they carry over to the next scene unless the flags are set again.
uint32_t CCinematic::SetFlags(uint32_t flags)
{
    const uint32_t previous = m_Flags;
    m_Flags = flags;
    return previous;
}

// Measured in scaled time: a duration of 4 at a time scale of 0.5 lasts 8 real seconds.
float CCinematic::SetDuration(float seconds)
{
    const float previous = m_Duration;
    m_Duration = seconds;
    return previous;
}

int32_t CCinematic::SetNumCineCameras(int32_t count)
{
    const int32_t previous = m_NumCineCameras;
    m_NumCineCameras = count;
    return previous;
}

bool CCinematic::IsSingles() const
{
    return GetCameraServices().IsSingles();
}

// Keeps the slowest speed offered: from 1, a speed of 0.5 is taken and a later 0.8 is ignored.
// Zero and negative speeds are refused, since at zero m_Elapsed would stand still and the scene
// would not end.
void CCinematic::TakeReactionSpeed(float speed)
{
    if (speed > 0.0f && speed < m_TimeScale)
        m_TimeScale = speed;
}

void CCinematic::Start()
{
    CCameraServices& services = GetCameraServices();
    m_Elapsed = 0.0f;
    // Cleared before the players are posed, because ChoosePlayerMode uses it to tell the first
    // winner from the second.
    m_TrophyGiven = false;
    // Push and ChangeView act on the selected slot, so the game slot has to be selected first.
    m_Camera->Select(GAME_SLOT);

    if (services.GetMatchResult() == RESULT_FINAL_WON)
    {
        for (int32_t judge = 0; judge < 4; ++judge)
        {
            if (services.PlaceLineJudge(judge, {CEREMONY_JUDGE_X, 0.0f, CEREMONY_JUDGE_Z[judge]},
                                        FACING_ACROSS))
                services.QueueLineJudgeRelax(judge, CEREMONY_RELAX_DELAY);
        }
        services.SetBallBoysFlag(1);
    }
    else
    {
        services.ResetLineJudges();
    }

    const int32_t players = IsSingles() ? 2 : 4;
    for (int32_t i = 0; i < players; ++i)
    {
        CPlayer* player = services.GetPlayer(i);
        if (!player)
            continue;
        const uint32_t reaction = ChoosePlayerMode(player);
        TakeReactionSpeed(services.ChooseReactionSequence(player, reaction, 1));
    }

    // In free mode the user's camera is left alone and nothing is pushed. EndScene makes the same
    // test before it pops, and the two must stay in step.
    if (!m_Camera->IsFreeMode())
    {
        m_Camera->Push();
        ChooseCameras();
    }
}

// Poses one player and starts its reaction outside Start's loop. The pose may move the player, and
// its speed can slow the running scene.
void CCinematic::AddPlayerReaction(CPlayer* player, int32_t arg)
{
    if (!player)
        return;
    const uint32_t reaction = ChoosePlayerMode(player);
    TakeReactionSpeed(GetCameraServices().ChooseReactionSequence(player, reaction, arg));
}

// Tries the cases in order of weight: a finished match, a change of ends, a split scene, then a
// random view between points. The last two do not set the running bit, so a plain scene between
// points needs it in the flags it was given for Process and Render to show it.
void CCinematic::ChooseCameras()
{
    CCameraServices& services = GetCameraServices();
    const int32_t result = services.GetMatchResult();
    if (result != RESULT_NONE)
    {
        m_Flags |= CINEMATIC_RUNNING;
        ChooseWinningCamera(result);
        return;
    }
    // ChoosePlayerMode seats the players at the chairs under this same test, so a change here must
    // be made there too.
    if (services.HaveEndsChanged() && !services.IsTieBreakGame())
    {
        // Render tests the split bit first and would draw the two halves instead of the umpire
        // view.
        m_Flags &= ~CINEMATIC_SPLIT;
        m_Flags |= CINEMATIC_RUNNING;
        m_Camera->ChangeView("UMPIRECAM", false, true, true);
        return;
    }
    if (m_Flags & CINEMATIC_SPLIT)
    {
        ChooseSplitCameras();
        return;
    }
    // Draws 0..94 take a cinematic view and 95..99 the score view alone.
    if (services.Rand() % 100 < CINEMATIC_CHANCE)
    {
        // Draws 90..99 ask for the score inset, about 9.5 scenes in 100 after the chance above.
        // Select comes last in the test because it changes the selected slot, which must happen
        // only when the inset is really wanted.
        if (services.Rand() % 100 >= INSET_FROM && !services.HasDisplayBoards() &&
            m_Camera->Select(INSET_SLOT) >= 0)
        {
            m_Flags |= CINEMATIC_INSET;
            m_Camera->ChangeView("SCORECAM", false, true, true);
            m_Camera->Select(GAME_SLOT);
        }
        const int32_t side = (m_Flags & CINEMATIC_SIDE1) ? 1 : 0;
        const int32_t index = IsSingles() ? 0 : services.Rand() % 2;
        // The view is set up but not entered, so that the view player can be set before ChangeView
        // directs the camera for the first time.
        if (SetUpCinematicView("CINEMATIC1", side, index, 1.0f, false))
        {
            services.SetViewPlayer(GAME_SLOT, services.GetTeamPlayer(side, index));
            m_Camera->ChangeView("CINEMATIC1", false, true, true);
        }
        return;
    }
    m_Camera->ChangeView("SCORECAM", false, true, true);
}

// Sets up the view completely before entering it, because ChangeView resets its transitions and
// directs it at once. Without the view it returns early, and the crowd does not cheer either.
void CCinematic::ChooseWinningCamera(int32_t result)
{
    CCameraServices& services = GetCameraServices();
    CCameraBlock* view = m_Camera->FindView("WINNINGCAM");
    if (!view)
    {
        Trace(0, TRACE_CUTSCENE, "CCinematic: no WINNINGCAM, the scene keeps its view\n");
        return;
    }
    view->SetPositionMode(CAMSRC_CINEMATICWINNER);
    const float* zoom = result == RESULT_WON ? WINNING_ZOOM_OUT : WINNING_ZOOM_IN;
    view->SetFOV(zoom[0], zoom[1], zoom[2], false);
    const int32_t winner = services.GetWinningTeam();
    // Teams are 0 and 1, so 1 - winner is the loser: with winner 1 and a lost match the camera
    // targets team 0.
    const int32_t side = result == RESULT_LOST ? 1 - winner : winner;
    // Relies on the two team sources being consecutive values, team 0's first.
    view->SetTargetMode(CAMSRC_TEAM1 + side);
    services.SetViewPlayer(GAME_SLOT, services.GetTeamPlayer(side, 0));
    m_Camera->ChangeView("WINNINGCAM", false, true, true);
    services.CrowdCheer(CHEER_MATCH_OVER);
}

void CCinematic::ChooseSplitCameras()
{
    CCameraServices& services = GetCameraServices();
    // The game view takes up its framing at once under the two halves.
    m_Camera->SetSnap(true);
    m_Camera->Process(0.0f);
    m_Camera->SetSnap(false);
    // A factor on the shot's zoom, not a field of view of its own.
    const float fovFactor = IsSingles() ? SPLIT_FOV_SINGLES : SPLIT_FOV_DOUBLES;
    const struct
    {
        int32_t m_Slot;
        const char* m_View;
    } halves[2] = {{SPLIT_SLOT_0, "CINEMATIC1"}, {SPLIT_SLOT_1, "CINEMATIC2"}};
    for (int32_t side = 0; side < 2; ++side)
    {
        const int32_t index = IsSingles() ? 0 : services.Rand() % 2;
        // Without the half's camera the scene has no picture for it.
        if (m_Camera->Select(halves[side].m_Slot) < 0)
        {
            Trace(0, TRACE_CUTSCENE, "CCinematic: no camera in slot %d for the split scene\n",
                  halves[side].m_Slot);
            continue;
        }
        // Set before SetUpCinematicView, which enters the view and directs it straight away.
        services.SetViewPlayer(halves[side].m_Slot, services.GetTeamPlayer(side, index));
        SetUpCinematicView(halves[side].m_View, side, index, fovFactor, true);
    }
    // Entering each half chose the players' detail for that one camera. This has to follow the
    // loop so that both halves show the high models.
    const int32_t players = IsSingles() ? 2 : 4;
    for (int32_t i = 0; i < players; ++i)
    {
        if (CPlayer* player = services.GetPlayer(i))
            services.SelectRosterCharacter(player, HIGH_DETAIL);
    }
    m_Camera->Select(GAME_SLOT);
}

// Places a named view near one player and aims it at the player's team. Returns false, without
// moving or entering the view, when the view, the player or its root frame is missing. With enter
// false the caller must call ChangeView itself.
bool CCinematic::SetUpCinematicView(const char* name, int32_t side, int32_t index, float fovFactor,
                                    bool enter)
{
    CCameraServices& services = GetCameraServices();
    CCameraBlock* view = m_Camera->FindView(name);
    if (!view)
    {
        Trace(0, TRACE_CUTSCENE, "CCinematic: no %s, the scene keeps its view\n", name);
        return false;
    }
    view->SetTargetMode(CAMSRC_TEAM1 + side);
    CPlayer* player = services.GetTeamPlayer(side, index);
    RwV3d root;
    RwV3d at;
    if (!player || !services.GetPlayerRootFrame(player, &root, &at))
    {
        Trace(0, TRACE_CUTSCENE, "CCinematic: no player %d of team %d for %s\n", index, side, name);
        return false;
    }
    const float heading = services.GetPlayerHeading(player);
    float angle;
    // A coin toss picks the side of the player's facing on which the camera stands, and a second
    // draw picks the angle.
    if (services.Rand() & 1)
        angle = heading + static_cast<float>(CINEMATIC_MIN_ANGLE + services.Rand() % CINEMATIC_ANGLE_SPREAD);
    else
        angle = heading - static_cast<float>(CINEMATIC_MIN_ANGLE + services.Rand() % CINEMATIC_ANGLE_SPREAD);
    const float radians = angle * DEGREES_TO_RADIANS;
    const CCinematicShot& shot = CINEMATIC_SHOTS[services.Rand() % 4];
    // Stands the camera in front of the player. For a root at (2, 0, 8), an angle of 210 degrees
    // and the first shot, x is 2 - 2.5 = -0.5, y is 2.4 and z is 8 - 4.33 = 3.67.
    view->SetPosition(root.x + CINEMATIC_DISTANCE * std::sin(radians), root.y + shot.m_Height,
                      root.z + CINEMATIC_DISTANCE * std::cos(radians));
    // In a singles split the first shot goes from 0.35 x 0.6 = 0.21 to 0.25 x 0.6 = 0.15; a factor
    // of 1 leaves it as listed.
    view->SetFOV(shot.m_FOVFrom * fovFactor, shot.m_FOVTo * fovFactor, CINEMATIC_ZOOM_FRAMES, false);
    if (enter)
        m_Camera->ChangeView(name, false, false, true);
    return true;
}

// Returns the reaction class, but also moves and turns the player and updates m_TrophyGiven and
// m_PreviousClass, so calling it twice can give different answers. The match result decides first,
// then a change of ends, then the player's mood.
uint32_t CCinematic::ChoosePlayerMode(CPlayer* player)
{
    if (!player)
        return 0;
    CCameraServices& services = GetCameraServices();
    const int32_t team = services.GetPlayerTeam(player);
    const int32_t end = services.GetPlayerCourtEnd(player);
    const int32_t slot = services.GetPlayerIndex(player);
    const int32_t result = services.GetMatchResult();

    if (result != RESULT_NONE && team == services.GetWinningTeam())
    {
        if (result == RESULT_FINAL_WON)
        {
            CPlayer* partner = services.GetPartner(player);
            // In doubles a human gets the trophy ahead of a computer partner, whichever is posed
            // first: a computer player gives way even while m_TrophyGiven is false. If both are
            // human or both computer, the first one posed holds it.
            const bool partnerHolds =
                !IsSingles() && (m_TrophyGiven || (services.IsComputerControlled(player) && partner &&
                                                   !services.IsComputerControlled(partner)));
            if (partnerHolds)
            {
                PoseFacingAcross(player, TROPHY_PARTNER_PLACE.x, TROPHY_PARTNER_PLACE.y,
                                 TROPHY_PARTNER_PLACE.z);
                return REACTION_TROPHY_PARTNER;
            }
            PoseFacingAcross(player, TROPHY_PLACE.x, TROPHY_PLACE.y, TROPHY_PLACE.z);
            if (RpClump* trophy = services.FindModel(TROPHY_MODEL))
            {
                services.SetPlayerHeldClump(player, trophy);
                services.SetTrophyFlag(true);
            }
            else
            {
                Trace(0, TRACE_CUTSCENE, "SLVCUP.DFF NOT FOUND\n");
            }
            // Set even when the model was not found, so the partner still takes the second place.
            m_TrophyGiven = true;
            return REACTION_TROPHY;
        }
        const bool arcadeRound =
            services.GetGameMode() == GAME_MODE_ARCADE && services.GetArcadeRound() < ARCADE_LAST_ROUND;
        const int32_t extra = arcadeRound ? ARCADE_EXTRA_HEADING : 0;
        RwV3d place;
        // Outside a final no trophy is handed out; the flag just marks that the first winner has
        // been placed, so the second one gets another spot.
        if (!m_TrophyGiven)
        {
            place = FIRST_WINNER_PLACE;
            if (end != 1)
                place.z = -place.z;
            m_TrophyGiven = true;
        }
        else
        {
            place = end == 1 ? SECOND_WINNER_PLACE_END1 : SECOND_WINNER_PLACE_END0;
        }
        services.SetPlayerPosition(player, place);
        // End 1 gives -14 to -5 degrees, or 6 to 15 in an early arcade round. The other end gives
        // 140 to 159, or 160 to 179.
        const float heading =
            end == 1 ? WINNER_END1_HEADING + static_cast<float>(extra - services.Rand() % WINNER_END1_SPREAD)
                     : WINNER_END0_HEADING + static_cast<float>(extra + services.Rand() % WINNER_END0_SPREAD);
        // Equal current and target rotations leave nothing to turn through, and with movement off
        // the player does not walk away from its place.
        services.SetPlayerRotation(player, heading, heading);
        services.SetPlayerMovingToTarget(player, false);
        return REACTION_WON_MATCH;
    }
    if (result != RESULT_NONE)
    {
        if (result == RESULT_LOST)
        {
            const RwV3d& place = end == 1 ? LOSER_PLACE_END1 : LOSER_PLACE_END0;
            services.SetPlayerPosition(player, place);
            services.SetPlayerDirection(player, LOSER_HEADING);
            services.SetPlayerRotation(player, LOSER_HEADING, LOSER_HEADING);
            services.SetPlayerMovingToTarget(player, false);
            return REACTION_LOST_MATCH;
        }
        PoseAtTheChairs(player);
        return REACTION_CHAIRS;
    }
    if (services.HaveEndsChanged() && !services.IsTieBreakGame())
    {
        PoseAtTheChairs(player);
        return REACTION_CHAIRS;
    }

    // Between points.
    RwV3d p = {};
    // p starts at zero so that it is defined if the player has no position.
    services.GetPlayerPosition(player, &p);
    const float lookZ = p.z > 0.0f ? LOOK_BEHIND_Z : -LOOK_BEHIND_Z;
    const int32_t last = services.GetLastPointPlayer();
    const bool won = services.GetLastPointWon();
    // The player who ended the point and the others look to opposite sides. If slot 0 ended it by
    // losing, slot 0 gets -1.5 and the others 1.5.
    const float lookX = ((slot == last && won) || (slot != last && !won)) ? LOOK_SIDE_X : -LOOK_SIDE_X;
    // Moves a player standing close to the net back to two metres on its own side: z -1.2 becomes
    // -2 and z 0.5 becomes 2.
    if (p.z > -NET_CLEARANCE && p.z < 0.0f)
        services.SetPlayerPosition(player, {p.x, 0.0f, -NET_CLEARANCE});
    else if (p.z > 0.0f && p.z < NET_CLEARANCE)
        services.SetPlayerPosition(player, {p.x, 0.0f, NET_CLEARANCE});
    // From (0, 0, 10) the look point is (1.5, 11) after a positive side, so the heading is
    // atan2(1.5, 1), about 56 degrees.
    const float heading = std::atan2(lookX - p.x, lookZ - p.z) * RADIANS_TO_DEGREES;
    services.SetPlayerRotation(player, heading, heading);

    const float mood = services.GetPlayerMood(slot);
    Trace(10, TRACE_CUTSCENE, "CCinematic ChoosePlayerMode: fMood = %.2f\n", mood);
    uint32_t reaction = REACTION_ANGRY;
    for (const CMoodClass& mc : MOOD_CLASSES)
    {
        if (mood > mc.m_Above)
        {
            reaction = mc.m_Class;
            break;
        }
    }
    // GetPlayerIndex gives -1 for no slot, which must not index the array.
    if (slot >= 0 && slot < CINEMATIC_NUM_PLAYERS)
    {
        // A repeated class is replaced by neutral, and neutral is what gets stored. Three moods of
        // 0.7 in a row therefore give elated, neutral, elated.
        if (reaction == m_PreviousClass[slot])
            reaction = REACTION_NEUTRAL;
        m_PreviousClass[slot] = reaction;
    }
    return reaction;
}

void CCinematic::PoseFacingAcross(CPlayer* player, float x, float y, float z)
{
    CCameraServices& services = GetCameraServices();
    services.SetPlayerPosition(player, {x, y, z});
    services.SetPlayerDirection(player, FACING_ACROSS);
    services.SetPlayerRotation(player, FACING_ACROSS, FACING_ACROSS);
    services.SetPlayerMovingToTarget(player, false);
}

void CCinematic::PoseAtTheChairs(CPlayer* player)
{
    CCameraServices& services = GetCameraServices();
    const bool doubles = !IsSingles();
    const RwV3d chairs = services.GetPlayerChairOffsets();
    float x = chairs.x;
    float z = chairs.z;
    if (doubles)
    {
        x -= CHAIR_DOUBLES_X;
        CPlayer* partner = services.GetPartner(player);
        if (partner && services.GetPlayerNumber(player) > services.GetPlayerNumber(partner))
            z += CHAIR_DOUBLES_Z;
    }
    // Mirrored after the doubles offsets, so they apply alike at both ends. For a chair z of 2,
    // the higher-numbered partner sits at 2.9, or at -2.9 at end 1.
    if (services.GetPlayerCourtEnd(player) == 1)
        z = -z;
    PoseFacingAcross(player, x, chairs.y, z);
}

void CCinematic::Process(float dt)
{
    CCameraServices& services = GetCameraServices();
    // The score messages run in real time, so they get dt before it is scaled.
    services.UpdateScoreMessages(dt);
    dt *= m_TimeScale;
    if (m_TimeScale < 1.0f)
        services.SetBlurAmount(SLOW_MOTION_BLUR);
    m_Elapsed += dt;
    // The inset is stepped before the game slot so that slot 0 is the selected one when the screen
    // effect is updated below.
    if (m_Flags & CINEMATIC_RUNNING)
    {
        if ((m_Flags & CINEMATIC_INSET) && m_Camera->Select(INSET_SLOT) >= 0)
            m_Camera->Process(dt);
        m_Camera->Select(GAME_SLOT);
        m_Camera->Process(dt);
    }
    else if (m_Flags & CINEMATIC_SPLIT)
    {
        for (const int32_t slot : {SPLIT_SLOT_0, SPLIT_SLOT_1})
        {
            if (m_Camera->Select(slot) >= 0)
                m_Camera->Process(dt);
        }
        m_Camera->Select(GAME_SLOT);
    }
    // This only asks for the end; the frame still finishes its world step, and the request repeats
    // until the scene is ended.
    if (m_Duration - m_Elapsed <= 0.0f)
        services.RequestEndCutScene();
    services.UpdateCutSceneWorld(dt);
    m_Camera->UpdateScreenEffect(dt);
}

void CCinematic::Render()
{
    CCameraServices& services = GetCameraServices();
    if (m_Flags & CINEMATIC_SPLIT)
    {
        m_Camera->Select(GAME_SLOT);
        // Blackens the whole picture first, so that whatever the two halves do not cover stays
        // black.
        m_Camera->ClearToColour(0, 0, 0);
        services.RenderGame(SPLIT_SLOT_0);
        services.RenderGame(SPLIT_SLOT_1);
        return;
    }
    if (m_Flags & CINEMATIC_RUNNING)
    {
        services.RenderGame(GAME_SLOT);
        if (m_Flags & CINEMATIC_INSET)
        {
            services.RenderGame(INSET_SLOT);
            // Goes back to the game camera, through which the screen effect below is drawn.
            m_Camera->Select(GAME_SLOT);
        }
    }
    m_Camera->BeginUpdate(false);
    m_Camera->RenderScreenEffect();
    m_Camera->EndUpdate();
}

// Hands the court back if the match goes on, or moves to the score view if it is over or the user
// quits. The flags are still needed here, to know which side the scene showed.
void CCinematic::EndScene()
{
    CCameraServices& services = GetCameraServices();
    m_TimeScale = 1.0f;
    const bool quit = services.IsQuitCourtRequested();
    const bool goesOn = services.GetMatchOverCode() == 0 && !quit;
    const bool singles = IsSingles();
    if (goesOn)
    {
        // The side the scene did not show walks back to its place.
        const int32_t first = (m_Flags & CINEMATIC_SIDE0) ? 2 : 0;
        // With side 0 shown, doubles covers slots 2 and 3. Singles uses slot 2 alone, which still
        // reaches team 1's player because GetPlayer maps 1 to 3 to it.
        for (int32_t i = first; i < first + (singles ? 1 : 2); ++i)
        {
            if (CPlayer* player = services.GetPlayer(i))
                services.SetPlayerMovingToTarget(player, true);
        }
        for (int32_t i = 0; i < (singles ? 2 : 4); ++i)
        {
            CPlayer* player = services.GetPlayer(i);
            if (!player)
                continue;
            if (services.GetPlayerCourtEnd(player) == 1)
                services.SetPlayerRotation(player, END1_RESUME_CURRENT, END1_RESUME_TARGET);
            else
                services.SetPlayerRotation(player, END0_RESUME_CURRENT, END0_RESUME_TARGET);
            services.ChooseReactionSequence(player, REACTION_NORMAL, 0);
        }
    }
    // Pop restores into the selected slot, so slot 0 must be selected before it.
    m_Camera->Select(GAME_SLOT);
    if (goesOn)
    {
        services.SkipToGame();
        if (!m_Camera->IsFreeMode())
        {
            m_Camera->Pop(true);
            m_Camera->StartScreenEffect(true, END_EFFECT_STYLE, END_EFFECT_SECONDS);
        }
    }
    else
    {
        m_Camera->Select(GAME_SLOT);
        m_Camera->ChangeView("SCORECAM", false, true, true);
        if (services.GetMatchResult() != RESULT_NONE)
        {
            // Keeps Process and Render showing slot 0 while the picture fades out.
            m_Flags |= CINEMATIC_RUNNING;
            services.ClearMatchResult();
            // A user who quits the court gets no fade from here.
            if (!quit)
                services.StartFadeOut();
        }
    }
    services.ClearFramesToSkip();
}
