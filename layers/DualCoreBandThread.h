#pragma once

#include <juce_core/juce_core.h>

class DualCoreEffect;
class SxImageRgbaBytes;
struct LayerRenderContext;

// Runs one band filter of a two-thread layer on its own named thread. Nothing
// it holds is owned.
class DualCoreBandThread : public juce::Thread
{
public:
    using BandRenderer = void (DualCoreEffect::*)(LayerRenderContext*, SxImageRgbaBytes*, SxImageRgbaBytes*);

    DualCoreBandThread(const juce::String& name, DualCoreEffect* layer, BandRenderer renderer, SxImageRgbaBytes* bandCopy,
                       SxImageRgbaBytes* bandView, LayerRenderContext* context);

    void run() override;

    DualCoreEffect* layer;
    BandRenderer renderer;
    SxImageRgbaBytes* bandCopy;
    SxImageRgbaBytes* bandView;
    LayerRenderContext* context;
};
