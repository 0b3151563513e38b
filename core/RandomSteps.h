#pragma once

#include <cstdint>

// The state of the framework's generator (juce::Random: s = (s x 0x5DEECE66D
// + 11) mod 2^48 per draw) `draws` numbers after state, so that a long
// sequence can be drawn in bands that each start where the one before ends.
int64_t advanceRandomState(int64_t state, uint64_t draws);

// The framework's shared generator (juce::Random::getSystemRandom) is drawn on
// the message thread, on render threads and by the preset installer; every use
// goes through these, under one lock.
// reserveSharedRandomDraws: the state the first of `draws` numbers is drawn
// from (juce::Random(state)), moving the shared generator past the last.
int64_t reserveSharedRandomDraws(uint64_t draws);
void setSharedRandomState(int64_t state);
