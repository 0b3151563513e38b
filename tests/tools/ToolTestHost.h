#pragma once

// A document view component over a photograph for tests in a real window.

#include "ToolTestSupport.h"

#include "common/TestSupport.h"
#include "common/Waits.h"
#include "ui/GenericAppDocumentPaintCallback.h"

#include <functional>

namespace tooltest
{
inline juce::Image loadPhoto(const char* name)
{
    return juce::ImageFileFormat::loadFrom(testsupport::testDataFolder().getChildFile(name))
        .convertedToFormat(juce::Image::ARGB);
}

// A document view component: the photograph at the view's zoom and offset,
// the current tool's overlay over it, and mouse events routed to the tool the
// way the application's view routes them.
struct ToolHost : juce::Component, SxDocumentViewServices
{
    juce::Image shown;
    // Placed items drawn over the photograph, before the tool's overlay.
    std::function<void(juce::Graphics&)> paintItems;

    explicit ToolHost(const juce::Image& photo) : shown(photo.createCopy()) {}

    int getViewWidth() const override { return juce::Component::getWidth(); }
    int getViewHeight() const override { return juce::Component::getHeight(); }
    SxStrokePoint getImageSize() const override
    {
        return SxStrokePoint((float) shown.getWidth(), (float) shown.getHeight());
    }
    void repaint() override { juce::Component::repaint(); }
    void repaint(int x, int y, int w, int h) override { juce::Component::repaint(x, y, w, h); }
    void setNormalCursor() override { setMouseCursor(juce::MouseCursor::NormalCursor); }
    void setImageCursor(const juce::Image& image, int x, int y, float scale) override
    {
        setMouseCursor(juce::MouseCursor(image, x, y, scale));
    }

    std::array<float, 4> imageRect() const
    {
        const float whole[4] = { 0.0f, 0.0f, (float) shown.getWidth() - 1.0f, (float) shown.getHeight() - 1.0f };
        return imageRectToView(whole);
    }
    bool toolIsOn() const { return currentTool != nullptr && currentTool->isActive(); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(60, 60, 60));
        const auto r = imageRect();
        g.drawImage(shown, juce::Rectangle<float>(r[0], r[1], r[2] - r[0] + 1.0f, r[3] - r[1] + 1.0f));
        if (paintItems)
            paintItems(g);
        if (toolIsOn())
            currentTool->paintOverlay(g, r.data());
        if (paintCallback != nullptr)
            paintCallback->paintOverDocument(this, g);
    }
    void mouseDown(const juce::MouseEvent& e) override
    {
        holdPointer(e);
        if (toolIsOn())
            currentTool->documentMouseDown(e);
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        moveHeldPointer(e);
        if (toolIsOn())
            currentTool->documentMouseDrag(e);
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        releaseHeldPointer(e);
        if (toolIsOn())
            currentTool->documentMouseUp(e);
    }
    void mouseMove(const juce::MouseEvent& e) override
    {
        if (toolIsOn())
            currentTool->documentMouseMove(e);
    }
};

}
