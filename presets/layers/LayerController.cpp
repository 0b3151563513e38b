/*
 * Keeps a scrolling list of rows in step with a layer stack and turns clicks, menu picks and drags
 * into changes of both. rows runs bottom to top, and rows[i] stands for entry i + 1 of the
 * manager's stack, so layout loops count down. updateFromModel builds the panel on its first call,
 * before which addLayer does nothing; with a manager set, it also replaces the row objects, so old
 * row pointers die there. Mouse events arrive through a listener on the viewport: mouseDown
 * chooses between a sub-row and a row drag, mouseDrag reorders live, and mouseUp commits the order
 * and schedules the render.
 */
#include "presets/layers/LayerController.h"

#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerCenterItem.h"
#include "layers/LayerItem.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/SubLayer.h"
#include "layers/SubLayerItem.h"
#include "presets/PresetAppServices.h"
#include "presets/layers/LayerControllerDelegate.h"
#include "presets/layers/LayerSelectionListener.h"
#include "ui/BuiltInArtwork.h"
#include "ui/PackedColour.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxPopoverComboBox.h"
#include "ui/lists/SxScroller.h"

#include <algorithm>
#include <cmath>

namespace
{
// The three timer values are ids that timerCallback compares, not durations; the delays are given
// at startTimer (400 ms for the hold, 175 for the fade, 160 for the render). They must stay
// distinct. rowMoveMs, in contrast, is a real duration.
constexpr int holdTimer = 100;
constexpr int fadeInTimer = 150;
constexpr int renderTimer = 1000;
constexpr int rowMoveMs = 150;
// Names the entries of the sub-layer call-out. showSubLayerCallOut appends the registry index and
// controlChanged cuts the prefix off again, so entry 2 travels as the prefix followed by "2".
const juce::String entryPrefix = "gSubLayerEffectRegistry";

bool photographOpen()
{
    return LayerAppServices::get().getWorkingImage() != nullptr;
}

// A row without a layer counts as not locked, and so does a null row, which lets callers pass the
// result of a failed lookup.
bool isLocked(const LayerItem* row)
{
    return row != nullptr && row->layer != nullptr && row->layer->isLockedBackground();
}

// Selection is read from the layer, not from the row, so the answer survives a rebuild of the
// rows. Null rows and rows without a layer count as unselected.
bool isSelected(const LayerItem* row)
{
    return row != nullptr && row->layer != nullptr && row->layer->isSelected();
}

juce::Component* mainComponent(juce::Component& fallback)
{
    if (auto* main = SxMainComponentServices::get().getMainComponent())
        return main;
    return fallback.getTopLevelComponent();
}

// Deletes a popover list once its click has been handled.
void deleteLater(SxPopoverComboBox* box)
{
    // The safe pointer turns null if the list is deleted before the message arrives, and deleting
    // null does nothing, so a list that went away in the meantime is not deleted twice.
    juce::Component::SafePointer<SxPopoverComboBox> safe(box);
    juce::MessageManager::callAsync([safe] { delete safe.getComponent(); });
}
}

// A negative maxLayers means no limit: the checks against it begin with maxLayers >= 0. A limit of
// 0 is therefore a real limit that disables adding.
LayerController::LayerController() : maxLayers(LayerAppServices::get().getMaxLayers())
{
    // An opaque component must paint its whole area, which is why the fill colour has full alpha
    // (255).
    setOpaque(true);
    setWantsKeyboardFocus(true);
    setFillColour(packedFromChannels(65, 65, 65, 255));
}

LayerController::~LayerController()
{
    // Timers and animations stop before the components go, since their callbacks walk rows and
    // would meet deleted objects.
    stopTimer(holdTimer);
    stopTimer(fadeInTimer);
    stopTimer(renderTimer);
    animator.cancelAllAnimations(false);
    // The call-out is shown over the main component rather than inside this panel, so
    // deleteAllChildren would not reach it. Its deferred deletion captures the two pointers and
    // not this panel, so it can run after the panel is gone.
    closeSubLayerCallOut();
    delete popover;
    popover = nullptr;
    deleteAllChildren();
    // The array holds plain pointers, so clearing it deletes nothing.
    rows.clear();
}

//==============================================================================
// Building.

void LayerController::updateFromModel()
{
    // A null viewport marks a panel that has not been built; the widgets are made once and later
    // calls replace the rows alone.
    if (viewport == nullptr)
        buildPanel();
    rebuildRows();
}

void LayerController::buildPanel()
{
    if (viewport != nullptr)
        return;

    auto* titleBar = new SxColorComponent();
    // The component id is what the bounds expressions further down refer to as titleBar.bottom, so
    // the bar needs its id and its place in the panel before they are set.
    titleBar->setComponentID("titleBar");
    titleBar->setFillColour(packedFromChannels(65, 65, 65, 255));
    titleBar->setOpaque(true);
    sxAddAndMakeVisible(*this, titleBar);
    sxSetBounds(*titleBar, "0,0,parent.width,30");

    auto* title = new SxLabel({}, "LAYERS");
    title->setFont(juce::Font(15.0f));
    title->setJustificationType(juce::Justification::centredLeft);
    title->setColour(juce::Label::textColourId, juce::Colour(255, 255, 255));
    sxAddAndMakeVisible(*this, title);
    sxSetBounds(*title, "4, 1, 95, top + 30");

    // One line of the table per button. field points at the member that receives the button, so
    // the loop can fill four different members; name is the string controlChanged later compares,
    // so changing it there or here alone disconnects the button.
    struct ButtonEntry
    {
        SxImageButton** field;
        const char* name;
        const char* artwork;
        const char* bounds;
        const char* tooltip;
        bool keepProportions;
    };
    // The buttons sit 35 pixels apart, counted from the right edge: 150, 115, 80 and 45. In a
    // panel 300 wide the add-layer button spans 185 to 220. They run from -6 to 38, a little past
    // the 30 pixel title bar at both ends.
    const ButtonEntry buttons[] = {
        { &addSubLayerButton, "addSubLayerButton", "layersAddSubLayerButton", "parent.width - 150, -6, left + 35, top + 44",
          "Add an effect to the selected layer source", false },
        { &addLayerButton, "addLayerButton", "layersAddLayerButton", "parent.width - 115, -6, left + 35, top + 44",
          "Add a layer using one of the included layer styles", false },
        { &removeLayerButton, "removeLayerButton", "layersRemoveLayerButton", "parent.width - 80, -6, left + 35, top + 44",
          "Delete the selected layer", true },
        { &duplicateLayerButton, "duplicateLayerButton", "layersDuplicateLayerButton",
          "parent.width - 45, -6, left + 35, top + 44", "Duplicate the chosen layer or reset layers to default", true },
    };
    for (const auto& entry : buttons)
    {
        auto* button = new SxImageButton(entry.name);
        BuiltInArtwork::setButtonImages(*button, entry.artwork, entry.keepProportions);
        button->setTooltip(entry.tooltip);
        sxAddAndMakeVisible(*this, button);
        sxSetBounds(*button, entry.bounds);
        button->addListener(this);
        *entry.field = button;
    }

    auto* background = new SxColorComponent();
    background->setName("layerColorComponent");
    background->setComponentID("layerColorComponent");
    background->setFillColour(packedFromChannels(77, 77, 77, 255));
    background->setOpaque(true);
    sxAddAndMakeVisible(*this, background);
    sxSetBounds(*background, "1, titleBar.bottom, parent.width-1, parent.height-1");

    rowContainer = new SxComponent("layerContainer");
    rowContainer->setComponentID("layerContainer");
    // A provisional height; rebuildRows replaces it once the heights of the rows are known.
    rowContainer->setSize(getWidth(), 1000);

    viewport = new SxScroller("ImageListScroller");
    viewport->setComponentID("scrollerComponent");
    viewport->dragHorizontally = false;
    viewport->setScrollBarsShown(true, false);
    viewport->setScrollBarThickness(10);
    // The true hands the container to the viewport, which deletes it. The row container must not
    // be deleted separately.
    viewport->setViewedComponent(rowContainer, true);
    sxAddAndMakeVisible(*this, viewport);
    sxSetBounds(*viewport, "1, titleBar.bottom, parent.width-1, parent.height-1");
    // The true also delivers events of nested children. Without this line the mouse handlers below
    // would hear nothing from the rows.
    viewport->addMouseListener(this, true);
}

