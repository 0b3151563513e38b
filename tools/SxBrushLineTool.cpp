/*
 * Turns pointer movement over the document into dabs spaced evenly in image coordinates, which
 * lineCallback draws. Strokes arrive either as mouse events or through beginStroke, continueStroke
 * and endStroke, in that order. While a stroke is being drawn, lastPoint is where the last dab
 * landed rather than where the pointer is, so distance too short for a dab counts towards the next
 * one. The points collected on the way go to the callback when the stroke ends.
 */
#include "tools/SxBrushLineTool.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "imaging/Brushes.h"
#include "layers/LayerAppServices.h"
#include "tools/SxBrushLineToolCallback.h"
#include "tools/ToolRegions.h"

#include <cmath>

namespace
{
SxStrokePoint carrying(float x, float y, const SxStrokePoint& carry)
{
    return SxStrokePoint(x, y, carry.pressure, carry.orientation, carry.tiltX, carry.tiltY);
}
}

SxBrushLineTool::SxBrushLineTool(const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                 const juce::Image& down, uint8_t brushMode)
    : SxBrushTool(name, normal, over, down, brushMode)
{
}

// Guards each stroke handler: the helpers use lineCallback unchecked and rely on this test having
// passed. The callback is asked again on every drag and at the end, so it can stop a stroke
// midway; strokeRefused then keeps later moves out until a new stroke begins.
bool SxBrushLineTool::strokeAccepted()
{
    if (lineCallback == nullptr || ! lineCallback->canBeginStroke(this))
    {
        strokeRefused = true;
        return false;
    }
    return true;
}

std::array<float, 4> SxBrushLineTool::strokeSquare(const SxStrokePoint& point) const
{
    // A dab width of 30 gives 15 + 3 = 18 as the reach around the point.
    return squareAround(point, (float) (dabWidth() / 2 + 3));
}

float SxBrushLineTool::spacing() const
{
    return lineCallback->getDabSpacing((float) dabWidth());
}

SxStrokePoint SxBrushLineTool::imagePointAt(int x, int y) const
{
    return toImage(SxStrokePoint((float) x, (float) y));
}

void SxBrushLineTool::drawDot(const SxStrokePoint& point)
{
    // A dot is a segment whose two ends coincide; mode 1 is passed on as erasing.
    lineCallback->drawStrokeSegment(this, point, point, brush.get(), mode == 1);
    points.push_back(point);
}

void SxBrushLineTool::reportStep(const float* region)
{
    lineCallback->strokeSegmentAdded(this);
    if (lineCallback->shouldReportStrokeArea())
        LayerAppServices::get().renderPreviewRegion(region, false);
}

void SxBrushLineTool::finishStroke()
{
    lineCallback->strokeSegmentAdded(this);
    lineCallback->strokeCompleted(this, points);
    if (lineCallback->shouldReportStrokeArea())
        LayerAppServices::get().renderPreviewRegion(strokeSquare(lastPoint).data(), false);
}

// Places dabs at multiples of s along the line from lastPoint to t. From x = 0 to x = 25 with s =
// 10, k is 2: dabs land at 10 and 20, lastPoint becomes 20, and the remaining 5 wait for the next
// move.
void SxBrushLineTool::drawSpacedPoints(const SxStrokePoint& t, float s, float d, const SxStrokePoint& carry,
                                       std::array<float, 4>& region)
{
    // A zero, negative or non-finite spacing gives k = 0 and one segment straight to t. Otherwise
    // k of at least 1 means d is above zero, so the divisions by d below are sound.
    const int k = s > 0.0f && std::isfinite(s) ? truncToInt(d / s) : 0;
    if (k < 1)
    {
        lineCallback->drawStrokeSegment(this, t, lastPoint, brush.get(), mode == 1);
        points.push_back(t);
        lastPoint = t;
        return;
    }
    SxStrokePoint previous = lastPoint;
    for (int i = 1; i <= k; ++i)
    {
        const float step = (float) i * s;
        // Measured from the unchanged lastPoint, not from the previous dab, so rounding errors
        // don't add up.
        const SxStrokePoint p = carrying(lastPoint.x + step * (t.x - lastPoint.x) / d,
                                         lastPoint.y + step * (t.y - lastPoint.y) / d, carry);
        lineCallback->drawStrokeSegment(this, p, previous, brush.get(), mode == 1);
        points.push_back(p);
        unionRect(region.data(), strokeSquare(p).data());
        previous = p;
    }
    lastPoint = previous;
}

