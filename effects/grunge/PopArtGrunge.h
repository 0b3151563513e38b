#pragma once

#include "effects/grunge/Grunge.h"
#include "effects/grunge/GrungeOperations.h"

class SxTwoColorChipSelectionSlider;

// Pop grunge: the photo reduced to a few flat colours, its shadows pushed to
// black and recoloured with a dark and a light colour, under the grunge
// textures and the edge.
class PopArtGrunge : public Grunge, public PopGrungeSettings
{
public:
    PopArtGrunge();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& tokens) override;
    void render(LayerRenderContext* context) override;

    void spareHook() override;

    // Reset, save and load of "posterizeColors" and the light colour; the
    // colour detail is stored as its complement beside them.
    static const stylesettings::Table<PopGrungeSettings>& popTable();

    SxTwoColorChipSelectionSlider* twoColorSlider = nullptr;

protected:
    // Palette reduction of the output (sampled from the document's source
    // image), then the median of the colour detail.
    void reduceColours(SxImageRgbaBytes& out, float scale);
    void addColourRow(SxMainTabComponent* page);
    void addTotalColoursRow(SxMainTabComponent* page);
    // The settings of the running render.
    const PopGrungeSettings& renderedPop() const { return popSnapshot.rendering(); }

private:
    stylesettings::Snapshot<PopGrungeSettings> popSnapshot;
};
