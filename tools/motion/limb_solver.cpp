/*
 * Bends two-bone limbs by solving a triangle, and turns line targets into the effectors that the
 * solver takes. EffectorOf makes an Effector from a TargetSpec, TwoHandEffector derives the second
 * hand's from the racket's, and SolveLimb writes the resulting rotations into the pose. Effectors
 * are in character space; SolveLimb converts to rotations relative to the parent bones.
 * CurrentEffector goes the other way, from a pose to an effector.
 */
#include "tools/motion/limb_solver.h"

#include <algorithm>
#include <cmath>

namespace motion
{
namespace
{

using rig::Quat;
using rig::Vec3;

// Indexed by limb number, so the rows must stay in the order of the kArm and kLeg constants.
const LimbBones kLimbs[kLimbCount] = {
    {rig::kUpperArmL, rig::kUpperArmTwistL, rig::kForearmL, rig::kForearmTwistL, rig::kHandL, {0, 0, 1}},
    {rig::kUpperArmR, rig::kUpperArmTwistR, rig::kForearmR, rig::kForearmTwistR, rig::kHandR, {0, 0, 1}},
    {rig::kThighL, -1, rig::kCalfL, -1, rig::kFootL, {0, 0, -1}},
    {rig::kThighR, -1, rig::kCalfR, -1, rig::kFootR, {0, 0, -1}},
};

Vec3 RestDirection(int from, int to)
{
    return rig::Normalize(rig::kBones[to].m_Position - rig::kBones[from].m_Position);
}

double RestLength(int from, int to, double scale)
{
    return rig::Length(rig::kBones[to].m_Position - rig::kBones[from].m_Position) * scale;
}

// The fist's middle from each hand's joint, in its aligned axes.
constexpr Vec3 kRightGrip{-0.085, -0.025, 0.0};
constexpr Vec3 kLeftGrip{0.085, -0.025, 0.0};
// The racket's axis in the racket hand's aligned axes.
constexpr Vec3 kRacketAxis{-0.5, 0.0, 0.8660254};
// How far up the handle the second hand holds, from the first.
constexpr double kSecondHand = 0.095;

} // namespace

const LimbBones& BonesOf(int limb)
{
    return kLimbs[limb];
}

Vec3 DefaultPole(int limb, const Quat& endOrientation)
{
    switch (limb)
    {
    // The arms' poles are fixed in character space, while the legs' turn with the foot, so the
    // knee follows where the foot points. Left and right mirror each other in x.
    case kArmL:
        return {0.35, -0.75, -0.55};
    case kArmR:
        return {-0.35, -0.75, -0.55};
    case kLegL:
        return rig::Rotate(endOrientation, {0.12, 0.0, 1.0});
    default:
        return rig::Rotate(endOrientation, {-0.12, 0.0, 1.0});
    }
}

// The bones above the limb must already be posed, since the shoulder's place and the parent's
// rotation are read from the pose. Only the limb's own bones are written.
double SolveLimb(rig::Pose* pose, int limb, const Effector& effector, Vec3* toward)
{
    const LimbBones& b = kLimbs[limb];
    std::array<rig::Transform, rig::kBoneCount> aligned;
    rig::PoseAligned(*pose, &aligned);
    const Vec3 shoulder = aligned[b.m_Upper].m_Position;
    const Quat parent = aligned[rig::kBones[b.m_Upper].m_Parent].m_Rotation;
    const double a = RestLength(b.m_Upper, b.m_Lower, pose->m_Scale);
    const double c = RestLength(b.m_Lower, b.m_End, pose->m_Scale);
    // Takes the offset off the target point, so the triangle is solved for the wrist or ankle and
    // not for the racket head or fist.
    const Vec3 wrist = effector.m_Effector - rig::Rotate(effector.m_Orientation, effector.m_Offset);
    const Vec3 toWrist = wrist - shoulder;
    const double distance = rig::Length(toWrist);
    const double miss = std::max(0.0, distance - (a + c));
    // Keeps the triangle from going flat and d from reaching 0, since x is divided by it. With
    // both bones 0.5 long and a target 1.2 away, miss is 0.2 and d is 0.999999, so the limb points
    // almost straight at it. A target that is too near is clamped as well, but counts as no miss.
    const double d = std::clamp(distance, std::fabs(a - c) + 1e-6, a + c - 1e-6);
    const Vec3 u0 = RestDirection(b.m_Upper, b.m_Lower);
    const Vec3 n = rig::Normalize(toWrist, u0);
    if (toward)
        *toward = n;
    // By the law of cosines, x is how far along n the elbow lies and r how far off that line. For
    // a = c = 0.5 and d = 0.8, x is 0.4 and r is 0.3.
    const double x = (a * a - c * c + d * d) / (2.0 * d);
    const double r = std::sqrt(std::max(0.0, a * a - x * x));
    // Only the part of the pole across n can steer the elbow. A pole along n leaves nothing, and
    // the default pole then takes over.
    Vec3 pole = effector.m_Pole - n * rig::Dot(effector.m_Pole, n);
    if (rig::Length(pole) < 1e-6)
    {
        const Vec3 fallback = DefaultPole(limb, effector.m_Orientation);
        pole = fallback - n * rig::Dot(fallback, n);
    }
    pole = rig::Normalize(pole, {0, 0, 1});
    const Vec3 elbow = shoulder + n * x + pole * r;
    const Vec3 end = shoulder + n * d;
    const Vec3 e = rig::Normalize(elbow - shoulder, n);
    const Vec3 f = rig::Normalize(end - elbow, n);
    // The upper bone: its rest direction to e, its rest bending side to the
    // side the lower bone now lies on.
    const Vec3 b0 = rig::Normalize(b.m_Bend - u0 * rig::Dot(b.m_Bend, u0));
    // The elbow stands out toward the pole, so the lower bone heads back from it. In a nearly
    // straight limb that side is too small to measure, and -pole is used for it.
    Vec3 k = f - e * rig::Dot(f, e);
    k = rig::Length(k) < 1e-6 ? -pole : rig::Normalize(k);
    const Quat upper = rig::Normalize(rig::FromAxes(e, k, rig::Cross(e, k)) *
                                      rig::Conjugate(rig::FromAxes(u0, b0, rig::Cross(u0, b0))));
    // Pose rotations are relative to the parent bone, so the parent's character-space rotation is
    // taken out.
    pose->m_Rotation[b.m_Upper] = rig::Normalize(rig::Conjugate(parent) * upper);
    if (b.m_UpperTwist >= 0)
        pose->m_Rotation[b.m_UpperTwist] = {};
    const Vec3 u1 = RestDirection(b.m_Lower, b.m_End);
    // f is first brought into the upper bone's axes, as the lower bone's rotation is relative to
    // them.
    const Quat lower = rig::FromTo(u1, rig::Rotate(rig::Conjugate(upper), f));
    pose->m_Rotation[b.m_Lower] = lower;
    const Quat lowerWorld = rig::Normalize(upper * lower);
    const Quat local = rig::Normalize(rig::Conjugate(lowerWorld) * effector.m_Orientation);
    if (b.m_LowerTwist >= 0)
    {
        // Half the turn about the forearm goes to the twist bone.
        const Quat twist = rig::Slerp({}, rig::TwistAbout(local, u1), 0.5);
        pose->m_Rotation[b.m_LowerTwist] = twist;
        // The hand gets what the twist bone leaves over, so the two together still make up local
        // and the hand meets the wanted orientation.
        pose->m_Rotation[b.m_End] = rig::Normalize(rig::Conjugate(twist) * local);
    }
    else
        pose->m_Rotation[b.m_End] = local;
    return miss;
}

Effector CurrentEffector(const rig::Pose& pose, int limb)
{
    const LimbBones& b = kLimbs[limb];
    std::array<rig::Transform, rig::kBoneCount> aligned;
    rig::PoseAligned(pose, &aligned);
    Effector out;
    out.m_Effector = aligned[b.m_End].m_Position;
    out.m_Orientation = aligned[b.m_End].m_Rotation;
    const Vec3 shoulder = aligned[b.m_Upper].m_Position;
    const Vec3 elbow = aligned[b.m_Lower].m_Position;
    const Vec3 n = rig::Normalize(out.m_Effector - shoulder);
    const Vec3 side = (elbow - shoulder) - n * rig::Dot(elbow - shoulder, n);
    // With the elbow within 5 mm of the line from shoulder to end, its side is too uncertain to
    // serve as a pole.
    out.m_Pole = rig::Length(side) > 0.005 ? rig::Normalize(side) : DefaultPole(limb, out.m_Orientation);
    return out;
}

Effector EffectorOf(const TargetSpec& target, int limb, double scale)
{
    Effector out;
    out.m_Effector = target.m_Position;
    switch (target.m_Kind)
    {
    case TargetSpec::Kind::kRacket:
    {
        // The racket's rest axis (in the racket hand's aligned axes) turns to
        // the direction, the palm's side (-y) to the face.
        const Vec3 restAxis = rig::Normalize(kRacketAxis);
        const Vec3 restFace{0, -1, 0};
        const Vec3 d = rig::Normalize(target.m_Direction);
        // The face loses its part along the racket's direction, so that the axes handed to
        // FromAxes stand at right angles.
        const Vec3 f = rig::Normalize(target.m_Face - d * rig::Dot(target.m_Face, d), {0, -1, 0});
        out.m_Orientation =
            rig::Normalize(rig::FromAxes(d, f, rig::Cross(d, f)) *
                           rig::Conjugate(rig::FromAxes(restAxis, restFace, rig::Cross(restAxis, restFace))));
        // Only the offset grows with the skeleton's size; the target's position is used as given.
        out.m_Offset =
            (rig::kBones[rig::kRacketHead].m_Position - rig::kBones[rig::kHandR].m_Position) * scale;
        break;
    }
    case TargetSpec::Kind::kHand:
    {
        // The fingers run along -x of the right hand and +x of the left.
        const Vec3 x = rig::Normalize(limb == kArmR ? -target.m_Direction : target.m_Direction);
        // The palm is the hand's -y side, so y points away from the face.
        const Vec3 y = -rig::Normalize(target.m_Face - x * rig::Dot(target.m_Face, x), {0, 1, 0});
        out.m_Orientation = rig::FromAxes(x, y, rig::Cross(x, y));
        break;
    }
    case TargetSpec::Kind::kFoot:
        out.m_Orientation = rig::FromEuler(target.m_Pitch, target.m_Yaw, 0.0);
        break;
    }
    out.m_Pole = target.m_Pole ? *target.m_Pole : DefaultPole(limb, out.m_Orientation);
    return out;
}

Effector TwoHandEffector(const Effector& racket, double scale)
{
    const Vec3 wrist = racket.m_Effector - rig::Rotate(racket.m_Orientation, racket.m_Offset);
    const Vec3 shaft = rig::Rotate(racket.m_Orientation, rig::Normalize(kRacketAxis));
    const Vec3 fist =
        wrist + rig::Rotate(racket.m_Orientation, kRightGrip * scale) + shaft * (kSecondHand * scale);
    // The second hand holds the handle as the first would from the other
    // side: palm facing the first's back, the racket along its own axis.
    const Vec3 leftAxis = rig::Normalize(Vec3{-kRacketAxis.x, kRacketAxis.y, kRacketAxis.z});
    // The back of the racket hand is its +y side; the left palm, -y at rest, is turned toward it.
    const Vec3 face = rig::Rotate(racket.m_Orientation, {0, 1, 0});
    Effector out;
    out.m_Orientation = rig::Normalize(
        rig::FromAxes(shaft, face, rig::Cross(shaft, face)) *
        rig::Conjugate(rig::FromAxes(leftAxis, Vec3{0, -1, 0}, rig::Cross(leftAxis, Vec3{0, -1, 0}))));
    out.m_Offset = kLeftGrip * scale;
    // SolveLimb subtracts this again, which puts the left wrist beside the handle and the fist on
    // it.
    out.m_Effector = fist;
    out.m_Pole = DefaultPole(kArmL, out.m_Orientation);
    return out;
}

} // namespace motion
