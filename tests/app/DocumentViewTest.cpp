#include "app/GenericAppDocument.h"
#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPlacement.h"
#include "ui/GenericAppDocumentMouseInterceptCallback.h"
#include "ui/GenericAppDocumentPaintCallback.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxTool.h"
#include "common/Waits.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>

namespace
{
const juce::uint32 opaqueRed = SxImageRgbaBytes::packPixel(255, 255, 0, 0);
const juce::uint32 opaqueGreen = SxImageRgbaBytes::packPixel(255, 0, 255, 0);

SxImageRgbaBytes* solidImage(int width, int height, juce::uint32 packed)
{
    auto* image = new SxImageRgbaBytes(width, height);
    image->fill(packed);
    return image;
}

juce::MouseEvent eventAt(juce::Component& component, float x, float y)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { x, y },
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time(), { x, y }, juce::Time(), 1, false);
}

// A document of a given view size showing a w x h image.
struct DocumentFixture
{
    DocumentFixture(int viewWidth, int viewHeight, int imageWidth, int imageHeight)
        : image(solidImage(imageWidth, imageHeight, SxImageRgbaBytes::packPixel(255, 51, 102, 255)))
    {
        GenericAppDocument::previousViewSize = {};
        document = std::make_unique<GenericAppDocument>(false);
        document->setSize(viewWidth, viewHeight);
        document->setImage(image.get());
    }

    SxRef<SxImageRgbaBytes> image;
    std::unique_ptr<GenericAppDocument> document;
};

// Records the hooks the document calls, in order.
struct Recorder
{
    juce::StringArray calls;
};

class RecordingTool : public SxTool
{
public:
    explicit RecordingTool(Recorder& r) : SxTool("recordingTool", {}, {}, {}), recorder(r) {}
    void refreshCursor() override { recorder.calls.add("cursor"); }
    void paintUnderLayers(juce::Graphics&) override { recorder.calls.add("under"); }
    void paintOverlay(juce::Graphics&, const float* rect) override
    {
        recorder.calls.add(juce::String::formatted("overlay %g %g %g %g", rect[0], rect[1], rect[2], rect[3]));
    }
    void documentMouseDown(const juce::MouseEvent&) override { recorder.calls.add("down"); }
    void documentMouseDrag(const juce::MouseEvent&) override { recorder.calls.add("drag"); }
    void documentMouseUp(const juce::MouseEvent&) override { recorder.calls.add("up"); }
    void documentMouseMove(const juce::MouseEvent&) override { recorder.calls.add("move"); }
    Recorder& recorder;
};

struct RecordingInterceptor : GenericAppDocumentMouseInterceptCallback
{
    int events = 0;
    void interceptedMouseDown(const juce::MouseEvent&) override { ++events; }
    void interceptedMouseDrag(const juce::MouseEvent&) override { ++events; }
    void interceptedMouseUp(const juce::MouseEvent&) override { ++events; }
    void interceptedMouseMove(const juce::MouseEvent&) override { ++events; }
};

struct RecordingPaint : GenericAppDocumentPaintCallback
{
    explicit RecordingPaint(Recorder& r) : recorder(r) {}
    void paintOverDocument(juce::Component*, juce::Graphics&) override { recorder.calls.add("callback"); }
    Recorder& recorder;
};

// Ends a running zoom animation with one tick, as if 400 ms had passed.
void finishAnimation(GenericAppDocument& document)
{
    ASSERT_TRUE(document.isTimerRunning(GenericAppDocument::animationTimerId));
    document.animationStartTime = juce::Time::getMillisecondCounter() - 1000;
    document.timerCallback(GenericAppDocument::animationTimerId);
    EXPECT_FALSE(document.isTimerRunning(GenericAppDocument::animationTimerId));
}
}

