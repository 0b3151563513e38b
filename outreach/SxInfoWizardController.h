#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxImageButton;
class SxImageComponent;
class SxInfoWizardControllerEmailThread;
class SxThreeImageButton;

// A framed overlay over the main component that shows page pictures with page
// dots, previous and next buttons and an optional "More Info..." button. It
// opens by itself the first time its key is used
// ("SxInfoWizardControllerShouldOpen_<key>") and later only when forced; it
// is modal while open and deletes itself when it closes (a click on the last
// page, the dismiss hook, or files dropped on it, which go on to the main
// component).
class SxInfoWizardController : public SxComponent,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget,
                               public juce::TextEditor::Listener
{
public:
    // size: the page area (width, height); the overlay adds the 35-pixel bar.
    // When it does not open, the controller deletes itself before this returns.
    SxInfoWizardController(const juce::Array<juce::Image>& pages, const juce::String& key, bool forceOpen,
                           const juce::String& moreInfoTarget, juce::Point<float> size, bool showUrlButton);
    ~SxInfoWizardController() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void dismiss() override;

    virtual void rebuildFramePaths();
    void buttonClicked(juce::Button* button) override;
    virtual void updatePageDots();
    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorFocusLost(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    // The sign-up step (only when its parts exist): the request on its own
    // thread; "Registered" after a 2xx answer.
    virtual void submitSignup();
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // The answer of the sign-up request (message thread).
    void signupFinished(int statusCode);
    // Ends the modal state and deletes the overlay (at once off screen, the
    // object itself on the message thread's next turn).
    void close();

    static juce::String settingKeyFor(const juce::String& key) { return "SxInfoWizardControllerShouldOpen_" + key; }

    juce::Array<juce::Image> pages;
    int pageIndex = 0;
    int barHeight = 35;
    juce::String moreInfoTarget;
    SxImageButton* leftButton = nullptr;
    SxImageButton* rightButton = nullptr;
    SxThreeImageButton* urlButton = nullptr;
    SxComponent* pageHolder = nullptr;
    juce::Array<SxImageComponent*> pageDots;
    // The sign-up page's parts; nothing builds them.
    juce::TextEditor* signUpField = nullptr;
    juce::Button* submitButton = nullptr;
    juce::Component* signUpExtra = nullptr;
    juce::Path framePath;
    EaseComponentAnimator animator;
    std::unique_ptr<SxInfoWizardControllerEmailThread> emailThread;
    bool opened = false;

private:
    bool closing = false;
};
