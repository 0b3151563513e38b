#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

class Layer;
class SxLabel;
class SxSliderBase;

// Pieces shared by the labelled slider composites.
namespace sliderparts
{
// The standard caption: height-12 plain light text, 190 x 23 at (0, 0), left
// and top aligned, letting clicks through; added to the parent as a visible child.
juce::Label* addCaption(juce::Component& parent, juce::Label* label, const juce::String& name, const juce::String& text);
inline juce::Label* addCaption(juce::Component& parent, const juce::String& name, const juce::String& text)
{
    return addCaption(parent, new juce::Label(), name, text);
}

// A further slider set up like the inner one (0 to 1 in steps of 0.01, at 0.5,
// no text box, value bubble, reporting on release), added as a visible child.
// Its bubble opens in popupParent, or on the desktop when that is null.
SxSliderBase* addExtraSlider(juce::Component& parent, const juce::String& name, juce::Component* popupParent);

// Registers the layer on every slider (null sliders are passed over).
void addLayerListener(std::initializer_list<SxSliderBase*> sliders, Layer* layer);
// Refreshes every slider from its bound value, in the given order.
void refreshAll(std::initializer_list<SxSliderBase*> sliders);

// The captioned slider layout: inline (1), the slider starts where the
// caption's text ends, at y 2; otherwise it lies below the caption, from x 5.
void placeCaptionedSlider(juce::Component& slider, SxLabel& caption, int labelInline);

// The labelled slider: the owner's bounds (34 high inline, else 44), its
// "SxLabelSliderLabel" caption (at (0, 5) inline) and the slider placed by it.
SxLabel* buildCaptionedSlider(juce::Component& owner, juce::Component& slider, const juce::String& text,
                              int labelInline);
// Moves the caption for a new inline flag and places the slider again.
void setCaptionInline(juce::Component& slider, SxLabel& caption, int labelInline);
}
