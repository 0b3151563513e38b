/*
 * Fills the hover label once, in the constructor, with copies of the thumbnail's picture and name,
 * so later changes to the button do not show. The children are stacked in the order they are
 * added: fill, picture, then text.
 */
#include "presets/PresetImageButtonHoverOverComponent.h"

#include "presets/PresetImageListButton.h"
#include "ui/ColorComponent.h"
#include "ui/controls/SxImageComponent.h"

PresetImageButtonHoverOverComponent::PresetImageButtonHoverOverComponent(const juce::String& name,
                                                                         PresetImageListButton* described)
    : button(described)
{
    setName(name);
    setSize(300, 300);

    auto* fill = new ColorComponent();
    fill->colour = juce::Colour(52, 52, 52);
    fill->setInterceptsMouseClicks(false, false);
    sxAddAndMakeVisible(*this, fill);
    sxSetBounds(*fill, "0, 0, left + parent.width, top + parent.height");

    auto* picture = new SxImageComponent();
    // A null button gives an empty picture and an empty name.
    picture->setImage(button != nullptr ? button->getNormalImage() : juce::Image(),
                      juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit));
    sxAddAndMakeVisible(*this, picture);
    sxSetBounds(*picture, "0, 22, parent.width, parent.height");

    auto* label = new juce::Label("presetHoverOverLabel",
                                  button != nullptr && button->nameLabel != nullptr ? button->nameLabel->getText()
                                                                                    : juce::String());
    label->setFont(juce::Font(17.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setMinimumHorizontalScale(1.0f);
    label->setJustificationType(juce::Justification::centredTop);
    sxAddAndMakeVisible(*this, label);
    // In the 300 wide component the label starts at 150 - 125 = 25 and overlaps the picture from
    // 22 down.
    sxSetBounds(*label, "(parent.width / 2) - (250 / 2), 3, left + 250, top + 45");
}

PresetImageButtonHoverOverComponent::~PresetImageButtonHoverOverComponent()
{
    // The children were made with new and have no other owner here.
    deleteAllChildren();
}
