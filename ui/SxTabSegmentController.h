#pragma once

#include "ui/SxComponent.h"
#include "ui/SxTabSegmentButton.h"

class SxMainTabController;
class SxTabSegmentButton;

// The row of tab buttons above the effect controls: highlights the selected
// tab and, when the user clicks another, shows its title in a bubble and
// switches the page. It owns its buttons.
class SxTabSegmentController : public SxComponent, public juce::Button::Listener
{
public:
    SxTabSegmentController();
    ~SxTabSegmentController() override;

    void paint(juce::Graphics& g) override;

    virtual void addButton(SxTabSegmentButton* button);
    virtual void selectTab(int index, bool notifyOwner, bool fromUser);
    void buttonClicked(juce::Button* button) override;
    virtual void clearTabs();
    virtual void layoutTabs();

    int getNumButtons() const { return buttons.size(); }
    SxTabSegmentButton* getButton(int index) const { return buttons[index]; }
    SxTabSegmentButton* getSelectedButton() const { return selectedButton; }
    SxComponent* getRow() const { return row; }

    bool centred = true;
    int gap = 14;
    bool showRow = true;
    juce::Colour highlightColour { 52, 52, 52 };
    juce::Colour backgroundColour { juce::Colour::fromRGBA(255, 255, 255, 0) };
    SxMainTabController* owner = nullptr;

    SxComponent* row = nullptr;
    SxTabSegmentButton* selectedButton = nullptr;
    juce::OwnedArray<SxTabSegmentButton> buttons;
};
