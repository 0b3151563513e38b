#pragma once

#include <juce_core/juce_core.h>

// How a preset thumbnail list reports to its owner.
class PresetImageListCallback
{
public:
    // A thumbnail was clicked.
    virtual void presetChosen(const juce::File& presetFile) {}
    // The list deleted this preset file; rendered previews are needed again.
    virtual void previewsNeeded(const juce::File& presetFile) {}

protected:
    ~PresetImageListCallback() = default;
};
