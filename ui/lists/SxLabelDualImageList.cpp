/*
 * Lays out one 60-pixel row with two pairs of caption and image list, and passes a selected name
 * on to either list without keeping a copy of it here.
 */
#include "ui/lists/SxLabelDualImageList.h"

#include "ui/SxLabel.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/ImageListRowParts.h"

SxLabelDualImageList::SxLabelDualImageList(const juce::String& name, const juce::String& firstCaption,
                                           const juce::String& firstGroup, const juce::String& firstTitle,
                                           const juce::String& secondCaption, const juce::String& secondGroup,
                                           const juce::String& secondTitle, bool fullWindow, bool useCallOut,
                                           const juce::String& boundsExpression)
{
    setName(name);
    sxSetBounds(*this, "0, 0, left + parent.width, top + 60");
    // The caption pointer is kept so its text can be measured: the first list is placed from that
    // width, so this caption has to exist before the list gets its bounds.
    auto* first = imagelistparts::addRowCaption(*this, firstCaption, juce::Justification::left,
                                                "2, (parent.height / 2) - 5, left + 190, top + 23");
    imageList = new GenericImageList(fullWindow, useCallOut, boundsExpression, false);
    imageList->setName(name);
    imagelistparts::setUpCollapsedList(*this, *imageList, firstGroup, firstTitle);
    // A caption text 100 pixels wide gives a left edge of 100 + 20 = 120, and "left + 50" makes
    // the list 50 pixels wide.
    sxSetBounds(*imageList, juce::String::formatted("%d + 20, 10, left + 50, top + 50", first->getTextWidth()));

    imagelistparts::addRowCaption(*this, secondCaption, juce::Justification::right,
                                  "parent.width - 50 - 80, (parent.height / 2) - 5, left + 68, top + 23");
    secondImageList = new GenericImageList(fullWindow, useCallOut, boundsExpression, false);
    secondImageList->setName(name);
    imagelistparts::setUpCollapsedList(*this, *secondImageList, secondGroup, secondTitle);
    // In a parent 400 wide this list spans 349 to 399 and its caption 270 to 338, which leaves 11
    // pixels between them.
    sxSetBounds(*secondImageList, "parent.width - 50 - 1, 10, left + 50, top + 50");
}

SxLabelDualImageList::~SxLabelDualImageList()
{
    // The list members are raw pointers, so freeing the row's children is left to this call.
    deleteAllChildren();
}

void SxLabelDualImageList::setFirstSelectedName(const juce::String& name)
{
    imageList->setSelectedName(name);
}

void SxLabelDualImageList::setSecondSelectedName(const juce::String& name)
{
    secondImageList->setSelectedName(name);
}
