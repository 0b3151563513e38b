/*
 * Builds the fixed name label of a sub-layer row and leaves the handling of clicks to the base
 * class.
 */
#include "layers/SubLayerCenterItem.h"

#include "ui/SxLabel.h"

SubLayerCenterItem::SubLayerCenterItem(const juce::String& n, LayerCenterItemCallback* cb) : LayerCenterItem(n, cb) {}

void SubLayerCenterItem::build()
{
    nameLabel = new SxLabel({}, {});
    nameLabel->setText(name, juce::dontSendNotification);
    sxSetBounds(*nameLabel, "0, 0, left + 95, top + 20");
    sxAddAndMakeVisible(*this, nameLabel);
    nameLabel->setFont(juce::Font(12.0f, juce::Font::plain));
    nameLabel->setJustificationType(juce::Justification::centred);
    nameLabel->setColour(juce::Label::textColourId, juce::Colour(52, 52, 52));
    // The label covers this item and would receive the clicks itself; listening to it brings them
    // to mouseUp here.
    nameLabel->addMouseListener(this, true);
}

void SubLayerCenterItem::mouseUp(const juce::MouseEvent& e)
{
    LayerCenterItem::mouseUp(e);
}
