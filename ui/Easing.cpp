/*
 * Computes each curve directly from its arguments, without stored state. p is the elapsed fraction
 * of the whole duration; q measures time in half durations, so in-out curves change formula at q =
 * 1, where both halves meet at b + k / 2. The bounce-in and in-out curves are built from
 * bounceOut. The duration must not be 0, and t is expected between 0 and d: beyond d the circular
 * curves would take the root of a negative number.
 */
#include "ui/Easing.h"

#include <cmath>

namespace
{
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
// Each PlusOne constant is its partner plus 1, which makes the cubic end on target: at p = 1,
// 2.70158 - 1.70158 is 1.
constexpr float kBackPlusOne = 2.70158f;
constexpr float kBackInOut = 2.5949094f;
constexpr float kBackInOutPlusOne = 3.5949094f;

// Elastic powers of two are taken in double precision.
float powerOfTwo(float exponent)
{
    return (float) std::pow(2.0, (double) exponent);
}

float bounceOut(float t, float b, float k, float d)
{
    float x = t / d;
    // Four parabolas meet at the full change: 7.5625 * (4/11)^2 = 1 ends the first, and the others
    // dip to 0.75, 0.9375 and 0.984375.
    if (x < 0.36363637f)
        return k * (7.5625f * x * x) + b;
    if (x < 0.72727275f)
    {
        x -= 0.54545456f;
        return k * (7.5625f * x * x + 0.75f) + b;
    }
    if (x < 0.9090909f)
    {
        x -= 0.8181818f;
        return k * (7.5625f * x * x + 0.9375f) + b;
    }
    x -= 0.95454544f;
    return k * (7.5625f * x * x + 0.984375f) + b;
}

float bounceIn(float t, float b, float k, float d)
{
    // Bounce out played backwards and turned upside down; it gets 0 as its start so that b is
    // added only once.
    return b + k - bounceOut(d - t, 0.0f, k, d);
}
}

float evaluateEasing(int type, float t, float b, float k, float d)
{
    const float p = t / d;
    const float q = t / (d / 2.0f);
    switch (type)
    {
        case 0: return b + k - k * std::cos(p * kHalfPi);
        case 1: return b + k * std::sin(p * kHalfPi);
        case 2: return b - k / 2.0f * (std::cos(kPi * t / d) - 1.0f);
        case 3: return b + k * p * p;
        case 4: return b - k * p * (p - 2.0f);
        case 5:
        {
            if (q < 1.0f)
                return b + k / 2.0f * q * q;
            const float r = q - 1.0f;
            // r runs from 0 to 1 here; at q = 1.5 it is 0.5 and the result is b + 0.875 k.
            return b - k / 2.0f * (r * (r - 2.0f) - 1.0f);
        }
        case 6: return b - k * (std::sqrt(1.0f - p * p) - 1.0f);
        case 7:
        {
            const float r = p - 1.0f;
            return b + k * std::sqrt(1.0f - r * r);
        }
        case 8:
        {
            if (q < 1.0f)
                return b - k / 2.0f * (std::sqrt(1.0f - q * q) - 1.0f);
            const float r = q - 2.0f;
            return b + k / 2.0f * (std::sqrt(1.0f - r * r) + 1.0f);
        }
        // The back curves leave the range between start and target: at p = 0.5 this one is about
        // 0.088 k on the far side of b.
        case 9: return b + k * p * p * (kBackPlusOne * p - kBack);
        case 10:
        {
            const float r = p - 1.0f;
            return b + k * (r * r * (kBackPlusOne * r + kBack) + 1.0f);
        }
        case 11:
        {
            if (q < 1.0f)
                return b + k / 2.0f * q * q * (kBackInOutPlusOne * q - kBackInOut);
            const float r = q - 2.0f;
            return b + k / 2.0f * (r * r * (kBackInOutPlusOne * r + kBackInOut) + 2.0f);
        }
        case 12:
        {
            // The formula alone would start about 0.0005 k away from b, as 2^-10 times a wave of
            // 0.5.
            if (t == 0.0f)
                return b;
            if (p == 1.0f)
                return b + k;
            const float period = 0.3f * d;
            const float u = p - 1.0f;
            return b - k * powerOfTwo(10.0f * u) * std::sin((u * d - period / 4.0f) * kTwoPi / period);
        }
        case 13:
        {
            if (t == 0.0f)
                return b;
            // Here it is the end that the formula would miss, by the same 0.0005 k.
            if (p == 1.0f)
                return b + k;
            const float period = 0.3f * d;
            return b + k + k * powerOfTwo(-10.0f * p) * std::sin((p * d - period / 4.0f) * kTwoPi / period);
        }
        case 14:
        {
            if (t == 0.0f)
                return b;
            if (q == 2.0f)
                return b + k;
            const float period = 0.45000002f * d;
            const float u = q - 1.0f;
            // The quarter-period shift makes the wave -1 at q = 1, so both halves give b + k / 2
            // there.
            const float wave = std::sin((u * d - period / 4.0f) * kTwoPi / period);
            if (q < 1.0f)
                return b - k / 2.0f * powerOfTwo(10.0f * u) * wave;
            return b + k + k / 2.0f * powerOfTwo(-10.0f * u) * wave;
        }
        case 15: return bounceIn(t, b, k, d);
        case 16: return bounceOut(t, b, k, d);
        case 17:
        {
            // Each half plays a whole bounce at double speed and half size: t = 0.75 d takes
            // bounceOut at its midpoint, 0.765625 k, and gives about b + 0.883 k.
            if (t < d / 2.0f)
                return b + 0.5f * bounceIn(t * 2.0f, 0.0f, k, d);
            return b + k / 2.0f + 0.5f * bounceOut(t * 2.0f - d, 0.0f, k, d);
        }
        default: return 0.0f;
    }
}
