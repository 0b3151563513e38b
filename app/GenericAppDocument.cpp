/*
 * Shows one image, with optional planes over it, and passes mouse input to an interceptor or to
 * the current tool. View and image coordinates are tied by view = image * zoom + offset, and
 * zooming, scrolling and animation work by changing those values and asking for a repaint. Changes
 * to the planes pass through withPlaneLock, which applies them on or in step with the message
 * thread; the matching apply method then updates the plane and its JUCE copy. paint draws these
 * copies from the bottom up, so changed pixels have to be announced through a setter or
 * updateImageRegion.
 */
#include "app/GenericAppDocument.h"

#include "app/AreaAveragedDisplayCopy.h"
#include "app/GenericAppComponent.h"

#include "core/Helpers.h"
#include "core/ImageBridges.h"
#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPlacement.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "ui/BuiltInArtwork.h"
#include "ui/Easing.h"
#include "ui/GenericAppDocumentMouseInterceptCallback.h"
#include "ui/GenericAppDocumentPaintCallback.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxTool.h"

#include <cmath>

// Set by the constructor of the main instance and cleared by its destructor.
GenericAppDocument* GenericAppDocument::mainInstance = nullptr;
// Shared by all instances: the size at the last resize of a document view. It is zero until then,
// which resized takes to mean that there is nothing to compare with.
juce::Point<int> GenericAppDocument::previousViewSize;

namespace
{
// The number of view pixels by which the image still reaches into the view when it is pushed
// towards an edge.
constexpr int kScrollMargin = 45;
// In milliseconds, like the timer interval below; the elapsed time of an animation is capped at
// this value.
constexpr int kAnimationDuration = 400;
constexpr int kAnimationInterval = 30;
// Alpha 89, red 255: the mask shows as translucent red.
constexpr juce::uint32 kMaskColour = 65369;

// The eight drop-shadow pieces, in the order paintShadow draws them.
const char* const kShadowNames[8] = { "documentShadowTopLeft",   "documentShadowTopRight",
                                      "documentShadowBottomLeft", "documentShadowBottomRight",
                                      "documentShadowTop",        "documentShadowBottom",
                                      "documentShadowLeft",       "documentShadowRight" };

const std::array<juce::Image, 8>& shadowPieces()
{
    // Loaded on the first call and kept from then on, because every paint with an image needs the
    // pieces.
    static const std::array<juce::Image, 8> pieces = [] {
        std::array<juce::Image, 8> loaded;
        for (size_t i = 0; i < loaded.size(); ++i)
            loaded[i] = BuiltInArtwork::getImage(kShadowNames[i]);
        return loaded;
    }();
    return pieces;
}

// Whether the application was started without a host (and so shows the start
// picture); true before the main component exists.
bool runsWithoutHost()
{
    auto* app = GenericAppComponent::getInstance();
    return app == nullptr || app->isHostedBy(0);
}

// The one selected top-level layer, or null.
Layer* singleSelectedLayer()
{
    auto* app = GenericAppComponent::getInstance();
    if (app == nullptr || app->getLayerManager() == nullptr)
        return nullptr;
    // Several selected layers give null just as none do, so a layer draws on the document only
    // when it alone is selected.
    const auto selected = app->getLayerManager()->getSelectedLayers();
    return selected.size() == 1 ? selected.getFirst() : nullptr;
}

// The edges are inclusive pixel positions: an image of 100 by 50 gives 0, 0, 99, 49.
std::array<float, 4> wholeRect(const SxImageRgbaBytes& image)
{
    return { 0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1) };
}

// Copies a rectangle (null: all) of the image into its framework copy, or makes
// a new copy when there is none of the image's size; the display copy learns
// what changed.
void refreshJuceCopy(SxImageRgbaBytes& image, juce::Image& copy, const float* rect, AreaAveragedDisplayCopy& display)
{
    // Pixels can be drawn into the existing copy only while the sizes agree; a different size
    // needs a new copy.
    if (copy.isValid() && copy.getWidth() == image.width && copy.getHeight() == image.height)
    {
        auto area = wholeRect(image);
        if (rect != nullptr)
            std::copy(rect, rect + 4, area.begin());
        image.drawIntoJuceImage(copy, area.data(), true);
        // The area includes its last pixel, while a juce::Rectangle excludes its right and bottom
        // edges, hence the + 1. Edges at 10.2 and 20.5 become 10 and 22: floor gives 10, ceil
        // gives 21, and one is added.
        const int x0 = (int) std::floor(area[0]), y0 = (int) std::floor(area[1]);
        display.sourceChanged(juce::Rectangle<int>::leftTopRightBottom(x0, y0, (int) std::ceil(area[2]) + 1,
                                                                        (int) std::ceil(area[3]) + 1));
        return;
    }
    wrapAsJuceImage(image, copy);
}
}

