#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxControlChangedCallback;
class SxImageRgbaBytes;

// What the main component asks of the crop panel: it shows the unedited image
// with a crop frame and an aspect choice, and reports its apply button to its
// owner's SxControlChangedCallback after the click. The crop panel registers
// its factory at start-up; until then there is no crop panel.
class CropControllerInterface
{
public:
    virtual ~CropControllerInterface() = default;

    // The panel as a component (placed by the owner, shown in a call-out).
    virtual juce::Component* getComponent() = 0;
    virtual juce::Button* getApplyButton() = 0;
    virtual void buildUI() = 0;
    // Selects an aspect choice and sets the crop rectangle {left, top, right,
    // bottom} in fractions 0..1 of the image.
    virtual void selectAspect(const float* rect, int aspectIndex) = 0;
    // The current crop rectangle in fractions and the selected aspect choice.
    virtual void getCropRect(float* rect, int& aspectIndex) = 0;

    // A new panel over the image (not owned), reporting to owner; the caller
    // owns the panel.
    using Factory = CropControllerInterface* (*) (SxImageRgbaBytes* image, SxControlChangedCallback* owner);
    static void setFactory(Factory newFactory) { factory = newFactory; }
    static CropControllerInterface* create(SxImageRgbaBytes* image, SxControlChangedCallback* owner)
    {
        return factory != nullptr ? factory(image, owner) : nullptr;
    }

private:
    static inline Factory factory = nullptr;
};
