#pragma once

#include "ui/SxComponent.h"

class Layer;

// One row of the layers panel for one layer. The layers panel builds the
// row's controls and reacts to them; the composite-mode row extends it.
class LayerItem : public SxComponent
{
public:
    explicit LayerItem(Layer* layer);
    ~LayerItem() override;

    // 41 pixels for a plain row.
    virtual int getRowHeight() const { return 41; }

    // Builds the row's standard controls.
    virtual void buildRow() {}

    // Reacts to one of the row's controls, told apart by component name.
    virtual void handleRowControl(juce::Component* control) {}

    // Rows of layers that render while hidden show no visibility check box.
    void setVisibilityCheckboxHidden(bool hidden) { visibilityCheckboxHidden = hidden; }
    bool isVisibilityCheckboxHidden() const { return visibilityCheckboxHidden; }

    Layer* getLayer() const { return layer; }

protected:
    Layer* layer;
    bool visibilityCheckboxHidden = false;
};