// Creates the row through its layer, since the kind of row depends on the layer, and places it in
// the container with its width tied to the parent. It does not enter the row into rows; the caller
// does that at the index it needs. totalHeight chooses between the height with sub-rows and that
// of the row alone.
LayerItem* LayerController::makeRow(Layer* layer, int number, int y, bool totalHeight)
{
    LayerItem* row = layer->createLayerItem();
    // The back pointer is set before buildRow, so the row can already reach the panel while it
    // builds its controls.
    row->panel = this;
    row->setName("Layer" + juce::String(number));
    const int h = totalHeight ? row->getTotalHeight() : row->getRowHeight();
    sxSetBounds(*row, "0, " + juce::String(y) + ", left + parent.width, top + " + juce::String(h));
    sxAddAndMakeVisible(*rowContainer, row);
    // Building comes after the row has its bounds and its parent, so controls laid out against the
    // row find a real size.
    row->buildRow();
    return row;
}

void LayerController::rebuildRows()
{
    // 1. Everything of the old rows goes.
    animator.cancelAllAnimations(false);
    // A pending hold, fade or render belongs to the old rows. A reorder whose render was still
    // waiting loses that render here.
    for (const int id : { holdTimer, fadeInTimer, renderTimer })
        stopTimer(id);
    // The shadow is a child of the row container and is deleted with the children below, so the
    // pointer is dropped and not deleted. The pressed pointers are cleared as well, which ends a
    // running gesture: the next drag event finds no pressed row.
    shadowHolder = nullptr;
    pressedRow = nullptr;
    pressedSubRow = nullptr;
    subRowParent = nullptr;
    if (rowContainer != nullptr)
        rowContainer->deleteAllChildren();
    rows.clear();

    // 2.-5.
    if (layerManager != nullptr && viewport != nullptr)
    {
        const auto stack = layerManager->getLayers();
        int y = 0;
        // Walks the stack from the top down to entry 1; entry 0 gets no row. With four entries, i
        // runs 3, 2, 1, the rows are numbered 2, 1, 0, and with heights of 40 they land at y = 0,
        // 41 and 82.
        for (int i = stack.size() - 1; i >= 1; --i)
        {
            auto* row = makeRow(stack.getUnchecked(i), i - 1, y, true);
            row->updateFromModel();
            rows.add(row);
            y += row->getTotalHeight() + 1;
        }
        // The loop collected the rows top first, while the rest of the class expects the bottom
        // row at index 0.
        std::reverse(rows.begin(), rows.end());

        // Rows that fit leave the container as tall as the viewport, so the empty space below them
        // still belongs to it. Three rows of 40 need 123 pixels, so a viewport of 300 takes this
        // branch.
        if (y < viewport->getHeight())
        {
            sxSetBounds(*rowContainer, "0, 0, left + parent.width, top + parent.height");
        }
        else
        {
            // The bounds expression has to go first; left in place it could reset the container to
            // the viewport's height and cut off the lower rows.
            sxSetPositioner(*rowContainer, nullptr);
            rowContainer->setSize(getWidth(), y);
        }

        // 6.
        bool anySelected = false, allSelectedLocked = true;
        for (auto* row : rows)
            if (isSelected(row))
            {
                anySelected = true;
                allSelectedLocked = allSelectedLocked && isLocked(row);
            }
        // The button is disabled just when something is selected and the whole selection is
        // locked. One unlocked row in the selection keeps it enabled, and so does an empty
        // selection.
        if (removeLayerButton != nullptr)
            removeLayerButton->setEnabled(! (anySelected && allSelectedLocked));
        if (rows.isEmpty())
            viewport->setViewPosition(0, 0);
        else
            scrollToSelectedRow();
    }

    // 7.
    updateSubLayerButton();
}

// Repeats the choice of rebuildRows between filling the viewport and taking the rows' height.
// Other methods call it directly whenever the number or height of rows has changed, not just on a
// change of the panel's size.
void LayerController::resized()
{
    if (viewport == nullptr || rowContainer == nullptr)
        return;
    int sum = 0;
    for (auto* row : rows)
        sum += row->getTotalHeight() + 1;
    if (sum >= viewport->getHeight())
    {
        sxSetPositioner(*rowContainer, nullptr);
        rowContainer->setSize(viewport->getWidth(), sum);
    }
    else
    {
        sxSetBounds(*rowContainer, "0, 0, left + parent.width, top + parent.height");
    }
}

// Sends a row to x = 0 and the given y at its present width. A layer row takes its total height,
// so opened sub-rows stay inside it; other components keep the height they have.
void LayerController::animateToSlot(juce::Component* row, int y, float alpha)
{
    auto* item = dynamic_cast<LayerItem*>(row);
    const int height = item != nullptr ? item->getTotalHeight() : row->getHeight();
    animator.animateComponent(row, { 0, y, row->getWidth(), height }, rowMoveMs, false, 0, alpha);
}

// Gives each row its slot from the top down, one pixel apart, and starts the glide there. The
// order of rows alone decides the result, so callers change rows first.
void LayerController::layoutRows()
{
    int y = 0;
    for (int i = rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows.getUnchecked(i);
        row->layoutSubLayerRows();
        // A bounds expression would compete with the animation. This also releases rows that
        // moveDraggedRows tied to the dragged row.
        sxSetPositioner(*row, nullptr);
        animateToSlot(row, y, row->getAlpha());
        y += row->getTotalHeight() + 1;
    }
    // 175 ms is a little longer than the 150 ms glide, so rows added with alpha 0 fade in after
    // the others have made room.
    startTimer(fadeInTimer, 175);
}

// Raises the rows from the top one down, so the bottom row ends in front and a row covers the one
// shown above it where the two overlap during a glide.
void LayerController::bringRowsToFront()
{
    for (int i = rows.size() - 1; i >= 0; --i)
        rows.getUnchecked(i)->toFront(false);
}

// Adds the layer to the manager and a row to the list, then selects the new row. Position -1
// places it above the first selected row; other values place it on top, whatever the number. On a
// null return neither the manager nor rows has been touched.
LayerItem* LayerController::addLayer(Layer* layer, int position)
{
    if (layer == nullptr || rowContainer == nullptr || layerManager == nullptr)
        return nullptr;

    // 1.
    const int n = rows.size();
    LayerItem* row = makeRow(layer, n - 1, 1, false);
    // The row starts invisible; the fade timer started by layoutRows shows it.
    row->setAlpha(0.0f);

    if (position == -1)
    {
        // 2. Directly above the selection.
        layerManager->addLayer(layer);
        if (rows.isEmpty())
        {
            rows.add(row);
        }
        else
        {
            int anchor = -1;
            // Searches from the bottom up, so with rows 1 and 3 selected the anchor is 1 and the
            // new row enters at index 2. A row with a selected sub-layer counts as selected here.
            for (int i = 0; i < rows.size(); ++i)
                if (isSelected(rows.getUnchecked(i)) || rows.getUnchecked(i)->hasSelectedSubLayer())
                {
                    anchor = i;
                    break;
                }
            if (anchor >= 0)
            {
                // The row starts at the anchor's present y, so it glides from there and not from
                // the top of the list.
                sxSetBounds(*row, juce::String::formatted("0, %d, left + parent.width, top + %d",
                                                          rows.getUnchecked(anchor)->getY(), row->getRowHeight()));
                rows.insert(anchor + 1, row);
            }
            else
            {
                rows.add(row);
            }
        }
    }
    else
    {
        // 3. On top.
        layerManager->appendLayer(layer);
        rows.add(row);
    }

    // 4.
    bringRowsToFront();
    layoutRows();
    // The container takes the new height first, so the new row can be scrolled to.
    resized();
    selectRow(row, false, false);
    resized();
    notifySelectionListeners(layer);
    // The limit is tested after the insertion: with a limit of 5, the fifth row turns the button
    // off.
    if (maxLayers >= 0 && addLayerButton != nullptr && rows.size() >= maxLayers)
        addLayerButton->setEnabled(false);
    LayerAppServices::get().layerStackChanged();
    return row;
}

//==============================================================================
// Finding and selecting rows.

LayerItem* LayerController::getSelectedRow()
{
    // Sub-rows are tested before their own row, and rows from the bottom up. With several selected
    // rows the result is therefore the lowest one.
    for (auto* row : rows)
    {
        for (auto* sub : row->subRows)
            if (isSelected(sub))
                return sub;
        if (isSelected(row))
            return row;
    }
    return nullptr;
}