// Only the main instance registers itself and may get the start picture; others stop after the
// initialisers. The liveness pointer lives apart from the object, so that a posted call can still
// consult it after the object is gone.
GenericAppDocument::GenericAppDocument(bool isMainInstance)
    : juce::Component("GenericAppDocument"), liveness(std::make_shared<std::atomic<GenericAppDocument*>>(this))
{
    if (!isMainInstance)
        return;
    mainInstance = this;
    SxDocumentViewServices::setInstance(this);

    if (runsWithoutHost())
    {
        placeholder = std::make_unique<juce::ImageComponent>();
        placeholder->setImage(BuiltInArtwork::getImage("documentStartPicture"), juce::RectanglePlacement::stretchToFit);
        // Clicks on the picture go through to the document beneath it.
        placeholder->setInterceptsMouseClicks(false, false);
        // The position expression below uses the picture's own width and height, so the size is
        // set first. In a view 800 wide the left edge comes to 400 - 136.5 = 263.5.
        placeholder->setSize(273, 273);
        addAndMakeVisible(*placeholder);
        sxSetBounds(*placeholder,
                    "(parent.width / 2) - (width / 2), (parent.height / 2) - (height / 2), left + 273, top + 273");
    }
}

GenericAppDocument::~GenericAppDocument()
{
    // Posted calls that run after this find null and do nothing.
    liveness->store(nullptr);
    stopTimer(animationTimerId);
    substituteImage.reset();
    overlayImage.reset();
    displayedImage.reset();
    // The JUCE copy refers to the rendering, so it is released before it, as in applyMaskOverlay.
    maskJuceImage = juce::Image();
    maskDisplay.reset();
    maskRendering.reset();
    // Another view may have registered since; its registration is left alone.
    if (&SxDocumentViewServices::get() == this)
        SxDocumentViewServices::setInstance(nullptr);
    if (mainInstance == this)
        mainInstance = nullptr;
}

//==============================================================================
// Image planes.

void GenericAppDocument::withPlaneLock(std::function<void(GenericAppDocument&)> apply)
{
    // Asks without creating one: where no message manager exists, there is no message thread to
    // coordinate with, and the change is applied at once.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread() || messages->currentThreadHasLockedMessageManager())
    {
        apply(*this);
        return;
    }
    // A JUCE thread can wait for the message lock. Passing the thread lets the wait end without
    // the lock when the thread is told to stop, and the change is then posted instead.
    if (auto* thread = juce::Thread::getCurrentThread())
    {
        const juce::MessageManagerLock lock(thread);
        if (lock.lockWasGained())
        {
            apply(*this);
            return;
        }
    }
    // Runs after the caller has returned, so apply must own all that it uses: the setters capture
    // references and copies of rectangles for this reason. The document is looked up at the time
    // of the call, not when it is posted.
    juce::MessageManager::callAsync([alive = liveness, apply] {
        if (auto* document = alive->load())
            apply(*document);
    });
}

