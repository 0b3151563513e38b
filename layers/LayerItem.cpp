/*
 * Builds and runs one layer's row in the layers panel, including the collapsible container with a
 * smaller row for each sub-layer. buildRow() creates the children from the layer's state and
 * updateFromModel() refreshes them later. Control events meet in handleRowControl(), which tells
 * the controls apart by component name, changes the layer and then informs the panel, the manager
 * or the application services. subRows follows the order of layer->subLayers, so both lists must
 * change together, while the rows are drawn bottom up with the last one on top.
 */
#include "layers/LayerItem.h"

#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerCenterItem.h"
#include "layers/LayerManager.h"
#include "layers/LayerRowPanel.h"
#include "layers/SubLayerDisclosureButton.h"
#include "layers/SubLayerItem.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxSliderBase.h"

namespace
{
constexpr int subRowHeight = 26;
// The id of the timer that starts the fade, not a duration; the delay is given to startTimer().
constexpr int fadeInTimer = 150;
}

// A null layer is accepted here and by the height functions, but buildRow() and updateFromModel()
// need a real one.
LayerItem::LayerItem(Layer* l)
    : SxComponent(juce::String()), layer(l), isLockedBackground(l != nullptr && l->isLockedBackground())
{
    setWantsKeyboardFocus(true);
}

LayerItem::~LayerItem()
{
    // The timer and the animator both work on the sub-rows, so they are stopped before the
    // children are deleted.
    stopTimer(fadeInTimer);
    animator.cancelAllAnimations(false);
    deleteAllChildren();
    subRows.clear();
}

int LayerItem::getRowHeight() const
{
    return 41;
}

int LayerItem::getTotalHeight() const
{
    // For a row height of 41 and three sub-layers this gives 41 + 26 * 3 = 119 when expanded, and
    // 41 when collapsed.
    if (layer != nullptr && layer->subLayersShown)
        return getRowHeight() + subRowHeight * getSubLayerRowCount();
    return getRowHeight();
}

juce::Image LayerItem::getRowBackground(bool selected)
{
    return BuiltInArtwork::getImage(selected ? "layerRowSelected" : "layerRowUnselected");
}

void LayerItem::setToggleImages(SxImageButton& toggle, const juce::Image& normal, const juce::Image& pressed)
{
    // The normal image also serves for hovering. The button keeps its own size and the image is
    // scaled into it with its proportions kept; the transparent overlay colour adds no tint.
    const juce::Colour none = juce::Colours::transparentBlack;
    toggle.setImages(false, true, true, normal, 1.0f, none, normal, 1.0f, none, pressed, 1.0f, none, 0.0f);
}

void LayerItem::setHeightInBoundsExpression(const juce::String& top)
{
    // Rewrites the last of the four bounds terms, and the second one if top is given. With three
    // sub-layers shown and an empty top, "0, 52, left + parent.width, top + 41" becomes "0, 52,
    // left + parent.width, top + 119". An expression without exactly four terms is left alone.
    auto terms = juce::StringArray::fromTokens(sxGetBoundsExpression(*this), ",", "");
    if (terms.size() != 4)
        return;
    terms.trim();
    sxSetBounds(*this, terms[0] + ", " + (top.isEmpty() ? terms[1] : top) + ", " + terms[2] + ", top + "
                           + juce::String(getTotalHeight()));
}

