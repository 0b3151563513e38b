/*
 * Supplies random floats, a 16-bit hash and the octave tables for grain noise. Seeding, restoring
 * a state and drawing by position all write to the calling thread's one generator, while
 * randomFloatAt and positionRandomSeed work on the caller's values alone and leave it untouched.
 * The noise setters change one field and then recompute the octaves from all of them.
 */
#include "imaging/RandomNumbers.h"

#include <juce_core/juce_core.h>

#include <array>

namespace
{
struct ToolkitGenerator
{
    // The 0 stands only until a seed arrives: seededGenerator replaces it before a draw while
    // seeded is false.
    juce::Random random { 0 };
    bool seeded = false;
};

ToolkitGenerator& toolkitGenerator()
{
    thread_local ToolkitGenerator generator;
    return generator;
}

using Permutation = std::array<uint8_t, 256>;

// Fixed Fisher-Yates shuffles driven by a 32-bit xorshift with constant seeds,
// so the tables are the same in every build and every run.
constexpr Permutation makePermutation(uint32_t state)
{
    Permutation p {};
    for (int i = 0; i < 256; ++i)
        p[(size_t) i] = (uint8_t) i;
    for (int i = 255; i > 0; --i)
    {
        // The state must start non-zero: these shifts map 0 to 0, and each swap would then pick
        // index 0.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // j may equal i, which leaves the entry in place. Swaps alone keep each of the 256 values
        // present exactly once.
        const int j = (int) (state % (uint32_t) (i + 1));
        const uint8_t t = p[(size_t) i];
        p[(size_t) i] = p[(size_t) j];
        p[(size_t) j] = t;
    }
    return p;
}

constexpr Permutation P1 = makePermutation(0x9E3779B9u);
constexpr Permutation P2 = makePermutation(0x85EBCA6Bu);
constexpr Permutation P3 = makePermutation(0xC2B2AE35u);
constexpr Permutation P4 = makePermutation(0x27D4EB2Fu);

void rebuildOctaves(NoiseOctaves& o)
{
    // Size 10 and zoom 1 give steps 10, 19, 37 and 72. A ratio of 1.5 is raised to step 2 with
    // correction 0.75, so the first frequency is still 1.5 / size.
    const float ratio = o.size / o.zoom;
    int step = (int) ratio;
    if (step < 3)
        step = 2;
    const float correction = (float) step > ratio ? ratio / (float) step : 1.0f;

    float weight = 1.0f;
    float sum = 0.0f;
    for (int i = 0; i < o.octaveCount; ++i)
    {
        o.octaveSteps[i] = step;
        o.octaveWeights[i] = weight;
        o.octaveFrequencies[i] = (float) step / o.size * correction;
        sum += weight;
        const int grown = (int) ((float) step * 1.97f);
        step = step + 1 > grown ? step + 1 : grown;
        weight = weight * o.persistence;
    }
    // Makes the weights add up to 1: four octaves at persistence 0.5 sum to 1.875, so the first
    // becomes about 0.533.
    for (int i = 0; i < o.octaveCount; ++i)
        o.octaveWeights[i] = o.octaveWeights[i] / sum;
}
}

float randomFloat()
{
    juce::Random draw(reserveSharedRandomDraws(1));
    return draw.nextFloat();
}

void seedToolkitRandom(int seed)
{
    auto& g = toolkitGenerator();
    g.random.setSeed((juce::int64) seed);
    g.seeded = true;
}

namespace
{
// The calling thread's generator, seeded at random when it never was.
juce::Random& seededGenerator()
{
    auto& g = toolkitGenerator();
    if (!g.seeded)
    {
        g.random.setSeedRandomly();
        g.seeded = true;
    }
    return g.random;
}
}

float toolkitRandomFloat()
{
    return seededGenerator().nextFloat();
}

int64_t toolkitRandomState()
{
    return seededGenerator().getSeed();
}

void setToolkitRandomState(int64_t state)
{
    auto& g = toolkitGenerator();
    g.random.setSeed((juce::int64) state);
    // Without the flag the next toolkitRandomFloat would replace this state with a random seed.
    g.seeded = true;
}

float randomFloatAt(int64_t& state)
{
    juce::Random random((juce::int64) state);
    const float value = random.nextFloat();
    state = random.getSeed();
    return value;
}

int64_t positionRandomSeed(int x, int y)
{
    // Unsigned arithmetic wraps for negative or large coordinates, and the zero-extended result is
    // a seed from 0 to 2^32 - 1.
    const uint32_t p = ((uint32_t) x + 18862u) * ((uint32_t) x + 4660u);
    const uint32_t q = ((uint32_t) y + 60138u) * ((uint32_t) y + 43981u);
    return (int64_t) (uint64_t) (p ^ q);
}

float positionRandomFloat(int x, int y)
{
    auto& g = toolkitGenerator();
    g.random.setSeed(positionRandomSeed(x, y));
    return g.random.nextFloat();
}

int grainHash16(int a, int b)
{
    // Only the low 16 bits of the XOR count, so the order of a and b does not matter and (3, 5)
    // hashes like (6, 0).
    const uint32_t v = (uint32_t) a ^ (uint32_t) b;
    const uint32_t lo = v & 0xFFu;
    const uint32_t hi = (v >> 8) & 0xFFu;
    const uint32_t low = P2[P1[hi] ^ lo];
    const uint32_t high = P4[P3[lo] ^ hi];
    return (int) (high * 256u + low);
}

const uint8_t* grainPermutation(int index)
{
    switch (index)
    {
        case 0: return P1.data();
        case 1: return P2.data();
        case 2: return P3.data();
        default: return P4.data();
    }
}

void initNoiseOctaves(NoiseOctaves& octaves, int seed)
{
    octaves.seed = (float) seed;
    octaves.persistence = 0.5f;
    octaves.size = 10.0f;
    octaves.zoom = 1.0f;
    octaves.octaveCount = 4;
    rebuildOctaves(octaves);
}

void setNoiseOctaveCount(NoiseOctaves& octaves, int count)
{
    // The count must not exceed 8, the length of the octave arrays.
    octaves.octaveCount = count;
    rebuildOctaves(octaves);
}

void setNoiseSize(NoiseOctaves& octaves, float size)
{
    octaves.size = size;
    rebuildOctaves(octaves);
}

void setNoisePersistence(NoiseOctaves& octaves, float persistence)
{
    octaves.persistence = persistence;
    rebuildOctaves(octaves);
}

void setNoiseZoom(NoiseOctaves& octaves, float zoom)
{
    octaves.zoom = zoom;
    rebuildOctaves(octaves);
}
