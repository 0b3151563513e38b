#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxNamingDialogCallback.h"
#include "ui/controls/SxDialogPanelComponent.h"
#include "ui/controls/SxRoundRectangleButton.h"

// A sheet that drops from the top edge of the main component and asks for a
// name: a prompt, a one-line box (at most 30 letters, digits, "_", "-" and
// spaces), "Ok" and "Cancel". Either button (or Return and Escape) slides it
// away; after Ok the name reaches the callback from a posted message once the
// sheet has gone. The dialog owns itself and deletes itself when done.
class SxNamingDialog : public SxDialogPanelComponent, public juce::Button::Listener, public juce::ChangeListener
{
public:
    static constexpr int maxNameLength = 30;
    static const char* const allowedCharacters;

    SxNamingDialog(const juce::String& name, SxNamingDialogCallback* callback, const juce::String& prompt);
    ~SxNamingDialog() override;

    void buttonClicked(juce::Button* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool keyPressed(const juce::KeyPress& key) override;

    SxNamingDialogCallback* callback;
    EaseComponentAnimator animator;
    juce::TextEditor* nameBox = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    juce::Button* pressedButton = nullptr;

private:
    // Deletes the dialog from the message loop (never inside the animator's own report).
    void deleteLater();

    bool finished = false;
};