// Looks through rows and their sub-rows, including those of collapsed rows. A null layer returns
// null at once, so it cannot match a row that has no layer.
LayerItem* LayerController::findRowForLayer(Layer* layer)
{
    if (layer == nullptr)
        return nullptr;
    for (auto* row : rows)
    {
        if (row->layer == layer)
            return row;
        for (auto* sub : row->subRows)
            if (sub->layer == layer)
                return sub;
    }
    return nullptr;
}

// The central place for selection changes: it updates the manager, the effect controls, the rows
// and the buttons in turn. extend toggles a top-level layer in a multiple selection; noScroll
// keeps the list where it is, which mouseDown uses so that a sub-row does not slide away under the
// pointer.
void LayerController::selectRow(LayerItem* row, bool extend, bool noScroll)
{
    if (layerManager == nullptr)
        return;

    // 1. Nothing selected.
    if (row == nullptr)
    {
        layerManager->selectLayer(nullptr, true);
        if (delegate != nullptr)
            delegate->showEffectControls(nullptr);
        for (auto* r : rows)
            r->updateFromModel();
        updateSubLayerButton();
        return;
    }

    Layer* layer = row->layer;
    auto* subRow = dynamic_cast<SubLayerItem*>(row);
    if (subRow != nullptr)
    {
        // 2. A sub-row of a collapsed row opens it first.
        if (auto* parent = subRow->parentRow; parent != nullptr && ! parent->layer->subLayersShown)
        {
            parent->layer->subLayersShown = true;
            parent->updateDisclosure();
            layoutRows();
            resized();
        }
    }
    else if (extend)
    {
        // 3. Adding to or taking from the selection (top-level layers only).
        Layer* current = layerManager->getSelectedLayer();
        // Extending works among top-level layers. If a sub-layer is selected at present, the
        // request falls through to the plain selection below and replaces it.
        if (current == nullptr || current->parent == nullptr)
        {
            if (layer->isSelected())
                layerManager->deselectLayers(layer, false);
            else
                layerManager->selectLayer(layer, false);
            // Read again after the toggle: exactly one remaining layer gets its controls shown,
            // which may be another layer than the clicked one, while zero or several show none.
            const auto selected = layerManager->getSelectedLayers();
            if (delegate != nullptr)
                delegate->showEffectControls(selected.size() == 1 ? (selected.getFirst() == layer ? layer : selected.getFirst())
                                                                   : nullptr);
            for (auto* r : rows)
                r->updateFromModel();
            notifySelectionListeners(layer);
            updateSubLayerButton();
            if (! noScroll)
                scrollToSelectedRow();
            return;
        }
    }

    // 4. The one selected layer.
    const auto selected = layerManager->getSelectedLayers();
    // Choosing the layer that is already the sole selection ends here, without a notification or a
    // scroll. Callers that need listeners to hear of it notify them themselves, as addLayer does.
    if (selected.size() == 1 && selected.getFirst() == layer)
        return;
    layerManager->selectLayer(layer, true);
    if (delegate != nullptr)
        delegate->showEffectControls(layer);
    for (auto* r : rows)
        r->updateFromModel();
    if (removeLayerButton != nullptr)
        removeLayerButton->setEnabled(! row->isLockedBackground);

    // 5.
    notifySelectionListeners(layer);
    updateSubLayerButton();
    if (! noScroll)
        scrollToSelectedRow();
}

// A null layer clears the selection, whereas a layer without a row is ignored, so a failed lookup
// is not mistaken for a request to clear.
void LayerController::selectLayer(Layer* layer, bool extend)
{
    LayerItem* row = findRowForLayer(layer);
    if (layer != nullptr && row == nullptr)
        return;
    selectRow(row, extend, false);
}

void LayerController::clearSelection()
{
    selectLayer(nullptr, false);
}

// Clears first and then adds the rows' layers one by one, so a sub-layer selected before does not
// stay in the selection. The listeners get the bottom row's layer, or null for an empty list.
void LayerController::selectAllLayers()
{
    if (layerManager == nullptr)
        return;
    layerManager->selectLayer(nullptr, true);
    for (auto* row : rows)
    {
        layerManager->selectLayer(row->layer, false);
        if (delegate != nullptr)
            delegate->showEffectControls(nullptr);
        row->updateFromModel();
    }
    notifySelectionListeners(rows.isEmpty() ? nullptr : rows.getFirst()->layer);
    updateSubLayerButton();
}

void LayerController::scrollToSelectedRow()
{
    if (viewport == nullptr || rowContainer == nullptr)
        return;
    LayerItem* row = getSelectedRow();
    if (row == nullptr)
        return;

    // Where the row is going, for a row that is still gliding into place.
    juce::Rectangle<int> bounds;
    // A sub-row is placed relative to its parent, and both may be moving. Its destination inside
    // the parent is therefore added to the parent's own destination: 30 inside a parent heading
    // for 82 gives 112.
    if (auto* sub = dynamic_cast<SubLayerItem*>(row); sub != nullptr && sub->parentRow != nullptr)
    {
        auto* parent = sub->parentRow;
        const auto inParent = parent->getLocalArea(sub->getParentComponent(), parent->animator.getComponentDestination(sub));
        bounds = inParent + animator.getComponentDestination(parent).getPosition();
    }
    else
    {
        bounds = animator.getComponentDestination(row);
    }

    // Scrolls by the least amount that shows the row. With a view 300 high at top 0, a row ending
    // at 341 sets the position to 41; a row starting above the view moves its upper edge to the
    // top; a row fully in view changes nothing.
    const int top = viewport->getViewPositionY();
    const int height = viewport->getViewHeight();
    if (bounds.getY() < top)
    {
        viewport->setViewPosition(0, bounds.getY());
    }
    else if (bounds.getBottom() > top + height)
    {
        int y = bounds.getBottom() - height;
        if (y < 1)
            y = 0;
        viewport->setViewPosition(0, y);
    }
}

//==============================================================================
// Listeners.

void LayerController::addSelectionListener(LayerSelectionListener* listener)
{
    // Removing first keeps a listener from being entered twice and moves one that registers again
    // to the end.
    selectionListeners.removeFirstMatchingValue(listener);
    selectionListeners.add(listener);
}

void LayerController::removeSelectionListener(LayerSelectionListener* listener)
{
    selectionListeners.removeFirstMatchingValue(listener);
}

void LayerController::notifySelectionListeners(Layer* layer)
{
    // Iterates over a copy, so listeners may register or unregister during the callback without
    // upsetting the loop.
    for (auto* listener : juce::Array<LayerSelectionListener*>(selectionListeners))
        listener->layerSelectionChanged(layer);
}

//==============================================================================
// Timers.

void LayerController::timerCallback(int timerId)
{
    // Stopping first makes each timer a one-shot; a handler can start it again without losing it.
    stopTimer(timerId);
    if (timerId == holdTimer)
    {
        // The pointer has rested long enough, so the next drag event may reorder instead of
        // scroll.
        dragArmed = true;
        return;
    }
    if (timerId == fadeInTimer)
    {
        for (auto* row : rows)
            animator.fadeIn(row, 150);
        return;
    }
    if (timerId != renderTimer || layerManager == nullptr)
        return;
    // The lowest row index touched by the reorder. Row 2 is stack entry 3, so the manager is told
    // that entry 3 changed; index 0 has the whole stack marked for rendering instead. An index
    // beyond the stack requests no change.
    const int i = lowestChangedIndex;
    if (i != 0)
    {
        const auto stack = layerManager->getLayers();
        if (juce::isPositiveAndBelow(i + 1, stack.size()))
            layerManager->layerChanged(stack.getUnchecked(i + 1), true);
    }
    else
    {
        layerManager->markAllNeedsRender();
        layerManager->requestRender(nullptr);
    }
    LayerAppServices::get().layerStackChanged();
}

//==============================================================================
// Commands.

void LayerController::buttonClicked(juce::Button* button)
{
    controlChanged(button);
}

