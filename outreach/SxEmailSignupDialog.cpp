/*
 * Shows the newsletter sign-up dialog and submits the typed address on Ok. The constructor builds
 * the children, slides the dialog in and presents it as a modal overlay. A click starts the slide
 * out, and the animator's change message then leads to the end: Cancel deletes the dialog on a
 * later message, while Ok posts a SxEmailDialogPassMessage that submits the address and deletes
 * it. The dialog must therefore be created with new.
 */
#include "outreach/SxEmailSignupDialog.h"

#include "core/SxAppServices.h"
#include "outreach/SubmitEmailThread.h"
#include "outreach/SxEmailDialogPassMessage.h"
#include "ui/PackedColour.h"
#include "ui/SxMainComponentServices.h"

namespace
{
juce::uint32 packed(int red, int green, int blue)
{
    return packedFromChannels(red, green, blue, 255);
}
}

SxEmailSignupDialog::SxEmailSignupDialog(juce::Component* mainComponent)
    : owner(mainComponent != nullptr ? mainComponent : SxMainComponentServices::get().getMainComponent())
{
    // 1.
    setName("EmailSignup");
    setComponentID("EmailSignup");
    if (owner != nullptr)
        sxAddAndMakeVisible(*owner, this);
    // Needs the parent set above, as the expression reads its width: in a parent 1000 wide, left
    // is 500 - 150 = 350. Top -201 and height 200 put the bottom edge at -1, just out of view
    // before the slide.
    sxSetBounds(*this, "(parent.width / 2) - (width / 2), -201, left+300, top+200");

    // 2.
    setTitle({});
    buildPanel();

    // 3.
    auto* description = new juce::TextEditor("savePresetLabel");
    // A read-only editor without caret, scrollbars or visible outline serves as a wrapping text
    // label.
    description->setMultiLine(true, true);
    description->setReadOnly(true);
    description->setReturnKeyStartsNewLine(false);
    description->setCaretVisible(false);
    description->setScrollbarsShown(false);
    description->setFont(juce::Font(14.0f, juce::Font::plain));
    description->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    description->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    description->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    description->setColour(juce::TextEditor::textColourId, juce::Colours::white);
    description->setText("Fill in email address to sign up for Varnolt Newsletters and new product announcements. "
                         "(You can opt-out at any time)");
    sxAddAndMakeVisible(*this, description);
    sxSetBounds(*description, "20, 35, left+245, top+55");

    // 4.
    addressField = new juce::TextEditor("presetNameBox");
    addressField->setMultiLine(false);
    // Lets Return and Escape pass from the field to keyPressed, which can turn them into button
    // clicks.
    addressField->setEscapeAndReturnKeysConsumed(false);
    addressField->setInputRestrictions(maxAddressLength);
    sxAddAndMakeVisible(*this, addressField);
    sxSetBounds(*addressField, "parent.width / 2 - (width / 2), 100, left+150, top+25");
    if (addressField->isShowing())
        addressField->grabKeyboardFocus();

    // 5.
    okButton = new SxRoundRectangleButton("savePresetDoneButton", "Ok", {}, 3, packed(79, 195, 212),
                                          packed(79, 195, 212), packed(81, 196, 212), packed(61, 176, 192));
    cancelButton = new SxRoundRectangleButton("cancelPresetDoneButton", "Cancel", {}, 3, packed(75, 75, 75),
                                              packed(75, 75, 75), packed(79, 195, 212), packed(59, 59, 59));
    // The field ends at 125, so the buttons start at 137. In the 300 wide dialog Cancel spans 74
    // to 145 and Ok 155 to 226, leaving a gap of 10 around the centre.
    const int buttonTop = addressField->getBottom() + 12;
    okButton->setBounds(getWidth() / 2 + 5, buttonTop, 71, 22);
    cancelButton->setBounds(getWidth() / 2 - 76, buttonTop, 71, 22);
    for (auto* button : { okButton, cancelButton })
    {
        sxAddAndMakeVisible(*this, button);
        button->addListener(this);
    }

    // 6.-7.
    slideIntoView(animator);
    SxMainComponentServices::get().presentModalOverlay(this, true);
}

SxEmailSignupDialog::~SxEmailSignupDialog()
{
    // Removed before the animations are cancelled, so that no change message reaches a dialog
    // being destroyed.
    animator.removeChangeListener(this);
    animator.cancelAllAnimations(false);
    // Also covers a dialog deleted without a click, whose overlay is still presented.
    SxMainComponentServices::get().dismissModalOverlay(this);
    deleteAllChildren();
}

bool SxEmailSignupDialog::keyPressed(const juce::KeyPress& key)
{
    return clickForKey(key, *this, okButton, cancelButton);
}

void SxEmailSignupDialog::buttonClicked(juce::Button* button)
{
    // Clicks are ignored while the dialog slides in and after a first click has been accepted.
    if (button == nullptr || finished || clickedButton != nullptr || animator.isAnimating(this))
        return;
    slideOutOfView(animator);
    clickedButton = button;
    animator.addChangeListener(this);
    SxMainComponentServices::get().dismissModalOverlay(this);
}

void SxEmailSignupDialog::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The animator also announces the start of the slide; only its end counts.
    if (finished || clickedButton == nullptr || animator.isAnimating(this))
        return;
    // Further change messages may arrive before the dialog is deleted; this makes them do nothing.
    finished = true;
    if (clickedButton->getName() == "savePresetDoneButton")
    {
        // The text is copied out before the field is deleted with the other children.
        const juce::String address = addressField != nullptr ? addressField->getText() : juce::String();
        (new SxEmailDialogPassMessage(this, address))->post();
        deleteAllChildren();
        addressField = nullptr;
        okButton = cancelButton = nullptr;
        clickedButton = nullptr;
        return;
    }
    // Deleting here would destroy the dialog inside its animator's callback, so it waits for a
    // later message. The safe pointer covers a dialog deleted before then.
    juce::Component::SafePointer<juce::Component> self(this);
    juce::MessageManager::callAsync([self] { delete self.getComponent(); });
}

void SxEmailSignupDialog::submitNewsletterSignup(const juce::String& address)
{
    // Returns without waiting for the request, whose thread does not depend on the dialog.
    SubmitEmailThread::start(address, "InApp Email Signup:" + SxAppServices::get().getApplicationFolderName());
}

void SxEmailDialogPassMessage::messageCallback()
{
    if (auto* document = SxMainComponentServices::get().getDocumentView())
        if (document->isShowing())
            document->grabKeyboardFocus();
    // Uses the message's own copy of the address, as the dialog's field is already gone.
    SxEmailSignupDialog::submitNewsletterSignup(address);
    delete dialog;
}
