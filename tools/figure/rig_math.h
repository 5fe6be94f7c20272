// Small 3D math for the figure and motion builders, in double precision:
// vectors, unit quaternions (Hamilton product; q * v rotates v) and the few
// operations the skeleton, the skinning and the inverse kinematics need.
// Character space: y up, the figure faces +z, +x is its left.
#pragma once

#include <cmath>

namespace rig
{

inline constexpr double kPi = 3.14159265358979323846;

inline double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}
inline double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

struct Vec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a)
{
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(double s, Vec3 a)
{
    return a * s;
}
inline double Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a)
{
    return std::sqrt(Dot(a, a));
}
// The unit vector along a, or `fallback` when a is (nearly) zero.
inline Vec3 Normalize(Vec3 a, Vec3 fallback = {0.0, 1.0, 0.0})
{
    const double length = Length(a);
    return length > 1e-12 ? a * (1.0 / length) : fallback;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, double t)
{
    return a + (b - a) * t;
}

struct Quat
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

// a * b: the rotation b, then a.
inline Quat operator*(Quat a, Quat b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quat Conjugate(Quat q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
inline double Dot(Quat a, Quat b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline Quat Normalize(Quat q)
{
    const double length = std::sqrt(Dot(q, q));
    if (length < 1e-12)
        return {};
    const double s = 1.0 / length;
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
inline Vec3 Rotate(Quat q, Vec3 v)
{
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = 2.0 * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}
// Rotation about the axis (any length) by degrees, counter-clockwise when the
// axis points at the viewer.
inline Quat AxisAngle(Vec3 axis, double degrees)
{
    const Vec3 a = Normalize(axis);
    const double half = Radians(degrees) * 0.5;
    const double s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}
// Euler angles in degrees: about z first, then x, then y (heading last).
inline Quat FromEuler(double rx, double ry, double rz)
{
    return AxisAngle({0, 1, 0}, ry) * AxisAngle({1, 0, 0}, rx) * AxisAngle({0, 0, 1}, rz);
}
// The rotation whose images of the unit axes are the given orthonormal,
// right-handed columns.
Quat FromAxes(Vec3 xAxis, Vec3 yAxis, Vec3 zAxis);
// The smallest rotation turning direction a into direction b.
Quat FromTo(Vec3 a, Vec3 b);
// Spherical interpolation along the shorter way.
Quat Slerp(Quat a, Quat b, double t);
// The rotation's part about the axis (unit): q = swing * twist.
Quat TwistAbout(Quat q, Vec3 axis);
// Rotation angle of a unit quaternion, degrees in [0, 180].
inline double AngleOf(Quat q)
{
    const double w = std::fabs(q.w) > 1.0 ? 1.0 : std::fabs(q.w);
    return Degrees(2.0 * std::acos(w));
}

// A rigid transform: rotate, then translate.
struct Transform
{
    Quat m_Rotation;
    Vec3 m_Position;
};
inline Vec3 Apply(const Transform& t, Vec3 p)
{
    return Rotate(t.m_Rotation, p) + t.m_Position;
}
// parent then child: the child's transform expressed in the parent's space.
inline Transform Compose(const Transform& parent, const Transform& child)
{
    return {Normalize(parent.m_Rotation * child.m_Rotation), Apply(parent, child.m_Position)};
}
inline Transform Inverse(const Transform& t)
{
    const Quat inverse = Conjugate(t.m_Rotation);
    return {inverse, Rotate(inverse, -t.m_Position)};
}

} // namespace rig
