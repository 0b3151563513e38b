#pragma once

#include <cstdint>

// The state of the framework's generator (juce::Random: s = (s x 0x5DEECE66D
// + 11) mod 2^48 per draw) `draws` numbers after state, so that a long
// sequence can be drawn in bands that each start where the one before ends.
int64_t advanceRandomState(int64_t state, uint64_t draws);