TEST(DocumentView, ZoomSteps)
{
    struct Case { float from; float up; float down; };
    const Case cases[] = {
        { 0.05f, 0.125f, 0.125f }, { 0.125f, 0.25f, 0.125f }, { 0.3f, 0.5f, 0.25f },  { 0.5f, 0.75f, 0.25f },
        { 0.75f, 1.0f, 0.5f },     { 1.0f, 2.0f, 0.75f },     { 1.5f, 2.0f, 1.0f },   { 3.0f, 4.0f, 2.0f },
        { 8.0f, 8.0f, 4.0f },      { 12.0f, 8.0f, 8.0f },     { 100.0f, 8.0f, 16.0f },
    };
    DocumentFixture f(1000, 800, 100, 100);
    for (const auto& c : cases)
    {
        EXPECT_EQ(GenericAppDocument::zoomStepUp(c.from), c.up) << c.from;
        EXPECT_EQ(GenericAppDocument::zoomStepDown(c.from), c.down) << c.from;

        f.document->zoom = c.from;
        f.document->zoomIn();
        EXPECT_EQ(f.document->zoom, c.up) << "zoomIn from " << c.from;
        f.document->zoom = c.from;
        f.document->zoomOut();
        EXPECT_EQ(f.document->zoom, c.down) << "zoomOut from " << c.from;
        f.document->zoom = c.from;
        f.document->setZoom(false, c.from);
        EXPECT_EQ(f.document->zoom, c.up) << "setZoom " << c.from;
    }
}

TEST(DocumentView, ZoomKeepsTheViewCentreAndLimitsScrolling)
{
    DocumentFixture f(1000, 800, 100, 100);
    auto& d = *f.document;

    // zoomIn keeps the image point under the view centre and applies no limit.
    d.zoom = 1.0f;
    d.offsetX = 100.0f;
    d.offsetY = 50.0f;
    d.zoomIn();
    EXPECT_EQ(d.offsetX, -300.0f);
    EXPECT_EQ(d.offsetY, -300.0f);

    // setZoom does the same, then keeps 45 pixels of the image in view.
    d.zoom = 1.0f;
    d.offsetX = 990.0f;
    d.offsetY = 10.0f;
    d.setZoom(false, 1.0f);
    EXPECT_EQ(d.zoom, 2.0f);
    EXPECT_EQ(d.offsetX, 955.0f);          // from 1480
    EXPECT_EQ(d.offsetY, 45.0f - 200.0f);  // from -380

    // Not animated, zoomAtPoint ignores the point; animated it ends exactly on
    // the requested factor, halfway towards the clicked point.
    d.zoom = 1.0f;
    d.offsetX = 450.0f;
    d.offsetY = 350.0f;
    d.zoomAtPoint(SxStrokePoint(0.0f, 0.0f), false, 1.5f);
    EXPECT_EQ(d.zoom, 2.0f);
    EXPECT_EQ(d.offsetX, 400.0f);
    EXPECT_EQ(d.offsetY, 300.0f);

    d.zoom = 1.0f;
    d.offsetX = 450.0f;
    d.offsetY = 350.0f;
    const SxStrokePoint centred = d.getImageToViewTransform(1.5f);
    EXPECT_EQ(centred.x, 425.0f);
    EXPECT_EQ(centred.y, 325.0f);
    d.zoomAtPoint(SxStrokePoint(300.0f, 100.0f), true, 1.5f);
    EXPECT_EQ(d.zoom, 1.0f); // nothing moves before the first tick
    finishAnimation(d);
    EXPECT_EQ(d.zoom, 1.5f);
    EXPECT_EQ(d.offsetX, 425.0f + 0.75f * (500.0f - 300.0f));
    EXPECT_EQ(d.offsetY, 325.0f + 0.75f * (400.0f - 100.0f));
}

