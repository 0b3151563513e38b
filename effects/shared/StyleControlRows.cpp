#include "effects/shared/StyleControlRows.h"

#include "layers/Layer.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"

SxLabelSlider* makeLabelSlider(Layer& layer, const juce::String& name, const juce::String& label, float* value,
                               const juce::String& tooltip)
{
    auto* row = new SxLabelSlider(name, nullptr, label, 0);
    row->setValuePointer(value);
    row->addLayerListener(&layer);
    row->slider->setTooltip(tooltip);
    return row;
}
