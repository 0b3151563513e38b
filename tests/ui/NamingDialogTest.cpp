/*
 * Drives the naming dialog through its life: construction above the window, the drop into place,
 * typing, confirming or cancelling, the slide-out and the report to its callback. A MainArea has
 * to exist first, because it supplies the parent and the modal overlay through the services
 * singleton. NameOwner records what is reported and the state of the dialog at that moment.
 * Movement needs the message loop, so the tests wait with runUntil between steps. A confirmed or
 * cancelled dialog deletes itself once it has left; tests that do neither delete it by hand.
 */
#include "ui/SxNamingDialogCallback.h"
#include "ui/controls/SxNamingDialog.h"
#include "ui/controls/SxRoundRectangleButton.h"

#include "MainAreaTestServices.h"
#include "UiTestHelpers.h"

#include <gtest/gtest.h>

using mainarea::MainArea;
using mainarea::findNamed;
using mainarea::now;
using testsupport::runUntil;

namespace
{
// Until the dialog has dropped into place.
bool waitForRest(SxNamingDialog* dialog)
{
    // The position alone is not enough: the rounded y can reach -25 while the animation is still
    // in its last steps, and clicks are ignored until it ends.
    return runUntil([dialog] { return dialog->getY() == -25 && ! dialog->animator.isAnimating(dialog); });
}
}

namespace
{
struct NameOwner : SxNamingDialogCallback
{
    juce::StringArray names;
    juce::Array<SxNamingDialog*> dialogs;
    // Both flags start with the value the test does not expect, so a report that never came cannot
    // pass for a good one.
    bool dialogAliveDuringReport = false;
    bool dialogOnScreenDuringReport = true;

    void namingDialogFinished(const juce::String& name, SxNamingDialog* dialog) override
    {
        names.add(name);
        dialogs.add(dialog);
        // Reading the callback back through the pointer shows that the dialog still exists while
        // it reports, and that it belongs to this owner.
        dialogAliveDuringReport = dialog != nullptr && dialog->callback == this;
        // A bottom edge at or above 0 means that no row of the dialog is left inside the parent.
        dialogOnScreenDuringReport = dialog->getBottom() > 0;
    }
};
}

TEST(SxNamingDialog, DropsFromTheTopWithItsControls)
{
    MainArea area;
    NameOwner owner;
    auto* dialog = new SxNamingDialog("PresetSaveDialog", &owner, "Save Preset");
    juce::Component::SafePointer<juce::Component> alive(dialog);
    EXPECT_EQ(dialog->getName(), "PresetSaveDialog");
    EXPECT_EQ(dialog->getParentComponent(), &area.main);
    // 400 x 150, centred, entirely above the top edge.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(312, -151, 400, 150));
    // Passing false asks whether the dialog is modal at all, not whether it is the foremost modal
    // component.
    EXPECT_TRUE(dialog->isCurrentlyModal(false));
    ASSERT_EQ(area.overlayFlags.size(), 1);
    EXPECT_TRUE(area.overlayFlags[0]);

    auto* prompt = findNamed<juce::Label>(*dialog, "savePresetLabel");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getText(), "Save Preset");
    EXPECT_EQ(prompt->getBounds(), juce::Rectangle<int>(105, 34, 190, 23)); // centred at (200, 45)
    EXPECT_EQ(dialog->nameBox->getName(), "presetNameBox");
    EXPECT_EQ(dialog->nameBox->getBounds(), juce::Rectangle<int>(90, 60, 220, 25));
    EXPECT_FALSE(dialog->nameBox->isMultiLine());
    EXPECT_EQ(dialog->okButton->getName(), "savePresetDoneButton");
    // The two buttons are centred as a pair: cancel spans 124 to 195 and ok 205 to 276, leaving a
    // gap of 10 around x = 200.
    EXPECT_EQ(dialog->okButton->getBounds(), juce::Rectangle<int>(205, 97, 71, 22));
    EXPECT_EQ(dialog->cancelButton->getName(), "cancelPresetDoneButton");
    EXPECT_EQ(dialog->cancelButton->getBounds(), juce::Rectangle<int>(124, 97, 71, 22));
    EXPECT_EQ(dialog->okButton->getLabel()->getText(), "Ok");
    EXPECT_EQ(dialog->cancelButton->getLabel()->getText(), "Cancel");

    // It comes to rest 25 pixels above the top edge, its title bar hidden.
    ASSERT_TRUE(waitForRest(dialog));

    // Other keys go on to the parent.
    EXPECT_FALSE(dialog->keyPressed(juce::KeyPress('a')));
    // Nothing was confirmed or cancelled, so the dialog would not go away by itself.
    delete dialog;
}

