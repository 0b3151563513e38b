/*
 * Turns pointer events on the document view into changes to items in a list borrowed from the
 * callback. A press tests the selected items' handles, buttons and body and stores the result in
 * dragMode, which the drag steps and the release then read; a press that finds nothing usable
 * there only changes the selection. currentItem, pressPoint and placementAtMouseDown carry the
 * gesture from press to release. Item pointers kept between events are looked up in the list
 * before they are dereferenced, because the owner may have deleted the item. Handle and button
 * positions derive from an item's corners, so updateCorners must run before they are painted or
 * tested.
 */
#include "tools/SxFunStuffPlacementTool.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "imaging/Brushes.h"
#include "layers/LayerAppServices.h"
#include "tools/OptionalScopedLock.h"
#include "tools/SxFunItem.h"
#include "tools/SxFunStuffPlacementToolCallback.h"
#include "tools/ToolRegions.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxDocumentViewServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Hit radius of handles and buttons in view pixels, so they are equally easy to hit at every zoom.
// The comparisons are strict: a press exactly 15 away does not count.
constexpr float nearDistance = 15.0f;
constexpr float buttonSpacing = 34.0f;
// Below this top edge length in view pixels, the duplicate, lock and edit buttons are neither
// drawn nor pressable; delete and reset remain.
constexpr float minimumTopEdge = 110.0f;

const juce::Colour lockedGrey(150, 150, 150);

// The six button pictures, decoded once for the process.
struct ButtonImages
{
    juce::Image deleteButton = BuiltInArtwork::getImage("funStuffDeleteButton");
    juce::Image duplicate = BuiltInArtwork::getImage("funStuffDuplicateButton");
    juce::Image lockClosed = BuiltInArtwork::getImage("funStuffLockClosed");
    juce::Image lockOpen = BuiltInArtwork::getImage("funStuffLockOpen");
    juce::Image edit = BuiltInArtwork::getImage("funStuffEditButton");
    juce::Image reset = BuiltInArtwork::getImage("funStuffResetButton");
};

const ButtonImages& buttonImages()
{
    // A function-local static loads the pictures at the first call, which comes from painting, and
    // not during program start-up.
    static const ButtonImages images;
    return images;
}

SxStrokePoint along(const SxStrokePoint& from, const SxStrokePoint& unit, float distance)
{
    return SxStrokePoint(from.x + distance * unit.x, from.y + distance * unit.y);
}

// Compares addresses only and never dereferences item, so it may be asked about a pointer whose
// item has already been deleted.
bool isInList(const std::vector<SxFunItem*>& list, const SxFunItem* item)
{
    return item != nullptr && std::find(list.begin(), list.end(), item) != list.end();
}
}

SxFunStuffPlacementTool::SxFunStuffPlacementTool(const juce::String& name, const juce::Image& normal,
                                                 const juce::Image& over, const juce::Image& down)
    : SxPlacementTool(name, normal, over, down)
{
    dragMode = pressNone;
}

SxFunStuffPlacementTool::~SxFunStuffPlacementTool() = default;

std::vector<SxFunItem*>* SxFunStuffPlacementTool::items()
{
    // Fetched anew for each event, since the list belongs to the owner. A non-null result also
    // proves that callback is set.
    return callback != nullptr ? &callback->getFunItems(this) : nullptr;
}

std::array<float, 4> SxFunStuffPlacementTool::wholeImageRect() const
{
    const SxStrokePoint size = document != nullptr ? document->getImageSize() : SxStrokePoint(0.0f, 0.0f);
    // The edges are inclusive: a 200 x 100 image gives (0, 0, 199, 99). Without a document the
    // right and bottom edges are -1.
    return { 0.0f, 0.0f, size.x - 1.0f, size.y - 1.0f };
}

float SxFunStuffPlacementTool::zoomFactor() const
{
    return document != nullptr ? document->zoom : 1.0f;
}

