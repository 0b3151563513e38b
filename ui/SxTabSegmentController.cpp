/*
 * Lays out tab buttons in a row and tracks the selected one, whose index is also the page number
 * given to the owner. Buttons are added first, then layoutTabs builds the row and selects the
 * first tab; later clicks go through buttonClicked to selectTab. An existing row makes layoutTabs
 * return, so clearTabs must run before a new layout.
 */
#include "ui/SxTabSegmentController.h"

#include "ui/SxMainTabController.h"
#include "ui/SxTabSegmentButton.h"
#include "ui/SxTabTextAnimationComponent.h"

SxTabSegmentController::SxTabSegmentController() : SxComponent(juce::String())
{
}

SxTabSegmentController::~SxTabSegmentController()
{
    clearTabs();
    deleteAllChildren();
}

void SxTabSegmentController::addButton(SxTabSegmentButton* button)
{
    button->addListener(this);
    // The name holds the button's index, which buttonClicked reads back, so it is taken before the
    // array grows.
    button->setName(juce::String(buttons.size()));
    buttons.add(button);
}

void SxTabSegmentController::layoutTabs()
{
    if (buttons.isEmpty() || row != nullptr)
        return;
    // With gap 14 and a selected picture 60 wide a slot is 44, so three tabs make a row of 132
    // that starts 66 left of the parent's centre. The buttons below step by their own width plus
    // gap, which fits when they are half as wide as the picture.
    const int slot = gap + buttons.getFirst()->selectedImage.getWidth() / 2;
    const int total = buttons.size() * slot;
    row = new SxComponent(juce::String());
    addAndMakeVisible(row);
    if (centred)
        sxSetBounds(*row, juce::String::formatted("(parent.width / 2) - (%d), 0, left + %d, top + parent.height",
                                                  total / 2, total));
    else
        sxSetBounds(*row, juce::String::formatted("0, 0, left + %d, top + parent.height", total));

    int x = gap / 2;
    for (auto* button : buttons)
    {
        row->addAndMakeVisible(button);
        button->setTopLeftPosition(x, (int) ((row->getHeight() - button->getHeight()) * 0.5));
        x += button->getWidth() + gap;
    }
    if (selectedButton == nullptr)
        selectedButton = buttons.getFirst();
    row->setVisible(buttons.size() >= 2 && showRow);
    selectTab(0, true, false);
}

void SxTabSegmentController::selectTab(int index, bool notifyOwner, bool fromUser)
{
    if (! juce::isPositiveAndBelow(index, buttons.size()))
        return;
    if (selectedButton != nullptr)
    {
        // The old tab is reset before the new one is set, so choosing the same index again still
        // ends with it selected.
        selectedButton->showNormalImages(1.0f);
        selectedButton->setInterceptsMouseClicks(true, true);
    }
    selectedButton = buttons[index];
    selectedButton->showSelectedImages();
    // The selected tab ignores clicks.
    selectedButton->setInterceptsMouseClicks(false, false);
    if (notifyOwner && owner != nullptr)
        owner->selectPage(index, fromUser);
    repaint();
}

void SxTabSegmentController::buttonClicked(juce::Button* button)
{
    if (owner == nullptr || button == selectedButton)
        return;
    auto* tab = dynamic_cast<SxTabSegmentButton*>(button);
    const int index = button->getName().getIntValue();
    auto* bubble = new SxTabTextAnimationComponent();
    bubble->setText(tab != nullptr ? tab->title : juce::String());
    bubble->placeAbove(button, -5);
    bubble->show(300);
    selectTab(index, true, true);
}

void SxTabSegmentController::clearTabs()
{
    selectedButton = nullptr;
    // The buttons go before the row: each one leaves its parent as it is destroyed.
    buttons.clear(true);
    delete row;
    row = nullptr;
}

void SxTabSegmentController::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
    if (selectedButton != nullptr && row != nullptr && (buttons.size() > 1 || ! showRow))
    {
        g.setColour(highlightColour);
        // Half a gap is added on either side: a button 30 wide at 7, in a row at 100, is lit from
        // 100 to 144.
        g.fillRect(selectedButton->getX() + row->getX() - gap / 2, 0, selectedButton->getWidth() + gap,
                   row->getHeight());
    }
}
