// The skeleton every person of the game shares: 56 bones, listed depth first
// as the animation hierarchy stores them, with their bone IDs, parents and
// rest places in character space (metres; y up, facing +z, +x the figure's
// left, the feet on y = 0) for an athlete about 1.85 m tall standing with
// the arms straight out to the sides, palms down.
//
// The IDs the game looks bones up by: 1000 root (the hips), 1001 head (the
// face bones below it), 1005 ball hand and 1004 its fingers, 1058 racket hand
// and 1061 the racket head (0.46 m from the racket hand, along the racket),
// 1024 and 1078 the two feet (the balls of the feet, at sole height), 1040
// the chest, 1045 the body (its z axis points along the figure's +x, so the
// heading of that axis is the figure's heading) and 1095 the upper chest.
//
// Each bone has a rest orientation: the identity except where the game reads
// a bone's axes: the head's y axis looks forward, the ball hand's y axis
// leaves the palm, the racket head's z axis leaves the palm side of the
// strings. Poses are given per bone as "aligned" rotations: about the bone's
// joint, in axes that match character space in the rest pose, whatever the
// rest orientation.
#pragma once

#include <array>
#include <cstdint>

#include "tools/figure/rig_math.h"

namespace rig
{

enum Bone : int
{
    kHips,
    kBody,
    kAbdomen,
    kSpine,
    kChest,
    kUpperChest,
    kNeck,
    kHead,
    kJaw,
    kLowerLip,
    kUpperLip,
    kMouthL,
    kMouthR,
    kCheekL,
    kCheekR,
    kBrowL,
    kBrowR,
    kEyeL,
    kEyeR,
    kUpperLidL,
    kUpperLidR,
    kLowerLidL,
    kLowerLidR,
    kHairBack,
    kHairTail,
    kClavicleL,
    kUpperArmL,
    kUpperArmTwistL,
    kForearmL,
    kForearmTwistL,
    kHandL,
    kFingersL,
    kFingerTipsL,
    kThumbL,
    kThumbTipL,
    kClavicleR,
    kUpperArmR,
    kUpperArmTwistR,
    kForearmR,
    kForearmTwistR,
    kHandR,
    kRacketHead,
    kFingersR,
    kFingerTipsR,
    kThumbR,
    kThumbTipR,
    kThighL,
    kCalfL,
    kFootL,
    kToeL,
    kHeelL,
    kThighR,
    kCalfR,
    kFootR,
    kToeR,
    kHeelR,
    kBoneCount
};

// The face bones: the head and everything below it, a contiguous run that a
// facial animation keys (fewer than 34 bones, so the game plays it on the
// face).
inline constexpr int kFaceFirst = kHead;
inline constexpr int kFaceLast = kHairTail;
inline constexpr int kFaceBoneCount = kFaceLast - kFaceFirst + 1;

struct BoneInfo
{
    const char* m_Name; // as the motion sources name it
    int32_t m_Id;
    int m_Parent;    // -1 for the root
    Vec3 m_Position; // rest place of the joint, character space
    Vec3 m_Orient;   // rest orientation, Euler degrees (FromEuler)
};

extern const std::array<BoneInfo, kBoneCount> kBones;

// The bone of a name (as the table spells it, case-blind), or -1.
int FindBone(const char* name);
// The bone of an ID, or -1.
int FindBoneById(int32_t id);
Quat RestOrientation(int bone);
// The animation hierarchy's node flags: push when a later sibling follows,
// pop for a leaf.
int32_t NodeFlags(int bone);

// A pose: the aligned rotation of every bone and the root's place (the hips,
// in character space).
struct Pose
{
    std::array<Quat, kBoneCount> m_Rotation{};
    Vec3 m_Root = {0.0, 0.0, 0.0};
    // Extra translation of a bone's joint in its parent's aligned axes (face
    // bones only, by convention).
    std::array<Vec3, kBoneCount> m_Offset{};
    // Size of this skeleton against the table's (every rest place scaled
    // about the origin).
    double m_Scale = 1.0;
};

// The rest pose (every rotation the identity, the hips at their rest place)
// of a skeleton of the given size.
Pose RestPose(double scale = 1.0);
// A bone's animation key (relative to its parent node) for a pose.
Transform LocalKey(const Pose& pose, int bone);
// Character-space transforms of every node (the node's own rest orientation
// included) for a pose, and of every aligned frame (orientation without the
// rest part).
void PoseNodes(const Pose& pose, std::array<Transform, kBoneCount>* nodes);
void PoseAligned(const Pose& pose, std::array<Transform, kBoneCount>* aligned);
// The aligned rotation that gives a node a local key rotation (the inverse
// of LocalKey for rotations).
Quat AlignedFromLocal(int bone, Quat local);

} // namespace rig