SxFunStuffPlacementTool::ButtonPositions SxFunStuffPlacementTool::getButtonPositions(SxFunItem* item)
{
    SxStrokePoint c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = toView(item->corners[k]);
    ButtonPositions at;
    // Counts the slots on the top edge: delete always takes one, lock and edit share one,
    // duplicate takes one. Three slots sit at -34, 0 and +34 from the middle with delete at 0; two
    // sit at -17 and +17. With duplicate only, delete goes to -17 and duplicate to +17; with lock
    // or edit only, that button goes to -17 and delete to +17.
    const int n = (item->hasDuplicateButton ? 1 : 0) + (item->hasLockButton || item->hasEditButton ? 2 : 1);
    const SxStrokePoint m = makeMidStrokePoint(c[0], c[2]);
    at.topEdgeLength = pointDistance(c[0], c[2]);
    const float length = at.topEdgeLength;
    // Unit vector along the top edge, from corner 0 to corner 2, so the row of buttons turns with
    // the item. A zero-length edge gets a zero vector, which avoids the division and puts every
    // top button on the midpoint.
    const SxStrokePoint u = length > 0.0f ? SxStrokePoint((c[2].x - c[0].x) / length, (c[2].y - c[0].y) / length)
                                          : SxStrokePoint(0.0f, 0.0f);
    const float half = buttonSpacing / 2.0f;
    if (n == 2 && length >= minimumTopEdge)
        at.deleteButton = along(m, u, item->hasDuplicateButton ? -half : half);
    else
        at.deleteButton = SxStrokePoint(m.x, m.y);
    // Set even when the item lacks these buttons or is too narrow for them; callers must check the
    // item's flags and topEdgeLength.
    at.lockOrEdit = along(m, u, n == 3 ? -buttonSpacing : -half);
    at.duplicate = along(m, u, n == 3 ? buttonSpacing : half);
    const SxStrokePoint bottom = makeMidStrokePoint(c[1], c[3]);
    at.reset = SxStrokePoint(bottom.x, bottom.y);
    return at;
}

SxStrokePoint SxFunStuffPlacementTool::rotateHandlePoint(SxFunItem* item)
{
    const SxStrokePoint centre = toView(item->center);
    // Half the item's height in view pixels plus the gap: a scale.y of 100 at zoom 2 gives 100 +
    // 25 = 125. Sine goes with x and cosine with y because angles here are measured from the
    // downward axis, as in the atan2(x, y) calls of the press and drag code.
    const float d = item->scale.y * zoomFactor() * 0.5f + 25.0f;
    const float angle = (float) item->orientation;
    return SxStrokePoint(centre.x + d * std::sin(angle), centre.y + d * std::cos(angle));
}

SxFunItem* SxFunStuffPlacementTool::topmostContaining(const std::vector<SxFunItem*>& list,
                                                      const SxStrokePoint& imagePoint, bool locked)
{
    // Runs backwards because later items are drawn over earlier ones. Callers ask for unlocked
    // items first and for locked ones only if that fails, so an unlocked item wins even under a
    // locked one.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        (*it)->updateCorners();
        if ((*it)->isCurrentlyLocked == locked && (*it)->containsPoint(imagePoint))
            return *it;
    }
    return nullptr;
}

// ---- Selection and order ----

void SxFunStuffPlacementTool::selectFunItem(SxFunItem* item)
{
    auto* list = items();
    // Stays -1 when item is null or not in the list; the owner is then told that nothing is
    // selected.
    selectedIndex = -1;
    if (list != nullptr)
    {
        const OptionalScopedLock hold(itemsLock);
        for (auto* each : *list)
        {
            each->isSelected = false;
            each->updateCorners();
        }
        if (item != nullptr)
            item->isSelected = true;
        const auto found = std::find(list->begin(), list->end(), item);
        if (item != nullptr && found != list->end())
            selectedIndex = (int) (found - list->begin());
    }
    else if (item != nullptr)
        item->isSelected = true;
    // Must come after the search above, since moveSelected works from selectedIndex, and before
    // the callback, which reads the item back through the updated index.
    if (bringToFrontOnSelect)
        bringSelectedToFront();
    // The lock taken above is already released here, so the owner is not called with it held by
    // this method.
    if (callback != nullptr)
        callback->funItemAdded(this, selectedIndex >= 0 ? (*list)[(size_t) selectedIndex] : nullptr);
}

