/*
 * Lets the user mark what to keep and what to remove on a photograph, and turns the marks into a
 * mask and its outline curves. Dabs go at once into strokeMask and the coloured overlay; a
 * finished stroke is stored in maskData and starts a short timer, whose render refines the
 * selection. The flags restorePending, randomPending and refineWithStrokes decide what a render
 * does. Its pictures and curves wait in renderResult until the message thread takes them over, so
 * painting is not disturbed by a render in progress. Applying hands maskData and the options to
 * the delegate; cancelling only reports the closing.
 */
#include "tools/SelectiveMaskWizard.h"

#include "core/Helpers.h"
#include "core/ImageBridges.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Brushes.h"
#include "imaging/MaskTracing.h"
#include "imaging/RandomNumbers.h"
#include "imaging/SxBrush.h"
#include "tools/RepaintMaskCallback.h"
#include "tools/SelectiveMaskDelegate.h"
#include "tools/SelectiveMaskMaps.h"
#include "tools/SelectiveMaskRenderThread.h"
#include "tools/SelectiveMaskWizardUI.h"
#include "tools/SxBrushLineTool.h"
#include "tools/WizardSupport.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxInfoWizardServices.h"
#include "ui/SxSlideInComponentDocumentActive.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxBrushSizeLabelSlider.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace
{
// Colour words: opacity in the low byte, then red, green, blue.
const uint32_t selectionTint = SxImageRgbaBytes::packPixel(165, 0, 0, 255);
// An opacity of 127 out of 255 lets the photograph show through the green keep dabs and the red
// remove dabs.
const uint32_t keepDabColour = SxImageRgbaBytes::packPixel(127, 0, 255, 0);
const uint32_t removeDabColour = SxImageRgbaBytes::packPixel(127, 255, 0, 0);

// The marks in strokeMask, where 0 means unmarked. refineSelection compares for equality, so they
// have to be written unblended. Filled curves and maps use 255 too and therefore count as keep
// marks.
constexpr uint8_t keepMark = 255;
constexpr uint8_t removeMark = 128;

// Null is accepted because the buttons may ask for this before a mask has been made.
void zero(SxImageAlphaByte* image)
{
    if (image != nullptr && image->data != nullptr)
        std::memset(image->data, 0, image->byteCount());
}

// Meant for maps of 0 and 255, which it swaps. A remove mark of 128 would become 127 and no longer
// count as a mark.
void invertBytes(SxImageAlphaByte& image)
{
    for (size_t i = 0; i < image.byteCount(); ++i)
        image.data[i] = (uint8_t) (255 - image.data[i]);
}

// A framework copy of the whole picture (premultiplied), for painting.
juce::Image juceCopyOf(const SxImageRgbaBytes& picture)
{
    // JUCE images need at least one pixel each way. The software type keeps the pixels in ordinary
    // memory, which also suits the render thread.
    juce::Image copy(juce::Image::ARGB, juce::jmax(1, picture.width), juce::jmax(1, picture.height), true,
                     juce::SoftwareImageType());
    // The rectangle names the last pixel, not the one after it: 0 to 99 for a width of 100.
    float whole[4] = { 0.0f, 0.0f, (float) (picture.width - 1), (float) (picture.height - 1) };
    picture.drawIntoJuceImage(copy, whole, false);
    return copy;
}

// Random maps and refined selections are both traced through here, so their curves come from the
// same settings.
void traceInto(std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask)
{
    traceMaskToCurves(curves, mask, 0, 0, 25, 256, 0.4f);
}

SxDocumentViewServices& viewServicesOf(juce::Component* view)
{
    if (auto* services = dynamic_cast<SxDocumentViewServices*>(view))
        return *services;
    return SxDocumentViewServices::get();
}
}

SelectiveMaskWizard::SelectiveMaskWizard(SelectiveMaskDelegate* owner) : SxComponent(juce::String()), delegate(owner)
{
}

