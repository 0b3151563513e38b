#pragma once

#include "core/EllipseMask.h"

#include <juce_core/juce_core.h>

#include <vector>

// The owner of an ellipse tool: it keeps the ellipse list that the tool edits
// in place. An ellipse is selected while its tag is not 0.
class SxEllipseToolCallback
{
public:
    // The tool added, removed, moved, resized or turned an ellipse.
    virtual void ellipsesChanged() = 0;
    // The owner's list, asked at every use.
    virtual std::vector<EllipseMask>* getEllipses() = 0;
    // Held by the tool while it changes the list (never while it reports), so
    // that another thread can copy the list under it; null: no lock.
    virtual juce::CriticalSection* getEllipsesLock() { return nullptr; }

protected:
    ~SxEllipseToolCallback() = default;
};
