#pragma once

#include "effects/grunge/WornGrunge.h"

// The toned photo worn away by the two grunge textures over a tinted paper,
// closed by the edge.
class GrungeWorn : public WornGrunge<Grunge, false>
{
public:
    GrungeWorn() = default;

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    void buildControls() override;
    void loadLegacyParameters(const juce::StringArray& tokens) override;
    void render(LayerRenderContext* context) override;
};
