/*
 * Builds a caption and image-list row whose list also receives a picker caption and a colour
 * pointer, then forwards selections to the list and the alpha setting to the picker nested inside
 * it.
 */
#include "ui/lists/SxLabelImageListWithColorPickerInImageList.h"

#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelColorPicker.h"
#include "ui/lists/ImageListRowParts.h"
#include "ui/lists/SxColorPickerImageList.h"

SxLabelImageListWithColorPickerInImageList::SxLabelImageListWithColorPickerInImageList(
    const juce::String&, const juce::String& caption, const juce::String& pickerCaption, juce::uint32* colourValue,
    const juce::String& groupName, const juce::String& title, bool fullWindow, bool useCallOut,
    const juce::String& boundsExpression)
{
    sxSetBounds(*this, "0, 0, left + parent.width, top + 60");
    imagelistparts::addRowCaption(*this, caption, juce::Justification::right,
                                  "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");
    // The colour pointer goes straight into the list and the row keeps no copy, so later access to
    // the colour goes through imageList.
    imageList = new SxColorPickerImageList(pickerCaption, colourValue, fullWindow, useCallOut, boundsExpression);
    imagelistparts::setUpCollapsedList(*this, *imageList, groupName, title);
    sxSetBounds(*imageList, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

SxLabelImageListWithColorPickerInImageList::~SxLabelImageListWithColorPickerInImageList()
{
    deleteAllChildren();
}

void SxLabelImageListWithColorPickerInImageList::setAlphaEnabled(bool enabled)
{
    // Both levels may be null: the list may have no labelled picker, and that may have no inner
    // picker. In either case the request is dropped, not remembered, so it has to be made again
    // once the picker exists.
    if (auto* picker = imageList->getColorPicker())
        if (picker->picker != nullptr)
            picker->picker->setAlphaEnabled(enabled);
}

void SxLabelImageListWithColorPickerInImageList::setSelectedName(const juce::String& name)
{
    imageList->setSelectedName(name);
}

void SxLabelImageListWithColorPickerInImageList::setSelectedIndex(int index)
{
    imageList->setSelectedIndex(index);
}
