#pragma once

#include <algorithm>
#include <cstdint>

// Small deterministic generator (xorshift64*) of the resource generators,
// independent of the framework: the same seed always gives the same numbers.
class Dice
{
public:
    explicit Dice(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
    {
        if (state == 0)
            state = 1;
    }

    // 0 .. 1.
    float next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return (float) ((state * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f;
    }

    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

    // 0 .. n - 1.
    int below(int n) { return std::min(n - 1, (int) (next() * (float) n)); }

private:
    uint64_t state;
};
