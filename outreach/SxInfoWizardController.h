#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxImageButton;
class SxImageComponent;
class SxThreeImageButton;

// A framed overlay over the main component that shows a sequence of page
// pictures with page dots, previous and next buttons and an optional "More
// Info..." button. A key names each use: the overlay opens by itself the first
// time its key is used and afterwards only when forced. An opened overlay is a
// child of the main component, modal, and deletes itself when it closes; one
// that does not open deletes itself at once (the creator must not use it).
class SxInfoWizardController : public SxComponent,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget,
                               public juce::TextEditor::Listener
{
public:
    // size: the page area (width, height); the overlay is 35 pixels taller.
    SxInfoWizardController(const juce::Array<juce::Image>& pages, const juce::String& key, bool forceOpen,
                           const juce::String& moreInfoTarget, juce::Point<float> size, bool showUrlButton);
    ~SxInfoWizardController() override;

    // The setting that says whether the overlay of a key still opens by itself.
    static juce::String shouldOpenKey(const juce::String& key);

    // A click on the page turns to the next page, or closes on the last one;
    // the button bar ignores clicks.
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void dismiss() override { close(); }

    virtual void rebuildFramePaths();
    void buttonClicked(juce::Button* button) override;
    virtual void updatePageDots();
    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorFocusLost(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    // Sends the address of the sign-up field, when the sign-up parts exist.
    virtual void submitSignup();
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    // Closes and hands the files to the main component.
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    juce::Array<juce::Image> pages;
    int pageIndex = 0;
    int barHeight = 35;
    juce::String moreInfoTarget;
    SxImageButton* leftButton = nullptr;
    SxImageButton* rightButton = nullptr;
    SxThreeImageButton* urlButton = nullptr;
    SxComponent* pageHolder = nullptr;
    juce::Array<SxImageComponent*> pageDots;
    // The parts of a sign-up page; nothing builds them here.
    juce::TextEditor* signUpField = nullptr;
    juce::Button* submitButton = nullptr;
    juce::Component* signUpExtra = nullptr;
    juce::Path framePath;
    EaseComponentAnimator animator;

private:
    // Ends the modal state and deletes the overlay on a later turn of the loop.
    void close();
    void deleteLater();

    bool closing = false;
};
