#include "tools/SxPlacementTool.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Brushes.h"
#include "layers/LayerAppServices.h"
#include "tools/SxPlacementToolCallback.h"
#include "tools/SxPlacementToolListener.h"
#include "tools/ToolRegions.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxDocumentViewServices.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float nearDistance = 15.0f;
const juce::Colour handleGrey(128, 128, 128);

// Corners in hit-test order, and the edge midpoints (handle numbers) with the
// drag modes they start, top, bottom, left, right.
constexpr int cornerOrder[4] = { 0, 2, 3, 1 };
constexpr int edgeHandles[4] = { 4, 5, 6, 7 };
constexpr int edgeModes[4] = { SxPlacementTool::dragTopEdge, SxPlacementTool::dragBottomEdge,
                               SxPlacementTool::dragLeftEdge, SxPlacementTool::dragRightEdge };

std::array<float, 4> emptyRect()
{
    return { kEmptyRect[0], kEmptyRect[1], kEmptyRect[2], kEmptyRect[3] };
}

void setDefaultBox(SxPlacement& box)
{
    box.center = SxStrokePoint(0.0f, 0.0f);
    box.scale = SxStrokePoint(1.0f, 1.0f);
    box.orientation = 0.0;
    box.updateCorners();
}

// The last position of the placement in the list, or -1.
int lastIndexOf(const std::vector<SxPlacement*>& list, const SxPlacement* placement)
{
    for (int i = (int) list.size() - 1; i >= 0; --i)
        if (list[(size_t) i] == placement)
            return i;
    return -1;
}

int lastSelectedIndex(const std::vector<SxPlacement*>& list)
{
    for (int i = (int) list.size() - 1; i >= 0; --i)
        if (list[(size_t) i]->isSelected)
            return i;
    return -1;
}

SxPlacement* topmostContaining(const std::vector<SxPlacement*>& list, const SxStrokePoint& imagePoint)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->containsPoint(imagePoint))
            return *it;
    return nullptr;
}

bool sameGeometry(const SxPlacement& a, const SxPlacement& b)
{
    return a.center.x == b.center.x && a.center.y == b.center.y && a.scale.x == b.scale.x
           && a.scale.y == b.scale.y && a.orientation == b.orientation;
}

void scaleSize(SxPlacement& placement, float ratio)
{
    placement.scale.x = (float) ((double) placement.scale.x * (double) ratio);
    placement.scale.y = (float) ((double) placement.scale.y * (double) ratio);
}

std::vector<SxPlacement> copiesOf(const std::vector<SxPlacement*>& placements)
{
    std::vector<SxPlacement> copies;
    for (auto* p : placements)
        copies.push_back(*p);
    return copies;
}

void unite(std::array<float, 4>& rect, const SxPlacement& placement)
{
    unionRect(rect.data(), transformBounds(placement).data());
}
}

SxPlacementTool::SxPlacementTool(const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                 const juce::Image& down)
    : SxTool(name, normal, over, down)
{
    setDefaultBox(selectionBox);
    setDefaultBox(selectionBoxAtLastEvent);
    setDefaultBox(selectionBoxAtMouseDown);
}

SxPlacementTool::~SxPlacementTool() = default;

std::vector<SxPlacement*> SxPlacementTool::placements()
{
    return callback != nullptr ? callback->getPlacements(this) : std::vector<SxPlacement*>();
}

SxStrokePoint SxPlacementTool::toView(const SxStrokePoint& imagePoint) const
{
    return document != nullptr ? document->imageToView(imagePoint) : imagePoint;
}

void SxPlacementTool::repaintImageRect(const float* rect)
{
    if (document == nullptr)
        return;
    const auto v = document->imageRectToView(rect);
    document->repaint(truncToInt(v[0]), truncToInt(v[1]), truncToInt(v[2] - v[0] + 1.0f),
                      truncToInt(v[3] - v[1] + 1.0f));
}

void SxPlacementTool::renderRegion(const float* rect, bool interactive)
{
    LayerAppServices::get().renderPreviewRegion(rect, interactive);
}

void SxPlacementTool::rebuildSelectionBox(bool selectAll)
{
    auto r = emptyRect();
    for (auto* p : getSelectedPlacements())
        unite(r, *p);
    selectionBox.scale = SxStrokePoint((float) truncToInt(r[2] - r[0] + 1.0f), (float) truncToInt(r[3] - r[1] + 1.0f));
    const float shift = selectAll ? 1.0f : 0.0f;
    selectionBox.center = SxStrokePoint((r[0] + r[2] - shift) / 2.0f, (r[1] + r[3] - shift) / 2.0f);
    selectionBox.orientation = 0.0;
    selectionBox.updateCorners();
}

void SxPlacementTool::buttonClicked(juce::Button* button)
{
    SxTool::buttonClicked(button);
}

