#pragma once

#include "effects/infrared/NIR.h"

// The near-infrared style pushed further: the photo saturated twice, the
// highlights screened twice at full strength and the contrast pass always run.
class Infrared : public NIR
{
public:
    Infrared();
    ~Infrared() override;

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void render(LayerRenderContext* context) override;
    void spareHook() override;
};
