/*
 * Turns a press, drag and release into a list of image points and hands it to the callback. The
 * press starts the list, drag events extend it from lastPoint, and the release adds its own
 * position and sends the result. Painting is incremental: pointsDrawn tells how much of the list
 * the two outline paths already hold, so list, paths and counter have to be reset together, as the
 * press does. While pinchInProgress is set nothing is painted or delivered.
 */
#include "tools/SxPointListLineTool.h"

#include "core/Geometry.h"
#include "imaging/Brushes.h"
#include "tools/SxPointListLineToolCallback.h"
#include "tools/ToolRegions.h"
#include "ui/SxDocumentViewServices.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour borderGrey(128, 128, 128);
}

SxPointListLineTool::SxPointListLineTool(const juce::String& name, const juce::Image& normal,
                                         const juce::Image& over, const juce::Image& down, uint8_t id)
    : SxTool(name, normal, over, down), toolId(id)
{
}

SxPointListLineTool::~SxPointListLineTool() = default;

void SxPointListLineTool::setActive(bool on)
{
    SxTool::setActive(on);
    refreshCursor();
}

void SxPointListLineTool::documentMouseDown(const juce::MouseEvent& event)
{
    if (! isSinglePointerPress(event, pinchInProgress))
        return;
    lineInProgress = true;
    outlinePath.clear();
    linePath.clear();
    pointsDrawn = 0;
    const SxStrokePoint p = toImage(viewPointOf(event));
    lastPoint = p;
    points.assign(1, p);
    repaintDocument();
}

void SxPointListLineTool::documentMouseDrag(const juce::MouseEvent& event)
{
    if (! isSinglePointerDrag(event, pinchInProgress))
        return;
    const SxStrokePoint p = toImage(viewPointOf(event));
    // Taken before lastPoint moves on, so that the repaint covers the stretch from the previous
    // position to the new one.
    const float segment[4] = { (float) std::min(truncToInt(p.x), truncToInt(lastPoint.x)),
                               (float) std::min(truncToInt(p.y), truncToInt(lastPoint.y)),
                               (float) std::max(truncToInt(p.x), truncToInt(lastPoint.x)),
                               (float) std::max(truncToInt(p.y), truncToInt(lastPoint.y)) };
    const float d = pointDistance(lastPoint, p);
    // Below one pixel nothing is added and lastPoint stays, so slow movements add up until they
    // reach a pixel. The test also keeps d from being zero in the divisions.
    if (d >= 1.0f)
    {
        // From (0, 0) to (3, 4), d is 5 and the unit step (0.6, 0.8), which adds five points, the
        // last at (3, 4). With d = 3.7 three points are added, and the next event measures from
        // the pointer, not from the third point.
        const int k = truncToInt(d);
        const float ux = (p.x - lastPoint.x) / d, uy = (p.y - lastPoint.y) / d;
        for (int i = 1; i <= k; ++i)
        {
            SxStrokePoint step = lastPoint;
            step.x = lastPoint.x + (float) i * ux;
            step.y = lastPoint.y + (float) i * uy;
            points.push_back(step);
        }
        lastPoint = p;
    }
    if (document == nullptr)
        return;
    auto view = document->imageRectToView(segment);
    // In view pixels: an end ring reaches 6.5 from its centre, its radius of 5 plus half the
    // 3-pixel stroke.
    growRectangle(view.data(), 10.0f);
    document->repaint(truncToInt(view[0]), truncToInt(view[1]), truncToInt(view[2] - view[0] + 1.0f),
                      truncToInt(view[3] - view[1] + 1.0f));
}

void SxPointListLineTool::documentMouseUp(const juce::MouseEvent& event)
{
    const int held = heldPointerCount();
    if (held == 1)
        SxTool::documentMouseUp(event);
    else if (held == 0 && ! pinchInProgress)
    {
        lineInProgress = false;
        const SxStrokePoint p = toImage(viewPointOf(event));
        points.push_back(p);
        lastPoint = p;
        const std::vector<SxStrokePoint> out = resampleStroke(points, 10.0f);
        repaintDocument();
        if (callback != nullptr)
        {
            if (event.mouseWasClicked())
                callback->addPointListPoint(p, (int) toolId);
            else
                callback->addPointListPoints(out, (int) toolId);
        }
    }
    // Cleared only when no pointer is held, so the last finger lifted from a pinch does not
    // deliver a line.
    if (held == 0)
        pinchInProgress = false;
    lineInProgress = false;
}

void SxPointListLineTool::paintOverlay(juce::Graphics& g, const float* imageRect)
{
    if (! lineInProgress || pinchInProgress || document == nullptr || points.empty()
        || document->getImageSize().x <= 0.0f)
        return;

    const auto toView = [this](const SxStrokePoint& p) { return document->imageToView(p); };
    juce::Path rings;
    const SxStrokePoint first = toView(points.front());
    rings.addEllipse(first.x - 5.0f, first.y - 5.0f, 10.0f, 10.0f);
    if (points.size() >= 2)
    {
        const SxStrokePoint last = toView(points.back());
        rings.addEllipse(last.x - 5.0f, last.y - 5.0f, 10.0f, 10.0f);
    }
    g.setColour(borderGrey);
    g.strokePath(rings, juce::PathStrokeType(3.0f));
    g.setColour(juce::Colours::white);
    g.strokePath(rings, juce::PathStrokeType(2.0f));

    juce::Path segments;
    // Starts at the last point already drawn, so that the new piece joins the old one: with 5
    // points drawn and 8 in the list, it runs from index 4 through 5, 6 and 7.
    const SxStrokePoint start = toView(points[(size_t) std::max(0, pointsDrawn - 1)]);
    segments.startNewSubPath(start.x, start.y);
    for (size_t i = (size_t) pointsDrawn; i < points.size(); ++i)
    {
        const SxStrokePoint v = toView(points[i]);
        segments.lineTo(v.x, v.y);
    }
    pointsDrawn = (int32_t) points.size();

    const auto appendOutline = [&segments](juce::Path& target, float width) {
        juce::Path outline;
        juce::PathStrokeType(width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath(outline, segments);
        target.addPath(outline);
    };
    appendOutline(outlinePath, 3.0f);
    appendOutline(linePath, 2.0f);
    // Both paths are filled whole, earlier pieces included. The white one goes on top and leaves
    // half a pixel of grey on each side.
    g.setColour(borderGrey);
    g.fillPath(outlinePath);
    g.setColour(juce::Colours::white);
    g.fillPath(linePath);
}