TEST(SxNamingDialog, InputIsLimitedToThirtyAllowedCharacters)
{
    MainArea area;
    NameOwner owner;
    auto* dialog = new SxNamingDialog("PresetSaveDialog", &owner, "Save Preset");
    const juce::String letters = juce::String::repeatedString("q", 40);
    // 44 characters go in. The dot is dropped without using up room, then the text is cut at 30:
    // "abc" and 27 of the 40 letters.
    dialog->nameBox->insertTextAtCaret("ab.c" + letters);
    EXPECT_EQ(dialog->nameBox->getText(), "abc" + juce::String::repeatedString("q", 27));
    // Full: a 31st character changes nothing.
    dialog->nameBox->insertTextAtCaret("z");
    EXPECT_EQ(dialog->nameBox->getText().length(), 30);

    // The box is full at this point, so it has to be emptied or the next insert would add nothing.
    dialog->nameBox->setText({});
    dialog->nameBox->insertTextAtCaret("My_Preset-2 b/c:d.e!");
    // Letters, digits, underscore, hyphen and space stay; the slash, colon, dot and exclamation
    // mark are removed and the rest closes up.
    EXPECT_EQ(dialog->nameBox->getText(), "My_Preset-2 bcde");
    delete dialog;
}

TEST(SxNamingDialog, ReturnTwiceReportsOnceAfterTheSlideOut)
{
    MainArea area;
    NameOwner owner;
    auto* dialog = new SxNamingDialog("PresetSaveDialog", &owner, "Save Preset");
    juce::Component::SafePointer<juce::Component> alive(dialog);
    ASSERT_TRUE(waitForRest(dialog));
    dialog->nameBox->insertTextAtCaret("Sunset");

    // The first Return takes the name, ends the modal state and starts the slide, but reports
    // nothing yet.
    EXPECT_TRUE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(dialog->isCurrentlyModal(false)); // no longer modal while it leaves
    const double pressed = now();
    // Waits for the first movement so that the second Return arrives in the middle of the slide.
    // That key is still consumed, but it must not lead to a second report.
    ASSERT_TRUE(runUntil([&] { return dialog->getY() < -25; }));
    EXPECT_TRUE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(runUntil([&] { return ! owner.names.isEmpty(); }));
    EXPECT_GE(now() - pressed, 390.0); // the slide itself keeps real time
    ASSERT_EQ(owner.names.size(), 1);
    EXPECT_EQ(owner.names[0], "Sunset");
    // Only the address is compared. The dialog has been deleted by now, as the check on the safe
    // pointer shows, so the stored pointer must not be followed.
    EXPECT_EQ(owner.dialogs[0], dialog);
    EXPECT_TRUE(owner.dialogAliveDuringReport);
    // At y -222 the bottom edge is at -222 + 150 = -72, well above the window.
    EXPECT_FALSE(owner.dialogOnScreenDuringReport); // from y -25 to -222
    EXPECT_EQ(alive.getComponent(), nullptr);
    // Delivers whatever is still queued, so that a late second report would be counted below.
    testsupport::runPendingMessages();
    EXPECT_EQ(owner.names.size(), 1);
}

