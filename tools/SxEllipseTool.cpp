/*
 * Turns mouse gestures into edits of an ellipse list that belongs to the callback and is fetched
 * again at each use. A press chooses dragMode and keeps a snapshot, a drag applies that mode to
 * the last selected ellipse, and the release compares the result with the snapshot and reports at
 * most one change. Edits to the list's shape, selection or placement run under ListLock, and
 * ellipsesChanged is called after the lock is released. The overlay draws from the same list and
 * can be hidden by a click that grabs nothing.
 */
#include "tools/SxEllipseTool.h"

#include "core/Geometry.h"
#include "tools/OptionalScopedLock.h"
#include "tools/SxEllipseToolCallback.h"
#include "ui/SxDocumentViewServices.h"

#include <cmath>

namespace
{
// ellipseBounds numbers the side midpoints top 0, right 1, bottom 2, left 3.
constexpr int boundsIndexOf[4] = { 0, 2, 3, 1 };

bool isSelected(const EllipseMask& e)
{
    return e.tag != 0;
}

void setSelected(EllipseMask& e, bool selected)
{
    e.tag = selected ? 1 : 0;
}

// The owner's list lock, held for the life of the object.
class ListLock : public OptionalScopedLock
{
public:
    // Without a callback, or when the callback offers no lock, the base class gets null.
    explicit ListLock(SxEllipseToolCallback* callback)
        : OptionalScopedLock(callback != nullptr ? callback->getEllipsesLock() : nullptr)
    {
    }
};
}

SxEllipseTool::SxEllipseTool(const juce::String& name, const juce::Image& normal, const juce::Image& over,
                             const juce::Image& down)
    : SxTool(name, normal, over, down)
{
}

std::vector<EllipseMask>* SxEllipseTool::ellipses() const
{
    return callback != nullptr ? callback->getEllipses() : nullptr;
}

// Searches from the back. The result points into the owner's vector, so adding or removing
// ellipses invalidates it.
EllipseMask* SxEllipseTool::lastSelected() const
{
    auto* list = ellipses();
    if (list == nullptr)
        return nullptr;
    for (auto it = list->rbegin(); it != list->rend(); ++it)
        if (isSelected(*it))
            return &*it;
    return nullptr;
}

SxStrokePoint SxEllipseTool::handleInView(const EllipseMask& e, int k) const
{
    // Translates handle order into ellipseBounds order: k = 2, the left handle, reads side 3.
    // Without a document the image point is returned unchanged.
    const SxStrokePoint p = ellipseBounds(e, boundsIndexOf[k]);
    return document != nullptr ? document->imageToView(p) : p;
}

void SxEllipseTool::addEllipse(const EllipseMask& e)
{
    auto* list = ellipses();
    {
        // The inner block releases the lock before the report. Its early return also covers a null
        // callback, since the list is then null, so the call after the block needs no check.
        const ListLock lock(callback);
        if (list == nullptr || (int) list->size() >= maxEllipses)
            return;
        for (auto& other : *list)
            setSelected(other, false);
        list->push_back(e);
        setSelected(list->back(), true);
    }
    callback->ellipsesChanged();
}

void SxEllipseTool::deleteSelectedEllipses(bool force)
{
    auto* list = ellipses();
    {
        const ListLock lock(callback);
        if (list == nullptr || list->empty() || (! force && list->size() < 2))
            return;
        // From three ellipses with the second selected, two remain and the first becomes selected.
        // Survivors were all unselected, so exactly one selection results.
        std::vector<EllipseMask> kept;
        for (const auto& e : *list)
            if (! isSelected(e))
                kept.push_back(e);
        *list = kept;
        if (! list->empty())
            setSelected(list->front(), true);
    }
    callback->ellipsesChanged();
}

void SxEllipseTool::setActive(bool on)
{
    // Compared before the base class is told of the new state; only a real switch brings a hidden
    // overlay back.
    if (on != active)
        overlayHidden = false;
    SxTool::setActive(on);
}

