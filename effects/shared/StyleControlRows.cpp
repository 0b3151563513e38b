/*
 * Forwards to the slider row builder of the style settings, so that callers need no settings
 * header.
 */
#include "effects/shared/StyleControlRows.h"

#include "layers/StyleSettings.h"

SxLabelSlider* makeLabelSlider(Layer& layer, const juce::String& name, const juce::String& label, float* value,
                               const juce::String& tooltip)
{
    return stylesettings::makeSliderRow(layer, name, label, value, tooltip);
}