void SxPlacementTool::setActive(bool on)
{
    SxTool::setActive(on);
    if (on)
        rebuildSelectionBox(false);
}

void SxPlacementTool::updateSelectionBounds()
{
    rebuildSelectionBox(false);
    if (auto* image = LayerAppServices::get().getWorkingImage())
    {
        const float whole[4] = { 0.0f, 0.0f, (float) (image->width - 1), (float) (image->height - 1) };
        renderRegion(whole, false);
    }
}

void SxPlacementTool::selectPlacement(SxPlacement* placement, bool toggle)
{
    const auto list = placements();
    setDefaultBox(selectionBox);
    if (placement == nullptr)
    {
        for (auto* p : list)
            p->isSelected = false;
        if (callback != nullptr)
            callback->placementSelectionChanged(this, nullptr);
        return;
    }
    if (! toggle)
        for (auto* p : list)
        {
            p->isSelected = false;
            p->updateCorners();
        }
    placement->isSelected = toggle ? ! placement->isSelected : true;
    const int index = lastIndexOf(list, placement);
    if (index >= 0)
        selectedIndex = index;
    rebuildSelectionBox(false);
    if (callback != nullptr)
        callback->placementSelectionChanged(this, placement);
}

std::vector<SxPlacement*> SxPlacementTool::getSelectedPlacements()
{
    std::vector<SxPlacement*> selected;
    for (auto* p : placements())
        if (p->isSelected)
            selected.push_back(p);
    return selected;
}

std::array<float, 4> SxPlacementTool::getPlacementsBounds(const std::vector<SxPlacement*>& list)
{
    if (list.empty())
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    auto r = emptyRect();
    for (auto* p : list)
        unite(r, *p);
    return r;
}

bool SxPlacementTool::hitTestPlacements(const SxStrokePoint& imagePoint)
{
    const auto list = placements();
    if (topmostContaining(list, imagePoint) != nullptr)
        return true;
    const auto near = [this](const SxStrokePoint& viewPoint) {
        return pointDistance(viewPoint, mouseDownViewPoint) < nearDistance;
    };
    const auto selection = getSelectedPlacements();
    if (selection.size() >= 2)
    {
        for (int k = 0; k < 4; ++k)
            if (near(toView(selectionBox.corners[k])))
                return true;
        if (deleteButtonEnabled && near(getActionButtonPosition(&selectionBox, 0)))
            return true;
        if (selectionBox.containsPoint(imagePoint))
            return true;
        if (boxEdgeHandlesEnabled)
            for (int handle : edgeHandles)
                if (near(toView(handlePoint(selectionBox, handle))))
                    return true;
        return false;
    }
    if (selection.size() == 1)
    {
        SxPlacement* p = selection.front();
        for (int k = 0; k < 4; ++k)
            if (near(toView(p->corners[k])))
                return true;
        if (showEdgeHandles)
            for (int handle : edgeHandles)
                if (near(toView(handlePoint(*p, handle))))
                    return true;
        const uint8_t enabled[3] = { deleteButtonEnabled, editButtonEnabled, duplicateButtonEnabled };
        for (int button = 0; button < 3; ++button)
            if (enabled[button] && near(getActionButtonPosition(p, button)))
                return true;
        return p->containsPoint(imagePoint);
    }
    return false;
}

void SxPlacementTool::addListener(SxPlacementToolListener* listener)
{
    listeners.push_back(listener);
    listener->tool = this;
}

SxStrokePoint SxPlacementTool::getActionButtonPosition(SxPlacement* placement, int button)
{
    placement->updateCorners();
    SxStrokePoint c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = toView(placement->corners[k]);
    const SxStrokePoint m = makeMidStrokePoint(c[0], c[2]);
    const auto unit = [](const SxStrokePoint& from, const SxStrokePoint& to) {
        const float length = pointDistance(from, to);
        return length > 0.0f ? SxStrokePoint((to.x - from.x) / length, (to.y - from.y) / length)
                             : SxStrokePoint(0.0f, 0.0f);
    };
    const SxStrokePoint n = unit(c[2], c[3]);
    const SxStrokePoint u = unit(c[0], c[2]);
    const auto at = [&m](const SxStrokePoint& direction, float distance) {
        return SxStrokePoint(m.x + distance * direction.x, m.y + distance * direction.y);
    };
    if (button == 2)
        return at(n, 24.0f);
    if (button == 1)
        return at(u, -24.0f);
    const int enabled = (deleteButtonEnabled ? 1 : 0) + (editButtonEnabled ? 1 : 0) + (duplicateButtonEnabled ? 1 : 0);
    return enabled == 1 ? at(n, -24.0f) : at(u, 24.0f);
}

// ---- Mouse-down ----

