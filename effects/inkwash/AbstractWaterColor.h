#pragma once

#include "effects/inkwash/StylizedWatercolor.h"

// The ink-wash style whose brush marks are a stencil filled with the photo's
// own colours, boosted by "Paint Vibrancy", instead of the atlas colours.
class AbstractWaterColor : public StylizedWatercolor
{
public:
    AbstractWaterColor();

    Layer* newInstance() override;
    void resetParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void render(LayerRenderContext* context) override;
    void reservedHook2() override;

private:
    // The photo with its vibrancy boost, kept for previews with the photo it
    // was made from (render thread).
    SxRef<SxImageRgbaBytes> boostedFrom, boosted;
    float boostedBy = 0.0f;
    // The paint layer after the photo was let through the marks' stencil,
    // kept while the marks and the boosted photo are the ones kept.
    SxRef<SxImageRgbaBytes> stencilled;
};