// Works in two passes: first it tries to grab a selected ellipse, and only if that fails does it
// look for an ellipse to select under the pointer.
void SxEllipseTool::documentMouseDown(const juce::MouseEvent& event)
{
    if (! isSinglePointerPress(event, pinchInProgress))
        return;

    pressed = true;
    mouseDownViewPoint = viewPointOf(event);
    const SxStrokePoint pressImage = toImage(mouseDownViewPoint);
    // Reset before the list check, so a press without a list cannot inherit the mode of the
    // previous gesture.
    dragMode = none;
    auto* list = ellipses();
    if (list == nullptr)
        return;
    const ListLock lock(callback);

    for (const auto& e : *list)
    {
        if (! isSelected(e))
            continue;
        // The copy serves both the handle tests here and the comparison in documentMouseUp, so it
        // must be taken before a drag changes anything.
        ellipseAtMouseDown = e;
        updateEllipseCache(ellipseAtMouseDown);
        // Top, bottom, left, right, then the centre; the first of equal
        // distances wins.
        const DragMode modes[5] = { topHandle, bottomHandle, leftHandle, rightHandle, move };
        // A handle catches a press less than 30 view units away. At 12 from the top handle and 9
        // from the centre, topHandle is chosen first and then replaced by move.
        float nearest = 30.0f;
        for (int k = 0; k < 5; ++k)
        {
            const SxStrokePoint p = k < 4 ? handleInView(ellipseAtMouseDown, k)
                                          : (document != nullptr ? document->imageToView(e.center) : e.center);
            const float distance = pointDistance(p, mouseDownViewPoint);
            if (distance < nearest)
            {
                nearest = distance;
                dragMode = modes[k];
            }
        }
        if (dragMode == none && isPointInEllipse(ellipseAtMouseDown, pressImage))
            dragMode = move;
        // Keeps the ellipse from jumping to the pointer. Centre (100, 80) pressed at (110, 85)
        // gives (-10, -5); dragging to (130, 95) then puts the centre at (120, 90).
        grabOffset[0] = e.center.x - pressImage.x;
        grabOffset[1] = e.center.y - pressImage.y;
        if (dragMode != none)
            break;
    }
    if (dragMode != none)
        return;

    // The first ellipse in list order that contains the press wins, even where several overlap.
    for (auto& e : *list)
    {
        updateEllipseCache(e);
        if (! isPointInEllipse(e, pressImage))
            continue;
        for (auto& other : *list)
            if (&other != &e && isSelected(other))
            {
                setSelected(other, false);
                // This mode makes the rest of the gesture inert: the drag edits nothing, and the
                // release neither toggles the overlay nor reports a change.
                dragMode = selectionChanged;
            }
        setSelected(e, true);
        ellipseAtMouseDown = e;
        break;
    }
}

void SxEllipseTool::dragHandleTo(EllipseMask& e, const juce::MouseEvent& event)
{
    const SxStrokePoint pointer = viewPointOf(event);
    const SxStrokePoint centre = document != nullptr ? document->imageToView(e.center) : e.center;
    // The arguments are x then y, so the angle is measured from the downward axis. A right handle
    // pulled straight right gives a = pi/2 and an angle of pi, which outlines the same ellipse as
    // 0 because a half turn maps it onto itself.
    const float a = atan2f(pointer.x - centre.x, pointer.y - centre.y);
    const float pi = juce::MathConstants<float>::pi;
    const float halfPi = juce::MathConstants<float>::halfPi;
    float angle = 0.0f;
    switch (dragMode)
    {
        case topHandle: angle = -a; break;
        case bottomHandle: angle = pi - a; break;
        case leftHandle: angle = halfPi - a; break;
        // Stands for the right handle; documentMouseDrag keeps move, none and selectionChanged
        // away from here.
        default: angle = halfPi - a + pi; break;
    }
    e.angle = (double) angle;

    const bool vertical = dragMode == topHandle || dragMode == bottomHandle;
    float& radius = vertical ? e.radii.y : e.radii.x;
    float& otherRadius = vertical ? e.radii.x : e.radii.y;
    // Read before radius is overwritten, since the shift scaling needs the old value. From 50 to
    // 75 the factor is 1.5, so another radius of 40 becomes 60.
    const float before = radius;
    // Measured in image coordinates, as the radii are, while the angle above comes from view
    // coordinates. At 20 or less the dragged radius keeps its value.
    const float dist = pointDistance(toImage(pointer), e.center);
    if (dist > 20.0f)
        radius = dist;
    if (event.mods.isShiftDown())
    {
        // A pointer on the centre gives no usable scale: the other radius stays.
        const float factor = dist / before;
        if (factor > 0.0f && std::isfinite(factor))
            otherRadius *= factor;
    }
    updateEllipseCache(e);
}

