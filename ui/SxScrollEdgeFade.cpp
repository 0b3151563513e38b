/*
 * Tracks a viewport and its content as a component listener and works out from their positions
 * which ends still hide something. Moves and resizes of either lead to update, which also attaches
 * the listener to the current content, refits the overlay and repaints when an end changes state.
 * Safe pointers let the viewport, the content and this overlay be destroyed in different orders.
 */
#include "ui/SxScrollEdgeFade.h"

SxScrollEdgeFade::SxScrollEdgeFade(juce::Viewport& viewport, juce::Colour shade, juce::Colour arrow)
    : scroller(&viewport), shadeColour(shade), arrowColour(arrow)
{
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
    // The overlay must share the viewport's parent, because update copies the viewport's bounds
    // unchanged.
    if (auto* parent = viewport.getParentComponent())
        parent->addAndMakeVisible(this);
    viewport.addComponentListener(this);
    update();
}

SxScrollEdgeFade::~SxScrollEdgeFade()
{
    if (auto* viewport = scroller.getComponent())
        viewport->removeComponentListener(this);
    follow(nullptr);
}

// Moves the listener from the old content to the new one, so that replaced content no longer
// triggers updates; null just detaches.
void SxScrollEdgeFade::follow(juce::Component* content)
{
    if (followedContent.getComponent() == content)
        return;
    if (auto* old = followedContent.getComponent())
        old->removeComponentListener(this);
    followedContent = content;
    if (content != nullptr)
        content->addComponentListener(this);
}

void SxScrollEdgeFade::componentBeingDeleted(juce::Component& component)
{
    // One listener serves both components, so the dying one is compared with each.
    if (&component == followedContent.getComponent())
        followedContent = nullptr;
    if (&component == scroller.getComponent())
        scroller = nullptr;
    update();
}

void SxScrollEdgeFade::update()
{
    auto* viewport = scroller.getComponent();
    auto* content = viewport != nullptr ? viewport->getViewedComponent() : nullptr;
    follow(content);
    bool newLeft = false, newRight = false;
    if (viewport != nullptr && content != nullptr)
    {
        setBounds(viewport->getBounds());
        // Read from the content itself: the viewport may hear of the move
        // after this listener does.
        const int x = -content->getX();
        // Content 500 wide at position -40 in a 300-wide view gives x = 40: the left end shows,
        // and 340 < 500 shows the right one. At x = 200 the sum is 500 and the right end is clear.
        newLeft = x > 0;
        newRight = x + viewport->getMaximumVisibleWidth() < content->getWidth();
    }
    if (newLeft != left || newRight != right)
    {
        left = newLeft;
        right = newRight;
        repaint();
    }
}

void SxScrollEdgeFade::paint(juce::Graphics& g)
{
    // At most half the width, so the two shades never overlap: a width of 50 gives 25 instead of
    // 34.
    const float w = (float) juce::jmin(shadeWidth, getWidth() / 2);
    const float h = (float) getHeight();
    const auto drawEnd = [&](bool atLeft)
    {
        // For a width of 200 the right shade runs from 166 to 200, with the arrow's tip at 195 and
        // its back at 189; the left end mirrors this.
        const float edge = atLeft ? 0.0f : (float) getWidth();
        const float inner = atLeft ? w : (float) getWidth() - w;
        g.setGradientFill(juce::ColourGradient(shadeColour, edge, 0.0f, shadeColour.withAlpha(0.0f), inner, 0.0f, false));
        g.fillRect(juce::Rectangle<float>(juce::jmin(edge, inner), 0.0f, w, h));

        // An arrowhead pointing out of the row, 5 pixels from the edge.
        const float tip = atLeft ? edge + 5.0f : edge - 5.0f;
        const float back = atLeft ? tip + 6.0f : tip - 6.0f;
        juce::Path arrow;
        arrow.addTriangle(tip, h / 2.0f, back, h / 2.0f - 6.0f, back, h / 2.0f + 6.0f);
        g.setColour(arrowColour);
        g.fillPath(arrow);
    };
    if (left)
        drawEnd(true);
    if (right)
        drawEnd(false);
}