void SxPlacementTool::documentMouseDown(const juce::MouseEvent& event)
{
    dragMode = dragNothing;
    const int held = heldPointerCount();
    if (held == 2)
    {
        pinchInProgress = 1;
        SxTool::documentMouseDown(event);
        return;
    }
    if (held == 1 && ! pinchInProgress)
    {
        const auto list = placements();
        mouseDownViewPoint = viewPointOf(event);
        lastImagePoint = toImage(mouseDownViewPoint);
        if (marqueeEnabled && ! hitTestPlacements(lastImagePoint))
        {
            dragMode = dragMarquee;
            marqueeCorner = lastImagePoint;
            anchorImagePoint = lastImagePoint;
            return;
        }
        const bool command = event.mods.isCommandDown();
        const auto selection = getSelectedPlacements();
        if (! allowMultipleSelection || (command && selection.empty()) || (! command && selection.size() < 2))
            pressSingle(list, lastImagePoint);
        else if (command)
        {
            auto hit = std::find_if(selection.begin(), selection.end(),
                                    [this](SxPlacement* p) { return p->containsPoint(lastImagePoint); });
            if (hit != selection.end())
                selectPlacement(*hit, true);
            else
                pick(list, lastImagePoint, true, true);
        }
        else
        {
            bool pickNow = false;
            pressGroup(list, lastImagePoint, pickNow);
            if (pickNow)
                pick(list, lastImagePoint, false, false);
        }
    }
    anchorImagePoint = lastImagePoint;
    selectionAtMouseDown = copiesOf(getSelectedPlacements());
}

void SxPlacementTool::pressSingle(const std::vector<SxPlacement*>& list, const SxStrokePoint& pressImage)
{
    const SxStrokePoint& press = mouseDownViewPoint;
    const auto distanceTo = [&press](const SxStrokePoint& viewPoint) { return pointDistance(viewPoint, press); };
    for (int i = (int) list.size() - 1; i >= 0; --i)
    {
        SxPlacement* p = list[(size_t) i];
        if (! p->isSelected)
            continue;
        placementAtMouseDown = *p;
        placementLastReported = *p;
        p->updateCorners();
        const SxStrokePoint centre = toView(p->center);
        const float deleteDistance = distanceTo(getActionButtonPosition(p, 0));
        const float editDistance = distanceTo(getActionButtonPosition(p, 1));
        const float duplicateDistance = distanceTo(getActionButtonPosition(p, 2));

        int mode = -1;
        if (distanceTo(centre) < nearDistance)
            mode = dragMove;
        else if (deleteDistance < 7.5f && deleteButtonEnabled)
            mode = deleteButtonPressed;
        for (int k = 0; mode < 0 && k < 4; ++k)
            if (distanceTo(toView(p->corners[cornerOrder[k]])) < nearDistance)
                mode = cornerOrder[k];
        for (int k = 0; mode < 0 && showEdgeHandles && k < 4; ++k)
            if (distanceTo(toView(handlePoint(*p, edgeHandles[k]))) < nearDistance)
                mode = edgeModes[k];
        if (mode < 0)
        {
            if (deleteDistance < nearDistance && deleteButtonEnabled)
                mode = deleteButtonPressed;
            else if (editDistance < nearDistance && editButtonEnabled)
                mode = editButtonPressed;
            else if (duplicateDistance < nearDistance && duplicateButtonEnabled)
                mode = duplicateButtonPressed;
            else
                mode = p->containsPoint(pressImage) ? dragMove : dragNothing;
        }

        orientationAtMouseDown = (float) p->orientation;
        angleAtMouseDown = atan2f(press.x - centre.x, press.y - centre.y);
        grabOffset = SxStrokePoint(p->center.x - pressImage.x, p->center.y - pressImage.y);
        lastCentreDistance = pointDistance(pressImage, p->center);
        dragMode = mode;
        if (mode != dragNothing)
        {
            selectedIndex = i;
            return;
        }
    }

    if (SxPlacement* p = topmostContaining(list, pressImage))
    {
        selectPlacement(p, false);
        placementAtMouseDown = *p;
        placementLastReported = *p;
        repaintDocument();
        return;
    }
    if (toggleSelectionOnEmptyClick)
        toggleEmptyClickSelection(list);
}

void SxPlacementTool::toggleEmptyClickSelection(const std::vector<SxPlacement*>& list)
{
    // One remembered index for every tool of the program.
    static int32_t rememberedIndex = selectedIndex;
    if (selectedIndex >= 0)
    {
        rememberedIndex = selectedIndex;
        selectedIndex = -1;
        selectPlacement(nullptr, false);
    }
    else if (! list.empty())
    {
        const int index = rememberedIndex >= 0 && rememberedIndex < (int) list.size() ? rememberedIndex : 0;
        selectPlacement(list[(size_t) index], false);
        selectedIndex = index;
    }
    repaintDocument();
}

