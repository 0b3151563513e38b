#pragma once

#include "ui/SxColorComponent.h"
#include "ui/SxControlChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class LayerSelectionListener;

// The layers panel of the layer-stack mode: it handles its buttons and rows
// in controlChanged and tells its selection listeners, in the order they were
// added, which layer is selected.
class LayerController : public SxColorComponent, public juce::Button::Listener, public SxControlChangedCallback
{
public:
    LayerController();
    ~LayerController() override;

    // The handler of the panel's controls and buttons.
    void controlChanged(juce::Component* control) override;
    // Button clicks go to controlChanged with the same button.
    void buttonClicked(juce::Button* button) override;
    // Holds a listener once, last in the order (an earlier entry is removed).
    virtual void addSelectionListener(LayerSelectionListener* listener);
    // Removes the listener's entry; the others keep their order.
    virtual void removeSelectionListener(LayerSelectionListener* listener);

    // Calls every selection listener, first added first.
    void notifySelectionListeners(Layer* layer);

    juce::Array<LayerSelectionListener*> selectionListeners;
};
