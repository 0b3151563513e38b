#pragma once

#include "core/EllipseMask.h"

#include <juce_core/juce_core.h>

#include <vector>

// The spotlights that every layer of the black-and-white family shares (a
// layer that renders a preset thumbnail works on a list of its own), and
// whether the spotlight tool was on when the controls were last released.
// One exists for the family (family()). Every list of the family changes and
// is copied under `lock`; the spotlight tool edits `shared` under it.
class BlackWhiteSpotlights
{
public:
    static BlackWhiteSpotlights& family();

    std::vector<EllipseMask> shared;
    juce::CriticalSection lock;
    bool toolWasActive = true;

private:
    BlackWhiteSpotlights() = default;
};