void SxBrushLineTool::documentMouseDown(const juce::MouseEvent& event)
{
    pressed = true;
    segmentStarted = false;
    if (! isSinglePointerPress(event, pinchInProgress))
        return;
    strokeRefused = false;
    if (! strokeAccepted())
        return;
    const SxStrokePoint p = toImage(viewPointOf(event));
    lastPoint = SxStrokePoint(p.x, p.y, pressureOf(event), event.orientation, event.tiltX, event.tiltY);
    points.clear();
    // Nothing is drawn yet: the first dab waits for a long enough drag or for the release.
    reportStep(strokeSquare(lastPoint).data());
}

void SxBrushLineTool::documentMouseDrag(const juce::MouseEvent& event)
{
    if (! isSinglePointerDrag(event, pinchInProgress) || strokeRefused || ! strokeAccepted())
        return;

    const SxStrokePoint t = toImage(viewPointOf(event));
    const float s = spacing();
    auto region = strokeSquare(t);
    const float d = pointDistance(lastPoint, t);
    const SxStrokePoint carry(0.0f, 0.0f, pressureOf(event), event.orientation, event.tiltX, event.tiltY);
    if (d < s)
    {
        if (! segmentStarted && pressed)
        {
            // Until the first dab, the starting point keeps the highest pressure seen and the
            // latest tilt: 0.2, 0.5, then 0.3 leaves 0.5.
            lastPoint.pressure = std::max(carry.pressure, lastPoint.pressure);
            lastPoint.orientation = carry.orientation;
            lastPoint.tiltX = carry.tiltX;
            lastPoint.tiltY = carry.tiltY;
        }
    }
    else
    {
        // The first long enough move only puts a dot at the press position. lastPoint stays there,
        // so the next move draws the distance covered so far.
        if (! segmentStarted)
            drawDot(lastPoint);
        else
            drawSpacedPoints(t, s, d, carry, region);
        segmentStarted = true;
    }
    reportStep(region.data());
}

void SxBrushLineTool::documentMouseUp(const juce::MouseEvent& event)
{
    // Copied before the reset, because the flags must be cleared even when the stroke is not
    // finished below.
    const bool wasPressed = pressed;
    const bool hadSegment = segmentStarted;
    pressed = false;
    segmentStarted = false;
    const int held = heldPointerCount();
    if (held == 1)
        SxTool::documentMouseUp(event);
    else if (held == 0 && (wasPressed || hadSegment) && ! pinchInProgress && ! strokeRefused && strokeAccepted())
    {
        const SxStrokePoint u = toImage(viewPointOf(event));
        lastPoint = carrying(u.x, u.y, lastPoint);
        // A press that drew no dab becomes a single dot at the release position; after a drag, the
        // release adds no dab.
        if (! hadSegment)
            drawDot(lastPoint);
        finishStroke();
    }
    if (held == 0)
        pinchInProgress = false;
}

// Unlike documentMouseDown, this draws the first dab at once, so endStroke never has to add a dot.
void SxBrushLineTool::beginStroke(int x, int y)
{
    pressed = true;
    segmentStarted = false;
    strokeRefused = false;
    if (! strokeAccepted())
        return;
    lastPoint = imagePointAt(x, y);
    points.assign(1, lastPoint);
    lineCallback->drawStrokeSegment(this, lastPoint, lastPoint, brush.get(), mode == 1);
    reportStep(strokeSquare(lastPoint).data());
}

void SxBrushLineTool::continueStroke(int x, int y)
{
    if (strokeRefused || ! strokeAccepted())
        return;
    const SxStrokePoint t = imagePointAt(x, y);
    const float s = spacing();
    auto region = strokeSquare(t);
    const float d = pointDistance(lastPoint, t);
    // Shorter moves leave lastPoint alone, so slow movement adds up until a dab is due.
    if (d >= s)
    {
        drawSpacedPoints(t, s, d, SxStrokePoint(), region);
        segmentStarted = true;
    }
    reportStep(region.data());
}

void SxBrushLineTool::endStroke(int x, int y)
{
    pressed = false;
    segmentStarted = false;
    if (strokeRefused || ! strokeAccepted())
        return;
    lastPoint = imagePointAt(x, y);
    finishStroke();
    if (heldPointerCount() == 0)
        pinchInProgress = false;
}

void SxBrushLineTool::paintOverlay(juce::Graphics& g, const float* imageRect)
{
    // Painting doesn't pass through strokeAccepted, so the callback needs its own null check here.
    if (lineCallback != nullptr)
        lineCallback->paintStrokeOverlay(this, g, document, imageRect);
}