// The row needs its four-term bounds expression before this call, or step 8 cannot set the height.
// The container of step 9 must exist before the sub-rows of step 11 are put into it.
void LayerItem::buildRow()
{
    // 1. The background; the row listens to it and its children.
    background = new SxImageComponent();
    sxSetBounds(*background, "0, 0, left + parent.width, top + " + juce::String(getRowHeight()));
    background->addMouseListener(this, true);
    sxAddAndMakeVisible(*this, background);

    // 2. The name field, centred at (130, 22).
    centreItem = new LayerCenterItem(layer->getLayerName(), this);
    centreItem->build();
    sxSetSize(*centreItem, 100, 20);
    sxAddAndMakeVisible(*this, centreItem);
    // Centring uses the current size, so the size is set first: 100 by 20 around (130, 22) puts
    // the top left corner at (80, 12).
    centreItem->setCentrePosition(130, 22);
    centreItem->row = this;

    // 3. Clicks on the background fall through to the row.
    background->setImage(getRowBackground(layer->isSelected()), juce::RectanglePlacement::stretchToFit);
    background->setInterceptsMouseClicks(false, false);

    // 4. The opacity slider.
    if (layer->showsOpacityControl())
    {
        // The names given to the controls in this method are the keys that handleRowControl()
        // compares. A control with a changed name would fall through to the layer's
        // controlChanged().
        opacitySlider = new SxSliderBase("layerOpacitySlider");
        // The listener hears of a drag once, at its end, and not for each step of the mouse.
        opacitySlider->setChangeNotificationOnlyOnRelease(true);
        opacitySlider->lookAndFeel = getSharedSliderLookAndFeel();
        opacitySlider->setLookAndFeel(opacitySlider->lookAndFeel);
        sxAddAndMakeVisible(*this, opacitySlider);
        opacitySlider->setBounds(192, 15, 33, 14);
        opacitySlider->setRange(0.0, 1.0, (double) 0.01f);
        opacitySlider->setScrollWheelEnabled(false);
        // Set without notification and before the listener is added, so building the row does not
        // run the opacity branch of handleRowControl().
        opacitySlider->setValue(layer->layerOpacity, juce::dontSendNotification);
        opacitySlider->addListener(this);
        opacitySlider->setPopupDisplayEnabled(false, false, nullptr);
        opacitySlider->setSliderStyle(juce::Slider::LinearBar);
        opacitySlider->setTextValueSuffix("%");
        opacitySlider->setColour(juce::Slider::thumbColourId, juce::Colour(65, 65, 65));
        opacitySlider->setColour(juce::Slider::backgroundColourId, juce::Colour(109, 109, 109));
        opacitySlider->setColour(juce::Slider::textBoxTextColourId, juce::Colour(255, 255, 255));
        opacitySlider->setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(109, 109, 109));
        opacitySlider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0, 0, 0));
        opacitySlider->setColour(juce::Slider::textBoxHighlightColourId, juce::Colour(142, 210, 219));
        opacitySlider->setTooltip("Change the layers opacity click then drag left or right or click in the box then "
                                  "type the number.");
    }

    // 5. The source-image button.
    if (layer->showsSourceButton())
    {
        sourceButton = new SxImageButton("srcImageButton");
        sxAddAndMakeVisible(*this, sourceButton);
        sxSetBounds(*sourceButton, "45, 11, left + 20, top + 20");
        setToggleImages(*sourceButton, BuiltInArtwork::getImage("layerSourceButton"),
                        BuiltInArtwork::getImage("layerSourceButtonPressed"));
        sourceButton->addListener(this);
    }

    // 6. The lock of a locked background.
    if (isLockedBackground)
    {
        auto* lock = new SxImageComponent("backgroundLock");
        lock->setComponentID("backgroundLock");
        sxAddAndMakeVisible(*this, lock);
        const auto lockImage = BuiltInArtwork::getImage("layerLock");
        lock->setImage(lockImage, juce::RectanglePlacement::stretchToFit);
        // Shown at half the image's pixel size.
        lock->setSize(lockImage.getWidth() / 2, lockImage.getHeight() / 2);
        lock->setTopLeftPosition(190, 10);
        lock->setInterceptsMouseClicks(false, false);
    }

    // 7. The visibility toggle.
    visibilityToggle = new SxImageButton("layerVisibleCheckbox");
    sxAddAndMakeVisible(*this, visibilityToggle);
    sxSetBounds(*visibilityToggle, "6, 11, left + 20, top + 20");
    const bool visible = layer->isVisible();
    // The pressed image is that of the opposite state, so holding the button down previews the
    // result of the click.
    setToggleImages(*visibilityToggle, BuiltInArtwork::getImage(visible ? "layerVisibilityOn" : "layerVisibilityOff"),
                    BuiltInArtwork::getImage(visible ? "layerVisibilityOff" : "layerVisibilityOn"));
    visibilityToggle->addListener(this);
    // The button is hidden rather than left out, so updateFromModel() can go on setting its
    // images.
    if (layer->rendersWhenHidden())
        hideVisibilityToggle();

    // 8. The height follows the shown sub-rows.
    setHeightInBoundsExpression({});

    // 9. The sub-row container.
    subLayerContainer = new SxComponent("ItemLayerContainer");
    // The container overlaps the row's last pixel line: for a row height of 41 it starts at 40,
    // and two sub-layers make it 52 high.
    sxSetBounds(*subLayerContainer, juce::String::formatted("0, %d, left + parent.width, top + %d", getRowHeight() - 1,
                                                            subRowHeight * getSubLayerRowCount()));
    sxAddAndMakeVisible(*this, subLayerContainer);

    // 10. The disclosure button.
    disclosureButton = new SubLayerDisclosureButton("subLayerDisclosureButton");
    sxAddAndMakeVisible(*this, disclosureButton);
    disclosureButton->setBounds(44, 12, 14, 18);
    disclosureButton->addListener(this);
    updateDisclosure();

    // 11. One sub-row per sub-layer.
    if (getSubLayerRowCount() > 0)
        for (int i = 0; i < layer->subLayers.size(); ++i)
            subRows.add(makeSubLayerRow(layer->subLayers.getUnchecked(i), i,
                                        "0, " + juce::String(subRowHeight * i) + ", left + parent.width, top + "
                                            + juce::String(subRowHeight)));
    // The bounds given above are only starting places, with row i at 26 * i from the top. This
    // call moves the rows to their bottom-up slots.
    layoutSubLayerRows();
}

