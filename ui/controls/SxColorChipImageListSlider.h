#pragma once

#include "ui/SxColorPickerCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxSlider.h"
#include "ui/lists/GenericImageList.h"

// A caption, a strength slider, a colour swatch bound to a packed colour and
// a small collapsed image list in one row. A swatch change is stored, then
// reported with the swatch as the control.
class SxColorChipImageListSlider : public SxSlider, public SxColorPickerCallback
{
public:
    SxColorChipImageListSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                               juce::uint32* colourPointer, const juce::String& groupName, const juce::String& title,
                               bool fullWindow);
    ~SxColorChipImageListSlider() override;

    // The slider without reporting, then the swatch from the bound colour.
    void updateFromModel() override;
    virtual void selectImageByName(const juce::String& name);
    void colorPickerChanged(juce::Component* picker, juce::uint32 packed) override;

    GenericImageList* imageList = nullptr;
    SxColorPicker* colourPicker = nullptr;
    SxControlChangedCallback* controlCallback = nullptr;
    juce::uint32* colourPointer;
};
