#pragma once

#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Maps one half of an image to its nearest palette colours.
class ReplaceColorsInImageThread : public juce::Thread
{
public:
    // The view onto the image rows and the palette stay the caller's and must
    // outlive the thread's work; the palette is not changed while it runs.
    ReplaceColorsInImageThread(SxImageRgbaBytes& imageHalf, const std::vector<uint32_t>& palette);
    ~ReplaceColorsInImageThread() override;

    void run() override;

    SxImageRgbaBytes& imageHalf;
    const std::vector<uint32_t>& palette;
};