TEST(SxNamingDialog, CancelAndEscapeNeverReport)
{
    MainArea area;
    // The first pass uses the button, the second the Escape key. Each pass has its own owner, so a
    // report cannot carry over.
    for (const bool escape : { false, true })
    {
        NameOwner owner;
        auto* dialog = new SxNamingDialog("PresetLayersSaveDialog", &owner, "Save selected Layer(s) as Preset");
        juce::Component::SafePointer<juce::Component> alive(dialog);
        ASSERT_TRUE(waitForRest(dialog));
        dialog->nameBox->insertTextAtCaret("Name");
        // Clicks while the dialog still moves are ignored, so wait for it first.
        if (escape)
            EXPECT_TRUE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        else
            dialog->buttonClicked(dialog->cancelButton);
        // Waiting for the safe pointer to clear proves that a cancelled dialog deletes itself as
        // well. A name had been typed, so the empty list afterwards shows that it was thrown away.
        EXPECT_TRUE(runUntil([&] { return alive == nullptr; }));
        testsupport::runPendingMessages();
        EXPECT_TRUE(owner.names.isEmpty());
    }
}

TEST(SxNamingDialog, ClickDuringTheDropIsIgnoredAndAnEmptyNameIsReported)
{
    MainArea area;
    NameOwner owner;
    auto* dialog = new SxNamingDialog("PresetSaveDialog", &owner, "Save Project");
    // This click comes while the dialog is still above the window. Had it counted, the dialog
    // would be on its way out instead of coming to rest and staying modal.
    dialog->buttonClicked(dialog->okButton);
    ASSERT_TRUE(waitForRest(dialog));
    EXPECT_TRUE(dialog->isCurrentlyModal(false));
    dialog->buttonClicked(dialog->okButton);
    ASSERT_TRUE(runUntil([&] { return ! owner.names.isEmpty(); }));
    // The count matters here: reading a missing entry of a StringArray also gives an empty string,
    // so the next check alone could not tell an empty name from no report.
    ASSERT_EQ(owner.names.size(), 1);
    EXPECT_EQ(owner.names[0], "");
}

TEST(SxNamingDialog, ButtonColours)
{
    MainArea area;
    // No callback is needed, since the buttons are only put into a state and drawn, never clicked.
    auto* dialog = new SxNamingDialog("PresetSaveDialog", nullptr, "Save Preset");
    struct Case
    {
        SxRoundRectangleButton* button;
        juce::Colour outline, fill, pressedFill;
    };
    const Case cases[] = {
        { dialog->okButton, juce::Colour(79, 195, 212), juce::Colour(81, 196, 212), juce::Colour(61, 176, 192) },
        { dialog->cancelButton, juce::Colour(75, 75, 75), juce::Colour(79, 195, 212), juce::Colour(59, 59, 59) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button->getName().toStdString());
        // Inside the corners: the fill; on the top edge the one-pixel outline
        // (centred on the edge) covers half of the fill.
        const auto normal = c.button->createComponentSnapshot(c.button->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(normal.getPixelAt(6, 11), c.fill);
        const auto edge = normal.getPixelAt(35, 0);
        // Half outline and half fill: for the cancel button, green is (195 + 75) / 2 = 135. Column
        // 35 is the middle of the 71-pixel edge, clear of the rounded corners.
        const auto expectedEdge = c.fill.interpolatedWith(c.outline, 0.5f);
        EXPECT_NEAR(edge.getRed(), expectedEdge.getRed(), 3);
        EXPECT_NEAR(edge.getGreen(), expectedEdge.getGreen(), 3);
        EXPECT_NEAR(edge.getBlue(), expectedEdge.getBlue(), 3);
        c.button->setState(juce::Button::buttonDown);
        const auto pressed = c.button->createComponentSnapshot(c.button->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(pressed.getPixelAt(6, 11), c.pressedFill);
        c.button->setState(juce::Button::buttonNormal);
    }
    delete dialog;
}