namespace
{
// One reference held by a posted call, released when the call is gone (the
// call is copied, so the reference is shared among the copies).
template <typename T>
std::shared_ptr<const SxRef<T>> holdFor(T* object)
{
    return std::make_shared<const SxRef<T>>(shareRef(object));
}

// A posted call of a plane that the document does not hold applies only
// while another holder still keeps the object alive.
template <typename T>
bool stillHeldElsewhere(const std::shared_ptr<const SxRef<T>>& held)
{
    // The call's own reference counts as one. A count of 2 means that an owner remains, a count of
    // 1 that only the call keeps the object. Null passes, so that a plane can still be cleared.
    return *held == nullptr || (*held)->getReferenceCount() > 1;
}

std::array<float, 4> rectOrWhole(const float* rect)
{
    if (rect == nullptr)
        return { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    return { rect[0], rect[1], rect[2], rect[3] };
}
}

void GenericAppDocument::setSubstituteImage(SxImageRgbaBytes* image)
{
    // Applied even if the caller has let go of the image by then, since the captured reference
    // keeps it alive until the document takes its own.
    withPlaneLock([held = holdFor(image)](GenericAppDocument& d) { d.applySubstituteImage(held->get()); });
}

void GenericAppDocument::setOverlayImage(SxImageRgbaBytes* image, const float* rect)
{
    const bool hasRect = rect != nullptr;
    // The caller's rectangle may be gone when a posted call runs, so its values are copied. The
    // array always holds numbers, and hasRect records whether null has to be passed on instead.
    withPlaneLock([held = holdFor(image), area = rectOrWhole(rect), hasRect](GenericAppDocument& d) {
        d.applyOverlayImage(held->get(), hasRect ? area.data() : nullptr);
    });
}

void GenericAppDocument::setMaskOverlay(SxImageAlphaByte* newMask, const float* rect)
{
    const bool hasRect = rect != nullptr;
    withPlaneLock([held = holdFor(newMask), area = rectOrWhole(rect), hasRect](GenericAppDocument& d) {
        if (stillHeldElsewhere(held))
            d.applyMaskOverlay(held->get(), hasRect ? area.data() : nullptr);
    });
}

void GenericAppDocument::setImage(SxImageRgbaBytes* image)
{
    withPlaneLock([held = holdFor(image)](GenericAppDocument& d) {
        // An image that its owners have released between the request and the posted call is not
        // put on display.
        if (stillHeldElsewhere(held))
            d.applyImage(held->get());
    });
}

void GenericAppDocument::updateImageRegion(const float* rect)
{
    // Carries only the region, not an image: the image displayed when the call runs is the one
    // refreshed.
    withPlaneLock([area = rectOrWhole(rect)](GenericAppDocument& d) { d.applyImageRegion(area.data()); });
}

void GenericAppDocument::applySubstituteImage(SxImageRgbaBytes* image)
{
    if (image == nullptr)
    {
        // Leaving early avoids a full repaint. applyImageRegion calls this for every update and
        // would otherwise lose the benefit of repainting only its region.
        if (substituteImage == nullptr)
            return;
        substituteImage.reset();
        substituteJuceImage = juce::Image();
        substituteDisplay.reset();
        repaint();
        return;
    }
    // The same image can come again with changed pixels, so only the reference is skipped and the
    // copy is refreshed in either case.
    if (image != substituteImage.get())
        substituteImage = shareRef(image);
    refreshJuceCopy(*image, substituteJuceImage, nullptr, substituteDisplay);
    repaint();
}

void GenericAppDocument::applyOverlayImage(SxImageRgbaBytes* image, const float* rect)
{
    if (image == nullptr)
    {
        if (overlayImage == nullptr)
            return;
        overlayImage.reset();
        overlayJuceImage = juce::Image();
        overlayDisplay.reset();
        repaint();
        return;
    }
    // A different image gets a new copy as a whole, without regard to rect. The rectangle limits
    // the work only when the current overlay image is passed again.
    if (image != overlayImage.get())
    {
        overlayImage = shareRef(image);
        wrapAsJuceImage(*image, overlayJuceImage);
    }
    else
        refreshJuceCopy(*image, overlayJuceImage, rect, overlayDisplay);
    repaint();
}

void GenericAppDocument::applyMaskOverlay(SxImageAlphaByte* newMask, const float* rect)
{
    // The framework copy holds a reference to the rendering: it goes first.
    if (newMask == nullptr)
    {
        mask = nullptr;
        maskJuceImage = juce::Image();
        maskDisplay.reset();
        maskRendering.reset();
        repaint();
        return;
    }
    // The sizes are compared as well as the pointer, because a partial update is possible only
    // when the rendering matches the mask pixel for pixel.
    const bool sameMask = newMask == mask && maskRendering != nullptr && maskRendering->width == newMask->width
                          && maskRendering->height == newMask->height;
    if (sameMask && rect != nullptr)
    {
        auto area = rectOrWhole(rect);
        // The area is emptied before it is filled, so that red from an earlier state does not stay
        // where the mask no longer covers.
        maskRendering->fillRect(area.data(), 0);
        // The colour value is 255 * 256 + 89, so red sits in the byte above alpha.
        maskRendering->fillColorThroughMask(kMaskColour, *newMask, area.data());
        refreshJuceCopy(*maskRendering, maskJuceImage, area.data(), maskDisplay);
        repaint();
        return;
    }
    mask = newMask;
    // A rendering of the right size is reused and cleared; only a change of size allocates a new
    // one. The emptied JUCE image then makes refreshJuceCopy build a new copy.
    if (maskRendering == nullptr || maskRendering->width != newMask->width || maskRendering->height != newMask->height)
    {
        maskJuceImage = juce::Image();
        maskDisplay.reset();
        maskRendering = std::make_unique<SxImageRgbaBytes>(newMask->width, newMask->height);
    }
    maskRendering->clear();
    maskRendering->fillColorThroughMask(kMaskColour, *newMask);
    refreshJuceCopy(*maskRendering, maskJuceImage, nullptr, maskDisplay);
    repaint();
}

void GenericAppDocument::applyImage(SxImageRgbaBytes* image)
{
    // paint prefers the substitute to the displayed image, so it has to go before the new image
    // can be seen. Zoom and offset are left alone: a caller that wants the new image fitted calls
    // fitInWindow.
    applySubstituteImage(nullptr);
    placeholder.reset();
    // The view holds the image it shows: a style switch releases the render
    // buffers of every style, the shown one too, before the next render ends.
    if (image != displayedImage.get())
        displayedImage = shareRef(image);
    if (image == nullptr)
    {
        displayedJuceImage = juce::Image();
        displayedDisplay.reset();
        repaint();
        return;
    }
    refreshJuceCopy(*image, displayedJuceImage, nullptr, displayedDisplay);
    repaint();
}

void GenericAppDocument::applyImageRegion(const float* rect)
{
    if (displayedImage == nullptr)
        return;
    // The updated pixels would stay hidden behind a substitute.
    applySubstituteImage(nullptr);
    auto clipped = rectOrWhole(rect);
    const auto bounds = wholeRect(*displayedImage);
    // Pixels can be copied only from inside the image, so this rectangle is cut to its bounds; the
    // repaint below starts from the region as given.
    clipRectToBounds(clipped.data(), bounds.data());
    refreshJuceCopy(*displayedImage, displayedJuceImage, clipped.data(), displayedDisplay);

    // The view rectangle of the unclipped region, whole pixels outward.
    const auto region = rectOrWhole(rect);
    // The region includes its last pixel, so one is added before scaling. With zoom 0.5 and
    // offsetX 10, columns 20 to 39 give a left edge of 20 * 0.5 + 10 = 20 and a right edge of 40 *
    // 0.5 + 10 = 30.
    const float left = std::floor(region[0]) * zoom + offsetX;
    const float top = std::floor(region[1]) * zoom + offsetY;
    const float right = std::ceil(std::ceil(region[2] + 1.0f) * zoom + offsetX);
    const float bottom = std::ceil(std::ceil(region[3] + 1.0f) * zoom + offsetY);
    repaint((int) left, (int) top, (int) (right - left), (int) (bottom - top));
}

//==============================================================================
// Geometry queries.

std::array<float, 4> GenericAppDocument::getImageBounds()
{
    if (displayedImage == nullptr)
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    return wholeRect(*displayedImage);
}

// Needs a displayed image, which callers check. Gives the scaled image's rectangle for an offset
// of zero, with inclusive edges: 400 by 300 at zoom 0.5 gives sw = 199 and sh = 149, then fh = 199
// * 299 / 399 = 149, and so 0, 0, 199, 149.
std::array<int, 4> GenericAppDocument::drawnRectAtOrigin() const
{
    const int w = displayedImage->width, h = displayedImage->height;
    // An image one pixel wide or high would lead to a division by zero below, so it is returned
    // unscaled.
    if (w - 1 == 0 || h - 1 == 0)
        return { 0, 0, w - 1, h - 1 };
    // 64 bits, because the products below can exceed an int: 30000 by 30000 pixels at zoom 4 give
    // 119999 * 29999, about 3.6 billion.
    const juce::int64 sw = (juce::int64) ((float) w * zoom) - 1;
    const juce::int64 sh = (juce::int64) ((float) h * zoom) - 1;
    juce::int64 fw = sw;
    juce::int64 fh = sw * (h - 1) / (w - 1);
    // The height that follows from the width is too large, so the height is set first and the
    // width is derived from it.
    if (fh > sh)
    {
        fw = sh * (w - 1) / (h - 1);
        fh = sh;
    }
    // Splits what rounding leaves over evenly between the two sides.
    const juce::int64 dx = (sw - fw) / 2, dy = (sh - fh) / 2;
    return { (int) dx, (int) dy, (int) (dx + fw), (int) (dy + fh) };
}

std::array<float, 4> GenericAppDocument::getVisibleImageArea()
{
    if (displayedImage == nullptr)
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    // This is the whole drawn rectangle, including parts that lie beyond the edges of the view,
    // with the offset not yet cut to whole pixels as paint does.
    const auto r = drawnRectAtOrigin();
    return { (float) r[0] + offsetX, (float) r[1] + offsetY, (float) r[2] + offsetX, (float) r[3] + offsetY };
}

SxStrokePoint GenericAppDocument::getImageSize() const
{
    if (displayedImage == nullptr)
        return SxStrokePoint(0.0f, 0.0f);
    return SxStrokePoint((float) displayedImage->width, (float) displayedImage->height);
}

std::array<float, 4> GenericAppDocument::viewRectToImage(const float* rect) const
{
    // The inverse of image * zoom + offset: with zoom 2 and offsetX 30, view position 50 gives 25
    // - 15 = 10.
    return { rect[0] / zoom - offsetX / zoom, rect[1] / zoom - offsetY / zoom, rect[2] / zoom - offsetX / zoom,
             rect[3] / zoom - offsetY / zoom };
}

// Returns the value of the pixel under the point, not a position. Outside the image, or without
// one, the result is 0, which a pixel can also have.
juce::uint32 GenericAppDocument::viewPointToImageClamped(const SxStrokePoint& point) const
{
    if (displayedImage == nullptr)
        return 0;
    const auto p = viewToImage(point);
    // Tested before the conversion to int, which would turn -0.5 into 0 and read the first column
    // for a point outside the image.
    if (p.x < 0.0f || p.y < 0.0f || p.x >= (float) displayedImage->width || p.y >= (float) displayedImage->height)
        return 0;
    return displayedImage->getPixel((int) p.x, (int) p.y);
}

//==============================================================================
// Zoom and scrolling.

float GenericAppDocument::zoomStepUp(float z)
{
    // Gives the next step strictly above z, so 0.6 becomes 0.75 and 1.0 becomes 2.0. The results
    // run from 0.125 to 8; a fitted zoom that lies between two steps joins the ladder this way.
    if (z >= 4.0f) return 8.0f;
    if (z >= 2.0f) return 4.0f;
    if (z >= 1.0f) return 2.0f;
    if (z >= 0.75f) return 1.0f;
    if (z >= 0.5f) return 0.75f;
    if (z >= 0.25f) return 0.5f;
    if (z >= 0.125f) return 0.25f;
    return 0.125f;
}

// Gives the next step strictly below z, so 0.6 becomes 0.5 and 1.0 becomes 0.75. Nothing below
// 0.125 is returned.
float GenericAppDocument::zoomStepDown(float z)
{
    if (z <= 0.25f) return 0.125f;
    if (z <= 0.5f) return 0.25f;
    if (z <= 0.75f) return 0.5f;
    if (z <= 1.0f) return 0.75f;
    if (z <= 2.0f) return 1.0f;
    if (z <= 4.0f) return 2.0f;
    if (z <= 8.0f) return 4.0f;
    if (z <= 16.0f) return 8.0f;
    return 16.0f;
}

void GenericAppDocument::viewChanged()
{
    repaint();
    // After a change of view the pointer lies over other image pixels or at another scale, so the
    // tool gets to update its cursor.
    if (currentTool != nullptr)
        currentTool->refreshCursor();
}

void GenericAppDocument::zoomIn()
{
    const float halfW = (float) getWidth() * 0.5f, halfH = (float) getHeight() * 0.5f;
    // The distance from the view centre to the image origin, in image pixels, is kept while the
    // zoom changes, so the pixel at the centre stays there. With a width of 800, offsetX 100 and
    // zoom 1 it is -300; at zoom 2 the offset becomes 400 - 600 = -200, and image column 300 is at
    // the centre both times.
    const float mx = (offsetX - halfW) / zoom, my = (offsetY - halfH) / zoom;
    zoom = zoomStepUp(zoom);
    offsetX = halfW + mx * zoom;
    offsetY = halfH + my * zoom;
    // A zoom chosen by hand ends automatic fitting, otherwise the next resize would replace it.
    keepsFit = false;
    viewChanged();
}

void GenericAppDocument::zoomOut()
{
    const float halfW = (float) getWidth() * 0.5f, halfH = (float) getHeight() * 0.5f;
    // The same centre-preserving calculation as in zoomIn, with the step taken downwards.
    const float mx = (offsetX - halfW) / zoom, my = (offsetY - halfH) / zoom;
    zoom = zoomStepDown(zoom);
    offsetX = halfW + mx * zoom;
    offsetY = halfH + my * zoom;
    keepsFit = false;
    viewChanged();
}

void GenericAppDocument::setZoom(bool animate, float newZoom)
{
    keepsFit = false;
    // The argument is a starting value for the step, not the resulting zoom: passing 1.0 shows the
    // image at 2.0.
    const float stepped = zoomStepUp(newZoom);
    const float w = (float) getWidth(), h = (float) getHeight();
    const float imageW = displayedImage != nullptr ? (float) displayedImage->width : 0.0f;
    const float imageH = displayedImage != nullptr ? (float) displayedImage->height : 0.0f;
    if (animate)
    {
        // The animated form aims at a centred image, while the immediate form below keeps the
        // current centre and then limits the offset.
        startAnimation(stepped, (w - imageW * stepped) * 0.5f, (h - imageH * stepped) * 0.5f);
        return;
    }
    const float mx = (offsetX - w * 0.5f) / zoom, my = (offsetY - h * 0.5f) / zoom;
    zoom = stepped;
    offsetX = w * 0.5f + mx * zoom;
    offsetY = h * 0.5f + my * zoom;
    // Keeps a strip of the image within the view on each side. In a view 800 wide, offsetX stops
    // at 755; an image 400 wide at zoom 1 stops at -355, where its right edge is at 45.
    const float limitX = w - (float) kScrollMargin, limitY = h - (float) kScrollMargin;
    if (offsetX >= limitX)
        offsetX = limitX;
    if (offsetX + imageW * zoom <= (float) kScrollMargin)
        offsetX = (float) kScrollMargin - imageW * zoom;
    if (offsetY >= limitY)
        offsetY = limitY;
    if (offsetY + imageH * zoom <= (float) kScrollMargin)
        offsetY = (float) kScrollMargin - imageH * zoom;
    viewChanged();
}

// Works out the offset that would keep the view centre fixed at newZoom, without changing the
// view. The two values of the returned point are the x and y offsets.
SxStrokePoint GenericAppDocument::getImageToViewTransform(float newZoom)
{
    const float halfW = (float) getWidth() * 0.5f, halfH = (float) getHeight() * 0.5f;
    return SxStrokePoint(halfW + newZoom * (offsetX - halfW) / zoom, halfH + newZoom * (offsetY - halfH) / zoom);
}

void GenericAppDocument::zoomAtPoint(const SxStrokePoint& viewPoint, bool animate, float newZoom)
{
    keepsFit = false;
    if (!animate)
    {
        // Without animation the change is made about the view centre, and viewPoint plays no part.
        setZoom(false, newZoom);
        return;
    }
    const SxStrokePoint centred = getImageToViewTransform(newZoom);
    const float halfW = (float) (getWidth() / 2), halfH = (float) (getHeight() / 2);
    // Shifts the centred target towards the point. When the zoom doubles, k is 1 and the pixel
    // under the point stays put: with halfW 400, offsetX 100 and a point at 300, the target is
    // -200 + 100 = -100, and image column 200 is at 300 before and after.
    const float k = newZoom / zoom * 0.5f;
    startAnimation(newZoom, centred.x + k * (halfW - viewPoint.x), centred.y + k * (halfH - viewPoint.y));
}

void GenericAppDocument::fitInWindow(bool animate)
{
    if (displayedImage == nullptr)
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    const float imageW = (float) displayedImage->width, imageH = (float) displayedImage->height;
    // Leaves 5 percent of the view free along the tighter direction. A view of 800 by 600 and an
    // image of 1600 by 1000 give 0.475 and 0.57, so the zoom is 0.475 and the left offset (800 -
    // 760) / 2 = 20. Small images are enlarged, as there is no upper limit.
    const float fitted = juce::jmin(0.95f * w / imageW, 0.95f * h / imageH);
    const float targetX = (w - imageW * fitted) * 0.5f, targetY = (h - imageH * fitted) * 0.5f;
    // From now on resized fits the image again, until another zoom or a scroll clears the flag.
    keepsFit = true;
    if (animate)
    {
        startAnimation(fitted, targetX, targetY);
        return;
    }
    // The next tick of a running animation would otherwise overwrite the values set here.
    stopTimer(animationTimerId);
    zoom = fitted;
    offsetX = targetX;
    offsetY = targetY;
    viewChanged();
}

// Reads the displayed image without a check, so one must be present.
void GenericAppDocument::showActualSize()
{
    keepsFit = false;
    zoom = 1.0f;
    offsetX = ((float) getWidth() - (float) displayedImage->width) * 0.5f;
    offsetY = ((float) getHeight() - (float) displayedImage->height) * 0.5f;
    viewChanged();
}

// Scrolls by delta as well as limiting it, and needs a displayed image. On reaching a limit the
// offset is set to it and that part of delta becomes zero, which also tells the caller. In a view
// 800 wide, offsetX 700 with a delta of 100 ends at 755 with delta.x at 0.
void GenericAppDocument::clampScrollOffset(SxStrokePoint& delta)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float scaledW = (float) displayedImage->width * zoom, scaledH = (float) displayedImage->height * zoom;
    const float margin = (float) kScrollMargin;
    keepsFit = false;
    if (offsetX + delta.x >= w - margin)
    {
        offsetX = w - margin;
        delta.x = 0.0f;
    }
    if (offsetX + delta.x + scaledW <= margin)
    {
        offsetX = margin - scaledW;
        delta.x = 0.0f;
    }
    if (offsetY + delta.y >= h - margin)
    {
        offsetY = h - margin;
        delta.y = 0.0f;
    }
    if (offsetY + delta.y + scaledH <= margin)
    {
        offsetY = margin - scaledH;
        delta.y = 0.0f;
    }
    offsetX += delta.x;
    offsetY += delta.y;
    repaint();
}

