// Keyframes of the figure's nodes made into a kit animation: each node's
// samples thinned where the kit's own interpolation (spherical for
// rotations, straight for places) reproduces them, then ordered as playback
// takes them: the first key of every node, the second of every node, then
// each next key of the node whose newest key is earliest (the lowest node
// first on a tie), each naming its node's previous key.
#pragma once

#include <vector>

#include "tools/figure/rig_math.h"

struct RpHAnimAnimation;

namespace motion
{

struct NodeSample
{
    double m_Time = 0.0;
    rig::Quat m_Rotation;
    rig::Vec3 m_Position;
    bool m_Forced = false; // kept whatever the thinning finds
};
// Per node, its samples in time order, from 0 to the duration.
using NodeSamples = std::vector<std::vector<NodeSample>>;

// Keys dropped by the thinning are within these of the kept ones' curve.
inline constexpr double kRotationTolerance = 0.2;    // degrees
inline constexpr double kPositionTolerance = 0.0005; // metres

// Null when the kit refuses the animation. The kit must run.
RpHAnimAnimation* MakeAnimation(const NodeSamples& samples, double duration);

} // namespace motion
