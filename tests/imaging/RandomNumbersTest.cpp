#include "imaging/RandomNumbers.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <set>
#include <thread>
#include <vector>

TEST(RandomNumbers, SeededSequencesRepeat)
{
    seedToolkitRandom(1234);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(toolkitRandomFloat());
    seedToolkitRandom(1234);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(toolkitRandomFloat(), first[(size_t) i]);
    for (float v : first)
    {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    // The sequence is the framework generator's for that seed.
    juce::Random reference(1234);
    EXPECT_EQ(first[0], reference.nextFloat());
    // Negative seeds are sign-extended.
    seedToolkitRandom(-5);
    juce::Random negative((juce::int64) -5);
    EXPECT_EQ(toolkitRandomFloat(), negative.nextFloat());
}

TEST(RandomNumbers, PositionRandomDependsOnlyOnPosition)
{
    const float a = positionRandomFloat(17, 42);
    seedToolkitRandom(99);
    toolkitRandomFloat();
    EXPECT_EQ(positionRandomFloat(17, 42), a);
    EXPECT_NE(positionRandomFloat(18, 42), a);

    const uint32_t p = 18862u * 4660u;
    const uint32_t q = 60138u * 43981u;
    EXPECT_EQ(positionRandomSeed(0, 0), (int64_t) (p ^ q));
    EXPECT_GE(positionRandomSeed(-70000, 123456), 0);
    juce::Random reference((juce::int64) (p ^ q));
    EXPECT_EQ(positionRandomFloat(0, 0), reference.nextFloat());
}

TEST(RandomNumbers, UnseededThreadsDiffer)
{
    // A fresh thread has never been seeded: two of them draw different values.
    float a = 0, b = 0;
    std::thread([&] { a = toolkitRandomFloat(); }).join();
    std::thread([&] { b = toolkitRandomFloat(); }).join();
    EXPECT_NE(a, b);

    // Seeding on one thread does not disturb another's sequence.
    seedToolkitRandom(7);
    std::thread([] { seedToolkitRandom(8); toolkitRandomFloat(); }).join();
    juce::Random reference(7);
    EXPECT_EQ(toolkitRandomFloat(), reference.nextFloat());
}

TEST(RandomNumbers, GrainHashProperties)
{
    for (int t = 0; t < 4; ++t)
    {
        std::set<int> values(grainPermutation(t), grainPermutation(t) + 256);
        EXPECT_EQ(values.size(), 256u);
    }
    const int same = grainHash16(0, 0);
    for (int a : { 1, 77, 1000, -3, 65535 })
    {
        EXPECT_EQ(grainHash16(a, a), same);
        for (int b : { 0, 5, 300, -9 })
        {
            EXPECT_EQ(grainHash16(a, b), grainHash16(b, a));
            EXPECT_EQ(grainHash16(a + 65536, b), grainHash16(a, b));
            EXPECT_GE(grainHash16(a, b), 0);
            EXPECT_LE(grainHash16(a, b), 65535);
        }
    }
    // Low byte P2[P1[hi] ^ lo], high byte P4[P3[lo] ^ hi].
    const int v = 0x1234;
    const uint8_t* P1 = grainPermutation(0);
    const uint8_t* P2 = grainPermutation(1);
    const uint8_t* P3 = grainPermutation(2);
    const uint8_t* P4 = grainPermutation(3);
    EXPECT_EQ(grainHash16(v, 0), P4[P3[0x34] ^ 0x12] * 256 + P2[P1[0x12] ^ 0x34]);
}

TEST(RandomNumbers, NoiseOctaveTables)
{
    struct Case
    {
        float zoom, size;
        int count;
        float persistence;
        std::vector<int> steps;
        std::vector<float> frequencies;
    };
    const Case cases[] = {
        { 1, 10, 4, 0.5f, { 10, 19, 37, 72 }, { 1.0f, 1.9f, 3.7f, 7.2f } },
        { 5, 20, 7, 0.75f, { 4, 7, 13, 25, 49, 96, 189 }, { 0.2f, 0.35f, 0.65f, 1.25f, 2.45f, 4.8f, 9.45f } },
        { 1, 1, 3, 0.5f, { 2, 3, 5 }, { 1.0f, 1.5f, 2.5f } },
    };
    for (const auto& c : cases)
    {
        NoiseOctaves o;
        initNoiseOctaves(o, 42);
        setNoiseZoom(o, c.zoom);
        setNoiseSize(o, c.size);
        setNoiseOctaveCount(o, c.count);
        setNoisePersistence(o, c.persistence);
        EXPECT_EQ(o.seed, 42.0f);
        float sum = 0.0f;
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_EQ(o.octaveSteps[i], c.steps[(size_t) i]);
            EXPECT_NEAR(o.octaveFrequencies[i], c.frequencies[(size_t) i], 1e-5f);
            sum += o.octaveWeights[i];
            if (i > 0)
            {
                EXPECT_NEAR(o.octaveWeights[i] / o.octaveWeights[i - 1], c.persistence, 1e-5f);
            }
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }

    NoiseOctaves standard;
    initNoiseOctaves(standard, 1);
    EXPECT_FLOAT_EQ(standard.octaveWeights[0], 8.0f / 15.0f);
    EXPECT_FLOAT_EQ(standard.octaveWeights[3], 1.0f / 15.0f);
}
