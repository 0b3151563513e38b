#pragma once

namespace juce
{
class Button;
}
class PresetSegmentController;

// How a preset tab row reports a click on one of its tabs.
class PresetSegmentControllerCallback
{
public:
    virtual void segmentSelected(int index, PresetSegmentController* row, juce::Button* tab) {}

protected:
    ~PresetSegmentControllerCallback() = default;
};
