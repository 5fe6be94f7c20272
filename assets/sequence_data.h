// One animation sequence of a character file: timing, events, ball windows,
// ball-contact data and the optional root-motion spline. The animation and
// the spline are read from their own files on demand and belong to the
// character file.
#pragma once

#include <cstdint>

struct RpHAnimAnimation;
struct RpHAnimHierarchy;
struct RpSpline;
struct RwV3d;

inline constexpr int32_t SEQUENCE_NUM_EVENTS = 4;
inline constexpr int32_t SEQUENCE_NUM_BALL_WINDOWS = 3;

// While the playing time is inside an enabled window the character holds the
// ball; the velocity (metres per second) is the ball's when the hold ends.
struct CBallWindow
{
    int32_t m_Enabled = 0;
    float m_StartTime = 0.0f; // seconds
    float m_EndTime = 0.0f;
    float m_Velocity[3] = {};
};

// Where and when the racket meets the ball. The c values are the character
// code's own; this record only keeps them.
struct CContactData
{
    float m_Time = 0.0f; // seconds from the start time
    float m_C4 = 0.0f;
    float m_C8 = 0.0f;
    float m_C12 = 0.0f;
    float m_C16 = 0.0f;
    float m_C20 = 0.0f;
    float m_C24 = 0.0f;
    float m_C28 = 0.0f;
    float m_C32 = 0.0f;
    float m_Position[3] = {}; // metres, relative to the start position
};

inline constexpr int32_t SEQUENCE_FILE_SIZE = 80;
inline constexpr int32_t SEQUENCE_NAME_SIZE = 80;
inline constexpr int32_t SEQUENCE_SOURCE_SIZE = 256;

class CSequenceData
{
public:
    CSequenceData() = default;
    CSequenceData(const CSequenceData&) = delete;
    CSequenceData& operator=(const CSequenceData&) = delete;

    // Reads the animation "<folder>chars\<file>" (its extension read as
    // "ANM") unless it is loaded: a stored duration that differs is
    // corrected, an animation of fewer than 34 animated bones is marked
    // facial, and with addHeightOffset the height offset raises the root
    // bone's keys and the contact position. Then, with the root-spline flag
    // and no spline yet, reads the spline of the same name ("spl").
    void LoadAnimation(const char* folder, bool addHeightOffset);
    // The contact position, plus the root-motion spline's movement from the
    // start time to the contact time when the sequence has a spline (loaded
    // here when missing) and a positive duration.
    void GetContactOffset(RwV3d* out);
    // Frees the animation, the hierarchy slot, the second animation slot and
    // the spline.
    void DestroyAssets();

    char m_File[SEQUENCE_FILE_SIZE] = {}; // animation file name with a three-letter extension
    char m_Name[SEQUENCE_NAME_SIZE] = {};
    char m_Source[SEQUENCE_SOURCE_SIZE] = {}; // shown in the duration message
    float m_Duration = 0.0f;                  // seconds
    float m_StartTime = 0.0f;                 // the played part of the animation, seconds
    float m_EndTime = 0.0f;
    int32_t m_Kind = 0;
    int32_t m_Moving = 0;
    float m_Motion[3] = {};      // displacement of one play, metres
    float m_Stride = 0.0f;       // distance of one play, scales playback to the run speed
    float m_Spare = 0.0f;        // kept, not interpreted
    float m_HeightOffset = 0.0f; // added to the root bone's height when loading with the offset
    int32_t m_BallWindowFlag = 0;
    float m_TimeScale = 1.0f;                     // event and contact times are divided by it
    float m_EventTimes[SEQUENCE_NUM_EVENTS] = {}; // seconds; 0 means no event
    CBallWindow m_BallWindows[SEQUENCE_NUM_BALL_WINDOWS];
    CContactData m_Contact;
    RpHAnimAnimation* m_Animation = nullptr;
    RpHAnimHierarchy* m_Hierarchy = nullptr;  // filled by the character code
    RpHAnimAnimation* m_Animation2 = nullptr; // filled by the character code
    int32_t m_RootSpline = 0;
    int32_t m_Loops = 0;
    int32_t m_Facial = 0;
    RpSpline* m_Spline = nullptr;
    int32_t m_UseCount = 0; // run-time, not stored: channels the characters opened on it
    // Run-time, not stored: set when the player sequences are bound to the
    // file (the shot flags and the playback speeds the shot search may use).
    uint32_t m_ShotFlags = 0;
    float m_MinSpeed = 0.0f;
    float m_MaxSpeed = 0.0f;
};
