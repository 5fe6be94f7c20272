// A line judge: sits down at the start of a match, a game and a change of
// ends, crouches before each point, rises after it, signals an out ball and
// steps aside when the ball's predicted flight would hit it. Each pose is
// entered after a delay the court chooses (the queued pose) or when the
// sequence of the pose before ends.
#pragma once

#include <cstdint>

#include "character/official.h"

// Line-judge poses.
enum ELineJudgePose : int32_t
{
    LJ_POSE_STANDING = 0,
    LJ_POSE_SEATED,
    LJ_POSE_CROUCHED, // ready for the point
    LJ_POSE_SIGNALLING_OUT,
    LJ_POSE_SITTING_DOWN,       // "linesit" forward
    LJ_POSE_CROUCHING,          // "LJ - bend down" forward
    LJ_POSE_RISING_FROM_SEAT,   // "linesit" backward
    LJ_POSE_RISING_FROM_CROUCH, // "LJ - bend down" backward
    LJ_POSE_STEPPING_ASIDE,     // "LJ - step left"
};

// The line judge's sequence list: entries of LINE_JUDGE_SEQUENCES.
enum ELineJudgeSequence : int32_t
{
    LJ_SEQ_BEND_DOWN_GET_UP = 0,
    LJ_SEQ_STEP_LEFT,
    LJ_SEQ_STEP_RIGHT,
    LJ_SEQ_BEND_DOWN,
    LJ_SEQ_SIT,
    LJ_SEQ_SIGNAL_LEFT,
    LJ_SEQ_SIGNAL_RIGHT,
    LJ_NUM_SEQUENCES
};

inline constexpr const char* LINE_JUDGE_SEQUENCES[LJ_NUM_SEQUENCES] = {
    "LJ - bend down, get up",
    "LJ - step left",
    "LJ - step right",
    "LJ - bend down",
    "linesit",
    "lineleft",
    "linerite",
};

class CLineJudge : public COfficial
{
public:
    // Standing up from the seat (pose 6), nothing queued.
    CLineJudge() = default;

    // The list: LINE_JUDGE_SEQUENCES.
    void InitAnimList() override;
    // Ends the pose that played: signalling, crouching and stepping aside
    // become crouched, sitting down seated, rising standing, and the judge
    // stops; a queued pose other than the one ending follows at the next
    // update.
    bool OnEndOfSequence(int32_t sequence) override;

    // One step of dt seconds: the queued pose once its delay has run out,
    // the dodge of a ball whose flight comes within 0.5 m while crouched,
    // then the frame step. Always true.
    bool Update(float dt);
    // Straight back home, crouched (pose and queued pose 5), the replay
    // record emptied.
    void Reset();
    // Home and to the seat after `delay` seconds, unless seated or sitting
    // down. A delay of 0 or less is taken as the next update.
    void QueueSit(float delay);
    // The court's name for QueueSit.
    void QueueStand(float delay) { QueueSit(delay); }
    // Up from the seat or the crouch after `delay`; nothing in other poses.
    void QueueRelax(float delay);
    // Crouches after `delay` unless crouched or crouching.
    void QueueCrouch(float delay);
    // Signals the ball out with the arm toward the court: "linerite" in the
    // quarters x > 0, z > 0 and x < 0, z < 0, "lineleft" elsewhere.
    void SignalOut();

    int32_t m_Pose = LJ_POSE_RISING_FROM_SEAT;
    int32_t m_QueuedPose = LJ_POSE_RISING_FROM_SEAT;
    float m_Delay = 0.0f; // seconds until the queued pose starts; none while 0 or less

private:
    void Queue(int32_t pose, float delay);
    void StartQueuedPose();
    // Queues the step aside when the ball's predicted flight passes within
    // 0.5 m, timed so that the middle of the step meets the ball.
    void Dodge();
    // Where a backward play of list entry `entry` starts: just before its
    // end, never below 0.
    float BackwardStart(int32_t entry) const;
};
