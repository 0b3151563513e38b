/*
 * Extends the single slider of SxSlider to three that are refreshed and enabled together but edit
 * separate floats.
 */
#pragma once

#include "ui/controls/SxSlider.h"

// Three captions over three sliders side by side.
class SxLabelThreeSliders : public SxSlider
{
public:
    SxLabelThreeSliders(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                        const juce::String& secondaryText, const juce::String& thirdText);
    ~SxLabelThreeSliders() override;

    void updateFromModel() override;
    void setSliderEnabled(bool enabled) override;

    // The float is not copied, so it must stay alive as long as the slider can use it.
    void setSecondValuePointer(float* value);
    void setThirdValuePointer(float* value);
    // Registers the layer on all three sliders.
    void addLayerListener(Layer* layer);

    // Child components, deleted with the others in the destructor.
    SxSliderBase* secondSlider = nullptr;
    SxSliderBase* thirdSlider = nullptr;
    juce::Label* label = nullptr;
    juce::Label* secondaryLabel = nullptr;
    juce::Label* thirdLabel = nullptr;
};
