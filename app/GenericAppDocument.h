#pragma once

#include "app/AreaAveragedDisplayCopy.h"
#include "core/SxSmartPtr.h"
#include "core/SxStrokePoint.h"
#include "ui/SxDocumentViewServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class GenericAppDocumentMouseInterceptCallback;
class GenericAppDocumentPaintCallback;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxPlacement;
class SxTool;

// The document view in the middle of the main window: shows the image the
// render pipeline last produced at a zoom factor and scroll offset over a drop
// shadow and a transparency checkerboard, converts between view and image
// coordinates, zooms and pans with an eased animation, and routes mouse events
// to an interceptor or to the current tool.
//
// Everything runs on the message thread except setImage, updateImageRegion and
// the three plane setters, which render threads may call: they take the
// message-thread lock for their duration. A juce::Thread that is asked to exit
// while it waits for the lock (the message thread is joining it) hands its call
// to the message thread instead, as do threads that are not juce::Threads.
//
// The view state (current tool, zoom, offset, held pointers) and the plain
// coordinate conversions are those of SxDocumentViewServices, through which
// the component library and the tools see the view; the main instance
// registers itself there.
//
// Rectangles are {x0, y0, x1, y1}, both corners inclusive.
class GenericAppDocument : public juce::Component,
                           public juce::Button::Listener,
                           public juce::MultiTimer,
                           public SxDocumentViewServices
{
public:
    explicit GenericAppDocument(bool isMainInstance);
    ~GenericAppDocument() override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    //==========================================================================
    // The document's own operations, in their fixed order.

    // Drawn in place of the displayed image while set (retained); null clears it.
    virtual void setSubstituteImage(SxImageRgbaBytes* image);
    // Drawn over the displayed image (retained); the same image again refreshes
    // only rect (clipped to it) when one is given.
    virtual void setOverlayImage(SxImageRgbaBytes* image, const float* rect);
    // Shows the mask (not retained) as translucent red; the same mask again
    // refreshes only rect when one is given.
    virtual void setMaskOverlay(SxImageAlphaByte* mask, const float* rect);
    // {0, 0, width - 1, height - 1} of the displayed image, or all zeros.
    virtual std::array<float, 4> getImageBounds();
    // The view rectangle the displayed image covers, or all zeros.
    virtual std::array<float, 4> getVisibleImageArea();
    // (width, height, 1, 0) of the displayed image, or (0, 0, 1, 0).
    SxStrokePoint getImageSize() const override;
    // Makes the image the displayed one (retained while shown); null clears it.
    virtual void setImage(SxImageRgbaBytes* image);
    // Refreshes a rectangle of the displayed image after the pipeline wrote into it.
    virtual void updateImageRegion(const float* rect);
    virtual void zoomButtonClicked(juce::Button* button);
    // Timer 100 steps the zoom animation.
    void timerCallback(int timerId) override;
    virtual void zoomOut();
    virtual void zoomIn();
    // Zooms to the step that follows newZoom.
    void setZoom(bool animate, float newZoom) override;
    // The offset the view would have at newZoom with the view centre kept.
    virtual SxStrokePoint getImageToViewTransform(float newZoom);
    void zoomAtPoint(const SxStrokePoint& viewPoint, bool animate, float newZoom) override;
    // Fits the image into 95 % of the view, centred. The fit is kept (made
    // again whenever the view's size changes) until the user zooms or pans.
    void fitInWindow(bool animate) override;
    virtual void showActualSize();
    // Pans by delta (view pixels), keeping 45 pixels of the image in view; a
    // component that hit the limit comes back as 0.
    void clampScrollOffset(SxStrokePoint& delta) override;

    //==========================================================================
    // The rest of the view as the library and the tools see it.
    int getViewWidth() const override { return getWidth(); }
    int getViewHeight() const override { return getHeight(); }
    void repaint() override { juce::Component::repaint(); }
    void repaint(int x, int y, int width, int height) override { juce::Component::repaint(x, y, width, height); }
    void setNormalCursor() override;
    void setImageCursor(const juce::Image& image, int hotSpotX, int hotSpotY, float scaleFactor) override;
    void setMouseInterceptor(GenericAppDocumentMouseInterceptCallback* interceptor) override;
    juce::uint32 getPixelAtViewPoint(juce::Point<float> viewPoint) override;
    bool getLastPreviewImageSize(int& width, int& height) override;

    //==========================================================================
    // Coordinates (imageToView, viewToImage and imageRectToView are the
    // services' own); these never round.
    std::array<float, 4> viewRectToImage(const float* rect) const;

    // The displayed image's packed pixel (alpha in the low byte) under a view
    // point, or 0 when none is shown or the point lies outside it.
    juce::uint32 viewPointToImageClamped(const SxStrokePoint& point) const;

    // The next zoom step up (setZoom, zoomIn) or down (zoomOut).
    static float zoomStepUp(float value);
    static float zoomStepDown(float value);

    //==========================================================================
    static GenericAppDocument* mainInstance;
    // The view size resized last saw; (0, 0) before the first resize.
    static juce::Point<int> previousViewSize;
    static constexpr int animationTimerId = 100;

    // While true the current tool's two paint hooks are skipped.
    bool suspendToolPaint = false;
    // Held while shown (set through setImage only).
    SxRef<SxImageRgbaBytes> displayedImage;
    juce::Image displayedJuceImage;
    std::unique_ptr<juce::ImageComponent> placeholder;
    SxRef<SxImageRgbaBytes> substituteImage;
    juce::Image substituteJuceImage;
    SxRef<SxImageRgbaBytes> overlayImage;
    juce::Image overlayJuceImage;
    SxImageAlphaByte* mask = nullptr;
    std::unique_ptr<SxImageRgbaBytes> maskRendering;
    juce::Image maskJuceImage;
    float animationStartZoom = 0.0f;
    float animationStartX = 0.0f;
    float animationStartY = 0.0f;
    float animationChangeZoom = 0.0f;
    float animationChangeX = 0.0f;
    float animationChangeY = 0.0f;
    // Millisecond counter at the first tick; 0 before it.
    juce::uint32 animationStartTime = 0;
    int animationElapsed = 0;
    int animationDuration = 0;
    GenericAppDocumentMouseInterceptCallback* mouseInterceptCallback = nullptr;
    // True from a fit until the next zoom or pan: resized fits again.
    bool keepsFit = false;
    // What each plane draws when shown smaller than 1:1.
    AreaAveragedDisplayCopy displayedDisplay, substituteDisplay, overlayDisplay, maskDisplay;

private:
    // The drawn image rectangle before the offsets are added.
    std::array<int, 4> drawnRectAtOrigin() const;
    void startAnimation(float targetZoom, float targetX, float targetY);
    void viewChanged();
    void forwardToTool(void (SxTool::*handler)(const juce::MouseEvent&), const juce::MouseEvent& event);
    void paintShadow(juce::Graphics& g, int l, int t, int r, int b);

    void applySubstituteImage(SxImageRgbaBytes* image);
    void applyOverlayImage(SxImageRgbaBytes* image, const float* rect);
    void applyMaskOverlay(SxImageAlphaByte* mask, const float* rect);
    void applyImage(SxImageRgbaBytes* image);
    void applyImageRegion(const float* rect);

    // Runs apply under the message-thread lock, or posts it (see above).
    void withPlaneLock(std::function<void(GenericAppDocument&)> apply);

    // Cleared by the destructor; posted calls check it.
    std::shared_ptr<std::atomic<GenericAppDocument*>> liveness;

    JUCE_DECLARE_NON_COPYABLE(GenericAppDocument)
};