void GenericAppDocument::resized()
{
    const juce::Point<int> size(getWidth(), getHeight());
    // A view without area would give a fitted zoom of 0, by which the coordinate conversions
    // divide.
    if (keepsFit && displayedImage != nullptr && size.x > 0 && size.y > 0)
        fitInWindow(false);
    else if (previousViewSize != juce::Point<int>())
    {
        // Moving the image by half the change keeps the same spot at the view centre: growing from
        // 800 to 1000 adds 100 to offsetX.
        offsetX += (float) (size.x - previousViewSize.x) * 0.5f;
        offsetY += (float) (size.y - previousViewSize.y) * 0.5f;
    }
    previousViewSize = size;
}

void GenericAppDocument::startAnimation(float targetZoom, float targetX, float targetY)
{
    // Starts from the values now in force, so a new request during an animation continues from
    // what is on screen instead of jumping.
    animationStartZoom = zoom;
    animationStartX = offsetX;
    animationStartY = offsetY;
    animationChangeZoom = targetZoom - zoom;
    animationChangeX = targetX - offsetX;
    animationChangeY = targetY - offsetY;
    // Zero means that no tick has come yet; the first tick puts in the current time.
    animationStartTime = 0;
    animationElapsed = 0;
    animationDuration = kAnimationDuration;
    startTimer(animationTimerId, kAnimationInterval);
}

