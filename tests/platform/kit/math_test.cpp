/*
 * Checks matrix, vector, quaternion and bounding-volume maths against values worked out by hand or
 * against a second route to the same result. A matrix usually starts as the identity, goes through
 * one or more operations and is then compared by component, and often by its flags as well.
 * Quaternion results are held against the matrix functions, so both must agree on angles in
 * degrees and on the meaning of the combine modes. The tests share only constants and the
 * comparison helpers, so they do not depend on running order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit/kit.h"

namespace
{

// An absolute tolerance: a 90 degree rotation in floats can leave a tiny non-zero value where the
// expected component is 0.
constexpr float kTolerance = 1e-5f;

void ExpectV3d(const RwV3d& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
    EXPECT_NEAR(actual.z, z, kTolerance);
}

// Compares the three axes and the position only. The flags are left out, so two matrices that are
// classified differently can still match.
void ExpectMatrixNear(const RwMatrix& a, const RwMatrix& b)
{
    ExpectV3d(a.right, b.right.x, b.right.y, b.right.z);
    ExpectV3d(a.up, b.up.x, b.up.y, b.up.z);
    ExpectV3d(a.at, b.at.x, b.at.y, b.at.z);
    ExpectV3d(a.pos, b.pos.x, b.pos.y, b.pos.z);
}

const RwV3d kXAxis = {1, 0, 0};
const RwV3d kYAxis = {0, 1, 0};
const RwV3d kZAxis = {0, 0, 1};

TEST(KitMatrixTest, LayoutIsSixteenWords)
{
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    m.pos = {7, 8, 9};
    // Each vector takes three words and is followed by one more, so right, up, at and pos start at
    // words 0, 4, 8 and 12, with the flags in word 3.
    const auto* words = reinterpret_cast<const RwUInt32*>(&m);
    float value;
    // Copying the bytes reads the float without converting the integer word to a number.
    memcpy(&value, &words[0], 4);
    EXPECT_EQ(value, 1.0f); // right.x
    // Writing pos directly does not touch the flags, so the identity bit is still set although the
    // matrix now translates.
    EXPECT_EQ(words[3], rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY);
    memcpy(&value, &words[5], 4);
    EXPECT_EQ(value, 1.0f); // up.y
    memcpy(&value, &words[10], 4);
    EXPECT_EQ(value, 1.0f); // at.z
    memcpy(&value, &words[12], 4);
    EXPECT_EQ(value, 7.0f); // pos.x
    EXPECT_EQ(rwMATRIXTYPEORTHONORMAL, 3u);
    EXPECT_EQ(rwMATRIXINTERNALIDENTITY, 0x20000u);
}

TEST(KitMatrixTest, RotationsTurnRightHanded)
{
    // Heading h faces (sin h, 0, cos h): turning +z about +y by 90 gives +x.
    struct Case
    {
        RwV3d axis;
        RwV3d in;
        RwV3d out;
    } cases[] = {
        {kYAxis, {0, 0, 1}, {1, 0, 0}}, {kYAxis, {1, 0, 0}, {0, 0, -1}},   {kXAxis, {0, 1, 0}, {0, 0, 1}},
        {kZAxis, {1, 0, 0}, {0, 1, 0}}, {{0, 2, 0}, {0, 0, 1}, {1, 0, 0}}, // the axis need not be unit length
    };
    for (const Case& c : cases)
    {
        RwMatrix m;
        RwMatrixSetIdentity(&m);
        RwMatrixRotate(&m, &c.axis, 90.0f, rwCOMBINEREPLACE);
        RwV3d out;
        RwV3dTransformVector(&out, &c.in, &m);
        ExpectV3d(out, c.out.x, c.out.y, c.out.z);
        // Compared whole, not masked: the identity bit from RwMatrixSetIdentity must be gone while
        // the orthonormal type stays.
        EXPECT_EQ(m.flags, rwMATRIXTYPEORTHONORMAL);
    }
}

TEST(KitMatrixTest, CombineModesOrderTheTransforms)
{
    // Rotate 90 about y, then translate by (1, 0, 0): post-concatenation
    // moves in the parent's axes, pre-concatenation in the rotated ones.
    RwMatrix post, pre, replace;
    for (RwMatrix* m : {&post, &pre, &replace})
    {
        RwMatrixSetIdentity(m);
        RwMatrixRotate(m, &kYAxis, 90.0f, rwCOMBINEREPLACE);
    }
    RwMatrixTranslate(&post, &kXAxis, rwCOMBINEPOSTCONCAT);
    RwMatrixTranslate(&pre, &kXAxis, rwCOMBINEPRECONCAT);
    RwMatrixTranslate(&replace, &kXAxis, rwCOMBINEREPLACE);

    ExpectV3d(post.pos, 1, 0, 0);
    ExpectV3d(post.at, 1, 0, 0);
    // The rotation turns +x onto -z, so a translation applied before it ends up at (0, 0, -1).
    ExpectV3d(pre.pos, 0, 0, -1);
    ExpectV3d(pre.at, 1, 0, 0);
    ExpectV3d(replace.pos, 1, 0, 0);
    // Replacing discards the rotation, so at is back on +z.
    ExpectV3d(replace.at, 0, 0, 1);

    // A scale before the transform acts in the object's own axes.
    RwV3d scale = {2, 3, 4};
    RwMatrixScale(&post, &scale, rwCOMBINEPRECONCAT);
    // The axes were right (0, 0, -1), up (0, 1, 0) and at (1, 0, 0), and each is stretched by its
    // own factor. The position stays put because the scale comes before the translation.
    ExpectV3d(post.right, 0, 0, -2);
    ExpectV3d(post.up, 0, 3, 0);
    ExpectV3d(post.at, 4, 0, 0);
    ExpectV3d(post.pos, 1, 0, 0);
    // Axes of length 2, 3 and 4 are not orthonormal, so the type bits must be cleared.
    EXPECT_EQ(post.flags & rwMATRIXTYPEMASK, 0u);
}

TEST(KitMatrixTest, MultiplyAppliesTheFirstThenTheSecond)
{
    RwMatrix a, b, ab;
    RwMatrixSetIdentity(&a);
    RwMatrixTranslate(&a, &kZAxis, rwCOMBINEREPLACE);
    RwMatrixSetIdentity(&b);
    RwMatrixRotate(&b, &kYAxis, 90.0f, rwCOMBINEREPLACE);
    // The order shows in the result: the origin goes to (0, 0, 1) and then to (1, 0, 0), while the
    // opposite order would leave it at (0, 0, 1).
    RwMatrixMultiply(&ab, &a, &b);
    RwV3d origin = {0, 0, 0}, out;
    RwV3dTransformPoint(&out, &origin, &ab);
    ExpectV3d(out, 1, 0, 0); // moved to +z, then turned onto +x
}

TEST(KitMatrixTest, InvertUndoesGeneralMatrices)
{
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    RwV3d axis = {1, 2, 3}, scale = {2, 0.5f, 3}, move = {4, -5, 6};
    RwMatrixRotate(&m, &axis, 37.0f, rwCOMBINEREPLACE);
    // An uneven scale after a rotation about a slanted axis leaves the axes neither unit length
    // nor perpendicular, so transposing the rotation part would not invert this matrix.
    RwMatrixScale(&m, &scale, rwCOMBINEPOSTCONCAT);
    RwMatrixTranslate(&m, &move, rwCOMBINEPOSTCONCAT);
    RwMatrix inverse, product, identity;
    ASSERT_NE(RwMatrixInvert(&inverse, &m), nullptr);
    RwMatrixMultiply(&product, &m, &inverse);
    RwMatrixSetIdentity(&identity);
    ExpectMatrixNear(product, identity);

    // With a zero axis the determinant is 0 and no inverse exists, which is reported by a null
    // return.
    RwMatrix flat = m;
    flat.at = {0, 0, 0};
    EXPECT_EQ(RwMatrixInvert(&inverse, &flat), nullptr);
}

TEST(KitMatrixTest, TransformPointsInPlace)
{
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    RwMatrixRotate(&m, &kZAxis, 90.0f, rwCOMBINEREPLACE);
    RwMatrixTranslate(&m, &kZAxis, rwCOMBINEPOSTCONCAT);
    RwV3d points[2] = {{1, 0, 0}, {0, 2, 0}};
    // Source and destination are the same array. The first point turns from (1, 0, 0) to (0, 1, 0)
    // and then moves up by 1 in z.
    RwV3dTransformPoints(points, points, 2, &m);
    ExpectV3d(points[0], 0, 1, 1);
    ExpectV3d(points[1], -2, 0, 1);
    RwV3d vectors[1] = {{1, 0, 0}};
    // Vectors are directions: they take the rotation but not the translation, so z stays 0.
    RwV3dTransformVectors(vectors, vectors, 1, &m);
    ExpectV3d(vectors[0], 0, 1, 0);
}

TEST(KitMatrixTest, OrthoNormalizeKeepsAtThenUp)
{
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    // This value must not influence the result: the expected right axis is the direction of up x
    // at, here (6, 0, 0) scaled to unit length.
    m.right = {5, 5, 5};
    // The small z part leans towards at and has to disappear, since at keeps its direction and up
    // gives way.
    m.up = {0, 2, 0.1f};
    m.at = {0, 0, 3};
    m.pos = {1, 2, 3};
    // The members were written directly, so the identity flags are stale until this call drops
    // them.
    RwMatrixUpdate(&m);
    RwMatrixOrthoNormalize(&m, &m);
    ExpectV3d(m.at, 0, 0, 1);
    ExpectV3d(m.right, 1, 0, 0);
    ExpectV3d(m.up, 0, 1, 0);
    ExpectV3d(m.pos, 1, 2, 3);
    EXPECT_EQ(m.flags, rwMATRIXTYPEORTHONORMAL);
}

TEST(KitMatrixTest, ClassificationSeparatesRotationsFromScales)
{
    RwMatrix rotation;
    RwMatrixSetIdentity(&rotation);
    RwV3d axis = {0.3f, -0.8f, 0.5f};
    RwMatrixRotate(&rotation, &axis, 123.0f, rwCOMBINEREPLACE);
    // Clears the flags, so that RwMatrixOptimize has to find the type again from the values.
    RwMatrixUpdate(&rotation);
    EXPECT_LE(_rwMatrixNormalError(&rotation), 0.01f);
    EXPECT_LE(_rwMatrixOrthogonalError(&rotation), 0.01f);
    EXPECT_GE(_rwMatrixDeterminant(&rotation), 0.99f);
    RwMatrixOptimize(&rotation, nullptr);
    EXPECT_EQ(rotation.flags, rwMATRIXTYPEORTHONORMAL);

    RwMatrix doubled;
    RwMatrixSetIdentity(&doubled);
    RwV3d two = {2, 2, 2};
    RwMatrixScale(&doubled, &two, rwCOMBINEREPLACE);
    // The determinant is 2 * 2 * 2 = 8. The axes are still perpendicular, so it is their length
    // that rules out the orthonormal type.
    EXPECT_NEAR(_rwMatrixDeterminant(&doubled), 8.0f, kTolerance);
    EXPECT_GT(_rwMatrixNormalError(&doubled), 0.01f);
    RwMatrixOptimize(&doubled, nullptr);
    EXPECT_EQ(doubled.flags & (rwMATRIXTYPEMASK | rwMATRIXINTERNALIDENTITY), 0u);

    RwMatrix mirrored;
    RwMatrixSetIdentity(&mirrored);
    mirrored.at.z = -1.0f; // unit, perpendicular, but left-handed
    RwMatrixOptimize(&mirrored, nullptr);
    // Lengths and angles are perfect here; only the determinant of -1 tells a mirror from a
    // rotation. The flags still claim an identity until they are recomputed.
    EXPECT_EQ(mirrored.flags & rwMATRIXTYPEMASK, 0u);

    RwMatrix broken;
    RwMatrixSetIdentity(&broken);
    // Comparisons with NaN are false, so a test of the form "error > tolerance" would let this
    // matrix pass as orthonormal.
    broken.right.x = NAN;
    RwMatrixOptimize(&broken, nullptr);
    EXPECT_EQ(broken.flags & rwMATRIXTYPEMASK, 0u);

    RwMatrix identity;
    RwMatrixSetIdentity(&identity);
    RwMatrixUpdate(&identity);
    // Update leaves no flags even on a true identity; Optimize then restores both the type and the
    // identity bit.
    EXPECT_EQ(identity.flags, 0u);
    RwMatrixOptimize(&identity, nullptr);
    EXPECT_EQ(identity.flags, rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY);
}

TEST(KitVectorTest, BasicOperations)
{
    RwV3d a = {1, 0, 0}, b = {0, 1, 0}, out;
    RwV3dCrossProduct(&out, &a, &b);
    ExpectV3d(out, 0, 0, 1);
    // The output is also an input. Storing x = 0 into a before z = a.x * b.y - a.y * b.x is
    // computed would give z = 0 instead of 1.
    RwV3dCrossProduct(&a, &a, &b); // aliasing
    ExpectV3d(a, 0, 0, 1);
    RwV3d v = {3, 0, 4};
    EXPECT_FLOAT_EQ(RwV3dNormalize(&out, &v), 5.0f);
    ExpectV3d(out, 0.6f, 0, 0.8f);
    RwV3d zero = {0, 0, 0};
    // A zero vector has no direction: the length returned is 0 and the output is zero rather than
    // the NaN of a division by 0.
    EXPECT_EQ(RwV3dNormalize(&out, &zero), 0.0f);
    ExpectV3d(out, 0, 0, 0);
    RwV2d p = {3, 4}, q;
    EXPECT_FLOAT_EQ(RwV2dNormalize(&q, &p), 5.0f);
    EXPECT_FLOAT_EQ(q.y, 0.8f);
}

// ---- Quaternions -------------------------------------------------------------

TEST(KitQuatTest, RotationMatchesTheMatrixRotation)
{
    RtQuat q;
    // Not unit length on purpose: both rotation functions have to normalise it themselves.
    RwV3d axis = {1, 2, -1};
    RtQuatRotate(&q, &axis, 70.0f, rwCOMBINEREPLACE);
    RwMatrix fromQuat, direct;
    RwMatrixSetIdentity(&fromQuat);
    RtQuatConvertToMatrix(&q, &fromQuat);
    RwMatrixSetIdentity(&direct);
    RwMatrixRotate(&direct, &axis, 70.0f, rwCOMBINEREPLACE);
    ExpectMatrixNear(fromQuat, direct);

    RtQuat back;
    RtQuatConvertFromMatrix(&back, &direct);
    // q and -q are the same rotation, and the conversion may return either, so only the size of
    // the dot product counts.
    EXPECT_NEAR(std::fabs(RtQuatDotProduct(&back, &q)), 1.0f, kTolerance);

    RwV3d queriedAxis;
    RwReal angle;
    RtQuatQueryRotate(&q, &queriedAxis, &angle);
    // The angle is in degrees and recovered from float components, hence the wider tolerance.
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    RwV3d unit;
    RwV3dNormalize(&unit, &axis);
    ExpectV3d(queriedAxis, unit.x, unit.y, unit.z);

    RwV3d v = {0.5f, -1, 2}, byQuat, byMatrix;
    RtQuatTransformVectors(&byQuat, &v, 1, &q);
    RwV3dTransformVector(&byMatrix, &v, &direct);
    ExpectV3d(byQuat, byMatrix.x, byMatrix.y, byMatrix.z);
}

TEST(KitQuatTest, CombineModesMatchTheMatrixOnes)
{
    // Post-concatenation turns after the current rotation; pre-concatenation
    // before it, as for matrices.
    for (RwOpCombineType combine : {rwCOMBINEPRECONCAT, rwCOMBINEPOSTCONCAT})
    {
        RtQuat q;
        RtQuatRotate(&q, &kXAxis, 90.0f, rwCOMBINEREPLACE);
        // The two modes give different results: (0, 1, 0) ends at (1, 0, 0) when the y turn comes
        // last, and at (0, 0, 1) when it comes first.
        RtQuatRotate(&q, &kYAxis, 90.0f, combine);
        RwMatrix m, expected;
        RwMatrixSetIdentity(&m);
        RtQuatConvertToMatrix(&q, &m);
        RwMatrixSetIdentity(&expected);
        RwMatrixRotate(&expected, &kXAxis, 90.0f, rwCOMBINEREPLACE);
        RwMatrixRotate(&expected, &kYAxis, 90.0f, combine);
        ExpectMatrixNear(m, expected);
    }
}

TEST(KitQuatTest, SlerpEndsAndTheLinearSwitch)
{
    RtQuat from, to, out;
    RtQuatRotate(&from, &kYAxis, 10.0f, rwCOMBINEREPLACE);
    RtQuatRotate(&to, &kYAxis, 100.0f, rwCOMBINEREPLACE);
    RtQuatSlerpCache cache;
    RtQuatSetupSlerpCache(&from, &to, &cache);
    // The keys are 90 degrees apart, so their dot product is cos 45, about 0.707, well below the
    // linear switch.
    EXPECT_FALSE(cache.nearlyZeroOm);
    RtQuatSlerp(&out, &from, &to, 0.0f, &cache);
    EXPECT_NEAR(RtQuatDotProduct(&out, &from), 1.0f, kTolerance);
    RtQuatSlerp(&out, &from, &to, 1.0f, &cache);
    EXPECT_NEAR(RtQuatDotProduct(&out, &to), 1.0f, kTolerance);
    // Without a cache the call must work out the same terms itself. Halfway between 10 and 100
    // degrees is 55.
    RtQuatSlerp(&out, &from, &to, 0.5f, nullptr);
    RtQuat middle;
    RtQuatRotate(&middle, &kYAxis, 55.0f, rwCOMBINEREPLACE);
    EXPECT_NEAR(RtQuatDotProduct(&out, &middle), 1.0f, kTolerance); // spherical: stays unit, evenly spaced

    // Keys whose dot product reaches 0.999 blend with plain linear weights
    // (the result is then not renormalised); just below, spherically.
    const float halfAngles[] = {std::acos(0.9991f), std::acos(0.9989f)};
    for (float half : halfAngles)
    {
        RtQuatInit(&from, 0, 0, 0, 1);
        // Against the identity key the dot product is just cos(half), which puts the two cases at
        // 0.9991 and 0.9989, one on each side of the switch.
        RtQuatInit(&to, 0, std::sin(half), 0, std::cos(half));
        RtQuatSetupSlerpCache(&from, &to, &cache);
        RtQuatSlerp(&out, &from, &to, 0.5f, &cache);
        bool linear = RtQuatDotProduct(&from, &to) >= 0.999f;
        EXPECT_EQ(static_cast<bool>(cache.nearlyZeroOm), linear);
        // For 0.9991 the linear blend gives a real part of 0.99955 and the spherical one about
        // 0.999775. That gap is far wider than the 1e-7 allowed, so taking the wrong branch fails.
        RwReal expectedReal = linear ? 0.5f * (1.0f + std::cos(half)) : std::cos(half * 0.5f);
        EXPECT_NEAR(out.real, expectedReal, 1e-7f) << half;
    }

    // The shorter way: a key of opposite sign is the same rotation.
    RtQuatRotate(&from, &kYAxis, 10.0f, rwCOMBINEREPLACE);
    RtQuatRotate(&to, &kYAxis, 30.0f, rwCOMBINEREPLACE);
    RtQuat negated;
    RtQuatInit(&negated, -to.imag.x, -to.imag.y, -to.imag.z, -to.real);
    // The dot product of these keys is negative. Blending them as they are would go the long way
    // round and end perpendicular to the expected 20 degree key, with a dot product near 0.
    RtQuatSlerp(&out, &from, &negated, 0.5f, nullptr);
    RtQuatRotate(&middle, &kYAxis, 20.0f, rwCOMBINEREPLACE);
    EXPECT_NEAR(RtQuatDotProduct(&out, &middle), 1.0f, kTolerance);
}

// ---- Bounding volumes --------------------------------------------------------

TEST(KitBoundsTest, BoxesGrowAroundPoints)
{
    RwBBox box;
    RwV3d start = {-10, -10, -10}, corner = {10, 10, 10}, inside = {0, 5, -9};
    // The box starts as a single point, and that point counts as inside, so the bounds are
    // inclusive.
    RwBBoxInitialize(&box, &start);
    EXPECT_TRUE(RwBBoxContainsPoint(&box, &start));
    RwBBoxAddPoint(&box, &corner);
    ExpectV3d(box.inf, -10, -10, -10);
    ExpectV3d(box.sup, 10, 10, 10);
    EXPECT_TRUE(RwBBoxContainsPoint(&box, &inside));
    // Being out of range on one axis is enough to be outside.
    RwV3d outside = {0, 10.5f, 0};
    EXPECT_FALSE(RwBBoxContainsPoint(&box, &outside));

    RwV3d points[] = {{1, 2, 3}, {-1, 0, 7}};
    // The earlier bounds are replaced, not extended: the corner (10, 10, 10) no longer counts.
    ASSERT_NE(RwBBoxCalculate(&box, points, 2), nullptr);
    ExpectV3d(box.inf, -1, 0, 3);
    ExpectV3d(box.sup, 1, 2, 7);
    // No points means no box, reported by a null return.
    EXPECT_EQ(RwBBoxCalculate(&box, points, 0), nullptr);
}

TEST(KitBoundsTest, SpheresFollowMatrices)
{
    RwV3d points[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}};
    RwSphere sphere;
    ASSERT_NE(RwSphereCalculate(&sphere, points, 3), nullptr);
    // The centre is the middle of the points' bounding box, not their average, which would put y
    // at about 0.167. The radius then reaches the farthest point, (1, 0, 0).
    ExpectV3d(sphere.center, 0, 0.25f, 0);
    EXPECT_NEAR(sphere.radius, std::sqrt(1.0f + 0.0625f), kTolerance);

    RwMatrix m;
    RwMatrixSetIdentity(&m);
    RwV3d scale = {1, 3, 1}, move = {0, 0, 5};
    RwMatrixScale(&m, &scale, rwCOMBINEREPLACE);
    RwMatrixTranslate(&m, &move, rwCOMBINEPOSTCONCAT);
    RwSphere moved;
    RwSphereTransform(&moved, &sphere, &m);
    ExpectV3d(moved.center, 0, 0.75f, 5);
    // A sphere cannot stretch unevenly, so its radius grows by the largest axis scale, 3, while
    // the centre is transformed as a point: y goes from 0.25 to 0.75 and z moves to 5.
    EXPECT_NEAR(moved.radius, sphere.radius * 3, kTolerance);
}

} // namespace