void SxPlacementTool::pressGroup(const std::vector<SxPlacement*>& list, const SxStrokePoint& pressImage,
                                 bool& pickNow)
{
    selectionBox.updateCorners();
    selectionBoxAtLastEvent = selectionBox;
    selectionBoxAtMouseDown = selectionBox;
    const SxStrokePoint& press = mouseDownViewPoint;
    const auto distanceTo = [&press](const SxStrokePoint& viewPoint) { return pointDistance(viewPoint, press); };

    float cornerDistances[4];
    float nearest = 5000.0f;
    for (int k = 0; k < 4; ++k)
    {
        cornerDistances[k] = distanceTo(toView(selectionBox.corners[k]));
        nearest = std::min(nearest, cornerDistances[k]);
    }
    // A small box lets its centre compete with the corners.
    const bool centreCompetes
        = pointDistance(toView(selectionBox.corners[0]), toView(selectionBox.corners[3])) < 50.0f;
    const bool centreWins = centreCompetes && distanceTo(toView(selectionBox.center)) < nearest;
    const float deleteDistance = distanceTo(getActionButtonPosition(&selectionBox, 0));

    int corner = -1;
    for (int k = 0; corner < 0 && k < 4; ++k)
        if (cornerDistances[cornerOrder[k]] < nearDistance)
            corner = cornerOrder[k];
    int edge = -1;
    for (int k = 0; edge < 0 && showEdgeHandles && boxEdgeHandlesEnabled && k < 4; ++k)
        if (distanceTo(toView(handlePoint(selectionBox, edgeHandles[k]))) < nearDistance)
            edge = edgeModes[k];

    if (deleteButtonEnabled && deleteDistance < 7.0f)
        dragMode = deleteButtonPressed;
    else if (corner >= 0 && ! centreWins)
    {
        angleAtMouseDown = atan2f(pressImage.x - selectionBox.center.x, pressImage.y - selectionBox.center.y);
        lastCentreDistance = pointDistance(pressImage, selectionBox.center);
        orientationAtMouseDown = (float) selectionBox.orientation;
        dragMode = corner;
    }
    else if (edge >= 0)
        dragMode = edge;
    else if (deleteButtonEnabled && deleteDistance < nearDistance)
        dragMode = deleteButtonPressed;
    else if (selectionBox.containsPoint(pressImage))
        dragMode = dragMove;
    else
        pickNow = true;
}

void SxPlacementTool::pick(const std::vector<SxPlacement*>& list, const SxStrokePoint& pressImage, bool toggling,
                           bool commandDown)
{
    dragMode = dragNothing;
    if (SxPlacement* p = topmostContaining(list, pressImage))
    {
        selectPlacement(p, toggling);
        repaintDocument();
        return;
    }
    if (! commandDown && toggleSelectionOnEmptyClick)
    {
        selectedIndex = -1;
        selectPlacement(nullptr, false);
        repaintDocument();
    }
}

// ---- Drags ----

SxStrokePoint SxPlacementTool::minimumSize()
{
    return callback != nullptr ? callback->getMinimumPlacementSize() : SxStrokePoint(50.0f, 50.0f);
}

float SxPlacementTool::turnAndScale(SxPlacement& box, const SxStrokePoint& p, bool shift)
{
    const SxStrokePoint c = box.center;
    const float a = atan2f(p.x - c.x, p.y - c.y);
    const float ratio = cornerRatio(box, c, p);
    if (! shift)
        scaleSize(box, ratio);
    box.orientation = (double) (orientationAtMouseDown - (angleAtMouseDown - a));
    return ratio;
}

float SxPlacementTool::cornerRatio(const SxPlacement& box, const SxStrokePoint& centre, const SxStrokePoint& p)
{
    const float d = pointDistance(p, centre);
    float ratio = d / lastCentreDistance;
    lastCentreDistance = d;
    const float zoom = document != nullptr ? document->zoom : 1.0f;
    const float limit = 3.0f * (float) truncToInt(15.0f / zoom);
    if (ratio < 1.0f && std::max(box.scale.x, box.scale.y) * ratio < limit)
        ratio = 1.0f;
    return ratio;
}

void SxPlacementTool::documentMouseDrag(const juce::MouseEvent& event)
{
    if (! isSinglePointerDrag(event, pinchInProgress != 0))
        return;
    const auto list = placements();
    const auto selection = getSelectedPlacements();
    const SxStrokePoint p = toImage(viewPointOf(event));
    const bool shift = event.mods.isShiftDown();
    if (dragMode == dragMarquee)
        moveMarquee(p);
    else if (selection.size() == 1)
    {
        // An index outside the owner's list leaves nothing to drag.
        if (selectedIndex < 0 || selectedIndex >= (int) list.size())
            return;
        if (dragMode == dragNothing)
            repaintDocument();
        else
            dragSingle(list, p, shift);
    }
    else if (selection.size() >= 2)
        dragGroup(selection, p, shift);
}

