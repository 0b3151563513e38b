#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The triangle at the left of a layer row that folds (toggle off, pointing
// right) and unfolds (toggle on, pointing down) the row's sub-layer rows.
class SubLayerDisclosureButton : public juce::Button
{
public:
    explicit SubLayerDisclosureButton(const juce::String& name) : juce::Button(name) {}

    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};
