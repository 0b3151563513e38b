/*
 * Turns presses, drags and releases over the document into dabs stamped on or erased from the
 * owner's mask, then asks for a new preview of the touched rectangle. A press records lastPoint, a
 * drag measures from it and moves it on, and the release reads strokeMoved to decide whether one
 * more dab is due before the owner hears that the stroke ended. Strength, size and softness feed
 * the brush, which is rebuilt when one of them is set.
 */
#include "tools/SxBrushTool.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "imaging/Brushes.h"
#include "imaging/SxBrush.h"
#include "layers/LayerAppServices.h"
#include "tools/ToolRegions.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/controls/SxSlider.h"

#include <algorithm>
#include <cmath>

SxBrushTool::SxBrushTool(const juce::String& name, const juce::Image& normal, const juce::Image& over,
                         const juce::Image& down, uint8_t brushMode)
    : SxTool(name, normal, over, down), mode(brushMode)
{
    rebuildBrush();
}

SxBrushTool::~SxBrushTool() = default;

void SxBrushTool::rebuildBrush()
{
    // The brush object is replaced, so a raw pointer to the old one dangles after a setter call.
    // The size loses its fraction: 40.9 gives 40.
    brush = std::make_unique<SxBrush>((float) truncToInt(brushSize), softness, strength);
    brush->buildDab();
}

void SxBrushTool::setStrength(float value)
{
    strength = value;
    rebuildBrush();
    if (active && document != nullptr)
        refreshCursor();
}

void SxBrushTool::setBrushSize(float value)
{
    brushSize = value;
    rebuildBrush();
    if (active && document != nullptr)
        refreshCursor();
}

void SxBrushTool::setSoftness(float value)
{
    softness = value;
    rebuildBrush();
    if (active && document != nullptr)
        refreshCursor();
}

int SxBrushTool::dabWidth() const
{
    const auto* dab = brush->scaledDab(1.0f);
    return dab != nullptr ? dab->width : 1;
}

SxStrokePoint SxBrushTool::maskPointOf(const juce::MouseEvent& event) const
{
    const SxStrokePoint image = toImage(viewPointOf(event));
    return callback != nullptr ? callback->viewToMaskPoint(image) : image;
}

std::array<float, 4> SxBrushTool::dabSquare(const SxStrokePoint& point) const
{
    // Integer halving plus one pixel covers odd widths too: a dab 41 wide gives 20 + 1 = 21 on
    // each side.
    return squareAround(point, (float) (dabWidth() / 2 + 1));
}

void SxBrushTool::stampDab(const SxStrokePoint& point, const juce::MouseEvent& event)
{
    SxImageAlphaByte* mask = callback != nullptr ? callback->getBrushMask() : nullptr;
    if (mask == nullptr)
        return;
    const float pressure = pressureOf(event);
    if (mode == 1)
    {
        eraseBrushDab(*mask, nullptr, point, *brush, strength * 0.35f * pressure);
        return;
    }
    const float a = strength * 255.0f * pressure;
    // At strength 0.5 and full pressure a is 127.5, so the level is 127.
    const uint32_t level = (uint32_t) (a > 1.0f ? truncToInt(a) : truncToInt(255.0f * a));
    stampBrushDab(*mask, nullptr, point, level, *brush, 1.0f);
}

void SxBrushTool::stampSingleDab(const juce::MouseEvent& event)
{
    const SxStrokePoint p = maskPointOf(event);
    // The first drag measures its distance from here.
    lastPoint = p;
    stampDab(p, event);
    LayerAppServices::get().renderPreviewRegion(dabSquare(p).data(), false);
}

void SxBrushTool::documentMouseDown(const juce::MouseEvent& event)
{
    strokeMoved = false;
    if (isSinglePointerPress(event, pinchInProgress))
        stampSingleDab(event);
}