// Creates a sub-row inside subLayerContainer, which must exist. The row is not added to subRows
// here; the caller does that, at the index the sub-layer has in layer->subLayers. number only goes
// into the component name.
SubLayerItem* LayerItem::makeSubLayerRow(Layer* subLayer, int number, const juce::String& bounds)
{
    auto* row = new SubLayerItem(subLayer);
    row->dragging = false;
    row->background = nullptr;
    row->parentRow = this;
    row->panel = panel;
    row->setName("SubLayer" + juce::String(number));
    sxSetBounds(*row, bounds);
    sxAddAndMakeVisible(*subLayerContainer, row);
    row->buildRow();
    return row;
}

// Refreshes the existing children and sub-rows but creates and removes none, so a change in the
// list of sub-layers has to be matched in subRows separately.
void LayerItem::updateFromModel()
{
    updateDisclosure();

    if (visibilityToggle != nullptr)
    {
        const bool visible = layer->isVisible();
        setToggleImages(*visibilityToggle, BuiltInArtwork::getImage(visible ? "layerVisibilityOn" : "layerVisibilityOff"),
                        BuiltInArtwork::getImage(visible ? "layerVisibilityOff" : "layerVisibilityOn"));
    }

    if (background != nullptr)
        background->setImage(getRowBackground(layer->isSelected()), juce::RectanglePlacement::stretchToFit);

    for (auto* row : subRows)
        row->updateFromModel();

    // The name opens its editor on a single click while the layer is selected;
    // leaving the editor keeps the typed text.
    if (centreItem != nullptr && centreItem->nameLabel != nullptr)
        centreItem->nameLabel->setEditable(layer->isSelected(), false, false);
}

void LayerItem::handleRowControl(juce::Component* control)
{
    if (control == nullptr || layer == nullptr)
        return;
    const juce::String name = control->getName();

    if (name == "subLayerDisclosureButton")
    {
        // Collapsing moves the selection from a hidden sub-layer to the layer.
        if (layer->subLayersShown && hasSelectedSubLayer() && panel != nullptr)
            panel->selectRow(this, false, true);
        // getTotalHeight() reads this flag, so it is flipped before the panel lays out its rows.
        // Collapsing a layer with two sub-layers takes the height from 93 to 41.
        layer->subLayersShown = ! layer->subLayersShown;
        updateDisclosure();
        if (panel != nullptr)
        {
            panel->layoutRows();
            panel->resized();
        }
        LayerAppServices::get().layerStackChanged();
        return;
    }

    if (name == "layerVisibleCheckbox")
    {
        layer->setVisible(! layer->isVisible());
        const bool changed = layer->layerManager != nullptr && layer->layerManager->layersAboveChanged(layer, false);
        // The message is suppressed if layersAboveChanged() returned false, or there is no
        // manager, and the layer is now hidden or its output is still current. Showing a layer
        // that needs a render keeps the message.
        if (! changed && (! layer->isVisible() || ! layer->needsRender()))
            LayerAppServices::get().suppressNextLoadingMessage();
        if (panel != nullptr)
            if (auto* manager = panel->getLayerManager())
                manager->requestRender(nullptr);
        updateFromModel();
        // Comes after the change, so that the recorded stack holds the new visibility.
        LayerAppServices::get().layerStackChanged();
        return;
    }

    if (name == "layerOpacitySlider")
    {
        // Stored before controlChanged() runs, so the layer and its attachments already read the
        // new opacity. This branch itself requests no render and records no undo step.
        if (auto* slider = dynamic_cast<juce::Slider*>(control))
            layer->layerOpacity = (float) slider->getValue();
        layer->controlChanged(control);
        return;
    }

    if (name == "srcImageButton")
    {
        openSourceWizard();
        updateFromModel();
        return;
    }

    // Controls with other names are left to the layer.
    layer->controlChanged(control);
}

