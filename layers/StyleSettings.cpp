/*
 * Builds the row behind the header's sliderRow template, which passes the address of a settings
 * field; building it here lets that header merely forward-declare Layer and SxLabelSlider.
 */
#include "layers/StyleSettings.h"

#include "layers/Layer.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"

namespace stylesettings
{
SxLabelSlider* makeSliderRow(Layer& layer, const juce::String& name, const juce::String& label, float* value,
                             const juce::String& tooltip)
{
    auto* slider = new SxLabelSlider(name, nullptr, label, 0);
    slider->setValuePointer(value);
    slider->addLayerListener(&layer);
    slider->slider->setTooltip(tooltip);
    return slider;
}
}
