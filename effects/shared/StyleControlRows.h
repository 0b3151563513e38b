#pragma once

#include <juce_core/juce_core.h>

class Layer;
class SxLabelSlider;

// A captioned slider row bound to value: its moves reach the layer, its
// slider shows the tooltip. The caller adds it to a page.
SxLabelSlider* makeLabelSlider(Layer& layer, const juce::String& name, const juce::String& label, float* value,
                               const juce::String& tooltip);