void GenericAppDocument::timerCallback(int timerId)
{
    if (timerId != animationTimerId)
        return;
    // Stopped at each tick and started again at the end only if there is more to do. This also
    // matters to paint, which looks at whether the timer is running.
    stopTimer(animationTimerId);
    const juce::uint32 now = juce::Time::getMillisecondCounter();
    if (animationStartTime == 0)
        animationStartTime = now;
    // The cap ensures that the easing never receives a time beyond the duration and that the
    // restart condition below ends.
    animationElapsed = juce::jmin(animationElapsed + (int) (now - animationStartTime), animationDuration);
    const float t = (float) animationElapsed, d = (float) animationDuration;
    zoom = evaluateEasing(1, t, animationStartZoom, animationChangeZoom, d);
    // Offsets are cut to whole pixels at every tick, while the zoom stays fractional.
    offsetX = (float) (int) evaluateEasing(1, t, animationStartX, animationChangeX, d);
    offsetY = (float) (int) evaluateEasing(1, t, animationStartY, animationChangeY, d);
    viewChanged();
    // After the last tick the timer stays stopped, so the repaint just requested can use the
    // averaged copies.
    if (animationElapsed < animationDuration)
        startTimer(animationTimerId, kAnimationInterval);
}

//==============================================================================
// Cursor, interceptor and the colour under the pointer.

