#pragma once

#include "core/EllipseMask.h"
#include "imaging/TensorSmoothing.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class SxImageRgbaBytes;

// What every layer of every portrait style shares on purpose: one set of
// detail ellipses, whichever style shows or saves them, and the tensor field
// of the picture being painted, which a switch between the styles keeps. One
// object for the process (get()), made on first use.
class PortraitFamily
{
public:
    static PortraitFamily& get();

    // The detail ellipses, read and changed under ellipsesLock (the ellipse
    // tool edits them in place under it).
    std::vector<EllipseMask> ellipses;
    juce::CriticalSection ellipsesLock;

    // Held by every render of the family from start to end, and over every
    // change of the tensor field or of a layer's kept pictures.
    juce::CriticalSection renderLock;

    // The tensor field of the picture being painted, with the source it was
    // computed from: another source (or size) gets a field of its own.
    // Changed and read under renderLock.
    struct TensorCache
    {
        std::unique_ptr<SxTensorField> field;
        const SxImageRgbaBytes* source = nullptr;
        int width = 0, height = 0;
        int computations = 0;
    };
    TensorCache tensor;

private:
    PortraitFamily() = default;
};