TEST(DocumentView, FitActualSizeAndClamp)
{
    DocumentFixture f(1000, 800, 100, 100);
    auto& d = *f.document;
    d.fitInWindow(false);
    EXPECT_FLOAT_EQ(d.zoom, 7.6f); // 0.95 x 8, no step rounding
    EXPECT_NEAR(d.offsetX, 120.0f, 1e-3);
    EXPECT_NEAR(d.offsetY, 20.0f, 1e-3);

    d.zoom = 1.0f;
    d.offsetX = d.offsetY = 0.5f;
    d.fitInWindow(true);
    EXPECT_EQ(d.zoom, 1.0f);
    finishAnimation(d);
    EXPECT_FLOAT_EQ(d.zoom, 7.6f);
    EXPECT_EQ(d.offsetX, 120.0f); // 120.25 truncated to whole pixels
    EXPECT_EQ(d.offsetY, 20.0f);

    d.showActualSize();
    EXPECT_EQ(d.zoom, 1.0f);
    EXPECT_EQ(d.offsetX, 450.0f);
    EXPECT_EQ(d.offsetY, 350.0f);

    struct Case { float startX; float dx; float dy; float offsetX; float offsetY; float outX; float outY; };
    const Case cases[] = {
        { 0, 2000, 0, 955, 0, 0, 0 },    // far right: the left edge stops 45 pixels from the right view edge
        { 0, -500, 0, -55, 0, 0, 0 },    // far left: 45 pixels of the image stay
        { 0, 10, 20, 10, 20, 10, 20 },   // inside the limits
        { 0, 0, 900, 0, 755, 0, 0 },     // far down
    };
    for (const auto& c : cases)
    {
        d.zoom = 1.0f;
        d.offsetX = c.startX;
        d.offsetY = 0.0f;
        SxStrokePoint delta(c.dx, c.dy);
        d.clampScrollOffset(delta);
        EXPECT_EQ(d.offsetX, c.offsetX) << c.dx;
        EXPECT_EQ(d.offsetY, c.offsetY) << c.dy;
        EXPECT_EQ(delta.x, c.outX) << c.dx;
        EXPECT_EQ(delta.y, c.outY) << c.dy;
    }

    // Resizing keeps the image centred.
    d.offsetX = 100.0f;
    d.offsetY = 100.0f;
    d.setSize(1200, 700);
    EXPECT_EQ(d.offsetX, 200.0f);
    EXPECT_EQ(d.offsetY, 50.0f);
}

// Whether the drawn image lies wholly inside the view, centred to a pixel.
void expectWholeAndCentred(GenericAppDocument& d, const char* label)
{
    const auto r = d.getVisibleImageArea();
    const float w = (float) d.getWidth(), h = (float) d.getHeight();
    EXPECT_GE(r[0], 0.0f) << label;
    EXPECT_GE(r[1], 0.0f) << label;
    EXPECT_LT(r[2], w) << label;
    EXPECT_LT(r[3], h) << label;
    EXPECT_NEAR(r[0], w - 1.0f - r[2], 2.0f) << label;
    EXPECT_NEAR(r[1], h - 1.0f - r[3], 2.0f) << label;
}

TEST(DocumentView, AFitIsMadeAgainWhenTheViewChangesSizeUntilTheUserZoomsOrPans)
{
    DocumentFixture f(1000, 700, 1425, 950);
    auto& d = *f.document;
    d.fitInWindow(false);

    // A tool bar shown above the view, the window made smaller and larger,
    // a side panel opened: each time the whole photograph shows, centred.
    struct Case { const char* label; int x, y, width, height; };
    const Case sizes[] = {
        { "tool bar shown", 0, 30, 1000, 670 },
        { "window shrunk", 0, 30, 640, 420 },
        { "window enlarged", 0, 30, 1600, 1000 },
        { "panel opened", 0, 30, 1344, 1000 },
    };
    for (const auto& c : sizes)
    {
        d.setBounds(c.x, c.y, c.width, c.height);
        EXPECT_FLOAT_EQ(d.zoom, std::min(0.95f * (float) c.width / 1425.0f, 0.95f * (float) c.height / 950.0f))
            << c.label;
        expectWholeAndCentred(d, c.label);
    }

    // A resize in the middle of an animated fit ends at the new size's fit.
    d.zoom = 0.2f;
    d.fitInWindow(true);
    d.setSize(800, 600);
    EXPECT_FALSE(d.isTimerRunning(GenericAppDocument::animationTimerId));
    expectWholeAndCentred(d, "animated fit");

    // After a zoom or a pan the view keeps its zoom and stays centred on the
    // same point as the size changes.
    const std::function<void()> userChanges[] = {
        [&] { d.zoomIn(); },
        [&] { SxStrokePoint delta(-40.0f, 25.0f); d.clampScrollOffset(delta); },
        [&] { d.showActualSize(); },
    };
    for (const auto& change : userChanges)
    {
        d.setSize(800, 600);
        d.fitInWindow(false);
        change();
        const float zoom = d.zoom, x = d.offsetX, y = d.offsetY;
        d.setSize(700, 500);
        EXPECT_EQ(d.zoom, zoom);
        EXPECT_EQ(d.offsetX, x - 50.0f);
        EXPECT_EQ(d.offsetY, y - 50.0f);
    }
}