void SxPlacementTool::dragSingle(const std::vector<SxPlacement*>& list, const SxStrokePoint& p, bool shift)
{
    selectedIndex = lastSelectedIndex(list);
    SxPlacement& P = *list[(size_t) selectedIndex];
    P.updateCorners();
    const auto before = transformBounds(P);
    const SxPlacement previous = P;

    if (dragMode >= dragCorner0 && dragMode <= dragCorner3)
    {
        turnAndScale(P, p, shift);
        for (auto* l : listeners)
            if (l->placementTransformed(&P, previous))
                break;
        P.updateCorners();
    }
    else if (dragMode == dragMove)
    {
        P.center.x = grabOffset.x + p.x;
        P.center.y = grabOffset.y + p.y;
        for (auto* l : listeners)
            if (l->placementTranslated(&P, previous))
                break;
    }
    else if (dragMode >= dragTopEdge && dragMode <= dragLeftEdge)
    {
        const int handle[4] = { 4, 5, 7, 6 };
        dragHandle(P, handle[dragMode - dragTopEdge], p, shift, minimumSize());
        for (auto* l : listeners)
            if (l->placementTransformed(&P, previous))
                break;
    }
    P.updateCorners();
    if (dragMode >= editButtonPressed && dragMode <= duplicateButtonPressed)
        return;

    auto region = transformBounds(P);
    unionRect(region.data(), before.data());
    growRectangle(region.data(), 50.0f / (document != nullptr ? document->zoom : 1.0f));
    if (callback != nullptr)
    {
        callback->placementMoved(this, &P, placementLastReported, false);
        placementLastReported = P;
        if (callback->shouldRenderWhileDragging(this))
            renderRegion(region.data(), true);
    }
    else
    {
        placementLastReported = P;
        renderRegion(region.data(), true);
    }
    repaintImageRect(region.data());
}

void SxPlacementTool::dragGroup(const std::vector<SxPlacement*>& selection, const SxStrokePoint& p, bool shift)
{
    SxPlacement& B = selectionBox;
    auto before = transformBounds(B);
    for (auto* q : selection)
        unite(before, *q);
    const auto previousStates = copiesOf(selection);
    B.updateCorners();
    const SxPlacement previousBox = B;

    if (dragMode >= dragCorner0 && dragMode <= dragCorner3)
    {
        const float ratio = turnAndScale(B, p, shift);
        B.updateCorners();
        for (auto* q : selection)
        {
            q->orientation += B.orientation - selectionBoxAtLastEvent.orientation;
            if (! shift)
                scaleSize(*q, ratio);
            float u = q->center.x, v = q->center.y;
            selectionBoxAtLastEvent.imageToLocal(u, v);
            B.localToImage(u, v);
            q->center.x = u;
            q->center.y = v;
            q->updateCorners();
        }
        for (auto* l : listeners)
            if (l->placementsTransformed(selection, previousStates, &B, previousBox))
                break;
    }
    else if (dragMode == dragMove)
    {
        const float dx = p.x - lastImagePoint.x, dy = p.y - lastImagePoint.y;
        for (auto* q : selection)
        {
            q->center.x += dx;
            q->center.y += dy;
            q->updateCorners();
        }
        B.center.x += dx;
        B.center.y += dy;
        for (auto* l : listeners)
            if (l->placementsTranslated(selection, previousStates, &B, previousBox))
                break;
        B.updateCorners();
        lastImagePoint = p;
    }
    else if (dragMode >= dragTopEdge && dragMode <= dragLeftEdge)
    {
        const int handle[4] = { 4, 5, 7, 6 };
        dragHandle(B, handle[dragMode - dragTopEdge], p, shift, minimumSize());
        B.updateCorners();
        selectionBoxAtLastEvent.updateCorners();
        selectionBoxAtMouseDown.updateCorners();
        // Each member is refitted from its own state at the press.
        for (size_t i = 0; i < selection.size() && i < selectionAtMouseDown.size(); ++i)
        {
            SxPlacement t = selectionAtMouseDown[i];
            t.updateCorners();
            t.fitToMappedQuad(B, selectionBoxAtMouseDown);
            selection[i]->center = t.center;
            selection[i]->scale = t.scale;
            selection[i]->orientation = t.orientation;
            selection[i]->updateCorners();
        }
        for (auto* l : listeners)
            if (l->placementsTransformed(selection, previousStates, &B, previousBox))
                break;
    }

    auto region = transformBounds(B);
    for (auto* q : selection)
        unite(region, *q);
    unionRect(region.data(), before.data());
    growRectangle(region.data(), 95.0f / (document != nullptr ? document->zoom : 1.0f));
    if (callback != nullptr && ! callback->shouldRenderWhileDragging(this))
        repaintImageRect(region.data());
    else
        renderRegion(region.data(), true);
    selectionBoxAtLastEvent = B;
}

