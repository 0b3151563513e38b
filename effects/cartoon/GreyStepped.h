#pragma once

#include "effects/cartoon/Vectorize.h"
#include "ui/controls/SxLabelColorPicker.h"

// A single-colour cartoon: the band filter turns the colours grey before the
// smoothing, and the grey picture is screened with the "Toon Shade" colour.
class GreyStepped : public Vectorize
{
public:
    GreyStepped();
    ~GreyStepped() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    int getMainTabCount() const override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    // The family render, then the screen with monoColor of the output and of
    // the clean colours; both keep the alpha of the family render.
    void render(LayerRenderContext* context) override;
    void filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) override;

    // The number of smoothing passes for a colour smoothing: trunc(4 c + 2).
    static int smoothingPasses(float colorSmoothing);

    // Bytes A, R, G, B (alpha in the lowest byte).
    uint32_t monoColor = 0;
    // Saved, loaded and drawn at random; not used by the render.
    float numberShades = 0.4f;
    float threshold = 0.25f;

    juce::Component::SafePointer<SxLabelColorPicker> monoColorPicker;
};