namespace
{
// Mean and variance of the grey values of an 8-bit single-channel image.
std::pair<double, double> meanAndVariance(const cv::Mat& grey)
{
    cv::Scalar mean, deviation;
    cv::meanStdDev(grey, mean, deviation);
    return { mean[0], deviation[0] * deviation[0] };
}

// The blue channel of a region of a snapshot (the image is grey).
cv::Mat snapshotGrey(const juce::Image& snapshot, const juce::Rectangle<int>& area)
{
    cv::Mat grey(area.getHeight(), area.getWidth(), CV_8UC1);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            grey.at<uint8_t>(y, x) = snapshot.getPixelAt(area.getX() + x, area.getY() + y).getBlue();
    return grey;
}

void paintChecker(SxImageRgbaBytes& image, cv::Mat& grey, int x0, int y0, int x1, int y1, int cell, int phase)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t v = ((x / cell + y / cell + phase) & 1) != 0 ? 255 : 0;
            image.setPixel(SxImageRgbaBytes::packPixel(255, v, v, v), x, y);
            grey.at<uint8_t>(y, x) = v;
        }
}
}

TEST(DocumentView, AViewSmallerThanOneToOneShowsTheImageAreaAveraged)
{
    // A portrait canvas-like fine checker at the fitted zoom of about 0.38.
    DocumentFixture f(700, 570, 1000, 1425);
    auto& d = *f.document;
    cv::Mat reference(1425, 1000, CV_8UC1);
    paintChecker(*f.image, reference, 0, 0, 1000, 1425, 1, 0);
    d.setImage(f.image.get());
    d.fitInWindow(false);
    ASSERT_NEAR(d.zoom, 0.38f, 1e-4f);

    const auto r = d.getVisibleImageArea();
    const juce::Rectangle<int> area((int) r[0], (int) r[1], (int) (r[2] - r[0]) + 1, (int) (r[3] - r[1]) + 1);
    const auto check = [&](const char* label) {
        const auto snapshot = d.createComponentSnapshot(d.getLocalBounds(), false);
        cv::Mat expected;
        cv::resize(reference, expected, cv::Size(area.getWidth(), area.getHeight()), 0, 0, cv::INTER_AREA);
        const auto shown = snapshotGrey(snapshot, area);
        const auto [shownMean, shownVariance] = meanAndVariance(shown);
        const auto [expectedMean, expectedVariance] = meanAndVariance(expected);
        EXPECT_NEAR(shownMean, expectedMean, 1.0) << label;
        EXPECT_NEAR(shownVariance, expectedVariance, 0.1 * expectedVariance + 4.0) << label;
        cv::Mat difference;
        cv::absdiff(shown, expected, difference);
        double worst = 0.0;
        cv::minMaxLoc(difference, nullptr, &worst);
        EXPECT_LE(worst, 2.0) << label;
    };
    check("fitted");

    // A render that rewrites part of the image: the shown copy follows.
    paintChecker(*f.image, reference, 100, 200, 700, 900, 4, 1);
    const float changed[4] = { 100, 200, 699, 899 };
    d.updateImageRegion(changed);
    check("after a region update");

    // At 1:1 the image's own pixels show (the framework's drawing may round
    // a value by one).
    d.showActualSize();
    const auto snapshot = d.createComponentSnapshot(d.getLocalBounds(), false);
    const int left = (int) d.offsetX, top = (int) d.offsetY;
    for (const auto& p : { juce::Point<int>(500, 712), juce::Point<int>(501, 712), juce::Point<int>(503, 716) })
        EXPECT_NEAR(snapshot.getPixelAt(left + p.x, top + p.y).getBlue(), reference.at<uint8_t>(p.y, p.x), 1);
}

