#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxLayoutController.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SxGenericSlideLayoutComponentModalContainer.h"
#include "ui/lists/SxScroller.h"

// A row-wide button that opens a framed panel sliding in over the effect
// controls, holding a layout controller with whatever controls the owner put
// into it. The panel closes with its Close button, a click outside, the button
// again, or (with auto-close, the "shouldCloseImageList" setting shared with
// the image lists) after a click on one of the owner's buttons that report to
// this component.
class SxGenericSlideLayoutComponent : public SxComponent, public juce::Button::Listener, public juce::MultiTimer,
                                      public juce::ChangeListener, public juce::AsyncUpdater,
                                      public SxControlChangedCallback
{
public:
    static constexpr int anchorTimerId = 100;
    static constexpr int parkTimerId = 101;
    static constexpr int overlayEndTimerId = 103;

    SxGenericSlideLayoutComponent(const juce::String& componentName, const juce::String& title);
    ~SxGenericSlideLayoutComponent() override;

    void controlChanged(juce::Component* control) override;
    void buttonClicked(juce::Button* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    void handleAsyncUpdate() override {}
    void timerCallback(int timerId) override;

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}

    // Builds the button, the panel and its content; once only.
    void buildContentPanel();
    // Slides the panel out (also the container's dismissal); nothing while it moves.
    void close();

    SxLayoutController* layoutController = nullptr;
    bool fillContent = false;
    juce::String panelTitle = "null";
    juce::String title;
    SxScroller* scroller = nullptr;
    juce::Component* insideComponent = nullptr;
    SxGenericSlideLayoutComponentModalContainer* slideComponent = nullptr;
    bool open = false;
    SxThreeImageButton* toggleButton = nullptr;
    SxCheckbox* autoCloseCheckbox = nullptr;
    juce::Point<int> savedViewPosition;
    EaseComponentAnimator animator;

private:
    void openPanel();

    // The captions inside the opening and Close buttons (not deleted by them).
    juce::Component* toggleCaption = nullptr;
    juce::Component* closeCaption = nullptr;
    bool panelIsAnimating() const;
};