void LayerController::controlChanged(juce::Component* control)
{
    if (control == nullptr)
        return;
    // The sub-layer call-out closed by itself.
    if (subLayerCallOut != nullptr && control == subLayerCallOut)
    {
        closeSubLayerCallOut();
        return;
    }
    if (! photographOpen())
        return;
    const juce::String name = control->getName();
    // The digits after the prefix are the registry index; the other controls are told apart by
    // their full names.
    if (name.startsWith(entryPrefix))
        pickSubLayerEffect(name.substring(entryPrefix.length()).getIntValue());
    else if (name == "addLayerButton")
        showAddLayerList();
    else if (name == "addSubLayerButton")
        showSubLayerCallOut();
    else if (name == "removeLayerButton")
        deleteSelection();
    else if (name == "duplicateLayerButton")
        showLayerMenu();
}

void LayerController::updateAddLayerButton()
{
    if (maxLayers >= 0 && addLayerButton != nullptr && duplicateLayerButton != nullptr && removeLayerButton != nullptr)
        addLayerButton->setEnabled(rows.size() < maxLayers);
}

void LayerController::showAddLayerList()
{
    // At most one list is open. A previous one is deleted here, and deleting null is harmless.
    delete popover;
    popover = new SxPopoverComboBox("addLayerButtonComboBox", 125, 500, true);
    popover->callback = this;
    if (delegate != nullptr)
        delegate->buildEffectMenu(popover);
    popover->showPopover(addLayerButton);
}

// Handles the picks of both lists, told apart by the list's name. The list is released for
// deletion in either case, but not deleted at once, because the call comes from inside it.
void LayerController::popoverItemChosen(SxPopoverComboBox* box, int index)
{
    if (box == nullptr)
        return;
    // The member is cleared before the deferred deletion, so that a new list or the destructor
    // does not delete the same object again.
    if (box == popover)
        popover = nullptr;
    const juce::String boxName = box->getName();
    const juce::String text = box->getItemText(index);
    const int entries = box->getNumItems();
    deleteLater(box);

    if (boxName == "addLayerButtonComboBox")
    {
        if (delegate != nullptr)
            delegate->showAddLayerMenu(text);
        return;
    }
    if (boxName != "duplicateLayerPopoverBox" || index < 0)
        return;

    // 1. A style item of the delegate.
    if (delegate != nullptr && index < entries)
    {
        // Style items are recognised by their text, before the fixed positions are tried. If the
        // menu has no defaults item, the first style sits at index 3; the match here keeps it from
        // running case 3. The delegate gets the style's own index, 0 in that example.
        const int k = delegate->getLayerStyleItems().indexOf(text);
        if (k >= 0)
        {
            delegate->layerStyleItemChosen(k);
            return;
        }
    }
    // 2.
    switch (index)
    {
        case 0: duplicateSelection(); break;
        case 1: askToResetLayers(); break;
        case 2:
            if (delegate != nullptr)
                delegate->showSaveLayersPresetDialog();
            break;
        case 3: PresetAppServices::get().saveCurrentSettingsAsDefaults(); break;
        default: break;
    }
}

// Disposes of the list without choosing anything, with the same order as above: forget the member
// first, delete later.
void LayerController::popoverControlChanged(SxPopoverComboBox* box, juce::Component*)
{
    if (box == nullptr)
        return;
    if (box == popover)
        popover = nullptr;
    deleteLater(box);
}

//==============================================================================
// Sub-layer effects.

LayerItem* LayerController::getSubLayerTarget()
{
    int count = 0;
    LayerItem* holder = nullptr;
    for (auto* row : rows)
    {
        if (isSelected(row))
        {
            ++count;
            holder = row;
        }
        for (auto* sub : row->subRows)
            if (isSelected(sub))
            {
                ++count;
                holder = row;
            }
    }
    if (count != 1 || holder == nullptr)
        return nullptr;
    Layer* layer = holder->layer;
    // The layer must support sub-layers and accept them on at least one side.
    return layer->supportsSubLayers() && (layer->acceptsSubLayersBelow() || layer->acceptsSubLayersAbove()) ? holder
                                                                                                         : nullptr;
}

void LayerController::updateSubLayerButton()
{
    if (addSubLayerButton == nullptr)
        return;
    // An empty registry hides the button; otherwise it stays visible and is enabled when there is
    // a target.
    addSubLayerButton->setVisible(! gSubLayerEffectRegistry.isEmpty());
    addSubLayerButton->setEnabled(getSubLayerTarget() != nullptr);
}

void LayerController::showSubLayerCallOut()
{
    auto* target = getSubLayerTarget();
    if (gSubLayerEffectRegistry.isEmpty() || rows.isEmpty() || target == nullptr || addSubLayerButton == nullptr)
        return;
    closeSubLayerCallOut();

    // 1.-2. One entry per effect, 37 pixels apart, all inside the content.
    const int entries = gSubLayerEffectRegistry.size();
    auto* content = new SxComponent(juce::String());
    // Entries are 37 pixels apart: three give a content 111 high, while a single one is raised to
    // the minimum of 50.
    content->setSize(230, juce::jmax(37 * entries, 50));
    const auto entryImage = BuiltInArtwork::getImage("subLayerEffectEntry");
    const auto separatorImage = BuiltInArtwork::getImage("subLayerEffectSeparator");
    const juce::Colour none = juce::Colours::transparentBlack;
    int y = 0;
    for (int i = 0; i < entries; ++i)
    {
        Layer* effect = gSubLayerEffectRegistry.getUnchecked(i);
        auto* entry = new SxImageButton(entryPrefix + juce::String(i));
        // The image has opacity 0 at rest, 0.9 under the pointer and 1.0 while pressed, so an
        // entry is highlighted just when it is in use.
        entry->setImages(false, true, false, entryImage, 0.0f, none, entryImage, 0.9f, none, entryImage, 1.0f, none);
        entry->setBounds(0, y, content->getWidth(), 32);
        entry->addListener(this);
        // Effects the target cannot take remain listed but disabled, so the positions still match
        // the registry indexes in the names.
        entry->setEnabled(Layer::canAcceptSubLayer(target->layer, effect));
        content->addAndMakeVisible(entry);

        auto* label = new juce::Label(entryPrefix + "Label" + juce::String(i), effect->getStyleName());
        label->setFont(juce::Font(14.0f));
        label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
        label->setJustificationType(juce::Justification::centred);
        // The label covers the whole button; without this it would swallow the clicks meant for
        // it.
        label->setInterceptsMouseClicks(false, false);
        entry->addAndMakeVisible(label);
        label->setBounds(entry->getLocalBounds());

        auto* separator = new SxImageComponent();
        separator->setImage(separatorImage, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks(false, false);
        content->addAndMakeVisible(separator);
        separator->setBounds(3, y + 37, content->getWidth(), 1);
        y += 37;
    }

    // 3.
    auto* main = mainComponent(*this);
    subLayerCallOutContent = content;
    // The arrow's target area is converted to the main component's coordinates because the box is
    // shown in that component.
    subLayerCallOut = new SxCallOutBox(*content, main->getLocalArea(addSubLayerButton, addSubLayerButton->getLocalBounds()),
                                       main, false);
    subLayerCallOut->callback = this;
    SxMainComponentServices::get().presentModalOverlay(subLayerCallOut, false);
    resized();
}

// Can be called repeatedly: with nothing open both pointers are null and nothing happens.
// Otherwise the box is hidden at once and deleted by a later message.
void LayerController::closeSubLayerCallOut()
{
    auto* box = subLayerCallOut;
    auto* content = subLayerCallOutContent;
    // The members are emptied before the box is dismissed, so a nested call finds nothing left to
    // close.
    subLayerCallOut = nullptr;
    subLayerCallOutContent = nullptr;
    if (box == nullptr)
    {
        delete content;
        return;
    }
    // Cut before dismissing, so the box does not report its closing back to controlChanged.
    box->callback = nullptr;
    SxMainComponentServices::get().dismissModalOverlay(box);
    box->setVisible(false);
    // The pick that closes it comes from a button inside it.
    juce::MessageManager::callAsync([box, content] {
        delete box;
        // The entries were created with new and handed to the content as plain children, so they
        // are deleted explicitly before it.
        if (content != nullptr)
            content->deleteAllChildren();
        delete content;
    });
}

// The index comes from a control's name and is checked against the registry. The registry's own
// object is a template: a new instance goes into the layer, and one that is not a sub-layer is
// deleted.
void LayerController::pickSubLayerEffect(int index)
{
    auto* target = getSubLayerTarget();
    closeSubLayerCallOut();
    if (target == nullptr || ! juce::isPositiveAndBelow(index, gSubLayerEffectRegistry.size()))
        return;
    Layer* copy = gSubLayerEffectRegistry.getUnchecked(index)->newInstance();
    if (dynamic_cast<SubLayer*>(copy) == nullptr)
    {
        delete copy;
        return;
    }
    addSubLayerCopy(target, copy, -1);
}

// Takes over the copy. If the target refuses it, the copy is deleted here; otherwise it is
// selected first, then announced as changed so it gets rendered. Callers must not use the pointer
// after a refusal.
void LayerController::addSubLayerCopy(LayerItem* target, Layer* copy, int position)
{
    auto* row = target->addSubLayerRow(copy, position);
    if (row == nullptr)
    {
        delete copy;
        return;
    }
    selectRow(row, false, false);
    copy->parametersChanged(nullptr);
    resized();
    LayerAppServices::get().layerStackChanged();
}

//==============================================================================
// The layer menu: duplicate, reset, presets and defaults.

void LayerController::showLayerMenu()
{
    delete popover;
    popover = new SxPopoverComboBox("duplicateLayerPopoverBox", 150, 150, false);
    popover->callback = this;
    const juce::Colour text(250, 250, 250);

    auto* selectedRow = getSelectedRow();
    const bool subRowSelected = dynamic_cast<SubLayerItem*>(selectedRow) != nullptr;
    bool unlockedSelected = false;
    for (auto* row : rows)
        if (isSelected(row) && ! isLocked(row))
            unlockedSelected = true;
    const bool atLimit = maxLayers >= 0 && rows.size() >= maxLayers;
    // For a sub-row, duplicating depends on a valid target and the layer limit does not count,
    // since no top-level row is added. For rows, an unlocked selected row and room below the limit
    // are needed; saving a preset needs just the first of these.
    const bool duplicateOff = subRowSelected ? getSubLayerTarget() == nullptr : ! unlockedSelected || atLimit;
    const bool presetOff = subRowSelected ? getSubLayerTarget() == nullptr : ! unlockedSelected;

    // popoverItemChosen works with these positions: 0 duplicates, 1 resets, 2 saves the preset and
    // 3 saves defaults. New fixed items have to be added in both places.
    popover->addItem("Duplicate Layer", 14.0f, text);
    popover->addItem("Reset Layers", 14.0f, text);
    popover->addItem("Save Layer Preset", 14.0f, text);
    if (PresetAppServices::get().hasDefaultSettingsMenuItems())
        popover->addItem("Save Layers as Defaults", 14.0f, text);
    popover->setItemEnabled("Duplicate Layer", ! duplicateOff);
    popover->setItemEnabled("Save Layer Preset", ! presetOff);
    if (delegate != nullptr)
    {
        const auto styles = delegate->getLayerStyleItems();
        for (int i = 0; i < styles.size(); ++i)
        {
            popover->addItem(styles[i], 14.0f, text);
            if (! delegate->isLayerStyleItemEnabled(i))
                popover->setItemEnabled(styles[i], false);
            // The list may grow by 35 pixels for each style item: two styles raise the limit of
            // 150 to 220, assuming the constructor's last size is that limit.
            popover->maxListHeight += 35;
        }
    }
    popover->showPopover(duplicateLayerButton);
}

void LayerController::askToResetLayers()
{
    // The dialog answers later, when the panel may already be deleted; the safe pointer is null
    // then and the answer is ignored.
    juce::Component::SafePointer<LayerController> self(this);
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::NoIcon)
                             .withTitle("Reset Layers?")
                             .withMessage("This will clear your layers and set them to the defaults")
                             .withButton("OK")
                             .withButton("Cancel")
                             .withAssociatedComponent(this);
    juce::AlertWindow::showAsync(options, [self](int result) {
        // The first button of the box reports 1, so Cancel and closing the box leave the layers as
        // they are.
        if (self != nullptr && result == 1)
            PresetAppServices::get().setUpDocumentForNewImage(true);
    });
}

