#pragma once

#include "ui/SxComponent.h"

class LayerCenterItemCallback;
class LayerItem;
class SxLabel;

// The name field in the middle of a layer row: a capsule with the layer's name
// in a label that becomes editable by a single click while the row's layer is
// selected. A click on it selects an unselected row.
class LayerCenterItem : public SxComponent, public juce::Button::Listener, public juce::Label::Listener
{
public:
    LayerCenterItem(const juce::String& name, LayerCenterItemCallback* callback);
    ~LayerCenterItem() override;

    virtual void handleControl(juce::Component* control) {}
    void buttonClicked(juce::Button* button) override { handleControl(button); }
    // Creates the background and the label.
    virtual void build();
    // Hands the committed text to the callback.
    void labelTextChanged(juce::Label* label) override;

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    // Selects the row unless it is being dragged or its layer is selected.
    void mouseUp(const juce::MouseEvent& e) override;

    SxLabel* nameLabel = nullptr;
    LayerCenterItemCallback* callback;
    juce::String name;
    LayerItem* row = nullptr;
};
