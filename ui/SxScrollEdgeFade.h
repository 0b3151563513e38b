#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shades an end of a sideways-scrolling row, with a small arrowhead, while
// more of the row lies beyond that end, so an overflowing row shows that it
// scrolls. It covers the scroller (made a sibling of it, in front), takes no
// clicks and follows the scroller's bounds and view position by itself.
class SxScrollEdgeFade : public juce::Component, private juce::ComponentListener
{
public:
    static constexpr int shadeWidth = 34;

    // Adds itself to the scroller's parent; the parent owns it from then on.
    SxScrollEdgeFade(juce::Viewport& scroller, juce::Colour shade, juce::Colour arrow);
    ~SxScrollEdgeFade() override;

    bool showsLeftEnd() const { return left; }
    bool showsRightEnd() const { return right; }

    void update();
    void paint(juce::Graphics& g) override;

private:
    void componentMovedOrResized(juce::Component&, bool, bool) override { update(); }
    void componentBeingDeleted(juce::Component& component) override;
    void follow(juce::Component* content);

    juce::Component::SafePointer<juce::Viewport> scroller;
    juce::Component::SafePointer<juce::Component> followedContent;
    juce::Colour shadeColour, arrowColour;
    bool left = false, right = false;
};
