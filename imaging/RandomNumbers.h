#pragma once

#include "core/RandomSteps.h"

#include <cstdint>

// Next value in [0, 1) of the framework's shared generator; differs on every run.
float randomFloat();

// The toolkit generator: repeatable for a seed, or for a position. Each thread
// has its own generator and seeded flag, so sequences drawn on one thread are
// never disturbed by another.
void seedToolkitRandom(int seed);
float toolkitRandomFloat();
float positionRandomFloat(int x, int y);

// The calling thread's toolkit generator as a state (seeding it at random
// first when it never was), and back, so that a long sequence can be drawn in
// bands: advanceRandomState gives the state `draws` numbers later, and
// randomFloatAt draws one number from a state, moving it on
// (advanceRandomState is in core/RandomSteps.h).
int64_t toolkitRandomState();
void setToolkitRandomState(int64_t state);
float randomFloatAt(int64_t& state);

// 64-bit seed that positionRandomFloat gives the generator for (x, y).
int64_t positionRandomSeed(int x, int y);

// 16-bit hash of two integers through four fixed byte permutations.
int grainHash16(int a, int b);

// Octave set that drives the film-grain noise.
struct NoiseOctaves
{
    float seed = 0.0f;
    float persistence = 0.5f;
    float size = 10.0f;
    float zoom = 1.0f;
    int octaveSteps[8] = {};
    float octaveWeights[8] = {};
    float octaveFrequencies[8] = {};
    int octaveCount = 0;
};

void initNoiseOctaves(NoiseOctaves& octaves, int seed);
void setNoiseOctaveCount(NoiseOctaves& octaves, int count);
void setNoiseSize(NoiseOctaves& octaves, float size);
void setNoisePersistence(NoiseOctaves& octaves, float persistence);
void setNoiseZoom(NoiseOctaves& octaves, float zoom);

// The four permutation tables (for tests): index 0..3, each 256 entries.
const uint8_t* grainPermutation(int index);