SelectiveMaskWizard::~SelectiveMaskWizard()
{
    // The timers stop first, so that no render or tips page starts while the wizard is being taken
    // down.
    stopTimer(renderTimerId);
    stopTimer(tipsTimerId);
    auto& document = SxDocumentViewServices::get();
    if (document.paintCallback == this)
        document.paintCallback = nullptr;
    // The tools were added to the panel's scroller, so the services must drop their pointers
    // before the children are deleted.
    for (auto* tool : { brushOnTool, brushOffTool })
        if (tool != nullptr)
            SxToolServices::get().forgetTool(tool);
    deleteAllChildren();
}

// ---- Opening ----

void SelectiveMaskWizard::open(juce::Component* host, SxImageRgbaBytes* source, const SelectMaskData& data,
                               const SelectiveMaskOptions& initialOptions)
{
    sourceImage = source;
    maskData.strokes = data.strokes;
    maskData.curves = data.curves;
    // Makes the first render rebuild the marks from the stored strokes, or from the curves if
    // there are no strokes.
    restorePending = true;
    randomPending = false;
    // As long as this stays false, applying reports a plain closing instead of handing over data
    // the user did not touch.
    maskChanged = false;
    options = initialOptions;
    SxDocumentViewServices::get().paintCallback = this;
    sxSetBounds(*this, "0, 0, " + juce::String(host != nullptr ? host->getWidth() : 0) + ", parent.height");
    buildPanel();
    auto* slideIn = new SxSlideInComponentDocumentActive("maskSlideinComponent", this);
    slideIn->showSlideIn("Selective Mask", this, "Apply", true);
    // The marks' images exist before any render: a render on the render
    // thread draws into them but never replaces them.
    ensureMarkImages();
    renderNow();
    // Replaying stored strokes leaves the brushes at the size of the last one; this brings them
    // back to the current size.
    ensureBrushes(truncToInt(brushSize));
}

void SelectiveMaskWizard::buildPanel()
{
    if (panel == nullptr)
    {
        panel = new SelectiveMaskWizardUI();
        panel->ownerCallback = this;
        addAndMakeVisible(panel);
        sxSetBounds(*panel, "0,0, parent.width, parent.height");
        sxSetBounds(*panel->mainTab, "0,0, parent.width, parent.height");
    }
    createTools();
    panel->updateFromModel();
    // The tips come half a second after the panel; timerCallback stops this timer on its first
    // tick.
    startTimer(tipsTimerId, 500);
}

void SelectiveMaskWizard::createTools()
{
    auto& tools = SxToolServices::get();
    tools.setActiveTool(nullptr);
    // One row for each tool, so that both are set up the same way. The first entry is the address
    // of the member that receives the new tool.
    const struct
    {
        SxBrushLineTool** tool;
        const char* name;
        const char* picture;
        uint8_t mode;
        const char* bounds;
    } entries[] = { { &brushOnTool, "brushOnTool", "selectiveMaskBrush", 0, "48, 10, left + 50, top + 27" },
                    { &brushOffTool, "brushOffTool", "selectiveMaskEraser", 1, "106, 10, left + 50, top + 27" } };
    for (const auto& entry : entries)
    {
        const juce::Image icon = BuiltInArtwork::getImage(entry.picture);
        const juce::Image pressed = BuiltInArtwork::getImage(juce::String(entry.picture) + "Pressed");
        auto* tool = new SxBrushLineTool(entry.name, icon, icon, pressed, entry.mode);
        tool->setSoftness(0.2f);
        // The cursor ring shows the size the dabs have.
        tool->setBrushSize(brushSize);
        sxSetBounds(*tool, entry.bounds);
        tool->lineCallback = this;
        tool->setTooltip({});
        panel->scrollerInsideComponent->addAndMakeVisible(tool);
        *entry.tool = tool;
    }
    // The slider works on brushSize itself, so controlChanged can read the member directly. The
    // panel is updated afterwards to show the value.
    panel->brushSizeSlider->setValuePointer(&brushSize);
    panel->updateFromModel();
    tools.setActiveTool(brushOnTool);
}

// ---- Marks ----

