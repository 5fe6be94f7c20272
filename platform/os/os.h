// Operating-system services: plain files through one case-blind path
// resolver, clocks behind an interface, locks and events, and system facts.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace os
{

// ---- Files ----------------------------------------------------------------

// Turns a game path ("VOZA\\filelist.txt", "./voza/zorb-352.mpg", "Saves")
// into a path of this file system: "\\" becomes "/", and each component is
// matched against the folder's entries without regard to ASCII case (an exact
// match wins). From the first component that matches nothing on, the rest is
// kept as given, so a file about to be created gets the name it was given.
std::string ResolvePath(const char* gamePath);

// The resolved path made absolute against the current folder, for
// messages to the user ("" and "." give the current folder itself).
std::string AbsolutePath(const char* gamePath);

// fopen on the resolved path; null on failure (errno tells why). These calls
// never throw: when memory runs out on the way they fail with errno ENOMEM.
FILE* OpenFile(const char* gamePath, const char* mode);
bool FileExists(const char* gamePath);
// True when the path names a folder.
bool FolderExists(const char* gamePath);
// Creates the folder when missing; true when it exists afterwards.
bool MakeDirectory(const char* gamePath);
bool RemoveFile(const char* gamePath);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* gamePath, std::string* contents);

// What a safe write did.
enum class WriteResult
{
    Written,      // the target holds the new bytes
    WriteFailed,  // nothing changed: the old file (if any) is as it was
    CannotCreate, // no file could be made beside the target (no folder, no rights)
};
// Replaces the target whole or not at all: the bytes go to a uniquely named
// temporary file beside it (".<name>.XXXXXX"), which is flushed to the disk
// and renamed over the target; then the folder is flushed too, so the new
// name survives a power cut. On failure the temporary file is removed. A
// temporary file left by a killed writer is never read as the target.
WriteResult WriteFileAtomic(const char* gamePath, const void* data, size_t size);

// The system calls of WriteFileAtomic, each with the signature of the POSIX
// call it stands for. Tests install others to make each step fail.
struct FileWriteCalls
{
    int (*m_MakeTemp)(char* pathTemplate);                  // mkstemp
    long (*m_Write)(int fd, const void* data, size_t size); // write
    int (*m_Sync)(int fd);                                  // fsync
    int (*m_Close)(int fd);                                 // close
    int (*m_Rename)(const char* from, const char* to);      // rename
    int (*m_OpenFolder)(const char* path);                  // open for reading, a folder
};
// The system's own calls.
const FileWriteCalls& GetSystemFileWriteCalls();
// Installs calls (null: the system's again); the caller keeps them alive
// while installed.
void SetFileWriteCalls(const FileWriteCalls* calls);

// ---- Clocks -----------------------------------------------------------------

// The time source of the main loop and the timers. Tests replace it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual uint64_t Counter() = 0;   // high-resolution counter, monotonic
    virtual uint64_t Frequency() = 0; // counts per second
    virtual uint32_t Milliseconds() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    // Blocks until Counter() reaches `counter`; returns at once when it has.
    // The main loop sleeps the last fraction of a millisecond before a frame
    // is due with it. By default in Sleeps of whole milliseconds, so a clock
    // whose Sleep does not move its counter must give its own.
    virtual void WaitUntil(uint64_t counter);
};

// The process's clock: the system one unless a test has installed another.
Clock& GetClock();
// Installs a clock (null restores the system clock); the caller keeps it
// alive while installed.
void SetClock(Clock* clock);

// A clock that moves only when told to, for tests: 1 count is 1 microsecond.
class FakeClock final : public Clock
{
public:
    uint64_t Counter() override { return m_Micros; }
    uint64_t Frequency() override { return 1000000; }
    uint32_t Milliseconds() override { return static_cast<uint32_t>(m_Micros / 1000); }
    void Sleep(uint32_t milliseconds) override { m_Micros += uint64_t{milliseconds} * 1000; }
    // Time jumps to the counter when it lies ahead.
    void WaitUntil(uint64_t counter) override
    {
        if (counter > m_Micros)
            m_Micros = counter;
    }
    void Advance(double seconds) { m_Micros += static_cast<uint64_t>(seconds * 1e6 + 0.5); }

private:
    uint64_t m_Micros = 0;
};

// ---- Locks and events -------------------------------------------------------

