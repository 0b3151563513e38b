#pragma once

#include "ui/SxTool.h"

// Moves the photograph in the document view: a one-pointer drag scrolls once it
// leaves an 8-pixel dead zone, a two-pointer pinch zooms and scrolls, and a
// double click toggles between the fitted view and twice the fit.
class SxPanTool : public SxTool
{
public:
    SxPanTool(const juce::String& name, const juce::Image& normalImage, const juce::Image& overImage,
              const juce::Image& downImage);

    void documentMouseUp(const juce::MouseEvent& event) override;
    void documentMouseMove(const juce::MouseEvent& event) override {}
    void documentMouseDown(const juce::MouseEvent& event) override;
    void documentMouseDrag(const juce::MouseEvent& event) override;
    void documentMouseEnter(const juce::MouseEvent& event) override {}
    void documentMouseExit(const juce::MouseEvent& event) override {}

    // Where the next scroll step is measured from, view pixels; (0, 0) = none.
    juce::Point<int> anchor;
    bool moved = false;
    float lastPinchDistance = 0.0f;

private:
    bool hasAnchor() const { return anchor.x != 0 && anchor.y != 0; }
    void scrollTo(juce::Point<int> position);
};
