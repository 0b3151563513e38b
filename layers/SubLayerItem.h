#pragma once

#include "layers/LayerItem.h"

// The row of one sub-layer inside its parent row's container: 26 high, with
// a background, the sub-layer's name, its group label ("BEFORE" or "AFTER")
// and a visibility toggle that shows when the parent layer is hidden.
class SubLayerItem : public LayerItem
{
public:
    explicit SubLayerItem(Layer* subLayer);

    // A press selects the sub-layer at once; nothing while dragged.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void updateFromModel() override;
    // The visibility toggle is handled here; other controls by the layer row.
    void handleRowControl(juce::Component* control) override;
    int getRowHeight() const override;
    int getTotalHeight() const override;
    void buildRow() override;

    // The same object as layer; not owned.
    Layer* subLayer;
    // The row whose container holds this row; not owned.
    LayerItem* parentRow = nullptr;
};
