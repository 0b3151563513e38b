#pragma once

#include "layers/LayerItem.h"

#include <cstdint>

// The layers-panel row of a layer that shows its composite mode: the plain
// row's controls and, under them, a combo box of the twelve modes (item id =
// mode + 1) and any extra items a subclass appends.
class CompositeModeLayerItem : public LayerItem
{
public:
    CompositeModeLayerItem(Layer* layer, int32_t* compositeModeTarget);
    ~CompositeModeLayerItem() override;

    int getRowHeight() const override { return 61; }
    juce::Image getRowBackground(bool selected) override;
    void buildRow() override;
    void handleRowControl(juce::Component* control) override;

    juce::ComboBox* getCompositeModeBox() const { return comboBox; }

    int32_t* compositeModeTarget;
    juce::StringArray extraItemNames;
    juce::Array<int> extraItemIds;

private:
    juce::ComboBox* comboBox = nullptr;
};
