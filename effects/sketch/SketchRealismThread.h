#pragma once

#include "core/SxImageRgbaBytes.h"
#include "imaging/TensorSmoothing.h"
#include "layers/LayerRenderContext.h"

#include <juce_core/juce_core.h>

// One half of the sketch's "Loose" pre-pass: turns its work image into a
// painterly version of itself (bilateral smoothing mixed with the source,
// local equalisation, saturation, sharpening, and smoothing along the half's
// tensor field, which it makes first when the field is empty).
class SketchRealismThread : public juce::Thread
{
public:
    // The work image, the source part and the field stay the caller's and must
    // outlive the thread's run.
    SketchRealismThread(SxImageRgbaBytes& workImage, const SxImageRgbaBytes& sourcePart, SxTensorField* tensors,
                        const LayerRenderContext& context, float a, float b, float e, float f, float g);
    ~SketchRealismThread() override;

    void run() override;

    SxImageRgbaBytes& workImage;
    const SxImageRgbaBytes& sourcePart;
    SxTensorField* tensors;
    // Only the scale is read.
    LayerRenderContext context;
    float a, b, e, f, g;
    // Carried, never read.
    float spareFirst = 0.0f, spareSecond = 0.0f;
};