void SelectiveMaskWizard::ensureMarkImages()
{
    if (sourceImage == nullptr)
        return;
    const int w = sourceImage->width, h = sourceImage->height;
    // An image of the right size is kept along with its marks. That matters because this runs for
    // each segment of a stroke.
    if (strokeMask == nullptr || strokeMask->width != w || strokeMask->height != h)
    {
        strokeMask.reset(new SxImageAlphaByte(w, h));
    }
    if (overlayImage == nullptr || overlayImage->width != w || overlayImage->height != h)
    {
        overlayImage.reset(new SxImageRgbaBytes(w, h));
    }
}

void SelectiveMaskWizard::ensureBrushes(int size)
{
    const float wanted = (float) size;
    // Two brushes of one size: the soft one colours the overlay, the hard one writes the marks.
    // Sizes are whole numbers here, so comparing floats for equality is reliable.
    if (softBrush == nullptr || softBrush->size != wanted)
    {
        softBrush = std::make_unique<SxBrush>(wanted, 0.65f, 1.0f);
    }
    if (hardBrush == nullptr || hardBrush->size != wanted)
    {
        hardBrush = std::make_unique<SxBrush>(wanted, 0.05f, 1.0f);
    }
}

void SelectiveMaskWizard::clearOverlay()
{
    if (overlayImage == nullptr)
        return;
    overlayImage->clear();
    // The JUCE picture is a copy, not a view of overlayImage, so clearing the pixels alone would
    // leave the old dabs on screen.
    overlayJuceImage = juceCopyOf(*overlayImage);
}

// Writes the same dab as a mark and as colour. The mark images and the brushes must exist already,
// so callers run ensureMarkImages and ensureBrushes first.
void SelectiveMaskWizard::stampDab(const SxStrokePoint& point, bool erase)
{
    stampMaskValue(strokeMask.get(), point, erase ? removeMark : keepMark, hardBrush.get());
    stampBrushDabRgba(*overlayImage, nullptr, point, erase ? removeDabColour : keepDabColour, *softBrush, 1.0f);
}

void SelectiveMaskWizard::drawStrokeSegment(SxBrushLineTool* tool, const SxStrokePoint& to, const SxStrokePoint& from,
                                            SxBrush* brush, bool erase)
{
    if (sourceImage == nullptr)
        return;
    // A random selection may still be waiting for its timer. It is rendered now so that the stroke
    // refines it; otherwise the next render would take the random branch and ignore the stroke.
    if (randomPending)
    {
        stopTimer(renderTimerId);
        renderNow();
        randomPending = false;
    }
    maskChanged = true;
    // Once painted on, the selection can no longer be described as a random one, so the options
    // return to the painted default.
    options = SelectiveMaskOptions();
    strokeErases = erase;
    strokeInProgress = true;
    ensureMarkImages();
    ensureBrushes(truncToInt(brushSize));
    stampDab(to, erase);

    // Only the square under the dab is refreshed: a brush of 20 at (100, 100) touches 90 to 110.
    // Clipping keeps it within the photograph's last row and column.
    const float half = brushSize / 2.0f;
    float square[4] = { to.x - half, to.y - half, to.x + half, to.y + half };
    const float bounds[4] = { 0.0f, 0.0f, (float) (sourceImage->width - 1), (float) (sourceImage->height - 1) };
    clipRectToBounds(square, bounds);
    if (overlayJuceImage.isValid())
    {
        float area[4] = { square[0], square[1], square[2], square[3] };
        overlayImage->drawIntoJuceImage(overlayJuceImage, area, true);
    }
    else
        overlayJuceImage = juceCopyOf(*overlayImage);
    auto& document = SxDocumentViewServices::get();
    const auto view = document.imageRectToView(square);
    // Adds two pixels on each side for rounding and smoothing. A view range of 10 to 50 is
    // repainted from 8 with a width of 45.
    document.repaint(truncToInt(view[0] - 2.0f), truncToInt(view[1] - 2.0f),
                     truncToInt(view[2] - view[0] + 1.0f + 4.0f), truncToInt(view[3] - view[1] + 1.0f + 4.0f));
}

