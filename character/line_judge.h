// A line judge as far as the court drives it (see official.h): its pose,
// the pose queued next and the delay before it (seconds).
#pragma once

#include "character/official.h"

class CLineJudge : public COfficial
{
public:
    // Poses: 0 standing, 1 seated, 2 crouched, 3 signalling out, 4 taking
    // the seat, 5 crouching, 6 rising from the seat, 7 rising from the
    // crouch, 8 stepping aside.
    void Update(float /*seconds*/) { ++m_Updates; }
    void Reset()
    {
        m_Position = m_HomePosition;
        m_Pose = 5;
        m_QueuedPose = 5;
        m_Delay = 0.0f;
        ++m_Resets;
    }
    // Back home and to the seat after the delay, unless seated or sitting.
    void QueueSit(float delay)
    {
        if (m_Pose == 4 || m_Pose == 1)
            return;
        m_Position = m_HomePosition;
        Queue(4, delay);
    }
    void QueueRelax(float delay)
    {
        if (m_Pose == 1 || m_Pose == 4)
            Queue(6, delay);
        else if (m_Pose == 2 || m_Pose == 5)
            Queue(7, delay);
    }
    void QueueCrouch(float delay)
    {
        if (m_Pose != 5 && m_Pose != 2)
            Queue(5, delay);
    }
    void SignalOut() { m_Pose = 3; }

    int32_t m_Pose = 6;
    int32_t m_QueuedPose = 6;
    float m_Delay = 0.0f;

private:
    void Queue(int32_t pose, float delay)
    {
        m_QueuedPose = pose;
        m_Delay = delay;
    }
};