std::array<float, 4> SxPlacementTool::marqueeRect(const SxStrokePoint& corner) const
{
    return { std::min(corner.x, anchorImagePoint.x), std::min(corner.y, anchorImagePoint.y),
             std::max(corner.x, anchorImagePoint.x), std::max(corner.y, anchorImagePoint.y) };
}

void SxPlacementTool::moveMarquee(const SxStrokePoint& p)
{
    const float margin = 50.0f / (document != nullptr ? document->zoom : 1.0f);
    auto old = marqueeRect(marqueeCorner);
    growRectangle(old.data(), margin);
    marqueeCorner = p;
    auto now = marqueeRect(p);
    growRectangle(now.data(), margin);
    unionRect(old.data(), now.data());
    repaintImageRect(old.data());
}

// ---- Mouse-up and move ----

void SxPlacementTool::documentMouseUp(const juce::MouseEvent& event)
{
    const int held = heldPointerCount();
    if (held == 1)
        SxTool::documentMouseUp(event);
    else if (held == 0 && ! pinchInProgress)
    {
        const auto list = placements();
        const auto selection = getSelectedPlacements();
        const bool button = dragMode >= editButtonPressed && dragMode <= duplicateButtonPressed;
        if (dragMode == dragNothing)
            repaintDocument();
        else if (dragMode == dragMarquee)
            finishMarquee(event.mods.isCommandDown());
        else if (selection.size() >= 2)
        {
            repaintDocument();
            if (dragMode == deleteButtonPressed)
            {
                if (callback != nullptr)
                    callback->deletePlacementRequested(this, nullptr);
            }
            else if (! button)
            {
                if (callback != nullptr && ! sameGeometry(selectionBox, selectionBoxAtMouseDown))
                    callback->placementMoved(this, &selectionBox, selectionBoxAtMouseDown, true);
                renderRegion(transformBounds(selectionBox).data(), false);
                mouseDownViewPoint = SxStrokePoint(0.0f, 0.0f);
            }
        }
        else if (lastSelectedIndex(list) >= 0)
        {
            selectedIndex = lastSelectedIndex(list);
            SxPlacement* p = list[(size_t) selectedIndex];
            if (button)
            {
                if (callback != nullptr && dragMode == editButtonPressed)
                    callback->editPlacementRequested(this, p);
                else if (callback != nullptr && dragMode == deleteButtonPressed)
                    callback->deletePlacementRequested(this, p);
                else if (callback != nullptr)
                    callback->duplicatePlacementRequested(this, p);
            }
            else
            {
                repaintDocument();
                if (callback != nullptr && ! sameGeometry(*p, placementAtMouseDown))
                    callback->placementMoved(this, p, placementAtMouseDown, true);
                renderRegion(transformBounds(*p).data(), false);
                mouseDownViewPoint = SxStrokePoint(0.0f, 0.0f);
            }
        }
    }
    if (held == 0)
        pinchInProgress = 0;
    dragMode = dragNothing;
}

void SxPlacementTool::finishMarquee(bool commandDown)
{
    const auto rect = marqueeRect(marqueeCorner);
    const auto list = placements();
    for (auto* p : list)
    {
        p->updateCorners();
        const bool overlaps = p->overlapsRect(rect.data());
        if (! commandDown)
            p->isSelected = overlaps;
        else if (overlaps)
            p->isSelected = true;
    }
    rebuildSelectionBox(false);
    const auto selection = getSelectedPlacements();
    if (callback != nullptr)
        callback->placementSelectionChanged(this, selection.size() == 1 ? selection.front() : nullptr);
    repaintDocument();
}

void SxPlacementTool::documentMouseMove(const juce::MouseEvent& event)
{
    const auto list = placements();
    if (list.empty())
        return;
    SxPlacement* hovered = topmostContaining(list, toImage(viewPointOf(event)));
    if (hovered == hoveredPlacement)
        return;
    auto region = emptyRect();
    // The previous placement may have left the owner's list since.
    if (hoveredPlacement != nullptr && lastIndexOf(list, hoveredPlacement) >= 0)
        unite(region, *hoveredPlacement);
    if (hovered != nullptr)
        unite(region, *hovered);
    hoveredPlacement = hovered;
    const float zoom = document != nullptr ? document->zoom : 1.0f;
    // The outline is a view-pixel width: cover it at every zoom.
    growRectangle(region.data(), std::max(5.0f * zoom, 5.0f / zoom + 1.0f));
    if (! isRectEmpty(region.data()))
        repaintImageRect(region.data());
}