void SelectiveMaskWizard::strokeCompleted(SxBrushLineTool* tool, const std::vector<SxStrokePoint>& points)
{
    strokeInProgress = false;
    SxStroke stroke(points, 0xffffffffu, 1.0f);
    stroke.mDiameter = brushSize;
    stroke.mSoftness = 0.65f;
    // restoreFromMaskData reads any value other than 0 as a remove stroke.
    stroke.strokeStyle = strokeErases ? 1 : 0;
    maskData.strokes.push_back(stroke);
    maskChanged = true;
    options = SelectiveMaskOptions();
    refineWithStrokes = true;
    // Starting a running timer again restarts its countdown, so strokes in quick succession share
    // one render.
    startTimer(renderTimerId, 100);
}

// Rebuilds strokeMask and the overlay by replaying the strokes in order, and decides whether the
// render must refine. It runs inside a render, so the new overlay picture goes into renderResult
// for the message thread to pick up.
void SelectiveMaskWizard::restoreFromMaskData()
{
    // Stays false when there are only curves; the render then fills them as they are instead of
    // running a new cut.
    refineWithStrokes = false;
    if (sourceImage == nullptr)
        return;
    ensureMarkImages();
    zero(strokeMask.get());
    overlayImage->clear();
    if (maskData.strokes.empty())
        fillCurvesIntoMask(maskData.curves, *strokeMask);
    for (const auto& stroke : maskData.strokes)
    {
        const int d = truncToInt(stroke.mDiameter);
        // Diameters from -5 to -2 stand for a whole map instead of a painted line: -2 is the edge
        // map, -3 its inverse, -4 the detail map, -5 its inverse. The map overwrites the whole
        // strokeMask, so only strokes after it remain visible as marks.
        if (d >= -5 && d <= -2)
        {
            if (d == -2 || d == -3)
                makeEdgeMap(sourceImage, strokeMask.get());
            else
                makeDetailMap(sourceImage, strokeMask.get());
            if (d == -3 || d == -5)
                invertBytes(*strokeMask);
            refineWithStrokes = true;
            continue;
        }
        // A diameter read from stored data may be absurd: beyond three times the
        // longer side a dab centred on the photograph covers all of it anyway.
        ensureBrushes(std::min(d, 3 * std::max(sourceImage->width, sourceImage->height)));
        const bool erase = stroke.strokeStyle != 0;
        for (const auto& point : stroke.mLine)
            stampDab(point, erase);
        // Remove strokes alone do not ask for a refinement; the stored curves are then filled
        // unchanged.
        if (! erase)
            refineWithStrokes = true;
    }
    juce::Image overlay = juceCopyOf(*overlayImage);
    if (renderResult != nullptr)
    {
        renderResult->overlayJuceImage = overlay;
        renderResult->overlayRebuilt = true;
    }
    else
        overlayJuceImage = overlay;
    restorePending = false;
}

// ---- Rendering ----

void SelectiveMaskWizard::renderNow()
{
    {
        // The inner scope destroys the thread object and its box before the result is taken and
        // the document repainted.
        SelectiveMaskRenderThread thread(this);
        thread.runModal(5);
    }
    takeRenderResult();
    SxDocumentViewServices::get().repaint();
}

void SelectiveMaskWizard::takeRenderResult()
{
    // Nothing is waiting if the render had no photograph, or if it ran on the message thread and
    // took its own result.
    if (renderResult == nullptr)
        return;
    // Moving the result into a local empties the member, so the same result cannot be taken twice.
    const std::unique_ptr<RenderResult> result = std::move(renderResult);
    mask = std::move(result->mask);
    displayImage = std::move(result->displayImage);
    displayJuceImage = result->displayJuceImage;
    maskData.curves = std::move(result->curves);
    // Without a rebuild the current overlay stays, since it already shows the strokes painted so
    // far.
    if (result->overlayRebuilt)
        overlayJuceImage = result->overlayJuceImage;
}

