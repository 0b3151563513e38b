/*
 * Builds a 60-pixel row from a caption and one image list, both placed from the parent's right
 * edge, and forwards selection by name or index to the list, which is the one place the choice is
 * held.
 */
#include "ui/lists/SxLabelImageList.h"

#include "ui/lists/GenericImageList.h"
#include "ui/lists/ImageListRowParts.h"

SxLabelImageList::SxLabelImageList(const juce::String& name, const juce::String& caption, const juce::String& groupName,
                                   const juce::String& title, bool fullWindow, bool useCallOut,
                                   const juce::String& boundsExpression, bool showNumberBadges,
                                   bool showSelectionHighlight)
{
    sxSetBounds(*this, "0, 0, left + parent.width, top + 60");
    imagelistparts::addRowCaption(*this, caption, juce::Justification::right,
                                  "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");
    imageList = new GenericImageList(fullWindow, useCallOut, boundsExpression, false);
    imageList->setName(name);
    imagelistparts::setUpCollapsedList(*this, *imageList, groupName, title, showNumberBadges, showSelectionHighlight);
    // In a parent 400 wide the list spans 345 to 395 and the caption 180 to 330, so 15 pixels
    // separate them.
    sxSetBounds(*imageList, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

SxLabelImageList::~SxLabelImageList()
{
    deleteAllChildren();
}

void SxLabelImageList::setSelectedName(const juce::String& name)
{
    imageList->setSelectedName(name);
}

void SxLabelImageList::setSelectedIndex(int index)
{
    imageList->setSelectedIndex(index);
}
