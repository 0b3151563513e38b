#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/controls/SxSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxSlider;

// Stacks an effect's controls one under the other at full width with extra
// space per control, measures the stack, and animates it when controls are
// shown or hidden: hidden ones fade out, the rest glide into place, new ones
// fade in. Controls become its children when laid out and are deleted with it.
class SxLayoutController : public juce::Component, public juce::MultiTimer
{
public:
    static constexpr int glideTimerId = 105;
    static constexpr int fadeInTimerId = 106;
    static constexpr int collapseTimerId = 110;
    static constexpr int cleanUpTimerId = 120;

    explicit SxLayoutController(int spacing);
    ~SxLayoutController() override;

    void paint(juce::Graphics&) override {}

    virtual void addControl(juce::Component* control);
    virtual void addControl(juce::Component* control, bool keepHorizontalBounds);
    virtual void removeControl(juce::Component* control);
    virtual void addFullWidthControl(juce::Component* control, bool keepHorizontalBounds);
    virtual void addControlPair(juce::Component* first, juce::Component* second, bool keepHorizontalBounds);
    virtual void addControlTriple(juce::Component* first, juce::Component* second, juce::Component* third,
                                  bool keepHorizontalBounds);
    virtual void insertControlAfter(juce::Component* control, juce::Component* existing, bool keepHorizontalBounds);
    virtual void insertControlBefore(juce::Component* control, juce::Component* existing, bool keepHorizontalBounds);
    virtual void insertControlAtTop(juce::Component* control, bool keepHorizontalBounds);
    virtual void removeAllControls();
    virtual void setSpaceBefore(juce::Component* control, int pixels);
    virtual void setSpaceAfter(juce::Component* control, int pixels);
    virtual SxSlider* findSliderByName(const juce::String& name);
    virtual juce::Component* findControlByName(const juce::String& name);
    // Places every control at once; returns the content height.
    virtual int layoutControls();
    // The content height, optionally without the controls that are being hidden.
    virtual int measure(bool skipPendingHidden);
    void timerCallback(int timerId) override;

    // Queues showing or hiding a control; applyVisibilityChanges carries it out.
    void setControlVisible(juce::Component* control, bool show);
    void applyVisibilityChanges(int durationMs, bool collapseWhenNothingQueued);
    void animateLayout(int durationMs, int easingType);
    void finishAnimations();
    void clearVisibilityRequests();

    void setTopMargin(int margin) { topMargin = margin; }
    int getTopMargin() const { return topMargin; }
    int getSpacing() const { return spacing; }
    int getContentHeight() const { return contentHeight; }
    int getNumControls() const { return controls.size(); }
    juce::Component* getControl(int index) const { return controls[index]; }
    const juce::Array<juce::Component*>& getControls() const { return controls; }
    EaseComponentAnimator& getAnimator() { return animator; }

public:
    struct VisibilityRequest
    {
        juce::Component* control;
        bool show;
    };

private:
    static juce::String keyOf(const juce::Component* control);
    bool keepsHorizontalBounds(juce::Component* control) const;
    int spaceBeforeOf(juce::Component* control) const;
    int spaceAfterOf(juce::Component* control) const;
    void markKeep(juce::Component* control, bool keep);
    bool takesPartInAnimatedLayout(juce::Component* control) const;
    int delay() const;
    void showRequestedControls(bool animated);
    void stopTimers(std::initializer_list<int> ids);

public:
    juce::Array<juce::Component*> controls;
    juce::PropertySet spaceBefore;
    juce::PropertySet spaceAfter;
    juce::PropertySet keepHorizontalBounds;
    int spacing;
    int topMargin = 0;
    int contentHeight = 0;
    int animationDuration = 300;
    EaseComponentAnimator animator;
    juce::OwnedArray<VisibilityRequest> visibilityRequests;
    juce::Array<juce::Component*> showing, hiding, pendingHidden;
};
