#pragma once

#include "ui/SegmentControllerCallback.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxLabel.h"
#include "ui/lists/SegmentController.h"

// A titled segment row bound to an int: a model refresh selects the stored
// index, a user choice writes it and reports the composite as changed.
class SxLabelSegmentController : public SxComponent, public SegmentControllerCallback
{
public:
    // inlineTitle 1 puts the row to the right of the title; compact rows are
    // 22 pixels high (the short image set) instead of 27.
    SxLabelSegmentController(const juce::String& componentName, const juce::String& title, int* valuePointer,
                             int inlineTitle = 0, bool compact = false);
    ~SxLabelSegmentController() override;

    void updateFromModel() override;
    void segmentChanged(int index, SegmentController* source) override;
    void setSize(int width, int height) override;

    void setSegmentsTooltip(const juce::String& text);
    void setValuePointer(int* value) { valuePointer = value; }
    void addSegments(const juce::String& name, int count);
    void clearSegments();
    void buildSegments();

    SegmentController* getSegmentController() const { return segmentController; }
    SxLabel* getTitleLabel() const { return titleLabel; }
    int getCurrentValue() const { return currentValue; }

    SegmentController* segmentController = nullptr;
    SxControlChangedCallback* callback = nullptr;
    int inlineTitle;
    int* valuePointer;
    int currentValue = 0;
    SxLabel* titleLabel = nullptr;
};