void SxBrushTool::documentMouseDrag(const juce::MouseEvent& event)
{
    if (! isSinglePointerDrag(event, pinchInProgress))
        return;

    const SxStrokePoint t = maskPointOf(event);
    const float w = (float) dabWidth();
    const float s = callback != nullptr ? callback->getDabSpacing(w) : w / 5.0f;
    const float d = pointDistance(lastPoint, t);
    // lastPoint stays put on a short move, so slow movement adds up over several events until it
    // reaches the spacing. For a positive spacing this also keeps d above zero for the divisions
    // below.
    if (d < s)
        return;

    auto region = dabSquare(t);
    const bool spaced = s > 0.0f && std::isfinite(s);
    // With s = 8 and d = 20, k is 2: dabs land 8 and 16 along the line, and lastPoint then moves
    // to t at 20. A zero, negative or NaN spacing leaves k at 0, and t gets the single dab.
    const int k = spaced ? truncToInt(d / s) : 0;
    for (int i = 1; i <= k; ++i)
    {
        const float step = (float) i * s;
        const SxStrokePoint p(lastPoint.x + step * (t.x - lastPoint.x) / d, lastPoint.y + step * (t.y - lastPoint.y) / d);
        stampDab(p, event);
        unionRect(region.data(), dabSquare(p).data());
    }
    if (k < 1)
        stampDab(t, event);

    lastPoint = t;
    strokeMoved = true;
    LayerAppServices::get().renderPreviewRegion(region.data(), false);
}

void SxBrushTool::documentMouseUp(const juce::MouseEvent& event)
{
    const int held = heldPointerCount();
    if (held == 1)
        SxTool::documentMouseUp(event);
    else if (held == 0 && ! pinchInProgress)
    {
        // strokeMoved is set only by a drag that stamped, so a press with too little movement gets
        // its second dab here. The release that ends a pinch skips both this and the owner's
        // notice.
        if (! strokeMoved)
            stampSingleDab(event);
        if (callback != nullptr)
            callback->brushStrokeFinished(this);
    }
    // The flag is held until the last pointer is up, so a finger left over from a pinch can't
    // finish a stroke.
    if (held == 0)
        pinchInProgress = false;
}

void SxBrushTool::refreshCursor()
{
    if (! active || document == nullptr)
        return;
    const float soft = 0.15f * softness;
    const float f = soft < 0.0f ? 1.0f : 1.0f - std::min(0.15f, soft);
    // Softness takes up to 15 percent off: size 50, softness 1 and zoom 1 give 0.85 * 50 = 42.5,
    // so r is 42 and side 84.
    const int r = truncToInt(f * brushSize * document->zoom);
    int side = 2 * r;
    // The minimum keeps the ellipse below, which is side - 4 wide, from vanishing at small sizes
    // or zooms.
    if (side < 9)
        side = 8;
    side = std::min(side, 2048);

    juce::Image ring(juce::Image::ARGB, side, side, true);
    {
        juce::Graphics g(ring);
        // The inset of 2 keeps the outer half of the 4 pixel outline inside the image.
        const juce::Rectangle<float> bounds(2.0f, 2.0f, (float) (side - 4), (float) (side - 4));
        g.setColour(juce::Colours::black.withAlpha((juce::uint8) 100));
        g.drawEllipse(bounds, 4.0f);
        g.setColour(juce::Colours::white);
        g.drawEllipse(bounds, 2.0f);
    }
    const int hotSpot = truncToInt((float) side * 0.25f + 2.0f);
    document->setImageCursor(ring, hotSpot, hotSpot, 0.5f);
}

void SxBrushTool::setActive(bool on)
{
    // refreshCursor tests active, so the base class handles the switch first.
    SxTool::setActive(on);
    refreshCursor();
    for (auto* control : linkedControls)
        if (control != nullptr)
            control->setSliderEnabled(on);
}

void SxBrushTool::paintOverlay(juce::Graphics& g, const float* imageRect)
{
    paintExtraOverlay(g, imageRect);
}
