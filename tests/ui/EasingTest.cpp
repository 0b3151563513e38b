/*
 * Checks evaluateEasing as a pure function of a curve type, a time t, a start b, a change k and a
 * duration d. One test pins both ends of all 18 curves, another the result for types outside 0 to
 * 17, and a table compares points along the way with separately computed values. The last test
 * makes sure that the back curves really leave the range between start and end.
 */
#include "ui/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Easing, EveryCurveStartsAtBAndEndsAtBPlusK)
{
    for (int type = 0; type <= 17; ++type)
    {
        SCOPED_TRACE(type);
        // With b = 20 and k = 80 the curve must end at 100: k is the distance to cover and not the
        // end value.
        EXPECT_NEAR(evaluateEasing(type, 0.0f, 20.0f, 80.0f, 300.0f), 20.0f, 1e-3f);
        EXPECT_NEAR(evaluateEasing(type, 300.0f, 20.0f, 80.0f, 300.0f), 100.0f, 1e-3f);
    }
}

TEST(Easing, UnknownTypesGiveZero)
{
    // The types just outside both ends of the range. The result is 0 and not the start value 5, so
    // a wrong type would make an animated value jump.
    EXPECT_EQ(evaluateEasing(-1, 10.0f, 5.0f, 10.0f, 100.0f), 0.0f);
    EXPECT_EQ(evaluateEasing(18, 10.0f, 5.0f, 10.0f, 100.0f), 0.0f);
}

// Values at chosen times, worked out by hand from the classic easing equations.
TEST(Easing, WorkedValues)
{
    struct Case
    {
        int type;
        float t, b, k, d, expected, tolerance;
    };
    const double pi = 3.14159265358979;
    // With b = 0 and k = 1 the expected value is the plain curve fraction. Types 5, 11, 14 and 17
    // have a row on each side of the midpoint, where their formula changes. The first row uses k =
    // 100: at half time 0.25 * (2.70158 * -0.5 + 1.70158) + 1 = 1.0876975, giving 108.76975.
    const Case cases[] = {
        { 10, 150.0f, 0.0f, 100.0f, 300.0f, 108.76975f, 1e-4f },
        { 0, 50.0f, 0.0f, 1.0f, 100.0f, (float) (1.0 - std::cos(0.5 * pi / 2.0)), 1e-6f },
        { 1, 50.0f, 0.0f, 1.0f, 100.0f, (float) std::sin(0.5 * pi / 2.0), 1e-6f },
        { 2, 25.0f, 0.0f, 1.0f, 100.0f, (float) (-0.5 * (std::cos(pi * 0.25) - 1.0)), 1e-6f },
        { 3, 30.0f, 0.0f, 1.0f, 100.0f, 0.09f, 1e-6f },
        { 4, 30.0f, 0.0f, 1.0f, 100.0f, 0.51f, 1e-6f },
        { 5, 25.0f, 0.0f, 1.0f, 100.0f, 0.125f, 1e-6f },
        { 5, 75.0f, 0.0f, 1.0f, 100.0f, 0.875f, 1e-6f },
        { 6, 60.0f, 0.0f, 1.0f, 100.0f, 0.2f, 1e-6f },
        { 7, 40.0f, 0.0f, 1.0f, 100.0f, 0.8f, 1e-6f },
        { 8, 25.0f, 0.0f, 1.0f, 100.0f, (float) (-0.5 * (std::sqrt(0.75) - 1.0)), 1e-6f },
        { 9, 50.0f, 0.0f, 1.0f, 100.0f, (float) (0.25 * (2.70158 * 0.5 - 1.70158)), 1e-6f },
        { 11, 25.0f, 0.0f, 1.0f, 100.0f, (float) (0.5 * 0.25 * (3.5949094 * 0.5 - 2.5949094)), 1e-6f },
        { 13, 50.0f, 0.0f, 1.0f, 100.0f,
          (float) (1.0 + std::pow(2.0, -5.0) * std::sin((50.0 - 7.5) * 2.0 * pi / 30.0)), 1e-5f },
        { 12, 50.0f, 0.0f, 1.0f, 100.0f,
          (float) (-std::pow(2.0, -5.0) * std::sin((-50.0 - 7.5) * 2.0 * pi / 30.0)), 1e-5f },
        { 14, 25.0f, 0.0f, 1.0f, 100.0f,
          (float) (-0.5 * std::pow(2.0, -5.0) * std::sin((-50.0 - 11.25) * 2.0 * pi / 45.0)), 1e-5f },
        { 14, 75.0f, 0.0f, 1.0f, 100.0f,
          (float) (1.0 + 0.5 * std::pow(2.0, -5.0) * std::sin((50.0 - 11.25) * 2.0 * pi / 45.0)), 1e-5f },
        { 11, 75.0f, 0.0f, 1.0f, 100.0f, (float) (0.5 * (0.25 * (3.5949094 * -0.5 + 2.5949094) + 2.0)), 1e-6f },
        { 16, 20.0f, 0.0f, 1.0f, 100.0f, 7.5625f * 0.04f, 1e-6f },
        { 16, 50.0f, 0.0f, 1.0f, 100.0f, (float) (7.5625 * std::pow(0.5 - 6.0 / 11.0, 2.0) + 0.75), 1e-5f },
        { 15, 80.0f, 0.0f, 1.0f, 100.0f, 1.0f - 7.5625f * 0.04f, 1e-6f },
        { 17, 25.0f, 0.0f, 1.0f, 100.0f, 0.5f * (1.0f - (float) (7.5625 * std::pow(0.5 - 6.0 / 11.0, 2.0) + 0.75)),
          1e-5f },
        { 17, 60.0f, 0.0f, 1.0f, 100.0f, 0.5f + 0.5f * 7.5625f * 0.04f, 1e-6f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_NEAR(evaluateEasing(c.type, c.t, c.b, c.k, c.d), c.expected, c.tolerance);
    }
}

TEST(Easing, BackCurvesOvershoot)
{
    float highest = 0.0f;
    for (int t = 0; t <= 300; t += 10)
        highest = std::max(highest, evaluateEasing(10, (float) t, 0.0f, 100.0f, 300.0f));
    // The sample at t = 150 alone reaches about 108.77.
    EXPECT_GT(highest, 100.0f);
    // Type 9 first runs backwards: at a tenth of the time it gives 100 * 0.01 * (2.70158 * 0.1 -
    // 1.70158), about -1.43.
    EXPECT_LT(evaluateEasing(9, 30.0f, 0.0f, 100.0f, 300.0f), 0.0f);
}
