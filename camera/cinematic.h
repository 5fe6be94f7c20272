// The cut-scene director, as far as the application drives it: a cut-scene
// is set up, started, stepped, drawn and ended. The director's shots, its
// cameras and its reactions come with the cut-scenes; until then a cut-scene
// only counts its time down and asks for its end when the time is up.
#pragma once

#include <cstdint>

class CCinematic
{
public:
    void SetDuration(float seconds) { m_Duration = seconds; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    // Returns the previous count.
    int32_t SetNumCineCameras(int32_t count)
    {
        const int32_t previous = m_NumCineCameras;
        m_NumCineCameras = count;
        return previous;
    }
    void Start()
    {
        m_Time = 0.0f;
        m_Running = true;
    }
    // Asks the application for the cut-scene's end once the duration is over.
    void Process(float seconds);
    void Render() {}
    void EndScene() { m_Running = false; }
    bool IsRunning() const { return m_Running; }

private:
    float m_Duration = 0.0f;
    float m_Time = 0.0f;
    uint32_t m_Flags = 0;
    int32_t m_NumCineCameras = 0;
    bool m_Running = false;
};