void SxFunStuffPlacementTool::moveSelected(bool toFront)
{
    auto* list = items();
    // An index the list no longer has (the owner removed items) moves nothing.
    if (list == nullptr || selectedIndex < 0 || selectedIndex >= (int) list->size() || list->size() < 2)
        return;
    SxFunItem* item = (*list)[(size_t) selectedIndex];
    const OptionalScopedLock hold(itemsLock);
    list->erase(list->begin() + selectedIndex);
    // Both iterators are taken after the erase, which invalidated the earlier ones. Moving index 1
    // of A B C to the front gives A C, then A C B, and selectedIndex becomes 2.
    list->insert(toFront ? list->end() : list->begin(), item);
    selectedIndex = toFront ? (int) list->size() - 1 : 0;
}

void SxFunStuffPlacementTool::bringSelectedToFront()
{
    moveSelected(true);
}

void SxFunStuffPlacementTool::sendSelectedToBack()
{
    moveSelected(false);
}

void SxFunStuffPlacementTool::setActive(bool on)
{
    SxPlacementTool::setActive(on);
    auto* list = items();
    // A non-null list means callback is set, so the call at the end needs no test of its own.
    if (! on || list == nullptr || list->empty())
        return;
    const auto selected = std::find_if(list->begin(), list->end(), [](SxFunItem* item) { return item->isSelected; });
    if (selected == list->end())
        selectFunItem(list->front());
    else
        callback->funItemAdded(this, *selected);
}

// ---- Painting ----

void SxFunStuffPlacementTool::paintButtons(juce::Graphics& g, SxFunItem* item)
{
    const auto at = getButtonPositions(item);
    const bool wide = at.topEdgeLength >= minimumTopEdge;
    const auto& images = buttonImages();
    // Centres a 23 x 23 picture on the position: a centre of 100 covers pixels 89 to 111.
    const auto draw = [&g](const juce::Image& picture, const SxStrokePoint& position) {
        g.drawImage(picture, truncToInt(position.x - 11.0f), truncToInt(position.y - 11.0f), 23, 23, 0, 0,
                    picture.getWidth(), picture.getHeight());
    };
    if (item->hasDeleteButton)
        draw(images.deleteButton, at.deleteButton);
    if (item->hasDuplicateButton && wide)
        draw(images.duplicate, at.duplicate);
    if (item->hasLockButton && wide)
        draw(item->isCurrentlyLocked ? images.lockClosed : images.lockOpen, at.lockOrEdit);
    else if (item->hasEditButton && wide)
        draw(images.edit, at.lockOrEdit);
    if (item->hasResetButton)
        draw(images.reset, at.reset);
}

void SxFunStuffPlacementTool::paintOverlay(juce::Graphics& g, const float* imageRect)
{
    // This return and the next one also skip the owner's paintFunItemOverlay.
    if (! paintWhileRendering && LayerAppServices::get().isRendering())
        return;
    auto* list = items();
    if (list == nullptr || list->empty())
        return;

    // Draws the unselected items first so that the selected item's outline, buttons and handles
    // lie on top. The corners are refreshed before the selected items are skipped, because the
    // code below needs them too.
    for (auto* item : *list)
    {
        item->updateCorners();
        if (item->isSelected)
            continue;
        const bool locked = item->isCurrentlyLocked;
        if (outlineAllItems)
            strokeOutline(g, *item, locked ? lockedGrey : juce::Colours::white, 2.0f);
        if (item == hoverItem && ! outlineAllItems && showHoverOutline)
            strokeOutline(g, *item, (locked ? lockedGrey : juce::Colours::white).withAlpha((juce::uint8) 150), 1.1f);
    }

    // Derives the index again from the isSelected flags, as the owner may have reordered or
    // shortened the list. The scan from the end finds the topmost selected item; index 0 remains
    // when there is none, hence the isSelected test below.
    selectedIndex = 0;
    for (int i = (int) list->size() - 1; i >= 0; --i)
        if ((*list)[(size_t) i]->isSelected)
        {
            selectedIndex = i;
            break;
        }

    SxFunItem* selected = (*list)[(size_t) selectedIndex];
    if (selected->isSelected)
    {
        const bool locked = selected->isCurrentlyLocked;
        strokeOutline(g, *selected, locked ? lockedGrey : juce::Colours::white, 2.0f);
        if (! cornersRotate)
            paintRotateHandle(g, imageRect, selected);
        paintButtons(g, selected);
        SxStrokePoint points[5];
        for (int k = 0; k < 4; ++k)
            points[k] = toView(selected->corners[k]);
        points[4] = toView(selected->center);
        for (const auto& p : points)
        {
            // A grey disc of radius 8 under one of radius 7 leaves a rim one pixel wide, which
            // keeps the handle visible on a white picture.
            g.setColour(juce::Colour(128, 128, 128));
            g.fillEllipse(p.x - 8.0f, p.y - 8.0f, 16.0f, 16.0f);
            g.setColour(locked ? lockedGrey : juce::Colours::white);
            g.fillEllipse(p.x - 7.0f, p.y - 7.0f, 14.0f, 14.0f);
        }
    }
    if (callback != nullptr)
        callback->paintFunItemOverlay(this, g, document);
}

