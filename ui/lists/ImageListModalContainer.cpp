/*
 * Leaves closing to the list: both entry points end in its dismissChooser, so the list must
 * outlive this panel.
 */
#include "ui/lists/ImageListModalContainer.h"

#include "ui/lists/GenericImageList.h"

ImageListModalContainer::ImageListModalContainer(const juce::String& name, GenericImageList& owner)
    : SxDeleteChildrenComponent(name), list(owner)
{
}

void ImageListModalContainer::dismiss()
{
    list.dismissChooser();
}

void ImageListModalContainer::inputAttemptWhenModal()
{
    dismiss();
}
