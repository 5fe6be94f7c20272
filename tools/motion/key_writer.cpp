/*
 * Thins each node's samples to the keys that interpolation cannot replace and writes them into a
 * new kit animation in playback order. MakeAnimation thins all nodes first, because the animation
 * is created with the total number of keys, and then places the keys one by one while tracking
 * each node's next and newest key.
 */
#include "tools/motion/key_writer.h"

#include <cmath>

#include "platform/kit/kit.h"

namespace motion
{
namespace
{

// Whether the samples between a and b follow the straight course from a to b.
bool Follows(const std::vector<NodeSample>& s, size_t a, size_t b)
{
    // With b right after a there is nothing between them to test, so neighbours pass and Thin can
    // move on by one sample at least.
    for (size_t j = a + 1; j < b; ++j)
    {
        const double u = (s[j].m_Time - s[a].m_Time) / (s[b].m_Time - s[a].m_Time);
        const rig::Quat q = rig::Slerp(s[a].m_Rotation, s[b].m_Rotation, u);
        if (rig::AngleOf(rig::Conjugate(q) * s[j].m_Rotation) > kRotationTolerance)
            return false;
        if (rig::Length(rig::Lerp(s[a].m_Position, s[b].m_Position, u) - s[j].m_Position) >
            kPositionTolerance)
            return false;
    }
    return true;
}

// Greedy: from each kept sample it reaches on as long as the samples between follow, and stops at
// the first failure or at a forced sample, which is thereby kept. The first and last samples are
// kept in any case.
std::vector<size_t> Thin(const std::vector<NodeSample>& s)
{
    std::vector<size_t> kept = {0};
    size_t a = 0;
    while (a + 1 < s.size())
    {
        size_t best = a + 1;
        for (size_t b = a + 1; b < s.size(); ++b)
        {
            if (!Follows(s, a, b))
                break;
            best = b;
            if (s[b].m_Forced)
                break;
        }
        kept.push_back(best);
        a = best;
    }
    return kept;
}

} // namespace

RpHAnimAnimation* MakeAnimation(const NodeSamples& samples, double duration)
{
    const size_t nodes = samples.size();
    std::vector<std::vector<size_t>> kept(nodes);
    size_t total = 0;
    for (size_t i = 0; i < nodes; ++i)
    {
        // Two samples leave at least two kept keys, which the two opening rounds below take from
        // each node without a check.
        if (samples[i].size() < 2)
            return nullptr;
        kept[i] = Thin(samples[i]);
        total += kept[i].size();
    }
    RpHAnimAnimation* animation = RpHAnimAnimationCreate(
        rpHANIMSTDKEYFRAMETYPEID, static_cast<RwInt32>(total), 0, static_cast<RwReal>(duration));
    if (!animation)
        return nullptr;
    auto* keys = static_cast<RpHAnimStdKeyFrame*>(animation->pFrames);
    std::vector<size_t> next(nodes, 0);     // the next of a node's kept keys to place
    std::vector<RwInt32> newest(nodes, -1); // where its newest placed key went
    RwInt32 placed = 0;
    auto place = [&](size_t node)
    {
        const NodeSample& s = samples[node][kept[node][next[node]]];
        RpHAnimStdKeyFrame& k = keys[placed];
        // -1 for a node's first key, otherwise the index of its previous key in the same array.
        k.prevFrame = newest[node];
        k.time = static_cast<RwReal>(s.m_Time);
        k.q = {{static_cast<RwReal>(s.m_Rotation.x), static_cast<RwReal>(s.m_Rotation.y),
                static_cast<RwReal>(s.m_Rotation.z)},
               static_cast<RwReal>(s.m_Rotation.w)};
        k.t = {static_cast<RwReal>(s.m_Position.x), static_cast<RwReal>(s.m_Position.y),
               static_cast<RwReal>(s.m_Position.z)};
        newest[node] = placed++;
        ++next[node];
    };
    for (int round = 0; round < 2; ++round)
        for (size_t node = 0; node < nodes; ++node)
            place(node);
    while (static_cast<size_t>(placed) < total)
    {
        size_t pick = nodes;
        double earliest = 0.0;
        for (size_t node = 0; node < nodes; ++node)
        {
            if (next[node] >= kept[node].size())
                continue;
            // Compares the keys already placed, not those to come: with newest keys at 0.2 and 0.5
            // the first node goes next, even if its next key is at 0.9.
            const double t = keys[newest[node]].time;
            if (pick == nodes || t < earliest)
            {
                pick = node;
                earliest = t;
            }
        }
        place(pick);
    }
    return animation;
}

} // namespace motion