TEST(DocumentView, CoordinateConversions)
{
    DocumentFixture f(400, 300, 20, 10);
    auto& d = *f.document;
    d.zoom = 2.5f;
    d.offsetX = 13.5f;
    d.offsetY = -7.25f;

    // imageToView and viewToImage are the view services' own; the rectangle
    // forms round-trip.
    const float rect[4] = { 1, 2, 3, 4 };
    const auto viewRect = d.imageRectToView(rect);
    EXPECT_EQ(viewRect[0], 16.0f);
    EXPECT_EQ(viewRect[3], 2.75f);
    const auto imageRect = d.viewRectToImage(viewRect.data());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(imageRect[(size_t) i], rect[i], 1e-5);

    // Colours under view points: the top-left pixel, and just outside the image.
    f.image->setPixel(0x11223344u, 0, 0);
    f.image->setPixel(0x55667788u, 19, 9);
    d.zoom = 2.0f;
    d.offsetX = 10.0f;
    d.offsetY = 10.0f;
    EXPECT_EQ(d.viewPointToImageClamped(SxStrokePoint(10.0f, 10.0f)), 0x11223344u);
    EXPECT_EQ(d.viewPointToImageClamped(SxStrokePoint(49.9f, 29.9f)), 0x55667788u);
    EXPECT_EQ(d.viewPointToImageClamped(SxStrokePoint(50.0f, 20.0f)), 0u);
    EXPECT_EQ(d.viewPointToImageClamped(SxStrokePoint(9.9f, 20.0f)), 0u);
    EXPECT_EQ(SxDocumentViewServices::get().getPixelAtViewPoint({ 10.0f, 10.0f }), 0u); // not the main view

    const auto size = d.getImageSize();
    EXPECT_EQ(size.x, 20.0f);
    EXPECT_EQ(size.y, 10.0f);
    EXPECT_EQ(size.pressure, 1.0f);
    const auto bounds = d.getImageBounds();
    EXPECT_EQ(bounds[2], 19.0f);
    EXPECT_EQ(bounds[3], 9.0f);
    EXPECT_FLOAT_EQ(d.getImageScaleFactor(), 20.0f / 1024.0f);
}

TEST(DocumentView, DrawnImageRectangle)
{
    struct Case { int w; int h; float zoom; std::array<float, 4> area; };
    const Case cases[] = {
        { 100, 50, 2.0f, { 10, 20, 209, 118 } }, // SW 199, SH 99, fh = 199 x 49 / 99 = 98
        { 50, 100, 1.5f, { 10, 20, 84, 169 } },  // SW 74, SH 149, fh = 74 x 99 / 49 = 149
        { 50, 100, 2.0f, { 10, 20, 108, 219 } }, // fh = 200 > SH 199: fw = 199 x 49 / 99 = 98
        { 1, 40, 5.0f, { 10, 20, 10, 59 } },     // a 1 x n image is drawn at scale 1
    };
    for (const auto& c : cases)
    {
        DocumentFixture f(600, 500, c.w, c.h);
        f.document->zoom = c.zoom;
        f.document->offsetX = 10.0f;
        f.document->offsetY = 20.0f;
        const auto area = f.document->getVisibleImageArea();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(area[i], c.area[i]) << c.w << " x " << c.h << " corner " << i;
    }

    GenericAppDocument empty(false);
    EXPECT_EQ(empty.getVisibleImageArea()[2], 0.0f);
    EXPECT_EQ(empty.getImageBounds()[2], 0.0f);
    EXPECT_EQ(empty.getImageSize().x, 0.0f);
}

TEST(DocumentView, PlacementTransform)
{
    DocumentFixture f(400, 300, 200, 100);
    auto& d = *f.document;
    d.zoom = 2.0f;
    d.offsetX = 5.0f;
    d.offsetY = 7.0f;
    SxPlacement placement;
    placement.center = SxStrokePoint(50.0f, 40.0f);
    placement.scale = SxStrokePoint(20.0f, 10.0f);
    placement.orientation = juce::MathConstants<double>::halfPi;
    SxImageRgbaBytes item(40, 40);

    // The item's centre lands on the placement's centre in view pixels; its
    // corners on the box turned by -angle about that centre.
    const auto t = d.getPlacementTransform(placement, item);
    float x = 20.0f, y = 20.0f;
    t.transformPoint(x, y);
    EXPECT_NEAR(x, 5.0f + 2.0f * 50.0f, 1e-4);
    EXPECT_NEAR(y, 7.0f + 2.0f * 40.0f, 1e-4);
    x = 0.0f;
    y = 0.0f;
    t.transformPoint(x, y);
    // Unturned the top-left corner is 20 left and 10 up of the centre (view
    // pixels); turned by -90 degrees on screen it is 10 left and 20 down.
    EXPECT_NEAR(x, 105.0f - 10.0f, 1e-3);
    EXPECT_NEAR(y, 87.0f + 20.0f, 1e-3);
}