void GenericAppDocument::setNormalCursor()
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void GenericAppDocument::setImageCursor(const juce::Image& image, int hotSpotX, int hotSpotY, float scaleFactor)
{
    setMouseCursor(juce::MouseCursor(image, hotSpotX, hotSpotY, scaleFactor));
}

void GenericAppDocument::setMouseInterceptor(GenericAppDocumentMouseInterceptCallback* interceptor)
{
    // Null gives mouse events back to the current tool.
    mouseInterceptCallback = interceptor;
}

juce::uint32 GenericAppDocument::getPixelAtViewPoint(juce::Point<float> viewPoint)
{
    return viewPointToImageClamped(SxStrokePoint(viewPoint.x, viewPoint.y));
}

bool GenericAppDocument::getLastPreviewImageSize(int& width, int& height)
{
    // Without an image the two output values are left untouched.
    if (displayedImage == nullptr)
        return false;
    width = displayedImage->width;
    height = displayedImage->height;
    return true;
}

//==============================================================================
// Buttons and mouse routing.

void GenericAppDocument::buttonClicked(juce::Button* button)
{
    zoomButtonClicked(button);
}

void GenericAppDocument::zoomButtonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    // The buttons are told apart by component name, so renaming one disconnects it here. Other
    // names are ignored.
    const auto name = button->getName();
    if (name == "zoomOutButton")
        zoomOut();
    else if (name == "zoomInButton")
        zoomIn();
}

