#pragma once

#include "effects/grunge/PopArtGrunge.h"
#include "effects/grunge/WornGrunge.h"

// The pop colouring worn away by the two grunge textures over a tinted paper,
// closed by the edge.
class GrungeWornPop : public WornGrunge<PopArtGrunge, true>
{
public:
    GrungeWornPop() = default;

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    void buildControls() override;
    void loadLegacyParameters(const juce::StringArray& tokens) override;
    void render(LayerRenderContext* context) override;
};
