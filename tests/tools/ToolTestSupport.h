/*
 * Provides the fakes and input helpers that let tools run without the application's window.
 * FakeDocument plays the view and FakeApp the main component; they record requests instead of
 * rendering or drawing. Pointer builds mouse events and sends each one first to the document's
 * held-pointer list and then to the tool, so both see the same gesture. FakeApp installs itself as
 * a shared service while it lives, so one should exist at a time. Small owners supply ellipses and
 * placements for tools that edit lists.
 */
#pragma once

// A document view and a main component that record what the tools ask of
// them, and mouse events from the display's one mouse source.

#include "core/EllipseMask.h"
#include "core/Geometry.h"
#include "layers/LayerAppServices.h"
#include "tools/SxEllipseToolCallback.h"
#include "tools/SxPlacementToolCallback.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxToolServices.h"
#include "ui/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <deque>
#include <vector>

namespace tooltest
{
// Records what a tool asks of the view. Zoom requests are only noted and change nothing, while
// scrolling really moves the offset, so later coordinates follow it.
struct FakeDocument : SxDocumentViewServices
{
    int viewWidth = 1000;
    int viewHeight = 800;
    SxStrokePoint imageSize { 400.0f, 300.0f };

    int fullRepaints = 0;
    std::vector<juce::Rectangle<int>> repaintedAreas;
    int normalCursors = 0;
    struct ImageCursor
    {
        juce::Image image;
        int hotSpotX, hotSpotY;
        float scale;
    };
    std::vector<ImageCursor> imageCursors;
    std::vector<float> immediateZooms;
    struct ZoomAt
    {
        SxStrokePoint point;
        bool animated;
        float zoom;
    };
    std::vector<ZoomAt> zoomsAtPoint;
    std::vector<bool> fits;
    std::vector<SxStrokePoint> scrolls;

    int getViewWidth() const override { return viewWidth; }
    int getViewHeight() const override { return viewHeight; }
    SxStrokePoint getImageSize() const override { return imageSize; }
    void repaint() override { ++fullRepaints; }
    void repaint(int x, int y, int w, int h) override { repaintedAreas.push_back({ x, y, w, h }); }
    void setNormalCursor() override { ++normalCursors; }
    void setImageCursor(const juce::Image& image, int x, int y, float scale) override
    {
        imageCursors.push_back({ image, x, y, scale });
    }
    void setZoom(bool animated, float z) override
    {
        // Animated requests are dropped here, so immediateZooms holds only the jumps made without
        // animation.
        if (! animated)
            immediateZooms.push_back(z);
    }
    void zoomAtPoint(const SxStrokePoint& p, bool animated, float z) override { zoomsAtPoint.push_back({ p, animated, z }); }
    void fitInWindow(bool animated) override { fits.push_back(animated); }
    void clampScrollOffset(SxStrokePoint& delta) override
    {
        // Despite the name nothing is limited: the delta is noted, left as it came and added in
        // full. A delta of (5, -3) moves the offset by exactly that much.
        scrolls.push_back(delta);
        offsetX += delta.x;
        offsetY += delta.y;
    }

    // Held pointers as the view would record them, one per input source.
    void holdPointers(std::vector<SxHeldPointer> pointers) { activePointers = std::move(pointers); }
};

// The main component's side: region renders, the working image and the
// current tool, switched the way the main component switches it.
struct FakeApp : LayerAppServices, SxToolServices
{
    struct Render
    {
        std::array<float, 4> rect;
        bool interactive;
    };
    std::vector<Render> renders;
    SxImageRgbaBytes* workingImage = nullptr;
    bool rendering = false;
    int stackChanges = 0;
    SxDocumentViewServices* document = nullptr;
    SxTool* current = nullptr;

    // Registers for both services at once, which is how tools find it without being handed a
    // pointer. Without a view, tools can be chosen but are not switched on.
    explicit FakeApp(SxDocumentViewServices* view = nullptr) : document(view)
    {
        LayerAppServices::setInstance(this);
        SxToolServices::setInstance(this);
    }
    ~FakeApp() override
    {
        LayerAppServices::setInstance(nullptr);
        SxToolServices::setInstance(nullptr);
    }

    void renderPreviewRegion(const float* r, bool interactive) override
    {
        // The four values are copied because the caller's array need not outlive the call.
        renders.push_back({ { r[0], r[1], r[2], r[3] }, interactive });
    }
    SxImageRgbaBytes* getWorkingImage() const override { return workingImage; }
    bool isRendering() const override { return rendering; }
    void layerStackChanged() override { ++stackChanges; }
    SxTool* getActiveTool() const override { return current; }
    void setActiveTool(SxTool* tool) override
    {
        // Choosing the current tool again does nothing, so it causes no second activation and no
        // repaint.
        if (tool == current)
            return;
        // The old tool goes off while the document still names it as current, which is the case in
        // which a tool lets go of the document. The new one is entered only after that.
        if (current != nullptr)
            current->setActive(false);
        current = tool;
        // Without a view the choice is remembered, but the new tool gets no document and stays
        // off.
        if (document == nullptr)
            return;
        if (tool != nullptr)
        {
            // The tool needs its document, and the document its current tool, before
            // setActive(true) lets the tool act on them.
            tool->document = document;
            document->currentTool = tool;
            tool->setActive(true);
        }
        else
        {
            document->currentTool = nullptr;
            document->setNormalCursor();
        }
        document->repaint();
    }
};

// An aggregate filled in by position, so the order of the first four fields matters to the braces
// in Pointer. Pressure and pen angles stay 0 unless a test sets them.
struct Touch
{
    juce::Point<int> position;
    juce::Point<int> down;
    juce::ModifierKeys mods {};
    int clicks = 1;
    float pressure = 0.0f;
    float orientation = 0.0f;
    float tiltX = 0.0f;
    float tiltY = 0.0f;
};

inline juce::MouseEvent mouseEvent(const Touch& t)
{
    // The event carries no component, so tools driven this way can use only positions, modifiers
    // and pen data. Both times are 0, which leaves no duration to measure. The last argument says
    // whether the pointer moved: a release at the press point counts as a click, one a pixel away
    // as a drag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), t.position.toFloat(), t.mods,
                            t.pressure, t.orientation, 0.0f, t.tiltX, t.tiltY, nullptr, nullptr, juce::Time(0),
                            t.down.toFloat(), juce::Time(0), t.clicks, t.position != t.down);
}

