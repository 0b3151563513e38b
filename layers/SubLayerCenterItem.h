#pragma once

#include "layers/LayerCenterItem.h"

// The name of a sub-layer row: a plain dark label that cannot be edited. A
// click selects the sub-row while its sub-layer is not selected.
class SubLayerCenterItem : public LayerCenterItem
{
public:
    SubLayerCenterItem(const juce::String& name, LayerCenterItemCallback* callback);

    void build() override;
    void mouseUp(const juce::MouseEvent& e) override;
};
