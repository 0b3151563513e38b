#pragma once

#include <juce_events/juce_events.h>

class SxEmailSignupDialog;

// Carries the typed address from a closed sign-up dialog to the message
// thread's next turn: gives the keyboard focus back to the document view,
// submits the sign-up and deletes the dialog.
class SxEmailDialogPassMessage : public juce::CallbackMessage
{
public:
    SxEmailDialogPassMessage(SxEmailSignupDialog* signupDialog, const juce::String& typedAddress)
        : dialog(signupDialog), address(typedAddress)
    {
    }

    void messageCallback() override;

    SxEmailSignupDialog* dialog;
    juce::String address;
};
