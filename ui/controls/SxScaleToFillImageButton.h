#pragma once

#include "ui/controls/SxImageButton.h"

// An image button whose proportional image covers the whole button (and may
// reach beyond it) instead of fitting inside.
class SxScaleToFillImageButton : public SxImageButton, public juce::FileDragAndDropTarget
{
public:
    explicit SxScaleToFillImageButton(const juce::String& name = {}) : SxImageButton(name) {}

    void filesDropped(const juce::StringArray& files, int x, int y) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;

    // The box the current image is drawn into.
    juce::Rectangle<int> getImageBox() const;

    bool acceptsFileDrops = false;
    juce::FileDragAndDropTarget* dropListener = nullptr;

public:
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};