void GenericAppDocument::forwardToTool(void (SxTool::*handler)(const juce::MouseEvent&), const juce::MouseEvent& event)
{
    // Events are dropped without an image, so tool handlers can count on one being displayed.
    if (displayedImage != nullptr && currentTool != nullptr && currentTool->isActive())
    {
        // Set before each event, so that the tool works on the view where the event took place.
        currentTool->document = this;
        (currentTool->*handler)(event);
    }
}

void GenericAppDocument::mouseDown(const juce::MouseEvent& event)
{
    // An interceptor receives the event alone: neither the pointer holding nor the tool sees it.
    // This is decided anew for each event, so changing the interceptor during a drag sends the
    // rest of the drag elsewhere.
    if (mouseInterceptCallback != nullptr)
    {
        mouseInterceptCallback->interceptedMouseDown(event);
        return;
    }
    // Comes before the tool and does not depend on it, so it happens even when forwardToTool drops
    // the event.
    holdPointer(event);
    forwardToTool(&SxTool::documentMouseDown, event);
}

void GenericAppDocument::mouseDrag(const juce::MouseEvent& event)
{
    if (mouseInterceptCallback != nullptr)
    {
        mouseInterceptCallback->interceptedMouseDrag(event);
        return;
    }
    moveHeldPointer(event);
    forwardToTool(&SxTool::documentMouseDrag, event);
}

void GenericAppDocument::mouseUp(const juce::MouseEvent& event)
{
    if (mouseInterceptCallback != nullptr)
    {
        mouseInterceptCallback->interceptedMouseUp(event);
        return;
    }
    // Matches holdPointer in mouseDown and likewise runs whether or not a tool is active.
    releaseHeldPointer(event);
    forwardToTool(&SxTool::documentMouseUp, event);
}

void GenericAppDocument::mouseMove(const juce::MouseEvent& event)
{
    // Moving, entering and leaving do not involve the held pointer, so only the receiver has to be
    // chosen.
    if (mouseInterceptCallback != nullptr)
        mouseInterceptCallback->interceptedMouseMove(event);
    else
        forwardToTool(&SxTool::documentMouseMove, event);
}

void GenericAppDocument::mouseEnter(const juce::MouseEvent& event)
{
    if (mouseInterceptCallback != nullptr)
        mouseInterceptCallback->interceptedMouseEnter(event);
    else
        forwardToTool(&SxTool::documentMouseEnter, event);
}

void GenericAppDocument::mouseExit(const juce::MouseEvent& event)
{
    if (mouseInterceptCallback != nullptr)
        mouseInterceptCallback->interceptedMouseExit(event);
    else
        forwardToTool(&SxTool::documentMouseExit, event);
}

//==============================================================================
// Painting.