void SxEllipseTool::documentMouseDrag(const juce::MouseEvent& event)
{
    if (! isSinglePointerDrag(event, pinchInProgress) || ! pressed)
        return;

    if (dragMode != none && dragMode != selectionChanged)
        if (auto* e = lastSelected())
        {
            // Keeps a thread that copies the list under the same lock from seeing a half-changed
            // ellipse.
            const ListLock lock(callback);
            if (dragMode == move)
            {
                const SxStrokePoint p = toImage(viewPointOf(event));
                e->center = SxStrokePoint(p.x + grabOffset[0], p.y + grabOffset[1], p.pressure, p.orientation,
                                          p.tiltX, p.tiltY);
                mouseDownViewPoint = viewPointOf(event);
            }
            else
                dragHandleTo(*e, event);
        }
    repaintDocument();
}

void SxEllipseTool::documentMouseUp(const juce::MouseEvent& event)
{
    // The count of pointers still down decides: with one left the base class handles the event,
    // with none left the gesture ends here.
    const int held = heldPointerCount();
    if (held == 1)
        SxTool::documentMouseUp(event);
    else if (held == 0 && ! pinchInProgress && pressed)
    {
        // A click that grabbed nothing toggles the overlay; any other finished gesture shows it.
        if (dragMode == none && event.mouseWasClicked())
            overlayHidden = ! overlayHidden;
        else
            overlayHidden = false;
        repaintDocument();
        if (dragMode != none && dragMode != selectionChanged)
        {
            // Grabbing a handle and letting go without a change leaves all five values equal, so
            // nothing is reported.
            const EllipseMask* e = lastSelected();
            const EllipseMask& m = ellipseAtMouseDown;
            if (e != nullptr
                && (e->center.x != m.center.x || e->center.y != m.center.y || e->radii.x != m.radii.x
                    || e->radii.y != m.radii.y || e->angle != m.angle))
                callback->ellipsesChanged();
            mouseDownViewPoint = SxStrokePoint(0.0f, 0.0f);
        }
    }
    pressed = false;
    // Cleared only when the last pointer lifts, so the end of a pinch is not taken for a click.
    if (held == 0)
        pinchInProgress = false;
}

void SxEllipseTool::paintOverlay(juce::Graphics& g, const float* imageRect)
{
    auto* list = ellipses();
    if (overlayHidden || list == nullptr || document == nullptr)
        return;
    // The handles refresh the cache of the selected ellipses.
    const ListLock lock(callback);
    const float zoom = document->zoom;
    // Outlines and handles are drawn in separate passes so that no outline covers a handle.
    for (auto& e : *list)
    {
        const SxStrokePoint c = document->imageToView(e.center);
        // Radii scale by zoom alone: a radius of 50 at zoom 2 spans 200 view units.
        const float rx = e.radii.x * zoom, ry = e.radii.y * zoom;
        juce::Path outline;
        outline.addEllipse(c.x - rx, c.y - ry, 2.0f * rx, 2.0f * ry);
        outline.applyTransform(juce::AffineTransform::rotation((float) e.angle, c.x, c.y));
        // The wider grey stroke leaves a thin rim around the white one, keeping the outline
        // visible on bright and dark pictures.
        g.setColour(juce::Colour((juce::uint8) 128, 128, 128, (juce::uint8) 150));
        g.strokePath(outline, juce::PathStrokeType(3.0f));
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 150));
        g.strokePath(outline, juce::PathStrokeType(2.0f));
    }
    for (auto& e : *list)
    {
        if (! isSelected(e))
            continue;
        // Must precede handleInView, which reads the cached side points.
        updateEllipseCache(e);
        SxStrokePoint points[5] = { document->imageToView(e.center) };
        for (int k = 0; k < 4; ++k)
            points[k + 1] = handleInView(e, k);
        for (const auto& p : points)
        {
            g.setColour(juce::Colour(128, 128, 128));
            g.fillEllipse(p.x - 8.0f, p.y - 8.0f, 16.0f, 16.0f);
            g.setColour(juce::Colours::white);
            g.fillEllipse(p.x - 7.0f, p.y - 7.0f, 14.0f, 14.0f);
        }
    }
}
