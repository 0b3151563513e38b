#pragma once

#include <juce_events/juce_events.h>

class SxNamingDialog;

// Hands the name typed into a naming dialog to the dialog's callback on the
// message thread, after the dialog has slid away, then deletes the dialog.
class SxNameDialogPassMessage : public juce::CallbackMessage
{
public:
    SxNameDialogPassMessage(SxNamingDialog* dialog, const juce::String& name) : dialog(dialog), name(name) {}

    void messageCallback() override;

    SxNamingDialog* dialog;
    juce::String name;
};
