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

    // Whether it was built with the alpha option (the framework fixes the
    // options then and shows the alpha slider exactly when the option is set).
    bool showsAlphaChannel() const;

    // The red, green, blue and alpha sliders, in that order (null before they exist).
    juce::Slider* getChannelSlider(int index) const;
};
