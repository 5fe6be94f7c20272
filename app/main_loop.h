// The main loop and the window procedure: events first, then at most one
// frame of the application per 1/60 s of real time, each given all the time
// gathered since the previous frame; nothing runs while the window is
// inactive. Between frames the loop sleeps: it waits for the next event no
// longer than until the next frame is due, and sleeps the last fraction of a
// millisecond on the clock. The loop ends when it takes the quit message,
// posted by a window close or by the frame (GAMEMODE 9).
#pragma once

#include <cstdint>

class RwSkel;

// The window events the window procedure acts on. Other events come as None.
enum class EWindowEvent : int32_t
{
    None,
    Activate, // m_A: 1 the window became active, 0 it lost the focus
    Size,     // m_A, m_B: new client width and height in pixels
    Close,    // the close button, Alt+F4, or the system asks the program to end
};

struct CWindowEvent
{
    EWindowEvent m_Type = EWindowEvent::None;
    int32_t m_A = 0;
    int32_t m_B = 0;
};

// TakeEvent's wait that ends only with an event.
inline constexpr int32_t WAIT_FOR_EVER = -1;

// Where the loop takes its events from: the game window, or a test's script.
class CWindowEventSource
{
public:
    virtual ~CWindowEventSource() = default;
    // Takes one event, waiting up to `waitMilliseconds` for one to come (0:
    // not at all, WAIT_FOR_EVER: until one comes). False when none came.
    virtual bool TakeEvent(int32_t waitMilliseconds, CWindowEvent* event) = 0;
    // Destroys the game window (on a close request).
    virtual void DestroyWindow() = 0;
};

// 1/60 s as the 32-bit float the loop compares with (0.016666668).
inline constexpr float FRAME_STEP = 1.0f / 60.0f;

class CMainLoop
{
public:
    // Reads the clock's frequency and counter: time gathers from here.
    void StartClock();
    // Runs passes until the quit message is taken; returns its code. The
    // clock is os::GetClock(); each frame polls the input devices
    // (PollInput), calls app.Update with the gathered seconds and raises
    // the frame counter. Every pass takes an event, runs a frame or waits:
    // the loop never spins.
    int32_t Run(CWindowEventSource& source, RwSkel& app);

    // The window procedure: a close destroys the window and posts the quit
    // message (code 0); a size change reaches app->Resize while the engine
    // is ready; activation sets the window-active flag (and tells the input
    // devices).
    void WndProc(const CWindowEvent& event, CWindowEventSource& source, RwSkel* app);

    // The loop ends when it next takes this message.
    void PostQuitMessage(int32_t code);
    bool IsQuitPosted() const { return m_QuitPosted; }

    bool IsWindowActive() const { return m_WindowActive; }
    void SetWindowActive(bool active);
    // Set while the engine may be resized or terminated from outside the
    // application object: from a successful RwInitialise to the loop's end.
    bool IsEngineReady() const { return m_EngineReady; }
    void SetEngineReady(bool ready) { m_EngineReady = ready; }
    // Frames run so far; other subsystems use it as a frame stamp.
    uint32_t GetFrameCounter() const { return m_FrameCounter; }
    // One more frame has run (Run counts its own; a driver that runs frames
    // itself counts them here).
    void CountFrame() { ++m_FrameCounter; }

private:
    float m_FrameAccumulator = 0.0f; // seconds gathered since the last frame
    uint32_t m_FrameCounter = 0;
    uint64_t m_LastCounter = 0;
    uint64_t m_CounterFrequency = 1;
    bool m_WindowActive = false;
    bool m_EngineReady = false;
    bool m_QuitPosted = false;
    int32_t m_QuitCode = 0;
};

// The program's main loop.
CMainLoop& GetMainLoop();
