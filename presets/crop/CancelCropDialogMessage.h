#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CropController;
class SxControlChangedCallback;

// Posted by the crop panel on Escape: on delivery it names the panel's apply
// button "cropCancel" and reports it to the owner. A panel deleted before
// the message arrives is left alone.
class CancelCropDialogMessage : public juce::CallbackMessage
{
public:
    CancelCropDialogMessage(SxControlChangedCallback* owner, CropController* controller);

    void messageCallback() override;

    SxControlChangedCallback* owner;
    juce::Component::SafePointer<CropController> controller;
};