// ---- Keys ----

bool SxPlacementTool::handleKeyPress(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (callback != nullptr)
            callback->deleteSelectedPlacements(this);
        return false;
    }
    if (key.getModifiers().isCommandDown() && (code == 'A' || code == 'a'))
    {
        const auto list = placements();
        if (! allowMultipleSelection || list.empty())
            return false;
        for (auto* p : list)
            p->isSelected = true;
        hoveredPlacement = list.front();
        rebuildSelectionBox(true);
        callback->placementSelectionChanged(this, nullptr);
        repaintDocument();
        return false;
    }
    if (code == juce::KeyPress::upKey)
        nudge(0, -1);
    else if (code == juce::KeyPress::downKey)
        nudge(0, 1);
    else if (code == juce::KeyPress::leftKey)
        nudge(-1, 0);
    else if (code == juce::KeyPress::rightKey)
        nudge(1, 0);
    else
        return false;
    return true;
}

void SxPlacementTool::nudge(int dx, int dy)
{
    const auto selection = getSelectedPlacements();
    if (selection.empty())
        return;
    const float step = nudgeRepeatCount >= 20 ? 5.0f : 1.0f;
    ++nudgeRepeatCount;
    if (! nudgeInProgress)
    {
        nudgedPlacements = selection;
        nudgeStartStates = copiesOf(selection);
    }
    auto region = getPlacementsBounds(nudgedPlacements);
    for (auto* p : nudgedPlacements)
    {
        const SxPlacement previous = *p;
        p->center.x += step * (float) dx;
        p->center.y += step * (float) dy;
        p->updateCorners();
        for (auto* l : listeners)
            if (l->placementTranslated(p, previous))
                break;
    }
    unionRect(region.data(), getPlacementsBounds(nudgedPlacements).data());
    const float zoom = document != nullptr ? document->zoom : 1.0f;
    growRectangle(region.data(), (nudgedPlacements.empty() ? 25.0f : 95.0f) / zoom);
    if (! nudgedPlacements.empty())
        callback->placementMoved(this, nudgedPlacements.front(), nudgeStartStates.front(), false);
    renderRegion(region.data(), true);
    stopTimer(nudgeTimerId);
    nudgeInProgress = 1;
}

bool SxPlacementTool::handleKeyStateChange(bool isKeyDown)
{
    if (isKeyDown || ! nudgeInProgress)
        return false;
    nudgeRepeatCount = 0;
    startTimer(nudgeTimerId, 1000);
    return true;
}

void SxPlacementTool::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == nudgeTimerId)
        closeNudgeSequence();
}

void SxPlacementTool::closeNudgeSequence()
{
    if (callback != nullptr && ! nudgedPlacements.empty())
        callback->placementMoved(this, nudgedPlacements.front(), nudgeStartStates.front(), true);
    renderRegion(getPlacementsBounds(nudgedPlacements).data(), false);
    nudgeInProgress = 0;
}

// ---- Painting ----

void SxPlacementTool::strokeOutline(juce::Graphics& g, const SxPlacement& placement, juce::Colour colour,
                                    float width)
{
    const int order[4] = { 0, 2, 3, 1 };
    juce::Path outline;
    for (int k = 0; k < 4; ++k)
    {
        const SxStrokePoint v = toView(placement.corners[order[k]]);
        if (k == 0)
            outline.startNewSubPath(v.x, v.y);
        else
            outline.lineTo(v.x, v.y);
    }
    outline.closeSubPath();
    g.setColour(colour);
    g.strokePath(outline, juce::PathStrokeType(width));
}

void SxPlacementTool::paintDiscs(juce::Graphics& g, const SxStrokePoint* viewPoints, int count)
{
    g.setColour(handleGrey);
    for (int i = 0; i < count; ++i)
        g.fillEllipse(viewPoints[i].x - 6.0f, viewPoints[i].y - 6.0f, 12.0f, 12.0f);
    g.setColour(juce::Colours::white);
    for (int i = 0; i < count; ++i)
        g.fillEllipse(viewPoints[i].x - 5.0f, viewPoints[i].y - 5.0f, 10.0f, 10.0f);
}

void SxPlacementTool::paintPlacement(juce::Graphics& g, const float* area, SxPlacement* placement,
                                     bool showHandles, float alpha)
{
    if (placement == nullptr || ! placement->isSelected)
        return;
    placement->updateCorners();
    strokeOutline(g, *placement, juce::Colours::black.withAlpha((juce::uint8) truncToInt(100.0f * alpha)), 3.0f);
    strokeOutline(g, *placement, juce::Colours::white.withAlpha((juce::uint8) truncToInt(255.0f * alpha)), 2.0f);
    if (! showHandles)
        return;
    SxStrokePoint points[5];
    for (int k = 0; k < 4; ++k)
        points[k] = toView(placement->corners[k]);
    points[4] = toView(placement->center);
    paintDiscs(g, points, 5);
    paintHandles(g, area, placement);
}