// Takes one of three ways: a selected sub-layer, a single layer, or several layers. The sub-layer
// case comes first because getSelectedRow prefers sub-rows, and it returns early, since
// addSubLayerCopy does the layout and the notification itself.
void LayerController::duplicateSelection()
{
    if (layerManager == nullptr || rowContainer == nullptr)
        return;
    auto* selectedRow = getSelectedRow();

    // A sub-layer: its copy goes in where it stands.
    if (auto* subRow = dynamic_cast<SubLayerItem*>(selectedRow))
    {
        LayerItem* parent = subRow->parentRow;
        Layer* source = subRow->layer;
        if (parent == nullptr || ! Layer::canAcceptSubLayer(parent->layer, source))
            return;
        Layer* copy = source->newInstance();
        if (copy == nullptr)
            return;
        if (dynamic_cast<SubLayer*>(copy) == nullptr)
        {
            delete copy;
            return;
        }
        copy->copyFrom(source);
        // Renamed after copyFrom, so that copying cannot overwrite the new name.
        copy->layerName = source->getLayerName() + " copy";
        addSubLayerCopy(parent, copy, parent->subRows.indexOf(subRow));
        return;
    }

    const auto selectedLayers = layerManager->getSelectedLayers();
    if (selectedLayers.size() <= 1)
    {
        // One layer: its copy goes directly above it.
        if (selectedRow == nullptr || isLocked(selectedRow) || (maxLayers >= 0 && rows.size() >= maxLayers))
            return;
        int p = -1;
        for (int i = 0; i < rows.size() && p < 0; ++i)
            if (isSelected(rows.getUnchecked(i)))
                p = i;
        if (p < 0)
            return;
        Layer* source = rows.getUnchecked(p)->layer;
        Layer* copy = source->newInstance();
        if (copy == nullptr)
            return;
        copy->copyFrom(source);
        copy->layerName = copy->getLayerName() + " copy";
        setOwnerComponentRecursive(copy, source->ownerCallback);
        // p + 1 is the source's index in the stack, where rows[p] is entry p + 1. A source at row
        // 2 is entry 3, and its copy's row goes to index 3 of rows.
        layerManager->insertLayerAfter(copy, p + 1);
        auto* row = makeRow(copy, rows.size() - 1, 1, false);
        row->setAlpha(0.0f);
        rows.insert(p + 1, row);
        bringRowsToFront();
        // Layout and container height come before the selection, because selecting scrolls to the
        // row and needs its final place.
        layoutRows();
        resized();
        selectRow(row, false, false);
        resized();
        copy->parametersChanged(nullptr);
    }
    else
    {
        // Several layers: their copies go on top in their order, up to the
        // layer limit.
        juce::Array<LayerItem*> sources;
        // Collected first because addLayer inserts into rows while the copies are made. The order
        // is bottom to top, and locked rows are left out.
        for (auto* row : rows)
            if (isSelected(row) && ! isLocked(row))
                sources.add(row);
        // With the sources deselected, the first copy finds no anchor among them. addLayer then
        // selects it, so the next copy lands directly above it: rows A, B, C with A and B selected
        // become A, B, C, A copy, B copy.
        for (auto* row : sources)
            layerManager->deselectLayers(row->layer, false);
        for (auto* row : sources)
        {
            // Tested before each copy since addLayer makes rows longer: with a limit of 8 and six
            // rows, three selected layers yield two copies.
            if (maxLayers >= 0 && rows.size() >= maxLayers)
                break;
            Layer* copy = row->layer->newInstance();
            if (copy == nullptr)
                continue;
            copy->copyFrom(row->layer);
            copy->layerName = copy->getLayerName() + " copy";
            setOwnerComponentRecursive(copy, row->layer->ownerCallback);
            addLayer(copy, -1);
        }
        // The first source is the lowest one.
        if (! sources.isEmpty())
            layerManager->layersAboveChanged(sources.getFirst()->layer, true);
        layoutRows();
        resized();
    }

    if (maxLayers >= 0 && addLayerButton != nullptr && rows.size() >= maxLayers)
        addLayerButton->setEnabled(false);
    LayerAppServices::get().layerStackChanged();
    if (auto* document = SxMainComponentServices::get().getDocumentView())
        if (document->isShowing())
            document->grabKeyboardFocus();
}

//==============================================================================
// Deleting.

