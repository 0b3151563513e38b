/*
 * Combines the inherited slider with a caption and a collapsed image list, in a compact or a
 * taller layout. A refresh runs through the list and the slider and then applies the bound name,
 * if there is one, as the list's selection. The caption and list are optional, so code that uses
 * the list checks for null, while the slider comes from the base class.
 */
#include "ui/controls/SxLabelImageListSlider.h"

#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/ImageListRowParts.h"

SxLabelImageListSlider::SxLabelImageListSlider(const juce::String& name, juce::Component* popupParent,
                                               const juce::String& labelText, const juce::String& groupName,
                                               const juce::String& title, bool fullWindow, bool useCallOut,
                                               const juce::String& boundsExpression, bool showNumberBadges,
                                               bool showSelectionHighlight, bool compact)
    : SxSlider(name, popupParent)
{
    // Leaves imageList and label null and sets no bounds here.
    if (labelText.isEmpty())
        return;
    imageList = new GenericImageList(fullWindow, useCallOut, boundsExpression, false);
    imageList->setName(name);
    imagelistparts::setUpCollapsedList(*this, *imageList, groupName, title, showNumberBadges, showSelectionHighlight);
    sxSetBounds(*this, compact ? "0, 3, left + parent.width, top + 50" : "0, 0, left + parent.width, top + 60");
    label = sliderparts::addCaption(*this, "SxLabelImageListSliderLabel", labelText);
    if (compact)
    {
        label->setBounds(0, 10, 95, 23);
        sxSetBounds(*imageList, "parent.width - 50 - 1, 0, left + 50, top + 50");
        // The third term is a right edge, not a width, as it lacks "left +". At parent width 300
        // the slider runs from 100 to 240, and the list starts at 249.
        sxSetBounds(*slider, "100, 8, parent.width - 50 - 10, top + 34");
    }
    else
    {
        label->setBounds(0, 5, 190, 23);
        sxSetBounds(*imageList, "parent.width - 50 - 1, 10, left + 50, top + 50");
        sxSetBounds(*slider, "5, 18, left + parent.width - 50 - 10, top + 34");
    }
}

SxLabelImageListSlider::~SxLabelImageListSlider()
{
    deleteAllChildren();
}

void SxLabelImageListSlider::updateFromModel()
{
    if (imageList != nullptr)
        imageList->updateFromModel();
    slider->refreshFromBoundValue();
    // Comes after the list's own refresh so that the bound name decides the final selection. The
    // string is read again at each refresh and must outlive this control.
    if (selectedNamePointer != nullptr)
        selectImageByName(*selectedNamePointer);
}

void SxLabelImageListSlider::selectImageByName(const juce::String& name)
{
    if (imageList != nullptr)
        imageList->setSelectedName(name);
}