void LayerItem::buttonClicked(juce::Button* button)
{
    handleRowControl(button);
}

void LayerItem::sliderValueChanged(juce::Slider* slider)
{
    handleRowControl(slider);
}

void LayerItem::comboBoxChanged(juce::ComboBox* box)
{
    handleRowControl(box);
}

void LayerItem::mouseUp(const juce::MouseEvent& e)
{
    // The release that ends a drag must not change the selection.
    if (dragging || panel == nullptr)
        return;
    panel->selectRow(this, e.mods.isCommandDown(), true);
}

void LayerItem::layerNameChanged(const juce::String& name)
{
    layer->layerName = name;
}

void LayerItem::openSourceWizard()
{
    // No tool is active when the wizard opens. The row passes itself as the delegate, so it has to
    // stay alive for as long as the wizard may call back.
    SxToolServices::get().setActiveTool(nullptr);
    LayerAppServices::get().openSourceWizard(this, SxMainComponentServices::get().getEffectControlComponent());
}

void LayerItem::updateDisclosure()
{
    const bool shown = layer != nullptr && layer->subLayersShown;
    const int count = getSubLayerRowCount();
    if (disclosureButton != nullptr)
    {
        // Without sub-layer rows both the button and the container are hidden, even if
        // subLayersShown is true.
        disclosureButton->setVisible(count > 0);
        disclosureButton->setToggleState(shown, juce::dontSendNotification);
        disclosureButton->setTooltip(shown ? "Collapse layer effects" : "Expand layer effects");
    }
    if (subLayerContainer != nullptr)
        subLayerContainer->setVisible(shown && count > 0);
}

void LayerItem::hideVisibilityToggle()
{
    if (visibilityToggle != nullptr)
        visibilityToggle->setVisible(false);
}

//==============================================================================
// Sub-layer rows.

int LayerItem::getSubLayerRowCount() const
{
    // A layer that does not support sub-layers counts as having none, whatever its list holds, so
    // its height, container and disclosure button all follow this count.
    return layer != nullptr && layer->supportsSubLayers() ? layer->subLayers.size() : 0;
}

bool LayerItem::hasSelectedSubLayer()
{
    for (auto* row : subRows)
        if (row->layer != nullptr && row->layer->isSelected())
            return true;
    return false;
}

// Attaches the sub-layer to the layer and then builds its row. Null is returned when the sub-layer
// is refused, but also when buildRow() has not made the container yet, and in that case the
// sub-layer is already attached. A position of -1 or less appends.
SubLayerItem* LayerItem::addSubLayerRow(Layer* subLayer, int position)
{
    // 1. Refused: nothing changes.
    if (subLayer == nullptr || layer == nullptr || ! layer->supportsSubLayers()
        || ! Layer::canAcceptSubLayer(layer, subLayer))
        return nullptr;

    // 2.-3. Expanded, then attached.
    layer->subLayersShown = true;
    if (position <= -1)
    {
        layer->addSubLayer(subLayer);
    }
    else
    {
        // Clamped to the last row: with three rows, position 7 becomes 2. With no rows the result
        // is -1, which means a plain append.
        const int index = juce::jmin(position, subRows.size() - 1);
        if (index == -1)
            layer->addSubLayer(subLayer);
        else
            layer->insertSubLayer(subLayer, index);
    }

    // 4.-5.
    updateDisclosure();
    // The current top goes in as a plain number, so the row stays in place while its height grows
    // by the new sub-row.
    setHeightInBoundsExpression(juce::String(getY()));

    // 6. The row goes where its sub-layer went in the list.
    if (subLayerContainer == nullptr)
        return nullptr;
    auto* row = makeSubLayerRow(subLayer, layer->subLayers.size() - 1,
                                "0, 0, left + parent.width, top + " + juce::String(subRowHeight));
    // Looked up rather than taken from position, because insertSubLayer() places the sub-layer
    // within its group. Using the real index keeps subRows in step with the layer's list.
    const int listIndex = layer->subLayers.indexOf(subLayer);
    subRows.insert(listIndex >= 0 ? listIndex : subRows.size(), row);

    // 7.-8.
    sxSetBounds(*subLayerContainer, juce::String::formatted("0, %d, left + parent.width, top + %d", 40,
                                                            subRowHeight * getSubLayerRowCount()));
    // Slots are counted from the end of the list, so a new row can shift the others: when a third
    // row is appended, row 0 moves from slot 1 to slot 2.
    layoutSubLayerRows();
    if (panel != nullptr)
        panel->layoutRows();
    return row;
}