void LayerController::deleteSelection()
{
    if (layerManager == nullptr)
        return;

    // 1. One selected sub-layer per click.
    for (auto* row : rows)
        for (auto* sub : row->subRows)
            if (isSelected(sub))
            {
                // removeRow rebuilds rows and deletes their objects, so the loops must not
                // continue; the return below sees to that.
                removeRow(sub);
                resized();
                LayerAppServices::get().layerStackChanged();
                return;
            }

    // 2.
    juce::Array<LayerItem*> doomed;
    for (auto* row : rows)
        if (isSelected(row) && ! isLocked(row))
            doomed.add(row);
    // Several rows are deleted together instead of through removeRow, which rebuilds the list each
    // time and would leave the remaining pointers in doomed dangling.
    if (doomed.size() >= 2)
    {
        for (auto* row : doomed)
        {
            Layer* layer = row->layer;
            // The controls are released while the layer still exists, and the row's animation is
            // cancelled before the row is deleted, so neither refers to a dead object.
            layer->releaseControls();
            layerManager->deleteLayer(layer);
            animator.cancelAnimation(row, false);
            rows.removeFirstMatchingValue(row);
            delete row;
        }
        // The top remaining row becomes the selection, and the rebuild that follows takes it over
        // from the layers.
        selectRow(rows.isEmpty() ? nullptr : rows.getLast(), false, false);
        layerManager->requestRender(nullptr);
        updateFromModel();
        notifySelectionListeners(nullptr);
    }
    else if (doomed.size() == 1)
    {
        removeRow(doomed.getFirst());
    }

    // 3.
    resized();
    if (maxLayers >= 0 && addLayerButton != nullptr && rows.size() < maxLayers)
        addLayerButton->setEnabled(true);
    LayerAppServices::get().layerStackChanged();
}

// An index outside rows is ignored.
void LayerController::removeRowAt(int index)
{
    if (juce::isPositiveAndBelow(index, rows.size()))
        removeRow(rows.getUnchecked(index));
}

void LayerController::removeLayer(Layer* layer)
{
    removeRow(findRowForLayer(layer));
}

// Removes a row or sub-row with its layer, selects a neighbour and rebuilds the list. After a
// removal, no row pointer the caller still holds is valid when there is a viewport. A null row is
// accepted, so removeLayer can pass a failed lookup.
void LayerController::removeRow(LayerItem* row)
{
    if (row == nullptr || layerManager == nullptr)
        return;

    if (auto* subRow = dynamic_cast<SubLayerItem*>(row))
    {
        LayerItem* parent = subRow->parentRow;
        const int index = parent != nullptr ? parent->subRows.indexOf(subRow) : -1;
        if (index < 0)
            return;
        Layer* subLayer = subRow->layer;
        subLayer->releaseControls();
        // The effect controls are closed before the sub-layer is deleted, so they no longer show
        // it.
        if (delegate != nullptr)
            delegate->showEffectControls(nullptr);
        subLayer->setSelected(false);
        // The sub-layer leaves its parent and the sub-row leaves its list before either is
        // deleted; the parent would otherwise keep pointers to freed objects.
        parent->layer->removeSubLayer(subLayer);
        parent->subRows.remove(index);
        parent->animator.cancelAnimation(subRow, false);
        delete subRow;
        delete subLayer;
        LayerItem* next = parent;
        if (! parent->subRows.isEmpty())
            next = parent->subRows.getUnchecked(juce::jmin(index, parent->subRows.size() - 1));
        // The sub-row that moved into the gap is selected, or the last one if the gap was at the
        // end: of three, removing index 0 selects the new 0 and removing index 2 selects 1.
        // Without sub-rows the parent is selected.
        selectRow(next, false, false);
        layerManager->layerChanged(parent->layer, true);
    }
    else
    {
        const int index = rows.indexOf(row);
        if (index < 0)
            return;
        Layer* layer = row->layer;
        layer->releaseControls();
        layerManager->deleteLayer(layer);
        animator.cancelAnimation(row, false);
        rows.remove(index);
        delete row;
        if (rows.isEmpty())
            selectRow(nullptr, false, false);
        else
            selectRow(rows.getUnchecked(index > 0 ? index - 1 : 0), false, false);
        layerManager->requestRender(nullptr);
    }

    updateFromModel();
    notifySelectionListeners(nullptr);
}

//==============================================================================
// Mouse handling and drag reordering. The panel hears the events of its
// viewport and of everything inside it, after the rows' own handlers.

namespace
{
// Row container coordinates of the hot zone that arms a drag at once.
bool inHotZone(juce::Point<int> p)
{
    // Both ends count, so the zone is 76 pixels wide and 9 high. It is fixed to the container, not
    // to the visible area, and scrolls away with the rows.
    return p.x >= 88 && p.x <= 163 && p.y >= 2 && p.y <= 10;
}
}

// Passes an event of a row on to the viewport so that dragging a row can scroll the list. Phase 0
// is the press, 1 the drag and other values the release.
void LayerController::handToViewport(const juce::MouseEvent& e, int phase)
{
    // The viewport's own events reach it directly.
    if (viewport == nullptr || e.eventComponent == viewport)
        return;
    if (phase == 0)
        viewport->mouseDown(e);
    else if (phase == 1)
        viewport->mouseDrag(e);
    else
        viewport->mouseUp(e);
}

// Deleting a component also takes it out of its parent, so the row container needs no separate
// call.
void LayerController::deleteShadowHolder()
{
    delete shadowHolder;
    shadowHolder = nullptr;
}

void LayerController::mouseDown(const juce::MouseEvent& e)
{
    // 1.
    pressedRow = nullptr;
    pressedSubRow = nullptr;
    subRowParent = nullptr;
    stopTimer(holdTimer);
    dragArmed = false;
    reorderActive = false;
    if (viewport == nullptr || ! photographOpen())
        return;

    // 2. Presses on controls are theirs; a press on a sub-row drags inside its group.
    for (auto* c = e.eventComponent; c != nullptr && c != viewport; c = c->getParentComponent())
    {
        if (dynamic_cast<juce::Button*>(c) != nullptr || dynamic_cast<juce::Slider*>(c) != nullptr
            || dynamic_cast<juce::ComboBox*>(c) != nullptr)
            return;
        if (auto* sub = dynamic_cast<SubLayerItem*>(c))
        {
            if (sub->parentRow == nullptr)
                return;
            pressedSubRow = sub;
            subRowParent = sub->parentRow;
            // Kept so that mouseUp can tell whether the sub-row ended in another place.
            subRowStartIndex = subRowParent->subRows.indexOf(sub);
            sub->dragging = false;
            selectRow(sub, false, true);
            auto* container = sub->getParentComponent();
            // The distance from the sub-row's top to the pointer. Pressed at 35 in a row that
            // starts at 27, the offset is 8, and dragSubRow subtracts it so the row does not jump
            // to the pointer.
            subRowGrabOffset = (container != nullptr ? e.getEventRelativeTo(container).y : 0) - sub->getY();
            return;
        }
    }

    // 3.
    deleteShadowHolder();
    if (! photographOpen())
        return;
    // Stands for no change: mouseUp starts the render for values up to 999. Moves bring it down to
    // a row index.
    lowestChangedIndex = 1000;

    // 4. The pressed row.
    auto* c = e.eventComponent;
    auto* p = c != nullptr ? c->getParentComponent() : nullptr;
    LayerItem* row = nullptr;
    if (auto* centre = dynamic_cast<LayerCenterItem*>(p))
        row = centre->row;
    else if (auto* centreItself = dynamic_cast<LayerCenterItem*>(c))
        row = centreItself->row;
    else if (auto* parentRow = dynamic_cast<LayerItem*>(p))
        row = parentRow;
    else
        row = dynamic_cast<LayerItem*>(c);
    if (row == nullptr || ! rows.contains(row) || isLocked(row))
        return;

    // 5.
    pressedRow = row;
    row->dragging = false;
    dragArmed = false;
    lastDragY = rowContainer != nullptr ? e.getEventRelativeTo(rowContainer).y : 0;
    // Resting for 400 ms arms the reorder; until then a drag scrolls, unless it passes the hot
    // zone.
    startTimer(holdTimer, 400);
    handToViewport(e, 0);
}

void LayerController::mouseDrag(const juce::MouseEvent& e)
{
    if (pressedSubRow != nullptr)
        dragSubRow(e);
    else
        dragLayerRow(e);
}