// Builds mask, curves and display picture in a fresh renderResult, leaving the members that are
// being painted alone. A pending random map comes first, then a refinement by strokes, and
// otherwise the existing curves are just filled.
void SelectiveMaskWizard::renderSelectiveMask()
{
    if (sourceImage == nullptr || sourceImage->data == nullptr)
        return;
    const int w = sourceImage->width, h = sourceImage->height;
    renderResult = std::make_unique<RenderResult>();
    RenderResult& result = *renderResult;
    result.mask.reset(new SxImageAlphaByte(w, h));
    result.curves = maskData.curves;

    // Has to come before the choice below, because restoring sets refineWithStrokes.
    if (restorePending)
        restoreFromMaskData();

    if (randomPending)
    {
        SxImageAlphaByte map(w, h);
        // Two independent draws give four outcomes: edge or detail map, each plain or inverted.
        const bool edges = randomFloat() > 0.5f;
        if (edges)
            makeEdgeMap(sourceImage, &map);
        else
            makeDetailMap(sourceImage, &map);
        const bool inverted = randomFloat() > 0.5f;
        if (inverted)
            invertBytes(map);
        options = SelectiveMaskOptions();
        options.mode = 1;
        options.useEdgeMap = edges;
        options.inverted = inverted;
        options.imageSignature = computeImageSignature(sourceImage);
        result.curves.clear();
        traceInto(result.curves, map);
        randomPending = false;
        // Filled from the traced curves and not copied from the map, so the mask shows what the
        // stored curves will reproduce later.
        fillCurvesIntoMask(result.curves, *result.mask);
    }
    else if (refineWithStrokes)
    {
        // The old curves serve as the starting guess and are replaced only after the cut, by the
        // outline of its result.
        refineSelection(*result.mask, result.curves);
        result.curves.clear();
        traceInto(result.curves, *result.mask);
    }
    else
        fillCurvesIntoMask(result.curves, *result.mask);

    result.displayImage.reset(new SxImageRgbaBytes(w, h));
    result.displayImage->copyPixelsFrom(*sourceImage);
    result.displayImage->fillColorThroughMask(selectionTint, *result.mask);
    wrapAsJuceImage(*result.displayImage, result.displayJuceImage);

    // When called directly on the message thread the result can be taken at once. On the render
    // thread it waits for renderNow.
    if (juce::MessageManager::existsAndIsCurrentThread())
        takeRenderResult();
}

