/*
 * Builds the name field of a layer row and handles its input: committed text goes to the callback,
 * and a mouse release selects the row. The constructor only stores the name and the callback;
 * build() creates the children, so nameLabel is null until it has run. The owner sets row
 * separately, and clicks do nothing while it is null.
 */
#include "layers/LayerCenterItem.h"

#include "layers/Layer.h"
#include "layers/LayerCenterItemCallback.h"
#include "layers/LayerItem.h"
#include "layers/LayerRowPanel.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxLabel.h"
#include "ui/controls/SxImageComponent.h"

LayerCenterItem::LayerCenterItem(const juce::String& n, LayerCenterItemCallback* cb)
    : SxComponent(juce::String()), callback(cb), name(n)
{
}

LayerCenterItem::~LayerCenterItem()
{
    deleteAllChildren();
}

void LayerCenterItem::build()
{
    auto* background = new SxImageComponent();
    sxSetBounds(*background, "0, 0, left + parent.width, top + parent.height");
    background->setImage(BuiltInArtwork::getImage("layerNameField"), juce::RectanglePlacement::stretchToFit);
    sxAddAndMakeVisible(*this, background);

    nameLabel = new SxLabel({}, {});
    nameLabel->setText(name, juce::dontSendNotification);
    sxSetBounds(*nameLabel, "3, -1, left + 95, top + 22");
    nameLabel->addListener(this);
    sxAddAndMakeVisible(*this, nameLabel);
    nameLabel->setFont(juce::Font(12.0f, juce::Font::plain));
    nameLabel->setJustificationType(juce::Justification::centred);
    // Clicks on the text go to the label and not to this component. Listening to the label and its
    // children brings them to mouseUp() as well, so a click on the name also selects the row.
    nameLabel->addMouseListener(this, true);

    const auto clear = juce::Colours::white.withAlpha(0.0f);
    nameLabel->setColour(juce::Label::textColourId, juce::Colour(255, 255, 255));
    nameLabel->setColour(juce::Label::backgroundColourId, clear);
    nameLabel->setColour(juce::Label::outlineColourId, clear);
    nameLabel->setColour(juce::TextEditor::backgroundColourId, clear);
    nameLabel->setColour(juce::TextEditor::textColourId, juce::Colours::white);
    nameLabel->setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    nameLabel->setColour(juce::TextEditor::highlightColourId, juce::Colour(142, 210, 219));
    nameLabel->setColour(juce::TextEditor::focusedOutlineColourId, clear);
    nameLabel->setColour(juce::TextEditor::shadowColourId, clear);
    nameLabel->setColour(juce::CaretComponent::caretColourId, juce::Colours::white);
}

void LayerCenterItem::labelTextChanged(juce::Label* label)
{
    if (callback != nullptr && label != nullptr)
        callback->layerNameChanged(label->getText());
}

void LayerCenterItem::mouseUp(const juce::MouseEvent&)
{
    // A release that ends a drag must not select. With the layer already selected the click is
    // left to the label, which opens its editor.
    if (row == nullptr || row->dragging || row->layer == nullptr || row->layer->isSelected())
        return;
    if (row->panel != nullptr)
        row->panel->selectRow(row, false, false);
}
