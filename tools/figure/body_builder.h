// Builds the skinned human figure: lofted torso, neck, limbs, hands with a
// thumb and a mitten of fingers, shoes, a shaped head with ears, eyes and a
// mouth that opens, and hair, at three levels of detail. The mesh is made in
// the rest pose of the shared skeleton (tools/figure/skeleton.h), its
// vertices weighted to at most four bones, smoothly across each joint.
#pragma once

#include "tools/figure/figure_mesh.h"

namespace figure
{

enum class Build
{
    kMale,
    kFemale,
};

enum class HairStyle
{
    kShort,    // cropped close to the head
    kLong,     // fuller, over the ears and down to the collar
    kPonytail, // tied at the back
    kBun,      // gathered in a knot at the back
};

enum class Outfit
{
    kPlayer,    // shirt with short sleeves, shorts, socks
    kTrousers,  // shirt or jacket with long sleeves, trousers
    kPoloShort, // shirt with short sleeves, trousers
};

// Detail levels: about 500, 1,000 and 3,000 triangles.
enum class Detail
{
    kLow,
    kMedium,
    kHigh,
};

struct FigureSpec
{
    Build m_Build = Build::kMale;
    HairStyle m_Hair = HairStyle::kShort;
    Outfit m_Outfit = Outfit::kPlayer;
    Detail m_Detail = Detail::kHigh;
    double m_Scale = 1.0; // the skeleton's size (its rest pose scaled about the origin)
};

Mesh BuildFigure(const FigureSpec& spec);

// The height (rest pose, scale 1) where the hair of a style ends on the head
// at an angle round it (degrees from the middle of the face).
double HairlineY(HairStyle style, double angleDegrees);

// Where the head's features lie (character space, rest pose, scale 1) and
// how the head, hair and neck are mapped on the FACE and HAIR textures: u
// runs round the head from the back (0) through the face (0.5) to the back
// (1), the figure's left to the right of the picture; v runs down from the
// crown (0) to the bottom of the neck (1).
struct FaceLayout
{
    static constexpr double kTopY = 1.855;
    static constexpr double kBottomY = 1.49;
    static constexpr double kEyeY = 1.745;
    static constexpr double kEyeHalfHeight = 0.0065;
    static constexpr double kEyeAngle = 19.0; // degrees from the middle of the face
    static constexpr double kEyeHalfAngle = 7.5;
    static constexpr double kBrowY = 1.772;
    static constexpr double kNoseY = 1.712;
    static constexpr double kMouthY = 1.665;
    static constexpr double kMouthHalfAngle = 16.0;
    static constexpr double kChinY = 1.628;
    static constexpr double kEarY = 1.732;
    static double U(double angleDegrees) { return 0.5 + angleDegrees / 360.0; }
    static double V(double y) { return (kTopY - y) / (kTopY - kBottomY); }
};

} // namespace figure
