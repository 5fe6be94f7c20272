// The motion sources: a small text format of timed key poses.
//
// Lines are words separated by blanks; "quoted text" is one word; "//"
// starts a comment. Top level:
//
//   macro NAME ... endmacro    a block of lines; a line "NAME a b c" expands
//                              to the block with $1, $2, ... replaced by the
//                              arguments as single words and @1, @2, ... by
//                              the words an argument holds (a macro may use
//                              others; expansion is textual)
//   pose NAME [: BASE]         a named pose: BASE's settings, then its own
//     ...                      lines (below), replacing what BASE set
//   end
//   sequence "NAME"            one animation and its record
//     ...
//   end
//
// Pose lines (angles in degrees, lengths in metres, character space: y up,
// the figure faces +z, +x is its left):
//   <bone> rx ry rz            the bone's rotation about its joint (z first,
//                              then x, then y), in axes that match character
//                              space in the rest pose (arms out, palms down)
//   <bone> t dx dy dz          moves the bone's joint (face bones)
//   root x y z                 the hips
//   add POSE                   POSE on top: its rotations after these, its
//                              root and joint moves added, its targets taken
//   racket x y z dir dx dy dz face nx ny nz [pole px py pz] [twohand]
//                              the racket arm reaches the middle of the
//                              strings to x y z, the racket pointing along
//                              dir, the palm side of the strings facing face;
//                              twohand puts the ball hand on the handle too
//   hand L|R x y z dir dx dy dz palm nx ny nz [pole px py pz]
//                              the wrist at x y z, the fingers along dir, the
//                              palm facing palm
//   foot L|R x y z [yaw a] [pitch a] [pole px py pz]
//                              the ankle at x y z, the foot turned by yaw and
//                              its heel raised by pitch; in a moving sequence
//                              the place is on the ground, which travels back
//                              under the figure
//
// Sequence lines:
//   key TIME POSE [+ POSE]... [; pose line]...   a key pose: POSE with the
//                              layers added, then the lines after ';'
//   kind N | loop | moving | facial | duration T | height H
//   stride S [travel dx dz]    one play covers S metres along travel (the
//                              figure's frame, default forward)
//   motion x y z               the record's motion vector (default 0 0 S)
//   spline x0 z0 x1 z1 ...     a root-motion path through at least four
//                              points passed at even times
//   contact T                  the stroke's contact time (a key's time): the
//                              contact point is where the racket head is then
//   events e0 e1 e2 e3         event times (0: none)
//   tilt c4 c8 c12             the racket tilts of the stroke's spins
//   hold W START END           ball window W: the ball in the ball hand
//   bounce W START END SPEED   ... then thrown down at SPEED m/s
//   toss W START END           ... then tossed to meet the racket at contact
//   file NAME                  the animation's file name (else made up)
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/figure/rig_math.h"
#include "tools/figure/skeleton.h"

namespace motion
{

// Where a problem lies: file and line.
struct Origin
{
    std::string m_File;
    int m_Line = 0;
    std::string Describe() const { return m_File + ":" + std::to_string(m_Line); }
};

enum LimbIndex : int
{
    kArmL,
    kArmR,
    kLegL,
    kLegR,
    kLimbCount
};

// A reach of one limb's end as a line gives it.
struct TargetSpec
{
    enum class Kind
    {
        kHand,
        kRacket,
        kFoot,
    };
    Kind m_Kind = Kind::kHand;
    rig::Vec3 m_Position;
    rig::Vec3 m_Direction = {0, 0, 1}; // hand: fingers; racket: shaft
    rig::Vec3 m_Face = {0, -1, 0};     // hand: palm; racket: palm side of the strings
    double m_Yaw = 0.0;                // foot
    double m_Pitch = 0.0;              // foot
    std::optional<rig::Vec3> m_Pole;
    bool m_TwoHand = false;
};

// What a pose (or a layer, or a key's own lines) sets.
struct PoseSpec
{
    std::array<std::optional<rig::Vec3>, rig::kBoneCount> m_Euler;
    std::array<std::optional<rig::Vec3>, rig::kBoneCount> m_Offset;
    std::optional<rig::Vec3> m_Root;
    std::array<std::optional<TargetSpec>, kLimbCount> m_Targets;
    // Layers added on top, in order (names of poses).
    std::vector<std::string> m_Adds;
};

struct KeySpec
{
    double m_Time = 0.0;
    std::string m_Pose;
    std::vector<std::string> m_Layers;
    PoseSpec m_Own;
    Origin m_Origin;
};

struct WindowSpec
{
    enum class Kind
    {
        kNone,
        kHold,
        kBounce,
        kToss,
    };
    Kind m_Kind = Kind::kNone;
    double m_Start = 0.0;
    double m_End = 0.0;
    double m_Speed = 0.0;
};

struct SequenceSpec
{
    std::string m_Name;
    std::string m_File;
    Origin m_Origin;
    std::vector<KeySpec> m_Keys;
    int32_t m_Kind = 0;
    bool m_Loop = false;
    bool m_Moving = false;
    bool m_Facial = false;
    std::optional<double> m_Duration;
    double m_Height = 0.0;
    double m_Stride = 0.0;
    rig::Vec3 m_Travel = {0, 0, 1};
    std::optional<rig::Vec3> m_Motion;
    std::vector<rig::Vec3> m_Spline;
    std::optional<double> m_Contact;
    double m_Events[4] = {0, 0, 0, 0};
    double m_Tilt[3] = {0, 0, 0};
    WindowSpec m_Windows[3];
};

struct MotionLibrary
{
    std::map<std::string, PoseSpec> m_Poses;
    std::map<std::string, Origin> m_PoseOrigins;
    std::vector<SequenceSpec> m_Sequences;
};

// Reads one source text into the library (poses and macros shared with what
// was read before: macros are kept in *macros). False with "file:line:
// reason" in *error for a malformed line, an unknown bone, pose or macro, a
// key out of order or a second pose or sequence of one name.
struct MacroTable
{
    struct Macro
    {
        std::vector<std::string> m_Lines;
        Origin m_Origin;
    };
    std::map<std::string, Macro> m_Macros;
};
bool ReadMotionSource(const std::string& text, const std::string& fileName, MacroTable* macros,
                      MotionLibrary* library, std::string* error);

// Splits a line into words: blanks separate, "quoted text" is one word
// (without its quotes), "//" ends the line. False for an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>* words);

} // namespace motion