// ---- Press ----

SxFunStuffPlacementTool::PressOutcome SxFunStuffPlacementTool::pressSelected(SxFunItem* item, const SxStrokePoint& p)
{
    // Distances to handles and buttons use this view point, while p is the same press in image
    // pixels, for containsPoint and the placement arithmetic.
    const SxStrokePoint& press = mouseDownViewPoint;
    const auto distanceTo = [&press](const SxStrokePoint& viewPoint) { return pointDistance(viewPoint, press); };
    SxStrokePoint c[4];
    float d[4];
    for (int k = 0; k < 4; ++k)
    {
        c[k] = toView(item->corners[k]);
        d[k] = distanceTo(c[k]);
    }
    const SxStrokePoint centre = toView(item->center);
    const float dCentre = distanceTo(centre);
    const float dRotate = distanceTo(rotateHandlePoint(item));
    const auto at = getButtonPositions(item);
    const float dDelete = distanceTo(at.deleteButton), dLockOrEdit = distanceTo(at.lockOrEdit);
    const float dDuplicate = distanceTo(at.duplicate), dReset = distanceTo(at.reset);
    const bool wide = at.topEdgeLength >= minimumTopEdge;

    const bool nearCorner = d[0] < nearDistance || d[1] < nearDistance || d[2] < nearDistance || d[3] < nearDistance;
    const bool nearRotate = dRotate < nearDistance && ! cornersRotate;
    const bool nearButton = dDelete < nearDistance || dLockOrEdit < nearDistance || dDuplicate < nearDistance
                            || dReset < nearDistance;
    // Only a press away from the body and from all handle and button positions is missed, which
    // lets documentMouseDown try the next selected item.
    if (! nearCorner && ! item->containsPoint(p) && ! nearButton && ! nearRotate)
        return PressOutcome::missed;

    // The delete button competes with the handles, so a press closer to it than to any handle
    // deletes and does not transform.
    float nearest = std::min({ 5000.0f, d[0], d[2], d[1], d[3], dDelete });
    // On a small item the corner hit areas cover the body, so the centre competes too. With a
    // press 10 from the centre and 12 from a corner, nearest is 10, no handle matches, and the
    // item can still be moved.
    if (pointDistance(c[0], c[3]) < 50.0f)
        nearest = std::min(nearest, dCentre);
    if (! cornersRotate)
        nearest = std::min(nearest, dRotate);

    // Exact float comparison works here because nearest is a copy of one of these very values.
    const bool nearestIsHandle = nearest == d[0] || nearest == d[1] || nearest == d[2] || nearest == d[3]
                                 || (! cornersRotate && nearest == dRotate);
    if (! item->isCurrentlyLocked && (nearCorner || nearRotate) && nearestIsHandle)
    {
        dragMode = pressTransform;
        const SxStrokePoint& m = item->center;
        // Reference values for transformStep, all in image pixels and radians around the item's
        // centre.
        startAngle = std::atan2(p.x - m.x, p.y - m.y);
        lastDistance = pointDistance(p, m);
        startOrientation = (float) item->orientation;
        // If several corners are in range, the test order 0, 2, 3, 1 decides. Handle 4 is the
        // rotate handle, reached only when no corner is in range.
        activeHandle = d[0] < nearDistance   ? 0
                       : d[2] < nearDistance ? 2
                       : d[3] < nearDistance ? 3
                       : d[1] < nearDistance ? 1
                                             : 4;
        return PressOutcome::pressed;
    }

    // The buttons also work on a locked item.
    if (item->hasDeleteButton && dDelete < nearDistance && dDelete == nearest)
        dragMode = pressDelete;
    else if (dLockOrEdit < nearDistance && item->hasEditButton && wide)
        dragMode = pressEdit;
    else if (dDuplicate < nearDistance && item->hasDuplicateButton && wide)
        dragMode = pressDuplicate;
    else if (dLockOrEdit < nearDistance && item->hasLockButton && wide)
        dragMode = pressLock;
    // dragMode was pressNone on entry, so another value means that one of the buttons above was
    // hit.
    if (dragMode != pressNone)
        return PressOutcome::pressed;

    // A locked item can be neither reset nor moved. Selecting by hit lets the press reach an
    // unlocked item at the same place.
    if (item->isCurrentlyLocked)
        return PressOutcome::selectByHit;
    if (dReset < nearDistance && item->hasResetButton)
    {
        dragMode = pressReset;
        return PressOutcome::pressed;
    }
    if (item->containsPoint(p))
    {
        dragMode = pressMove;
        // From here pressPoint is the offset from the centre to the press, so the item does not
        // jump to the pointer. A press at (120, 80) on a centre of (100, 100) stores (20, -20);
        // dragging to (150, 90) then puts the centre at (130, 110).
        pressPoint = SxStrokePoint(p.x - item->center.x, p.y - item->center.y);
        return PressOutcome::pressed;
    }
    return PressOutcome::selectByHit;
}