inline juce::MouseEvent mouseAt(int x, int y, int downX, int downY, juce::ModifierKeys mods = {})
{
    Touch t;
    t.position = { x, y };
    t.down = { downX, downY };
    t.mods = mods;
    return mouseEvent(t);
}

// One pointer driven through a tool the way the document view drives it: the
// held-pointer list is updated before the tool hears of the event.
struct Pointer
{
    SxDocumentViewServices& document;
    SxTool& tool;
    juce::Point<int> down;
    juce::ModifierKeys mods;

    // Gives the tool its document but does not switch it on; a test that needs an active tool does
    // that itself.
    Pointer(SxDocumentViewServices& view, SxTool& t) : document(view), tool(t) { tool.document = &document; }

    void press(int x, int y, juce::ModifierKeys modifiers = {}, float pressure = 0.0f)
    {
        // The press point and modifiers are kept, so later drags and the release of the same
        // gesture carry them too.
        down = { x, y };
        mods = modifiers;
        Touch t { down, down, mods };
        t.pressure = pressure;
        const auto e = mouseEvent(t);
        document.holdPointer(e);
        tool.documentMouseDown(e);
    }
    void drag(int x, int y, float pressure = 0.0f)
    {
        Touch t { { x, y }, down, mods };
        t.pressure = pressure;
        const auto e = mouseEvent(t);
        document.moveHeldPointer(e);
        tool.documentMouseDrag(e);
    }
    void release(int x, int y, int clicks = 1, float pressure = 0.0f)
    {
        Touch t { { x, y }, down, mods, clicks };
        t.pressure = pressure;
        const auto e = mouseEvent(t);
        // The pointer leaves the held list before the tool hears of the release, so a tool looking
        // at the list during mouse up no longer finds it there.
        document.releaseHeldPointer(e);
        tool.documentMouseUp(e);
    }
    void click(int x, int y, juce::ModifierKeys modifiers = {})
    {
        // Press and release share one point, so the event is marked as not dragged.
        press(x, y, modifiers);
        release(x, y);
    }
};

inline juce::Image toolImage(juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 48, 48, true);
    // Replaces the transparent pixels with one flat colour, so any pixel of the image identifies
    // it.
    image.clear(image.getBounds(), colour);
    return image;
}

// An ellipse list that counts its change reports.
struct EllipseOwner : SxEllipseToolCallback
{
    std::vector<EllipseMask> ellipses;
    int changes = 0;
    void ellipsesChanged() override { ++changes; }
    std::vector<EllipseMask>* getEllipses() override { return &ellipses; }
};

// Placements that stay put at a stable address; every report is ignored.
struct PlacementList : SxPlacementToolCallback
{
    // A deque leaves existing elements where they are when one is added at the end, so references
    // returned by add stay valid after further calls.
    std::deque<SxPlacement> items;
    SxStrokePoint minimum { 50.0f, 50.0f };

    SxPlacement& add(float cx, float cy, float w, float h, bool selected, double angle = 0.0)
    {
        items.emplace_back(SxStrokePoint(cx, cy), angle, SxStrokePoint(w, h));
        items.back().isSelected = selected;
        // The corners depend on centre, angle and size, so they are worked out once the item has
        // all three.
        items.back().updateCorners();
        return items.back();
    }

    void placementMoved(SxPlacementTool*, SxPlacement*, const SxPlacement&, bool) override {}
    std::vector<SxPlacement*> getPlacements(SxPlacementTool*) override
    {
        // The list of pointers is built anew for each call, in the order of adding, and points at
        // the stored items, so changes made by the tool land in them.
        std::vector<SxPlacement*> list;
        for (auto& p : items)
            list.push_back(&p);
        return list;
    }
    void placementSelectionChanged(SxPlacementTool*, SxPlacement*) override {}
    bool shouldRenderWhileDragging(SxPlacementTool*) override { return true; }
    void paintPlacementOverlay(SxPlacementTool*, juce::Graphics&, SxDocumentViewServices*) override {}
    void deleteSelectedPlacements(SxPlacementTool*) override {}
    void editPlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    void deletePlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    void duplicatePlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    SxStrokePoint getMinimumPlacementSize() override { return minimum; }
};

inline EllipseMask makeEllipse(float cx, float cy, float rx, float ry, bool selected, double angle = 0.0)
{
    EllipseMask e;
    e.center = SxStrokePoint(cx, cy);
    e.radii = SxStrokePoint(rx, ry);
    e.angle = angle;
    // Selection is stored in the tag, 1 for selected and 0 for not.
    e.tag = selected ? 1 : 0;
    // Comes last because the cached values are derived from the fields set above; changing the
    // centre, radii or angle afterwards calls for another update.
    updateEllipseCache(e);
    return e;
}
}
