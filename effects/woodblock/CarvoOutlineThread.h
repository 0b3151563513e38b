#pragma once

#include "core/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>

#include <atomic>

// Smooths one half of a woodblock outline mask along its own structure, in
// place, on a thread of its own ("CarvoOutlineThread"). The half is the
// caller's and must outlive the thread. With a cancel flag set, the pass
// stops once the flag is raised (the row engine's loops leave their bands
// out) and cancelled tells that the half is incomplete.
class CarvoOutlineThread : public juce::Thread
{
public:
    CarvoOutlineThread(SxImageAlphaByte* mask, float smoothing, float lineWidth, int mode);
    ~CarvoOutlineThread() override;

    // One anisotropic pass over the mask without the pre-pass; callable on
    // the caller's thread as well.
    void run() override;

    SxImageAlphaByte* mask = nullptr;
    float smoothing = 0.0f;
    float lineWidth = 0.0f;
    int mode = 0;
    // The render's cancel flag, or null to run whole (on the calling thread
    // the caller's own flag then holds).
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled = false;
};