// Runs OpenCV's GrabCut at half size, with the marks as fixed labels and the previous curves as a
// guess for the rest, then scales the selection back up into target.
void SelectiveMaskWizard::refineSelection(SxImageAlphaByte& target, const std::vector<SxBezierCurve>& curves)
{
    const int w = sourceImage->width, h = sourceImage->height;
    // Half of each side leaves a quarter of the pixels to cut; odd sizes round down, so 101
    // becomes 50.
    const int rw = (int) ((double) w * 0.5), rh = (int) ((double) h * 0.5);
    ensureMarkImages();
    if (rw < 1 || rh < 1)
    {
        // Too small to reduce: the previous selection stays.
        if (mask != nullptr && mask->width == w && mask->height == h)
            std::memcpy(target.data, mask->data, target.byteCount());
        return;
    }

    // Works on copies, since resize changes an image in place and the full-size photograph and
    // marks are still needed.
    SxImageRgbaBytes photograph(*sourceImage);
    photograph.resize(rw, rh, 3);
    SxImageAlphaByte marks(*strokeMask);
    marks.resize(rw, rh, 3);
    // Labels and models are made anew after a reset or when the reduced size changes. Each model
    // is one row of 65 doubles, the layout grabCut requires.
    if (! cutModelReady || cutLabels.rows != rh || cutLabels.cols != rw)
    {
        cutLabels = cv::Mat::zeros(rh, rw, CV_8UC1);
        cutImage = cv::Mat::zeros(rh, rw, CV_8UC3);
        backgroundModel = cv::Mat::zeros(1, 65, CV_64F);
        foregroundModel = cv::Mat::zeros(1, 65, CV_64F);
    }
    for (int y = 0; y < rh; ++y)
    {
        const uint8_t* s = photograph.rowPointer(y);
        auto* d = cutImage.ptr<uint8_t>(y);
        for (int x = 0; x < rw; ++x, s += 4, d += 3)
        {
            // The photograph stores alpha, red, green, blue, while OpenCV expects blue, green,
            // red.
            d[0] = s[3];
            d[1] = s[2];
            d[2] = s[1];
        }
    }

    std::unique_ptr<SxImageAlphaByte> prior;
    if (! curves.empty())
    {
        prior = std::make_unique<SxImageAlphaByte>(w, h);
        fillCurvesIntoMask(curves, *prior);
        prior->resize(rw, rh, 3);
    }
    for (int y = 0; y < rh; ++y)
    {
        const uint8_t* m = marks.rowPointer(y);
        const uint8_t* p = prior != nullptr ? prior->rowPointer(y) : nullptr;
        auto* label = cutLabels.ptr<uint8_t>(y);
        for (int x = 0; x < rw; ++x)
        {
            // Marks are certain and the cut may not change them; unmarked pixels are only probable
            // and may switch sides. A mark of 128 is background whatever the guess says, while an
            // unmarked pixel with a guess of 200 starts as probable foreground.
            if (m[x] == keepMark)
                label[x] = cv::GC_FGD;
            else if (m[x] == removeMark)
                label[x] = cv::GC_BGD;
            else
                label[x] = p != nullptr && p[x] >= 128 ? cv::GC_PR_FGD : cv::GC_PR_BGD;
        }
    }

    try
    {
        // With GC_INIT_WITH_MASK the labels lead and the rectangle is ignored. Three iterations
        // are run.
        cv::grabCut(cutImage, cutLabels, cv::Rect(1, 1, rw - 2, rh - 2), backgroundModel, foregroundModel, 3,
                    cv::GC_INIT_WITH_MASK);
    }
    catch (const std::exception& e)
    {
        // OpenCV throws, for example, when no pixel is labelled as foreground. The loop below then
        // reads the labels as they stand, which for such an early failure are the marks and the
        // guess.
        std::cout << "exception caught: " << e.what() << std::endl;
    }

    SxImageAlphaByte selected(rw, rh);
    for (int y = 0; y < rh; ++y)
    {
        const auto* label = cutLabels.ptr<uint8_t>(y);
        uint8_t* s = selected.rowPointer(y);
        for (int x = 0; x < rw; ++x)
            s[x] = label[x] == cv::GC_FGD || label[x] == cv::GC_PR_FGD ? 255 : 0;
    }
    selected.resize(w, h, 1);
    std::memcpy(target.data, selected.data, target.byteCount());
    cutModelReady = true;
}

// ---- Controls ----

bool SelectiveMaskWizard::isFrameCurve(const SxBezierCurve& curve) const
{
    // Recognises the frame that inverting puts in front of the curves: four corners without curved
    // handles, upright sides, and an extent that covers the photograph. The sign is not tested, so
    // a frame turned into a hole is recognised too. The caller must make sure that there is a
    // photograph.
    if (! curve.closed || curve.points.size() != 4)
        return false;
    for (const auto& p : curve.points)
        if (p.mHandle1.x != p.mAnchor.x || p.mHandle1.y != p.mAnchor.y || p.mHandle2.x != p.mAnchor.x
            || p.mHandle2.y != p.mAnchor.y)
            return false;
    const auto& a = curve.points;
    const float w = (float) sourceImage->width, h = (float) sourceImage->height;
    // For a 100 x 80 photograph the frame runs from -100 to 200 across and from 0 to 80.8 down,
    // which meets all four limits.
    return a[0].mAnchor.y == a[1].mAnchor.y && a[1].mAnchor.x == a[2].mAnchor.x && a[2].mAnchor.y == a[3].mAnchor.y
           && a[3].mAnchor.x == a[0].mAnchor.x && a[0].mAnchor.x <= -1.0f && a[0].mAnchor.y <= 0.0f
           && a[1].mAnchor.x >= w && a[2].mAnchor.y >= h;
}

