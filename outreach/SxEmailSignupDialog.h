#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/controls/SxDialogPanelComponent.h"
#include "ui/controls/SxRoundRectangleButton.h"

// The newsletter sign-up: a 300 x 200 sheet that drops from the top edge of
// the main component with a text, an address field ("presetNameBox", up to
// 254 characters), "Ok" and "Cancel" (Return and Escape). Either button slides
// it back up; after "Ok" the typed address reaches the message thread's next
// turn, which starts the request on a SubmitEmailThread and deletes the
// dialog. The dialog owns itself.
class SxEmailSignupDialog : public SxDialogPanelComponent, public juce::Button::Listener, public juce::ChangeListener
{
public:
    static constexpr int maxAddressLength = 254;

    // owner: the main component (null: the registered main component).
    explicit SxEmailSignupDialog(juce::Component* owner);
    ~SxEmailSignupDialog() override;

    bool keyPressed(const juce::KeyPress& key) override;
    // Starts the slide-out; ignored while the dialog moves.
    void buttonClicked(juce::Button* button) override;
    // The end of the slide-out.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The request for the address, with the message "InApp Email Signup:"
    // followed by the application folder name.
    static void submitNewsletterSignup(const juce::String& address);

    juce::Component* owner;
    EaseComponentAnimator animator;
    juce::TextEditor* addressField = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    juce::Button* clickedButton = nullptr;

private:
    bool finished = false;
};