void GenericAppDocument::paintShadow(juce::Graphics& g, int l, int t, int r, int b)
{
    const auto& pieces = shadowPieces();
    // For an image from 100 to 299 across, x1 is 105 and x2 is 296. The left pieces start at 94
    // and the right ones end before 318, so the shadow extends 6 pixels to the left and 18 to the
    // right; top and bottom work alike. The inner parts are covered by the image, which is painted
    // later.
    const int x1 = l + 5, x2 = r - 3, y1 = t + 5, y2 = b - 3;
    constexpr int half = 22;
    constexpr int centre = half / 2;
    const juce::Rectangle<int> areas[8] = {
        { x1 - centre, y1 - centre, half, half }, // top-left corner
        { x2, y1 - centre, half, half },          // top-right corner
        { x1 - centre, y2, half, half },          // bottom-left corner
        { x2, y2, half, half },                   // bottom-right corner
        { x1, y1 - centre, x2 - x1, half },       // top edge
        { x1, y2, x2 - x1, half },                // bottom edge
        { x1 - centre, y1, half, y2 - y1 },       // left edge
        { x2, y1, half, y2 - y1 },                // right edge
    };
    g.setOpacity(0.7f);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const auto& piece = pieces[i];
        const auto& area = areas[i];
        // In an image too small for its edge pieces, x2 - x1 or y2 - y1 is zero or less, and those
        // pieces are left out.
        if (piece.isValid() && area.getWidth() > 0 && area.getHeight() > 0)
            g.drawImage(piece, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, piece.getWidth(),
                        piece.getHeight());
    }
    // JUCE draws images with the current opacity, so full strength has to be restored for the
    // planes.
    g.setOpacity(1.0f);
}

void GenericAppDocument::paint(juce::Graphics& g)
{
    // Substitute, overlay and mask are shown only together with a displayed image, which supplies
    // the geometry for all of them.
    if (displayedImage == nullptr)
        return;
    const bool toolActive = currentTool != nullptr && currentTool->isActive();
    // The document is set even while tool painting is suspended; suspendToolPaint holds back only
    // the two drawing calls.
    if (toolActive)
        currentTool->document = this;
    const bool toolPaints = toolActive && !suspendToolPaint;
    if (toolPaints)
        currentTool->paintUnderLayers(g);

    const auto origin = drawnRectAtOrigin();
    // Cut to whole pixels so that shadow, background and planes share the same edges.
    const int ox = (int) offsetX, oy = (int) offsetY;
    const int l = origin[0] + ox, t = origin[1] + oy, r = origin[2] + ox, b = origin[3] + oy;
    // The corners are inclusive, so width and height need one more: 0 to 199 is 200 pixels.
    const juce::Rectangle<int> area(l, t, r - l + 1, b - t + 1);

    paintShadow(g, l, t, r, b);

    {
        // The background colour set below may have an alpha of 0, and JUCE would draw the planes
        // with that opacity too. Leaving this block restores the previous state.
        const juce::Graphics::ScopedSaveState saved(g);
        auto& settings = SxAppServices::get().getSettings();
        const int red = settings.getIntValue("backgroundColor.red", 255);
        const int green = settings.getIntValue("backgroundColor.green", 255);
        const int blue = settings.getIntValue("backgroundColor.blue", 255);
        // Read at each paint, so a changed setting appears with the next one. The default of 0
        // leaves the checkerboard fully visible.
        const int alpha = settings.getIntValue("backgroundColor.alpha", 0);
        g.setColour(juce::Colour(120, 120, 120));
        g.fillRect(area);
        g.fillCheckerBoard(area.toFloat(), 8.0f, 8.0f, juce::Colour::fromFloatRGBA(0.9f, 0.9f, 0.9f, 0.4f),
                           juce::Colour::fromFloatRGBA(0.5f, 0.5f, 0.5f, 0.4f));
        g.setColour(juce::Colour::fromFloatRGBA((float) red / 255.0f, (float) green / 255.0f, (float) blue / 255.0f,
                                                (float) alpha / 255.0f));
        g.fillRect(area);
    }

    // Smaller than 1:1 the planes are drawn from their averaged copies (the
    // framework's filter does not average when shrinking), except while the
    // zoom animates.
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    const bool averaged = ! isTimerRunning(animationTimerId);
    const auto drawPlane = [&](const juce::Image& plane, AreaAveragedDisplayCopy& display) {
        if (! plane.isValid())
            return;
        // The copy is requested for the size at which it will be drawn. Planes of another pixel
        // size are stretched over the same area.
        const auto& drawn = averaged ? display.imageFor(plane, area.getWidth(), area.getHeight()) : plane;
        g.drawImage(drawn, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, drawn.getWidth(),
                    drawn.getHeight());
    };
    // Takes the place of the displayed image but uses its rectangle, so a substitute of lower
    // resolution appears at the same size.
    if (substituteImage != nullptr)
        drawPlane(substituteJuceImage, substituteDisplay);
    else
        drawPlane(displayedJuceImage, displayedDisplay);
    if (overlayImage != nullptr)
        drawPlane(overlayJuceImage, overlayDisplay);
    if (maskRendering != nullptr)
        drawPlane(maskJuceImage, maskDisplay);

    // Passed on with inclusive edges, in view coordinates, so that layers and tools can align
    // their drawing with the image.
    const float drawn[4] = { (float) l, (float) t, (float) r, (float) b };
    if (auto* layer = singleSelectedLayer())
    {
        const float view[4] = { 0.0f, 0.0f, (float) (getWidth() - 1), (float) (getHeight() - 1) };
        layer->paintOnDocument(g, this, drawn, view);
    }
    // Tool marks come after the selected layer's drawing and therefore lie on top of it.
    if (toolPaints)
        currentTool->paintOverlay(g, drawn);
    // Called last, so its drawing covers everything else in the document.
    if (paintCallback != nullptr)
        paintCallback->paintOverDocument(this, g);
}