void SxPlacementTool::paintHandles(juce::Graphics& g, const float* area, SxPlacement* placement)
{
    if (! showEdgeHandles)
        return;
    SxStrokePoint points[4];
    for (int k = 0; k < 4; ++k)
        points[k] = toView(handlePoint(*placement, edgeHandles[k]));
    paintDiscs(g, points, 4);
}

void SxPlacementTool::paintRotateHandle(juce::Graphics& g, const float* area, SxPlacement* placement)
{
    if (placement == nullptr)
        return;
    placement->updateCorners();
    const float zoom = document != nullptr ? document->zoom : 1.0f;
    const SxStrokePoint centre = toView(placement->center);
    const float d = zoom * placement->scale.y * 0.5f + 25.0f;
    const float angle = (float) placement->orientation;
    const SxStrokePoint grip(centre.x + d * std::sin(angle), centre.y + d * std::cos(angle));
    g.setColour(juce::Colours::white);
    g.drawLine(centre.x, centre.y, grip.x, grip.y, 2.0f);
    paintDiscs(g, &grip, 1);
}

void SxPlacementTool::paintSelection(juce::Graphics& g, const float* area, SxPlacement* placement)
{
    const bool single = getSelectedPlacements().size() == 1;
    const struct
    {
        bool shown;
        int button;
        const char* artwork;
    } buttons[] = { { deleteButtonEnabled != 0, 0, "placementDeleteButton" },
                    { editButtonEnabled != 0 && single, 1, "placementEditButton" },
                    { duplicateButtonEnabled != 0 && single, 2, "placementDuplicateButton" } };
    for (const auto& b : buttons)
    {
        if (! b.shown)
            continue;
        const SxStrokePoint at = getActionButtonPosition(placement, b.button);
        const juce::Image icon = BuiltInArtwork::getImage(b.artwork);
        g.drawImage(icon, truncToInt(at.x - 11.0f), truncToInt(at.y - 11.0f), 23, 23, 0, 0, icon.getWidth(),
                    icon.getHeight());
    }
}

void SxPlacementTool::paintMarquee(juce::Graphics& g)
{
    const auto rect = marqueeRect(marqueeCorner);
    const auto v = document != nullptr ? document->imageRectToView(rect.data()) : rect;
    const juce::Rectangle<float> r(v[0], v[1], (float) truncToInt(v[2] - v[0] + 1.0f),
                                   (float) truncToInt(v[3] - v[1] + 1.0f));
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 85));
    g.fillRect(r);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 55));
    g.drawRect(r, 1.0f);
    g.setColour(juce::Colours::white);
    g.drawRect(r.expanded(1.0f), 1.0f);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 55));
    g.drawRect(r.expanded(2.0f), 1.0f);
}

void SxPlacementTool::paintOverlay(juce::Graphics& g, const float* area)
{
    const auto list = placements();
    if (list.empty())
        return;
    const auto selection = getSelectedPlacements();
    if (selection.size() <= 1)
        for (auto* p : selection)
        {
            paintPlacement(g, area, p, true, 1.0f);
            paintSelection(g, area, p);
        }
    else
    {
        if (outlineGroupMembers)
            for (auto* p : selection)
                paintPlacement(g, area, p, false, 0.65f);
        if (boxEdgeHandlesEnabled)
        {
            selectionBox.isSelected = true;
            paintPlacement(g, area, &selectionBox, true, 1.0f);
        }
        else
        {
            selectionBox.updateCorners();
            strokeOutline(g, selectionBox, juce::Colour(40, 40, 40).withAlpha((juce::uint8) 100), 3.0f);
            strokeOutline(g, selectionBox, juce::Colours::white.withAlpha((juce::uint8) 225), 1.0f);
            SxStrokePoint points[5];
            for (int k = 0; k < 4; ++k)
                points[k] = toView(selectionBox.corners[k]);
            points[4] = toView(selectionBox.center);
            paintDiscs(g, points, 5);
        }
        paintSelection(g, area, &selectionBox);
    }
    if (showHoverOutline && hoveredPlacement != nullptr && lastIndexOf(list, hoveredPlacement) >= 0
        && ! hoveredPlacement->isSelected)
        strokeOutline(g, *hoveredPlacement, juce::Colours::white.withAlpha((juce::uint8) 150), 1.1f);
    if (marqueeEnabled && dragMode == dragMarquee)
        paintMarquee(g);
    if (callback != nullptr)
        callback->paintPlacementOverlay(this, g, document);
}