// Tells controls apart by their component name, so renaming one in the panel breaks its branch
// here. Button clicks arrive by the same route through buttonClicked.
void SelectiveMaskWizard::controlChanged(juce::Component* control)
{
    if (control == nullptr)
        return;
    const juce::String name = control->getName();
    if (name == "randomizeButton")
    {
        options = SelectiveMaskOptions();
        // Everything known about the old selection is dropped; the new map itself is made by the
        // render that the timer starts.
        cutModelReady = refineWithStrokes = strokeInProgress = false;
        randomPending = maskChanged = true;
        maskData.strokes.clear();
        maskData.curves.clear();
        zero(strokeMask.get());
        zero(mask.get());
        clearOverlay();
        if (displayImage != nullptr)
        {
            displayImage->clear();
            wrapAsJuceImage(*displayImage, displayJuceImage);
        }
        startTimer(renderTimerId, 100);
    }
    else if (name == "invertButton")
    {
        if (sourceImage == nullptr)
            return;
        // A finished stroke may still be waiting for its render. It has to be in the curves before
        // they are inverted, or it would be lost when the strokes are cleared.
        if (isTimerRunning(renderTimerId))
        {
            stopTimer(renderTimerId);
            renderNow();
        }
        // Swaps filled areas and holes. The background starts at 0, so a positive frame must come
        // first to select what lies outside: one circle becomes a full frame with a circular hole.
        // Inverting again turns the frame into a hole and the circle positive, which restores the
        // first selection without adding a second frame.
        for (auto& curve : maskData.curves)
            curve.positivePath = ! curve.positivePath;
        if (maskData.curves.empty() || ! isFrameCurve(maskData.curves.front()))
        {
            const float w = (float) sourceImage->width, h = (float) sourceImage->height;
            SxBezierCurve frame;
            frame.closed = true;
            frame.positivePath = true;
            for (const auto& corner : { SxStrokePoint(-w, 0.0f), SxStrokePoint(2.0f * w, 0.0f),
                                        SxStrokePoint(2.0f * w, 1.01f * h), SxStrokePoint(-w, 1.01f * h) })
                frame.points.push_back({ corner, corner, corner });
            maskData.curves.insert(maskData.curves.begin(), frame);
        }
        // The curves now hold the whole selection; replaying the old strokes would bring back the
        // one from before the inversion.
        maskData.strokes.clear();
        maskChanged = true;
        // A random selection is still described by its map, so only its inverted flag changes. Any
        // other selection falls back to the default record.
        if (options.mode == 1)
            options.inverted = ! options.inverted;
        else
            options = SelectiveMaskOptions();
        // With every pending flag off, the render below takes its last branch and only fills the
        // curves.
        cutModelReady = restorePending = strokeInProgress = refineWithStrokes = randomPending = false;
        zero(strokeMask.get());
        clearOverlay();
        renderNow();
    }
    else if (name == "resetButton")
    {
        // No render is needed here: the mask is emptied and the display picture is restored from
        // the photograph directly. A waiting render is cancelled so that it cannot bring anything
        // back.
        stopTimer(renderTimerId);
        refineWithStrokes = randomPending = false;
        maskChanged = true;
        options = SelectiveMaskOptions();
        maskData.strokes.clear();
        maskData.curves.clear();
        cutModelReady = false;
        zero(strokeMask.get());
        clearOverlay();
        zero(mask.get());
        if (displayImage != nullptr && sourceImage != nullptr)
        {
            displayImage->copyPixelsFrom(*sourceImage);
            wrapAsJuceImage(*displayImage, displayJuceImage);
        }
        (new RepaintMaskCallback())->post();
    }
    else if (name == "brushSizeSlider")
    {
        // The brushes that make the dabs and the cursor rings of both tools have to follow the
        // same size.
        ensureBrushes(truncToInt(brushSize));
        for (auto* tool : { brushOnTool, brushOffTool })
            if (tool != nullptr)
            {
                tool->setBrushSize(brushSize);
                tool->refreshCursor();
            }
    }
    else if (name == "infoButton")
        showTips(true);
}

