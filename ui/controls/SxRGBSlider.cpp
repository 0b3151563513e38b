/*
 * Adds two sliders to the one made by the base class and lays the three out from left to right as
 * red, green and blue. The member order differs: the base slider is red, secondSlider is blue and
 * thirdSlider is green, so callers must bind the value pointers in that order. Sliders and
 * captions are placed by expressions that refer to their neighbours by component ID.
 */
#include "ui/controls/SxRGBSlider.h"

#include "ui/SxMainComponentServices.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"

namespace
{
juce::Label* addColourCaption(juce::Component& parent, const juce::String& name, const juce::String& text,
                              bool compact)
{
    auto* caption = sliderparts::addCaption(parent, name, text);
    caption->setJustificationType(juce::Justification::centred);
    if (compact)
        caption->setSize(23, 23);
    return caption;
}
}

SxRGBSlider::SxRGBSlider(const juce::String& name, juce::Component* popupParent, const juce::String&, bool compact)
    : SxSlider(name, popupParent)
{
    auto* main = SxMainComponentServices::get().getMainComponent();
    // Replaces the bubble parent chosen by the base constructor, so popupParent has no lasting
    // effect here. The bubble shows while dragging, not on hover.
    slider->setPopupDisplayEnabled(true, false, main);
    thirdSlider = sliderparts::addExtraSlider(*this, name + "Green", main);
    secondSlider = sliderparts::addExtraSlider(*this, name + "Blue", main);

    slider->setTooltip("Red Filter Strength.");
    thirdSlider->setTooltip("Green Filter Strength.");
    secondSlider->setTooltip("Blue Filter Strength.");
    // The layout expressions below find the sliders by these IDs, so a changed ID must be changed
    // in the strings too.
    slider->setComponentID("SxRGBSliderRedSlider");
    thirdSlider->setComponentID("SxRGBSliderGreenSlider");
    secondSlider->setComponentID("SxRGBSliderBlueSlider");

    auto* red = addColourCaption(*this, "SxRGBSliderRedLabel", compact ? "R" : "Red", compact);
    auto* green = addColourCaption(*this, "SxRGBSliderGreenLabel", compact ? "G" : "Green", compact);
    auto* blue = addColourCaption(*this, "SxRGBSliderBlueLabel", compact ? "B" : "Blue", compact);

    if (compact)
    {
        green->setTopLeftPosition(getWidth() / 3, 0);
        // For a width of 300 each slider is 100 - 25 = 75 wide: red 15 to 90, green 120 to 195,
        // blue 225 to 300. Each caption starts 15 pixels left of its slider, in the gap.
        sxSetBounds(*slider, "15, 0, left + (parent.width / 3 - 25), top + 34");
        sxSetBounds(*thirdSlider, "SxRGBSliderRedSlider.right + 30, 0, left + (parent.width / 3) - 25, top +\t34");
        sxSetBounds(*secondSlider, "SxRGBSliderGreenSlider.right + 30, 0, left + (parent.width / 3) - 25, top + 34");
        sxSetBounds(*red, "SxRGBSliderRedSlider.left - 15, 5, left + 20, top + 23");
        sxSetBounds(*green, "SxRGBSliderGreenSlider.left - 15, 5, left + 20, top + 23");
        sxSetBounds(*blue, "SxRGBSliderBlueSlider.left - 15, 5, left + 20, top + 23");
    }
    else
    {
        // For a width of 300 red runs from 5 to 105, green from 105 to 200 and blue from 200 to
        // 300.
        sxSetBounds(*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");
        sxSetBounds(*secondSlider, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
        sxSetBounds(*thirdSlider,
                    "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
        // Centres a caption 190 wide over its slider: with red at 5 and 100 wide, 50 + 5 - 95 =
        // -40, so the middle of both is at 55.
        sxSetBounds(*red, "(SxRGBSliderRedSlider.width / 2) + SxRGBSliderRedSlider.left - 95, 0, left + 190, top + 23");
        sxSetBounds(*green,
                    "(SxRGBSliderGreenSlider.width / 2) + SxRGBSliderGreenSlider.left - 95, 0, left + 190, top + 23");
        sxSetBounds(*blue,
                    "(SxRGBSliderBlueSlider.width / 2) + SxRGBSliderBlueSlider.left - 95, 0, left + 190, top + 23");
    }
}

SxRGBSlider::~SxRGBSlider()
{
    // This also deletes the base class's slider; the base destructor then finds no children left.
    deleteAllChildren();
}

void SxRGBSlider::updateFromModel()
{
    sliderparts::refreshAll({ slider, secondSlider, thirdSlider });
}

// Binds blue, the slider on the right.
void SxRGBSlider::setSecondValuePointer(float* value)
{
    secondSlider->valuePointer = value;
}

// Binds green, the slider in the middle.
void SxRGBSlider::setThirdValuePointer(float* value)
{
    thirdSlider->valuePointer = value;
}

void SxRGBSlider::addLayerListener(Layer* layer)
{
    sliderparts::addLayerListener({ slider, secondSlider, thirdSlider }, layer);
}
