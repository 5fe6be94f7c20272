// Forward kinematics of a keyframe animation of the people's skeleton, done
// from the keys alone (apart from the kit's playback): each key's node is
// found from the first keys and the previous-key links, a node's pose at a
// time is interpolated between its keys, and the nodes are chained by the
// skeleton's parents.
#pragma once

#include <vector>

#include "platform/kit/kit.h"
#include "tools/figure/skeleton.h"

namespace peopletest
{

class KeyedNodes
{
public:
    explicit KeyedNodes(const RpHAnimAnimation* animation)
    {
        const auto* keys = static_cast<const RpHAnimStdKeyFrame*>(animation->pFrames);
        const RwInt32 count = animation->numFrames;
        std::vector<int> node(static_cast<size_t>(count), -1);
        int nodes = 0;
        while (nodes < count && keys[nodes].prevFrame < 0)
            ++nodes;
        m_Keys.resize(static_cast<size_t>(nodes));
        for (RwInt32 i = 0; i < count; ++i)
        {
            if (i < nodes)
                node[i] = i;
            else if (keys[i].prevFrame >= 0 && keys[i].prevFrame < i)
                node[i] = node[keys[i].prevFrame];
            if (node[i] < 0)
            {
                m_Valid = false;
                return;
            }
            m_Keys[static_cast<size_t>(node[i])].push_back(keys[i]);
        }
        for (const auto& k : m_Keys)
        {
            if (k.size() < 2 || k.front().time != 0.0f)
                m_Valid = false;
            for (size_t j = 1; j < k.size(); ++j)
                if (k[j].time < k[j - 1].time)
                    m_Valid = false;
        }
    }

    bool Valid() const { return m_Valid; }
    int NodeCount() const { return static_cast<int>(m_Keys.size()); }

    // A node's key (relative to its parent) at a time.
    rig::Transform Local(int n, double time) const
    {
        const auto& k = m_Keys[static_cast<size_t>(n)];
        size_t j = 0;
        while (j + 2 < k.size() && time >= k[j + 1].time)
            ++j;
        const double span = k[j + 1].time - k[j].time;
        double u = span > 0.0 ? (time - k[j].time) / span : 0.0;
        u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
        const rig::Quat a{k[j].q.imag.x, k[j].q.imag.y, k[j].q.imag.z, k[j].q.real};
        const rig::Quat b{k[j + 1].q.imag.x, k[j + 1].q.imag.y, k[j + 1].q.imag.z, k[j + 1].q.real};
        const rig::Vec3 p{k[j].t.x, k[j].t.y, k[j].t.z};
        const rig::Vec3 q{k[j + 1].t.x, k[j + 1].t.y, k[j + 1].t.z};
        return {rig::Slerp(a, b, u), rig::Lerp(p, q, u)};
    }

    // Every node's place in the character's space at a time (an animation
    // of the whole skeleton).
    std::vector<rig::Transform> Pose(double time) const
    {
        std::vector<rig::Transform> world(m_Keys.size());
        for (int i = 0; i < NodeCount(); ++i)
        {
            const int parent = rig::kBones[i].m_Parent;
            world[i] = parent < 0 ? Local(i, time) : rig::Compose(world[parent], Local(i, time));
        }
        return world;
    }

private:
    std::vector<std::vector<RpHAnimStdKeyFrame>> m_Keys;
    bool m_Valid = true;
};

} // namespace peopletest
