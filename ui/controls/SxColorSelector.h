#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// The colour pickers' selector: colour swatch on top, the colour space and
// red, green and blue sliders (with alpha when asked for), each slider with an
// editable value box on its left.
class SxColorSelector : public juce::ColourSelector
{
public:
    explicit SxColorSelector(bool showAlpha = false);
    ~SxColorSelector() override;

    // The options the selector was built with (the framework fixes them then).
    bool showsAlphaChannel() const { return alphaShown; }

    // The red, green, blue and alpha sliders, in that order (null before they exist).
    juce::Slider* getChannelSlider(int index) const;

private:
    bool alphaShown;
};
