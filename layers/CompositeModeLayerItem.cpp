/*
 * Builds the layers-panel row with a composite mode combo box and links it to an integer that
 * belongs to someone else. buildRow fills the box and shows the current value; handleRowControl
 * writes a new choice back through the same pointer, so that integer must outlive the row.
 */
#include "layers/CompositeModeLayerItem.h"

#include "ui/BuiltInArtwork.h"
#include "ui/lists/SxComboBox.h"

namespace
{
const char* const modeNames[] = { "Normal",      "Darken",     "Multiply",  "Color Burn", "Lighten",    "Screen",
                                  "Color Dodge", "Overlay",    "Soft Light", "Hard Light", "Vivid Light", "Linear Light" };
}

CompositeModeLayerItem::CompositeModeLayerItem(Layer* l, int32_t* target) : LayerItem(l), compositeModeTarget(target)
{
}

CompositeModeLayerItem::~CompositeModeLayerItem()
{
    extraItemNames.clear();
    extraItemIds.clear();
    // Frees the child components, among them the combo box made with new in buildRow; comboBox is
    // only a plain pointer to it.
    deleteAllChildren();
}

juce::Image CompositeModeLayerItem::getRowBackground(bool selected)
{
    return BuiltInArtwork::getImage(selected ? "compositeModeRowSelected" : "compositeModeRowUnselected");
}

void CompositeModeLayerItem::buildRow()
{
    LayerItem::buildRow();

    auto* box = new SxComboBox("paintComboBox", 120, false);
    comboBox = box;
    box->setColour(juce::ComboBox::backgroundColourId, juce::Colours::white);
    box->setColour(juce::ComboBox::textColourId, juce::Colours::black);
    box->setColour(juce::BubbleComponent::backgroundColourId, juce::Colours::white);
    auto& lf = box->getLookAndFeel();
    lf.setColour(juce::PopupMenu::backgroundColourId, juce::Colours::white);
    lf.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(139, 139, 139));
    lf.setColour(juce::PopupMenu::textColourId, juce::Colours::black);
    lf.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::black);
    box->setTooltip("Controls Layer Opacity");
    sxAddAndMakeVisible(*this, box);
    sxSetBounds(*box, "80, 38, left + 100, top + 17");
    box->addListener(this);

    for (int mode = 0; mode < 12; ++mode)
        box->addItem(modeNames[mode], mode + 1);
    // The shorter list sets the limit. Ids from 1 to 12 are taken by the modes above.
    for (int i = 0; i < extraItemNames.size() && i < extraItemIds.size(); ++i)
        box->addItem(extraItemNames[i], extraItemIds[i]);

    // Mode 2 (Multiply) selects id 3. No notification is sent, so filling the row does not look
    // like a user's choice.
    if (compositeModeTarget != nullptr)
        box->setSelectedId(*compositeModeTarget + 1, juce::dontSendNotification);
}

void CompositeModeLayerItem::handleRowControl(juce::Component* control)
{
    // Id 3 is stored as mode 2, and an extra item likewise as its id minus one. The value is
    // stored before the base class handles the control, so code it calls already finds the new
    // mode.
    if (control != nullptr && control->getName() == "paintComboBox" && compositeModeTarget != nullptr)
        if (auto* box = dynamic_cast<juce::ComboBox*>(control))
            *compositeModeTarget = box->getSelectedId() - 1;
    LayerItem::handleRowControl(control);
}