// A recursive lock usable from static initialisation on: it needs no
// constructor call, so it works before and after every global object's life.
class RecursiveMutex
{
public:
    constexpr RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;
    void lock() { pthread_mutex_lock(&m_Mutex); }
    bool try_lock() { return pthread_mutex_trylock(&m_Mutex) == 0; }
    void unlock() { pthread_mutex_unlock(&m_Mutex); }

private:
    pthread_mutex_t m_Mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};

// An auto-reset event: Signal wakes one waiter, or the next one to wait if
// none waits now; a wait consumes the signal.
class AutoResetEvent
{
public:
    void Signal();
    void Reset();
    void Wait();
    // False on time-out.
    bool WaitFor(uint32_t milliseconds);

private:
    std::mutex m_Mutex;
    std::condition_variable m_Cond;
    bool m_Signalled = false;
};

// ---- System facts -------------------------------------------------------------

// Writes a text to the debugger output: standard error while the debugger
// output is shown, else nowhere. It is shown when the environment variable
// VANTOR_DEBUG_OUTPUT is set to anything but "" or "0", until
// SetDebugOutputShown says otherwise.
void OutputDebugString(const char* text);
void SetDebugOutputShown(bool shown);
bool IsDebugOutputShown();
// Writes a warning or an error meant for the person at the terminal to
// standard error, always.
void OutputWarning(const char* text);
// Routes what the ALSA and Wayland client libraries (under SDL's audio and
// video) print to standard error to the platform log instead. Called before
// SDL's audio or video starts; a library that is not installed is passed
// over. Only the first call does anything.
void RouteLibraryMessages();

// The computer's name for file names: at most 15 characters, every character
// outside [A-Za-z0-9._-] replaced by '_'; "UNKNOWN" when it cannot be read.
std::string GetComputerName();
// The same rule applied to any raw name.
std::string SanitiseComputerName(const char* raw);

// ---- Window and events ----------------------------------------------------

