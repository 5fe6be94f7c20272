// The players' test figure: the character tests' figure (anim_char_fixture.h)
// with the move set of a player added to its character file in memory.
//
// Each player record is named as the sequence-definition row a test needs
// ("375 - sway", "316 - forehand mid", ...) and carries its kind, range,
// events, loops and moving flags, motion and stride, ball window and, for a
// stroke, the contact time and the racket point at contact (computed from
// the figure's skeleton by forward kinematics). Its animation has three keys
// on all 34 bones (at 0, at the contact or the middle, at the end); a
// stroke takes its pose at contact (the racket arm swung out to the right
// for a forehand or across to the left for a backhand, raised overhead for
// the serves and the smash, the pelvis lowered for low strokes), every
// other record stands in the rest pose. The strokes meet the ball from
// 0.4 m to 2.6 m high, never more than 1.0 m apart; the running stroke
// ("205 - top fore low run") runs 1.5 m to the figure's right along its
// root spline. The serves toss the ball up out of their ball window.
// The facial records ("aaargh1", "aaargh2") key the head and its face bones.
// The figure's own "RUN" (a looping run with stride 1.2) answers the rows
// named "run" (seqWALK and seqDASH); the fixture gives it two foot events.
//
// CPlayerFigureTest starts from a fresh set of the program's sequence tables
// and no maps, and leaves the rules in singles at difficulty 2.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "player/player.h"
#include "tests/character/anim_char_fixture.h"

namespace playertest
{

// A stroke's pose at its contact: the racket arm's upper arm swung about z
// (negative: out to the figure's right) and the racket hand turned about its
// own x, in degrees; the pelvis lifted (metres, negative: a crouch).
struct CStrokePose
{
    float m_Swing = 0.0f;
    float m_Wrist = 0.0f;
    float m_Lift = 0.0f;
};

// One record of the test move set; times in seconds.
struct CPlayerRecord
{
    const char* m_Name;
    float m_Duration;
    int32_t m_Kind = 0; // 2 a stroke, 3 a turn
    float m_Events[4] = {};
    float m_Contact = 0.0f; // strokes: seconds from the start time
    float m_StartTime = 0.0f;
    float m_EndTime = 0.0f; // 0: the duration
    bool m_Loops = false;
    bool m_Moving = false;
    float m_Stride = 0.0f;
    float m_Window[2] = {}; // a ball window, start and end; none when both 0
    bool m_Facial = false;
    CStrokePose m_Pose = {};
    bool m_RootSpline = false;
};

inline constexpr int32_t PLAYER_NUM_RECORDS = 50;
extern const std::array<CPlayerRecord, PLAYER_NUM_RECORDS> PLAYER_RECORDS;
// The foot events given to the figure's run.
inline constexpr float RUN_EVENT_2 = 0.2f;
inline constexpr float RUN_EVENT_3 = 0.6f;
// The release velocity of the bounce's ball window and the serves' toss
// (m/s).
inline constexpr RwV3d BOUNCE_RELEASE = {0.0f, -4.0f, 0.0f};
inline constexpr RwV3d TOSS_RELEASE = {0.0f, 5.0f, 0.0f};
// How far the running stroke's root spline runs to the figure's right.
inline constexpr float RUNNING_STROKE_RUN = 1.5f;

// The racket point (0.46 m from the racket hand toward the racket head) of
// the figure in a stroke's pose, relative to its root at the ground, facing
// heading 0.
RwV3d StrokeRacketPoint(const CStrokePose& pose);

// The working sequence tables back to the program's.
void ResetSequenceTables();
// The shared flight table holds `count` steps (at most its size), step i at
// the position `at` gives, still.
void SetFlight(int32_t count, const std::function<RwV3d(int32_t)>& at);

// The 2D overlay as a new run has it, after a test loaded images into it:
// the images' references are released first.
void ResetOverlay();

class CPlayerFigureTest : public chartest::CFigureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's tables bound to the figure's file.
    void Bind();
    // A player of the figure's file on character FIGURE, at the origin,
    // playing nothing; bound first unless the maps exist.
    std::unique_ptr<CPlayer> MakePlayer(int32_t index = 0);
    // The file's record of a name, by index; -1 when it has none.
    int32_t RecordIndex(const char* name) const;
    // Takes the named records out of the strokes (kind 0), before binding.
    void DropStrokes(std::initializer_list<const char*> names);
    // The record bound to a player sequence (null when unbound).
    CSequenceData* Record(int32_t sequence) const;
    // The base's frame step (the player's own comes with its frame step).
    static void Step(CPlayer& player, float dt, int32_t steps = 1);
    // Doubles: the two players make team 0; restored by TearDown.
    static void MakeDoublesTeam(CPlayer* first, CPlayer* second);
};

} // namespace playertest
