#pragma once

#include "ui/SxComponent.h"

class Layer;

// One row of the layers panel for one layer. The layers panel builds the
// row's controls and reacts to them; the composite-mode row extends it.
class LayerItem : public SxComponent, public juce::ComboBox::Listener
{
public:
    explicit LayerItem(Layer* layer);
    ~LayerItem() override;

    // 41 pixels for a plain row.
    virtual int getRowHeight() const { return 41; }

    // Builds the row's standard controls.
    virtual void buildRow();

    // The background picture for the selected or unselected state; the plain
    // row's pictures belong to the layers panel.
    virtual juce::Image getRowBackground(bool selected) { return {}; }

    // Reacts to one of the row's controls, told apart by component name.
    virtual void handleRowControl(juce::Component* control) {}

    // Combo boxes of the row report through handleRowControl.
    void comboBoxChanged(juce::ComboBox* box) override { handleRowControl(box); }

    // Rows of layers that render while hidden show no visibility check box.
    void setVisibilityCheckboxHidden(bool hidden) { visibilityCheckboxHidden = hidden; }
    bool isVisibilityCheckboxHidden() const { return visibilityCheckboxHidden; }

    Layer* getLayer() const { return layer; }

protected:
    Layer* layer;
    bool visibilityCheckboxHidden = false;
};
