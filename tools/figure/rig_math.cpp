/*
 * Builds and blends unit quaternions for the rig, each function working on its arguments alone.
 * Most of the branches keep a division or a normalization away from values near zero.
 */
#include "tools/figure/rig_math.h"

namespace rig
{

Quat FromAxes(Vec3 xAxis, Vec3 yAxis, Vec3 zAxis)
{
    // The matrix has the axes as columns: m[row][column].
    const double m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
    const double m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
    const double m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
    const double trace = m00 + m11 + m22;
    Quat q;
    // The trace is 4w² - 1, so this branch has w above 0.5. The others divide by four times the
    // largest of x, y and z instead: a half turn about y has the diagonal (-1, 1, -1), giving s =
    // 4 and y = 1.
    if (trace > 0.0)
    {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quat FromTo(Vec3 a, Vec3 b)
{
    const Vec3 u = Normalize(a);
    const Vec3 v = Normalize(b);
    const double d = Dot(u, v);
    // Near a half turn both the cross product and 1 + d vanish, leaving no usable axis.
    if (d < -0.999999)
    {
        // Opposite: any axis at right angles will do.
        Vec3 axis = Cross({1, 0, 0}, u);
        // u lies along x here, so its cross product with x is zero; y serves instead.
        if (Length(axis) < 1e-6)
            axis = Cross({0, 1, 0}, u);
        return AxisAngle(axis, 180.0);
    }
    const Vec3 c = Cross(u, v);
    // (sin, 1 + cos) of the angle points the same way as (sin, cos) of its half, so normalizing
    // gives the rotation without trigonometry.
    return Normalize(Quat{c.x, c.y, c.z, 1.0 + d});
}

Quat Slerp(Quat a, Quat b, double t)
{
    double d = Dot(a, b);
    // q and -q are the same rotation; flipping one picks the shorter way.
    if (d < 0.0)
    {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa = 1.0 - t;
    double wb = t;
    // Closer than this, sin(angle) is too small to divide by, and the plain linear weights stay.
    if (d < 0.9999)
    {
        const double angle = std::acos(d);
        const double s = std::sin(angle);
        wa = std::sin((1.0 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Normalize(
        Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quat TwistAbout(Quat q, Vec3 axis)
{
    const Vec3 a = Normalize(axis);
    const double along = q.x * a.x + q.y * a.y + q.z * a.z;
    const Quat twist{a.x * along, a.y * along, a.z * along, q.w};
    // A half turn about an axis at right angles has no defined twist; identity is returned.
    if (Dot(twist, twist) < 1e-12)
        return {};
    return Normalize(twist);
}

} // namespace rig