// The game window on SDL2, made for OpenGL drawing (the rendering kit creates
// its context on it). The window starts hidden at the system's default
// position; sizes are of the client area in pixels.
class Window
{
public:
    // Null, with a log line, when SDL's video cannot start or the window
    // cannot be made.
    static std::unique_ptr<Window> Create(const char* title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Show();
    void Hide();
    void SetTitle(const char* title);
    void SetPosition(int x, int y);
    void GetPosition(int* x, int* y) const;
    void SetClientSize(int width, int height);
    void GetClientSize(int* width, int* height) const;
    // Plain popup style: no caption and no border.
    void SetBorderless(bool borderless);
    bool IsBorderless() const { return m_Borderless; }
    // Borderless full screen at the desktop's size when on; back to the
    // window's former size and place when off.
    bool SetFullScreen(bool on);
    bool IsFullScreen() const;
    // Active: the window has the input focus. The event pump keeps it.
    bool IsActive() const { return m_Active; }
    // Set by a close request (the close button, Alt+F4); cleared by
    // ClearCloseRequest.
    bool IsCloseRequested() const { return m_CloseRequested; }
    void ClearCloseRequest() { m_CloseRequested = false; }
    // The SDL_Window behind it.
    void* NativeHandle() const { return m_Handle; }
    uint32_t Id() const { return m_Id; }

private:
    Window() = default;
    friend bool PumpEventWait(int32_t timeout);
    void* m_Handle = nullptr;
    uint32_t m_Id = 0;
    bool m_Active = false;
    bool m_CloseRequested = false;
    // Kept here: not every SDL video driver records the style.
    bool m_Borderless = false;
};

// Shows or hides the mouse cursor over every window of the program.
void ShowCursor(bool show);

// Takes one pending event (with wait set, blocks until one arrives), applies
// focus and close events to their window and hands the event to every hook.
// False when no event was pending (or the wait failed).
bool PumpEvent(bool wait);
// The same, waiting at most `milliseconds` for an event to arrive.
bool PumpEventWithin(uint32_t milliseconds);
// Hooks see every event the pump takes, as a pointer to the SDL_Event.
using EventHook = void (*)(const void* sdlEvent, void* user);
void AddEventHook(EventHook hook, void* user);
void RemoveEventHook(EventHook hook, void* user);

// ---- System facts for the start-up report ---------------------------------------

// The operating system as uname names it ("Linux", "6.1.0-18-amd64", "#1 SMP
// PREEMPT_DYNAMIC ...", "x86_64"). False when uname fails.
struct OsVersionInfo
{
    std::string m_Name;
    std::string m_Release;
    std::string m_Version;
    std::string m_Machine;
};
bool GetOsVersion(OsVersionInfo* info);

// The first processor of /proc/cpuinfo. Fields the text does not give stay
// empty or -1; m_Count is the number of "processor" entries (0 if none).
struct ProcessorInfo
{
    std::string m_Vendor;
    std::string m_ModelName;
    int32_t m_Family = -1;
    int32_t m_Model = -1;
    int32_t m_Stepping = -1;
    int32_t m_Count = 0;
};
// Parses the text of /proc/cpuinfo (null reads as empty).
ProcessorInfo ParseCpuInfo(const char* text);
// False when /proc/cpuinfo cannot be read.
bool GetProcessorInfo(ProcessorInfo* info);

// Memory in bytes. Physical memory is RAM (available: free plus buffers);
// the page file is swap; virtual memory is what may be committed, RAM plus
// swap. m_LoadPercent is the share of RAM in use, 0..100.
struct MemoryInfo
{
    uint32_t m_LoadPercent = 0;
    uint64_t m_TotalPhysical = 0;
    uint64_t m_AvailablePhysical = 0;
    uint64_t m_TotalPageFile = 0;
    uint64_t m_AvailablePageFile = 0;
    uint64_t m_TotalVirtual = 0;
    uint64_t m_AvailableVirtual = 0;
};
// False when sysinfo fails.
bool GetMemoryInfo(MemoryInfo* info);

// Space of the file system that holds a folder, in bytes.
struct DiskSpace
{
    uint64_t m_FreeToCaller = 0; // free to an unprivileged user
    uint64_t m_FreeTotal = 0;
    uint64_t m_Total = 0;
};
// False when statvfs fails on the folder.
bool GetDiskSpace(const char* folder, DiskSpace* space);

// The components of the platform layer the game needs, probed one by one at
// start-up. Each probe releases what it started, except SDL's video and its
// OpenGL library, which stay up for the game once started.
enum class Component
{
    Video,       // SDL's video subsystem starts
    Display,     // it reports at least one display
    Joystick,    // SDL's joystick subsystem starts
    Window,      // a hidden window can be made
    GlContext,   // an OpenGL context can be made on it
    Gl33,        // that context is OpenGL 3.3 or newer
    Audio,       // SDL's audio subsystem starts
    AudioOutput, // it reports at least one output device
    Movie,       // FFmpeg's libavformat can be loaded
    Haptic,      // SDL's haptic (rumble) subsystem starts
};
bool ProbeComponent(Component component);

// Whether SDL's video shows windows to someone. False when video cannot
// start, or when SDL fell back by itself to a driver that shows nothing
// (offscreen, dummy); a driver the user named in SDL_VIDEODRIVER counts as
// wanted. `lookedAt` gets where a display was looked for, in words for the
// user: "DISPLAY is not set, WAYLAND_DISPLAY is not set".
bool FindDisplay(std::string* lookedAt);

// A display as SDL reports it.
struct DisplayInfo
{
    std::string m_Name;
    int32_t m_Width = 0; // pixels, current mode
    int32_t m_Height = 0;
    int32_t m_RefreshRate = 0; // Hz, 0 when unknown
    int32_t m_BitsPerPixel = 0;
};
// The video driver's name ("x11", "wayland", "offscreen"...), the displays,
// and the strings of an OpenGL 3.3 context made for the purpose (empty when
// none can be made). False when SDL's video subsystem cannot start.
struct GraphicsInfo
{
    std::string m_VideoDriver;
    DisplayInfo m_Displays[8];
    int32_t m_NumDisplays = 0;
    std::string m_GlVendor;
    std::string m_GlRenderer;
    std::string m_GlVersion;
};
bool GetGraphicsInfo(GraphicsInfo* info);

// A message box with an information icon and no owner; waits for the
// player. Without a display the text goes to the platform log instead.
void ShowMessageBox(const char* title, const char* text);

// ---- Crash path -------------------------------------------------------------------

// Installs a handler for a signal with sigaction. The signal is not blocked
// while its handler runs (SA_NODEFER), so a fault inside a fault handler
// reaches whatever handler is installed for it by then. False on failure.
bool SetSignalHandler(int signal, void (*handler)(int));
// True when a tracer (a debugger) is attached to the process. Safe to call
// from a signal handler.
bool IsDebuggerAttached();
// Stops in the debugger (SIGTRAP) when one is attached; else does nothing.
void BreakIntoDebugger();
// Ends the process at once with the exit status (the low 8 bits of code),
// running no destructors or exit handlers.
[[noreturn]] void ExitProcessNow(int code);

} // namespace os
