/*
 * Keeps a titled row of segments in step with an int owned elsewhere. A model refresh copies the
 * int into currentValue and selects that segment; a change reported by the segment row goes the
 * other way, into currentValue, then the int, then the owner's callback. Adding, clearing and
 * building segments are separate forwarded calls, and this class does not start a build by itself.
 */
#include "ui/lists/SxLabelSegmentController.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/SxLabel.h"
#include "ui/lists/SegmentController.h"

SxLabelSegmentController::SxLabelSegmentController(const juce::String& componentName, const juce::String& title,
                                                   int* value, int inlineMode, bool compact)
    : SxComponent(componentName), inlineTitle(inlineMode), valuePointer(value)
{
    titleLabel = new SxLabel("SxLabelSegmentControllerLabel", title);
    titleLabel->setFont(juce::Font(12.0f, juce::Font::plain));
    titleLabel->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    titleLabel->setJustificationType(juce::Justification::left);
    titleLabel->setInterceptsMouseClicks(false, false);
    titleLabel->setBounds(0, 0, 190, 20);
    sxAddAndMakeVisible(*this, titleLabel);

    segmentController = new SegmentController(true);
    segmentController->setName("presetSegmentController");
    // Registers this object for segmentChanged, the route by which a user's choice reaches the
    // bound int.
    segmentController->callback = this;
    sxAddAndMakeVisible(*this, segmentController);
    const char* height = compact ? "22" : "27";
    if (inlineTitle == 1)
    {
        titleLabel->setTopLeftPosition(0, 3);
        // Measured after the font was set above, because the row's position depends on the text
        // width. A text 60 wide puts the row at 65 with a width of parent.width - 65, so it ends
        // at the parent's right edge.
        const int t = titleLabel->getTextWidth();
        sxSetBounds(*segmentController, juce::String::formatted("%d + 5, 0, left + parent.width - %d - 5, top + ", t, t)
                                            + height);
    }
    else
    {
        sxSetBounds(*segmentController, juce::String("8, 20, left + parent.width - 8, top + ") + height);
    }
}

SxLabelSegmentController::~SxLabelSegmentController()
{
    deleteAllChildren();
}

void SxLabelSegmentController::updateFromModel()
{
    // Without a bound int the value falls back to 0 and the segment row keeps the selection it
    // had.
    if (valuePointer == nullptr)
    {
        currentValue = 0;
        return;
    }
    currentValue = *valuePointer;
    segmentController->setSelectedSegment(currentValue);
}

void SxLabelSegmentController::segmentChanged(int index, SegmentController*)
{
    currentValue = index;
    // The int is written before the callback runs, so a listener that reads the model already sees
    // the new index.
    if (valuePointer != nullptr)
        *valuePointer = index;
    if (callback != nullptr)
        callback->controlChanged(this);
}

void SxLabelSegmentController::setSize(int width, int height)
{
    juce::Component::setSize(width, height);
}

void SxLabelSegmentController::setSegmentsTooltip(const juce::String& text)
{
    segmentController->sharedTooltip = text;
}

void SxLabelSegmentController::addSegments(const juce::String& name, int count)
{
    segmentController->addSegments(name, count);
}

void SxLabelSegmentController::clearSegments()
{
    segmentController->clearSegments();
}

void SxLabelSegmentController::buildSegments()
{
    segmentController->buildSegmentButtons();
}