void SxFunStuffPlacementTool::selectByHit(const std::vector<SxFunItem*>& list, const SxStrokePoint& p)
{
    // Finding no item is a valid result: selectFunItem(nullptr) then clears the selection.
    SxFunItem* hit = topmostContaining(list, p, false);
    if (hit == nullptr)
        hit = topmostContaining(list, p, true);
    currentItem = hit;
    selectFunItem(hit);
    repaintDocument();
}

void SxFunStuffPlacementTool::documentMouseDown(const juce::MouseEvent& event)
{
    if (! isSinglePointerPress(event, pinchActive))
        return;

    // Must be cleared before pressSelected, which takes any other value as a button hit.
    dragMode = pressNone;
    auto* list = items();
    if (list == nullptr || list->empty())
        return;
    mouseDownViewPoint = viewPointOf(event);
    const SxStrokePoint p = toImage(mouseDownViewPoint);
    pressPoint = p;
    const auto firstSelected = std::find_if(list->begin(), list->end(), [](SxFunItem* i) { return i->isSelected; });
    currentItem = firstSelected != list->end() ? *firstSelected : nullptr;

    PressOutcome outcome = PressOutcome::missed;
    for (auto* item : *list)
    {
        item->updateCorners();
        if (! item->isSelected)
            continue;
        currentItem = item;
        // Kept unchanged for the whole gesture: every funItemChanged call of a drag reports the
        // change from this placement, not from the previous step.
        placementAtMouseDown = *item;
        outcome = pressSelected(item, p);
        if (outcome != PressOutcome::missed)
            break;
    }
    if (outcome != PressOutcome::pressed)
    {
        // With no mode set, the drag handler ignores the rest of this gesture, so a press that
        // selects an item does not also move it.
        dragMode = pressNone;
        selectByHit(*list, p);
        return;
    }
    const bool changesPlacement = dragMode == pressMove || dragMode == pressTransform;
    if (currentItem != nullptr && changesPlacement && (callback == nullptr || callback->canEditFunItems()))
        renderRegion(wholeImageRect().data(), true);
}

// ---- Drag ----

