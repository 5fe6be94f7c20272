// Turns a sequence of the motion sources into what the game reads: a keyframe
// animation of the shared skeleton (every bone, or the face bones of a
// facial animation), its sequence record with the contact point computed by
// forward kinematics of the racket head at the contact time, the ball
// windows' velocities, and the root-motion spline of a running stroke.
//
// Between key poses the builder moves every rotation and place on smooth
// curves that never overshoot (so a foot set down twice in one place stays
// there), sweeps the hands round the body, and bends the limbs by inverse
// kinematics to their interpolated targets; the result is sampled 30 times
// a second, at every key and at the contact, and thinned where the kit's own
// interpolation reproduces it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/sequence_data.h"
#include "tools/motion/limb_solver.h"
#include "tools/motion/motion_source.h"

struct RpHAnimAnimation;
struct RpHAnimHierarchy;
struct RpSpline;

namespace motion
{

struct BuiltSequence
{
    std::unique_ptr<CSequenceData> m_Record;
    RpHAnimAnimation* m_Animation = nullptr; // the caller's to destroy
    RpSpline* m_Spline = nullptr;            // null without a root-motion path
};

class SequenceBuilder
{
public:
    // The kit must run with the hierarchy and spline plug-ins. scale: the
    // skeleton's size; every length of the sources is scaled by it.
    SequenceBuilder(const MotionLibrary& library, double scale);
    ~SequenceBuilder();
    SequenceBuilder(const SequenceBuilder&) = delete;
    SequenceBuilder& operator=(const SequenceBuilder&) = delete;

    // False with "file:line: reason" for a pose a limb cannot reach (by more
    // than 5 cm at a key), a contact time that is no key's or lies outside
    // the animation, a key past the duration, a window outside it, or a toss
    // without a contact.
    bool Build(const SequenceSpec& spec, const std::string& file, BuiltSequence* out, std::string* error);
    // Whether a key out of reach fails the build (on by default).
    void SetReachCheck(bool on) { m_ReachCheck = on; }
    // Whether keys whose hips had to lean after the racket are reported.
    void SetLeanReport(bool on) { m_ReachReport = on; }

    // The solved pose of the last built sequence at a time (before its keys
    // were thinned), for checks.
    rig::Pose SampleLast(double time) const;

    // Character-space places of every node of an animation at a time, as
    // the kit plays it (root-relative; no root motion).
    void PlayedNodes(RpHAnimAnimation* animation, double time, std::vector<rig::Vec3>* positions,
                     std::vector<rig::Quat>* rotations) const;

private:
    struct KeyState;
    struct Channels;

    void ResolveKey(const KeySpec& key, KeyState* state) const;
    void ApplySpec(const PoseSpec& spec, bool additive, rig::Pose* pose,
                   std::array<std::optional<TargetSpec>, kLimbCount>* targets) const;
    rig::Vec3 Displacement(double time) const;
    rig::Pose Solve(double time, std::array<double, kLimbCount>* misses) const;

    const MotionLibrary& m_Library;
    double m_Scale;
    bool m_ReachCheck = true;
    bool m_ReachReport = false;
    mutable bool m_LeanReport = false;
    RpHAnimHierarchy* m_Hierarchy = nullptr;
    // The sequence being built.
    const SequenceSpec* m_Spec = nullptr;
    double m_Duration = 0.0;
    RpSpline* m_Spline = nullptr;
    bool m_Ground = false;
    std::unique_ptr<Channels> m_Channels;
};

} // namespace motion
