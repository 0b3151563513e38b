/*
 * Reports a cancelled crop with the apply button's pointer, the same one a click reports, so the
 * new name must be set first.
 */
#include "presets/crop/CancelCropDialogMessage.h"

#include "presets/crop/CropController.h"

CancelCropDialogMessage::CancelCropDialogMessage(SxControlChangedCallback* o, CropController* c)
    : owner(o), controller(c)
{
}

void CancelCropDialogMessage::messageCallback()
{
    if (controller == nullptr || controller->applyButton == nullptr)
        return;
    controller->applyButton->setName("cropCancel");
    if (owner != nullptr)
        owner->controlChanged(controller->applyButton);
}