void SxFunStuffPlacementTool::transformStep(SxFunItem& item, const SxStrokePoint& p, bool shift)
{
    const SxStrokePoint& m = item.center;
    const float angle = std::atan2(p.x - m.x, p.y - m.y);
    if (! cornersRotate)
    {
        if (activeHandle >= 0 && activeHandle <= 3)
            dragHandle(item, activeHandle, p, shift, SxStrokePoint(15.0f, 15.0f));
        else
            item.orientation = (double) (startOrientation - (startAngle - angle));
        return;
    }
    const float d = pointDistance(p, m);
    // Scaling is relative to the previous step, not to the press: distances of 100, 110 and 121
    // apply 1.1 twice, 1.21 in all.
    float ratio = d / lastDistance;
    // Smallest size for the larger side, in image pixels: 45 at zoom 1, 15 at zoom 3. Only
    // shrinking is checked, so an item already below the limit can still grow. At zoom 1 a 60 x 40
    // item with ratio 0.7 would reach 42, so it keeps its size.
    const float limit = 3.0f * (float) truncToInt(15.0f / zoomFactor());
    if (ratio < 1.0f && std::max(item.scale.x, item.scale.y) * ratio < limit)
        ratio = 1.0f;
    item.scale.x *= ratio;
    item.scale.y *= ratio;
    // With shift held the item only scales and keeps the orientation it has now.
    if (! shift)
        item.orientation = (double) (startOrientation - (startAngle - angle));
    // Updated even when the shrink was refused, so the item grows as soon as the pointer moves
    // outwards again.
    lastDistance = d;
}

void SxFunStuffPlacementTool::documentMouseDrag(const juce::MouseEvent& event)
{
    const int held = heldPointerCount();
    // Gestures with two pointers belong to the base class.
    if (held == 2)
    {
        SxTool::documentMouseDrag(event);
        return;
    }
    auto* list = items();
    if (held != 1 || pinchActive || list == nullptr || list->empty() || dragMode == pressNone
        || ! isInList(*list, currentItem))
        return;

    SxFunItem& item = *currentItem;
    const SxStrokePoint p = toImage(viewPointOf(event));
    std::array<float, 4> before;
    {
        const OptionalScopedLock hold(itemsLock);
        item.updateCorners();
        // Taken before the change, because the area the item leaves must be redrawn as well as the
        // one it enters.
        before = transformBounds(item);
        if (dragMode == pressTransform)
            transformStep(item, p, event.mods.isShiftDown());
        else if (dragMode == pressMove)
        {
            const SxStrokePoint size = document != nullptr ? document->getImageSize() : SxStrokePoint(0.0f, 0.0f);
            const SxStrokePoint moved(p.x - pressPoint.x, p.y - pressPoint.y);
            // The centre must stay inside the image. Both axes are tested together, so leaving on
            // one axis stops the movement on both; without a document the size is 0 and nothing
            // moves.
            if (moved.x > 0.0f && moved.x <= size.x && moved.y > 0.0f && moved.y <= size.y)
            {
                item.center.x = moved.x;
                item.center.y = moved.y;
            }
        }
        // transformBounds is read next and must see the new placement.
        item.updateCorners();
    }

    auto dirty = transformBounds(item);
    if (isRectEmpty(dirty.data()))
        dirty = before;
    else
        unionRect(dirty.data(), before.data());
    // The margin is given in view pixels and converted to image pixels: 75 at zoom 0.5 becomes
    // 150. It is wider when the separate rotate handle is in use, as that stands outside the item.
    if (! isRectEmpty(dirty.data()))
        growRectangle(dirty.data(), (cornersRotate ? 25.0f : 75.0f) / zoomFactor());

    if (callback != nullptr)
    {
        callback->funItemChanged(this, &item, placementAtMouseDown, dirty.data(), false);
        if (! callback->canEditFunItems())
        {
            repaintImageRect(dirty.data());
            return;
        }
    }
    renderRegion(dirty.data(), true);
}

// ---- Release ----

void SxFunStuffPlacementTool::duplicate(std::vector<SxFunItem*>& list)
{
    // Needs a valid currentItem; documentMouseUp has checked that it is in the list. Deselecting
    // it first leaves the copy as the selected one.
    currentItem->isSelected = false;
    SxFunItem* copy = currentItem->createInstance();
    copy->copyFrom(currentItem);
    copy->isSelected = true;
    copy->center.x += 30.0f;
    copy->center.y += 30.0f;
    copy->updateCorners();
    {
        const OptionalScopedLock hold(itemsLock);
        // Appending draws the copy on top. From here the list's owner is responsible for it.
        list.push_back(copy);
    }
    const auto bounds = transformBounds(*copy);
    if (callback != nullptr)
    {
        callback->funItemAdded(this, copy);
        // The copy serves as its own start placement, since it had no earlier one.
        callback->funItemChanged(this, copy, *copy, bounds.data(), true);
    }
    renderRegion(bounds.data(), false);
    LayerAppServices::get().layerStackChanged();
    repaintDocument();
}

