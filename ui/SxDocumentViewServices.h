#pragma once

#include "core/SxStrokePoint.h"
#include "ui/SxHeldPointer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

class GenericAppDocumentMouseInterceptCallback;
class GenericAppDocumentPaintCallback;
class SxImageRgbaBytes;
class SxPlacement;
class SxTool;

// The document view (the photograph on screen) as the component library and
// the document tools see it. The application's view derives from it and
// registers itself when it is created; until then (and in tests) the default
// instance applies: no image, zoom 1, offset 0, no interceptor.
//
// The view state lives here so that the conversions are computed in one
// place; the view keeps it up to date and implements the virtual operations.
// A view that is a component forwards repaint() and repaint(x, y, w, h) to the
// component's own operations.
class SxDocumentViewServices
{
public:
    virtual ~SxDocumentViewServices() = default;

    // The tool that receives the view's events and paints over it, or none.
    SxTool* currentTool = nullptr;
    // View pixels per image pixel, and the view position of the image's
    // top-left pixel: view = image x zoom + offset.
    float zoom = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // The pointers held down on the view, one per input source, oldest first.
    std::vector<SxHeldPointer> activePointers;
    // Paints over the view after the current tool's overlay (one slot; the
    // wizards set themselves here while they are open). Not owned.
    GenericAppDocumentPaintCallback* paintCallback = nullptr;

    // Conversions of x and y (the other four values are copied); never round.
    SxStrokePoint imageToView(const SxStrokePoint& point) const;
    SxStrokePoint viewToImage(const SxStrokePoint& point) const;
    // {x1, y1, x2, y2} with each corner converted as imageToView does.
    std::array<float, 4> imageRectToView(const float* rect) const;

    // Maps the item image's pixels onto the placement in view coordinates:
    // scaled to the placement's size, turned by -orientation about its centre.
    juce::AffineTransform getPlacementTransform(const SxPlacement& placement, const SxImageRgbaBytes& itemImage) const;

    // A copy of the held-pointer list; its size is the number of pointers down.
    std::vector<SxHeldPointer> getMouseInterceptCallbacks() const { return activePointers; }

    // Upkeep of the held-pointer list, before the event reaches the tool: a
    // press appends its pointer; a drag replaces the first entry of its input
    // source; a release removes every entry of its source when two or more are
    // held, else the one entry whatever its source.
    void holdPointer(const juce::MouseEvent& event);
    void moveHeldPointer(const juce::MouseEvent& event);
    void releaseHeldPointer(const juce::MouseEvent& event);

    // The view's size in view pixels and the shown image's size (x = width,
    // y = height; zero without an image).
    virtual int getViewWidth() const { return 0; }
    virtual int getViewHeight() const { return 0; }
    virtual SxStrokePoint getImageSize() const { return SxStrokePoint(0.0f, 0.0f); }
    // max(width, height) / 1024 of the shown image (0 without one).
    virtual float getImageScaleFactor();

    // Repaints the whole view, or a rectangle of it in view pixels.
    virtual void repaint() {}
    virtual void repaint(int x, int y, int width, int height) {}

    // The view's mouse cursor: the normal arrow, or an image shown at scaleFactor
    // of its pixel size with the hot spot given.
    virtual void setNormalCursor() {}
    virtual void setImageCursor(const juce::Image& image, int hotSpotX, int hotSpotY, float scaleFactor) {}

    // Zooms to the zoom step that follows newZoom, keeping the image point at
    // the view centre (animated, or at once keeping 45 pixels of the image in
    // view); the immediate form repaints and refreshes the tool's cursor.
    virtual void setZoom(bool animated, float newZoom) {}
    // Zooms to newZoom around a view point (animated), or as setZoom does.
    virtual void zoomAtPoint(const SxStrokePoint& viewPoint, bool animated, float newZoom) {}
    // Fits the image into 95 % of the view.
    virtual void fitInWindow(bool animated) {}
    // Moves the offset by delta (view pixels), dropping and zeroing the step on
    // an axis where fewer than 45 pixels of the image would stay in view; repaints.
    virtual void clampScrollOffset(SxStrokePoint& delta) {}

    // Sends the view's mouse up, move, down, drag, enter and exit events to the
    // interceptor instead of the current tool; null gives them back to the tool.
    virtual void setMouseInterceptor(GenericAppDocumentMouseInterceptCallback* interceptor) {}

    // The shown image's pixel under a view point as a packed colour (alpha in
    // the low byte); 0 when no image is shown or the point lies outside it.
    virtual juce::uint32 getPixelAtViewPoint(juce::Point<float> viewPoint) { return 0; }

    // The size of the most recent rendered preview; false before the first one.
    virtual bool getLastPreviewImageSize(int& width, int& height) { return false; }

    // The registered services, or the default ones. Never null.
    static SxDocumentViewServices& get();

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(SxDocumentViewServices* services);
};
