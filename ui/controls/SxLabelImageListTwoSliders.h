#pragma once

#include "ui/controls/SxSlider.h"
#include "ui/lists/GenericImageList.h"

// A caption, a second caption, two sliders side by side and a small collapsed
// image list at the right end.
class SxLabelImageListTwoSliders : public SxSlider
{
public:
    // With an empty labelText the composite holds only the first slider.
    SxLabelImageListTwoSliders(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                               const juce::String& secondaryText, const juce::String& groupName,
                               const juce::String& title, bool fullWindow);
    ~SxLabelImageListTwoSliders() override;

    // Both sliders, without reporting; the list is left alone.
    void updateFromModel() override;
    void setSliderEnabled(bool enabled) override;
    virtual void selectImageByName(const juce::String& name);

    void setSecondValuePointer(float* value);
    // Registers the layer on both sliders.
    void addLayerListener(Layer* layer);

    GenericImageList* imageList = nullptr;
    SxSliderBase* secondSlider = nullptr;
};
