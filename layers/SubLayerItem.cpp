/*
 * Builds and runs the row of one sub-layer. buildRow creates the controls from the layer's current
 * state, and updateFromModel later refreshes their pictures from it. A click on the visibility
 * toggle changes the layer first, then this row, then notifies the application that the stack
 * changed. Presses and releases go to the panel, which does the selecting.
 */
#include "layers/SubLayerItem.h"

#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerRowPanel.h"
#include "layers/SubLayerCenterItem.h"
#include "ui/BuiltInArtwork.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"

namespace
{
juce::Image subRowBackground(bool selected)
{
    return BuiltInArtwork::getImage(selected ? "subLayerRowSelected" : "subLayerRowUnselected");
}
}

SubLayerItem::SubLayerItem(Layer* sub) : LayerItem(sub), subLayer(sub) {}

int SubLayerItem::getRowHeight() const
{
    // The background's bounds in buildRow spell out the same 26; change them together.
    return 26;
}

int SubLayerItem::getTotalHeight() const
{
    return 26;
}

void SubLayerItem::buildRow()
{
    // 1. The background keeps its clicks: the panel finds the row from it.
    background = new SxImageComponent();
    sxSetBounds(*background, "0, 0, left + parent.width, top + 26");
    sxAddAndMakeVisible(*this, background);
    background->setImage(subRowBackground(subLayer->isSelected()), juce::RectanglePlacement::stretchToFit);

    // 2. The name, centred at (130, 14).
    auto* name = new SubLayerCenterItem(subLayer->getLayerName(), this);
    name->build();
    sxSetSize(*name, 100, 20);
    sxAddAndMakeVisible(*this, name);
    // Centring uses the current size, so the size is set first: 100 by 20 about (130, 14) covers x
    // 80 to 180 and y 4 to 24.
    name->setCentrePosition(130, 14);
    name->row = this;

    // 3. The group label.
    auto* group = new juce::Label({}, {});
    // Position 1 means after the parent's pass; any other value is labelled BEFORE.
    const bool after = subLayer->getSubLayerPosition() == 1;
    group->setText(after ? "AFTER" : "BEFORE", juce::dontSendNotification);
    group->setFont(juce::Font(9.0f, juce::Font::plain));
    group->setColour(juce::Label::textColourId, juce::Colour(70, 70, 70));
    group->setJustificationType(juce::Justification::centredLeft);
    // Measured from AFTER whichever text is shown, so both labels start at the same x. With a text
    // width of 27 and a border of 5 this gives 27 + 10 + 21 = 58: the label starts 58 from the
    // right edge and, being 47 wide, ends 11 before it.
    const int width = group->getFont().getStringWidth("AFTER") + 2 * group->getBorderSize().getLeft() + 21;
    sxSetBounds(*group, "parent.width - " + juce::String(width) + ", 3, left + 47, 23");
    // Clicks on the label fall through to the background behind it.
    group->setInterceptsMouseClicks(false, false);
    group->setTooltip(after ? "Applied after painting, before the parent opacity and mask. The top FX is applied last. "
                              "Drag to reorder within AFTER."
                            : "Applied to the source before painting. The top BEFORE FX is applied last. Drag to "
                              "reorder within BEFORE.");
    addChildComponent(group);
    group->setVisible(subLayer->showsSubLayerGroupLabel());

    // 4. The visibility toggle.
    visibilityToggle = new SxImageButton("layerVisibleCheckbox");
    sxAddAndMakeVisible(*this, visibilityToggle);
    sxSetBounds(*visibilityToggle, "43, 3, left + 20, top + 20");
    visibilityToggle->setTooltip("Click to hide or show the chosen layer");
    const bool visible = subLayer->isVisible();
    // The second picture is the pressed one and previews the state a click leads to.
    setToggleImages(*visibilityToggle, BuiltInArtwork::getImage(visible ? "layerVisibilityOn" : "layerVisibilityOff"),
                    BuiltInArtwork::getImage(visible ? "layerVisibilityOff" : "layerVisibilityOn"));
    visibilityToggle->addListener(this);
}

void SubLayerItem::updateFromModel()
{
    if (visibilityToggle != nullptr)
    {
        // A sub-layer without a parent counts as having a visible one.
        const bool parentVisible = subLayer->parent == nullptr || subLayer->parent->isVisible();
        const bool visible = subLayer->isVisible();
        // A visible sub-layer under a hidden parent gets the third picture; a hidden one shows off
        // whatever its parent's state.
        const juce::String normal = ! visible ? "layerVisibilityOff"
                                    : parentVisible ? "layerVisibilityOn"
                                                    : "layerVisibilityUnderHiddenParent";
        // The state after a click: a hidden sub-layer under a hidden parent previews the
        // hidden-parent picture, not the plain on picture.
        const juce::String pressed = visible ? "layerVisibilityOff"
                                     : parentVisible ? "layerVisibilityOn"
                                                     : "layerVisibilityUnderHiddenParent";
        setToggleImages(*visibilityToggle, BuiltInArtwork::getImage(normal), BuiltInArtwork::getImage(pressed));
    }
    if (background != nullptr)
        background->setImage(subRowBackground(subLayer->isSelected()), juce::RectanglePlacement::stretchToFit);
}

void SubLayerItem::handleRowControl(juce::Component* control)
{
    // Matched by the name given in buildRow; renaming only one of them would send the toggle's
    // clicks to the base class.
    if (control != nullptr && control->getName() == "layerVisibleCheckbox")
    {
        // The layer changes first because updateFromModel reads the new state back from it.
        subLayer->setVisible(! subLayer->isVisible());
        subLayer->parametersChanged(nullptr);
        updateFromModel();
        LayerAppServices::get().layerStackChanged();
        return;
    }
    LayerItem::handleRowControl(control);
}

void SubLayerItem::mouseDown(const juce::MouseEvent&)
{
    if (! dragging && panel != nullptr)
        panel->selectRow(this, false, false);
}

void SubLayerItem::mouseUp(const juce::MouseEvent&)
{
    if (! dragging && panel != nullptr)
        panel->selectRow(this, false, false);
}
