/*
 * Turns a parsed sequence into a kit animation, its record and, where it has one, a root spline.
 * Build resolves each key into a full pose plus one effector per limb and flattens these into
 * scalar channels; Solve evaluates the channels at a given time and bends the limbs to their
 * effectors. The solved poses are sampled into the animation, which is then played back through
 * the kit to measure the contact point and a toss's release. Build leaves the spec, duration,
 * spline, ground flag and channels in the builder, in that order, because ResolveKey, Displacement
 * and Solve read them. SampleLast works on what the latest Build left behind.
 */
#include "tools/motion/sequence_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "tools/motion/key_writer.h"

namespace motion
{
namespace
{

using rig::Quat;
using rig::Vec3;

constexpr double kSampleRate = 30.0;
constexpr double kGravity = 9.8;
// A key a limb misses by more than this is an error in the sources.
constexpr double kKeyReach = 0.02;
// How far the hips may move after a racket out of reach.
constexpr double kLeanLimit = 0.45;

// Channel layout of a flattened key state.
constexpr int kQuatBase = 0;
// Each base starts where the block before it ends: four numbers per bone, three for the root,
// three per bone again, then kLimbSize per limb. Build writes and Solve reads by these offsets, so
// a change to the layout must be made in both.
constexpr int kRootBase = kQuatBase + 4 * rig::kBoneCount;
constexpr int kOffsetBase = kRootBase + 3;
constexpr int kLimbBase = kOffsetBase + 3 * rig::kBoneCount;
// For arms the three effector channels hold angle, distance and height round the vertical axis
// instead of x, y, z.
constexpr int kLimbSize = 13; // effector 3, orientation 4, offset 3, pole 3
constexpr int kChannelCount = kLimbBase + kLimbSize * kLimbCount;

bool IsArm(int limb)
{
    return limb == kArmL || limb == kArmR;
}

// Monotone cubic interpolation (Fritsch and Carlson) through (times, values);
// periodic curves take their end tangents across the wrap.
double Cubic(const std::vector<double>& times, const std::vector<double>& values, bool periodic, double x)
{
    const size_t n = times.size();
    if (n == 1)
        return values[0];
    size_t k = 0;
    // Stopping at n - 2 keeps k + 1 a valid index, so the last key's own time falls in the last
    // segment with s = 1.
    while (k + 2 < n && x >= times[k + 1])
        ++k;
    auto delta = [&](size_t i) { return (values[i + 1] - values[i]) / (times[i + 1] - times[i]); };
    auto tangent = [&](size_t i)
    {
        double d0, d1, h0, h1;
        if (i == 0 || i == n - 1)
        {
            if (!periodic)
                return 0.0;
            // The first and last key get the same tangent, made from the last and the first
            // segment, so a loop passes its seam without a jump in speed.
            d0 = delta(n - 2);
            d1 = delta(0);
            h0 = times[n - 1] - times[n - 2];
            h1 = times[1] - times[0];
        }
        else
        {
            d0 = delta(i - 1);
            d1 = delta(i);
            h0 = times[i] - times[i - 1];
            h1 = times[i + 1] - times[i];
        }
        // A key where the slope changes sign or is zero gets a flat tangent. This keeps the curve
        // from overshooting a peak or drifting off a held value, and keeps zero out of the
        // divisions below.
        if (d0 * d1 <= 0.0)
            return 0.0;
        // A weighted harmonic mean, which leans toward the gentler slope: with equal gaps of 1 and
        // slopes 1 and 3, both weights are 3 and the tangent is 6 / (3 + 1) = 1.5, not the average
        // 2.
        const double w1 = 2.0 * h1 + h0, w2 = h1 + 2.0 * h0;
        return (w1 + w2) / (w1 / d0 + w2 / d1);
    };
    const double h = times[k + 1] - times[k];
    const double s = std::clamp((x - times[k]) / h, 0.0, 1.0);
    const double s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * values[k] + (s3 - 2 * s2 + s) * h * tangent(k) +
           (-2 * s3 + 3 * s2) * values[k + 1] + (s3 - s2) * h * tangent(k + 1);
}

} // namespace

// One key with its layers applied and lengths scaled. When m_Ground is set, the foot effectors are
// places on the ground rather than relative to the figure.
struct SequenceBuilder::KeyState
{
    double m_Time = 0.0;
    rig::Pose m_Pose;
    std::array<Effector, kLimbCount> m_Effectors{};
    Origin m_Origin;
};

struct SequenceBuilder::Channels
{
    std::vector<double> m_Times;
    std::vector<std::vector<double>> m_Values; // per channel, per key
    bool m_Periodic = false;
};

// The hierarchy serves to play finished animations back in PlayedNodes. It asks for local space
// matrices, so the measured positions are relative to the figure and not to a place in a world.
SequenceBuilder::SequenceBuilder(const MotionLibrary& library, double scale)
    : m_Library(library), m_Scale(scale)
{
    std::vector<RwUInt32> flags(rig::kBoneCount);
    std::vector<RwInt32> ids(rig::kBoneCount);
    for (int i = 0; i < rig::kBoneCount; ++i)
    {
        flags[i] = static_cast<RwUInt32>(rig::NodeFlags(i));
        ids[i] = rig::kBones[i].m_Id;
    }
    m_Hierarchy = RpHAnimHierarchyCreate(rig::kBoneCount, flags.data(), ids.data(),
                                         rpHANIMHIERARCHYLOCALSPACEMATRICES, sizeof(RpHAnimStdKeyFrame));
    if (m_Hierarchy)
        RpHAnimHierarchySetKeyFrameCallBacks(m_Hierarchy, rpHANIMSTDKEYFRAMETYPEID);
}

// The builder owns its spline and hierarchy; the spline handed out by Build is a separate one and
// is not freed here.
SequenceBuilder::~SequenceBuilder()
{
    if (m_Spline)
        RpSplineDestroy(m_Spline);
    if (m_Hierarchy)
        RpHAnimHierarchyDestroy(m_Hierarchy);
}

// Overlays one spec on the pose. Without additive, each setting present replaces the old one and
// absent ones are left alone; with it, rotations are multiplied on the right and offsets and root
// are summed. Targets replace earlier ones in both modes and stay unscaled until ResolveKey scales
// them.
void SequenceBuilder::ApplySpec(const PoseSpec& spec, bool additive, rig::Pose* pose,
                                std::array<std::optional<TargetSpec>, kLimbCount>* targets) const
{
    for (int i = 0; i < rig::kBoneCount; ++i)
    {
        if (spec.m_Euler[i])
        {
            const Quat q = rig::FromEuler(spec.m_Euler[i]->x, spec.m_Euler[i]->y, spec.m_Euler[i]->z);
            pose->m_Rotation[i] = additive ? rig::Normalize(pose->m_Rotation[i] * q) : q;
        }
        if (spec.m_Offset[i])
            pose->m_Offset[i] = (additive ? pose->m_Offset[i] : Vec3{}) + *spec.m_Offset[i] * m_Scale;
    }
    if (spec.m_Root)
        pose->m_Root = (additive ? pose->m_Root : Vec3{}) + *spec.m_Root * m_Scale;
    for (int limb = 0; limb < kLimbCount; ++limb)
        if (spec.m_Targets[limb])
        {
            (*targets)[limb] = spec.m_Targets[limb];
            // A two-handed racket takes over the ball arm, so an earlier or same-spec target for
            // that arm is dropped. This relies on kArmL coming before kArmR in the loop.
            if (spec.m_Targets[limb]->m_TwoHand)
                (*targets)[kArmL].reset();
        }
    // Added poses go on top even when the spec itself replaces, and come after its own settings so
    // that they build on them.
    for (const std::string& add : spec.m_Adds)
        ApplySpec(m_Library.m_Poses.at(add), true, pose, targets);
}

// How far the figure has travelled over the ground since time 0. A spline wins over stride and is
// measured from its own start, with height ignored. Otherwise the travel is even: stride 1.5 at
// scale 1 over 1 s gives 0.75 times m_Travel at 0.5 s.
Vec3 SequenceBuilder::Displacement(double time) const
{
    if (m_Spline)
    {
        RwV3d start, at;
        RpSplineFindPosition(m_Spline, rpSPLINEPATHSMOOTH, 0.0f, &start, nullptr);
        RpSplineFindPosition(m_Spline, rpSPLINEPATHSMOOTH, static_cast<RwReal>(time / m_Duration), &at,
                             nullptr);
        return {at.x - start.x, 0.0, at.z - start.z};
    }
    if (m_Spec && m_Spec->m_Moving && m_Spec->m_Stride > 0.0)
        return m_Spec->m_Travel * (m_Spec->m_Stride * m_Scale * time / m_Duration);
    return {};
}

// The pose replaces the rest pose, the layers add to it, and the key's own lines come last so that
// they override both. Limbs without a target get an effector read from the finished pose, so every
// limb can be interpolated the same way whether or not the neighbouring keys give it a target.
// Displacement is used here, so duration, spline and m_Ground must already be set.
void SequenceBuilder::ResolveKey(const KeySpec& key, KeyState* state) const
{
    rig::Pose pose = rig::RestPose(m_Scale);
    std::array<std::optional<TargetSpec>, kLimbCount> targets;
    ApplySpec(m_Library.m_Poses.at(key.m_Pose), false, &pose, &targets);
    for (const std::string& layer : key.m_Layers)
        ApplySpec(m_Library.m_Poses.at(layer), true, &pose, &targets);
    ApplySpec(key.m_Own, false, &pose, &targets);
    state->m_Time = key.m_Time;
    state->m_Pose = pose;
    state->m_Origin = key.m_Origin;
    for (int limb = 0; limb < kLimbCount; ++limb)
    {
        if (targets[limb])
        {
            TargetSpec t = *targets[limb];
            t.m_Position = t.m_Position * m_Scale;
            state->m_Effectors[limb] = EffectorOf(t, limb, m_Scale);
        }
        else
        {
            state->m_Effectors[limb] = CurrentEffector(pose, limb);
            // Free feet of a moving sequence go on the ground as they stand.
            if (!IsArm(limb) && m_Ground)
                state->m_Effectors[limb].m_Effector =
                    state->m_Effectors[limb].m_Effector + Displacement(key.m_Time);
        }
    }
    // The ball hand's effector is derived from the racket's, so this must follow the loop that
    // fills in kArmR.
    if (targets[kArmR] && targets[kArmR]->m_TwoHand)
        state->m_Effectors[kArmL] = TwoHandEffector(state->m_Effectors[kArmR], m_Scale);
}

// Evaluates every channel at the time, rebuilds a pose and effectors from them, then solves the
// limbs. If misses is given it receives each limb's remaining distance from the last round; a
// facial sequence returns before that and leaves it untouched.
rig::Pose SequenceBuilder::Solve(double time, std::array<double, kLimbCount>* misses) const
{
    const Channels& c = *m_Channels;
    std::vector<double> v(kChannelCount);
    for (int i = 0; i < kChannelCount; ++i)
        v[i] = Cubic(c.m_Times, c.m_Values[i], c.m_Periodic, time);
    rig::Pose pose = rig::RestPose(m_Scale);
    for (int b = 0; b < rig::kBoneCount; ++b)
    {
        const double* q = &v[kQuatBase + 4 * b];
        // Interpolating the four components separately does not keep unit length, so the
        // quaternion is normalized again.
        pose.m_Rotation[b] = rig::Normalize(Quat{q[0], q[1], q[2], q[3]});
        const double* o = &v[kOffsetBase + 3 * b];
        pose.m_Offset[b] = {o[0], o[1], o[2]};
    }
    pose.m_Root = {v[kRootBase], v[kRootBase + 1], v[kRootBase + 2]};
    if (m_Spec->m_Facial)
        return pose;
    const Vec3 displacement = Displacement(time);
    std::array<Effector, kLimbCount> effectors;
    for (int limb = 0; limb < kLimbCount; ++limb)
    {
        const double* l = &v[kLimbBase + kLimbSize * limb];
        Effector& e = effectors[limb];
        // Undoes the polar form written by Build, where the angle is atan2(x, z): x comes from the
        // sine and z from the cosine. Interpolating this way swings a hand round the body instead
        // of cutting straight through it.
        if (IsArm(limb))
            e.m_Effector = {l[1] * std::sin(l[0]), l[2], l[1] * std::cos(l[0])};
        else
            e.m_Effector = Vec3{l[0], l[1], l[2]} - (m_Ground ? displacement : Vec3{});
        e.m_Orientation = rig::Normalize(Quat{l[3], l[4], l[5], l[6]});
        e.m_Offset = {l[7], l[8], l[9]};
        e.m_Pole = rig::Normalize(Vec3{l[10], l[11], l[12]}, DefaultPole(limb, e.m_Orientation));
    }
    // A racket out of reach draws the body after it: the hips move toward
    // the target (the feet staying where they are) until the arm reaches,
    // as far as kLeanLimit. A second hand on the handle counts too.
    const bool twoHand = rig::Length(effectors[kArmL].m_Offset) > 1e-6;
    Vec3 lean{};
    for (int round = 0; round < 6; ++round)
    {
        std::array<double, kLimbCount> miss{};
        Vec3 toward[kLimbCount];
        // All limbs are solved again in each round because the last step moved the hips; the legs
        // must bend anew to keep the feet in place.
        for (int limb : {kLegL, kLegR, kArmR, kArmL})
            miss[limb] = SolveLimb(&pose, limb, effectors[limb], &toward[limb]);
        if (misses)
            *misses = miss;
        double need = miss[kArmR];
        Vec3 way = toward[kArmR];
        if (twoHand && miss[kArmL] > need)
        {
            need = miss[kArmL];
            way = toward[kArmL];
        }
        if (need < 1e-4 || rig::Length(lean) >= kLeanLimit * m_Scale)
            break;
        // The step goes slightly past the miss so that the arm does not end just short. At scale 1
        // a miss of 0.10 moves the hips 0.105; with 0.40 already leaned the same way, the total of
        // 0.505 is over the limit and the step is cut to 0.05.
        Vec3 step = way * (need + 0.005 * m_Scale);
        if (rig::Length(lean + step) > kLeanLimit * m_Scale)
            step = rig::Normalize(lean + step) * (kLeanLimit * m_Scale) - lean;
        lean = lean + step;
        pose.m_Root = pose.m_Root + step;
    }
    if (m_LeanReport && rig::Length(lean) > 0.08)
        fprintf(stderr, "lean %.2f at %.3f s (%.2f %.2f %.2f)\n", rig::Length(lean), time, lean.x, lean.y,
                lean.z);
    return pose;
}

// Needs an earlier Build that got as far as storing its channels. The spec given to that Build
// must still be alive, as the builder keeps just a pointer to it.
rig::Pose SequenceBuilder::SampleLast(double time) const
{
    return Solve(time, nullptr);
}

// Plays the finished animation on the kit's hierarchy and reads the node matrices, so the results
// match what the written keys give and not the ideal curves. Both vectors are sized and zeroed
// first, so callers can index them even when the hierarchy is missing or refuses the animation.
void SequenceBuilder::PlayedNodes(RpHAnimAnimation* animation, double time, std::vector<Vec3>* positions,
                                  std::vector<Quat>* rotations) const
{
    positions->assign(rig::kBoneCount, Vec3{});
    if (rotations)
        rotations->assign(rig::kBoneCount, Quat{});
    if (!m_Hierarchy || !RpHAnimHierarchySetCurrentAnim(m_Hierarchy, animation))
        return;
    // The time must be set before the matrices are updated, since the update uses the interpolated
    // keys of that moment.
    RpHAnimHierarchySetCurrentAnimTime(m_Hierarchy, static_cast<RwReal>(time));
    RpHAnimHierarchyUpdateMatrices(m_Hierarchy);
    const RwMatrix* m = RpHAnimHierarchyGetMatrixArray(m_Hierarchy);
    for (int i = 0; i < rig::kBoneCount; ++i)
    {
        (*positions)[i] = {m[i].pos.x, m[i].pos.y, m[i].pos.z};
        if (rotations)
        {
            RtQuat q;
            RtQuatConvertFromMatrix(&q, &m[i]);
            (*rotations)[i] = rig::Normalize(Quat{q.imag.x, q.imag.y, q.imag.z, q.real});
        }
    }
}

// On failure *out is left untouched and *error, if given, names the origin, the sequence and the
// reason. The spec must have at least one key. Without a duration line the last key's time is the
// duration.
bool SequenceBuilder::Build(const SequenceSpec& spec, const std::string& file, BuiltSequence* out,
                            std::string* error)
{
    auto fail = [&](const Origin& origin, const std::string& reason)
    {
        if (error)
            *error = origin.Describe() + ": " + spec.m_Name + ": " + reason;
        return false;
    };
    m_Spec = &spec;
    m_Duration = spec.m_Duration ? *spec.m_Duration : spec.m_Keys.back().m_Time;
    if (spec.m_Keys.back().m_Time > m_Duration + 1e-9)
        return fail(spec.m_Keys.back().m_Origin, "a key lies past the end of the sequence");
    // The previous sequence's spline must go before Displacement is called, or a sequence without
    // a spline would travel along the old one.
    if (m_Spline)
    {
        RpSplineDestroy(m_Spline);
        m_Spline = nullptr;
    }
    if (!spec.m_Spline.empty())
    {
        std::vector<RwV3d> points;
        for (const Vec3& p : spec.m_Spline)
            points.push_back({static_cast<RwReal>(p.x * m_Scale), 0.0f, static_cast<RwReal>(p.z * m_Scale)});
        m_Spline =
            RpSplineCreate(static_cast<RwInt32>(points.size()), rpSPLINETYPEOPENLOOPBSPLINE, points.data());
        if (!m_Spline)
            return fail(spec.m_Origin, "the kit refuses the spline");
    }
    // Set before the keys are resolved, because ResolveKey adds the travel to free feet and Solve
    // subtracts it. A free foot at z 0.1 when the figure has moved 0.75 is stored as 0.85 and
    // comes back as 0.1 at that key; a foot stored at one place over two keys slides back under
    // the figure.
    m_Ground = !spec.m_Facial && (m_Spline || (spec.m_Moving && spec.m_Stride > 0.0));

    // Key states, flattened into channels.
    std::vector<KeyState> keys(spec.m_Keys.size());
    for (size_t k = 0; k < spec.m_Keys.size(); ++k)
        ResolveKey(spec.m_Keys[k], &keys[k]);
    const bool periodic = spec.m_Loop;
    // The closing key is added just when the last key stops short of the end; a loop with its own
    // key at the duration keeps it as written.
    if (periodic && keys.back().m_Time < m_Duration - 1e-9)
    {
        // A loop ends where it began, a stride further on the ground.
        KeyState last = keys.front();
        last.m_Time = m_Duration;
        if (m_Ground)
            for (int limb : {kLegL, kLegR})
                last.m_Effectors[limb].m_Effector =
                    last.m_Effectors[limb].m_Effector + Displacement(m_Duration) - Displacement(0.0);
        keys.push_back(last);
    }
    auto channels = std::make_unique<Channels>();
    channels->m_Periodic = periodic;
    channels->m_Values.assign(kChannelCount, std::vector<double>(keys.size()));
    for (size_t k = 0; k < keys.size(); ++k)
    {
        const KeyState& s = keys[k];
        channels->m_Times.push_back(s.m_Time);
        for (int b = 0; b < rig::kBoneCount; ++b)
        {
            Quat q = s.m_Pose.m_Rotation[b];
            if (k > 0)
            {
                const Quat prev{channels->m_Values[kQuatBase + 4 * b][k - 1],
                                channels->m_Values[kQuatBase + 4 * b + 1][k - 1],
                                channels->m_Values[kQuatBase + 4 * b + 2][k - 1],
                                channels->m_Values[kQuatBase + 4 * b + 3][k - 1]};
                // q and -q are the same rotation, but interpolating between opposite signs would
                // go the long way round. The comparison uses the stored previous value, so a flip
                // carries on through the later keys.
                if (rig::Dot(prev, q) < 0.0)
                    q = {-q.x, -q.y, -q.z, -q.w};
            }
            channels->m_Values[kQuatBase + 4 * b][k] = q.x;
            channels->m_Values[kQuatBase + 4 * b + 1][k] = q.y;
            channels->m_Values[kQuatBase + 4 * b + 2][k] = q.z;
            channels->m_Values[kQuatBase + 4 * b + 3][k] = q.w;
            channels->m_Values[kOffsetBase + 3 * b][k] = s.m_Pose.m_Offset[b].x;
            channels->m_Values[kOffsetBase + 3 * b + 1][k] = s.m_Pose.m_Offset[b].y;
            channels->m_Values[kOffsetBase + 3 * b + 2][k] = s.m_Pose.m_Offset[b].z;
        }
        channels->m_Values[kRootBase][k] = s.m_Pose.m_Root.x;
        channels->m_Values[kRootBase + 1][k] = s.m_Pose.m_Root.y;
        channels->m_Values[kRootBase + 2][k] = s.m_Pose.m_Root.z;
        for (int limb = 0; limb < kLimbCount; ++limb)
        {
            const Effector& e = s.m_Effectors[limb];
            // Each row entry points at this key's slot in one channel's vector, so the slot just
            // before it holds the same channel at the previous key.
            double* row[kLimbSize];
            for (int i = 0; i < kLimbSize; ++i)
                row[i] = &channels->m_Values[kLimbBase + kLimbSize * limb + i][k];
            if (IsArm(limb))
            {
                // Round the body: angle (unwrapped), distance, height.
                double angle = std::atan2(e.m_Effector.x, e.m_Effector.z);
                if (k > 0)
                {
                    // Keeps each step within half a turn of the last: after 3.0, an angle of -3.0
                    // becomes about 3.28, so the hand moves 0.28 radians behind the back and not 6
                    // radians round the front.
                    const double prev = channels->m_Values[kLimbBase + kLimbSize * limb][k - 1];
                    while (angle - prev > rig::kPi)
                        angle -= 2.0 * rig::kPi;
                    while (angle - prev < -rig::kPi)
                        angle += 2.0 * rig::kPi;
                }
                *row[0] = angle;
                *row[1] = std::hypot(e.m_Effector.x, e.m_Effector.z);
                *row[2] = e.m_Effector.y;
            }
            else
            {
                *row[0] = e.m_Effector.x;
                *row[1] = e.m_Effector.y;
                *row[2] = e.m_Effector.z;
            }
            Quat q = e.m_Orientation;
            if (k > 0)
            {
                const Quat prev{*(row[3] - 1), *(row[4] - 1), *(row[5] - 1), *(row[6] - 1)};
                if (rig::Dot(prev, q) < 0.0)
                    q = {-q.x, -q.y, -q.z, -q.w};
            }
            *row[3] = q.x;
            *row[4] = q.y;
            *row[5] = q.z;
            *row[6] = q.w;
            *row[7] = e.m_Offset.x;
            *row[8] = e.m_Offset.y;
            *row[9] = e.m_Offset.z;
            const Vec3 pole = rig::Normalize(e.m_Pole);
            *row[10] = pole.x;
            *row[11] = pole.y;
            *row[12] = pole.z;
        }
    }
    // Solve reads m_Channels, so the channels must be in place before the reach check and the
    // sampling.
    m_Channels = std::move(channels);

    // Every key must be reachable.
    for (const KeyState& key : keys)
    {
        // Leaning is reported just for the key times; the denser sampling below would repeat it
        // for many frames.
        m_LeanReport = m_ReachReport;
        // Starts at zero because Solve does not fill it in for a facial sequence, which therefore
        // passes the check.
        std::array<double, kLimbCount> miss{};
        Solve(key.m_Time, &miss);
        m_LeanReport = false;
        static constexpr const char* kLimbNames[kLimbCount] = {"ball arm", "racket arm", "left leg",
                                                               "right leg"};
        // Only the racket must reach: the racket arm, and the ball arm where
        // it holds the handle too.
        const bool twoHand = rig::Length(key.m_Effectors[kArmL].m_Offset) > 1e-6;
        for (int limb : {kArmR, kArmL})
            if (m_ReachCheck && miss[limb] > kKeyReach * m_Scale && (limb == kArmR || twoHand))
            {
                char text[96];
                snprintf(text, sizeof text, "the %s misses its target by %.3f m at %.3f s", kLimbNames[limb],
                         miss[limb], key.m_Time);
                return fail(key.m_Origin, text);
            }
    }
    if (spec.m_Contact)
    {
        const double c = *spec.m_Contact;
        bool onKey = false;
        for (const KeyState& key : keys)
            onKey = onKey || std::fabs(key.m_Time - c) < 1e-6;
        if (c < 0.0 || c > m_Duration || !onKey)
            return fail(spec.m_Origin, "the contact time must be a key's time within the sequence");
    }
    for (const WindowSpec& w : spec.m_Windows)
        if (w.m_Kind != WindowSpec::Kind::kNone && (w.m_Start < 0.0 || w.m_End > m_Duration))
            return fail(spec.m_Origin, "a ball window lies outside the sequence");

    // Sample, at 30 a second, at every key and at the contact.
    std::vector<double> times;
    for (int i = 0;; ++i)
    {
        // Computed from the index so that rounding does not build up. For 0.5 s the grid ends at
        // 14 / 30 = 0.467, as 15 / 30 falls on the end, which is added on its own.
        const double t = i / kSampleRate;
        if (t > m_Duration - 1e-6)
            break;
        times.push_back(t);
    }
    times.push_back(m_Duration);
    // Times that must survive as exact samples and are marked so for MakeAnimation. A window's end
    // is among them because a toss is measured there.
    std::vector<double> forced = {0.0, m_Duration};
    for (const KeyState& key : keys)
        forced.push_back(key.m_Time);
    if (spec.m_Contact)
        forced.push_back(*spec.m_Contact);
    for (const WindowSpec& w : spec.m_Windows)
        if (w.m_Kind != WindowSpec::Kind::kNone)
            forced.push_back(w.m_End);
    times.insert(times.end(), forced.begin(), forced.end());
    std::sort(times.begin(), times.end());
    // Sorting first lets unique drop near-equal neighbours. The forced test below uses the same
    // 1e-6, so a grid time kept in place of a key's time is still marked as forced.
    times.erase(
        std::unique(times.begin(), times.end(), [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
        times.end());
    // A facial animation holds just the face bones, so sample i belongs to bone first + i.
    const int first = spec.m_Facial ? rig::kFaceFirst : 0;
    const int count = spec.m_Facial ? rig::kFaceBoneCount : rig::kBoneCount;
    NodeSamples samples(static_cast<size_t>(count));
    for (double t : times)
    {
        const rig::Pose pose = Solve(t, nullptr);
        for (int i = 0; i < count; ++i)
        {
            const rig::Transform key = rig::LocalKey(pose, first + i);
            bool isForced = false;
            for (double f : forced)
                isForced = isForced || std::fabs(f - t) < 1e-6;
            samples[static_cast<size_t>(i)].push_back({t, key.m_Rotation, key.m_Position, isForced});
        }
    }
    // From here until it is stored in *out, the animation belongs to this function, and an error
    // return has to destroy it.
    RpHAnimAnimation* animation = MakeAnimation(samples, m_Duration);
    if (!animation)
        return fail(spec.m_Origin, "the kit refuses the animation");

    // The record.
    auto record = std::make_unique<CSequenceData>();
    rt::CopyBounded(record->m_Name, sizeof record->m_Name, spec.m_Name.c_str());
    rt::CopyBounded(record->m_File, sizeof record->m_File, file.c_str());
    rt::CopyBounded(record->m_Source, sizeof record->m_Source, spec.m_Origin.Describe().c_str());
    record->m_Duration = static_cast<float>(m_Duration);
    record->m_StartTime = 0.0f;
    record->m_EndTime = static_cast<float>(m_Duration);
    record->m_Kind = spec.m_Kind;
    record->m_Moving = spec.m_Moving ? 1 : 0;
    record->m_Stride = static_cast<float>(spec.m_Stride * m_Scale);
    // An explicit motion replaces the stride-based default entirely. Lengths are scaled here,
    // while event times and tilts go into the record as given.
    const Vec3 motion = spec.m_Motion ? *spec.m_Motion * m_Scale : Vec3{0.0, 0.0, spec.m_Stride * m_Scale};
    record->m_Motion[0] = static_cast<float>(motion.x);
    record->m_Motion[1] = static_cast<float>(motion.y);
    record->m_Motion[2] = static_cast<float>(motion.z);
    record->m_HeightOffset = static_cast<float>(spec.m_Height * m_Scale);
    record->m_Loops = spec.m_Loop ? 1 : 0;
    record->m_Facial = spec.m_Facial ? 1 : 0;
    record->m_RootSpline = m_Spline ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        record->m_EventTimes[i] = static_cast<float>(spec.m_Events[i]);
    record->m_Contact.m_C4 = static_cast<float>(spec.m_Tilt[0]);
    record->m_Contact.m_C8 = static_cast<float>(spec.m_Tilt[1]);
    record->m_Contact.m_C12 = static_cast<float>(spec.m_Tilt[2]);
    std::vector<Vec3> contactNodes;
    if (spec.m_Contact)
    {
        record->m_Contact.m_Time = static_cast<float>(*spec.m_Contact);
        // Must come before the ball windows, since a toss aims at the racket head found here.
        PlayedNodes(animation, *spec.m_Contact, &contactNodes, nullptr);
        const Vec3 p = contactNodes[rig::kRacketHead];
        record->m_Contact.m_Position[0] = static_cast<float>(p.x);
        record->m_Contact.m_Position[1] = static_cast<float>(p.y);
        record->m_Contact.m_Position[2] = static_cast<float>(p.z);
    }
    // The window count must not exceed the three entries of spec.m_Windows.
    for (int w = 0; w < SEQUENCE_NUM_BALL_WINDOWS; ++w)
    {
        const WindowSpec& ws = spec.m_Windows[w];
        if (ws.m_Kind == WindowSpec::Kind::kNone)
            continue;
        CBallWindow& window = record->m_BallWindows[w];
        window.m_Enabled = 1;
        window.m_StartTime = static_cast<float>(ws.m_Start);
        window.m_EndTime = static_cast<float>(ws.m_End);
        record->m_BallWindowFlag = 1;
        // Stays zero for a held ball.
        Vec3 v{};
        if (ws.m_Kind == WindowSpec::Kind::kBounce)
            v = {0.0, -ws.m_Speed, 0.0};
        else if (ws.m_Kind == WindowSpec::Kind::kToss)
        {
            // Guarantees a flight time above zero for the division below, and that contactNodes
            // has been filled.
            if (!spec.m_Contact || *spec.m_Contact <= ws.m_End)
            {
                RpHAnimAnimationDestroy(animation);
                return fail(spec.m_Origin, "a toss needs a contact after its release");
            }
            // Thrown from the ball hand to meet the racket at the contact.
            std::vector<Vec3> positions;
            std::vector<Quat> rotations;
            PlayedNodes(animation, ws.m_End, &positions, &rotations);
            const Quat hand = rotations[rig::kHandL];
            // The release point lies off the hand joint, along the hand's own axes, so it turns
            // with the hand.
            const Vec3 release = positions[rig::kHandL] + rig::Rotate(hand, {0.1, 0.0, 0.0}) +
                                 rig::Rotate(hand, {0.0, 0.05, 0.0});
            const double flight = *spec.m_Contact - ws.m_End;
            const Vec3 target = contactNodes[rig::kRacketHead];
            // The straight-line speed plus half of gravity times the flight, which makes up for
            // the fall on the way. A target 0.9 higher after 0.8 s needs 0.9 / 0.8 + 0.5 * 9.8 *
            // 0.8 = 1.125 + 3.92 = 5.045 upward.
            v = (target - release) * (1.0 / flight) + Vec3{0.0, 0.5 * kGravity * flight, 0.0};
        }
        // The game reads a release velocity as a figure at court end 0 (facing
        // -z) throws it, and turns it for the other end.
        window.m_Velocity[0] = static_cast<float>(-v.x);
        window.m_Velocity[1] = static_cast<float>(v.y);
        window.m_Velocity[2] = static_cast<float>(-v.z);
    }
    out->m_Record = std::move(record);
    out->m_Animation = animation;
    // The caller gets its own spline from the same points, because the builder keeps m_Spline for
    // SampleLast and destroys it at the next Build.
    if (m_Spline)
    {
        std::vector<RwV3d> points;
        for (const Vec3& p : spec.m_Spline)
            points.push_back({static_cast<RwReal>(p.x * m_Scale), 0.0f, static_cast<RwReal>(p.z * m_Scale)});
        out->m_Spline =
            RpSplineCreate(static_cast<RwInt32>(points.size()), rpSPLINETYPEOPENLOOPBSPLINE, points.data());
    }
    return true;
}

} // namespace motion
