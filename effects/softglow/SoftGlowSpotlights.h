#pragma once

#include "core/EllipseMask.h"

#include <juce_core/juce_core.h>

#include <vector>

// The spotlight ellipses that every object of every soft-glow look shares
// (switching looks keeps them), and whether the ellipse tool was current when
// a tool strip was last taken down. One exists for the family (family()).
//
// The list belongs to the thread that made the family (the message thread):
// the ellipse tool edits it in place, loads and resets replace it, and
// publish() copies it under the lock. A render on another thread reads the
// copy published last (forRender()); a render on the owning thread reads the
// list as it is.
class SoftGlowSpotlights
{
public:
    static SoftGlowSpotlights& family();

    std::vector<EllipseMask>& edited() { return list; }
    void publish();
    std::vector<EllipseMask> forRender() const;

    bool ellipseToolWasActive = true;

private:
    SoftGlowSpotlights();

    std::vector<EllipseMask> list, published;
    const juce::Thread::ThreadID owner;
    mutable juce::SpinLock lock;
};