TEST(DocumentView, MouseRoutingAndPointerList)
{
    DocumentFixture f(200, 200, 50, 50);
    auto& d = *f.document;
    Recorder recorder;
    RecordingTool tool(recorder);
    tool.setActive(true);
    d.currentTool = &tool;

    d.mouseDown(eventAt(d, 10, 10));
    EXPECT_EQ(d.getMouseInterceptCallbacks().size(), 1u);
    d.mouseDrag(eventAt(d, 12, 14));
    ASSERT_EQ(d.getMouseInterceptCallbacks().size(), 1u);
    EXPECT_EQ(d.getMouseInterceptCallbacks()[0].position, juce::Point<float>(12, 14));
    d.mouseMove(eventAt(d, 12, 14));
    d.mouseUp(eventAt(d, 12, 14));
    EXPECT_TRUE(d.getMouseInterceptCallbacks().empty());
    EXPECT_EQ(recorder.calls.joinIntoString(","), "down,drag,move,up");

    // Two entries of one source: a release removes both.
    d.mouseDown(eventAt(d, 1, 1));
    d.mouseDown(eventAt(d, 2, 2));
    EXPECT_EQ(d.getMouseInterceptCallbacks().size(), 2u);
    d.mouseUp(eventAt(d, 2, 2));
    EXPECT_TRUE(d.getMouseInterceptCallbacks().empty());

    // An interceptor takes every event; the tool and the list see nothing.
    recorder.calls.clear();
    RecordingInterceptor interceptor;
    d.mouseInterceptCallback = &interceptor;
    d.mouseDown(eventAt(d, 5, 5));
    d.mouseDrag(eventAt(d, 6, 5));
    d.mouseMove(eventAt(d, 6, 5));
    d.mouseUp(eventAt(d, 6, 5));
    EXPECT_EQ(interceptor.events, 4);
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_TRUE(d.getMouseInterceptCallbacks().empty());
    d.mouseInterceptCallback = nullptr;

    // A tool that is off, or no image, gets nothing; the list is still kept.
    tool.setActive(false);
    d.mouseDown(eventAt(d, 5, 5));
    EXPECT_TRUE(recorder.calls.isEmpty());
    d.mouseUp(eventAt(d, 5, 5));
    tool.setActive(true);
    d.currentTool = &tool; // switching off let go of the document
    d.setImage(nullptr);
    d.mouseDown(eventAt(d, 5, 5));
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_EQ(d.getMouseInterceptCallbacks().size(), 1u);
    d.currentTool = nullptr;
}