void SelectiveMaskWizard::buttonClicked(juce::Button* button)
{
    controlChanged(button);
}

void SelectiveMaskWizard::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped, so stopping first makes each start a single shot.
    stopTimer(timerId);
    if (timerId == tipsTimerId)
        showTips(false);
    else if (timerId == renderTimerId)
        renderNow();
}

void SelectiveMaskWizard::showTips(bool always)
{
    juce::Array<juce::Image> pages;
    for (const char* page : { "selectiveMaskTips1.jpg", "selectiveMaskTips2.jpg", "selectiveMaskTips3.jpg" })
        pages.add(BuiltInArtwork::getImage(page));
    SxInfoWizardServices::get().openInfoWizard(pages, "SelectiveMaskTips", always, "Selective Mask Tips",
                                               { 680.0f, 477.0f }, false);
}

// ---- Closing ----

void SelectiveMaskWizard::close()
{
    (new RepaintMaskCallback())->post();
    wizardsupport::deleteLaterWhenDetached(this);
}

void SelectiveMaskWizard::slideInApplied(SxSlideInComponent*)
{
    wizardsupport::releaseDocument(this);
    // A stroke finished less than 100 ms ago has not been rendered yet. Rendering now puts it into
    // the curves that are handed over.
    if (isTimerRunning(renderTimerId))
    {
        stopTimer(renderTimerId);
        renderNow();
    }
    if (maskChanged)
    {
        // Remaining strokes mean a painted selection, and a random record without a signature
        // cannot be tied to its photograph; both are reported with the default options.
        if (! maskData.strokes.empty() || (options.mode != 0 && options.imageSignature == 0))
            options = SelectiveMaskOptions();
        if (delegate != nullptr)
        {
            delegate->selectiveMaskApplied(SelectMaskData(maskData));
            delegate->selectiveMaskOptionsApplied(options);
        }
    }
    else if (delegate != nullptr)
        delegate->selectiveMaskClosed();
    close();
}

void SelectiveMaskWizard::slideInCancelled(SxSlideInComponent*)
{
    // Cancelling discards a waiting render, since its result would not be used.
    stopTimer(renderTimerId);
    wizardsupport::releaseDocument(this);
    if (delegate != nullptr)
        delegate->selectiveMaskClosed();
    close();
}

// ---- Keys and painting ----

bool SelectiveMaskWizard::keyPressed(const juce::KeyPress& key)
{
    return wizardsupport::detachOnEscape(*this, key);
}

juce::Rectangle<float> SelectiveMaskWizard::imageAreaOn(juce::Component* document) const
{
    auto& view = viewServicesOf(document);
    // Maps the two opposite corners and takes their distance as the size. In a view at half size
    // whose picture starts at (10, 40), a 200 x 100 photograph gives 10, 40, 100, 50. The caller
    // must have checked sourceImage.
    const SxStrokePoint topLeft = view.imageToView(SxStrokePoint(0.0f, 0.0f));
    const SxStrokePoint bottomRight
        = view.imageToView(SxStrokePoint((float) sourceImage->width, (float) sourceImage->height));
    return { topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y };
}

void SelectiveMaskWizard::paintOverDocument(juce::Component* document, juce::Graphics& g)
{
    // Only the pictures that change on the message thread: a render running
    // on its thread meanwhile hands its own over when it ends.
    if (sourceImage == nullptr)
        return;
    const auto area = imageAreaOn(document);
    // The tinted photograph goes first and the dabs on top; both are stretched to the same area so
    // that they stay aligned at any zoom.
    if (displayJuceImage.isValid())
        g.drawImage(displayJuceImage, area, juce::RectanglePlacement::stretchToFit, false);
    if (overlayJuceImage.isValid())
        g.drawImage(overlayJuceImage, area, juce::RectanglePlacement::stretchToFit, false);
}
