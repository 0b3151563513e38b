/*
 * Runs a name prompt from its slide into view to its own deletion. A button or key starts the
 * slide out, and the animator's change report marks its end. Cancel then queues a plain deletion,
 * while Ok posts a message that hands over the text and deletes the dialog. The finished flag and
 * pressedButton keep each stage from running twice.
 */
#include "ui/controls/SxNamingDialog.h"

#include "ui/PackedColour.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxNamingDialogCallback.h"
#include "ui/controls/SxNameDialogPassMessage.h"
#include "ui/controls/SxRoundRectangleButton.h"

const char* const SxNamingDialog::allowedCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";

namespace
{
juce::uint32 packed(int red, int green, int blue)
{
    return packedFromColour(juce::Colour((juce::uint8) red, (juce::uint8) green, (juce::uint8) blue));
}
}

SxNamingDialog::SxNamingDialog(const juce::String& name, SxNamingDialogCallback* owner, const juce::String& prompt)
    : callback(owner)
{
    setName(name);
    setComponentID(name);
    auto& services = SxMainComponentServices::get();
    if (auto* main = services.getMainComponent())
        sxAddAndMakeVisible(*main, this);
    // At y -151 and 150 high, the sheet starts with its bottom edge at -1, just above the visible
    // area.
    sxSetBounds(*this, "(parent.width / 2) - (width / 2), -151, left+400, top+150");
    setTitle({});
    buildPanel();

    auto* label = new juce::Label("savePresetLabel", prompt);
    label->setFont(juce::Font(12.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setSize(190, 23);
    juce::Component::addAndMakeVisible(label);
    label->setCentreRelative(0.5f, 0.3f);
    label->setJustificationType(juce::Justification::centred);
    label->setInterceptsMouseClicks(false, false);

    nameBox = new juce::TextEditor("presetNameBox", 0);
    nameBox->setMultiLine(false);
    // Return and Escape are left unconsumed by the text box, so they can reach keyPressed and act
    // as the buttons.
    nameBox->setEscapeAndReturnKeysConsumed(false);
    nameBox->setInputRestrictions(maxNameLength, allowedCharacters);
    sxAddAndMakeVisible(*this, nameBox);
    sxSetBounds(*nameBox, "parent.width / 2 - (width / 2), 60, left+220, top+25");
    // JUCE expects a component to be showing before it takes the keyboard focus.
    if (nameBox->isShowing())
        nameBox->grabKeyboardFocus();

    okButton = new SxRoundRectangleButton("savePresetDoneButton", "Ok", {}, 3, packed(79, 195, 212),
                                          packed(79, 195, 212), packed(81, 196, 212), packed(61, 176, 192));
    cancelButton = new SxRoundRectangleButton("cancelPresetDoneButton", "Cancel", {}, 3, packed(75, 75, 75),
                                              packed(75, 75, 75), packed(79, 195, 212), packed(59, 59, 59));
    const int buttonTop = nameBox->getBottom() + 12;
    // The box ends at 85, so the buttons sit at y 97. In a sheet 400 wide, Cancel spans 124 to 195
    // and Ok 205 to 276, leaving a gap of 10 around the centre.
    okButton->setBounds(getWidth() / 2 + 5, buttonTop, 71, 22);
    cancelButton->setBounds(getWidth() / 2 - 76, buttonTop, 71, 22);
    for (auto* button : { okButton, cancelButton })
    {
        sxAddAndMakeVisible(*this, button);
        button->addListener(this);
    }

    slideIntoView(animator);
    services.presentModalOverlay(this, true);
}

SxNamingDialog::~SxNamingDialog()
{
    // The animator is detached and stopped first, so no report reaches a dialog that is being torn
    // down; false leaves the component where it is.
    animator.removeChangeListener(this);
    animator.cancelAllAnimations(false);
    SxMainComponentServices::get().dismissModalOverlay(this);
    deleteAllChildren();
}

bool SxNamingDialog::keyPressed(const juce::KeyPress& key)
{
    return clickForKey(key, *this, okButton, cancelButton);
}

void SxNamingDialog::buttonClicked(juce::Button* button)
{
    // Clicks during either slide are ignored, so the first choice stands.
    if (button == nullptr || finished || animator.isAnimating(this))
        return;
    slideOutOfView(animator);
    juce::Component::unfocusAllComponents();
    // Until this is set, changeListenerCallback ignores the animator's reports.
    pressedButton = button;
    animator.addChangeListener(this);
    SxMainComponentServices::get().dismissModalOverlay(this);
}

void SxNamingDialog::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The animator also announces the start of the slide; only its end counts.
    if (finished || pressedButton == nullptr || animator.isAnimating(this))
        return;
    // Set before anything is queued, so a repeated report cannot post the name or the deletion
    // twice.
    finished = true;
    if (pressedButton != okButton)
    {
        deleteLater();
        return;
    }
    // The text must be copied before the children are deleted. The posted message is reference
    // counted and frees itself after delivery.
    const auto text = nameBox != nullptr ? nameBox->getText() : juce::String();
    (new SxNameDialogPassMessage(this, text))->post();
    deleteAllChildren();
    // The dialog lives on until the message arrives, so its pointers to deleted children are
    // cleared.
    nameBox = nullptr;
    okButton = nullptr;
    cancelButton = nullptr;
    pressedButton = nullptr;
}

void SxNamingDialog::deleteLater()
{
    // If the dialog is deleted before the call runs, the safe pointer turns null and the delete
    // does nothing.
    juce::Component::SafePointer<juce::Component> self(this);
    juce::MessageManager::callAsync([self] { delete self.getComponent(); });
}

void SxNameDialogPassMessage::messageCallback()
{
    if (auto* document = SxMainComponentServices::get().getDocumentView())
        if (document->isShowing())
            document->grabKeyboardFocus();
    // The dialog pointer is valid only during this call: the callback must neither keep nor delete
    // it, as it is deleted right after.
    if (dialog->callback != nullptr)
        dialog->callback->namingDialogFinished(name, dialog);
    delete dialog;
}