TEST(DocumentView, PaintOrderAndBackground)
{
    SxAppServices::get().getSettings().removeValue("backgroundColor.alpha");
    DocumentFixture f(200, 160, 40, 20);
    auto& d = *f.document;
    f.image->clear(); // transparent
    float leftHalf[4] = { 0, 0, 19, 19 };
    f.image->fillRect(leftHalf, opaqueRed);
    d.setImage(f.image.get());
    d.zoom = 2.0f;
    d.offsetX = 60.0f;
    d.offsetY = 40.0f;

    Recorder recorder;
    RecordingTool tool(recorder);
    RecordingPaint callback(recorder);
    d.currentTool = &tool;
    d.paintCallback = &callback;
    tool.setActive(true);

    const auto snapshot = d.createComponentSnapshot(d.getLocalBounds(), false);
    // 40 x 20 at zoom 2: 80 x 39 pixels (fh = 79 x 19 / 39 = 38).
    EXPECT_EQ(recorder.calls.joinIntoString(","), "under,overlay 60 40 139 78,callback");

    // Opaque pixels show the image; transparent ones the grey checkerboard;
    // the shadow darkens the view below and right of the image.
    const auto red = snapshot.getPixelAt(70, 50);
    EXPECT_GE(red.getRed(), 254);
    EXPECT_EQ(red.getGreen(), 0);
    // Two neighbouring checks: grey 120 under 0.9 and 0.5 grey at alpha 0.4.
    const auto first = snapshot.getPixelAt(101, 41), second = snapshot.getPixelAt(109, 41);
    for (const auto& check : { first, second })
    {
        EXPECT_EQ(check.getRed(), check.getBlue());
        EXPECT_EQ(check.getAlpha(), 255);
    }
    const int lighter = juce::jmax(first.getRed(), second.getRed());
    const int darker = juce::jmin(first.getRed(), second.getRed());
    EXPECT_NEAR(lighter, 164, 2);
    EXPECT_NEAR(darker, 123, 2);
    EXPECT_GT(snapshot.getPixelAt(100, 85).getAlpha(), 0);   // shadow below
    EXPECT_EQ(snapshot.getPixelAt(100, 120).getAlpha(), 0);  // nothing further out
    EXPECT_EQ(snapshot.getPixelAt(40, 60).getAlpha(), 0);    // little to the left

    recorder.calls.clear();
    d.suspendToolPaint = true;
    (void) d.createComponentSnapshot(d.getLocalBounds(), false);
    EXPECT_EQ(recorder.calls.joinIntoString(","), "callback");
    d.currentTool = nullptr;
    d.paintCallback = nullptr;
}

TEST(DocumentView, ImagePlanes)
{
    DocumentFixture f(100, 100, 8, 6);
    auto& d = *f.document;

    // Setting an image of the displayed size again refreshes the same framework image.
    auto* pixels = d.displayedJuceImage.getPixelData();
    SxRef<SxImageRgbaBytes> sameSize(solidImage(8, 6, opaqueGreen));
    d.setImage(sameSize.get());
    EXPECT_EQ(d.displayedJuceImage.getPixelData(), pixels);
    EXPECT_GE(d.displayedJuceImage.getPixelAt(0, 0).getGreen(), 254);
    SxRef<SxImageRgbaBytes> larger(solidImage(9, 6, opaqueGreen));
    d.setImage(larger.get());
    EXPECT_NE(d.displayedJuceImage.getPixelData(), pixels);

    // updateImageRegion copies only the region into the framework image.
    larger->fill(opaqueRed);
    const float region[4] = { 2, 1, 3, 2 };
    d.updateImageRegion(region);
    EXPECT_GE(d.displayedJuceImage.getPixelAt(2, 1).getRed(), 254);
    EXPECT_GE(d.displayedJuceImage.getPixelAt(3, 2).getRed(), 254);
    EXPECT_EQ(d.displayedJuceImage.getPixelAt(4, 2).getRed(), 0);
    EXPECT_EQ(d.displayedJuceImage.getPixelAt(1, 1).getRed(), 0);

    // The substitute and overlay images are retained while shown; setImage
    // clears the substitute.
    SxRef<SxImageRgbaBytes> overlay(solidImage(9, 6, SxImageRgbaBytes::packPixel(128, 255, 255, 255)));
    d.setOverlayImage(overlay.get(), nullptr);
    d.setSubstituteImage(overlay.get());
    EXPECT_EQ(overlay->getReferenceCount(), 5); // ours, both planes and their framework copies
    d.setImage(larger.get());
    EXPECT_EQ(d.substituteImage, nullptr);
    d.setOverlayImage(nullptr, nullptr);
    EXPECT_EQ(overlay->getReferenceCount(), 1);

    // The mask shows as red of alpha 89 x mask / 255; the same mask with a
    // rectangle refreshes only that rectangle.
    SxImageAlphaByte mask(9, 6);
    std::fill(mask.data, mask.data + mask.byteCount(), (uint8_t) 255);
    d.setMaskOverlay(&mask, nullptr);
    ASSERT_NE(d.maskRendering, nullptr);
    EXPECT_EQ(d.maskRendering->getPixel(0, 0), 65369u);
    auto* rendering = d.maskRendering.get();
    mask.data[0] = 0;
    mask.data[1] = 0;
    const float first[4] = { 0, 0, 0, 0.5f };
    d.setMaskOverlay(&mask, first);
    EXPECT_EQ(d.maskRendering.get(), rendering);
    EXPECT_EQ(d.maskRendering->getPixel(0, 0), 0u);
    EXPECT_EQ(d.maskRendering->getPixel(1, 0), 65369u);
    d.setMaskOverlay(nullptr, nullptr);
    EXPECT_EQ(d.maskRendering, nullptr);
}

