#pragma once

#include "ui/SxScrollerCallback.h"
#include "ui/lists/SxScrollerLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxScrollerCallback;

// A viewport scrolled by dragging its content, with a drag threshold that keeps
// short movements as clicks, momentum after release, an eased scroll and an
// optional sideways mouse wheel. Owners register the scroller as a mouse
// listener of the content (children included).
class SxScroller : public juce::Viewport, public juce::MultiTimer
{
public:
    static constexpr int momentumTimerId = 100;
    static constexpr int scrollTimerId = 1000;

    explicit SxScroller(const juce::String& componentName);
    ~SxScroller() override;

    void timerCallback(int timerId) override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

    // Eased scroll of the view position; an axis whose keep flag is set stays.
    // False when the clamped start and end positions are equal.
    bool animateScrollTo(juce::Point<int> target, bool keepX, bool keepY);

    SxScrollerCallback* callback = nullptr;
    bool dragHorizontally = true;
    bool dragMoved = false;
    bool dragEnabled = true;
    bool wheelScrollsHorizontally = false;
    float velocity = 0.0f;
    float lastDelta = 0.0f;
    float lastStepMillis = 0.0f;
    juce::int64 lastEventTime = 0;
    int direction = 1;
    juce::Optional<juce::Point<int>> lastDragPosition;
    float animStartX = 0.0f, animDeltaX = 0.0f, animStartY = 0.0f, animDeltaY = 0.0f;
    int animStartTime = 0, animElapsed = 0, animDuration = 0;

private:
    juce::Point<int> clampViewPosition(juce::Point<int> position) const;
    void momentumStep();
    void scrollStep();

    SxScrollerLookAndFeel skin;
};
