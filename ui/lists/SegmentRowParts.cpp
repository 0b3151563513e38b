/*
 * Creates, places, selects and deletes the buttons of a segment row. The functions keep no state:
 * the button vector and the selected pointer belong to the caller and are changed through
 * references.
 */
#include "ui/lists/SegmentRowParts.h"

#include "ui/lists/SxSegmentCenterButton.h"
#include "ui/lists/SxSegmentLeftButton.h"
#include "ui/lists/SxSegmentRightButton.h"

namespace segmentparts
{
SxSegmentButton* makeButton(int index, int count, juce::Component* row)
{
    const juce::String name(index);
    SxSegmentButton* button = nullptr;
    // Index 0 is tested first, so a row of one gets a left button.
    if (index == 0)
        button = new SxSegmentLeftButton(name);
    else if (index == count - 1)
        button = new SxSegmentRightButton(name);
    else
        button = new SxSegmentCenterButton(name);
    button->owner = row;
    return button;
}

juce::Label* addLabel(SxSegmentButton& button, const juce::String& text, int width)
{
    auto* label = new juce::Label("SxSegmentButtonsLabel", text);
    label->setFont(juce::Font(12.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    button.addAndMakeVisible(label);
    label->setSize(width - 5, 23);
    // Uses the button's size, so its bounds must be set before; a 33 x 30 button gets a 28 x 23
    // label centred at 16, 15.
    label->setCentrePosition(button.getWidth() / 2, button.getHeight() / 2);
    label->setJustificationType(juce::Justification::centred);
    label->setInterceptsMouseClicks(false, false);
    return label;
}

void placeButton(SxSegmentButton& button, juce::Rectangle<int> bounds, juce::Button::Listener* listener,
                 std::vector<SxSegmentButton*>& buttons, const juce::String& text)
{
    button.setBounds(bounds);
    button.addListener(listener);
    button.toFront(false);
    // Appending makes the vector position match the button's index only if buttons are placed in
    // index order.
    buttons.push_back(&button);
    addLabel(button, text, bounds.getWidth());
}

void select(SxSegmentButton* target, SxSegmentButton*& selectedButton)
{
    if (target == nullptr || target->selected)
        return;
    // The previous button is released first, which keeps one button selected as long as the flag
    // changes only here.
    if (selectedButton != nullptr)
    {
        selectedButton->selected = false;
        selectedButton->repaint();
    }
    target->selected = true;
    target->repaint();
    selectedButton = target;
}

SxSegmentButton* buttonAt(const std::vector<SxSegmentButton*>& buttons, int index)
{
    return juce::isPositiveAndBelow(index, (int) buttons.size()) ? buttons[(size_t) index] : nullptr;
}

void deleteButtons(std::vector<SxSegmentButton*>& buttons)
{
    for (auto* button : buttons)
    {
        // Labels are children that the button's destructor would not free. The caller must also
        // reset its selected pointer, which this function cannot see.
        button->deleteAllChildren();
        delete button;
    }
    buttons.clear();
}
}
