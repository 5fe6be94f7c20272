/*
 * Holds the rest skeleton as a table and turns a pose into bone transforms. Rest positions and
 * orientations are in model space, not relative to the parent, so the code takes differences
 * between a bone and its parent. Pose rotations work in aligned axes, which match the model's axes
 * at rest; a bone's own rest orientation is multiplied in at the end. LocalKey gives
 * parent-relative keys, while PoseAligned and PoseNodes give model-space results for the same
 * pose. Parents must stand before their children in the table, since the passes run through it
 * once, front to back.
 */
#include "tools/figure/skeleton.h"

#include "platform/rt/rt.h"

namespace rig
{

// Right-side bones mirror the left ones across x = 0. The racket head lies
// 0.46 m from the racket hand's joint, 0.41 m from the middle of the fist
// along the racket, which points forward and 30 degrees out toward the
// fingers when the arm is out to the side, palm down.
const std::array<BoneInfo, kBoneCount> kBones = {{
    {"hips", 1000, -1, {0.0, 0.97, 0.0}, {}},
    {"body", 1045, kHips, {0.0, 1.0, 0.0}, {0.0, 90.0, 0.0}},
    {"abdomen", 1002, kHips, {0.0, 1.06, -0.005}, {}},
    {"spine", 1003, kAbdomen, {0.0, 1.16, -0.015}, {}},
    {"chest", 1040, kSpine, {0.0, 1.27, -0.015}, {}},
    {"upperchest", 1095, kChest, {0.0, 1.39, -0.02}, {}},
    {"neck", 1006, kUpperChest, {0.0, 1.545, -0.025}, {}},
    {"head", 1001, kNeck, {0.0, 1.63, -0.01}, {90.0, 0.0, 0.0}},
    {"jaw", 1007, kHead, {0.0, 1.7, -0.005}, {}},
    {"lowerlip", 1008, kJaw, {0.0, 1.655, 0.103}, {}},
    {"upperlip", 1011, kHead, {0.0, 1.674, 0.108}, {}},
    {"mouthL", 1009, kHead, {0.026, 1.665, 0.099}, {}},
    {"mouthR", 1010, kHead, {-0.026, 1.665, 0.099}, {}},
    {"cheekL", 1012, kHead, {0.046, 1.705, 0.088}, {}},
    {"cheekR", 1013, kHead, {-0.046, 1.705, 0.088}, {}},
    {"browL", 1014, kHead, {0.032, 1.772, 0.04}, {}},
    {"browR", 1015, kHead, {-0.032, 1.772, 0.04}, {}},
    {"eyeL", 1016, kHead, {0.032, 1.745, 0.08}, {}},
    {"eyeR", 1017, kHead, {-0.032, 1.745, 0.08}, {}},
    {"upperlidL", 1018, kHead, {0.032, 1.745, 0.078}, {}},
    {"upperlidR", 1019, kHead, {-0.032, 1.745, 0.078}, {}},
    {"lowerlidL", 1020, kHead, {0.032, 1.745, 0.078}, {}},
    {"lowerlidR", 1021, kHead, {-0.032, 1.745, 0.078}, {}},
    {"hairback", 1022, kHead, {0.0, 1.77, -0.075}, {}},
    {"hairtail", 1023, kHairBack, {0.0, 1.72, -0.125}, {}},
    {"clavicleL", 1050, kUpperChest, {0.025, 1.465, 0.005}, {}},
    {"upperarmL", 1051, kClavicleL, {0.185, 1.475, -0.02}, {}},
    {"upperarmtwistL", 1052, kUpperArmL, {0.34, 1.475, -0.02}, {}},
    {"forearmL", 1053, kUpperArmTwistL, {0.495, 1.475, -0.02}, {}},
    {"forearmtwistL", 1054, kForearmL, {0.63, 1.475, -0.02}, {}},
    {"handL", 1005, kForearmTwistL, {0.765, 1.475, -0.02}, {180.0, 0.0, 0.0}},
    {"fingersL", 1004, kHandL, {0.862, 1.472, -0.02}, {}},
    {"fingertipsL", 1055, kFingersL, {0.905, 1.472, -0.02}, {}},
    {"thumbL", 1056, kHandL, {0.785, 1.462, 0.012}, {}},
    {"thumbtipL", 1057, kThumbL, {0.818, 1.458, 0.038}, {}},
    {"clavicleR", 1060, kUpperChest, {-0.025, 1.465, 0.005}, {}},
    {"upperarmR", 1062, kClavicleR, {-0.185, 1.475, -0.02}, {}},
    {"upperarmtwistR", 1063, kUpperArmR, {-0.34, 1.475, -0.02}, {}},
    {"forearmR", 1064, kUpperArmTwistR, {-0.495, 1.475, -0.02}, {}},
    {"forearmtwistR", 1065, kForearmR, {-0.63, 1.475, -0.02}, {}},
    {"handR", 1058, kForearmTwistR, {-0.765, 1.475, -0.02}, {}},
    {"rackethead", 1061, kHandR, {-1.05544, 1.45, 0.33583}, {90.0, 0.0, 0.0}},
    {"fingersR", 1066, kHandR, {-0.862, 1.472, -0.02}, {}},
    {"fingertipsR", 1067, kFingersR, {-0.905, 1.472, -0.02}, {}},
    {"thumbR", 1068, kHandR, {-0.785, 1.462, 0.012}, {}},
    {"thumbtipR", 1069, kThumbR, {-0.818, 1.458, 0.038}, {}},
    {"thighL", 1070, kHips, {0.095, 0.925, 0.0}, {}},
    {"calfL", 1071, kThighL, {0.1, 0.505, 0.012}, {}},
    {"footL", 1072, kCalfL, {0.104, 0.088, -0.018}, {}},
    {"toeL", 1024, kFootL, {0.11, 0.02, 0.122}, {}},
    {"heelL", 1073, kFootL, {0.104, 0.02, -0.062}, {}},
    {"thighR", 1080, kHips, {-0.095, 0.925, 0.0}, {}},
    {"calfR", 1081, kThighR, {-0.1, 0.505, 0.012}, {}},
    {"footR", 1082, kCalfR, {-0.104, 0.088, -0.018}, {}},
    {"toeR", 1078, kFootR, {-0.11, 0.02, 0.122}, {}},
    {"heelR", 1083, kFootR, {-0.104, 0.02, -0.062}, {}},
}};

// Returns an index into kBones, or -1 for an unknown name, which must be caught before indexing.
int FindBone(const char* name)
{
    for (int i = 0; i < kBoneCount; ++i)
        if (rt::StrICmp(kBones[i].m_Name, name) == 0)
            return i;
    return -1;
}

// Ids do not follow the table order (1000, 1045, 1002), so an id cannot serve as an index and has
// to be searched for.
int FindBoneById(int32_t id)
{
    for (int i = 0; i < kBoneCount; ++i)
        if (kBones[i].m_Id == id)
            return i;
    return -1;
}

Quat RestOrientation(int bone)
{
    const Vec3& e = kBones[bone].m_Orient;
    return FromEuler(e.x, e.y, e.z);
}

namespace
{

// One step up is enough, because rest orientations are already in model space. The root gets
// identity.
Quat ParentOrientation(int bone)
{
    const int parent = kBones[bone].m_Parent;
    return parent < 0 ? Quat{} : RestOrientation(parent);
}

Vec3 ParentPosition(int bone)
{
    const int parent = kBones[bone].m_Parent;
    return parent < 0 ? Vec3{} : kBones[parent].m_Position;
}

} // namespace

// Adds 2 when a later bone has the same parent and 1 when the bone has no children. An eye gives
// 3, the jaw 2, the lower lip 1 and the spine 0; the root never gets the 2.
int32_t NodeFlags(int bone)
{
    int32_t flags = 0;
    const int parent = kBones[bone].m_Parent;
    for (int later = bone + 1; later < kBoneCount && parent >= 0; ++later)
        if (kBones[later].m_Parent == parent)
        {
            flags |= 2;
            break;
        }
    bool leaf = true;
    // Starting after the bone is enough only while children follow their parent in the table.
    for (int child = bone + 1; child < kBoneCount; ++child)
        if (kBones[child].m_Parent == bone)
            leaf = false;
    if (leaf)
        flags |= 1;
    return flags;
}

Pose RestPose(double scale)
{
    Pose pose;
    pose.m_Scale = scale;
    // The root is scaled here because LocalKey and PoseAligned scale the distances between bones
    // but take m_Root as it is. At scale 1.1 the hips stand at 0.97 * 1.1 = 1.067.
    pose.m_Root = kBones[kHips].m_Position * scale;
    return pose;
}

// The bone's transform relative to its parent's node, so chaining the keys from the root down
// gives the transforms of PoseNodes.
Transform LocalKey(const Pose& pose, int bone)
{
    const Quat parentRest = ParentOrientation(bone);
    const Quat inverse = Conjugate(parentRest);
    Transform key;
    // With nodes being aligned rotation times rest orientation, the parent's aligned rotation
    // cancels out, leaving inverse parent rest * pose * own rest.
    key.m_Rotation = Normalize(inverse * pose.m_Rotation[bone] * RestOrientation(bone));
    // The root's place comes from the pose, not from the table. For other bones the offset is
    // added after scaling, so it must already be in final units. The turn into the parent's axes
    // matters for a bone such as fingersL: handL is turned 180 degrees about x, so the distance
    // (0.097, -0.003, 0) becomes (0.097, 0.003, 0).
    if (kBones[bone].m_Parent < 0)
        key.m_Position = pose.m_Root + pose.m_Offset[bone];
    else
        key.m_Position = Rotate(inverse, (kBones[bone].m_Position - ParentPosition(bone)) * pose.m_Scale +
                                             pose.m_Offset[bone]);
    return key;
}

// Undoes the rotation part of LocalKey: the rest orientations cancel and the pose's own rotation
// for that bone remains.
Quat AlignedFromLocal(int bone, Quat local)
{
    return Normalize(ParentOrientation(bone) * local * Conjugate(RestOrientation(bone)));
}

void PoseAligned(const Pose& pose, std::array<Transform, kBoneCount>* aligned)
{
    // Relies on the parent's entry being finished already. In an unturned pose without offsets the
    // steps add up to the scaled table position: at 1.1 the spine gets 1.067 + 0.099 + 0.11 =
    // 1.276, which is 1.16 * 1.1.
    for (int i = 0; i < kBoneCount; ++i)
    {
        const int parent = kBones[i].m_Parent;
        if (parent < 0)
        {
            (*aligned)[i] = {Normalize(pose.m_Rotation[i]), pose.m_Root + pose.m_Offset[i]};
            continue;
        }
        const Transform& p = (*aligned)[parent];
        (*aligned)[i].m_Rotation = Normalize(p.m_Rotation * pose.m_Rotation[i]);
        (*aligned)[i].m_Position =
            p.m_Position +
            Rotate(p.m_Rotation,
                   (kBones[i].m_Position - kBones[parent].m_Position) * pose.m_Scale + pose.m_Offset[i]);
    }
}

void PoseNodes(const Pose& pose, std::array<Transform, kBoneCount>* nodes)
{
    // The rest orientations go on only after the whole pass. Added during it, a parent's rest
    // orientation would also turn its children's positions and rotations. Positions stay as
    // PoseAligned left them.
    PoseAligned(pose, nodes);
    for (int i = 0; i < kBoneCount; ++i)
        (*nodes)[i].m_Rotation = Normalize((*nodes)[i].m_Rotation * RestOrientation(i));
}

} // namespace rig