// Moves a row and its sub-layer to targetIndex, an index into subRows and not a slot on screen.
// Rows of other parents are ignored.
void LayerItem::moveSubLayerRow(int targetIndex, SubLayerItem* row)
{
    // 1.
    if (row == nullptr || row->parentRow != this)
        return;
    const int current = subRows.indexOf(row);
    if (current < 0)
        return;

    // 2.-3. The target stays inside the run of the row's group.
    const int position = row->layer->getSubLayerPosition();
    // Finds the first and last row with the same sub-layer position. If one group fills indexes 0
    // and 1 and the other 2 to 4, a row of the second group sent to 0 lands at 2, and one sent to
    // 9 lands at 4.
    int first = -1, last = -1;
    for (int i = 0; i < subRows.size(); ++i)
        if (subRows.getUnchecked(i)->layer->getSubLayerPosition() == position)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    int target = juce::jmin(targetIndex, last);
    if (targetIndex < first)
        target = first;

    // 4.-6.
    if (target == current)
        return;
    // Checked before either list is touched, so both change or neither does.
    if (! layer->subLayers.contains(row->layer))
        return;
    // Removing first makes target the final index, which is also how move() treats it. Moving
    // index 0 of A, B, C, D to 2 gives B, C, A, D in both lists.
    layer->subLayers.removeFirstMatchingValue(row->layer);
    layer->subLayers.insert(target, row->layer);
    subRows.move(current, target);

    // 7. The other rows glide to their slots.
    animateSubRowsToSlots(row, true);
}

// Sends the rows to their slots, except skip, which stays where it is; null skips none.
// fixedHeight gives them the standard height instead of their current one.
void LayerItem::animateSubRowsToSlots(SubLayerItem* skip, bool fixedHeight)
{
    const int n = subRows.size();
    for (int i = 0; i < n; ++i)
    {
        auto* row = subRows.getUnchecked(i);
        if (row == skip)
            continue;
        // The last row gets slot 0 at the top. With three rows, row 2 goes to y = 1, row 1 to 27
        // and row 0 to 53.
        const int slot = n - 1 - i;
        const juce::Rectangle<int> bounds(0, 1 + subRowHeight * slot, row->getWidth(),
                                          fixedHeight ? subRowHeight : row->getHeight());
        animator.animateComponent(row, bounds, 150, false, 0, fixedHeight ? 1.0f : row->getAlpha());
    }
}

void LayerItem::layoutSubLayerRows()
{
    updateDisclosure();
    // A positioner left from the bounds expression could pull a row back to its old place, so it
    // is removed before the rows animate to plain pixel bounds.
    for (auto* row : subRows)
        sxSetPositioner(*row, nullptr);
    animateSubRowsToSlots(nullptr, false);
    // The fade waits 175 ms, slightly more than the 150 passed to animateComponent(), before
    // timerCallback() starts it.
    if (! subRows.isEmpty())
        startTimer(fadeInTimer, 175);
}

void LayerItem::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped, so this makes the fade run once for each layout.
    stopTimer(timerId);
    if (timerId != fadeInTimer)
        return;
    for (auto* row : subRows)
        animator.fadeIn(row, 150);
}
