// Two-bone inverse kinematics of the figure's limbs: an arm (upper arm and
// forearm, the twist bones following) or a leg (thigh and calf) is bent so
// that its end meets a target, its elbow or knee toward a pole, and the hand
// or foot then turns to the target's orientation.
#pragma once

#include "tools/figure/skeleton.h"
#include "tools/motion/motion_source.h"

namespace motion
{

// Where a limb's end must be: the point `m_Effector` of the hand or foot,
// `m_Offset` from its joint in its own aligned axes (the racket head for a
// racket, the fist for a second hand on the handle, else 0), with the hand
// or foot turned to `m_Orientation` (aligned, character space).
struct Effector
{
    rig::Vec3 m_Effector;
    rig::Quat m_Orientation;
    rig::Vec3 m_Offset;
    rig::Vec3 m_Pole; // where the elbow or knee points, character space
};

// The bones of a limb: its first joint, the joint it bends at, its end; for
// arms the twist bones between them.
struct LimbBones
{
    int m_Upper;
    int m_UpperTwist; // -1 for legs
    int m_Lower;
    int m_LowerTwist; // -1 for legs
    int m_End;
    rig::Vec3 m_Bend; // rest direction the lower part bends toward
};
const LimbBones& BonesOf(int limb);

// Bends the limb of the pose to the effector. Returns how far (metres) the
// end stays short of the target when it is out of reach (0 within reach);
// toward gets the direction from the limb's first joint to the target.
double SolveLimb(rig::Pose* pose, int limb, const Effector& effector, rig::Vec3* toward = nullptr);

// The limb's effector as the pose has it (end joint, its orientation and the
// elbow or knee's direction; offset 0).
Effector CurrentEffector(const rig::Pose& pose, int limb);

// A line's target as an effector for a skeleton of the given size. For a
// two-handed racket, TwoHandEffector gives the ball hand's grip on the
// handle from the racket hand's effector.
Effector EffectorOf(const TargetSpec& target, int limb, double scale);
Effector TwoHandEffector(const Effector& racket, double scale);
// The default pole of a limb when a target names none.
rig::Vec3 DefaultPole(int limb, const rig::Quat& endOrientation);

} // namespace motion
