/*
 * Turns a list of names into a row of buttons and tracks which one is selected. Names come first,
 * then buildSegmentButtons lays them out for the current size, so later changes to the names, size
 * or shared tooltip need another build. Clicks and direct calls both select through
 * setSelectedSegment, but only clicks reach the callback.
 */
#include "ui/lists/SegmentController.h"

#include "ui/SegmentControllerCallback.h"
#include "ui/lists/SegmentRowParts.h"
#include "ui/lists/SxSegmentButton.h"
#include "ui/lists/SxSegmentRightButton.h"

SegmentController::SegmentController(bool full) : fullWidth(full) {}

SegmentController::~SegmentController()
{
    clearSegments();
}

void SegmentController::addSegments(const juce::String& name, int count)
{
    for (int i = 0; i < count; ++i)
        segmentNames.add(name.isEmpty() ? juce::String(segmentNames.size() + 1) : name);
}

void SegmentController::buildSegmentButtons()
{
    segmentparts::deleteButtons(buttons);
    // The old selection pointed at a button just deleted, and select would write to it.
    selectedButton = nullptr;
    rowContainer = std::make_unique<juce::Component>();
    const int n = segmentNames.size();
    if (n == 0)
        return;
    const int W = getWidth();
    const int H = getHeight();
    int w = fullWidth ? W / n : (W - 10) / n;
    juce::Component::addAndMakeVisible(rowContainer.get());
    sxSetBounds(*rowContainer, "0, 0, parent.width, parent.height");

    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        auto* button = segmentparts::makeButton(i, n, this);
        rowContainer->addAndMakeVisible(button);
        button->setTooltip(sharedTooltip);
        // The right button takes what integer division left over: for W = 100 and n = 3, full
        // width gives 33, 33, 34, otherwise 30, 30, 40. A single segment is a left button and is
        // not widened.
        if (dynamic_cast<SxSegmentRightButton*>(button) != nullptr && x + w < W)
            w = W - x;
        segmentparts::placeButton(*button, { x, 0, w, H }, this, buttons, segmentNames[i]);
        x += w;
    }
    setSelectedSegment(0);
}

void SegmentController::clearSegments()
{
    segmentNames.clear();
    segmentparts::deleteButtons(buttons);
    rowContainer.reset();
    selectedButton = nullptr;
}

void SegmentController::setSelectedSegment(int index)
{
    if (buttons.empty())
        return;
    const int last = (int) buttons.size() - 1;
    const int target = index < 0 ? last : juce::jmin(index, last);
    segmentparts::select(buttons[(size_t) target], selectedButton);
}

SxSegmentButton* SegmentController::getSegmentButton(int index) const
{
    return segmentparts::buttonAt(buttons, index);
}

void SegmentController::setEnabled(bool shouldBeEnabled)
{
    acceptsClicks = shouldBeEnabled;
}

void SegmentController::buttonClicked(juce::Button* button)
{
    if (! acceptsClicks || button == selectedButton)
        return;
    // makeButton named the button with its index in decimal.
    const int index = button->getName().getIntValue();
    setSelectedSegment(index);
    if (callback != nullptr)
        callback->segmentChanged(index, this);
}