void LayerController::dragLayerRow(const juce::MouseEvent& e)
{
    // 1.-3.
    if (! photographOpen() || rowContainer == nullptr)
        return;
    const auto ec = e.getEventRelativeTo(rowContainer);
    bool hot = false;
    // Passing through the hot zone arms the drag at once and also lifts the 8 pixel threshold for
    // this event. Once armed, the zone is not tested again.
    if (! reorderActive && ! dragArmed)
        hot = dragArmed = inHotZone(ec.getPosition());
    if (pressedRow == nullptr || ! (e.getDistanceFromDragStart() > 8 || hot || reorderActive))
        return;

    // 4. Movement postpones the arming.
    stopTimer(holdTimer);
    startTimer(holdTimer, 400);

    // 5. Not armed: the list scrolls.
    if (! dragArmed)
    {
        pressedRow->dragging = true;
        handToViewport(e, 1);
        return;
    }

    // 6. The moving rows, top down.
    juce::Array<LayerItem*> moving;
    // A pressed row that is not selected ends the walk, so selected rows below it do not join. If
    // the pressed row is itself selected, the walk goes through the whole list.
    for (int i = rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows.getUnchecked(i);
        if (isSelected(row))
        {
            moving.add(row);
            row->dragging = true;
        }
        else if (row == pressedRow)
        {
            moving.add(row);
            row->dragging = true;
            break;
        }
    }
    if (moving.isEmpty())
        return;

    // 7. The shadow under the dragged row.
    if (shadowHolder == nullptr)
    {
        shadowHolder = new SxComponent(juce::String());
        // The holder is 15 pixels taller than the row and lies at the same place, so for a row of
        // 40 the shadow shows in the strip from 40 to 55.
        shadowHolder->setSize(pressedRow->getWidth(), pressedRow->getHeight() + 15);
        shadowHolder->setInterceptsMouseClicks(false, false);
        rowContainer->addAndMakeVisible(shadowHolder);
        auto* shadow = new SxImageComponent();
        shadow->setComponentID("topBarShadow");
        shadow->setImage(BuiltInArtwork::getImage("layerDragShadow"), juce::RectanglePlacement::stretchToFit);
        shadow->setInterceptsMouseClicks(false, false);
        shadowHolder->addAndMakeVisible(shadow);
        sxSetBounds(*shadow, "0, parent.height - 15, left + parent.width, top + 15");
    }

    // 8.-10.
    reorderActive = true;
    // lastDragY still holds the press position at the first armed step, so that step makes up for
    // the movement before it: pressed at 40 and now at 52, the row moves by 12.
    const int dy = ec.y - lastDragY;
    int target = 0, current = 0;
    const auto moveDragged = [this, dy] {
        // A bounds expression or a running glide would pull the row away from the pointer.
        sxSetPositioner(*pressedRow, nullptr);
        animator.cancelAnimation(pressedRow, false);
        pressedRow->setTopLeftPosition(pressedRow->getX(), pressedRow->getY() + dy);
        // The shadow is raised before the row, so the row lies over it and both lie over the other
        // rows.
        shadowHolder->toFront(false);
        pressedRow->toFront(false);
        shadowHolder->setTopLeftPosition(pressedRow->getPosition());
    };
    if (moving.size() == 1)
    {
        target = getDropIndex(pressedRow);
        moveDragged();
        current = rows.indexOf(pressedRow);
    }
    else
    {
        for (auto* row : moving)
            row->toFront(false);
        moveDragged();
        // For a group, the lowest moving row is compared with its slot, after the dragged row has
        // been moved.
        current = rows.indexOf(moving.getLast());
        target = getDropIndex(moving.getLast());
    }

    // 11.-12.
    if (target != current)
        lowestChangedIndex = juce::jmin(lowestChangedIndex, current, target);
    lastDragY = ec.y;
    moveDraggedRows(target, moving, pressedRow);

    // 13. Near the list's edges it scrolls, and keeps scrolling while the pointer rests.
    if (viewport != nullptr)
    {
        const auto inViewport = e.getEventRelativeTo(viewport).getPosition();
        // Scrolling sets in within 15 pixels of an edge at up to 30 pixels a step, and the drag
        // event is repeated every 50 ms.
        if (viewport->autoScroll(inViewport.x, inViewport.y, 15, 30))
            juce::Component::beginDragAutoRepeat(50);
    }
}

void LayerController::dragSubRow(const juce::MouseEvent& e)
{
    auto* sub = pressedSubRow;
    auto* parent = subRowParent;
    // 1.
    if (parent == nullptr || sub->parentRow != parent || ! parent->subRows.contains(sub))
        return;
    // Four pixels of movement start the drag; after that, small distances count as well, so the
    // row can be brought back to its start.
    if (! sub->dragging && e.getDistanceFromDragStart() < 4)
        return;
    const int n = parent->getSubLayerRowCount();
    if (n < 2)
        return;

    // 2.
    sub->dragging = true;
    parent->animator.cancelAnimation(sub, false);

    // 3. The slots of its own group.
    const int position = sub->layer->getSubLayerPosition();
    // Sub-rows with the same position form one group, and a drag stays within it. first and last
    // are the group's lowest and highest index.
    int first = -1, last = -1;
    for (int i = 0; i < parent->subRows.size(); ++i)
        if (parent->subRows.getUnchecked(i)->layer->getSubLayerPosition() == position)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    const int k = first;
    const int t = parent->subRows.size() - 1 - last;
    auto* container = sub->getParentComponent();
    const int pointerY = container != nullptr ? e.getEventRelativeTo(container).y : sub->getY();
    // Slots are 26 pixels high, the highest index at the top. With five sub-rows and a group at
    // indexes 1 to 3, t and k are both 1 and y stays between 27 and 79, the slots of index 3 and
    // index 1.
    const int y = juce::jlimit(26 * t + 1, 26 * (n - k - 1) + 1, pointerY - subRowGrabOffset);

    // 4.
    sxSetPositioner(*sub, nullptr);
    sub->setTopLeftPosition(0, y);
    sub->toFront(false);
    // Adding 12 makes the switch happen half a slot on: y = 13 still gives slot 0, y = 14 gives
    // slot 1. With five sub-rows, y = 60 gives 72 / 26 = 2 and so index 2.
    const int target = (n - 1) - juce::jmin(n - 1, (y + 12) / 26);
    parent->moveSubLayerRow(target, sub);
}

// Ends either gesture. A sub-row drag settles inside its parent; a row drag writes the order of
// rows to the manager and leaves the rendering to a timer.
void LayerController::mouseUp(const juce::MouseEvent& e)
{
    if (pressedSubRow != nullptr)
    {
        auto* sub = pressedSubRow;
        auto* parent = subRowParent;
        pressedSubRow = nullptr;
        subRowParent = nullptr;
        stopTimer(holdTimer);
        if (parent != nullptr && parent->subRows.contains(sub))
        {
            const bool dragged = sub->dragging;
            sub->dragging = false;
            parent->layoutSubLayerRows();
            // A sub-row brought back to its starting index changes nothing, so no render is
            // caused.
            if (dragged && parent->subRows.indexOf(sub) != subRowStartIndex)
            {
                sub->layer->parametersChanged(nullptr);
                LayerAppServices::get().layerStackChanged();
            }
        }
    }
    else
    {
        // Removed before the early return, so the shadow does not stay behind if the photograph
        // was closed during the drag.
        deleteShadowHolder();
        if (viewport == nullptr || ! photographOpen())
            return;
        for (auto* row : rows)
            row->dragging = false;
        handToViewport(e, 2);
        // A plain click or a scroll leaves reorderActive false and the stack untouched.
        if (reorderActive && pressedRow != nullptr && layerManager != nullptr)
        {
            // 1. The stack takes the rows' order.
            layerManager->clearLayers(false, false);
            // rows is bottom first, the order in which the stack is filled.
            for (auto* row : rows)
                layerManager->appendLayer(row->layer);

            // 2. A locked background goes back to the bottom.
            Layer* locked = layerManager->getLockedBackgroundLayer();
            if (locked != nullptr && locked != layerManager->getFirstEffectLayer())
            {
                layerManager->moveLockedBackgroundToBottom();
                // Rendering then starts at row index 1, the one above the background, which is
                // stack entry 2.
                lowestChangedIndex = 1;
                // The row has to follow its layer to index 0, or rows and the stack would no
                // longer correspond.
                if (auto* lockedRow = findRowForLayer(locked); lockedRow != nullptr && rows.contains(lockedRow))
                    rows.move(rows.indexOf(lockedRow), 0);
            }

            // 3.-4.
            if (lowestChangedIndex <= 999)
                startTimer(renderTimer, 160);
            auto* parentOfReceiver = e.eventComponent != nullptr ? e.eventComponent->getParentComponent() : nullptr;
            if (auto* sub = dynamic_cast<SubLayerItem*>(parentOfReceiver))
            {
                if (sub->parentRow != nullptr)
                    sub->parentRow->layoutSubLayerRows();
            }
            else
            {
                // The dragged row glides from the pointer into its slot, and rows tied to it get
                // positions of their own again.
                layoutRows();
            }
        }
    }

    // A release on a sub-row's background is the sub-row's too.
    if (dynamic_cast<juce::ImageComponent*>(e.eventComponent) != nullptr)
        if (auto* sub = dynamic_cast<SubLayerItem*>(e.eventComponent->getParentComponent()))
            sub->mouseUp(e.getEventRelativeTo(sub));
}