void SxFunStuffPlacementTool::documentMouseUp(const juce::MouseEvent& event)
{
    const int held = heldPointerCount();
    auto* list = items();
    if (held == 1)
        SxTool::documentMouseUp(event);
    else if (held == 0 && ! pinchActive && list != nullptr && isInList(*list, currentItem))
    {
        SxFunItem* item = currentItem;
        // A button acts at the release, and only if the pointer was not dragged; dragging after
        // the press cancels it.
        const bool click = event.mouseWasClicked();
        const bool buttonMode = dragMode == pressDelete || dragMode == pressEdit || dragMode == pressReset
                                || dragMode == pressDuplicate || dragMode == pressLock;
        if (buttonMode && click)
        {
            switch (dragMode)
            {
                case pressDelete:
                    // Both stored pointers are dropped before the call, because the owner deletes
                    // the item during it and calls back into selectFunItem.
                    currentItem = nullptr;
                    if (hoverItem == item)
                        hoverItem = nullptr;
                    if (callback != nullptr)
                        callback->deleteFunItem(item);
                    break;
                case pressEdit:
                    item->openEditMenu();
                    break;
                case pressReset:
                    if (callback != nullptr)
                        callback->resetFunItem(item);
                    break;
                case pressDuplicate:
                    duplicate(*list);
                    break;
                default:
                    item->toggleLocked();
                    repaintDocument();
                    break;
            }
            return;
        }
        if (dragMode == pressTransform)
        {
            if (callback != nullptr)
                callback->funItemChanged(this, item, placementAtMouseDown, transformBounds(*item).data(), true);
            renderRegion(wholeImageRect().data(), false);
        }
        else if (dragMode == pressMove)
        {
            // A click that leaves the centre less than 10 image pixels from its start counts as a
            // click on the item; a real drag is reported as a change however short it is.
            if (pointDistance(item->center, placementAtMouseDown.center) < 10.0f && click)
                item->itemClicked(event);
            else if (callback != nullptr)
                callback->funItemChanged(this, item, placementAtMouseDown, transformBounds(*item).data(), true);
            renderRegion(wholeImageRect().data(), false);
        }
    }
    // Cleared only once the last pointer is up, so the finger left over from a pinch cannot start
    // dragging an item.
    if (held == 0)
        pinchActive = false;
    dragMode = pressNone;
}

// ---- Hover ----

void SxFunStuffPlacementTool::documentMouseMove(const juce::MouseEvent& event)
{
    auto* list = items();
    if (list == nullptr || list->empty())
        return;
    mouseDownViewPoint = viewPointOf(event);
    const SxStrokePoint p = toImage(mouseDownViewPoint);
    pressPoint = p;
    SxFunItem* hovered = topmostContaining(*list, p, false);
    if (hovered == nullptr)
        hovered = topmostContaining(*list, p, true);
    // Most moves stay on the same item, and returning here saves a repaint for each of them.
    if (hovered == hoverItem)
        return;

    // Collects the bounds of the old and the new hover item, so one repaint removes one outline
    // and draws the other.
    std::array<float, 4> region { kEmptyRect[0], kEmptyRect[1], kEmptyRect[2], kEmptyRect[3] };
    // The previous item may have left the list since.
    if (isInList(*list, hoverItem))
        unionRect(region.data(), transformBounds(*hoverItem).data());
    if (hovered != nullptr)
        unionRect(region.data(), transformBounds(*hovered).data());
    hoverItem = hovered;
    // The margin below is the larger of two terms: at zoom 2 it is max(10, 3.5) = 10, at zoom 0.5
    // it is max(2.5, 11) = 11.
    const float zoom = zoomFactor();
    // The outline is a view-pixel width: cover it at every zoom.
    growRectangle(region.data(), std::max(5.0f * zoom, 5.0f / zoom + 1.0f));
    if (! isRectEmpty(region.data()))
        repaintImageRect(region.data());
}
