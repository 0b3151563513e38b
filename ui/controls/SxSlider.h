#pragma once

#include "ui/SxComponent.h"
#include "ui/controls/SxSliderBase.h"

class Layer;
class SxSliderBase;

// The bound slider control: an inner SxSliderBase over 0 to 1 in steps of 0.01,
// without text box or mouse wheel, with a value bubble while dragging, that
// writes its bound float and reports only when the mouse is released. Base of
// the labelled slider composites.
class SxSlider : public SxComponent, public juce::Slider::Listener
{
public:
    // A null popupParent shows the value bubble inside the main component.
    SxSlider(const juce::String& name, juce::Component* popupParent);
    ~SxSlider() override;

    void updateFromModel() override;
    virtual void addSliderListener(juce::Slider::Listener* listener);
    virtual void setSliderEnabled(bool enabled);
    void sliderValueChanged(juce::Slider*) override {}

    // Registers the layer's slider-listener side on the inner slider.
    void addLayerListener(Layer* layer);
    // Binds the inner slider; shows nothing until the next updateFromModel.
    void setValuePointer(float* value);

    SxSliderBase* slider = nullptr;
};