TEST(DocumentView, TheShownImageStaysAliveWhenItsOwnerReleasesIt)
{
    // A style switch releases the render buffer on show before the next
    // render ends: the view keeps painting that picture, not freed memory.
    DocumentFixture f(100, 100, 8, 6);
    auto& d = *f.document;
    auto* buffer = solidImage(8, 6, opaqueGreen);
    d.setImage(buffer);
    EXPECT_EQ(buffer->getReferenceCount(), 2);
    buffer->release();
    EXPECT_EQ(d.displayedImage.get(), buffer);
    EXPECT_EQ(d.viewPointToImageClamped(d.imageToView(SxStrokePoint(3.0f, 3.0f))), opaqueGreen);

    // The next image takes its place; the view's own copy goes then.
    SxRef<SxImageRgbaBytes> next(solidImage(8, 6, opaqueRed));
    d.setImage(next.get());
    EXPECT_EQ(next->getReferenceCount(), 2);
    f.document.reset();
    EXPECT_EQ(next->getReferenceCount(), 1);
}

TEST(DocumentView, MainInstanceAndPlaceholder)
{
    {
        GenericAppDocument main(true);
        EXPECT_EQ(GenericAppDocument::mainInstance, &main);
        ASSERT_NE(main.placeholder, nullptr);
        main.setSize(600, 400);
        const auto placed = main.placeholder->getBounds();
        EXPECT_EQ(placed.getWidth(), 273);
        EXPECT_EQ(placed.getHeight(), 273);
        EXPECT_NEAR(placed.getCentreX(), 300, 1);
        EXPECT_NEAR(placed.getCentreY(), 200, 1);
        bool clicks = true, childClicks = true;
        main.placeholder->getInterceptsMouseClicks(clicks, childClicks);
        EXPECT_FALSE(clicks);

        const juce::uint32 colour = SxImageRgbaBytes::packPixel(255, 18, 52, 86);
        SxRef<SxImageRgbaBytes> image(solidImage(4, 4, colour));
        main.setImage(image.get());
        EXPECT_EQ(main.placeholder, nullptr);
        main.zoom = 1.0f;
        main.offsetX = main.offsetY = 0.0f;
        EXPECT_EQ(SxDocumentViewServices::get().getPixelAtViewPoint({ 1.0f, 1.0f }), colour);

        // Zoom buttons by name.
        juce::TextButton in("zoomInButton"), other("somethingElse");
        main.buttonClicked(&in);
        EXPECT_EQ(main.zoom, 2.0f);
        main.buttonClicked(&other);
        EXPECT_EQ(main.zoom, 2.0f);
        main.setImage(nullptr);
    }
    EXPECT_EQ(GenericAppDocument::mainInstance, nullptr);
    EXPECT_EQ(SxDocumentViewServices::get().getPixelAtViewPoint({ 1.0f, 1.0f }), 0u);
}

TEST(DocumentView, SettersFromARenderThreadDoNotDeadlock)
{
    // The message thread joins a render thread that sets an image while it
    // waits: the setter cannot take the lock, so its call is posted.
    DocumentFixture f(50, 50, 4, 4);
    SxRef<SxImageRgbaBytes> next(solidImage(4, 4, opaqueGreen));

    struct Setter : juce::Thread
    {
        Setter(GenericAppDocument& d, SxImageRgbaBytes* i) : juce::Thread("Rendering..."), document(d), image(i) {}
        void run() override
        {
            started.signal();
            document.setImage(image);
        }
        GenericAppDocument& document;
        SxImageRgbaBytes* image;
        juce::WaitableEvent started;
    } setter(*f.document, next.get());

    setter.startThread();
    setter.started.wait(-1);
    setter.stopThread(-1);
    EXPECT_FALSE(setter.isThreadRunning());

    EXPECT_TRUE(testsupport::runUntil([&] { return f.document->displayedImage.get() == next.get(); }));
}