// Finds the slot whose centre is nearest to the row's centre. With three rows of 40, the centres
// from the top are 21, 62 and 103; a row at y = 50 has its centre at 70 and gets index 1. On a tie
// the upper slot wins, because a later one must be strictly nearer.
int LayerController::getDropIndex(LayerItem* row)
{
    const int own = rows.indexOf(row);
    if (row == nullptr)
        return own;
    const float centre = (float) row->getY() + (float) (row->getHeight() / 2);
    double best = 10000.0;
    int found = own;
    int y = 0;
    for (int i = rows.size() - 1; i >= 0; --i)
    {
        const int h = rows.getUnchecked(i)->getTotalHeight();
        const float slot = (float) (y + h / 2 + 1);
        const double distance = std::abs((double) slot - (double) centre);
        if (distance < best)
        {
            best = distance;
            found = i;
        }
        y += h + 1;
    }
    return found;
}

// Applies one drag step to rows, the manager and the positions on screen. A single row swaps
// places when its target changes; a group is ordered anew at each step, even if the target is the
// same, because its rows follow the pointer.
void LayerController::moveDraggedRows(int targetIndex, const juce::Array<LayerItem*>& movingRows, LayerItem* draggedRow)
{
    if (layerManager == nullptr || movingRows.isEmpty())
        return;

    if (movingRows.size() == 1)
    {
        auto* row = movingRows.getFirst();
        const int current = rows.indexOf(row);
        if (current < 0 || targetIndex == current || ! juce::isPositiveAndBelow(targetIndex, rows.size()))
            return;
        // 1.-2. The row and its layer move to the target.
        rows.remove(current);
        rows.insert(targetIndex, row);
        // The layer leaves the stack before it is inserted again, so it is not in there twice.
        // With rows A, B, C, D and C going to index 1, rows become A, C, B, D and the layer is
        // inserted before B, the row now above it.
        layerManager->detachLayer(row->layer);
        if (targetIndex == rows.size() - 1)
            layerManager->appendLayer(row->layer);
        else
            layerManager->insertLayerBefore(row->layer, rows.getUnchecked(targetIndex + 1)->layer);
        // 3. The others glide to their slots.
        int y = 0;
        for (int i = rows.size() - 1; i >= 0; --i)
        {
            auto* other = rows.getUnchecked(i);
            // The dragged row keeps following the pointer, but its height still counts, which
            // leaves a gap of the right size.
            if (other != row)
                animateToSlot(other, y, 1.0f);
            y += other->getTotalHeight() + 1;
        }
        return;
    }

    // Several rows: the selected ones follow the dragged row as a block.
    for (auto* row : rows)
        row->setComponentID({});
    // The bounds expressions below find the dragged row by this id. The ids of the other rows are
    // cleared first so that just one row carries it.
    draggedRow->setComponentID("draggingLayer");
    // Counted before the reorder, which changes rows.
    const int above = collectSelectedAbove(draggedRow).size();
    const int height = draggedRow->getTotalHeight();
    reorderDraggedGroup(movingRows, draggedRow);

    int y = 0;
    // The topmost selected row is the farthest away: with two above and a height of 40 the offsets
    // are 82 and then 41. Below the dragged row they grow, 41 and then 82 for rows of 40.
    int aboveOffset = above * (height + 1);
    int belowOffset = 0;
    bool passed = false;
    for (int i = rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows.getUnchecked(i);
        const int total = row->getTotalHeight();
        if (row == draggedRow)
        {
            passed = true;
        }
        else if (! isSelected(row))
        {
            animateToSlot(row, y, 1.0f);
        }
        else if (! passed)
        {
            animator.cancelAnimation(row, false);
            // Tied to the dragged row's top by expression, the row moves along with it between
            // drag steps.
            sxSetBounds(*row, "0, draggingLayer.top - " + juce::String(aboveOffset) + ", left + "
                                  + juce::String(row->getWidth()) + ", top + " + juce::String(row->getHeight()));
            aboveOffset -= total + 1;
        }
        else
        {
            belowOffset += total + 1;
            animator.cancelAnimation(row, false);
            sxSetBounds(*row, "0, draggingLayer.top + " + juce::String(belowOffset) + ", left + "
                                  + juce::String(row->getWidth()) + ", top + " + juce::String(row->getHeight()));
        }
        y += total + 1;
    }
}

// Lists the selected rows above the dragged one, topmost first, without the dragged row itself.
juce::Array<LayerItem*> LayerController::collectSelectedAbove(LayerItem* draggedRow)
{
    juce::Array<LayerItem*> found;
    for (int i = rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows.getUnchecked(i);
        if (row == draggedRow)
            break;
        if (isSelected(row))
            found.add(row);
    }
    return found;
}

// Lists the selected rows below the dragged one, nearest first. A row that is not in rows has
// index -1, so the loop does not run and the list is empty.
juce::Array<LayerItem*> LayerController::collectSelectedBelow(LayerItem* draggedRow)
{
    juce::Array<LayerItem*> found;
    const int index = rows.indexOf(draggedRow);
    for (int i = index - 1; i >= 0; --i)
        if (isSelected(rows.getUnchecked(i)))
            found.add(rows.getUnchecked(i));
    return found;
}

void LayerController::reorderDraggedGroup(const juce::Array<LayerItem*>&, LayerItem* draggedRow)
{
    if (layerManager == nullptr || draggedRow == nullptr)
        return;

    // 1. Top to bottom: all rows, the selected ones and the others.
    juce::Array<LayerItem*> all, selected, others;
    for (int i = rows.size() - 1; i >= 0; --i)
    {
        auto* row = rows.getUnchecked(i);
        all.add(row);
        (isSelected(row) ? selected : others).add(row);
    }
    const auto above = collectSelectedAbove(draggedRow);
    const int aboveHeight = above.isEmpty() ? 0 : above.getFirst()->getTotalHeight();
    const int height = juce::jmax(1, draggedRow->getTotalHeight());

    // 2. The slot at which the top of the block lands.
    const int n = (int) (((float) (draggedRow->getY() - above.size() * aboveHeight) + (float) (height / 2)) / (float) height);

    // 3. Rows of the others above the block, the block, then the rest in order.
    juce::Array<LayerItem*> order;
    // A block above the list gives 0, and one far below is held to the number of other rows. With
    // n = 2 and five unselected rows, two of them stay above the block and three follow it.
    const int lead = n <= 0 ? 0 : juce::jmin(n, others.size());
    for (int i = 0; i < lead; ++i)
        order.add(others.getUnchecked(i));
    for (auto* row : selected)
        order.addIfNotAlreadyThere(row);
    // Adds what is still absent, in the old order; rows already placed are skipped, so no row is
    // lost or doubled.
    for (auto* row : all)
        order.addIfNotAlreadyThere(row);

    // 4. Bottom first, and the stack the same.
    rows.clearQuick();
    for (int i = order.size() - 1; i >= 0; --i)
        rows.add(order.getUnchecked(i));
    // The manager is refilled at each step, so stack and rows agree during the drag as well.
    layerManager->clearLayers(false, false);
    for (auto* row : rows)
        layerManager->appendLayer(row->layer);
}
